// Test helper: a campaign model brought to a named point of the story through its own
// rules, in the order a player meets them.
#pragma once

#include "models/campaign/state_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm::testing_campaign {

// Builds a campaign state for a test by playing the story forward instead of assigning its fields.
// The enumerators double as step counts: reach() starts from a new StateModel and runs as many
// entries of its step list as the stage's value, so Fresh (0) runs none and Boards (2) runs the
// parcel and mechanism 0. A new stage therefore needs its step at the same place in the list.
enum class Stage {
    Fresh,
    Parcel,
    Boards,     // mechanism 0
    Floor,      // mechanism 1
    SleeveLock, // mechanism 2
    NeedleBox,
    FirstRecord, // "a_repaired"
    BoxMatched,
    DayTwo,
    Knock,
    Aligned,
    Drawer,   // mechanism 3
    Linked,   // "memory_unlocked"
    BackDoor, // mechanism 4
    Lift,     // mechanism 5
    CoreInstalled,
    MemoryStarted,
    MemoryComplete,
    Named,
    Finished,
};

inline StateModel reach(Stage stage)
{
    // Entry i takes the model from stage i to stage i + 1, so the order here has to match the
    // enumerators.
    const std::vector<std::function<bool(StateModel&)>> steps = {
        [](StateModel& s) { return s.mark("parcel"); },
        [](StateModel& s) { return s.complete_puzzle(0); },
        [](StateModel& s) { return s.complete_puzzle(1); },
        [](StateModel& s) { return s.complete_puzzle(2); },
        [](StateModel& s) { return s.mark("needle_box"); },
        [](StateModel& s) {
            s.mark("sleeve");
            s.rpm = 33;
            s.needle = 1;
            // save_fragment answers with a message. rfind with position 0 looks at the very start,
            // so this is a prefix test.
            return s.save_fragment("a", 6.0).rfind("已记录", 0) == 0;
        },
        [](StateModel& s) { return s.match_musicbox(1); },
        [](StateModel& s) { return s.close_day(); },
        [](StateModel& s) {
            s.environment = true;
            return s.save_fragment("b", 6.0).rfind("已记录", 0) == 0;
        },
        [](StateModel& s) {
            s.offset = 1;
            return s.save_fragment("compare", 6.0).rfind("已记录", 0) == 0;
        },
        [](StateModel& s) { return s.complete_puzzle(3); },
        [](StateModel& s) { return s.link_evidence("photo", "musicbox"); },
        [](StateModel& s) { return s.complete_puzzle(4); },
        [](StateModel& s) { return s.complete_puzzle(5); },
        [](StateModel& s) { return s.install_core(); },
        [](StateModel& s) { return s.mark("memory_started"); },
        [](StateModel& s) { return s.observe_memory("keys") && s.observe_memory("stool") && s.observe_memory("hand"); },
        [](StateModel& s) { return s.remember_as(0); },
        [](StateModel& s) { return s.finish_chapter(); },
    };
    StateModel s;
    // EXPECT_TRUE does not stop the run: after a refused step the later ones are still tried and
    // the model is still returned.
    for (int i = 0; i < static_cast<int>(stage); ++i)
        EXPECT_TRUE(steps[static_cast<std::size_t>(i)](s)) << "progress step " << i + 1 << " was refused";
    return s;
}

} // namespace qm::testing_campaign
