// The overload chapter: sixteen stages from a new parcel through the ropes, the copper
// rings, the black needle, the swell, the heartbeat, the six-source routing and the
// engraving to the new record sealed in its box and sent on.
#pragma once

#include "engine/geom/vec2.h"
#include "engine/io/json.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Progress and rules only; the screen plays it and the chapter model saves it (nested
// under "overload"). Rule methods return false (or do nothing) on refusal and leave every
// field but `error` as it was; each one starts by clearing `error`, so a silent refusal
// never shows an older message.
class Overload {
public:
    static constexpr int ROPES = 3;
    static constexpr int RINGS = 3;
    static constexpr int RING_STEPS = 8; // a ring turns in eighths
    static constexpr int SOURCES = 6;    // memory sources, each also a junction
    static constexpr int SETTINGS = 3;   // settings of one junction
    static constexpr int NEEDLE = 6;     // the node at the needle centre
    static constexpr int TAPS_NEEDED = 3;
    static constexpr int BEATS_NEEDED = 3;
    static constexpr int SEAL_STEPS = 4;
    static constexpr int LANE_CAPACITY = 3; // routes one inner lane can carry
    static constexpr int ARRIVAL_BEATS = 3;
    static constexpr int AWAKENING_BEATS = 5;
    static constexpr float PULL_MIN_ALONG = 65.0f;  // design units
    static constexpr float PULL_MAX_ACROSS = 90.0f; // design units

    // The stages in order.
    static constexpr std::array<std::string_view, 16> STAGES = {
        "arrival",   "unwrap",  "contents",  "rings",   "needle",  "lake", "awakening", "surge",
        "threshold", "retreat", "heartbeat", "develop", "routing", "etch", "seal",      "waiting"};

    // Rope 1 first, then rope 2, then rope 0.
    static constexpr std::array<int, ROPES> KNOT_ORDER = {1, 2, 0};
    // Outward pull of each rope in design units (y down): left, right, down.
    static constexpr std::array<Vec2, ROPES> KNOT_DIR = {Vec2{-90.0f, 0.0f}, Vec2{90.0f, 0.0f}, Vec2{0.0f, 95.0f}};
    // Groove length in eighths of a turn of the outer, middle and inner ring.
    static constexpr std::array<int, RINGS> RING_SPANS = {2, 3, 2};
    // For each junction, the node each of its settings 0, 1, 2 leads to.
    static constexpr std::array<std::array<int, SETTINGS>, SOURCES> NEXT = {
        {{1, 3, 2}, {0, 4, 2}, {1, 5, 3}, {0, 5, 4}, {3, 6, 1}, {2, 6, 4}}};

    // Texts by memory source 0..5: short names and the swell's narration lines.
    static const std::array<std::string_view, SOURCES> NAMES;
    static const std::array<std::string_view, SOURCES> LINES;

    // What the routing analysis finds for one setting of the six junctions.
    struct Analysis {
        bool ok = false;                             // no loops, both lanes within capacity
        std::array<std::vector<int>, SOURCES> paths; // by source; ends in NEEDLE when it arrives
        std::array<int, 2> loads = {0, 0};           // routes through lane A (junction 4), B (5)
        std::vector<int> loops;                      // sources that circle back, ascending
    };

    std::string stage = "arrival";
    int beat = 0; // narration beat in "arrival" (0..2) and "awakening" (0..4)
    int knot = 0; // ropes untied 0..3
    bool photo_seen = false;
    std::array<int, RINGS> rings = {3, 6, 1}; // eighths 0..7, outer to inner
    bool needle_taken = false;
    int taps = 0;                                         // heartbeat taps 0..3
    std::array<int, SOURCES> routes = {0, 0, 0, 0, 0, 0}; // junction settings 0..2
    int pressed_beats = 0;                                // engraved beats 0..3
    int seal_step = 0;                                    // repacking steps done 0..4
    bool tried_stop = false;
    std::string error; // last refusal's message; never saved

    bool advance_story();
    // Pulls rope id by a movement in design units; it counts when the movement runs at
    // least PULL_MIN_ALONG outward along the rope and strays at most PULL_MAX_ACROSS from it.
    bool pull(int id, Vec2 movement);
    void inspect_photo();
    bool open_box();
    // Whether rings at these positions connect the top entry to the centre clasp.
    static bool rings_open(const std::array<int, RINGS>& values);
    // Turns ring id by any number of eighths, wrapping around.
    void turn_ring(int id, int amount);
    bool release_lid();
    bool take_needle();
    bool mount();
    bool lower();
    void surge_finished();
    bool stop_turntable();
    bool continue_record();
    bool return_to_choice();
    bool tap();
    void developed();
    // Follows every source through the junctions. A setting outside 0..2 leads nowhere:
    // its source never reaches the needle and is counted among the loops.
    static Analysis analyse(const std::array<int, SOURCES>& values);
    // Turns junction id by any number of settings, wrapping around.
    void turn_route(int id, int amount = 1);
    bool test_routes();
    bool press_beat();
    // One repacking step; the steps come in order 0, 1, 2, 3.
    bool seal(int action);

    // The saved form, keys in the saved order; every key is required.
    Json data() const;
    static bool valid(const Json& d);
    // Loads a saved form; refuses (false) anything valid refuses, changing nothing.
    // `error` is kept either way.
    bool restore(const Json& d);
};

} // namespace qm
