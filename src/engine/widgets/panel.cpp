// Panels paint their style box.
#include "engine/widgets/panel.h"

namespace qm {

Panel::Panel() { set_mouse_filter(MouseFilter::Stop); }

Panel::Panel(StyleBox style) : Panel() { style_ = style; }

// Looked up on each call, and it falls back to an empty box, so draw() needs no check of its own.
StyleBox Panel::style() const
{
    if (style_)
        return *style_;
    if (auto s = theme_style("panel", "Panel"))
        return *s;
    return StyleBox::make_empty();
}

void Panel::draw(Canvas& canvas) { style().draw(canvas, local_rect()); }

} // namespace qm
