// ParcelManipulation: the parcel view's drag layer. A press on the current step's cord or
// paper (its region grown by 16 units) starts a pull; the pull's progress, the pointer's
// offset along the step's direction over 110 units, goes to the controller's
// `parcel_pull`, which the painter follows. Released at 0.72 or more, the step is taken;
// short of it the pull springs back in 0.2 s and the chapter says so. The events it does
// not take go on to its parent, and it takes none while the chapter is busy. Touch reaches
// it as the engine's emulated left button.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;
class Tween;

class ParcelManipulation : public Control {
public:
    static constexpr float PRESS_SLACK = 16.0f; // design units around the step's region
    static constexpr float FULL_PULL = 110.0f;  // design units of pull for `parcel_pull` 1
    static constexpr double TAKES_STEP = 0.72;  // the pull that completes a step
    static constexpr double RETURN_S = 0.2;     // the spring-back
    static constexpr const char* SHORT_PULL = "还差一点，可以继续拉，也可以用分步操作";

    ParcelManipulation();
    ~ParcelManipulation() override;

    Handle<RainChapter> chapter; // set before it enters the tree
    bool held = false;           // a pull is under way
    Vec2 start;                  // the press point, design units
    // The running spring-back; the tween itself belongs to the controller, so that a view
    // change lets it end and a new game frees it unrun.
    Handle<Tween> return_tween;

    // The rectangle the current step's pull starts from (empty without a chapter).
    Rect2 target() const;
    // Sets the controller's `parcel_pull` from the pointer at `p` (design units).
    void update_pull(Vec2 p);

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void notification(Notification what) override;

private:
    void press(RainChapter& c, Vec2 at);
    void release(RainChapter& c, Vec2 at);
    void spring_back(RainChapter& c);
};

} // namespace qm
