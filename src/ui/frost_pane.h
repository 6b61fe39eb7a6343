// FrostPane: a frosted-glass pane. It reads a copy of what is drawn beneath it and draws
// its rectangle through the "frosted" shader with its `strength` (0.3 light .. 0.9 dense).
// Everything up to the pane ends the frame's still backdrop, so while nothing beneath it
// changes the renderer shows the blurred picture it kept instead of blurring again.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

namespace qm {

class FrostPane : public Control {
public:
    explicit FrostPane(float strength = 0.75f);

    float strength;
    // A part of the pane that something opaque drawn later covers whole, in the parent's
    // units (where the pane's own rect lies, so the hole stays put when the layout moves or
    // widens the pane): the glass is not shaded there. Nothing drawn between the pane and
    // that cover may read the pixels beneath it (a screen copy would see them unshaded).
    // Empty: the pane is shaded whole.
    Rect2 covered;

    void draw(Canvas& canvas) override;
};

} // namespace qm
