// InvestigationCues: small markers over a puzzle where it is to be touched (the face of
// the box to knock, the books on the shelf, the pieces in the repair tray), shown only
// while the player keeps object hints on and never during a timed transition. No input.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <vector>

namespace qm {

class RainChapter;

class InvestigationCues : public Control {
public:
    static constexpr float DISC_RADIUS = 7.0f;
    static constexpr float RING_RADIUS = 6.0f;
    static constexpr float DOT_RADIUS = 2.0f;
    static constexpr Vec2 BOX_FACE{451, 458};
    static constexpr Vec2 FIRST_BOOK{535, 494};
    static constexpr float BOOK_STEP = 114.0f;
    static constexpr float PIECE_REACH = 51.0f; // from a tray piece's centre into its wedge

    explicit InvestigationCues(Handle<RainChapter> chapter_ = {});
    ~InvestigationCues() override;

    Handle<RainChapter> chapter;

    // Where a repair-tray piece rests: two columns of three, even ids on the left.
    // (The repair view's own `tray_center` takes this place once the repair bench is built.)
    static Vec2 tray_center(int id);
    // The markers of the view and state of the moment (none while busy or hints are off).
    std::vector<Vec2> markers() const;

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
};

} // namespace qm
