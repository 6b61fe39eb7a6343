// The art's restrained palette: night blue-green, lamp amber, wood browns, paper cream, brass.
#pragma once

#include "pixel_canvas.h"

namespace assetgen::pal {

// night, darkest first
constexpr Rgba NIGHT0 = hex(0x081013);
constexpr Rgba NIGHT1 = hex(0x0e191d);
constexpr Rgba NIGHT2 = hex(0x142428);
constexpr Rgba NIGHT3 = hex(0x1b3033);
constexpr Rgba NIGHT4 = hex(0x243d3e);
constexpr Rgba NIGHT5 = hex(0x30504d);
// Both teals carry on upward from NIGHT5, with every channel higher than the last, so they can
// extend a night ramp without a dip in brightness.
constexpr Rgba TEAL = hex(0x46695f);
constexpr Rgba TEAL_HI = hex(0x6f8f7e);
constexpr Rgba RAIN = hex(0x8fb3b5);
constexpr Rgba RAIN_HI = hex(0xc6dcd6);

// wall plaster and panels
constexpr Rgba WALL0 = hex(0x15252a);
// The wall steps also run from dark to light, rising in all three channels.
constexpr Rgba WALL1 = hex(0x1c3034);
constexpr Rgba WALL2 = hex(0x243a3c);
constexpr Rgba WALL3 = hex(0x2e4745);

// wood, darkest first
constexpr Rgba WOOD0 = hex(0x1d120e);
constexpr Rgba WOOD1 = hex(0x2c1b14);
constexpr Rgba WOOD2 = hex(0x3e271b);
constexpr Rgba WOOD3 = hex(0x553523);
constexpr Rgba WOOD4 = hex(0x6e472d);
constexpr Rgba WOOD5 = hex(0x88583a);
constexpr Rgba WOOD6 = hex(0xa7714a);
constexpr Rgba WOOD7 = hex(0xc58f5e);

// lamp light
constexpr Rgba AMBER0 = hex(0x4a2e17);
constexpr Rgba AMBER1 = hex(0x7d4b1f);
constexpr Rgba AMBER2 = hex(0xb46d2a);
constexpr Rgba AMBER3 = hex(0xe09a43);
constexpr Rgba AMBER4 = hex(0xf4c474);
constexpr Rgba AMBER5 = hex(0xffe7b0);
// This sits outside the amber steps, with red at full and blue low. As the tint of
// PixelCanvas::light at full amount, it lifts a black pixel to about 56, 40, 21.
constexpr Rgba WARM_LIGHT = hex(0xffb861);

// paper
constexpr Rgba PAPER0 = hex(0x6d5f48);
constexpr Rgba PAPER1 = hex(0x9a8663);
constexpr Rgba PAPER2 = hex(0xbfa97f);
// The worn corners in photo_art.cpp spell out this same value as a literal, so a change here does
// not reach them.
constexpr Rgba PAPER3 = hex(0xd9c7a3);
constexpr Rgba PAPER4 = hex(0xeee0c0);

// brass
constexpr Rgba BRASS0 = hex(0x5e4420);
constexpr Rgba BRASS1 = hex(0x94702f);
constexpr Rgba BRASS2 = hex(0xd3a367);
constexpr Rgba BRASS3 = hex(0xf3d79a);

// record sleeves and accents
constexpr Rgba RED0 = hex(0x4e2323);
constexpr Rgba RED1 = hex(0x7c3a33);
constexpr Rgba RED2 = hex(0xa5533f);
constexpr Rgba BLUE0 = hex(0x1d3b47);
constexpr Rgba BLUE1 = hex(0x2f5a6a);
constexpr Rgba BLUE2 = hex(0x4d7f89);
constexpr Rgba GREEN0 = hex(0x2c3d2f);
constexpr Rgba GREEN1 = hex(0x44603f);
constexpr Rgba GREEN2 = hex(0x6b8751);
constexpr Rgba OCHRE = hex(0xb08a3c);
// Vinyl and ink are blue-green near-blacks, not pure black, and ink is slightly lighter in each
// channel.
constexpr Rgba VINYL = hex(0x101a20);
constexpr Rgba INK = hex(0x19262c);

} // namespace assetgen::pal
