// The photo's details mapped from the picture's source pixels onto the canvas.
#include "chapter/rain_geometry.h"

#include <algorithm>

namespace qm {

bool RainGeometry::is_photo_detail(std::string_view id)
{
    return std::any_of(PHOTO_DETAILS.begin(), PHOTO_DETAILS.end(), [id](const PhotoDetail& d) { return d.id == id; });
}

Rect2 RainGeometry::photo_detail(std::string_view id)
{
    const Vec2 factor(PHOTO_IMAGE.w() / PHOTO_SOURCE.x, PHOTO_IMAGE.h() / PHOTO_SOURCE.y);
    for (const PhotoDetail& d : PHOTO_DETAILS)
        if (d.id == id)
            return Rect2(PHOTO_IMAGE.position + Vec2(d.source.x() * factor.x, d.source.y() * factor.y),
                         Vec2(d.source.w() * factor.x, d.source.h() * factor.y));
    return Rect2();
}

} // namespace qm
