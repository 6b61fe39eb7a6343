// Shows the render target's picture with nearest filtering.
#include "pixel/pixel_picture.h"

#include "engine/draw/canvas.h"
#include "pixel/pixel_target.h"

namespace qm {

PixelPicture::PixelPicture(const PixelTarget& target) : target_(target)
{
    set_mouse_filter(MouseFilter::Ignore);
    set_filter_mode(FilterMode::Nearest);
}

void PixelPicture::draw(Canvas& canvas)
{
    const TextureRef& ref = target_.texture();
    // The target clears its texture in its process step, so until it has drawn this frame there is
    // nothing to show.
    if (ref.is_null())
        return;
    // The pop below must match this push, or nearest filtering would leak into later drawing.
    canvas.push_filter(TextureFilter::Nearest);
    canvas.draw_texture(ref, local_rect());
    canvas.pop_filter();
}

} // namespace qm
