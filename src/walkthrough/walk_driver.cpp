// WalkDriver: the fault, the button search, the synthetic clicks and the walks' ends.
#include "walkthrough/walk_driver.h"

#include "engine/app/app.h"
#include "engine/core/scheduler.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "services/sound_system.h"
#include "ui/object_hit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qm {
namespace {

// The folder the platform gives the game, computed here as the shipped build would.
std::string platform_data_folder()
{
    // Only an absolute XDG_DATA_HOME counts; an unset, empty or relative value falls through to
    // HOME under the same rule. With neither usable the result is empty, which the caller takes as
    // no match. HOME=/home/u gives /home/u/.local/share/ followed by GAME_FOLDER.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/" + UserDir::GAME_FOLDER;
}

// Brings two spellings of a folder to one text form, so that a plain string comparison works:
// a\b// becomes a/b. The size test leaves a lone "/" as it is.
std::string slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool WalkDriver::shipped_folder_is_platform_default()
{
    auto shipped = UserDir::shipped_path();
    std::string computed = platform_data_folder();
    return shipped && !computed.empty() && slashes(shipped->string()) == slashes(computed) &&
           slashes(computed).ends_with(UserDir::GAME_FOLDER);
}

WalkDriver::WalkDriver(Main& host) : host_(host) {}

// Called here because the walks and the fed events are still alive in this body; by the time the
// base destructor runs they are gone.
WalkDriver::~WalkDriver() { end_life(); }

// Hands `ok` back unchanged so that a walk can test it and co_return on the spot. A false result
// does not stop the caller by itself.
bool WalkDriver::qa_check(bool ok, const std::string& description)
{
    if (!ok)
        fail(FAILED_PREFIX + description);
    return ok;
}

void WalkDriver::fail(const std::string& line)
{
    // Later failures are often consequences of the first, so they stay silent.
    if (failed_)
        return;
    // Flushing the trace first keeps the CLICK lines ahead of the failure when both streams go to
    // the same place.
    std::cout.flush();
    std::cerr << line << std::endl;
    set_fault();
}

void WalkDriver::set_fault()
{
    // Raised before the cancels, so that a finish_walk reached from here on returns early and
    // cannot replace exit code 1 with 0.
    failed_ = true;
    if (App* app = host_.app())
        app->quit(1);
    // Each walk stops at its next wait; the running one finishes only the code before it
    // (with every task it runs inside, as a walk that has not reached its first wait yet).
    for (Walk& w : walks_)
        if (!w.done)
            w.task.cancel();
    if (Scheduler* s = Scheduler::current()) {
        // The chain of parents is read to its end (id 0) before the first cancel, so the climb
        // does not depend on what cancelling does to a task's links.
        std::vector<TaskId> chain;
        for (TaskId id = s->running_task(); id != 0; id = s->parent_of(id))
            chain.push_back(id);
        for (TaskId id : chain)
            s->cancel(id);
    }
}

// ---- buttons and clicks ------------------------------------------------------------------

Button* WalkDriver::find_button(Control* node, const std::string& text)
{
    if (!node || node->is_queued_for_free())
        return nullptr;
    // A button that does not match falls through to its children, so one nested inside it is still
    // found. Disabled buttons match too; click_ui_task tests for that itself.
    if (auto* button = dynamic_cast<Button*>(node)) {
        auto* hit = dynamic_cast<ObjectHit*>(node);
        if (button->text() == text || button->tooltip_text() == text || (hit && hit->caption == text))
            return button;
    }
    for (const auto& child : node->children())
        if (Button* found = find_button(child.get(), text))
            return found;
    return nullptr;
}

Vec2 WalkDriver::target_point(const Control& target)
{
    // A hotspot without an outline is treated like any other control. Both points are local to the
    // target, hence the conversion to the viewport.
    if (auto* hit = dynamic_cast<const ObjectHit*>(&target); hit && !hit->outline.empty())
        return target.to_viewport(hit->center_point());
    return target.to_viewport(target.local_rect().center());
}

// The text moves into the task by value: the coroutine outlives this call, and a reference could
// dangle after its first wait.
TaskHandle WalkDriver::click_ui(std::string text) { return start(&WalkDriver::click_ui_task, std::move(text)); }

TaskHandle WalkDriver::click_target(Handle<Control> target)
{
    return start(&WalkDriver::click_target_task, std::move(target));
}

std::string WalkDriver::page() const { return host_.page; }

Task WalkDriver::click_ui_task(std::string text)
{
    co_await host_.await_idle();
    std::cout << "CLICK " << text << " page=" << page() << "\n";
    Button* button = find_button(host_.root, text);
    if (!qa_check(button != nullptr, "Missing UI button: " + text))
        co_return;
    if (!qa_check(!button->is_disabled(), "Disabled UI button: " + text))
        co_return;
    // Passes a handle and not the raw pointer, because click_target waits for idle again and the
    // button may be freed in between.
    co_await click_target(button->handle<Control>());
    std::cout << "AFTER " << text << " page=" << page() << "\n";
}

void WalkDriver::feed(const InputEvent& event)
{
    // Recorded before delivery, so an event is listed even when there is no tree, and ahead of
    // anything its handling feeds in turn.
    fed.push_back(event);
    if (SceneTree* tree = host_.tree())
        tree->handle_input(event);
}

Task WalkDriver::click_target_task(Handle<Control> target)
{
    co_await host_.await_idle();
    Control* control = target.get();
    if (!qa_check(control != nullptr, "Click target was freed before its click"))
        co_return;
    // Taken once for all four events. The control is not read again after this, since the wait
    // below may outlast it.
    Vec2 point = target_point(*control);
    App* app = host_.app();
    // With a real window the system pointer is moved to the same spot, so that it agrees with the
    // events fed below.
    if (host_.test_mode && app && app->has_display()) {
        app->focus_window();
        app->warp_pointer(point);
        co_await next_frame();
    }
    InputEvent motion;
    motion.kind = InputKind::MouseMotion;
    motion.position = point;
    InputEvent press;
    press.kind = InputKind::MouseButton;
    press.button = MouseButton::Left;
    press.pressed = true;
    press.position = point;
    press.button_mask = MOUSE_MASK_LEFT;
    InputEvent held = motion;
    held.button_mask = MOUSE_MASK_LEFT;
    // A copy of the press keeps its button and position; the mask is 0 because the left button is
    // already up when the release arrives.
    InputEvent release = press;
    release.pressed = false;
    release.button_mask = 0;
    // All four events go in without a frame between them and at one point, so the held motion
    // covers no distance.
    for (const InputEvent& e : {motion, press, held, release})
        feed(e);
    co_await next_frame();
    co_await next_frame();
    co_await wait(CLICK_SETTLE_S);
}

// ---- walks ------------------------------------------------------------------------------------

WalkDriver::Walk* WalkDriver::walk(const std::string& name)
{
    // The result points into the vector, which a later launch_walk may reallocate. Callers
    // therefore look the walk up again after a wait instead of keeping the pointer.
    for (Walk& w : walks_)
        if (w.name == name)
            return &w;
    return nullptr;
}

void WalkDriver::launch_walk(const std::string& name, double deadline_s, const std::function<TaskHandle()>& start_walk)
{
    if (failed_)
        return;
    // Registered before it starts, because a walk may call set_step or finish_walk before its
    // first wait and both find it by name.
    walks_.push_back(Walk{name, TaskHandle(), "start", false});
    if (deadline_s > 0)
        start(&WalkDriver::deadline_task, name, deadline_s);
    TaskHandle task = start_walk();
    // The walk may have failed or ended before its first wait.
    if (Walk* w = walk(name)) {
        // The handle is stored only now, so a fault raised inside start_walk could not cancel
        // through this entry; the test below makes up for that.
        w->task = task;
        if (failed_)
            task.cancel();
    }
}

void WalkDriver::set_step(const std::string& name, const std::string& step)
{
    if (Walk* w = walk(name))
        w->step = step;
}

TaskHandle WalkDriver::await_window_size(int width, int height)
{
    return start(&WalkDriver::window_size_task, width, height);
}

Task WalkDriver::window_size_task(int width, int height)
{
    co_await next_frame();
    App* app = host_.app();
    if (!app || app->is_headless())
        co_return;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(WINDOW_WAIT_S);
    while (!(app->window_width() == width && app->window_height() == height) &&
           std::chrono::steady_clock::now() < until)
        co_await next_frame();
    // One more frame so the host has refitted to what the window reported.
    co_await next_frame();
}

Task WalkDriver::deadline_task(std::string name, double deadline_s)
{
    co_await wait(deadline_s);
    // This task is not cancelled when its walk ends; it wakes regardless and finds `done` set. The
    // step is read at that moment, so the message names where the walk is stuck.
    Walk* w = walk(name);
    if (w && !w->done)
        qa_check(false, name + " passed its deadline of " + std::to_string(static_cast<int>(deadline_s)) +
                            " s of game time in step: " + w->step);
}

int WalkDriver::walks_running() const
{
    int n = 0;
    // Counts only what went through launch_walk, so previews do not keep the run open.
    for (const Walk& w : walks_)
        n += !w.done;
    return n;
}

void WalkDriver::finish_walk(const std::string& name, const std::string& closing_line)
{
    if (failed_)
        return;
    // Marked before the count below, or the last walk would find itself still running and the run
    // would not end.
    if (Walk* w = walk(name))
        w->done = true;
    if (!closing_line.empty())
        std::cout << closing_line << std::endl;
    if (walks_running() > 0)
        return;
    if (host_.audio)
        host_.audio->shutdown();
    if (App* app = host_.app())
        app->quit(0);
}

void WalkDriver::finish_walk_failed(const std::string& name, const std::string& closing_line)
{
    if (failed_)
        return;
    // Unlike finish_walk this does not wait for the other walks: one failed walk ends the run.
    if (Walk* w = walk(name))
        w->done = true;
    std::cout << closing_line << std::endl;
    if (host_.audio)
        host_.audio->shutdown();
    set_fault();
}

} // namespace qm
