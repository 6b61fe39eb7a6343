// SceneClient: the frame steps handed to the tree.
#include "engine/app/scene_client.h"

#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"

namespace qm {

void SceneClient::handle_input(const InputEvent& event) { tree_.handle_input(event); }

// True means someone was connected, not that a listener acted: a single connection is enough to
// suppress the App's default, such as quitting on a close request.
bool SceneClient::handle_system(SystemEvent event)
{
    // Counted before notifying, so a listener that disconnects during the call still counts.
    bool listened = tree_.system_event.connection_count() > 0;
    tree_.notify_system(event);
    return listened;
}

void SceneClient::advance(double dt)
{
    Vec2 size(static_cast<float>(app_.render_width()), static_cast<float>(app_.render_height()));
    // Both sizes are refreshed ahead of the tree's step, so its timers and tasks see this frame's
    // values.
    if (tree_.viewport_size() != size)
        tree_.set_viewport_size(size);
    tree_.set_window_size(Vec2(static_cast<float>(app_.window_width()), static_cast<float>(app_.window_height())));
    tree_.advance(dt);
}

void SceneClient::draw(Canvas& canvas) { tree_.draw(canvas); }

} // namespace qm
