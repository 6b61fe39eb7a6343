// Rules, saved form and validation of the memory climax.
#include "models/late/climax.h"

#include <algorithm>

namespace qm {
namespace {

constexpr std::string_view WRONG_TITLE = "这个名字和录音里的声音对不上，再听一遍试试";
constexpr std::string_view NOT_HEARD = "请先点击试听本段录音，声音文字将记录在下方";
constexpr std::string_view NOT_NAMED = "先给这段录音写下名字，再放到照片下面";
constexpr std::string_view SLOT_EMPTY = "尚有照片未分配录音，请选中录音后点击照片下方的空位";
constexpr std::string_view WRONG_ORDER = "录音与照片场景不匹配，请对照门铃完整度与脚步状态重新排列";
constexpr std::string_view NOT_ALIGNED = "三组敲击尚未对齐，请移动下方两条胶片，使三处敲击声完全重合";

// The only setting at which the three tracks knock together.
constexpr std::array<int, Climax::TRACKS> ALIGNED = {0, 6, 3};

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Non-negative remainder of a + b modulo m, for any int b (no overflow).
int wrap_add(int a, int b, int m)
{
    // Both operands are reduced before the sum, so a huge b cannot overflow it. C++ keeps the sign
    // of the dividend, hence the correction: 1 + -3 modulo 8 gives -2, then 6.
    int r = (a % m + b % m) % m;
    return r < 0 ? r + m : r;
}

// Must keep the order of Climax::STAGES: read_saved casts an index in that list to this number,
// and restore turns it back into a name. The range tests on stages rely on the order too.
enum Stage { COLLECT, ALIGN, OVERLOAD, HEARTBEAT, REVEAL, CHOOSE, RESOLVED };

// Everything a valid saved form holds, read once by valid and by restore.
struct Saved {
    // The defaults only hold until the read; a successful read_saved fills every field.
    int stage = 0;
    std::array<int, Climax::SLOTS> slots{};
    std::array<int, Climax::TRACKS> shifts{};
    std::array<bool, Climax::RECORDINGS> heard{};
    std::array<bool, Climax::RECORDINGS> named{};
    int taps = 0;
    int choice = -1;
};

// The checks of a saved form, in their order; false at the first that fails.
bool read_saved(const Json& d, Saved& s)
{
    // An object with a known stage.
    auto stage = json::get_one_of(d, "stage", Climax::STAGES);
    if (!stage)
        return false;
    s.stage = static_cast<int>(*stage);
    // Slots and shifts.
    if (!json::read_ints(d, "slots", -1, Climax::RECORDINGS - 1, s.slots) ||
        !json::read_ints(d, "shifts", 0, Climax::CYCLE_TICKS - 1, s.shifts))
        return false;
    // No recording in two slots.
    for (int a = 0; a < Climax::SLOTS; ++a)
        for (int b = a + 1; b < Climax::SLOTS; ++b)
            if (s.slots[a] >= 0 && s.slots[a] == s.slots[b])
                return false;
    if (!json::read_bools(d, "heard", s.heard))
        return false;
    // Named, or heard standing in for saves older than it; never named unheard.
    if (const Json* named = json::member(d, "named")) {
        auto read = json::bool_array<Climax::RECORDINGS>(*named);
        if (!read)
            return false;
        s.named = *read;
    } else {
        // Without this, an older save with placed recordings would fail the check below that
        // placed ones are named.
        s.named = s.heard;
    }
    for (int i = 0; i < Climax::RECORDINGS; ++i)
        if (s.named[i] && !s.heard[i])
            return false;
    // Placed recordings are named.
    for (int slot : s.slots)
        if (slot >= 0 && !s.named[slot])
            return false;
    // These are the widest ranges; the stage checks further down narrow them.
    if (!json::read_int(d, "taps", 0, Climax::TAPS_NEEDED, s.taps) ||
        !json::read_int(d, "choice", -1, Climax::MEMORY_COUNT - 1, s.choice))
        return false;
    // Track 0 is the fixed reference.
    if (s.shifts[0] != 0)
        return false;
    // After "collect" the photos hold the right recordings, all heard.
    if (s.stage > COLLECT) {
        // splice lets only this order through, and place refuses to change it afterwards.
        if (s.slots != Climax::ORDER)
            return false;
        for (int id : Climax::ORDER)
            if (!s.heard[id])
                return false;
    }
    // From the swell on the tracks are aligned.
    if (s.stage >= OVERLOAD && s.shifts != ALIGNED)
        return false;
    // Taps by stage.
    if (s.stage >= REVEAL && s.taps != Climax::TAPS_NEEDED)
        return false;
    // Taps are counted in "heartbeat" alone, so none can exist before it.
    if (s.stage <= OVERLOAD && s.taps != 0)
        return false;
    // The last needed tap moves on to "reveal" in the same call, so a full count never stays in
    // "heartbeat".
    if (s.stage == HEARTBEAT && s.taps > Climax::TAPS_NEEDED - 1)
        return false;
    // A choice exactly when resolved.
    if ((s.stage == RESOLVED) != (s.choice != -1))
        return false;
    return true;
}

} // namespace

// Has no stage check, so listening again later is allowed; it can only add to heard, which no
// saved-form rule forbids.
void Climax::listen(int id)
{
    error.clear();
    if (!in_range(id, 0, RECORDINGS - 1))
        return;
    heard[id] = true;
}

// An unheard recording is refused without a message. A wrong title sets WRONG_TITLE but does not
// take away a name given earlier.
bool Climax::remember(int id, int title_id)
{
    error.clear();
    if (stage != "collect" || !in_range(id, 0, RECORDINGS - 1) || !heard[id])
        return false;
    if (title_id != id) {
        error = WRONG_TITLE;
        return false;
    }
    named[id] = true;
    return true;
}

// The hearing check comes before the naming check, so the message names the first step still to be
// done.
bool Climax::place(int id, int slot)
{
    error.clear();
    if (stage != "collect" || !in_range(id, 0, RECORDINGS - 1) || !in_range(slot, 0, SLOTS - 1))
        return false;
    if (!heard[id]) {
        error = NOT_HEARD;
        return false;
    }
    if (!named[id]) {
        error = NOT_NAMED;
        return false;
    }
    // If the recording already lies under a photo, that photo receives whatever the target slot
    // holds, possibly -1. With slots {2, 0, -1}, placing 0 in slot 0 gives {0, 2, -1}. A recording
    // coming from outside simply displaces the occupant, and either way no recording ends up in
    // two slots, which read_saved would refuse.
    auto from = std::find(slots.begin(), slots.end(), id);
    if (from != slots.end())
        *from = slots[slot];
    slots[slot] = id;
    return true;
}

// Empty slots are looked for first because an unfilled row also differs from ORDER and would
// otherwise get the wrong message.
bool Climax::splice()
{
    error.clear();
    if (stage != "collect")
        return false;
    if (std::find(slots.begin(), slots.end(), -1) != slots.end()) {
        error = SLOT_EMPTY;
        return false;
    }
    if (slots != ORDER) {
        error = WRONG_ORDER;
        return false;
    }
    stage = "align";
    return true;
}

// Track 0 is refused because the others are lined up against it, and read_saved rejects a save in
// which it has moved.
void Climax::shift_track(int id, int amount)
{
    error.clear();
    if (stage != "align" || !in_range(id, 1, TRACKS - 1))
        return;
    shifts[id] = wrap_add(shifts[id], amount, CYCLE_TICKS);
}

// Adds base and shift to each tick of PATTERN within the cycle. Track 2 unshifted knocks at 5, 0
// and 2, returned as {0, 2, 5}. Sorting matters because combine compares whole lists, and wrapping
// changes their order.
std::vector<int> Climax::pulse_positions(int id) const
{
    std::vector<int> ticks;
    if (!in_range(id, 0, TRACKS - 1))
        return ticks;
    ticks.reserve(PATTERN.size());
    for (int p : PATTERN)
        ticks.push_back(wrap_add(p + BASE[id], shifts[id], CYCLE_TICKS));
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

bool Climax::combine()
{
    error.clear();
    if (stage != "align")
        return false;
    // The gaps in PATTERN are uneven, so two tracks match only when base plus shift agree modulo
    // 8. That needs 2 + 6 for track 1 and 5 + 3 for track 2, the values in ALIGNED; a change to
    // PATTERN or BASE must keep the two in step.
    auto reference = pulse_positions(0);
    if (pulse_positions(1) != reference || pulse_positions(2) != reference) {
        error = NOT_ALIGNED;
        return false;
    }
    stage = "overload";
    return true;
}

// Does nothing in any other stage, so a repeated call cannot skip ahead.
void Climax::reach_heartbeat()
{
    error.clear();
    if (stage == "overload")
        stage = "heartbeat";
}

bool Climax::tap()
{
    error.clear();
    if (stage != "heartbeat")
        return false;
    // A negative count is treated as zero, and the result stops at TAPS_NEEDED.
    taps = std::min(TAPS_NEEDED, std::max(taps, 0) + 1);
    if (taps >= TAPS_NEEDED)
        stage = "reveal";
    return true;
}

void Climax::reveal_finished()
{
    error.clear();
    if (stage == "reveal")
        stage = "choose";
}

bool Climax::keep(int id)
{
    error.clear();
    if (stage != "choose" || !in_range(id, 0, MEMORY_COUNT - 1))
        return false;
    // Choice and stage change together, since a saved form may hold a choice only when resolved.
    choice = id;
    stage = "resolved";
    return true;
}

Json Climax::data() const
{
    Json d = Json::object();
    // The stage is saved by name, so old saves do not depend on its position in STAGES.
    d["stage"] = stage;
    d["slots"] = slots;
    d["heard"] = heard;
    d["named"] = named;
    d["shifts"] = shifts;
    d["taps"] = taps;
    d["choice"] = choice;
    return d;
}

bool Climax::valid(const Json& d)
{
    Saved s;
    return read_saved(d, s);
}

bool Climax::restore(const Json& d)
{
    // Everything is read into a local copy first, so a refused form leaves the current progress
    // untouched.
    Saved s;
    if (!read_saved(d, s))
        return false;
    stage = STAGES[s.stage];
    slots = s.slots;
    heard = s.heard;
    named = s.named;
    shifts = s.shifts;
    taps = s.taps;
    choice = s.choice;
    return true;
}

} // namespace qm
