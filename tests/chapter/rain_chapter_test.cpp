// The chapter controller on a headless host with a fixed-step clock: start and save, the
// router's gates, history and back steps, page ids and serials, deferred work, timed
// transitions under the input lock, the builders and the event log.
#include "chapter/rain_chapter.h"

#include "models/chapter/rain_state.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/label.h"
#include "chapter/painter/rain_art.h"
#include "ui/action_button.h"
#include "host/main.h"
#include "ui/object_hit.h"
#include "pixel/pixel_scene.h"
#include "pixel/scene_antialias.h"
#include "pixel/scene_pixel.h"
#include "support/lesson_progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qm {
namespace {

// One frame of the fixed clock. frames() passes it to the tree, so the waits in these tests come
// out as whole frames: 0.3 s is 18 and 1.05 s is 63.
constexpr double STEP_S = 1.0 / 60.0;

// The intro stands first because it hands over to the room by itself; PageIdAndSerialPerView lets
// that finish before the other names are tried. Each name also forms a page id, "shelf" giving
// "rain_shelf".
const std::vector<std::string> EVERY_VIEW = {"intro",  "room",   "parcel", "box",   "cabinet", "shelf",
                                             "repair", "player", "memory", "bell",  "file",    "ending",
                                             "photo",  "letter", "ledger", "notes", "climax",  "overload"};

std::string read_file(const std::filesystem::path& path)
{
    // Read in binary so that two reads can be compared byte for byte, with no newline translation.
    // A file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

InputEvent click(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = down;
    // The mask is the state after the event: the left bit while pressed, zero on release.
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    return e;
}

// A host in a headless tree, its chapter controller made the way new game makes it.
struct Chapter : testing::Test {
    SceneTree tree;
    // A plain pointer to the node added under the tree's root; the fixture doesn't delete it.
    Main* host = nullptr;

    void SetUp() override
    {
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title(); // on the title, as after the splash of a run with saves
        host->rain = std::make_unique<RainChapter>(*host);
        frames(1);
    }

    // Looked up through the host on each call, because several tests put a new controller into
    // host->rain. A reference kept across such a swap would dangle.
    RainChapter& rain() { return *host->rain; }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 17.999 for 0.3 s would
    // be cut to 17 frames.
    void seconds(double s) { frames(static_cast<int>(s / STEP_S + 0.5)); }

    // The overlay's controls of type T whose text is `text`.
    template <class T>
    std::vector<T*> find_all(const std::string& text)
    {
        // Looks at the overlay's direct children only and compares the whole text. The cast also
        // accepts classes derived from T.
        std::vector<T*> out;
        for (const auto& child : host->overlay->children())
            if (auto* t = dynamic_cast<T*>(child.get()); t && t->text() == text)
                out.push_back(t);
        return out;
    }
    Label* label_with(const std::string& text)
    {
        auto all = find_all<Label>(text);
        // Null when nothing matches, so a test can also assert that a text is absent. With
        // duplicates the first child wins.
        return all.empty() ? nullptr : all.front();
    }
    ActionButton* button_with(const std::string& text)
    {
        auto all = find_all<ActionButton>(text);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    int count_named(const std::string& name)
    {
        int n = 0;
        for (const auto& child : host->overlay->children())
            if (child->name() == name && dynamic_cast<T*>(child.get()))
                ++n;
        return n;
    }
    // A real press and release at the centre of a control.
    void press(Control* c)
    {
        // The point is worked out before the first event and the control isn't touched afterwards,
        // so a handler may rebuild the view and destroy it. The events go through the tree, not
        // straight to the control, so something lying on top, such as the transition's blocker,
        // can take them instead.
        Vec2 at = c->to_viewport(c->local_rect().center());
        tree.handle_input(click(at, true));
        tree.handle_input(click(at, false));
    }

    // A fresh chapter showing the room.
    void fresh_room()
    {
        // A failed ASSERT leaves this helper only, as gtest returns from the function it stands
        // in; the calling test goes on.
        ASSERT_TRUE(rain().start(true));
        frames(2); // the opening hands over to the room
        ASSERT_EQ(rain().view, "room");
    }
};

TEST_F(Chapter, FreshStartSavesTheIntroBeforeTheOpeningShows)
{
    ASSERT_TRUE(rain().start(true));
    EXPECT_TRUE(host->started);
    EXPECT_TRUE(host->rain_active);
    EXPECT_EQ(host->location, "counter");
    EXPECT_EQ(host->page, "rain_intro");
    // A second state loaded from the same path shows what start() wrote to disk, not what the
    // controller holds in memory. No frame has run yet, so the save must have happened inside
    // start().
    RainState on_disk;
    on_disk.path = rain().model.path;
    ASSERT_TRUE(on_disk.load_save());
    EXPECT_EQ(on_disk.view, "intro");
    EXPECT_TRUE(rain().opening);

    frames(2); // the opening's stand-in hands over as the film's finish does
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_TRUE(rain().model.has("intro_seen"));
    EXPECT_EQ(rain().model.opening_beat, 4);
    EXPECT_EQ(rain().report_text, "");
}

TEST_F(Chapter, GatesShowTheirTarget)
{
    struct Row {
        const char* what;
        std::vector<const char*> flags;
        const char* climax_stage;
        const char* requested;
        const char* shown;
    };
    // The first three rows show how the conditions combine: with "tag" and stage "collect" a
    // request for the file lands on the climax, and either the stage "resolved" or the flag
    // "filed" lets the file through.
    const std::vector<Row> rows = {
        {"file with the tag, climax unresolved", {"tag"}, "collect", "file", "climax"},
        {"file with the tag, climax resolved", {"tag"}, "resolved", "file", "file"},
        {"file once filed", {"tag", "filed"}, "collect", "file", "file"},
        {"file without the tag: its builder shows the room", {}, "collect", "file", "room"},
        {"climax without the tag", {}, "collect", "climax", "room"},
        {"climax with the tag", {"tag"}, "collect", "climax", "climax"},
        {"overload before filing", {"tag"}, "resolved", "overload", "room"},
        {"overload after filing", {"tag", "filed"}, "resolved", "overload", "overload"},
        {"a name that is no view", {}, "collect", "attic", "room"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new controller for each row, so that flags set for one row don't open a gate in the
        // next.
        host->rain = std::make_unique<RainChapter>(*host);
        fresh_room();
        for (const char* f : row.flags)
            rain().model.flags[f] = true;
        rain().model.climax.stage = row.climax_stage;
        // Leaving the room first gives the rows that expect "room" their meaning: the view has to
        // move there from the parcel, so a show() that did nothing would fail.
        rain().show("parcel");
        rain().show(row.requested);
        EXPECT_EQ(rain().view, row.shown);
        EXPECT_EQ(host->page, std::string("rain_") + row.shown);
        // The view to be saved is the one shown, not the one requested, so a resume doesn't run
        // into the closed gate.
        EXPECT_EQ(rain().model.view, row.shown);
    }
}

TEST_F(Chapter, PageIdAndSerialPerView)
{
    fresh_room();
    rain().model.mark("tag");
    rain().model.mark("filed");
    rain().model.mark("parcel"); // every gate open, the player's too
    rain().model.mark("joined"); // and the memory's
    rain().model.mark("second"); // and the bench's
    for (const std::string& name : EVERY_VIEW) {
        SCOPED_TRACE(name);
        // Read just before show(), so the check below allows exactly one step of the serial for
        // one view change. Deferred work compares serials to tell whether its page is still up.
        long long before = host->page_serial;
        rain().show(name);
        EXPECT_EQ(host->page, "rain_" + name);
        EXPECT_EQ(host->page_serial, before + 1);
        EXPECT_EQ(rain().view, name);
        frames(1);
        // The intro needs a second frame to hand over to the room. Otherwise that view change
        // would fall into the next round and upset its serial and view checks.
        if (name == "intro")
            frames(1);
    }
}

TEST_F(Chapter, SavedViewAfterShow)
{
    fresh_room();
    struct Row {
        const char* from;
        const char* shown;
        const char* saved;
    };
    // The journal is the exception here: opened from the parcel it leaves "parcel" as the saved
    // view, while the letter opened from the journal is saved as itself.
    const std::vector<Row> rows = {
        {"room", "parcel", "parcel"},
        {"parcel", "notes", "parcel"}, // the journal resumes where it was opened from
        {"photo", "notes", "photo"},
        {"notes", "letter", "letter"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        rain().show(row.from);
        rain().show(row.shown);
        EXPECT_EQ(rain().model.view, row.saved);
        // Nothing here calls persist(), so a matching file proves that show() saves on its own.
        RainState on_disk;
        on_disk.path = rain().model.path;
        ASSERT_TRUE(on_disk.load_save());
        EXPECT_EQ(on_disk.view, row.saved);
    }
}

TEST_F(Chapter, HistoryBackStepsAndTheJournal)
{
    fresh_room();
    rain().show("parcel");
    rain().show("photo");
    // The history holds the views that were left, oldest first, without the current one: room,
    // then parcel, with the photo on screen.
    EXPECT_EQ(rain().history, (std::vector<std::string>{"room", "parcel"}));

    // The journal opened from the photo and closed returns there without touching history.
    rain().show("notes");
    EXPECT_EQ(rain().return_view, "photo");
    ActionButton* close = button_with("回到刚才");
    ASSERT_NE(close, nullptr);
    // A real press on the journal's close button, so the button's own wiring is tested and not
    // just show().
    press(close);
    EXPECT_EQ(rain().view, "photo");
    EXPECT_EQ(rain().history, (std::vector<std::string>{"room", "parcel"}));

    rain().back();
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_TRUE(rain().back_transition);
    // navigating_back is down again once back() has returned, while back_transition stays up to
    // describe the view now shown.
    EXPECT_FALSE(rain().navigating_back);
    rain().show("photo");
    EXPECT_FALSE(rain().back_transition) << "a forward move is no back step, door or not";
    // The back step took the parcel off the list and this forward move put it on again, so the
    // list reads as before.
    EXPECT_EQ(rain().history, (std::vector<std::string>{"room", "parcel"}));
    rain().back();
    rain().back();
    EXPECT_EQ(rain().view, "room");
    EXPECT_TRUE(rain().history.empty());
    rain().back();
    EXPECT_EQ(rain().view, "room") << "back with an empty history shows the room";

    // Back from the journal shows where it was opened from.
    rain().show("shelf");
    rain().show("notes");
    // Cleared by hand so that the last check below can't pass on a value left by the earlier back
    // steps.
    rain().back_transition = false;
    rain().back();
    EXPECT_EQ(rain().view, "shelf");
    EXPECT_TRUE(rain().back_transition);
}

TEST_F(Chapter, HistoryKeepsTheLastTwelveAndRoomClearsIt)
{
    fresh_room();
    rain().model.mark("parcel"); // the player opens once the parcel is
    rain().model.mark("joined"); // the memory once the sides are joined
    rain().model.mark("second"); // the bench once the second record is out
    const std::vector<std::string> walk = {"parcel", "box",   "cabinet", "shelf",  "repair", "player", "memory",
                                           "bell",   "photo", "letter",  "ledger", "box",    "shelf",  "photo"};
    // No frames run between the moves; the history is kept by show() itself.
    for (const std::string& v : walk)
        rain().show(v);
    // The walk has 14 views. The room plus the first 13 make 14 entries, since the last photo is
    // still on screen. Dropping the two oldest, room and parcel, leaves 12 that begin with "box".
    // Box and shelf appear twice, so repeats are kept as long as they aren't in a row.
    std::vector<std::string> expected = {"room"};
    expected.insert(expected.end(), walk.begin(), walk.end() - 1);
    expected.erase(expected.begin(), expected.end() - 12);
    EXPECT_EQ(rain().history, expected);
    rain().show("photo");
    EXPECT_EQ(rain().history, expected) << "showing the same view again pushes nothing";
    rain().show("room");
    EXPECT_TRUE(rain().history.empty());
}

TEST_F(Chapter, OpeningASourceFromTheJournalRemembersWhereItWasOpened)
{
    struct Row {
        const char* id;
        const char* target;
        int record;
        bool photo_back;
        const char* detail;
        bool tag_back;
    };
    // The id decides more than the target does: "melody" and "joined" both open the player but
    // select record 1 and record 2, and the two photo ids differ in the side shown and the detail
    // picked out.
    const std::vector<Row> rows = {
        {"melody", "player", 1, false, "", false},       {"joined", "player", 2, false, "", false},
        {"photo_back", "photo", 0, true, "back", false}, {"photo_window", "photo", 0, false, "window", false},
        {"next_hint", "ledger", 0, false, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Starting over keeps the record, photo side and tag side chosen by one row from
        // satisfying the next.
        host->rain = std::make_unique<RainChapter>(*host);
        fresh_room();
        rain().model.mark("parcel");
        rain().show("shelf");
        rain().show("notes");
        rain().open_source(row.id, row.target);
        EXPECT_EQ(rain().view, row.target);
        EXPECT_EQ(rain().selected_record, row.record);
        EXPECT_EQ(rain().photo_back, row.photo_back);
        EXPECT_EQ(rain().photo_detail, row.detail);
        EXPECT_EQ(rain().tag_back, row.tag_back);
        ASSERT_FALSE(rain().history.empty());
        // The entry is the view under the journal, not "notes", so one back step skips the journal
        // and lands on the shelf.
        EXPECT_EQ(rain().history.back(), "shelf");
        rain().back();
        EXPECT_EQ(rain().view, "shelf");
    }
}

TEST_F(Chapter, PerformLocksInputAndCommitsOnce)
{
    fresh_room();
    rain().show("parcel");
    // Fetched before the transition starts. The pointer stays good through the presses below
    // because the view isn't rebuilt until the commit.
    ActionButton* back_button = button_with("返回");
    ASSERT_NE(back_button, nullptr);
    int commits = 0;
    // The commit changes the view itself, so the lock must cope with the page being replaced from
    // inside the callback.
    rain().perform(
        "lift",
        [&] {
            ++commits;
            rain().show("photo");
        },
        1.05);
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "lift");
    EXPECT_DOUBLE_EQ(rain().phase, 0.0);
    ASSERT_NE(rain().blocker(), nullptr);

    // If this second action ran at all, now or later, it would add 100 and the counts below would
    // give it away.
    rain().perform(
        "unwrap", [&] { commits += 100; }, 0.9); // dropped, not queued
    EXPECT_EQ(rain().motion, "lift");

    // 30 of about 63 frames, so the phase must lie strictly between its two ends.
    seconds(0.5);
    EXPECT_GT(rain().phase, 0.0);
    EXPECT_LT(rain().phase, 1.0);
    press(back_button); // swallowed by the blocker
    rain().back();      // ignored while busy
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_EQ(commits, 0);

    // 0.5 s and 0.6 s make 1.1 s, just past the 1.05 s asked for. The two extra frames cover the
    // tween's late start.
    seconds(0.6);
    frames(2);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(rain().view, "photo");
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().motion, "");
    EXPECT_DOUBLE_EQ(rain().phase, 1.0);
    EXPECT_EQ(rain().blocker(), nullptr);
    // One more second would bring out a repeated commit or a queued "unwrap".
    seconds(1.0);
    EXPECT_EQ(commits, 1);
}

TEST_F(Chapter, PerformLastsItsDurationOrTheReducedMotionTime)
{
    struct Row {
        bool reduced;
        double duration;
        double expected;
    };
    // In the last row 1.45 s is asked for but 0.12 s is expected: reduced motion replaces the
    // duration, though the commit still comes.
    for (const Row& row : std::vector<Row>{{false, 1.05, 1.05}, {false, 0.24, 0.24}, {true, 1.45, 0.12}}) {
        SCOPED_TRACE(row.duration);
        host->rain = std::make_unique<RainChapter>(*host);
        fresh_room();
        // The preferences belong to the host and outlive the controller, so each row writes the
        // value, false included.
        host->preferences->reduced_motion = row.reduced;
        bool done = false;
        rain().perform(
            "step", [&] { done = true; }, row.duration);
        int frames_run = 0;
        // The limit of 600 frames is 10 s. If the commit didn't come, the loop would end and the
        // check below would fail, and the test wouldn't hang.
        while (!done && frames_run < 600) {
            frames(1);
            ++frames_run;
        }
        // A tween starts advancing the frame after it is made.
        EXPECT_NEAR((frames_run - 1) * STEP_S, row.expected, 1.5 * STEP_S);
    }
}

TEST_F(Chapter, BlockerCoversTheVisibleAreaAndFollowsTheWindow)
{
    fresh_room();
    // The area runs 200 units past both sides of the 1280 wide viewport, so a blocker sized to the
    // viewport would leave strips open to presses.
    host->content_bounds = Rect2(-200, 0, 1680, 720); // a wide window
    rain().perform(
        "lift", [] {}, 1.05);
    ASSERT_NE(rain().blocker(), nullptr);
    EXPECT_EQ(rain().blocker()->rect(), host->content_bounds);
    host->content_bounds = Rect2(0, -90, 1280, 900); // the window changes mid-transition
    // Three frames are 0.05 s, enough for the blocker to pick up the new bounds and far too short
    // for the 1.05 s transition to end and remove it.
    frames(3);
    ASSERT_NE(rain().blocker(), nullptr);
    EXPECT_EQ(rain().blocker()->rect(), host->content_bounds);
}

// A system pause during "lift" persists and stops the chapter, but the player's lift is
// kept: once the 1.05 s have run the commit marks "lifted" and shows the parcel, and the
// view change saves both.
TEST_F(Chapter, APauseDuringATransitionKeepsThePlayersAction)
{
    fresh_room();
    bool committed = false;
    rain().perform(
        "lift",
        [&] {
            committed = true;
            // The order matters: show() saves, so a flag marked after it would be missing from
            // that save.
            rain().model.mark("lifted");
            rain().show("parcel");
        },
        1.05);
    seconds(0.3);
    tree.notify_system(SystemEvent::Pause);
    EXPECT_TRUE(rain().busy) << "the transition runs on";
    // 0.9 s have run by now, still short of 1.05. The next wait brings it to 1.2 s.
    seconds(0.6);
    EXPECT_FALSE(committed) << "not before its time";
    seconds(0.3);
    EXPECT_TRUE(committed);
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().blocker(), nullptr);
    EXPECT_EQ(host->page, "rain_parcel");
    // Read back from disk, as the action must survive the app being closed after the pause, not
    // just live on in memory.
    RainState saved;
    saved.path = rain().model.path;
    ASSERT_TRUE(saved.load_save());
    EXPECT_TRUE(saved.has("lifted"));
    EXPECT_EQ(saved.view, "parcel");
}

// Once the title has taken over, a transition that ends afterwards changes nothing.
TEST_F(Chapter, TheTitleTakingOverDropsTheCommit)
{
    fresh_room();
    rain().show("parcel");
    bool committed = false;
    rain().perform(
        "lift",
        [&] {
            // Set apart from the show() below, so the test notices the callback running even if
            // the view change itself were refused.
            committed = true;
            rain().show("photo");
        },
        1.05);
    seconds(0.3);
    host->show_title();
    // 1.3 s in total, so the transition's end has passed while the title was up.
    seconds(1.0);
    EXPECT_FALSE(committed);
    EXPECT_EQ(host->page, "title");
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_FALSE(rain().busy) << "the lock is released all the same";
    EXPECT_EQ(rain().blocker(), nullptr);
}

TEST_F(Chapter, ReplacingTheControllerMidTransitionRunsNothing)
{
    fresh_room();
    bool committed = false;
    rain().perform(
        "lift", [&] { committed = true; }, 1.05);
    // Handles and not raw pointers, because the test asks later whether the controls still exist:
    // a handle reads as empty once its control is gone.
    Handle<Control> blocker = rain().blocker()->handle<Control>();
    ASSERT_TRUE(rain().art);
    Handle<Control> painter = rain().art;
    seconds(0.4);
    // make_unique builds the new controller first; the assignment then destroys the old one, with
    // its transition still running. For a moment both exist.
    host->rain = std::make_unique<RainChapter>(*host); // a new game replaces it
    // The painter itself is still in the overlay, since the new controller has shown nothing yet.
    // It must therefore find its link to the old controller empty and not dangling.
    ASSERT_TRUE(painter);
    EXPECT_FALSE(dynamic_cast<RainArt*>(painter.get())->chapter) << "the painter no longer reads it";
    // 1.9 s in all, well past the end of the lift. A callback still alive would have run by then.
    seconds(1.5);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(blocker) << "the lock does not outlive its controller";
}

TEST_F(Chapter, DeferredWorkIsDroppedOnceThePageMovedOn)
{
    fresh_room();
    rain().show("parcel");
    rain().show("box"); // same frame: the parcel's lesson mount must not run
    frames(1);
    // One lesson, the box's. Two would mean that the parcel's mount ran as well, on a page it
    // wasn't meant for.
    EXPECT_EQ(count_named<Control>("PuzzleTutorial"), 1);
    ASSERT_TRUE(rain().tutorial);
    EXPECT_EQ(rain().tutorial->parent(), host->overlay);
}

TEST_F(Chapter, MountTutorialGuardsSerialAndPage)
{
    fresh_room();
    rain().show("shelf");
    frames(1);
    // Removes the lesson that the frame above mounted and forgets its handle, so that a set handle
    // below can come only from the direct calls.
    host->clear(host->overlay);
    rain().tutorial.reset();
    long long now = host->page_serial;

    rain().mount_tutorial(now - 1); // an older page
    EXPECT_FALSE(rain().tutorial);
    // The page is changed by hand and the serial is left alone, so this call has the right serial
    // and the wrong page. The call before had it the other way round, and each guard is seen to
    // refuse by itself.
    host->page = "settings"; // the chapter no longer owns the screen
    rain().mount_tutorial(now);
    EXPECT_FALSE(rain().tutorial);
    host->page = "rain_shelf";
    rain().mount_tutorial(now);
    EXPECT_TRUE(rain().tutorial);
}

TEST_F(Chapter, TrackActionLogsPuzzleCaptionsOnly)
{
    struct Row {
        const char* view;
        const char* caption;
        bool logged;
    };
    // Both the view and the caption count: "剪开绳结" is logged in the parcel but not in the journal,
    // while moving back, asking for a hint or opening the settings isn't logged even in a puzzle
    // view.
    const std::vector<Row> rows = {
        {"parcel", "剪开绳结", true}, {"box", "拿起湿纸包裹", true}, {"parcel", "返回", false},
        {"shelf", "返回柜台", false}, {"room", "柜台", false},       {"box", "想一想", false},
        {"shelf", "回到刚才", false}, {"box", "选项设置", false},    {"box", "显示提示", false},
        {"box", "隐藏提示", false},   {"box", "敲这块木片", false},  {"notes", "剪开绳结", false},
    };
    fresh_room();
    // The box opens once the parcel does (before, it shows the room).
    rain().model.mark("lifted");
    rain().model.mark("parcel");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.view) + " " + row.caption);
        rain().show(row.view);
        // Taken after show(), so that an entry made by the view change wouldn't be counted as the
        // caption's.
        std::size_t before = rain().model.event_log.size();
        rain().track_action(row.caption);
        ASSERT_EQ(rain().model.event_log.size(), before + (row.logged ? 1 : 0));
        if (row.logged) {
            const auto& e = rain().model.event_log.back();
            EXPECT_EQ(e.view, row.view);
            EXPECT_EQ(e.text, row.caption);
            EXPECT_EQ(e.kind, "action");
        }
    }
}

TEST_F(Chapter, PressesAreLoggedOnceUnderTheirViewAndHeldBackWhileBusy)
{
    fresh_room();
    rain().show("parcel");
    int ran = 0;
    // The handler leaves the parcel, yet the entry is expected under "parcel". The wrapper must
    // therefore log the press before it runs the handler.
    ActionButton* b = rain().button("剪开绳结", 500, 300, 200, [&] {
        ++ran;
        rain().show("photo");
    });
    ObjectHit* spot = nullptr;
    press(b);
    ASSERT_EQ(ran, 1);
    ASSERT_FALSE(rain().model.event_log.empty());
    EXPECT_EQ(rain().model.event_log.back().view, "parcel");
    EXPECT_EQ(rain().model.event_log.back().text, "剪开绳结");

    std::size_t logged = rain().model.event_log.size();
    // The spot takes a polygon, and its rect is the box around it: x from 300 to 400 and y from
    // 300 to 380 give 100 by 80. The hint shows its own wording in place of the caption.
    spot = rain().hot(
        "拿起湿纸包裹", {{300, 300}, {400, 300}, {400, 380}, {300, 380}}, [&] { ++ran; }, "take");
    EXPECT_EQ(spot->hint_caption, "查看包裹");
    EXPECT_EQ(spot->kind, "take");
    EXPECT_TRUE(spot->discoverable);
    EXPECT_EQ(spot->rect(), Rect2(300, 300, 100, 80));
    // Set by hand, without perform(), so there is no blocker on top. The press reaches the spot,
    // and the wrapper around the handler has to hold it back.
    rain().busy = true;
    press(spot);
    EXPECT_EQ(ran, 1) << "a chapter handler holds back while busy";
    rain().busy = false;
    press(spot);
    EXPECT_EQ(ran, 2);
    // Two presses, one entry: the press held back while busy isn't logged either.
    ASSERT_EQ(rain().model.event_log.size(), logged + 1);
    EXPECT_EQ(rain().model.event_log.back().view, "photo");
}

TEST_F(Chapter, ViewsShowTheirFrame)
{
    fresh_room();
    rain().show("parcel");
    rain().show("photo");
    EXPECT_NE(label_with("旧照片"), nullptr) << "heading";
    EXPECT_NE(label_with("唱片店  /  无名包裹  /  旧照片"), nullptr) << "breadcrumb";
    EXPECT_NE(button_with("返回"), nullptr);
    for (const char* caption : {"返回柜台", "想一想", "隐藏提示", "选项设置"})
        EXPECT_NE(button_with(caption), nullptr) << caption;
    ASSERT_TRUE(rain().guide);
    EXPECT_EQ(testing_support::guide_line(rain()), "点击门边、风铃、门槛可观察细节，点击“翻面”可看背面文字")
        << "the photo's builder replaces the objective";
    EXPECT_TRUE(rain().guide->meta_as<bool>("guide_anchor").value_or(false));
    EXPECT_EQ(count_named<Control>("RewindControls"), 1);
    auto* painter = dynamic_cast<RainArt*>(rain().art.get());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->mode, "photo");
    ASSERT_TRUE(painter->chapter);
    // The painter works from the live controller, so it must point at the one the host owns now.
    // At rest it reads a phase of 1.
    EXPECT_EQ(painter->chapter.get(), host->rain.get()) << "the painter reads this controller";
    EXPECT_EQ(&painter->chapter->host, host);
    EXPECT_EQ(painter->chapter->phase, 1.0);

    rain().show("shelf");
    EXPECT_EQ(testing_support::guide_line(rain()), "书脊线条未连通，先从旧柜中获取谱纸线索")
        << "the shelf's builder replaces it too";
    rain().show("room");
    EXPECT_NE(label_with("第一章，雨停以前"), nullptr);
    EXPECT_EQ(button_with("返回"), nullptr) << "no back button in the room";
    ASSERT_NE(button_with("柜台"), nullptr);

    // Written straight into the flags to open the climax's gate; without the tag the request would
    // show the room.
    rain().model.flags["tag"] = true;
    rain().show("climax");
    EXPECT_TRUE(rain().climax_screen);
    EXPECT_FALSE(rain().art) << "the late screens draw themselves";
    EXPECT_EQ(count_named<Control>("RewindControls"), 1);
    EXPECT_EQ(button_with("返回柜台"), nullptr) << "the screen brings its own interface";
}

TEST_F(Chapter, PaintedViewsShowTheirPainterThroughThePresenterAndTheTwoPasses)
{
    fresh_room();
    struct Row {
        const char* view;
        bool painted;
    };
    const Row rows[] = {{"room", true}, {"parcel", true}, {"memory", true}, {"notes", true}, {"climax", false}};
    rain().model.flags["tag"] = true;    // lets the climax show
    rain().model.flags["joined"] = true; // and the memory
    for (const Row& r : rows) {
        SCOPED_TRACE(r.view);
        rain().show(r.view);
        ASSERT_EQ(rain().view, r.view);
        frames(1);
        // The count is exact, so a presenter left over from the view before would show up as 2,
        // and one carried into the climax as 1.
        EXPECT_EQ(count_named<PixelScene>("PixelScene"), r.painted ? 1 : 0);
        EXPECT_EQ(count_named<SceneAntialias>("SceneAntialias"), r.painted ? 1 : 0);
        EXPECT_EQ(count_named<ScenePixel>("ScenePixel"), r.painted ? 1 : 0);
        if (!r.painted)
            continue;
        auto* art = dynamic_cast<RainArt*>(rain().art.get());
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->mode, r.view);
        ASSERT_TRUE(art->chapter);
        // The painter reads the controller's live motion and phase.
        rain().motion = "lift";
        rain().phase = 0.25;
        EXPECT_EQ(art->chapter->motion, "lift");
        EXPECT_DOUBLE_EQ(art->chapter->phase, 0.25);
        // Put back to rest so the next row doesn't start in what looks like the middle of a
        // motion.
        rain().motion.clear();
        rain().phase = 1.0;
        for (const auto& child : host->overlay->children()) {
            // Both passes are in the tree but hidden on this headless host; the check leaves other
            // children alone.
            bool pass = dynamic_cast<SceneAntialias*>(child.get()) || dynamic_cast<ScenePixel*>(child.get());
            EXPECT_FALSE(pass && child->is_visible()) << child->name();
        }
    }
}

TEST_F(Chapter, SpeakAndReadingLabelsEnterTheReviewLog)
{
    fresh_room();
    rain().show("letter");
    std::size_t before = rain().rewind.readings.size();
    // The review log keeps a tidied text: the middle dot of the label comes back as a comma. At y
    // 250 it counts as reading matter, while the label at y 120 further down is taken for a
    // heading.
    rain().label("雨停以前·别拆开", 200, 250);
    ASSERT_EQ(rain().rewind.readings.size(), before + 1);
    EXPECT_EQ(rain().rewind.readings.back().text, "雨停以前，别拆开");
    EXPECT_EQ(rain().rewind.readings.back().view, "letter");
    rain().label("标题", 200, 120);
    EXPECT_EQ(rain().rewind.readings.size(), before + 1) << "above y 200";

    rain().show("shelf");
    before = rain().rewind.readings.size();
    // Placed at the same spot as the logged label above, so it is the view that keeps it out.
    rain().label("雨停以前", 200, 250);
    EXPECT_EQ(rain().rewind.readings.size(), before) << "not a reading view";

    // Spoken lines are logged in the shelf as well, so speak() isn't bound by the rule for reading
    // views that labels follow.
    rain().speak("柜台下多了一个包裹。");
    EXPECT_EQ(rain().report_text, "柜台下多了一个包裹。");
    ASSERT_TRUE(rain().feedback);
    EXPECT_EQ(rain().feedback->text(), "柜台下多了一个包裹。");
    EXPECT_EQ(rain().rewind.readings.back().text, "柜台下多了一个包裹。");
}

TEST_F(Chapter, ToggleHintsFlipsThePreferenceAndRelabels)
{
    fresh_room();
    rain().show("box");
    ASSERT_TRUE(host->preferences->interaction_hints);
    rain().toggle_hints();
    EXPECT_FALSE(host->preferences->interaction_hints);
    ASSERT_TRUE(rain().hint_button);
    // The caption names what a press will do next, so with the hints now off it offers to show
    // them.
    EXPECT_EQ(rain().hint_button->text(), "显示提示");
    // Loaded anew from the same path, which shows that the toggle saves the preference at once.
    Preferences saved;
    saved.path = host->preferences->path;
    ASSERT_TRUE(saved.load_settings());
    EXPECT_FALSE(saved.interaction_hints);
    rain().toggle_hints();
    EXPECT_EQ(rain().hint_button->text(), "隐藏提示");
}

TEST_F(Chapter, SoundAssistSavesShowsTheViewAgainAndSays)
{
    struct Row {
        bool on;
        const char* said;
    };
    fresh_room();
    rain().model.mark("parcel");
    rain().show("player");
    for (const Row& row :
         {Row{true, "声音会同时显示成可比较的文字，仍需要自己对照线索"}, Row{false, "声音辅助已关闭"}}) {
        SCOPED_TRACE(row.on);
        long long serial = host->page_serial;
        rain().toggle_assist(row.on);
        EXPECT_EQ(rain().model.assist, row.on);
        EXPECT_EQ(rain().view, "player");
        EXPECT_EQ(host->page_serial, serial + 1) << "the view is built again";
        // The sentence is still there after the rebuild that raised the serial.
        EXPECT_EQ(rain().report_text, row.said);
        RainState on_disk;
        on_disk.path = rain().model.path;
        ASSERT_TRUE(on_disk.load_save());
        EXPECT_EQ(on_disk.assist, row.on);
    }
    // The journal's own switch sets it quietly and shows the journal again.
    rain().show("notes");
    CheckButton* assist = nullptr;
    for (const auto& child : host->overlay->children())
        if (auto* c = dynamic_cast<CheckButton*>(child.get()); c && c->text() == "声音辅助")
            assist = c;
    ASSERT_NE(assist, nullptr);
    // The second row left the assist off, so this press switches it on. The pointer isn't used
    // afterwards, because the journal is built again.
    press(assist);
    EXPECT_TRUE(rain().model.assist);
    EXPECT_EQ(rain().view, "notes");
    EXPECT_EQ(rain().report_text, "");
}

TEST_F(Chapter, FailedStartLeavesTheHostOnTheTitle)
{
    // The title's probe loaded the save; then it went bad before the chapter read it.
    {
        RainState written;
        written.view = "shelf";
        ASSERT_TRUE(written.save());
        RainState probe;
        ASSERT_TRUE(probe.load_save());
    }
    std::filesystem::path file = rain().model.file();
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the file is read below.
    std::ofstream(file, std::ios::trunc) << "{ not a save";
    // With the backup gone, a load has no good copy to fall back on. Removing a file that isn't
    // there is no error.
    std::filesystem::remove(file.string() + RainState::BACKUP_SUFFIX);
    std::string bytes = read_file(file);
    ASSERT_EQ(host->page, "title");
    long long serial = host->page_serial;

    EXPECT_FALSE(rain().start(false));
    EXPECT_EQ(host->page, "title");
    EXPECT_EQ(host->page_serial, serial);
    EXPECT_FALSE(host->rain_active);
    EXPECT_FALSE(host->started);
    EXPECT_EQ(read_file(file), bytes) << "the save stays untouched";
}

TEST_F(Chapter, WalkEveryViewPersistAndResume)
{
    fresh_room();
    rain().model.mark("lifted");
    rain().model.mark("tag");
    rain().model.mark("filed");
    rain().model.mark("parcel"); // every gate open, the player's too
    rain().model.mark("joined"); // and the memory's
    rain().model.mark("second"); // and the bench's
    for (const std::string& name : EVERY_VIEW) {
        // Showing the intro would start the opening, which moves on to the room by itself.
        if (name == "intro")
            continue;
        rain().show(name);
        ASSERT_EQ(rain().view, name);
        frames(1);
    }
    // Going by way of the room leaves the bell as the view to resume, in place of the list's last
    // name.
    rain().show("room");
    rain().show("bell");
    rain().persist();
    // A copy, as the model it comes from is destroyed with its controller two lines further on.
    auto flags = rain().model.flags;

    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(rain().start(false));
    EXPECT_EQ(rain().view, "bell");
    EXPECT_EQ(host->page, "rain_bell");
    EXPECT_EQ(rain().model.flags, flags);
}

TEST_F(Chapter, WalkthroughProfileKeepsItsOwnSave)
{
    host->test_mode = true;
    // The path is chosen from test_mode when the controller is built, so switching the mode back
    // doesn't move this one's save.
    RainChapter qa(*host);
    EXPECT_EQ(qa.model.path, RainState::QA_PATH);
    host->test_mode = false;
    RainChapter normal(*host);
    EXPECT_EQ(normal.model.path, RainState::default_path());
}

} // namespace
} // namespace qm
