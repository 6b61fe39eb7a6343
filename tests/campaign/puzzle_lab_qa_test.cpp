// The lab's self-solver on a real headless host in the walkthrough profile: each mechanism
// solved from a fresh entry through the real controls (with its trace lines), the discs on
// rings already turned, missing and disabled controls, the walk's failure hook, the pointer
// mapped through the lab's transform on a larger canvas, and shots without a folder or display.
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;

// Indexed by mechanism number. open_lab reads it without a range check, so callers pass 0 to 5.
constexpr Stage OPENS_AT[6] = {Stage::Parcel,  Stage::Boards, Stage::Floor,
                               Stage::Aligned, Stage::Linked, Stage::BackDoor};

// Sorts every log line into one of two vectors while a test runs, so tests can check what the
// solver printed as well as the state it left.
class LabQaTest : public HostFixture {
protected:
    void SetUp() override
    {
        // Warnings and errors share one vector, so a test that expects errors to be empty rejects
        // warnings too. The sink is in place before a test opens a host.
        Log::set_sink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error || level == LogLevel::Warning ? errors : lines).emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The sink captures this fixture by pointer, so it is taken out before the fixture goes
        // away. Lines logged during the base teardown no longer reach the vectors.
        Log::set_sink({});
        HostFixture::TearDown();
    }

    void start(int width = 1280, int height = 720)
    {
        open({"--ui-qa"}, true, width, height);
        host->show_title();
        step();
        host->new_game();
        step();
    }

    // Mechanism `index` opened from its room as a player reaches it.
    PuzzleLab* open_lab(int index)
    {
        // Assigning a reached stage replaces the whole state, so the host's own save path is kept
        // and put back. Without it the save below would use the path that came with the staged
        // state.
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        host->state->save_game();
        host->close_page();
        step();
        host->open_puzzle(index);
        step();
        return lab();
    }
    // Null when no lab is open or the host holds some other control.
    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }

    // Runs frames while `task` runs, for at most `seconds` of game time; true when it ended.
    bool await(TaskHandle task, double seconds = 60)
    {
        // A task that has already ended returns true without running a frame. One still running at
        // the limit gives false, which the callers assert on.
        for (int i = 0; i < static_cast<int>(seconds / STEP_S) && task.is_running(); ++i)
            step();
        return !task.is_running();
    }
    int count(const std::string& prefix) const
    {
        int n = 0;
        // rfind with position 0 matches only at the start of a line, and each comparison adds 0 or
        // 1. A prefix found further along a line is not counted.
        for (const std::string& line : lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    bool has_line(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;  // standard output
    std::vector<std::string> errors; // the error stream
};

TEST_F(LabQaTest, SolvesEachMechanismFromAFreshEntryThroughTheRealControls)
{
    struct Case {
        int mechanism;
        const char* trace; // a trace line kind the mechanism's steps print
        // Exact counts, so a repeated or skipped solver step fails the test even when the
        // mechanism still ends up solved.
        int traces;        // how many
    } cases[] = {
        {0, "WOOD_POINTER: ", 10}, // a press and a release for each of the five clicks
        {1, "WALK ", 5},           {2, "PUZZLE CLICK: ", 3},   {3, "PUZZLE CLICK: ", 5},
        {4, "PUZZLE CLICK: ", 4},  {5, "SLOT_QA_STATE: ", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mechanism);
        // Both vectors outlive the host of a pass, so they are emptied here and the counts belong
        // to this mechanism alone.
        lines.clear();
        errors.clear();
        start();
        PuzzleLab* l = open_lab(c.mechanism);
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->qa);
        ASSERT_TRUE(await(l->qa_solve_current()));
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_FALSE(l->qa_failed());
        EXPECT_FALSE(app->quit_requested());
        EXPECT_TRUE(l->complete_here);
        EXPECT_TRUE(l->m.solved[static_cast<std::size_t>(c.mechanism)]);
        EXPECT_TRUE(host->state->has("puzzle_" + std::to_string(c.mechanism))) << "the host took the completion";
        EXPECT_EQ(count(c.trace), c.traces);
        // Drops this pass's run before the next start opens a new one.
        run.reset();
    }
}

TEST_F(LabQaTest, TracesNameTheClickTheBoardUnderThePointerAndTheSlots)
{
    start();
    PuzzleLab* l = open_lab(0);
    ASSERT_TRUE(await(l->qa_solve_current()));
    EXPECT_TRUE(has_line("PUZZLE CLICK: 木板5 / 0"));
    // The coordinates between the fixed start and the fixed end of the line are left open. One
    // matching line among all of them is enough.
    bool hovered_board = false;
    for (const std::string& line : lines)
        hovered_board |= line.rfind("WOOD_POINTER: true point ", 0) == 0 && line.ends_with(" hovered 木板5");
    EXPECT_TRUE(hovered_board) << ::testing::PrintToString(lines);
    run.reset();

    lines.clear();
    start();
    l = open_lab(5);
    ASSERT_TRUE(await(l->qa_solve_current()));
    // The prefix stops at "status=", so the status text may be anything, while this combination of
    // caption, selection, slots and zone must be traced exactly once.
    EXPECT_EQ(count("SLOT_QA_STATE: caption=采样 B selected=2 slots=A,B zone=0 status="), 1);
    EXPECT_EQ(count("SLOT_QA_STATE: caption=采样 C selected=1 slots=C,B zone=2 status="), 1);
    EXPECT_EQ(count("PUZZLE CLICK: 带机芯离开 / 5"), 1);
}

TEST_F(LabQaTest, TheDiscsOnlyAlignFromRingsAtRest)
{
    // The same solver runs from both starts. Only the ring's starting position differs between the
    // cases.
    struct Case {
        bool turned;
        bool solved;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turned ? "turned" : "fresh");
        errors.clear();
        start();
        PuzzleLab* l = open_lab(2);
        ASSERT_NE(l, nullptr);
        if (c.turned) {
            // A player's tap on the outer ring before the solver starts.
            TaskHandle press = l->qa_mouse(Vec2(574, 364), true);
            ASSERT_TRUE(await(press));
            // Press and release are separate tasks, each awaited, so the tap is complete before
            // the rotation is read.
            ASSERT_TRUE(await(l->qa_mouse(Vec2(574, 364), false)));
            ASSERT_EQ(l->m.rotations[0], 1);
        }
        ASSERT_TRUE(await(l->qa_solve_current()));
        EXPECT_EQ(l->m.solved[2], c.solved);
        if (c.turned) {
            // The solver's turns add to the tap already made: ring 0 starts at 1 instead of 0 and
            // ends at 3, so its rotation check fails.
            EXPECT_EQ(l->m.rotations, (std::array<int, 3>{3, 5, 1}));
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "PUZZLE QA FAILED: Pointer ring rotation");
            EXPECT_TRUE(app->quit_requested());
            EXPECT_EQ(app->exit_code(), 1);
            EXPECT_TRUE(l->m.symbols.empty()) << "the solver stops at its failed check";
        } else {
            EXPECT_EQ(l->m.rotations, PuzzleState::DISC_TARGET);
            EXPECT_TRUE(errors.empty());
            EXPECT_FALSE(app->quit_requested());
        }
        run.reset();
    }
}

TEST_F(LabQaTest, AMissingOrDisabledControlFailsAndIsNotPressed)
{
    struct Case {
        const char* caption;
        const char* line;
    } cases[] = {
        {"循环播放", "PUZZLE QA FAILED: Disabled 循环播放"}, // no sample yet
        {"地面3-0", "PUZZLE QA FAILED: Missing 地面3-0"},    // not in this mechanism
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        errors.clear();
        start();
        PuzzleLab* l = open_lab(4);
        // The task ends normally even though the click fails. The failure shows in the error line,
        // qa_failed and the exit code.
        ASSERT_TRUE(await(l->qa_click(c.caption)));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.line);
        EXPECT_TRUE(l->qa_failed());
        EXPECT_EQ(app->exit_code(), 1);
        // In the first case the button exists but is disabled, and an unchanged loop_on shows its
        // action did not run.
        EXPECT_FALSE(l->m.loop_on);
        run.reset();
    }
}

TEST_F(LabQaTest, AWalksFailureHookTakesTheLineInsteadOfTheLab)
{
    start();
    std::vector<std::string> handed;
    // The hook holds a reference to the local vector, so it is cleared at the end of the test,
    // before the vector is destroyed.
    host->walk_failure = [&handed](const std::string& line) { handed.push_back(line); };
    PuzzleLab* l = open_lab(4);
    EXPECT_FALSE(l->qa_check(false, "Closed gate blocks progress"));
    // A second failure is handed over as well; the first one does not silence those after it.
    EXPECT_FALSE(l->qa_check(false, "a second failure"));
    EXPECT_EQ(handed, (std::vector<std::string>{"PUZZLE QA FAILED: Closed gate blocks progress",
                                                "PUZZLE QA FAILED: a second failure"}));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(app->quit_requested()) << "the walk's driver decides the exit";
    // qa_check returns its condition, so a solver step can stop on false. A true condition adds no
    // line.
    EXPECT_TRUE(l->qa_check(true, "fine"));
    host->walk_failure = nullptr;
}

TEST_F(LabQaTest, ThePointerIsMappedThroughTheLabsTransformOnALargerCanvas)
{
    start(1920, 1080);
    PuzzleLab* l = open_lab(2);
    ASSERT_NE(l, nullptr);
    // The canvas is 1.5 times 1280 by 720, so 398 becomes 597 and 364 becomes 546. A pointer left
    // in lab coordinates would miss the discs.
    ASSERT_EQ(l->to_viewport(Vec2(398, 364)), Vec2(597, 546));
    ASSERT_TRUE(await(l->qa_solve_current()));
    EXPECT_TRUE(l->m.solved[2]);
    EXPECT_TRUE(errors.empty());
    Button* last = l->qa_find("三角");
    ASSERT_NE(last, nullptr);
    // The pointer rests where the last click went. Both sides are in viewport coordinates, so the
    // button's centre is mapped before comparing.
    EXPECT_EQ(tree->pointer_position(), last->to_viewport(last->local_rect().center()));
}

TEST_F(LabQaTest, ShotsNeedAFolderAndADisplay)
{
    namespace fs = std::filesystem;
    start();
    PuzzleLab* l = open_lab(0);
    TaskHandle none = l->qa_capture("01-hollow");
    EXPECT_FALSE(none.is_running()) << "no folder: nothing to wait for";
    // Two levels deep, with the outer one removed first, so the capture has to create the whole
    // path and not just the last folder.
    fs::path folder = fs::temp_directory_path() / ("qm-lab-qa-" + std::to_string(::getpid())) / "shots";
    fs::remove_all(folder.parent_path());
    l->snapshot_dir = folder.string();
    // Without a display the task must still end, or a headless walk would wait here for a frame
    // that never comes.
    ASSERT_TRUE(await(l->qa_capture("01-hollow")));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder / "01-hollow.png")) << "headless: no frame to save";
    EXPECT_TRUE(errors.empty());
    fs::remove_all(folder.parent_path());
}

} // namespace
} // namespace qm
