// PuzzleTutorial: the lesson overlay's place on a chapter view. A stand-in: an empty control
// over the whole design that every pointer event passes through.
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
