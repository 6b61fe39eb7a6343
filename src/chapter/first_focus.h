// FirstFocus: the warm marker that points at the wet parcel under the counter before the
// very first action of the chapter: breathing corner brackets around it and a small
// triangle above. Drawn only in the room, before the parcel is lifted, never while busy.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class FirstFocus : public Control {
public:
    static constexpr Color WARM = Color::hex("#f5cf87");
    static constexpr Rect2 PARCEL{574, 596, 190, 39};
    static constexpr float ARM_X = 13.0f; // bracket arms, horizontal and vertical
    static constexpr float ARM_Y = 9.0f;
    static constexpr float LINE_WIDTH = 2.0f;
    static constexpr float TRIANGLE_X = 669.0f;
    static constexpr float TRIANGLE_TOP = 581.0f;
    static constexpr float TRIANGLE_WIDTH = 14.0f;
    static constexpr float TRIANGLE_DEPTH = 7.0f;
    static constexpr double PULSE_RATE = 3.0; // radians per second

    explicit FirstFocus(Handle<RainChapter> chapter_ = {});
    ~FirstFocus() override;

    Handle<RainChapter> chapter;
    double elapsed = 0.0; // seconds since mounting

    // Whether the marker shows now.
    bool showing() const;
    // sin(3·t), or 0 under reduced motion.
    float wave() const;

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
};

} // namespace qm
