// A host for presenter and painter tests: a visible area and preferences set by the test.
#pragma once

#include "shell/pixel_host.h"
#include "shell/preferences.h"

namespace qm {

class FakePixelHost : public PixelHost {
public:
    Rect2 bounds{0, 0, 1280, 720};
    Preferences prefs;

    Rect2 visible_bounds() const override { return bounds; }
    const Preferences& display_preferences() const override { return prefs; }
};

} // namespace qm
