// ScrollBox: a vertical scroll area. Put the scrolled controls into `content()`, whose
// height follows the lowest of them; the box clips it and moves it up by the scroll offset
// (whole units). The bar shows only when the content is taller than the box. The wheel
// scrolls it, and so does dragging a finger: once a touch moves past a small threshold the
// press it began is taken from the control under it, so an entry is not activated by a
// scroll. Theme type "ScrollBox": style boxes "scroll" (the bar's track) and "grabber".
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

namespace qm {

class ScrollBox : public Control {
public:
    static constexpr float WHEEL_STEP = 40.0f;           // design units per wheel notch
    static constexpr float BAR_WIDTH = 8.0f;             // design units
    static constexpr float TOUCH_DRAG_THRESHOLD = 10.0f; // viewport pixels before a touch scrolls

    ScrollBox();

    Control& content() { return *content_; }
    float scroll_offset() const { return offset_; }
    // Clamped to 0..max_scroll() and rounded to whole units; emits `scrolled` on change.
    void set_scroll_offset(float offset);
    float max_scroll();
    float content_height();
    bool is_bar_visible() { return max_scroll() > 0.0f; }
    // Scrolls the least needed so that `control` (inside the content) is wholly in view.
    void ensure_visible(Control& control);

    Signal<float> scrolled;

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;
    // Paints the bar (called by the box's own bar layer, above the content).
    void draw_bar(Canvas& canvas);

private:
    void update_content();
    bool touch_hook(const InputEvent& event);

    Control* content_ = nullptr;
    float offset_ = 0.0f;
    bool hooked_ = false;
    bool touch_active_ = false;
    bool dragging_ = false;
    bool swallow_release_ = false;
    Vec2 touch_start_;
};

} // namespace qm
