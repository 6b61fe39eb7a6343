// Wrapping paper soaked by the rain: kraft fibres, creases and water stains with tide lines.
#include "art.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

using namespace pal;

namespace {

struct Stain {
    float x, y, r;
};

float stain_depth(const Stain& s, int x, int y, unsigned index)
{
    float dx = x - s.x, dy = (y - s.y) * 1.25f;
    float a = std::atan2(dy, dx);
    float wobble = 1.0f + 0.1f * std::sin(a * 3 + index) + 0.06f * std::sin(a * 5 + 2 * index) +
                   0.04f * std::sin(a * 11 + index);
    return std::sqrt(dx * dx + dy * dy) / (s.r * wobble);
}

} // namespace

PixelCanvas paint_parcel_paper()
{
    const int W = 365, H = 164;
    PixelCanvas c(W, H);
    const Rgba KRAFT = hex(0xa9885c), KRAFT_LT = hex(0xbb9a6c), KRAFT_DK = hex(0x8f7049), WET = hex(0x7b5e3d),
               TIDE = hex(0x654b30);
    const Stain stains[] = {{300, 40, 34}, {58, 120, 28}, {190, 150, 40}, {120, 20, 16}, {340, 140, 22}, {240, 80, 12}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba col = KRAFT;
            float f = hashf(x / 2, y, 5); // short fibres along the sheet
            if (f < 0.07f)
                col = KRAFT_DK;
            else if (f > 0.93f)
                col = KRAFT_LT;
            float g = hashf(x / 9, y / 5, 8); // the sheet's uneven thickness
            if (g < 0.3f && bayer(x, y) < 5)
                col = mix(col, KRAFT_DK, 0.5f);
            if (hashf(x, y, 6) < 0.02f)
                col = hex(0xc9ab7d);
            unsigned i = 0;
            for (const Stain& s : stains) {
                float d = stain_depth(s, x, y, i++);
                if (d >= 1.08f)
                    continue;
                if (d >= 1.0f) { // a dried, paler halo just outside the tide line
                    if (bayer(x, y) < 6)
                        col = mix(col, KRAFT_LT, 0.5f);
                    continue;
                }
                float rim = std::clamp((d - 0.55f) / 0.4f, 0.0f, 1.0f);
                float level = 0.25f + 0.45f * rim * rim + bayer(x, y) / 64.0f;
                col = mix(col, d > 0.9f ? TIDE : WET, std::min(0.85f, std::floor(level * 6) / 6));
            }
            c.set(x, y, col);
        }
    // creases: a dark fold line with a lit side
    const int creases[][4] = {
        {0, 30, 365, 52}, {0, 118, 365, 104}, {92, 0, 110, 164}, {262, 0, 244, 164}, {0, 160, 140, 0}};
    for (const auto& k : creases) {
        c.line_blend(k[0], k[1], k[2], k[3], hex(0x6d5236), 0.55f);
        c.line_blend(k[0], k[1] + 1, k[2], k[3] + 1, KRAFT_LT, 0.5f);
    }
    // the edges are darker where the rain soaked in first
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int e = std::min({x, y, W - 1 - x, H - 1 - y});
            if (e < 6 && bayer(x, y) < (6 - e) * 3)
                c.blend(x, y, WET, 0.7f);
        }
    return c;
}

} // namespace assetgen
