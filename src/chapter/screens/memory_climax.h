// MemoryClimax: the screen of the chapter view "climax". A stand-in: an empty page, which
// the controller mounts with the undo toolbar.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class MemoryClimax : public Control {
public:
    MemoryClimax()
    {
        set_name("MemoryClimax");
        set_size({1280, 720});
        set_mouse_filter(MouseFilter::Pass);
    }

    Handle<RainChapter> chapter; // set before it enters the tree

    // Silences the screen's sound layers (it has none).
    virtual void stop_audio() {}
};

} // namespace qm
