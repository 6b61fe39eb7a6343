// The chapter save file: the strict check rule by rule, version-1 migration, the fill's
// derivations and repairs, order kept through a reload, the backup chain with writes cut off
// at every step, and a saving process killed at random moments.
#include "models/chapter/rain_state.h"

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <chrono>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

// count is a number of units, not bytes: repeat("雨", 501) is 501 code points in 1503 bytes, which
// is how the tests reach limits that are counted in code points.
std::string repeat(std::string_view unit, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::string slurp(const fs::path& p)
{
    std::string out;
    // A file that cannot be read gives a marker in place of an error, so a missing file differs
    // from an empty one in comparisons and in folder snapshots.
    return SafeFile::read(p, out) ? out : std::string("<missing>");
}

// Writes straight over the file, past SafeFile and its temporary file, backup and cut hook. That
// lets a test damage or replace a save behind the model's back.
void spill(const fs::path& p, std::string_view bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file in the data folder with its bytes.
std::map<std::string, std::string> folder_snapshot(const fs::path& folder)
{
    // The map sorts by file name, so two snapshots compare equal whatever order the directory was
    // read in. A folder that is not there gives an empty map, since directory_iterator would throw
    // on it.
    std::map<std::string, std::string> out;
    if (!fs::exists(folder))
        return out;
    for (const auto& entry : fs::directory_iterator(folder))
        out[entry.path().filename().string()] = slurp(entry.path());
    return out;
}

// A well-formed version-2 save with some of everything in it.
Json good_save()
{
    // Built through data() so that it stays in step with the format, and without saving. The cases
    // below count on its contents: one lesson, two events, and the lifted and parcel flags, the
    // second of which decides the migrated parcel_step.
    RainState m;
    m.flags["lifted"] = true;
    m.flags["parcel"] = true;
    m.notes["parcel"] = "包裹是湿的。";
    m.knock = {0, 1, 0};
    m.pieces = {-1, 3, -1, 0, 5, -1};
    m.speed = 35;
    m.view = "box";
    m.event_log = {{"room", "拿起包裹", "action"}, {"room", "看看包裹", "hint"}};
    m.tutorials["lift"] = 2;
    return m.data();
}

// A climax played through to the kept memory.
Climax resolved_climax()
{
    // The calls take the climax through its stages in order: recordings heard and remembered, then
    // placed and spliced, the tracks shifted and combined, the heartbeat reached and tapped, and a
    // memory kept. The checks on splice, combine and keep show at which stage a changed rule
    // breaks this helper.
    Climax c;
    for (int id = 0; id < Climax::RECORDINGS; ++id) {
        c.listen(id);
        c.remember(id, id);
    }
    for (int slot = 0; slot < Climax::SLOTS; ++slot)
        c.place(Climax::ORDER[static_cast<std::size_t>(slot)], slot);
    EXPECT_TRUE(c.splice());
    c.shift_track(1, 6);
    c.shift_track(2, 3);
    EXPECT_TRUE(c.combine());
    c.reach_heartbeat();
    for (int i = 0; i < Climax::TAPS_NEEDED; ++i)
        c.tap();
    c.reveal_finished();
    EXPECT_TRUE(c.keep(1));
    EXPECT_EQ(c.stage, "resolved");
    return c;
}

// A version-1 save as older builds wrote it.
Json v1_save()
{
    // Starts from a version-2 save and takes out the keys that came later. The flags stay, and
    // they are what the fill derives several of the missing fields from.
    Json d = good_save();
    d["version"] = 1;
    for (const char* key : {"parcel_step", "book_flips", "record_offset", "npc_trust", "npc_pressure", "npc_turns",
                            "npc_last", "npc_history", "clean_seams", "tutorials", "opening_beat", "climax", "overload",
                            "event_log", "prologue_step"})
        d.erase(key);
    return d;
}

// Each case spoils one thing in a good save, and rejection must answer with the name of the rule
// that catches it. Where two rules cover a field, the name also fixes which one comes first: a
// books list of four is refused for its length before its values are looked at.
TEST(RainStateValid, EachBrokenSaveIsRejectedByItsRule)
{
    struct Case {
        const char* rule;
        std::function<void(Json&)> breakage;
    };
    const Case cases[] = {
        {"not an object", [](Json& d) { d = Json::array({d}); }},
        {"climax",
         [](Json& d) {
             d["climax"] = Json{{"stage", "nowhere"}};
         }},
        {"climax", [](Json& d) { d["climax"] = "collect"; }},
        {"overload",
         [](Json& d) {
             d["overload"] = Json{{"stage", 3}};
         }},
        {"opening_beat", [](Json& d) { d["opening_beat"] = 5; }},
        {"opening_beat", [](Json& d) { d["opening_beat"] = 1.5; }},
        {"tutorials", [](Json& d) { d["tutorials"]["lift"] = "wrong"; }},
        {"tutorials", [](Json& d) { d["tutorials"]["lift"] = -1; }},
        {"tutorials", [](Json& d) { d["tutorials"]["lift"] = 100; }},
        {"tutorials", [](Json& d) { d["tutorials"][repeat("课", 33)] = 1; }},
        {"tutorials",
         [](Json& d) {
             // With the lesson already there this makes 34 keys, past the 32 that the accepted
             // cases further down allow.
             for (int i = 0; i < 33; ++i)
                 d["tutorials"]["k" + std::to_string(i)] = 1;
         }},
        {"tutorials", [](Json& d) { d["tutorials"] = Json::array(); }},
        {"version", [](Json& d) { d["version"] = 3; }},
        {"version", [](Json& d) { d["version"] = 2.5; }},
        {"version", [](Json& d) { d.erase("version"); }},
        {"version", [](Json& d) { d["version"] = "2"; }},
        {"flags and notes", [](Json& d) { d["flags"] = Json::array(); }},
        {"flags and notes", [](Json& d) { d.erase("notes"); }},
        {"event_log", [](Json& d) { d["event_log"][0]["kind"] = "note"; }},
        {"event_log", [](Json& d) { d["event_log"][0]["view"] = repeat("v", 33); }},
        {"event_log", [](Json& d) { d["event_log"][0]["text"] = repeat("雨", 501); }},
        {"event_log", [](Json& d) { d["event_log"][0].erase("kind"); }},
        {"event_log", [](Json& d) { d["event_log"][0] = "拿起包裹"; }},
        {"event_log",
         [](Json& d) {
             // Two events are there already, so 1199 more make 1201. The new ones are copies of a
             // good entry, which leaves the count as the reason for the refusal.
             for (int i = 0; i < 1199; ++i)
                 d["event_log"].push_back(d["event_log"][0]);
         }},
        {"flag values", [](Json& d) { d["flags"]["box"] = 1; }},
        {"note values", [](Json& d) { d["notes"]["box"] = Json::array(); }},
        {"puzzle lists",
         [](Json& d) {
             d["knock"] = Json::array({0, 1, 0, 3, 4, 3, 0, 1});
         }},
        {"puzzle lists",
         [](Json& d) {
             d["books"] = Json::array({0, 1, 2, 3});
         }},
        {"puzzle lists", [](Json& d) { d["pieces"].push_back(-1); }},
        {"puzzle lists", [](Json& d) { d["rotations"][2] = 0.5; }},
        {"puzzle lists", [](Json& d) { d.erase("knock"); }},
        {"books",
         [](Json& d) {
             // Five whole numbers pass the list rule, but books must be an order of 0 to 4: here 3
             // comes twice and 4 is missing, and in the next case 5 is out of range.
             d["books"] = Json::array({0, 1, 2, 3, 3});
         }},
        {"books",
         [](Json& d) {
             d["books"] = Json::array({0, 1, 2, 3, 5});
         }},
        {"knock", [](Json& d) { d["knock"][0] = 6; }},
        {"knock", [](Json& d) { d["knock"][0] = -1; }},
        {"rotations", [](Json& d) { d["rotations"][0] = 3; }},
        {"pieces",
         [](Json& d) {
             // Piece 2 lies in two sectors. Ids may not repeat, while -1 stands for an empty
             // sector and may, as it does here four times.
             d["pieces"] = Json::array({2, 2, -1, -1, -1, -1});
         }},
        {"pieces", [](Json& d) { d["pieces"][0] = 6; }},
        {"pieces", [](Json& d) { d["pieces"][0] = -2; }},
        {"numbers", [](Json& d) { d["speed"] = "35"; }},
        {"numbers", [](Json& d) { d.erase("hint_level"); }},
        {"numbers", [](Json& d) { d["route_step"] = true; }},
        {"route_step", [](Json& d) { d["route_step"] = 1.5; }},
        {"route_step", [](Json& d) { d["route_step"] = 4; }},
        {"speed", [](Json& d) { d["speed"] = 100.5; }},
        {"speed", [](Json& d) { d["speed"] = -5; }},
        {"hint_level", [](Json& d) { d["hint_level"] = 3.5; }},
        {"assist and muted", [](Json& d) { d["assist"] = 0; }},
        {"assist and muted", [](Json& d) { d.erase("muted"); }},
        {"view", [](Json& d) { d["view"] = "attic"; }},
        {"view", [](Json& d) { d.erase("view"); }},
        {"prologue_step", [](Json& d) { d["prologue_step"] = 4; }},
        {"parcel_step", [](Json& d) { d["parcel_step"] = 4; }},
        {"parcel_step", [](Json& d) { d.erase("parcel_step"); }},
        {"record_offset", [](Json& d) { d["record_offset"] = 2.5; }},
        {"npc_trust", [](Json& d) { d["npc_trust"] = 9; }},
        {"npc_pressure", [](Json& d) { d["npc_pressure"] = 1e300; }},
        {"npc_turns", [](Json& d) { d["npc_turns"] = 10000; }},
        {"book_flips",
         [](Json& d) {
             d["book_flips"] = Json::array({true, false});
         }},
        {"clean_seams", [](Json& d) { d["clean_seams"][5] = 1; }},
        {"npc_last", [](Json& d) { d.erase("npc_last"); }},
        {"npc_last", [](Json& d) { d["npc_last"] = "run"; }},
        {"npc_history",
         [](Json& d) {
             d["npc_history"] = Json::array({"wait", "jump"});
         }},
        {"npc_history",
         [](Json& d) {
             for (int i = 0; i < 21; ++i)
                 d["npc_history"].push_back("wait");
         }},
    };
    // If the unspoiled save were refused, the cases below would prove nothing about their own
    // change, so the test ends here when that happens.
    ASSERT_EQ(RainState::rejection(good_save()), "");
    for (const Case& c : cases) {
        Json d = good_save();
        c.breakage(d);
        EXPECT_EQ(RainState::rejection(d), c.rule) << c.rule << ": " << json::dump(d).substr(0, 200);
    }
}

TEST(RainStateValid, AcceptsWhatTheFormatAllows)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    const Case cases[] = {
        {"version 2.0", [](Json& d) { d["version"] = 2.0; }},
        {"speed 62.5", [](Json& d) { d["speed"] = 62.5; }},
        {"hint level 2.7", [](Json& d) { d["hint_level"] = 2.7; }},
        {"several empty slots",
         [](Json& d) {
             d["pieces"] = Json::array({-1, -1, -1, -1, -1, -1});
         }},
        {"whole numbers written as reals",
         [](Json& d) {
             // A whole number may be written as a real: 4.0 passes as 4, while 0.5 among the
             // rotations above is refused.
             d["books"] = Json::array({4.0, 3.0, 2.0, 1.0, 0.0});
         }},
        {"no tutorials", [](Json& d) { d.erase("tutorials"); }},
        {"32 tutorials",
         [](Json& d) {
             // 31 more and the lesson already there make 32. The value 99 is the highest progress
             // that passes, since 100 is refused above.
             for (int i = 0; i < 31; ++i)
                 d["tutorials"]["k" + std::to_string(i)] = 99;
         }},
        {"no clean_seams", [](Json& d) { d.erase("clean_seams"); }},
        {"no event log", [](Json& d) { d.erase("event_log"); }},
        {"no opening beat or prologue",
         [](Json& d) {
             d.erase("opening_beat");
             d.erase("prologue_step");
         }},
        {"no nested models",
         [](Json& d) {
             d.erase("climax");
             d.erase("overload");
         }},
        {"unknown keys", [](Json& d) { d["weather"] = "rain"; }},
        {"flag stored false", [](Json& d) { d["flags"]["box"] = false; }},
        {"view of 32 code points", [](Json& d) { d["event_log"][0]["view"] = repeat("视", 32); }},
        {"text of 500 code points", [](Json& d) { d["event_log"][0]["text"] = repeat("雨", 500); }},
        {"version 1 without its later fields", [](Json& d) { d = v1_save(); }},
        {"version 1 with broken later fields",
         [](Json& d) {
             // In a version-1 save the later fields are no reason to refuse, because the fill
             // replaces the ones it cannot use. In a version-2 save the same values are rejected,
             // npc_last for one by its own rule.
             d = v1_save();
             d["npc_last"] = "run";
             d["book_flips"] = Json::array({true});
             d["npc_turns"] = 1e300;
         }},
    };
    for (const Case& c : cases) {
        Json d = good_save();
        c.change(d);
        EXPECT_EQ(RainState::rejection(d), "") << c.name;
    }
}

// The fill takes a later field from the file if it is well formed, and otherwise derives it from
// the flags or gives it a default. Each case runs that on a new model and then checks that the
// result can be saved as version 2.
TEST(RainStateFill, VersionOneFilesAreMigrated)
{
    struct Expect {
        int parcel_step;
        std::array<bool, 5> book_flips;
        int record_offset;
        std::array<bool, 6> clean_seams;
        int npc_turns;
        const char* npc_last;
        std::size_t npc_history;
    };
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        Expect expected;
    };
    const std::array<bool, 5> no_flips{};
    const std::array<bool, 5> solved_flips{true, false, false, true, false};
    const std::array<bool, 6> dirty{};
    const std::array<bool, 6> clean{true, true, true, true, true, true};
    const Case cases[] = {
        {"early file",
         [](Json& d) {
             // Replaces the whole object, so the parcel flag of the base save goes too and
             // parcel_step comes out as 0 instead of 3.
             d["flags"] = Json::object({{"lifted", true}});
         },
         {0, no_flips, 0, dirty, 0, "hold", 0}},
        {"parcel opened", [](Json&) {}, {3, no_flips, 0, dirty, 0, "hold", 0}},
        {"shelf, seams and sides done",
         [](Json& d) {
             // Each flag fills one field: shelf gives the solved flips, loosened the six clean
             // seams and joined a record_offset of 2. The parcel flag in the base save gives
             // parcel_step 3.
             for (const char* f : {"shelf", "loosened", "joined"})
                 d["flags"][f] = true;
         },
         {3, solved_flips, 2, clean, 0, "hold", 0}},
        {"flags stored false derive nothing",
         [](Json& d) {
             // A key with a false value must count as unset. A fill that only looked for the key
             // would give step 3, the solved flips and clean seams.
             for (const char* f : {"parcel", "shelf", "loosened", "joined"})
                 d["flags"][f] = false;
         },
         {0, no_flips, 0, dirty, 0, "hold", 0}},
        {"well-formed later fields are taken",
         [](Json& d) {
             // With shelf set there is a derived list on offer, so the expected flips show that a
             // well-formed stored list wins. The stored parcel_step 2 likewise beats the 3 that
             // the parcel flag would give.
             d["flags"]["shelf"] = true;
             d["parcel_step"] = 2.0;
             d["book_flips"] = Json::array({false, true, false, false, false});
             d["npc_turns"] = 12;
             d["npc_last"] = "invite";
             d["npc_history"] = Json::array({"wait", "step"});
         },
         {2, {false, true, false, false, false}, 0, dirty, 12, "invite", 2}},
        {"broken later fields are derived",
         [](Json& d) {
             // The flags give the broken fields something to be derived from: 1e300 becomes step 3
             // through parcel, the short flips list becomes the solved one through shelf, and the
             // seam numbers become six clean seams through loosened. A record_offset of -7 falls
             // to 0 because joined is not set.
             d["flags"]["shelf"] = true;
             d["flags"]["loosened"] = true;
             d["parcel_step"] = 1e300;
             d["record_offset"] = -7;
             d["book_flips"] = Json::array({true});
             d["clean_seams"] = Json::array({1, 2, 3, 4, 5, 6});
             d["npc_turns"] = 99999;
             d["npc_last"] = 4;
             d["npc_history"] = Json::array({"wait", "fly"});
         },
         {3, solved_flips, 0, clean, 0, "hold", 0}},
    };
    for (const Case& c : cases) {
        Json d = v1_save();
        c.change(d);
        RainState m;
        ASSERT_TRUE(m.load_data(d)) << c.name;
        EXPECT_EQ(m.parcel_step, c.expected.parcel_step) << c.name;
        EXPECT_EQ(m.book_flips, c.expected.book_flips) << c.name;
        EXPECT_EQ(m.record_offset, c.expected.record_offset) << c.name;
        EXPECT_EQ(m.clean_seams, c.expected.clean_seams) << c.name;
        EXPECT_EQ(m.npc_turns, c.expected.npc_turns) << c.name;
        EXPECT_EQ(m.npc_last, c.expected.npc_last) << c.name;
        EXPECT_EQ(m.npc_history.size(), c.expected.npc_history) << c.name;
        EXPECT_EQ(m.climax.data(), Climax().data()) << c.name;
        EXPECT_EQ(m.overload.data(), Overload().data()) << c.name;
        EXPECT_TRUE(m.event_log.empty()) << c.name;
        EXPECT_TRUE(m.tutorials.empty()) << c.name;
        // Whatever was migrated is written back as a version-2 save that passes the check.
        EXPECT_EQ(RainState::rejection(m.data()), "") << c.name;
        EXPECT_EQ(m.data()["version"], 2) << c.name;
    }
}

TEST(RainStateFill, DerivationsAndRepairs)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::function<bool(const RainState&)> holds;
    };
    const Case cases[] = {
        {"beat from prologue 0",
         [](Json& d) {
             // Without a stored beat it is derived from prologue_step: 0 gives 0, 1 gives 3, and
             // both 2 and 3 give 4. The key has to be erased for that, because a stored beat wins.
             d.erase("opening_beat");
             d["prologue_step"] = 0;
         },
         [](const RainState& m) { return m.opening_beat == 0; }},
        {"beat from prologue 1",
         [](Json& d) {
             d.erase("opening_beat");
             d["prologue_step"] = 1;
         },
         [](const RainState& m) { return m.opening_beat == 3; }},
        {"beat from prologue 2",
         [](Json& d) {
             d.erase("opening_beat");
             d["prologue_step"] = 2.0;
         },
         [](const RainState& m) { return m.opening_beat == 4; }},
        {"beat from prologue 3",
         [](Json& d) {
             d.erase("opening_beat");
             d["prologue_step"] = 3;
         },
         [](const RainState& m) { return m.opening_beat == 4; }},
        {"stored beat kept",
         [](Json& d) {
             // Step 3 alone would give beat 4, so a beat of 1 after loading shows that the stored
             // one was kept.
             d["opening_beat"] = 1;
             d["prologue_step"] = 3;
         },
         [](const RainState& m) { return m.opening_beat == 1; }},
        {"no prologue step",
         [](Json& d) {
             d.erase("prologue_step");
             d.erase("opening_beat");
         },
         [](const RainState& m) { return m.prologue_step == 0 && m.opening_beat == 0; }},
        {"hint level whole part", [](Json& d) { d["hint_level"] = 2.7; },
         [](const RainState& m) { return m.hint_level == 2; }},
        {"real speed kept", [](Json& d) { d["speed"] = 62.5; }, [](const RainState& m) { return m.speed == 62.5; }},
        {"lists as integers",
         [](Json& d) {
             d["books"] = Json::array({4.0, 3.0, 2.0, 1.0, 0.0});
         },
         [](const RainState& m) {
             return m.books == std::array<int, 5>{4, 3, 2, 1, 0};
         }},
        {"returned sets the exchange", [](Json& d) { d["flags"]["returned"] = true; },
         [](const RainState& m) { return m.has("memory_exchange") && m.notes.count("memory_exchange") == 0; }},
        {"intro after the prologue resumes in the room",
         [](Json& d) {
             // Once prologue_step is 3 the intro is over and the view moves to the room; at 2, in
             // the next case, the game goes back into the intro.
             d["view"] = "intro";
             d["prologue_step"] = 3;
         },
         [](const RainState& m) { return m.view == "room"; }},
        {"intro during the prologue stays",
         [](Json& d) {
             d["view"] = "intro";
             d["prologue_step"] = 2;
         },
         [](const RainState& m) { return m.view == "intro"; }},
        {"file after filing resumes at the ending",
         [](Json& d) {
             d["view"] = "file";
             d["flags"]["filed"] = true;
         },
         [](const RainState& m) { return m.view == "ending"; }},
        {"file before filing stays", [](Json& d) { d["view"] = "file"; },
         [](const RainState& m) { return m.view == "file"; }},
        {"melody note in its load wording",
         [](Json& d) {
             d["flags"]["melody"] = true;
             d["notes"]["melody"] = RainState::MELODY_NOTE;
         },
         [](const RainState& m) { return m.notes.at("melody") == RainState::MELODY_NOTE_LOADED; }},
        {"melody note untouched without the flag", [](Json& d) { d["notes"]["melody"] = "别的句子"; },
         [](const RainState& m) { return m.notes.at("melody") == "别的句子"; }},
        {"nested models restored", [](Json& d) { d["climax"] = resolved_climax().data(); },
         [](const RainState& m) {
             return m.climax.data() == resolved_climax().data() && m.overload.data() == Overload().data();
         }},
        {"lesson progress as integers",
         [](Json& d) {
             // '_' sorts before 'c', so a map in key order would put _words first. Finding cord at
             // the front shows that lessons keep the order of the file.
             d["tutorials"] = Json::object({{"cord", 3.0}, {"_words", 1}});
         },
         [](const RainState& m) { return m.tutorials.at("cord") == 3 && m.tutorials.begin()->first == "cord"; }},
    };
    for (const Case& c : cases) {
        Json d = good_save();
        c.change(d);
        RainState m;
        ASSERT_TRUE(m.load_data(d)) << c.name;
        EXPECT_TRUE(c.holds(m)) << c.name;
    }
}

TEST(RainStateSave, WritesCompactlyInTheFileOrderAndReadsBackEqual)
{
    RainState m;
    m.flags["lifted"] = true;
    m.knock = {0, 1, 0, 3};
    m.books = {2, 0, 4, 1, 3};
    m.pieces = {5, 4, 3, 2, 1, 0};
    m.rotations = {0, 0, 2, 2, 1, 1};
    m.route_step = 2;
    m.speed = 65;
    m.assist = true;
    m.muted = true;
    m.view = "player";
    m.prologue_step = 3;
    m.opening_beat = 4;
    m.event_log = {{"player", "转速调整为 65", "action"}};
    m.hint_level = 3;
    m.parcel_step = 3;
    m.book_flips = {true, false, false, true, false};
    m.record_offset = 2;
    m.npc_trust = 4;
    m.npc_pressure = 8;
    m.npc_turns = 9999;
    m.npc_last = "yield";
    m.npc_history = {"wait", "back", "support", "step"};
    m.clean_seams = {true, false, true, false, true, false};
    m.set_tutorial("speed", 1);
    // Notes go in out of alphabetical order and must come back in it.
    for (const char* id : {"score", "box", "parcel", "letter", "kept_memory", "melody"})
        m.mark(id, std::string("记下 ") + id);

    // No save is called in this test: mark has saved the whole state, the fields set by hand
    // included. Without that slurp would give only its marker and the parse below would fail.
    std::string text = slurp(m.file());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    auto parsed = json::parse(text);
    ASSERT_TRUE(parsed);
    std::vector<std::string> keys;
    // The parsed object iterates in the order of the file, which the list below fixes in full: a
    // new field has to be added to it at the place where data() writes it.
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> order = {
        "version",   "flags",      "knock",       "books",       "pieces",        "rotations",    "route_step",
        "speed",     "assist",     "muted",       "view",        "prologue_step", "opening_beat", "notes",
        "event_log", "hint_level", "parcel_step", "book_flips",  "record_offset", "npc_trust",    "npc_pressure",
        "npc_turns", "npc_last",   "npc_history", "clean_seams", "tutorials",     "climax",       "overload"};
    EXPECT_EQ(keys, order);

    RainState back;
    ASSERT_TRUE(back.load_save());
    std::vector<std::string> note_order;
    for (const auto& [id, note] : back.notes)
        note_order.push_back(id);
    EXPECT_EQ(note_order, (std::vector<std::string>{"score", "box", "parcel", "letter", "kept_memory", "melody"}));
    // Only the melody note changes wording on loading.
    Json expected = m.data();
    expected["notes"]["melody"] = RainState::MELODY_NOTE_LOADED;
    EXPECT_EQ(back.data(), expected);
    EXPECT_EQ(back.error, "");
}

// Each change goes straight into a field, past the methods that would normally set it, so the
// check inside save is the last thing between the bad state and the disk.
TEST(RainStateSave, StateThatWouldNotLoadBackIsNeverWritten)
{
    struct Case {
        const char* name;
        std::function<void(RainState&)> breakage;
    };
    const Case cases[] = {
        {"speed out of range", [](RainState& m) { m.speed = 250; }},
        {"speed not finite", [](RainState& m) { m.speed = std::nan(""); }},
        {"unknown view", [](RainState& m) { m.view = "attic"; }},
        {"duplicate pieces", [](RainState& m) { m.pieces = {1, 1, -1, -1, -1, -1}; }},
        {"history too long", [](RainState& m) { m.npc_history.assign(21, "wait"); }},
        {"event of an unknown kind",
         [](RainState& m) {
             m.event_log.push_back({"room", "x", "note"});
         }},
        {"event text over the cap",
         [](RainState& m) {
             m.event_log.push_back({"room", repeat("雨", 501), "hint"});
         }},
    };
    for (const Case& c : cases) {
        RainState m;
        // Puts a good save on disk first, so an unchanged folder means that this save survived and
        // not merely that nothing was ever written.
        m.mark("lifted", "第一步");
        const fs::path folder = m.file().parent_path();
        auto before = folder_snapshot(folder);
        std::vector<std::string> errors;
        // Only errors are collected, and the refusal has to give exactly one. The sink holds a
        // reference to errors, which is local to this pass of the loop, so it is taken off again
        // right after the save.
        Log::set_sink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors.emplace_back(line);
        });
        c.breakage(m);
        EXPECT_FALSE(m.save()) << c.name;
        Log::set_sink({});
        EXPECT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(folder_snapshot(folder), before) << c.name;
    }
}

TEST(RainStateSave, InvalidUtf8FromAnywhereIsWrittenReplaced)
{
    RainState m;
    m.mark("bad\xFF"
           "id",
           "note \xC3 with a stray byte");
    // An id and a text are both broken here: the id stops in the middle of a three-byte character,
    // and neither byte of the text can occur in UTF-8.
    m.notes["\xE9\x9B"] = "\xFF\xFE";
    m.tutorials["le\xC0sson"] = 1;
    ASSERT_TRUE(m.save());
    std::string text = slurp(m.file());
    EXPECT_TRUE(json::is_valid_utf8(text));
    RainState back;
    ASSERT_TRUE(back.load_save());
    // U+FFFD, which is EF BF BD in UTF-8, takes the place of the single FF byte, and the letters
    // around it stay.
    EXPECT_TRUE(back.has("bad\xEF\xBF\xBDid"));
    // std::next needs a second note, so the count is asserted before it is used. Notes load in
    // file order, which makes the one added after mark the second.
    ASSERT_EQ(back.notes.size(), 2u);
    EXPECT_EQ(std::next(back.notes.begin())->first, json::utf8_sanitize("\xE9\x9B"));
    EXPECT_EQ(std::next(back.notes.begin())->second, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Without a data folder the save's line names why, and nothing is written anywhere.
TEST(RainStateSave, NoDataFolderNamesTheCause)
{
    const std::string xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copies are kept because the pointers from getenv may no longer hold after setenv and
    // unsetenv. HOME can be unset to begin with and is then left so.
    const std::string saved_home = home ? home : "";
    std::vector<std::string> lines;
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    setenv("XDG_DATA_HOME", "relative", 1);
    unsetenv("HOME");
    RainState m;
    EXPECT_FALSE(m.save());
    EXPECT_FALSE(m.load_save());
    // The environment belongs to the whole process and a failed ASSERT leaves the test at once, so
    // both variables and the sink are put back before the first ASSERT.
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    Log::set_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("chapter save failed: no data folder: XDG_DATA_HOME is a relative path and HOME is unset"),
              std::string::npos)
        << lines[0];
    EXPECT_FALSE(fs::exists("relative"));
}

class RainStateBackup : public testing::Test {
protected:
    void SetUp() override
    {
        // The paths come from a model, so they follow its own rule for the data folder. += puts
        // .bak onto the file name, where /= would add a path component.
        target = RainState().file();
        backup = target;
        backup += ".bak";
    }
    void TearDown() override
    {
        // The hook and the sink are global. A failed ASSERT can leave a test with them still set,
        // and their lambdas may then refer to locals that are gone, so they are cleared after each
        // test.
        SafeFile::set_cut_hook({});
        Log::set_sink({});
    }

    // Saves a model whose state is told apart by its tag.
    static RainState saved(const std::string& tag)
    {
        // Each call saves a new model over the file. After saved("A") and saved("B") the file
        // holds B and the backup A, so a loaded tag tells which of the two was read.
        RainState m;
        m.notes["state"] = tag;
        m.event_log.push_back({"room", "状态 " + tag, "action"});
        EXPECT_TRUE(m.save());
        return m;
    }
    static std::string tag_of(const RainState& m)
    {
        auto it = m.notes.find("state");
        return it == m.notes.end() ? "<none>" : it->second;
    }

    fs::path target, backup;
};

TEST_F(RainStateBackup, LoadFallsBackAndNeverWrites)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& target, const fs::path& backup)> damage;
        const char* expected; // tag loaded, or nullptr when nothing loads
    };
    // Sound JSON whose books list repeats a number: it parses, so only the check on its contents
    // can send the load to the backup.
    const std::string invalid_save = [] {
        Json d = good_save();
        d["books"] = Json::array({0, 0, 0, 0, 0});
        return json::dump(d);
    }();
    const Case cases[] = {
        {"both good", [](auto&, auto&) {}, "B"},
        {"file torn", [](auto& t, auto&) { spill(t, slurp(t).substr(0, 40)); }, "A"},
        {"file not JSON", [](auto& t, auto&) { spill(t, "\x00\x01 rain"); }, "A"},
        {"file foreign JSON", [&](auto& t, auto&) { spill(t, invalid_save); }, "A"},
        {"file empty", [](auto& t, auto&) { spill(t, ""); }, "A"},
        {"file missing", [](auto& t, auto&) { fs::remove(t); }, "A"},
        {"backup damaged", [](auto&, auto& b) { spill(b, "{"); }, "B"},
        {"both damaged",
         [](auto& t, auto& b) {
             spill(t, "{\"version\":2");
             spill(b, "[]");
         },
         nullptr},
        {"both missing",
         [](auto& t, auto& b) {
             fs::remove(t);
             fs::remove(b);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        fs::remove(target);
        fs::remove(backup);
        saved("A");
        saved("B");
        c.damage(target, backup);
        auto before = folder_snapshot(target.parent_path());

        RainState m;
        // State from before the load: a successful load must replace it, with no merging, and a
        // failed one must leave it as it was.
        m.flags["lifted"] = true;
        m.notes["lifted"] = "加载前";
        SafeFile::set_cut_hook([](SafeFile::Step) { return false; }); // nothing below may write
        Log::set_sink([](LogLevel, std::string_view) {});
        Json untouched = m.data();
        bool loaded = m.load_save();
        SafeFile::set_cut_hook({});
        Log::set_sink({});
        EXPECT_EQ(folder_snapshot(target.parent_path()), before) << c.name;
        if (c.expected) {
            EXPECT_TRUE(loaded) << c.name;
            EXPECT_EQ(tag_of(m), c.expected) << c.name;
            EXPECT_FALSE(m.has("lifted")) << c.name;
        } else {
            EXPECT_FALSE(loaded) << c.name;
            EXPECT_EQ(m.data(), untouched) << c.name;
        }
    }
}

TEST_F(RainStateBackup, SaveAfterFallBackKeepsTheGoodBackup)
{
    saved("A");
    saved("B");
    // The torn file is what the next save finds. Copying it over the backup would destroy A, the
    // only good state left, before C is on disk.
    spill(target, "{\"version\": 2, \"flags\": ");
    RainState m;
    Log::set_sink([](LogLevel, std::string_view) {});
    ASSERT_TRUE(m.load_save());
    ASSERT_EQ(tag_of(m), "A");
    m.notes["state"] = "C";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(tag_of(RainState(m)), "C");
    RainState from_file;
    ASSERT_TRUE(from_file.load_save());
    EXPECT_EQ(tag_of(from_file), "C");
    // The damaged file was not copied: the backup still holds A.
    auto parsed = json::parse(slurp(backup));
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["notes"]["state"], "A");
}

TEST_F(RainStateBackup, PreviousFileIsKeptOnlyWhenItIsGood)
{
    auto tagged = [](const char* tag) {
        Json d = good_save();
        d["notes"]["state"] = tag;
        return json::dump(d);
    };
    struct Case {
        const char* name;
        std::string on_disk;      // the file as the next save finds it; empty: as last written
        const char* backup_after; // the backup's tag after that save
    };
    // A bare version-2 object is JSON and still fails the check, so like the list it must not push
    // out P. X passes and is kept, though this model never wrote it.
    const Case cases[] = {
        {"file as last written", "", "A"},
        {"valid file written behind the model", tagged("X"), "X"},
        {"damaged file written behind the model", "{\"version\":2}", "P"},
        {"foreign file written behind the model", "[1, 2, 3]", "P"},
    };
    for (const Case& c : cases) {
        fs::remove(target);
        fs::remove(backup);
        RainState m;
        m.notes["state"] = "A";
        ASSERT_TRUE(m.save()) << c.name;
        // A backup P is planted after the model's own save, so the tag read later tells what the
        // next save did: A or X means that it copied the file it found, P that it left the backup
        // alone.
        spill(backup, tagged("P"));
        if (!c.on_disk.empty())
            spill(target, c.on_disk);
        m.notes["state"] = "N";
        ASSERT_TRUE(m.save()) << c.name;
        auto parsed = json::parse(slurp(backup));
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ((*parsed)["notes"]["state"], c.backup_after) << c.name;
        RainState back;
        ASSERT_TRUE(back.load_save());
        EXPECT_EQ(tag_of(back), "N") << c.name;
    }
}

// A cut before the rename leaves the last save; a cut in the backup steps costs only the
// backup (the save is written, the old backup stays); each gives one line.
TEST_F(RainStateBackup, WriteCutAtEveryStepLeavesALoadableState)
{
    struct Case {
        SafeFile::Step step;
        bool saved;               // what save answers
        const char* file_after;   // what loading gives afterwards
        const char* backup_after; // what the backup holds
    };
    // The backup is renamed into place before the file is, so a cut at Rename leaves B in both,
    // while a cut at any earlier step leaves A in the backup. At SyncFolder the file is already C,
    // yet save answers false because the folder was not synced.
    const Case cases[] = {
        {SafeFile::Step::WriteTemp, false, "B", "A"},  {SafeFile::Step::SyncTemp, false, "B", "A"},
        {SafeFile::Step::BackupWrite, true, "C", "A"}, {SafeFile::Step::BackupRename, true, "C", "A"},
        {SafeFile::Step::Rename, false, "B", "B"},     {SafeFile::Step::SyncFolder, false, "C", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        fs::remove(target);
        fs::remove(backup);
        saved("A");
        RainState b = saved("B");
        const std::string b_bytes = slurp(target);
        std::vector<std::string> lines;
        // A line that is logged once per run would otherwise come in the first case only and be
        // missing from the count in the later ones.
        Log::reset_once();
        Log::set_sink([&](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning)
                lines.emplace_back(line);
        });
        // The hook is asked at each step, and false cuts the write there. Only the step of this
        // case fails, so the ones before it have run for real.
        SafeFile::set_cut_hook([&](SafeFile::Step s) { return s != c.step; });
        b.notes["state"] = "C";
        EXPECT_EQ(b.save(), c.saved);
        SafeFile::set_cut_hook({});
        Log::set_sink({});
        ASSERT_EQ(lines.size(), 1u);
        if (c.saved) {
            EXPECT_NE(lines[0].find("without its backup"), std::string::npos) << lines[0];
        }
        if (std::string(c.file_after) == "B") {
            EXPECT_EQ(slurp(target), b_bytes);
        }
        EXPECT_FALSE(fs::exists(fs::path(target) += ".tmp"));
        EXPECT_FALSE(fs::exists(fs::path(backup) += ".tmp"));

        RainState m;
        ASSERT_TRUE(m.load_save());
        EXPECT_EQ(tag_of(m), c.file_after);
        auto parsed = json::parse(slurp(backup));
        ASSERT_TRUE(parsed);
        EXPECT_EQ((*parsed)["notes"]["state"], c.backup_after);

        // The next save goes through whatever the cut left behind.
        m.notes["state"] = "D";
        ASSERT_TRUE(m.save());
        RainState d;
        ASSERT_TRUE(d.load_save());
        EXPECT_EQ(tag_of(d), "D");
    }
}

// A value nested far deeper than any save (a 200 KB file) is refused as damaged with one
// line, in the file and in the backup alike; the other file still loads, nothing is written.
TEST_F(RainStateBackup, DeeplyNestedValuesAreRefusedWithOneLine)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deep_save = json::dump(good_save());
    // size() - 1 is the place of the closing brace, so the nested value becomes the last member of
    // a save that is good otherwise. A depth of 100000 could exhaust the stack of a parser that
    // recurses once per level.
    deep_save.insert(deep_save.size() - 1, ",\"climax\":" + deep);
    struct Case {
        const char* name;
        bool deep_file, deep_backup;
        const char* loads; // the tag loaded, or nullptr
        std::size_t lines;
    };
    // The file is read first and the backup only if that fails, so a deep backup behind a good
    // file gives no line. A missing file gives none either, so the third case counts only the
    // backup's.
    const Case cases[] = {
        {"deep file", true, false, "A", 1},
        {"deep backup", false, true, "B", 0},
        {"deep backup, no file", false, true, nullptr, 1},
        {"both deep", true, true, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(backup);
        saved("A");
        saved("B");
        if (c.deep_file)
            spill(target, deep_save);
        if (c.deep_backup)
            spill(backup, "{\"version\":2,\"room\":" + deep + "}");
        // True for the third case alone, where nothing may load and the file is not deep: the good
        // file has to go, or B would load.
        if (!c.loads && !c.deep_file)
            fs::remove(target);
        const auto before = folder_snapshot(target.parent_path());
        std::vector<std::string> lines;
        Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        RainState m;
        const bool loaded = m.load_save();
        Log::set_sink({});
        EXPECT_EQ(loaded, c.loads != nullptr);
        if (c.loads) {
            EXPECT_EQ(tag_of(m), c.loads);
        }
        ASSERT_EQ(lines.size(), c.lines);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("damaged or foreign"), std::string::npos) << line;
        EXPECT_EQ(folder_snapshot(target.parent_path()), before);
    }
}

// A main save that is there but cannot be read is no damaged file: one line says why, the
// backup is resumed, and the next save moves the file aside before writing a new one.
TEST_F(RainStateBackup, UnreadableFileIsKeptAsideAndTheBackupResumed)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make_unreadable;
        const char* reason;
    };
    // The file is grown to one byte past the cap. The list is a vector because the second case is
    // added only when the user running the test has no special rights.
    std::vector<Case> cases = {
        {"over the size cap", [](const fs::path& p) { fs::resize_file(p, RainState::MAX_BYTES + 1); },
         "over the size cap"},
    };
    // The superuser reads everything: the permission case needs an ordinary user.
    if (::geteuid() != 0)
        cases.push_back(
            {"no permission", [](const fs::path& p) { fs::permissions(p, fs::perms::none); }, "no permission"});
    const fs::path aside = fs::path(target) += ".unreadable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(backup);
        fs::remove(aside);
        saved("A");
        saved("B");
        c.make_unreadable(target);
        // Taken before the load: the inode and size identify the file later, even where its bytes
        // cannot be read. stat needs no read permission on the file itself.
        struct stat kept;
        ASSERT_EQ(::stat(target.c_str(), &kept), 0);

        std::vector<std::string> lines;
        Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        RainState m;
        ASSERT_TRUE(m.load_save());
        EXPECT_EQ(tag_of(m), "A");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("damaged"), std::string::npos) << lines[0];

        lines.clear();
        m.notes["state"] = "C";
        ASSERT_TRUE(m.save());
        Log::set_sink({});
        // The unreadable file is the same file, under a name that says what it is.
        struct stat moved;
        ASSERT_EQ(::stat(aside.c_str(), &moved), 0);
        // The same inode means that the file was renamed. A copy would have a new one, and could
        // not be made at all without read permission.
        EXPECT_EQ(moved.st_ino, kept.st_ino);
        EXPECT_EQ(moved.st_size, kept.st_size);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // A new main file, and the good backup kept.
        RainState back;
        ASSERT_TRUE(back.load_save());
        EXPECT_EQ(tag_of(back), "C");
        // The unreadable file held B, but a file that cannot be read is not copied, so the backup
        // stays at A.
        auto parsed = json::parse(slurp(backup));
        ASSERT_TRUE(parsed);
        EXPECT_EQ((*parsed)["notes"]["state"], "A");
    }
}

// When the backup's name is taken by a folder, every save still writes the file (one line
// says the backup is not kept), and a restart resumes the latest state.
TEST_F(RainStateBackup, BackupNameTakenByAFolderStillSaves)
{
    saved("A");
    // A folder with something in it can neither be replaced by renaming a file over it nor cleared
    // by a plain remove, so the backup step fails on each save.
    fs::create_directories(fs::path(backup) / "inside");
    std::vector<std::string> lines;
    Log::reset_once();
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    RainState m;
    ASSERT_TRUE(m.load_save());
    for (int i = 0; i < 50; ++i) {
        m.notes["state"] = "S" + std::to_string(i);
        ASSERT_TRUE(m.save()) << i;
    }
    Log::set_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(backup.string()), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_directory(fs::path(backup) / "inside"));
    EXPECT_FALSE(fs::exists(fs::path(target) += ".tmp"));
    RainState restarted;
    ASSERT_TRUE(restarted.load_save());
    EXPECT_EQ(tag_of(restarted), "S49");
}

// Links planted at the save's temporary names, and at the backup's, again and again through
// a long session: nothing outside the data folder is written, and every save is correct.
TEST_F(RainStateBackup, LinksAtTheTemporaryNamesAreNeverWrittenThrough)
{
    const fs::path outside = target.parent_path().parent_path().parent_path() /
                             ("qm-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    // Its destructor clears the folder away on leaving the test, including the early return of a
    // failed ASSERT.
    struct Remove {
        fs::path p;
        ~Remove() { fs::remove_all(p); }
    } cleanup{outside};
    const fs::path victim = outside / "victim";
    spill(victim, "outside");
    const fs::path links[] = {fs::path(target) += ".tmp", fs::path(backup) += ".tmp"};
    RainState m;
    // The first save makes sure that the data folder exists, since the links are then planted in
    // it.
    ASSERT_TRUE(m.save());
    for (int i = 0; i < 300; ++i) {
        for (const fs::path& link : links) {
            fs::remove(link);
            // Odd rounds point at victim, which writing through the link would overwrite; even
            // ones point at a name that does not exist, which it would create: i = 4 gives "new
            // 4". The two checks on outside after the loop look for one and the other.
            fs::create_symlink(i % 2 ? victim : outside / ("new " + std::to_string(i)), link);
        }
        m.remember_event("room", "第 " + std::to_string(i) + " 次保存");
        if (i % 10 == 9) {
            RainState back;
            ASSERT_TRUE(back.load_save()) << i;
            ASSERT_EQ(back.event_log, m.event_log) << i;
        }
    }
    EXPECT_EQ(slurp(victim), "outside");
    EXPECT_EQ(folder_snapshot(outside).size(), 1u);
    EXPECT_FALSE(fs::is_symlink(target));
}

// A child saves in a loop, reporting each finished save on a pipe, and is killed at a random
// moment; the save on disk must then be the last finished one or the one in progress.
//
// The moments are drawn from the length of one save as this build takes it, measured on the
// child's own reports in every round: a sanitizer build saves many times slower than a
// release build, and kills drawn from a fixed span would then all land in the same part of
// a save.
TEST_F(RainStateBackup, SurvivesSigkillAtRandomMoments)
{
    using Clock = std::chrono::steady_clock;
    {
        // Three hundred events make the file long, so that a kill has a better chance of landing
        // while it is being written.
        RainState first;
        for (int i = 0; i < 300; ++i)
            first.event_log.push_back(
                {"room", "雨还在下，柜台下的包裹湿了一角。第 " + std::to_string(i) + " 条", "action"});
        first.notes["counter"] = "0";
        ASSERT_TRUE(first.save());
    }
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> moment(0.0, 1.0);
    constexpr int ROUNDS = 200;
    // Rounds added, one at a time, while too few kills have landed inside a write: each still
    // checks everything.
    constexpr int EXTRA_ROUNDS_MAX = 400;
    constexpr int MID_WRITE_WANTED = 3;
    constexpr int TIMED_SAVES = 1; // saves timed in each round before the kill
    long last_seen = 0;
    int cut_mid_write = 0; // kills that left a temporary file behind
    int rounds = 0;
    // At least 200 rounds, then more only while fewer than three kills have left a temporary file,
    // up to 600 in all.
    for (; rounds < ROUNDS || (cut_mid_write < MID_WRITE_WANTED && rounds < ROUNDS + EXTRA_ROUNDS_MAX); ++rounds) {
        const int round = rounds;
        RainState start;
        ASSERT_TRUE(start.load_save()) << "round " << round;
        // The numbers continue from what the last round left on disk, so they rise over the whole
        // test and a lost save shows as a step back.
        const long from = std::stol(start.notes.at("counter"));

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // The loop has no way back into the test: the child ends by the kill or through _exit,
            // which skips the exit handlers that the forked copy inherited from the test program.
            for (long n = from + 1;; ++n) {
                // The counter is set first because remember_event does the saving: set after it,
                // the file would lag one number behind the report.
                start.notes["counter"] = std::to_string(n);
                start.remember_event("room", "第 " + std::to_string(n) + " 次保存");
                // Reported only after the save has returned, so a number on the pipe stands for a
                // finished save. A write this small goes into a pipe whole, so a kill cannot leave
                // half a number.
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n))
                    _exit(2);
            }
        }
        // The parent's own write end must be closed, or the draining loop after the kill would
        // wait forever instead of seeing the end of the pipe.
        close(fds[1]);
        // The child is in its loop once its first save is reported; the next few give the
        // length of one save, and a moment drawn within that length falls anywhere in a save.
        long finished = from, n = 0;
        ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "round " << round;
        const Clock::time_point first_report = Clock::now();
        for (int i = 0; i < TIMED_SAVES; ++i)
            ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "round " << round;
        const auto one_save = (Clock::now() - first_report) / TIMED_SAVES;
        finished = n;
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(one_save * moment(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child and makes sure that it is gone before its files are read. Leaving
        // through _exit(2) is not death by a signal and fails the next check.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // Reports sent between the last timed one and the kill are still in the pipe; the last of
        // them is the last finished save.
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            finished = n;
        close(fds[0]);
        // The child finished at least two saves in this round under the same temporary name, so a
        // temporary file found now is this round's and not an old one.
        cut_mid_write += fs::exists(fs::path(target) += ".tmp");

        RainState after;
        ASSERT_TRUE(after.load_save()) << "round " << round;
        const long now = std::stol(after.notes.at("counter"));
        // With 57 as the last report the file may hold 57, or 58 if the kill fell after the rename
        // but before the report. A lower number would mean that a finished save was lost.
        EXPECT_TRUE(now == finished || now == finished + 1)
            << "round " << round << ": " << now << " after " << finished;
        EXPECT_GE(now, last_seen);
        // The backup holds the save before the file's, or the file's own when the kill fell
        // between the backup copy and the rename.
        std::string backup_bytes = slurp(backup);
        if (backup_bytes != "<missing>") {
            auto parsed = json::parse(backup_bytes);
            ASSERT_TRUE(parsed && RainState::valid(*parsed)) << "round " << round;
            const long kept = std::stol((*parsed)["notes"]["counter"].get<std::string>());
            EXPECT_TRUE(kept == now || kept == now - 1) << "round " << round << ": backup " << kept << ", file " << now;
        }
        last_seen = now;
    }
    // Some kills must have landed between writing the temporary file and the rename.
    EXPECT_GE(cut_mid_write, MID_WRITE_WANTED) << "after " << rounds << " rounds";
    RecordProperty("rounds", rounds);
    RecordProperty("kills_mid_write", cut_mid_write);
}

} // namespace
} // namespace qm
