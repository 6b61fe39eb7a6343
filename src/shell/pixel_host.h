// What the pixel presenter, its screen passes and the chapter painter read from the host:
// the visible part of the design canvas and the player's preferences.
#pragma once

#include "engine/geom/rect2.h"

namespace qm {

class Preferences;

class PixelHost {
public:
    virtual ~PixelHost() = default;
    // The visible (and safe) area of the screen in design units (the host's content_bounds).
    virtual Rect2 visible_bounds() const = 0;
    virtual const Preferences& display_preferences() const = 0;
};

} // namespace qm
