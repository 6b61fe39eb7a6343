// The memory climax: five recordings heard, named and placed under three photos, three
// knock tracks lined up, the swell, three heartbeat taps and the one memory kept.
#pragma once

#include "engine/io/json.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Progress and rules only; the screen plays it and the chapter model saves it (nested
// under "climax"). Rule methods return false (or do nothing) on refusal and leave every
// field but `error` as it was; each one starts by clearing `error`, so a silent refusal
// never shows an older message.
class Climax {
public:
    static constexpr int RECORDINGS = 5;
    static constexpr int SLOTS = 3;
    static constexpr int TRACKS = 3;
    static constexpr int MEMORY_COUNT = 3;
    static constexpr int CYCLE_TICKS = 8; // one knock cycle
    static constexpr int TAPS_NEEDED = 3;

    static constexpr std::array<std::string_view, 7> STAGES = {"collect", "align",  "overload", "heartbeat",
                                                               "reveal",  "choose", "resolved"};

    // Texts, by recording id 0..4 (titles and sound descriptions) and by memory 0..2.
    static const std::array<std::string_view, RECORDINGS> TITLES;
    static const std::array<std::string_view, RECORDINGS> SOUNDS;
    static const std::array<std::string_view, MEMORY_COUNT> MEMORIES;
    static const std::array<std::string_view, MEMORY_COUNT> CAPTIONS;

    // The recording that belongs under photo slot 0, 1 and 2.
    static constexpr std::array<int, SLOTS> ORDER = {2, 0, 4};
    // Ticks of the 8-tick cycle on which every track knocks, before its base and shift.
    static constexpr std::array<int, 3> PATTERN = {0, 3, 5};
    // Base offset in ticks of tracks 0, 1 and 2.
    static constexpr std::array<int, TRACKS> BASE = {0, 2, 5};

    std::string stage = "collect";
    std::array<int, SLOTS> slots = {-1, -1, -1}; // recording under each photo, or -1
    std::array<bool, RECORDINGS> heard = {};
    std::array<bool, RECORDINGS> named = {};
    std::array<int, TRACKS> shifts = {0, 0, 0}; // ticks 0..7; track 0 stays 0
    int taps = 0;                               // heartbeat taps 0..3
    int choice = -1;                            // the kept memory, or -1
    std::string error;                          // last refusal's message; never saved

    // Marks a recording as heard, in any stage; other ids are ignored.
    void listen(int id);
    // Gives recording id the title title_id (it must be its own title).
    bool remember(int id, int title_id);
    // Places a recording under a photo; a recording already placed elsewhere swaps.
    bool place(int id, int slot);
    // Joins the three placed recordings; moves to "align".
    bool splice();
    // Moves knock track 1 or 2 by any number of ticks, wrapping around the cycle.
    void shift_track(int id, int amount);
    // The sorted knock ticks of track id (0..2); empty for any other id.
    std::vector<int> pulse_positions(int id) const;
    // Plays the three tracks together; they must knock on the same ticks.
    bool combine();
    // The swell has run out: "overload" becomes "heartbeat".
    void reach_heartbeat();
    bool tap();
    // The films have developed: "reveal" becomes "choose".
    void reveal_finished();
    // Keeps memory id 0..2; the climax is resolved.
    bool keep(int id);

    // The saved form, keys in the saved order.
    Json data() const;
    // Whether d is a saved form that can be restored (a save older than "named" is read
    // with "heard" standing in for it).
    static bool valid(const Json& d);
    // Loads a saved form; refuses (false) anything valid refuses, changing nothing.
    // `error` is kept either way.
    bool restore(const Json& d);
};

} // namespace qm
