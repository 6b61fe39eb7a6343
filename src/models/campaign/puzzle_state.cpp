// PuzzleState: the rules of the six mechanisms.
#include "models/campaign/puzzle_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qm {

// Judges input for six mechanisms whose members sit side by side in one object. enter() starts a
// visit from defaults, the rule methods check their preconditions before changing members, and the
// winning step calls finish(), which sets solved[stage]. The rule methods don't look at `stage`,
// so the matching mechanism must be entered first, or the completion is credited to another one.
std::string_view PuzzleState::material_name(Material material)
{
    switch (material) {
    case Material::Start: return "start";
    case Material::Wood: return "wood";
    case Material::Metal: return "metal";
    case Material::Water: return "water";
    case Material::Glass: return "glass";
    }
    return "start";
}

bool PuzzleState::on_floor(Tile t) { return t.x >= 0 && t.x < FLOOR_COLUMNS && t.y >= 0 && t.y < FLOOR_ROWS; }

bool PuzzleState::is_action(std::string_view action)
{
    return std::find(REPLAY.begin(), REPLAY.end(), action) != REPLAY.end();
}

bool PuzzleState::in_range(Vec2 machine) { return machine.distance_to(RECEIVER) < RECEIVER_RANGE; }

bool PuzzleState::is_source(std::string_view source) { return source == "A" || source == "B" || source == "C"; }

void PuzzleState::enter(int index)
{
    // A new object resets the members of all mechanisms at once; one that should outlast a visit
    // has to be copied here. The clamp keeps `stage` a valid index into `solved`: 9 becomes 5, -1
    // becomes 0.
    PuzzleState fresh;
    fresh.stage = std::clamp(index, 0, MECHANISM_COUNT - 1);
    fresh.solved = solved;
    fresh.muted = muted;
    *this = std::move(fresh);
}

void PuzzleState::finish() { solved[static_cast<std::size_t>(stage)] = true; }

// ---- mechanism 0 -------------------------------------------------------------------------------

std::string PuzzleState::knock(int index)
{
    if (index < 0 || index >= BOARD_COUNT)
        return "";
    // With the strip in use a knock is a pry, and board 4 gives way only after a bare-handed knock
    // has set hollow_heard.
    if (tool && tool_selected) {
        if (index == HOLLOW_BOARD && hollow_heard) {
            recorder = true;
            finish();
            return std::string(KNOCK_PRIED);
        }
        return std::string(KNOCK_NO_SEAM);
    }
    if (index == HOLLOW_BOARD) {
        hollow_heard = true;
        return std::string(KNOCK_HOLLOW);
    }
    return std::string(KNOCK_SOLID);
}

// ---- mechanism 1 -------------------------------------------------------------------------------

bool PuzzleState::walk(Tile next)
{
    // on_floor comes first so that FLOOR is not indexed out of bounds. The sum must be exactly 1,
    // which refuses diagonals (2) and standing still (0).
    if (!on_floor(next) || std::abs(next.x - tile.x) + std::abs(next.y - tile.y) != 1)
        return false;
    tile = next;
    steps.push_back(FLOOR[static_cast<std::size_t>(next.y)][static_cast<std::size_t>(next.x)]);
    visited.push_back(next);
    return true;
}

bool PuzzleState::lift_floor()
{
    // Materials count, not tiles: (1,2), then (1,1) or (2,2), then (2,1), (2,0), (3,0) reads wood,
    // wood, metal, water, wood either way. The length must match too, so a stray step spoils the
    // walk until back_to_door().
    if (tile != ROUTE_END || !std::equal(steps.begin(), steps.end(), ROUTE.begin(), ROUTE.end()))
        return false;
    finish();
    return true;
}

void PuzzleState::back_to_door()
{
    tile = DOOR_TILE;
    steps.clear();
    visited = {DOOR_TILE};
}

// ---- mechanism 2 -------------------------------------------------------------------------------

bool PuzzleState::discs_aligned() const { return rotations == DISC_TARGET; }

bool PuzzleState::symbol_input(int symbol)
{
    if (!discs_aligned() || symbol < CIRCLE || symbol > TRIANGLE)
        return false;
    symbols.push_back(symbol);
    if (symbols.size() < DISC_READING.size())
        return false;
    // Judged at the third symbol, 1, 0, 2 being right, and before the list is emptied for the next
    // try.
    bool right = std::equal(symbols.begin(), symbols.end(), DISC_READING.begin(), DISC_READING.end());
    symbols.clear();
    if (right)
        finish();
    return right;
}

// ---- mechanism 3 -------------------------------------------------------------------------------

bool PuzzleState::act(std::string_view action)
{
    if (!is_action(action))
        return false;
    sequence.emplace_back(action);
    if (action == "half")
        drawer = 1;
    else if (action == "full")
        drawer = 2;
    if (sequence.size() < REPLAY.size())
        return false;
    if (std::equal(sequence.begin(), sequence.end(), REPLAY.begin(), REPLAY.end())) {
        finish();
        return true;
    }
    sequence.clear();
    drawer = 0;
    return false;
}

// ---- mechanism 4 -------------------------------------------------------------------------------

bool PuzzleState::tick(double delta)
{
    if (!armed || !ringing || !std::isfinite(delta) || delta < 0.0)
        return false;
    // Time adds up over calls, and a break in the ringing keeps what was captured so far.
    capture_time += delta;
    // Frame times summed to two seconds may fall short of it by a rounding error.
    if (capture_time < SAMPLE_S - 1e-9)
        return false;
    capture_time = SAMPLE_S;
    armed = false;
    sample = true;
    return true;
}

// The recorder starts about 493 units from the receiver (483 across, 100 down), so it has to be
// moved to come below 185.
bool PuzzleState::gate_open() const { return ringing || (sample && loop_on && in_range(machine_pos)); }

bool PuzzleState::cross_gate()
{
    if (ringing || !gate_open())
        return false;
    finish();
    return true;
}

// ---- mechanism 5 -------------------------------------------------------------------------------

bool PuzzleState::active(std::string_view source) const
{
    // A cleared slot holds "" and may still be enabled; the empty test keeps active("") false.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (enabled[i] && slots[i] == source && !source.empty())
            return true;
    return false;
}

bool PuzzleState::record_source(std::string_view source)
{
    if (!is_source(source) || slot < 0 || slot >= SLOT_COUNT)
        return false;
    // A is recorded outside, C upstairs, and B outside or on the lower level.
    if (source == "A" && zone != OUTSIDE)
        return false;
    if (source == "C" && zone != UPSTAIRS)
        return false;
    if (source != "C" && zone == UPSTAIRS)
        return false;
    feedback.clear();
    slots[static_cast<std::size_t>(slot)] = std::string(source);
    enabled[static_cast<std::size_t>(slot)] = true;
    check_platform();
    return true;
}

// Standing upstairs needs B in an enabled slot. Methods that change a slot's content or switch
// call this afterwards; recording C over the only B, for example, sinks the platform.
void PuzzleState::check_platform()
{
    if (zone == UPSTAIRS && !active("B")) {
        zone = LOWER;
        feedback = std::string(PLATFORM_SANK);
    }
}

bool PuzzleState::move_inside()
{
    if (zone != OUTSIDE || !(active("A") || latched))
        return false;
    zone = LOWER;
    return true;
}

bool PuzzleState::latch()
{
    // The latch is set from inside and then stands in for A at the door, leaving both slots free
    // for B and C, which open_cabinet() needs together.
    if (zone != LOWER)
        return false;
    latched = true;
    return true;
}

bool PuzzleState::ascend()
{
    if (zone != LOWER || !active("B"))
        return false;
    zone = UPSTAIRS;
    return true;
}

bool PuzzleState::open_cabinet()
{
    if (zone != UPSTAIRS || !active("B") || !active("C"))
        return false;
    core = true;
    return true;
}

bool PuzzleState::leave()
{
    if (zone != LOWER || !(latched || active("A")))
        return false;
    zone = OUTSIDE;
    // Leaving without the core also succeeds, but does not solve the mechanism.
    if (core)
        finish();
    return true;
}

bool PuzzleState::select_slot(int index)
{
    if (index < 0 || index >= SLOT_COUNT)
        return false;
    slot = index;
    return true;
}

bool PuzzleState::set_slot_enabled(int index, bool on)
{
    if (index < 0 || index >= SLOT_COUNT)
        return false;
    enabled[static_cast<std::size_t>(index)] = on;
    check_platform();
    return true;
}

bool PuzzleState::clear_slot(int index)
{
    if (index < 0 || index >= SLOT_COUNT)
        return false;
    slots[static_cast<std::size_t>(index)].clear();
    check_platform();
    return true;
}

} // namespace qm
