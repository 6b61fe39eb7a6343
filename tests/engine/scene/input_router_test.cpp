// The router's decision table, row by row (the table is in engine/scene/input_router.h).
#include "engine/scene/input_router.h"

#include "engine/scene/control.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Log = std::vector<std::string>;

// A control that logs what reaches it and accepts or refuses it.
struct Rec : Control {
    // Not owned. gui_input dereferences it unchecked, so it must be set before any event arrives;
    // rec() does that.
    Log* log = nullptr;
    // Returned by gui_input after on_input has run, so a hook can still change the answer for the
    // event in hand.
    bool accepts = false;
    std::function<bool(Vec2)> point; // custom hit test; empty = the rectangle
    // Runs after the log entry is written, so a log of size 1 inside the hook means that this is
    // the first event logged.
    std::function<void()> on_input;

    bool gui_input(const InputEvent& e, Vec2) override
    {
        // The order of the tests matters: wheel events are built with pressed set, so WheelDown
        // has to be checked before pressed or a notch would be logged as a press.
        std::string what = e.kind == InputKind::MouseMotion     ? "move"
                           : e.kind == InputKind::Key           ? "key"
                           : e.button == MouseButton::WheelDown ? "wheel"
                           : e.pressed                          ? "press"
                                                                : "release";
        log->push_back(name() + ":" + what);
        if (on_input)
            on_input();
        return accepts;
    }
    // A custom test replaces the rectangle entirely, so it can refuse points inside it and claim
    // points outside it.
    bool has_point(Vec2 local) const override { return point ? point(local) : Control::has_point(local); }
};

// The parent owns the new control, and the returned pointer is good only as long as the tree is.
// By default a control stops the mouse without accepting anything.
Rec* rec(Control& parent, Log& log, const std::string& name, Rect2 r, MouseFilter f = MouseFilter::Stop,
         bool accepts = false)
{
    Rec* c = parent.add<Rec>();
    c->log = &log;
    c->set_name(name);
    c->set_rect(r);
    c->set_mouse_filter(f);
    c->accepts = accepts;
    return c;
}

InputEvent button(Vec2 p, bool pressed, MouseButton b = MouseButton::Left)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.position = p;
    e.button = b;
    e.pressed = pressed;
    return e;
}
InputEvent press(float x, float y) { return button({x, y}, true); }
InputEvent release(float x, float y) { return button({x, y}, false); }
// A notch is a single event with pressed set; the rows send no release after it.
InputEvent wheel(float x, float y) { return button({x, y}, true, MouseButton::WheelDown); }
InputEvent move(float x, float y)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = {x, y};
    return e;
}
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// One scene with its events. The row number points into the router's table, and several entries
// may share one. expected is compared with the whole log, so an extra delivery fails the row just
// as a missing one does.
struct Row {
    int row;
    const char* situation;
    std::function<void(SceneTree&, Log&)> build;
    std::vector<InputEvent> events;
    Log expected;
};

// Most rows share a floor: a Stop control "floor" under everything, 0..200 × 0..200.
Rec* floor_of(SceneTree& t, Log& log) { return rec(t.root(), log, "floor", {0, 0, 200, 200}); }

TEST(InputRouter, DecisionTable)
{
    std::vector<Row> rows = {
        {1,
         "a hidden control and its subtree are no target",
         [](SceneTree& t, Log& log) {
             // Added first, the floor lies beneath its later siblings and shows where an event
             // lands once they let it through.
             floor_of(t, log);
             Rec* top = rec(t.root(), log, "top", {0, 0, 100, 100});
             rec(*top, log, "inner", {0, 0, 50, 50});
             // Only top is hidden, yet inner drops out as well: (10, 10) lies in both and reaches
             // the floor.
             top->hide();
         },
         {press(10, 10)},
         {"floor:press"}},
        {2,
         "an Ignore control is skipped but its children are targets",
         [](SceneTree& t, Log& log) {
             floor_of(t, log);
             // The layer covers the floor completely, so the press at (100, 100), outside the
             // button, shows that the layer itself lets events through. The release in between
             // ends the button's capture first.
             Rec* layer = rec(t.root(), log, "layer", {0, 0, 200, 200}, MouseFilter::Ignore);
             rec(*layer, log, "button", {0, 0, 50, 50});
         },
         {press(10, 10), release(10, 10), press(100, 100)},
         {"button:press", "button:release", "floor:press"}},
        {3,
         "has_point refusing inside the rect lets the point through",
         [](SceneTree& t, Log& log) {
             floor_of(t, log);
             Rec* round = rec(t.root(), log, "round", {0, 0, 100, 100});
             // (5, 5) is about 63.6 from the centre, inside the rect but beyond the radius of 50,
             // so it falls to the floor.
             round->point = [](Vec2 p) { return (p - Vec2(50, 50)).length() <= 50; };
         },
         {press(5, 5), release(5, 5), press(50, 50)},
         {"floor:press", "floor:release", "round:press"}},
        {3,
         "has_point is asked for points outside the rect",
         [](SceneTree& t, Log& log) {
             floor_of(t, log);
             Rec* hot = rec(t.root(), log, "hot", {50, 50, 20, 20});
             // The point is local to the control, whose origin is (50, 50). (40, 40) becomes (-10,
             // -10), within -18 to 38 and so a hit, while (10, 10) becomes (-40, -40) and misses.
             hot->point = [](Vec2 p) { return Rect2(-18, -18, 56, 56).contains(p); };
         },
         {press(40, 40), release(40, 40), press(10, 10)},
         {"hot:press", "hot:release", "floor:press"}},
        {4,
         "a clipping parent hides its children outside its rect",
         [](SceneTree& t, Log& log) {
             floor_of(t, log);
             Rec* clip = rec(t.root(), log, "clip", {0, 0, 50, 50}, MouseFilter::Ignore);
             clip->set_clip_children(true);
             // wide reaches x = 150 but its parent ends at 50, so (100, 20) is inside wide's own
             // rect and still goes to the floor.
             rec(*clip, log, "wide", {0, 0, 150, 50});
         },
         {press(20, 20), release(20, 20), press(100, 20)},
         {"wide:press", "wide:release", "floor:press"}},
        {5,
         "higher z wins over a later sibling",
         [](SceneTree& t, Log& log) {
             // The raised control comes first, so sibling order alone would pick the other one.
             rec(t.root(), log, "raised", {0, 0, 100, 100})->set_z_index(1);
             rec(t.root(), log, "later", {0, 0, 100, 100});
         },
         {press(10, 10)},
         {"raised:press"}},
        {5,
         "at equal z the later sibling wins",
         [](SceneTree& t, Log& log) {
             rec(t.root(), log, "earlier", {0, 0, 100, 100});
             rec(t.root(), log, "later", {0, 0, 100, 100});
         },
         {press(10, 10)},
         {"later:press"}},
        {5,
         "a child is above its parent, even one with higher z than the parent's sibling",
         [](SceneTree& t, Log& log) {
             Rec* parent = rec(t.root(), log, "parent", {0, 0, 100, 100});
             parent->set_z_index(2);
             // The child has a z of 0 against the sibling's 1 and still wins, since z is compared
             // among siblings only: parent at 2 beats sibling at 1, and the child goes with its
             // parent.
             rec(*parent, log, "child", {0, 0, 50, 50});
             rec(t.root(), log, "sibling", {0, 0, 100, 100})->set_z_index(1);
         },
         {press(10, 10), release(10, 10), press(70, 70)},
         {"child:press", "child:release", "parent:press"}},
        {6,
         "Stop takes the event even when it does not accept it",
         [](SceneTree& t, Log& log) {
             // The parent would accept the press, so its absence from the log proves that the
             // event ended at the Stop control.
             Rec* parent = rec(t.root(), log, "parent", {0, 0, 200, 200}, MouseFilter::Pass, true);
             rec(*parent, log, "stop", {0, 0, 50, 50}, MouseFilter::Stop, false);
         },
         {press(10, 10)},
         {"stop:press"}},
        {7,
         "Pass that accepts takes it",
         [](SceneTree& t, Log& log) {
             Rec* parent = rec(t.root(), log, "parent", {0, 0, 200, 200}, MouseFilter::Stop);
             rec(*parent, log, "pass", {0, 0, 50, 50}, MouseFilter::Pass, true);
         },
         {press(10, 10)},
         {"pass:press"}},
        {8,
         "Pass that refuses bubbles to ancestors, skipping Ignore, never to siblings beneath",
         [](SceneTree& t, Log& log) {
             Rec* grand = rec(t.root(), log, "grand", {0, 0, 200, 200}, MouseFilter::Stop);
             // This one lies under the pointer too, but bubbling follows parent links, and it is
             // only a sibling of a control on that path.
             rec(*grand, log, "beneath", {0, 0, 200, 200}, MouseFilter::Stop);
             Rec* skipped = rec(*grand, log, "skipped", {0, 0, 200, 200}, MouseFilter::Ignore);
             Rec* parent = rec(*skipped, log, "parent", {0, 0, 200, 200}, MouseFilter::Pass);
             rec(*parent, log, "gesture", {0, 0, 200, 200}, MouseFilter::Pass);
         },
         {press(10, 10)},
         {"gesture:press", "parent:press", "grand:press"}},
        {9,
         "the control that took a press gets motion and release anywhere",
         [](SceneTree& t, Log& log) {
             // (120, 10) is outside the knob and inside the other control. Between press and
             // release the motion goes to the knob all the same; the motion after the release is
             // hit-tested again and reaches the other.
             rec(t.root(), log, "knob", {0, 0, 50, 50});
             rec(t.root(), log, "other", {100, 0, 50, 50});
         },
         {move(10, 10), press(10, 10), move(120, 10), release(120, 10), move(120, 20)},
         {"knob:move", "knob:press", "knob:move", "knob:release", "other:move"}},
        {9,
         "a captured motion bubbles like any other",
         [](SceneTree& t, Log& log) {
             Rec* drag = rec(t.root(), log, "drag", {0, 0, 200, 200}, MouseFilter::Stop);
             Rec* handle = rec(*drag, log, "handle", {0, 0, 50, 50}, MouseFilter::Pass, true);
             // On the press the log has one entry, so the handle accepts and captures. On the
             // motion it has two, so the handle refuses and the event climbs to drag, even though
             // the pointer is over the other control.
             handle->on_input = [handle] { handle->accepts = handle->log->size() == 1; }; // takes the press only
             rec(t.root(), log, "other", {100, 0, 50, 50});
         },
         {press(10, 10), move(120, 10)},
         {"handle:press", "handle:move", "drag:move"}},
        {10,
         "a press nobody takes captures nothing",
         [](SceneTree& t, Log& log) {
             // It refuses the press and no ancestor takes it, so there is no capture and the
             // motion goes to whatever lies under the pointer.
             rec(t.root(), log, "pass", {0, 0, 50, 50}, MouseFilter::Pass);
             rec(t.root(), log, "other", {100, 0, 50, 50});
         },
         {press(10, 10), move(120, 10)},
         {"pass:press", "other:move"}},
        {11,
         "wheel notches go by hit test and do not capture",
         [](SceneTree& t, Log& log) {
             // Two things are checked: the motion after the first notch goes to the other control,
             // so a wheel captures nothing, and the last notch also goes there although the list
             // holds the capture from the press.
             rec(t.root(), log, "list", {0, 0, 50, 50});
             rec(t.root(), log, "other", {100, 0, 50, 50});
         },
         {wheel(10, 10), move(120, 10), press(10, 10), wheel(120, 10)},
         {"list:wheel", "other:move", "list:press", "other:wheel"}},
        {11,
         "a wheel bubbles past a Stop control that does not accept it",
         [](SceneTree& t, Log& log) {
             Rec* scroll = rec(t.root(), log, "scroll", {0, 0, 100, 100}, MouseFilter::Stop, true);
             // The same control at the same point passes the refused wheel up to scroll but keeps
             // the refused press, so Stop is absolute for presses and not for notches.
             rec(*scroll, log, "entry", {0, 0, 100, 20}, MouseFilter::Stop);
         },
         {wheel(10, 10), press(10, 10)},
         {"entry:wheel", "scroll:wheel", "entry:press"}},
        {12,
         "a captured control that is hidden loses the capture",
         [](SceneTree& t, Log& log) {
             Rec* knob = rec(t.root(), log, "knob", {0, 0, 50, 50});
             rec(t.root(), log, "other", {100, 0, 50, 50});
             // The knob hides itself while it is handling the press. The capture must not outlast
             // that, so both later events are hit-tested and reach the other control.
             knob->on_input = [knob] {
                 if (knob->log->size() == 1)
                     knob->hide();
             };
         },
         {press(10, 10), move(120, 10), release(120, 10)},
         {"knob:press", "other:move", "other:release"}},
        {13,
         "keys go to the focus owner, then up its ancestors until accepted",
         [](SceneTree& t, Log& log) {
             // The mouse filter plays no part for keys: page is Ignore and still gets the key, and
             // row is Stop and still lets it climb. page accepts, which ends the climb.
             Rec* page = rec(t.root(), log, "page", {0, 0, 200, 200}, MouseFilter::Ignore, true);
             Rec* row = rec(*page, log, "row", {0, 0, 200, 50});
             Rec* entry = rec(*row, log, "entry", {0, 0, 50, 50});
             entry->set_focus_mode(FocusMode::All);
             entry->grab_focus();
         },
         {key(Key::Down)},
         {"entry:key", "row:key", "page:key"}},
    };

    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.situation);
        // A new tree and log for each row keep capture, focus and hidden controls from leaking
        // into the next one.
        SceneTree tree;
        tree.set_viewport_size({200, 200});
        Log log;
        r.build(tree, log);
        for (const InputEvent& e : r.events)
            tree.handle_input(e);
        EXPECT_EQ(log, r.expected);
    }
}

TEST(InputRouter, HoverFollowsTheHitTargetAndTheCapture)
{
    SceneTree tree;
    Log log;
    Rec* knob = rec(tree.root(), log, "knob", {0, 0, 50, 50});
    Rec* other = rec(tree.root(), log, "other", {100, 0, 50, 50});
    rec(tree.root(), log, "ghost", {0, 100, 50, 50}, MouseFilter::Ignore);
    struct Step {
        InputEvent event;
        // Null means that no control is hovered.
        Control* hovered;
    };
    // In the third step the pointer is over the other control, but the knob holds the capture, so
    // nothing is hovered. Coming back over the knob hovers it again, and after the release the
    // other control can be hovered as usual.
    std::vector<Step> steps = {
        {move(10, 10), knob},     {press(10, 10), knob},   {move(120, 10), nullptr}, // captured, off the knob
        {move(20, 10), knob},     {release(20, 10), knob}, {move(120, 10), other},
        {move(10, 120), nullptr}, // Ignore is never hovered
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        tree.handle_input(steps[i].event);
        EXPECT_EQ(tree.hovered(), steps[i].hovered) << "step " << i;
    }
}

// The tree has no added controls, so the button state and the position must be recorded whether or
// not anything takes the event. The first press also sets the position without a motion before it.
TEST(InputRouter, LeftHeldAndPointerPositionComeFromRoutedEvents)
{
    SceneTree tree;
    EXPECT_FALSE(tree.has_pointer());
    tree.handle_input(press(30, 40));
    EXPECT_TRUE(tree.is_left_held());
    EXPECT_EQ(tree.pointer_position(), Vec2(30, 40));
    tree.handle_input(move(60, 70));
    tree.handle_input(release(60, 70));
    EXPECT_FALSE(tree.is_left_held());
    EXPECT_EQ(tree.pointer_position(), Vec2(60, 70));
}

} // namespace
} // namespace qm
