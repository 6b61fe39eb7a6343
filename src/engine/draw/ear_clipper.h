// EarClipper: triangulates a simple polygon (convex or concave, either winding) by
// cutting ears; enough for the hand-made outlines the views fill.
#pragma once

#include "engine/geom/vec2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

class EarClipper {
public:
    // Appends index triples into `points` to `out`; false when fewer than 3 points or the
    // outline is degenerate (then whatever could be cut is still appended).
    static bool triangulate(std::span<const Vec2> points, std::vector<std::uint32_t>& out);
    // The same with the caller's working ring, which keeps its capacity between calls.
    static bool triangulate(std::span<const Vec2> points, std::vector<std::uint32_t>& out,
                            std::vector<std::uint32_t>& ring);
};

} // namespace qm
