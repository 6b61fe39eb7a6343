// Carry: the page-transition layer. After an action changed the page, it shows the picture
// of the frame before the change through the "scene_carry" shader while `progress` runs
// from 0 to 1, and swallows every pointer event over the window meanwhile.
#pragma once

#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <memory>

namespace qm {

class Texture;

class Carry : public Control {
public:
    static constexpr double DURATION_S = 0.28;        // kinds 0, 1, 2
    static constexpr double MEMORY_DURATION_S = 0.34; // kind 3
    static constexpr double BACK_DURATION_S = 0.22;   // kind 4

    Carry();

    // `frame` is the picture of the previous frame, `origin` the press point in viewport
    // pixels, `kind_override` 0..4 or -1 to pick 1 for a room change and 0 otherwise.
    void carry(std::shared_ptr<Texture> frame, Vec2 origin, bool room_change, bool reduced, int kind_override = -1);

    bool busy = false;
    float progress = 0;
    Vec2 origin; // fraction of the viewport
    float viewport_aspect = 1;
    int transition_kind = 0;
    bool reduced = false;
    double duration = DURATION_S;

    // Viewport size the layer measures against (the host keeps it in step).
    Vec2 viewport;

    bool has_point(Vec2 local) const override;
    bool gui_input(const InputEvent& event, Vec2 local) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;

    // Ends a run at once (as its last frame would).
    void finish();

private:
    std::shared_ptr<Texture> picture_;
    double elapsed_ = 0;
};

} // namespace qm
