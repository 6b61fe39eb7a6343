// The game's entry point: the engine's App opens the window and runs the frame loop.
#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/scene/scene_tree.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> user_args;
    qm::AppOptions options = qm::App::parse_args(argc, argv, user_args);
    qm::App app(options);
    // The host sets the title itself once it lands; until then the window is titled here and
    // the tree's root stays empty.
    app.set_title("砚灯纪 Quillmarrow v" QM_VERSION);
    qm::SceneTree tree;
    qm::SceneClient client(app, tree);
    return app.run(client);
}
