// SceneClient: the App's frame driving a SceneTree.
#include "engine/app/scene_client.h"

#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

AppOptions headless()
{
    AppOptions o;
    o.headless = true;
    o.render_width = 960;
    o.render_height = 540;
    o.data_dir = QM_TEST_DATA_DIR;
    return o;
}

TEST(SceneClient, TheTreeViewportFollowsTheRenderBuffer)
{
    // No size is passed to the client. The tree gets it through app.frame, so each check of
    // viewport_size follows a frame of its own.
    App app(headless());
    SceneTree tree;
    SceneClient client(app, tree);
    app.frame(client, 0);
    EXPECT_EQ(tree.viewport_size(), Vec2(960, 540));
    app.set_render_size(1280, 720);
    app.frame(client, 0);
    EXPECT_EQ(tree.viewport_size(), Vec2(1280, 720));
}

TEST(SceneClient, ACloseRequestIsTheHostsWhenItListens)
{
    for (bool listening : {false, true}) {
        // A new App for each pass keeps a quit requested in the first pass out of the second.
        App app(headless());
        SceneTree tree;
        SceneClient client(app, tree);
        std::vector<SystemEvent> seen;
        if (listening)
            tree.system_event.connect([&](SystemEvent e) { seen.push_back(e); });
        app.push_system(SystemEvent::CloseRequest);
        app.push_system(SystemEvent::Pause);
        app.frame(client, 0);
        // With no listener the close request makes the app quit. With one connected, quitting is
        // left to the host, and both pushed events arrive.
        EXPECT_EQ(app.quit_requested(), !listening);
        EXPECT_EQ(seen.size(), listening ? 2u : 0u);
    }
}

TEST(SceneClient, GameTimeReachesTheTreeThroughTheClock)
{
    App app(headless());
    app.clock().use_fixed_step(0.5);
    SceneTree tree;
    SceneClient client(app, tree);
    app.frame(client, 0.01);
    app.frame(client, 0.01);
    // The fixed step replaces the 0.01 passed to each frame: 2 * 0.5 = 1.0, not 0.02.
    EXPECT_DOUBLE_EQ(tree.time(), 1.0);
}

} // namespace
} // namespace qm
