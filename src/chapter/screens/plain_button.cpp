// PlainButton: caption, hover colour and focus underline.
#include "chapter/screens/plain_button.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"
#include "ui/chapter_design.h"

#include <algorithm>

namespace qm {

// Draws the button as a caption with an optional focus line. Each draw() call measures the caption
// again, places it by the font's metrics and takes its colour from caption_color(), so a new text,
// size or state shows at the next draw with no cached layout to refresh.
PlainButton::PlainButton(std::string text, std::shared_ptr<Font> font) : Button(std::move(text)), font_(std::move(font))
{
    set_filter_mode(FilterMode::Linear);
    set_pointer_shape(PointerShape::PointingHand);
    set_focus_mode(FocusMode::All);
    set_font_size(FONT_SIZE);
    set_meta("cursor_kind", std::string("select"));
}

Color PlainButton::caption_color() const
{
    // Disabled outranks the rest: a selected entry that is disabled is drawn muted.
    if (is_disabled())
        return ChapterDesign::MUTED;
    return selected || is_hovered() || is_held() ? ChapterDesign::ACCENT : ChapterDesign::TEXT;
}

void PlainButton::draw(Canvas& canvas)
{
    std::shared_ptr<Font> font = font_ ? font_ : default_font();
    if (text().empty() || !font)
        return;
    Vec2 box = size();
    float font_px = font_size();
    float width = font->measure(text(), font_px);
    float ascent = font->ascent(font_px), descent = font->descent(font_px);
    // The baseline lies one ascent below the top of the centred text block: height 40, ascent 15
    // and descent 5 give 10 + 15 = 25.
    Vec2 baseline(align_left ? 0.0f : (box.x - width) / 2, (box.y - ascent - descent) / 2 + ascent);
    canvas.draw_text(*font, font_px, baseline, text(), caption_color());
    // The focus underline runs under the caption (a button without one shows none).
    if (has_focus()) {
        float half = std::min(box.x / 2, width / 2 + 4);
        float middle = align_left ? std::min(box.x / 2, width / 2) : box.x / 2;
        canvas.draw_rect(Rect2(middle - half, box.y - UNDERLINE, 2 * half, UNDERLINE), ChapterDesign::ACCENT);
    }
}

} // namespace qm
