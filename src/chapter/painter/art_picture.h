// A picture the chapter painter draws: a texture and the region of it that is the picture,
// clipped to the texture's edges.
#pragma once

#include "engine/draw/texture.h"
#include "engine/geom/rect2.h"

#include <algorithm>
#include <memory>

namespace qm {

struct ArtPicture {
    std::shared_ptr<Texture> texture;
    Rect2 region; // texture pixels

    // The whole texture, or the given region of it clipped to the texture.
    static ArtPicture of(std::shared_ptr<Texture> texture, Rect2 wanted = Rect2(0, 0, -1, -1))
    {
        ArtPicture p;
        p.texture = std::move(texture);
        float w = p.texture ? static_cast<float>(p.texture->width()) : 0.0f;
        float h = p.texture ? static_cast<float>(p.texture->height()) : 0.0f;
        if (wanted.w() < 0 || wanted.h() < 0)
            wanted = Rect2(0, 0, w, h);
        float l = std::clamp(wanted.left(), 0.0f, w), t = std::clamp(wanted.top(), 0.0f, h);
        float r = std::clamp(wanted.right(), 0.0f, w), b = std::clamp(wanted.bottom(), 0.0f, h);
        p.region = Rect2(l, t, std::max(r - l, 0.0f), std::max(b - t, 0.0f));
        return p;
    }
    bool is_empty() const { return !texture || texture->is_empty() || !region.has_area(); }
    Vec2 pixel_size() const { return region.size; }
};

} // namespace qm
