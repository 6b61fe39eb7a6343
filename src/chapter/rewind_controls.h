// RewindControls: the chapter's undo toolbar. A stand-in: an empty, pass-through control at
// the toolbar's mount point, until undo, redo and the review are built.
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
