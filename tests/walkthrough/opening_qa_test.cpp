// The opening walk on a headless game started the game's way: a first launch passes its 41
// checks on every run, a failed check is collected while the walk runs on to its report and
// exit code 1, a click that finds nothing is one collected failure, and the film mode plays
// the film to the room on the wall clock or fails when the room never comes.
#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "walkthrough/opening_qa.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;
constexpr const char* FIRST_LAUNCH = "First launch goes from logos directly to the narrative";

std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class OpeningWalk : public ::testing::Test, public HeadlessWalkGame {
public:
    void SetUp() override
    {
        data_home = data.open("qm-opening-");
        captures = data_home / "captures";
    }
    void TearDown() override
    {
        run.reset();
        data.close();
    }

    // Frames until the run quits or `seconds` of game time pass; `each` runs before every
    // frame. True when it quit.
    bool run_until_quit(double seconds, const std::function<void()>& each = {})
    {
        for (int i = 0; i < static_cast<int>(seconds / STEP_S); ++i) {
            if (each)
                each();
            if (!run->frame(STEP_S))
                return true;
        }
        return false;
    }
    void close()
    {
        run.reset();
        UserDir::set_subfolder("");
    }
    Json report() const
    {
        auto parsed = json::parse_object(read(captures / OpeningQa::REPORT_FILE));
        return parsed ? *parsed : Json();
    }

    fs::path data_home;
    fs::path captures;
    WalkDataHome data;
};

TEST_F(OpeningWalk, EveryRunIsAFirstLaunchThatPassesItsFortyOneChecks)
{
    // A player's own chapter save in the shipped folder: the walk's folder is its own.
    const fs::path shipped = data_home / UserDir::GAME_FOLDER;
    fs::create_directories(shipped);
    const std::string player = "{\"flags\": {\"intro_seen\": true}}\n";
    std::ofstream(shipped / "rain_chapter_v1.json") << player;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first run" : "second run in the same data folder");
        fs::remove_all(captures);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open({"--opening-qa", "--capture=" + captures.string()});
        bool quit = run_until_quit(120);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), 0) << err;
        EXPECT_EQ(count(out, "OPENING_QA_OK: 41 checks\n"), 1) << out;
        EXPECT_EQ(err.find(OpeningQa::FAILED_PREFIX), std::string::npos) << err;
        Json r = report();
        EXPECT_EQ(r.value("checks", -1), 41);
        EXPECT_EQ(r.value("failures", Json()), Json::array());
        EXPECT_FALSE(r.value("scope", std::string()).empty());
        close();
    }
    EXPECT_EQ(read(shipped / "rain_chapter_v1.json"), player);
}

TEST_F(OpeningWalk, AFailedCheckIsCollectedAndTheWalkStillReportsAndExitsOne)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--opening-qa", "--capture=" + captures.string()});
    // A save appears in the walk's folder before the logos end: the splash shows the title,
    // so the first-launch check fails and the walk starts the game itself.
    std::ofstream(UserDir::file("rain_chapter_v1.json")) << "{}";
    bool quit = run_until_quit(120);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    // The one failure on the error stream (beside the chapter's own word on the odd save).
    EXPECT_EQ(count(err, OpeningQa::FAILED_PREFIX), 1) << err;
    EXPECT_EQ(count(err, std::string(OpeningQa::FAILED_PREFIX) + FIRST_LAUNCH + "\n"), 1) << err;
    EXPECT_EQ(count(out, std::string("OPENING_QA_FAILED: 41 checks, 1 failed: [\"") + FIRST_LAUNCH + "\"]\n"), 1)
        << out;
    EXPECT_EQ(out.find("OPENING_QA_OK"), std::string::npos);
    Json r = report();
    EXPECT_EQ(r.value("checks", -1), 41);
    EXPECT_EQ(r.value("failures", Json()), Json::array({FIRST_LAUNCH}));
    // The walk went on past the failure, to the counter's parcel.
    ASSERT_TRUE(host->rain);
    EXPECT_EQ(host->rain->view, "parcel");
}

TEST_F(OpeningWalk, AClickThatFindsNothingIsOneCollectedFailureAndNoCheck)
{
    open({});
    run_until_quit(0.1);
    ASSERT_NE(run->walkthrough(), nullptr);
    OpeningQa qa(*host, run->walkthrough()->driver());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    qa.click("拿起湿纸包裹");
    bool quit = run_until_quit(1);
    ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(quit);
    EXPECT_EQ(qa.checks, 0);
    EXPECT_EQ(qa.failures, std::vector<std::string>{"Missing UI button: 拿起湿纸包裹"});
    EXPECT_EQ(err, "OPENING_QA: Missing UI button: 拿起湿纸包裹\n");
    EXPECT_FALSE(run->walkthrough()->driver().failed());
    EXPECT_EQ(qa.closing_line(), "OPENING_QA_FAILED: 0 checks, 1 failed: [\"Missing UI button: 拿起湿纸包裹\"]");
}

TEST_F(OpeningWalk, TheFilmModePlaysToTheRoomOnTheWallClock)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--opening-qa", "--opening-film", "--capture=" + captures.string()});
    EXPECT_EQ(app->clock().mode(), Clock::Mode::WallClock);
    // A focus loss in the middle of the film pauses it; the film mode lets it play on.
    bool lost_focus = false;
    bool quit = run_until_quit(90, [&] {
        auto* film = host->rain ? dynamic_cast<OpeningSequence*>(host->rain->opening.get()) : nullptr;
        if (film && !lost_focus && film->beat() == 2) {
            lost_focus = true;
            film->toggle_pause();
        }
    });
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(lost_focus);
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.find("_OK"), std::string::npos);
    ASSERT_TRUE(host->rain);
    EXPECT_EQ(host->rain->view, "room");
    EXPECT_FALSE(fs::exists(captures / OpeningQa::REPORT_FILE)) << "the film mode writes no report";
}

TEST_F(OpeningWalk, TheFilmModeFailsWhenTheRoomNeverComes)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--opening-qa", "--opening-film"});
    // The film held still at every frame, as a film stuck on a shot would be.
    bool quit = run_until_quit(90, [&] {
        if (auto* film = host->rain ? dynamic_cast<OpeningSequence*>(host->rain->opening.get()) : nullptr)
            film->set_capture_mode(true);
    });
    ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "OPENING_QA: the film did not reach the room within 60 s\n");
}

TEST_F(OpeningWalk, OnlyTheFilmModeLeavesTheFixedStepClock)
{
    EXPECT_TRUE(Walkthrough::unpaced({"--opening-qa"}));
    EXPECT_FALSE(Walkthrough::unpaced({"--opening-qa", "--opening-film"}));
    EXPECT_FALSE(Walkthrough::unpaced({"--pixel-preview-room"}));
    open({"--opening-qa"});
    EXPECT_EQ(app->clock().mode(), Clock::Mode::FixedStep);
    // Held unpaced: the player's vsync, applied at start-up, does not pace the walk.
    EXPECT_TRUE(app->unpaced());
    EXPECT_EQ(app->frame_period_s(), 0.0);
}

} // namespace
} // namespace qm
