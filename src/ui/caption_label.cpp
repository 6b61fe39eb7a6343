// Draws one caption line with its baseline one ascent below the label's top.
#include "ui/caption_label.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

namespace qm {

CaptionLabel::CaptionLabel()
{
    set_mouse_filter(MouseFilter::Ignore);
    set_filter_mode(FilterMode::Linear);
}

void CaptionLabel::draw(Canvas& canvas)
{
    if (!font || text.empty())
        return;
    float size = static_cast<float>(font_size);
    canvas.draw_text(*font, size, Vec2(0, font->ascent(size)), text, font_color);
}

} // namespace qm
