// ReferenceChrome: the frame of every painted chapter view: ink bands across the whole
// visible area above the heading and below the bottom bar (so wide and tall windows are
// framed too), the rules, the small emblem beside the heading and the seven progress dots.
// It takes no input and redraws every frame.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <array>
#include <string>

namespace qm {

class RainChapter;

class ReferenceChrome : public Control {
public:
    static constexpr float TOP_BAND_BOTTOM = 146.0f;
    static constexpr float BOTTOM_BAND_TOP = 637.0f;
    static constexpr Vec2 EMBLEM{86, 89};
    static constexpr float EMBLEM_RADIUS = 15.0f;
    static constexpr Vec2 FIRST_DOT{448, 117};
    static constexpr float DOT_STEP = 13.0f;
    static constexpr float DOT_RADIUS = 2.0f;
    static constexpr int DOTS = 7;
    // The flags that light the dots after the first, in the chapter's order.
    static const std::array<const char*, 6> MILESTONES;

    explicit ReferenceChrome(Handle<RainChapter> chapter_ = {});
    ~ReferenceChrome() override;

    Handle<RainChapter> chapter;

    // Whether dot 0..6 is lit: the first always, each other once its milestone is set.
    bool reached(int dot) const;

    void notification(Notification what) override;
    void draw(Canvas& canvas) override;
};

} // namespace qm
