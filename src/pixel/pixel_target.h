// The pixel presenter's offscreen render target: a control whose subtree is drawn into a
// target of its own size in pixels (transparent unless told otherwise), with nearest
// filtering, every frame.
// The tree does not draw the holder inside it; the target draws it into the offscreen
// picture itself, and the presenter's picture shows what it drew.
#pragma once

#include "engine/draw/draw_list.h"
#include "engine/scene/control.h"

namespace qm {

class PixelTarget : public Control {
public:
    PixelTarget();

    // The target's size in pixels.
    void set_target_size(int width, int height);
    int target_width() const { return width_; }
    int target_height() const { return height_; }
    // What the target is cleared to before each frame's drawing (an opaque colour makes an
    // opaque picture).
    void set_clear_color(Color color) { clear_ = color; }
    Color clear_color() const { return clear_; }
    // The plain control whose subtree is drawn into the target (target pixels = its units).
    Control& holder() { return *holder_; }

    // What was drawn this frame; a null reference before this frame's draw.
    const TextureRef& texture() const { return texture_; }

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    Control* holder_ = nullptr;
    int width_ = 1, height_ = 1;
    Color clear_ = colors::TRANSPARENT;
    TextureRef texture_;
};

} // namespace qm
