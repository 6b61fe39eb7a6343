// Slider values: range, steps, clamping and the inputs that move it.
#include "engine/widgets/slider.h"

#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qm {
namespace {

TEST(Slider, ValuesSnapToStepsWithinTheRange)
{
    struct Case {
        double min, max, step, set, expected;
    };
    // Steps count from the minimum: 10 to 20 by 3 allows 10, 13, 16 and 19, so 20 falls back to
    // 19. With step 0.25, 0.3 is nearest to 0.25. A step of 0 turns snapping off, and NAN ends as
    // 0 instead of being stored.
    std::vector<Case> cases = {
        {0, 100, 1, 42.4, 42},   {0, 100, 1, 42.6, 43},   {0, 100, 1, 140, 100},
        {0, 100, 1, -3, 0},      {0, 1, 0.25, 0.3, 0.25}, {10, 20, 3, 20, 19}, // the last whole step from min
        {0, 100, 0, 33.3, 33.3}, {0, 100, 1, NAN, 0},     {5, 2, 1, 4, 5},     // max below min collapses
    };
    for (const Case& c : cases) {
        Slider s;
        s.set_range(c.min, c.max);
        s.set_step(c.step);
        s.set_value(c.set);
        EXPECT_DOUBLE_EQ(s.value(), c.expected) << c.min << ".." << c.max << " step " << c.step << " set " << c.set;
    }
}

TEST(Slider, PointerWheelAndKeysEmitEachChange)
{
    SceneTree tree;
    Slider* s = tree.root().add<Slider>();
    s->set_rect({0, 0, 216, 20}); // 200 units of travel between the grabber radii
    // The start differs from 25, so the first press is a real change and has to be reported.
    s->set_value_no_signal(50);
    std::vector<double> changes;
    Object owner;
    s->value_changed.connect(owner, [&changes](double v) { changes.push_back(v); });
    auto button = [](MouseButton b, Vec2 p, bool pressed) {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = b;
        e.position = p;
        e.pressed = pressed;
        return e;
    };
    InputEvent drag;
    drag.kind = InputKind::MouseMotion;
    drag.position = {400, 10}; // beyond the end while held
    InputEvent left_key;
    left_key.kind = InputKind::Key;
    left_key.key = Key::Left;
    left_key.pressed = true;
    // The two radii take 216 - 200 = 16 units, 8 on each side. A press at 58 is thus (58 - 8) /
    // 200 = 25 % of the travel.
    tree.handle_input(button(MouseButton::Left, {58, 10}, true)); // 25 %
    tree.handle_input(drag);
    tree.handle_input(button(MouseButton::Left, {400, 10}, false));
    tree.handle_input(button(MouseButton::WheelDown, {58, 10}, true));
    tree.handle_input(left_key);
    // The press gives 25, the drag past the end is clamped to 100, and the wheel and the Left key
    // take one step each. The release adds no entry because it leaves the value at 100.
    EXPECT_EQ(changes, (std::vector<double>{25, 100, 99, 98}));
}

} // namespace
} // namespace qm
