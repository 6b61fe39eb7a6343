// ObjectContours: the glow outlines of the chapter's hotspots, by view and caption: drawn
// polygons, rectangles, rings, and the outlines of a picture's opaque pixels. A hotspot of
// any other caption gets none (and so no glow). Traced pictures are kept for the whole run.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace qm {

class ObjectHit;
class RainState;
class ResourceCache;

class ObjectContours {
public:
    using Contour = std::vector<Vec2>;

    static constexpr int RING_POINTS = 96;
    static constexpr float GRID = 2.0f;            // design units every point snaps to
    static constexpr float TRACE_TOLERANCE = 0.6f; // picture pixels
    static constexpr float MIN_DOUBLED_AREA = 6.0f;
    static constexpr std::size_t MIN_POINTS = 4;

    // A traced picture: its size in pixels and the outlines of its opaque areas.
    struct Traced {
        Vec2 size;
        std::vector<Contour> outlines;
    };
    // Picture path → traced outlines, filled once per path for the run (a picture that does
    // not load is kept as empty).
    static std::unordered_map<std::string, Traced> alpha_cache;

    // Appends the closed outlines of `caption` on `view` to the hotspot's glow contours, in
    // the hotspot's own coordinates (its position must be set). Pictures come from `pictures`.
    static void attach(ObjectHit& hit, const std::string& view, const std::string& caption, const RainState& model,
                       ResourceCache& pictures);
    // The same outlines in design units.
    static std::vector<Contour> outlines(const std::string& view, const std::string& caption, const RainState& model,
                                         ResourceCache& pictures);

    // ---- the builders --------------------------------------------------------------------------
    static Contour polygon(std::vector<Vec2> points);
    // RING_POINTS points on the circle, each snapped to GRID.
    static Contour ring(Vec2 center, float radius);
    // The rectangle's four corners.
    static Contour paper(Rect2 rect);
    // The picture's outlines mapped into `rect` and snapped to GRID; tiny slivers left out.
    static std::vector<Contour> sprite(const std::string& path, Rect2 rect, ResourceCache& pictures);
    // The traced picture (from the cache after the first time).
    static const Traced& traced(const std::string& path, ResourceCache& pictures);

    static float snap(float value);
};

} // namespace qm
