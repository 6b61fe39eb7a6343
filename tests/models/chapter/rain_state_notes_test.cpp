// The journal's rules of the chapter model: each note's title and view (the fixed rows, both
// tables, the "memory_" ids and an unknown id), the notes' order during play and after a
// save whose keys are out of story order, and the hint ladder's table and its one save.
#include "models/chapter/rain_state.h"

#include "engine/io/json.h"
#include "engine/io/safe_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

std::vector<std::string> ids_of(const std::vector<RainState::NoteEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.id);
    return out;
}

TEST(RainStateNotes, EachNoteHasItsTitleAndView)
{
    struct Case {
        const char* id;
        const char* title;
        const char* view;
    };
    const Case cases[] = {
        // The fixed rows.
        {"door", "回忆，门前", "memory"},
        {"memory_hand", "回忆，扶门的手", "memory"},
        {"memory_gap", "回忆，留出的门缝", "memory"},
        {"memory_step", "回忆，门槛", "memory"},
        {"memory_bell", "回忆，半声风铃", "memory"},
        {"next_hint", "取件签背面，三号柜", "ending"},
        {"kept_memory", "放进封套的记忆", "climax"},
        {"overload_recorded", "母盒里的新唱片，过载", "overload"},
        // An id of the memory that no table names still opens the memory.
        {"memory_rain", "店内记录，memory_rain", "memory"},
        // Outside every table.
        {"xyz", "店内记录，xyz", "room"},
        {"", "店内记录，", "room"},
        {"photo_window", "店内记录，photo_window", "room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RainState::note_title(c.id), c.title);
        EXPECT_EQ(RainState::note_view(c.id), c.view);
    }
    // Every row of the two tables.
    for (const auto& [id, title] : RainState::NOTE_TITLES) {
        SCOPED_TRACE(id);
        EXPECT_EQ(RainState::note_title(id), title);
    }
    for (const auto& [id, view] : RainState::NOTE_VIEWS) {
        SCOPED_TRACE(id);
        EXPECT_EQ(RainState::note_view(id), view);
    }
    EXPECT_EQ(RainState::note_title("photo_back"), "照片背面");
    EXPECT_EQ(RainState::note_view("memory_exchange"), "memory");
    EXPECT_EQ(RainState::note_title("memory_exchange"), "门边的回忆");
}

TEST(RainStateNotes, EntriesFollowTheNotesInTheOrderFirstWritten)
{
    RainState model;
    EXPECT_TRUE(model.entered_notes().empty());
    model.mark("photo_back", "背面有两行字。");
    model.mark("parcel", "包裹里有一张唱片。");
    model.mark("xyz", "一张便条。");
    model.mark("lifted");                                 // a flag without a note is no entry
    model.mark("photo_back", "背面的两行字被水晕开了。"); // rewritten: keeps its place
    std::vector<RainState::NoteEntry> entries = model.entered_notes();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (RainState::NoteEntry{"photo_back", "照片背面", "背面的两行字被水晕开了。", "photo"}));
    EXPECT_EQ(entries[1], (RainState::NoteEntry{"parcel", "湿纸包裹", "包裹里有一张唱片。", "parcel"}));
    EXPECT_EQ(entries[2], (RainState::NoteEntry{"xyz", "店内记录，xyz", "一张便条。", "room"}));
}

TEST(RainStateNotes, AfterALoadTheFilesKeyOrderHolds)
{
    RainState model;
    model.mark("parcel", "包裹。");
    model.mark("box", "木盒。");
    ASSERT_TRUE(model.save());

    // The file's notes rewritten with their keys out of story order.
    std::string bytes;
    ASSERT_TRUE(SafeFile::read(model.file(), bytes));
    Json d = *json::parse(bytes);
    Json notes = Json::object();
    for (const char* id : {"shelf", "kept_memory", "parcel", "door", "box"})
        notes[id] = std::string("记录 ") + id;
    d["notes"] = notes;
    ASSERT_TRUE(SafeFile::write(model.file(), json::dump(d)).ok);

    RainState loaded;
    ASSERT_TRUE(loaded.load_save());
    EXPECT_EQ(ids_of(loaded.entered_notes()),
              (std::vector<std::string>{"shelf", "kept_memory", "parcel", "door", "box"}));
    // A note written after the load goes last, and the next save keeps the order.
    loaded.mark("letter", "纸条。");
    RainState again;
    ASSERT_TRUE(again.load_save());
    EXPECT_EQ(ids_of(again.entered_notes()),
              (std::vector<std::string>{"shelf", "kept_memory", "parcel", "door", "box", "letter"}));
    EXPECT_EQ(again.entered_notes()[1].view, "climax");
}

TEST(RainStateHints, TheTableHoldsThreeShortHintsPerRow)
{
    std::set<std::string> seen;
    for (const RainState::HintRow& row : RainState::HINTS) {
        EXPECT_NE(row.set[0], nullptr);
        for (const char* hint : row.hints) {
            ASSERT_NE(hint, nullptr);
            std::string h = hint;
            SCOPED_TRACE(h);
            EXPECT_TRUE(seen.insert(h).second) << "every hint is its own";
            EXPECT_TRUE(h.ends_with("。"));
            int sentences = 0;
            for (std::size_t at = h.find("。"); at != std::string::npos; at = h.find("。", at + 1))
                ++sentences;
            EXPECT_LE(sentences, 2) << "one or two sentences";
        }
    }
    EXPECT_EQ(seen.size(), 21u);
}

TEST(RainStateHints, TheFirstRowThatHoldsGivesTheHints)
{
    struct Case {
        std::vector<const char*> flags;
        int row; // -1: the objective three times
    };
    const Case cases[] = {
        {{}, -1},
        {{"parcel"}, 0},
        {{"parcel", "box"}, -1},
        {{"parcel", "box", "score"}, 1},
        {{"parcel", "box", "score", "shelf"}, -1},
        {{"parcel", "box", "score", "shelf", "second"}, 2},
        {{"parcel", "box", "score", "shelf", "second", "loosened"}, 3},
        {{"parcel", "box", "score", "shelf", "second", "loosened", "repaired"}, 4},
        {{"parcel", "box", "score", "shelf", "second", "repaired", "joined"}, 5},
        {{"parcel", "box", "score", "shelf", "second", "repaired", "joined", "door"}, 6},
        {{"parcel", "box", "score", "shelf", "second", "repaired", "joined", "door", "memory_exchange"}, -1},
        // A row is chosen by its flags alone: the melody box's row while the box is shut.
        {{"parcel", "joined"}, 0},
    };
    for (const Case& c : cases) {
        RainState model;
        for (const char* f : c.flags)
            model.flags[f] = true;
        SCOPED_TRACE(model.objective());
        std::array<std::string, 3> hints = model.hints();
        for (int level = 0; level < 3; ++level) {
            if (c.row < 0) {
                EXPECT_EQ(hints[level], model.objective());
            } else {
                EXPECT_EQ(hints[level], RainState::HINTS[c.row].hints[level]);
            }
        }
    }
}

TEST(RainStateHints, ClimbingLogsTheRungsHintAndSavesOnce)
{
    RainState model;
    model.flags["parcel"] = true;
    const auto& row = RainState::HINTS[0];
    struct Step {
        bool restart;
        int level;
        std::size_t logged;
    };
    const Step steps[] = {{true, 1, 1}, {false, 2, 2}, {false, 3, 3}, {false, 3, 3}, {true, 1, 4}};
    for (const Step& s : steps) {
        std::string hint = model.climb_hint(s.restart, "shelf");
        EXPECT_EQ(model.hint_level, s.level);
        EXPECT_EQ(hint, row.hints[s.level - 1]);
        EXPECT_EQ(model.event_log.size(), s.logged);
        EXPECT_EQ(model.event_log.back(), (RainState::Event{"shelf", hint, "hint"}));
        RainState saved;
        ASSERT_TRUE(saved.load_save());
        EXPECT_EQ(saved.hint_level, s.level) << "the rung is saved even when its hint is not logged again";
        EXPECT_EQ(saved.event_log, model.event_log);
    }
    // A level out of range from an older model climbs from where the ladder can stand.
    model.hint_level = 7;
    model.climb_hint(false, "shelf");
    EXPECT_EQ(model.hint_level, 3);
    model.hint_level = -2;
    model.climb_hint(false, "shelf");
    EXPECT_EQ(model.hint_level, 1);
}

} // namespace
} // namespace qm
