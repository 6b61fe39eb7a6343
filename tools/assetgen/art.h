// The pictures of the chapter and the shell, each painted at one texel per art pixel.
#pragma once

#include "pixel_canvas.h"

#include <string>

namespace assetgen {

PixelCanvas paint_room();                   // the shop at night, 640x360 for the full canvas
PixelCanvas paint_memory(bool with_figure); // the remembered doorway in the rain, 640x360
PixelCanvas paint_bench();                  // the work bench under the lamp, 643x362
PixelCanvas paint_archive_photo();          // the old photo of the doorway, 226x166
PixelCanvas paint_door_body();              // the figure holding the door, 64x154
PixelCanvas paint_door_timber();            // the door's timber, 7x65
PixelCanvas paint_parcel_paper();           // the wet wrapping paper, 365x164
PixelCanvas paint_bell(bool tied);          // the wind bell, 32x88, hanging from (16, 36)
PixelCanvas paint_ledger_stand();           // the deposit receipt on its stand, 52x56
PixelCanvas paint_keepsake_photo();         // the campaign's memory photograph, 1280x720

} // namespace assetgen
