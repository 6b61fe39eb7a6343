// Cuts the visible area into the 3×3 cells of the mirror-extended fill.
#include "chapter/painter/mirror_fill.h"

#include <algorithm>

namespace qm {

std::vector<MirrorCell> MirrorFill::cells(Rect2 bounds, Rect2 picture, Vec2 picture_pixels)
{
    std::array<MirrorCell, 9> grid;
    int n = cells(bounds, picture, picture_pixels, grid);
    return std::vector<MirrorCell>(grid.begin(), grid.begin() + n);
}

int MirrorFill::cells(Rect2 bounds, Rect2 picture, Vec2 picture_pixels, std::array<MirrorCell, 9>& out)
{
    int n = 0;
    // Leaves before the ratios below would divide by a size of zero.
    if (!picture.has_area() || picture_pixels.x <= 0 || picture_pixels.y <= 0)
        return n;
    // The middle column and row span the picture itself; the outer ones are the margins up to the
    // visible area.
    const float xs[4] = {bounds.left(), picture.left(), picture.right(), bounds.right()};
    const float ys[4] = {bounds.top(), picture.top(), picture.bottom(), bounds.bottom()};
    const Vec2 ratio(picture_pixels.x / picture.w(), picture_pixels.y / picture.h());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect2 cell(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            if (!cell.has_area())
                continue;
            // Margins keep the picture's scale: with 640 pixels over 1280 units, a 100-unit margin
            // takes a 50-pixel strip. A margin wider than the picture stretches the whole of it.
            Vec2 span(std::min(cell.w() * ratio.x, picture_pixels.x), std::min(cell.h() * ratio.y, picture_pixels.y));
            // Right and bottom margins take the strip at the picture's far edge (pixels 590 to 640
            // in that case), so that, once flipped, each edge meets its own mirror image.
            float sx = col == 2 ? picture_pixels.x - span.x : 0.0f;
            float sy = row == 2 ? picture_pixels.y - span.y : 0.0f;
            out[static_cast<std::size_t>(n++)] = MirrorCell{cell, Rect2(sx, sy, span.x, span.y), col != 1, row != 1};
        }
    }
    return n;
}

} // namespace qm
