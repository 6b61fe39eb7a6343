// The record views' figures as plain geometry, shared by the painter and its tests: the
// pieces of the second record (loose and placed), the glue left on a seam, the stylus of a
// trial spin, the seam loupe, the dragged piece's grab, the turntable's speed scale and the
// repair clip's knocks, the filed record's slide and the pickup tag's turn. Nothing here
// draws or allocates.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>
#include <string_view>
#include <utility>

namespace qm {

class RainState;

class RecordShapes {
public:
    // ---- the repair bench (design units) ----
    static constexpr Vec2 RECORD_CENTER{420, 389};
    static constexpr float MAT_RADIUS = 170.0f;
    static constexpr float PIECE_RADIUS = 165.0f;
    static constexpr float TRAY_RADIUS = 89.0f;
    static constexpr float TRAY_OUTLINE_RADIUS = 93.0f;
    static constexpr int WEDGE_ARC_POINTS = 19; // 60 degrees in 18 steps
    static constexpr int GROOVE_POINTS = 27;    // along one piece
    static constexpr float GLUE_FROM = 42.0f;   // glue runs along a seam's ray between these
    static constexpr float GLUE_TO = 166.0f;
    static constexpr float SCRAPED_MIN_SPAN = 2.0f; // a scraped span this short or less leaves the glue whole
    static constexpr float STYLUS_REACH = 115.0f;
    static constexpr float JAM_RING_REACH = 137.0f;
    static constexpr float SCRAPER_CIRCLE = 103.0f;
    static constexpr Vec2 SCRAPER_REST{846, 469};
    // The loupe: its panel, the half width and the reach of each side, the groove spacing
    // and the wobble's magnification.
    static constexpr Rect2 LOUPE{95, 232, 192, 67};
    static constexpr int LOUPE_POINTS = 17;
    static constexpr float LOUPE_SPAN_RAD = 0.14f;
    static constexpr float LOUPE_HALF = 90.0f;
    static constexpr float LOUPE_ROW = 13.0f;
    static constexpr float LOUPE_GAIN = 1.8f;
    static constexpr float LOUPE_CENTRE_X = 191.0f;
    static constexpr float LOUPE_RING_REACH = 145.0f;

    // A wedge of `arc` points (the centre comes first): the piece's 60 degrees from
    // seam_angle(id) turned by `steps` thirds of a turn.
    using Wedge = std::array<Vec2, WEDGE_ARC_POINTS + 1>;
    using Groove = std::array<Vec2, GROOVE_POINTS>;
    static Wedge wedge(Vec2 c, float r, double start_angle);
    static double piece_start(int id, int steps);
    // Groove g of a loose piece: its own pattern, turned with it.
    static Groove loose_groove(Vec2 c, float r, int id, int steps, int g);
    // Groove g of piece `id` set in `slot` with `rotation` thirds of a turn: the pattern the
    // piece carries from its own angles, shown in the slot's place.
    static Groove placed_groove(Vec2 c, float r, int slot, int id, int rotation, int g);
    // The glue left on a seam by its scraped trace [low, high] (initially [180, 0]): up to
    // two spans of radii.
    struct GlueSpans {
        int count = 0;
        std::array<std::pair<float, float>, 2> spans{};
    };
    static GlueSpans glue_left(double low, double high);
    // The stylus during "test_record" (a full turn) or "record_jam" (to `trial_seam`) at
    // `phase`; how far it has turned (radians, clockwise from the top) and its tip.
    static float stylus_turn(std::string_view motion, double phase, int trial_seam);
    static Vec2 stylus_tip(std::string_view motion, double phase, int trial_seam);
    // Point n (0..16) of groove g on `side` (0 before the seam, 1 after it) of the loupe,
    // for piece `id` in `slot` turned by `rotation`.
    static Vec2 loupe_point(int seam, int side, int slot, int id, int rotation, int g, int n);
    // The offset of a dragged piece from the pointer: a tray piece keeps where it was
    // picked, a piece lifted off the base follows with its tip.
    static Vec2 drag_grab(int id, bool from_base, Vec2 held_from);
    // A rotation read safely: 0 for an id outside the record.
    static int rotation_of(const RainState& model, int id);
    // The piece in slot `slot`, or -1 for an empty slot or a slot outside the record.
    static int piece_in(const RainState& model, int slot);
    static bool is_piece(int id) { return id >= 0 && id < 6; }

    // ---- the turntable ----
    static constexpr Vec2 PLATTER{406, 388};
    static constexpr float PLAYER_RADIUS = 137.0f;
    static constexpr Vec2 LIFT_REACH{95, -128};
    static constexpr float TURN_RATE = 0.55f; // radians per second while a recording plays
    static constexpr Vec2 TONEARM_PIVOT{701, 270};
    static constexpr float TONEARM_ON = 0.1f, TONEARM_OFF = -0.38f;
    static constexpr float SCALE_LEFT = 508.0f, SCALE_SPAN = 232.0f, SCALE_Y = 506.0f;
    static constexpr int SCALE_TICKS = 21;
    static constexpr float SCALE_TICK_STEP = 11.6f;
    static float lift(std::string_view motion, double phase);
    static float slider_x(double speed);
    // The repair clip's knocks: dark tick k on the upper row, copper tick k on the lower.
    static float dark_tick_x(int k);
    static float copper_tick_x(int k, double speed, int record_offset);

    // ---- the filing and the ending ----
    static constexpr Rect2 TAG{764, 283, 318, 151};
    static constexpr int TAG_FIRST_LINE = 11; // characters on the kept memory's first line
    static float file_slide(std::string_view motion, double phase, bool filed);
    static Vec2 file_record_centre(float slide, Vec2 drag_offset);
    // The tag's width factor, and whether it shows its back, during or outside "tag_flip".
    static float tag_width(std::string_view motion, double phase);
    static bool tag_shows_back(std::string_view motion, double phase, bool back, bool previous_back);
    // `text` split after `count` code points (never inside one); the second part may be
    // empty.
    static std::pair<std::string_view, std::string_view> split_after(std::string_view text, int count);
};

} // namespace qm
