// The start-up decisions: profile and file names, title, capture folder, fullscreen sizes.
#include "services/launch_options.h"

#include "engine/io/json.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The file names and the title follow different switches. A walkthrough option such as --rain-qa
// picks the qa_ files even when preview is also true, while the title gains its suffix from
// preview alone. The fourth row sets both switches to pin this down, and a change that lets
// preview win over test_mode would fail there.
struct ProfileCase {
    std::vector<std::string> args;
    bool preview;
    bool test_mode;
    const char* campaign;
    const char* preferences;
    const char* title;
};

TEST(LaunchOptions, ProfileAndFileTable)
{
    const ProfileCase cases[] = {
        {{}, false, false, "chapter_demo.json", "preferences.cfg", "砚灯纪 Quillmarrow v0.7.2"},
        {{},
         true,
         false,
         "rebuild_preview_campaign.json",
         "rebuild_preview_preferences.cfg",
         "砚灯纪 Quillmarrow v0.7.2 主线重构预览"},
        {{"--rain-qa"}, false, true, "qa_campaign.json", "qa_preferences.cfg", "砚灯纪 Quillmarrow v0.7.2"},
        {{"--rain-qa"}, true, true, "qa_campaign.json", "qa_preferences.cfg", "砚灯纪 Quillmarrow v0.7.2 主线重构预览"},
        // Options that are not among the twelve walkthroughs keep the normal profile.
        {{"--release-smoke", "--touch", "--climax-preview"},
         false,
         false,
         "chapter_demo.json",
         "preferences.cfg",
         "砚灯纪 Quillmarrow v0.7.2"},
    };
    for (const auto& c : cases) {
        auto o = LaunchOptions::parse(c.args, c.preview);
        EXPECT_EQ(o.test_mode, c.test_mode);
        EXPECT_EQ(o.campaign_save, c.campaign);
        EXPECT_EQ(o.preferences_file, c.preferences);
        EXPECT_EQ(o.window_title, c.title);
    }
    // Each walkthrough option is parsed alone, so it has to switch test mode on by itself. The
    // streamed name tells which option failed.
    for (const auto& walk : LaunchOptions::WALKTHROUGH_OPTIONS())
        EXPECT_TRUE(LaunchOptions::parse({walk}, false).test_mode) << walk;
    EXPECT_EQ(LaunchOptions::WALKTHROUGH_OPTIONS().size(), 12u);
}

TEST(LaunchOptions, LastCaptureFolderWins)
{
    // The --story-qa between the two captures shows that the later folder replaces the earlier one
    // even when they are not neighbours.
    auto o = LaunchOptions::parse({"--capture=/tmp/a", "--story-qa", "--capture=/tmp/b"}, false);
    EXPECT_EQ(o.capture_folder, "/tmp/b");
    EXPECT_EQ(LaunchOptions::parse({}, false).capture_folder, "");
}

TEST(LaunchOptions, QaFullscreenSizesAreCheckedAndBadOnesReported)
{
    std::vector<std::string> errors;
    // Two of the eight sizes are good and six are bad. The bad ones lack a height, have a letter
    // for a number, use a capital X, are too small, use an exponent or carry a sign. A bad size is
    // left out without ending the parse, so the good last one still lands at index 1.
    auto o = LaunchOptions::parse({"--display-qa", "--qa-fullscreen=2560x1440", "--qa-fullscreen=2560x",
                                   "--qa-fullscreen=ax2", "--qa-fullscreen=2560X1440", "--qa-fullscreen=100x100",
                                   "--qa-fullscreen=1e3x720", "--qa-fullscreen=-960x540", "--qa-fullscreen=1920x1080"},
                                  false, &errors);
    ASSERT_EQ(o.qa_fullscreen.size(), 2u);
    EXPECT_EQ(o.qa_fullscreen[0], (std::pair<int, int>{2560, 1440}));
    EXPECT_EQ(o.qa_fullscreen[1], (std::pair<int, int>{1920, 1080}));
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_NE(errors[0].find("--qa-fullscreen=2560x"), std::string::npos);
}

// An error line repeats a bad value on one line and within reason, however long it was.
TEST(LaunchOptions, ErrorLinesCutWhatTheyRepeat)
{
    // The option prefix has 16 characters and "x720" has 4, so the whole argument is 16 + 131000 +
    // 4 = 131020 characters, the count the error line must give.
    const std::string huge = "--qa-fullscreen=" + std::string(131000, '9') + "x720";
    // A lone 0xE9 byte opens a three-byte UTF-8 sequence that never gets its other bytes, so
    // copying this value unchanged would make the error line invalid UTF-8.
    const std::string wide = "--qa-fullscreen=" + std::string(100, '\xe9') + "雨夜";
    std::vector<std::string> errors;
    LaunchOptions::parse({"--display-qa", huge, "--qa-fullscreen=1x1\nFAKE: line", wide, "--qa-fullscreen=雨x夜"},
                         false, &errors);
    ASSERT_EQ(errors.size(), 4u);
    for (const std::string& line : errors) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_TRUE(json::is_valid_utf8(line)) << line;
    }
    EXPECT_NE(errors[0].find("--qa-fullscreen=999"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("131020 characters"), std::string::npos) << errors[0];
    // The line break inside the value comes out as "?", so the text after it cannot pass for a log
    // line of its own.
    EXPECT_NE(errors[1].find("--qa-fullscreen=1x1?FAKE: line"), std::string::npos) << errors[1];
    // Short values are repeated whole.
    EXPECT_NE(errors[3].find("--qa-fullscreen=雨x夜: expected"), std::string::npos) << errors[3];
}

} // namespace
} // namespace qm
