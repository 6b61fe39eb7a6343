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
};

} // namespace qm
