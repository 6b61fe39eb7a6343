// The repair bench's rules: seams scraped clean, the record pieces set into the base and
// turned by thirds of a turn, and the trial spin that accepts the record only when its
// grooves run on across every seam.
#include "models/chapter/rain_state.h"

#include <algorithm>

namespace qm {

namespace {

constexpr const char* REPAIRED_NOTE =
    "六道接缝上的沟槽对齐，合成了完整的一圈；深色和浅色的材质却还留在原来的位置，没有变成一种颜色。";

bool is_index(int value) { return value >= 0 && value < RainState::SEAMS; }

// The remainder of `value` by `by` counted from 0 upwards, also for negative values (C++'s %
// keeps the sign of `value`).
int wrap(int value, int by) { return ((value % by) + by) % by; }

} // namespace

bool RainState::clean_seam(int index)
{
    if (!has("second") || has("loosened") || !is_index(index))
        return false;
    clean_seams[static_cast<std::size_t>(index)] = true;
    // Loosening marks the flag, which saves the seam with it.
    if (!loosen())
        save();
    return true;
}

bool RainState::loosen()
{
    if (!has("second") || !std::all_of(clean_seams.begin(), clean_seams.end(), [](bool clean) { return clean; }))
        return false;
    mark("loosened");
    return true;
}

void RainState::rotate_piece(int id)
{
    if (!has("loosened") || has("repaired") || !is_index(id))
        return;
    std::size_t piece = static_cast<std::size_t>(id);
    rotations[piece] = (rotations[piece] + 1) % ROTATION_STEPS;
    save();
}

int RainState::remove_piece(int slot)
{
    if (has("repaired") || !is_index(slot))
        return -1;
    int id = pieces[static_cast<std::size_t>(slot)];
    if (id < 0)
        return -1;
    pieces[static_cast<std::size_t>(slot)] = -1;
    save();
    return id;
}

int RainState::exchange_piece(int id, int slot)
{
    if (!has("loosened") || has("repaired") || !is_index(id) || !is_index(slot))
        return PIECE_REFUSED;
    int& sector = pieces[static_cast<std::size_t>(slot)];
    if (sector == id)
        return -1;
    for (int& other : pieces)
        if (other == id)
            other = -1;
    int displaced = sector;
    sector = id;
    save();
    return displaced;
}

int RainState::groove_value(int slot) const
{
    if (!is_index(slot))
        return -1;
    int id = pieces[static_cast<std::size_t>(slot)];
    if (!is_index(id))
        return -1;
    return wrap(id + 2 * rotations[static_cast<std::size_t>(id)] - slot, SEAMS);
}

bool RainState::groove_connected() const
{
    int first = groove_value(0);
    if (first < 0)
        return false;
    for (int slot = 1; slot < SEAMS; ++slot)
        if (groove_value(slot) != first)
            return false;
    return true;
}

bool RainState::verify_record()
{
    error.clear();
    if (!has("loosened") || has("repaired"))
        return false;
    if (std::any_of(pieces.begin(), pieces.end(), [](int id) { return id < 0; })) {
        error = RECORD_INCOMPLETE;
        return false;
    }
    if (!groove_connected()) {
        error = GROOVES_BROKEN;
        return false;
    }
    mark("repaired", REPAIRED_NOTE);
    return true;
}

int RainState::first_record_gap() const
{
    for (int slot = 0; slot < SEAMS; ++slot)
        if (pieces[static_cast<std::size_t>(slot)] < 0)
            return slot;
    // Seam s lies between sector s - 1 (sector 5 for seam 0) and sector s.
    for (int seam = 0; seam < SEAMS; ++seam)
        if (groove_value(seam) != groove_value(wrap(seam - 1, SEAMS)))
            return seam;
    return -1;
}

} // namespace qm
