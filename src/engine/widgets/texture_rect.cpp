// Stretch modes of a picture in a rectangle.
#include "engine/widgets/texture_rect.h"

#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"

#include <algorithm>

namespace qm {

// Computes where a picture lands and which texture pixels fill it, then draws it. `draw` asks
// `placement` afresh each time, so a new size, texture or mode needs no update step. Both check
// for a missing or empty texture, which keeps the scale divisions away from a zero width or
// height.
TextureRect::TextureRect() { set_mouse_filter(MouseFilter::Ignore); }

TextureRect::TextureRect(std::shared_ptr<Texture> texture, StretchMode mode) : TextureRect()
{
    texture_ = std::move(texture);
    mode_ = mode;
}

TextureRect::Placement TextureRect::placement() const
{
    Placement p;
    if (!texture_ || texture_->is_empty())
        return p;
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    Rect2 box = local_rect();
    p.rect = box;
    p.source = Rect2(0, 0, tw, th);
    switch (mode_) {
    case StretchMode::Scale: break;
    case StretchMode::Keep: p.rect = Rect2(0, 0, tw, th); break;
    case StretchMode::KeepAspectCentered: {
        // The smaller ratio fits both sides: a 200x100 texture in a 100x100 box gets 0.5 and lands
        // as 100x50 at y = 25.
        float s = std::min(box.w() / tw, box.h() / th);
        Vec2 size(tw * s, th * s);
        p.rect = Rect2((box.size - size) * 0.5f, size);
        break;
    }
    case StretchMode::KeepAspectCovered: {
        // A flat box could make the scale zero and the divisions below 0/0.
        if (box.w() <= 0 || box.h() <= 0)
            break;
        // The larger ratio leaves no gap: 200x100 in 100x100 gets 1, so the source is 100x100 from
        // x = 50.
        float s = std::max(box.w() / tw, box.h() / th);
        // The part of the texture that covers the box, centred.
        Vec2 src(box.w() / s, box.h() / s);
        p.source = Rect2(Vec2((tw - src.x) * 0.5f, (th - src.y) * 0.5f), src);
        break;
    }
    }
    return p;
}

void TextureRect::draw(Canvas& canvas)
{
    if (!texture_ || texture_->is_empty())
        return;
    Placement p = placement();
    TextureDraw how;
    how.source = p.source;
    canvas.draw_texture(texture_, p.rect, how);
}

} // namespace qm
