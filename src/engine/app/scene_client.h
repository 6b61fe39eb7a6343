// SceneClient: drives a SceneTree from the App's frame loop. Game time comes from the App's
// Clock; the tree's viewport follows the render buffer; system notifications go out through
// the tree's `system_event`, and a close request nobody listens for quits the App.
#pragma once

#include "engine/app/frame_client.h"

namespace qm {

class App;
class SceneTree;

class SceneClient : public FrameClient {
public:
    SceneClient(App& app, SceneTree& tree) : app_(app), tree_(tree) {}

    void handle_input(const InputEvent& event) override;
    bool handle_system(SystemEvent event) override;
    void advance(double dt) override;
    void draw(Canvas& canvas) override;

private:
    App& app_;
    SceneTree& tree_;
};

} // namespace qm
