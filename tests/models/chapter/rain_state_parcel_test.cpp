// The parcel's unwrapping rules: the refusals, one step at a time with a save after each,
// and the opening with its note.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qm {
namespace {

// Reads the save file into a new model, so a test compares what reached the disk and not what its
// own model still holds in memory. A failed load is reported here but does not stop the caller.
RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// The states are set field by field, since mark would save and spoil the last check. That check
// also needs a data folder with no save in it when the test starts.
TEST(RainStateParcel, RefusalsChangeNothingAndLeaveNoErrorText)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int parcel_step;
        int step;
    };
    const Case cases[] = {
        {"not lifted", {}, 0, 0},
        {"not lifted, later step", {}, 1, 1},
        {"out of order: ahead", {"lifted"}, 0, 1},
        {"out of order: behind (a repeat)", {"lifted"}, 1, 0},
        {"past the last step", {"lifted"}, 3, 3},
        {"negative", {"lifted"}, 0, -1},
        {"already open", {"lifted", "parcel"}, 2, 2},
        {"open and unwrapped", {"lifted", "parcel"}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model;
        for (const char* f : c.flags)
            model.flags[f] = true;
        model.parcel_step = c.parcel_step;
        // With a text already there, a refusal that clears the error shows up as well as one that
        // writes its own.
        model.error = "earlier";
        const Json before = model.data();
        EXPECT_FALSE(model.accepts_parcel_step(c.step));
        EXPECT_FALSE(model.manipulate_parcel(c.step));
        EXPECT_EQ(model.data(), before);
        EXPECT_EQ(model.error, "earlier");
        EXPECT_FALSE(std::filesystem::exists(model.file())) << "a refusal writes nothing";
    }
}

TEST(RainStateParcel, EachStepSavesAndTheLastOpensTheParcelWithItsNote)
{
    RainState model;
    model.mark("lifted");
    // parcel_step counts the steps done and so is also the number of the step due next: after step
    // 0 it is 1. Step 2 is left out of the loop because it opens the parcel too.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(model.accepts_parcel_step(step));
        ASSERT_TRUE(model.manipulate_parcel(step));
        EXPECT_EQ(model.parcel_step, step + 1);
        EXPECT_FALSE(model.has("parcel"));
        RainState on_disk = loaded_back();
        EXPECT_EQ(on_disk.parcel_step, step + 1) << "saved at once";
        EXPECT_FALSE(model.manipulate_parcel(step)) << "the same step twice";
    }
    ASSERT_TRUE(model.manipulate_parcel(2));
    EXPECT_EQ(model.parcel_step, 3);
    EXPECT_TRUE(model.has("parcel"));
    EXPECT_EQ(model.notes["parcel"], RainState::PARCEL_NOTE);
    RainState on_disk = loaded_back();
    EXPECT_EQ(on_disk.parcel_step, 3);
    EXPECT_TRUE(on_disk.has("parcel"));
    EXPECT_TRUE(on_disk.has("lifted"));
    EXPECT_EQ(on_disk.notes["parcel"], RainState::PARCEL_NOTE);
    EXPECT_FALSE(model.manipulate_parcel(3));
}

TEST(RainStateParcel, AResumedGameTakesTheStepItReached)
{
    {
        // This model is gone before the next one loads, so only the file carries the progress
        // over.
        RainState first;
        first.mark("lifted");
        ASSERT_TRUE(first.manipulate_parcel(0));
    }
    RainState resumed = loaded_back();
    EXPECT_EQ(resumed.parcel_step, 1);
    EXPECT_EQ(resumed.objective(), "向下拉下右侧松开的绳圈");
    EXPECT_FALSE(resumed.manipulate_parcel(0));
    EXPECT_TRUE(resumed.manipulate_parcel(1));
}

TEST(RainStateParcel, OpeningNeedsTheLiftAndAllThreeSteps)
{
    struct Case {
        bool lifted;
        int parcel_step;
        bool opens;
    };
    const Case cases[] = {{true, 3, true}, {true, 2, false}, {false, 3, false}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lifted << " " << c.parcel_step);
        RainState model;
        // A false is stored under its key here, so the third case also shows that a flag that is
        // present but false does not count as lifted.
        model.flags["lifted"] = c.lifted;
        model.parcel_step = c.parcel_step;
        EXPECT_EQ(model.open_parcel(), c.opens);
        EXPECT_EQ(model.has("parcel"), c.opens);
        // count looks the note up without adding it, where operator[] would create an empty one.
        EXPECT_EQ(model.notes.count("parcel") != 0, c.opens);
    }
}

} // namespace
} // namespace qm
