// The chapter model's second half: the walk's three steps in the route's order with its
// refusals, the door's four observations, the way back, the ribbon and the filing with the
// kept memory read within its table; every rule clears an older error and saves.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Follows the second half by its flags. joined allows the walk, whose third right step sets door;
// door allows the four observations; door and memory_exchange together allow return_shop, after
// which untie sets tag; tag and a resolved climax allow finish. Tests set the earlier flags by
// hand to enter at any point, and read the save through a second model to see what was written.
RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// Bypasses the rules on purpose, so a test can also build states out of order, such as
// memory_exchange without door.
RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

// The climax played by its own rules up to the choice, as its screen leaves it.
Climax climax_choosing()
{
    Climax c;
    // Fills the slots from first to last. Each piece is heard, matched with its own id and only
    // then placed in the slot that ORDER gives it.
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        int id = Climax::ORDER[static_cast<std::size_t>(slot)];
        c.listen(id);
        c.remember(id, id);
        c.place(id, slot);
    }
    c.splice();
    c.shift_track(1, 6);
    c.shift_track(2, 3);
    c.combine();
    c.reach_heartbeat();
    for (int i = 0; i < Climax::TAPS_NEEDED; ++i)
        c.tap();
    c.reveal_finished();
    // Stops one step short of resolved: the caller still has to call keep, which lets the finish
    // test see both sides of that step.
    EXPECT_EQ(c.stage, "choose");
    return c;
}

TEST(RainStateMemory, TheRouteInItsOrderOpensTheDoorAndEachStepIsSaved)
{
    RainState model = with_flags({"joined"});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(model.walk(RainState::ROUTE[static_cast<std::size_t>(i)]));
        EXPECT_EQ(model.route_step, i + 1);
        EXPECT_EQ(loaded_back().route_step, i + 1);
        // The door appears with the third step (i == 2) and not before.
        EXPECT_EQ(model.has("door"), i == 2);
    }
    EXPECT_TRUE(loaded_back().has("door"));
    // operator[] adds an empty note when the key is missing, so a missing note fails this check
    // and does not throw.
    EXPECT_FALSE(model.notes["door"].empty());
}

TEST(RainStateMemory, WalkRefusals)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int step;
        const char* material;
        const char* error;
    };
    // WRONG_STEP is for a wrong material at steps 0 to 2 once joined is set. Without joined, or
    // with a step of 3 or -1, the refusal is silent even for a real material. The range has to be
    // checked before the step is used as an index into ROUTE.
    const Case cases[] = {
        {"the wood at the first step", {"joined"}, 0, "wood", RainState::WRONG_STEP},
        {"the grass again at the second", {"joined"}, 1, "grass", RainState::WRONG_STEP},
        {"a material that is none", {"joined"}, 2, "stone", RainState::WRONG_STEP},
        {"before the sides are joined", {}, 0, "grass", ""},
        {"an edited save past the last step", {"joined"}, 3, "threshold", ""},
        {"a step count below the route", {"joined"}, -1, "grass", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        model.route_step = c.step;
        model.error = "an older rule's message";
        EXPECT_FALSE(model.walk(c.material));
        EXPECT_EQ(model.error, c.error) << "a silent refusal blanks the line";
        EXPECT_EQ(model.route_step, c.step);
        EXPECT_FALSE(model.has("door"));
    }
}

TEST(RainStateMemory, TheFourObservationsAtTheDoorOnly)
{
    RainState early = with_flags({"joined"});
    EXPECT_FALSE(early.inspect_memory("hand")) << "no door yet";
    EXPECT_FALSE(early.has("memory_hand"));

    RainState model = with_flags({"joined", "door"});
    std::vector<std::string> notes;
    for (const char* id : {"hand", "gap", "step", "bell"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(model.inspect_memory(id));
        // The flag is built from the id, so "hand" is stored as "memory_hand", for the note as
        // well.
        std::string flag = std::string("memory_") + id;
        EXPECT_TRUE(loaded_back().has(flag));
        ASSERT_FALSE(model.notes[flag].empty());
        notes.push_back(model.notes[flag]);
    }
    EXPECT_NE(notes[0], notes[1]);
    EXPECT_NE(notes[2], notes[3]);
    // Only the four exact ids count, in lower case. "exchange" matters most: accepted, it would
    // set memory_exchange, the flag return_shop reads as having been let in.
    for (const char* id : {"", "door", "Hand", "exchange", "ribbon"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(model.inspect_memory(id));
        EXPECT_FALSE(model.has(std::string("memory_") + id));
    }
}

TEST(RainStateMemory, BackInTheShopAndTheRibbonEachNeedTheStepBefore)
{
    RainState model = with_flags({"joined", "door"});
    EXPECT_FALSE(model.return_shop()) << "not let in yet";
    EXPECT_FALSE(model.untie()) << "not back yet";
    // Set by hand, as neither call before it can grant it. Both calls are then repeated in order,
    // since untie needs the returned flag that return_shop sets.
    model.flags["memory_exchange"] = true;
    EXPECT_TRUE(model.return_shop());
    EXPECT_TRUE(model.untie());
    RainState saved = loaded_back();
    EXPECT_TRUE(saved.has("returned"));
    EXPECT_TRUE(saved.has("tag"));
    EXPECT_NE(saved.notes["tag"].find("小满"), std::string::npos);

    // The flag for being let in is not enough by itself; return_shop needs door as well.
    RainState inside_only = with_flags({"memory_exchange"});
    EXPECT_FALSE(inside_only.return_shop()) << "an edited save let in without the door";
}

TEST(RainStateMemory, FinishWaitsForTheClimaxAndKeepsTheMemoryInItsNote)
{
    RainState model = with_flags({"tag"});
    // The climax stands at "choose", so tag alone is not enough and finish gives its message.
    model.climax = climax_choosing();
    EXPECT_FALSE(model.finish());
    EXPECT_EQ(model.error, RainState::UNRESOLVED_FILING);
    EXPECT_FALSE(model.has("filed"));

    // keep(1) settles the choice, and the same 1 then picks MEMORIES[1] for the note.
    ASSERT_TRUE(model.climax.keep(1));
    EXPECT_TRUE(model.finish());
    EXPECT_TRUE(model.error.empty());
    EXPECT_EQ(loaded_back().notes["filed"], RainState::FILED_NOTE_PREFIX + std::string(Climax::MEMORIES[1]));

    // A second filing is refused silently, and the old message is cleared all the same.
    model.error = "older";
    EXPECT_FALSE(model.finish()) << "filed once";
    EXPECT_EQ(model.error, "");

    // The reverse of the first case: the climax is resolved but tag is missing, and this refusal
    // carries no message.
    RainState untied = with_flags({});
    untied.climax.stage = "resolved";
    EXPECT_FALSE(untied.finish());
    EXPECT_EQ(untied.error, "");
}

TEST(RainStateMemory, AChoiceOutsideTheMemoriesFilesWithTheFallbackWords)
{
    // Values below and above the table, as a changed save might hold. Filing still succeeds:
    // kept_memory gives an empty string for them, and finish writes the fallback words in its
    // place.
    for (int choice : {-1, 3, 99, -7}) {
        SCOPED_TRACE(choice);
        RainState model = with_flags({"tag"});
        model.climax.stage = "resolved";
        model.climax.choice = choice;
        EXPECT_EQ(model.kept_memory(), "");
        ASSERT_TRUE(model.finish());
        EXPECT_EQ(model.notes["filed"], std::string(RainState::FILED_NOTE_PREFIX) + RainState::NO_KEPT_MEMORY);
    }
    // No flags and no resolved stage are set: kept_memory looks up the choice whatever the
    // progress.
    RainState model;
    for (int choice = 0; choice < Climax::MEMORY_COUNT; ++choice) {
        model.climax.choice = choice;
        EXPECT_EQ(model.kept_memory(), Climax::MEMORIES[static_cast<std::size_t>(choice)]);
    }
}

} // namespace
} // namespace qm
