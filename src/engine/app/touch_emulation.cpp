// TouchEmulation: finger → motion + left press, drag → motion with the left button held,
// finger up → left release.
#include "engine/app/touch_emulation.h"

namespace qm {

// Keeps two members between calls: `active_finger_`, the finger that owns the emulated mouse (-1
// for none), and `last_`, where that mouse was left.
void TouchEmulation::convert(const InputEvent& event, std::vector<InputEvent>& out)
{
    out.push_back(event);
    if (event.kind != InputKind::ScreenTouch && event.kind != InputKind::ScreenDrag)
        return;
    InputEvent mouse;
    mouse.from_touch = true;
    mouse.position = event.position;
    if (event.kind == InputKind::ScreenTouch && event.pressed) {
        if (active_finger_ >= 0)
            return; // a second finger does not move the emulated mouse
        active_finger_ = event.finger;
        mouse.kind = InputKind::MouseMotion;
        // `last_` outlives the release: after a lift at (100, 50), a press at (130, 50) gives a
        // motion of (30, 0), so the mouse is moved there before its button goes down.
        mouse.relative = event.position - last_;
        out.push_back(mouse);
        mouse.kind = InputKind::MouseButton;
        mouse.relative = {};
        mouse.button = MouseButton::Left;
        mouse.pressed = true;
        mouse.button_mask = MOUSE_MASK_LEFT;
        out.push_back(mouse);
        last_ = event.position;
        return;
    }
    // Drags and releases of other fingers stop here, so lifting a second finger cannot release the
    // button the first one holds.
    if (event.finger != active_finger_)
        return;
    if (event.kind == InputKind::ScreenDrag) {
        mouse.kind = InputKind::MouseMotion;
        mouse.relative = event.position - last_;
        mouse.button_mask = MOUSE_MASK_LEFT;
        out.push_back(mouse);
        last_ = event.position;
        return;
    }
    mouse.kind = InputKind::MouseButton;
    mouse.button = MouseButton::Left;
    mouse.pressed = false;
    mouse.button_mask = 0;
    out.push_back(mouse);
    last_ = event.position;
    active_finger_ = -1;
}

} // namespace qm
