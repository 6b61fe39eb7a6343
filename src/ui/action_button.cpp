// ActionButton: hover easing, caption colour and the four treatments.
#include "ui/action_button.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "ui/chapter_design.h"

#include <cmath>

namespace qm {

// Empties the base button's style boxes and makes its text colours transparent, because draw
// paints the plate and a child label shows the caption. Without this the text would appear twice.
ActionButton::ActionButton()
{
    set_filter_mode(FilterMode::Linear);
    set_pointer_shape(PointerShape::PointingHand);
    set_focus_mode(FocusMode::All);
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        set_style_override(state, StyleBox::make_empty());
    for (const char* colour :
         {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color", "font_disabled_color",
          "font_hover_pressed_color", "font_outline_color", "icon_normal_color"})
        set_color_override(colour, colors::TRANSPARENT);
    set_meta("cursor_kind", std::string("select"));
}

void ActionButton::notification(Notification what)
{
    Button::notification(what);
    if (what == Notification::EnterTree) {
        // The label is made on the first entry only, so entering a tree again does not add a
        // second one.
        if (!caption_label) {
            caption_label = add<Label>();
            caption_label->set_name("Caption");
            caption_label->set_mouse_filter(MouseFilter::Ignore);
            caption_label->set_filter_mode(FilterMode::Linear);
            caption_label->set_horizontal_alignment(HAlign::Center);
            caption_label->set_vertical_alignment(VAlign::Center);
        }
        watch_input();
    }
    if (what == Notification::Resized && caption_label)
        caption_label->set_rect(Rect2(Vec2(), size()));
}

void ActionButton::watch_input()
{
    // The flag prevents a second registration. Without a tree it stays unset, so a later call can
    // still register.
    if (watching_ || !tree())
        return;
    watching_ = true;
    tree()->add_input_watcher(*this, [this](const InputEvent& e) {
        // The latest kind of input decides whether focus is shown: a key turns it on, a pointer
        // event turns it off.
        if (e.kind == InputKind::Key)
            keyboard_focus = true;
        else if (e.is_pointer())
            keyboard_focus = false;
    });
}

Color ActionButton::caption_color() const
{
    // Tested before the disabled state, so a disabled primary button keeps its ink colour.
    if (treatment == "primary")
        return ChapterDesign::PAPER_INK;
    if (is_disabled())
        return ChapterDesign::MUTED;
    if (is_active())
        return ChapterDesign::ACCENT;
    return ChapterDesign::TEXT;
}

void ActionButton::process(double dt)
{
    Button::process(dt);
    // Keyboard focus lights the button like hovering does; focus gained by pointer does not, and a
    // disabled button eases back to 0.
    float target = (!is_disabled() && (is_hovered() || (has_focus() && keyboard_focus))) ? 1.0f : 0.0f;
    // The exponential makes the easing independent of the frame rate: two steps of half the time
    // leave the same remainder as one full step. With dt at 0 nothing moves.
    float k = static_cast<float>(1.0 - std::exp(-HOVER_RATE * dt));
    hover_amount += (target - hover_amount) * k;
    press_amount = is_held() ? 1.0f : 0.0f;
    // Text, size and colour are copied each frame, so a changed caption or state needs no
    // notification.
    if (caption_label) {
        caption_label->set_rect(Rect2(Vec2(), size()));
        caption_label->set_text(text());
        caption_label->set_font_size(font_size());
        caption_label->set_color(caption_color());
    }
}

void ActionButton::draw(Canvas& canvas)
{
    // press_amount is 0 or 1, so a held button's box sits one unit lower, and the focus outline
    // and underline move with it.
    Rect2 box(Vec2(0, press_amount), size());
    if (treatment == "primary") {
        Color plate = is_active() ? ChapterDesign::PAPER : ChapterDesign::PAPER.darkened(0.10f);
        canvas.draw_rect(box, plate, 2);
    } else if (treatment != "text" && treatment != "nav") {
        // Any treatment other than "primary", "text" and "nav" gets this plate, including an
        // unknown name.
        canvas.draw_rect(box, ChapterDesign::SURFACE.lightened(0.03f * hover_amount), 3);
    }
    if (has_focus() && keyboard_focus)
        canvas.draw_rect_outline(box.grown(-2), ChapterDesign::ACCENT, 1.5f, 0, true);
    // Easing nears 0 without quite reaching it, so the threshold is what ends the fading
    // underline. A selected button keeps it at full strength.
    if (selected || hover_amount > 0.1f) {
        float y = box.bottom() - 5;
        float cx = box.center().x;
        Color line = ChapterDesign::ACCENT.faded(selected ? 1.0f : hover_amount);
        canvas.draw_line(Vec2(cx - 18, y), Vec2(cx + 18, y), line, 1.5f, true);
    }
}

} // namespace qm
