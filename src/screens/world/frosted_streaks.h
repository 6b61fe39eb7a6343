// FrostedStreaks: the rain on the room's window, and the lamp's light while it follows the
// pointer, seen through a page's frosted pane. The room and the pane's blur of it are the
// page's still backdrop, kept by the renderer while they draw the same; only the streaks and
// the light move. So the room is drawn without them beneath the pane, and this control, set
// right after the pane, paints the moving part of the room again with them (and the page's
// shade over it) into a picture of its own, and frosts that part and the pane's reach around
// it from that picture. The page looks as if the pane blurred the raining room every frame.
#pragma once

#include "engine/core/object.h"
#include "engine/scene/control.h"
#include "engine/widgets/color_rect.h"
#include "screens/world/world_view.h"

namespace qm {

class FrostedStreaks : public Control {
public:
    // How far the frosted shader reaches for what it blurs, render-buffer pixels (its widest
    // tap, 7 pixels at full strength, and the texel its filter blends), with room to spare.
    static constexpr float REACH_PX = 10.0f;

    // Over the pane's rectangle: `shade` is the page's shade beneath the pane (may be null),
    // `strength` the pane's.
    FrostedStreaks(WorldView& world, ColorRect* shade, float strength);

    float strength;

    // The render-buffer pixels frosted again each frame (empty when nothing in the room
    // moves): the room's moving area grown by the shader's reach.
    Rect2 frosted_pixels(const Transform2D& to_pixels) const;

    void process(double dt) override;
    void notification(Notification what) override;
    void draw(Canvas& canvas) override;

private:
    Handle<WorldView> world_;
    Handle<ColorRect> shade_;
};

} // namespace qm
