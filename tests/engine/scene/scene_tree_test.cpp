// One frame of the tree: the input pipeline's order, the update order under a fixed-step
// clock, focus and keyboard mode, tooltips, system events and the draw walk.
#include "engine/scene/scene_tree.h"

#include "engine/anim/timer.h"
#include "engine/anim/tween.h"
#include "engine/core/clock.h"
#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Log = std::vector<std::string>;

// Runs a SceneTree without a window: each test builds a small tree, feeds it hand-made input
// events or chosen time steps, and compares what happened with what was expected. Much of the
// evidence goes through a Log that the controls append to when they receive input, are drawn or
// are destroyed, so one list shows the order across different objects. Since destruction writes as
// well, a log has to be declared before its tree in order to outlive it.
InputEvent key_press(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}
// Left is filled in for MouseButton events alone, so the same helper makes presses, releases and
// plain motion.
InputEvent mouse(InputKind kind, Vec2 p, bool pressed = false)
{
    InputEvent e;
    e.kind = kind;
    e.position = p;
    e.button = kind == InputKind::MouseButton ? MouseButton::Left : MouseButton::None;
    e.pressed = pressed;
    return e;
}

// A control that reports to a log it does not own. Create it through logged(): gui_input() and
// draw() use the log pointer without a null check.
struct Logged : Control {
    Log* log = nullptr;
    bool accepts = false;
    std::function<void()> on_process;
    // The name is logged whether or not the event is accepted. Returning false lets a key go on to
    // the unhandled-key handlers; returning true ends its journey here.
    bool gui_input(const InputEvent&, Vec2) override
    {
        log->push_back(name());
        return accepts;
    }
    void process(double) override
    {
        if (on_process)
            on_process();
    }
    void draw(Canvas& canvas) override
    {
        // Reads the canvas state the tree has set up for this control, so the entry shows the
        // accumulated position and opacity. Adding 0.5 rounds to a whole percent: an alpha of 0.25
        // gives 25.5, cut to "a25".
        Vec2 origin = canvas.transform().origin();
        log->push_back(name() + "@" + std::to_string(static_cast<int>(origin.x)) + "," +
                       std::to_string(static_cast<int>(origin.y)) + " a" +
                       std::to_string(static_cast<int>(canvas.modulate().a * 100 + 0.5f)));
    }
    ~Logged() override
    {
        // Marks the moment of destruction in the same list as the other events. The check covers a
        // control destroyed before it was given a log.
        if (log)
            log->push_back(name() + " freed");
    }
};

// The parent owns the new control, so the returned pointer is good only while the control exists.
// The default rect covers the point (10, 10) that the pointer tests use.
Logged* logged(Control& parent, Log& log, const std::string& name, Rect2 r = {0, 0, 100, 100})
{
    Logged* c = parent.add<Logged>();
    c->log = &log;
    c->set_name(name);
    c->set_rect(r);
    return c;
}

TEST(SceneTree, InputHooksRunInOrderAndStopAtTheConsumer)
{
    struct Case {
        const char* name;
        std::string consumer; // which stage returns true
        bool free_low_first_owner;
        InputEvent event;
        Log expected;
    };
    InputEvent key = key_press(Key::Escape);
    InputEvent click = mouse(InputKind::MouseButton, {10, 10}, true);
    std::vector<Case> cases = {
        {"nobody consumes a key", "", false, key, {"watcher", "hook 10", "hook 5 a", "hook 5 b", "focus", "unhandled"}},
        {"the high hook consumes", "hook 10", false, key, {"watcher", "hook 10"}},
        {"equal priorities run in the order added", "hook 5 a", false, key, {"watcher", "hook 10", "hook 5 a"}},
        {"the focused control accepts", "focus", false, key, {"watcher", "hook 10", "hook 5 a", "hook 5 b", "focus"}},
        {"a freed owner's hook is gone", "", true, key, {"watcher", "hook 10", "hook 5 b", "focus", "unhandled"}},
        {"pointer events never reach unhandled-key handlers",
         "",
         false,
         click,
         {"watcher", "hook 10", "hook 5 a", "hook 5 b", "focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log; // outlives the tree, whose controls log when freed
        SceneTree tree;
        // It holds the focus and also lies under the click at (10, 10), so both the key and the
        // pointer cases end in the same "focus" entry.
        Logged* focus = logged(tree.root(), log, "focus");
        focus->set_focus_mode(FocusMode::All);
        focus->grab_focus();
        focus->accepts = c.consumer == "focus";
        // Its empty rect keeps it from being under the click, where it would log its own name.
        Logged* owner_a = logged(tree.root(), log, "owner a", {});
        Object owner_b;
        // The stage name is copied into the hook because the hook outlives this call; the log and
        // the case are referenced, as both last for the whole iteration.
        auto hook = [&](const std::string& n) {
            return [&log, &c, n](const InputEvent&) {
                log.push_back(n);
                return c.consumer == n;
            };
        };
        tree.add_input_hook(owner_b, 5, hook("hook 5 a")); // replaced below when freed
        // Moves "hook 5 a" to an owner that can be freed. This has to come before the
        // registrations below: remove_hooks_of() drops what owner_b has registered, and at this
        // point that is just the one hook.
        if (c.free_low_first_owner) {
            tree.remove_hooks_of(owner_b);
            tree.add_input_hook(*owner_a, 5, hook("hook 5 a"));
        }
        tree.add_input_hook(owner_b, 5, hook("hook 5 b"));
        // Added last yet expected ahead of the priority 5 hooks, so priority outranks the order of
        // adding.
        tree.add_input_hook(owner_b, 10, hook("hook 10"));
        tree.add_unhandled_key_handler(owner_b, hook("unhandled"));
        // A watcher returns nothing and so cannot consume the event; it comes first in every
        // expected list.
        tree.add_input_watcher(owner_b, [&](const InputEvent&) { log.push_back("watcher"); });
        if (c.free_low_first_owner) {
            owner_a->queue_free();
            // queue_free() only marks the control. A step of zero seconds is enough to carry out
            // the free.
            tree.advance(0);
        }
        // Removes entries made during setup, such as "owner a freed", so that only the event under
        // test is compared.
        log.clear();
        tree.handle_input(c.event);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(SceneTree, KeyboardModeFollowsTheLastInputKind)
{
    SceneTree tree;
    struct Step {
        InputEvent event;
        bool keyboard;
    };
    InputEvent touch;
    touch.kind = InputKind::ScreenTouch;
    touch.pressed = true;
    // Each step expects the opposite of the one before, so a mode that got stuck would fail at the
    // next step.
    std::vector<Step> steps = {{key_press(Key::Tab), true},
                               {mouse(InputKind::MouseMotion, {1, 1}), false},
                               {key_press(Key::Down), true},
                               {touch, false}};
    for (const Step& s : steps) {
        tree.handle_input(s.event);
        EXPECT_EQ(tree.is_keyboard_mode(), s.keyboard);
    }
}

TEST(SceneTree, UpdateOrderUnderAFixedStepClock)
{
    // Everything is made before the first advance, i.e. during frame 1: timers, tweens and
    // next-frame waits first act in frame 2; process, idle calls and frees already in frame 1.
    struct Host : Control {
        Log* log = nullptr;
        // The expected log has this entry after "task next frame", not right behind "tween
        // finished": a waiting task is not resumed from inside the emission.
        Task after_tween(Handle<Tween> t)
        {
            co_await t->finished;
            log->push_back("task after tween");
        }
        Task next()
        {
            co_await next_frame();
            log->push_back("task next frame");
        }
        void process(double) override { log->push_back("process"); }
    };
    Log log;
    SceneTree tree;
    Clock clock = Clock::fixed(0.1);
    Host* host = tree.root().add<Host>();
    host->log = &log;
    host->create_timer(0.0).timeout.connect(*host, [&] { log.push_back("timer"); });
    Tween& t = host->create_tween();
    t.tween_callback([&] { log.push_back("tween callback"); });
    t.finished.connect(*host, [&] { log.push_back("tween finished"); });
    host->start(&Host::after_tween, t.handle<Tween>());
    host->start(&Host::next);
    host->call_deferred([&] { log.push_back("idle"); });
    // Queued before the first frame. Its entry after "idle" shows that frees come after both
    // process and the deferred calls.
    logged(*host, log, "doomed", {})->queue_free();

    tree.advance(clock.advance());
    EXPECT_EQ(log, (Log{"process", "idle", "doomed freed"}));
    log.clear();
    tree.advance(clock.advance());
    EXPECT_EQ(log,
              (Log{"timer", "tween callback", "tween finished", "task next frame", "task after tween", "process"}));
    log.clear();
    tree.advance(clock.advance());
    // The timer, the tween and both tasks have run their course after frame 2; only process
    // repeats.
    EXPECT_EQ(log, (Log{"process"}));
}

TEST(SceneTree, ControlFreedInsideItsOwnSignalIsSafe)
{
    struct Emitting : Control {
        Signal<> pressed;
        int after_emit = 0;
        bool gui_input(const InputEvent&, Vec2) override
        {
            // Has to be fetched before emitting. A receiver may destroy this control, and after
            // that only the local may be consulted; even reading after_emit would touch freed
            // memory.
            auto life = this->life();
            pressed.emit();
            if (!life->alive)
                return true; // freed by a receiver: touch nothing
            ++after_emit;
            return true;
        }
    };
    SceneTree tree;
    Control* layer = tree.root().add<Control>();
    layer->set_size({100, 100});
    // Keeps the layer itself from becoming the hovered control once b is gone, which the last
    // check depends on.
    layer->set_mouse_filter(MouseFilter::Ignore);
    Emitting* b = layer->add<Emitting>();
    b->set_size({100, 100});
    // Turns false when the control dies, so it can be tested after the press, when the raw pointer
    // b may no longer be used.
    Handle<Control> hb = b->handle<Control>();
    int second = 0;
    b->pressed.connect(*layer, [layer, b] { layer->remove_child(b); }); // frees it at once
    // Connected after the receiver that frees b, so it is next in line when the signal's owner
    // disappears. The emission has to end there, leaving second at 0.
    b->pressed.connect(*layer, [&second] { ++second; });
    tree.handle_input(mouse(InputKind::MouseButton, {10, 10}, true));
    EXPECT_FALSE(hb);
    EXPECT_EQ(second, 0);
    tree.handle_input(mouse(InputKind::MouseButton, {10, 10}, false)); // the capture is gone
    tree.advance(0.1);
    EXPECT_EQ(tree.hovered(), nullptr);
}

TEST(SceneTree, PressGrabsFocusByFocusMode)
{
    struct Case {
        FocusMode mode;
        bool focused;
    };
    for (const Case& c :
         std::vector<Case>{{FocusMode::None, false}, {FocusMode::Click, true}, {FocusMode::All, true}}) {
        Log log; // outlives the tree, whose controls log when freed
        SceneTree tree;
        Logged* b = logged(tree.root(), log, "b");
        b->set_focus_mode(c.mode);
        tree.handle_input(mouse(InputKind::MouseButton, {10, 10}, true));
        EXPECT_EQ(b->has_focus(), c.focused);
    }
}

TEST(SceneTree, TabMovesTheFocusAmongFocusableControls)
{
    Log log;
    SceneTree tree;
    // Controls are added in reading order, with rects to match: one row at y 0 and "below" at y
    // 100.
    auto make = [&](const std::string& name, Rect2 r, FocusMode mode) {
        Logged* c = logged(tree.root(), log, name, r);
        c->set_focus_mode(mode);
        return c;
    };
    Logged* a = make("a", {0, 0, 50, 50}, FocusMode::All);
    make("click only", {60, 0, 50, 50}, FocusMode::Click);
    Logged* b = make("b", {120, 0, 50, 50}, FocusMode::All);
    // Placed right after b, so a Tab from b would stop here if visibility were ignored.
    Logged* hidden = make("hidden", {180, 0, 50, 50}, FocusMode::All);
    hidden->hide();
    Logged* below = make("below", {0, 100, 50, 50}, FocusMode::All);
    InputEvent tab = key_press(Key::Tab);
    InputEvent back = tab;
    back.shift = true;
    struct Step {
        InputEvent event;
        Control* focus;
    };
    // The first Tab starts with nothing focused and lands on a. The next ones skip "click only"
    // and "hidden", then wrap from "below" to a; Shift+Tab wraps the other way.
    std::vector<Step> steps = {{tab, a}, {tab, b}, {tab, below}, {tab, a}, {back, below}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        tree.handle_input(steps[i].event);
        EXPECT_EQ(tree.focus_owner(), steps[i].focus) << "step " << i;
    }
    // The direction is a vector with y pointing down, so (0, -1) is up: from "below" at y 100 to a
    // at y 0. The result says whether the focus moved.
    EXPECT_TRUE(tree.focus_toward({0, -1}));
    EXPECT_EQ(tree.focus_owner(), a);
    EXPECT_FALSE(tree.focus_toward({0, -1})); // nothing above
    // A focused control that accepts Tab keeps it.
    a->accepts = true;
    // The focused control sees the key before focus navigation does, so accepting it leaves the
    // focus where it is.
    tree.handle_input(tab);
    EXPECT_EQ(tree.focus_owner(), a);
}

TEST(SceneTree, FocusIsReleasedWhenTheOwnerIsHiddenOrLeaves)
{
    Log log; // outlives the tree, whose controls log when freed
    SceneTree tree;
    Logged* panel = logged(tree.root(), log, "panel");
    Logged* b = logged(*panel, log, "b");
    b->set_focus_mode(FocusMode::All);
    int exits = 0;
    b->focus_exited.connect(*b, [&exits] { ++exits; });
    b->grab_focus();
    // The ancestor is hidden, not b itself; b still loses the focus because it is no longer
    // visible.
    panel->hide();
    EXPECT_EQ(tree.focus_owner(), nullptr);
    panel->show();
    b->grab_focus();
    // Holding the result keeps b alive, so the focus is lost by leaving the tree and not by
    // destruction.
    auto detached = panel->remove_child(b);
    EXPECT_EQ(tree.focus_owner(), nullptr);
    // One exit for the hiding and one for the removal.
    EXPECT_EQ(exits, 2);
}

TEST(SceneTree, TooltipAppearsAfterTheHoverDelay)
{
    Log log; // outlives the tree, whose controls log when freed
    SceneTree tree;
    Logged* panel = logged(tree.root(), log, "panel");
    panel->set_tooltip_text("返回上一层");
    Logged* inner = logged(*panel, log, "inner", {0, 0, 50, 50});
    (void)inner;
    // With a delay of 0.5, the steps below add up to 0.2, 0.4 and 0.5, so the tooltip is due as
    // soon as the delay is reached, not only once it is exceeded.
    tree.set_tooltip_delay(0.5);
    tree.handle_input(mouse(InputKind::MouseMotion, {10, 10}));
    struct Step {
        double dt;
        bool shown;
    };
    for (Step s : std::vector<Step>{{0.2, false}, {0.2, false}, {0.1, true}}) {
        tree.advance(s.dt);
        EXPECT_EQ(tree.tooltip().has_value(), s.shown);
    }
    EXPECT_EQ(tree.tooltip()->text, "返回上一层"); // from the ancestor of the hovered control
    // A press takes the tooltip down at once, without another advance().
    tree.handle_input(mouse(InputKind::MouseButton, {10, 10}, true));
    EXPECT_FALSE(tree.tooltip());
}

TEST(SceneTree, TheTreeDrawsTheTooltipLast)
{
    Log log;
    SceneTree tree;
    tree.set_viewport_size({400, 300});
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf"));
    Logged* hint = logged(tree.root(), log, "hint");
    hint->set_theme(theme);
    hint->set_tooltip_text("切换物件提示，电脑可按 Tab");
    tree.handle_input(mouse(InputKind::MouseMotion, {10, 10}));
    std::vector<std::string> texts;
    // Two frames under the default delay: the first is too early, the second gets past it. Both
    // add to the same texts list, so a single entry means that only one of them drew the tooltip.
    for (double dt : {0.0, 0.6}) {
        tree.advance(dt);
        Canvas canvas;
        canvas.set_text_hook([&texts](std::string_view t) { texts.emplace_back(t); });
        canvas.begin_frame(400, 300);
        tree.draw(canvas);
    }
    EXPECT_EQ(texts, std::vector<std::string>{"切换物件提示，电脑可按 Tab"}); // only once the delay passed
}

TEST(SceneTree, SystemEventsReachTheHost)
{
    SceneTree tree;
    Object host;
    std::vector<SystemEvent> got;
    tree.system_event.connect(host, [&got](SystemEvent e) { got.push_back(e); });
    tree.notify_system(SystemEvent::CloseRequest);
    tree.notify_system(SystemEvent::FocusOut);
    // Both events arrive in the order sent and without any advance() in between.
    EXPECT_EQ(got, (std::vector<SystemEvent>{SystemEvent::CloseRequest, SystemEvent::FocusOut}));
}

TEST(SceneTree, DrawWalksInPaintOrderWithTransformsAndModulate)
{
    Log log; // outlives the tree, whose controls log when freed
    SceneTree tree;
    Logged* host = logged(tree.root(), log, "host", {10, 20, 100, 100});
    host->set_modulate(colors::WHITE.with_alpha(0.5f));
    // Added first but drawn last: its z index of 1 puts it after "plain" and everything inside
    // "plain".
    logged(*host, log, "raised", {5, 5, 10, 10})->set_z_index(1);
    Logged* plain = logged(*host, log, "plain", {1, 1, 10, 10});
    // Multiplies with the host's 0.5 to give a25 here, while "inner" stays at a50. Positions add
    // up in the same walk: 10 + 1 + 1 gives x 12 for "inner".
    plain->set_self_modulate(colors::WHITE.with_alpha(0.5f));
    logged(*plain, log, "inner", {1, 1, 1, 1});
    logged(*host, log, "hidden")->hide();
    Canvas canvas;
    canvas.begin_frame(200, 200);
    tree.draw(canvas);
    // self_modulate applies to the control's own drawing only.
    EXPECT_EQ(log, (Log{"host@10,20 a50", "plain@11,21 a25", "inner@12,22 a50", "raised@15,25 a50"}));
}

} // namespace
} // namespace qm
