// What the walk tests share. `WalkDataHome`: a fresh per-user data folder for one test,
// XDG_DATA_HOME pointing at it from `open` until `close`, which clears the walk's subfolder
// and command line the game set, gives the old XDG_DATA_HOME back and removes the folder.
// `HeadlessWalkGame`: the game started headless the way the binary starts it, with walk
// options, stepped on the fixed clock.
#pragma once

#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/user_dir.h"
#include "run/game_run.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class WalkDataHome {
public:
    // The folder is named after `prefix`, the process and the running test.
    std::filesystem::path open(const std::string& prefix)
    {
        path_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_ = old;
        setenv("XDG_DATA_HOME", path_.c_str(), 1);
        return path_;
    }
    void close()
    {
        UserDir::set_subfolder("");
        Os::set_command_line(std::vector<std::string>{});
        if (saved_.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        if (!path_.empty())
            std::filesystem::remove_all(path_);
        path_.clear();
    }

private:
    std::filesystem::path path_;
    std::string saved_;
};

struct HeadlessWalkGame {
    static constexpr double STEP = 1.0 / 60.0;

    // The game's start-up with `args`, headless.
    void open(std::vector<std::string> args)
    {
        AppOptions options;
        options.headless = true;
        options.data_dir = QM_TEST_DATA_DIR;
        run = std::make_unique<GameRun>(options, std::move(args), true);
        host = &run->start_host();
        app = &run->app();
    }
    // Frames until the run quits or `seconds` of game time pass; true when it quit.
    bool run_until_quit(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / STEP); ++i)
            if (!run->frame(STEP))
                return true;
        return false;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            run->frame(STEP);
    }
    WalkDriver& driver() { return run->walkthrough()->driver(); }

    std::unique_ptr<GameRun> run;
    Main* host = nullptr;
    App* app = nullptr;
};

} // namespace qm
