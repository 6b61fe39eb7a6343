// AuditionMeter: the repair bench's listening meter. Eight short bars across its width fill
// in order as the passage is heard (gold once it is heard whole), over a caption that says
// how much is heard and what to do next. It ignores the mouse and redraws every frame.
#pragma once

#include "engine/scene/control.h"

#include <string>

namespace qm {

class AuditionMeter : public Control {
public:
    AuditionMeter();

    double seconds = 0.0; // seconds of the passage heard
    bool playing = false;
    bool complete = false;

    static constexpr int CELLS = 8;
    static constexpr float GAP = 6;
    static constexpr float BAR_HEIGHT = 5;
    static constexpr float CAPTION_SIZE = 20;
    static constexpr double PASSAGE_S = 6.0;

    // The share heard, 0 to 1.
    double share() const;
    // How much of cell i (0-7) is filled, 0 to 1.
    double cell_fill(int index) const;
    Rect2 cell_rect(int index) const;
    std::string caption() const;

    void draw(Canvas& canvas) override;
};

} // namespace qm
