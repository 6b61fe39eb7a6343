// The campaign, interface and story walks on a headless host started the game's way: the
// screenshot routine without and with a capture folder, the campaign walk's 33 steps through
// the real shop (the lab's mechanisms declared solved, so the walk is tested apart from the
// lab's own solver), a failed solve that ends the walk without its closing line, the
// story walk's fixture by the model's rules, its window size option and its closing line.
#include "campaign/puzzle_lab.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "walkthrough/campaign_qa.h"
#include "walkthrough/story_qa.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;

// Solves whatever mechanism the lab shows by declaring it solved, as the lab does once its
// real controls reach the solution.
// With `refuse` it fails the lab's check on the first mechanism instead.
struct DeclaredSolver : Object {
    ~DeclaredSolver() override { end_life(); }
    std::vector<int> solved;
    bool refuse = false;
    Task solve(PuzzleLab* lab)
    {
        if (refuse) {
            lab->qa_check(false, "Pointer ring rotation");
            co_await next_frame();
            co_return;
        }
        solved.push_back(lab->m.stage);
        lab->win("solved");
        co_await next_frame();
        co_await next_frame();
    }
};

class CampaignWalk : public ::testing::Test, public HeadlessWalkGame {
public:
    void SetUp() override { data_home = data.open("qm-campaign-walk-"); }
    void TearDown() override
    {
        qa.reset();
        story.reset();
        run.reset();
        data.close();
    }

    // A campaign walk whose mechanisms the declared solver solves.
    void launch_campaign()
    {
        qa = std::make_unique<CampaignQa>(*host, driver());
        qa->solver = [this](PuzzleLab& lab) { return solver.start(&DeclaredSolver::solve, &lab); };
        CampaignQa* q = qa.get();
        driver().launch_walk("--campaign-qa", CampaignQa::CAMPAIGN_DEADLINE_S,
                             [q] { return q->start(&CampaignQa::run_campaign); });
    }

    fs::path data_home;
    WalkDataHome data;
    DeclaredSolver solver;
    std::unique_ptr<CampaignQa> qa;
    std::unique_ptr<StoryQa> story;
};

TEST_F(CampaignWalk, AShotWithoutACaptureFolderDoesNothing)
{
    open({"--playtest-fix-qa"});
    run_until_quit(0.2);
    ASSERT_TRUE(host->capture_folder.empty());
    CampaignQa camera(*host, driver());
    std::size_t fed = driver().fed.size();
    TaskHandle shot = camera.shot("nothing");
    EXPECT_TRUE(shot.is_finished()) << "no wait at all without a folder";
    EXPECT_EQ(driver().fed.size(), fed);
}

TEST_F(CampaignWalk, AShotMakesItsFolderAndParksThePointerBesideTheBottomLeft)
{
    fs::path folder = data_home / "shots" / "deep";
    open({"--playtest-fix-qa", "--capture=" + folder.string()});
    run_until_quit(0.2);
    ASSERT_EQ(host->capture_folder, folder.string());
    CampaignQa camera(*host, driver());
    TaskHandle shot = camera.shot_with_host(*host, "menu");
    run_until_quit(0.5);
    EXPECT_TRUE(shot.is_finished());
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_FALSE(driver().fed.empty());
    const InputEvent& park = driver().fed.back();
    EXPECT_EQ(park.kind, InputKind::MouseMotion);
    Vec2 expected = host->root->to_viewport(CampaignQa::SHOT_POINTER);
    EXPECT_FLOAT_EQ(park.position.x, expected.x);
    EXPECT_FLOAT_EQ(park.position.y, expected.y);
    EXPECT_FALSE(fs::exists(folder / "menu.png")) << "nothing is drawn without a display";
    EXPECT_FALSE(driver().failed());
}

// The whole shop from the title to the third sleeve and back through the title, muted and not.
TEST_F(CampaignWalk, TheCampaignWalkPlaysTheShopToItsEndAndResumesIt)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "with sound");
        std::vector<std::string> args = {"--playtest-fix-qa"};
        if (silent)
            args.push_back("--silent");
        solver.solved.clear();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open(args);
        launch_campaign();
        bool quit = run_until_quit(CampaignQa::CAMPAIGN_DEADLINE_S);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), 0) << err << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        EXPECT_EQ(err, "");
        EXPECT_NE(out.find(std::string(CampaignQa::CAMPAIGN_CLOSING) + "\n"), std::string::npos);
        EXPECT_EQ(solver.solved, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_NE(out.find(silent ? "CLICK 后室架签 page=ledger" : "CLICK 寄存单 page=ledger"), std::string::npos);
        StateModel saved;
        saved.save_path = host->state->save_path;
        ASSERT_TRUE(saved.load_game());
        EXPECT_TRUE(saved.finished);
        EXPECT_TRUE(saved.all_puzzles_complete());
        EXPECT_EQ(saved.muted, silent);
        qa.reset();
        run.reset();
        UserDir::set_subfolder("");
    }
}

// A save of the walkthrough profile from an earlier run: "开始游戏" asks first, and the walk
// confirms with "从头重玩".
TEST_F(CampaignWalk, AnEarlierWalkthroughSaveIsRestartedThroughTheConfirmation)
{
    open({"--playtest-fix-qa"});
    StateModel earlier;
    earlier.save_path = host->state->save_path;
    earlier.mark("parcel");
    ASSERT_TRUE(earlier.save_game());
    run.reset();
    ::testing::internal::CaptureStdout();
    open({"--playtest-fix-qa"});
    launch_campaign();
    run_until_quit(40);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("AFTER 从头重玩"), std::string::npos);
    EXPECT_NE(out.find("CLICK 无名包裹 page=room"), std::string::npos);
    EXPECT_FALSE(driver().failed());
}

// A solve that fails its lab check ends the walk at the first mechanism: the lab's line is the
// run's one failure line, and no later step or closing line follows.
TEST_F(CampaignWalk, AFailedSolveEndsTheWalkWithoutItsClosingLine)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--playtest-fix-qa"});
    solver.refuse = true;
    launch_campaign();
    bool quit = run_until_quit(120);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "PUZZLE QA FAILED: Pointer ring rotation\n");
    EXPECT_EQ(out.find("CAMPAIGN_QA_OK"), std::string::npos);
    EXPECT_EQ(out.find("带回店内"), std::string::npos) << "nothing after the failed solve runs";
}

TEST(StoryWalkSize, TheWindowSizeOptionOrItsFallback)
{
    struct Case {
        std::vector<std::string> args;
        std::pair<int, int> size;
        bool complains;
    } cases[] = {
        {{"--story-qa"}, {1440, 1080}, false},
        {{"--story-qa", "--story-size=2340x1080"}, {2340, 1080}, false},
        {{"--story-size=960x540", "--story-qa"}, {960, 540}, false},
        {{"--story-qa", "--story-size=2340×1080"}, {1440, 1080}, true},
        {{"--story-qa", "--story-size=100x100"}, {1440, 1080}, true},
        {{"--story-qa", "--story-size="}, {1440, 1080}, true},
        {{"--story-qa", "--story-size=1920x"}, {1440, 1080}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(StoryQa::window_size(c.args), c.size);
        std::string err = ::testing::internal::GetCapturedStderr();
        if (c.complains) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
            EXPECT_NE(err.find("--story-size="), std::string::npos);
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(CampaignWalk, TheStoryFixtureTakesEveryRuleOfTheModel)
{
    open({"--playtest-fix-qa"});
    run_until_quit(0.2);
    host->new_game();
    StoryQa walk(*host, driver());
    ASSERT_TRUE(walk.build_fixture());
    const StateModel& s = *host->state;
    EXPECT_TRUE(s.all_puzzles_complete());
    EXPECT_TRUE(s.can_remember());
    EXPECT_TRUE(s.muted);
    EXPECT_EQ(s.last_room, "archive");
    EXPECT_EQ(host->location, "archive");
    EXPECT_EQ(host->page, "room");
    EXPECT_FALSE(driver().failed());
}

TEST_F(CampaignWalk, TheStoryWalkClosesWithItsTwelveChecksAndTheSizeItAskedFor)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--story-qa", "--story-size=junk"});
    bool quit = run_until_quit(StoryQa::DEADLINE_S);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(out.find("STORY_UI_QA_OK: 12 checks, silent (1440, 1080), physical and label targets, optional clues, "
                       "reflection, filing and replay\n"),
              std::string::npos)
        << out;
}

} // namespace
} // namespace qm
