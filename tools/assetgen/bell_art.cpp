// The shop's wind bell, 32x88, hanging from (16, 36): brass dome, clapper and a paper strip.
// Tied, a light ribbon binds the clapper with the pickup tag folded into it.
#include "art.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

void cord(PixelCanvas& c, int x, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        c.set(x, y, hex(0x8a4a36));
        c.set(x + 1, y, hex(0x4a2620));
    }
}

void dome(PixelCanvas& c)
{
    // the crown ring at the pivot and the brass dome under it
    c.rect(14, 33, 4, 4, BRASS1);
    c.set(14, 33, BRASS3);
    c.set(17, 36, BRASS0);
    for (int y = 37; y <= 52; ++y) {
        float t = (y - 37) / 15.0f;
        int half = static_cast<int>(3.5f + 6.5f * std::sqrt(t) + (y >= 50 ? 1 : 0));
        for (int x = 16 - half; x < 16 + half; ++x) {
            float u = (x - (16 - half)) / static_cast<float>(2 * half); // 0 left .. 1 right
            Rgba col = u < 0.18f ? BRASS1 : (u < 0.42f ? BRASS3 : (u < 0.7f ? BRASS2 : (u < 0.9f ? BRASS1 : BRASS0)));
            if (y == 52 || y == 51)
                col = u < 0.5f ? BRASS2 : BRASS1;
            c.set(x, y, col);
        }
        c.set(16 - half - 1, y, hex(0x2a1d10));
        c.set(16 + half, y, hex(0x2a1d10));
    }
    c.hline(5, 26, 53, hex(0x2a1d10));
    c.hline(7, 24, 52, BRASS0); // the dark mouth under the rim
    c.hline(9, 22, 51, hex(0x3b2a14));
    c.set(12, 41, BRASS3);
    c.set(12, 42, hex(0xfff3cf));
    // an engraved band
    c.hline(9, 22, 47, BRASS1);
}

void strip(PixelCanvas& c, int x, int y)
{
    // the paper strip the wind catches
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 8; ++i) {
            Rgba col = i == 0 ? PAPER2 : (i == 7 ? PAPER1 : PAPER4);
            if (j > 20 && (i + j) % 3 == 0)
                col = PAPER2;
            c.set(x + i, y + j, col);
        }
    c.vline(x + 3, y + 4, y + 8, RED1);
    c.vline(x + 4, y + 11, y + 16, RED1);
    c.set(x + 3, y + 13, RED1);
    c.hline(x, x + 7, y, PAPER1);
}

} // namespace

PixelCanvas paint_bell(bool tied)
{
    PixelCanvas c(32, 88);
    // hook at the top, the cord down to the crown
    c.rect(14, 0, 4, 2, BRASS0);
    c.set(15, 0, BRASS2);
    cord(c, 15, 2, 32);
    c.rect(14, 15, 4, 3, WOOD4); // a wooden bead
    c.set(14, 15, WOOD6);
    dome(c);
    // the clapper on its string
    cord(c, 15, 53, 61);
    c.rect(13, 56, 6, 4, BRASS1);
    c.hline(13, 18, 56, BRASS3);
    c.hline(13, 18, 59, BRASS0);
    strip(c, 12, 62);
    if (tied) {
        // the ribbon wound round the clapper and string, its tail hanging down to the right
        const Rgba RIB = hex(0xecccc2), RIB_SH = hex(0xbf9a92), RIB_DK = hex(0x8a6660);
        for (int y = 53; y <= 60; ++y)
            for (int x = 10; x <= 21; ++x) {
                bool band = ((x + y) % 4) < 2;
                c.set(x, y, band ? RIB : RIB_SH);
            }
        c.hline(10, 21, 53, RIB_DK);
        c.hline(10, 21, 60, RIB_DK);
        c.vline(9, 54, 59, RIB_DK);
        c.vline(22, 54, 59, RIB_DK);
        // the bow's loops
        c.poly({{7, 52}, {12, 55}, {7, 58}}, RIB);
        c.set(7, 55, RIB_SH);
        // the pickup tag folded inside the wrap
        c.rect(16, 54, 12, 4, PAPER4);
        c.hline(16, 27, 57, PAPER1);
        c.vline(27, 54, 57, PAPER1);
        c.set(25, 55, RED1);
        // the tails
        for (int k = 0; k < 14; ++k) {
            int tx = 13 + k / 3, ty = 61 + k;
            c.set(tx, ty, RIB);
            c.set(tx + 1, ty, RIB);
            c.set(tx + 2, ty, RIB_SH);
            c.set(tx + 5 + k / 4, ty - 1, RIB);
            c.set(tx + 6 + k / 4, ty - 1, RIB_SH);
            c.set(tx + 7 + k / 4, ty - 1, RIB_DK);
        }
        c.set(17, 75, RIB_DK); // the cut end
    }
    return c;
}

} // namespace assetgen
