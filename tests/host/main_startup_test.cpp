// The host's start-up: the profile's files, the migrated preferences written at once, the
// walkthrough profile leaving the player's preferences alone.
#include "support/host_fixture.h"

#include "host/display_recovery.h"
#include "models/campaign/state_model.h"
#include "engine/io/config_file.h"
#include "engine/io/user_dir.h"

#include <fstream>

namespace qm {
namespace {

using testing_support::HostFixture;

class StartupTest : public HostFixture {
protected:
    void TearDown() override
    {
        // The base class takes its host down first, while the system name and phone flag still
        // apply. Both are then cleared, because they would otherwise carry over into later tests.
        HostFixture::TearDown();
        Os::set_name_for_tests(std::nullopt);
        Os::set_mobile_for_tests(false);
    }
};

TEST_F(StartupTest, FirstRunWritesMigratedPreferences)
{
    open({}, true);
    EXPECT_FALSE(host->test_mode);
    EXPECT_EQ(host->state->save_path, "chapter_demo.json");
    EXPECT_TRUE(host->preferences->migrated);
    EXPECT_TRUE(host->preferences->fullscreen);
    // The file is read directly instead of through the preferences, so the test sees the keys that
    // start-up wrote without any later change by the user.
    ConfigFile cfg;
    ASSERT_TRUE(cfg.load(UserDir::file("preferences.cfg").string()));
    EXPECT_EQ(cfg.get_int("display", "layout_version"), 3);
    EXPECT_EQ(cfg.get_bool("display", "fullscreen"), true);
}

TEST_F(StartupTest, WalkthroughProfileNeitherReadsNorRewritesThePreferences)
{
    ASSERT_TRUE(UserDir::ensure());
    // These values differ from the defaults in vsync and volume, so reading the file would show.
    // The layout version is below the 3 that a first run writes, so a migration would show as a
    // rewrite.
    const std::string left = "[display]\nlayout_version=2\nfullscreen=true\nvsync=false\n[audio]\nvolume=0.1\n";
    for (const char* name : {"qa_preferences.cfg", "preferences.cfg"}) {
        std::ofstream out(UserDir::file(name));
        out << left;
    }
    open({"--rain-qa", "--capture=/tmp/one", "--capture=/tmp/two"}, true);
    EXPECT_TRUE(host->test_mode);
    EXPECT_EQ(host->state->save_path, "qa_campaign.json");
    EXPECT_EQ(host->preferences->path, "qa_preferences.cfg");
    EXPECT_FALSE(host->preferences->fullscreen);
    EXPECT_TRUE(host->preferences->vsync) << "the left-over file was not read";
    EXPECT_FLOAT_EQ(host->preferences->volume, 0.65f);
    // When an option is given twice, the last one counts.
    EXPECT_EQ(host->capture_folder, "/tmp/two");
    for (const char* name : {"qa_preferences.cfg", "preferences.cfg"}) {
        std::ifstream in(UserDir::file(name));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, left) << name << " was rewritten";
    }
}

TEST_F(StartupTest, QaFullscreenWithoutAWalkthroughHasNoEffect)
{
    open({"--qa-fullscreen=2560x1440"}, true);
    // This holds only because the size asked for is not what start-up gives by itself here; the
    // next test passes the same option with a walkthrough flag.
    EXPECT_NE(host->preferences->resolution_size, (Preferences::Size{2560, 1440}));
}

TEST_F(StartupTest, QaFullscreenInTheWalkthroughProfileSetsTheSize)
{
    open({"--display-qa", "--qa-fullscreen=2560x1440"}, true);
    EXPECT_EQ(host->preferences->resolution_size, (Preferences::Size{2560, 1440}));
    EXPECT_TRUE(host->preferences->fullscreen);
}

TEST(DisplayRecoveryRule, OnlyOnDesktopWindowsOutsideTheWalkthroughProfile)
{
    struct Case {
        const char* os;
        bool phone, walkthrough, runs;
    };
    const Case cases[] = {{"Windows", false, false, true}, {"Windows", true, false, false},
                          {"Windows", false, true, false}, {"Linux", false, false, false},
                          {"macOS", false, false, false},  {"Android", true, false, false}};
    // Each refusing row breaks at least one of the three conditions, and the first two after the
    // accepted one change a single flag, so neither condition can hide behind the other.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayRecovery::runs_on(c.os, c.phone, c.walkthrough), c.runs)
            << c.os << " phone " << c.phone << " walkthrough " << c.walkthrough;
}

// The host makes display recovery once the profile and the preferences are known, so it
// decides with them: on Windows it runs for the player and stays off in every walkthrough.
TEST_F(StartupTest, DisplayRecoveryDecidesWithTheProfile)
{
    // The name has to be set before open(), as the host decides about recovery while starting.
    Os::set_name_for_tests("Windows");
    struct Case {
        std::vector<std::string> args;
        bool enabled;
    };
    const Case cases[] = {{{}, true}, {{"--rain-qa"}, false}, {{"--display-qa"}, false}};
    for (const auto& c : cases) {
        open(c.args, true);
        ASSERT_NE(host->display_recovery, nullptr);
        EXPECT_EQ(host->display_recovery->enabled, c.enabled) << (c.args.empty() ? "player" : c.args[0]);
        // Calling the base version by name ends this round's host without clearing the overrides.
        // The name is set again so that the next round does not depend on what the base leaves.
        // The framework calls TearDown once more after the loop, so the base version must bear a
        // second call.
        HostFixture::TearDown();
        Os::set_name_for_tests("Windows");
    }
}

} // namespace
} // namespace qm
