// DisplayRecovery: re-seats the window after the monitor layout, resolution or scaling
// changed. It runs only on desktop Windows, never on a phone or in the walkthrough
// profile; elsewhere it switches itself off when it enters the tree.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

namespace qm {

class Main;

class DisplayRecovery : public Control {
public:
    explicit DisplayRecovery(Main& host);

    bool enabled = false;
    bool pending = false;
    bool recovering = false;
    double stable_for = 0;
    double elapsed = 0;

    // `position` moved so that a window of `size` lies inside `area` where it fits; never
    // left of or above the area.
    static Vec2 reachable_position(Vec2 position, Vec2 size, Rect2 area);

    void notification(Notification what) override;

private:
    Main& host_;
};

} // namespace qm
