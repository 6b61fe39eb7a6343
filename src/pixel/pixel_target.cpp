// Draws the holder's subtree into an offscreen target with nearest filtering.
#include "pixel/pixel_target.h"

#include "engine/draw/canvas.h"

#include <algorithm>

namespace qm {
namespace {

TextureFilter filter_of(const Control& c, TextureFilter inherited)
{
    switch (c.filter_mode()) {
    case FilterMode::Nearest: return TextureFilter::Nearest;
    case FilterMode::Linear: return TextureFilter::Linear;
    case FilterMode::Inherit: break;
    }
    return inherited;
}

// The tree's paint walk, for a subtree drawn into the target.
void draw_subtree(Control& c, Canvas& canvas, TextureFilter inherited)
{
    TextureFilter filter = filter_of(c, inherited);
    canvas.push_transform(c.transform());
    canvas.push_modulate(c.modulate());
    canvas.push_filter(filter);
    canvas.push_modulate(c.self_modulate());
    c.draw(canvas);
    canvas.pop_modulate();
    if (c.clips_children())
        canvas.push_clip(c.local_rect());
    for (Control* child : PaintOrder(c))
        if (child->is_visible())
            draw_subtree(*child, canvas, filter);
    if (c.clips_children())
        canvas.pop_clip();
    canvas.pop_filter();
    canvas.pop_modulate();
    canvas.pop_transform();
}

} // namespace

PixelTarget::PixelTarget()
{
    set_mouse_filter(MouseFilter::Ignore);
    set_filter_mode(FilterMode::Nearest);
    holder_ = add<Control>();
    holder_->set_name("PixelHolder");
    holder_->set_mouse_filter(MouseFilter::Ignore);
    // Drawn by the target into its offscreen picture, never in place by the tree.
    holder_->hide();
}

void PixelTarget::set_target_size(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    set_size(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
}

void PixelTarget::process(double) { texture_ = TextureRef{}; }

void PixelTarget::draw(Canvas& canvas)
{
    texture_ = canvas.begin_target(width_, height_, clear_);
    draw_subtree(*holder_, canvas, TextureFilter::Nearest);
    canvas.end_target();
}

} // namespace qm
