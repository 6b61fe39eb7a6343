// InputRouter: which control gets a pointer or key event. One decision table holds the
// whole rule set; tests/engine/scene/input_router_test.cpp is this table, row by row.
//
//  row | situation                                               | outcome
//  ----+---------------------------------------------------------+---------------------------------------------
//   1  | a control or one of its ancestors is hidden             | neither it nor its subtree is a target
//   2  | mouse filter Ignore                                     | not a target; its children still are
//   3  | has_point(local) is false                               | not a target; its children still are (a
//      |                                                         | custom has_point may accept points outside
//      |                                                         | the rectangle and is asked whatever the rect)
//   4  | a parent clips its children, the point is outside it    | none of its descendants is a target
//   5  | several candidates under the point                      | children before their parent; among
//      |                                                         | siblings higher z first, then the later one
//   6  | target's filter Stop                                    | it gets the event and takes it, accepted or not
//   7  | target's filter Pass and gui_input returns true         | it takes the event
//   8  | target's filter Pass and gui_input returns false        | offered to its parent, then the parent's parent
//      |                                                         | (Ignore ancestors skipped, a Stop ancestor
//      |                                                         | takes it); never to siblings beneath
//   9  | a button press (left, right, middle) or a touch press   | the control that took it captures that pointer:
//      | was taken by C                                          | motion/drag and the release go to C (and bubble
//      |                                                         | as in 6–8) anywhere, until the last button or
//      |                                                         | that finger is released
//  10  | a press nobody takes                                    | no capture; motion is routed by hit test
//  11  | wheel notches                                           | by hit test at the point; they never capture,
//      |                                                         | and bubble past a Stop control that does not
//      |                                                         | accept them (a list scrolls under its buttons)
//  12  | the captured control is freed, hidden or leaves the tree| the capture ends; events route by hit test
//  13  | key events                                              | the focus owner, then its ancestors, until one
//      |                                                         | accepts (mouse filters do not apply)
//  14  | hover                                                   | the hit-test target of the last mouse position;
//      |                                                         | while captured, the captured control when the
//      |                                                         | point is on it, else none
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/vec2.h"
#include "engine/scene/input_event.h"

#include <map>

namespace qm {

class Control;

class InputRouter {
public:
    // Routes a pointer or touch event through the tree under `root`. Returns the control
    // that took it (null when none did).
    Control* route_pointer(Control& root, const InputEvent& event);
    // Routes a key event from `focus` up its ancestors; returns the control that accepted it.
    Control* route_key(Control* focus, const InputEvent& event);
    // The topmost target under `viewport_point` (rows 1–5), or null.
    Control* hit_test(Control& root, Vec2 viewport_point) const;
    // Re-evaluates the hover at the last pointer position (after the tree changed).
    void refresh_hover(Control& root);

    Control* hovered() const { return hovered_.get(); }
    Control* captured() const { return capture_.get(); }
    Vec2 pointer_position() const { return pointer_; }
    bool has_pointer() const { return has_pointer_; }
    bool is_left_held() const { return left_held_; }
    // Whether the last routed event was taken (also when its taker freed itself).
    bool was_taken() const { return taken_; }
    // Ends the mouse capture at once (a scroll area that turned a touch into a drag): the
    // captured control gets Notification::PressCancelled and no release.
    void cancel_capture();
    // Forgets captures and hover (a control tree being torn down).
    void reset();

private:
    Control* hit(Control& control, Vec2 viewport_point) const;
    Control* deliver(Control* target, const InputEvent& event);
    void set_hovered(Control* control);
    bool capture_usable(Control* c) const;

    Handle<Control> hovered_;
    Handle<Control> capture_;
    std::map<int, Handle<Control>> touch_capture_; // by finger
    Vec2 pointer_;
    bool has_pointer_ = false;
    bool left_held_ = false;
    int buttons_held_ = 0;
    bool taken_ = false;
};

} // namespace qm
