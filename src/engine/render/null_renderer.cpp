// NullRenderer: sizes only.
#include "engine/render/null_renderer.h"

#include <algorithm>

namespace qm {

// Raises every width and height to at least 1, so divisions by the render size are sound, and
// drops every draw list.
NullRenderer::NullRenderer(int width, int height)
    : render_w_(std::max(width, 1)), render_h_(std::max(height, 1)), window_w_(render_w_), window_h_(render_h_)
{}

void NullRenderer::set_render_size(int width, int height)
{
    render_w_ = std::max(width, 1);
    render_h_ = std::max(height, 1);
}

void NullRenderer::set_window_size(int width, int height)
{
    window_w_ = std::max(width, 1);
    window_h_ = std::max(height, 1);
}

void NullRenderer::render(const DrawList&, FrameStats&) {}

std::shared_ptr<Texture> NullRenderer::grab_frame()
{
    // The grab is remade only after a render size change; otherwise callers share one texture
    // object.
    if (!grab_ || grab_->width() != render_w_ || grab_->height() != render_h_)
        grab_ = Texture::gpu_only(render_w_, render_h_);
    return grab_;
}

} // namespace qm
