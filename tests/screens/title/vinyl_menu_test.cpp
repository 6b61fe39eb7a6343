// The record menu: selection wrapping with the always-forward turn, the ring drag and its
// threshold, presses on the label, wheel and keys, refused activations, and the restart
// balloon's opening, tail placement, cancel paths and confirmation.
#include "screens/title/vinyl_menu.h"

#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "services/game_data.h"
#include "host/main.h"
#include "screens/title/restart_balloon_v10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qm {
namespace {

// One simulated frame at 60 per second; each event sent through the fixture is followed by one of
// these.
constexpr double STEP = 1.0 / 60;

// Mounts a menu in a bare scene tree and drives it with synthetic input. The helpers funnel into
// send(), so the menu sees events by the tree's own routing, and the signals it emits are gathered
// in chosen and restarts for the tests to check.
class VinylMenuTest : public testing::Test {
protected:
    void SetUp() override { GameData::set_root(QM_TEST_DATA_DIR); }

    // Call it again after clearing the root: the new menu gets fresh connections, and the menu
    // pointer then refers to it. The gathered results are not reset here.
    VinylMenu* mount(bool can_continue = true)
    {
        auto m = std::make_unique<VinylMenu>(host);
        m->can_continue = can_continue;
        menu = tree.root().add_child(std::move(m));
        menu->chosen.connect([this](int i) { chosen.push_back(i); });
        menu->restart_confirmed.connect([this] { ++restarts; });
        return menu;
    }
    // The frame after the event lets per-frame work run before the next event, so a key() call
    // spans two frames and a click() three.
    void send(InputEvent e)
    {
        tree.handle_input(e);
        tree.advance(STEP);
    }
    // The release reuses the same event, so it carries the echo flag too.
    void key(Key k, bool echo = false)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        e.echo = echo;
        send(e);
        e.pressed = false;
        send(e);
    }
    void button(Vec2 at, MouseButton b, bool pressed)
    {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = b;
        e.pressed = pressed;
        e.position = at;
        // Only a left press reports a held button; wheel presses and releases carry an empty mask.
        e.button_mask = pressed && b == MouseButton::Left ? MOUSE_MASK_LEFT : 0;
        send(e);
    }
    void click(Vec2 at)
    {
        move(at, 0);
        button(at, MouseButton::Left, true);
        button(at, MouseButton::Left, false);
    }
    // The default mask means a drag with the left button held; pass 0 for a plain hover.
    void move(Vec2 to, int mask = MOUSE_MASK_LEFT)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = to;
        e.button_mask = mask;
        send(e);
    }
    void wheel(MouseButton b)
    {
        button(menu->CENTER + Vec2(0, 200), b, true);
        button(menu->CENTER + Vec2(0, 200), b, false);
    }
    // Angle 0 lies to the right of the centre and, since y grows downwards, positive angles go
    // clockwise. The default radius of 204 lies on the grooves, where a press starts a drag rather
    // than activating an item.
    static Vec2 on_ring(double radians, float radius = 204)
    {
        return VinylMenu::CENTER +
               Vec2(radius * static_cast<float>(std::cos(radians)), radius * static_cast<float>(std::sin(radians)));
    }

    SceneTree tree;
    Main host{nullptr};
    // Not owned: the tree holds the menu, so the pointer is stale between clearing the root and
    // the next mount().
    VinylMenu* menu = nullptr;
    std::vector<int> chosen;
    int restarts = 0;
};

TEST_F(VinylMenuTest, SelectionWrapsBothWaysAndTheRecordAlwaysTurnsForward)
{
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int selection;
        // Counted without regard to direction: down then up returns to item 0 but leaves the
        // target at 2 × 0.28 = 0.56 rad.
        double turns; // selection changes, each 0.28 rad forward
    };
    const Case cases[] = {
        {"up from the first wraps to the last", {Key::Up}, 2, 1},
        {"left is up", {Key::Left}, 2, 1},
        {"down twice then down wraps to the first", {Key::Down, Key::Down, Key::Down}, 0, 3},
        {"right is down", {Key::Right, Key::Right}, 2, 2},
        {"down then up comes back, turning forward twice", {Key::Down, Key::Up}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.root().clear();
        tree.advance(STEP);
        mount();
        for (Key k : c.keys)
            key(k);
        EXPECT_EQ(menu->selection, c.selection);
        EXPECT_NEAR(menu->target_angle, c.turns * VinylMenu::SELECT_TURN_RAD, 1e-9);
    }
}

TEST_F(VinylMenuTest, SelectingTheCurrentItemChangesNothingAndRepeatsAreIgnored)
{
    mount();
    menu->select(0);
    key(Key::Down, true); // an auto-repeat
    EXPECT_EQ(menu->selection, 0);
    EXPECT_EQ(menu->target_angle, 0.0);
    // A negative index must wrap upwards: -2 + 3 = 1, whereas the plain C++ remainder would stay
    // at -2.
    menu->select(-2); // modulo 3 → 1
    EXPECT_EQ(menu->selection, 1);
}

TEST_F(VinylMenuTest, TheAngleEasesTowardsItsTarget)
{
    mount();
    menu->select(1);
    tree.advance(0.1);
    // The easing is exponential at 9 per second: after 0.1 s the angle has covered 1 - e^-0.9,
    // about 59% of the way, or 0.166 of 0.28 rad.
    double expected = 0.28 * (1 - std::exp(-0.9));
    EXPECT_NEAR(menu->angle, expected, 1e-6);
    // Two more seconds leave a remainder far below the tolerance.
    for (int i = 0; i < 120; ++i)
        tree.advance(STEP);
    EXPECT_NEAR(menu->angle, 0.28, 1e-4);
}

TEST_F(VinylMenuTest, RingDragFollowsThePointerAndStepsPastTheThreshold)
{
    struct Case {
        const char* what;
        double from_rad;
        std::vector<double> motions_rad; // pointer angles of successive motions
        int selection;
        // The sum of the dragged angle and 0.28 rad for each selection step. The step's turn is
        // forward even when the drag goes backwards, hence -0.5 + 0.28 for the counter-clockwise
        // case.
        double target; // the turn the record gathered
    };
    const double big = std::atan2(551.0 - 382, 1110.0 - 986); // about 0.94 rad
    std::vector<double> fine;
    // Ten motions of about 0.094 rad each. Five of them gather about 0.469 rad, enough for a step,
    // so the whole path gives two; the same path in a single motion gives one, because a motion
    // steps at most once.
    for (int i = 1; i <= 10; ++i)
        fine.push_back(big * i / 10);
    // The last two cases cross the left side, where the pointer's angle jumps between π and -π.
    // From 3.0 to -3.0 the raw change is -6.0, which wraps to about +0.283, too little for a step.
    // From -3.0 to 2.7 the raw 5.7 wraps to about -0.583, which steps back to item 2.
    const Case cases[] = {
        {"one large clockwise motion: one step", 0.0, {big}, 1, big + 0.28},
        {"the same angle in fine motions: two steps", 0.0, fine, 2, big + 2 * 0.28},
        {"counter-clockwise steps back", 0.0, {-0.5}, 2, -0.5 + 0.28},
        {"below the threshold nothing is selected", 0.0, {0.44}, 0, 0.44},
        {"across the left side the change wraps", 3.0, {-3.0}, 0, 2 * M_PI - 6.0},
        {"wrapped the other way", -3.0, {2.7}, 2, (2.7 - 2 * M_PI + 3.0) + 0.28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.root().clear();
        tree.advance(STEP);
        mount();
        Vec2 start = on_ring(c.from_rad);
        // The pointer hovers at the start first, so the drag is measured from there and not from
        // where the previous case ended.
        move(start, 0);
        button(start, MouseButton::Left, true);
        EXPECT_TRUE(menu->dragging);
        for (double a : c.motions_rad)
            move(on_ring(a));
        EXPECT_EQ(menu->selection, c.selection);
        EXPECT_NEAR(menu->target_angle, c.target, 1e-3);
        button(on_ring(c.motions_rad.back()), MouseButton::Left, false);
        EXPECT_FALSE(menu->dragging);
        // Taken after the release, so that the later motion by a further radian shows whether the
        // drag has really ended.
        double settled = menu->target_angle;
        move(on_ring(c.motions_rad.back() + 1.0), 0); // after the release nothing follows
        EXPECT_EQ(menu->target_angle, settled);
    }
}

TEST_F(VinylMenuTest, TheDocumentedDragThenWheelThenEnterChoosesOptions)
{
    mount();
    // This is 204 to the right of the centre, angle 0 on the ring; the next point is about 0.94
    // rad clockwise from it.
    move(Vec2(1190, 382), 0);
    button(Vec2(1190, 382), MouseButton::Left, true);
    move(Vec2(1110, 551));
    button(Vec2(1110, 551), MouseButton::Left, false);
    EXPECT_EQ(menu->selection, 1);
    // Taking off the turn of the one selection step leaves the dragged angle alone.
    EXPECT_NEAR(menu->target_angle - 0.28, 0.94, 0.01);
    wheel(MouseButton::WheelDown);
    EXPECT_EQ(menu->selection, 2);
    key(Key::Enter);
    EXPECT_EQ(chosen, std::vector<int>{2});
    wheel(MouseButton::WheelUp);
    EXPECT_EQ(menu->selection, 1);
}

TEST_F(VinylMenuTest, OneWheelNotchIsOneStepAlsoOverAnItem)
{
    mount();
    // Over an item, on the grooves, and far off the record. Hovering item 0 first does not disturb
    // the count, because it is already selected; the selection then runs 1, 2 and back to 0.
    for (Vec2 at : {VinylMenu::item_center(0), VinylMenu::CENTER + Vec2(0, 200), Vec2(100, 100)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        int before = menu->selection;
        move(at, 0);
        button(at, MouseButton::WheelDown, true);
        // The release half of the notch must not count as a second step.
        button(at, MouseButton::WheelDown, false);
        EXPECT_EQ(menu->selection, (before + 1) % 3);
    }
}

TEST_F(VinylMenuTest, PressesOnTheLabelActivateAndSetTheActivationPoint)
{
    struct Case {
        Vec2 press;
        bool activates;
        bool drags;
    };
    // The distances bracket the zones: 143 is still label, 170 is already groove, and 240 is
    // beyond the rim. Label presses activate the selected item, here item 0.
    const Case cases[] = {
        {VinylMenu::CENTER + Vec2(0, 143), true, false},  // on the label, beside the items
        {VinylMenu::CENTER + Vec2(0, 170), false, true},  // on the grooves
        {VinylMenu::CENTER + Vec2(0, 240), false, false}, // past the rim
        {Vec2(200, 600), false, false},                   // far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
        tree.root().clear();
        tree.advance(STEP);
        // The list outlives the menu, so activations from the previous case would spoil the count.
        chosen.clear();
        mount();
        move(c.press, 0);
        button(c.press, MouseButton::Left, true);
        EXPECT_EQ(menu->dragging, c.drags);
        EXPECT_EQ(chosen.size(), c.activates ? 1u : 0u);
        EXPECT_EQ(menu->activation_point, c.press); // every press is remembered
        button(c.press, MouseButton::Left, false);
    }
}

TEST_F(VinylMenuTest, ItemButtonsSelectOnHoverAndActivateOnPress)
{
    mount();
    move(VinylMenu::item_center(2), 0);
    EXPECT_EQ(menu->selection, 2);
    // The click's own hover moves the selection from 2 to 1 before the press activates it.
    click(VinylMenu::item_center(1));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(menu->activation_point, VinylMenu::item_center(1));
}

TEST_F(VinylMenuTest, EnterOnAFocusedItemSendsChosenOnce)
{
    mount();
    // Focus alone selects the item. The key could then be taken by both the focused button and the
    // menu, so the two keys must give exactly two activations.
    menu->buttons[2]->grab_focus();
    EXPECT_EQ(menu->selection, 2);
    key(Key::Enter);
    key(Key::Space);
    EXPECT_EQ(chosen, (std::vector<int>{2, 2}));
    // A key has no position, so the item's centre stands in as the activation point.
    EXPECT_EQ(menu->activation_point, VinylMenu::item_center(2));
}

TEST_F(VinylMenuTest, ContinueCannotBeActivatedWhileDisabledByAnyInput)
{
    mount(false);
    EXPECT_TRUE(menu->buttons[1]->is_disabled());
    EXPECT_FALSE(menu->buttons[0]->is_disabled());
    // Item 1 can still be selected while disabled; only its activation is refused, whether by key,
    // click, label press or direct call.
    menu->select(1);
    key(Key::Enter);
    click(VinylMenu::item_center(1));
    button(VinylMenu::CENTER + Vec2(0, 143), MouseButton::Left, true);
    button(VinylMenu::CENTER + Vec2(0, 143), MouseButton::Left, false);
    menu->activate();
    EXPECT_TRUE(chosen.empty());
    // Moving on to item 2 shows that the refusals have not blocked the menu itself.
    key(Key::Down);
    key(Key::Enter);
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(VinylMenuTest, CaptionsTakeTheSelectedColour)
{
    mount();
    key(Key::Down);
    for (int i = 0; i < 3; ++i) {
        Color want = i == 1 ? VinylMenu::SELECTED_CAPTION : VinylMenu::OTHER_CAPTION;
        EXPECT_EQ(menu->buttons[i]->theme_color("font_color", "Button"), want) << i;
        // The hover colour is checked as well, so that a pointer resting on a caption does not
        // change its colour.
        EXPECT_EQ(menu->buttons[i]->theme_color("font_hover_color", "Button"), want) << i;
    }
}

// ---- the restart balloon ------------------------------------------------------------------

TEST_F(VinylMenuTest, TheBalloonTailPointsAtTheActivationPoint)
{
    struct Case {
        const char* what;
        bool by_enter;
        Vec2 press;
        // The expected panel position is the activation point less the tail tip's offset of (285,
        // 170): (986, 315) gives (701, 145), and (846, 382) gives (561, 212).
        Vec2 panel;
    };
    const Case cases[] = {
        {"by Enter: the centre of 开始游戏", true, Vec2(), Vec2(701, 145)},
        {"by a press on the label", false, Vec2(846, 382), Vec2(561, 212)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.root().clear();
        tree.advance(STEP);
        mount();
        // The balloon opens from within the signal, so the menu must set its activation point
        // before it sends chosen, or the tail would point at an older place.
        menu->chosen.connect([this](int) { menu->open_confirmation(); });
        if (c.by_enter) {
            key(Key::Enter);
        } else {
            move(c.press, 0);
            button(c.press, MouseButton::Left, true);
            button(c.press, MouseButton::Left, false);
        }
        RestartBalloonV10* b = menu->confirmation.get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->panel->position(), c.panel);
        EXPECT_EQ(b->panel->position() + RestartBalloonV10::TAIL_TIP, c.by_enter ? Vec2(986, 315) : c.press);
        EXPECT_TRUE(b->cancel_button->has_focus());
    }
}

TEST_F(VinylMenuTest, EveryCancelPathClosesTheBalloonAndFocusesNewGame)
{
    enum class Path { Shield, Close, Keep, Direct };
    struct Case {
        const char* what;
        Path path;
    };
    const Case cases[] = {
        {"a press outside the panel", Path::Shield},
        {"×", Path::Close},
        {"保留进度", Path::Keep},
        {"close_confirmation", Path::Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.root().clear();
        tree.advance(STEP);
        mount();
        // Moves the selection to item 2, so that finding it at 0 afterwards proves that closing
        // resets it.
        key(Key::Down);
        key(Key::Down);
        menu->open_confirmation();
        tree.advance(STEP);
        RestartBalloonV10* b = menu->confirmation.get();
        ASSERT_NE(b, nullptr);
        // Button positions below are offsets within the panel, which moves with the activation
        // point.
        Vec2 panel = b->panel->position();
        switch (c.path) {
        case Path::Shield: click(Vec2(100, 100)); break;
        case Path::Close: click(panel + Vec2(318, 21)); break;
        case Path::Keep: click(panel + Vec2(89, 117)); break;
        case Path::Direct: EXPECT_TRUE(menu->close_confirmation()); break;
        }
        tree.advance(STEP);
        EXPECT_FALSE(menu->is_confirming());
        // Neither counter is reset between cases, so a stray signal from an earlier path would
        // fail here too.
        EXPECT_EQ(restarts, 0);
        EXPECT_TRUE(chosen.empty());
        EXPECT_TRUE(menu->buttons[0]->has_focus());
        EXPECT_EQ(menu->selection, 0);
        EXPECT_FALSE(menu->close_confirmation()); // nothing left to close
    }
}

TEST_F(VinylMenuTest, ConfirmingClosesTheBalloonAndAsksForTheNewGameOnce)
{
    mount();
    menu->open_confirmation();
    tree.advance(STEP);
    Vec2 panel = menu->confirmation->panel->position();
    // The confirming button, on the same row as the one that keeps the progress.
    click(panel + Vec2(250, 117));
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(menu->is_confirming());
}

TEST_F(VinylMenuTest, WhileTheBalloonIsOpenTheMenuTakesNoInput)
{
    mount();
    menu->open_confirmation();
    menu->open_confirmation(); // a second call opens no second balloon
    tree.advance(STEP);
    int balloons = 0;
    for (const auto& child : menu->children())
        balloons += dynamic_cast<RestartBalloonV10*>(child.get()) != nullptr;
    EXPECT_EQ(balloons, 1);
    Vec2 tail_before = menu->activation_point;
    // Wheel, direct activation and a key are tried in turn; none may change the selection, send
    // chosen or move the point the tail is aimed at.
    wheel(MouseButton::WheelDown);
    menu->activate();
    key(Key::Right);
    EXPECT_EQ(menu->selection, 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(menu->activation_point, tail_before);
    // The items are also taken out of pointer and focus handling, so neither a hover nor a focus
    // move can select one under the balloon.
    for (Button* item : menu->buttons) {
        EXPECT_EQ(item->mouse_filter(), MouseFilter::Ignore);
        EXPECT_EQ(item->focus_mode(), FocusMode::None);
    }
}

TEST_F(VinylMenuTest, TheShieldCoversTheVisibleAreaAndFollowsIt)
{
    mount();
    // A view taller than the 1280 × 720 design, with 120 extra above and below; the second bounds
    // are wider instead, with about 213 on each side.
    host.content_bounds = Rect2(0, -120, 1280, 960);
    menu->open_confirmation();
    tree.advance(STEP);
    RestartBalloonV10* b = menu->confirmation.get();
    EXPECT_EQ(b->shield->rect(), host.content_bounds);
    host.content_bounds = Rect2(-213.33f, 0, 1706.67f, 720);
    // The balloon stays open while the bounds change, and one frame is enough for the shield to
    // follow.
    tree.advance(STEP);
    EXPECT_EQ(b->shield->rect(), host.content_bounds);
    EXPECT_EQ(b->shield->focus_mode(), FocusMode::None);
    // The shield spans the panel's area too, so it has to come earlier among the siblings for the
    // panel to stand over it.
    EXPECT_LT(b->shield->index_in_parent(), b->panel->index_in_parent());
}

} // namespace
} // namespace qm
