// TouchEmulation: our one conversion of touch into left-button mouse events (SDL's own is
// switched off). The first finger down drives the emulated mouse; its events are marked
// `from_touch`. Real and injected touch both pass through it.
#pragma once

#include "engine/scene/input_event.h"

#include <vector>

namespace qm {

class TouchEmulation {
public:
    // The events to route for one incoming event: a touch event followed by the mouse
    // events it makes; any other event unchanged.
    void convert(const InputEvent& event, std::vector<InputEvent>& out);
    bool is_emulating() const { return active_finger_ >= 0; }

private:
    int active_finger_ = -1;
    Vec2 last_;
};

} // namespace qm
