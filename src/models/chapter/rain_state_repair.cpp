// The repair bench's rules: the record pieces turned by thirds of a turn.
#include "models/chapter/rain_state.h"

namespace qm {

void RainState::rotate_piece(int id)
{
    if (!has("loosened") || has("repaired") || id < 0 || id >= static_cast<int>(rotations.size()))
        return;
    std::size_t piece = static_cast<std::size_t>(id);
    rotations[piece] = (rotations[piece] + 1) % 3;
    save();
}

} // namespace qm
