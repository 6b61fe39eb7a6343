// RainSpeed: the turntable's speed lever. Pressing or dragging along it sets the speed by
// where the pointer is; a wheel notch or an arrow key moves it one step. Every change goes
// through the controller's `adjust_speed`; a finished drag, notch or key is logged and
// saved. It holds back while the controller is busy; touch reaches it as the left button.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class RainSpeed : public Control {
public:
    static constexpr Rect2 RECT{498, 478, 252, 56}; // design units
    // The track runs from local x TRACK_START (speed 0) to TRACK_START + TRACK_LENGTH (100).
    static constexpr float TRACK_START = 10.0f;
    static constexpr float TRACK_LENGTH = 232.0f;
    static constexpr Rect2 FOCUS_OUTLINE{4, 12, 244, 36};

    explicit RainSpeed(Handle<RainChapter> chapter);

    Handle<RainChapter> chapter;
    bool dragging = false;
    int start_speed = 0; // the speed at the press, as the readout showed it

    // The speed a point of the track asks for (local x), before the controller snaps it.
    static double speed_at(float local_x);

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void draw(Canvas& canvas) override;

private:
    RainChapter* active_chapter() const;
    void move_to(RainChapter& c, float local_x);
    // One step slower (−1) or faster (+1), logged and saved.
    void nudge(RainChapter& c, int direction);
};

} // namespace qm
