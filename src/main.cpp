// The game's entry point: builds the App, puts the host in its tree and runs the loop.
#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/core/os.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> user_args;
    qm::AppOptions options = qm::App::parse_args(argc, argv, user_args);
    qm::Os::set_command_line(user_args);
    options.title = "砚灯纪 Quillmarrow v" QM_VERSION;
    qm::App app(options);
    qm::DataRoot::set_folder(app.data_dir());
    qm::SceneTree tree;
    qm::SceneClient client(app, tree);
    tree.set_viewport_size(qm::Vec2(static_cast<float>(app.render_width()), static_cast<float>(app.render_height())));
    auto* host = tree.root().add_child(std::make_unique<qm::Main>(&app));
    host->start_up();
    return app.run(client);
}
