// The campaign's memory photograph: an old, warm room in lamplight. An upright piano stands
// on the right with its keyboard across the middle of the frame, a tall stool before it stands
// empty with its legs well short of the floor, a hand rests on the edge of a small table,
// a figure stands by the piano with its face lost in shadow, and the engraved music box sits
// at the lower left. Composed at 640x360 and set down at twice the size, pixel for pixel.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

constexpr int W = 640, H = 360;
// Frame fractions of the details the memory page outlines.
constexpr int KEYS_X0 = 320, KEYS_X1 = 608, KEYS_Y0 = 184, KEYS_Y1 = 216;     // x 0.50-0.95, y 0.51-0.60
constexpr int STOOL_X0 = 403, STOOL_X1 = 493, STOOL_Y0 = 263, STOOL_Y1 = 331; // x 0.63-0.77, y 0.73-0.92
constexpr int FLOOR_Y = 342;                                                  // y 0.95
constexpr int WALL_Y = 250;                                                   // where the wall meets the floor boards

void wall(PixelCanvas& c)
{
    // Warm papered wall, faded stripes and a small flower repeat, darker towards the ceiling.
    c.ramp_v(0, 0, W, WALL_Y, {hex(0x24150e), hex(0x3a2416), hex(0x52331d), hex(0x5e3c22)});
    for (int y = 0; y < WALL_Y; ++y)
        for (int x = 0; x < W; ++x) {
            int stripe = x % 16;
            if (stripe == 0)
                c.blend(x, y, hex(0x1e120b), 0.35f);
            if (stripe == 8 && (y % 14) == 7)
                c.blend(x, y, AMBER1, 0.45f);
            if (stripe == 8 && (y % 14) == 6 && bayer(x, y) < 8)
                c.blend(x, y, AMBER1, 0.3f);
            if (hashf(x / 2, y / 3, 41) < 0.05f)
                c.blend(x, y, hex(0x140b07), 0.3f);
        }
    // A picture rail and the wainscot below it.
    c.rect(0, 58, W, 3, WOOD3);
    c.hline(0, W - 1, 58, WOOD5);
    kit::planks_v(c, 0, 172, W, WALL_Y - 172, 10, {WOOD1, WOOD2, WOOD3, WOOD3, WOOD4}, 21);
    c.rect(0, 168, W, 4, WOOD4);
    c.hline(0, W - 1, 168, WOOD6);
    c.hline(0, W - 1, 171, WOOD1);
    c.rect(0, WALL_Y - 4, W, 4, WOOD1);
    // A small framed picture on the left wall and a window with rain behind thin curtains.
    kit::bevel(c, 60, 82, 54, 40, WOOD2, WOOD5, WOOD0);
    c.ramp_v(65, 87, 44, 30, {hex(0x6b5a3e), hex(0x4c4030)});
    c.poly({{65, 110}, {80, 98}, {92, 106}, {109, 94}, {109, 117}, {65, 117}}, hex(0x3d3527));
    kit::bevel(c, 150, 30, 84, 104, WOOD3, WOOD6, WOOD0);
    kit::rain_glass(c, 156, 36, 72, 92, 5);
    c.rect_blend(156, 36, 72, 92, AMBER0, 0.35f);
    c.rect(190, 36, 4, 92, WOOD3);
    c.rect(156, 80, 72, 3, WOOD3);
    for (int k = 0; k < 2; ++k) { // the curtains, gathered
        int x0 = k == 0 ? 146 : 222;
        c.rect(x0, 26, 16, 118, hex(0x6d3b26));
        for (int y = 26; y < 144; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                if ((x + y / 6) % 5 == 0)
                    c.blend(x, y, hex(0x3c1f14), 0.5f);
    }
    c.rect(140, 24, 100, 3, BRASS1);
}

void floor_boards(PixelCanvas& c)
{
    kit::planks_h(c, 0, WALL_Y, W, H - WALL_Y, 9, {WOOD1, WOOD2, WOOD3, WOOD2}, 9, 80);
    c.rect_blend(0, WALL_Y, W, 6, hex(0x0c0705), 0.5f);
    // A worn rug under the stool.
    c.poly({{330, 300}, {600, 300}, {640, 356}, {300, 356}}, hex(0x5a2a1f));
    c.poly({{338, 304}, {594, 304}, {628, 352}, {310, 352}}, hex(0x74382a));
    for (int x = 320; x < 630; x += 6)
        c.blend(x, 303, OCHRE, 0.5f);
}

void piano(PixelCanvas& c)
{
    // The upright's case: top, the panel above the keys, the keybed and the lower panel.
    const Rgba CASE0 = hex(0x1a0e09), CASE1 = hex(0x2b170e), CASE2 = hex(0x3f2314), CASE3 = hex(0x5b3520);
    c.rect(KEYS_X0 - 10, 70, KEYS_X1 - KEYS_X0 + 20, 8, CASE2);
    c.hline(KEYS_X0 - 10, KEYS_X1 + 9, 70, CASE3);
    c.rect(KEYS_X0 - 4, 78, KEYS_X1 - KEYS_X0 + 8, KEYS_Y0 - 78, CASE1);
    for (int k = 0; k < 3; ++k) { // three raised panels with a lamp's gleam
        int x = KEYS_X0 + 10 + k * 96;
        kit::bevel(c, x, 92, 82, 64, CASE1, CASE3, CASE0);
        c.rect_blend(x + 6, 96, 4, 52, AMBER3, 0.12f);
    }
    // Candle sconces and the music desk with an open score.
    for (int x : {KEYS_X0 + 4, KEYS_X1 - 10}) {
        c.rect(x, 112, 6, 4, BRASS1);
        c.rect(x + 2, 100, 2, 12, PAPER4);
        c.ellipse(x + 3, 97, 2, 3, AMBER4);
        c.light(static_cast<float>(x + 3), 98, 26, 22, WARM_LIGHT, 0.4f);
    }
    c.rect(KEYS_X0 + 80, 160, 130, 20, CASE2);
    c.poly({{KEYS_X0 + 96, 138}, {KEYS_X0 + 144, 140}, {KEYS_X0 + 144, 172}, {KEYS_X0 + 98, 170}}, PAPER3);
    c.poly({{KEYS_X0 + 146, 140}, {KEYS_X0 + 194, 138}, {KEYS_X0 + 192, 170}, {KEYS_X0 + 146, 172}}, PAPER2);
    for (int l = 0; l < 5; ++l) {
        c.hline(KEYS_X0 + 100, KEYS_X0 + 140, 146 + l * 5, PAPER0);
        c.hline(KEYS_X0 + 150, KEYS_X0 + 188, 146 + l * 5, PAPER0);
    }
    // The keyboard: the fallboard's lip, white keys with their seams, the black keys.
    c.rect(KEYS_X0 - 4, KEYS_Y0 - 4, KEYS_X1 - KEYS_X0 + 8, 4, CASE3);
    c.rect(KEYS_X0, KEYS_Y0, KEYS_X1 - KEYS_X0, KEYS_Y1 - KEYS_Y0, hex(0xe8dcbf));
    c.rect(KEYS_X0, KEYS_Y1 - 4, KEYS_X1 - KEYS_X0, 4, hex(0xc4b28d));
    const int key_w = 8;
    for (int x = KEYS_X0; x < KEYS_X1; x += key_w)
        c.vline(x, KEYS_Y0, KEYS_Y1 - 1, hex(0x9c8a68));
    for (int i = 0, x = KEYS_X0; x + key_w < KEYS_X1; ++i, x += key_w) {
        int in_octave = i % 7;
        if (in_octave == 2 || in_octave == 6)
            continue;
        c.rect(x + key_w - 2, KEYS_Y0, 5, 18, hex(0x16100c));
        c.hline(x + key_w - 2, x + key_w + 2, KEYS_Y0 + 17, hex(0x3a2c22));
    }
    // The keybed's front and the lower case with its pedals.
    c.rect(KEYS_X0 - 6, KEYS_Y1, KEYS_X1 - KEYS_X0 + 12, 8, CASE2);
    c.hline(KEYS_X0 - 6, KEYS_X1 + 5, KEYS_Y1, CASE3);
    c.rect(KEYS_X0, KEYS_Y1 + 8, KEYS_X1 - KEYS_X0, WALL_Y + 22 - KEYS_Y1 - 8, CASE1);
    kit::bevel(c, KEYS_X0 + 20, KEYS_Y1 + 18, KEYS_X1 - KEYS_X0 - 40, 34, CASE1, CASE2, CASE0);
    c.rect(KEYS_X0 + 8, KEYS_Y1 + 8, 10, WALL_Y + 22 - KEYS_Y1 - 8, CASE2);
    c.rect(KEYS_X1 - 18, KEYS_Y1 + 8, 10, WALL_Y + 22 - KEYS_Y1 - 8, CASE2);
    for (int k = 0; k < 2; ++k)
        c.rect(KEYS_X0 + 128 + k * 18, WALL_Y + 16, 10, 3, BRASS2);
    c.rect_blend(KEYS_X0 - 6, WALL_Y + 22, KEYS_X1 - KEYS_X0 + 12, 6, hex(0x0a0604), 0.6f);
}

void stool(PixelCanvas& c)
{
    // A tall, narrow stool, its seat upholstered, four turned legs and a rung, standing
    // clear of the rug's edge so the floor shows under it.
    const int seat_y = STOOL_Y0, seat_h = 20;
    c.rect_blend(STOOL_X0 + 6, FLOOR_Y - 4, STOOL_X1 - STOOL_X0 - 4, 6, hex(0x080403), 0.45f);
    c.rect(STOOL_X0, seat_y, STOOL_X1 - STOOL_X0, seat_h, hex(0x6a2a22));
    c.hline(STOOL_X0, STOOL_X1 - 1, seat_y, hex(0x9a4a36));
    c.hline(STOOL_X0 + 1, STOOL_X1 - 2, seat_y + 1, hex(0x85402f));
    c.rect(STOOL_X0 - 2, seat_y + seat_h - 4, STOOL_X1 - STOOL_X0 + 4, 5, WOOD4);
    c.hline(STOOL_X0 - 2, STOOL_X1 + 1, seat_y + seat_h - 4, WOOD6);
    for (int x = STOOL_X0 + 4; x < STOOL_X1 - 4; x += 7)
        c.set(x, seat_y + 3 + (x / 7) % 2, BRASS2); // upholstery tacks
    const int legs[] = {STOOL_X0 + 8, STOOL_X0 + 20, STOOL_X1 - 26, STOOL_X1 - 14};
    for (int i = 0; i < 4; ++i) {
        int x = legs[i];
        bool back = i == 1 || i == 2;
        Rgba wood = back ? WOOD2 : WOOD4;
        c.rect(x, seat_y + seat_h + 1, 6, STOOL_Y1 - seat_y - seat_h - (back ? 6 : 0), wood);
        c.vline(x, seat_y + seat_h + 1, STOOL_Y1 - (back ? 7 : 1), back ? WOOD3 : WOOD6);
        c.rect(x - 1, seat_y + seat_h + 14, 8, 3, back ? WOOD3 : WOOD5);
    }
    c.rect(STOOL_X0 + 10, STOOL_Y1 - 26, STOOL_X1 - STOOL_X0 - 22, 3, WOOD3);
    c.hline(STOOL_X0 + 10, STOOL_X1 - 13, STOOL_Y1 - 26, WOOD5);
}

void table_and_hand(PixelCanvas& c)
{
    // A small round table at the left of the piano, its edge running under the hand.
    c.ellipse(240, 176, 88, 14, WOOD1);
    c.ellipse(240, 174, 86, 12, WOOD2);
    c.ellipse(240, 172, 80, 9, WOOD3);
    for (int x = 160; x < 322; ++x)
        if (hashf(x / 4, 3, 8) < 0.3f)
            c.blend(x, 173, WOOD4, 0.5f);
    c.rect(232, 186, 14, 80, WOOD3);
    c.vline(233, 186, 265, WOOD5);
    c.poly({{212, 266}, {266, 266}, {258, 274}, {220, 274}}, WOOD2);
    // A cup and a folded cloth on the table.
    c.rect(190, 158, 14, 13, PAPER3);
    c.hline(190, 203, 158, PAPER4);
    c.ellipse_ring(206, 164, 3, 4, PAPER2);
    c.poly({{205, 170}, {232, 168}, {236, 172}, {210, 174}}, hex(0x7a8f8a));
    // The hand on the table's edge, fingers loose, the cuff of a dark sleeve behind it.
    const Rgba SKIN0 = hex(0xa0694a), SKIN1 = hex(0xd49a6e), SKIN2 = hex(0xf0c49a);
    c.poly({{244, 150}, {258, 158}, {256, 166}, {242, 160}}, hex(0x2a2220));
    c.poly({{252, 158}, {272, 166}, {300, 174}, {310, 180}, {306, 188}, {280, 184}, {258, 174}, {248, 164}}, SKIN1);
    c.poly({{256, 160}, {274, 167}, {298, 174}, {296, 178}, {272, 172}, {255, 165}}, SKIN2);
    for (int k = 0; k < 3; ++k) // the knuckles' seams
        c.line(284 + k * 6, 176 + k, 290 + k * 6, 185, SKIN0);
    c.line(258, 174, 280, 184, SKIN0);
    c.light(284, 176, 30, 14, WARM_LIGHT, 0.25f);
}

void figure(PixelCanvas& c)
{
    // Someone standing by the piano's left end, half turned away; the head is lost in the
    // shade between the lamp and the window, so no face can be made out.
    const Rgba COAT0 = hex(0x1c1a18), COAT1 = hex(0x2c2824), COAT2 = hex(0x3b352e);
    c.poly({{150, 120}, {188, 116}, {204, 132}, {214, 200}, {220, 300}, {128, 300}, {134, 200}, {140, 132}}, COAT1);
    c.poly({{188, 116}, {204, 132}, {214, 200}, {220, 300}, {200, 300}, {198, 200}, {190, 134}}, COAT2);
    c.poly({{140, 132}, {150, 124}, {146, 200}, {138, 300}, {128, 300}, {134, 200}}, COAT0);
    // The arm reaching to the table, its sleeve ending at the hand.
    c.poly({{196, 132}, {214, 136}, {248, 158}, {244, 166}, {210, 150}, {194, 146}}, COAT1);
    c.line(200, 140, 244, 162, COAT2);
    // Trousers and shoes on the floor boards.
    c.rect(144, 300, 26, 34, hex(0x211e1b));
    c.rect(178, 300, 26, 34, hex(0x1a1816));
    c.rect(140, 334, 32, 6, hex(0x0e0b09));
    c.rect(176, 334, 34, 6, hex(0x0e0b09));
    // The head: hair and a dark oval with no features, a soft rim of lamplight at its edge.
    c.rect(164, 106, 14, 12, hex(0x2a1f19));
    c.ellipse(170, 92, 17, 20, hex(0x1f1713));
    c.ellipse(166, 94, 14, 17, hex(0x2b211b));
    for (int y = 76; y < 112; ++y)
        for (int x = 150; x < 190; ++x)
            if (hashf(x, y, 61) < 0.25f)
                c.blend(x, y, hex(0x120c09), 0.35f);
    c.ellipse_ring(170, 92, 17, 20, hex(0x5a3a24));
    c.line(186, 84, 187, 102, AMBER1);
}

void music_box(PixelCanvas& c)
{
    // The music box on a low shelf at the lower left, its lid's engraving catching the light.
    kit::bevel(c, 0, 300, 150, 10, WOOD4, WOOD6, WOOD1);
    c.rect(0, 310, 150, 40, WOOD1);
    kit::bevel(c, 26, 270, 92, 30, WOOD4, WOOD6, WOOD1);
    c.poly({{24, 270}, {120, 270}, {114, 258}, {30, 258}}, WOOD5);
    c.hline(30, 113, 258, WOOD7);
    // "M J" cut into the lid, and the worn border.
    c.ellipse_ring(72, 264, 30, 4, BRASS1);
    c.vline(58, 262, 266, BRASS0);
    c.line(58, 262, 61, 265, BRASS0);
    c.line(61, 265, 64, 262, BRASS0);
    c.vline(64, 262, 266, BRASS0);
    c.vline(80, 262, 266, BRASS0);
    c.hline(77, 80, 266, BRASS0);
    c.rect(66, 284, 12, 6, BRASS2); // the keyhole plate
    c.set(72, 286, hex(0x0c0806));
    c.rect(118, 280, 8, 3, BRASS2); // the winding key
    c.ellipse(129, 281, 4, 4, BRASS2);
    c.light(72, 272, 60, 26, WARM_LIGHT, 0.3f);
}

void lamplight(PixelCanvas& c)
{
    // A standing lamp's warm light from above the table, a pool on the piano and the floor.
    int rim = kit::hanging_lamp(c, 292, 0, 28, 26);
    c.light(292, static_cast<float>(rim + 60), 210, 150, WARM_LIGHT, 0.55f);
    c.light(430, 200, 220, 90, WARM_LIGHT, 0.35f);
    c.light(430, 320, 200, 40, WARM_LIGHT, 0.3f);
    // The edges fall into the dark, as an old print does.
    c.shadow(0, 0, 260, 160, 0.55f);
    c.shadow(640, 0, 240, 150, 0.45f);
    c.shadow(0, 360, 220, 110, 0.4f);
    c.shadow(640, 360, 220, 110, 0.45f);
}

void grain_and_wear(PixelCanvas& c)
{
    // Film grain, a warm cast, and a couple of faint scratches across the print.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float n = hashf(x, y, 907);
            if (n < 0.05f)
                c.blend(x, y, hex(0x000000), 0.12f);
            else if (n > 0.97f)
                c.blend(x, y, AMBER5, 0.08f);
        }
    c.line_blend(92, 0, 130, 360, AMBER5, 0.08f);
    c.line_blend(520, 0, 498, 200, AMBER5, 0.06f);
    c.rect_blend(0, 0, W, H, hex(0x4a2a10), 0.08f);
}

} // namespace

PixelCanvas paint_keepsake_photo()
{
    PixelCanvas small(W, H, hex(0x1a100b));
    wall(small);
    floor_boards(small);
    music_box(small);
    piano(small);
    stool(small);
    figure(small);
    table_and_hand(small);
    lamplight(small);
    grain_and_wear(small);
    PixelCanvas full(2 * W, 2 * H);
    full.draw_scaled(small, 0, 0, 2 * W, 2 * H);
    return full;
}

} // namespace assetgen
