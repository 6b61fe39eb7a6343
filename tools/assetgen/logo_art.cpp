// Logo shapes as signed distances, filled with one pixel of antialiasing; text through FreeType.
#include "logo_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace assetgen {

namespace {

// Paints two logos by handing small lambdas to a filler that asks each pixel how far it lies from
// a shape's edge, in pixels and negative inside. The lambdas combine the distance helpers: the
// smaller of two distances joins shapes, and the larger keeps only their overlap. Each painter
// works back to front on its own canvas, so the order of the fills decides what covers what.
// Lettering comes from the caller's glyph writer, and a failed line of text discards the whole
// picture.
constexpr int W = 1440, H = 810;
constexpr Rgba CREAM = hex(0xefe2c4), GOLD = hex(0xd3a367), AMBER = hex(0xf4c474), EMBER = hex(0xe09a43);

using Sdf = std::function<float(float, float)>;

void fill(PixelCanvas& c, int x0, int y0, int x1, int y1, const Sdf& sdf, Rgba colour, float opacity = 1.0f)
{
    for (int y = std::max(0, y0); y < std::min(c.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.width(), x1); ++x) {
            // The distance is taken at the pixel's centre. An edge running through it gives half
            // coverage, half a pixel inside gives full coverage and half a pixel outside gives
            // none, so a shape function must return distances in real pixels to keep its edge one
            // pixel soft.
            float cov = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (cov > 0.0f)
                c.blend(x, y, colour, cov * opacity);
        }
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float ring(float x, float y, float cx, float cy, float r, float half_width)
{
    // Half the width lies on either side of the radius, so a half width of 7 draws a band 14
    // pixels wide.
    return std::abs(circle(x, y, cx, cy, r)) - half_width;
}

float segment(float x, float y, float ax, float ay, float bx, float by, float r)
{
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping the projection to the two ends gives the stroke round caps. The ends must differ,
    // since equal points would divide zero by zero.
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

float round_box(float x, float y, float cx, float cy, float hw, float hh, float r)
{
    // The half sizes include the rounded corners. With hw 200, hh 26 and r 16 the inner core
    // reaches 184 by 10 and the radius is added back around it, so r must not exceed the smaller
    // half size.
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float polygon(float x, float y, const std::vector<Pt>& v)
{
    float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    float s = 1.0f;
    // Starting j at the last vertex closes the outline, so callers don't repeat the first point.
    // The list must not be empty, and neighbouring points must differ because each edge's squared
    // length is a divisor.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = x - v[i].x, wy = y - v[i].y;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // The sign flips for each edge crossed at this height, ending negative inside for either
        // winding. One end counts with >= and the other with <, so a vertex shared by two edges
        // isn't counted twice.
        bool c1 = (y >= v[i].y), c2 = (y < v[j].y), c3 = (ex * wy > ey * wx);
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// A flame: a circle drawn up into a point.
float flame(float x, float y, float cx, float cy, float r)
{
    float body = circle(x, y, cx, cy, r);
    // the tip leans a little, as a flame does in a draught
    float tip = polygon(x, y,
                        {{cx - r * 0.95f, cy - r * 0.3f},
                         {cx - r * 0.25f, cy - r * 1.6f},
                         {cx + r * 0.35f, cy - r * 3.0f},
                         {cx + r * 0.55f, cy - r * 1.7f},
                         {cx + r * 0.95f, cy - r * 0.3f}});
    // The tip reaches three radii above the centre, so r = 17 rises 51 pixels. Joining by the
    // smaller distance hides the seam between circle and tip.
    return std::min(body, tip);
}

void glow(PixelCanvas& c, float cx, float cy, float r, Rgba colour, float peak)
{
    for (int y = static_cast<int>(cy - r); y < static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x < static_cast<int>(cx + r); ++x) {
            // The strength falls with the square of the remaining distance: halfway out, a peak of
            // 0.10 is down to 0.025, and it reaches zero at the rim without a visible edge.
            float d = std::hypot(x - cx, y - cy) / r;
            if (d < 1.0f)
                c.blend(x, y, colour, peak * (1.0f - d) * (1.0f - d));
        }
}

void rule_with_diamond(PixelCanvas& c, float cx, float y, float half, Rgba colour)
{
    // The filled box must enclose the whole shape or it would be cropped; the diamond reaches 9
    // pixels up and down, within the 12 allowed. The half length must exceed 22, where the lines
    // stop to leave room for the diamond.
    fill(
        c, static_cast<int>(cx - half - 4), static_cast<int>(y - 12), static_cast<int>(cx + half + 4),
        static_cast<int>(y + 12),
        [&](float x, float yy) {
            float line = std::min(segment(x, yy, cx - half, y, cx - 22, y, 1.2f),
                                  segment(x, yy, cx + 22, y, cx + half, y, 1.2f));
            float diamond = polygon(x, yy, {{cx, y - 9}, {cx + 9, y}, {cx, y + 9}, {cx - 9, y}});
            return std::min(line, diamond);
        },
        colour);
}

} // namespace

std::optional<PixelCanvas> paint_studio_logo(const GlyphWriter& font)
{
    PixelCanvas c(W, H);
    const float cx = 720, cy = 300, r = 170;
    glow(c, cx, cy, 320, EMBER, 0.10f);
    // the badge: a heavy ring and a fine inner one
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return ring(x, y, cx, cy, r, 7); }, GOLD);
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return ring(x, y, cx, cy, r - 22, 1.6f); }, GOLD, 0.6f);
    // the V: a broad stroke and a fine one meeting in the valley, a spark rising between them
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return segment(x, y, cx - 78, cy - 72, cx, cy + 92, 17); }, CREAM);
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return segment(x, y, cx + 80, cy - 74, cx + 2, cy + 92, 8); }, CREAM);
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) {
            return polygon(x, y, {{cx + 4, cy - 92}, {cx + 15, cy - 47}, {cx + 4, cy - 2}, {cx - 7, cy - 47}});
        },
        AMBER);
    // the horizon the valley opens on
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) {
            // The gap from cx - 56 to cx + 50 keeps the line clear of both strokes of the V, and
            // the outer ends stop short of the inner ring.
            return std::min(segment(x, y, cx - r + 30, cy + 30, cx - 56, cy + 30, 1.6f),
                            segment(x, y, cx + 50, cy + 30, cx + r - 30, cy + 30, 1.6f));
        },
        GOLD, 0.7f);
    if (!font.draw_centred(c, "VELUNDER", cx, 630, 104, CREAM, 30))
        return std::nullopt;
    rule_with_diamond(c, cx, 690, 250, GOLD);
    return c;
}

std::optional<PixelCanvas> paint_game_logo(const GlyphWriter& font)
{
    PixelCanvas c(W, H);
    const float cx = 720, cy = 210, r = 150;
    glow(c, cx, cy - 10, 300, EMBER, 0.12f);
    // the record rising from the ink stone
    const float stone_y = cy + 128;
    // Negative above y = 330, which is also the slab's top edge (356 - 26). Taking the larger of
    // this and a shape's distance cuts the shape off there.
    auto above_stone = [&](float y) { return y - (stone_y - 8); };
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return std::max(circle(x, y, cx, cy, r), above_stone(y)); },
        hex(0x1c2b31));
    // The radii run 62, 73 and so on to 139, starting outside the label's radius of 50.
    for (float gr = 62; gr < r - 6; gr += 11)
        fill(
            c, 0, 0, W, H, [&](float x, float y) { return std::max(ring(x, y, cx, cy, gr, 1.3f), above_stone(y)); },
            hex(0x35535c));
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) {
            // With y growing downwards, these negative angles select the upper left of the disc.
            // The huge distance elsewhere gives zero coverage.
            float a = std::atan2(y - cy, x - cx);
            float arc = ring(x, y, cx, cy, r * 0.8f, 3.0f);
            return (a > -2.7f && a < -1.9f) ? arc : 1e9f;
        },
        CREAM, 0.55f);
    // Adding the depth instead of taking the larger distance lets the rim taper out, gone 3 pixels
    // below the cut.
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return ring(x, y, cx, cy, r, 2.5f) + std::max(0.0f, above_stone(y)); },
        GOLD);
    // the label is the lamp: a flame on a gold disc
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return circle(x, y, cx, cy, 50); }, GOLD);
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return flame(x, y, cx, cy + 16, 17); }, hex(0x2a1a10));
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return flame(x, y, cx, cy + 18, 10.5f); }, AMBER);
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return flame(x, y, cx, cy + 22, 5); }, CREAM);
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return segment(x, y, cx, cy + 26, cx, cy + 34, 2.0f); },
        hex(0x2a1a10)); // the wick
    // the ink stone: a slab with its well
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return round_box(x, y, cx, stone_y + 18, 200, 26, 16); }, hex(0x27343a));
    fill(
        c, 0, 0, W, H, [&](float x, float y) { return round_box(x, y, cx, stone_y + 2, 196, 7, 6); }, hex(0x3c4d53));
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) { return segment(x, y, cx - 180, stone_y - 4, cx + 180, stone_y - 4, 1.6f); }, GOLD);
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) {
            // Scaling by the short radius makes the distance true along that axis only; at the
            // long ends the edge softens over almost 4 pixels.
            float dx = (x - (cx + 140)) / 34, dy = (y - (stone_y + 20)) / 9;
            return (std::sqrt(dx * dx + dy * dy) - 1.0f) * 9;
        },
        hex(0x0f171a));
    // the title and its Latin name
    if (!font.draw_centred(c, "砚灯纪", cx + 3, 580, 178, hex(0x8f6a3c), 40))
        return std::nullopt;
    // This copy sits 3 pixels up and left of the darker one already drawn, which shows as a
    // shadow. Size and spacing must match in both calls or the two drift apart.
    PixelCanvas title(W, H);
    if (!font.draw_centred(title, "砚灯纪", cx, 577, 178, CREAM, 40))
        return std::nullopt;
    c.draw(title, 0, 0);
    if (!font.draw_centred(c, "Quillmarrow", cx, 700, 78, GOLD, 14))
        return std::nullopt;
    // The size and spacing must equal those of the line just drawn, so that the side rules keep
    // their 40 pixel gap from the name.
    float name_half = font.measure("Quillmarrow", 78, 14) / 2;
    fill(
        c, 0, 0, W, H,
        [&](float x, float y) {
            return std::min(segment(x, y, cx - name_half - 150, 676, cx - name_half - 40, 676, 1.4f),
                            segment(x, y, cx + name_half + 40, 676, cx + name_half + 150, 676, 1.4f));
        },
        GOLD, 0.8f);
    return c;
}

} // namespace assetgen
