// The chapter's undo history on a headless host with a fixed-step clock: the two name tables,
// every field changed alone and taken back and forth, steps and no steps, the cap, the locks,
// refused moves that change nothing, the opening's hand-over, the late screens rebuilt from
// their models, and every save a move writes passing the loader's check.
#include "chapter/puzzle_rewind.h"

#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "chapter/rewind_controls.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/screens/climax_saves.h"
#include "chapter/screens/overload_saves.h"
#include "support/opening_pass.h"
#include "support/headless_chapter.h"
#include "ui/carry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

// Changes the chapter's puzzle state, lets frames run so that the toolbar can capture the change
// as a step, then undoes and redoes it by key, by button or by a direct move(). Results are read
// in three places: the live model, the rewind's past, current and future snapshots, and the save
// on disk. Capture happens in a frame, so a change needs frames(1) before it can be undone. Setup
// needs a reset() before the part under test, or the preparation itself could count as a step.
class Rewind : public HeadlessChapter {
protected:
    PuzzleRewind& rewind() { return rain().rewind; }
    // Looked up on each call, as the toolbar belongs to what is on screen at the moment. The two
    // button helpers pass a missing toolbar on as null.
    RewindControls* toolbar() { return find<RewindControls>(); }
    Button* undo_button() { return toolbar() ? toolbar()->undo_button.get() : nullptr; }
    Button* redo_button() { return toolbar() ? toolbar()->redo_button.get() : nullptr; }

    // A hook just below the toolbar's sees every key the toolbar lets through.
    bool key_passed = false;
    void SetUp() override
    {
        HeadlessChapter::SetUp();
        // Priority one below the toolbar's puts this hook behind it. It returns false, so it
        // observes a key without keeping it from whatever comes next.
        tree.add_input_hook(*host, RewindControls::KEY_HOOK_PRIORITY - 1, [this](const InputEvent& e) {
            if (e.kind == InputKind::Key && e.pressed)
                key_passed = true;
            return false;
        });
    }

    // A key press and its release through the tree; whether the toolbar took the press.
    bool key(Key k, bool ctrl = false, bool shift = false, bool echo = false)
    {
        // Cleared for each key, otherwise one that passed earlier would make this one look
        // untaken.
        key_passed = false;
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        e.ctrl = ctrl;
        e.shift = shift;
        e.echo = echo;
        send(e);
        // Read before the release goes out, so the answer concerns the press alone. The release
        // keeps the same modifiers.
        bool taken = !key_passed;
        e.pressed = false;
        send(e);
        return taken;
    }
    bool ctrl_z() { return key(Key::Z, true); }
    bool ctrl_y() { return key(Key::Y, true); }

    // The chapter in its room with its history taken afresh from the state set up.
    void room_with(const std::vector<const char*>& flags)
    {
        // The frame between the flags and the reset lets the room store what it stores on
        // appearing. The reset then takes that state as the current one, with nothing to undo.
        fresh(flags);
        frames(1);
        rewind().reset(rain());
    }
    // The saved file as the loader reads it, checked by the loader's own rules.
    void expect_save_loads()
    {
        // Only the path is copied into a blank state, so what is checked comes from the file and
        // not from the live model.
        RainState saved;
        saved.path = model().path;
        EXPECT_TRUE(saved.load_save()) << "the save written by the move loads";
    }
};

// ---- the tables ---------------------------------------------------------------------------

TEST_F(Rewind, TheNamesAreTheContract)
{
    // Both lists are compared in order, so a field that is added, renamed or moved in the tables
    // fails here until the lists follow.
    std::vector<std::string> model_names, local_names;
    for (const auto& f : PuzzleRewind::MODEL_FIELDS)
        model_names.push_back(f.name);
    for (const auto& f : PuzzleRewind::LOCAL_FIELDS)
        local_names.push_back(f.name);
    EXPECT_EQ(model_names,
              (std::vector<std::string>{"flags", "notes", "knock", "books", "pieces", "rotations", "route_step",
                                        "speed", "parcel_step", "book_flips", "record_offset", "npc_trust",
                                        "npc_pressure", "npc_turns", "npc_last", "npc_history", "clean_seams"}));
    EXPECT_EQ(local_names,
              (std::vector<std::string>{"face", "selected_book", "selected_piece", "cleaning", "clean_trace",
                                        "photo_back", "photo_detail", "tag_back", "selected_record", "route_preview"}));

    // A snapshot holds them all, both sub-models as their saved forms, the view and the lessons.
    room_with({"lifted"});
    model().set_tutorial("parcel", 2);
    PuzzleRewind::Snapshot s = PuzzleRewind::snapshot(rain());
    for (const auto& name : model_names)
        EXPECT_TRUE(s.model.contains(name)) << name;
    EXPECT_EQ(s.model["climax"], model().climax.data());
    EXPECT_EQ(s.model["overload"], model().overload.data());
    // The 17 named model fields plus the two sub-models, climax and overload.
    EXPECT_EQ(s.model.size(), 19u);
    EXPECT_EQ(s.local.size(), 10u);
    EXPECT_EQ(s.view, "room");
    // The whole progress map as the lessons left it (the room's first card stored its own).
    std::vector<std::pair<std::string, int>> progress(model().tutorials.begin(), model().tutorials.end());
    EXPECT_EQ(s.tutorials, progress);
    EXPECT_NE(std::find(s.tutorials.begin(), s.tutorials.end(), std::pair<std::string, int>{"parcel", 2}),
              s.tutorials.end());
}

// The name has to equal the field's key in the snapshot, because it is compared with the list of
// keys that changed. The change writes the field directly, with no save and no transition.
struct FieldCase {
    const char* name;
    std::function<void(RainChapter&)> change;
};

TEST_F(Rewind, EveryNamedFieldChangedAloneIsUndoneAndRedone)
{
    // Each change must really alter its field from the state room_with() leaves; one that wrote
    // the value already there would give an empty list of changes and no step.
    const std::vector<FieldCase> cases = {
        {"flags", [](RainChapter& c) { c.model.flags["box"] = true; }},
        {"notes", [](RainChapter& c) { c.model.notes["box"] = "木盒开了"; }},
        {"knock", [](RainChapter& c) { c.model.knock.push_back(2); }},
        {"books", [](RainChapter& c) { std::swap(c.model.books[0], c.model.books[3]); }},
        {"pieces", [](RainChapter& c) { c.model.pieces[2] = 4; }},
        {"rotations", [](RainChapter& c) { c.model.rotations[0] = 0; }},
        {"route_step", [](RainChapter& c) { c.model.route_step = 2; }},
        {"speed", [](RainChapter& c) { c.model.speed = 35.0; }},
        {"parcel_step", [](RainChapter& c) { c.model.parcel_step = 1; }},
        {"book_flips", [](RainChapter& c) { c.model.book_flips[4] = true; }},
        {"record_offset", [](RainChapter& c) { c.model.record_offset = 3; }},
        {"npc_trust", [](RainChapter& c) { c.model.npc_trust = 2; }},
        {"npc_pressure", [](RainChapter& c) { c.model.npc_pressure = 1; }},
        {"npc_turns", [](RainChapter& c) { c.model.npc_turns = 4; }},
        {"npc_last", [](RainChapter& c) { c.model.npc_last = "guard"; }},
        {"npc_history", [](RainChapter& c) { c.model.npc_history.push_back("wait"); }},
        {"clean_seams", [](RainChapter& c) { c.model.clean_seams[5] = true; }},
        {"face", [](RainChapter& c) { c.face = 4; }},
        {"selected_book", [](RainChapter& c) { c.selected_book = 3; }},
        {"selected_piece", [](RainChapter& c) { c.selected_piece = 2; }},
        {"cleaning", [](RainChapter& c) { c.cleaning = true; }},
        {"clean_trace", [](RainChapter& c) { c.clean_trace[2][1] = 42.5; }},
        {"photo_back", [](RainChapter& c) { c.photo_back = true; }},
        {"photo_detail", [](RainChapter& c) { c.photo_detail = "hand"; }},
        {"tag_back", [](RainChapter& c) { c.tag_back = true; }},
        {"selected_record", [](RainChapter& c) { c.selected_record = 2; }},
        {"route_preview", [](RainChapter& c) { c.route_preview = 1; }},
    };
    // Ties the rows to the tables: a field added to either table without a row of its own stops
    // the test here.
    ASSERT_EQ(cases.size(), PuzzleRewind::MODEL_FIELDS.size() + PuzzleRewind::LOCAL_FIELDS.size());
    room_with({"lifted"});
    for (const FieldCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty history, so the size of 1 checked below counts this row's
        // change alone.
        rewind().reset(rain());
        PuzzleRewind::Snapshot before = PuzzleRewind::snapshot(rain());
        row.change(rain());
        PuzzleRewind::Snapshot after = PuzzleRewind::snapshot(rain());
        // Only the named part differs.
        Json changed = Json::array();
        // The member pointers run the same comparison over the model part and then the local part.
        // A key found only in the later snapshot is reported too, since reading it from the
        // earlier one gives null.
        for (auto part : {&PuzzleRewind::Snapshot::model, &PuzzleRewind::Snapshot::local})
            for (auto it = (after.*part).begin(); it != (after.*part).end(); ++it)
                if ((before.*part)[it.key()] != it.value())
                    changed.push_back(it.key());
        EXPECT_EQ(changed, Json::array({row.name}));

        frames(1);
        ASSERT_EQ(rewind().past.size(), 1u) << "the toolbar took the change as one step";
        EXPECT_TRUE(ctrl_z());
        EXPECT_TRUE(PuzzleRewind::snapshot(rain()).same_step(before)) << "undone";
        expect_save_loads();
        frames(1);
        // A frame has passed since the undo, so this also proves that the toolbar did not capture
        // the restored state as a new change.
        EXPECT_TRUE(rewind().past.empty());
        EXPECT_TRUE(ctrl_y());
        EXPECT_TRUE(PuzzleRewind::snapshot(rain()).same_step(after)) << "redone";
        expect_save_loads();
        EXPECT_EQ(on_disk().data()["view"], "room");
        // Put back for the next row.
        ASSERT_TRUE(ctrl_z());
    }
}

// ---- steps ---------------------------------------------------------------------------------------

TEST_F(Rewind, AFreshGameStartsWithNothingToUndoAfterTheOpening)
{
    // No reset() here, unlike the other setups: the test is about the chapter taking its own
    // baseline when the opening ends. The opening sets intro_seen, and flags are a captured field,
    // so without that baseline the first undo would take the player back before the opening.
    ASSERT_TRUE(rain().start(true));
    frames(3);
    testing_support::pass_opening(rain(), [this] { frames(1); });
    ASSERT_EQ(rain().view, "room");
    ASSERT_TRUE(model().has("intro_seen"));
    EXPECT_TRUE(rewind().past.empty()) << "the film's hand-over is no move";
    ASSERT_NE(undo_button(), nullptr);
    EXPECT_TRUE(undo_button()->is_disabled());
    EXPECT_TRUE(redo_button()->is_disabled());
    EXPECT_TRUE(ctrl_z()) << "taken even when refused";
    EXPECT_TRUE(model().has("intro_seen"));
}

TEST_F(Rewind, MovingBetweenViewsWithoutAChangeMakesNoStep)
{
    room_with({"lifted", "parcel"});
    for (const char* view : {"parcel", "box", "room", "notes", "room", "box"}) {
        rain().show(view);
        frames(2);
    }
    EXPECT_TRUE(rewind().past.empty());
    ASSERT_TRUE(rewind().current.has_value());
    // The current snapshot is updated in place when only the view differs. An undo of a later
    // change therefore returns to the view in which that change was made.
    EXPECT_EQ(rewind().current->view, "box") << "the current step follows the view";
    // A lesson's progress makes no step either, and rides along.
    model().set_tutorial("melody", 1);
    frames(1);
    EXPECT_TRUE(rewind().past.empty());
    // Progress is kept in the current snapshot although it makes no step, so that a later undo to
    // this state brings back the lesson as it stood.
    EXPECT_EQ(rewind().current->tutorials.back().first, "melody");
}

TEST_F(Rewind, AnUndoShowsTheViewWhereTheStateWasTakenAndStartsTheBackHistoryAfresh)
{
    room_with({"lifted"});
    rain().show("parcel");
    frames(1);
    // The step is changed while the parcel is shown, and the room and the box are visited only
    // afterwards. The undo must lead to the parcel, not to the view that was open last.
    model().parcel_step = 1;
    frames(1);
    rain().show("room");
    rain().show("box");
    frames(1);
    ASSERT_EQ(rewind().past.size(), 1u);
    ASSERT_TRUE(ctrl_z());
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_EQ(model().parcel_step, 0);
    // The controller's history is the way back through the views. It would still hold the room
    // after the jump, so a move empties it, and the redo below does the same.
    EXPECT_TRUE(rain().history.empty());
    EXPECT_EQ(on_disk().view, "parcel");
    ASSERT_TRUE(ctrl_y());
    EXPECT_EQ(model().parcel_step, 1);
    EXPECT_TRUE(rain().history.empty());
}

TEST_F(Rewind, OnlyTheLast160StepsCanBeUndone)
{
    room_with({"lifted"});
    for (int i = 1; i <= 161; ++i) {
        // The alternating base keeps neighbouring values about 5 apart and the added tenths keep
        // all of them distinct: 50.1, 55.2, 50.3 and so on. Each frame therefore has a change to
        // capture.
        model().speed = i % 2 ? 50.0 : 55.0;
        model().speed += i * 0.1;
        frames(1);
    }
    EXPECT_EQ(rewind().past.size(), PuzzleRewind::PAST_MAX);
    int undone = 0;
    // Calls move() directly, without frames in between, until it returns false at the end of the
    // past.
    while (rewind().move(rain(), false))
        ++undone;
    EXPECT_EQ(undone, 160);
    // 161 changes give 161 earlier states and the cap drops the oldest, the one before the first
    // change. Going back 160 times ends at the value the first change set, 50 + 0.1.
    EXPECT_DOUBLE_EQ(model().speed, 50.1) << "the first change stays: its state before was dropped";
    frames(1);
    EXPECT_TRUE(undo_button()->is_disabled());
    EXPECT_FALSE(redo_button()->is_disabled());
    expect_save_loads();
}

TEST_F(Rewind, AChangeAfterAnUndoTakesTheRedoAway)
{
    room_with({"lifted"});
    // The values run 20, 25, back to 20, then 70. The last change puts 20 on the past and drops 25
    // from the future, so a further undo gives 20 and its redo gives 70, not 25.
    model().speed = 20;
    frames(1);
    model().speed = 25;
    frames(1);
    ASSERT_TRUE(ctrl_z());
    frames(1);
    EXPECT_FALSE(redo_button()->is_disabled());
    model().speed = 70;
    frames(1);
    EXPECT_TRUE(rewind().future.empty());
    EXPECT_TRUE(redo_button()->is_disabled());
    EXPECT_TRUE(ctrl_y()) << "taken, and refused";
    EXPECT_DOUBLE_EQ(model().speed, 70.0);
    // Ctrl+Shift+Z redoes too.
    ASSERT_TRUE(ctrl_z());
    EXPECT_DOUBLE_EQ(model().speed, 20.0);
    EXPECT_TRUE(key(Key::Z, true, true));
    EXPECT_DOUBLE_EQ(model().speed, 70.0);
}

TEST_F(Rewind, AHeldKeysRepeatsDoNothing)
{
    room_with({"lifted"});
    // Three steps are there so that a repeat that did work would show: one undo leads from 20 to
    // 15, a second would lead to 10.
    for (double s : {10.0, 15.0, 20.0}) {
        model().speed = s;
        frames(1);
    }
    ASSERT_TRUE(ctrl_z());
    EXPECT_TRUE(key(Key::Z, true, false, true)) << "a repeat is taken";
    EXPECT_TRUE(key(Key::Z, true, false, true));
    EXPECT_DOUBLE_EQ(model().speed, 15.0) << "one step for one press";
    EXPECT_FALSE(key(Key::Z)) << "Z alone is not the toolbar's";
}

TEST_F(Rewind, MovesAreRefusedAndTheButtonsDisabledWhileLocked)
{
    room_with({"lifted"});
    // The change to 40 is undone first to see the redo button come on. The change to 45 then
    // leaves a step to undo, so under the locks only the lock itself can disable the button.
    model().speed = 40;
    frames(1);
    ASSERT_TRUE(ctrl_z());
    frames(1);
    ASSERT_FALSE(redo_button()->is_disabled());
    model().speed = 45;
    frames(1);
    ASSERT_FALSE(undo_button()->is_disabled());

    struct Lock {
        const char* what;
        std::function<void(bool)> set;
    };
    // Each lock is set straight on its flag, without the transition that would normally raise it.
    // The frame after it gives the toolbar time to refresh its buttons.
    const std::vector<Lock> locks = {
        {"the controller's lock (a transition, the door figure's wait)", [this](bool on) { rain().busy = on; }},
        {"the page transition", [this](bool on) { host->carry->busy = on; }},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.what);
        lock.set(true);
        frames(1);
        EXPECT_TRUE(undo_button()->is_disabled());
        EXPECT_TRUE(toolbar()->review_button->is_disabled());
        EXPECT_TRUE(ctrl_z()) << "taken while refused";
        // Key and direct call are both tried, so the refusal has to sit in the move itself and not
        // merely in the disabled button.
        EXPECT_FALSE(rewind().move(rain(), false));
        EXPECT_DOUBLE_EQ(model().speed, 45.0);
        lock.set(false);
        frames(1);
        EXPECT_FALSE(undo_button()->is_disabled());
    }
    // A timed transition's own change is captured once it has committed.
    rain().perform("test", [this] { model().speed = 90; });
    // Three frames in, the transition is still running and its change is not yet committed. The
    // step count taken here is the base for the single step expected after settle().
    frames(3);
    EXPECT_TRUE(rain().busy);
    std::size_t steps = rewind().past.size();
    settle();
    frames(1);
    EXPECT_EQ(rewind().past.size(), steps + 1);
}

TEST_F(Rewind, AStepIsTakenOnceTheHeldPressIsLetGoByMouseAndByTouch)
{
    for (bool by_touch : {false, true}) {
        SCOPED_TRACE(by_touch ? "touch" : "mouse");
        room_with({"lifted"});
        Vec2 at(300, 400);
        if (by_touch)
            finger(InputKind::ScreenTouch, at, true);
        else
            left(at, true);
        // A drag that changes a puzzle field over many frames.
        for (int i = 0; i < 30; ++i) {
            // Two captured fields change over the drag, a local and a model one, and still only
            // one step may come of it. The trace ends at 29 and the speed at 5 * 9 = 45, so the
            // end differs from the start.
            rain().clean_trace[0][1] = i;
            model().speed = 5.0 * (i % 20);
            if (by_touch)
                finger(InputKind::ScreenDrag, at + Vec2(static_cast<float>(i), 0), true);
            else
                move(at + Vec2(static_cast<float>(i), 0));
            frames(1);
        }
        EXPECT_TRUE(rewind().past.empty()) << "nothing while held";
        if (by_touch)
            finger(InputKind::ScreenTouch, at, false);
        else
            left(at, false);
        // The capture waits for a frame after the release. Running three also shows that the same
        // drag is not captured again in the later ones.
        frames(3);
        EXPECT_EQ(rewind().past.size(), 1u) << "one step for the whole drag";
    }
}

// ---- refused moves change nothing -------------------------------------------------------------

TEST_F(Rewind, ASnapshotThatDoesNotRestoreWholeIsRefusedWithNothingChanged)
{
    struct Damage {
        const char* what;
        std::function<void(PuzzleRewind::Snapshot&)> spoil;
    };
    // The rows fail at different points: the sub-models' own loading, the check of the whole
    // state, the conversion of a field and a missing key. The speed of 500 has the right type, so
    // checking types alone would let it through.
    const std::vector<Damage> damages = {
        {"the climax refuses its data", [](PuzzleRewind::Snapshot& s) { s.model["climax"]["stage"] = "nowhere"; }},
        {"the overload refuses its data", [](PuzzleRewind::Snapshot& s) { s.model["overload"]["taps"] = 99; }},
        {"the state breaks the save's check", [](PuzzleRewind::Snapshot& s) { s.model["speed"] = 500.0; }},
        {"a field of the wrong shape", [](PuzzleRewind::Snapshot& s) { s.model["books"] = "five"; }},
        {"a local of the wrong shape", [](PuzzleRewind::Snapshot& s) { s.local["face"] = "four"; }},
        {"a field missing", [](PuzzleRewind::Snapshot& s) { s.model.erase("notes"); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        room_with({"lifted"});
        model().speed = 30;
        frames(1);
        model().flags["box"] = true;
        frames(1);
        ASSERT_EQ(rewind().past.size(), 2u);
        // Spoils the very snapshot the next undo would restore: the one with speed 30 and without
        // the box flag.
        d.spoil(rewind().past.back());
        // Copies, not references, so that the comparisons below would notice a refused move that
        // had changed the history.
        auto past = rewind().past;
        auto current = rewind().current;
        Json state = model().data();
        Json saved = on_disk().data();
        // A refused move has to find the damage before it writes anything. Were fields restored
        // one by one as they were read, a bad late one would leave the chapter half moved.
        EXPECT_FALSE(rewind().move(rain(), false));
        EXPECT_TRUE(ctrl_z()) << "the key is taken all the same";
        EXPECT_EQ(model().data(), state) << "the chapter as it was";
        EXPECT_EQ(on_disk().data(), saved) << "nothing saved";
        EXPECT_EQ(rewind().past, past) << "the history as it was";
        EXPECT_EQ(rewind().current, current);
        EXPECT_TRUE(rewind().future.empty());
    }
}

TEST_F(Rewind, RestoredListsAndMapsAreNotSharedWithTheHistory)
{
    room_with({"lifted"});
    model().knock = {1, 2};
    model().notes["box"] = "一";
    frames(1);
    model().knock = {1, 2, 3};
    frames(1);
    ASSERT_TRUE(ctrl_z());
    // No frame runs after these writes, so the history has had no chance to capture them. If its
    // snapshots change, they share data with the live model.
    model().knock.push_back(5);
    model().notes["box"] = "改过";
    // After the undo the state with three knocks waits in the future and the one with two is
    // current. The 5 pushed onto the live list may appear in neither.
    EXPECT_EQ(rewind().future.back().model["knock"], Json::array({1, 2, 3}));
    ASSERT_TRUE(rewind().current.has_value());
    EXPECT_EQ(rewind().current->model["knock"], Json::array({1, 2}));
    EXPECT_EQ(rewind().current->model["notes"]["box"], "一");
}

// ---- a relaunch --------------------------------------------------------------------------------

TEST_F(Rewind, ARelaunchStartsWithAnEmptyHistoryAndNoSaveHoldsIt)
{
    room_with({"lifted"});
    model().speed = 60;
    model().save();
    frames(1);
    rain().speak("雨还在下");
    ASSERT_FALSE(rewind().past.empty());
    Json saved = on_disk().data();
    for (const char* key : {"past", "future", "current", "readings", "history", "review"})
        EXPECT_FALSE(saved.contains(key)) << key;
    // A new controller stands in for the relaunch and start(false) goes on from the save: the
    // speed of 60 is back while the steps that led to it are not.
    new_controller();
    ASSERT_TRUE(rain().start(false));
    frames(2);
    EXPECT_TRUE(rewind().past.empty());
    EXPECT_TRUE(undo_button()->is_disabled());
    EXPECT_DOUBLE_EQ(model().speed, 60.0);
}

// ---- the late screens ----------------------------------------------------------------------------

TEST_F(Rewind, AHeardRecordingOnTheClimaxSheetIsUndoneAndRedone)
{
    fresh({"lifted", "parcel", "tag"});
    rain().show("climax");
    frames(2);
    auto* screen = dynamic_cast<MemoryClimax*>(rain().climax_screen.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(toolbar(), nullptr) << "the toolbar over the climax sheet";
    // Taken once the sheet is open, so that opening it does not count and the recording is the
    // only step.
    rewind().reset(rain());
    Button* listen = nullptr;
    // The button is found by its caption among the direct children of the sheet's ui, so changing
    // that text or nesting the button deeper means changing this search.
    for (const auto& child : screen->ui->children())
        if (auto* b = dynamic_cast<Button*>(child.get()); b && b->text() == "试听 01")
            listen = b;
    press(listen);
    frames(2);
    ASSERT_TRUE(model().climax.heard[0]);
    ASSERT_EQ(rewind().past.size(), 1u);
    ASSERT_TRUE(on_disk().climax.heard[0]);

    press(undo_button());
    frames(1);
    EXPECT_FALSE(model().climax.heard[0]);
    EXPECT_FALSE(on_disk().climax.heard[0]) << "the save's climax data";
    auto* rebuilt = dynamic_cast<MemoryClimax*>(rain().climax_screen.get());
    ASSERT_NE(rebuilt, nullptr);
    // After the undo the old pointer may refer to a freed screen. It is compared here but must not
    // be read any more.
    EXPECT_NE(rebuilt, screen) << "the screen is built again from its model";
    // The rebuilt screen has to work on the model's own climax. With a copy, what the player hears
    // next would reach neither the save nor the history.
    EXPECT_EQ(rebuilt->state, &model().climax);

    press(redo_button());
    frames(1);
    EXPECT_TRUE(model().climax.heard[0]);
    EXPECT_TRUE(on_disk().climax.heard[0]);
    EXPECT_EQ(on_disk().data()["climax"], model().climax.data());
    expect_save_loads();
}

TEST_F(Rewind, AnOverloadStageChangeIsUndoneAndRedone)
{
    fresh({"lifted", "parcel", "tag", "filed"});
    // The state is placed before the view is shown, so the screen is built at this stage and beat;
    // the reset below then makes that the baseline.
    model().overload = test::overload_at("arrival", 2);
    rain().show("overload");
    frames(2);
    rewind().reset(rain());
    auto* screen = dynamic_cast<OverloadChapter*>(rain().overload_screen.get());
    ASSERT_NE(screen, nullptr);
    // Advancing changes the model alone; commit() is what lets the screen carry the new stage on.
    ASSERT_TRUE(model().overload.advance_story());
    screen->commit();
    frames(2);
    ASSERT_EQ(model().overload.stage, "unwrap");
    ASSERT_EQ(rewind().past.size(), 1u);
    ASSERT_TRUE(ctrl_z());
    frames(1);
    EXPECT_EQ(model().overload.stage, "arrival");
    // The beat must come back along with the stage, or the undone story would resume at another
    // point of the arrival.
    EXPECT_EQ(model().overload.beat, 2);
    EXPECT_EQ(on_disk().overload.stage, "arrival");
    auto* rebuilt = dynamic_cast<OverloadChapter*>(rain().overload_screen.get());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->state->stage, "arrival");
    ASSERT_TRUE(ctrl_y());
    frames(1);
    EXPECT_EQ(model().overload.stage, "unwrap");
    EXPECT_EQ(on_disk().overload.stage, "unwrap");
    expect_save_loads();
}

// ---- a new player ---------------------------------------------------------------------------------

TEST_F(Rewind, ThreeUndosCloseTheParcelStepByStepAndThreeRedosOpenItAgain)
{
    room_with({"lifted"});
    // Set before the view is shown, since the step buttons pressed below are part of what the view
    // builds.
    rain().step_controls = true;
    rain().show("parcel");
    frames(1);
    for (const char* caption : {"拉出绳头", "抽掉绳圈", "掀开湿纸"}) {
        SCOPED_TRACE(caption);
        press(button(caption));
        // A button starts a timed transition, so the next caption is on offer only once this one
        // has committed. The frame after that captures the step, which gives the three steps
        // counted below.
        settle();
        frames(1);
    }
    ASSERT_TRUE(model().has("parcel"));
    ASSERT_EQ(rewind().past.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        press(undo_button());
        frames(1);
        expect_save_loads();
    }
    RainState saved = on_disk();
    EXPECT_EQ(saved.parcel_step, 0);
    EXPECT_FALSE(saved.has("parcel"));
    // count() rather than the index operator, which would add an empty note to the map while
    // looking for it.
    EXPECT_EQ(saved.notes.count("parcel"), 0u);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_EQ(rain().guide->text(), "抓住短绳头，往右拉") << "the view shows the first step";
    EXPECT_NE(button("拉出绳头"), nullptr);
    EXPECT_TRUE(undo_button()->is_disabled());
    for (int i = 0; i < 3; ++i) {
        press(redo_button());
        frames(1);
    }
    saved = on_disk();
    EXPECT_EQ(saved.parcel_step, 3);
    EXPECT_TRUE(saved.has("parcel"));
    EXPECT_EQ(saved.notes["parcel"], RainState::PARCEL_NOTE);
    EXPECT_TRUE(redo_button()->is_disabled());
    // A new move after an undo takes the redo away.
    press(undo_button());
    frames(1);
    ASSERT_FALSE(redo_button()->is_disabled());
    // One undo from the open parcel leads back to step 2, where this button is offered again.
    // Doing the same step anew is still a new change, so it clears the redo.
    press(button("掀开湿纸"));
    settle();
    frames(1);
    EXPECT_TRUE(redo_button()->is_disabled());
}

// ---- with the lessons on screen ----------------------------------------------------------------

// The parcel's lesson card shown at its first step, the step buttons out.
class RewindUnderLessons : public Rewind {
protected:
    // room_with() resets the history before the progress values are set and the parcel is shown.
    // Neither makes a step, so the tests start with an empty past. The final check makes sure that
    // the parcel's card is up, not that of another lesson.
    void parcel_with_card()
    {
        room_with({"lifted"});
        model().set_tutorial("explore", 1);
        model().set_tutorial(Lessons::WORDS_KEY, 1);
        rain().step_controls = true;
        rain().show("parcel");
        frames(2);
        ASSERT_EQ(card(), "拉开绳头");
    }
};

TEST_F(RewindUnderLessons, AStepUndoneTakesTheLessonBackWithItAndARedoBringsItOn)
{
    parcel_with_card();
    press(button("拉出绳头"));
    settle();
    frames(2);
    ASSERT_EQ(model().parcel_step, 1);
    ASSERT_EQ(card(), "解下绳圈") << "the lesson followed the step";
    EXPECT_EQ(model().tutorial("parcel"), 1);
    // The toolbar stays open under the card.
    press(undo_button());
    frames(2);
    EXPECT_EQ(model().parcel_step, 0);
    EXPECT_EQ(model().tutorial("parcel"), 0);
    EXPECT_EQ(card(), "拉开绳头") << "the card shows the step the puzzle is back at";
    EXPECT_EQ(on_disk().tutorial("parcel"), 0);
    expect_save_loads();
    // Ctrl+Y passes the card's shield.
    EXPECT_TRUE(ctrl_y());
    frames(2);
    EXPECT_EQ(model().parcel_step, 1);
    EXPECT_EQ(model().tutorial("parcel"), 1);
    EXPECT_EQ(card(), "解下绳圈");
    EXPECT_TRUE(ctrl_z());
    frames(2);
    EXPECT_EQ(model().parcel_step, 0);
    EXPECT_EQ(card(), "拉开绳头");
}

TEST_F(RewindUnderLessons, AdvancingALessonAloneMakesNoStep)
{
    parcel_with_card();
    // Compared with the count before, so the test does not depend on how many steps the setup
    // leaves.
    std::size_t steps = rewind().past.size();
    model().set_tutorial("parcel", 2);
    frames(2);
    EXPECT_EQ(rewind().past.size(), steps);
    ASSERT_TRUE(rewind().current);
    EXPECT_TRUE(std::find(rewind().current->tutorials.begin(), rewind().current->tutorials.end(),
                          std::pair<std::string, int>("parcel", 2)) != rewind().current->tutorials.end())
        << "the current snapshot keeps the lesson's progress";
}

TEST_F(RewindUnderLessons, TheReviewOpensOverTheCardAndEscapeClosesItWithoutSkippingTheLesson)
{
    parcel_with_card();
    RewindControls* bar = toolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->review_button->is_disabled()) << "the card's text is in the review";
    press(bar->review_button.get());
    frames(1);
    ASSERT_TRUE(bar->review_open());
    ASSERT_TRUE(rain().review_active);
    // The card lets everything through to the review: its buttons page by mouse.
    if (!bar->previous->is_disabled()) {
        int before = bar->cursor;
        press(bar->previous.get());
        frames(1);
        EXPECT_EQ(bar->cursor, before - 1);
    }
    // The toolbar takes this Escape while the review is open, so it never gets as far as the card.
    // The order matters: the same key skips the lesson once the review is closed, as the end of
    // the test shows.
    EXPECT_TRUE(key(Key::Escape));
    frames(1);
    EXPECT_FALSE(bar->review_open());
    EXPECT_FALSE(rain().review_active);
    EXPECT_EQ(card(), "拉开绳头") << "Esc closed the review, not the lesson";
    EXPECT_EQ(model().tutorial("parcel"), 0);
    EXPECT_EQ(rain().view, "parcel");
    // With the review closed the card's Esc skips the lesson again.
    key(Key::Escape);
    frames(1);
    EXPECT_EQ(card(), "");
    EXPECT_EQ(model().tutorial("parcel"), Lessons::SKIPPED);
}

TEST_F(RewindUnderLessons, TheToolbarsRegionIsOpenUnderEveryCard)
{
    parcel_with_card();
    auto* overlay = dynamic_cast<PuzzleTutorial*>(rain().tutorial.get());
    ASSERT_NE(overlay, nullptr);
    const Rect2 b = RewindControls::BUTTONS;
    // The first corner, the centre and the last unit inside the region. One unit is taken off the
    // far corner so that the point stays within the rectangle.
    for (Vec2 p : {b.position, b.center(), b.position + b.size - Vec2(1, 1)})
        EXPECT_TRUE(overlay->allowed(p)) << p.x << "," << p.y;
    // One unit outside, diagonally before the corner and then past the right edge, the card
    // shields again: the opening is no larger than the toolbar's buttons.
    EXPECT_FALSE(overlay->allowed(b.position - Vec2(1, 1)));
    EXPECT_FALSE(overlay->allowed(b.position + Vec2(b.w() + 1, 0)));
}

} // namespace
} // namespace qm
