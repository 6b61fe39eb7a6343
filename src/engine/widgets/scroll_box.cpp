// Scroll offset, content size, wheel and touch-drag scrolling, and the bar.
#include "engine/widgets/scroll_box.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
// After the gesture layers and list blocks, which may consume touches before us.
constexpr int TOUCH_HOOK_PRIORITY = -100;

// The bar draws above the content, so it is a last child of its own.
class BarLayer : public Control {
public:
    explicit BarLayer(ScrollBox& box) : box_(box) { set_mouse_filter(MouseFilter::Ignore); }
    void draw(Canvas& canvas) override { box_.draw_bar(canvas); }

private:
    ScrollBox& box_;
};
} // namespace

ScrollBox::ScrollBox()
{
    set_clip_children(true);
    set_mouse_filter(MouseFilter::Pass);
    content_ = add<Control>();
    content_->set_name("content");
    content_->set_mouse_filter(MouseFilter::Ignore);
    Control* bar = add<BarLayer>(*this);
    bar->set_z_index(1);
}

// The lowest bottom edge among the visible direct children, scale included: a child at y = 100, 50
// high and scaled by 2, reaches 200. It does not read content_'s own size, so update_content() can
// set that size from it without feedback.
float ScrollBox::content_height()
{
    float bottom = 0.0f;
    for (const auto& c : content_->children())
        if (c->is_visible())
            bottom = std::max(bottom, c->position().y + c->size().y * c->scale().y);
    return bottom;
}

// Rounded up so that whole offsets can reach the last fraction: content of 250.4 in a view of 200
// scrolls to 51.
float ScrollBox::max_scroll() { return std::max(0.0f, std::ceil(content_height() - size().y)); }

void ScrollBox::update_content()
{
    content_->set_size(Vec2(size().x, std::max(size().y, content_height())));
    // When the content shrinks or the view grows, the offset may lie past the end; pulling it back
    // goes through set_scroll_offset() and so emits `scrolled`.
    float clamped = std::clamp(offset_, 0.0f, max_scroll());
    if (clamped != offset_)
        set_scroll_offset(clamped);
    content_->set_position(Vec2(0, -offset_));
}

void ScrollBox::set_scroll_offset(float offset)
{
    float v = std::round(std::clamp(offset, 0.0f, max_scroll()));
    // Placed before the equality check, so the content is put right even when the offset stays the
    // same; `scrolled` is emitted only on a real change.
    content_->set_position(Vec2(0, -v));
    if (v == offset_)
        return;
    offset_ = v;
    scrolled.emit(v);
}

void ScrollBox::ensure_visible(Control& control)
{
    if (!content_->is_ancestor_of(&control))
        return;
    float top = content_->to_local(control.to_viewport(Vec2())).y;
    float bottom = content_->to_local(control.to_viewport(Vec2(0, control.size().y))).y;
    float target = offset_;
    if (bottom > target + size().y)
        target = bottom - size().y;
    // The top is tested last, so it wins for a control taller than the view: in a view of 200, one
    // spanning 400..700 first asks for 500 and ends at 400.
    if (top < target)
        target = top;
    set_scroll_offset(target);
}

bool ScrollBox::gui_input(const InputEvent& event, Vec2)
{
    if (event.kind != InputKind::MouseButton || !event.pressed)
        return false;
    // With nothing to scroll the wheel is left unhandled; otherwise it is consumed even at either
    // end.
    if (max_scroll() <= 0.0f)
        return false;
    if (event.button == MouseButton::WheelDown) {
        set_scroll_offset(offset_ + WHEEL_STEP);
        return true;
    }
    if (event.button == MouseButton::WheelUp) {
        set_scroll_offset(offset_ - WHEEL_STEP);
        return true;
    }
    return false;
}

// Follows the first finger only. The press is never consumed, so the content can still be tapped;
// once the finger has moved far enough vertically, the drag events and the release are taken here.
bool ScrollBox::touch_hook(const InputEvent& event)
{
    if (!is_inside_tree() || !is_visible_in_tree()) {
        touch_active_ = dragging_ = swallow_release_ = false;
        return false;
    }
    switch (event.kind) {
    case InputKind::ScreenTouch:
        if (event.finger != 0)
            return false;
        if (event.pressed) {
            touch_active_ = has_point(to_local(event.position));
            touch_start_ = event.position;
            dragging_ = false;
            return false;
        }
        touch_active_ = false;
        if (dragging_) {
            dragging_ = false;
            swallow_release_ = true; // the emulated release that follows activates nothing
            return true;
        }
        return false;
    case InputKind::ScreenDrag:
        if (event.finger != 0 || !touch_active_)
            return false;
        if (!dragging_ && std::abs(event.position.y - touch_start_.y) > TOUCH_DRAG_THRESHOLD && max_scroll() > 0.0f) {
            dragging_ = true;
            // The press may have given a control under the finger the capture, so that is dropped
            // before the first scroll step.
            tree()->router().cancel_capture();
        }
        if (dragging_) {
            // Converts the finger's movement into local units: at scale 2, moving up by 30 scrolls
            // down by 15. The lower bound avoids dividing by zero.
            float scale_y = std::max(1e-4f, global_transform().scale().y);
            set_scroll_offset(offset_ - event.relative.y / scale_y);
            return true;
        }
        return false;
    case InputKind::MouseMotion: return event.from_touch && (dragging_ || swallow_release_);
    case InputKind::MouseButton:
        if (event.from_touch && swallow_release_ && event.button == MouseButton::Left && !event.pressed) {
            swallow_release_ = false;
            return true;
        }
        return false;
    case InputKind::Key: return false;
    }
    return false;
}

void ScrollBox::notification(Notification what)
{
    if (what == Notification::EnterTree && !hooked_ && tree()) {
        // Entering the tree again must not add a second hook, which would apply each drag twice.
        hooked_ = true;
        tree()->add_input_hook(*this, TOUCH_HOOK_PRIORITY, [this](const InputEvent& e) { return touch_hook(e); });
    }
    if (what == Notification::Resized)
        update_content();
}

// Children can move, resize or hide without a notification handled here, so the extent is measured
// again on each call.
void ScrollBox::process(double) { update_content(); }

void ScrollBox::draw(Canvas&) { update_content(); }

void ScrollBox::draw_bar(Canvas& canvas)
{
    float max = max_scroll();
    if (max <= 0.0f)
        return;
    float view = size().y;
    float total = content_height();
    Rect2 track(size().x - BAR_WIDTH, 0, BAR_WIDTH, view);
    theme_style("scroll", "ScrollBox")
        .value_or(StyleBox::flat(Color(1, 1, 1, 0.08f), BAR_WIDTH * 0.5f))
        .draw(canvas, track);
    // The grabber's share of the track is the view's share of the content, but at least 20. View
    // 200, content 800 and offset 300 of 600 give a height of 50 and y = 150 * 0.5 = 75; at the
    // largest offset it touches the bottom.
    float grab_h = std::max(20.0f, view * view / std::max(total, 1.0f));
    float grab_y = (view - grab_h) * (offset_ / max);
    theme_style("grabber", "ScrollBox")
        .value_or(StyleBox::flat(Color(1, 1, 1, 0.35f), BAR_WIDTH * 0.5f))
        .draw(canvas, Rect2(track.x(), grab_y, BAR_WIDTH, grab_h));
}

} // namespace qm
