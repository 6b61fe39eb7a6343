// Composable pieces of the shop's pixel art: boards, planks, shelves of records, rain glass, lamps.
#pragma once

#include "pixel_canvas.h"

#include <vector>

namespace assetgen::kit {

// A raised box: fill, a light top/left edge and a dark bottom/right edge.
void bevel(PixelCanvas& c, int x, int y, int w, int h, Rgba fill, Rgba light, Rgba dark);
// Horizontal boards `board_h` high with seams and grain; butt joints at least `joint_min` apart.
void planks_h(PixelCanvas& c, int x, int y, int w, int h, int board_h, const std::vector<Rgba>& ramp, unsigned seed,
              int joint_min = 60);
// Upright boards `board_w` wide.
void planks_v(PixelCanvas& c, int x, int y, int w, int h, int board_w, const std::vector<Rgba>& ramp, unsigned seed);
// Grain streaks over a wooden area (horizontal when `across` is false).
void grain(PixelCanvas& c, int x, int y, int w, int h, Rgba streak, unsigned seed, bool vertical);
// A shelf board with its lit front edge and the shadow it casts below.
void shelf_board(PixelCanvas& c, int x, int y, int w, int thick);
// Record sleeves standing on a shelf whose top surface is at `base` (spines rise `h` above it).
void record_spines(PixelCanvas& c, int x, int base, int w, int h, unsigned seed);
// Books standing on a shelf.
void book_spines(PixelCanvas& c, int x, int base, int w, int h, unsigned seed);
// The street seen through wet glass at night: houses, lit windows, a street lamp, drops.
void rain_glass(PixelCanvas& c, int x, int y, int w, int h, unsigned seed);
// Static water drops and runs on a glass area.
void glass_drops(PixelCanvas& c, int x, int y, int w, int h, int count, unsigned seed);
// A hanging lamp: cord from `top` to the shade centred on cx; returns the shade's bottom y.
int hanging_lamp(PixelCanvas& c, int cx, int top, int shade_y, int shade_w);
// A vinyl record seen at an angle on a platter.
void record_flat(PixelCanvas& c, float cx, float cy, float rx, float ry, Rgba label);
// Slanted rain streaks over an area.
void rain_streaks(PixelCanvas& c, int x, int y, int w, int h, int count, Rgba colour, float opacity, unsigned seed);

} // namespace assetgen::kit
