// ScrollBox: content size, the bar only when needed, wheel over entries, ensure_visible
// and touch-drag scrolling that takes the press from the entry under the finger.
#include "engine/widgets/scroll_box.h"

#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Only button events name the left button. Motion and touch events carry None. `touch` marks a
// mouse event that was produced from a finger.
InputEvent at(InputKind kind, Vec2 p, bool pressed = false, bool touch = false)
{
    InputEvent e;
    e.kind = kind;
    e.position = p;
    e.pressed = pressed;
    e.button = kind == InputKind::MouseButton ? MouseButton::Left : MouseButton::None;
    e.from_touch = touch;
    return e;
}

// A box 100 tall holding `rows` buttons of 40, one under the other.
struct Listing {
    SceneTree tree;
    ScrollBox* box = nullptr;
    std::vector<Button*> rows;
    int presses = 0;
    Object owner;

    // Row i spans 40 * i to 40 * i + 40 in content coordinates, the base of the numbers in the
    // tests below. The handlers capture `this`, so a Listing must stay where it was built. The
    // closing frame lets the box take in its content before a test reads it.
    explicit Listing(int count)
    {
        tree.set_viewport_size({400, 400});
        box = tree.root().add<ScrollBox>();
        box->set_rect({0, 0, 200, 100});
        for (int i = 0; i < count; ++i) {
            Button* b = box->content().add<Button>("row " + std::to_string(i));
            b->set_rect({0, 40.0f * static_cast<float>(i), 200, 40});
            b->pressed.connect(owner, [this] { ++presses; });
            rows.push_back(b);
        }
        tree.advance(0.0);
    }
};

TEST(ScrollBox, ScrollsOnlyWhenTheContentIsTaller)
{
    struct Case {
        int rows;
        float max_scroll;
        bool bar;
    };
    // The maximum is the content height less the box height, never below zero: 2 rows give 80
    // against 100, so 0; 3 rows give 120 - 100 = 20; 10 rows give 400 - 100 = 300.
    for (Case c : std::vector<Case>{{2, 0, false}, {3, 20, true}, {10, 300, true}}) {
        Listing l(c.rows);
        EXPECT_EQ(l.box->max_scroll(), c.max_scroll) << c.rows;
        EXPECT_EQ(l.box->is_bar_visible(), c.bar) << c.rows;
        l.box->set_scroll_offset(1000);
        EXPECT_EQ(l.box->scroll_offset(), c.max_scroll);
        l.box->set_scroll_offset(-5);
        EXPECT_EQ(l.box->scroll_offset(), 0);
    }
}

TEST(ScrollBox, OffsetsAreWholeUnitsAndMoveTheContent)
{
    Listing l(10);
    l.box->set_scroll_offset(12.6f);
    // Rounded to the nearest whole unit, not cut off: 12.6 becomes 13.
    EXPECT_EQ(l.box->scroll_offset(), 13);
    EXPECT_EQ(l.tree.control_at({10, 30}), l.rows[1]); // content y 43 is the second row
}

TEST(ScrollBox, WheelOverAnEntryScrollsTheBox)
{
    Listing l(10);
    InputEvent wheel = at(InputKind::MouseButton, {10, 10}, true);
    // The helper fills in the left button, which would press the row. Replacing it turns the same
    // event into a wheel notch over that row.
    wheel.button = MouseButton::WheelDown;
    l.tree.handle_input(wheel);
    l.tree.handle_input(wheel);
    // The row under the pointer has to let the wheel pass on to the box, which moves one step per
    // event. The row itself counts no press.
    EXPECT_EQ(l.box->scroll_offset(), 2 * ScrollBox::WHEEL_STEP);
    EXPECT_EQ(l.presses, 0);
}

TEST(ScrollBox, EnsureVisibleScrollsTheLeastNeeded)
{
    struct Case {
        float start;
        int row;
        float offset;
    };
    // Row 4 ends at 200, so from 0 its bottom edge is aligned: 200 - 100 = 100. Row 2 starts at
    // 80, above a view at 300, so its top edge is aligned. From 60 the view reaches to 160 and
    // already holds row 2 (80 to 120), so nothing moves.
    for (Case c : std::vector<Case>{{0, 4, 100}, {300, 2, 80}, {60, 2, 60}}) {
        Listing l(10);
        l.box->set_scroll_offset(c.start);
        l.box->ensure_visible(*l.rows[static_cast<std::size_t>(c.row)]);
        EXPECT_EQ(l.box->scroll_offset(), c.offset) << c.start << " row " << c.row;
    }
}

TEST(ScrollBox, TouchDragScrollsAndDoesNotPressTheEntry)
{
    struct Case {
        const char* name;
        float drag_to_y;
        float offset;
        int presses;
    };
    std::vector<Case> cases = {
        {"a tap presses the entry", 52, 0, 1}, // within the threshold
        {"a drag scrolls instead", 20, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listing l(10);
        Vec2 start(50, 50), end(50, c.drag_to_y);
        // As the touch emulation sends them: each touch event, then its mouse event.
        l.tree.handle_input([&] {
            InputEvent e = at(InputKind::ScreenTouch, start, true);
            return e;
        }());
        l.tree.handle_input(at(InputKind::MouseButton, start, true, true));
        InputEvent drag = at(InputKind::ScreenDrag, end);
        // The content follows the finger: moving up from 50 to 20 gives a relative y of -30 and
        // raises the offset by 30. The tap moves by 2 units only and leaves the offset alone.
        drag.relative = end - start;
        l.tree.handle_input(drag);
        l.tree.handle_input(at(InputKind::MouseMotion, end, false, true));
        l.tree.handle_input(at(InputKind::ScreenTouch, end, false));
        l.tree.handle_input(at(InputKind::MouseButton, end, false, true));
        EXPECT_EQ(l.box->scroll_offset(), c.offset);
        // After the drag the release at y = 20 falls on content y 20 + 30 = 50, the same row that
        // was pressed. The missing press therefore comes from the box having taken over the press,
        // not from a release over another row.
        EXPECT_EQ(l.presses, c.presses);
        // Neither way may leave a row stuck in its held look.
        for (Button* b : l.rows)
            EXPECT_FALSE(b->is_held());
    }
}

} // namespace
} // namespace qm
