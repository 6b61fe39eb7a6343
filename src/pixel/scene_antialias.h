// SceneAntialias: the edge-smoothing screen pass ("scene_fxaa") mounted over the scene
// layer, every page frame and every chapter view. In the game it is inactive: it hides
// itself on creation and every frame, so it draws nothing and takes no screen copy; it
// still keeps its rectangle on the visible area and its `quality` current. Only tests and
// benches switch it on, to prove the shader builds and draws.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class GameHost;

class SceneAntialias : public Control {
public:
    static constexpr const char* SHADER = "scene_fxaa";

    // Its rectangle follows the host's visible area, its quality the host's preferences.
    explicit SceneAntialias(const GameHost& host);

    // 0 to 2: the preference `quality` on phones, `antialiasing` on desktop.
    int quality() const { return quality_; }

    // Tests and benches only: keeps the pass visible so that it draws.
    void set_active(bool active);
    bool is_active() const { return active_; }

    void update();
    void process(double dt) override;
    void notification(Notification what) override;
    void draw(Canvas& canvas) override;

private:
    const GameHost& host_;
    int quality_ = 0;
    bool active_ = false;
};

} // namespace qm
