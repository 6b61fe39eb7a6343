// The work bench under the lamp, seen from above: long boards, the tools of the trade at its sides
// and a clear middle where the parcel and the box are laid.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

// The odd width leaves column 321 as the middle, which is where paint_bench centres its lamp.
constexpr int W = 643, H = 362;

// Blends a copy of the shape, moved 3 right and 4 down, at 45 percent so the boards still show
// through. Call it before painting the object, or the shadow darkens the object itself.
void drop_shadow(PixelCanvas& c, const std::vector<Pt>& shape)
{
    std::vector<Pt> s = shape;
    for (Pt& p : s) {
        p.x += 3;
        p.y += 4;
    }
    c.poly_blend(s, NIGHT0, 0.45f);
}

// (x, y) is a corner of the blunt end, and the body slants down to the right from there. The
// shadow is made from the body alone, so the point and the end cap cast none.
void pencil(PixelCanvas& c, int x, int y)
{
    std::vector<Pt> body{{x + 0.0f, y + 0.0f}, {x + 4.0f, y - 3.0f}, {x + 70.0f, y + 38.0f}, {x + 66.0f, y + 41.0f}};
    drop_shadow(c, body);
    c.poly(body, OCHRE);
    c.line(x + 2, y - 2, x + 68, y + 39, hex(0xd8b25a));
    c.poly({{x + 66.0f, y + 41.0f}, {x + 70.0f, y + 38.0f}, {x + 78.0f, y + 47.0f}}, PAPER3);
    c.set(x + 77, y + 46, INK);
    c.poly({{x + 0.0f, y + 0.0f}, {x + 4.0f, y - 3.0f}, {x - 2.0f, y - 7.0f}, {x - 6.0f, y - 4.0f}}, hex(0x9aa49a));
}

// The ball is stacked from the outside in: shadow, full disc, winding rings, core, hole. Each
// later shape covers the middle of the one before, so the order matters.
void twine(PixelCanvas& c, int cx, int cy)
{
    c.ellipse(cx + 3.0f, cy + 4.0f, 22, 22, scale(NIGHT0, 1.0f));
    c.ellipse(static_cast<float>(cx), static_cast<float>(cy), 22, 22, hex(0xb59a6a));
    // Gives rings of radius 20, 17, 14 and 11, stopping before 8, where the core disc takes over.
    for (int r = 20; r > 8; r -= 3)
        c.ellipse_ring(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r), static_cast<float>(r),
                       hex(0x8d7448));
    c.ellipse(static_cast<float>(cx), static_cast<float>(cy), 8, 8, WOOD3);
    c.ellipse(static_cast<float>(cx), static_cast<float>(cy), 3, 3, WOOD0);
    // the loose end wandering off
    int px = cx + 20, py = cy + 6;
    // Each step moves one pixel right and up to one pixel up or down, as the rounded sine is -1, 0
    // or 1. Every ninth step adds a pixel of drop, so the end sags as it waves. The start lies
    // inside the disc's radius of 22, which keeps the strand joined to the ball.
    for (int i = 0; i < 60; ++i) {
        int nx = px + 1, ny = py + static_cast<int>(std::lround(std::sin(i * 0.18f) * 1.2f));
        c.line(px, py, nx, ny, hex(0xc9ae7a));
        px = nx;
        py = ny + (i % 9 == 0);
    }
}

// Only the upper blade casts a shadow, and it is laid before both blades so that it darkens
// neither.
void scissors(PixelCanvas& c, int x, int y)
{
    std::vector<Pt> blade_a{{x + 0.0f, y + 0.0f}, {x + 46.0f, y + 20.0f}, {x + 44.0f, y + 23.0f}};
    std::vector<Pt> blade_b{{x + 0.0f, y + 3.0f}, {x + 46.0f, y + 30.0f}, {x + 43.0f, y + 32.0f}};
    drop_shadow(c, blade_a);
    c.poly(blade_a, hex(0xaab4b0));
    c.poly(blade_b, hex(0x8a9692));
    c.line(x, y, x + 46, y + 20, hex(0xe0e6e0));
    // Each handle is two rings whose right edges meet: radius 8 about x - 8 and radius 7 about x -
    // 7 both end at x. The loop therefore looks thicker on its left side.
    c.ellipse_ring(x - 8.0f, y - 4.0f, 8, 6, RED1);
    c.ellipse_ring(x - 7.0f, y - 4.0f, 7, 5, RED1);
    c.ellipse_ring(x - 10.0f, y + 9.0f, 8, 6, RED1);
    c.ellipse_ring(x - 9.0f, y + 9.0f, 7, 5, RED2);
    c.set(x + 8, y + 5, BRASS2);
}

void ruler(PixelCanvas& c, int x, int y, int len)
{
    c.rect_blend(x + 3, y + 4, 14, len, NIGHT0, 0.45f);
    kit::bevel(c, x, y, 14, len, hex(0xa4ada6), hex(0xdfe6df), hex(0x5d6662));
    // A mark falls every 4 pixels. Multiples of 20 are tested first, so 40, which also divides by
    // 8, gets the long mark; 8 and 16 get the middle one, 4 and 12 the short one. Stopping at len
    // - 4 keeps the last mark inside the bar: for 210 it is k = 204, on row 206.
    for (int k = 0; k < len - 4; k += 4)
        c.hline(x + 1, x + (k % 20 == 0 ? 7 : (k % 8 == 0 ? 5 : 3)), y + 2 + k, hex(0x3a4240));
}

void mug(PixelCanvas& c, int cx, int cy)
{
    c.ellipse(cx + 4.0f, cy + 5.0f, 20, 20, NIGHT0);
    c.ellipse(static_cast<float>(cx), static_cast<float>(cy), 20, 20, hex(0x3d5a58));
    c.ellipse(static_cast<float>(cx), static_cast<float>(cy), 16, 16, hex(0x2a1a12));
    c.ellipse(cx - 3.0f, cy - 3.0f, 9, 9, hex(0x3e2618));
    c.ellipse(cx - 6.0f, cy - 7.0f, 3, 2, hex(0x9a7a56));
    c.ellipse_ring(static_cast<float>(cx), static_cast<float>(cy), 20, 20, hex(0x6f8f7e));
    // The handle starts at cx + 19, one pixel inside the rim's radius of 20, so no gap opens
    // between them. The smaller dark block then leaves a frame around the opening.
    c.rect(cx + 19, cy - 5, 9, 10, hex(0x3d5a58));
    c.rect(cx + 21, cy - 2, 5, 4, hex(0x1a2120));
}

void screwdriver(PixelCanvas& c, int x, int y)
{
    std::vector<Pt> handle{{x + 0.0f, y + 0.0f}, {x + 10.0f, y - 2.0f}, {x + 14.0f, y + 30.0f}, {x + 4.0f, y + 32.0f}};
    drop_shadow(c, handle);
    c.poly(handle, RED1);
    c.line(x + 2, y, x + 6, y + 30, RED2);
    // Two lines side by side, light then dark, make the shaft read as round.
    c.line(x + 9, y + 31, x + 13, y + 70, hex(0xaab4b0));
    c.line(x + 10, y + 31, x + 14, y + 70, hex(0x6d7873));
}

void cards(PixelCanvas& c, int x, int y)
{
    // Counts down so that the rearmost card, offset by (8, 6), is painted first and the front one
    // at (x, y) last. Each shadow then falls on the cards already laid below.
    for (int k = 2; k >= 0; --k) {
        int ox = x + k * 4, oy = y + k * 3;
        c.rect_blend(ox + 3, oy + 4, 60, 38, NIGHT0, 0.35f);
        kit::bevel(c, ox, oy, 60, 38, PAPER3, PAPER4, PAPER1);
    }
    // The hash trims each line of writing by at most 17 pixels, so the right edge is ragged.
    for (int r = 0; r < 5; ++r)
        c.hline(x + 5, x + 50 - static_cast<int>(hash(r, 77) % 18), y + 9 + r * 6, hex(0x9e8c6c));
    c.hline(x + 4, x + 55, y + 5, RED1);
}

} // namespace

PixelCanvas paint_bench()
{
    PixelCanvas c(W, H, WOOD2);
    kit::planks_h(c, 0, 0, W, H, 40, {WOOD1, WOOD2, WOOD3, hex(0x4a2f20), WOOD3, WOOD4}, 601, 260);
    // nicks, scorch and glue spots from years of repairs
    for (int i = 0; i < 90; ++i) {
        // Different second arguments to hash keep a mark's x, y, length and slope from sharing one
        // value.
        int x = static_cast<int>(hash(i, 611) % W), y = static_cast<int>(hash(i, 612) % H);
        // Every third mark is a scratch 4 to 11 pixels long; the other sixty are single dots, half
        // light and half dark.
        if (i % 3 == 0)
            c.line_blend(x, y, x + 4 + static_cast<int>(hash(i, 613) % 8), y + static_cast<int>(hash(i, 614) % 3),
                         WOOD0, 0.6f);
        else
            c.blend(x, y, i % 2 ? WOOD6 : WOOD0, 0.5f);
    }
    // The ring spans x 541 to 579, so it has to come before the cards, which are laid over part of
    // it.
    c.ellipse_ring(560, 300, 19, 19, WOOD1); // an old mug ring
    c.ellipse_ring(560, 300, 18, 18, hex(0x34211a));
    // the tools laid to either side
    pencil(c, 24, 96);
    twine(c, 62, 200);
    scissors(c, 40, 262);
    ruler(c, 600, 70, 210);
    mug(c, 548, 132);
    screwdriver(c, 524, 176);
    cards(c, 500, 268);
    // the lamp above the middle of the bench
    c.light(321, 185, 330, 190, WARM_LIGHT, 0.75f);
    // A smaller pool on the same column brightens the middle further. Light and corner shadows
    // come after the tools so that boards and tools are tinted together.
    c.light(321, 190, 200, 120, WARM_LIGHT, 0.4f);
    c.shadow(0, 0, 200, 130, 0.55f);
    c.shadow(643, 0, 200, 130, 0.55f);
    c.shadow(0, 362, 200, 130, 0.55f);
    c.shadow(643, 362, 200, 130, 0.55f);
    return c;
}

} // namespace assetgen
