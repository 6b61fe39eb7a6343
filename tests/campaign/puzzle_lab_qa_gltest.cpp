// The lab's self-solver on the real GL renderer: each mechanism solved from a fresh entry
// leaves its shot, the whole viewport, in the solver's folder (and in $QM_CAPTURE_DIR).
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "engine/core/log.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing_campaign::reach;
using testing_campaign::Stage;

// Twenty of these steps make one second of game time, so the loop bound of 20 * 60 frames gives
// each solve at most 60 seconds of it.
constexpr double COARSE_STEP_S = 1.0 / 20.0;

class LabQaShots : public testing_support::HostFixture {};

TEST_F(LabQaShots, EachMechanismLeavesItsShot)
{
    // The shot column must match the file name the solver writes for that mechanism, because the
    // test loads folder/shot.png afterwards.
    struct Case {
        int mechanism;
        Stage opens_at;
        const char* shot;
    } cases[] = {
        {0, Stage::Parcel, "01-hollow"},   {1, Stage::Boards, "02-route"}, {2, Stage::Floor, "03-discs"},
        {3, Stage::Aligned, "04-reenact"}, {4, Stage::Linked, "05-loop"},  {5, Stage::BackDoor, "06-slots"},
    };
    // The process id keeps runs that overlap in time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("qm-lab-shots-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        open({"--ui-qa"});
        host->show_title();
        host->new_game();
        // The assignment below replaces the whole state, save path included, so the path is put
        // aside and restored.
        std::string path = host->state->save_path;
        *host->state = reach(c.opens_at);
        host->state->save_path = path;
        host->close_page();
        step();
        host->open_puzzle(c.mechanism);
        auto* lab = dynamic_cast<PuzzleLab*>(host->puzzle_lab.get());
        ASSERT_NE(lab, nullptr);
        // Set before the solver starts, since its steps write into this folder.
        lab->snapshot_dir = folder.string();
        TaskHandle solve = lab->qa_solve_current();
        // Coarse frames: the solver waits on game time, and fewer frames draw faster.
        for (int i = 0; i < 20 * 60 && solve.is_running(); ++i)
            step(1, COARSE_STEP_S);
        // Tells a solve that ran out of frames from one that ended with a failed check.
        ASSERT_FALSE(solve.is_running());
        EXPECT_FALSE(lab->qa_failed());
        EXPECT_TRUE(lab->m.solved[static_cast<std::size_t>(c.mechanism)]);
        fs::path shot = folder / (std::string(c.shot) + ".png");
        std::optional<Image> image = Image::load_png(shot.string());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width(), 1280);
        EXPECT_EQ(image->height(), 720);
        // With the variable unset nothing is copied. The "lab-qa-" prefix marks these shots in the
        // capture folder.
        if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
            fs::copy_file(shot, fs::path(dir) / ("lab-qa-" + std::string(c.shot) + ".png"),
                          fs::copy_options::overwrite_existing);
        // Closes this pass's host by hand, because the next pass opens another within the same
        // test.
        TearDown();
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace qm
