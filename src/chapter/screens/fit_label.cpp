// FitLabel: the label's drawing under a clip of its box.
#include "chapter/screens/fit_label.h"

#include "engine/draw/canvas.h"

namespace qm {

FitLabel::FitLabel(std::string text) : Label(std::move(text))
{
    set_mouse_filter(MouseFilter::Ignore);
    set_autowrap(false);
    set_grow_to_text(false);
    set_filter_mode(FilterMode::Linear);
}

void FitLabel::draw(Canvas& canvas)
{
    canvas.push_clip(local_rect());
    Label::draw(canvas);
    canvas.pop_clip();
}

} // namespace qm
