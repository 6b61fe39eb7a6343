// GameRun: the App, the tree and the host, made in the one order they need.
#include "run/game_run.h"

#include "engine/core/os.h"
#include "engine/io/data_root.h"
#include "host/main.h"
#include "pixel/scene_antialias.h"
#include "pixel/scene_pixel.h"
#include "services/launch_options.h"

#include <algorithm>

namespace qm {

GameRun::GameRun(AppOptions options, std::vector<std::string> args)
{
    Os::set_command_line(args);
    if (options.title == AppOptions().title)
        options.title = LaunchOptions::title(Os::has_feature("rebuild_preview"));
    // The game never draws its edge-smoothing and pixel-grid passes (only tests and benches
    // switch them on): they compile when first drawn.
    for (const char* pass : {SceneAntialias::SHADER, ScenePixel::SHADER})
        if (std::find(options.shaders_on_demand.begin(), options.shaders_on_demand.end(), pass) ==
            options.shaders_on_demand.end())
            options.shaders_on_demand.push_back(pass);
    app_ = std::make_unique<App>(options);
    DataRoot::set_folder(app_->data_dir());
    tree_ = std::make_unique<SceneTree>();
    client_ = std::make_unique<SceneClient>(*app_, *tree_);
    tree_->set_viewport_size(Vec2(static_cast<float>(app_->render_width()), static_cast<float>(app_->render_height())));
    tree_->set_window_size(Vec2(static_cast<float>(app_->window_width()), static_cast<float>(app_->window_height())));
}

GameRun::~GameRun()
{
    // The tree (and the host in it) goes before the App whose renderer and sound it uses.
    client_.reset();
    tree_.reset();
    app_.reset();
}

Main& GameRun::start_host()
{
    host_ = tree_->root().add_child(std::make_unique<Main>(app_.get()));
    host_->start_up();
    return *host_;
}

int GameRun::run() { return app_->run(*client_); }

bool GameRun::frame(double dt) { return app_->frame(*client_, dt); }

} // namespace qm
