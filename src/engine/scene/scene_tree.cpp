// One frame of the control tree: the input pipeline, the update steps and the draw walk.
#include "engine/scene/scene_tree.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <algorithm>
#include <utility>

namespace qm {

// Takes input events through a tree of controls, steps its time and paints it. An event passes the
// watchers, then the hooks, then the router, whose result decides where a press puts the focus and
// which control the tooltip timer follows. advance() runs scheduled work before the controls' own
// process calls, and works out the hover afresh once the frees are done. The focus and the
// tooltip's control are held as handles, because callbacks may destroy controls between uses.
// handle_input, advance and draw make this tree's scheduler current before they touch a control.
SceneTree::SceneTree() : root_(std::make_unique<Control>())
{
    root_->set_name("root");
    root_->set_mouse_filter(MouseFilter::Ignore);
    root_->set_tree(this);
}

// The order matters: router and focus let go first, so control_exiting finds no focus to release
// while the controls leave. The root then leaves the tree and is destroyed, and run_frees comes
// last to take in frees queued along the way.
SceneTree::~SceneTree()
{
    scheduler_.make_current();
    router_.reset();
    focus_.reset();
    if (root_)
        root_->set_tree(nullptr);
    root_.reset();
    scheduler_.run_frees();
}

void SceneTree::set_viewport_size(Vec2 size)
{
    // Runs before the equality test, so the root takes the size even when the viewport's own is
    // unchanged.
    root_->set_size(size);
    if (size == viewport_size_)
        return;
    viewport_size_ = size;
    viewport_size_changed.emit(size);
}

void SceneTree::set_window_size(Vec2 size)
{
    if (size == window_size_)
        return;
    window_size_ = size;
    viewport_size_changed.emit(viewport_size_);
}

// ---- input ------------------------------------------------------------------------------

bool SceneTree::run_hooks(std::vector<Hook>& hooks, const InputEvent& event)
{
    std::erase_if(hooks, [](const Hook& h) { return !h.owner->alive; });
    auto snapshot = hooks; // hooks added or removed meanwhile take effect next event
    for (auto& h : snapshot) {
        // An earlier hook of this pass may have destroyed a later one's owner, so life is tested
        // again right before the call. The shared token can still be read after its object is
        // gone.
        if (!h.owner->alive)
            continue;
        if (h.fn(event))
            return true;
    }
    return false;
}

void SceneTree::handle_input(const InputEvent& event)
{
    scheduler_.make_current();
    // The window-wide watchers: keyboard mode first, then everyone who watches every event.
    if (event.kind == InputKind::Key)
        keyboard_mode_ = true;
    else if (event.is_pointer())
        keyboard_mode_ = false;
    std::erase_if(watchers_, [](const Watcher& w) { return !w.owner->alive; });
    // The loop walks a copy because a watcher may add or remove watchers while it runs, which
    // would invalidate iterators into the member vector.
    auto watchers = watchers_;
    for (auto& w : watchers)
        if (w.owner->alive)
            w.fn(event);

    // The raw-input hooks by priority.
    if (run_hooks(hooks_, event))
        return;

    // The controls (for a key, then the focus moves: Tab, Shift+Tab).
    if (event.kind == InputKind::Key) {
        Control* focus = focus_.get();
        // A control can be hidden or leave the tree while it holds the focus. Releasing it here
        // keeps the key from being routed to a control the user cannot see.
        if (focus && !(focus->is_inside_tree() && focus->is_visible_in_tree())) {
            set_focus(nullptr);
            focus = nullptr;
        }
        router_.route_key(focus, event);
        // A control that takes Tab keeps it: the focus moves only with keys the router left
        // untaken.
        if (router_.was_taken())
            return;
        if (navigate(event))
            return;
        // The unhandled-key handlers.
        run_hooks(unhandled_, event);
        return;
    }
    if (event.is_left_press() || (event.kind == InputKind::MouseButton && event.pressed))
        tooltip_control_.reset(); // a press hides the tooltip until the pointer moves on
    Control* taker = router_.route_pointer(*root_, event);
    bool press = (event.kind == InputKind::MouseButton && event.pressed && event.button == MouseButton::Left) ||
                 (event.kind == InputKind::ScreenTouch && event.pressed);
    // Any focus mode but None is enough for a press, while Tab stops only at All. A press on a
    // control with mode None leaves the focus where it was.
    if (press && taker && taker->focus_mode() != FocusMode::None)
        set_focus(taker);
    update_hover_time();
}

void SceneTree::add_input_watcher(Object& owner, InputWatcher watcher)
{
    watchers_.push_back({owner.life(), std::move(watcher)});
}

void SceneTree::add_input_hook(Object& owner, int priority, InputHook hook)
{
    Hook h{owner.life(), priority, hook_order_++, std::move(hook)};
    // Finds the first hook of lower priority and inserts before it, which keeps the list sorted
    // and equal priorities in the order added. With 10, 5, 5 in the list, a new 7 lands second and
    // a new 5 lands last.
    auto at = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& o) { return o.priority < priority; });
    hooks_.insert(at, std::move(h));
}

void SceneTree::add_unhandled_key_handler(Object& owner, InputHook handler)
{
    unhandled_.push_back({owner.life(), 0, hook_order_++, std::move(handler)});
}

void SceneTree::remove_hooks_of(const Object& owner)
{
    auto of = [&owner](const std::shared_ptr<LifeToken>& t) { return t->object == &owner; };
    std::erase_if(hooks_, [&](const Hook& h) { return of(h.owner); });
    std::erase_if(unhandled_, [&](const Hook& h) { return of(h.owner); });
    std::erase_if(watchers_, [&](const Watcher& w) { return of(w.owner); });
}

// ---- focus, hover, tooltips -------------------------------------------------------------------

void SceneTree::set_focus(Control* control)
{
    // A control of another tree, or one with focus mode None, is refused and the present focus
    // stays. Null passes, as the way to release the focus.
    if (control && (control->tree() != this || control->focus_mode() == FocusMode::None))
        return;
    Control* old = focus_.get();
    if (old == control)
        return;
    // The new focus is stored before any notification, so a FocusExit handler that asks for the
    // focus owner already sees the new one.
    focus_ = control ? control->handle<Control>() : Handle<Control>();
    Handle<Control> next = focus_;
    if (old)
        old->notify(Notification::FocusExit);
    // The FocusExit handler may destroy the new control or move the focus again. FocusEnter is
    // sent only if the control still lives and still has the focus.
    if (Control* n = next.get(); n && focus_.get() == n)
        n->notify(Notification::FocusEnter);
}

std::vector<Control*> SceneTree::focus_candidates()
{
    std::vector<Control*> out;
    std::vector<Control*> stack{root_.get()};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree, since the children of a hidden control are not
        // pushed.
        if (!c->is_visible())
            continue;
        if (c->focus_mode() == FocusMode::All)
            out.push_back(c);
        const auto& kids = c->children();
        // Pushed last to first, so the first child is popped first and the result is in tree
        // order: a root with A (child A1) and B is visited as root, A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

bool SceneTree::focus_next(bool backwards)
{
    std::vector<Control*> all = focus_candidates();
    if (all.empty())
        return false;
    Control* current = focus_.get();
    auto it = std::find(all.begin(), all.end(), current);
    std::size_t n = all.size();
    std::size_t next;
    // Also the case when the focus owner is not a candidate itself, for instance when its mode is
    // not All.
    if (it == all.end())
        next = backwards ? n - 1 : 0;
    else {
        std::size_t i = static_cast<std::size_t>(it - all.begin());
        // Adding n before subtracting keeps the unsigned value from wrapping below zero: with n =
        // 3 and i = 0, going back gives (0 + 3 - 1) % 3 = 2, the last one.
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    set_focus(all[next]);
    return true;
}

bool SceneTree::focus_toward(Vec2 direction)
{
    Control* current = focus_.get();
    if (!current || direction.length_squared() == 0)
        return false;
    Vec2 dir = direction.normalized();
    Vec2 from = current->global_rect().center();
    Control* best = nullptr;
    float best_score = 0;
    for (Control* c : focus_candidates()) {
        if (c == current)
            continue;
        Vec2 d = c->global_rect().center() - from;
        float along = d.dot(dir);
        if (along <= 0.5f)
            continue; // not in that direction
        float across = std::abs(d.cross(dir));
        // The lowest score wins. Looking right, a centre 100 ahead and level scores 100, while one
        // 60 ahead and 30 off to the side scores 60 + 2 * 30 = 120 and loses. On a tie the earlier
        // control in tree order stays.
        float score = along + 2.0f * across; // prefer controls straight ahead
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    if (!best)
        return false;
    set_focus(best);
    return true;
}

bool SceneTree::navigate(const InputEvent& event)
{
    if (event.kind != InputKind::Key || !event.pressed)
        return false;
    // Arrow keys are left to the screens (menus move their own selection); they may call
    // focus_toward themselves.
    if (event.key == Key::Tab)
        return focus_next(event.shift);
    return false;
}

PointerShape SceneTree::pointer_shape() const
{
    Control* h = hovered();
    return h ? h->pointer_shape() : PointerShape::Arrow;
}

void SceneTree::update_hover_time()
{
    Control* h = router_.hovered();
    if (!h) {
        tooltip_control_.reset();
        return;
    }
    // The wait starts again when the hovered control changes, and also when a press has cleared
    // the handle while the pointer stays on the same control.
    if (!tooltip_control_.refers_to(h)) {
        tooltip_control_ = h->handle<Control>();
        hover_since_s_ = scheduler_.time();
    }
}

std::optional<TooltipRequest> SceneTree::tooltip() const
{
    Control* h = tooltip_control_.get();
    if (!h || router_.hovered() != h || router_.captured())
        return std::nullopt;
    // The small slack absorbs rounding in the summed frame times, so a sum a hair under the delay
    // still counts as reached.
    if (scheduler_.time() - hover_since_s_ + 1e-9 < tooltip_delay_s_)
        return std::nullopt;
    for (Control* c = h; c; c = c->parent())
        if (!c->tooltip_text().empty())
            return TooltipRequest{c->tooltip_text(), router_.pointer_position() + Vec2(12, 18)};
    return std::nullopt;
}

void SceneTree::control_exiting(Control& control)
{
    if (focus_.refers_to(&control))
        set_focus(nullptr);
}

void SceneTree::control_visibility_changed(Control& control)
{
    // Hiding a control also releases the focus of a descendant, which can no longer be seen.
    // Showing one changes nothing here.
    if (!control.is_visible_in_tree()) {
        Control* f = focus_.get();
        if (f && (f == &control || control.is_ancestor_of(f)))
            set_focus(nullptr);
    }
}

// ---- update -----------------------------------------------------------------------------------

void SceneTree::process_tree()
{
    // Controls added during this walk wait for the next frame; freed ones are skipped. The
    // walk's lists are taken from the tree and given back after it, so a frame allocates
    // nothing for them once they have grown (a walk started inside this one makes its own).
    std::vector<Handle<Control>> order;
    std::vector<Control*> stack;
    order.swap(process_order_);
    stack.swap(process_stack_);
    order.clear();
    stack.assign(1, root_.get());
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        order.push_back(c->handle<Control>());
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(it->get());
    }
    // Copied once, so every control of this walk gets the same step even if a callback changes
    // dt_.
    double dt = dt_;
    for (auto& h : order)
        if (Control* c = h.get(); c && c->tree() == this)
            c->process(dt);
    order.clear();
    process_order_.swap(order);
    process_stack_.swap(stack);
}

void SceneTree::advance(double dt)
{
    scheduler_.make_current();
    dt_ = dt;
    scheduler_.step_timers(dt);
    scheduler_.step_tweens(dt);
    scheduler_.resume_tasks();
    process_tree();
    // Comes after the controls, so calls they deferred in process() can run in the same frame, and
    // before the frees.
    scheduler_.run_idle();
    scheduler_.run_frees();
    // Controls may have moved, appeared or gone under a pointer that rests, so the hover is
    // refreshed without waiting for an event.
    router_.refresh_hover(*root_);
    update_hover_time();
    scheduler_.end_frame();
}

// ---- draw -------------------------------------------------------------------------------------------

void SceneTree::draw_control(Control& control, Canvas& canvas, FilterMode inherited)
{
    if (!control.is_visible())
        return;
    // The resolved filter, not the control's own setting, goes down to the children: an Inherit
    // child of a Nearest parent draws with Nearest.
    FilterMode filter = control.filter_mode() == FilterMode::Inherit ? inherited : control.filter_mode();
    canvas.push_transform(control.transform());
    canvas.push_modulate(control.modulate());
    canvas.push_filter(filter == FilterMode::Nearest ? TextureFilter::Nearest : TextureFilter::Linear);
    // self_modulate tints the control's own drawing alone, so it is popped before the children,
    // while modulate stays for the whole subtree.
    canvas.push_modulate(control.self_modulate());
    control.draw(canvas);
    canvas.pop_modulate();
    // Pushed after the control has drawn itself, so the clip binds only its children. The answer
    // must be the same at the second test below, or the pushes and pops no longer match.
    if (control.clips_children())
        canvas.push_clip(control.local_rect());
    for (Control* child : PaintOrder(control))
        draw_control(*child, canvas, filter);
    if (control.clips_children())
        canvas.pop_clip();
    canvas.pop_filter();
    canvas.pop_modulate();
    canvas.pop_transform();
}

void SceneTree::draw(Canvas& canvas)
{
    scheduler_.make_current();
    draw_control(*root_, canvas, FilterMode::Linear);
    draw_tooltip(canvas);
}

namespace {

// An item of the tooltip's own theme type, from the nearest theme up the tree that has it.
// The hovered control's own overrides and the items every widget shares are not the
// tooltip's: a button that hides its caption (a transparent "font_color") would otherwise
// hide the tooltip's text too.
template <class Get>
auto tooltip_item(const Control* from, Get get) -> decltype(get(std::declval<const Theme&>()))
{
    for (const Control* c = from; c; c = c->parent())
        if (c->theme())
            if (auto item = get(*c->theme()))
                return item;
    return {};
}

} // namespace

std::optional<SceneTree::TooltipLook> SceneTree::tooltip_look() const
{
    std::optional<TooltipRequest> tip = tooltip();
    // The looks are searched from the hovered control, even when the text came from one of its
    // ancestors.
    Control* source = tooltip_control_.get();
    if (!tip || !source)
        return std::nullopt;
    TooltipLook look;
    look.text = tip->text;
    look.font = tooltip_item(source, [](const Theme& t) { return t.font(TOOLTIP, "font"); });
    if (!look.font)
        look.font = source->default_font();
    if (!look.font)
        return std::nullopt;
    look.size = tooltip_item(source, [](const Theme& t) {
                    return t.font_size(TOOLTIP, "font_size");
                }).value_or(source->default_font_size());
    look.panel = tooltip_item(source, [](const Theme& t) {
                     return t.style(TOOLTIP, "panel");
                 }).value_or(StyleBox::flat(TOOLTIP_FILL, 3.0f));
    look.color = tooltip_item(source, [](const Theme& t) {
                     return t.color(TOOLTIP, "font_color");
                 }).value_or(TOOLTIP_TEXT);
    // Viewport pixels, kept inside the viewport.
    float w = look.font->measure(tip->text, look.size) + 2 * TOOLTIP_PAD;
    float h = look.font->line_height(look.size) + 2 * TOOLTIP_PAD;
    Vec2 p = tip->position;
    if (viewport_size_.x > 0)
        p.x = std::max(0.0f, std::min(p.x, viewport_size_.x - w));
    if (viewport_size_.y > 0 && p.y + h > viewport_size_.y)
        p.y = std::max(0.0f, tip->position.y - h - 24.0f);
    look.box = Rect2(p, Vec2(w, h));
    return look;
}

std::optional<Rect2> SceneTree::tooltip_box() const
{
    std::optional<TooltipLook> look = tooltip_look();
    return look ? std::optional<Rect2>(look->box) : std::nullopt;
}

void SceneTree::draw_tooltip(Canvas& canvas)
{
    std::optional<TooltipLook> look = tooltip_look();
    if (!look)
        return;
    // Above everything else.
    look->panel.draw(canvas, look->box);
    Vec2 baseline(look->box.x() + TOOLTIP_PAD, look->box.y() + TOOLTIP_PAD + look->font->ascent(look->size));
    canvas.draw_text(*look->font, look->size, baseline, look->text, look->color);
}

} // namespace qm
