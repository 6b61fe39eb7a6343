// Image: RGBA8 pixels with straight alpha, top row first, in CPU memory. Loads and saves
// PNG files and resizes with cubic filtering (captures scaled to the native size).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Image {
public:
    Image() = default;
    // A width × height image filled with one RGBA value.
    Image(int width, int height, std::uint32_t rgba = 0);
    // Takes RGBA8 pixels; a size mismatch gives an empty image.
    static Image from_pixels(int width, int height, std::vector<std::uint8_t> rgba);

    // Loads a PNG (any channel count, converted to RGBA). A missing or broken file logs one
    // error line naming it and gives nothing.
    static std::optional<Image> load_png(const std::string& path);
    // Writes a PNG; false (and one error line) when the file cannot be written.
    bool save_png(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool is_empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // RGBA of one pixel as 0xRRGGBBAA; 0 outside the image.
    std::uint32_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::uint32_t rgba);
    // Mirrors the rows (GL read-backs arrive bottom row first).
    void flip_vertically();
    // A cubic (Catmull-Rom) resize; an empty image for a non-positive size.
    Image resized_cubic(int width, int height) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace qm
