// FeedbackQa: the feedback walk's steps on the floor of mechanism 1 and on the repair bench,
// its nineteen checks and its shots.
#include "walkthrough/feedback_qa.h"

#include "campaign/puzzle_lab.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "walkthrough/campaign_qa.h"
#include "walkthrough/walk_driver.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace qm {
namespace {

// One button starts and pauses the needle, so the bench steps press this same caption for play,
// pause, resume and replay.
constexpr const char* PLAY = "落下唱针 / 暂停"; // the bench's play button, by its tooltip
constexpr const char* SLOW = "33⅓ 转";
constexpr const char* FAST = "45 转";
constexpr double PAUSED_LISTEN_S = 2.0;
constexpr double PAUSED_HOLD_S = 0.5;
constexpr double PASSAGE_END_S = 6.1;    // the resumed pass is waited out to here
constexpr double REPLAY_LISTEN_S = 0.35; // a replay paused soon after it starts
constexpr double PASSAGE_S = 6.0;        // seconds heard that qualify a reading
// The status line stands in the goal pane at the upper right (design units).
constexpr float GUIDANCE_LEFT_OF = 700, GUIDANCE_ABOVE = 220;
// Least height the recording button may have; a button of exactly 80 units passes.
constexpr float LISTEN_BUTTON_HEIGHT = 80;

} // namespace

// Both references are kept, not owned, so host and driver must outlive this object. The CampaignQa
// made here is used only for its screenshot routine.
FeedbackQa::FeedbackQa(Main& host, WalkDriver& driver)
    : h(host), driver_(driver), camera_(std::make_unique<CampaignQa>(host, driver))
{
    camera_->walk_name = OPTION;
}

// The body runs while driver_ and camera_ still exist, because members are destroyed only after
// it.
FeedbackQa::~FeedbackQa() { end_life(); }

bool FeedbackQa::check(bool ok, const std::string& caption)
{
    // Counted before the driver judges it, so a failing check is in the total too. The result is
    // handed back so that a step can co_return on false.
    ++checks;
    return driver_.qa_check(ok, caption);
}

void FeedbackQa::step(const std::string& name) { driver_.set_step(OPTION, name); }

// Null when no lab is open or when the open one is of another type, so callers test it before use.
PuzzleLab* FeedbackQa::lab() const { return dynamic_cast<PuzzleLab*>(h.puzzle_lab.get()); }

TaskHandle FeedbackQa::shot(std::string name) { return camera_->shot_with_host(h, std::move(name)); }

// ---- the walk ------------------------------------------------------------------------------

Task FeedbackQa::run()
{
    step("splash");
    co_await wait(SPLASH_WAIT_S);

    // A fresh campaign with the parcel opened and the counter's boards solved, back in the
    // archive room.
    step("new game");
    h.new_game();
    // The flags and the room are set before save_game, so the file written holds the prepared
    // state and not the bare new game.
    h.state->flags["parcel"] = true;
    h.state->flags["puzzle_0"] = true;
    h.location = "archive";
    h.state->last_room = "archive";
    h.state->save_game();
    h.close_page();

    // The parts run one after the other, each awaited to its end. A co_return inside a part ends
    // only that part, which is why the driver is asked for failure before the closing line is
    // written.
    co_await start(&FeedbackQa::route_steps);
    co_await start(&FeedbackQa::bench_steps);
    if (driver_.failed())
        co_return;

    char closing[160];
    std::snprintf(closing, sizeof closing,
                  "FEEDBACK_QA_OK: %d checks, spotlight, selected controls, pause/resume and eligibility", checks);
    driver_.finish_walk(OPTION, closing);
}

Task FeedbackQa::route_steps()
{
    step("floor");
    co_await driver_.click_ui("旧地板");
    PuzzleLab* floor = lab();
    // Goes to the driver directly, so it is not among the nineteen counted checks. It also guards
    // the pointer that the rest of this part dereferences.
    if (!driver_.qa_check(floor && floor->m.stage == 1, "The old floor opens mechanism 1"))
        co_return;
    floor->snapshot_dir = h.capture_folder;

    if (!check(!floor->route_visible({3, 0}), "Faraway tiles are hidden"))
        co_return;
    // The rule above asks the lab itself; this one asks the widgets, where a dark tile must have
    // no button at all.
    if (!check(!WalkDriver::find_button(floor, "地面3-0"), "Hidden tiles cannot be clicked"))
        co_return;
    if (!check(WalkDriver::find_button(floor, "地面1-2") != nullptr, "Adjacent tile is actionable"))
        co_return;
    auto* listen = dynamic_cast<ActionButton*>(WalkDriver::find_button(floor, "听脚步录音"));
    if (!check(listen && listen->size().y >= LISTEN_BUTTON_HEIGHT && listen->treatment == "listen",
               "Recording entry is a large dedicated button"))
        co_return;
    co_await shot("route-start");

    step("floor step");
    co_await floor->qa_click("地面1-2");
    // Both halves matter: the tile ahead must gain a button and the one left behind must lose its
    // own.
    if (!check(WalkDriver::find_button(floor, "地面2-2") && !WalkDriver::find_button(floor, "地面0-0"),
               "Spotlight follows the player"))
        co_return;
    co_await shot("route-step");

    Label* status = floor->status.get();
    check(status && status->position().x > GUIDANCE_LEFT_OF && status->position().y < GUIDANCE_ABOVE,
          "Live guidance is at the upper right");
}

Task FeedbackQa::bench_steps()
{
    step("bench");
    if (PuzzleLab* floor = lab())
        floor->exit_lab();
    co_await next_frame();
    // These flags are set by hand instead of playing the mechanisms through, and are saved before
    // the bench opens.
    for (const char* flag : {"puzzle_1", "puzzle_2", "needle_box", "sleeve"})
        h.state->flags[flag] = true;
    h.state->save_game();
    h.shop->show_repair("a");
    co_await h.await_idle();

    ShopCampaign& bench = *h.shop;
    // Looks the button up afresh on each call, so no widget pointer is held across a co_await. It
    // gives null for a missing button or one of another type.
    auto setting = [this](const char* caption) {
        return dynamic_cast<ActionButton*>(WalkDriver::find_button(h.root, caption));
    };
    // False both for a missing button and for a disabled one.
    auto record_enabled = [&bench] {
        ActionButton* commit = bench.commit_button.get();
        return commit && !commit->is_disabled();
    };
    AudioPlayer& player = h.audio->record_player();

    // The starting choice is checked before any click, so the later highlight on the slow speed is
    // known to come from the click.
    if (!check(setting(FAST) && setting(FAST)->selected, "Selected speed is bright"))
        co_return;
    if (!check(setting(SLOW) && !setting(SLOW)->selected, "Unselected speed is not marked active"))
        co_return;

    step("settings");
    co_await driver_.click_ui(SLOW);
    co_await driver_.click_ui("细针");
    if (!check(setting(SLOW) && setting(SLOW)->selected && setting("细针") && setting("细针")->selected,
               "New speed and needle are highlighted"))
        co_return;
    if (!check(!setting(SLOW)->is_disabled(), "Selected is distinct from unavailable"))
        co_return;

    step("pause");
    co_await driver_.click_ui(PLAY);
    co_await wait(PAUSED_LISTEN_S);
    co_await driver_.click_ui(PLAY);
    // Noted right after the pause; the hold check and the length of the resumed wait both build on
    // it.
    const double heard = bench.listened;
    // The upper bound of 5.0 stays below the 6.0 that qualify, so the passage is certainly
    // unfinished here.
    if (!check(heard > 1.9 && heard < 5.0 && !h.playing, "Pause retains partial listening progress"))
        co_return;
    if (!check(player.is_paused(), "Audio pauses at its current position"))
        co_return;
    co_await wait(PAUSED_HOLD_S);
    // Half a second passed while paused; had it counted, the difference would be about 0.5, far
    // above the tolerance.
    if (!check(std::abs(bench.listened - heard) < 1e-6 && !record_enabled(), "Paused time does not count as listening"))
        co_return;
    co_await shot("repair-paused");

    step("resume");
    co_await driver_.click_ui(PLAY);
    // Waits only for the rest of the passage: with 2.1 s heard, 6.1 - 2.1 = 4.0 s more, which ends
    // 0.1 s past the qualifying 6.0.
    co_await wait(PASSAGE_END_S - heard);
    if (!check(bench.listened >= PASSAGE_S && record_enabled(), "Resumed listening completes the same passage"))
        co_return;
    if (!check(!h.playing && !player.is_playing(), "Passage ends once without automatic looping"))
        co_return;
    co_await shot("repair-ready");

    step("replay");
    co_await driver_.click_ui(PLAY);
    // A replay of 0.35 s could not qualify by itself, so the 6.0 s required below must come from
    // the earlier full pass.
    co_await wait(REPLAY_LISTEN_S);
    co_await driver_.click_ui(PLAY);
    if (!check(bench.listened >= PASSAGE_S && record_enabled(), "Pausing a replay preserves the right to record"))
        co_return;
    co_await driver_.click_ui("记录片段");
    if (!check(h.state->has("a_repaired"), "Recording after replay pause succeeds"))
        co_return;

    step("readings");
    co_await driver_.click_ui(FAST);
    // The fast speed with this needle has not been heard yet, so its progress must be exactly zero
    // and the slow speed's 6 s must not carry over.
    if (!check(bench.listened == 0.0 && !record_enabled(), "Changed reading does not inherit qualified progress"))
        co_return;
    co_await driver_.click_ui(SLOW);
    // The slow reading gets its seconds back, but it was recorded above, so the record button
    // stays off.
    check(bench.listened >= PASSAGE_S && !record_enabled(),
          "Returning restores progress without requiring duplicate confirmation");
}

} // namespace qm
