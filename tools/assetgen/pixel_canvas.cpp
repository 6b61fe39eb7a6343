// Pixel canvas routines: rectangles, dithered ramps, lines, polygons, ellipses and light.
#include "pixel_canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Adding a half before the cast rounds to nearest, so 127.5 gives 128. The clamp comes first, so
// the largest value cast is 255.5, which still truncates to 255.
std::uint8_t clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

} // namespace

// Alpha is interpolated along with the colour. t is not limited to 0..1: values beyond it
// extrapolate until clamp8 stops them.
Rgba mix(Rgba a, Rgba b, float t)
{
    return Rgba{clamp8(a.r + (b.r - a.r) * t), clamp8(a.g + (b.g - a.g) * t), clamp8(a.b + (b.b - a.b) * t),
                clamp8(a.a + (b.a - a.a) * t)};
}

// Alpha is left alone, so darkening or brightening never changes coverage. A k above 1 saturates
// at 255 per channel.
Rgba scale(Rgba c, float k) { return Rgba{clamp8(c.r * k), clamp8(c.g * k), clamp8(c.b * k), c.a}; }

// The result depends on the arguments alone, so the painters get the same grain and scratches on
// every run. Changing a constant here reshuffles all of them.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    // Multiplication carries only move upward, so these shifts fold the high bits back down.
    // Callers take results modulo small numbers and so depend on well-mixed low bits.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float hashf(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Only the top 24 bits are kept because a float holds them exactly. The largest result is
    // 16777215/16777216, so 1.0 is never returned.
    return static_cast<float>(hash(a, b, c) >> 8) / 16777216.0f;
}

int bayer(int x, int y)
{
    // Each rank from 0 to 15 appears once, so testing bayer < n picks n pixels of every 4x4 tile.
    // The mask also wraps negative coordinates, as -1 & 3 is 3.
    static const int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return M[y & 3][x & 3];
}

PixelCanvas::PixelCanvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill)
{}

Rgba PixelCanvas::get(int x, int y) const
{
    // Reads outside the canvas give a default Rgba, which lets outline look at neighbours without
    // checking the borders itself.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Rgba{};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelCanvas::set(int x, int y, Rgba c)
{
    // Writes outside are dropped, so shapes may hang over the edge and the callers need no
    // clipping.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void PixelCanvas::blend(int x, int y, Rgba c, float opacity)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    float a = c.a / 255.0f * opacity;
    if (a <= 0.0f)
        return;
    float da = d.a / 255.0f;
    float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) {
        d = Rgba{};
        return;
    }
    // Each colour is weighted by its share of the coverage, and dividing by oa takes that weight
    // out again. Without the division, colours would darken on partly transparent pixels.
    auto ch = [&](std::uint8_t s, std::uint8_t t) { return (s * a + t * da * (1.0f - a)) / oa; };
    d = Rgba{clamp8(ch(c.r, d.r)), clamp8(ch(c.g, d.g)), clamp8(ch(c.b, d.b)), clamp8(oa * 255.0f)};
}

void PixelCanvas::rect(int x, int y, int w, int h, Rgba c)
{
    // The bounds are clipped up front because the pixels are indexed directly, without set.
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i)
            pixels_[static_cast<std::size_t>(j) * width_ + i] = c;
}

void PixelCanvas::rect_blend(int x, int y, int w, int h, Rgba c, float opacity)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            blend(i, j, c, opacity);
}

void PixelCanvas::dither_rect(int x, int y, int w, int h, Rgba a, Rgba b, float share)
{
    // The share becomes a count of sixteenths: 0.3 rounds to 5, so 5 pixels in 16 take b. Ranks
    // stop at 15, so level 16 fills with b completely.
    int level = static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 16.0f));
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, bayer(i, j) < level ? b : a);
}

void PixelCanvas::ramp_v(int x, int y, int w, int h, const std::vector<Rgba>& colours)
{
    if (colours.empty() || h <= 0)
        return;
    int n = static_cast<int>(colours.size());
    for (int j = 0; j < h; ++j) {
        // t is the position along the colour list. With three colours and five rows, row 1 gives
        // 0.5, an even dither of the first two.
        float t = (n == 1) ? 0.0f : static_cast<float>(j) / std::max(1, h - 1) * (n - 1);
        // On the last row t reaches n - 1. Capping k at n - 2 keeps k + 1 inside the list and
        // makes f 1, so that row is wholly the last colour.
        int k = std::min(n - 2 < 0 ? 0 : n - 2, static_cast<int>(t));
        float f = t - k;
        for (int i = 0; i < w; ++i) {
            Rgba c = colours[k];
            if (n > 1 && bayer(x + i, y + j) < static_cast<int>(f * 16.0f))
                c = colours[k + 1];
            set(x + i, y + j, c);
        }
    }
}

void PixelCanvas::hline(int x0, int x1, int y, Rgba c)
{
    // Ends may come in either order, and both are painted.
    if (x1 < x0)
        std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x)
        set(x, y, c);
}

void PixelCanvas::vline(int x, int y0, int y1, Rgba c)
{
    if (y1 < y0)
        std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y)
        set(x, y, c);
}

// The negative opacity is a signal to line_blend to overwrite pixels, alpha included, instead of
// blending.
void PixelCanvas::line(int x0, int y0, int x1, int y1, Rgba c) { line_blend(x0, y0, x1, y1, c, -1.0f); }

void PixelCanvas::line_blend(int x0, int y0, int x1, int y1, Rgba c, float opacity)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    // dy is held negative so that a single err term can track the drift on both axes, whatever the
    // slope.
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (opacity < 0.0f)
            set(x0, y0, c);
        else
            blend(x0, y0, c, opacity);
        // The test follows the plotting, so a line whose ends coincide still paints one pixel.
        if (x0 == x1 && y0 == y1)
            break;
        // e2 is taken before either step, so the x step cannot sway the y test, and both may fire
        // for a diagonal move. From 0,0 to 4,2 the path is 0,0, 1,1, 2,1, 3,2, 4,2. No pixel is
        // visited twice, so a translucent line stays even.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Fills by the even-odd rule, sampling each row at its pixel centres. Rows are clipped here, while
// columns rely on set and blend.
void PixelCanvas::span_poly(const std::vector<Pt>& pts, Rgba c, float opacity, bool replace)
{
    if (pts.size() < 3)
        return;
    float top = pts[0].y, bottom = pts[0].y;
    for (const Pt& p : pts) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<float> xs;
    for (int y = std::max(0, static_cast<int>(std::floor(top)));
         y < std::min(height_, static_cast<int>(std::ceil(bottom))); ++y) {
        float sy = y + 0.5f;
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            // One end of the edge counts and the other does not, so a vertex shared by two edges
            // is not crossed twice. Horizontal edges never pass, which also keeps the division
            // below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        // Crossings arrive in outline order and must be sorted before being paired as entry and
        // exit.
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Only pixels whose centres lie between the crossings are filled: 2.3 and 5.7 give
            // columns 2 to 5.
            int x0 = static_cast<int>(std::ceil(xs[k] - 0.5f));
            int x1 = static_cast<int>(std::floor(xs[k + 1] - 0.5f));
            for (int x = x0; x <= x1; ++x) {
                if (replace)
                    set(x, y, c);
                else
                    blend(x, y, c, opacity);
            }
        }
    }
}

void PixelCanvas::poly(const std::vector<Pt>& points, Rgba c) { span_poly(points, c, 1.0f, true); }

void PixelCanvas::poly_blend(const std::vector<Pt>& points, Rgba c, float opacity)
{
    span_poly(points, c, opacity, false);
}

// The centre is a point on the pixel grid, not a pixel, so a whole-number centre gives an even
// width: cx 129 with rx 2 covers columns 127 to 130 at its widest. Both radii must be non-zero.
void PixelCanvas::ellipse(float cx, float cy, float rx, float ry, Rgba c)
{
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                set(x, y, c);
        }
}

void PixelCanvas::ellipse_blend(float cx, float cy, float rx, float ry, Rgba c, float opacity)
{
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                blend(x, y, c, opacity);
        }
}

void PixelCanvas::ellipse_ring(float cx, float cy, float rx, float ry, Rgba c)
{
    for (int y = static_cast<int>(std::floor(cy - ry)) - 1; y <= static_cast<int>(std::ceil(cy + ry)) + 1; ++y)
        for (int x = static_cast<int>(std::floor(cx - rx)) - 1; x <= static_cast<int>(std::ceil(cx + rx)) + 1; ++x) {
            auto inside = [&](int px, int py) {
                float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry;
                return dx * dx + dy * dy <= 1.0f;
            };
            // The inside test matches ellipse, so a ring with the same arguments falls on the
            // outermost pixels of the filled shape.
            if (inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
                set(x, y, c);
        }
}

void PixelCanvas::light(float cx, float cy, float rx, float ry, Rgba tint, float strength)
{
    const int BANDS = 4;
    for (int y = std::max(0, static_cast<int>(cy - ry)); y < std::min(height_, static_cast<int>(cy + ry) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx)); x < std::min(width_, static_cast<int>(cx + rx) + 1); ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f)
                continue;
            // The squared falloff is cut into bands, and the Bayer term dithers the steps between
            // them. At d 0.3 the falloff is 1.96, so 15 pixels in 16 round up to band 2 and the
            // other stays at 1.
            float v = (1.0f - d) * (1.0f - d) * BANDS + bayer(x, y) / 16.0f;
            float amount = std::floor(v) / BANDS * strength;
            if (amount <= 0.0f)
                continue;
            Rgba& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            auto ch = [&](std::uint8_t c, std::uint8_t t) {
                // The first part scales with the surface's own colour. The flat 22% of the tint
                // lets even black pixels catch some light.
                return clamp8(c + amount * (c * t / 255.0f * 1.4f + t * 0.22f));
            };
            p = Rgba{ch(p.r, tint.r), ch(p.g, tint.g), ch(p.b, tint.b), p.a};
        }
}

void PixelCanvas::shadow(float cx, float cy, float rx, float ry, float strength)
{
    const int BANDS = 4;
    for (int y = std::max(0, static_cast<int>(cy - ry)); y < std::min(height_, static_cast<int>(cy + ry) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx)); x < std::min(width_, static_cast<int>(cx + rx) + 1); ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f)
                continue;
            // The falloff is linear here, so a shadow holds its weight further out than a light of
            // the same size.
            float v = (1.0f - d) * BANDS + bayer(x, y) / 16.0f;
            float amount = std::min(1.0f, std::floor(v) / BANDS) * strength;
            Rgba& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            // Blue loses only 85% as much, which cools the shadow: a grey of 200 at amount 0.5
            // becomes 100, 100, 115.
            p = Rgba{clamp8(p.r * (1.0f - amount)), clamp8(p.g * (1.0f - amount)),
                     clamp8(p.b * (1.0f - amount * 0.85f)), p.a};
        }
}

void PixelCanvas::draw(const PixelCanvas& src, int x, int y)
{
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            Rgba c = src.get(i, j);
            if (c.a)
                blend(x + i, y + j, c);
        }
}

void PixelCanvas::draw_scaled(const PixelCanvas& src, int x, int y, int w, int h)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Nearest-pixel sampling, which adds no new colours. Multiplying before dividing keeps
            // the steps even: 10 columns drawn into 4 read 0, 2, 5 and 7.
            Rgba c = src.get(i * src.width() / w, j * src.height() / h);
            if (c.a)
                blend(x + i, y + j, c);
        }
}

void PixelCanvas::outline(Rgba c)
{
    // Results go to a copy while the tests read the untouched pixels. Written in place, each new
    // outline pixel could count as an edge for the next and the outline would spread.
    std::vector<Rgba> out = pixels_;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (get(x, y).a != 0)
                continue;
            // Only the four direct neighbours count, so diagonal corners stay open, and pixels of
            // alpha 128 or less raise no outline.
            bool edge = get(x - 1, y).a > 128 || get(x + 1, y).a > 128 || get(x, y - 1).a > 128 ||
                        get(x, y + 1).a > 128;
            if (edge)
                out[static_cast<std::size_t>(y) * width_ + x] = c;
        }
    pixels_ = out;
}

} // namespace assetgen
