// Button: press, release and key activation; the themed box and caption.
#include "engine/widgets/button.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

namespace qm {

// Turns mouse and accept-key input into signals and draws a themed box with a centred caption. A
// left press sets held_, and a release inside the button while it is still held goes on to
// activate(), which accept keys reach directly. held_, disabled_, the toggle state, hover and
// focus combine in state_name(), which picks both the box style and the caption colour.
Button::Button(std::string text) : text_(std::move(text))
{
    set_mouse_filter(MouseFilter::Stop);
    set_focus_mode(FocusMode::All);
    set_pointer_shape(PointerShape::PointingHand);
}

void Button::set_disabled(bool disabled)
{
    disabled_ = disabled;
    // Forgetting the press means a release that arrives after the button is enabled again won't
    // activate it.
    if (disabled)
        held_ = false;
}

float Button::font_size() const { return font_size_ ? *font_size_ : theme_font_size("font_size", theme_type()); }

// The first match wins: a held button shows "pressed" even while hovered, and a toggled-on one
// keeps that look after release.
std::string Button::state_name() const
{
    if (disabled_)
        return "disabled";
    if (held_ || (toggle_mode_ && toggled_on_))
        return "pressed";
    if (is_hovered())
        return "hover";
    if (has_focus())
        return "focus";
    return "normal";
}

void Button::activate()
{
    if (disabled_)
        return;
    // A handler of `toggled` may destroy the button, so the handle is checked before `pressed` is
    // emitted from it.
    Handle<Button> self = handle<Button>();
    if (toggle_mode_) {
        toggled_on_ = !toggled_on_;
        toggled.emit(toggled_on_);
        if (!self)
            return;
    }
    pressed.emit();
}

bool Button::gui_input(const InputEvent& event, Vec2 local)
{
    if (event.kind == InputKind::MouseButton && event.button == MouseButton::Left) {
        if (disabled_)
            return true;
        Handle<Button> self = handle<Button>();
        if (event.pressed) {
            held_ = true;
            button_down.emit();
            return true;
        }
        // The press was dropped meanwhile or never began here; the release is consumed without any
        // signal.
        if (!held_)
            return true;
        held_ = false;
        // Worked out before button_up is emitted, since a handler may move or destroy the button.
        bool inside = has_point(local);
        button_up.emit();
        if (self && inside)
            activate();
        return true;
    }
    if (event.kind == InputKind::Key && event.is_accept()) {
        // Key repeats are consumed but ignored, so holding the key down doesn't activate again and
        // again.
        if (disabled_ || event.echo)
            return true;
        activate();
        return true;
    }
    // Wheel notches go on to a scroll area around the button.
    bool wheel = event.kind == InputKind::MouseButton && event.button != MouseButton::Left &&
                 event.button != MouseButton::Right && event.button != MouseButton::Middle;
    return event.is_mouse() && !wheel;
}

void Button::notification(Notification what)
{
    // Hiding or leaving the tree drops the press silently, without button_up.
    if (what == Notification::VisibilityChanged || what == Notification::ExitTree)
        held_ = false;
    // A scroll area took the press over: the button is let go without activating.
    if (what == Notification::PressCancelled && held_) {
        // Cleared before the signal, so handlers already see the button as released.
        held_ = false;
        button_up.emit();
    }
}

void Button::draw(Canvas& canvas)
{
    Rect2 box(Vec2(), size());
    std::optional<StyleBox> style = theme_style(state_name(), theme_type());
    if (style)
        style->draw(canvas, box);
    Rect2 content = box;
    if (style)
        content = Rect2(box.x() + style->margin_left, box.y() + style->margin_top,
                        box.w() - style->margin_left - style->margin_right,
                        box.h() - style->margin_top - style->margin_bottom);
    draw_caption(canvas, content);
}

void Button::draw_caption(Canvas& canvas, Rect2 content)
{
    if (text_.empty())
        return;
    auto font = theme_font("font", theme_type());
    if (!font)
        font = default_font();
    if (!font)
        return;
    std::string state = state_name();
    Color color = theme_color("font_color", theme_type(), colors::WHITE);
    const char* key = state == "pressed" ? "font_pressed_color"
                      : state == "hover" ? "font_hover_color"
                      : state == "focus" ? "font_focus_color"
                                         : nullptr;
    // The plain caption colour is passed as the fallback, so a theme without a colour for this
    // state keeps it.
    if (key)
        color = theme_color(key, theme_type(), color);
    // A disabled button never borrows its normal caption colour: it must look unavailable.
    if (state == "disabled")
        color = theme_color("font_disabled_color", theme_type(), Theme::DISABLED_CAPTION);
    float size = font_size();
    float width = font->measure(text_, size);
    float ascent = font->ascent(size), descent = font->descent(size);
    // Centres the ascent-plus-descent box, then steps down to the baseline: height 40, ascent 16
    // and descent 4 give 10 + 16 = 26. A caption wider than the content sticks out equally on both
    // sides.
    Vec2 baseline(content.x() + (content.w() - width) / 2, content.y() + (content.h() - ascent - descent) / 2 + ascent);
    canvas.draw_text(*font, size, baseline, text_, color);
}

} // namespace qm
