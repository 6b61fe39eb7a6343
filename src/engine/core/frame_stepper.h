// Something the scheduler advances once per frame by game time: a timer or a tween.
// It is bound to an owner and dies with it; it first advances the frame after it was made.
#pragma once

#include "engine/core/life_token.h"

#include <cstdint>
#include <memory>

namespace qm {

class FrameStepper {
public:
    virtual ~FrameStepper() = default;
    // Advances by dt game seconds; returns false once finished (or killed).
    virtual bool step(double dt) = 0;

    std::uint64_t made_frame = 0;
    std::shared_ptr<LifeToken> owner; // null: bound to nothing
    bool killed = false;

    bool owner_alive() const { return !owner || owner->alive; }
};

} // namespace qm
