// ShopCampaign: the memory the music box opens (a photograph whose three details are looked
// at one by one), the keepsake note that names it, the filing of the first record into its
// sleeve, the ending and the third record's sleeve. None of these pages plays a sound.
#include "campaign/shop_campaign.h"

#include "campaign/memory_fragments.h"
#include "campaign/shop_campaign_layout.h"
#include "engine/anim/tween.h"
#include "engine/widgets/label.h"
#include "models/campaign/page_texts.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "screens/world/page_art.h"
#include "screens/world/scene_geometry.h"
#include "screens/world/world_view.h"
#include "ui/action_button.h"
#include "ui/frost_pane.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <memory>
#include <utility>

namespace qm {

using namespace page_layout;

namespace {

// The memory page's right column, beside the photograph's rule at x 945.
constexpr Column MEMORY_COLUMN{966, 190, 250};
constexpr float MEMORY_PROGRESS_Y = 516;
constexpr Vec2 CAPTION_OFFSET{-3, -31};
constexpr Vec2 CAPTION_SIZE{112, 52};
constexpr std::array<std::string_view, 3> DETAIL_ORDER = {"keys", "stool", "hand"};

// The keepsake note, the ending and the third sleeve: the column right of their still life.
constexpr Column KEEPSAKE_COLUMN{700, 190, 460};
constexpr Column ENDING_COLUMN{740, 190, 430};
constexpr Column THIRD_COLUMN{640, 190, 520};
constexpr Vec2 THIRD_PAPER_TEXT{258, 300};

void show_world_scene(GameHost& host, const char* scene)
{
    if (auto* w = dynamic_cast<WorldView*>(host.world)) {
        w->scene_id = scene;
        w->show();
    }
}

// The photograph's dark mat is opaque and drawn over the page's frosted glass: the glass
// need not be shaded under it. The hole stays well inside the mat, so nothing that smooths
// or blurs near the mat's edge ever reads an unshaded pixel.
constexpr float MAT_HOLE_INSET = 16;

void leave_glass_under_mat(Control* page)
{
    Rect2 hole = MemoryFragments::FRAME.grown(MemoryFragments::MAT - MAT_HOLE_INSET);
    for (const auto& owned : page->children())
        if (auto* glass = dynamic_cast<FrostPane*>(owned.get()))
            glass->covered = hole;
}

void disable_buttons(Control* node)
{
    for (const auto& owned : node->children()) {
        if (auto* b = dynamic_cast<ActionButton*>(owned.get()))
            b->set_disabled(true);
        disable_buttons(owned.get());
    }
}

// Lets go of the filing lock however its tween ends: finished, killed, or dropped with the
// backdrop a page change freed. The shop's life says whether the host is still there.
struct FilingLock {
    FilingLock(std::shared_ptr<LifeToken> shop_life, GameHost& owner) : shop(std::move(shop_life)), host(&owner) {}
    FilingLock(const FilingLock&) = delete;
    FilingLock& operator=(const FilingLock&) = delete;
    std::shared_ptr<LifeToken> shop;
    GameHost* host;
    ~FilingLock()
    {
        if (shop && shop->alive)
            host->filing_record = false;
    }
};

} // namespace

// ---- the memory ----------------------------------------------------------------------------------

void ShopCampaign::start_memory()
{
    StateModel& s = state();
    if (!s.can_remember())
        return;
    if (s.has("memory_returned") && !s.finished) {
        show_keepsake();
        return;
    }
    s.mark("memory_started");
    s.save_game();
    Control* page = host.begin_page("memory", "那一小段", "脸仍然看不清，先看看手边还记得的东西");
    show_world_scene(host, "memory");

    auto* photo = page->add<MemoryFragments>();
    photo->reduced_motion = host.preferences->reduced_motion;
    memory_art = photo->handle<Control>();
    leave_glass_under_mat(page);
    for (std::string_view id : DETAIL_ORDER)
        add_memory_detail(page, std::string(id));

    Flow flow{host, page, MEMORY_COLUMN};
    Label* heading = flow.line("不必把整张照片想起来", 22, GameHost::GOLD, 16);
    heading->set_name("MemoryHeading");
    memory_heading = heading->handle<Label>();
    Label* caption = flow.passage("memory_intro", 18, GameHost::INK, 24);
    caption->set_name("MemoryCaption");
    memory_caption = caption->handle<Label>();
    // The progress line waits above the way out, below the longest detail's text.
    Label* progress = host.label(page, "", Vec2(MEMORY_COLUMN.x, MEMORY_PROGRESS_Y), MEMORY_COLUMN.width, 16,
                                 GameHost::DIM);
    progress->set_name("MemoryProgress");
    progress->set_meta("guide_anchor", true);
    memory_progress = progress->handle<Label>();
    Rect2 back(MEMORY_COLUMN.x, 560, 180, 52);
    ActionButton* onward = host.button(page, "回到雨夜", back, [this] { advance_memory(); });
    onward->set_disabled(!s.memory_complete());
    memory_return = onward->handle<ActionButton>();
    update_memory_progress();

    // A memory already whole opens on the hand.
    if (s.memory_complete())
        observe_memory("hand");
}

void ShopCampaign::add_memory_detail(Control* page, const std::string& id)
{
    const MemoryFragments::Region* r = MemoryFragments::region(id);
    auto* photo = dynamic_cast<MemoryFragments*>(memory_art.get());
    if (!r || !photo)
        return;
    std::string tip = "查看" + std::string(r->label);
    Rect2 bounds = SceneGeometry::bounds(r->points);
    auto hit = std::make_unique<ObjectHit>();
    hit->set_rect(bounds);
    for (Vec2 p : r->points)
        hit->outline.push_back(p - bounds.position);
    hit->visual_contours = {hit->outline};
    hit->caption = tip;
    hit->set_text(tip);
    hit->set_tooltip_text(tip);
    hit->preferences = host.preferences.get();
    hit->set_name("MemoryDetail");
    ObjectHit* added = page->add_child(std::move(hit));
    Handle<ObjectHit> weak = added->handle<ObjectHit>();
    added->pressed.connect(*added, [this, weak, id] {
        Vec2 origin(-1, -1);
        if (ObjectHit* self = weak.get())
            origin = self->to_viewport(self->rect().size * 0.5f);
        host.dispatch([this, id] { observe_memory(id); }, origin);
    });

    ActionButton* caption = host.button(page, std::string(r->label), Rect2(r->label_pos + CAPTION_OFFSET, CAPTION_SIZE),
                                        [this, id] { observe_memory(id); });
    caption->treatment = "text";
    caption->set_tooltip_text(tip);
    if (state().has("memory_" + id) && !photo->is_seen(id))
        photo->seen.push_back(id);
}

void ShopCampaign::update_memory_progress()
{
    if (Label* line = memory_progress.get())
        line->set_text(state().memory_complete() ? "曲子还在等" : "慢慢看，记住的细节会留着");
}

void ShopCampaign::observe_memory(const std::string& id)
{
    const Story::MemoryText* detail = Story::memory(id);
    if (host.page != "memory" || !detail)
        return;
    StateModel& s = state();
    s.observe_memory(id);
    s.save_game();
    s.observe("memory_" + id, detail->title, detail->body);
    s.save_game();

    if (auto* photo = dynamic_cast<MemoryFragments*>(memory_art.get())) {
        photo->selected = id;
        photo->action_at = photo->clock;
        if (!photo->is_seen(id))
            photo->seen.push_back(id);
    }
    if (Label* heading = memory_heading.get())
        heading->set_text(std::string(detail->title));
    Label* caption = memory_caption.get();
    if (caption)
        caption->set_text(std::string(detail->body));
    if (ActionButton* onward = memory_return.get())
        onward->set_disabled(!s.memory_complete());
    update_memory_progress();

    if (!caption || host.preferences->reduced_motion)
        return;
    // The label owns its fade: a rebuilt page takes the tween with the text it faded.
    caption->set_modulate(Color(1, 1, 1, MEMORY_FADE_FROM));
    Handle<Label> weak = caption->handle<Label>();
    Tween& fade = caption->create_tween();
    fade.tween_method<float>(
        [weak](float a) {
            if (Label* l = weak.get())
                l->set_modulate(Color(1, 1, 1, a));
        },
        MEMORY_FADE_FROM, 1.0f, MEMORY_FADE_S);
}

void ShopCampaign::advance_memory()
{
    if (host.page != "memory" || !state().memory_complete())
        return;
    if (state().finished)
        show_ending();
    else
        show_keepsake();
}

// ---- the keepsake note and filing ------------------------------------------------------------------

void ShopCampaign::show_keepsake()
{
    StateModel& s = state();
    if (!s.memory_complete())
        return;
    bool named = s.has("memory_returned");
    Control* page = host.begin_page("archive_record", "留在今天的便笺", "第一张唱片 / 原始录音保留 / 空拍保留");
    show_world_scene(host, "archive");
    if (PageArt* art = page_art()) {
        art->file_progress = 0.0f;
        art->note_name = named ? s.record_name() : std::string();
    }
    Flow flow{host, page, KEEPSAKE_COLUMN};
    if (!named) {
        flow.line("能记起的，还很少", 26, GameHost::GOLD, 16);
        flow.passage("keepsake_unnamed", PASSAGE_SIZE, GameHost::INK, 30);
        flow.button("写下「等一等」", 230, [this] { name_memory(0); });
        flow.button("先记作「空拍」", 230, [this] { name_memory(1); });
        return;
    }
    flow.line("01 / " + s.record_name(), 26, GameHost::GOLD, 16);
    flow.passage("keepsake_named", PASSAGE_SIZE, GameHost::INK, 30);
    flow.button("重新写这张便笺", 230, [this] {
        state().flags.erase("memory_returned");
        state().save_game();
        rebuild([this] { show_keepsake(); });
    });
    flow.button("把唱片放回封套", 230, [this] { file_record(); });
}

void ShopCampaign::name_memory(int choice)
{
    if (!state().remember_as(choice))
        return;
    state().save_game();
    rebuild([this] { show_keepsake(); });
}

void ShopCampaign::file_record()
{
    if (host.filing_record || !state().finish_chapter())
        return;
    state().save_game();
    host.filing_record = true;
    disable_buttons(host.overlay);

    double duration = host.preferences->reduced_motion ? FILING_REDUCED_S : FILING_S;
    auto lock = std::make_shared<FilingLock>(life(), host);
    Handle<Control> art = host.page_art;
    // The shop's tween, not the backdrop's: a page change that frees the backdrop leaves the
    // slide writing nowhere, and the lock is let go however the tween ends.
    Tween& t = create_tween();
    t.tween_method<float>(
         [art, lock](float p) {
             if (auto* a = dynamic_cast<PageArt*>(art.get()))
                 a->file_progress = p;
         },
         0.0f, 1.0f, duration)
        .with(Transition::Cubic, Ease::InOut);
    t.tween_callback([this, lock] {
        host.filing_record = false;
        if (host.page == "archive_record")
            show_ending();
    });
    filing_tween = t.handle<Tween>();
}

// ---- the ending and the third sleeve ----------------------------------------------------------------

void ShopCampaign::show_ending()
{
    const StateModel& s = state();
    Control* page = host.begin_page("ending", "第一张，先收好了", "Quillmarrow，空下来的地方");
    show_world_scene(host, "archive");
    Flow flow{host, page, ENDING_COLUMN};
    flow.line("01 / " + s.record_name(), 26, GameHost::GOLD, 16);
    flow.passage(s.has("ledger_1") ? "ending_ledger" : "ending_plain", PASSAGE_SIZE, GameHost::INK, 10);
    flow.passage("ending_blank", PASSAGE_SIZE, GameHost::INK, 20);
    flow.line("明天如果忘了，就从这里再听", 17, GameHost::DIM, 28);
    flow.button("翻到第三张封套", 250, [this] { show_next_record(); });
    flow.button("留在店里，再看一看", 250, [this] { go_room("archive"); });
    flow.button("保存并返回标题", 250, [this] { host.show_title(); });
}

void ShopCampaign::show_next_record()
{
    StateModel& s = state();
    if (!s.finished)
        return;
    Control* page = host.begin_page("next_record", "第三张的内折", "唱片还潮着，今晚先不落针");
    Flow flow{host, page, THIRD_COLUMN};
    flow.line("03", 64, GameHost::GOLD, 12);
    flow.passage("third_sleeve", PASSAGE_SIZE, GameHost::INK, 16);
    // The dark ink is on the enclosed paper the backdrop lays beside the sleeve.
    passage(host, page, "third_ink", THIRD_PAPER_TEXT, 266, 17, Color::hex("#2e2a24"), 12);
    flow.gap(8);
    if (s.has("third_note")) {
        flow.passage("third_note", PASSAGE_SIZE, GameHost::GOLD, 26);
        flow.button("回到第一张唱片", 230, [this] { show_ending(); });
    } else {
        flow.button("翻开最后一折", 230, [this] {
            state().mark("third_note");
            state().save_game();
            rebuild([this] { show_next_record(); });
        });
    }
    flow.button("留在店里", 230, [this] { go_room("counter"); });
}

} // namespace qm
