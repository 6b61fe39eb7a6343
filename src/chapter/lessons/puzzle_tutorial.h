// PuzzleTutorial: the lesson overlay of a chapter view. A stand-in: an empty, pass-through
// control mounted where the overlay will be, until the lesson overlay is built.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class PuzzleTutorial : public Control {
public:
    explicit PuzzleTutorial(Handle<RainChapter> chapter_) : chapter(chapter_)
    {
        set_name("PuzzleTutorial");
        set_size({1280, 720});
        set_mouse_filter(MouseFilter::Ignore);
    }

    Handle<RainChapter> chapter;
};

} // namespace qm
