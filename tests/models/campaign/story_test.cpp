// The campaign's story tables: the given words, the room remark ladder, the evidence body,
// and that every written text fits the box it is shown in.
#include "models/campaign/story.h"

#include "models/campaign/state_model.h"
#include "engine/io/json.h"

#include "models/campaign/campaign_progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;

// Compares Story's fixed texts with literals and size limits, then checks which text a game state
// picks. The splitter and the fit check below serve the table tests, while the ladder and body
// tests take a state from reach, change it and ask Story for its text. Ladder rows point at
// Story's own constants, so that test proves the choice of a line and not its wording.
std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The piece after the last newline is pushed before the return, so empty text gives one empty
    // line and "a\n" gives "a" and "". expect_fits relies on this to reject a trailing newline.
    while (true) {
        std::size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

// Every line has some text and at most max_chars characters.
void expect_fits(std::string_view text, std::size_t min_lines, std::size_t max_lines, std::size_t max_chars)
{
    EXPECT_TRUE(json::is_valid_utf8(text)) << text;
    auto lines = lines_of(text);
    EXPECT_GE(lines.size(), min_lines) << text;
    EXPECT_LE(lines.size(), max_lines) << text;
    for (const auto& line : lines) {
        EXPECT_FALSE(line.empty()) << text;
        // Counted in characters, not bytes: a common Chinese character takes three bytes in UTF-8,
        // so line.size() would give 66 for a line of 22.
        EXPECT_LE(json::utf8_length(line), max_chars) << line;
    }
}

TEST(Story, EvidenceTitlesAndSources)
{
    struct Case {
        const char* id;
        const char* title;
        const char* source;
    };
    // Rows stand in the order of Story::EVIDENCE, because the loop compares both tables index by
    // index. Moving an entry there means moving it here.
    const Case cases[] = {
        {"pause", "空下来的两拍", "唱片 01 / 33 转 / 细针"},
        {"musicbox", "旧音乐盒", "档案角 / 留存的试听"},
        {"knock", "雨里的三下敲击", "唱片 02 / 环境声"},
        {"response", "落在空拍里的声音", "两张唱片 / 第二张后移一拍"},
        {"photo", "照片里的空位", "旧抽屉 / 背面有字"},
        {"memory", "同一个音乐盒", "照片与实物 / 刻痕吻合"},
    };
    // An assert, not an expect: the loop indexes EVIDENCE by this table's size, and a shorter
    // EVIDENCE would be read past its end.
    ASSERT_EQ(Story::EVIDENCE.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(Story::EVIDENCE[i].id, c.id) << "table order";
        const Story::EvidenceText* entry = Story::evidence(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->title, c.title);
        EXPECT_EQ(entry->source, c.source);
        // Two lines: the journal's description, the evidence page's right column beside the photo.
        expect_fits(entry->body, 2, 2, 22);
    }
    // An id without a row gives null and not a placeholder entry, so a caller must check before
    // reading a field.
    EXPECT_EQ(Story::evidence("first_habit"), nullptr);
    EXPECT_EQ(Story::evidence(""), nullptr);
}

TEST(Story, EvidenceBodiesCarryTheirDetails)
{
    // The words are substrings the body must keep; the rest may be reworded freely. The match is
    // by exact bytes, so "M，J" needs the full-width comma.
    struct Case {
        const char* id;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {"pause", {"第四拍", "两拍", "两个音"}},
        {"musicbox", {"M，J", "机芯", "试听", "两拍"}},
        {"knock", {"两短一长", "雨", "桌沿"}},
        {"response", {"空拍", "同一个房间"}},
        {"photo", {"琴凳", "音乐盒", "小满", "别急", "我等你"}},
        {"memory", {"机芯", "门", "后室"}},
    };
    for (const auto& c : cases)
        for (const char* word : c.words)
            EXPECT_NE(Story::evidence(c.id)->body.find(word), std::string_view::npos) << c.id << " lacks " << word;
}

TEST(Story, MemoryDetails)
{
    struct Case {
        const char* id;
        const char* title;
    };
    const Case cases[] = {{"keys", "停在第四拍"}, {"stool", "脚还够不到地"}, {"hand", "三下，很轻"}};
    for (const auto& c : cases) {
        const Story::MemoryText* entry = Story::memory(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->title, c.title);
        // The memory page's right column, beside the photograph.
        expect_fits(entry->body, 4, 5, 14);
    }
    EXPECT_EQ(Story::memory("face"), nullptr);
}

TEST(Story, RewardNotes)
{
    // The set compares the views by content, so two notes with equal text collide even when they
    // are stored apart.
    std::set<std::string_view> seen;
    for (int i = 0; i < 6; ++i) {
        std::string_view note = Story::reward_note(i);
        // One line of the toast, 341 units wide at size 17.
        expect_fits(note, 1, 1, 17);
        EXPECT_TRUE(seen.insert(note).second) << note;
        EXPECT_EQ(note, Story::REWARD_NOTES[static_cast<std::size_t>(i)]);
    }
    // Valid indices are 0 to 5. One step outside on either side gives an empty view.
    EXPECT_TRUE(Story::reward_note(-1).empty());
    EXPECT_TRUE(Story::reward_note(6).empty());
}

TEST(Story, RoomLinesFitTheRemarkLine)
{
    // Three single lines plus four tables of three rooms make 15 entries, so the set below must
    // also hold 15. Two rooms sharing a line within one table would fail too.
    std::vector<std::string_view> all = {Story::MEMORY_RETURNED_LINE, Story::CORE_INSTALLED_LINE,
                                         Story::A_REPAIRED_LINE};
    for (const auto* lines :
         {&Story::FINISHED_LINES, &Story::MEMORY_UNLOCKED_LINES, &Story::DAY_TWO_LINES, &Story::OPENING_LINES})
        all.insert(all.end(), {lines->counter, lines->workbench, lines->archive});
    std::set<std::string_view> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size()) << "a remark line is repeated";
    for (auto line : all)
        expect_fits(line, 1, 1, 21);
}

// One expected rung of the ladder. With per_room set, each room has its own line; with it null,
// every_room is expected in the three rooms tried. setup changes the state after reach has built
// it.
struct RoomCase {
    const char* name;
    Stage stage;
    std::function<void(StateModel&)> setup;
    const Story::RoomLines* per_room; // or
    std::string_view every_room;
};

TEST(Story, RoomLineLadder)
{
    // A callable that does nothing, because calling an empty std::function throws
    // std::bad_function_call.
    auto none = [](StateModel&) {};
    // The last row erases the memory_returned flag from a finished state and still expects the
    // finished lines, so that rung must not depend on the flag.
    const RoomCase cases[] = {
        {"opening", Stage::Fresh, none, &Story::OPENING_LINES, {}},
        {"before the first record", Stage::NeedleBox, none, &Story::OPENING_LINES, {}},
        {"first record", Stage::FirstRecord, none, nullptr, Story::A_REPAIRED_LINE},
        {"day two wins over the first record", Stage::DayTwo, none, &Story::DAY_TWO_LINES, {}},
        {"linked", Stage::Linked, none, &Story::MEMORY_UNLOCKED_LINES, {}},
        {"core", Stage::CoreInstalled, none, nullptr, Story::CORE_INSTALLED_LINE},
        {"named", Stage::Named, none, nullptr, Story::MEMORY_RETURNED_LINE},
        {"finished wins over the name", Stage::Finished, none, &Story::FINISHED_LINES, {}},
        {"finished with the note rewritten",
         Stage::Finished,
         [](StateModel& s) { s.flags.erase("memory_returned"); },
         &Story::FINISHED_LINES,
         {}},
    };
    for (const auto& c : cases) {
        // Built anew for each row, since setup may change it.
        StateModel s = reach(c.stage);
        c.setup(s);
        if (c.per_room) {
            EXPECT_EQ(Story::room_line(s, "counter"), c.per_room->counter) << c.name;
            EXPECT_EQ(Story::room_line(s, "workbench"), c.per_room->workbench) << c.name;
            EXPECT_EQ(Story::room_line(s, "archive"), c.per_room->archive) << c.name;
            // RoomLines is read here for three rooms only; the memory room borrows the counter's
            // line.
            EXPECT_EQ(Story::room_line(s, "memory"), c.per_room->counter) << c.name;
        } else {
            for (const char* room : {"counter", "workbench", "archive"})
                EXPECT_EQ(Story::room_line(s, room), c.every_room) << c.name << " " << room;
        }
    }
}

TEST(Story, EvidenceBody)
{
    // Two of the three memory details are observed first, and the body must still be the table's.
    // Only the third, "hand", switches it to the recollection, so a partial count must not trigger
    // the change.
    StateModel s = reach(Stage::MemoryStarted);
    s.observe_memory("keys");
    s.observe_memory("stool");
    EXPECT_EQ(Story::evidence_body(s, "memory"), Story::evidence("memory")->body);
    EXPECT_EQ(Story::evidence_body(s, "photo"), Story::evidence("photo")->body);
    s.observe_memory("hand");
    EXPECT_EQ(Story::evidence_body(s, "memory"), Story::MEMORY_RECOLLECTION);
    // The recollection replaces the body of "memory" alone; other evidence keeps its table text.
    EXPECT_EQ(Story::evidence_body(s, "photo"), Story::evidence("photo")->body);
    // Where evidence gives null for an unknown id, evidence_body gives a sentence that can be
    // shown.
    EXPECT_EQ(Story::evidence_body(s, "old_clue"), "这页暂时没有更多内容");
    // It takes the place of an evidence body, so it has the same limits of two lines and 22
    // characters.
    expect_fits(Story::MEMORY_RECOLLECTION, 2, 2, 22);
    EXPECT_EQ(Story::UNKNOWN_TITLE, "旧线索");
    EXPECT_EQ(Story::UNKNOWN_SOURCE, "旧版调查记录");
}

} // namespace
} // namespace qm
