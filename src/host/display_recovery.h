// DisplayRecovery: re-seats the window after the monitor layout, resolution or scaling
// changed. It runs only on desktop Windows, never on a phone or in the walkthrough
// profile; elsewhere it switches itself off when it enters the tree. The host adds it once
// the profile and the preferences are known, so it decides with them.
//
// Stand-in: for now it only decides whether it runs and offers `reachable_position`; the
// layout watch, the poll and the recovery itself (with the "DISPLAY_RECOVERED:" line) come
// with the keys and system events issue. Nothing here runs on this platform meanwhile.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

#include <string_view>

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
    // Whether recovery runs for a system of this name, on a phone or not, in the walkthrough
    // profile or not.
    static bool runs_on(std::string_view os, bool phone, bool walkthrough);

    void notification(Notification what) override;

private:
    Main& host_;
};

} // namespace qm
