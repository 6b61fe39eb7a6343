// The game's entry point: the engine takes its own options, the one start-up path the rest.
#include "engine/app/app.h"
#include "run/game_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> user_args;
    qm::AppOptions options = qm::App::parse_args(argc, argv, user_args);
    qm::GameRun game(options, user_args, true);
    game.start_host();
    return game.run();
}
