// LabPointerSource: what the mechanism lab tells the drawn pointer about itself. The lab
// screen implements it; while the lab is open its state decides the pointer's shape.
#pragma once

#include "engine/geom/vec2.h"

namespace qm {

class LabPointerSource {
public:
    virtual ~LabPointerSource() = default;
    // The mechanism on show, 0 to 5.
    virtual int stage() const = 0;
    // The recorder is being dragged.
    virtual bool drag_machine() const = 0;
    // The recorder's centre, in the lab's local units.
    virtual Vec2 machine_pos() const = 0;
    // The bell is held and ringing.
    virtual bool ringing() const = 0;
};

} // namespace qm
