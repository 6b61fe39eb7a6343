// The game's command-line arguments, environment and build feature tags.
#include "engine/core/os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qm {
namespace {

// Sets the process-wide command line from lists and from an argv array, then checks which
// arguments reach the game and whether headless mode was requested. The second test covers
// environment lookup, feature tags that follow build macros, and the platform name, which ties it
// to Linux.
TEST(Os, UserArgumentsLeaveOutTheEnginesOwn)
{
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> user;
        bool headless;
    };
    // Both bare separators are dropped in the third row, while the three-dash argument stays
    // because only an exact match counts.
    std::vector<Case> cases = {
        {{"--rain-qa", "--capture=/tmp/x"}, {"--rain-qa", "--capture=/tmp/x"}, false},
        {{"--headless", "--", "--ui-qa"}, {"--ui-qa"}, true},
        {{"--", "--", "---"}, {"---"}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        Os::set_command_line(c.given);
        EXPECT_EQ(Os::user_args(), c.user);
        EXPECT_EQ(Os::headless_requested(), c.headless);
    }
    const char* argv[] = {"quillmarrow", "--headless", "--story-qa"};
    Os::set_command_line(3, argv);
    EXPECT_EQ(Os::user_args(), std::vector<std::string>{"--story-qa"});
    // The command line outlives the test, so it is emptied for whatever runs next in this process.
    Os::set_command_line(std::vector<std::string>{});
}

TEST(Os, EnvironmentAndFeatureTags)
{
    setenv("QM_OS_TEST_VALUE", "", 1);
    EXPECT_EQ(Os::env("QM_OS_TEST_VALUE"), std::string());
    unsetenv("QM_OS_TEST_VALUE");
    EXPECT_FALSE(Os::env("QM_OS_TEST_VALUE"));
#ifdef QM_FEATURE_MOBILE
    EXPECT_TRUE(Os::has_feature("mobile"));
#else
    EXPECT_FALSE(Os::has_feature("mobile"));
#endif
#ifdef QM_FEATURE_REBUILD_PREVIEW
    EXPECT_TRUE(Os::has_feature("rebuild_preview"));
#else
    EXPECT_FALSE(Os::has_feature("rebuild_preview"));
#endif
    EXPECT_FALSE(Os::has_feature("pc"));
    EXPECT_EQ(Os::name(), "Linux");
}

} // namespace
} // namespace qm
