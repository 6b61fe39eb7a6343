// The two splash marks: the studio's (emblem and wordmark) and the game's (emblem and title),
// drawn smooth at 1440x810 on transparency so they stay crisp at 70 % of a 1080p screen.
#pragma once

#include "glyph_writer.h"
#include "pixel_canvas.h"

#include <optional>

namespace assetgen {

std::optional<PixelCanvas> paint_studio_logo(const GlyphWriter& font);
std::optional<PixelCanvas> paint_game_logo(const GlyphWriter& font);

} // namespace assetgen
