// OverloadQa: the overload walk's fixture, its hold and its steps. Every wait rests on the
// chapter's own clocks (the swell, the development, the heartbeat's tap gate, the engraving
// beat and the story beat), which run on the same fixed step as the walk's timers.
#include "walkthrough/overload_qa.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/overload_chapter.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "models/late/overload.h"
#include "services/preferences.h"
#include "services/sound_system.h"
#include "walkthrough/rain_qa.h"
#include "walkthrough/walk_driver.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace qm {
namespace {

using Routes = std::array<int, Overload::SOURCES>;

// The waits, each set against the clock it outlasts.
constexpr double BEAT_WAIT_S = 0.7;     // a story beat opens after 0.6 s
constexpr double SURGE_FIRST_S = 3.0;   // into the swell before the pause
constexpr double PAUSE_PROBE_S = 0.3;   // a paused clock stands still this long
constexpr double SURGE_MIDDLE_S = 18.0; // then to the swell's shot
constexpr double SURGE_LAST_S = 8.0;    // then past its end
constexpr double TAP_WAIT_S = 0.75;     // heartbeat taps count 0.65 s apart
constexpr double DEVELOP_FIRST_S = 3.0; // into the development, to its shot
constexpr double DEVELOP_LAST_S = 3.3;  // then past its end
constexpr double CENTRE_HOLD_S = 0.3;   // on the disc's centre: nothing engraves
constexpr double BUTTON_HOLD_S = 1.2;   // one beat, and a little into the next
constexpr double RIM_HOLD_S = 2.3;      // the two beats left
constexpr int RING_PRESSES_MAX = 8;     // "→" presses bringing the outer ring round

// These checks tie the waits to the chapter's own constants, so a changed clock stops the build
// instead of failing a step at run time. The surge waits are summed because run() spends one clock
// in parts: 3.0 + 18.0 = 21.0 s must still lie inside the swell, and 8.0 s more, 29.0 s in total,
// must lie past its end.
static_assert(BEAT_WAIT_S > OverloadChapter::BEAT_GATE_S);
static_assert(SURGE_FIRST_S + SURGE_MIDDLE_S < OverloadChapter::SWELL_S);
static_assert(SURGE_FIRST_S + SURGE_MIDDLE_S + SURGE_LAST_S > OverloadChapter::SWELL_S);
static_assert(TAP_WAIT_S > OverloadChapter::TAP_GATE_S);
static_assert(DEVELOP_FIRST_S < OverloadChapter::DEVELOPMENT_S);
static_assert(DEVELOP_FIRST_S + DEVELOP_LAST_S > OverloadChapter::DEVELOPMENT_S);
static_assert(CENTRE_HOLD_S < OverloadChapter::BEAT_HOLD_S);
// A hold must complete an exact number of beats. For a beat of B seconds this line and the next
// need B < 1.2 < 2B and 2B < 2.3 < 3B, so B has to stay between about 0.77 and 1.15 s.
static_assert(BUTTON_HOLD_S > OverloadChapter::BEAT_HOLD_S && BUTTON_HOLD_S < 2 * OverloadChapter::BEAT_HOLD_S);
static_assert(RIM_HOLD_S > 2 * OverloadChapter::BEAT_HOLD_S && RIM_HOLD_S < 3 * OverloadChapter::BEAT_HOLD_S);

// The design points the walk presses.
constexpr Vec2 RING_RIGHT{293, 239}; // the outer ring's "→"
constexpr Vec2 OUTER_LEFT{217, 239}; // the "←" of the outer, middle and inner ring
constexpr Vec2 MIDDLE_LEFT{217, 338};
constexpr Vec2 INNER_LEFT{217, 437};
constexpr Vec2 HEART{640, 380};
constexpr Vec2 RIM{264, 345};
// One switch value per source. The walk starts from all zeros and arrives here by pressing the
// nodes 1 to 5; the reloaded save is compared with it at the end.
constexpr Routes BALANCED = {0, 1, 1, 1, 1, 1};

} // namespace

OverloadQa::OverloadQa(Main& host, WalkDriver& driver) : host_(host), driver_(driver) {}

// Called in the destructor's body, so it runs while qa_ still exists; members are destroyed only
// after the body returns.
OverloadQa::~OverloadQa() { end_life(); }

// Puts a fresh chapter with its own save file and a known set of flags into the host. The returned
// pointer is borrowed: host.rain owns the chapter, and replacing host.rain leaves the pointer
// dangling.
RainChapter* OverloadQa::install_fixture(Main& host)
{
    // The controller it replaces stops first: its timers and answers must not reach the
    // walk's views.
    if (host.rain) {
        // The old chapter is persisted before it is stopped and replaced, and only while it is the
        // active one.
        if (host.rain_active)
            host.rain->persist();
        host.rain->stop();
    }
    // The new chapter is constructed before the assignment destroys the old one, so for a moment
    // both exist. That is why the old one has to be stopped by now.
    host.rain = std::make_unique<RainChapter>(host);
    host.rain_active = true;
    host.started = true;
    RainState& model = host.rain->model;
    // The path is set before the save below, so the fixture goes to its own file. Clearing the
    // flags first leaves just the fixture's flags set; `filed` is added by run() after its
    // locked-entry check.
    model.path = FIXTURE_FILE;
    model.flags.clear();
    for (const char* flag : FIXTURE_FLAGS)
        model.flags[flag] = true;
    model.save();
    return host.rain.get();
}

void OverloadQa::step(const std::string& name) { driver_.set_step(WALK, name); }

// Looks the screen up anew on each call; null without a chapter, without an overload screen or
// when the screen is of another type. Callers fetch it again after a wait or a click instead of
// keeping the pointer, since the chapter may have changed its screen meanwhile.
OverloadChapter* OverloadQa::screen() const
{
    RainChapter* c = host_.rain.get();
    return c ? dynamic_cast<OverloadChapter*>(c->overload_screen.get()) : nullptr;
}

// Passes `qa` by address so the task works on the same RainQa and not on a copy. The object must
// outlive the task.
TaskHandle OverloadQa::hold(RainQa& qa, Vec2 local, double duration)
{
    return start(&OverloadQa::hold_task, &qa, local, duration);
}

// Presses at one point, keeps the press down for `duration` seconds and releases at the same
// point. `local` is in the root's coordinates. Engraving counts the time held, which is why the
// walk needs this besides its plain clicks and drags.
Task OverloadQa::hold_task(RainQa* qa, Vec2 local, double duration)
{
    co_await host_.await_idle();
    // Converted after the idle wait, so the point fits the root's transform at the moment of the
    // press.
    Vec2 at = host_.root->to_viewport(local);
    InputEvent press;
    if (qa->touch) {
        press.kind = InputKind::ScreenTouch;
        press.finger = 0;
    } else {
        // A mouse has a position before it presses, so the pointer is moved to the spot first. A
        // touch begins with the press itself.
        InputEvent motion;
        motion.kind = InputKind::MouseMotion;
        motion.position = at;
        qa->inject(motion);
        press.kind = InputKind::MouseButton;
        press.button = MouseButton::Left;
        press.button_mask = MOUSE_MASK_LEFT;
    }
    press.pressed = true;
    press.position = at;
    qa->inject(press);
    co_await wait(duration);
    // Copying the press keeps the kind, the finger or button and the position the same, so the
    // release belongs to that press. The button mask is cleared because no button is down any
    // more.
    InputEvent release = press;
    release.pressed = false;
    release.button_mask = 0;
    qa->inject(release);
    // Gives the release a frame to take effect before the caller reads state such as `held`.
    co_await next_frame();
}

// The walk is one chain in which later steps build on the state the earlier ones left. A failed
// check therefore leaves by co_return at once, and finish_walk with the closing line is reached
// only at the very end.
Task OverloadQa::run()
{
    step("splash");
    co_await wait(START_WAIT_S);

    // ---- the fixture -----------------------------------------------------------------------
    step("fixture");
    // Kept in the member and not in the coroutine, so the object is still there after run() has
    // left early.
    qa_ = std::make_unique<RainQa>(host_, driver_);
    RainQa& qa = *qa_;
    qa.walk_name = WALK;
    qa.touch = host_.options.has("--touch");
    // The platform routes every queued pointer event on its own (nothing merges motions), so
    // each of a drag's twelve steps reaches the rings as one motion.
    qa.captures = host_.capture_folder;
    if (!qa.captures.empty()) {
        // The error_code overload reports failure without throwing. The result of
        // create_directories is not used, because it is also false when the folder already exists;
        // is_directory settles the question.
        std::error_code ec;
        std::filesystem::create_directories(qa.captures, ec);
        if (!qa.check(!ec && std::filesystem::is_directory(qa.captures), "Capture folder made: " + qa.captures))
            co_return;
    }
    RainChapter* chapter = install_fixture(host_);
    qa.chapter = chapter;
    // References into the chapter's model, so the checks below read live state after every wait.
    // They hold only as long as host.rain keeps this chapter.
    RainState& model = chapter->model;
    Overload& overload = model.overload;
    if (host_.options.has("--silent") && host_.audio)
        host_.audio->set_mute(true);
    if (qa.touch) {
        step("phone layout");
        // The window first: the phone layout takes the window as it finds it (its render
        // size is the window's), so the windowed size is applied before the layout is on.
        Preferences& prefs = *host_.preferences;
        prefs.mobile_override = false;
        prefs.fullscreen = false;
        prefs.set_resolution({TOUCH_WIDTH, TOUCH_HEIGHT});
        prefs.apply(true);
        // A new window size may take effect late. Turning the phone layout on before it arrives
        // would give that layout the old size as its render size.
        co_await driver_.await_window_size(TOUCH_WIDTH, TOUCH_HEIGHT);
        prefs.mobile_override = true;
        prefs.safe_margin = TOUCH_MARGIN;
        prefs.apply(true);
        host_.fit();
        // The preferences bring their vsync back with the window: the walk's frames stay
        // unpaced on the fixed step.
        if (App* app = host_.app()) {
            app->set_vsync(false);
            app->set_fps_cap(0);
        }
        co_await next_frame();
    }
    auto view = [&] { return chapter->view; };
    auto stage = [&] { return overload.stage; };

    // ---- the locked entry and the way in through the ending --------------------------------
    step("locked entry");
    chapter->show("overload");
    co_await host_.await_idle();
    if (!qa.check(view() == "room", "Later chapter is locked before first archive"))
        co_return;
    step("entry");
    // The flag opens the later chapter, but the walk now goes through the ending's own buttons
    // instead of showing "overload" directly, so the player's way in is tested too.
    model.flags["filed"] = true;
    model.save();
    chapter->show("ending");
    co_await host_.await_idle();
    co_await qa.shot("overload-00-entry");
    co_await qa.click("翻看取件签背面");
    co_await qa.click("午后的新包裹");
    if (!qa.check(view() == "overload", "Actual archive button enters later mainline"))
        co_return;
    co_await qa.shot("overload-01-afternoon");

    step("arrival");
    for (const char* caption : {"继续", "继续", "拆开包裹"}) {
        // Each story beat has its own gate, so the wait is repeated before each caption and not
        // made once before the loop.
        co_await wait(BEAT_WAIT_S);
        co_await qa.click(caption);
    }
    co_await qa.click("开始操作");

    // ---- the ropes ---------------------------------------------------------------------------------
    step("ropes");
    // This drag pulls the third rope end while `knot` is still 0 and must change nothing. Nearly
    // the same drag succeeds below, once the two ropes before it are loose.
    co_await qa.point({403, 344}, {303, 344});
    if (!qa.check(overload.knot == 0, "Buried rope end cannot bypass knot dependency"))
        co_return;
    // 27 units to the right are too short to count; the same start pulled 102 units, to x = 782,
    // frees the rope below.
    co_await qa.point({680, 314}, {707, 314});
    if (!qa.check(overload.knot == 0, "Short pull has no accidental completion"))
        co_return;
    co_await qa.shot("overload-02-knot");
    {
        OverloadChapter* s = screen();
        Label* feedback = s ? s->hint_label.get() : nullptr;
        // The label's corner goes through the viewport into the root's coordinates, which makes it
        // comparable with the design width. A missing label gives 0 and fails the check.
        float x = feedback ? host_.root->to_local(feedback->to_viewport(Vec2(0, 0))).x : 0.0f;
        if (!qa.check(feedback && x > 850, "Interaction feedback stays in upper-right guidance area"))
            co_return;
    }
    co_await qa.point({680, 314}, {782, 314});
    co_await qa.point({548, 441}, {548, 542});
    co_await qa.point({403, 344}, {301, 344});
    if (!qa.check(stage() == "contents", "Three directed real drags open oilpaper"))
        co_return;

    // ---- the photo and the rings ---------------------------------------------------------------
    step("photo");
    // Asked for before the back of the photo has been seen, the mother box must stay out of reach.
    // The same click leads on once the photo has been turned over.
    co_await qa.click("查看母盒");
    if (!qa.check(stage() == "contents", "Photo inspection is mandatory evidence"))
        co_return;
    co_await qa.click("翻看照片背面");
    co_await qa.shot("overload-03-photo");
    co_await qa.click("查看母盒");
    co_await qa.click("开始操作");
    co_await qa.click("试开盒扣");
    if (!qa.check(stage() == "rings", "Incomplete groove path keeps mother box locked"))
        co_return;

    step("rings");
    co_await qa.point({608, 172}, {782, 346});
    if (!qa.check(overload.rings[0] != 3, "Real angular ring drag changes an orientation"))
        co_return;
    // The outer ring comes round to 3 by its "→" within one full turn.
    for (int presses = 0; overload.rings[0] != 3 && presses < RING_PRESSES_MAX; ++presses)
        co_await qa.point(RING_RIGHT);
    // The loop above stops at 3 or after eight presses, so an arrow without effect ends in this
    // failed check and not in an endless loop.
    if (!qa.check(overload.rings[0] == 3, "Outer ring comes back to 3 within eight presses of its arrow"))
        co_return;
    // The drag may leave the ring at various orientations, hence the return to 3 first. From there
    // three presses of "←" give 2, 1 and 0, the outer ring's value in `aligned`.
    for (int i = 0; i < 3; ++i)
        co_await qa.point(OUTER_LEFT);
    for (int i = 0; i < 4; ++i)
        co_await qa.point(MIDDLE_LEFT);
    for (int i = 0; i < 4; ++i)
        co_await qa.point(INNER_LEFT);
    // Outer, middle and inner ring in that order. The same values are compared again after the
    // walk has left the mother box and come back.
    const std::array<int, Overload::RINGS> aligned = {0, 2, 5};
    if (!qa.check(overload.rings == aligned, "Ring controls produce continuous three-ring path"))
        co_return;
    co_await qa.shot("overload-04-copper");
    if (!qa.check(screen() && screen()->connected_rings() == 3, "Copper feedback reflects all three real connections"))
        co_return;

    co_await qa.click("翻看压痕");
    {
        OverloadChapter* s = screen();
        Label* feedback = s ? s->hint_label.get() : nullptr;
        if (!qa.check(s && s->note_open && feedback && !feedback->is_visible(),
                      "Photo reference opens without overlaying feedback text"))
            co_return;
    }
    co_await qa.shot("overload-04-reference");
    co_await qa.click("收起照片");
    co_await qa.click("回到唱片行");
    co_await qa.click("继续，母盒里的记忆");
    if (!qa.check(overload.rings == aligned, "Leaving mother box preserves all ring positions"))
        co_return;

    // ---- the needle -------------------------------------------------------------------------------
    step("needle");
    co_await qa.click("试开盒扣");
    // The mount is tried before the needle has been picked up, so the stage has to remain "needle"
    // until the drag below.
    co_await qa.click("放入唱头卡口");
    if (!qa.check(stage() == "needle", "Needle cannot mount before pickup"))
        co_return;
    co_await qa.point({324, 329}, {982, 338});
    if (!qa.check(stage() == "lake", "Needle physically drags into tonearm mount"))
        co_return;
    co_await qa.click("放下唱针");
    step("awakening");
    for (int i = 0; i < 5; ++i) {
        co_await wait(BEAT_WAIT_S);
        co_await qa.click("继续");
    }
    if (!qa.check(stage() == "surge", "Identity revelation starts layered overload"))
        co_return;

    // ---- the swell ---------------------------------------------------------------------------------
    step("surge");
    co_await wait(SURGE_FIRST_S);
    co_await qa.click("暂停");
    {
        OverloadChapter* s = screen();
        // Without a screen the noted value is -1. The exact comparison of doubles works here
        // because a clock that stands still keeps the very same value.
        double noted = s ? s->stage_clock : -1.0;
        co_await wait(PAUSE_PROBE_S);
        s = screen();
        if (!qa.check(s && s->stage_clock == noted, "Pause freezes cinematic time"))
            co_return;
    }
    co_await qa.click("继续");
    // The paused probe does not count towards the swell, so the shot falls at about 3.0 + 18.0 =
    // 21.0 s of its clock.
    co_await wait(SURGE_MIDDLE_S);
    co_await qa.shot("overload-05-surge");
    co_await wait(SURGE_LAST_S);
    if (!qa.check(stage() == "threshold", "Overload reaches recoverable choice"))
        co_return;

    step("threshold");
    co_await qa.click("拔出唱针");
    if (!qa.check(overload.tried_stop && stage() == "retreat", "Stop choice does not destroy memories or save"))
        co_return;

    // ---- the heartbeat and the development -----------------------------------------------------------
    step("heartbeat");
    co_await qa.click("回到转盘前");
    co_await qa.click("让唱片继续转");
    co_await qa.point(HEART);
    // The second tap comes inside the tap gate and must be dropped, leaving `taps` at 1. After
    // TAP_WAIT_S the next one counts and makes it 2.
    co_await qa.point(HEART);
    if (!qa.check(overload.taps == 1, "Double tap consumes only one pulse"))
        co_return;
    co_await wait(TAP_WAIT_S);
    co_await qa.point(HEART);
    co_await qa.click("回到唱片行");
    co_await qa.click("继续，母盒里的记忆");
    {
        OverloadChapter* s = screen();
        if (!qa.check(s && s->paused && overload.taps == 2, "Loaded heartbeat is silent and retains two taps"))
            co_return;
        // Either pointer may be null; then no heartbeat can be playing and the check below passes.
        AudioPlayer* heart = s->audio ? s->audio->heart.get() : nullptr;
        if (!qa.check(!heart || !heart->is_playing(), "Reentry does not autoplay heartbeat"))
            co_return;
    }
    // The reentered screen is paused, so it is resumed first. The wait then lets the tap gate pass
    // before the third tap, which starts the development.
    co_await qa.click("继续这段记忆");
    co_await wait(TAP_WAIT_S);
    co_await qa.point(HEART);
    step("develop");
    co_await wait(DEVELOP_FIRST_S);
    co_await qa.shot("overload-06-films");
    co_await wait(DEVELOP_LAST_S);
    co_await qa.click("开始操作");

    // ---- the routing -----------------------------------------------------------------------------------
    step("routing");
    co_await qa.click("试听刻录");
    co_await qa.click("开始重新刻录");
    {
        const Routes start_routes{};
        if (!qa.check(stage() == "routing" && overload.routes == start_routes,
                      "Looping memories block engraving without resetting switches"))
            co_return;
        Button* undo = WalkDriver::find_button(host_.root, "撤销转动");
        bool clear = false;
        if (undo) {
            // The button's two opposite corners are taken into the root's coordinates and the
            // needle's node must lie outside that rectangle, its edges included. `clear` starts as
            // false, so a missing button cannot pass.
            Vec2 a = host_.root->to_local(undo->to_viewport(Vec2(0, 0)));
            Vec2 b = host_.root->to_local(undo->to_viewport(undo->size()));
            Vec2 needle = OverloadChapter::NODES[Overload::NEEDLE];
            clear = !(needle.x >= a.x && needle.x <= b.x && needle.y >= a.y && needle.y <= b.y);
        }
        if (!qa.check(undo && clear, "Undo control does not cover the needle"))
            co_return;
    }
    co_await qa.shot("overload-06-loop");
    {
        char entry[96];
        // Rebuilds the source's button caption, a two-digit number counted from 1, two spaces and
        // the name, so source 0 begins with "01". snprintf cuts a longer text to fit the 96 bytes
        // with its terminator.
        std::snprintf(entry, sizeof entry, "%02d  %s", 1, std::string(Overload::NAMES[0]).c_str());
        co_await qa.click(entry);
        OverloadChapter* s = screen();
        if (!qa.check(s && s->inspected == 0 && s->hint.find("绕回") != std::string::npos,
                      "Selecting a source identifies its actual looping path"))
            co_return;
    }
    co_await qa.shot("overload-06-trace");

    // The junctions of memories 2 to 5 are nodes 1 to 4; memory 6's is node 5.
    for (int node = 1; node <= 4; ++node)
        co_await qa.point(OverloadChapter::NODES[node]);
    // A copy, not a reference, so later moves do not change it. The four presses give {0, 1, 1, 1,
    // 1, 0}; undo takes back the last one, {0, 1, 1, 1, 0, 0}, and pressing node 4 again restores
    // the copy.
    Routes noted = overload.routes;
    co_await qa.click("撤销转动");
    // Switches counted from 1: switch 5 is routes[4], switch 4 routes[3].
    if (!qa.check(overload.routes[4] == 0 && overload.routes[3] == 1,
                  "Undo restores one move rather than the whole puzzle"))
        co_return;
    co_await qa.point(OverloadChapter::NODES[4]);
    if (!qa.check(overload.routes == noted, "A selector remains editable after undo"))
        co_return;
    co_await qa.click("试听刻录");
    if (!qa.check(screen() && !screen()->hint.empty(),
                  "Audition supplies visible feedback without revealing a solution"))
        co_return;
    co_await qa.point(OverloadChapter::NODES[5]);
    co_await qa.click("试听刻录");
    co_await qa.shot("overload-07-routed");
    // Now includes node 5, {0, 1, 1, 1, 1, 1}. The reset and its undo are measured against this
    // state.
    noted = overload.routes;

    step("reset");
    // The first click only arms the reset and leaves the routes alone; the confirming click clears
    // them. Undo then brings back the whole solution in one move.
    co_await qa.click("复原刻线");
    if (!qa.check(overload.routes == noted && screen() && screen()->reset_pending,
                  "Reset requires confirmation and does not erase first tap"))
        co_return;
    co_await qa.click("确认复原");
    if (!qa.check(overload.routes == Routes{}, "Confirmed reset preserves six sources"))
        co_return;
    co_await qa.click("撤销转动");
    if (!qa.check(overload.routes == noted, "Reset can be undone to the player's solution"))
        co_return;
    // One press takes switch 6 from 1 to 2, the crowded route that must be refused.
    co_await qa.point(OverloadChapter::NODES[5]);
    co_await qa.click("开始重新刻录");
    if (!qa.check(stage() == "routing" && screen() &&
                      screen()->hint.find("单条内圈承载超过 3 条路线") != std::string::npos,
                  "Acyclic but congested six-memory route is rejected with specific feedback"))
        co_return;
    // The switch cycles through three values, so two more presses go from 2 through 0 back to 1,
    // the balanced route.
    co_await qa.point(OverloadChapter::NODES[5]);
    co_await qa.point(OverloadChapter::NODES[5]);
    co_await qa.click("开始重新刻录");
    co_await qa.click("开始操作");
    if (!qa.check(stage() == "etch", "Balanced six-source route unlocks engraving"))
        co_return;

    // ---- the engraving --------------------------------------------------------------------------------------
    step("etch");
    co_await hold(qa, OverloadChapter::DISC_CENTRE, CENTRE_HOLD_S);
    if (!qa.check(overload.pressed_beats == 0, "Holding disc center cannot engrave"))
        co_return;
    {
        Button* hold_button = WalkDriver::find_button(host_.root, "按住盘沿刻录");
        if (!qa.check(hold_button != nullptr, "Target exists: 按住盘沿刻录"))
            co_return;
        // target_point is turned back into the root's coordinates because hold_task does the
        // conversion to the viewport itself.
        Vec2 centre = host_.root->to_local(WalkDriver::target_point(*hold_button));
        co_await hold(qa, centre, BUTTON_HOLD_S);
        OverloadChapter* s = screen();
        if (!qa.check(overload.pressed_beats == 1 && s && !s->held,
                      "Text hold control really engraves and stops on release"))
            co_return;
    }
    // The window loses the focus as the platform reports it: through the host's system event.
    if (App* app = host_.app())
        app->push_system(SystemEvent::FocusOut);
    // Two frames give the pushed event time to reach the screen before its state is read.
    co_await next_frame();
    co_await next_frame();
    {
        OverloadChapter* s = screen();
        if (!qa.check(s && s->paused && !s->held, "Focus loss pauses sound and cancels active etch gesture"))
            co_return;
    }
    co_await qa.click("继续这段记忆");
    co_await qa.click("回到唱片行");
    co_await qa.click("继续，母盒里的记忆");
    {
        OverloadChapter* s = screen();
        if (!qa.check(s && s->paused && overload.pressed_beats == 1,
                      "Etch reentry preserves completed beat and waits for resume"))
            co_return;
    }
    co_await qa.click("继续这段记忆");
    // One beat is already engraved and was kept through the reentry; 2.3 s add the two that are
    // left, which makes three and moves the stage to "seal".
    co_await hold(qa, RIM, RIM_HOLD_S);
    if (!qa.check(stage() == "seal", "Three held pulses finish engraving"))
        co_return;
    co_await qa.shot("overload-08-new-record");

    // ---- the sealing and the reload -------------------------------------------------------------------------
    step("seal");
    for (const char* caption : {"写下标题：过载", "放入唱片", "合上铜盖", "系好麻绳"})
        co_await qa.click(caption);
    co_await next_frame();
    if (!qa.check(model.has(OverloadChapter::RECORDED_FLAG),
                  "Repacked mother box records unfinished mainline checkpoint"))
        co_return;
    co_await qa.shot("overload-09-waiting");

    step("reload");
    {
        // A separate state object reads the file back, so the check covers what was really written
        // and not the chapter's model in memory.
        RainState reloaded;
        reloaded.path = FIXTURE_FILE;
        bool loaded = reloaded.load_save();
        if (!qa.check(loaded && reloaded.overload.stage == "waiting" && reloaded.overload.routes == BALANCED,
                      "Real save reload retains all later-chapter decisions"))
            co_return;
        if (!qa.check(reloaded.has("filed"), "First-chapter archive remains intact"))
            co_return;
    }

    // ---- the end ---------------------------------------------------------------------------------------------
    if (driver_.failed())
        co_return;
    // Reached only when the driver has recorded no failure, so the closing line stands for a
    // complete run.
    std::string closing = std::string(CLOSING) + std::to_string(qa.checks) +
                          " checks, touch=" + (qa.touch ? "true" : "false");
    // The chapter and both sound channels are stopped before the walk is reported as finished,
    // which is the last thing run() does. The sound system may be absent.
    chapter->stop();
    if (SoundSystem* sound = host_.audio) {
        sound->fx().stop();
        sound->ambience().stop();
    }
    driver_.finish_walk(WALK, closing);
}

} // namespace qm
