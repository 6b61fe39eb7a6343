// A small RGBA pixel canvas with the drawing routines the generated art is composed of.
// Every routine is deterministic: repeated details come from the caller's indices or hash().
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// #rrggbb, opaque.
constexpr Rgba hex(std::uint32_t rgb)
{
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), 255};
}

struct Pt {
    float x = 0, y = 0;
};

Rgba mix(Rgba a, Rgba b, float t);
Rgba scale(Rgba c, float k);

// A fixed integer hash: the only source of variation in the art.
std::uint32_t hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// hash as a fraction in [0, 1).
float hashf(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// 4x4 ordered-dither threshold, 0..15.
int bayer(int x, int y);

class PixelCanvas {
public:
    PixelCanvas(int width, int height, Rgba fill = Rgba{});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Source-over with the colour's alpha times `opacity`.
    void blend(int x, int y, Rgba c, float opacity = 1.0f);

    void rect(int x, int y, int w, int h, Rgba c);
    void rect_blend(int x, int y, int w, int h, Rgba c, float opacity);
    // Two colours mixed by an ordered dither: `share` of the pixels (0..1) take b.
    void dither_rect(int x, int y, int w, int h, Rgba a, Rgba b, float share);
    // Vertical ramp through the given colours, dithered between neighbours.
    void ramp_v(int x, int y, int w, int h, const std::vector<Rgba>& colours);
    void hline(int x0, int x1, int y, Rgba c);
    void vline(int x, int y0, int y1, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    void line_blend(int x0, int y0, int x1, int y1, Rgba c, float opacity);
    void poly(const std::vector<Pt>& points, Rgba c);
    void poly_blend(const std::vector<Pt>& points, Rgba c, float opacity);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void ellipse_blend(float cx, float cy, float rx, float ry, Rgba c, float opacity);
    void ellipse_ring(float cx, float cy, float rx, float ry, Rgba c);
    // A pool of light: brightens and warms what is under it in dithered bands.
    void light(float cx, float cy, float rx, float ry, Rgba tint, float strength);
    // Darkens in dithered bands towards the edge of an ellipse (vignette when inverted).
    void shadow(float cx, float cy, float rx, float ry, float strength);
    // Draws another canvas at (x, y), blending by its alpha.
    void draw(const PixelCanvas& src, int x, int y);
    // Draws another canvas stretched onto (x, y, w, h) with nearest sampling.
    void draw_scaled(const PixelCanvas& src, int x, int y, int w, int h);
    // One-pixel outline around every opaque pixel that touches a transparent one.
    void outline(Rgba c);

private:
    void span_poly(const std::vector<Pt>& points, Rgba c, float opacity, bool replace);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

} // namespace assetgen
