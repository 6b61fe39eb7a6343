// ShopCampaign: the repair bench's page. Its refusals in the room, the reading it restores,
// the tabs of the two records and their comparison, the turntable, the settings of each
// mode, the status line, the meter and the three buttons. The settings are the model's;
// changing one builds the page again as a new reading whose progress is kept apart.
#include "campaign/shop_campaign.h"

#include "campaign/audition_meter.h"
#include "campaign/record_view.h"
#include "campaign/shop_campaign_layout.h"
#include "engine/core/log.h"
#include "engine/widgets/label.h"
#include "models/campaign/page_texts.h"
#include "models/campaign/state_model.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <cstdio>

namespace qm {

using namespace page_layout;

namespace {

// The bench's places, design units.
constexpr Vec2 TABS_AT{108, 122};
constexpr Vec2 RECORD_VIEW_AT{108, 207};
constexpr float RECORD_VIEW_SCALE = 0.85f;
constexpr float CONTROLS_X = 608;
constexpr Rect2 STATUS{608, 150, 570, 40};
constexpr Rect2 METER{608, 548, 480, 40};
// The buttons are 52 high, so they end at 514 and leave 34 units before the meter at 548.
constexpr float BUTTONS_Y = 462;
constexpr float CAPTION_SIZE = 16;
constexpr float SETTING_H = 44;

struct Tab {
    const char* caption;
    const char* mode;
    float width;
};
// With gaps of 8 the tabs start at 0, 178 and 356 and end at 472, inside the 480 wide row that
// build_bench_tabs makes. A longer caption or another tab needs that row widened too.
constexpr Tab TABS[] = {{"01，熟悉的停顿", "a", 170}, {"02，雨中的敲击", "b", 170}, {"两盘比较", "compare", 116}};

bool known_mode(const std::string& mode) { return mode == "a" || mode == "b" || mode == "compare"; }

Label* caption(GameHost& host, Control* page, const char* text, float y)
{
    return host.label(page, text, Vec2(CONTROLS_X, y), 300, CAPTION_SIZE, GameHost::BLUE);
}

// A setting button: navigation treatment, the current one selected.
ActionButton* setting(GameHost& host, Control* page, const std::string& text, Rect2 box, bool current,
                      GameHost::Action action)
{
    ActionButton* b = host.button(page, text, box, std::move(action));
    b->treatment = "nav";
    b->selected = current;
    return b;
}

} // namespace

// All refusals come before the first member is changed, so a refused call leaves the page on show
// and its reading as they were. After that the order matters: the new page first, then the key and
// the stored progress, then the widgets, and last the refresh that fills them.
void ShopCampaign::show_repair(const std::string& mode)
{
    if (!known_mode(mode)) {
        Log::warning("repair bench: no mode \"" + mode + "\"");
        return;
    }
    if (!state().has("puzzle_2")) {
        host.say(state().objective());
        return;
    }
    if (!state().has("parcel")) {
        host.say("先拆开柜台的包裹，唱片还在里面");
        return;
    }
    // On day one this refuses both "b" and "compare". build_bench_tabs disables the same two tabs
    // by the same test, so the two conditions have to change together.
    if (mode != "a" && state().day == 1) {
        host.say("先听完第一张，再来整理第二张");
        return;
    }
    // Opening the page stops the reading before, which keeps its progress under its own key.
    record_mode = mode;
    Control* page = host.begin_page("repair", "修复工作台");
    // The key is replaced only after begin_page, because the stop in there still files the old
    // reading under the old key. Computed earlier, the old progress would land under the new
    // reading.
    audition_key = reading_key();
    const StateModel::Audition* heard = host.heard_reads.find(audition_key);
    // A reading with no entry under its key starts from zero. Otherwise both the seconds heard and
    // the place in the pass are taken up again, so switching tabs or settings and coming back
    // loses nothing.
    listened = heard ? heard->seconds : 0.0;
    loop_time = heard ? heard->position : 0.0;

    build_bench_tabs();
    auto* view = page->add<RecordView>();
    view->set_position(RECORD_VIEW_AT);
    view->set_scale(Vec2(RECORD_VIEW_SCALE, RECORD_VIEW_SCALE));
    view->mode = record_mode;
    // The view gets its settings once, here. The setting buttons therefore rebuild the page to
    // show a change instead of updating the view in place.
    view->stable = state().record_a_ready();
    view->environment = state().environment;
    view->offset = state().offset;
    record_view = view->handle<RecordView>();
    build_bench_controls();

    Label* status = host.label(page, "落下唱针，听听它留下的空白", STATUS.position, STATUS.w(), 19, GameHost::INK);
    status->set_name("RepairStatus");
    status->set_meta("guide_anchor", true);
    repair_status = status->handle<Label>();

    auto* meter = page->add<AuditionMeter>();
    meter->set_rect(METER);
    audition_meter = meter->handle<AuditionMeter>();
    build_bench_buttons();
    // Runs last, when the status, meter and button handles all point at this page's widgets and no
    // longer at those of the page before.
    update_audition_ui();
}

void ShopCampaign::build_bench_tabs()
{
    // One row, so the pinning keeps the tabs together at every window shape.
    auto* row = host.overlay->add<Control>();
    row->set_name("BenchTabs");
    row->set_rect(Rect2(TABS_AT, Vec2(480, 40)));
    row->set_mouse_filter(MouseFilter::Ignore);
    float x = 0;
    for (const Tab& tab : TABS) {
        // An owned copy for the press handler, which runs long after this loop has ended.
        std::string mode = tab.mode;
        ActionButton* b = host.button(row, tab.caption, Rect2(x, 0, tab.width, 40),
                                      [this, mode] { rebuild([this, mode] { show_repair(mode); }); });
        b->treatment = "nav";
        b->selected = record_mode == tab.mode;
        b->set_disabled(mode != "a" && state().day == 1);
        x += tab.width + 8;
    }
}

void ShopCampaign::build_bench_controls()
{
    // The last branch can only mean "compare", since show_repair lets no unknown mode through.
    if (record_mode == "a")
        build_first_record_controls();
    else if (record_mode == "b")
        build_second_record_controls();
    else
        build_comparison_controls();
}

void ShopCampaign::build_first_record_controls()
{
    Control* page = host.overlay;
    const int rpm = state().rpm, needle = state().needle;
    // Makes the press handler for one speed. Pressing the speed already set does nothing, so a
    // reading in progress is not interrupted. For a new speed the model changes first, because the
    // rebuild derives both the key and the selected button from it.
    auto set_rpm = [this](int value) {
        return [this, value] {
            if (state().rpm == value)
                return;
            state().rpm = value;
            state().save_game();
            rebuild([this] { show_repair("a"); });
        };
    };
    auto set_needle = [this](int value) {
        return [this, value] {
            if (state().needle == value)
                return;
            state().needle = value;
            state().save_game();
            rebuild([this] { show_repair("a"); });
        };
    };
    caption(host, page, "转速", 214);
    setting(host, page, "33⅓ 转", Rect2(676, 202, 132, SETTING_H), rpm == 33, set_rpm(33));
    setting(host, page, "45 转", Rect2(818, 202, 112, SETTING_H), rpm == 45, set_rpm(45));
    caption(host, page, "唱针", 276);
    setting(host, page, "粗针", Rect2(676, 264, 112, SETTING_H), needle == 0, set_needle(0));
    ActionButton* fine = setting(host, page, "细针", Rect2(798, 264, 112, SETTING_H), needle == 1, set_needle(1));
    // The fine needle is shown from the start but stays disabled until the "needle_box" flag is
    // set.
    fine->set_disabled(!state().has("needle_box"));
    host.label(page, std::string(PageTexts::passage("bench_first")), Vec2(CONTROLS_X, 336), 520, 17, GameHost::DIM);
}

void ShopCampaign::build_second_record_controls()
{
    Control* page = host.overlay;
    const bool environment = state().environment;
    // Both buttons read the same flag, so exactly one of them is selected after each rebuild.
    auto set_environment = [this](bool value) {
        return [this, value] {
            state().environment = value;
            rebuild([this] { show_repair("b"); });
        };
    };
    caption(host, page, "听取重点", 214);
    setting(host, page, "原始录音", Rect2(704, 202, 132, SETTING_H), !environment, set_environment(false));
    setting(host, page, "环境声", Rect2(846, 202, 120, SETTING_H), environment, set_environment(true));
    host.label(page, environment ? "当前：环境声" : "当前：原始录音", Vec2(CONTROLS_X, 268), 400, 19, GameHost::BLUE);
    passage(host, page, "bench_second", Vec2(CONTROLS_X, 312), 540, 17, GameHost::DIM, 5);
}

void ShopCampaign::build_comparison_controls()
{
    Control* page = host.overlay;
    const int offset = state().offset;
    auto move_by = [this](int step) {
        return [this, step] {
            // The offset stays within two beats either way: from 1 a step later gives 2, and a
            // further step is clamped to 2 again.
            state().offset = std::clamp(state().offset + step, -2, 2);
            rebuild([this] { show_repair("compare"); });
        };
    };
    caption(host, page, "第二张唱片相对第一张的位置", 206);
    host.button(page, "提前一拍", Rect2(CONTROLS_X, 238, 132, SETTING_H), move_by(-1));
    char beats[32];
    // The plus flag always prints a sign, so 1 reads "+1 拍", 0 reads "+0 拍" and -2 reads "-2 拍".
    std::snprintf(beats, sizeof beats, "%+d 拍", offset);
    // The label spans 750 to 830, centred between the button that ends at 740 and the one that
    // starts at 840.
    Label* shown = host.label(page, beats, Vec2(CONTROLS_X + 142, 245), 80, 22, GameHost::BLUE);
    shown->set_horizontal_alignment(HAlign::Center);
    shown->set_name("BenchOffset");
    host.button(page, "后移一拍", Rect2(CONTROLS_X + 232, 238, 132, SETTING_H), move_by(1));
    passage(host, page, "bench_compare", Vec2(CONTROLS_X, 306), 560, 17, GameHost::DIM, 5);
}

void ShopCampaign::build_bench_buttons()
{
    Control* page = host.overlay;
    ActionButton* play = host.button(page, "落下唱针", Rect2(CONTROLS_X, BUTTONS_Y, 168, 52),
                                     [this] { toggle_playback(); });
    play->set_tooltip_text("落下唱针 / 暂停");
    play->set_meta("cursor_kind", std::string("record"));
    playback_button = play->handle<ActionButton>();
    ActionButton* commit = host.button(page, "记录片段", Rect2(CONTROLS_X + 180, BUTTONS_Y, 150, 52),
                                       [this] { commit_fragment(); });
    commit->set_disabled(true);
    commit_button = commit->handle<ActionButton>();
    host.button(page, "恢复原始设置", Rect2(CONTROLS_X + 342, BUTTONS_Y, 170, 52), [this] { reset_bench(); });
}

// Clears the progress of all readings, those of the other tabs included, and puts the settings of
// all three modes back, whichever tab is open.
void ShopCampaign::reset_bench()
{
    // The reading before is stopped (keeping what was heard), then every reading forgets.
    stop_playback();
    // Must follow the stop: cleared first, the map would get the stopped reading's progress
    // written back into it.
    host.heard_reads.clear();
    StateModel& s = state();
    // At 45 rpm the first record runs at FAST_PITCH, so a pass of 6 s of record time takes 6 /
    // 1.36, about 4.4 s, to play.
    s.rpm = 45;
    s.needle = 0;
    s.environment = false;
    s.offset = 0;
    // The rebuild's stop has no reading to cache, so the model takes the emptied progress and
    // the defaults here: a save right now keeps the reset.
    s.auditions = host.heard_reads;
    if (host.started)
        host.save_progress();
    // Copied because the bench's members return to rest when the page is left, while the rebuild
    // must reopen the tab where the button was pressed.
    std::string mode = record_mode;
    rebuild([this, mode] { show_repair(mode); });
}

} // namespace qm
