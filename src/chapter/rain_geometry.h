// RainGeometry: the chapter's static geometry, one source for the views' hotspots and the
// painter that draws under them: the old photo (its frame on the canvas, the picture inside
// it and the three details the player can inspect) and the second record on the repair
// bench (its seams, sectors, grooves and the tray its pieces rest in).
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>
#include <string_view>
#include <vector>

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

    // ---- the object views: the parcel, box, cabinet, shelf and bell (design units) ----
    // What the opened parcel holds, each drawn where its hotspot lies.
    static constexpr Rect2 PARCEL_RECORD{315, 280, 222, 222};
    static constexpr Rect2 PARCEL_PHOTO{590, 276, 172, 146};
    static constexpr Rect2 PARCEL_BOX{781, 358, 144, 154};
    static constexpr Rect2 NOTE_CARD{797, 530, 203, 67};
    // The paper under the note's and the receipt's words.
    static constexpr Rect2 LETTER_PAPER{214, 198, 830, 393};
    // The melody box: where it stands, the face plate that is knocked (unsqueezed), and the
    // key lying in the open drawer.
    static constexpr Vec2 BOX_AT{451, 385};
    static constexpr Rect2 KNOCK_PLATE{332, 317, 236, 174};
    static constexpr Rect2 DRAWER_KEY{389, 534, 143, 47};
    // The cabinet: the shut doors' keyhole, and the score paper inside.
    static constexpr Rect2 CABINET_KEYHOLE{580, 368, 65, 91};
    static constexpr Rect2 CABINET_SCORE{347, 305, 339, 127};
    // The shelf: slot i is BOOK_SLOT moved BOOK_STEP to the right per slot; the latch of the
    // back board at the right end.
    static constexpr Rect2 BOOK_SLOT{491, 254, 88, 257};
    static constexpr float BOOK_STEP = 114.0f;
    static constexpr Rect2 SHELF_LATCH{1080, 250, 47, 262};
    // The ribbon round the bell's clapper.
    static constexpr Rect2 BELL_RIBBON{496, 327, 123, 169};

    static constexpr Rect2 book_slot(int slot)
    {
        return Rect2(BOOK_SLOT.position + Vec2(BOOK_STEP * static_cast<float>(slot), 0.0f), BOOK_SLOT.size);
    }

    // ---- the filing (design units) ----
    static constexpr Rect2 FILE_RECORD{348, 124, 272, 272};    // the record, where a press picks it
    static constexpr Rect2 SLEEVE_OPENING{235, 345, 432, 225}; // a release here puts it away
    // ---- the second record on the repair bench (rain_geometry_record.cpp) ----
    // Screen angles grow clockwise from 0 pointing right, so -90 degrees points straight up.
    // Seam i is the ray from the base's centre at seam_angle(i); sector k lies clockwise
    // between seam k and seam k + 1.
    static constexpr Vec2 RECORD_CENTER{420, 389};
    static constexpr float RECORD_REACH = 170.0f; // the base takes releases within it
    static constexpr float GLUE_INNER = 40.0f;    // glue lies between these radii
    static constexpr float GLUE_OUTER = 168.0f;
    static constexpr float GLUE_REACH = 13.0f; // and within this of a seam's ray
    static constexpr int SECTORS = 6;
    static constexpr double SECTOR_DEGREES = 60.0;
    static constexpr double ROTATION_DEGREES = 120.0; // one rotation step of a piece
    static constexpr int OUTLINE_ARC_POINTS = 25;
    static constexpr double OUTLINE_ARC_STEP_DEGREES = 2.5;
    static constexpr int GROOVES = 4;
    // Tray pieces: two columns of three, even ids on the left.
    static constexpr Vec2 TRAY_ORIGIN{804, 262};
    static constexpr Vec2 TRAY_STEP{204, 124};
    static constexpr float TRAY_REACH = 94.0f;  // a tray piece takes presses within it
    static constexpr float TRAY_RADIUS = 89.0f; // and is drawn this large

    // Seam `index`'s angle in radians: -90 degrees + 60 degrees per seam.
    static double seam_angle(int index);
    // A closed wedge: the centre, 25 arc points 2.5 degrees apart from seam_angle(id) + 120
    // degrees per rotation step (60 degrees in all), and the centre again.
    static std::vector<Vec2> sector_outline(Vec2 center, float radius, int id, int rotation_steps = 0);
    // The radius of groove 0..3 at `angle` (radians, of the whole record) on a piece of
    // `radius`.
    static double groove_radius(double radius, int groove, double angle);
    // Where piece `id` rests in the tray.
    static Vec2 tray_center(int id);
    // The seam whose ray lies nearest in angle to `offset` (a point taken from the centre).
    static int nearest_seam(Vec2 offset);
    // How far `offset` lies from the line of seam `index` (the absolute cross product with
    // its unit direction).
    static float seam_distance(Vec2 offset, int index);
    // The base's sector under `p`, or -1 beyond RECORD_REACH (there is no inner limit).
    static int sector_at(Vec2 p);
    // Whether `p` lies on the tray piece `id` turned by `rotation_steps`: within TRAY_REACH of
    // its tray centre and inside the 60 degrees of its wedge.
    static bool on_tray_piece(Vec2 p, int id, int rotation_steps);
    // `degrees` taken round into [0, 360).
    static double wrap_degrees(double degrees);
};

} // namespace qm
