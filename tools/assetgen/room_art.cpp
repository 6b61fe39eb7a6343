// The shop at night: entrance door, rain window over the old cabinet, the turntable console,
// the counter under its lamp and the record shelves. Only fixed furniture: the game draws the rest.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using namespace pal;

constexpr int W = 640, H = 360;
constexpr int FLOOR_Y = 228; // where the back wall meets the floor

void ceiling_and_wall(PixelCanvas& c)
{
    // plaster with a faint mottle
    c.ramp_v(0, 0, W, FLOOR_Y, {WALL0, WALL1, WALL2, WALL1});
    for (int y = 18; y < 150; ++y)
        for (int x = 0; x < W; ++x) {
            float n = hashf(x / 3, y / 2, 77);
            if (n < 0.07f)
                c.blend(x, y, NIGHT0, 0.25f);
            else if (n > 0.95f)
                c.blend(x, y, WALL3, 0.35f);
            int stripe = x % 12; // an old striped paper, faded
            if (stripe == 0 || (stripe == 6 && bayer(x, y) < 8))
                c.blend(x, y, WALL3, 0.3f);
            if (stripe == 3 && (y % 9) == 0)
                c.blend(x, y, hex(0x4a5e52), 0.35f);
        }
    // ceiling boards and the beam
    kit::planks_v(c, 0, 0, W, 13, 9, {WOOD0, WOOD1, WOOD2, WOOD3}, 3);
    c.rect(0, 13, W, 5, WOOD1);
    c.hline(0, W - 1, 13, WOOD3);
    c.hline(0, W - 1, 17, WOOD0);
    c.rect_blend(0, 18, W, 3, NIGHT0, 0.5f);
    // wainscot: upright boards under a rail
    kit::planks_v(c, 0, 152, W, FLOOR_Y - 152, 8, {WOOD0, WOOD1, WOOD2, WOOD2, WOOD3}, 11);
    c.rect(0, 148, W, 4, WOOD3);
    c.hline(0, W - 1, 148, WOOD5);
    c.hline(0, W - 1, 151, WOOD1);
    c.rect_blend(0, 152, W, 2, NIGHT0, 0.45f);
    c.rect(0, FLOOR_Y - 4, W, 4, WOOD1); // skirting
    c.hline(0, W - 1, FLOOR_Y - 4, WOOD3);
}

void floor_boards(PixelCanvas& c)
{
    // boards run towards a vanishing point behind the counter
    const float vx = 330, vy = 120;
    for (int y = FLOOR_Y; y < H; ++y) {
        float depth = (y - vy) / (H - vy);
        for (int x = 0; x < W; ++x) {
            float u = (x - vx) / depth; // position across the floor at the front
            int board = static_cast<int>(std::floor(u / 26.0f));
            float fu = u / 26.0f - board;
            Rgba base = (hash(board, 5) % 3 == 0) ? WOOD2 : (hash(board, 5) % 3 == 1 ? WOOD3 : hex(0x4a2f20));
            if (fu < 0.06f)
                base = WOOD0;
            else if (fu < 0.12f)
                base = mix(base, WOOD1, 0.5f);
            // grain and joints along the board
            float along = (H - y) * 1.0f / depth;
            if (hashf(board, static_cast<int>(along / 3), 9) < 0.08f)
                base = mix(base, WOOD1, 0.6f);
            if (static_cast<int>(along + hash(board, 2) % 97) % 140 == 0)
                base = WOOD0;
            c.set(x, y, base);
        }
    }
    // the floor darkens away from the lamps
    c.rect_blend(0, FLOOR_Y, W, 6, NIGHT0, 0.45f);
}

void entrance_door(PixelCanvas& c)
{
    const int x = 12, y = 40, w = 68, h = FLOOR_Y - 40;
    kit::bevel(c, x, y, w, h, WOOD2, WOOD4, WOOD0);
    kit::bevel(c, x + 5, y + 5, w - 10, h - 5, WOOD3, WOOD5, WOOD1);
    // glass, rain-dark, with the street beyond
    kit::bevel(c, x + 10, y + 12, w - 20, 78, WOOD1, WOOD1, WOOD4);
    kit::rain_glass(c, x + 11, y + 13, w - 22, 76, 41);
    c.vline(x + w / 2, y + 13, y + 88, WOOD2);
    c.vline(x + w / 2 + 1, y + 13, y + 88, WOOD1);
    // the hanging sign, its back to us
    c.line(x + 24, y + 20, x + 30, y + 14, BRASS1);
    c.line(x + 43, y + 20, x + 37, y + 14, BRASS1);
    kit::bevel(c, x + 20, y + 20, 28, 11, PAPER1, PAPER3, PAPER0);
    c.hline(x + 24, x + 43, y + 24, PAPER0);
    c.hline(x + 26, x + 41, y + 27, PAPER0);
    // lower panels, letter slot and handle
    for (int p = 0; p < 2; ++p) {
        int py = y + 100 + p * 44;
        kit::bevel(c, x + 11, py, w - 22, 38, WOOD3, WOOD1, WOOD5);
        kit::grain(c, x + 13, py + 2, w - 26, 34, WOOD2, 50 + p, true);
    }
    kit::bevel(c, x + 24, y + 94, 20, 4, BRASS1, BRASS3, BRASS0);
    c.rect(x + w - 12, y + 96, 3, 10, BRASS1);
    c.set(x + w - 12, y + 96, BRASS3);
    c.rect(x + w - 13, y + 104, 5, 2, BRASS2);
    // a doormat in front of it
    c.poly({{x - 4.0f, FLOOR_Y + 2.0f},
            {x + w + 4.0f, FLOOR_Y + 2.0f},
            {x + w + 10.0f, FLOOR_Y + 14.0f},
            {x - 10.0f, FLOOR_Y + 14.0f}},
           hex(0x3b2a22));
    for (int i = 0; i < 40; ++i)
        c.set(x - 6 + static_cast<int>(hash(i, 61) % (w + 16)), FLOOR_Y + 4 + static_cast<int>(hash(i, 62) % 9),
              hex(0x4f392b));
    c.hline(x - 9, x + w + 9, FLOOR_Y + 14, NIGHT0);
    // the bracket the wind bell hangs from
    c.hline(x + w, x + w + 17, 56, hex(0x0c1214));
    c.hline(x + w, x + w + 17, 55, BRASS0);
    c.line(x + w, 63, x + w + 8, 56, hex(0x0c1214));
    c.rect(x + w + 16, 55, 2, 3, BRASS1);
}

void rain_window(PixelCanvas& c)
{
    // glass x 147..283, y 79..157: the game lets its rain fall there
    const int gx = 147, gy = 79, gw = 137, gh = 79;
    kit::bevel(c, gx - 8, gy - 8, gw + 16, gh + 14, WOOD2, WOOD4, WOOD0);
    kit::bevel(c, gx - 3, gy - 3, gw + 6, gh + 5, WOOD1, WOOD0, WOOD4);
    kit::rain_glass(c, gx, gy, gw, gh, 7);
    // transom and mullion
    c.rect(gx, gy + 22, gw, 2, WOOD2);
    c.hline(gx, gx + gw - 1, gy + 22, WOOD4);
    c.rect(gx + 67, gy, 2, gh, WOOD2);
    c.vline(gx + 67, gy, gy + gh - 1, WOOD4);
    // condensation along the bottom of each pane
    for (int x = gx; x < gx + gw; ++x)
        for (int k = 0; k < 4; ++k)
            if (bayer(x, gy + gh - 1 - k) < 10 - 3 * k)
                c.blend(x, gy + gh - 1 - k, TEAL_HI, 0.22f);
    // the sill
    kit::bevel(c, gx - 12, gy + gh + 4, gw + 24, 5, WOOD4, WOOD6, WOOD1);
    c.rect_blend(gx - 12, gy + gh + 9, gw + 24, 2, NIGHT0, 0.5f);
}

void cabinet(PixelCanvas& c)
{
    // the old cabinet under the window; its keyhole is drawn by the game at (221, 203)
    const int x = 139, y = 176, w = 166, h = 50;
    kit::bevel(c, x - 3, y - 4, w + 6, 5, WOOD5, WOOD7, WOOD2);
    kit::bevel(c, x, y + 1, w, h, WOOD3, WOOD4, WOOD1);
    const int seam = 217;
    kit::bevel(c, x + 4, y + 5, seam - x - 5, h - 9, WOOD4, WOOD5, WOOD2);
    kit::bevel(c, seam + 1, y + 5, x + w - seam - 5, h - 9, WOOD4, WOOD5, WOOD2);
    kit::bevel(c, x + 9, y + 10, seam - x - 15, h - 19, WOOD3, WOOD2, WOOD5);
    kit::bevel(c, seam + 11, y + 10, x + w - seam - 20, h - 19, WOOD3, WOOD2, WOOD5);
    kit::grain(c, x + 10, y + 11, seam - x - 17, h - 21, WOOD2, 71, false);
    kit::grain(c, seam + 12, y + 11, x + w - seam - 22, h - 21, WOOD2, 72, false);
    c.vline(seam, y + 5, y + h - 5, WOOD0);
    // a worn escutcheon plate where the key goes, and the left door's pull
    c.rect(219, 198, 5, 11, WOOD5);
    c.vline(224, 198, 208, WOOD2);
    c.rect(211, 200, 2, 4, BRASS1);
    c.set(211, 200, BRASS3);
    // things kept on top: a pile of sleeves, a jar candle, a small plant
    kit::bevel(c, 150, 167, 30, 3, RED1, RED2, RED0);
    kit::bevel(c, 152, 164, 27, 3, PAPER1, PAPER3, PAPER0);
    kit::bevel(c, 149, 161, 29, 3, BLUE1, BLUE2, BLUE0);
    c.rect(196, 163, 6, 8, hex(0x3a5048));
    c.hline(196, 201, 163, TEAL_HI);
    c.set(199, 161, AMBER5);
    c.set(199, 162, AMBER3);
    c.light(199, 162, 10, 8, WARM_LIGHT, 0.6f);
    c.rect(282, 164, 9, 7, RED0);
    c.hline(282, 290, 164, RED1);
    for (int i = 0; i < 9; ++i) {
        int lx = 286 + static_cast<int>(hash(i, 81) % 9) - 4;
        int ly = 154 + static_cast<int>(hash(i, 82) % 9);
        c.line(286, 164, lx, ly, i % 2 ? GREEN1 : GREEN2);
    }
}

// Where a row of the console's top begins and ends: its left end slants in towards the
// back, its right end stands nearly upright.
float console_left(float y)
{
    const Pt edge[] = {{84, 225}, {77, 232}, {66, 249}, {55, 266}, {50, 276}};
    for (int k = 0; k + 1 < 5; ++k)
        if (y <= edge[k + 1].y)
            return edge[k].x + (edge[k + 1].x - edge[k].x) * (y - edge[k].y) / (edge[k + 1].y - edge[k].y);
    return 50;
}
float console_right(float y) { return y < 229 ? 250 + (y - 224) * 0.8f : 254 + (y - 229) * 7.0f / 47.0f; }

void turntable_console(PixelCanvas& c)
{
    // A low record console seen from above, as the counter is: its deep top (y 225..276)
    // carries the turntable, its short front (276..290) a grille and two knobs. The
    // record's label is centred on (150.5, 243), where the opening film turns its mark,
    // inside the "查看唱机" hotspot (art 50..261 × 222..298).
    c.rect_blend(54, 290, 210, 9, NIGHT0, 0.55f);
    for (int y = 225; y < 276; ++y) {
        float fy = static_cast<float>(y) + 0.5f;
        int a = static_cast<int>(std::ceil(console_left(fy))), b = static_cast<int>(console_right(fy));
        for (int x = a; x <= b; ++x) {
            Rgba col = ((y - 225) / 17) % 2 ? WOOD4 : hex(0x744a2f);
            float g = hashf(x / 6, y, 410);
            if (g < 0.1f)
                col = mix(col, WOOD3, 0.7f);
            else if (g > 0.94f)
                col = mix(col, WOOD6, 0.45f);
            c.set(x, y, col);
        }
        c.set(a, y, WOOD6);
        c.set(b, y, WOOD2);
    }
    c.hline(84, 250, 225, WOOD6);
    c.hline(50, 261, 275, WOOD6);
    // the front, with a strip of grille cloth, a brass badge, two knobs and the feet
    kit::bevel(c, 50, 276, 212, 14, WOOD3, WOOD5, WOOD1);
    for (int y = 279; y < 287; ++y)
        for (int x = 58; x < 140; ++x)
            c.set(x, y, ((x + y) % 3 == 0 || (x - y) % 5 == 0) ? hex(0x2a2320) : hex(0x3a302a));
    c.rect(144, 281, 8, 3, BRASS1);
    c.hline(144, 151, 281, BRASS3);
    for (int k = 0; k < 2; ++k) {
        c.ellipse(214.5f + 14 * k, 283, 3, 2.5f, hex(0x2c2320));
        c.set(214 + 14 * k, 282, BRASS2);
    }
    c.rect(54, 290, 20, 4, WOOD1);
    c.rect(234, 290, 20, 5, WOOD1);
    c.hline(54, 73, 290, WOOD3);
    c.hline(234, 253, 290, WOOD3);

    // the turntable's plinth on the top, a deep box of its own
    c.poly({{96, 229}, {231, 229}, {237, 259}, {90, 259}}, WOOD5);
    kit::grain(c, 100, 231, 130, 26, WOOD4, 93, false);
    c.hline(96, 230, 229, WOOD7);
    kit::bevel(c, 90, 259, 148, 6, WOOD3, WOOD6, WOOD1);
    c.rect_blend(92, 265, 148, 3, NIGHT0, 0.45f);
    for (int k = 0; k < 3; ++k) // front knobs
        c.rect(202 + k * 9, 261, 3, 2, k == 0 ? BRASS2 : hex(0x9aa49a));
    // the platter and the record, its label at (150.5, 243)
    c.ellipse(150.5f, 244, 44, 12.5f, hex(0x2d3538));
    c.ellipse(150.5f, 243.5f, 43, 12, hex(0x596466));
    kit::record_flat(c, 150.5f, 243, 39, 10.2f, RED2);
    // the tone arm from its pivot at the back right, the stylus on the record
    c.rect(229, 220, 3, 14, hex(0x3e4846)); // its rest post, standing up at the back
    c.vline(229, 220, 233, hex(0x7d8a86));
    c.rect(227, 219, 7, 2, hex(0x596466));
    c.ellipse(222, 236, 6, 3.5f, hex(0x7d8a86));
    c.ellipse_ring(222, 236, 6, 3.5f, hex(0x3e4846));
    c.line(222, 236, 190, 247, hex(0xb9c3bb));
    c.line(222, 235, 190, 246, hex(0x6f7a75));
    c.rect(187, 246, 4, 2, hex(0x2c3335));
    c.rect(226, 232, 3, 3, hex(0x3e4846)); // counterweight
    // sleeves lying at the front left, the small lamp standing at the back right
    kit::bevel(c, 58, 266, 30, 4, GREEN1, GREEN2, GREEN0);
    kit::bevel(c, 60, 263, 27, 3, PAPER2, PAPER4, PAPER1);
    c.rect(244, 233, 12, 3, BRASS0);
    c.hline(244, 255, 233, BRASS2);
    c.vline(250, 196, 232, BRASS1);
    c.poly({{243, 186}, {257, 186}, {261, 195}, {239, 195}}, hex(0x7a4a2a));
    c.hline(243, 256, 186, hex(0x9a6236));
    c.hline(240, 260, 195, AMBER4);
    c.light(250, 210, 44, 34, WARM_LIGHT, 0.7f);
    c.light(170, 250, 110, 30, WARM_LIGHT, 0.25f);
}

void counter(PixelCanvas& c)
{
    // top x 276..560, y 236..299; the open shelf under it (y 303..318) shows the parcel's edge
    const int l = 276, r = 548;
    c.rect_blend(l - 8, 300, 12, 60, NIGHT0, 0.35f);
    // the polished top: three long boards, lengthwise grain, the lamp's sheen
    for (int y = 236; y < 299; ++y) {
        float t = (y - 236) / 63.0f;
        int a = static_cast<int>(l + 8 - 8 * t), b = static_cast<int>(r - 4 + 4 * t);
        int board = (y - 236) / 21;
        Rgba base = board == 1 ? WOOD4 : hex(0x7a4e31);
        for (int x = a; x <= b; ++x) {
            Rgba col = base;
            float g = hashf(x / 7, y, 300 + board);
            if (g < 0.12f)
                col = mix(base, WOOD3, 0.7f);
            else if (g > 0.93f)
                col = mix(base, WOOD6, 0.5f);
            c.set(x, y, col);
        }
        if ((y - 236) % 21 == 0)
            c.hline(a, b, y, WOOD2);
        c.set(a, y, WOOD6);
        c.set(b, y, WOOD3);
    }
    c.rect_blend(l + 8, 236, r - l - 12, 3, NIGHT0, 0.5f);
    // a side face at the left end
    c.poly({{l - 10.0f, 240}, {l + 8.0f, 236}, {l + 0.0f, 299}, {l - 10.0f, 302}}, WOOD2);
    c.poly({{l - 10.0f, 302}, {l - 2.0f, 299}, {l - 2.0f, 360}, {l - 10.0f, 360}}, WOOD1);
    c.line(l - 10, 240, l + 8, 236, WOOD5);
    // front lip
    kit::bevel(c, l - 2, 299, r - l + 4, 5, WOOD6, WOOD7, WOOD3);
    // the dark open shelf under the top
    c.rect(l + 2, 304, r - l - 4, 15, WOOD0);
    c.rect_blend(l + 2, 304, r - l - 4, 4, NIGHT0, 0.7f);
    c.hline(l + 2, r - 3, 318, WOOD3);
    c.vline(l + 2, 304, 318, WOOD2);
    c.vline(r - 3, 304, 318, WOOD2);
    // the front: panels with mouldings and a brass foot rail
    kit::bevel(c, l - 2, 319, r - l + 4, H - 319, WOOD3, WOOD5, WOOD1);
    for (int p = 0; p < 5; ++p) {
        int px = l + 6 + p * 54;
        kit::bevel(c, px, 324, 48, H - 326, WOOD2, WOOD1, WOOD4);
        kit::bevel(c, px + 4, 328, 40, H - 330, WOOD3, WOOD4, WOOD2);
        kit::grain(c, px + 5, 329, 38, H - 331, WOOD2, 100 + p, true);
    }
    c.rect(l - 2, 350, r - l + 4, 2, BRASS1);
    c.hline(l - 2, r + 1, 350, BRASS3);
}

void back_shelves(PixelCanvas& c)
{
    // the record wall behind the counter; the row 117..157 holds the books
    const int x = 404, w = 196;
    kit::bevel(c, x - 4, 26, w + 8, 210, WOOD2, WOOD4, WOOD0);
    c.rect(x, 30, w, 200, hex(0x120c0a));
    const int rows[] = {74, 115, 157, 196};
    kit::record_spines(c, x + 2, rows[0], w - 4, 38, 201);
    kit::record_spines(c, x + 2, rows[1], 70, 36, 202);
    // a sleeve shown face out, leaning
    kit::bevel(c, x + 76, rows[1] - 34, 34, 34, PAPER2, PAPER4, PAPER0);
    c.ellipse(x + 93, rows[1] - 17, 11, 11, hex(0x7c3a33));
    c.ellipse(x + 93, rows[1] - 17, 6, 6, PAPER3);
    c.ellipse(x + 93, rows[1] - 17, 2, 2, INK);
    kit::record_spines(c, x + 114, rows[1], w - 116, 36, 203);
    kit::book_spines(c, x + 2, rows[2], w - 4, 37, 204);
    kit::record_spines(c, x + 2, rows[3], w - 4, 34, 205);
    for (int row : rows)
        kit::shelf_board(c, x - 2, row, w + 4, 4);
    // the closed base under the shelves
    kit::bevel(c, x, 201, w, 30, WOOD3, WOOD4, WOOD1);
    for (int d = 0; d < 3; ++d) {
        kit::bevel(c, x + 4 + d * 64, 204, 60, 24, WOOD3, WOOD2, WOOD5);
        c.rect(x + 32 + d * 64, 214, 4, 2, BRASS1);
    }
    c.vline(x - 4, 26, 235, WOOD0);
}

void right_wall(PixelCanvas& c)
{
    // the curtain to the back room and the ledge where the deposit receipt stands
    for (int x = 606; x < W; ++x) {
        int fold = (x - 606) % 9;
        Rgba col = fold < 2 ? RED0 : (fold < 6 ? RED1 : hex(0x6a322d));
        c.vline(x, 22, FLOOR_Y + 10 + (x % 3), col);
    }
    c.rect(602, 20, W - 602, 3, BRASS0);
    c.hline(602, W - 1, 20, BRASS2);
    kit::bevel(c, 548, 302, 68, 4, WOOD5, WOOD7, WOOD2);
    c.rect_blend(548, 306, 68, 3, NIGHT0, 0.5f);
    c.line(556, 306, 564, 314, WOOD1);
    c.line(607, 306, 599, 314, WOOD1);
}

void wall_pictures(PixelCanvas& c)
{
    // a concert bill and a framed record between the window and the shelves
    kit::bevel(c, 304, 86, 26, 36, WOOD1, WOOD3, WOOD0);
    c.rect(306, 88, 22, 32, PAPER2);
    c.rect(308, 91, 18, 12, RED1);
    c.ellipse(317, 97, 5, 5, hex(0x2a1c18));
    c.hline(308, 325, 106, PAPER0);
    c.hline(309, 322, 109, PAPER0);
    c.hline(310, 324, 112, PAPER1);
    c.hline(308, 316, 116, PAPER0);
    kit::bevel(c, 340, 96, 34, 34, BRASS0, BRASS2, BRASS0);
    c.rect(342, 98, 30, 30, hex(0x1a1412));
    c.ellipse(357, 113, 12, 12, VINYL);
    c.ellipse_ring(357, 113, 9, 9, hex(0x23303a));
    c.ellipse(357, 113, 4, 4, BRASS2);
    c.set(357, 113, INK);
    // a small framed print above the door's side
    kit::bevel(c, 108, 112, 22, 28, WOOD1, WOOD3, WOOD0);
    c.rect(110, 114, 18, 24, hex(0x2f4a4a));
    c.poly({{110, 138}, {116, 126}, {121, 132}, {124, 127}, {128, 138}}, hex(0x22352f));
    c.ellipse(123, 119, 2, 2, PAPER3);
}

void rug(PixelCanvas& c)
{
    // a worn rug in front of the console
    const std::vector<Pt> rug{{40, 306}, {250, 306}, {268, 360}, {14, 360}};
    c.poly(rug, RED0);
    c.poly({{46, 309}, {245, 309}, {260, 357}, {22, 357}}, hex(0x6a302b));
    c.poly({{54, 313}, {238, 313}, {249, 353}, {34, 353}}, hex(0x4e2422));
    for (int y = 316; y < 351; y += 6) // a running pattern of diamonds
        for (int x = 50 + (y / 6 % 2) * 8; x < 250; x += 16) {
            float inset = (y - 306) * 0.35f;
            if (x < 40 - inset + 14 || x > 250 + inset * 0.3f - 12)
                continue;
            c.set(x, y, PAPER1);
            c.set(x - 1, y + 1, hex(0x8a6a34));
            c.set(x + 1, y + 1, hex(0x8a6a34));
            c.set(x, y + 2, PAPER1);
        }
    for (int x = 40; x < 250; x += 3) // fringe
        c.set(x, 305, PAPER1);
}

void lights(PixelCanvas& c)
{
    // cool light from the window on the cabinet and the floor
    c.light(215, 175, 110, 40, TEAL_HI, 0.35f);
    c.light(46, 140, 50, 110, TEAL_HI, 0.2f);
    // the lamp over the counter: its cone and the pool on the counter top
    int rim = kit::hanging_lamp(c, 352, 0, 58, 22);
    for (int y = rim; y < 299; ++y) {
        float t = (y - rim) / static_cast<float>(299 - rim);
        int half = static_cast<int>(9 + t * 95);
        for (int x = 352 - half; x <= 352 + half; ++x)
            if (bayer(x, y) < 3)
                c.blend(x, y, WARM_LIGHT, 0.06f + 0.05f * (1.0f - std::abs(x - 352) / static_cast<float>(half)));
    }
    c.light(352, 140, 120, 120, WARM_LIGHT, 0.45f);
    c.light(360, 266, 150, 44, WARM_LIGHT, 0.7f);
    c.light(360, 330, 160, 40, WARM_LIGHT, 0.25f);
    // the lamp over the shelves
    int rim2 = kit::hanging_lamp(c, 502, 0, 6, 16);
    c.light(502, rim2 + 50.0f, 110, 80, WARM_LIGHT, 0.45f);
    // the room falls away into the dark at its edges
    c.shadow(0, 360, 190, 110, 0.55f);
    c.shadow(640, 360, 150, 90, 0.45f);
    c.shadow(0, 0, 120, 60, 0.4f);
    c.shadow(640, 0, 100, 50, 0.35f);
}

} // namespace

PixelCanvas paint_room()
{
    PixelCanvas c(W, H, hex(0x122126));
    ceiling_and_wall(c);
    floor_boards(c);
    entrance_door(c);
    rain_window(c);
    wall_pictures(c);
    back_shelves(c);
    right_wall(c);
    cabinet(c);
    turntable_console(c);
    counter(c);
    rug(c);
    lights(c);
    return c;
}

} // namespace assetgen
