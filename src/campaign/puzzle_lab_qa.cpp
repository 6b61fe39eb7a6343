// PuzzleLab: the self-solver the walkthroughs drive the lab with: checks that end the run, the
// pointer and clicks fed through the real input path, shots, and each mechanism's solution
// played on its controls as a player would, from a freshly entered mechanism.
#include "campaign/puzzle_lab.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <cmath>
#include <filesystem>

namespace qm {
namespace {

// The clicks of each solution, in order: the footsteps of the route's recording tile by tile
// from the door, the symbols the aligned discs read, the recorded scene in two halves, and the
// slots' run to the cabinet and back.
const std::vector<std::string> ROUTE_CLICKS = {"地面1-2", "地面1-1", "地面2-1", "地面2-0", "地面3-0"};
// Captions as build_discs writes them. enter_symbol accepts them only once the discs are aligned,
// so they must follow the ring moves.
const std::vector<std::string> SYMBOL_CLICKS = {"方形", "圆形", "三角"};
const std::vector<std::string> SCENE_FIRST_CLICKS = {"轻碰杯沿", "拉到一半"};
const std::vector<std::string> SCENE_LAST_CLICKS = {"摇铃", "完全拉开"};
// A goes into slot 1 and B into slot 2. With the door latched and B driving the platform, C then
// replaces A. The slot captions include the content, so "槽 1  /  A" is found only if A was really
// stored there.
const std::vector<std::string> SLOT_CLICKS = {"采样 A",       "槽 2  /  空", "采样 B",     "进入门内",
                                              "插上机械门闩", "乘平台上楼",  "槽 1  /  A", "采样 C"};
// The last caption exists only while the core is held; without it the same button reads "回到门外" and
// the click fails as missing.
const std::vector<std::string> CORE_CLICKS = {"取出机芯", "返回下层", "带机芯离开"};
// This point and the next both lie 176 pixels from (398, 364), first to the right and then below.
// Screen y grows downwards, so the angle rises by a quarter turn, which turn_ring rounds to two of
// eight steps.
constexpr Vec2 OUTER_RING_GRAB{574, 364};   // the outer ring, right side
constexpr Vec2 OUTER_RING_TURNED{398, 540}; // a quarter turn clockwise
constexpr Vec2 MIDDLE_RING_TAP{524, 364};
constexpr Vec2 INNER_RING_TAP{474, 364};
// Each tap adds one step modulo the ring's steps, so with eight steps a ring at 6 would end at 3
// after five taps.
constexpr int MIDDLE_RING_TAPS = 5;
// These points are in the lab's own coordinates; qa_mouse_task converts them to viewport pixels.
constexpr Vec2 BELL_HOLD{215, 346};            // on the hand bell of mechanism 4
constexpr Vec2 RECORDER_BY_RECEIVER{480, 440}; // well inside the receiver's range

std::string point_text(Vec2 p)
{
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}

// The point a click aims at, in viewport pixels: a hotspot's centre point, else its box's centre.
Vec2 click_point(const Control& target)
{
    // A hotspot's outline can be irregular, so the middle of its box may lie outside the shape and
    // miss it. A hotspot without an outline falls back to the box.
    if (auto* hit = dynamic_cast<const ObjectHit*>(&target); hit && !hit->outline.empty())
        return target.to_viewport(hit->center_point());
    return target.to_viewport(target.local_rect().center());
}

// Searches depth first and returns the first match, so two controls with one caption resolve to
// the earlier in tree order. Text, tooltip and hotspot caption all count, since a hotspot or a
// specially drawn button may not show its name as text.
Button* find_in(Control* node, const std::string& caption)
{
    // A control waiting to be freed can still carry the caption sought, and its whole subtree is
    // skipped so that a click never aims at one on its way out.
    if (!node || node->is_queued_for_free())
        return nullptr;
    if (auto* button = dynamic_cast<Button*>(node)) {
        auto* hit = dynamic_cast<ObjectHit*>(node);
        if (button->text() == caption || button->tooltip_text() == caption || (hit && hit->caption == caption))
            return button;
    }
    for (const auto& child : node->children())
        if (Button* found = find_in(child.get(), caption))
            return found;
    return nullptr;
}

} // namespace

// ---- checks ------------------------------------------------------------------------------------

bool PuzzleLab::qa_check(bool ok, const std::string& description)
{
    // Returns the condition so that callers can stop on it. A failure does not unwind the running
    // task: each solver step must test the result or qa_failed_ and return by itself.
    if (ok)
        return true;
    bool first = !qa_failed_;
    qa_failed_ = true;
    std::string line = QA_FAILED_PREFIX + description;
    // A walk's handler, when set, receives every failure and decides how the run ends; the log and
    // the quit below are then skipped.
    if (h && h->walk_failure) {
        h->walk_failure(line);
        return false;
    }
    // Without a handler only the first failure is logged and quits with code 1; later ones are
    // usually consequences of it.
    if (!first)
        return false;
    Log::error(line);
    if (App* app = h ? h->app() : nullptr)
        app->quit(1);
    return false;
}

Button* PuzzleLab::qa_find(const std::string& caption) { return find_in(this, caption); }

// ---- the pointer ----------------------------------------------------------------------------------

void PuzzleLab::qa_motion(Vec2 viewport_point)
{
    SceneTree* t = tree();
    if (!t)
        return;
    InputEvent motion;
    motion.kind = InputKind::MouseMotion;
    motion.position = viewport_point;
    // Measured from the tree's last pointer position, so it must be worked out before handle_input
    // takes the new one.
    motion.relative = viewport_point - t->pointer_position();
    // Carries the held button, so a motion between press and release reads as a drag and not as a
    // bare hover.
    motion.button_mask = t->is_left_held() ? MOUSE_MASK_LEFT : 0;
    t->handle_input(motion);
}

void PuzzleLab::qa_feed(Vec2 viewport_point, bool pressed)
{
    SceneTree* t = tree();
    if (!t)
        return;
    // The motion goes first so that the tree's hover is at the point before the button event
    // arrives there.
    qa_motion(viewport_point);
    // Logged between the motion and the button event, so it shows what lay under the pointer just
    // before the press or release.
    if (qa && m.stage == 0) {
        Control* hovered = t->hovered();
        std::string over = "none";
        if (hovered) {
            auto caption = hovered->meta_as<std::string>("cursor_caption");
            over = caption && !caption->empty() ? *caption : hovered->name();
        }
        Log::info(std::string("WOOD_POINTER: ") + (pressed ? "true" : "false") + " point " +
                  point_text(viewport_point) + " hovered " + over);
    }
    InputEvent button;
    button.kind = InputKind::MouseButton;
    button.button = MouseButton::Left;
    button.pressed = pressed;
    button.position = viewport_point;
    // The mask describes the state after the event, hence zero on a release.
    button.button_mask = pressed ? MOUSE_MASK_LEFT : 0;
    t->handle_input(button);
}

TaskHandle PuzzleLab::qa_mouse(Vec2 point, bool pressed) { return start(&PuzzleLab::qa_mouse_task, point, pressed); }

Task PuzzleLab::qa_mouse_task(Vec2 point, bool pressed)
{
    // Waits for idle before converting the point, so the position is taken from the settled
    // layout.
    co_await h->await_idle();
    Vec2 at = to_viewport(point);
    App* app = h->app();
    // Without a display there is no real pointer to move; the fed events below do the work in both
    // cases.
    if (qa && app && app->has_display()) {
        app->focus_window();
        app->warp_pointer(at);
        co_await next_frame();
    }
    qa_feed(at, pressed);
    // Two frames let handlers and any rebuild run before the caller checks the model.
    co_await next_frame();
    co_await next_frame();
}

// Presses at one point, moves, and releases at the other. For a ring the motion must exceed
// RING_MOVED, or end_grabs would take the release for a tap and add one step instead.
Task PuzzleLab::qa_drag_task(Vec2 from, Vec2 to)
{
    co_await qa_mouse(from, true);
    if (qa_failed_)
        co_return;
    // qa_motion expects viewport pixels, while qa_mouse converts for itself, so only this call
    // needs to_viewport.
    qa_motion(to_viewport(to));
    co_await next_frame();
    co_await qa_mouse(to, false);
}

// ---- clicks and shots -------------------------------------------------------------------------------

TaskHandle PuzzleLab::qa_click(std::string caption) { return start(&PuzzleLab::qa_click_task, std::move(caption)); }

// The caption is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the caller's string is gone and the task resumes.
Task PuzzleLab::qa_click_task(std::string caption)
{
    co_await h->await_idle();
    Log::info("PUZZLE CLICK: " + caption + " / " + std::to_string(m.stage));
    // Looked up only after the idle wait, because a rebuild replaces controls. The pointer is not
    // used past the next suspension: the aim is computed first and only that point is kept.
    Button* target = qa_find(caption);
    if (!qa_check(target != nullptr, "Missing " + caption))
        co_return;
    // A disabled button would swallow the click silently, and the failure would surface later at a
    // less telling check.
    if (!qa_check(!target->is_disabled(), "Disabled " + caption))
        co_return;
    // The click itself, as the walks' driver makes one: the real pointer moved there when a
    // display exists, then motion, press, motion and release in one go, two frames and a settle.
    Vec2 at = click_point(*target);
    App* app = h->app();
    if (qa && app && app->has_display()) {
        app->focus_window();
        app->warp_pointer(at);
        co_await next_frame();
    }
    // Press and release are fed with no frame between them, so the click cannot turn into a hold
    // or a drag.
    qa_feed(at, true);
    qa_feed(at, false);
    co_await next_frame();
    co_await next_frame();
    co_await wait(QA_CLICK_SETTLE_S);
    co_await wait(QA_CLICK_SETTLE_S);
    // Runs after the settle, so it shows the result of the click. After the solver's first sample
    // it reads selected=1 slots=A,- with slots counted from one.
    if (qa && m.stage == 5) {
        auto slot_text = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
        Log::info("SLOT_QA_STATE: caption=" + caption + " selected=" + std::to_string(m.slot + 1) +
                  " slots=" + slot_text(m.slots[0]) + "," + slot_text(m.slots[1]) + " zone=" + std::to_string(m.zone) +
                  " status=" + message);
    }
}

// Owns the list for the whole run, which keeps the loop's reference valid across each suspension.
// It stops at the first failure, and the caller must still test qa_failed_.
Task PuzzleLab::qa_clicks_task(std::vector<std::string> captions)
{
    for (const std::string& caption : captions) {
        co_await qa_click(caption);
        if (qa_failed_)
            co_return;
    }
}

TaskHandle PuzzleLab::qa_capture(std::string name) { return start(&PuzzleLab::qa_capture_task, std::move(name)); }

Task PuzzleLab::qa_capture_task(std::string name)
{
    // With no snapshot folder set, a capture costs no time at all and is not a failure.
    if (snapshot_dir.empty())
        co_return;
    std::error_code ec;
    // The error-code form turns a folder that cannot be made into a failed check instead of an
    // exception.
    std::filesystem::create_directories(snapshot_dir, ec);
    if (!qa_check(!ec && std::filesystem::is_directory(snapshot_dir), "Snapshot folder made: " + snapshot_dir))
        co_return;
    // The same wait with or without a picture, so a run keeps one timing headless and on a
    // display; only a display has a frame to save.
    co_await wait(QA_CAPTURE_SETTLE_S);
    co_await next_frame();
    co_await next_frame();
    App* app = h->app();
    if (!app || !app->has_display())
        co_return;
    std::string path = (std::filesystem::path(snapshot_dir) / (name + ".png")).string();
    qa_check(app->save_capture(path, true), "Snapshot saved: " + path);
}

// ---- the solver ------------------------------------------------------------------------------------

TaskHandle PuzzleLab::qa_solve_current() { return start(&PuzzleLab::qa_solve_task); }

Task PuzzleLab::qa_solve_task()
{
    // Each solution assumes a freshly entered mechanism and checks its own result; any stage above
    // 4 goes to the slots.
    switch (m.stage) {
    case 0: co_await start(&PuzzleLab::qa_solve_hollow); break;
    case 1: co_await start(&PuzzleLab::qa_solve_route); break;
    case 2: co_await start(&PuzzleLab::qa_solve_discs); break;
    case 3: co_await start(&PuzzleLab::qa_solve_reenact); break;
    case 4: co_await start(&PuzzleLab::qa_solve_loop); break;
    default: co_await start(&PuzzleLab::qa_solve_slots); break;
    }
}

Task PuzzleLab::qa_solve_hollow()
{
    // A solid board comes first to prove that knocking alone does not reveal the cavity. The board
    // numbers in captions start at one, so "木板5" is board index 4.
    co_await qa_click("木板1");
    if (qa_failed_ || !qa_check(!m.hollow_heard, "Solid board must not reveal cavity"))
        co_return;
    co_await qa_click("木板5");
    if (qa_failed_ || !qa_check(m.hollow_heard, "Cavity heard after tapping board"))
        co_return;
    co_await qa_click("取走薄金属片");
    if (qa_failed_ || !qa_check(m.tool, "Metal tool acquired"))
        co_return;
    // This button exists only after the tool is taken and the controls are rebuilt, so the order
    // of these clicks is fixed.
    co_await qa_click("使用薄金属片");
    if (qa_failed_ || !qa_check(m.tool_selected, "Metal tool selected"))
        co_return;
    co_await qa_click("木板5");
    if (qa_failed_ || !qa_check(m.solved[0] && m.recorder, "Cavity and tool"))
        co_return;
    co_await qa_capture("01-hollow");
}

Task PuzzleLab::qa_solve_route()
{
    co_await qa_click("听脚步录音");
    if (qa_failed_)
        co_return;
    co_await wait(QA_ROUTE_RECORDING_S);
    // Each tile is one step from the one before, which it has to be: tiles further away have no
    // control, and a click on one would fail as missing.
    co_await start(&PuzzleLab::qa_clicks_task, ROUTE_CLICKS);
    if (qa_failed_)
        co_return;
    co_await qa_capture("02-route");
    if (qa_failed_)
        co_return;
    co_await qa_click("掀起脚下地板");
    if (qa_failed_)
        co_return;
    qa_check(m.solved[1], "Sound route");
}

Task PuzzleLab::qa_solve_discs()
{
    co_await start(&PuzzleLab::qa_drag_task, OUTER_RING_GRAB, OUTER_RING_TURNED);
    // A press and release without movement turns a ring by one eighth.
    for (int i = 0; i < MIDDLE_RING_TAPS && !qa_failed_; ++i) {
        co_await qa_mouse(MIDDLE_RING_TAP, true);
        co_await qa_mouse(MIDDLE_RING_TAP, false);
    }
    if (qa_failed_)
        co_return;
    co_await qa_mouse(INNER_RING_TAP, true);
    co_await qa_mouse(INNER_RING_TAP, false);
    // The three rings have now advanced by two, five and one steps; the symbols are refused until
    // the model agrees that they line up.
    if (qa_failed_ || !qa_check(m.discs_aligned(), "Pointer ring rotation"))
        co_return;
    co_await qa_capture("03-discs");
    if (qa_failed_)
        co_return;
    co_await start(&PuzzleLab::qa_clicks_task, SYMBOL_CLICKS);
    if (qa_failed_)
        co_return;
    qa_check(m.solved[2], "Disc mask reading");
}

Task PuzzleLab::qa_solve_reenact()
{
    co_await qa_click("听现场录音");
    if (qa_failed_)
        co_return;
    co_await wait(QA_SCENE_RECORDING_S);
    // Split in two so that the snapshot shows the scene half done, with the drawer pulled halfway.
    co_await start(&PuzzleLab::qa_clicks_task, SCENE_FIRST_CLICKS);
    if (qa_failed_)
        co_return;
    co_await qa_capture("04-reenact");
    if (qa_failed_)
        co_return;
    co_await start(&PuzzleLab::qa_clicks_task, SCENE_LAST_CLICKS);
    if (qa_failed_)
        co_return;
    qa_check(m.solved[3], "Physical reenactment");
}

Task PuzzleLab::qa_solve_loop()
{
    // Tried first with no sound left behind, to prove that the gate really holds the player back.
    co_await qa_click("走向门口");
    if (qa_failed_ || !qa_check(!m.solved[4], "Closed gate blocks progress"))
        co_return;
    co_await qa_click("开始采样");
    if (qa_failed_)
        co_return;
    co_await qa_mouse(BELL_HOLD, true);
    // The press stays down while frames pass and m.tick counts the capture. The wait has to
    // outlast it, since releasing while armed resets the count.
    co_await wait(QA_BELL_HOLD_S);
    co_await qa_mouse(BELL_HOLD, false);
    if (qa_failed_ || !qa_check(m.sample, "Two-second held bell capture"))
        co_return;
    co_await qa_click("循环播放");
    // The loop is playing but the recorder has not been moved yet, so this shows that playback
    // alone does not open the gate.
    if (qa_failed_ || !qa_check(!m.gate_open(), "Playback too far from receiver"))
        co_return;
    // The recorder's grab box is centred on where the model keeps it.
    co_await start(&PuzzleLab::qa_drag_task, m.machine_pos, RECORDER_BY_RECEIVER);
    // Grabbed at its centre, the recorder has no drag offset and lands on the target point itself,
    // unless MACHINE_AREA clamps it.
    if (qa_failed_ || !qa_check(m.gate_open(), "Dragged recording in receiver range"))
        co_return;
    co_await qa_capture("05-loop");
    if (qa_failed_)
        co_return;
    co_await qa_click("走向门口");
    if (qa_failed_)
        co_return;
    qa_check(m.solved[4], "Loop carries sound after player leaves");
}

Task PuzzleLab::qa_solve_slots()
{
    co_await start(&PuzzleLab::qa_clicks_task, SLOT_CLICKS);
    // A must be inactive because C took its slot, while B and C both keep running and the latch
    // holds the door without A.
    if (qa_failed_ || !qa_check(m.latched && m.active("B") && m.active("C") && !m.active("A"), "Two retained loops"))
        co_return;
    co_await qa_capture("06-slots");
    if (qa_failed_)
        co_return;
    // The caller checks the campaign's flag.
    co_await start(&PuzzleLab::qa_clicks_task, CORE_CLICKS);
}

} // namespace qm
