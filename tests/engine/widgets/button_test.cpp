// Push and check buttons: which inputs emit which signals, disabled, toggles, focus keys,
// and a button freed by its own `pressed`.
#include "engine/widgets/button.h"

#include "engine/scene/scene_tree.h"
#include "engine/widgets/check_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using Log = std::vector<std::string>;

// Press and release come from the same helper, so a case that releases elsewhere differs only in
// its point and its `pressed` flag.
InputEvent left(Vec2 p, bool pressed)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = pressed;
    return e;
}
// `pressed` is fixed to true and no test here sends a key release, so an activation by key has to
// come from the press itself. `echo` marks the repeats of a held key.
InputEvent key(Key k, bool echo = false)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    e.echo = echo;
    return e;
}

// The four signals write to one list, so a comparison checks their order across signals as well as
// their number. The lambdas hold `log` by reference: it must outlive each button that can still
// emit.
void wire(Button& b, Object& owner, Log& log)
{
    b.button_down.connect(owner, [&log] { log.push_back("down"); });
    b.button_up.connect(owner, [&log] { log.push_back("up"); });
    b.pressed.connect(owner, [&log] { log.push_back("pressed"); });
    b.toggled.connect(owner, [&log](bool on) { log.push_back(on ? "on" : "off"); });
}

TEST(Button, SignalsByInput)
{
    struct Case {
        const char* name;
        bool disabled, toggle;
        std::vector<InputEvent> events;
        Log expected;
    };
    // The button covers 100 by 40 from the origin, so x = 20 hits it and x = 300 misses it on the
    // same row.
    Vec2 in(20, 10), out(300, 10);
    std::vector<Case> cases = {
        {"release over itself", false, false, {left(in, true), left(in, false)}, {"down", "up", "pressed"}},
        {"release elsewhere", false, false, {left(in, true), left(out, false)}, {"down", "up"}},
        {"disabled emits nothing", true, false, {left(in, true), left(in, false), key(Key::Enter)}, {}},
        {"toggle flips before pressed",
         false,
         true,
         {left(in, true), left(in, false), left(in, true), left(in, false)},
         {"down", "up", "on", "pressed", "down", "up", "off", "pressed"}},
        {"Enter and Space activate the focused button, repeats do not",
         false,
         false,
         {key(Key::Enter), key(Key::Space, true), key(Key::Space)},
         {"pressed", "pressed"}},
        {"other keys do nothing", false, false, {key(Key::A)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the tree and the owner, so it is destroyed after both and the references
        // held by the connections stay valid to the end of the case.
        Log log;
        SceneTree tree;
        Button* b = tree.root().add<Button>("继续游戏");
        b->set_rect({0, 0, 100, 40});
        b->set_disabled(c.disabled);
        b->set_toggle_mode(c.toggle);
        // Key events carry no meaningful position, so the Enter and Space cases need the button to
        // hold focus first.
        b->grab_focus();
        Object owner;
        wire(*b, owner, log);
        for (const InputEvent& e : c.events)
            tree.handle_input(e);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Button, FreedByItsOwnPressedSignal)
{
    Log log;
    SceneTree tree;
    Control* layer = tree.root().add<Control>();
    Button* b = layer->add<Button>("返回");
    b->set_rect({0, 0, 100, 40});
    // Taken while the button is alive. After the removal `b` dangles, and only the handle may be
    // asked whether the object still exists.
    Handle<Button> h = b->handle<Button>();
    // The connection belongs to `layer`, which survives the handler; the button that is emitting
    // does not. The emission therefore has to cope with its own signal being destroyed halfway.
    b->pressed.connect(*layer, [layer, b, &log] {
        log.push_back("closing");
        layer->remove_child(b); // gone at once
    });
    // Connected second, so its turn would come after the button is gone. An entry in the log would
    // mean that the emission went on past the removal.
    b->pressed.connect(*layer, [&log] { log.push_back("never"); });
    tree.handle_input(left({5, 5}, true));
    tree.handle_input(left({5, 5}, false));
    EXPECT_FALSE(h);
    EXPECT_EQ(log, Log{"closing"});
    tree.handle_input(left({5, 5}, true)); // nothing left to press
    tree.advance(0.1);
}

TEST(Button, HeldStateEndsWhenThePressIsTakenOver)
{
    Log log;
    SceneTree tree;
    Button* b = tree.root().add<Button>("entry");
    b->set_rect({0, 0, 100, 40});
    Object owner;
    wire(*b, owner, log);
    tree.handle_input(left({5, 5}, true));
    EXPECT_TRUE(b->is_held());
    // Losing the capture ends the hold and emits `button_up` without `pressed`, since the player
    // never completed the click.
    tree.router().cancel_capture();
    EXPECT_FALSE(b->is_held());
    tree.handle_input(left({5, 5}, false)); // routed by hit test, no press to finish
    // The single "up" comes from the cancelled capture. The later release adds neither a second
    // "up" nor a "pressed", although it lies over the button.
    EXPECT_EQ(log, (Log{"down", "up"}));
}

TEST(CheckButton, ToggledCarriesTheNewStateOfPlayerChangesOnly)
{
    SceneTree tree;
    CheckButton* c = tree.root().add<CheckButton>("静音模式");
    c->set_pressed(true); // set in code: no signal
    c->set_rect({0, 0, 200, 40});
    std::vector<bool> states;
    Object owner;
    c->toggled.connect(owner, [&states](bool on) { states.push_back(on); });
    // Two full clicks starting from the pressed state: the first reports false, the second true,
    // which leaves the button as it began.
    for (int i = 0; i < 2; ++i) {
        tree.handle_input(left({5, 5}, true));
        tree.handle_input(left({5, 5}, false));
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    EXPECT_TRUE(c->is_pressed());
}

} // namespace
} // namespace qm
