// AdaptiveFrame: the window backdrop behind the design canvas. It fills the whole window
// with the tint of the current place and faint rules and arcs, so wide and tall windows
// show a finished background around the canvas.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class GameHost;

class AdaptiveFrame : public Control {
public:
    explicit AdaptiveFrame(const GameHost& host);
    void draw(Canvas& canvas) override;

    // The tint for the host's current page and place.
    Color tint() const;

private:
    const GameHost& host_;
};

// SafeFrame: on phones, black bars beside the safe area; draws nothing on desktop.
class SafeFrame : public Control {
public:
    explicit SafeFrame(const GameHost& host);
    void draw(Canvas& canvas) override;

private:
    const GameHost& host_;
};

} // namespace qm
