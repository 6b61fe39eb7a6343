// The game's entry point: the engine's App opens the window and runs the frame loop.
#include "engine/app/app.h"
#include "engine/app/frame_client.h"

#include <string>
#include <vector>

namespace {

// Stands in for the game's host until it lands: an empty root that draws nothing and
// lets a close request quit.
class EmptyRoot : public qm::FrameClient {
public:
    void handle_input(const qm::InputEvent&) override {}
    bool handle_system(qm::SystemEvent) override { return false; }
    void advance(double) override {}
    void draw(qm::Canvas&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> user_args;
    qm::AppOptions options = qm::App::parse_args(argc, argv, user_args);
    qm::App app(options);
    app.set_title("砚灯纪 Quillmarrow v" QM_VERSION);
    EmptyRoot root;
    return app.run(root);
}
