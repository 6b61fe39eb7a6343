// WalkDriver: what every unattended walk shares. It holds the run's fault (the first failed
// check makes exit code 1 final and stops every walk at its next wait), finds buttons by
// caption or tooltip, clicks them through the real input path, keeps each walk's deadline on
// game time and ends the run once the last walk is done.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/vec2.h"
#include "engine/scene/input_event.h"

#include <functional>
#include <string>
#include <vector>

namespace qm {

class Button;
class Control;
class Main;

class WalkDriver : public Object {
public:
    static constexpr const char* FAILED_PREFIX = "QA FAILED: ";
    static constexpr double CLICK_SETTLE_S = 0.15;
    static constexpr double WINDOW_WAIT_S = 3.0;

    explicit WalkDriver(Main& host);
    ~WalkDriver() override;

    Main& host() { return host_; }

    // ---- checks ------------------------------------------------------------------------------
    // False writes "QA FAILED: " + description to the error stream (the first failure only),
    // asks the platform to quit with exit code 1 and stops every walk at its next wait.
    bool qa_check(bool ok, const std::string& description = "Unexpected game state");
    // A failure in a walk's own words (its prefix already in `line`).
    void fail(const std::string& line);
    bool failed() const { return failed_; }

    // ---- buttons and clicks -----------------------------------------------------------------
    // The first button, depth first and pre-order from `node` (the node itself, then each
    // child's subtree in order), whose caption, hotspot caption or tooltip is `text`; controls
    // queued to be freed and their subtrees are skipped. Null when there is none.
    static Button* find_button(Control* node, const std::string& text);
    // The point a click on `target` aims at, in viewport pixels: a hotspot's centre point,
    // else the centre of its rectangle.
    static Vec2 target_point(const Control& target);
    // Waits until idle, traces "CLICK"/"AFTER" and clicks the button of that caption under
    // the design root; a missing or disabled one fails the run.
    TaskHandle click_ui(std::string text);
    // Waits until idle and clicks `target` with motion, press, motion and release.
    TaskHandle click_target(Handle<Control> target);
    // After a window change: waits frames until the window system reports the client size
    // `width`×`height`, for at most WINDOW_WAIT_S of real time (the fixed-step clock does not
    // move with the window system). Headless it returns after one frame. It does not fail the
    // run: the walk's own checks read the size it ends on.
    TaskHandle await_window_size(int width, int height);
    // Hands a pointer event to the viewport in its own coordinates (handled at once).
    void feed(const InputEvent& event);

    // The shipped build's data folder is the one the platform gives it (computed here from
    // XDG_DATA_HOME or HOME as the shipped build would), ending in the game's folder name.
    static bool shipped_folder_is_platform_default();

    // ---- walks --------------------------------------------------------------------------------
    // Registers a walk and starts its root task (`start_walk`): it counts towards the run's
    // end, is cancelled on the first failure, and fails the run once `deadline_s` of game time
    // (none when 0) have passed in it.
    void launch_walk(const std::string& name, double deadline_s, const std::function<TaskHandle()>& start_walk);
    // Names the step a walk waits in (what a missed deadline reports).
    void set_step(const std::string& name, const std::string& step);
    // A walk's end: after a failure nothing; otherwise its closing line on the standard
    // stream and, when it was the last walk running, the sound shut down and quit 0.
    void finish_walk(const std::string& name, const std::string& closing_line);
    // The end of a walk that collected its failures and ran on: its closing line on the
    // standard stream, the sound shut down, and the run's fault (exit code 1, every other
    // walk stops at its next wait) without a line of the driver's own.
    void finish_walk_failed(const std::string& name, const std::string& closing_line);
    int walks_running() const;

    // Every pointer event the driver fed, in order (tests read them).
    std::vector<InputEvent> fed;

private:
    struct Walk {
        std::string name;
        TaskHandle task;
        std::string step;
        bool done = false;
    };
    Task click_ui_task(std::string text);
    Task click_target_task(Handle<Control> target);
    Task deadline_task(std::string name, double deadline_s);
    Task window_size_task(int width, int height);
    Walk* walk(const std::string& name);
    std::string page() const;
    // The fault: exit code 1 and every walk stopped (the one running at its next wait).
    void set_fault();

    Main& host_;
    bool failed_ = false;
    std::vector<Walk> walks_;
};

} // namespace qm
