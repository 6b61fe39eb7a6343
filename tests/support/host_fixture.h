// A real host in a hidden window on the offscreen GL driver, stepped frame by frame.
#pragma once

#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/core/os.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "shell/main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm::testing_support {

class HostFixture : public ::testing::Test {
protected:
    // Opens the app and starts the host with `args` as the command line.
    void open(std::vector<std::string> args = {"--ui-qa"}, bool headless = false)
    {
        Os::set_command_line(args);
        AppOptions options;
        options.hidden = true;
        options.headless = headless;
        options.data_dir = QM_TEST_DATA_DIR;
        options.vsync = false;
        app = std::make_unique<App>(options);
        DataRoot::set_folder(QM_TEST_DATA_DIR);
        tree = std::make_unique<SceneTree>();
        client = std::make_unique<SceneClient>(*app, *tree);
        tree->set_viewport_size(Vec2(static_cast<float>(app->render_width()), static_cast<float>(app->render_height())));
        host = tree->root().add_child(std::make_unique<Main>(app.get()));
        host->start_up();
        step();
    }

    void TearDown() override
    {
        client.reset();
        tree.reset();
        app.reset();
        Os::set_command_line(std::vector<std::string>{});
    }

    // Runs `frames` frames of `dt` seconds each.
    void step(int frames = 1, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < frames; ++i)
            app->frame(*client, dt);
    }
    // Runs frames until `seconds` of game time have passed.
    void run_for(double seconds, double dt = 1.0 / 60.0)
    {
        int frames = static_cast<int>(seconds / dt + 0.5);
        step(frames, dt);
    }

    std::unique_ptr<App> app;
    std::unique_ptr<SceneTree> tree;
    std::unique_ptr<SceneClient> client;
    Main* host = nullptr;
};

} // namespace qm::testing_support
