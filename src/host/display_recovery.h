// DisplayRecovery: re-seats the window after the monitor layout, resolution or scaling
// changed. It runs only on desktop Windows, never on a phone or in the walkthrough
// profile; the host adds it once the profile and the preferences are known, so it decides
// with them, and a node that does not run does no work in any frame.
//
// This game is built and run on Linux only, where `enabled` is always false. So the layout
// watch, the poll, the display check, the recovery itself and its "DISPLAY_RECOVERED:" line
// are not built: they could not run, nor be tried, on any platform the game ships on. What
// holds everywhere stays: the decision and `reachable_position`.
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
