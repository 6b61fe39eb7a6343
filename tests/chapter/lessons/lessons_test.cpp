// The lesson table on a headless chapter: which lesson each view and state calls for, the
// fifteen lessons as written, progress raised to the puzzle's, and the advance on events.
#include "chapter/lessons/lessons.h"

#include "lesson_rig.h"

#include <numeric>

namespace qm {
namespace {

using lesson_rig::ChapterRig;

// Checks the path from chapter state to lesson card: Lessons::key() picks a lesson from the view,
// flags and record, lessons() builds its steps, reconcile() raises stored progress to what the
// puzzle already shows, and teach() advances it on an event. The earlier tests write the model
// directly and call the functions without mounting a view. The later ones need fresh_room(), then
// the "lifted" flag, then reshow("parcel"), because they also look at the saved file or the
// mounted card.
struct Lessons_ : ChapterRig {};

TEST_F(Lessons_, KeyFollowsTheViewAndTheFlags)
{
    struct Case {
        const char* view;
        std::vector<const char*> flags;
        int record;
        const char* lesson;
    };
    // Most rows come in groups that walk one view through its states: too early, lesson due,
    // puzzle solved. The player depends on the record too: record 1 asks for "listen" once the
    // parcel flag is set, while records 0 and 2 ask for "sync" only when "repaired" is set and
    // "joined" is not.
    const std::vector<Case> cases = {
        {"room", {}, 0, "explore"},
        {"room", {"lifted"}, 0, ""},
        {"parcel", {"lifted"}, 0, "parcel"},
        {"parcel", {"lifted", "parcel"}, 0, ""},
        {"photo", {"parcel", "photo_back"}, 0, "photo"},
        {"box", {}, 0, ""},
        {"box", {"parcel"}, 0, "melody"},
        {"box", {"parcel", "box"}, 0, ""},
        {"cabinet", {"box"}, 0, "cabinet"},
        {"cabinet", {"box", "score"}, 0, ""},
        {"shelf", {"box"}, 0, ""},
        {"shelf", {"score"}, 0, "books"},
        {"shelf", {"score", "shelf"}, 0, ""},
        {"repair", {}, 0, ""},
        {"repair", {"second"}, 0, "clean"},
        {"repair", {"second", "loosened"}, 0, "assemble"},
        {"repair", {"second", "loosened", "repaired"}, 0, ""},
        {"player", {}, 1, ""},
        {"player", {"parcel"}, 1, "listen"},
        {"player", {"parcel", "repaired"}, 1, "listen"}, // the first record, even when repaired
        {"player", {"parcel", "repaired"}, 2, "sync"},
        {"player", {"parcel", "repaired"}, 0, "sync"},
        {"player", {"parcel"}, 2, ""},
        {"player", {"parcel", "repaired", "joined"}, 2, ""},
        {"memory", {}, 0, ""},
        {"memory", {"joined"}, 0, "steps"},
        {"memory", {"joined", "door"}, 0, "door"},
        {"memory", {"joined", "door", "memory_exchange"}, 0, ""},
        {"bell", {}, 0, ""},
        {"bell", {"returned"}, 0, "bell"},
        {"bell", {"returned", "tag"}, 0, ""},
        {"file", {"tag"}, 0, "archive"},
        {"file", {"tag", "filed"}, 0, ""},
        {"ending", {"filed"}, 0, "tag"},
        {"letter", {"parcel"}, 0, ""},
        {"ledger", {}, 0, ""},
        {"notes", {}, 0, ""},
    };
    for (const Case& c : cases) {
        // Flags are emptied for each case, since one left from an earlier row, such as "box",
        // would change which lesson is due.
        rain().model.flags.clear();
        for (const char* f : c.flags)
            rain().model.flags[f] = true;
        // The view is assigned and not shown, so nothing is mounted and key() is tested on the
        // bare state.
        rain().view = c.view;
        rain().selected_record = c.record;
        EXPECT_EQ(Lessons::key(rain()), c.lesson) << c.view << " with " << c.flags.size() << " flags";
    }
    // A flag stored as false does not count.
    rain().model.flags.clear();
    rain().model.flags["lifted"] = false;
    rain().view = "room";
    // The entry is in the map here, so a test for the key's mere presence would give no lesson, as
    // the row with "lifted" set does.
    EXPECT_EQ(Lessons::key(rain()), "explore");
}

TEST_F(Lessons_, FifteenLessonsOfThirtyStepsAsWritten)
{
    // The four lists run in parallel, entry i describing step i. Only the length of titles is
    // checked against the built steps before indexing, so a new row must give events, icons and
    // holes the same length as titles.
    struct Row {
        const char* id;
        std::vector<const char*> titles;
        std::vector<const char*> events;
        std::vector<const char*> icons;
        std::vector<std::size_t> holes;
    };
    const std::vector<Row> rows = {
        {"explore", {"调查包裹"}, {"lift"}, {"tap"}, {1}},
        {"parcel",
         {"拉开绳头", "解下绳圈", "打开包装"},
         {"cord0", "cord1", "cord2"},
         {"right", "down", "up"},
         {1, 1, 1}},
        {"photo", {"调查细节", "查看背面"}, {"inspect_photo", "flip_photo"}, {"inspect", "flip"}, {1, 1}},
        {"melody",
         {"旋转木盒", "敲击发音", "撤销修改"},
         {"turn", "tap_note", "undo_note"},
         {"right", "tap", "undo"},
         {1, 1, 1}},
        {"cabinet", {"使用钥匙"}, {"unlock"}, {"tap"}, {1}},
        {"books",
         {"选中书本", "互换位置", "书本翻面"},
         {"select_book", "swap_books", "flip_book"},
         {"tap", "swap", "flip"},
         {1, 1, 2}},
        {"clean", {"拿取工具", "刮除封胶"}, {"tool", "scrape"}, {"tap", "scrape"}, {1, 1}},
        {"assemble",
         {"选择碎片", "旋转角度", "放置碎片"},
         {"select_piece", "rotate_piece", "place_piece"},
         {"tap", "rotate", "swap"},
         {1, 2, 2}},
        {"listen", {"播放唱片"}, {"listen_first"}, {"tap"}, {1}},
        {"sync",
         {"试听深色侧", "试听浅色侧", "调节转速", "调整起点"},
         {"heard_low", "heard_high", "speed", "offset"},
         {"listen", "listen", "right", "shift"},
         {1, 1, 3, 1}},
        {"steps", {"试探路面", "确认前进"}, {"preview_step", "walk"}, {"listen", "tap"}, {1, 1}},
        {"door", {"观察动作", "采取行动"}, {"observe", "npc_action"}, {"inspect", "tap"}, {1, 1}},
        {"bell", {"取下布带"}, {"untie"}, {"tap"}, {1}},
        {"archive", {"归档唱片"}, {"archive"}, {"down"}, {2}},
        {"tag", {"查看背面"}, {"tag_flip"}, {"flip"}, {1}},
    };
    std::size_t total = 0;
    // Equal counts together with the search for each row's id below mean that an id added to IDS
    // needs a row here. The order of the ids is not compared.
    ASSERT_EQ(rows.size(), Lessons::IDS.size());
    for (const Row& row : rows) {
        EXPECT_NE(std::find_if(Lessons::IDS.begin(), Lessons::IDS.end(),
                               [&](const char* id) { return std::string(id) == row.id; }),
                  Lessons::IDS.end());
        std::vector<LessonStep> steps = Lessons::lessons(row.id, rain());
        ASSERT_EQ(steps.size(), row.titles.size()) << row.id;
        total += steps.size();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].title, row.titles[i]) << row.id << i;
            EXPECT_EQ(steps[i].event, row.events[i]) << row.id << i;
            EXPECT_EQ(steps[i].icon, row.icons[i]) << row.id << i;
            EXPECT_EQ(steps[i].boxes.size(), row.holes[i]) << row.id << i;
            EXPECT_FALSE(steps[i].copy.empty()) << row.id << i;
            // Scraping is the one gesture with a drawn arrow, so only the second step of "clean"
            // may have has_arrow set.
            EXPECT_EQ(steps[i].has_arrow, steps[i].icon == "scrape") << row.id << i;
        }
    }
    // The sum catches a step added to or dropped from both a lesson and its row: 1 + 3 + 2 + 3 + 1
    // + 3 + 2 + 3 + 1 + 4 + 2 + 2 + 1 + 1 + 1 = 30.
    EXPECT_EQ(total, 30u);
    // An unknown or empty id gives an empty list, so a caller can pass on the empty string that
    // key() returns when no lesson is due.
    EXPECT_TRUE(Lessons::lessons("nothing", rain()).empty());
    EXPECT_TRUE(Lessons::lessons("", rain()).empty());

    // A few holes by their numbers: the parcel under the counter, the sync lever's three.
    EXPECT_EQ(Lessons::lessons("explore", rain())[0].boxes[0], Rect2(572, 579, 195, 57));
    std::vector<Rect2> lever = Lessons::lessons("sync", rain())[2].boxes;
    EXPECT_EQ(lever, (std::vector<Rect2>{{491, 470, 267, 69}, {391, 540, 96, 62}, {700, 540, 96, 62}}));
    // A step made without naming an icon falls back to "tap".
    EXPECT_EQ(Lessons::step("t", "c", "e", {}).icon, "tap");
}

TEST_F(Lessons_, TheScrapingArrowRunsOutwardAlongTheFirstSealedSeam)
{
    // The lambda builds the lesson anew at each call, because the arrow is worked out from
    // clean_seams when the steps are made. A step kept from before does not follow later changes.
    auto arrow = [&] { return Lessons::lessons("clean", rain())[1]; };
    LessonStep first = arrow();
    // Seam 0 points straight up from (420, 389): the arrow runs from 52 to 156 units out.
    EXPECT_NEAR(first.arrow_from.x, 420, 1e-3);
    EXPECT_NEAR(first.arrow_from.y, 389 - 52, 1e-3);
    EXPECT_NEAR(first.arrow_to.y, 389 - 156, 1e-3);
    // With seams 0 and 1 clean the first sealed one is index 2, at -90 + 120 = 30 degrees. The
    // arrow's tip is then near (420 + 156 * 0.866, 389 + 156 * 0.5) = (555.1, 467).
    rain().model.clean_seams = {true, true, false, false, false, false};
    LessonStep third = arrow();
    Vec2 d = Vec2::from_angle(static_cast<float>((-90.0 + 120.0) * 3.14159265358979 / 180.0));
    EXPECT_NEAR(third.arrow_to.x, 420 + 156 * d.x, 1e-3);
    EXPECT_NEAR(third.arrow_to.y, 389 + 156 * d.y, 1e-3);
    // With no sealed seam left to find, the step must still give a valid arrow, so the search
    // falls back to index 0.
    rain().model.clean_seams.fill(true);
    EXPECT_NEAR(arrow().arrow_to.y, 389 - 156, 1e-3) << "all clean: seam 0";
}

TEST_F(Lessons_, ReconcileRaisesProgressToThePuzzles)
{
    struct Case {
        const char* name;
        const char* id;
        int stored; // -1: nothing stored
        std::vector<const char*> flags;
        int parcel_step;
        bool cleaning;
        int clean_seam; // -1: none clean
        int expected;
    };
    // The expected value is the larger of the stored progress and what the puzzle's state proves.
    // For "parcel", stored 2 with parcel_step 1 stays 2, and 99 stays 99 against parcel_step 3.
    // For "sync" the sides count in order: "low" alone gives 1, both give 2, and "high" without
    // "low" gives 0.
    const std::vector<Case> cases = {
        {"parcel follows its step", "parcel", -1, {"lifted"}, 2, false, -1, 2},
        {"parcel never lowers", "parcel", 2, {"lifted"}, 1, false, -1, 2},
        {"clean with the tool in hand", "clean", -1, {"second"}, 0, true, -1, 1},
        {"clean with one seam clean, no tool", "clean", 0, {"second"}, 0, false, 3, 1},
        {"clean done stays done", "clean", 2, {"second"}, 0, true, 0, 2},
        {"clean untouched", "clean", -1, {"second"}, 0, false, -1, 0},
        {"sync after the dark side", "sync", 0, {"low"}, 0, false, -1, 1},
        {"sync after both sides", "sync", 1, {"low", "high"}, 0, false, -1, 2},
        {"sync with only the light side", "sync", 0, {"high"}, 0, false, -1, 0},
        {"tag once the hint was read", "tag", -1, {"next_hint"}, 0, false, -1, 1},
        {"listen once the melody is known", "listen", -1, {"melody"}, 0, false, -1, 1},
        {"a skipped lesson stays skipped", "parcel", 99, {"lifted"}, 3, false, -1, 99},
        {"only looked at", "books", -1, {}, 0, false, -1, 0},
    };
    for (const Case& c : cases) {
        // Every input that reconcile() may read is reset or set for each case, so that a tool in
        // hand or a clean seam does not carry over into the next row.
        rain().model.tutorials.clear();
        rain().model.flags.clear();
        for (const char* f : c.flags)
            rain().model.flags[f] = true;
        rain().model.parcel_step = c.parcel_step;
        rain().cleaning = c.cleaning;
        rain().model.clean_seams.fill(false);
        if (c.clean_seam >= 0)
            rain().model.clean_seams[static_cast<std::size_t>(c.clean_seam)] = true;
        // A stored value of -1 leaves the map without an entry, which is a different start from a
        // stored 0: reconcile() has to cope with both.
        if (c.stored >= 0)
            rain().model.set_tutorial(c.id, c.stored);
        Lessons::reconcile(rain(), c.id);
        EXPECT_EQ(rain().model.tutorial(c.id), c.expected) << c.name;
    }
    rain().model.tutorials.clear();
    // The empty id is what key() gives on a view without a lesson. Writing it would leave a
    // meaningless entry in the saved progress.
    Lessons::reconcile(rain(), "");
    EXPECT_TRUE(rain().model.tutorials.empty()) << "no lesson, no entry";
}

TEST_F(Lessons_, EventsAdvanceOnlyTheExpectedStepAndSave)
{
    fresh_room();
    rain().model.mark("lifted");
    // With "lifted" set and "parcel" not, this view calls for the parcel lesson. The "parcel" flag
    // stays unset throughout, so the refusals below come from the progress or the event, not from
    // the lesson having ended.
    reshow("parcel");
    ASSERT_EQ(progress("parcel"), 0);
    rain().teach("cord1");
    EXPECT_EQ(progress("parcel"), 0) << "the loop before the cord end is ignored";
    rain().teach("cord0");
    EXPECT_EQ(progress("parcel"), 1);
    rain().teach("cord1");
    EXPECT_EQ(progress("parcel"), 2);
    // A second state object reading the same path sees only what teach() wrote to disk, not the
    // chapter's values in memory.
    RainState on_disk;
    on_disk.path = rain().model.path;
    ASSERT_TRUE(on_disk.load_save());
    EXPECT_EQ(on_disk.tutorial("parcel"), 2) << "each advance is saved";

    rain().teach("lift");
    EXPECT_EQ(progress("parcel"), 2) << "another lesson's event";
    rain().teach("cord2");
    // Progress counts finished steps, so 3 of 3 means done and there is no fourth step whose event
    // could match.
    EXPECT_EQ(progress("parcel"), 3);
    rain().teach("cord2");
    EXPECT_EQ(progress("parcel"), 3) << "a done lesson ignores events";

    rain().model.set_tutorial("parcel", Lessons::SKIPPED);
    rain().model.parcel_step = 0;
    rain().teach("cord0");
    EXPECT_EQ(progress("parcel"), Lessons::SKIPPED) << "a skipped lesson ignores events";

    rain().view = "letter";
    rain().teach("cord0");
    EXPECT_EQ(progress("parcel"), Lessons::SKIPPED) << "no lesson on this view";
}

TEST_F(Lessons_, AnEventRefreshesTheMountedCardAtTheNextIdleMoment)
{
    fresh_room();
    rain().model.mark("lifted");
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->shown_index(), 0);
    rain().teach("cord0");
    EXPECT_EQ(t->shown_index(), 0) << "the card waits for the idle moment";
    // teach() stores the progress at once but the card changes only when the tree advances. The
    // same card object is updated, so t stays good and shows index 1, the second step.
    frames(1);
    EXPECT_EQ(t->shown_index(), 1);
    EXPECT_EQ(t->current.title, "解下绳圈");
}

TEST_F(Lessons_, EventsWaitWhileTheCardIsUnderReview)
{
    fresh_room();
    rain().model.mark("lifted");
    // Stored progress and parcel_step are set to agree, so the live step is the third one, index
    // 2, which waits for "cord2".
    rain().model.set_tutorial("parcel", 2);
    rain().model.parcel_step = 2;
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    ASSERT_NE(t, nullptr);
    // Going back one from live step 2 shows step 1. While review_index is not -1, even the event
    // the live step waits for must not advance the lesson, or the card would be out of step with
    // what the player is reading.
    t->review(-1);
    ASSERT_EQ(t->review_index, 1);
    rain().teach("cord2");
    EXPECT_EQ(progress("parcel"), 2);
    // One forward from step 1 reaches the live step again, which is stored as -1 and not as 2. The
    // same event then counts.
    t->review(1);
    ASSERT_EQ(t->review_index, -1);
    rain().teach("cord2");
    EXPECT_EQ(progress("parcel"), 3);
}

TEST_F(Lessons_, AFullProgressMapStillAdvancesAndSkipsForTheRun)
{
    fresh_room();
    // The loop runs on the size of the map and not on i, so entries already present count towards
    // the limit. The made-up names match no lesson, which leaves "parcel" without an entry and
    // without room for one.
    for (std::size_t i = 0; rain().model.tutorials.size() < RainState::TUTORIALS_MAX; ++i)
        rain().model.set_tutorial("edited_" + std::to_string(i), 1);
    rain().model.mark("lifted");
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->active) << "the lesson shows though the save has no room for it";
    // Progress must rise to 1 although the map can take no new key, otherwise the card would stay
    // on its first step for good.
    rain().teach("cord0");
    frames(1);
    EXPECT_EQ(progress("parcel"), 1);
    EXPECT_EQ(t->shown_index(), 1);
    t->dismiss();
    EXPECT_FALSE(t->active) << "a skip always closes the card";
    // The view is shown again to prove that the skip is remembered outside the card. The overlay
    // is fetched anew and t is not used past this point.
    reshow("parcel");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->active) << "and it stays closed for the run";
    // Neither the advance nor the skip may push the map past its limit, and the state must still
    // pass the check in valid().
    EXPECT_EQ(rain().model.tutorials.size(), RainState::TUTORIALS_MAX);
    EXPECT_TRUE(RainState::valid(rain().model.data()));
}

} // namespace
} // namespace qm
