// One entry of a painter's caption queue: a line of text that the pixel presenter shows
// as a smooth label above the pixels, with the left end of its baseline at `at`.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/vec2.h"

#include <string>

namespace qm {

struct PixelCaption {
    Vec2 at;            // left end of the baseline, design units
    std::string value;  // one line
    int font_size = 20; // design units
    Color color;
};

} // namespace qm
