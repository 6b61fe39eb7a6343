// The feedback walk started the game's way, headless: it runs its nineteen checks through the
// floor of mechanism 1 and the repair bench to its closing line and exit code 0, and a failed
// check ends it with exit code 1 and no closing line.
#include "walkthrough/feedback_qa.h"

#include "campaign/puzzle_lab.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;
constexpr const char* CLOSING = "FEEDBACK_QA_OK: 19 checks, spotlight, selected controls, pause/resume and eligibility";

class FeedbackWalk : public ::testing::Test, public HeadlessWalkGame {
public:
    void SetUp() override { data_home = data.open("qm-feedback-"); }
    void TearDown() override
    {
        run.reset();
        data.close();
    }

    // Frames until the run quits or `seconds` of game time pass; true when it quit. `each`
    // runs after every frame.
    bool run_until_quit(double seconds, const std::function<void()>& each = {})
    {
        for (int i = 0; i < static_cast<int>(seconds / STEP_S); ++i) {
            if (!run->frame(STEP_S))
                return true;
            if (each)
                each();
        }
        return false;
    }

    fs::path data_home;
    WalkDataHome data;
};

TEST_F(FeedbackWalk, RunsItsNineteenChecksToItsClosingLine)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--feedback-qa"});
    bool quit = run_until_quit(FeedbackQa::RUN_DEADLINE_S);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(quit);
    EXPECT_EQ(err, "");
    EXPECT_EQ(app->exit_code(), 0);
    EXPECT_NE(out.find(std::string(CLOSING) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PUZZLE CLICK: 地面1-2 / 1\n"), std::string::npos);
    EXPECT_NE(out.find("WALK (0, 2) -> (1, 2)\n"), std::string::npos);
    EXPECT_NE(out.find("CLICK 旧地板 page=room"), std::string::npos);
    EXPECT_TRUE(host->state->has("a_repaired"));
}

TEST_F(FeedbackWalk, AFailedCheckEndsItWithoutTheClosingLine)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--feedback-qa"});
    // Once the floor opens, the player stands beside the far tile the walk expects dark.
    bool moved = false;
    bool quit = run_until_quit(FeedbackQa::RUN_DEADLINE_S, [&] {
        auto* lab = dynamic_cast<PuzzleLab*>(host->puzzle_lab.get());
        if (!moved && lab) {
            moved = true;
            lab->m.tile = {2, 0};
            lab->build();
        }
    });
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "QA FAILED: Faraway tiles are hidden\n");
    EXPECT_EQ(out.find("FEEDBACK_QA_OK"), std::string::npos);
}

} // namespace
} // namespace qm
