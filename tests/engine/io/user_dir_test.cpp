// The data folder from XDG_DATA_HOME or HOME: relative and empty values are ignored, and a
// folder that cannot be named says why.
#include "engine/io/user_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qm {
namespace {

// Sets or unsets the two variables for one case and puts them back afterwards.
class Environment {
public:
    // A null argument unsets its variable, while "" sets it to an empty string, so the two cases
    // stay distinct.
    Environment(const char* xdg, const char* home)
    {
        set("XDG_DATA_HOME", xdg);
        set("HOME", home);
    }
    ~Environment()
    {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }

private:
    // Copies the value into a string, because a later setenv or unsetenv may invalidate the
    // pointer getenv returned.
    static std::optional<std::string> current(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    // Saves the old value before changing it. The first letter of the name picks the field: X goes
    // to xdg_, anything else to home_.
    void set(const char* name, const char* value)
    {
        (name[0] == 'X' ? xdg_ : home_) = current(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // nullopt means the variable was unset before the case, so restore() unsets it again instead
    // of leaving it empty.
    std::optional<std::string> xdg_, home_;
};

TEST(UserDir, FolderFromTheEnvironment)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder; // nullptr: none
        const char* reason; // part of the reason when there is none
    };
    // A relative or empty XDG value falls through to HOME plus .local/share; when HOME is unusable
    // as well, the reason names both variables.
    const Case cases[] = {
        {"/data", "/home/player", "/data", nullptr},
        {"relative/data", "/home/player", "/home/player/.local/share", nullptr},
        {"", "/home/player", "/home/player/.local/share", nullptr},
        {nullptr, "/home/player", "/home/player/.local/share", nullptr},
        {"relative/data", nullptr, nullptr, "XDG_DATA_HOME is a relative path and HOME is unset"},
        {nullptr, "home", nullptr, "XDG_DATA_HOME is unset and HOME is a relative path"},
        {"", "", nullptr, "XDG_DATA_HOME is empty and HOME is empty"},
    };
    for (const Case& c : cases) {
        // Null is spelled out because building a std::string from a null pointer is undefined.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "<unset>") + " / " + (c.home ? c.home : "<unset>"));
        // Lives for one iteration, so the variables are put back before the next case, even when
        // the ASSERT below returns early.
        Environment environment(c.xdg, c.home);
        std::string error;
        auto folder = UserDir::path(&error);
        if (c.folder) {
            ASSERT_TRUE(folder);
            // For "/data" the expected path is /data/ followed by GAME_FOLDER.
            EXPECT_EQ(*folder, std::filesystem::path(c.folder) / UserDir::GAME_FOLDER);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_FALSE(folder);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_TRUE(UserDir::file("save.json").empty());
            // ensure() must fail with the same text as path(), so it gets a string of its own to
            // compare.
            std::string ensured;
            EXPECT_FALSE(UserDir::ensure(&ensured));
            EXPECT_EQ(ensured, error);
        }
    }
}

} // namespace
} // namespace qm
