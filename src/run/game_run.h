// GameRun: the one start-up path of the game, shared by `main`, the tests and the benches.
// It takes the game's command line, opens the App (window, renderer, sound; headless when
// asked or when no display opens), makes the scene tree the App draws and puts the host at
// its root; `start_host` runs the host's start-up, after which the loop (or a test, one
// frame at a time) drives everything.
#pragma once

#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/scene/scene_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {

class Main;
class Walkthrough;

class GameRun {
public:
    // `args`: the game's own arguments (App::parse_args has taken the engine's out). The
    // window's title is the game's unless `options` names one. With `walks`, the walkthrough
    // options among `args` decide the clock, the pacing and the data folder, and their runners
    // start after the host's start-up (the game's own start; tests and benches step a host
    // without them).
    GameRun(AppOptions options, std::vector<std::string> args, bool walks = false);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The host made, added to the tree and started (its theme, layers, profile, preferences
    // and splash), then, with walks, every walk option's runner scheduled in launch order.
    // Called once.
    Main& start_host();
    // Null without walks or before `start_host`.
    Walkthrough* walkthrough() const { return walkthrough_.get(); }
    // False when a walk's data folder could not be prepared (the run then ends with exit 1).
    bool ready() const { return ready_; }

    // Runs the loop until the game quits; the exit code.
    int run();
    // One frame after `dt` seconds (tests and benches step the game themselves).
    bool frame(double dt);

    App& app() { return *app_; }
    SceneTree& tree() { return *tree_; }
    SceneClient& client() { return *client_; }
    // Null before `start_host`.
    Main* host() const { return host_; }

private:
    std::unique_ptr<App> app_;
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<SceneClient> client_;
    Main* host_ = nullptr;
    std::vector<std::string> args_;
    bool walks_ = false;
    bool ready_ = true;
    std::unique_ptr<Walkthrough> walkthrough_;
};

} // namespace qm
