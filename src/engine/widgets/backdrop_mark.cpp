// BackdropMark: the mark in the draw walk.
#include "engine/widgets/backdrop_mark.h"

#include "engine/draw/canvas.h"

namespace qm {

BackdropMark::BackdropMark()
{
    set_name("BackdropMark");
    set_mouse_filter(MouseFilter::Ignore);
}

void BackdropMark::draw(Canvas& canvas) { canvas.mark_backdrop(); }

} // namespace qm
