// ShopCampaign: the pages that work on what the player has found rather than on one object:
// the evidence journal (two findings linked), the page of one finding, the notebook of
// confirmed observations with their sounds, the hint page at two levels, and the close of
// the first day.
#include "campaign/shop_campaign.h"

#include "campaign/shop_campaign_layout.h"
#include "campaign/found_object.h"
#include "campaign/frost_rows.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_box.h"
#include "models/campaign/page_texts.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "screens/world/page_art.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <algorithm>
#include <array>
#include <set>

namespace qm {

using namespace page_layout;

namespace {

// The journal's cards: three a row, each with its title, source and two buttons.
constexpr Vec2 CARD_ORIGIN{118, 174};
constexpr Vec2 CARD_STEP{350, 172};
constexpr Rect2 SELECT_BUTTON{17, 93, 140, 43};
constexpr Rect2 VIEW_BUTTON{177, 93, 124, 43};
constexpr float CARD_TEXT_WIDTH = 300;
constexpr float JOURNAL_LINE_Y = 516;
constexpr Rect2 LINK_BUTTON{118, 600, 180, 50};

// The evidence page.
constexpr Rect2 EVIDENCE_PHOTO{120, 204, 570, 320};
constexpr Vec2 EVIDENCE_BODY{120, 214};
constexpr float EVIDENCE_BODY_WIDTH = 900;

// The notebook's list and rows.
constexpr Rect2 NOTEBOOK_AREA{116, 180, 1046, 445};
constexpr Vec2 ROW_SIZE{1010, 144};
constexpr float ROW_GAP = 16;
constexpr float ROW_STRENGTH = 0.3f;
constexpr Rect2 ROW_REPLAY{850, 46, 136, 50};
constexpr float ROW_TEXT_WIDTH = 790;
constexpr Rect2 NOTEBOOK_JOURNAL_BUTTON{116, 640, 180, 48};

// The hint page.
constexpr Vec2 HINT_AT{168, 200};
constexpr float HINT_WIDTH = 880;
constexpr float HINT_SIZE = 24;

// The two lab sequences an observation may replay.
struct Sequence {
    std::string_view name;
    std::array<std::string_view, 5> sounds;
    std::size_t count;
};
constexpr std::array<Sequence, 2> SEQUENCES = {{
    {"lab_route", {"lab_wood", "lab_wood", "lab_metal", "lab_water", "lab_wood"}, 5},
    {"lab_scene", {"lab_cup", "lab_half", "lab_bell", "lab_full", ""}, 4},
}};

// A replay name comes from the save: only a plain sound id (a-z, 0-9, "_", "-") names a sound.
bool plain_sound_id(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

std::string evidence_title(std::string_view id)
{
    const Story::EvidenceText* e = Story::evidence(id);
    return std::string(e ? e->title : Story::UNKNOWN_TITLE);
}

std::string evidence_source(std::string_view id)
{
    const Story::EvidenceText* e = Story::evidence(id);
    return std::string(e ? e->source : Story::UNKNOWN_SOURCE);
}

// The detailed hint's ladder: the first row whose flag is missing (day 1 stands between).
struct HintRow {
    std::string_view missing; // empty: the day-1 row
    std::string_view text;
};
constexpr std::array<HintRow, 9> HINT_ROWS = {{
    {"parcel", "先拆开左侧的包裹，右侧还有一份委托"},
    {"needle_box", "顾客核对过转速，问题可能在唱针上\n试试检查并更换唱针"},
    {"a_repaired", "封套写着 33⅓ 和细针\n照着设置，听完一遍，再记录片段"},
    {"box_matched", "去档案角看看音乐盒，听留存的试听\n它和唱片在同一个地方停下了"},
    {"", "可以收店了，明天再听第二张"},
    {"knock_found", "第二张切到环境声\n听完一遍，把两短一长的敲击记下来"},
    {"aligned", "把第二张后移一拍\n三次敲击刚好会落进第一张的空拍"},
    {"drawer_open", "对照现场录音，依次操作桌上的杯子、抽屉和铃"},
    {"memory_unlocked", "把照片和音乐盒放在一起比较\n盒底刻着同样的字母"},
}};

} // namespace

// ---- the evidence journal ---------------------------------------------------------------------

void ShopCampaign::show_journal()
{
    selected.clear();
    build_journal();
}

void ShopCampaign::build_journal()
{
    Control* page = host.begin_page("journal", "证据册", "把两件有关的东西放在一起，看看能不能想起什么");
    const std::vector<std::string>& found = state().evidence;
    if (PageArt* art = page_art()) {
        art->keys = found;
        art->chosen = selected;
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        add_journal_card(page, static_cast<int>(i), found[i]);
    if (found.empty())
        host.label(page, "还没记下什么，先看看包裹和店里的旧物吧", Vec2(CARD_ORIGIN.x, 220), 900, 20, GameHost::DIM);

    std::string description;
    if (!selected.empty())
        description = evidence_title(selected.back()) + "：" + Story::evidence_body(state(), selected.back());
    Label* line = host.label(page, description, Vec2(CARD_ORIGIN.x, JOURNAL_LINE_Y), 1040, 18, GameHost::INK);
    line->set_name("JournalDescription");
    line->set_line_spacing(4);
    host.button(page, "尝试关联", LINK_BUTTON, [this] { try_link(); });
}

void ShopCampaign::add_journal_card(Control* page, int index, const std::string& id)
{
    Vec2 at(CARD_ORIGIN.x + CARD_STEP.x * static_cast<float>(index % 3),
            CARD_ORIGIN.y + CARD_STEP.y * static_cast<float>(index / 3));
    host.label(page, evidence_title(id), at + Vec2(17, 16), CARD_TEXT_WIDTH, 20, GameHost::GOLD);
    host.label(page, evidence_source(id), at + Vec2(17, 52), CARD_TEXT_WIDTH, 15, GameHost::DIM);
    bool picked = std::find(selected.begin(), selected.end(), id) != selected.end();
    ActionButton* pick = host.button(page, picked ? "取消选择" : "选择",
                                     Rect2(at + SELECT_BUTTON.position, SELECT_BUTTON.size),
                                     [this, id] { select_evidence(id); });
    pick->set_meta("evidence_id", id);
    pick->selected = picked;
    host.button(page, "查看", Rect2(at + VIEW_BUTTON.position, VIEW_BUTTON.size), [this, id] { show_evidence(id); });
}

void ShopCampaign::select_evidence(const std::string& id)
{
    auto it = std::find(selected.begin(), selected.end(), id);
    if (it != selected.end()) {
        selected.erase(it);
    } else {
        if (selected.size() >= 2)
            selected.erase(selected.begin());
        selected.push_back(id);
    }
    // The focus follows the card, whose button now reads the other way.
    std::string focused_id;
    SceneTree* tree = host.overlay ? host.overlay->tree() : nullptr;
    if (tree && tree->is_keyboard_mode())
        if (auto* b = dynamic_cast<ActionButton*>(tree->focus_owner()); b && host.overlay->is_ancestor_of(b))
            if (const auto* value = b->meta("evidence_id"))
                if (const auto* s = std::get_if<std::string>(value))
                    focused_id = *s;
    build_journal();
    if (focused_id.empty())
        return;
    std::vector<ActionButton*> buttons;
    std::function<void(Control*)> collect = [&](Control* node) {
        for (const auto& owned : node->children()) {
            if (auto* b = dynamic_cast<ActionButton*>(owned.get()))
                buttons.push_back(b);
            collect(owned.get());
        }
    };
    collect(host.overlay);
    for (ActionButton* b : buttons)
        if (const auto* value = b->meta("evidence_id"))
            if (const auto* s = std::get_if<std::string>(value); s && *s == focused_id)
                b->grab_focus();
}

void ShopCampaign::try_link()
{
    if (selected.size() != 2)
        return;
    if (!state().link_evidence(selected[0], selected[1])) {
        say_page("还对不上，看看照片里的旧物吧");
        return;
    }
    state().save_game();
    if (host.audio)
        host.audio->effect("discover");
    memory_lead();
}

// ---- the page of one finding -----------------------------------------------------------------------

void ShopCampaign::show_evidence(const std::string& key)
{
    Control* page = host.begin_page("evidence", evidence_title(key), evidence_source(key));
    std::string body = Story::evidence_body(state(), key);
    float button_y;
    if (key == "photo") {
        auto* photo = page->add<FoundObject>();
        photo->kind = "photo";
        photo->set_rect(EVIDENCE_PHOTO);
        Flow flow{host, page, PHOTO_COLUMN};
        Label* text = flow.line(body, 17, GameHost::INK, 30);
        text->set_line_spacing(PASSAGE_SPACING);
        text->set_name("EvidenceBody");
        button_y = flow.y;
    } else {
        Label* text = host.label(page, body, EVIDENCE_BODY, EVIDENCE_BODY_WIDTH, 21, GameHost::INK);
        text->set_line_spacing(PASSAGE_SPACING + 2);
        text->set_name("EvidenceBody");
        button_y = EVIDENCE_BODY.y + text->text_height() + 40;
    }
    float x = key == "photo" ? PHOTO_COLUMN.x : EVIDENCE_BODY.x;
    std::string replay(StateModel::evidence_replay(key));
    if (!replay.empty()) {
        host.button(page, "重新试听", Rect2(x, button_y, 160, 50), [this, replay] { replay_observation(replay); });
        button_y += 60;
    }
    host.button(page, "回到证据册", Rect2(x, button_y, 180, 50), [this] { build_journal(); });
}

// ---- the notebook ------------------------------------------------------------------------------------

void ShopCampaign::show_notebook()
{
    Control* page = host.begin_page("notebook", "观察记录", "已经确认的发现留在这里，声音可以重新听");
    const auto& observations = state().observations;
    if (observations.empty()) {
        host.label(page, "还没有确认的发现，先看看店里的旧物吧", Vec2(NOTEBOOK_AREA.x(), 220), 900, 20, GameHost::DIM);
    } else {
        auto* scroll = page->add<ScrollBox>();
        scroll->set_name("NotebookScroll");
        scroll->set_rect(NOTEBOOK_AREA);
        scroll->set_focus_mode(FocusMode::All);
        // The rows do not overlap, so their frosted panes share one copy of the page beneath
        // (a low-quality phone draws plain blocks instead, as every frosted pane does there).
        bool plain = host.preferences->is_mobile() && host.preferences->quality == 0;
        FrostRows* panes = plain ? nullptr : scroll->content().add<FrostRows>(ROW_STRENGTH);
        float y = 0;
        for (const auto& [id, observation] : observations) {
            (void)observation;
            if (panes)
                panes->rows.emplace_back(Vec2(0, y), ROW_SIZE);
            else
                host.frost(&scroll->content(), Rect2(Vec2(0, y), ROW_SIZE), ROW_STRENGTH);
            add_notebook_row(&scroll->content(), y, id);
            y += ROW_SIZE.y + ROW_GAP;
        }
        if (panes)
            panes->set_rect(Rect2(0, 0, ROW_SIZE.x, std::max(0.0f, y - ROW_GAP)));
    }
    host.button(page, "查看证据册", NOTEBOOK_JOURNAL_BUTTON, [this] { show_journal(); });
}

void ShopCampaign::add_notebook_row(Control* list, float y, const std::string& id)
{
    const StateModel::Observation* found = state().observations.find(id);
    if (!found)
        return;
    const StateModel::Observation& o = *found;
    auto* row = list->add<Control>();
    row->set_name("NotebookRow");
    row->set_rect(Rect2(Vec2(0, y), ROW_SIZE));
    row->set_mouse_filter(MouseFilter::Pass);
    host.label(row, o.title.empty() ? std::string("旧观察") : o.title, Vec2(24, 18), ROW_TEXT_WIDTH, 20,
               GameHost::GOLD);
    Label* body = host.label(row, o.body, Vec2(24, 54), ROW_TEXT_WIDTH, 16, GameHost::DIM);
    body->set_line_spacing(5);
    if (o.replay.empty())
        return;
    std::string replay = o.replay;
    ActionButton* again = host.button(row, "重新试听", ROW_REPLAY, [this, replay] { replay_observation(replay); });
    // The keys scroll the list to the row whose button they reach.
    Handle<ActionButton> weak = again->handle<ActionButton>();
    again->focus_entered.connect(*again, [weak] {
        ActionButton* b = weak.get();
        for (Control* p = b ? b->parent() : nullptr; p; p = p->parent())
            if (auto* box = dynamic_cast<ScrollBox*>(p)) {
                box->ensure_visible(*b->parent());
                return;
            }
    });
}

void ShopCampaign::replay_observation(const std::string& name)
{
    if (host.audio)
        host.audio->stop_record();
    int serial = ++replay_serial;
    long long page = host.page_serial;
    for (const Sequence& s : SEQUENCES) {
        if (s.name != name)
            continue;
        std::vector<std::string> sounds(s.sounds.begin(), s.sounds.begin() + static_cast<long>(s.count));
        start(&ShopCampaign::play_sequence, std::move(sounds), serial, page);
        return;
    }
    if (!plain_sound_id(name)) {
        // Logged once per name: a save that names it keeps asking on every press.
        static std::set<std::string> logged;
        if (logged.insert(name).second)
            Log::warning("replay: not a sound id, nothing played: " + name);
        return;
    }
    if (host.audio)
        host.audio->play_record(name, 1.0, false);
}

Task ShopCampaign::play_sequence(std::vector<std::string> sounds, int serial, long long page)
{
    for (const std::string& sound : sounds) {
        if (serial != replay_serial || page != host.page_serial)
            co_return;
        if (host.audio)
            host.audio->play_record(sound, 1.0, false);
        co_await wait(REPLAY_GAP_S);
    }
}

// ---- hints ---------------------------------------------------------------------------------------------

std::string ShopCampaign::hint_text(bool detailed) const
{
    const StateModel& s = state();
    if (!detailed)
        return s.objective() + "\n\n先留意物件的变化，已经确认的发现可以去观察记录里重看";
    if (!s.has("puzzle_2") || (s.has("aligned") && !s.has("puzzle_3")) ||
        (s.has("memory_unlocked") && !s.can_remember()))
        return s.objective();
    for (const HintRow& row : HINT_ROWS) {
        if (row.missing.empty() ? s.day == 1 : !s.has(row.missing))
            return std::string(row.text);
    }
    return s.objective();
}

void ShopCampaign::show_hint(bool detailed)
{
    StateModel& s = state();
    s.hints_used = std::min(s.hints_used + 1, StateModel::HINTS_USED_CAP);
    Control* page = host.begin_page("hint", "想一想", "先不急，再看一眼手里的线索");
    Label* hint = host.label(page, hint_text(detailed), HINT_AT, HINT_WIDTH, HINT_SIZE, GameHost::GOLD);
    hint->set_name("HintText");
    hint->set_line_spacing(10);
    hint->set_meta("guide_anchor", true);
    float y = std::max(HINT_AT.y + hint->text_height() + 48, 420.0f);
    host.button(page, "先去观察", Rect2(HINT_AT.x, y, 160, 52), [this] { host.close_page(); });
    if (!detailed)
        host.button(page, "更具体一点", Rect2(HINT_AT.x + 176, y, 180, 52), [this] { show_hint(true); });
    s.save_game();
}

// ---- the close of the day -----------------------------------------------------------------------------

void ShopCampaign::close_shop()
{
    if (state().day == 2) {
        host.show_settings();
        return;
    }
    if (!state().can_close()) {
        host.say(state().objective());
        return;
    }
    Control* page = host.begin_page("close_day", "", " ");
    Flow flow{host, page, Column{168, 196, 620}};
    flow.line("SIDE  B", 18, GameHost::BLUE, 14);
    Label* heading = flow.line("雨停以前", 44, GameHost::INK, 26);
    heading->set_name("CloseDayHeading");
    flow.passage("close_day", 20, GameHost::DIM, 40);
    flow.button("次日开店", 200, [this] { open_next_day(); });
}

void ShopCampaign::open_next_day()
{
    if (!state().close_day())
        return;
    state().save_game();
    host.location = "counter";
    host.close_page();
    host.say("第二张唱片已经晾干，雨声里好像夹着几下敲击");
}

} // namespace qm
