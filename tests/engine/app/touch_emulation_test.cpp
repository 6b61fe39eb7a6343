// TouchEmulation: which touch events make which mouse events.
#include "engine/app/touch_emulation.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

InputEvent touch(InputKind kind, int finger, bool pressed, Vec2 at)
{
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.pressed = pressed;
    e.position = at;
    return e;
}

// Writes one word per event, in order, so a step can be compared as plain text. A mouse event
// without from_touch gets "(real)", which makes an emulated event that lost the flag fail the
// comparison.
std::string describe(const std::vector<InputEvent>& events)
{
    std::string s;
    for (const InputEvent& e : events) {
        if (!s.empty())
            s += " ";
        switch (e.kind) {
        case InputKind::ScreenTouch: s += e.pressed ? "touch" : "lift"; break;
        case InputKind::ScreenDrag: s += "drag"; break;
        case InputKind::MouseMotion: s += e.button_mask ? "move+L" : "move"; break;
        case InputKind::MouseButton: s += e.pressed ? "press" : "release"; break;
        default: s += "other"; break;
        }
        if (e.is_mouse() && !e.from_touch)
            s += "(real)";
    }
    return s;
}

TEST(TouchEmulation, TheFirstFingerDrivesTheLeftButton)
{
    struct Step {
        InputEvent in;
        const char* out;
    };
    // The steps share one emulator, so their order matters. Finger 0 holds the mouse until it
    // lifts, and finger 1 makes touch events alone in that time. After the lift, finger 1 can take
    // the mouse over.
    Step steps[] = {
        {touch(InputKind::ScreenTouch, 0, true, {10, 10}), "touch move press"},
        {touch(InputKind::ScreenDrag, 0, true, {20, 15}), "drag move+L"},
        {touch(InputKind::ScreenTouch, 1, true, {300, 300}), "touch"}, // a second finger
        {touch(InputKind::ScreenDrag, 1, true, {310, 300}), "drag"},
        {touch(InputKind::ScreenTouch, 1, false, {310, 300}), "lift"},
        {touch(InputKind::ScreenTouch, 0, false, {20, 15}), "lift release"},
        {touch(InputKind::ScreenDrag, 0, true, {25, 15}), "drag"}, // no finger down any more
        {touch(InputKind::ScreenTouch, 1, true, {50, 50}), "touch move press"},
    };
    TouchEmulation emu;
    for (const Step& s : steps) {
        std::vector<InputEvent> out;
        emu.convert(s.in, out);
        EXPECT_EQ(describe(out), s.out);
    }
    // The last step left finger 1 down, so its press is still held.
    EXPECT_TRUE(emu.is_emulating());
}

TEST(TouchEmulation, MouseEventsMadeFromTouchCarryItsPositionAndMotion)
{
    TouchEmulation emu;
    std::vector<InputEvent> out;
    emu.convert(touch(InputKind::ScreenTouch, 0, true, {100, 50}), out);
    emu.convert(touch(InputKind::ScreenDrag, 0, true, {130, 40}), out);
    // The touch gives touch, move, press and the drag gives drag, move. So out[2] is the press and
    // out[4] the motion, with relative (130 - 100, 40 - 50).
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[2].position, Vec2(100, 50));
    EXPECT_EQ(out[2].button_mask, MOUSE_MASK_LEFT);
    EXPECT_EQ(out[4].relative, Vec2(30, -10));
    InputEvent real;
    real.kind = InputKind::MouseMotion;
    out.clear();
    // Finger 0 is still down here, yet the real motion passes through once and unmarked.
    emu.convert(real, out);
    EXPECT_EQ(describe(out), "move(real)");
}

} // namespace
} // namespace qm
