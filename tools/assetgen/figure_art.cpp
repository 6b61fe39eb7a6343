// The figure holding the door (64x154, lit from the doorway behind) and the door's timber (7x65).
// The figure's right arm is left to the game, which draws it from the right shoulder at (23, 40).
#include "art.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

using namespace pal;

PixelCanvas paint_door_body()
{
    PixelCanvas c(64, 154);
    const Rgba COAT = hex(0x2a3a3b), COAT_DK = hex(0x1b2729), COAT_LT = hex(0x3b5050);
    const Rgba RIM = hex(0xd9924a), RIM_SOFT = hex(0x8a5a33), COOL = hex(0x4f7370);
    const Rgba SKIN = hex(0x6e4a3a), SKIN_DK = hex(0x4a3029), HAIR = hex(0x8c8a84), HAIR_DK = hex(0x5b5a56);
    const Rgba SCARF = hex(0x9a4a35), SCARF_LT = hex(0xc0693f);
    // legs and shoes
    c.rect(24, 116, 8, 32, hex(0x1a2224));
    c.rect(35, 116, 8, 32, hex(0x1d2628));
    c.vline(42, 116, 147, RIM_SOFT);
    c.rect(22, 147, 11, 6, hex(0x2a1a14));
    c.rect(34, 147, 11, 6, hex(0x2e1d16));
    c.hline(23, 31, 147, WOOD4);
    c.hline(35, 43, 147, WOOD5);
    // the long coat
    c.poly({{20, 38}, {27, 32}, {41, 32}, {48, 38}, {50, 62}, {51, 119}, {17, 119}, {18, 62}}, COAT);
    c.poly({{20, 38}, {27, 32}, {30, 33}, {26, 119}, {17, 119}, {18, 62}}, COAT_DK);
    c.vline(34, 38, 118, COAT_DK); // the front opening
    c.vline(35, 38, 118, COAT_LT);
    c.hline(17, 51, 118, COAT_DK);
    for (int y = 60; y < 118; y += 4) // the fall of the cloth
        c.set(29 + (y / 4) % 2, y, COAT_DK);
    c.rect(38, 84, 8, 2, COAT_DK); // pocket
    c.hline(38, 45, 84, COAT_LT);
    // the far arm hanging at the side, its hand in the light
    c.poly({{43, 35}, {49, 38}, {53, 60}, {54, 92}, {48, 92}, {47, 60}}, COAT);
    c.line(53, 60, 54, 91, RIM);
    c.line(49, 38, 53, 60, RIM);
    c.rect(48, 92, 6, 7, SKIN);
    c.vline(53, 92, 98, hex(0xc98a5a));
    c.hline(48, 53, 92, COAT_DK); // cuff
    // the near shoulder, where the holding arm begins
    c.ellipse(23.5f, 40, 5, 6, COAT);
    c.ellipse(22.5f, 39, 3, 4, COAT_LT);
    // rim light along the lit side, cool light on the street side
    c.line(48, 38, 50, 62, RIM);
    c.line(50, 62, 51, 118, RIM_SOFT);
    c.line(18, 62, 17, 118, COOL);
    // scarf
    c.poly({{24, 31}, {43, 31}, {44, 37}, {23, 37}}, SCARF);
    c.hline(24, 43, 31, SCARF_LT);
    c.poly({{36, 36}, {41, 36}, {42, 60}, {37, 61}}, SCARF);
    c.vline(41, 36, 60, SCARF_LT);
    for (int y = 40; y < 60; y += 3)
        c.hline(37, 41, y, hex(0x7a3a2a));
    // neck and head, the face turned a little towards the lit side
    c.rect(30, 26, 7, 6, SKIN_DK);
    c.ellipse(33.5f, 18, 7.5f, 9.5f, SKIN);
    c.ellipse(31.5f, 18.5f, 5, 8, hex(0x5a3b2f)); // the cheek away from the light
    c.vline(40, 12, 24, hex(0xe0a46c));           // the lit cheek and jaw
    c.vline(39, 11, 25, hex(0xb27650));
    c.hline(35, 38, 26, hex(0xb27650));
    c.hline(31, 34, 16, hex(0x3a2620)); // brows
    c.hline(36, 38, 16, hex(0x4a2e24));
    c.set(32, 18, hex(0x1e1412)); // eyes in shadow, the lit one catching a glint
    c.set(37, 18, hex(0x1e1412));
    c.set(38, 18, hex(0x9a6a48));
    c.vline(36, 19, 21, hex(0x8e5e42)); // the nose's lit edge
    c.hline(33, 37, 23, hex(0x3e241e)); // a closed, patient mouth
    c.set(38, 22, hex(0x7a4e38));
    // grey hair gathered in a bun
    c.ellipse(33.5f, 11.5f, 8, 4.5f, HAIR_DK);
    c.ellipse(35, 10.5f, 6, 3, HAIR);
    c.ellipse(29.5f, 6, 4, 3.5f, HAIR_DK);
    c.set(30, 5, HAIR);
    c.set(31, 5, hex(0xb5b2aa));
    c.vline(26, 11, 19, HAIR_DK);
    c.vline(41, 10, 14, hex(0xe0c08a));
    c.set(40, 9, hex(0xe0c08a));
    c.outline(hex(0x0b1215));
    return c;
}

PixelCanvas paint_door_timber()
{
    // one upright of the door: shaded edge, lit arris, grain down its length
    PixelCanvas c(7, 65);
    const Rgba cols[7] = {WOOD1, WOOD6, WOOD5, WOOD4, WOOD5, WOOD4, WOOD2};
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 7; ++x) {
            Rgba col = cols[x];
            if (x >= 2 && x <= 5 && hashf(x, y / 3, 17) < 0.22f)
                col = mix(col, WOOD3, 0.6f);
            if (x >= 2 && x <= 5 && (y + x * 7) % 23 == 0)
                col = WOOD2;
            c.set(x, y, col);
        }
    for (int y = 28; y < 33; ++y) // a knot
        c.set(3 + (y == 30), y, WOOD2);
    return c;
}

} // namespace assetgen
