// The mechanism lab's six stage colours, for mechanisms 0 to 5: the lab paints its backdrop in
// them and the window backdrop takes the same tint while the lab is open, so the canvas and
// the bands beside it on a wide window are one colour.
#pragma once

#include "engine/geom/color.h"

#include <algorithm>
#include <array>

namespace qm {

inline constexpr std::array<Color, 6> LAB_STAGE_COLORS = {Color::hex("#262922"), Color::hex("#16292c"),
                                                          Color::hex("#162a31"), Color::hex("#302b25"),
                                                          Color::hex("#14252b"), Color::hex("#1a282c")};

// The colour of mechanism `stage`, clamped to 0-5.
constexpr Color lab_stage_color(int stage)
{
    return LAB_STAGE_COLORS[static_cast<std::size_t>(
        std::clamp(stage, 0, static_cast<int>(LAB_STAGE_COLORS.size()) - 1))];
}

} // namespace qm
