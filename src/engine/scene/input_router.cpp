// Hit testing, delivery with bubbling, press capture and hover (the table in the header).
#include "engine/scene/input_router.h"

#include "engine/scene/control.h"

namespace qm {

namespace {

// Zero marks a button that never captures: the wheel directions and None. Both deliver and
// route_pointer branch on that zero.
int button_bit(MouseButton b)
{
    switch (b) {
    case MouseButton::Left: return MOUSE_MASK_LEFT;
    case MouseButton::Right: return MOUSE_MASK_RIGHT;
    case MouseButton::Middle: return MOUSE_MASK_MIDDLE;
    default: return 0;
    }
}

// Walks depth first and returns the first match. `p` stays in viewport pixels throughout, while
// `parent_global` carries the transforms built so far, so each control adds just its own.
Control* hit_in(Control& control, Vec2 p, const Transform2D& parent_global)
{
    if (!control.is_visible())
        return nullptr;
    Transform2D g = parent_global * control.transform();
    Vec2 local = g.inverse().apply(p);
    // Clipping gates the children alone. The control's own has_point is still asked below, so it
    // can accept a point outside its rectangle.
    if (!control.clips_children() || control.local_rect().contains(local)) {
        PaintOrder kids(control);
        // Reverse paint order tries the child drawn on top first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Control* found = hit_in(**it, p, g))
                return found;
    }
    if (control.mouse_filter() != MouseFilter::Ignore && control.has_point(local))
        return &control;
    return nullptr;
}

} // namespace

Control* InputRouter::hit(Control& control, Vec2 viewport_point) const
{
    // Starts from the parent's transform because hit_in multiplies in the control's own. Hidden
    // ancestors need the separate check below, as hit_in looks only from `control` downward.
    Transform2D parent_global = control.parent() ? control.parent()->global_transform() : Transform2D::identity();
    if (!control.is_visible_in_tree())
        return nullptr;
    return hit_in(control, viewport_point, parent_global);
}

Control* InputRouter::hit_test(Control& root, Vec2 viewport_point) const { return hit(root, viewport_point); }

bool InputRouter::capture_usable(Control* c) const { return c && c->is_inside_tree() && c->is_visible_in_tree(); }

// Offers the event to `target`, then up the parent chain. A null target skips the loop, leaving
// `taken_` at the false its caller set.
Control* InputRouter::deliver(Control* target, const InputEvent& event)
{
    bool wheel = event.kind == InputKind::MouseButton && button_bit(event.button) == 0 &&
                 event.button != MouseButton::None;
    Control* c = target;
    while (c) {
        if (c->mouse_filter() != MouseFilter::Ignore) {
            // The handler may free this control, so after the call neither `c` nor its parent link
            // may be read until the handle proves it still exists.
            Handle<Control> alive = c->handle<Control>();
            bool accepted = c->gui_input(event, c->to_local(event.position));
            if (!alive) {
                taken_ = true; // it took the event and freed itself
                return nullptr;
            }
            if (accepted || (c->mouse_filter() == MouseFilter::Stop && !wheel)) {
                taken_ = true;
                return c;
            }
        }
        c = c->parent();
    }
    return nullptr;
}

void InputRouter::set_hovered(Control* control)
{
    Control* old = hovered_.get();
    if (old == control)
        return;
    // Stored before the notifications, so a MouseExit handler already sees the new hover. That
    // handler may also free the new control or move the hover again, in which case MouseEnter is
    // skipped.
    hovered_ = control ? control->handle<Control>() : Handle<Control>();
    Handle<Control> next = hovered_;
    if (old)
        old->notify(Notification::MouseExit);
    if (Control* n = next.get(); n && hovered_.get() == n)
        n->notify(Notification::MouseEnter);
}

void InputRouter::refresh_hover(Control& root)
{
    if (!has_pointer_)
        return;
    Control* cap = capture_.get();
    if (cap && capture_usable(cap)) {
        set_hovered(cap->has_point(cap->to_local(pointer_)) ? cap : nullptr);
        return;
    }
    set_hovered(hit(root, pointer_));
}

Control* InputRouter::route_pointer(Control& root, const InputEvent& event)
{
    taken_ = false;
    // A captured control that was hidden or left the tree loses the capture before this event is
    // routed; no PressCancelled is sent here.
    if (capture_ && !capture_usable(capture_.get())) {
        capture_.reset();
        buttons_held_ = 0;
    }
    if (event.is_mouse()) {
        pointer_ = event.position;
        has_pointer_ = true;
        if (event.kind == InputKind::MouseButton && event.button == MouseButton::Left)
            left_held_ = event.pressed;
        // Hover is settled first, so enter and exit notifications precede the event itself.
        refresh_hover(root);
    }

    switch (event.kind) {
    case InputKind::MouseMotion:
        if (Control* cap = capture_.get())
            return deliver(cap, event);
        return deliver(hit(root, event.position), event);

    case InputKind::MouseButton: {
        int bit = button_bit(event.button);
        if (bit == 0) // wheel notches: by hit test, never captured
            return deliver(hit(root, event.position), event);
        if (event.pressed) {
            if (Control* cap = capture_.get()) {
                // Further buttons join the running capture. Left then right gives 1 | 2 = 3;
                // releasing left leaves 2, so the capture lasts until right is released too.
                buttons_held_ |= bit;
                return deliver(cap, event);
            }
            Control* taker = deliver(hit(root, event.position), event);
            // The taker may be an ancestor of the control that was hit. One that freed itself
            // comes back as null and captures nothing.
            if (taker) {
                capture_ = taker->handle<Control>();
                buttons_held_ = bit;
            }
            refresh_hover(root);
            return taker;
        }
        if (Control* cap = capture_.get()) {
            buttons_held_ &= ~bit;
            // The capture ends before the release is delivered, so the handler sees none; `cap`
            // still directs the release to the control that had it.
            if (buttons_held_ == 0)
                capture_.reset();
            Control* taker = deliver(cap, event);
            refresh_hover(root);
            return taker;
        }
        return deliver(hit(root, event.position), event);
    }

    case InputKind::ScreenTouch: {
        auto it = touch_capture_.find(event.finger);
        Control* cap = it != touch_capture_.end() ? it->second.get() : nullptr;
        if (cap && !capture_usable(cap))
            cap = nullptr;
        if (event.pressed) {
            Control* taker = deliver(cap ? cap : hit(root, event.position), event);
            if (taker)
                touch_capture_[event.finger] = taker->handle<Control>();
            return taker;
        }
        // `cap` was read out beforehand, so the release still reaches it after the finger's entry
        // is gone.
        if (it != touch_capture_.end())
            touch_capture_.erase(it);
        return deliver(cap ? cap : hit(root, event.position), event);
    }

    case InputKind::ScreenDrag: {
        auto it = touch_capture_.find(event.finger);
        Control* cap = it != touch_capture_.end() ? it->second.get() : nullptr;
        if (cap && capture_usable(cap))
            return deliver(cap, event);
        return deliver(hit(root, event.position), event);
    }

    case InputKind::Key: break;
    }
    return nullptr;
}

Control* InputRouter::route_key(Control* focus, const InputEvent& event)
{
    taken_ = false;
    Control* c = focus;
    while (c) {
        Handle<Control> alive = c->handle<Control>();
        // Key events carry no point, so the local position is simply zero.
        bool accepted = c->gui_input(event, Vec2());
        if (!alive) {
            taken_ = true;
            return nullptr;
        }
        if (accepted) {
            taken_ = true;
            return c;
        }
        c = c->parent();
    }
    return nullptr;
}

void InputRouter::cancel_capture()
{
    Control* cap = capture_.get();
    // Cleared before notifying, so a handler that asks for the captured control gets null. Touch
    // captures are kept.
    capture_.reset();
    buttons_held_ = 0;
    if (cap)
        cap->notify(Notification::PressCancelled);
}

// Sends no notifications and keeps the last pointer position, from which refresh_hover can find
// the hover again.
void InputRouter::reset()
{
    hovered_.reset();
    capture_.reset();
    touch_capture_.clear();
    buttons_held_ = 0;
}

} // namespace qm
