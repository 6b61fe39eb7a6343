// OpeningSequence: the screen of the chapter's intro view. A stand-in for the opening film:
// at the first idle moment after it is shown it hands over to the room (the shot saved as
// the last, "intro_seen" marked, the room shown).
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"

namespace qm {

class RainChapter;

class OpeningSequence : public Control {
public:
    OpeningSequence();
    ~OpeningSequence() override;

    Handle<RainChapter> chapter; // set before it enters the tree
    bool paused = false;

    // The back request on the film pauses it, a second one resumes it.
    void toggle_pause() { paused = !paused; }

    // The film's finish: the model moves on to the room and the room is shown.
    void finish();

    void notification(Notification what) override;
};

} // namespace qm
