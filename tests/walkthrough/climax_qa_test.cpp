// The climax walk on a headless game started the game's way: its fixture save holds a climax
// the save's rule accepts and exactly the walk's three flags; the whole walk files the record
// with the second memory kept and counts every click as a check; a failed check ends it with
// its one line, before any further input and without the closing line.
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "engine/scene/input_event.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "models/late/climax.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "services/preferences.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"
#include "walkthrough/climax_qa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;

class ClimaxWalk : public ::testing::Test, public HeadlessWalkGame {
public:
    void SetUp() override { data_home = data.open("qm-climax-walk-"); }
    void TearDown() override
    {
        run.reset();
        data.close();
    }

    // Frames until the walk has installed its chapter (at most `seconds`); true when it has.
    bool run_until_fixture(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / STEP_S); ++i) {
            run->frame(STEP_S);
            if (host->rain && host->rain->model.path == ClimaxQa::CHAPTER_SAVE)
                return true;
        }
        return false;
    }
    Json saved_fixture() const
    {
        std::ifstream in(UserDir::file(ClimaxQa::CHAPTER_SAVE), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = json::parse(text.str());
        return parsed ? *parsed : Json();
    }
    static std::set<std::string> flags_of(const Json& save)
    {
        std::set<std::string> set;
        if (const Json* flags = json::member(save, "flags"))
            for (const auto& [flag, on] : flags->items())
                if (on == true)
                    set.insert(flag);
        return set;
    }

    fs::path data_home;
    WalkDataHome data;
};

TEST_F(ClimaxWalk, FixtureSaveHoldsAValidClimaxAndExactlyTheWalksFlags)
{
    open({"--climax-qa"});
    ASSERT_TRUE(run_until_fixture(ClimaxQa::START_DELAY_S + 1.0));
    EXPECT_GE(app->clock().time(), ClimaxQa::START_DELAY_S) << "the fixture waits out the splash";
    RainChapter& chapter = *host->rain;
    EXPECT_TRUE(host->rain_active);
    EXPECT_TRUE(host->started);
    EXPECT_EQ(chapter.view, "climax") << "the filing entry routes into the climax";

    Json save = saved_fixture();
    ASSERT_TRUE(save.is_object()) << UserDir::file(ClimaxQa::CHAPTER_SAVE).string();
    EXPECT_TRUE(RainState::valid(save)) << RainState::rejection(save);
    const Json* climax = json::member(save, "climax");
    ASSERT_NE(climax, nullptr);
    EXPECT_TRUE(Climax::valid(*climax));
    EXPECT_EQ(json::member(*climax, "stage")->get<std::string>(), "collect");
    EXPECT_EQ(flags_of(save), (std::set<std::string>{"tag", "returned", "intro_seen"}));
    // The walk's save lives in its own folder, never as the walkthrough's chapter save.
    EXPECT_FALSE(fs::exists(UserDir::file(RainState::QA_PATH)));
}

TEST_F(ClimaxWalk, TheWholeWalkFilesTheRecordWithTheSecondMemoryKept)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        std::vector<std::string> args = {"--climax-qa", "--headless"};
        if (touch)
            args.push_back("--touch");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open(args);
        bool quit = run_until_quit(150);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(quit) << out;
        EXPECT_EQ(app->exit_code(), 0) << err;
        EXPECT_EQ(err.find("RAIN_QA: "), std::string::npos) << err;

        // One closing line; every click counted as a check besides the seventeen named ones.
        int clicks = 0;
        std::string closing;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            clicks += line.starts_with("QA_CLICK ");
            if (line.starts_with("CLIMAX_INPUT_OK: ")) {
                EXPECT_TRUE(closing.empty()) << "a second closing line";
                closing = line;
            }
        }
        EXPECT_EQ(closing,
                  "CLIMAX_INPUT_OK: " + std::to_string(clicks + 17) + " checks, touch=" + (touch ? "true" : "false"));

        // By touch every press and release arrived as a screen touch, on the phone layout in
        // a 1440×1080 window.
        const auto& fed = run->walkthrough()->driver().fed;
        ASSERT_FALSE(fed.empty());
        for (const InputEvent& e : fed)
            EXPECT_EQ(e.kind == InputKind::ScreenTouch || e.kind == InputKind::ScreenDrag, touch);
        EXPECT_EQ(host->preferences->is_mobile(), touch);
        if (touch) {
            EXPECT_EQ(host->preferences->safe_margin, ClimaxQa::TOUCH_MARGIN);
            EXPECT_FALSE(host->preferences->fullscreen);
            EXPECT_EQ(app->window_width(), ClimaxQa::TOUCH_WIDTH);
            EXPECT_EQ(app->window_height(), ClimaxQa::TOUCH_HEIGHT);
        }

        Json save = saved_fixture();
        ASSERT_TRUE(RainState::valid(save)) << RainState::rejection(save);
        const Json& climax = *json::member(save, "climax");
        EXPECT_EQ(climax.at("stage"), "resolved");
        EXPECT_EQ(climax.at("choice"), 1);
        EXPECT_EQ(climax.at("shifts"), Json::array({0, 6, 3}));
        std::set<std::string> flags = flags_of(save);
        EXPECT_TRUE(flags.count("climax_done"));
        EXPECT_TRUE(flags.count("filed"));
        run.reset();
        UserDir::set_subfolder("");
    }
}

TEST_F(ClimaxWalk, AFailedCheckEndsTheWalkBeforeAnyInputOrClosingLine)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--climax-qa"});
    ASSERT_TRUE(run_until_fixture(ClimaxQa::START_DELAY_S + 1.0));
    // The chapter leaves the climax before the walk's first check looks.
    host->rain->show("room");
    bool quit = run_until_quit(30);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "RAIN_QA: Archive entry routes through the mainline climax\n");
    EXPECT_EQ(out.find("QA_CLICK"), std::string::npos) << out;
    EXPECT_EQ(out.find("CLIMAX_INPUT_OK"), std::string::npos) << out;
    EXPECT_FALSE(flags_of(saved_fixture()).count("filed"));
}

} // namespace
} // namespace qm
