// The old photo: the shop's doorway by day, a hand holding the door, the bell with its ribbon,
// a child at the end of the boards before the high threshold. Painted in greys, then toned sepia and aged.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

constexpr int W = 226, H = 166;

Rgba grey(int v)
{
    auto g = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    return Rgba{g, g, g, 255};
}

void scene(PixelCanvas& c)
{
    // the shopfront's boards
    for (int y = 0; y < 124; ++y)
        for (int x = 0; x < W; ++x) {
            int v = 150 + ((y / 6) % 2) * 10 - (y % 6 == 0 ? 40 : 0);
            if (hashf(x / 5, y, 3) < 0.1f)
                v -= 14;
            c.set(x, y, grey(v));
        }
    // the shop window at the left with sleeves leaning in it
    kit::bevel(c, 12, 22, 66, 70, grey(80), grey(180), grey(50));
    c.ramp_v(16, 26, 58, 62, {grey(120), grey(95)});
    for (int k = 0; k < 3; ++k)
        kit::bevel(c, 20 + k * 17, 50 + (k % 2) * 5, 14, 14, grey(170 - k * 30), grey(210), grey(70));
    c.line(16, 26, 40, 88, grey(160));
    // the doorway: dark inside, the frame, the lintel
    c.rect(100, 14, 76, 110, grey(30));
    c.ramp_v(104, 18, 68, 104, {grey(22), grey(44), grey(36)});
    kit::bevel(c, 94, 8, 88, 8, grey(120), grey(200), grey(60));
    kit::bevel(c, 94, 14, 7, 110, grey(115), grey(190), grey(60));
    kit::bevel(c, 176, 14, 7, 110, grey(115), grey(190), grey(60));
    // the door leaf standing open inside, its free edge at x 146
    c.poly({{146, 16}, {176, 14}, {176, 124}, {146, 122}}, grey(132));
    c.rect(152, 24, 18, 36, grey(170));
    c.rect(153, 25, 16, 34, grey(196));
    kit::bevel(c, 152, 72, 18, 40, grey(120), grey(100), grey(160));
    c.vline(146, 16, 122, grey(210));
    c.vline(147, 16, 122, grey(90));
    // the wind bell on the lintel, its clapper wrapped in a light ribbon
    c.vline(129, 16, 41, grey(150));
    c.ellipse(129, 43, 2, 2, grey(170));
    c.poly({{126, 43}, {132, 43}, {135, 49}, {136, 52}, {122, 52}, {123, 49}}, grey(165));
    c.vline(125, 45, 51, grey(235));
    c.vline(133, 45, 51, grey(110));
    c.hline(121, 137, 52, grey(120));
    c.vline(129, 53, 56, grey(150));
    c.rect(125, 55, 8, 5, grey(245)); // the ribbon's wrap
    c.hline(125, 132, 59, grey(190));
    c.line(126, 60, 124, 73, grey(240));
    c.line(127, 60, 125, 73, grey(215));
    c.line(131, 60, 134, 71, grey(238));
    c.line(132, 60, 135, 71, grey(200));
    c.rect(128, 61, 3, 9, grey(150)); // the paper strip behind
    // the hand around the door's edge, the arm reaching from the dark
    c.poly({{104, 84}, {112, 76}, {138, 61}, {139, 69}, {114, 86}}, grey(96));
    c.line(112, 76, 138, 61, grey(130));
    c.rect(137, 60, 9, 10, grey(205));
    c.rect(143, 61, 5, 3, grey(222)); // fingers hooked over the edge
    c.rect(143, 65, 5, 3, grey(214));
    c.hline(137, 146, 69, grey(140));
    c.vline(136, 60, 69, grey(160)); // the cuff
    // the high threshold
    kit::bevel(c, 92, 122, 96, 18, grey(140), grey(215), grey(60));
    c.hline(92, 187, 130, grey(120));
    // boards leading up to it, and grass beside them
    for (int y = 140; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool board = x > 40 - (y - 140) && x < 200 + (y - 140) / 2;
            int v = board ? 122 + ((y - 140) % 5 == 0 ? -40 : 0) : 95;
            if (!board && hashf(x, y, 7) < 0.35f)
                v = 70 + static_cast<int>(hash(x, y) % 40);
            c.set(x, y, grey(v));
        }
    for (int i = 0; i < 120; ++i) { // grass against the wall
        int x = static_cast<int>(hash(i, 21) % 40), y = 118 + static_cast<int>(hash(i, 22) % 46);
        c.line(x, y, x + 1, y - 3 - static_cast<int>(hash(i, 23) % 4), grey(60 + static_cast<int>(hash(i, 24) % 50)));
    }
    // the child at the end of the boards, in a little coat, looking up at the door
    c.rect(73, 128, 5, 14, grey(60));
    c.rect(80, 128, 5, 14, grey(56));
    c.rect(72, 141, 7, 3, grey(30));
    c.rect(79, 141, 7, 3, grey(30));
    c.poly({{70, 100}, {88, 100}, {92, 130}, {66, 130}}, grey(190));
    c.vline(70, 100, 129, grey(120));
    c.hline(66, 91, 129, grey(120));
    c.poly({{88, 104}, {93, 106}, {95, 118}, {91, 119}}, grey(175)); // an arm reaching ahead
    c.ellipse(79, 92, 8, 9, grey(64));                               // hair, seen from behind
    c.ellipse(80, 90, 5, 5, grey(84));
    c.rect(76, 99, 7, 3, grey(140));
    c.set(87, 92, grey(150)); // an ear
}

void age(PixelCanvas& c)
{
    // tone through a sepia ramp, then grain, fading, a crease and worn corners
    const Rgba DARK = hex(0x2e2218), MID = hex(0x8a6f4f), LIGHT = hex(0xe6d4b0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float v = c.get(x, y).r / 255.0f;
            v += (hashf(x, y, 91) - 0.5f) * 0.12f; // grain
            float dx = (x - W / 2.0f) / (W / 2.0f), dy = (y - H / 2.0f) / (H / 2.0f);
            v *= 1.0f - 0.35f * std::pow(std::min(1.0f, (dx * dx + dy * dy) / 2.0f), 1.5f) * 2.0f;
            v = 0.07f + v * 0.9f; // the blacks have faded
            v = std::clamp(v, 0.0f, 1.0f);
            int q = static_cast<int>(v * 10.0f + bayer(x, y) / 16.0f);
            float vq = q / 10.0f;
            Rgba col = vq < 0.5f ? mix(DARK, MID, vq * 2) : mix(MID, LIGHT, (vq - 0.5f) * 2);
            c.set(x, y, col);
        }
    c.line_blend(0, 98, W - 1, 110, LIGHT, 0.35f);
    c.line_blend(0, 99, W - 1, 111, DARK, 0.2f);
    for (int i = 0; i < 40; ++i) { // dust and scratches
        int x = static_cast<int>(hash(i, 95) % W), y = static_cast<int>(hash(i, 96) % H);
        if (i % 4 == 0)
            c.line_blend(x, y, x + static_cast<int>(hash(i, 97) % 9) - 4, y + 8 + static_cast<int>(hash(i, 98) % 14),
                         LIGHT, 0.45f);
        else
            c.blend(x, y, i % 3 ? LIGHT : DARK, 0.7f);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int cx = std::min(x, W - 1 - x), cy = std::min(y, H - 1 - y);
            if (cx + cy < 6 && bayer(x, y) < (6 - cx - cy) * 3)
                c.set(x, y, hex(0xd9c7a3));
        }
    c.rect_blend(0, 0, W, H, hex(0xc9a36b), 0.08f);
}

} // namespace

PixelCanvas paint_archive_photo()
{
    PixelCanvas c(W, H, grey(128));
    scene(c);
    age(c);
    return c;
}

} // namespace assetgen
