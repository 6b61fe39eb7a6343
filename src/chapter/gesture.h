// Gesture: the transparent input layer of the chapter's hand-played views (the melody box,
// the shelf once the score is found, the repair bench and the filing). It lies over the
// whole canvas under the view's own controls and turns raw mouse presses, drags, releases,
// right presses and wheel notches into the controller's puzzle calls; the events it does
// not take go on to its parent. Touch reaches it as the engine's emulated left button.
#pragma once

#include "chapter/rain_geometry.h"
#include "engine/core/handle.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class Gesture : public Control {
public:
    static constexpr Rect2 RECT{0, 0, 1280, 720};                   // design units
    static constexpr Rect2 FILE_RECORD = RainGeometry::FILE_RECORD; // the record on the filing view
    static constexpr float DRAG_START = 8.0f;                       // design units from the press
    static constexpr double ROTATE_S = 0.35;

    explicit Gesture(Handle<RainChapter> chapter);

    Handle<RainChapter> chapter;
    Vec2 pressed_at;   // where the press began; a glue stroke moves it along
    bool held = false; // a left press made on this layer is under way
    int item = -1;     // what the press picked: a piece, a slot, 0 for the record, −1 nothing

    bool gui_input(const InputEvent& event, Vec2 local) override;

private:
    // While the controller is busy every mouse event is taken and nothing happens; a left
    // release still ends the press, so nothing stays held past the lock.
    bool swallow(RainChapter& c, const InputEvent& event);
    // The repair bench before its seams are clean: strokes of the scraping tool.
    bool glue_stroke(RainChapter& c, const InputEvent& event, Vec2 at);
    // A wheel notch on the repair bench: the piece under the pointer is chosen, the chosen
    // piece turns once.
    void wheel_turn(RainChapter& c, Vec2 at);
    void press(RainChapter& c, Vec2 at);
    bool release(RainChapter& c, Vec2 at);
    bool motion(RainChapter& c, Vec2 at);
    // Forgets the press here and in the controller's drag members.
    void end_press(RainChapter& c);
};

} // namespace qm
