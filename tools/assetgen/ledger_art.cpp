// The deposit receipt held on its little wooden stand, 52x56, transparent around it.
#include "art.h"
#include "palette.h"
#include "scene_kit.h"

namespace assetgen {

using namespace pal;

PixelCanvas paint_ledger_stand()
{
    PixelCanvas c(52, 56);
    // the stand: a back leg, a slanted board and a foot block
    c.line(38, 14, 46, 53, WOOD1);
    c.line(39, 14, 47, 53, WOOD2);
    c.poly({{6, 4}, {44, 4}, {47, 50}, {3, 50}}, WOOD3);
    c.line(6, 4, 44, 4, WOOD6);
    c.line(6, 4, 3, 50, WOOD5);
    c.line(44, 4, 47, 50, WOOD1);
    kit::bevel(c, 1, 49, 50, 6, WOOD4, WOOD6, WOOD1);
    c.hline(0, 51, 55, hex(0x0c0807));
    // the receipt, a printed form with handwriting and a red seal
    c.poly({{9, 8}, {42, 7}, {44, 47}, {7, 47}}, PAPER3);
    c.line(42, 7, 44, 47, PAPER1);
    c.hline(8, 43, 46, PAPER1);
    c.line(9, 8, 42, 7, PAPER4);
    c.hline(13, 37, 12, PAPER0); // the printed title rule
    c.hline(15, 35, 13, PAPER1);
    for (int row = 0; row < 5; ++row) {
        int y = 18 + row * 5;
        c.hline(11, 40, y + 2, hex(0xb7a27e)); // form line
        int len = 8 + static_cast<int>(hash(row, 44) % 18);
        for (int k = 0; k < len; ++k) // pen strokes along it
            if (hash(row, k, 45) % 4 != 0)
                c.set(13 + k, y + static_cast<int>(hash(row, k, 46) % 2), hex(0x3a3f52));
    }
    c.ellipse(36, 41, 3.5f, 3.5f, hex(0xa5533f));
    c.ellipse(36, 41, 2.0f, 2.0f, PAPER3);
    c.set(36, 41, hex(0xa5533f));
    // a brass clip holding it
    kit::bevel(c, 19, 3, 14, 5, BRASS1, BRASS3, BRASS0);
    c.rect(24, 1, 4, 2, BRASS0);
    c.set(25, 1, BRASS2);
    return c;
}

} // namespace assetgen
