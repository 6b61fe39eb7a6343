// The polygon hotspot: its hit rules through the real router and window watcher, the point
// that stands for the object, keyboard mode, highlight easing and what its draw pass makes.
#include "ui/object_hit.h"

#include "engine/app/touch_emulation.h"
#include "engine/draw/canvas.h"
#include "engine/geom/polygon.h"
#include "engine/scene/scene_tree.h"
#include "engine/io/data_root.h"
#include "engine/text/font.h"
#include "ui/chapter_design.h"
#include "host/main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

// Builds small scene trees with polygon hotspots, feeds them input events and checks which points
// hit, what lights up and how many vertices a draw produces. Input takes one of two routes:
// Scene::send runs an event through the touch emulation first, so a touch also yields mouse
// events, while tree.handle_input delivers exactly the event given. Time moves only through
// tree.advance, so the age of a touch, the easing and the pulse are exact. HostedScene adds a host
// whose preferences the hotspot reads.
InputEvent touch_at(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::ScreenTouch;
    e.position = p;
    e.pressed = down;
    return e;
}

// A left press or release at `p`. The mask holds the left bit only while the button is down, and
// `from_touch` marks a mouse event that a finger caused.
InputEvent click_at(Vec2 p, bool down, bool from_touch = false)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = down;
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    e.from_touch = from_touch;
    return e;
}

// A key press alone, with no release after it: the tests here act on the press.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// A layer that lets the pointer through, with hotspots made the way creators make them:
// placed at the polygon's bounding box, outline relative to it.
struct Scene {
    SceneTree tree;
    Control* layer = nullptr;

    Scene()
    {
        // The viewport has the design size, so viewport positions and design units are the same
        // numbers in these tests.
        tree.set_viewport_size({1280, 720});
        layer = tree.root().add<Control>();
        layer->set_size({1280, 720});
        layer->set_mouse_filter(MouseFilter::Ignore);
        tree.advance(0.0);
    }

    // Takes points in the layer's coordinates and stores them relative to their bounding box:
    // BOX's (200, 160) becomes (100, 60) in the outline. The layer owns the hotspot, and the
    // returned pointer lives as long as the scene keeps it.
    ObjectHit* hot(const std::vector<Vec2>& points, const std::string& caption = "物件")
    {
        auto hit = std::make_unique<ObjectHit>();
        // Start values beyond any real point, so the first point sets both corners. Without points
        // they would stay crossed, hence the fixed position below.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        if (points.empty())
            lo = hi = {300, 300};
        // One point, or none, gives a rectangle of zero size, so a hit on such a hotspot has to
        // come from its own distance test and not from its rectangle.
        hit->set_rect(Rect2(lo, hi - lo));
        for (Vec2 p : points)
            hit->outline.push_back(p - lo);
        hit->caption = caption;
        hit->set_text(caption);
        return layer->add_child(std::move(hit));
    }

    // Events as the App routes them: a touch is followed by the mouse events it makes.
    TouchEmulation emulation;
    void send(const InputEvent& e)
    {
        std::vector<InputEvent> out;
        emulation.convert(e, out);
        for (const InputEvent& each : out)
            tree.handle_input(each);
    }

    // Advances in frames of 0.05 s, as play would, and not in one long jump. Rounding matters: 1.3
    // / 0.05 may come out just under 26, and cutting it off would lose a frame. Less than 0.025 s
    // runs no frame at all.
    void step(double seconds)
    {
        int frames = static_cast<int>(std::lround(seconds / 0.05));
        for (int i = 0; i < frames; ++i)
            tree.advance(0.05);
    }

    // A full press and release at `p` by touch or by mouse; how often `hit` fired.
    int tap(ObjectHit* hit, Vec2 p, bool by_touch)
    {
        int fired = 0;
        auto id = hit->pressed.connect([&fired] { ++fired; });
        for (bool down : {true, false})
            send(by_touch ? touch_at(p, down) : click_at(p, down));
        // The slot holds a reference to the local counter, so it must be gone before this returns;
        // a later press would otherwise write to a dead variable.
        hit->pressed.disconnect(id);
        return fired;
    }
};

// 100 wide and 60 high with its middle at (150, 130). The probes below count their distance from
// the right edge at x = 200 and the bottom edge at y = 160.
const std::vector<Vec2> BOX = {{100, 100}, {200, 100}, {200, 160}, {100, 160}};

// A recent touch widens the hotspot by 18 units, measured as straight distance to the nearest
// edge. Past the corner (200, 160), an offset of 12,12 is about 17 away and hits, while 13,13 is
// about 18.4 away and misses. The slack still holds 0.5 s after the touch and has ended by 1.3 s.
TEST(ObjectHit, HitRulesAsATableOfPoints)
{
    // What the scene has been through before the probe. Only a real touch event opens the slack;
    // mouse events do not, even when marked as made by a touch.
    enum class Before { Nothing, TouchRecently, TouchLongAgo, MouseClick, TouchMadeMouse };
    struct Row {
        const char* what;
        std::vector<Vec2> outline;
        Before before;
        Vec2 probe; // viewport = design units here
        bool hits;
    };
    const std::vector<Row> rows = {
        {"inside, mouse only", BOX, Before::Nothing, {150, 130}, true},
        {"inside after a touch", BOX, Before::TouchRecently, {150, 130}, true},
        {"10 outside, mouse only", BOX, Before::Nothing, {210, 130}, false},
        {"10 outside, touch 0.5 s ago", BOX, Before::TouchRecently, {210, 130}, true},
        {"10 outside, touch 1.3 s ago", BOX, Before::TouchLongAgo, {210, 130}, false},
        {"10 outside after an injected mouse click", BOX, Before::MouseClick, {210, 130}, false},
        {"10 outside after touch-made mouse events", BOX, Before::TouchMadeMouse, {210, 130}, false},
        {"18 outside, touch", BOX, Before::TouchRecently, {150, 178}, true},
        {"19 outside, touch", BOX, Before::TouchRecently, {150, 179}, false},
        {"beyond a corner by 12,12 (17 units), touch", BOX, Before::TouchRecently, {212, 172}, true},
        {"beyond a corner by 13,13 (18.4 units), touch", BOX, Before::TouchRecently, {213, 173}, false},
        // the closing edge runs from the last point back to the first: the left side here
        {"10 left of the closing edge, touch", BOX, Before::TouchRecently, {90, 130}, true},
        {"2-point outline, on the segment, mouse", {{100, 100}, {200, 100}}, Before::Nothing, {150, 100}, false},
        {"2-point outline, 10 off it, touch", {{100, 100}, {200, 100}}, Before::TouchRecently, {150, 110}, true},
        {"1-point outline, 12 away, touch", {{100, 100}}, Before::TouchRecently, {112, 100}, true},
        {"1-point outline, 20 away, touch", {{100, 100}}, Before::TouchRecently, {120, 100}, false},
        {"empty outline, touch", {}, Before::TouchRecently, {300, 300}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new scene for each row, so a touch in one row cannot leave its slack open for the
        // next.
        Scene s;
        ObjectHit* hit = s.hot(row.outline);
        // Further from all the outlines than the slack reaches, so the preparing press never lands
        // on the hotspot itself.
        Vec2 far{1000, 600};
        switch (row.before) {
        case Before::Nothing: break;
        case Before::TouchRecently:
            // Goes through the emulation, so mouse events follow the touch. They must not close
            // the slack it has just opened.
            s.send(touch_at(far, true));
            s.send(touch_at(far, false));
            s.step(0.5);
            break;
        case Before::TouchLongAgo:
            s.send(touch_at(far, true));
            s.send(touch_at(far, false));
            s.step(1.3);
            break;
        case Before::MouseClick:
            s.tree.handle_input(click_at(far, true));
            s.tree.handle_input(click_at(far, false));
            break;
        case Before::TouchMadeMouse:
            // Handed to the tree directly, with no touch event before it, so the from_touch mark
            // is tested by itself.
            s.tree.handle_input(click_at(far, true, true));
            s.tree.handle_input(click_at(far, false, true));
            break;
        }
        EXPECT_EQ(hit->has_point(hit->to_local(row.probe)), row.hits);
        // The hotspot's own answer and the tree's routing have to agree. The layer ignores the
        // pointer, so it cannot stand in the way of the hotspot.
        EXPECT_EQ(s.tree.control_at(row.probe) == hit, row.hits);
    }
}

TEST(ObjectHit, TheTouchThatOpensTheSlackIsItselfForgiven)
{
    Scene s;
    ObjectHit* hit = s.hot(BOX);
    s.step(5.0); // long after start, no touch so far
    // The watcher sees the finger before the router hit-tests the same press.
    EXPECT_EQ(s.tap(hit, {210, 130}, true), 1);
    // The same point by mouse: no slack, however recent the touch.
    Scene m;
    ObjectHit* other = m.hot(BOX);
    m.step(5.0);
    EXPECT_EQ(m.tap(other, {210, 130}, false), 0);
    // This scene has had no touch at all. The hit inside the box shows that the mouse path works,
    // so the miss before it is due to the distance.
    EXPECT_EQ(m.tap(other, {150, 130}, false), 1);
}

// Slack gives way to a visible sibling whose outline really contains the point. (212, 130) is 12
// past A's edge, within its slack, yet A declines because the point is inside B. (204, 130) is 4
// from each and inside neither, so both accept. Once B is hidden, A's slack covers (212, 130)
// again.
TEST(ObjectHit, AdjacentHotspotsKeepTheObjectActuallyTouched)
{
    struct Row {
        const char* what;
        bool b_visible;
        Vec2 probe;
        bool a_hits, b_hits;
    };
    // A is the box; B sits 8 units to its right.
    const std::vector<Row> rows = {
        {"inside A, 8 from B", true, {196, 130}, true, false},
        {"inside B, 4 from A", true, {212, 130}, false, true},
        {"between them", true, {204, 130}, true, true},
        {"inside hidden B", false, {212, 130}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Scene s;
        ObjectHit* a = s.hot(BOX, "A");
        ObjectHit* b = s.hot({{208, 100}, {300, 100}, {300, 160}, {208, 160}}, "B");
        b->set_visible(row.b_visible);
        // Sent straight to the tree, so no mouse events are made: the touch alone opens the slack.
        s.tree.handle_input(touch_at({1000, 600}, true));
        s.tree.handle_input(touch_at({1000, 600}, false));
        EXPECT_EQ(a->has_point(a->to_local(row.probe)), row.a_hits);
        // B's own test is asked only while it is visible. For a hidden B what counts is that A
        // takes the point and the router never returns B.
        if (row.b_visible) {
            EXPECT_EQ(b->has_point(b->to_local(row.probe)), row.b_hits);
        }
        // Where both take it, the later sibling is on top.
        EXPECT_EQ(s.tree.control_at(row.probe), row.b_hits && row.b_visible ? static_cast<Control*>(b) : a);
    }
}

TEST(ObjectHit, SiblingRuleWorksInWindowCoordinates)
{
    // The sibling is scaled: its outline must be compared where it is on screen.
    Scene s;
    ObjectHit* a = s.hot(BOX, "A");
    // Made at the origin, so its outline equals these points, and only then moved and scaled. The
    // screen shape therefore differs from the stored one.
    ObjectHit* b = s.hot({{0, 0}, {50, 0}, {50, 30}, {0, 30}}, "B");
    b->set_position({205, 100});
    b->set_scale({2, 2}); // covers 205..305 × 100..160 on screen
    s.tree.handle_input(touch_at({1000, 600}, true));
    s.tree.handle_input(touch_at({1000, 600}, false));
    EXPECT_FALSE(a->has_point(a->to_local({250, 130}))) << "inside B as drawn, 50 from A";
    // This is the telling probe. At 10 from A the slack would accept it, so only the sibling rule
    // can refuse; in B's own units the point is (2.5, 15), well inside. The probe before it, 50
    // from A, is out of reach anyway.
    EXPECT_FALSE(a->has_point(a->to_local({210, 130}))) << "inside B as drawn, 10 from A";
    // 3 past A's right edge at 200 and 2 short of B's left edge at 205, so no outline contains it
    // and A's slack applies.
    EXPECT_TRUE(a->has_point(a->to_local({203, 130}))) << "between A and B";
}

// The point is the mean of the vertices when that lies inside the shape, and otherwise the
// centroid of a largest triangle cut from it. It is in the hotspot's local units, and an empty
// outline gives (0, 0) instead of dividing by zero.
TEST(ObjectHit, CenterPointStandsInsideTheObject)
{
    // The mean is 140 / 6 = 23.3 both ways, which falls in the notch, outside both arms of width
    // 10.
    const std::vector<Vec2> ell = {{0, 0}, {60, 0}, {60, 10}, {10, 10}, {10, 60}, {0, 60}};
    // The same L with a repeated point, a flat midpoint and the first point closing it.
    const std::vector<Vec2> ell_noisy = {{0, 0},   {30, 0},  {60, 0},  {60, 10}, {60, 10},
                                         {10, 10}, {10, 35}, {10, 60}, {0, 60},  {0, 0}};
    // A U whose mean is (25, 27.5), in the gap between its arms.
    const std::vector<Vec2> you = {{0, 0}, {10, 0}, {10, 50}, {40, 50}, {40, 0}, {50, 0}, {50, 60}, {0, 60}};
    struct Row {
        const char* what;
        std::vector<Vec2> outline;
        Vec2 expected;
    };
    // In the concave row the x values add up to 110 over 5 points, giving 22; the dent at y = 10
    // only reaches in to x = 30, so the mean is still inside. The bow-tie's mean falls where its
    // two diagonal edges cross.
    const std::vector<Row> rows = {
        {"convex: the vertex mean", {{0, 0}, {40, 0}, {40, 20}, {0, 20}}, {20, 10}},
        {"concave with the mean inside", {{0, 0}, {40, 0}, {30, 10}, {40, 20}, {0, 20}}, {22, 10}},
        {"bow-tie: the vertex mean", {{0, 0}, {40, 40}, {40, 0}, {0, 40}}, {20, 20}},
        {"empty", {}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Needs no tree: the point is worked out from the outline alone.
        ObjectHit hit;
        hit.outline = row.outline;
        Vec2 c = hit.center_point();
        EXPECT_NEAR(c.x, row.expected.x, 1e-4);
        EXPECT_NEAR(c.y, row.expected.y, 1e-4);
    }
    // Shapes whose vertex mean falls outside: the centroid of a largest triangle, inside.
    for (const auto* shape : {&ell, &you}) {
        ObjectHit hit;
        hit.outline = *shape;
        Vec2 sum;
        for (Vec2 p : *shape)
            sum += p;
        Vec2 mean = sum / static_cast<float>(shape->size());
        // Guards the test itself. If the mean were inside, the triangle path would not be
        // exercised and the check below would prove little.
        ASSERT_FALSE(Polygon::contains(*shape, mean));
        Vec2 c = hit.center_point();
        EXPECT_TRUE(Polygon::contains(*shape, c)) << c.x << "," << c.y;
    }
    ObjectHit clean, noisy;
    clean.outline = ell;
    noisy.outline = ell_noisy;
    // The extra points move the plain vertex mean from (23.3, 23.3) to (24, 18.5), and some
    // corners enclose no area. The result must still be the same, so they may not influence which
    // triangle is chosen.
    Vec2 a = clean.center_point(), b = noisy.center_point();
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    // The L's largest triangles have area 300; the first one cut is kept: the corner
    // (60, 0), (60, 10), (0, 0) of the long arm.
    EXPECT_NEAR(a.x, 40.0f, 1e-4);
    // The centroid is (60 + 60 + 0) / 3 = 40 across and (0 + 10 + 0) / 3 = 3.33 down, inside an
    // arm 10 deep.
    EXPECT_NEAR(a.y, 10.0f / 3.0f, 1e-4);
}

// Each advance closes a share 1 - exp(-13 * dt) of the gap to the target, which is 1 when lit and
// 0 when dark. With dt = 0.1 that share is about 0.727, so the amount runs 0, 0.727, 0.926 and
// then, with the light off, 0.252.
TEST(ObjectHit, KeyboardModeAndHighlightEasing)
{
    Scene s;
    ObjectHit* hit = s.hot(BOX);
    hit->grab_focus();
    ASSERT_TRUE(hit->has_focus());
    s.tree.advance(0.1);
    EXPECT_FLOAT_EQ(hit->amount, 0.0f) << "focus alone does not light it";

    s.tree.handle_input(key(Key::Tab));
    EXPECT_TRUE(hit->keyboard_focus);
    s.tree.advance(0.1);
    float expected = 1.0f - std::exp(-1.3f);
    EXPECT_NEAR(hit->amount, expected, 1e-4);
    s.tree.advance(0.1);
    // The second step covers the same share of what is left, not of the whole: 0.727 + 0.273 *
    // 0.727 = 0.926.
    expected += (1.0f - expected) * (1.0f - std::exp(-1.3f));
    EXPECT_NEAR(hit->amount, expected, 1e-4);

    InputEvent motion;
    motion.kind = InputKind::MouseMotion;
    motion.position = {900, 500}; // away from the hotspot
    // Any mouse motion ends keyboard mode. The hotspot keeps its focus, but focus alone does not
    // light it, so the amount falls.
    s.tree.handle_input(motion);
    EXPECT_FALSE(hit->keyboard_focus);
    s.tree.advance(0.1);
    EXPECT_NEAR(hit->amount, expected * std::exp(-1.3f), 1e-4);

    // Hover lights it again; a touch switches keyboard mode off as well.
    motion.position = {150, 130};
    s.tree.handle_input(motion);
    s.tree.advance(0.1);
    // Compared with the value just reached by fading, so a rise can only come from the hover.
    EXPECT_GT(hit->amount, expected * std::exp(-1.3f));
    s.tree.handle_input(key(Key::Tab));
    s.tree.handle_input(touch_at({1000, 600}, true));
    EXPECT_FALSE(hit->keyboard_focus);
    // Five advances of 0.1 s have run since the hotspot was added.
    EXPECT_NEAR(hit->hint_time, 0.5, 1e-9) << "the pulse runs without a host";
}

TEST(ObjectHit, AcceptKeyPressesAFocusedHotspot)
{
    Scene s;
    ObjectHit* hit = s.hot(BOX);
    int fired = 0;
    hit->pressed.connect([&fired] { ++fired; });
    hit->grab_focus();
    s.tree.handle_input(key(Key::Enter));
    EXPECT_EQ(fired, 1);
    // Disabling blocks both ways in: the key leaves `fired` at 1, and the tap, which counts by
    // itself, reports 0.
    hit->set_disabled(true);
    s.tree.handle_input(key(Key::Enter));
    EXPECT_EQ(s.tap(hit, {150, 130}, false), 0);
    EXPECT_EQ(fired, 1);
}

TEST(ObjectHit, PublishesItsPointerMetadataOnEntry)
{
    Scene s;
    // Built by hand and not by hot(), because kind and caption must be set before the hotspot
    // enters the tree; that is when the metadata is written.
    auto hit = std::make_unique<ObjectHit>();
    hit->caption = "拿起湿纸包裹";
    hit->kind = "take";
    ObjectHit* in = s.layer->add_child(std::move(hit));
    EXPECT_EQ(in->meta_as<std::string>("cursor_kind"), "take");
    EXPECT_EQ(in->meta_as<std::string>("cursor_caption"), "拿起湿纸包裹");
    EXPECT_EQ(in->pointer_shape(), PointerShape::PointingHand);
    in->caption = "别的";
    EXPECT_EQ(in->meta_as<std::string>("cursor_caption"), "拿起湿纸包裹") << "only what it had on entry";
}

TEST(ObjectHit, DrawsNothingWithoutAnOutlineOrWhenDisabled)
{
    struct Row {
        const char* what;
        std::vector<Vec2> outline;
        bool disabled;
        bool draws;
    };
    const std::vector<Row> rows = {
        {"a full outline", BOX, false, true},
        {"two points", {{100, 100}, {200, 100}}, false, false},
        {"disabled", BOX, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Scene s;
        ObjectHit* hit = s.hot(row.outline);
        hit->discoverable = true;
        // Written directly, with no advance afterwards: a frame would ease it back towards 0.
        hit->amount = 0.5f; // lit enough for glow and marker
        // A contour that could glow, so an empty result in the last two rows comes from the
        // outline or the disabled state and not from having nothing to show.
        hit->visual_contours = {{{0, 0}, {100, 0}, {100, 60}}};
        hit->set_disabled(row.disabled);
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        hit->draw(canvas);
        EXPECT_EQ(canvas.draw_list().vertices.empty(), !row.draws);
    }
}

TEST(ObjectHit, MarkerNeedsDiscoverableAndLightOrHints)
{
    Scene s;
    ObjectHit* hit = s.hot(BOX);
    auto vertices = [&] {
        // A new canvas for each call, so the counts do not add up from one draw to the next.
        // Calling draw directly keeps other controls out of the count.
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        hit->draw(canvas);
        return canvas.draw_list().vertices.size();
    };
    EXPECT_EQ(vertices(), 0u) << "dark, no contours, not discoverable";
    hit->discoverable = true;
    EXPECT_EQ(vertices(), 0u) << "no hint host: the marker waits for light";
    hit->amount = 0.01f;
    std::size_t marker = vertices();
    EXPECT_GT(marker, 0u);
    hit->visual_contours = {{{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {{0, 0}, {5, 5}}};
    // The amount is still 0.01, as it was for the marker alone, so the growth comes from the
    // contours.
    EXPECT_GT(vertices(), marker) << "the glow adds the contour with 3 points or more";
}

// A host whose preferences gate the marker, the pulse and the glow on phones.
struct HostedScene : Scene {
    Main* host = nullptr;
    ObjectHit* hit = nullptr;

    HostedScene()
    {
        host = tree.root().add<Main>(nullptr);
        // Off from the start, so the marker shows only with light until a test turns hints on.
        host->preferences->interaction_hints = false;
        // The UI font the bubble measures its caption with.
        DataRoot::set_folder(QM_TEST_DATA_DIR);
        auto theme = std::make_shared<Theme>();
        theme->set_default_font(Font::load(DataRoot::path(ChapterDesign::FONT)));
        // Set on the layer before the hotspot is added below it, so the hotspot finds the font
        // through its parent.
        layer->set_theme(theme);
        hit = hot(BOX);
        hit->discoverable = true;
        hit->hint_caption = "查看包裹";
        // A plain pointer to the host's own object, so a preference changed by a test applies to
        // the hotspot at once. The host stays in the same tree and so keeps it alive.
        hit->preferences = host->preferences.get();
    }
    void move_to(Vec2 p)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = p;
        send(e);
    }
};

// Hover lights the hotspot on a desktop only, a finger on it lights it on both. One frame of 0.2 s
// is enough to tell: a lit hotspot reaches 1 - exp(-2.6), about 0.93.
TEST(ObjectHit, OnAPhoneOnlyAFingerDownLightsIt)
{
    struct Row {
        bool phone;
        bool hover_lights;
    };
    for (const Row& row : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(row.phone ? "phone" : "desktop");
        HostedScene s;
        s.host->preferences->mobile_override = row.phone;
        s.move_to({150, 130});
        s.tree.advance(0.2);
        EXPECT_EQ(s.hit->amount > 0.5f, row.hover_lights);
        s.send(touch_at({150, 130}, true)); // the finger is down
        s.tree.advance(0.2);
        EXPECT_GT(s.hit->amount, 0.5f);
        s.send(touch_at({150, 130}, false));
        // Lifting the finger is not enough on a desktop, where the pointer would still hover.
        // After a second away, exp(-13) leaves almost nothing.
        s.move_to({900, 600});
        s.tree.advance(1.0);
        EXPECT_LT(s.hit->amount, 0.01f);
    }
}

TEST(ObjectHit, ReducedMotionFreezesThePulse)
{
    HostedScene s;
    s.tree.advance(0.25);
    EXPECT_NEAR(s.hit->hint_time, 0.25, 1e-9);
    s.host->preferences->reduced_motion = true;
    s.tree.advance(0.5);
    EXPECT_NEAR(s.hit->hint_time, 0.25, 1e-9) << "the ring stops at the value it had";
    s.host->preferences->reduced_motion = false;
    s.tree.advance(0.5);
    // The pulse goes on from 0.25 and adds only this last half second; the frozen time is not made
    // up.
    EXPECT_NEAR(s.hit->hint_time, 0.75, 1e-9);
}

TEST(ObjectHit, HintsPreferenceShowsTheMarkerAndLightShowsTheBubble)
{
    HostedScene s;
    auto vertices = [&] {
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        s.hit->draw(canvas);
        return canvas.draw_list().vertices.size();
    };
    EXPECT_EQ(vertices(), 0u) << "hints off, dark";
    s.host->preferences->interaction_hints = true;
    std::size_t marker = vertices();
    EXPECT_GT(marker, 0u) << "the marker stays whenever hints are on";
    s.hit->amount = 0.2f;
    std::size_t dim = vertices();
    // 0.2 and 0.3 lie on either side of the bubble's threshold, with the marker drawn in both
    // counts.
    s.hit->amount = 0.3f;
    EXPECT_GT(vertices(), dim) << "above 0.25 the caption bubble joins the marker";
}

} // namespace
} // namespace qm
