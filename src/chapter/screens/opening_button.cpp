// OpeningButton: the film's flat caption, its colours and the focus underline.
#include "chapter/screens/opening_button.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <algorithm>

namespace qm {

// Draws the caption straight onto the canvas without calling Button's own drawing, so no box
// appears behind it. Each draw measures the text in the current font, centres it and takes its
// colour from the live widget state, so nothing is cached between draws. The underline helper
// takes its half width as an argument because the icon subclass uses it without any caption.
OpeningButton::OpeningButton(std::string text, std::shared_ptr<Font> font)
    : Button(std::move(text)), font_(std::move(font))
{
    set_filter_mode(FilterMode::Linear);
    set_pointer_shape(PointerShape::PointingHand);
    set_focus_mode(FocusMode::All);
    set_font_size(FONT_SIZE);
    set_meta("cursor_kind", std::string("select"));
}

Color OpeningButton::caption_color() const
{
    // Held beats hover and focus, and those beat the highlight; disabling then scales the alpha of
    // whichever colour won.
    Color color = TEXT;
    if (is_held())
        color = BRASS;
    else if (is_hovered() || has_focus())
        color = LIGHT;
    else if (highlighted_)
        color = BRASS;
    if (is_disabled())
        color = color.with_alpha(color.a * DISABLED_ALPHA);
    return color;
}

void OpeningButton::draw_underline(Canvas& canvas, float half_width) const
{
    Vec2 box = size();
    float half = std::min(box.x / 2, half_width);
    canvas.draw_rect(Rect2(box.x / 2 - half, box.y - UNDERLINE, 2 * half, UNDERLINE), BRASS);
}

void OpeningButton::draw(Canvas& canvas)
{
    const std::shared_ptr<Font>& f = font_ ? font_ : default_font();
    if (text().empty() || !f)
        return;
    Vec2 box = size();
    float px = font_size();
    float width = f->measure(text(), px);
    float ascent = f->ascent(px), descent = f->descent(px);
    // In a box 48 high with ascent 14 and descent 4, the baseline is (48 - 18) / 2 + 14 = 29.
    Vec2 baseline((box.x - width) / 2, (box.y - ascent - descent) / 2 + ascent);
    canvas.draw_text(*f, px, baseline, text(), caption_color());
    if (has_focus())
        draw_underline(canvas, width / 2 + 4);
}

} // namespace qm
