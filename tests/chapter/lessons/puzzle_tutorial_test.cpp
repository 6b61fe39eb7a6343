// The lesson overlay on a headless chapter: mounting and the first worded card, skip,
// replay and review, the card's placement with the real font for every step, and the
// input shield as a table of input kinds and places, by mouse, touch and keys.
#include "chapter/lessons/puzzle_tutorial.h"

#include "chapter/guide_card.h"
#include "chapter/lessons/icon.h"
#include "engine/widgets/label.h"
#include "lesson_rig.h"
#include "ui/action_button.h"

#include <cstdio>

namespace qm {
namespace {

using lesson_rig::ChapterRig;
using lesson_rig::key_press;
using lesson_rig::mouse_button;
using lesson_rig::Recorder;
using lesson_rig::scenarios;

// Fixture for tests that mount the overlay on a chapter without drawing it. Its geometry helpers
// work in design units on the 1280 by 720 canvas and return results or record failures, so a test
// can call them repeatedly as it moves from step to step.
struct Tutorial : ChapterRig {
    // Edges count as inside: a card whose bottom is exactly 630 still fits in an outer box that
    // ends at 630.
    bool inside(Rect2 outer, Rect2 inner)
    {
        return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
               inner.bottom() <= outer.bottom();
    }
    // The comparison is strict, so boxes that merely touch do not overlap. A card spanning x 16 to
    // 364 meets a hole spanning 0 to 400 because min(364, 400) is greater than max(16, 0), while a
    // hole starting at 364 would give 364 > 364, which is false.
    bool overlaps(Rect2 a, Rect2 b)
    {
        return std::min(a.right(), b.right()) > std::max(a.left(), b.left()) &&
               std::min(a.bottom(), b.bottom()) > std::max(a.top(), b.top());
    }
    // The card lies inside the canvas above the bottom bar and clear of every hole and
    // every area it must leave visible.
    void expect_card_placed(const std::string& what)
    {
        PuzzleTutorial* t = overlay();
        // A failed ASSERT returns from this helper alone; the calling test carries on with its own
        // next statement. The `what` text therefore has to name the lesson and step by itself.
        ASSERT_NE(t, nullptr) << what;
        ASSERT_TRUE(t->active) << what;
        // The lower limit is 630 and not the canvas height of 720, which keeps the 90 units at the
        // bottom free for the bar.
        EXPECT_TRUE(inside(Rect2(0, 0, 1280, 630), t->card_box)) << what;
        for (const Rect2& hole : t->holes)
            EXPECT_FALSE(overlaps(t->card_box, hole)) << what << " covers a hole";
        for (const Rect2& area : t->avoid_areas())
            EXPECT_FALSE(overlaps(t->card_box, area)) << what << " covers an area to keep visible";
        // The checks above use card_box, the computed place. Comparing its size with the panel's
        // ties that result to the control the player sees; without this a panel of another size
        // could cover a hole unnoticed.
        EXPECT_EQ(t->panel->size(), t->card_box.size) << what;
        // The footer buttons end inside the card.
        EXPECT_LE(t->next_step->position().y + t->next_step->size().y, t->card_box.h() + 0.01f) << what;
    }
};

TEST_F(Tutorial, TheFontIsTheRealOne)
{
    // The pointer is tested before is_valid is called on it, so a missing font fails the assertion
    // instead of being dereferenced.
    ASSERT_TRUE(host->ui_font() && host->ui_font()->is_valid()) << "the placement tests measure real text";
}

TEST_F(Tutorial, AFreshRoomShowsTheWordedFirstCard)
{
    fresh_room();
    PuzzleTutorial* t = overlay();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lesson, "explore");
    EXPECT_TRUE(t->active);
    EXPECT_TRUE(t->words);
    EXPECT_EQ(t->current.title, "调查包裹");
    // One hole, x 572 to 767 and y 579 to 636. The shield tests below rely on these numbers: (669,
    // 607) falls in it and (450, 405) does not.
    EXPECT_EQ(t->holes, (std::vector<Rect2>{{572, 579, 195, 57}}));
    EXPECT_EQ(t->counter(), "操作指引");
    EXPECT_TRUE(t->close->words) << "a worded skip button on the very first card";
    EXPECT_EQ(t->close->rect(), PuzzleTutorial::SKIP_WORDED);
    EXPECT_EQ(t->close->text(), "跳过引导");
    EXPECT_EQ(t->close->tooltip_text(), "跳过引导");
    EXPECT_FALSE(t->help->words);
    EXPECT_EQ(t->help->rect(), PuzzleTutorial::HELP_ICON);
    EXPECT_EQ(t->help->tooltip_text(), "重看操作引导");
    EXPECT_TRUE(t->previous_step->is_disabled());
    EXPECT_TRUE(t->next_step->is_disabled());
    // Words are shown for the very first card, and this key stored in the progress table records
    // that it has been shown. It is why the parcel card further down has drawn icons although the
    // same chapter is still running.
    EXPECT_EQ(rain().model.tutorial(Lessons::WORDS_KEY), 1);
    ASSERT_NE(rain().guide_card.get(), nullptr);
    EXPECT_FALSE(rain().guide_card->is_visible()) << "the guide card steps aside for the lesson card";
    // The card entered the logs once, as a hint of the room.
    ASSERT_FALSE(rain().model.event_log.empty());
    const RainState::Event& hint = rain().model.event_log.back();
    EXPECT_EQ(hint.kind, "hint");
    EXPECT_EQ(hint.view, "room");
    // Searching backwards from position 0 can match only at position 0, so this is a prefix test:
    // the title, a line break, then the body of the card. The rewind reading below must carry the
    // identical text.
    EXPECT_EQ(hint.text.rfind("调查包裹\n", 0), 0u);
    EXPECT_EQ(rain().rewind.readings.back().text, hint.text);

    // The next lesson's card has the drawn icons.
    rain().teach("lift");
    rain().model.mark("lifted");
    reshow("parcel");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->active);
    EXPECT_FALSE(overlay()->words);
    EXPECT_FALSE(overlay()->close->words);
    EXPECT_EQ(overlay()->close->rect(), PuzzleTutorial::SKIP_DRAWN);
    EXPECT_EQ(overlay()->counter(), "1 / 3");
    // The event moves the lesson's progress, and the following frame lets the mounted overlay pick
    // it up without the view being shown again. Index 0 reads as 1 / 3, so index 1 reads as 2 / 3.
    rain().teach("cord0");
    frames(1);
    EXPECT_EQ(overlay()->counter(), "2 / 3") << "counted from 1";
    EXPECT_EQ(rain().model.tutorial("explore"), 1);
}

TEST_F(Tutorial, SkipClosesForGoodWithoutTouchingTheStoryAndHelpReopens)
{
    fresh_room();
    rain().model.mark("lifted");
    reshow("parcel");
    // `auto` makes a copy here, not a reference, so the later comparisons set the live flags
    // against the state before the skip.
    auto flags = rain().model.flags;
    int step = rain().model.parcel_step;
    press(overlay()->close);
    EXPECT_FALSE(overlay()->active);
    // Skipping writes a marker value in place of a step index. That marker is what keeps the
    // lesson closed when the view is shown again below, while the help button can still override
    // it.
    EXPECT_EQ(progress("parcel"), Lessons::SKIPPED);
    EXPECT_TRUE(rain().model.flags == flags);
    EXPECT_EQ(rain().model.parcel_step, step);
    EXPECT_TRUE(rain().guide_card->is_visible());
    EXPECT_TRUE(overlay()->help->is_visible()) << "help stays for a skipped lesson";
    EXPECT_FALSE(overlay()->close->is_visible());

    reshow("parcel");
    EXPECT_FALSE(overlay()->active) << "showing the view again does not reopen it";

    press(overlay()->help);
    EXPECT_TRUE(overlay()->active);
    EXPECT_EQ(overlay()->shown_index(), 0);
    EXPECT_TRUE(rain().model.flags == flags);
}

TEST_F(Tutorial, EscSkipsAndHelpReopensAtTheStepThePuzzleReached)
{
    fresh_room();
    rain().model.mark("lifted");
    reshow("parcel");
    auto flags = rain().model.flags;
    send(key_press(Key::Escape));
    EXPECT_EQ(progress("parcel"), Lessons::SKIPPED);
    EXPECT_TRUE(rain().model.flags == flags);
    EXPECT_EQ(rain().view, "parcel") << "the key went no further (no back step)";

    // The stored progress is still the skipped marker at this point, so the step cannot come from
    // there. Replay takes it from the puzzle: parcel_step 2 gives the third card and writes 2 back
    // as the progress.
    rain().model.parcel_step = 2;
    overlay()->replay();
    EXPECT_TRUE(overlay()->active);
    EXPECT_EQ(overlay()->current.title, "打开包装") << "the parcel lesson resumes where the parcel is";
    EXPECT_EQ(progress("parcel"), 2);
}

TEST_F(Tutorial, ASaveAtTheThirdParcelStepResumesOnIt)
{
    fresh_room();
    rain().model.mark("lifted");
    rain().model.parcel_step = 2;
    // With the lesson's own progress erased, parcel_step is the one remaining source for the step.
    // This is the case of a state whose puzzle is ahead of its lesson, and the card must start at
    // index 2, not 0.
    rain().model.tutorials.erase("parcel");
    reshow("parcel");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->current.title, "打开包装");
    EXPECT_EQ(overlay()->shown_index(), 2);
}

TEST_F(Tutorial, ReplayOfTheCleaningLessonWithTheToolInHandStartsAtTheStroke)
{
    open_scenario(scenarios()[6]);
    rain().cleaning = true;
    overlay()->replay();
    EXPECT_EQ(progress("clean"), 1);
    EXPECT_EQ(overlay()->current.title, "刮除封胶");
    EXPECT_EQ(overlay()->holes.size(), 1u) << "with the tool in hand only the record is lit";

    // Changing the flag does not by itself redraw the card; refresh recomputes the copy and holes
    // for the same step. Holes are ordered, with the record first and the tool second, and the
    // tool's place opens to presses as well.
    rain().cleaning = false;
    overlay()->refresh();
    EXPECT_EQ(overlay()->current.copy, Lessons::CLEAN_WITHOUT_TOOL);
    ASSERT_EQ(overlay()->holes.size(), 2u);
    EXPECT_EQ(overlay()->holes[1], PuzzleTutorial::TOOL);
    EXPECT_TRUE(overlay()->allowed({900, 460}));
}

TEST_F(Tutorial, OneCleanSeamShowsTheSecondStepWithoutTheTool)
{
    fresh_room();
    rain().model.flags["second"] = true;
    // A single finished seam, whichever its index, is enough evidence that the first step is done,
    // although no progress is stored for it. The card starts at index 1, and since no tool is in
    // hand it uses the copy that asks for one.
    rain().model.clean_seams[2] = true;
    reshow("repair");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->shown_index(), 1);
    EXPECT_EQ(overlay()->current.copy, Lessons::CLEAN_WITHOUT_TOOL);
    rain().teach("scrape");
    EXPECT_EQ(progress("clean"), 2) << "the stroke's event finishes it";
}

// A review is a second position kept beside the real progress: review_index is -1 when none runs,
// otherwise the step being looked at. Progress stays at 2 throughout this test while the index
// goes 1, 0, -1, 1 and back to -1.
TEST_F(Tutorial, ReviewStepsBackAndForwardAndHoldsTheViewBack)
{
    fresh_room();
    rain().model.mark("lifted");
    rain().model.parcel_step = 2;
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    ASSERT_EQ(t->shown_index(), 2);
    EXPECT_FALSE(t->previous_step->is_disabled());
    EXPECT_TRUE(t->next_step->is_disabled()) << "the latest step reached";
    std::size_t logged = rain().model.event_log.size();

    press(t->previous_step);
    EXPECT_EQ(t->review_index, 1);
    EXPECT_EQ(t->current.title, "解下绳圈");
    EXPECT_EQ(t->holes, (std::vector<Rect2>{{553, 280, 113, 191}})) << "the holes follow the step reviewed";
    EXPECT_EQ(rain().model.event_log.size(), logged) << "a review is not logged in the event log";
    EXPECT_EQ(rain().rewind.readings.back().text.rfind("解下绳圈", 0), 0u) << "but it is read";
    // The point lies inside the hole just checked, which spans x 553 to 666 and y 280 to 471. It
    // is refused all the same, because a reviewed step shows its holes without letting the puzzle
    // be moved from an old card.
    EXPECT_FALSE(t->allowed({600, 370})) << "in review no hole is open";
    EXPECT_TRUE(t->allowed({600, 650})) << "the bottom bar is";

    press(t->previous_step);
    EXPECT_EQ(t->review_index, 0);
    EXPECT_TRUE(t->previous_step->is_disabled());
    press(t->previous_step);
    EXPECT_EQ(t->review_index, 0) << "clamped at the first step";

    t->dismiss();
    EXPECT_EQ(t->review_index, -1) << "skip during a review only ends it";
    EXPECT_TRUE(t->active);
    EXPECT_EQ(progress("parcel"), 2);

    // The latest step is 2, so going back sets the index to 1 and going forward would set it to 2.
    // Being equal to the latest step, that is stored as -1, and presses in the holes work again.
    press(t->previous_step);
    press(t->next_step);
    EXPECT_EQ(t->review_index, -1) << "reaching the latest step ends the review";
    EXPECT_EQ(t->shown_index(), 2);
}

TEST_F(Tutorial, ReducedMotionPlacesTheCardAtOnceElseItSlidesIn)
{
    fresh_room();
    rain().model.mark("lifted");
    host->preferences->reduced_motion = false;
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    // card_box holds the destination from the start, while the panel's own position is what moves.
    // Placement checks can therefore use card_box during the slide, but a check on the panel's
    // position has to wait until it ends.
    EXPECT_GT(t->panel->position().x, t->card_box.x() + 1) << "still sliding in from the right";
    seconds(0.3);
    EXPECT_EQ(t->panel->position(), t->card_box.position);

    host->preferences->reduced_motion = true;
    reshow("parcel");
    EXPECT_EQ(overlay()->panel->position(), overlay()->card_box.position);
}

// Pure placement, with no overlay mounted. The left column starts at 16 and the right one at 1280
// - 348 - 16 = 916; the top limit is 145. In the blocked case the obstacle ends at 100 + 250 =
// 350, and a gap of 16 puts the card at 366. Its bottom, 566, is still above the bar.
TEST_F(Tutorial, ChoosingTheCardsPlace)
{
    Vec2 card(348, 200);
    EXPECT_EQ(PuzzleTutorial::choose_card_position({}, card), Vec2(16, 145)) << "nothing to avoid: top left";
    EXPECT_EQ(PuzzleTutorial::choose_card_position({{0, 100, 400, 200}}, card), Vec2(916, 145));
    // Both columns blocked at the top: the lowest candidate that clears them.
    EXPECT_EQ(PuzzleTutorial::choose_card_position({{0, 100, 1280, 250}}, card), Vec2(16, 366));
    // An equal score keeps the first candidate (left before right).
    EXPECT_EQ(PuzzleTutorial::choose_card_position({{600, 100, 80, 80}}, card), Vec2(16, 145));
    // Areas to avoid count like holes.
    EXPECT_EQ(PuzzleTutorial::choose_card_position({}, card, {{10, 150, 20, 20}}), Vec2(916, 145));
    // A card taller than the space stays at the top limit.
    EXPECT_EQ(PuzzleTutorial::choose_card_position({}, Vec2(348, 600)), Vec2(16, 145));
}

TEST_F(Tutorial, EveryStepIsPlacedInsideTheCanvasAndClearOfItsHoles)
{
    for (const lesson_rig::Scenario& s : scenarios()) {
        SCOPED_TRACE(s.lesson);
        open_scenario(s);
        ASSERT_NE(overlay(), nullptr);
        ASSERT_EQ(overlay()->lesson, s.lesson);
        int count = overlay()->step_count();
        for (int index = 0; index < count; ++index) {
            // The stored progress alone does not decide which card appears, so the puzzle state is
            // set to agree with it: parcel_step for the parcel, the tool in hand from the second
            // cleaning step on, and a chosen piece for the assembly. Without this the shown index
            // could differ from the one asked for.
            rain().model.set_tutorial(s.lesson, index);
            if (std::string(s.lesson) == "parcel")
                rain().model.parcel_step = index;
            rain().cleaning = std::string(s.lesson) == "clean" && index >= 1;
            rain().selected_piece = std::string(s.lesson) == "assemble" ? 0 : -1;
            reshow(s.view);
            expect_card_placed(std::string(s.lesson) + " " + std::to_string(index));
            EXPECT_EQ(overlay()->shown_index(), index);
            EXPECT_FALSE(overlay()->close->words) << "only the very first card is worded";
        }
        if (std::string(s.lesson) == "clean") {
            rain().cleaning = false;
            reshow(s.view);
            EXPECT_EQ(overlay()->current.copy, Lessons::CLEAN_WITHOUT_TOOL);
            expect_card_placed("clean without the tool");
        }
        // The old chapter is stopped while it still exists and then replaced, so flags, progress
        // and selections held by its model do not leak into the next scenario.
        rain().stop();
        host->rain = std::make_unique<RainChapter>(*host);
    }
}

TEST_F(Tutorial, TheListeningCardsLeaveTheSoundAssistSwitchInSight)
{
    // The switch stays open through both turntable lessons for a player who reads the
    // recordings; a card over it would hide what the lesson lets through.
    const Rect2 sound_assist(161, 181, 264, 54);
    for (std::size_t scenario : {std::size_t{8}, std::size_t{9}}) {
        const lesson_rig::Scenario& s = scenarios()[scenario];
        SCOPED_TRACE(s.lesson);
        open_scenario(s);
        int count = overlay()->step_count();
        for (int index = 0; index < count; ++index) {
            rain().model.set_tutorial(s.lesson, index);
            reshow(s.view);
            ASSERT_TRUE(overlay()->active) << index;
            EXPECT_TRUE(overlay()->allowed(sound_assist.center())) << index;
            EXPECT_FALSE(overlaps(overlay()->card_box, sound_assist)) << index;
        }
        rain().stop();
        host->rain = std::make_unique<RainChapter>(*host);
    }
}

TEST_F(Tutorial, TheAssemblyCardSitsAboveTheTrialSpinAtEveryAspect)
{
    open_scenario(scenarios()[7]);
    for (Vec2 window : {Vec2(1440, 1080), Vec2(2340, 1080), Vec2(1920, 1080)}) {
        // The order matters: the new window size comes first, fit then derives the visible bounds
        // from it, and showing the view again places the card within those bounds.
        tree.set_viewport_size(window);
        host->fit();
        reshow("repair");
        PuzzleTutorial* t = overlay();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->card_box.w(), PuzzleTutorial::ASSEMBLE_WIDTH);
        EXPECT_EQ(t->card_box.x(), 16);
        // The card's bottom is held at 550 as long as it fits. A height of 250 gives y 300, while
        // a height of 450 would give 100 and is raised to the top limit of 145.
        EXPECT_EQ(t->card_box.y(), std::max(145.0f, 550.0f - t->card_box.h()));
        // The visible bounds are used and not the fixed canvas, since they differ with the
        // window's aspect.
        EXPECT_TRUE(inside(host->content_bounds, t->card_box)) << window.x << "×" << window.y;
    }
}

// ---- the shield ----------------------------------------------------------------------------------------

struct Shield : Tutorial {
    // Whatever this control records has got past the shield, and whatever is missing was held
    // back. It is null until a test creates it, so room_with_card or an equivalent must run before
    // presses() or releases().
    Recorder* view_control = nullptr; // stands for the view: a control under the whole canvas

    void room_with_card()
    {
        fresh_room();
        view_control = recorder(Rect2(0, 0, 1280, 720));
        ASSERT_TRUE(overlay()->active);
    }
    // Sends a touch as the overlay would meet it: the touch event first, then a mouse event at the
    // same place marked as coming from a touch. Other fingers than the first send no mouse event,
    // so a second finger adds nothing to the press and release counts.
    void touch(Vec2 design, bool down, int finger = 0)
    {
        InputEvent e;
        e.kind = InputKind::ScreenTouch;
        e.position = viewport(design);
        e.pressed = down;
        e.finger = finger;
        send(e);
        // The mouse events our touch emulation makes right after it.
        InputEvent m = mouse_button(viewport(design), down);
        m.from_touch = true;
        if (finger == 0)
            send(m);
    }
    // The motion carries the left button in its mask, as in a held drag, and follows its touch
    // event in the same order as in touch().
    void drag(Vec2 design, int finger = 0)
    {
        InputEvent e;
        e.kind = InputKind::ScreenDrag;
        e.position = viewport(design);
        e.finger = finger;
        send(e);
        InputEvent m;
        m.kind = InputKind::MouseMotion;
        m.position = viewport(design);
        m.button_mask = MOUSE_MASK_LEFT;
        m.from_touch = true;
        if (finger == 0)
            send(m);
    }
    int presses() { return view_control->count(InputKind::MouseButton, true); }
    int releases() { return view_control->count(InputKind::MouseButton, false); }
};

TEST_F(Shield, PressesByKindAndPlace)
{
    room_with_card();
    struct Place {
        const char* name;
        Vec2 at;
        bool open;
    };
    // The places sit close to the borders on purpose: (300, 628) is just over the bar and closed,
    // while (300, 660) is in it and open. The back button and undo toolbar places are outside the
    // hole but remain usable during the lesson.
    const std::vector<Place> places = {
        {"the parcel's hole", {669, 607}, true},   {"the cabinet", {450, 405}, false},
        {"the empty wall", {700, 300}, false},     {"the undo toolbar", {420, 140}, true},
        {"the bottom bar", {300, 660}, true},      {"the back button's place", {150, 80}, true},
        {"just above the bar", {300, 628}, false},
    };
    for (bool by_touch : {false, true}) {
        for (const Place& p : places) {
            // The recorder keeps adding events, so it is emptied for each place; otherwise an
            // expected count of 0 or 1 would include earlier clicks.
            view_control->events.clear();
            if (by_touch) {
                touch(p.at, true);
                touch(p.at, false);
            } else {
                click_at(p.at);
            }
            std::string how = std::string(by_touch ? "touch on " : "click on ") + p.name;
            EXPECT_EQ(presses(), p.open ? 1 : 0) << how;
            EXPECT_EQ(releases(), p.open ? 1 : 0) << how;
            EXPECT_EQ(view_control->count(InputKind::ScreenTouch, true), p.open && by_touch ? 1 : 0) << how;
            EXPECT_EQ(rain().view, "room") << how;
        }
    }
}

TEST_F(Shield, WheelNotchesPassOnlyWhereOpen)
{
    room_with_card();
    for (auto [at, open] : {std::pair{Vec2(669, 607), true}, std::pair{Vec2(450, 405), false}}) {
        view_control->events.clear();
        // A wheel notch is a press with no release following it, so it has to be judged on its own
        // place and must not begin a drag. Two notches give two events or none.
        send(mouse_button(viewport(at), true, MouseButton::WheelUp));
        send(mouse_button(viewport(at), true, MouseButton::WheelDown));
        EXPECT_EQ(view_control->events.size(), open ? 2u : 0u);
    }
}

TEST_F(Shield, MotionAlwaysPassesAndADragFromAHoleEndsAnywhere)
{
    room_with_card();
    InputEvent motion;
    motion.kind = InputKind::MouseMotion;
    motion.position = viewport({450, 405});
    send(motion);
    EXPECT_EQ(view_control->count(InputKind::MouseMotion, false), 1) << "motion is never held back";

    // A mouse drag begun in the hole and released over the cabinet.
    view_control->events.clear();
    send(mouse_button(viewport({669, 607}), true));
    // The decision is taken at the press and remembered in this flag, so the release is not judged
    // by where it lands. Otherwise the view would see a press without its release and stay in
    // mid-drag.
    EXPECT_TRUE(overlay()->dragging);
    motion.position = viewport({450, 405});
    motion.button_mask = MOUSE_MASK_LEFT;
    send(motion);
    send(mouse_button(viewport({450, 405}), false));
    EXPECT_FALSE(overlay()->dragging);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(releases(), 1) << "the release of a drag begun in the open passes anywhere";

    // A press held back and its release outside too.
    view_control->events.clear();
    send(mouse_button(viewport({450, 405}), true));
    send(mouse_button(viewport({460, 405}), false));
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(releases(), 0);
}

TEST_F(Shield, ATouchDragFromAHoleKeepsItsMouseReleaseOutside)
{
    room_with_card();
    touch({669, 607}, true);
    drag({600, 500});
    drag({450, 405});
    touch({450, 405}, false);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(releases(), 1) << "the emulated release shares its touch's judgement";
    EXPECT_EQ(view_control->count(InputKind::ScreenTouch, false), 1);
    EXPECT_EQ(view_control->count(InputKind::MouseMotion, false), 2);

    // A second finger held back does not change the first finger's judgement.
    view_control->events.clear();
    // Decisions are kept per finger. The second finger is refused at the cabinet and lifts first,
    // yet the first one, accepted in the hole, still delivers its mouse release at (300, 300),
    // where a new press would be refused.
    touch({669, 607}, true, 0);
    touch({450, 405}, true, 1);
    touch({450, 405}, false, 1);
    touch({300, 300}, false, 0);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(releases(), 1);
}

TEST_F(Shield, APressBeforeTheCardKeepsItsRelease)
{
    fresh_room();
    view_control = recorder(Rect2(0, 0, 1280, 720));
    overlay()->dismiss();
    // The press is seen while no card is shown, and that has to be remembered too: if the release
    // were judged afresh once the card is back, the view would be left with a button that never
    // came up.
    send(mouse_button(viewport({450, 405}), true)); // no card: passes
    overlay()->replay();                            // the card comes back mid-press
    send(mouse_button(viewport({450, 405}), false));
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(releases(), 1);
}

TEST_F(Shield, KeysGoToTheCardFirst)
{
    room_with_card();
    // Tab normally toggles this preference, so the value is kept to show that none of the four Tab
    // presses below reached the host. The last check in the test needs it again, to see the toggle
    // work once the card is gone.
    bool hints = host->preferences->interaction_hints;
    PuzzleTutorial* t = overlay();
    // Tab and Shift+Tab cycle the visible, enabled buttons: here help and skip only.
    send(key_press(Key::Tab));
    EXPECT_EQ(tree.focus_owner(), t->help);
    send(key_press(Key::Tab));
    EXPECT_EQ(tree.focus_owner(), t->close);
    send(key_press(Key::Tab));
    EXPECT_EQ(tree.focus_owner(), t->help) << "wraps";
    send(key_press(Key::Tab, true));
    EXPECT_EQ(tree.focus_owner(), t->close);
    EXPECT_EQ(host->preferences->interaction_hints, hints) << "Tab never reaches the hint toggle";

    // Other keys are held back; Enter on a card button activates it.
    send(key_press(Key::Left));
    send(key_press(Key::A));
    EXPECT_TRUE(t->active);
    // Focus is still on the skip button from the Shift+Tab above; the two keys in between were
    // held back and did not move it. The result of Enter depends on that order.
    send(key_press(Key::Enter));
    EXPECT_FALSE(t->active) << "Enter pressed the focused skip button";
    EXPECT_EQ(progress("explore"), Lessons::SKIPPED);

    // With no card, Tab is the host's hint toggle again.
    send(key_press(Key::Tab));
    EXPECT_NE(host->preferences->interaction_hints, hints);
}

TEST_F(Shield, AControlFocusedInAHoleTakesItsKeys)
{
    room_with_card();
    // This control covers x 600 to 700 and y 590 to 620, wholly within the parcel's hole, while
    // the next one is wholly outside. Keys have no position of their own, so the focused control's
    // place decides.
    Recorder* in_hole = recorder(Rect2(600, 590, 100, 30));
    Recorder* outside = recorder(Rect2(400, 380, 100, 60));
    for (Recorder* r : {in_hole, outside})
        r->set_focus_mode(FocusMode::All);
    in_hole->grab_focus();
    send(key_press(Key::Right));
    EXPECT_EQ(in_hole->count(InputKind::Key, true), 1) << "the parcel's place is open";
    outside->grab_focus();
    send(key_press(Key::Right));
    EXPECT_EQ(outside->count(InputKind::Key, true), 0) << "the cabinet is not";
    send(key_press(Key::Escape));
    EXPECT_FALSE(overlay()->active) << "Esc still skips";
    EXPECT_EQ(outside->count(InputKind::Key, true), 0);
}

TEST_F(Shield, ReviewButtonsJoinTheRingWhenEnabled)
{
    fresh_room();
    rain().model.mark("lifted");
    rain().model.parcel_step = 2;
    reshow("parcel");
    PuzzleTutorial* t = overlay();
    send(key_press(Key::Tab));
    // At step 2 of 3 nothing lies ahead, so the next button is left out of the ring. Once Space
    // has stepped back to index 1 both arrows are enabled, and Tab goes from one to the other.
    EXPECT_EQ(tree.focus_owner(), t->previous_step) << "上一步 first; 下一步 is disabled";
    send(key_press(Key::Space));
    EXPECT_EQ(t->review_index, 1) << "Space pressed it";
    send(key_press(Key::Tab));
    EXPECT_EQ(tree.focus_owner(), t->next_step);
}

TEST_F(Shield, WhatAlwaysPasses)
{
    room_with_card();
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"the undo toolbar's review is open", [&] { rain().review_active = true; },
         [&] { rain().review_active = false; }},
        {"the chapter is busy", [&] { rain().busy = true; }, [&] { rain().busy = false; }},
        {"another page is up", [&] { host->page = "settings"; }, [&] { host->page = "rain_room"; }},
    };
    for (const Case& c : cases) {
        // Each case turns on one condition that suspends the shield, then clicks a place the card
        // would otherwise refuse. The three events expected are the click's press and release and
        // one wheel notch.
        view_control->events.clear();
        c.setup();
        click_at({450, 405});
        send(mouse_button(viewport({450, 405}), true, MouseButton::WheelUp));
        EXPECT_EQ(presses(), 1) << c.name;
        EXPECT_EQ(releases(), 1) << c.name;
        EXPECT_EQ(view_control->events.size(), 3u) << c.name;
        // The condition is cleared before the next case, so that one is tested by itself and the
        // key checks after the loop run with the shield in force again.
        c.undo();
    }
    // Undo and redo keys pass even with the card shown.
    std::vector<Key> seen;
    // The hook notes the keys that get as far as it does and returns false, leaving them
    // unhandled. The plain X sent last is absent from the expected list, which shows that the list
    // is not just every key sent.
    tree.add_input_hook(*view_control, 50, [&](const InputEvent& e) {
        if (e.kind == InputKind::Key)
            seen.push_back(e.key);
        return false;
    });
    send(key_press(Key::Z, false, true));
    send(key_press(Key::Y, false, true));
    send(key_press(Key::Z, true, true));
    send(key_press(Key::X));
    EXPECT_EQ(seen, (std::vector<Key>{Key::Z, Key::Y, Key::Z}));
}

TEST_F(Shield, LessonRegionsStayOpen)
{
    struct Case {
        int scenario;
        Vec2 at;
        bool open;
    };
    const std::vector<Case> cases = {
        {1, {1000, 580}, true},  // the parcel's step-buttons switch
        {1, {200, 580}, false},  // its step button, hidden
        {3, {400, 560}, true},   // the box's face buttons
        {3, {900, 560}, true},   // replaying the first record
        {6, {900, 560}, true},   // one seam by the button
        {7, {1000, 590}, true},  // rotate and back to the tray
        {8, {300, 200}, true},   // sound assist on the turntable
        {9, {1000, 300}, true},  // the record sleeves while syncing
        {8, {1000, 300}, false}, // but not while listening
        {10, {200, 250}, true},  // the route's replay
        {12, {600, 300}, false}, // the bell's view outside its ribbon
    };
    int open_scenario_index = -1;
    for (const Case& c : cases) {
        // Neighbouring cases of one scenario share an opened chapter, and a change of number opens
        // a new one. The listening lesson comes up twice, around the syncing one, and is opened
        // afresh the second time; the initial -1 matches no scenario.
        if (c.scenario != open_scenario_index) {
            if (open_scenario_index >= 0) {
                rain().stop();
                host->rain = std::make_unique<RainChapter>(*host);
            }
            open_scenario(scenarios()[static_cast<std::size_t>(c.scenario)]);
            open_scenario_index = c.scenario;
        }
        EXPECT_EQ(overlay()->allowed(c.at), c.open) << scenarios()[static_cast<std::size_t>(c.scenario)].lesson;
    }
    rain().stop();
    host->rain = std::make_unique<RainChapter>(*host);
    open_scenario(scenarios()[1]);
    // The overlay is neither refreshed nor shown again after this change, so allowed() has to read
    // the switch at the time of the call. The same point was refused in the table above.
    rain().step_controls = true;
    EXPECT_TRUE(overlay()->allowed({200, 580})) << "the parcel's step button while it is shown";
}

} // namespace
} // namespace qm
