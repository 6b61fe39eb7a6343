// SceneGeometry: the outlines of the shop rooms' objects, keyed by their hotspot captions.
// The same outline is the hotspot's hit polygon and the shape the world view paints.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <span>
#include <string_view>
#include <vector>

namespace qm {

class SceneGeometry {
public:
    struct Outline {
        std::string_view caption;
        std::string_view room; // "counter", "workbench" or "archive"
        std::span<const Vec2> points;
    };

    // A fresh copy of the caption's outline; empty for a caption not in the table.
    static std::vector<Vec2> polygon(std::string_view caption);
    // The smallest axis-aligned rectangle holding every point; an empty list gives an
    // empty rectangle at the origin.
    static Rect2 bounds(std::span<const Vec2> points);
    // Every outline, in table order.
    static std::span<const Outline> table();
};

} // namespace qm
