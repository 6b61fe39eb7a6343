// The chapter model's turntable rules: the speed step, what hearing each recording
// records under which flags, the alignment, the start position's wrap and the repair
// clip's six lines.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace qm {
namespace {

// EXPECT is used because GoogleTest's ASSERT macros do not compile in a function that returns a
// value. After a failed load the caller still gets the model and its own checks go on.
RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// Writes the map directly instead of calling mark(), so no note is stored and nothing is saved
// here. What a test finds in the notes afterwards comes from the call under test.
RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

TEST(RainStateSync, SpeedStepIsTheNearestWholeStepClamped)
{
    struct Case {
        double speed;
        int step;
    };
    // The step is speed / 5 rounded to the nearest whole, halves going up, then held to 0..20:
    // 62.5 / 5 = 12.5 gives 13, 67.4 / 5 = 13.48 gives 13, and 250 / 5 = 50 gives 20. The 2.5 and
    // 62.5 rows would fail under rounding half to even. NaN needs its own handling, since
    // converting it to int is undefined.
    const Case cases[] = {
        {0.0, 0},
        {2.4, 0},
        {2.5, 1},
        {62.5, 13},
        {64.9, 13},
        {65.0, 13},
        {67.4, 13},
        {67.5, 14},
        {97.5, 20},
        {100.0, 20},
        {250.0, 20},
        {-40.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        RainState model;
        model.speed = c.speed;
        EXPECT_EQ(model.speed_step(), c.step) << c.speed;
        EXPECT_EQ(model.shown_speed(), c.step * 5) << c.speed;
    }
}

TEST(RainStateSync, AlignedOnlyAtSixtyFiveAndTheThirdStart)
{
    struct Case {
        double speed;
        int offset;
        bool aligned;
    };
    // Alignment is judged on the rounded step, not the raw speed: 63 / 5 = 12.6 and 67.4 / 5 =
    // 13.48 both land on step 13, while 60 and 70 give 12 and 14. Offsets count from zero, so 2 is
    // the third start.
    const Case cases[] = {
        {65, 2, true},  {63, 2, true},  {67.4, 2, true}, {60, 2, false}, {70, 2, false},
        {65, 0, false}, {65, 1, false}, {65, 3, false},  {0, 2, false},
    };
    for (const Case& c : cases) {
        RainState model;
        model.speed = c.speed;
        model.record_offset = c.offset;
        EXPECT_EQ(model.aligned(), c.aligned) << c.speed << " / " << c.offset;
    }
}

TEST(RainStateSync, HearRecordsByModeAndFlags)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        double speed;
        int offset;
        const char* mode;
        bool result;
        const char* marked; // the flag it sets, or null
    };
    // A true result does not mean that a flag was set. The "middle" rows return true once
    // "repaired" holds, but "joined" is marked only with "low", "high", step 13 and start 2
    // together. "bell" returns false even with "parcel", "repaired" and "joined" set.
    const std::vector<Case> cases = {
        {"melody before the parcel is open", {}, 0, 0, "first", false, nullptr},
        {"melody once the parcel is open", {"parcel"}, 0, 0, "first", true, "melody"},
        {"route before joining", {"repaired", "low", "high"}, 65, 2, "route", false, nullptr},
        {"route once joined", {"joined"}, 0, 0, "route", true, "route_heard"},
        {"bell records nothing", {"parcel", "repaired", "joined"}, 65, 2, "bell", false, nullptr},
        {"unknown mode", {"repaired"}, 65, 2, "attic", false, nullptr},
        {"dark side before repair", {"parcel"}, 0, 0, "low", false, nullptr},
        {"light side before repair", {"parcel"}, 0, 0, "high", false, nullptr},
        {"both together before repair", {"parcel", "low", "high"}, 65, 2, "middle", false, nullptr},
        {"dark side", {"repaired"}, 0, 0, "low", true, "low"},
        {"light side", {"repaired"}, 0, 0, "high", true, "high"},
        {"together before either side", {"repaired"}, 65, 2, "middle", true, nullptr},
        {"together after the dark side only", {"repaired", "low"}, 65, 2, "middle", true, nullptr},
        {"together out of step", {"repaired", "low", "high"}, 60, 2, "middle", true, nullptr},
        {"together from the wrong start", {"repaired", "low", "high"}, 65, 3, "middle", true, nullptr},
        {"together in step", {"repaired", "low", "high"}, 65, 2, "middle", true, "joined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        model.speed = c.speed;
        model.record_offset = c.offset;
        RainState::FlagMap before = model.flags;
        EXPECT_EQ(model.hear(c.mode), c.result);
        // Built from the flags before the call, so comparing the whole map at the end also catches
        // a flag that was set or lost unexpectedly.
        RainState::FlagMap expected = before;
        if (c.marked) {
            expected[c.marked] = true;
            // Has to be an ASSERT: the next line calls at() on the same key.
            ASSERT_TRUE(model.notes.find(c.marked) != model.notes.end());
            EXPECT_FALSE(model.notes.at(c.marked).empty());
            // The mark saved.
            RainState on_disk = loaded_back();
            // Each marking row sets a different flag, and the save left by an earlier row does not
            // hold it, so finding it here proves that this call to hear() saved.
            EXPECT_TRUE(on_disk.has(c.marked));
        }
        EXPECT_EQ(model.flags, expected);
    }
}

TEST(RainStateSync, EachHeardRecordingKeepsItsOwnNote)
{
    RainState model = with_flags({"parcel", "repaired"});
    model.speed = 65;
    model.record_offset = 2;
    // The order matters: "middle" marks "joined" only after "low" and "high", and "route" is
    // refused until "joined" is set. The speed and start chosen above are what let "middle" count
    // as aligned.
    for (const char* mode : {"first", "low", "high", "middle", "route"})
        ASSERT_TRUE(model.hear(mode)) << mode;
    EXPECT_EQ(model.notes.at("melody"), RainState::MELODY_NOTE);
    // The notes say what each recording holds.
    EXPECT_NE(model.notes.at("low").find("脚步"), std::string::npos);
    EXPECT_NE(model.notes.at("high").find("门铃"), std::string::npos);
    EXPECT_NE(model.notes.at("joined").find("重合"), std::string::npos);
    EXPECT_NE(model.notes.at("route_heard").find("铃"), std::string::npos);
    std::vector<std::string> distinct;
    for (const char* id : {"melody", "low", "high", "joined", "route_heard"}) {
        // Each note is compared with those gathered before it, so every pair among the five is
        // covered.
        EXPECT_EQ(std::count(distinct.begin(), distinct.end(), model.notes.at(id)), 0) << id;
        distinct.push_back(model.notes.at(id));
    }
}

TEST(RainStateSync, SetOffsetWrapsAndSaves)
{
    struct Case {
        int value;
        int stored;
    };
    // There are four starts, 0 to 3, and values wrap both ways: 9 becomes 1 and -1 becomes 3. A
    // plain % 4 is not enough, because in C++ it leaves -1 as -1.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {5, 1}, {9, 1}, {-1, 3}, {-4, 0}};
    for (const Case& c : cases) {
        RainState model;
        // No row expects 2, so a set_offset() that left the field alone would fail each of them.
        model.record_offset = 2;
        model.set_offset(c.value);
        EXPECT_EQ(model.record_offset, c.stored) << c.value;
        EXPECT_EQ(loaded_back().record_offset, c.stored) << c.value;
    }
}

TEST(RainStateSync, SyncFeedbackLines)
{
    struct Case {
        std::vector<const char*> flags;
        double speed;
        int offset;
        const char* line;
    };
    const char* NOT_HEARD = "请先分别完整试听深色侧和浅色侧的录音";
    const char* SPEED_UP = "敲击间隔不一致：浅色侧节奏偏慢，间隔偏长，需要加速";
    const char* SLOW_DOWN = "敲击间隔不一致：浅色侧节奏偏快，间隔偏短，需要减速";
    const char* LATER = "敲击节奏已一致，但浅色侧提前开始了，需要向后调整起点";
    const char* EARLIER = "敲击节奏已一致，但浅色侧开始偏晚，需要向前调整起点";
    const char* DONE = "敲击节奏与起点已都合上，可以合起来听完整段了！";
    // The checks run in a fixed order: both sides heard, then speed, then start. At speed 100 with
    // start 0 both settings are off, yet only the speed line is given. With the speed right,
    // starts 0 and 1 ask for a later start and 3 for an earlier one.
    const std::vector<Case> cases = {
        {{}, 65, 2, NOT_HEARD},
        {{"low"}, 65, 2, NOT_HEARD},
        {{"high"}, 65, 2, NOT_HEARD},
        {{"low", "high"}, 0, 2, SPEED_UP},
        {{"low", "high"}, 60, 2, SPEED_UP},
        {{"low", "high"}, 70, 2, SLOW_DOWN},
        {{"low", "high"}, 100, 0, SLOW_DOWN},
        {{"low", "high"}, 65, 0, LATER},
        {{"low", "high"}, 65, 1, LATER},
        {{"low", "high"}, 65, 3, EARLIER},
        {{"low", "high"}, 65, 2, DONE},
        // A saved speed between steps reads as the step the turntable plays.
        {{"low", "high"}, 62.5, 2, DONE},
        {{"low", "high"}, 67.5, 2, SLOW_DOWN},
        {{"low", "high"}, 62.4, 2, SPEED_UP},
    };
    for (const Case& c : cases) {
        RainState model = with_flags(c.flags);
        model.speed = c.speed;
        model.record_offset = c.offset;
        EXPECT_EQ(model.sync_feedback(), c.line) << c.speed << " / " << c.offset;
        // The clip's word and the rule agree.
        if (model.has("low") && model.has("high")) {
            // Compared only when both sides were heard, because aligned() does not look at flags:
            // at 65 / 2 with nothing heard it is true while the clip still asks for listening.
            EXPECT_EQ(model.sync_feedback() == DONE, model.aligned()) << c.speed << " / " << c.offset;
        }
    }
}

} // namespace
} // namespace qm
