// RewindControls: the chapter's undo toolbar. A stand-in: an empty control over the whole
// design, mounted on top of every view, that every pointer event passes through.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class RewindControls : public Control {
public:
    explicit RewindControls(Handle<RainChapter> chapter_) : chapter(chapter_)
    {
        set_name("RewindControls");
        set_size({1280, 720});
        set_mouse_filter(MouseFilter::Ignore);
    }

    Handle<RainChapter> chapter;
};

} // namespace qm
