// Image: PNG load and save through stb_image / stb_image_write, resizing through
// stb_image_resize. The stb implementations are compiled here, once, for the engine.
#include "engine/draw/image.h"

#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qm {

// A non-positive size leaves the default state, 0×0 with no pixels, which is_empty() reports.
// Otherwise the buffer holds exactly width × height × 4 bytes, the size that pixel(), set_pixel()
// and flip_vertically() index by without checking it again.
Image::Image(int width, int height, std::uint32_t rgba)
{
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Widening the first factor makes the whole product std::size_t, so a large picture does not
    // overflow int.
    pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        // The top byte of the value is red and the lowest is alpha: 0xFF8000FF is stored as 255,
        // 128, 0, 255.
        pixels_[i] = static_cast<std::uint8_t>(rgba >> 24);
        pixels_[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        pixels_[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        pixels_[i + 3] = static_cast<std::uint8_t>(rgba);
    }
}

Image Image::from_pixels(int width, int height, std::vector<std::uint8_t> rgba)
{
    Image out;
    // Only an exact byte count is taken over, so a short or long buffer never becomes an image
    // whose rows are read at the wrong place.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return out;
    out.width_ = width;
    out.height_ = height;
    out.pixels_ = std::move(rgba);
    return out;
}

std::optional<Image> Image::load_png(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::error("cannot open picture " + path);
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb return four channels whatever the file holds; `channels` gets the
    // file's own count and is not used.
    unsigned char* data = stbi_load_from_file(file, &w, &h, &channels, 4);
    std::fclose(file);
    if (!data || w <= 0 || h <= 0) {
        const char* why = stbi_failure_reason();
        Log::error("broken picture " + path + ": " + (why ? why : "unreadable PNG"));
        if (data)
            stbi_image_free(data);
        return std::nullopt;
    }
    // stb owns `data`, so the pixels are copied into a vector before the buffer goes back through
    // stbi_image_free.
    std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return from_pixels(w, h, std::move(px));
}

bool Image::save_png(const std::string& path) const
{
    if (is_empty()) {
        Log::error("cannot write an empty picture to " + path);
        return false;
    }
    // stb keeps the flip setting as global state; resetting it writes the top row first whatever
    // an earlier caller chose.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        Log::error("cannot write picture " + path);
        return false;
    }
    return true;
}

std::uint32_t Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // Row by row, four bytes a pixel: in an image 10 wide, (3, 2) starts at byte (2 × 10 + 3) × 4
    // = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Image::set_pixel(int x, int y, std::uint32_t rgba)
{
    // A write outside the image is dropped silently, matching pixel(), which reads 0 there.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

void Image::flip_vertically()
{
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Stopping at half the height swaps each pair of rows once; going on would swap them back.
    // With 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = &pixels_[y * row];
        std::uint8_t* b = &pixels_[(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

Image Image::resized_cubic(int width, int height) const
{
    if (width <= 0 || height <= 0 || is_empty())
        return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    // Channel 3 is named as alpha and the flags are 0, so stb weights colours by alpha while
    // filtering and the hidden colour of transparent pixels does not bleed into the edges. The
    // result is straight alpha again, as the rest of the class expects.
    stbir_resize_uint8_generic(pixels_.data(), width_, height_, width_ * 4, out.data(), width, height, width * 4, 4, 3,
                               0, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr);
    return from_pixels(width, height, std::move(out));
}

} // namespace qm
