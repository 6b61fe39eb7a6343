// Texture: CPU pixels, dirty areas and the hand-over of GPU names to the renderer.
#include "engine/draw/texture.h"

#include "engine/draw/image.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qm {

namespace {
std::atomic<std::uint64_t> next_texture_id{1};
// Guards the list from released(); both the destructor and take_released_names() hold it while
// they touch the list.
std::mutex released_mutex;
struct Released {
    unsigned name, owner;
};
std::vector<Released>& released()
{
    // Built on the first call, so it does not depend on the order in which globals of different
    // source files are initialised.
    static std::vector<Released> names;
    return names;
}
} // namespace

// Each texture draws a fresh id from the atomic counter, starting at 1, even when several threads
// create textures. One with CPU pixels starts wholly dirty, and so at generation 1; a GPU-only one
// starts clean at 0.
Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels, bool gpu_only, TextureFormat format)
    : width_(width),
      height_(height),
      gpu_only_(gpu_only),
      format_(format),
      id_(next_texture_id++),
      pixels_(std::move(pixels))
{
    if (!gpu_only_ && !is_empty())
        mark_dirty(0, 0, width_, height_);
}

Texture::~Texture()
{
    // No GL call is made here, as the last reference may go where the owning context is not
    // current. The name is queued with its owner until take_released_names() collects it.
    if (gpu_name_ != 0) {
        std::lock_guard lock(released_mutex);
        released().push_back({gpu_name_, gpu_owner_});
    }
}

std::shared_ptr<Texture> Texture::from_pixels(int width, int height, std::vector<std::uint8_t> premultiplied)
{
    if (width <= 0 || height <= 0 ||
        premultiplied.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return empty();
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(premultiplied), false));
}

std::vector<std::uint8_t> Texture::premultiplied(const Image& image)
{
    std::vector<std::uint8_t> px(image.pixels().begin(), image.pixels().end());
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        // Adding 127 before dividing rounds to nearest: colour 100 at alpha 127 gives 12827 / 255
        // = 50, where plain truncation would give 49.
        for (int c = 0; c < 3; ++c)
            px[i + c] = static_cast<std::uint8_t>((px[i + c] * a + 127) / 255);
    }
    return px;
}

std::shared_ptr<Texture> Texture::from_image(const Image& image)
{
    if (image.is_empty())
        return empty();
    return from_pixels(image.width(), image.height(), premultiplied(image));
}

std::shared_ptr<Texture> Texture::from_png(const std::string& file)
{
    auto image = Image::load_png(file);
    if (!image || image->is_empty())
        return empty();
    auto texture = from_image(*image);
    int w = image->width(), h = image->height();
    // The path and size are captured by value, since the source may run long after this call. A
    // file that has since vanished or changed size yields no pixels, which restore_pixels() turns
    // into false.
    texture->set_pixel_source([file, w, h]() -> std::vector<std::uint8_t> {
        auto again = Image::load_png(file);
        if (!again || again->width() != w || again->height() != h)
            return {};
        return premultiplied(*again);
    });
    return texture;
}

std::shared_ptr<Texture> Texture::coverage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return empty();
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(px), false, TextureFormat::Coverage8));
}

void Texture::let_go_of_pixels()
{
    // Without a source the pixels could not be made again, so they stay.
    if (!source_)
        return;
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
}

bool Texture::restore_pixels()
{
    if (has_pixels())
        return true;
    if (!source_)
        return false;
    std::vector<std::uint8_t> px = source_();
    // pixels_ is replaced only by a buffer that fits the present size and format. Neither the
    // dirty area nor the generation changes here, because the contents count as the same.
    if (px.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * bytes_per_texel())
        return false;
    pixels_ = std::move(px);
    return true;
}

std::shared_ptr<Texture> Texture::empty() { return std::shared_ptr<Texture>(new Texture(0, 0, {}, false)); }

std::shared_ptr<Texture> Texture::gpu_only(int width, int height)
{
    return std::shared_ptr<Texture>(new Texture(std::max(0, width), std::max(0, height), {}, true));
}

void Texture::mark_dirty(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // Counted for each non-empty mark, even inside an area already dirty, so that FrameMemo sees a
    // second write before the upload as a change.
    ++generation_;
    if (dirty_w_ <= 0) {
        dirty_x_ = x, dirty_y_ = y, dirty_w_ = w, dirty_h_ = h;
        return;
    }
    // A single rectangle is kept, grown to cover both areas: (0, 0, 4, 4) and (6, 2, 2, 2) become
    // (0, 0, 8, 4), including texels between them that were not marked.
    int l = std::min(dirty_x_, x), t = std::min(dirty_y_, y);
    int r = std::max(dirty_x_ + dirty_w_, x + w), b = std::max(dirty_y_ + dirty_h_, y + h);
    dirty_x_ = l, dirty_y_ = t, dirty_w_ = r - l, dirty_h_ = b - t;
}

std::vector<unsigned> Texture::take_released_names(unsigned owner)
{
    std::lock_guard lock(released_mutex);
    std::vector<unsigned> out;
    for (const Released& r : released())
        if (r.owner == owner)
            out.push_back(r.name);
    released().clear();
    return out;
}

} // namespace qm
