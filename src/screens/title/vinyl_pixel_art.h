// VinylPixelArt: the title menu's record, drawn through the pixel presenter so it shows at
// half resolution: shadow, rim, grooves whose highlights turn with the record, the label,
// the marks beside the selected item and the tone arm that swings down to it.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"

namespace qm {

class VinylMenu;

class VinylPixelArt : public Control {
public:
    VinylPixelArt();
    ~VinylPixelArt() override;

    // The record menu whose `angle` and `selection` are drawn.
    Handle<VinylMenu> menu;

    // The tone arm's tip for a selection (design units).
    static Vec2 arm_tip(int selection);
    // Everything the record, its shadow, the marks and the arm can cover (design units).
    static Rect2 extent();
    // The y of the marks beside a selection's caption.
    static float mark_y(int selection);

    void draw(Canvas& canvas) override;
};

} // namespace qm
