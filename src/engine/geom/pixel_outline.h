// PixelOutline: traces the opaque pixels of a picture (alpha ≥ 0.5) into closed polygons by
// marching squares over the pixel centres, then simplifies them. Coordinates are pixels
// with (0, 0) at the picture's top-left corner. Outer outlines run clockwise on screen and
// the outlines of holes counter-clockwise; diagonal neighbours do not join.
#pragma once

#include "engine/geom/vec2.h"

#include <span>
#include <vector>

namespace qm {

class PixelOutline {
public:
    // `alpha` holds width × height values in 0..1, top row first. A wrong size gives nothing.
    // Loops simplified below 3 points are dropped.
    static std::vector<std::vector<Vec2>> trace(int width, int height, std::span<const float> alpha,
                                                float epsilon = 1.0f);
};

} // namespace qm
