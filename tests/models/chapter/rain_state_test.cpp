// The chapter model: flags and notes, the event log's clamps and caps, lesson progress, the
// guide line, the constant tables, and long random play that must always stay saveable.
#include "models/chapter/rain_state.h"

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qm {
namespace {

// The count is in units, not bytes: 600 of "雨" is 600 code points but 1800 bytes. A count of zero
// gives an empty string.
std::string repeat(std::string_view unit, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

TEST(RainStateFlags, HasCountsOnlyStoredTrue)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // is the model passed in and loaded_back(), which is a free function.
        void (*setup)(RainState&);
        bool expected;
    };
    const Case cases[] = {
        {"never marked", [](RainState&) {}, false},
        {"stored false", [](RainState& m) { m.flags["letter"] = false; }, false},
        {"other flag marked", [](RainState& m) { m.mark("parcel"); }, false},
        {"marked", [](RainState& m) { m.mark("letter"); }, true},
        {"marked then loaded",
         [](RainState& m) {
             // The marked model is then replaced whole by one read from disk, so the true result
             // can only come from what mark() saved.
             m.mark("letter");
             m = loaded_back();
         },
         true},
    };
    for (const Case& c : cases) {
        RainState model;
        c.setup(model);
        EXPECT_EQ(model.has("letter"), c.expected) << c.name;
    }
}

TEST(RainStateFlags, MarkKeepsOrReplacesNoteAndSaves)
{
    RainState model;
    model.mark("letter", "纸条上写着三号柜。");
    model.mark("parcel", "包裹是湿的。");
    // Marking again without a note must leave the stored one alone; only a call that brings a new
    // text replaces it, as the next mark() shows.
    model.mark("letter");
    EXPECT_EQ(model.notes.at("letter"), "纸条上写着三号柜。");
    model.mark("letter", "纸条背面还有一行字。");
    EXPECT_EQ(model.notes.at("letter"), "纸条背面还有一行字。");
    // A replaced note keeps its first place in the journal.
    ASSERT_EQ(model.notes.size(), 2u);
    EXPECT_EQ(model.notes.begin()->first, "letter");

    RainState back = loaded_back();
    EXPECT_TRUE(back.has("letter"));
    EXPECT_TRUE(back.has("parcel"));
    EXPECT_EQ(back.notes.at("letter"), "纸条背面还有一行字。");
    EXPECT_EQ(back.notes.begin()->first, "letter");
}

TEST(RainStateEvents, TextAndViewAreClampedInCodePoints)
{
    struct Case {
        const char* name;
        std::string view;
        std::string description;
        std::string expected_view;
        std::string expected_text;
    };
    const std::string emoji = "\xF0\x9F\x8C\xA7"; // U+1F327, four bytes
    // Text is held to 500 code points and the view to 32, so a cut never splits a character: 499
    // letters and two emoji keep the first emoji whole, 503 bytes in all. Each stray byte becomes
    // one U+FFFD, and a sequence cut short becomes a single one, not one per byte. The literals
    // are split before "b" because a hex escape would otherwise take it as another digit.
    const Case cases[] = {
        {"600 ascii", "room", repeat("a", 600), "room", repeat("a", 500)},
        {"600 chinese", "room", repeat("雨", 600), "room", repeat("雨", 500)},
        {"exactly 500", "room", repeat("雨", 500), "room", repeat("雨", 500)},
        {"four-byte at the cut", "room", repeat("a", 499) + emoji + emoji, "room", repeat("a", 499) + emoji},
        {"long view", repeat("视", 40), "看了一眼", repeat("视", 32), "看了一眼"},
        {"invalid bytes replaced", "ro\xC3om",
         "a\xFF\xFE"
         "b",
         "ro\xEF\xBF\xBDom",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"cut sequence at the end", "room", repeat("b", 10) + "\xE9\x9B", "room", repeat("b", 10) + "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        RainState model;
        model.remember_event(c.view, c.description);
        // Has to be an ASSERT, since the checks below index the first entry.
        ASSERT_EQ(model.event_log.size(), 1u) << c.name;
        EXPECT_EQ(model.event_log[0].view, c.expected_view) << c.name;
        // Compares only the leading bytes. For the rows that expect 500 code points, this and the
        // length limit below together fix the whole text.
        EXPECT_EQ(model.event_log[0].text.substr(0, c.expected_text.size()), c.expected_text) << c.name;
        EXPECT_TRUE(json::is_valid_utf8(model.event_log[0].text)) << c.name;
        EXPECT_LE(json::utf8_length(model.event_log[0].text), RainState::EVENT_TEXT_MAX) << c.name;
        // The clamped entry must also pass the check that saves go through, so the limits in
        // remember_event() and in valid() have to change together.
        EXPECT_TRUE(RainState::valid(model.data())) << c.name;
    }
}

TEST(RainStateEvents, HintsRepeatedInARowAreLoggedOnce)
{
    struct Entry {
        const char* view;
        std::string text;
        const char* kind;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::size_t expected;
    };
    // Both texts are 501 code points long and differ only in the last one, which the clamp
    // removes.
    const std::string long_a = repeat("雨", 500) + "甲";
    const std::string long_b = repeat("雨", 500) + "乙";
    // Only a hint equal to the last entry in view, text and kind is skipped. An action in between
    // makes the same hint count again, and repeated actions are all kept. The comparison uses the
    // clamped text, so hints that differ only after the cut are equal. An empty description or an
    // unknown kind adds nothing.
    const Case cases[] = {
        {"same hint twice", {{"room", "看看包裹", "hint"}, {"room", "看看包裹", "hint"}}, 1},
        {"same action twice", {{"room", "拿起包裹", "action"}, {"room", "拿起包裹", "action"}}, 2},
        {"same hint, other view", {{"room", "看看包裹", "hint"}, {"box", "看看包裹", "hint"}}, 2},
        {"hint after equal action", {{"room", "看看包裹", "action"}, {"room", "看看包裹", "hint"}}, 2},
        {"hint, action, hint", {{"room", "看看", "hint"}, {"room", "敲", "action"}, {"room", "看看", "hint"}}, 3},
        {"equal after the 500 cut", {{"room", long_a, "hint"}, {"room", long_b, "hint"}}, 1},
        {"empty description", {{"room", "", "action"}, {"room", "", "hint"}}, 0},
        {"unknown kind", {{"room", "拿起包裹", "note"}}, 0},
    };
    for (const Case& c : cases) {
        RainState model;
        for (const Entry& e : c.entries)
            model.remember_event(e.view, e.text, e.kind);
        EXPECT_EQ(model.event_log.size(), c.expected) << c.name;
    }
}

TEST(RainStateEvents, CapsDropTheOldestActionThenTheOldestEntry)
{
    struct Case {
        const char* name;
        std::size_t hints;    // hints already logged
        int action_at;        // index of the one older action among them, -1 for none
        const char* new_kind; // the entry logged next
        int removed;          // index removed from the combined log, -1 none, -2 the new entry
    };
    // Up to 600 entries everything is kept. Past that the oldest action goes first: 599 hints and
    // one action plus a new hint make 601, and the action is removed. With no older action, a new
    // action is itself the oldest and is dropped, while a hint may still grow the log to 1200.
    // Beyond that, with no action left to give up, entry 0 goes.
    const Case cases[] = {
        {"599 hints + action", 599, -1, "action", -1},
        {"600 entries + hint, old action", 599, 250, "hint", 250},
        {"600 entries + action, old action", 599, 0, "action", 0},
        {"600 hints + hint", 600, -1, "hint", -1},
        {"600 hints + action is dropped", 600, -1, "action", -2},
        {"1199 hints + hint", 1199, -1, "hint", -1},
        {"1200 hints + hint", 1200, -1, "hint", 0},
        {"1200 hints + action is dropped", 1200, -1, "action", -2},
        {"1199 hints and an action + hint", 1199, 1000, "hint", 1000},
    };
    for (const Case& c : cases) {
        RainState model;
        std::vector<RainState::Event> expected;
        for (std::size_t i = 0; i < c.hints; ++i)
            expected.push_back({"room", "提示 " + std::to_string(i), "hint"});
        // The action is inserted between the hints, so action_at = 250 has 250 hints before it and
        // 349 after it when there are 599.
        if (c.action_at >= 0)
            expected.insert(expected.begin() + c.action_at, RainState::Event{"box", "敲了一下", "action"});
        // Assigned directly so that each row starts from exactly this log, without
        // remember_event() trimming or skipping entries while it is being built.
        model.event_log = expected;
        model.remember_event("shelf", "新的一条", c.new_kind);
        // The new entry is appended before the removal, so removed indexes the combined log.
        // Taking out an older entry leaves the order of the others as it was.
        expected.push_back({"shelf", "新的一条", c.new_kind});
        if (c.removed == -2)
            expected.pop_back();
        else if (c.removed >= 0)
            expected.erase(expected.begin() + c.removed);
        EXPECT_EQ(model.event_log.size(), expected.size()) << c.name;
        EXPECT_TRUE(model.event_log == expected) << c.name;
    }
}

TEST(RainStateTutorials, ProgressIsClampedToWhatTheSaveAccepts)
{
    RainState model;
    // Values are held to 0..99, so -3 is stored as 0 and 250 as 99. Keys are cut to 32 code
    // points, so the 40-character key is found under its first 32.
    model.set_tutorial("lift", 2);
    model.set_tutorial("cord", -3);
    model.set_tutorial("clean", 250);
    model.set_tutorial(repeat("课", 40), 1);
    EXPECT_EQ(model.tutorials.at("lift"), 2);
    EXPECT_EQ(model.tutorials.at("cord"), 0);
    EXPECT_EQ(model.tutorials.at("clean"), 99);
    EXPECT_EQ(model.tutorials.at(repeat("课", 32)), 1);
    // Together with the four keys above this offers more keys than the map may hold, and the
    // surplus must not make it grow.
    for (int i = 0; i < 40; ++i)
        model.set_tutorial("lesson_" + std::to_string(i), i);
    EXPECT_EQ(model.tutorials.size(), RainState::TUTORIALS_MAX);
    model.set_tutorial("lift", 3); // an existing key still advances when the map is full
    EXPECT_EQ(model.tutorials.at("lift"), 3);
    EXPECT_TRUE(RainState::valid(model.data()));
}

TEST(RainStateTutorials, AFullMapKeepsNewProgressForTheRunOnly)
{
    RainState model;
    for (std::size_t i = 0; i < RainState::TUTORIALS_MAX; ++i)
        model.set_tutorial("edited_" + std::to_string(i), 1);
    // -1 means no progress is known, which keeps an unknown lesson apart from one stored at 0.
    EXPECT_EQ(model.tutorial("parcel"), -1);
    model.set_tutorial("parcel", 99);
    EXPECT_EQ(model.tutorial("parcel"), 99) << "a skip is still known for the run";
    // The value is known through tutorial() but is absent from the tutorials map, so it is held
    // elsewhere and data() leaves it out. Code that reads the map directly will not see it.
    EXPECT_EQ(model.tutorials.count("parcel"), 0u);
    EXPECT_EQ(model.tutorials.size(), RainState::TUTORIALS_MAX);
    Json saved = model.data();
    EXPECT_TRUE(RainState::valid(saved)) << "the save never holds more than it accepts";
    EXPECT_FALSE(saved["tutorials"].contains("parcel"));
    EXPECT_EQ(model.tutorial("edited_3"), 1);

    // Loads the JSON straight from memory, so the result depends on what data() wrote and not on
    // any file on disk.
    RainState reloaded;
    ASSERT_TRUE(reloaded.load_data(saved));
    EXPECT_EQ(reloaded.tutorial("parcel"), -1) << "what the run kept is not in the file";
}

TEST(RainStateObjective, FirstHoldingConditionGivesTheLine)
{
    struct Case {
        std::vector<const char*> flags;
        int parcel_step;
        const char* climax_stage;
        const char* overload_stage;
        const char* expected;
    };
    // Every progress flag the rows below use is set at once, so the first row shows that the
    // latest stage wins over all earlier ones.
    const std::vector<const char*> all = {"lifted",   "parcel", "box",  "score",    "shelf", "second", "loosened",
                                          "repaired", "joined", "door", "returned", "tag",   "filed"};
    // Most rows set an earlier flag beside the deciding one, so reordering the conditions in
    // objective() breaks them. The climax stage decides between the two "tag" lines and the
    // overload stage among the "filed" lines. parcel_step matters only between "lifted" and
    // "parcel", and steps 2 and 3 give the same line. Flags that start no stage, such as
    // "loosened" or "melody" alone, leave the opening line.
    const Case cases[] = {
        {all, 3, "resolved", "waiting", "母盒已寄出，新的包裹还没有送来"},
        {{"filed"}, 0, "collect", "rings", "新的母盒还在柜台，回到后段继续整理记忆"},
        {{"filed"}, 0, "collect", "arrival", "第一章已归档，柜台上又来了一个没有署名的包裹"},
        {{"tag", "returned"}, 0, "resolved", "waiting", "把唱片和选中的记忆放回封套"},
        {{"tag"}, 0, "choose", "arrival", "回到柜台，把取件签旁的声音与照片接起来"},
        {{"returned", "door"}, 0, "resolved", "arrival", "调查门边风铃上系的布带"},
        {{"door", "joined"}, 0, "collect", "arrival", "门边站着人，观察对方并尝试互动"},
        {{"joined", "repaired"}, 0, "collect", "arrival", "根据脚步录音的声音类型，选择对应路面前进"},
        {{"repaired", "second", "loosened"}, 0, "collect", "arrival", "前往唱机，调整两段录音的转速与起点使其重合"},
        {{"second", "shelf"}, 0, "collect", "arrival", "使用工具刮除接缝处的 6 条旧胶"},
        {{"second", "loosened"}, 0, "collect", "arrival", "旋转并拼合碎片，使表面沟槽完整对齐"},
        {{"shelf", "score"}, 0, "collect", "arrival", "书脊线条已贯通，拉开书架背板"},
        {{"score", "box"}, 0, "collect", "arrival", "对照谱纸的端点，调整书架上书本的顺序与朝向"},
        {{"box", "parcel"}, 0, "collect", "arrival", "使用木盒里的钥匙打开右侧旧柜"},
        {{"parcel", "lifted"}, 3, "collect", "arrival", "对照第一张唱片的旋律，在木盒上敲出相同音符"},
        {{"lifted"}, 0, "collect", "arrival", "拉开包裹右侧露出的短绳头"},
        {{"lifted"}, 1, "collect", "arrival", "向下拉下右侧松开的绳圈"},
        {{"lifted"}, 2, "collect", "arrival", "向上掀开顶层的包装纸"},
        {{"lifted"}, 3, "collect", "arrival", "向上掀开顶层的包装纸"},
        {{}, 0, "collect", "waiting", "柜台下方有一个浸湿的包裹，点击拿取"},
        {{"loosened", "melody"}, 0, "collect", "arrival", "柜台下方有一个浸湿的包裹，点击拿取"},
    };
    for (const Case& c : cases) {
        RainState model;
        for (const char* f : c.flags)
            model.flags[f] = true;
        model.parcel_step = c.parcel_step;
        model.climax.stage = c.climax_stage;
        model.overload.stage = c.overload_stage;
        EXPECT_EQ(model.objective(), c.expected) << c.expected;
    }
    // A flag that is present but false must count as unset: objective() has to test the value, not
    // whether the key exists.
    RainState stored_false;
    stored_false.flags["filed"] = false;
    EXPECT_EQ(stored_false.objective(), "柜台下方有一个浸湿的包裹，点击拿取");
}

TEST(RainStateTables, JournalTablesAgreeAndNameRealViews)
{
    // The two tables are read side by side by index, so their sizes must match before the loop
    // starts, and a new note needs its entry at the same position in both.
    ASSERT_EQ(RainState::NOTE_TITLES.size(), RainState::NOTE_VIEWS.size());
    for (std::size_t i = 0; i < RainState::NOTE_TITLES.size(); ++i) {
        EXPECT_STREQ(RainState::NOTE_TITLES[i].first, RainState::NOTE_VIEWS[i].first);
        // Copied into a std::string so that the comparison with each view is by text and not by
        // pointer.
        std::string view = RainState::NOTE_VIEWS[i].second;
        bool known = false;
        for (const char* v : RainState::VIEWS)
            known = known || view == v;
        EXPECT_TRUE(known) << view;
    }
    for (std::size_t i = 0; i < RainState::BOOK_ORDER.size(); ++i)
        for (std::size_t j = i + 1; j < RainState::BOOK_ORDER.size(); ++j)
            EXPECT_NE(RainState::BOOK_ORDER[i], RainState::BOOK_ORDER[j]);
    // Each value in MELODY is used as an index into NOTE_NAMES, so it must lie within that table.
    for (int face : RainState::MELODY)
        EXPECT_TRUE(face >= 0 && face < static_cast<int>(RainState::NOTE_NAMES.size()));
}

TEST(RainStateTables, EveryJournalTitleBelongsToANotedFlag)
{
    std::vector<std::string> seen;
    for (const RainState::FlagInfo& flag : RainState::FLAGS) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), flag.id), 0) << flag.id;
        seen.push_back(flag.id);
    }
    // KEPT_MEMORY must stay out of FLAGS; an entry with the same id would fail here.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), RainState::KEPT_MEMORY), 0);
    for (const auto& [id, title] : RainState::NOTE_TITLES) {
        auto flag = std::find_if(RainState::FLAGS.begin(), RainState::FLAGS.end(),
                                 [&](const RainState::FlagInfo& f) { return std::string(f.id) == id; });
        // Has to stop the test when the id is not found, because the next line dereferences the
        // iterator.
        ASSERT_NE(flag, RainState::FLAGS.end()) << id;
        EXPECT_TRUE(flag->noted) << id;
    }
}

TEST(RainStateTables, LoadedMelodyNoteIsTheHearingLineWithoutHui)
{
    std::string hearing = RainState::MELODY_NOTE;
    const std::string hui = "会";
    auto at = hearing.find(hui);
    ASSERT_NE(at, std::string::npos);
    // Positions and sizes are in bytes, so erasing hui.size() removes the whole character. The
    // check after it shows that there was only one, so the two notes differ by exactly that
    // character, and an edit to one must be made in the other.
    hearing.erase(at, hui.size());
    EXPECT_EQ(hearing.find(hui), std::string::npos);
    EXPECT_EQ(hearing, RainState::MELODY_NOTE_LOADED);
}

TEST(RainStatePath, BuildPicksItsFileAndCallersMaySetAnother)
{
#ifdef QM_FEATURE_REBUILD_PREVIEW
    EXPECT_EQ(RainState().path, "rain_rebuild_preview.json");
#else
    EXPECT_EQ(RainState().path, "rain_chapter_v1.json");
#endif
    RainState qa;
    // The path must be set before mark(), which saves at once to whatever path the model has then.
    qa.path = RainState::QA_PATH;
    qa.mark("lifted");
    EXPECT_EQ(qa.file().filename(), "qa_rain_chapter.json");
    EXPECT_TRUE(std::filesystem::exists(qa.file()));
    // Shows that the QA save did not also write the default file. It holds only if the save folder
    // has no default save when the test starts.
    EXPECT_FALSE(std::filesystem::exists(RainState().file()));
    RainState reader;
    reader.path = RainState::QA_PATH;
    ASSERT_TRUE(reader.load_save());
    EXPECT_TRUE(reader.has("lifted"));
}

// Text from anywhere: Chinese, four-byte sequences, stray and cut bytes, long runs.
std::string random_text(std::mt19937& rng, std::size_t max_units)
{
    // The broken units are never completed by what follows, because no unit starts with a
    // continuation byte. The quote, backslash and newline are there because JSON has to escape
    // them.
    static const char* const units[] = {"a",  "雨", "\xF0\x9F\x8C\xA7", "\xFF", "\xE9\x9B", "\xC3", " ", "，", "\"",
                                        "\\", "\n"};
    // Both bounds are inclusive, so empty text is drawn too, and the limit counts units rather
    // than bytes.
    std::uniform_int_distribution<std::size_t> length(0, max_units);
    std::uniform_int_distribution<std::size_t> unit(0, std::size(units) - 1);
    std::string out;
    for (std::size_t n = length(rng); n > 0; --n)
        out += units[unit(rng)];
    return out;
}

TEST(RainStateRandomPlay, EveryStateStaysSaveableAndReloadsEqual)
{
    // A fixed seed lets a failing step be reached again with the same build. Another standard
    // library may play differently, as the distributions and the order in which arguments are
    // evaluated are not fixed by the language.
    std::mt19937 rng(20261231);
    int refusals = 0;
    // Counts error lines that contain "refused", so a save turned down in the middle of play is
    // noticed even though the calls in the loop do not check for it.
    Log::set_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && line.find("refused") != std::string_view::npos)
            ++refusals;
    });
    // Writes are cut off before they touch the disk, except at the checkpoints below.
    SafeFile::set_cut_hook([](SafeFile::Step) { return false; });

    // The log is filled directly with 560 entries, every third one an action, which gives 187
    // actions and 373 hints. The actions have to be used up before hints alone can carry the log
    // on.
    RainState model;
    // Start near the action cap so that play crosses both caps.
    for (int i = 0; i < 560; ++i)
        model.event_log.push_back({"room", "旧的一条 " + std::to_string(i), i % 3 ? "hint" : "action"});
    const char* const kinds[] = {"action", "hint"};
    std::uniform_int_distribution<int> op(0, 5);
    for (int step = 0; step < 1500; ++step) {
        switch (op(rng)) {
        case 0: model.mark(random_text(rng, 12), random_text(rng, 80)); break;
        case 1:
        case 2: {
            // Three times in four a real view is used; otherwise random text of up to 50 units,
            // which can pass the 32 limit.
            std::string view = rng() % 4 ? RainState::VIEWS[rng() % RainState::VIEWS.size()] : random_text(rng, 50);
            // About one description in eight may run to 700 units, so the 500 cut is met during
            // play as well.
            model.remember_event(view, random_text(rng, rng() % 8 ? 60 : 700), kinds[rng() % 2]);
            break;
        }
        // Gives values from -100 to 199 and keys of up to 40 units, so both ends of the value
        // range and the key limit are crossed. Enough different keys also fill the map.
        case 3: model.set_tutorial(random_text(rng, 40), static_cast<int>(rng() % 300) - 100); break;
        // Always the same hint, so drawing it twice in a row exercises the skipping of repeats.
        case 4: model.remember_event("room", "同一条提示", "hint"); break;
        // Bypasses mark(), so raw keys with broken bytes, empty keys and stored false values reach
        // data(), which must still give a save that passes the check.
        case 5: model.flags[random_text(rng, 6)] = rng() % 2 == 0; break;
        }
        if (step % 20 == 0) {
            // rejection() returns the reason as text, empty when the save is accepted, so a
            // failure prints the rule that was broken.
            ASSERT_EQ(RainState::rejection(model.data()), "") << "step " << step;
        }
        // True at steps 499, 999 and 1499. The hook is lifted only for the save and read back,
        // then set again so that the play between checkpoints does not write to disk.
        if (step % 500 == 499) {
            SafeFile::set_cut_hook({});
            ASSERT_TRUE(model.save()) << "step " << step;
            RainState back;
            ASSERT_TRUE(back.load_save()) << "step " << step;
            // Compares the saved form and not the models themselves, because lesson progress kept
            // for the run only is not in the file.
            ASSERT_EQ(back.data(), model.data()) << "step " << step;
            SafeFile::set_cut_hook([](SafeFile::Step) { return false; });
        }
    }
    SafeFile::set_cut_hook({});
    // The sink refers to the local refusals counter, so it must be removed before this function
    // returns; otherwise a later log line would write through a dangling reference.
    Log::set_sink({});
    EXPECT_EQ(refusals, 0);
    // Makes sure that play really went past the action cap; without it the test could pass while
    // the trimming was never reached.
    EXPECT_GT(model.event_log.size(), RainState::ACTION_LOG_CAP);
}

} // namespace
} // namespace qm
