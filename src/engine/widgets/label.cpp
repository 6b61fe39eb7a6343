// Label: layout kept in step with the control's settings, drawn every frame.
#include "engine/widgets/label.h"

#include "engine/draw/canvas.h"

namespace qm {

Label::Label(std::string text) : text_(std::move(text)) { set_mouse_filter(MouseFilter::Ignore); }

void Label::set_text(std::string text) { text_ = std::move(text); }

float Label::font_size() const
{
    if (font_size_)
        return *font_size_;
    return theme_font_size("font_size", "Label");
}

// May still return null when neither the theme nor default_font() has a font, which is why draw()
// checks it.
std::shared_ptr<Font> Label::font() const
{
    if (font_)
        return font_;
    if (auto f = theme_font("font", "Label"))
        return f;
    return default_font();
}

Color Label::color() const { return color_ ? *color_ : theme_color("font_color", "Label", colors::WHITE); }

// Pulls every setting into layout_ at the moment of use, so the setters only store values and need
// no order among themselves. Without autowrap the width given is 0, and draw() aligns the text in
// the box itself.
void Label::sync_layout()
{
    auto f = font();
    if (layout_.font() != f)
        layout_.set_font(f);
    if (layout_.text() != text_)
        layout_.set_text(text_);
    if (layout_.size() != font_size())
        layout_.set_size(font_size());
    float width = autowrap_ ? size().x : 0.0f;
    if (layout_.max_width() != width)
        layout_.set_max_width(width);
    layout_.set_align(halign_ == HAlign::Center  ? TextAlign::Center
                      : halign_ == HAlign::Right ? TextAlign::Right
                                                 : TextAlign::Left);
    layout_.set_max_lines(max_lines_);
    layout_.set_line_spacing(line_spacing_);
}

// The reference reflects the settings as of this call; a setter used afterwards shows only after
// the next layout().
TextLayout& Label::layout()
{
    sync_layout();
    return layout_;
}

void Label::process(double)
{
    if (!grow_ || text_.empty())
        return;
    float h = layout().height();
    // The box only ever gets taller here: a shorter text later keeps the height already reached.
    if (h > size().y)
        set_size(Vec2(size().x, h));
}

void Label::draw(Canvas& canvas)
{
    if (text_.empty() || !font())
        return;
    TextLayout& l = layout();
    float box_w = size().x;
    Vec2 top(0, 0);
    if (!autowrap_) {
        // Unwrapped lines align within the box by their own widths.
        if (halign_ == HAlign::Center)
            top.x = (box_w - l.width()) / 2;
        else if (halign_ == HAlign::Right)
            top.x = box_w - l.width();
    }
    float h = l.height();
    if (valign_ == VAlign::Center)
        top.y = (size().y - h) / 2;
    else if (valign_ == VAlign::Bottom)
        top.y = size().y - h;
    l.draw(canvas, top, color(), style_);
}

} // namespace qm
