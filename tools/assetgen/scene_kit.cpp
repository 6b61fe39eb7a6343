// Pieces of the shop's pixel art, shared by the room, memory, bench and photo pictures.
#include "scene_kit.h"

#include "palette.h"

#include <algorithm>
#include <cmath>

namespace assetgen::kit {

using namespace pal;

// The dark edges go on after the light ones, so the top-right and bottom-left corner pixels end up
// dark. Passing the two edge colours the other way round makes the box look sunken, which is how
// the room draws its door and cabinet panels.
void bevel(PixelCanvas& c, int x, int y, int w, int h, Rgba fill, Rgba light, Rgba dark)
{
    c.rect(x, y, w, h, fill);
    c.hline(x, x + w - 1, y, light);
    c.vline(x, y, y + h - 1, light);
    c.hline(x, x + w - 1, y + h - 1, dark);
    c.vline(x + w - 1, y, y + h - 1, dark);
}

// Scatters short streaks, about one per 40 pixels of area: 130 by 26 gives 3380 / 40 = 84. The
// third hash argument gives each property of a streak its own draw, so the same seed repeats the
// same grain.
void grain(PixelCanvas& c, int x, int y, int w, int h, Rgba streak, unsigned seed, bool vertical)
{
    int count = std::max(1, w * h / 40);
    for (int i = 0; i < count; ++i) {
        // The max keeps the modulo from dividing by zero on an empty area. One streak is still
        // tried then, and the bounds test below drops all its pixels.
        int gx = x + static_cast<int>(hash(seed, i, 1) % static_cast<unsigned>(std::max(1, w)));
        int gy = y + static_cast<int>(hash(seed, i, 2) % static_cast<unsigned>(std::max(1, h)));
        int len = 3 + static_cast<int>(hash(seed, i, 3) % 9);
        float op = 0.25f + 0.35f * hashf(seed, i, 4);
        for (int k = 0; k < len; ++k) {
            int px = vertical ? gx : gx + k, py = vertical ? gy + k : gy;
            // A streak may start near the edge and run up to 11 pixels, so it is clipped here to
            // stay on its own board.
            if (px >= x && px < x + w && py >= y && py < y + h)
                c.blend(px, py, streak, op);
        }
    }
}

// The ramp needs at least two colours: the first draws seams and joints, the last the highlights,
// and those between are the board bases. board_h must be positive or the row loop never advances.
void planks_h(PixelCanvas& c, int x, int y, int w, int h, int board_h, const std::vector<Rgba>& ramp, unsigned seed,
              int joint_min)
{
    int n = static_cast<int>(ramp.size());
    for (int by = y, row = 0; by < y + h; by += board_h, ++row) {
        int bh = std::min(board_h, y + h - by);
        // With five colours this picks index 1, 2 or 3. With two or three colours it is index 1
        // each time.
        Rgba base = ramp[1 + hash(seed, row) % static_cast<unsigned>(std::max(1, n - 2))];
        c.rect(x, by, w, bh, base);
        grain(c, x, by + 1, w, bh - 1, ramp[0], seed * 31 + row, false);
        grain(c, x, by + 1, w, bh - 1, ramp[n - 1], seed * 57 + row, false);
        c.hline(x, x + w - 1, by, ramp[0]);
        if (bh > 2)
            c.hline(x, x + w - 1, by + 1, mix(base, ramp[n - 1], 0.35f));
        // butt joints, staggered per row
        int step = joint_min + static_cast<int>(hash(seed, row, 9) % static_cast<unsigned>(joint_min * 5 / 6));
        // The first joint falls within joint_min of the left end, then the row keeps one step. For
        // joint_min 60 the step is 60 to 109. joint_min must be at least 2, since 1 * 5 / 6 is 0
        // and the modulo above would divide by zero.
        for (int jx = x + static_cast<int>(hash(seed, row, 7) % static_cast<unsigned>(joint_min)); jx < x + w;
             jx += step)
            c.vline(jx, by + 1, by + bh - 1, ramp[0]);
    }
}

void planks_v(PixelCanvas& c, int x, int y, int w, int h, int board_w, const std::vector<Rgba>& ramp, unsigned seed)
{
    int n = static_cast<int>(ramp.size());
    for (int bx = x, col = 0; bx < x + w; bx += board_w, ++col) {
        // The last board takes what is left: 640 pixels in boards of 9 leave one of 1 pixel. Its
        // grain area is then 0 wide and draws nothing, and the highlight is skipped, so only the
        // seam shows.
        int bw = std::min(board_w, x + w - bx);
        Rgba base = ramp[1 + hash(seed, col) % static_cast<unsigned>(std::max(1, n - 2))];
        c.rect(bx, y, bw, h, base);
        grain(c, bx + 1, y, bw - 1, h, ramp[0], seed * 13 + col, true);
        c.vline(bx, y, y + h - 1, ramp[0]);
        if (bw > 2)
            c.vline(bx + 1, y, y + h - 1, mix(base, ramp[n - 1], 0.3f));
    }
}

// The shadow covers the four rows under the board, so call this after drawing what stands on the
// shelf below, or those tops stay unshaded.
void shelf_board(PixelCanvas& c, int x, int y, int w, int thick)
{
    c.rect(x, y, w, thick, WOOD3);
    c.hline(x, x + w - 1, y, WOOD5);
    c.hline(x, x + w - 1, y + thick - 1, WOOD1);
    c.rect_blend(x, y + thick, w, 2, NIGHT0, 0.55f);
    c.rect_blend(x, y + thick + 2, w, 2, NIGHT0, 0.25f);
}

// base is the row just under the sleeves, so it can be the y of the shelf board. One hash per
// sleeve decides everything about it, with shifts taking different bits for different choices.
void record_spines(PixelCanvas& c, int x, int base, int w, int h, unsigned seed)
{
    // twelve-inch sleeves are all one height: thin spines, a few pulled forward or leaning
    static const Rgba SLEEVES[] = {RED1, BLUE1, PAPER1, GREEN1, WOOD4, OCHRE, BLUE0, RED0, PAPER2, TEAL, WOOD3, GREEN0};
    c.rect(x, base - h, w, h, hex(0x0c0807));
    int px = x;
    int i = 0;
    while (px < x + w) {
        unsigned r = hash(seed, i);
        int sw = 1 + static_cast<int>(r % 5 == 0);
        if (r % 29 == 0) { // a gap on the shelf
            px += 4;
            // The index must advance here too, or the same hash would come back and the rest of
            // the shelf would be one gap.
            ++i;
            continue;
        }
        // Trims a two-pixel sleeve at the right end so the row never passes x + w.
        sw = std::min(sw, x + w - px);
        int sh = h - static_cast<int>((r >> 8) % 2);
        Rgba col = SLEEVES[(r >> 12) % 12];
        if ((r >> 4) % 3 == 0)
            col = scale(col, 0.7f);
        c.rect(px, base - sh, sw, sh, col);
        c.set(px, base - sh, mix(col, PAPER4, 0.3f));
        // The band lies 4 to 9 pixels below the top, so h should be at least 11 to keep it on the
        // sleeve.
        if ((r >> 16) % 4 == 0) // a printed band on the spine
            c.set(px, base - sh + 4 + static_cast<int>((r >> 20) % 6), mix(col, PAPER4, 0.5f));
        px += sw;
        if ((r >> 24) % 3 == 0 && px < x + w) { // the dark edge between sleeves
            c.vline(px, base - sh + 1, base - 1, scale(col, 0.45f));
            ++px;
        }
        ++i;
    }
    // the shelf above throws its shadow over the tops
    c.rect_blend(x, base - h, w, 3, NIGHT0, 0.45f);
}

// Books stand side by side without gaps and vary by up to 5 pixels in height. No backing is
// painted, so whatever the caller drew before shows above the shorter ones.
void book_spines(PixelCanvas& c, int x, int base, int w, int h, unsigned seed)
{
    static const Rgba COVERS[] = {hex(0x716953), hex(0x755948), hex(0x52685f), hex(0x5c6268),
                                  hex(0x827256), RED1,          BLUE1};
    int px = x, i = 0;
    while (px < x + w) {
        unsigned r = hash(seed, i, 5);
        int bw = std::min(3 + static_cast<int>(r % 4), x + w - px);
        int bh = h - static_cast<int>((r >> 6) % 6);
        Rgba col = COVERS[(r >> 10) % 7];
        c.rect(px, base - bh, bw, bh, scale(col, 0.8f));
        c.vline(px, base - bh, base - 1, scale(col, 0.5f));
        c.hline(px + 1, px + bw - 2, base - bh + 2, mix(col, BRASS2, 0.5f));
        c.hline(px + 1, px + bw - 2, base - 3, mix(col, BRASS2, 0.35f));
        px += bw;
        ++i;
    }
}

// One drop in six is a run, one is two pixels wide and the rest are a single bright pixel over a
// dark one. w and h must be positive because both are used as a modulus.
void glass_drops(PixelCanvas& c, int x, int y, int w, int h, int count, unsigned seed)
{
    for (int i = 0; i < count; ++i) {
        int dx = x + static_cast<int>(hash(seed, i, 11) % static_cast<unsigned>(w));
        int dy = y + static_cast<int>(hash(seed, i, 12) % static_cast<unsigned>(h));
        unsigned kind = hash(seed, i, 13) % 6;
        if (kind == 0) { // a run with a bead at its foot
            int len = 4 + static_cast<int>(hash(seed, i, 14) % 10);
            for (int k = 0; k < len && dy + k < y + h; ++k)
                c.blend(dx + (k > len / 2 ? 1 : 0), dy + k, RAIN, 0.22f);
            // The lower half of the run has shifted one pixel right, so the bead does too. The min
            // holds it on the last row when the run is cut short.
            c.blend(dx + 1, std::min(y + h - 1, dy + len), RAIN_HI, 0.6f);
        } else {
            c.blend(dx, dy, RAIN_HI, 0.5f);
            c.blend(dx, dy + 1, NIGHT0, 0.5f);
            if (kind == 1) {
                c.blend(dx + 1, dy, RAIN, 0.35f);
                c.blend(dx + 1, dy + 1, NIGHT0, 0.4f);
            }
        }
    }
}

// Paints from far to near, each layer covering the last: sky, houses, street, lamp, mist, then
// rain and drops on the glass. h must be at least 3, as h / 3 is used as a modulus.
void rain_glass(PixelCanvas& c, int x, int y, int w, int h, unsigned seed)
{
    // the sky over the street: wet, low and faintly lit from below
    c.ramp_v(x, y, w, h, {NIGHT1, NIGHT2, NIGHT3, NIGHT4, NIGHT3});
    // houses across the street
    int hx = x - 4;
    int k = 0;
    while (hx < x + w) {
        int hw = 18 + static_cast<int>(hash(seed, k, 1) % 22);
        // Roofs start between a quarter and just over half of the way down: for h = 79, 19 to 44
        // rows below y.
        int top = y + h / 4 + static_cast<int>(hash(seed, k, 2) % static_cast<unsigned>(h / 3));
        Rgba body = (k % 2) ? hex(0x0a1417) : hex(0x0d181c);
        for (int yy = top; yy < y + h; ++yy)
            for (int xx = std::max(x, hx); xx < std::min(x + w, hx + hw); ++xx)
                c.set(xx, yy, body);
        // a roof edge and a chimney
        for (int xx = std::max(x, hx); xx < std::min(x + w, hx + hw); ++xx)
            c.set(xx, top, hex(0x2a4446));
        if (hash(seed, k, 3) % 2 && hx + 5 >= x && hx + 8 < x + w)
            c.rect(hx + 5, top - 4, 3, 4, body);
        // windows: most dark, some warm
        for (int wy = top + 5; wy + 3 < y + h - 10; wy += 8)
            for (int wx = hx + 3; wx + 3 < hx + hw - 2; wx += 7) {
                // A window that would cross the side of the glass is left out whole instead of
                // being cut.
                if (wx < x || wx + 3 > x + w)
                    continue;
                // Hashing the position gives each window its own draw: one in 11 is bright with a
                // halo, one is dim and nine stay dark.
                unsigned lit = hash(seed, wx * 7 + wy, 4) % 11;
                Rgba wc = lit == 0 ? AMBER3 : (lit == 1 ? AMBER1 : hex(0x16262a));
                c.rect(wx, wy, 3, 3, wc);
                if (lit == 0)
                    c.light(wx + 1.5f, wy + 1.5f, 6, 5, WARM_LIGHT, 0.35f);
            }
        hx += hw;
        ++k;
    }
    // the wet street: a dark band with smeared reflections of the lit windows
    int street = y + h - 9;
    // Must follow the houses, whose walls run down to the bottom of the glass; this covers their
    // last 9 rows.
    c.ramp_v(x, street, w, y + h - street, {hex(0x0c1619), hex(0x162629)});
    for (int i = 0; i < 14; ++i) {
        // The columns are placed by hash and do not line up with the lit windows above. Five of
        // the 14 are amber.
        int rx = x + static_cast<int>(hash(seed, i, 21) % static_cast<unsigned>(w));
        Rgba rc = (i % 3 == 0) ? AMBER2 : hex(0x2b4a4c);
        for (int yy = street + 1; yy < y + h; yy += 2)
            c.blend(rx + (yy % 4 == 1 ? 1 : 0), yy, rc, 0.55f);
    }
    // a street lamp on the far kerb with its halo in the rain
    int lx = x + w * 7 / 10;
    c.vline(lx, y + h / 3, street, hex(0x0a1215));
    c.hline(lx - 3, lx, y + h / 3, hex(0x0a1215));
    c.rect(lx - 5, y + h / 3 + 1, 3, 2, AMBER4);
    c.light(lx - 3.5f, y + h / 3 + 2.0f, 26, 22, WARM_LIGHT, 0.5f);
    for (int yy = street + 1; yy < y + h; ++yy)
        c.blend(lx - 4 + (yy % 2), yy, AMBER3, 0.5f);
    // mist where the street meets the houses
    c.rect_blend(x, street - 6, w, 6, TEAL, 0.08f);
    // Counts follow the area, so panes of different size look equally wet: 137 by 79 gets 90
    // streaks and 120 drops.
    rain_streaks(c, x, y, w, h, w * h / 120, RAIN, 0.16f, seed + 3);
    glass_drops(c, x, y, w, h, w * h / 90, seed + 5);
}

void rain_streaks(PixelCanvas& c, int x, int y, int w, int h, int count, Rgba colour, float opacity, unsigned seed)
{
    for (int i = 0; i < count; ++i) {
        int sx = x + static_cast<int>(hash(seed, i, 31) % static_cast<unsigned>(w));
        int sy = y + static_cast<int>(hash(seed, i, 32) % static_cast<unsigned>(h));
        int len = 3 + static_cast<int>(hash(seed, i, 33) % 4);
        for (int k = 0; k < len; ++k) {
            // Moves one pixel left after three rows, which gives the rain its slant.
            int px = sx - k / 3, py = sy + k;
            if (px >= x && px < x + w && py >= y && py < y + h)
                c.blend(px, py, colour, opacity);
        }
    }
}

// Returns the row just below the bulb, shade_y + 10, where a caller can start the cone of light: a
// shade at 58 gives 68.
int hanging_lamp(PixelCanvas& c, int cx, int top, int shade_y, int shade_w)
{
    c.vline(cx, top, shade_y - 3, hex(0x0a0f11));
    c.rect(cx - 1, shade_y - 3, 3, 3, BRASS0);
    // a conical enamel shade, dark green outside, lit at the rim
    int half = shade_w / 2;
    for (int j = 0; j < 8; ++j) {
        // Widens from 2 to half over the eight rows. Multiplying before dividing keeps the slope
        // in whole numbers: for half = 11, row 3 gives 2 + 27 / 7 = 5.
        int hw = 2 + (half - 2) * j / 7;
        Rgba col = j < 2 ? hex(0x2e4a3f) : (j < 6 ? hex(0x25403a) : hex(0x1b312d));
        c.hline(cx - hw, cx + hw, shade_y + j, col);
        c.set(cx - hw, shade_y + j, hex(0x10201d));
        if (j > 1 && j < 7)
            c.set(cx - hw + 2, shade_y + j, hex(0x4b6e5e));
    }
    int rim = shade_y + 8;
    c.hline(cx - half, cx + half, rim, BRASS1);
    c.hline(cx - half + 2, cx + half - 2, rim + 1, AMBER4);
    c.hline(cx - 3, cx + 3, rim + 2, AMBER5);
    c.light(static_cast<float>(cx), rim + 2.0f, half * 1.6f, 7.0f, WARM_LIGHT, 0.9f);
    return rim + 2;
}

// Separate radii let the record lie in perspective, as on the console with 39 by 10.2.
void record_flat(PixelCanvas& c, float cx, float cy, float rx, float ry, Rgba label)
{
    c.ellipse(cx, cy, rx, ry, VINYL);
    // Draws four rings, at 0.9, 0.76, 0.62 and 0.48 of the radius, all outside the label's 0.3.
    for (float k = 0.9f; k > 0.35f; k -= 0.14f)
        c.ellipse_ring(cx, cy, rx * k, ry * k, hex(0x1a2a30));
    c.ellipse(cx, cy, rx * 0.3f, ry * 0.3f, label);
    c.set(static_cast<int>(cx), static_cast<int>(cy), INK);
    // a highlight across the grooves
    for (int i = 0; i < static_cast<int>(rx * 0.5f); ++i)
        c.blend(static_cast<int>(cx - rx * 0.75f + i), static_cast<int>(cy - ry * 0.45f), TEAL_HI, 0.35f);
}

} // namespace assetgen::kit
