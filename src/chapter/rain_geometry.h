// RainGeometry: the chapter's static geometry, one source for the views' hotspots and the
// painter that draws under them. This part holds the old photo: its frame on the canvas,
// the picture inside it and the three details the player can inspect.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>
#include <string_view>

namespace qm {

class RainGeometry {
public:
    // ---- the old photo (design units unless said) ----
    static constexpr Rect2 PHOTO_RECT{189, 199, 476, 357};  // the photo's frame
    static constexpr Rect2 PHOTO_IMAGE{201, 211, 452, 333}; // the picture inside the frame
    static constexpr Vec2 PHOTO_SOURCE{480, 360};           // the picture's size, source pixels

    struct PhotoDetail {
        std::string_view id;
        Rect2 source; // source pixels of the picture
    };
    // In the order the photo view makes their hotspots.
    static constexpr std::array<PhotoDetail, 3> PHOTO_DETAILS{{
        {"hand", Rect2(283, 129, 37, 34)},
        {"ribbon", Rect2(261, 93, 26, 68)},
        {"threshold", Rect2(210, 267, 61, 38)},
    }};

    // Whether `id` names one of the photo's details.
    static bool is_photo_detail(std::string_view id);
    // A detail's rectangle on the canvas: its source rectangle scaled onto PHOTO_IMAGE. An id
    // that names no detail gets an empty rectangle at the origin.
    static Rect2 photo_detail(std::string_view id);

    // ---- the remembered walk and the door (design units, on the memory picture) ----
    // The three floor areas of the walk, in the order of `route_choices` of the
    // controller: the grass, the boards and the threshold.
    static constexpr std::array<std::array<Vec2, 4>, 3> ROUTE_POLYGONS{{
        {{{320, 479}, {467, 479}, {494, 568}, {296, 568}}},
        {{{525, 446}, {671, 446}, {697, 535}, {500, 535}}},
        {{{731, 413}, {877, 413}, {904, 502}, {706, 502}}},
    }};
    // What can be looked at by the door: the hand on its edge, the gap, the threshold and
    // the wind bell.
    static constexpr Rect2 MEMORY_HAND{564, 278, 54, 48};
    static constexpr Rect2 MEMORY_GAP{705, 302, 64, 62};
    static constexpr Rect2 MEMORY_STEP{493, 373, 74, 40};
    static constexpr Rect2 MEMORY_BELL{673, 174, 42, 112};

    // ---- the filing (design units) ----
    static constexpr Rect2 FILE_RECORD{348, 124, 272, 272};    // the record, where a press picks it
    static constexpr Rect2 SLEEVE_OPENING{235, 345, 432, 225}; // a release here puts it away
};

} // namespace qm
