// The lesson walk on a headless host started the game's way: each fixture shows its lesson on
// a chapter of its own, the whole walk runs to its closing line by mouse and by touch with or
// without a report, leaves the player's window settings unwritten, and a failed check ends it
// with its one line, no report and no closing line.
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "walkthrough/tutorial_qa.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TutorialWalk : public ::testing::Test, public HeadlessWalkGame {
public:
    void SetUp() override { data_home = data.open("qm-tutorial-"); }
    void TearDown() override
    {
        qa.reset();
        run.reset();
        data.close();
    }

    fs::path data_home;
    WalkDataHome data;
    std::unique_ptr<TutorialQa> qa;
};

// Every scenario's fixture, built on a host that runs no walk: its own controller on the
// fixture save, its view, and the card of its lesson.
TEST_F(TutorialWalk, EachFixtureShowsItsLessonOnAControllerOfItsOwn)
{
    open({});
    frames(2);
    qa = std::make_unique<TutorialQa>(*host, driver());
    for (const TutorialQa::Scenario& row : TutorialQa::SCENARIOS) {
        SCOPED_TRACE(row.lesson);
        RainChapter* before = host->rain.get();
        qa->fixture(row.lesson);
        frames(6);
        ASSERT_FALSE(driver().failed());
        RainChapter* chapter = host->rain.get();
        ASSERT_NE(chapter, nullptr);
        EXPECT_NE(chapter, before) << "a fresh controller per lesson";
        EXPECT_EQ(qa->chapter, chapter);
        EXPECT_TRUE(host->rain_active);
        EXPECT_EQ(chapter->model.path, TutorialQa::FIXTURE_FILE);
        EXPECT_EQ(chapter->view, row.view);
        EXPECT_TRUE(chapter->model.has("intro_seen"));
        for (const char* flag : row.flags)
            EXPECT_TRUE(chapter->model.has(flag)) << flag;
        PuzzleTutorial* t = qa->overlay();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->active);
        EXPECT_EQ(t->lesson, row.lesson);
        EXPECT_EQ(chapter->selected_record, std::string(row.lesson) == "sync" ? 2 : 1);
        if (std::string(row.lesson) == "archive") {
            EXPECT_EQ(chapter->model.climax.stage, "resolved");
            EXPECT_EQ(chapter->model.climax.choice, 0);
        }
        EXPECT_TRUE(fs::exists(chapter->model.file())) << "the fixture save is written when its view shows";
    }
}

TEST_F(TutorialWalk, RunsToItsClosingLineByMouseAndByTouch)
{
    struct Case {
        const char* name;
        bool touch;
        bool capture;
    } cases[] = {
        {"mouse with a report", false, true},
        {"touch with a report", true, true},
        {"mouse without a capture folder", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path captures = data_home / "captures";
        fs::remove_all(captures);
        std::vector<std::string> args = {"--tutorial-qa"};
        if (c.touch)
            args.push_back("--touch");
        if (c.capture)
            args.push_back("--capture=" + captures.string());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open(args);
        bool quit = run_until_quit(TutorialQa::RUN_DEADLINE_S);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), 0) << err;
        EXPECT_EQ(err.find("RAIN_QA: "), std::string::npos) << err;
        const std::string tail = " checks, 15 modules, save migration, skip, replay, gestures and aspect ratios\n";
        std::size_t at = out.find("TUTORIAL_QA_OK: ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(out.find("TUTORIAL_QA_OK: ", at + 1), std::string::npos) << "one closing line";
        std::size_t end = out.find('\n', at);
        std::string line = out.substr(at, end - at + 1);
        int counted = std::atoi(line.c_str() + std::string("TUTORIAL_QA_OK: ").size());
        EXPECT_GT(counted, 100);
        EXPECT_EQ(line, "TUTORIAL_QA_OK: " + std::to_string(counted) + tail);

        // With touch every press, drag and release went in as a touch.
        int touches = 0, buttons = 0;
        for (const InputEvent& e : driver().fed) {
            touches += e.kind == InputKind::ScreenTouch || e.kind == InputKind::ScreenDrag;
            buttons += e.kind == InputKind::MouseButton;
        }
        EXPECT_EQ(touches > 0, c.touch);
        EXPECT_EQ(buttons > 0, !c.touch);

        fs::path folder = *UserDir::path();
        EXPECT_EQ(folder, *UserDir::shipped_path() / "walkthrough/tutorial-qa");
        EXPECT_TRUE(fs::exists(folder / TutorialQa::FIXTURE_FILE));
        fs::path report = captures / TutorialQa::REPORT_FILE;
        if (c.capture) {
            auto parsed = json::parse(read_file(report));
            ASSERT_TRUE(parsed && parsed->is_object());
            EXPECT_EQ((*parsed)["checks"], counted);
            EXPECT_EQ((*parsed)["modules"], 15);
            EXPECT_EQ((*parsed)["input"], c.touch ? "emulated touch" : "engine mouse events");
            EXPECT_EQ((*parsed)["profile"], folder.string());
            EXPECT_EQ(read_file(report).substr(0, 4), "{\n  ") << "indented by two blanks";
        } else {
            EXPECT_FALSE(fs::exists(report));
        }
        // The window shapes and reduced motion were the run's alone: what the preferences
        // file holds (written at start-up, if at all) is what it held before the walk.
        EXPECT_FALSE(host->preferences->fullscreen);
        EXPECT_TRUE(host->preferences->reduced_motion);
        fs::path prefs = folder / host->preferences->path;
        if (fs::exists(prefs)) {
            std::string text = read_file(prefs);
            EXPECT_NE(text.find("fullscreen=true"), std::string::npos) << text;
            EXPECT_NE(text.find("reduced_motion=false"), std::string::npos) << text;
        }
        run.reset();
        UserDir::set_subfolder("");
    }
}

// The fixture's save cannot be replaced (its temporary file's name is taken by a folder), so
// skipping the first lesson does not persist: the run fails on that check with its one line,
// and neither the report nor the closing line follow.
TEST_F(TutorialWalk, AFailedCheckEndsTheWalkWithoutReportOrClosingLine)
{
    fs::path captures = data_home / "captures";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--tutorial-qa", "--capture=" + captures.string()});
    fs::create_directories(*UserDir::path() / (std::string(TutorialQa::FIXTURE_FILE) + RainState::TEMP_SUFFIX));
    bool quit = run_until_quit(TutorialQa::RUN_DEADLINE_S);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_NE(err.find("RAIN_QA: Real skip button closes and persists: explore\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("RAIN_QA: ", err.find("RAIN_QA: ") + 1), std::string::npos) << "only the first failure";
    EXPECT_EQ(out.find("TUTORIAL_QA_OK"), std::string::npos);
    EXPECT_FALSE(fs::exists(captures / TutorialQa::REPORT_FILE));
}

} // namespace
} // namespace qm
