// FrameClient: what the App's frame loop drives, in the frame order the engine keeps:
// input, then advance (timers, tweens, tasks, process, idle calls, frees), then draw.
#pragma once

#include "engine/scene/input_event.h"

namespace qm {

class Canvas;

class FrameClient {
public:
    virtual ~FrameClient() = default;
    // One routed input event (viewport pixels).
    virtual void handle_input(const InputEvent& event) = 0;
    // A system notification; return false to let the App apply its default (a close
    // request that nobody takes quits with code 0).
    virtual bool handle_system(SystemEvent event) = 0;
    // Everything that moves with time, by `dt` seconds.
    virtual void advance(double dt) = 0;
    // The frame's drawing.
    virtual void draw(Canvas& canvas) = 0;
    // Called once when the loop ends, before output is flushed (cancel tasks here).
    virtual void shutdown() {}
};

} // namespace qm
