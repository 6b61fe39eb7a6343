// ColorRect: one filled rectangle.
#include "engine/widgets/color_rect.h"

#include "engine/draw/canvas.h"

namespace qm {

void ColorRect::draw(Canvas& canvas) { canvas.draw_rect(Rect2(Vec2(), size()), color); }

} // namespace qm
