// ObjectShapes: where the painter puts the objects of the parcel, box, cabinet, shelf,
// photo and bell views, and how far each timed motion has moved them, from the chapter's
// state alone. Plain arithmetic, shared by the painter and its tests; every rectangle a
// hotspot also uses comes from RainGeometry.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace qm {

class ObjectShapes {
public:
    // ---- the parcel ----
    static constexpr float FLAPS_MEET_X = 608.0f;
    static constexpr float STEP_TWO_OPEN = 0.4f; // how far a whole drag opens the flaps at step 2
    // How far the flaps stand open (0 shut, 1 folded back to the paper's edges): the phase
    // during "unwrap", 1 once the parcel is open, 0.4 × the pull at step 2, else 0.
    static float parcel_open(std::string_view motion, double phase, bool opened, int step, double pull);
    // The two flaps' corners at `open`, each a quadrilateral over the paper.
    static std::array<Vec2, 4> left_flap(float open);
    static std::array<Vec2, 4> right_flap(float open);
    // How far the cord is pulled: the phase during "cord_end" and "cord_loop", else the pull.
    static float cord_pull(std::string_view motion, double phase, double pull);
    // The cord's loose end: pulled out to the right at step 0, down at step 1.
    static Vec2 cord_tail(int step, float pull);
    static float cord_ring_radius(float pull) { return 17.0f + 4.0f * pull; }
    // The note card's two lines: the sentence broken after its first clause mark (a whole
    // character, never inside one); with no mark, or nothing after it, one line.
    static std::pair<std::string_view, std::string_view> note_lines(std::string_view sentence);

    // ---- the melody box ----
    static constexpr float SQUEEZE_DEPTH = 0.65f;
    static constexpr int FACES = 6;
    // The face the box shows: `face`, or from half-way through "turn" the face being turned
    // to, taken modulo 6 upward. A turn whose change is missing from `moves` shows `face`.
    static int shown_face(int face, int previous_face, std::span<const int> moves, std::string_view motion,
                          double phase);
    // The box's width factor: 1 − 0.65·|sin(π·phase)| during "turn", else 1.
    static float box_squeeze(std::string_view motion, double phase);
    // How far the drawer is out: the phase during "drawer", 1 once "box", else 0.
    static float drawer_open(std::string_view motion, double phase, bool box_open);
    // Dashes lit by the notes knocked: at most seven.
    static int lit_dashes(std::size_t knocked) { return knocked < 7 ? static_cast<int>(knocked) : 7; }

    // ---- the cabinet ----
    static constexpr float DOOR_WIDTH = 298.0f;
    static constexpr float DOOR_LEFT_X = 274.0f;
    static constexpr float DOOR_RIGHT_END = 882.0f;
    // How far the doors have opened: the phase during "cabinet", 1 once "score", else 0.
    static float cabinet_opened(std::string_view motion, double phase, bool score);
    static float door_width(float opened) { return DOOR_WIDTH * (1.0f - 0.94f * opened); }
    // The keyhole on the right door, and the turning key's far end.
    static Vec2 keyhole(float opened) { return Vec2(910.0f - door_width(opened), 403.0f); }
    static Vec2 key_end(float opened);

    // ---- the shelf ----
    static constexpr float BOOK_RISE = 33.0f, BOOK_DIP = 15.0f;
    // Where the book of `slot` stands: its slot, or during "books" on its way to the other
    // slot of the swap (the first rising, the second dipping). Moves that are missing or
    // name a slot outside 0..4 leave every book in its slot.
    static Vec2 book_at(int slot, std::span<const int> moves, std::string_view motion, double phase);
    // Whether the swap of `moves` is one the painter can show.
    static bool swap_shown(std::span<const int> moves, std::string_view motion);
    // A book's end heights as drawn: the model's, shown reversed from half-way through
    // "book_flip" of this slot (the model turns the book at the commit).
    static std::array<int, 2> shown_ports(std::array<int, 2> ports, bool flipping, double phase);
    // The height line of a port: 100 + 20·h below the book's top.
    static float port_y(int height) { return 100.0f + 20.0f * static_cast<float>(height); }
    // The second record's compartment at `k` (0 shut to 1 open) and the record in it.
    static Rect2 compartment(float k);

    // ---- the photo ----
    // The photo's width factor during "photo_flip", 1 otherwise.
    static float photo_width(std::string_view motion, double phase);
    static Rect2 photo_frame(std::string_view motion, double phase);

    // ---- the bell ----
    static constexpr double UNTIE_FREE_AT = 0.45;
    // The bell is free once the tag is out, or past the middle of "untie".
    static bool bell_untied(bool tag, std::string_view motion, double phase);
    // The falling tag during "untie" at `f`.
    static Rect2 falling_tag(float f);
    // The ribbon dropping away during "untie" at `f` (it also fades by 1 − f).
    static std::array<Vec2, 4> ribbon(float f);
};

} // namespace qm
