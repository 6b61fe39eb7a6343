// FrostPane: a frosted-glass pane. It reads a copy of what is drawn beneath it and draws
// its rectangle through the "frosted" shader with its `strength` (0.3 light .. 0.9 dense).
// Everything up to the pane ends the frame's still backdrop, so while nothing beneath it
// changes the renderer shows the blurred picture it kept instead of blurring again.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class FrostPane : public Control {
public:
    explicit FrostPane(float strength = 0.75f);

    float strength;

    void draw(Canvas& canvas) override;
};

} // namespace qm
