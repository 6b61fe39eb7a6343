// SceneTree: the running tree of controls and one frame's steps. The App owns the Clock
// and calls, every frame:
//   handle_input(event)   for each event, in order: the window-wide watchers (keyboard mode
//                         first), then the raw-input hooks by priority, then the controls
//                         (InputRouter), then keyboard focus moves (Tab, Shift+Tab),
//                         then the unhandled-key handlers; a hook or handler consumes an event
//                         by returning true;
//   advance(dt)           timers → tweens → resumed tasks → every control's process(dt) →
//                         idle calls → frees;
//   draw(canvas)          the paint-order walk: each visible control records its drawing
//                         under its transform, modulate, texture filter and clip.
// System notifications (close, back, pause, focus) reach the host through `system_event`.
#pragma once

#include "engine/core/idle_queue.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"
#include "engine/core/signal.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"
#include "engine/scene/input_event.h"
#include "engine/scene/input_router.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {

class Canvas;

// A tooltip the host should show now.
struct TooltipRequest {
    std::string text;
    Vec2 position; // viewport pixels: just below and right of the pointer
};

class SceneTree : public Object {
public:
    using InputHook = std::function<bool(const InputEvent&)>;
    using InputWatcher = std::function<void(const InputEvent&)>;

    SceneTree();
    ~SceneTree() override;

    // The root control: it covers the viewport and passes pointer input to its children.
    Control& root() { return *root_; }
    // Viewport size in pixels (the root's size follows it).
    Vec2 viewport_size() const { return viewport_size_; }
    void set_viewport_size(Vec2 size);
    // The window the viewport is stretched over, in pixels.
    Vec2 window_size() const { return window_size_; }
    void set_window_size(Vec2 size);
    // The viewport's size or the window it is stretched over changed (with the viewport size).
    Signal<Vec2> viewport_size_changed;

    // ---- one frame ----------------------------------------------------------------------
    void handle_input(const InputEvent& event);
    void advance(double dt);
    void draw(Canvas& canvas);
    // Frames advanced so far.
    std::uint64_t frame() const { return scheduler_.frame(); }
    // Game seconds advanced so far.
    double time() const { return scheduler_.time(); }

    // ---- input pipeline --------------------------------------------------------------------
    // Sees every event first; cannot consume. Removed when `owner` dies.
    void add_input_watcher(Object& owner, InputWatcher watcher);
    // Raw-input hooks run before the controls, higher priority first (equal priorities in
    // the order added); returning true consumes the event. Removed when `owner` dies.
    void add_input_hook(Object& owner, int priority, InputHook hook);
    // Key events no control accepted, in the order added (the cancel action).
    void add_unhandled_key_handler(Object& owner, InputHook handler);
    void remove_hooks_of(const Object& owner);

    // ---- pointer, hover, focus -----------------------------------------------------------------
    // Last pointer position from routed mouse events, viewport pixels.
    Vec2 pointer_position() const { return router_.pointer_position(); }
    bool has_pointer() const { return router_.has_pointer(); }
    bool is_left_held() const { return router_.is_left_held(); }
    // The control under the pointer as routing sees it (null when none).
    Control* hovered() const { return router_.hovered(); }
    // The topmost control that would take a pointer event at `viewport_point`.
    Control* control_at(Vec2 viewport_point) { return router_.hit_test(*root_, viewport_point); }
    Control* focus_owner() const { return focus_.get(); }
    void set_focus(Control* control); // null releases the focus
    // Moves the focus to the next (or previous) control with focus mode All in tree order,
    // wrapping around; with no focus, to the first (or last). False when there is none.
    bool focus_next(bool backwards = false);
    // Moves the focus to the nearest control with focus mode All whose centre lies in
    // `direction` (viewport pixels, y down) from the focus owner's. False when there is none.
    bool focus_toward(Vec2 direction);
    // True after a key event, false after any pointer or touch event.
    bool is_keyboard_mode() const { return keyboard_mode_; }
    // The pointer shape to show: that of the hovered control.
    PointerShape pointer_shape() const;
    InputRouter& router() { return router_; }

    // ---- tooltips -------------------------------------------------------------------------------
    void set_tooltip_delay(double seconds) { tooltip_delay_s_ = seconds; }
    double tooltip_delay() const { return tooltip_delay_s_; }
    // The tooltip to show now, if the pointer has rested long enough on a control (or an
    // ancestor of it) that has tooltip text. draw() paints it last, in the tooltip's own
    // theme type "Tooltip" ("font", "font_size", "font_color", style box "panel") as the
    // themes up the tree give it, never in the hovered control's own looks; without them,
    // light text on a dark box.
    static constexpr const char* TOOLTIP = "Tooltip";
    static constexpr Color TOOLTIP_FILL{0.03f, 0.06f, 0.07f, 0.94f};
    static constexpr Color TOOLTIP_TEXT = colors::WHITE;
    static constexpr float TOOLTIP_PAD = 8.0f;
    std::optional<TooltipRequest> tooltip() const;
    // Where draw() paints the tooltip's box now (viewport pixels), if one shows.
    std::optional<Rect2> tooltip_box() const;

    // ---- system events ------------------------------------------------------------------------------
    void notify_system(SystemEvent event) { system_event.emit(event); }
    Signal<SystemEvent> system_event;

    // ---- scheduling --------------------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    IdleQueue& idle_queue() { return scheduler_.idle_queue(); }
    void call_deferred(std::function<void()> fn) { scheduler_.idle_queue().call_deferred(std::move(fn)); }

    // Called by controls entering and leaving the tree.
    void control_exiting(Control& control);
    void control_visibility_changed(Control& control);

private:
    struct Hook {
        std::shared_ptr<LifeToken> owner;
        int priority = 0;
        std::uint64_t order = 0;
        InputHook fn;
    };
    struct Watcher {
        std::shared_ptr<LifeToken> owner;
        InputWatcher fn;
    };

    void draw_control(Control& control, Canvas& canvas, FilterMode inherited);
    struct TooltipLook {
        std::string text;
        std::shared_ptr<Font> font;
        float size = 0;
        StyleBox panel;
        Color color;
        Rect2 box;
    };
    std::optional<TooltipLook> tooltip_look() const;
    void draw_tooltip(Canvas& canvas);
    std::vector<Control*> focus_candidates();
    bool navigate(const InputEvent& event);
    void process_tree();
    void update_hover_time();
    bool run_hooks(std::vector<Hook>& hooks, const InputEvent& event);

    Scheduler scheduler_;
    InputRouter router_;
    std::unique_ptr<Control> root_;
    // The update walk's order and stack, kept between frames (see process_tree).
    std::vector<Handle<Control>> process_order_;
    std::vector<Control*> process_stack_;
    Vec2 window_size_;
    Vec2 viewport_size_;
    std::vector<Watcher> watchers_;
    std::vector<Hook> hooks_;
    std::vector<Hook> unhandled_;
    std::uint64_t hook_order_ = 0;
    Handle<Control> focus_;
    bool keyboard_mode_ = false;
    double tooltip_delay_s_ = 0.5;
    Handle<Control> tooltip_control_;
    double hover_since_s_ = 0.0;
    double dt_ = 0.0;
};

} // namespace qm
