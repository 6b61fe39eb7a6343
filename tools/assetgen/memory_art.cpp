// The remembered doorway on a rainy night: grass, a boardwalk, the stone step and high threshold,
// the shop's door held open with its warm inside showing through the gap.
// The game lays the route's floor areas, the figure, the door edge and the bell over it.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

constexpr int W = 640, H = 360;
// the doorway's opening and the high threshold at its foot
constexpr int DOOR_L = 272, DOOR_R = 386, DOOR_T = 88, SILL_T = 186, SILL_B = 206;

void sky_and_houses(PixelCanvas& c)
{
    c.ramp_v(0, 0, W, 230, {NIGHT0, NIGHT1, NIGHT2, NIGHT3, NIGHT2});
    for (int band = 0; band < 7; ++band) { // low rain clouds drifting in streaks
        int y = 6 + band * 9 + static_cast<int>(hash(band, 3) % 5);
        int x0 = static_cast<int>(hash(band, 4) % W) - 120, len = 160 + static_cast<int>(hash(band, 5) % 200);
        for (int k = 0; k < 4; ++k)
            for (int x = x0 + k * 7; x < x0 + len - k * 9; ++x)
                if (bayer(x, y + k) < 7 - k)
                    c.blend(x, y + k, band % 2 ? NIGHT3 : NIGHT0, 0.6f);
    }
    // neighbours' roofs and walls on both sides
    const int houses[][4] = {{-10, 62, 90, 0}, {70, 84, 100, 1}, {470, 70, 90, 2}, {552, 52, 100, 3}};
    for (const auto& h : houses) {
        Rgba body = (h[3] % 2) ? hex(0x0c171a) : hex(0x0f1c20);
        c.rect(h[0], h[1], h[2], 230 - h[1], body);
        c.poly({{h[0] - 6.0f, h[1] + 0.0f}, {h[0] + h[2] / 2.0f, h[1] - 24.0f}, {h[0] + h[2] + 6.0f, h[1] + 0.0f}},
               hex(0x0a1316));
        c.line(h[0] - 6, h[1], h[0] + h[2] / 2, h[1] - 24, hex(0x2a4446));
        c.line(h[0] + h[2] / 2, h[1] - 24, h[0] + h[2] + 6, h[1], hex(0x1d3336));
        int chimney = h[0] + h[2] / 2 + 14;
        c.rect(chimney, h[1] - 22, 6, 14, hex(0x0a1316));
        c.hline(chimney - 1, chimney + 6, h[1] - 22, hex(0x2a4446));
        for (int wy = h[1] + 14; wy < 200; wy += 30)
            for (int wx = h[0] + 14; wx + 12 < h[0] + h[2]; wx += 28) {
                unsigned kind = hash(wx, wy, h[3]) % 7;
                bool lit = kind < 2;
                kit::bevel(c, wx, wy, 12, 16, lit ? AMBER2 : hex(0x14252a), hex(0x203538), hex(0x060c0e));
                c.hline(wx, wx + 11, wy + 16, hex(0x2a4446)); // the sill
                if (lit) {
                    c.rect(wx + 2, wy + 2, 8, 12, kind == 0 ? AMBER3 : AMBER2);
                    c.vline(wx + 6, wy + 2, wy + 13, AMBER1);
                    if (kind == 1) // curtains half drawn
                        c.rect(wx + 2, wy + 2, 3, 12, hex(0x7a3a2a));
                    c.light(wx + 6.0f, wy + 8.0f, 16, 16, WARM_LIGHT, 0.3f);
                } else if (kind == 2) { // the blue of a screen in a dark room
                    c.rect(wx + 2, wy + 2, 8, 12, hex(0x1d3b47));
                    c.rect(wx + 4, wy + 8, 4, 3, hex(0x4d7f89));
                }
            }
    }
    // a street lamp on the left, its halo thick with rain
    c.rect(104, 60, 3, 170, hex(0x080e10));
    c.hline(96, 112, 58, hex(0x080e10));
    c.rect(97, 59, 14, 4, hex(0x1a2528));
    c.rect(99, 63, 10, 3, AMBER4);
    c.light(104, 66, 60, 54, WARM_LIGHT, 0.55f);
}

void shopfront(PixelCanvas& c)
{
    const int l = 160, r = 480, top = 30, bottom = 216;
    kit::planks_h(c, l, top, r - l, bottom - top, 7, {WOOD0, WOOD1, WOOD2, hex(0x33211a), WOOD3}, 61);
    // the eave along the top
    c.rect(l - 10, top - 8, r - l + 20, 10, hex(0x0c1214));
    for (int x = l - 10; x < r + 10; x += 6)
        c.rect(x, top - 8, 5, 8, hex(0x162124));
    c.hline(l - 10, r + 9, top - 9, hex(0x2f4a4c));
    c.rect_blend(l, top + 2, r - l, 4, NIGHT0, 0.6f);
    // corner posts
    kit::bevel(c, l - 4, top, 8, bottom - top, WOOD2, WOOD4, WOOD0);
    kit::bevel(c, r - 4, top, 8, bottom - top, WOOD2, WOOD4, WOOD0);
    // the sign board with a painted record
    kit::bevel(c, 254, 38, 152, 22, WOOD1, BRASS1, BRASS0);
    c.rect(257, 41, 146, 16, hex(0x1d2a2c));
    c.ellipse(330, 49, 7, 7, VINYL);
    c.ellipse_ring(330, 49, 5, 5, hex(0x2c3c44));
    c.ellipse(330, 49, 2, 2, BRASS2);
    for (int k = 0; k < 3; ++k) {
        c.hline(270 + k * 14, 279 + k * 14, 48, BRASS1);
        c.hline(353 + k * 14, 362 + k * 14, 48, BRASS1);
    }
    // the awning over the door, dripping at its hem
    for (int y = 66; y < 80; ++y) {
        int inset = (y - 66) / 2;
        for (int x = 252 - inset; x < 408 + inset; ++x) {
            bool stripe = ((x - 252 + inset) / 10) % 2 == 0;
            c.set(x, y, stripe ? hex(0x28494a) : hex(0x8c7e62));
        }
    }
    for (int x = 245; x < 415; ++x) { // scalloped hem
        int s = (x - 245) % 10;
        int depth = s < 5 ? s / 2 : (9 - s) / 2;
        for (int d = 0; d <= depth; ++d)
            c.set(x, 80 + d, ((x - 245) / 10) % 2 == 0 ? hex(0x1f3a3b) : hex(0x6e634d));
    }
    c.hline(252, 407, 66, hex(0x3e6462));
    for (int i = 0; i < 12; ++i) { // drips
        int dx = 250 + static_cast<int>(hash(i, 71) % 160);
        c.vline(dx, 84, 86 + static_cast<int>(hash(i, 72) % 5), RAIN);
    }
    // the shop window on the left with sleeves on display
    kit::bevel(c, 168, 96, 76, 86, WOOD2, WOOD4, WOOD0);
    c.ramp_v(173, 101, 66, 76, {AMBER1, AMBER2, AMBER1});
    kit::record_spines(c, 174, 172, 64, 20, 301);
    for (int k = 0; k < 3; ++k) {
        int sx = 178 + k * 20;
        kit::bevel(c, sx, 112 + (k % 2) * 6, 16, 16, k == 1 ? RED1 : (k == 0 ? BLUE1 : PAPER2), PAPER3, WOOD1);
        c.ellipse(sx + 8.0f, 120.0f + (k % 2) * 6, 4, 4, VINYL);
        c.set(sx + 8, 120 + (k % 2) * 6, k == 1 ? PAPER3 : RED2);
    }
    c.hline(173, 238, 150, WOOD3);
    kit::glass_drops(c, 173, 101, 66, 76, 60, 303);
    c.light(206, 140, 50, 56, WARM_LIGHT, 0.5f);
    kit::bevel(c, 164, 180, 84, 5, WOOD4, WOOD6, WOOD1);
    // a small dim window on the right, a drainpipe, a pot of fern
    kit::bevel(c, 414, 100, 52, 62, WOOD2, WOOD4, WOOD0);
    c.ramp_v(418, 104, 44, 54, {hex(0x1a2d31), hex(0x22393b)});
    c.vline(440, 104, 157, WOOD2);
    c.hline(418, 461, 130, WOOD2);
    kit::glass_drops(c, 418, 104, 44, 54, 40, 305);
    c.rect(470, 30, 4, 186, hex(0x23302f));
    c.vline(470, 30, 215, hex(0x3d5250));
    c.rect(432, 196, 20, 16, hex(0x6a3a2a));
    c.hline(432, 451, 196, hex(0x8a5038));
    for (int i = 0; i < 14; ++i) {
        int lx = 442 + static_cast<int>(hash(i, 91) % 26) - 13;
        int ly = 174 + static_cast<int>(hash(i, 92) % 16);
        c.line(442, 196, lx, ly, i % 3 ? GREEN1 : GREEN2);
    }
}

void doorway(PixelCanvas& c)
{
    // inside: the shop's warm back wall, shelves of records, the floor
    c.ramp_v(DOOR_L, DOOR_T, DOOR_R - DOOR_L, SILL_T - DOOR_T, {AMBER1, AMBER2, AMBER3, AMBER2});
    for (int row = 0; row < 3; ++row) {
        int base = 112 + row * 24;
        c.rect(DOOR_L + 24, base - 18, 76, 18, hex(0x5a3416));
        kit::record_spines(c, DOOR_L + 24, base, 76, 17, 320 + row);
        c.rect(DOOR_L + 22, base, 80, 2, WOOD2);
    }
    for (int yy = DOOR_T; yy < SILL_T; ++yy) // the warm haze softens it
        for (int xx = DOOR_L; xx < DOOR_R; ++xx)
            if (bayer(xx, yy) < 6)
                c.blend(xx, yy, AMBER4, 0.35f);
    c.rect(DOOR_L, 168, DOOR_R - DOOR_L, SILL_T - 168, AMBER2); // the floor inside
    c.hline(DOOR_L, DOOR_R - 1, 168, AMBER3);
    c.light(340, 120, 60, 50, AMBER5, 0.5f);
    // frame: jambs and lintel, a hook for the bell
    kit::bevel(c, DOOR_L - 10, DOOR_T - 8, 10, SILL_T - DOOR_T + 8, WOOD3, WOOD5, WOOD1);
    kit::bevel(c, DOOR_R, DOOR_T - 8, 10, SILL_T - DOOR_T + 8, WOOD3, WOOD5, WOOD1);
    kit::bevel(c, DOOR_L - 14, DOOR_T - 10, DOOR_R - DOOR_L + 28, 10, WOOD4, WOOD6, WOOD1);
    c.vline(DOOR_R, DOOR_T, SILL_T, AMBER3); // the lit inner edge of the right jamb
    c.rect(345, DOOR_T, 3, 3, BRASS1);
    // the door leaf, swung out to the left; its free edge stands at x 283..290
    c.poly(
        {{DOOR_L - 10.0f, DOOR_T - 6.0f}, {290, DOOR_T - 2.0f}, {290, SILL_T + 2.0f}, {DOOR_L - 10.0f, SILL_T + 4.0f}},
        WOOD3);
    kit::grain(c, DOOR_L - 8, DOOR_T, 28, SILL_T - DOOR_T, WOOD2, 331, true);
    c.rect(DOOR_L - 4, DOOR_T + 8, 14, 44, hex(0x3b3020));
    c.rect(DOOR_L - 3, DOOR_T + 9, 12, 42, hex(0x6a4a24)); // the pane catches the light inside
    c.vline(DOOR_L + 3, DOOR_T + 9, DOOR_T + 50, hex(0x8a6330));
    kit::bevel(c, DOOR_L - 4, DOOR_T + 60, 14, 50, WOOD3, WOOD2, WOOD5);
    c.vline(283, DOOR_T - 2, SILL_T + 2, WOOD2);
    c.rect(284, DOOR_T - 2, 6, SILL_T - DOOR_T + 4, WOOD4);
    c.vline(289, DOOR_T - 2, SILL_T + 2, AMBER3);
    // the high threshold
    kit::bevel(c, 246, SILL_T, 156, SILL_B - SILL_T, WOOD4, WOOD6, WOOD1);
    kit::grain(c, 248, SILL_T + 2, 152, SILL_B - SILL_T - 3, WOOD3, 333, false);
    c.hline(DOOR_L, DOOR_R - 1, SILL_T, AMBER4);
    c.hline(246, 401, SILL_T + 1, WOOD7);
    c.rect_blend(246, SILL_B, 156, 3, NIGHT0, 0.5f);
}

void ground(PixelCanvas& c)
{
    // wet grass everywhere in front of the house
    c.ramp_v(0, 214, W, H - 214, {hex(0x13231d), hex(0x182c22), hex(0x1d3526), hex(0x203a28)});
    for (int i = 0; i < 2600; ++i) {
        int x = static_cast<int>(hash(i, 401) % W);
        int y = 216 + static_cast<int>(hash(i, 402) % (H - 216));
        int len = 2 + (y - 214) / 30 + static_cast<int>(hash(i, 403) % 3);
        Rgba col = hash(i, 404) % 4 == 0 ? GREEN1 : (hash(i, 404) % 4 == 1 ? hex(0x2f4a33) : hex(0x253f2c));
        int lean = static_cast<int>(hash(i, 405) % 3) - 1;
        c.line(x, y, x + lean, y - len, col);
        if (hash(i, 406) % 9 == 0)
            c.set(x + lean, y - len, TEAL_HI);
    }
    // the stone step under the threshold
    c.poly({{232, 206}, {472, 206}, {480, 240}, {226, 240}}, hex(0x28312f));
    for (int y = 207; y < 240; ++y)
        for (int x = 226; x < 481; ++x)
            if (c.get(x, y).r == 0x28 && hashf(x / 2, y, 211) < 0.18f)
                c.set(x, y, hashf(x, y, 212) < 0.5f ? hex(0x222a28) : hex(0x343e3b));
    for (int k = 0; k < 6; ++k)
        c.vline(234 + k * 42 + (k % 2) * 6, 207, 239, hex(0x161c1b));
    c.hline(232, 471, 206, hex(0x46524e));
    c.rect(226, 240, 255, 8, hex(0x1a2120));
    c.hline(226, 480, 240, hex(0x3c4845));
    // the boardwalk running up from the lower left to the step
    const Pt a{115, 360}, b{265, 360}, d{455, 240}, e{345, 240};
    c.poly({a, b, d, e}, WOOD3);
    const float dx = 0.0f, dy = -1.0f;
    for (int y = 240; y < H; ++y)
        for (int x = 100; x < 470; ++x) {
            Rgba p = c.get(x, y);
            if (!(p.r == WOOD3.r && p.g == WOOD3.g && p.b == WOOD3.b))
                continue;
            float s = x * dx + y * dy;
            float size = 5.0f + (y - 240) * 0.05f;
            int plank = static_cast<int>(std::floor(-s / size));
            float f = -s / size - plank;
            Rgba col = (hash(plank, 7) % 3 == 0) ? WOOD2 : (hash(plank, 7) % 3 == 1 ? WOOD3 : hex(0x4a2f20));
            if (f < 0.2f)
                col = WOOD0;
            else if (hashf(x / 3, plank, 8) < 0.1f)
                col = mix(col, WOOD1, 0.6f);
            c.set(x, y, col);
        }
    c.line(115, 359, 345, 240, WOOD1);
    c.line(265, 359, 455, 240, WOOD1);
    // puddles holding the door's light
    const int puddles[][3] = {{200, 330, 30}, {520, 300, 40}, {60, 290, 34}, {430, 272, 20}};
    for (const auto& p : puddles) {
        float px = static_cast<float>(p[0]), py = static_cast<float>(p[1]), pr = static_cast<float>(p[2]);
        c.ellipse(px, py + 1, pr + 1, pr / 5.0f + 1, hex(0x0f1a1b));
        c.ellipse(px, py, pr, pr / 5.0f, hex(0x1b2e31));
        for (int y = static_cast<int>(py - pr / 5); y <= static_cast<int>(py + pr / 5); ++y) // the sky's glow, dithered
            for (int x = static_cast<int>(px - pr); x <= static_cast<int>(px + pr); ++x) {
                float dx = (x - px) / pr, dy = (y - py) / (pr / 5.0f);
                if (dx * dx + dy * dy < 0.6f && bayer(x, y) < 4)
                    c.set(x, y, hex(0x2b4446));
            }
        for (int k = 0; k < 3; ++k) // rings where drops land
            c.ellipse_ring(px - pr / 2 + static_cast<float>(hash(k, p[0]) % static_cast<unsigned>(p[2])), py, 3.0f,
                           1.0f, hex(0x4f7370));
    }
}

void rain_and_light(PixelCanvas& c)
{
    // warm light falls out of the door onto the threshold, the step and the boards
    c.light(330, 196, 120, 40, WARM_LIGHT, 0.75f);
    c.light(335, 226, 120, 26, WARM_LIGHT, 0.8f); // the spill across the step
    c.light(330, 250, 170, 70, WARM_LIGHT, 0.45f);
    c.light(300, 300, 120, 60, WARM_LIGHT, 0.2f);
    // rain everywhere outside the doorway and the awning's shelter
    for (int i = 0; i < 1300; ++i) {
        int x = static_cast<int>(hash(i, 501) % W);
        int y = static_cast<int>(hash(i, 502) % H);
        if (x >= DOOR_L - 12 && x < DOOR_R + 12 && y >= 64 && y < SILL_T)
            continue;
        int len = 4 + static_cast<int>(hash(i, 503) % 5);
        bool warm = x > 200 && x < 460 && y > 150 && y < 300;
        Rgba col = warm ? AMBER4 : RAIN;
        for (int k = 0; k < len; ++k)
            c.blend(x - k / 4, y + k, col, warm ? 0.3f : 0.22f);
    }
    c.shadow(0, 0, 220, 140, 0.45f);
    c.shadow(640, 0, 220, 140, 0.45f);
    c.shadow(0, 360, 200, 120, 0.5f);
    c.shadow(640, 360, 200, 120, 0.5f);
}

void figure_at_door(PixelCanvas& c)
{
    // the full memory, as the campaign shows it: the figure holding the door
    PixelCanvas body = paint_door_body();
    c.draw(body, 288, 90);
    c.draw(paint_door_timber(), 283, 121);
    const Rgba COAT = hex(0x2a3a3b);
    for (int t = 0; t <= 10; ++t) { // the holding arm from the right shoulder to the door's edge
        float x = 311 - 20 * t / 10.0f, y = 131 + 20 * t / 10.0f;
        c.ellipse(x, y, 4.5f - t * 0.15f, 4.5f - t * 0.15f, COAT);
    }
    c.rect(288, 148, 5, 6, hex(0x6e4a3a));
    c.vline(287, 149, 153, hex(0x4a3029));
    c.draw_scaled(paint_bell(true), 336, 88, 20, 55);
}

} // namespace

PixelCanvas paint_memory(bool with_figure)
{
    PixelCanvas c(W, H, NIGHT1);
    sky_and_houses(c);
    shopfront(c);
    doorway(c);
    ground(c);
    if (with_figure)
        figure_at_door(c);
    rain_and_light(c);
    return c;
}

} // namespace assetgen
