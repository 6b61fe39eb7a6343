// WorldView: the scene behind the pages. For now it paints the title backdrop (the shop's
// room picture over the visible bounds); the campaign rooms join it with their screens.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

namespace qm {

class Main;

class WorldView : public Control {
public:
    explicit WorldView(Main& host);

    Rect2 content_bounds{0, 0, 1280, 720};
    bool reduced_motion = false;
    float effects_density = 1.0f;

    void draw(Canvas& canvas) override;

private:
    Main& host_;
};

} // namespace qm
