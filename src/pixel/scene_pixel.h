// ScenePixel: the pixel-grid screen pass ("scene_pixel") mounted on every chapter view.
// In the game it is inactive: it hides itself on creation and every frame, so it draws
// nothing and takes no screen copy; it still keeps its rectangle on the visible area and
// its `grid_size` current (360 rows, columns by the viewport's aspect). Only tests and
// benches switch it on, to prove the shader builds and draws.
#pragma once

#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

namespace qm {

class GameHost;

class ScenePixel : public Control {
public:
    static constexpr const char* SHADER = "scene_pixel";
    static constexpr float GRID_ROWS = 360.0f;

    // Its rectangle follows the host's visible area.
    explicit ScenePixel(const GameHost& host);

    Vec2 grid_size() const { return grid_size_; }
    // (360 × width / max(1, height), 360) for a viewport of that size in pixels.
    static Vec2 grid_for(Vec2 viewport);

    // Tests and benches only: keeps the pass visible so that it draws.
    void set_active(bool active);
    bool is_active() const { return active_; }

    void update();
    void process(double dt) override;
    void notification(Notification what) override;
    void draw(Canvas& canvas) override;

private:
    const GameHost& host_;
    Vec2 grid_size_{640, 360};
    bool active_ = false;
};

} // namespace qm
