// Climax models brought to a stage by the model's own rules, as a player would have left
// them, for the screen's tests.
#pragma once

#include "models/late/climax.h"

#include <string>

namespace qm::test {

// Heard, named and placed as the photos want; the tracks lined up; three taps; memory 1
// kept: every rule stops at `stage`. `taps` is the heartbeat's count when stopping there.
inline Climax climax_at(const std::string& stage, int taps = 0)
{
    Climax m;
    if (stage == "collect")
        return m;
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        int id = Climax::ORDER[slot];
        m.listen(id);
        m.remember(id, id);
        m.place(id, slot);
    }
    m.splice();
    if (stage == "align")
        return m;
    m.shift_track(1, 6);
    m.shift_track(2, 3);
    m.combine();
    if (stage == "overload")
        return m;
    m.reach_heartbeat();
    for (int i = 0; i < (stage == "heartbeat" ? taps : Climax::TAPS_NEEDED); ++i)
        m.tap();
    if (stage == "heartbeat" || stage == "reveal")
        return m;
    m.reveal_finished();
    if (stage == "choose")
        return m;
    m.keep(1);
    return m;
}

} // namespace qm::test
