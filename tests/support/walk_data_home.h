// A fresh per-user data folder for one walk test: XDG_DATA_HOME points at it from `open`
// until `close`, which clears the walk's subfolder and command line the game set, gives the
// old XDG_DATA_HOME back and removes the folder.
#pragma once

#include "engine/core/os.h"
#include "engine/io/user_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace qm
