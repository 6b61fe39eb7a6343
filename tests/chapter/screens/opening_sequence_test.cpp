// The opening film on the headless host with a fixed-step clock: the film as a timeline,
// one row per behaviour a player meets (presses, the debounce, fades, the pause, stepping
// back, the skip and its confirmation, auto-play, continuing a save, a new window size,
// reduced motion, the host's back request, focus loss, touch), then the finish: the save it
// leaves, the room's controls fading in each on its own, and the silence of the film.
#include "chapter/screens/opening_sequence.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_icon_button.h"
#include "chapter/screens/opening_paint.h"
#include "engine/app/touch_emulation.h"
#include "engine/audio/audio_player.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "pixel/pixel_target.h"
#include "services/sound_system.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

// Drives the chapter through the real host and input tree, so a press takes the path a player's
// press would. Times in the tests are seconds since start() last zeroed clock, and they move only
// through run_to; step and run_for advance the frames but leave clock behind.
class Film : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
    }
    // A new game (or the save continued), its film just shown.
    void start(bool fresh = true)
    {
        // The new chapter is built before the assignment destroys the one before it, so nothing
        // held in memory by an earlier game reaches this one. A continued game therefore gets its
        // state from the save.
        host->rain = std::make_unique<RainChapter>(*host);
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on
        // after it.
        ASSERT_TRUE(rain().start(fresh));
        ASSERT_NE(film(), nullptr);
        clock = 0.0;
    }
    RainChapter& rain() { return *host->rain; }
    // Null when there is no chapter, or when its opening is empty or of another type. Tests call
    // this again after frames or actions instead of keeping the pointer, since the film goes away
    // once the room or the title shows.
    OpeningSequence* film() { return host->rain ? dynamic_cast<OpeningSequence*>(rain().opening.get()) : nullptr; }
    // Loads the save into a fresh state from the model's path, so a check on the result proves
    // what was written and not merely what the running chapter holds in memory.
    RainState on_disk()
    {
        RainState saved;
        saved.path = rain().model.path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }

    // Frames until `at` seconds since the film was shown.
    void run_to(double at)
    {
        // Rounding to the nearest frame keeps a quotient such as 17.9999 from losing a frame.
        // Targets must not go backwards; the same time twice asks for zero frames, so two acts can
        // fall in one instant.
        int n = static_cast<int>(std::lround((at - clock) / STEP_S));
        step(n);
        // Adds the frames really run and not the time asked for, so clock stays on the frame grid
        // and rounding does not pile up over a long row.
        clock += n * STEP_S;
    }
    // A real left press and release at a viewport point.
    void click(Vec2 at)
    {
        // One event serves for both halves: the mask holds the left button on the press and is
        // empty on the release. No frame runs between them.
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = at;
        e.pressed = true;
        e.button_mask = MOUSE_MASK_LEFT;
        tree->handle_input(e);
        e.pressed = false;
        e.button_mask = 0;
        tree->handle_input(e);
    }
    // Unlike the click on a point, this one fails for a control that is null or hidden, so using
    // it also proves that the player could see the button.
    void click(const Control* c)
    {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->is_visible_in_tree());
        click(c->to_viewport(c->local_rect().center()));
    }
    // A finger down and up through the engine's one emulation: the touch and its press.
    void touch(Vec2 at)
    {
        // The same emulation object converts the down and the up. Each may yield several events,
        // which reach the tree in the order they were produced.
        TouchEmulation emulation;
        InputEvent e;
        e.kind = InputKind::ScreenTouch;
        e.position = at;
        for (bool down : {true, false}) {
            e.pressed = down;
            std::vector<InputEvent> out;
            emulation.convert(e, out);
            for (const InputEvent& each : out)
                tree->handle_input(each);
        }
    }
    void key(Key k)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        tree->handle_input(e);
        e.pressed = false;
        tree->handle_input(e);
    }
    // The centre of the 1280×720 area that the film fills at the fixture's starting size.
    Vec2 middle() const { return Vec2(640, 360); }

    double clock = 0.0;
};

// ---- the timeline ------------------------------------------------------------------------------

enum class Act {
    None,
    Click, // a left click in the middle of the screen
    Touch, // a finger in the middle of the screen (the touch and its emulated press)
    Space, // Space with no control focused
    Escape,
    Next,       // request_next
    Skip,       // request_skip
    SkipButton, // a click on the skip button
    Previous,   // a click on "上一步"
    Pause,      // a click on the pause button
    Resume,     // a click on "继续观看"
    Auto,       // a click on the auto button
    Counter,    // a click on "看看柜台"
    Back,       // the host's back request
    FocusOut,   // the application loses the focus
};

// An empty field is not checked, so a beat names only what matters to it. Designated initialisers
// must follow declaration order, so reordering these fields breaks the rows that set them.
struct Expect {
    std::optional<int> beat{};
    std::optional<double> elapsed{};
    std::optional<bool> changing{}, ending{}, paused{}, armed{}, auto_play{}, busy{};
    // Compared twice: with the film's own fade value and with the opacity of the shade. 1.0 is
    // full black.
    std::optional<double> fade{};
    std::optional<double> caption{}; // the caption's opacity
    std::optional<std::string> line{};
    // resume also stands for the title button, which must show and hide together with it.
    std::optional<bool> cue{}, resume{}, counter{};
    std::optional<int> saved{}; // opening_beat in the save
    // Together with busy and saved, the only expectations still compared once the film has given
    // way to the room.
    std::optional<std::string> view{};
};

// The frames up to `at` run first, then the act, then the checks with no frame between. An
// expectation thus describes the immediate effect of the act.
struct Beat {
    // Must not decrease within a row, since run_to cannot go back.
    double at; // seconds since the film was shown
    Act act = Act::None;
    Expect expect = {};
};

struct Row {
    const char* what;
    int saved_beat = -1; // a continued save at this shot (−1: a new game)
    // Applied before the film starts, so its first rise from black already follows it.
    bool reduced = false;
    std::vector<Beat> beats;
};

// The shot must be a valid index into LINES. During the handoff the caption is empty although the
// shot is still 4, so those rows write an empty string instead of calling this.
std::string line(int shot) { return std::string(OpeningSequence::LINES[static_cast<std::size_t>(shot)]); }

// Two type parameters let the wanted value and the getter's result differ in type. A mismatch does
// not stop the row, so one run reports every field that is off.
template <class T, class U>
void expect(const std::optional<T>& want, const U& got, const char* what)
{
    if (!want)
        return;
    EXPECT_EQ(got, *want) << what;
}
// For times and opacities, which carry rounding: 1e-3 is far below the steps the rows tell apart.
template <class T>
void expect_near(const std::optional<double>& want, T got, const char* what)
{
    if (!want)
        return;
    EXPECT_NEAR(static_cast<double>(got), *want, 1e-3) << what;
}

// Each row plays a film of its own from the start, so rows do not depend on one another. The trace
// names the row and the time of a failing beat.
TEST_F(Film, Timeline)
{
    // The full-motion lengths; the reduced-motion row writes its shorter ones out. The 0.02 or
    // 0.05 s added after a length leaves time for the frame on which that step ends, and a beat
    // 0.05 s before it proves the step did not end early.
    const double F = OpeningSequence::FADE_S, H = OpeningSequence::HANDOFF_S;
    // Two rows worked through. Debounce: the press at 0.3 reveals, 0.4 is 100 ms later and
    // ignored, and 0.6 is 300 ms after the first and counts, though only 200 ms after the ignored
    // one, so an ignored press does not extend the wait. Pause: the skip armed at 3.0 has used 0.5
    // s of its 4 s when the pause comes at 3.5; resumed at 9.5, it has 3.5 s left and disarms at
    // 13.0, between the checks at 12.9 and 13.1.
    const Row rows[] = {
        {"the film starts black, without a caption",
         -1,
         false,
         {{0.0, Act::None, {.beat = 0, .fade = 1.0, .caption = 0.0, .line = line(0), .saved = 0, .view = "intro"}},
          {1.0, Act::None, {.beat = 0, .caption = 0.0}},
          {2.25, Act::None, {.fade = 0.0, .caption = 1.0}}}},
        {"an early press reveals, a second within 260 ms does nothing, a third fades to the next shot",
         -1,
         false,
         {{0.3, Act::Click, {.beat = 0, .elapsed = 2.8, .changing = false, .fade = 0.0, .caption = 1.0}},
          {0.4, Act::Click, {.beat = 0, .changing = false}},
          {0.6, Act::Click, {.beat = 0, .changing = true}},
          {0.6 + F + 0.02, Act::None, {.beat = 1, .changing = false, .line = line(1), .saved = 1}}}},
        {"presses during a fade and during the handoff do nothing",
         -1,
         false,
         {{3.0, Act::Next, {.changing = true}},
          {3.2, Act::Click, {.beat = 0, .changing = true}},
          {3.5, Act::Touch, {.beat = 0, .changing = true}},
          {3.0 + F + 0.02, Act::None, {.beat = 1}},
          {3.9, Act::Skip, {.armed = true}},
          {4.0, Act::Skip, {.beat = 4, .ending = true, .busy = true, .line = ""}},
          {4.3, Act::Click, {.beat = 4, .ending = true}},
          {4.4, Act::Previous, {.beat = 4, .ending = true}},
          {4.5, Act::Pause, {.ending = true, .paused = false}}}},
        {"paused, nothing moves, the skip window waits, the cue hides and the resume shows",
         -1,
         false,
         {{3.0, Act::SkipButton, {.armed = true, .cue = true}},
          {3.5, Act::Pause, {.elapsed = 3.5, .paused = true, .cue = false, .resume = true}},
          {9.0, Act::None, {.beat = 0, .elapsed = 3.5, .armed = true, .resume = true}},
          {9.5, Act::Resume, {.paused = false, .cue = true, .resume = false}},
          {12.9, Act::None, {.armed = true}},
          {13.1, Act::None, {.armed = false}}}},
        {"a press while paused does nothing; Escape and the back request pause and resume",
         -1,
         false,
         {{3.0, Act::Escape, {.paused = true}},
          {3.2, Act::Click, {.beat = 0, .changing = false, .paused = true}},
          {3.4, Act::Escape, {.paused = false}},
          {3.6, Act::Back, {.paused = true, .view = "intro"}},
          {3.8, Act::Back, {.paused = false, .view = "intro"}}}},
        {"skip and step back work while paused",
         2,
         false,
         {{3.0, Act::Pause, {.beat = 2, .paused = true}},
          {3.2, Act::Previous, {.beat = 1, .elapsed = 2.8, .paused = true, .line = line(1), .saved = 2}},
          {3.4, Act::Skip, {.paused = true, .armed = true}},
          {3.6, Act::Skip, {.beat = 4, .ending = true, .paused = false}}}},
        {"上一步 from shot 2 shows shot 1 at once, turns auto-play off and keeps 2 saved",
         2,
         false,
         {{0.5,
           Act::Previous,
           {.beat = 1, .elapsed = 2.8, .auto_play = false, .fade = 0.0, .caption = 1.0, .line = line(1), .saved = 2}},
          {30.0, Act::None, {.beat = 1, .changing = false}},
          {30.1, Act::Click, {.changing = true}},
          {30.1 + F + 0.02, Act::None, {.beat = 2, .saved = 2}}}},
        {"上一步 waits on the first shot and during a fade",
         -1,
         false,
         {{3.0, Act::Previous, {.beat = 0, .elapsed = 3.0}},
          {3.1, Act::Next, {.changing = true}},
          {3.2, Act::Previous, {.beat = 0, .changing = true}}}},
        {"an armed skip disarms after 4 s; a confirmed skip from shot 2 hands over in 1.2 s",
         2,
         false,
         {{1.0, Act::SkipButton, {.armed = true}},
          {4.9, Act::None, {.armed = true}},
          {5.1, Act::None, {.armed = false}},
          {6.0, Act::SkipButton, {.armed = true}},
          {6.5, Act::SkipButton, {.beat = 4, .ending = true, .busy = true, .line = "", .view = "intro"}},
          {6.5 + H - 0.05, Act::None, {.view = "intro"}},
          {6.5 + H + 0.05, Act::None, {.busy = false, .view = "room"}}}},
        {"a skip during a fade is ignored",
         -1,
         false,
         {{3.0, Act::Next, {.changing = true}},
          {3.1, Act::Skip, {.changing = true, .armed = false}},
          {3.1, Act::SkipButton, {.armed = false}}}},
        {"under auto-play the last shot hands over at 8.0 s and the room shows 1.2 s later",
         4,
         false,
         {{2.9, Act::None, {.counter = true}},
          {7.95, Act::None, {.ending = false}},
          {8.05, Act::None, {.ending = true, .busy = true, .counter = false}},
          {8.0 + H - 0.05, Act::None, {.view = "intro"}},
          {8.0 + H + 0.05, Act::None, {.busy = false, .view = "room"}}}},
        {"看看柜台 hands the last shot over at once",
         4,
         false,
         {{1.0, Act::None, {.counter = false}}, {3.0, Act::Counter, {.ending = true}}}},
        {"auto-play off holds the shot past its duration",
         -1,
         false,
         {{1.0, Act::Auto, {.auto_play = false}},
          {20.0, Act::None, {.beat = 0, .changing = false}},
          {20.5, Act::Auto, {.changing = false, .auto_play = true}},
          {20.6, Act::None, {.changing = true}}}},
        {"a continued save at shot 3 starts at shot 3",
         3,
         false,
         {{0.0, Act::None, {.beat = 3, .fade = 1.0, .line = line(3), .saved = 3}}}},
        {"Space with nothing focused and a touch request the next shot once each",
         -1,
         false,
         {{0.5, Act::Space, {.elapsed = 2.8}},
          {1.0, Act::Touch, {.changing = true}},
          {1.0 + F + 0.02, Act::None, {.beat = 1}},
          {1.5, Act::Touch, {.beat = 1, .elapsed = 2.8, .changing = false}}}},
        {"focus loss pauses the film; during the handoff it runs on",
         -1,
         false,
         {{2.0, Act::FocusOut, {.paused = true}},
          {2.5, Act::Resume, {.paused = false}},
          {3.0, Act::Skip, {}},
          {3.1, Act::Skip, {.ending = true}},
          {3.3, Act::FocusOut, {.ending = true, .paused = false}},
          {3.1 + H + 0.05, Act::None, {.view = "room"}}}},
        {"under reduced motion shots rise in 0.25 s, fades take 0.16 s and the handoff 0.25 s",
         -1,
         true,
         {{0.25, Act::None, {.fade = 0.0}},
          {3.0, Act::Next, {.changing = true}},
          {3.0 + 0.16 + 0.02, Act::None, {.beat = 1, .saved = 1}},
          {4.0, Act::Skip, {}},
          {4.0, Act::Skip, {.ending = true}},
          {4.0 + 0.25 + 0.05, Act::None, {.view = "room"}}}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host->preferences->reduced_motion = row.reduced;
        if (row.saved_beat >= 0) {
            // A continued save is made by starting a new game, writing the wanted shot into its
            // model and saving. The second start builds another chapter, which can learn the shot
            // only from the disk.
            start(true);
            // Changes the model alone; the film on screen is still at its first shot and is
            // dropped with its chapter.
            rain().model.opening_beat = row.saved_beat;
            rain().model.save();
            host->show_title();
            start(false);
        } else {
            start(true);
        }
        for (const Beat& b : row.beats) {
            SCOPED_TRACE(testing::Message() << "at " << b.at << " s");
            run_to(b.at);
            // Read after the frames have run, since they may have ended the film. Acts that go
            // through f need it still showing, so beats that land in the room use Act::None.
            OpeningSequence* f = film();
            switch (b.act) {
            case Act::None: break;
            case Act::Click: click(middle()); break;
            case Act::Touch: touch(middle()); break;
            case Act::Space: key(Key::Space); break;
            case Act::Escape: key(Key::Escape); break;
            case Act::Next: f->request_next(); break;
            case Act::Skip: f->request_skip(); break;
            // Skip, previous and pause are clicked by position, without the visibility check,
            // because rows also press where they stand during a fade or the handoff to show that
            // nothing happens.
            case Act::SkipButton: click(f->skip_button()->to_viewport(f->skip_button()->local_rect().center())); break;
            case Act::Previous:
                click(f->previous_button()->to_viewport(f->previous_button()->local_rect().center()));
                break;
            case Act::Pause: click(f->pause_button()->to_viewport(f->pause_button()->local_rect().center())); break;
            // Resume, auto and the counter button go through the checked click: a row that presses
            // one fails if it is hidden at that moment.
            case Act::Resume: click(f->resume_button()); break;
            case Act::Auto: click(f->auto_button()); break;
            case Act::Counter: click(f->continue_button()); break;
            // Sent to the tree and not to the film, so the row covers the whole way from the
            // host's event to the pause.
            case Act::Back: tree->notify_system(SystemEvent::GoBack); break;
            case Act::FocusOut: tree->notify_system(SystemEvent::FocusOut); break;
            }
            const Expect& e = b.expect;
            expect(e.view, rain().view, "view");
            expect(e.busy, rain().busy, "busy");
            // Guarded here so that the save is read from disk only for beats that ask for it.
            if (e.saved) {
                expect(e.saved, on_disk().opening_beat, "saved shot");
            }
            // Fetched again because the act itself may have ended or replaced the film.
            f = film();
            // With the room showing there is no film to ask, so film fields set on such a beat are
            // not compared.
            if (rain().view != "intro" || !f)
                continue;
            expect(e.beat, f->beat(), "shot");
            expect_near(e.elapsed, f->elapsed(), "elapsed");
            expect(e.changing, f->changing(), "changing");
            expect(e.ending, f->ending(), "ending");
            expect(e.paused, f->paused(), "paused");
            expect(e.armed, f->skip_armed(), "skip armed");
            expect(e.auto_play, f->auto_play(), "auto-play");
            expect_near(e.fade, f->fade(), "fade");
            expect_near(e.fade, f->shade()->modulate().a, "shade");
            expect_near(e.caption, f->subtitle()->modulate().a, "caption opacity");
            expect(e.line, f->subtitle()->text(), "caption");
            expect(e.cue, f->cue()->is_visible(), "cue shown");
            expect(e.resume, f->resume_button()->is_visible(), "resume shown");
            // Checked against the same field as the resume button, since a pause brings up both.
            expect(e.resume, f->title_button()->is_visible(), "title shown");
            expect(e.counter, f->continue_button()->is_visible(), "看看柜台 shown");
        }
        host->show_title();
        step();
    }
    host->preferences->reduced_motion = false;
}

// ---- left alone, saved and continued, the finish -----------------------------------------------

TEST_F(Film, LeftAloneTheRoomShowsAfterFiveShotsFourFadesAndTheHandoff)
{
    start();
    int frames = 0;
    // The frame limit ends the loop if the room never comes; the ASSERT below then reports it.
    while (rain().view == "intro" && frames < 60 * 60) {
        step();
        ++frames;
    }
    ASSERT_EQ(rain().view, "room");
    // Five shots make 40 s. There are only four fades, because the last shot leaves through the
    // handoff instead of fading to another shot.
    double expected = 8.0 + 8.5 + 7.5 + 8.0 + 8.0 + 4 * OpeningSequence::FADE_S + OpeningSequence::HANDOFF_S;
    // Each of the ten steps ends on the first frame past its time: at most a frame late.
    EXPECT_GE(frames * STEP_S, expected - 1e-6);
    EXPECT_LE(frames * STEP_S, expected + 10 * STEP_S);
    // The sum above follows the film's constants, so it would move along with a changed one. This
    // pins the total a player sits through.
    EXPECT_NEAR(expected, 43.7, 0.05);
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().report_text, "");
    RainState saved = on_disk();
    EXPECT_EQ(saved.view, "room");
    EXPECT_EQ(saved.opening_beat, 4);
    EXPECT_EQ(saved.prologue_step, 3);
    // A size of one together with the check below means that intro_seen is the only flag set.
    ASSERT_EQ(saved.flags.size(), 1u);
    EXPECT_TRUE(saved.has("intro_seen"));
}

TEST_F(Film, SavedToTheTitleAtShotTwoAContinuedGameOpensThereAndAStepBackKeepsItSaved)
{
    start();
    // Each pass waits 3 s into the shot, asks for the next and runs just past the fade, so two
    // passes end on shot 2.
    for (int shot = 0; shot < 2; ++shot) {
        run_to(clock + 3.0);
        film()->request_next();
        run_to(clock + OpeningSequence::FADE_S + 0.05);
    }
    ASSERT_EQ(film()->beat(), 2);
    // The title button shows only while the film is paused, and the checked click needs it
    // visible.
    click(film()->pause_button());
    click(film()->title_button());
    EXPECT_EQ(host->page, "title");
    EXPECT_FALSE(host->rain_active);
    step();
    EXPECT_EQ(on_disk().view, "intro");
    EXPECT_EQ(on_disk().opening_beat, 2);

    start(false);
    EXPECT_EQ(host->page, "rain_intro");
    ASSERT_EQ(film()->beat(), 2);
    EXPECT_EQ(film()->subtitle()->text(), line(2));
    // Compared exactly: no frame has run since start, so the rise from black has not begun.
    EXPECT_EQ(film()->fade(), 1.0) << "the continued shot comes up from black";
    click(film()->previous_button());
    EXPECT_EQ(film()->beat(), 1);
    EXPECT_EQ(film()->subtitle()->text(), line(1));
    // The step back changes the shot shown but not the one saved, so leaving now would still
    // continue at shot 2.
    EXPECT_EQ(on_disk().opening_beat, 2);
}

TEST_F(Film, AConfirmedSkipLeavesTheRoomWithTheFilmSeenAndNothingElse)
{
    // Both passes must leave the same save; only the length of the handoff differs.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        host->preferences->reduced_motion = reduced;
        start();
        run_to(1.0);
        // The first request arms the skip and the second confirms it, with no frame between: the
        // 260 ms wait between presses does not hold back these calls.
        film()->request_skip();
        film()->request_skip();
        EXPECT_TRUE(rain().busy);
        EXPECT_EQ(film()->subtitle()->text(), "");
        double handoff = reduced ? OpeningSequence::HANDOFF_REDUCED_S : OpeningSequence::HANDOFF_S;
        // Looks 0.05 s to either side of the end. With the full 1.2 s handoff that is 2.15 s,
        // still the film, and 2.25 s, the room.
        run_to(1.0 + handoff - 0.05);
        EXPECT_EQ(rain().view, "intro");
        run_to(1.0 + handoff + 0.05);
        EXPECT_EQ(rain().view, "room");
        EXPECT_EQ(rain().report_text, "");
        ASSERT_NE(rain().feedback.get(), nullptr);
        EXPECT_EQ(rain().feedback->text(), "");
        EXPECT_FALSE(rain().model.has("lifted"));
        // The one flag is intro_seen, so skipping writes no more progress than watching does.
        EXPECT_EQ(on_disk().flags.size(), 1u);
        host->show_title();
        step();
    }
    host->preferences->reduced_motion = false;
}

// Samples the fade at 0, 0.1, 0.35 and 0.65 s after the room appears: hidden, still waiting, part
// of the way, and fully shown. Changing the delay or length of the fade means moving these points.
TEST_F(Film, TheRoomsLabelsAndButtonsFadeInEachOnItsOwn)
{
    start();
    film()->request_skip();
    film()->request_skip();
    while (rain().view == "intro")
        step();
    // Handles instead of raw pointers, because the controls belong to the overlay and a handle can
    // tell when its control has been freed.
    std::vector<Handle<Control>> faded;
    for (const auto& child : host->overlay->children())
        if (dynamic_cast<Label*>(child.get()) || dynamic_cast<Button*>(child.get())) {
            EXPECT_EQ(child->modulate().a, 0.0f) << child->name();
            faded.push_back(child->handle<Control>());
        }
    // Keeps the loops below from passing on an empty or nearly empty list.
    ASSERT_GE(faded.size(), 6u) << "heading, breadcrumb, guide, feedback and the bar";
    run_for(0.1);
    for (const auto& c : faded)
        EXPECT_EQ(c->modulate().a, 0.0f) << "still waiting out the delay";
    run_for(0.25);
    for (const auto& c : faded) {
        EXPECT_GT(c->modulate().a, 0.2f);
        EXPECT_LT(c->modulate().a, 0.9f);
    }
    // Exact equality: the fade has to land on full opacity, not merely come near it.
    run_for(0.3);
    for (const auto& c : faded)
        EXPECT_EQ(c->modulate().a, 1.0f);

    // A quick view change frees the room's controls mid-fade: their fades go with them, and
    // the new view's controls are left alone.
    host->show_title();
    start();
    film()->request_skip();
    film()->request_skip();
    while (rain().view == "intro")
        step();
    // Takes every child of the overlay this time, since the view change must free all of them and
    // not only those that fade.
    std::vector<Handle<Control>> old;
    for (const auto& child : host->overlay->children())
        old.push_back(child->handle<Control>());
    run_for(0.2);
    rain().show("notes");
    // Longer than the 0.65 s in which the room's fades finish, so a fade that outlived its control
    // would have had time to touch the new view.
    run_for(1.0);
    for (const auto& c : old)
        EXPECT_FALSE(c.is_alive());
    for (const auto& child : host->overlay->children())
        EXPECT_EQ(child->modulate().a, 1.0f) << child->name();
}

// Gives the record player and the ambience something to hold first, so that finding them empty
// afterwards shows the film cleared them.
TEST_F(Film, TheFilmIsSilent)
{
    host->audio->play_record("a_clean");
    // Borrows the record's stream, as any stream will do to fill the ambience.
    host->audio->ambience().set_stream(host->audio->record_player().stream());
    ASSERT_TRUE(host->audio->record_player().has_stream());
    start();
    EXPECT_FALSE(host->audio->record_player().has_stream());
    EXPECT_FALSE(host->audio->ambience().has_stream());
    EXPECT_FALSE(host->audio->fx().is_playing());
}

// At 3.0 s the shot is past the 2.8 s to which a first press jumps, so a key that reached the film
// would start a change at once. That makes changing() a clear sign of who took the key.
TEST_F(Film, SpaceOrEnterOnAFocusedButtonPressesItInstead)
{
    start();
    run_to(3.0);
    film()->auto_button()->grab_focus();
    key(Key::Space);
    EXPECT_FALSE(film()->auto_play()) << "the focused auto button took the key";
    EXPECT_FALSE(film()->changing());
    // Without this the button would take Enter as well, and the film would never see it.
    film()->auto_button()->release_focus();
    key(Key::Enter);
    EXPECT_TRUE(film()->changing());
}

TEST_F(Film, ANewWindowSizeLaysTheFilmOutOnTheNextFrame)
{
    start();
    run_to(1.0);
    app->set_window_size(2340, 1080);
    app->set_render_size(2340, 1080);
    // A single frame must be enough; the film may not keep the old layout any longer.
    step();
    OpeningSequence* f = film();
    // Every position below is measured from these bounds and not from 0 and 1280, because the
    // wider window also widens the visible area.
    Rect2 b = host->content_bounds;
    ASSERT_GT(b.w(), 1280.0f) << "a wider visible area";
    EXPECT_EQ(f->previous_bounds(), b);
    // The picture is drawn at half size, rounded up so that an odd width is still covered: 1561
    // units need 781 pixels.
    EXPECT_EQ(f->viewport()->target_width(), static_cast<int>(std::ceil(b.w() / 2)));
    EXPECT_EQ(f->viewport()->target_height(), static_cast<int>(std::ceil(b.h() / 2)));
    EXPECT_EQ(f->shade()->rect(), b);
    EXPECT_EQ(f->advance_surface()->rect(), b);
    // A margin of 48 on each side, hence 96 off the width below.
    EXPECT_FLOAT_EQ(f->subtitle()->rect().left(), b.left() + 48);
    EXPECT_FLOAT_EQ(f->subtitle()->rect().w(), b.w() - 96);
    EXPECT_FLOAT_EQ(f->skip_button()->rect().right(), b.right() - 34);
    EXPECT_FLOAT_EQ(f->skip_button()->rect().w(), 112.0f) << "words on the first shot";
    EXPECT_FLOAT_EQ(f->previous_button()->rect().left(), b.left() + 34);
}

TEST_F(Film, TheToolbarStandsTopRightWithWordsOnTheFirstShotAndIconsAfter)
{
    start();
    Rect2 b = host->content_bounds;
    struct Case {
        int shot;
        float width;
        bool words;
    };
    // The first shot has wide buttons with words; shots 1 and 4 stand for the later ones with
    // narrow icons.
    for (Case c : {Case{0, 112, true}, Case{1, 56, false}, Case{4, 56, false}}) {
        film()->set_capture_mode(true);
        // Puts the film straight at 3.5 s of the shot, so the layout can be read without running
        // frames.
        film()->hold(c.shot, 3.5);
        OpeningIconButton* tools[3] = {film()->auto_button(), film()->pause_button(), film()->skip_button()};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "shot " << c.shot << " button " << i);
            // Counts back from the right edge: the margin of 34, this button and those after it,
            // and the gaps of 8 between them. With words, auto starts 34 + 336 + 16 = 386 from the
            // edge, pause 266 and skip 146.
            float x = b.right() - 34 - c.width * (3 - i) - 8 * (2 - i);
            EXPECT_EQ(tools[i]->rect(), Rect2(x, b.top() + 12, c.width, 48));
            EXPECT_EQ(tools[i]->words, c.words);
            // In icon form the button has no text, so the tooltip is where its caption can still
            // be read.
            EXPECT_EQ(tools[i]->text().empty(), !c.words);
            EXPECT_FALSE(tools[i]->tooltip_text().empty()) << "the tooltip is always the caption";
        }
    }
    // The states of the table: auto, pause and skip.
    film()->set_capture_mode(false);
    // One step in a sequence on the same film: what an earlier entry toggled stays in force for
    // the later ones.
    struct State {
        std::function<void(OpeningSequence&)> act;
        OpeningIconButton* (OpeningSequence::*button)() const;
        const char* caption;
        const char* symbol;
        bool active;
    };
    // The order matters. The fourth entry pauses, the fifth toggles again to resume before looking
    // at skip, and the sixth arms the skip; moving or dropping one changes what the next one
    // finds.
    const State states[] = {
        {[](OpeningSequence&) {}, &OpeningSequence::auto_button, "自动播放", "auto", true},
        {[](OpeningSequence& f) { f.toggle_auto(); }, &OpeningSequence::auto_button, "手动翻页", "manual", false},
        {[](OpeningSequence&) {}, &OpeningSequence::pause_button, "暂停", "pause", false},
        {[](OpeningSequence& f) { f.toggle_pause(); }, &OpeningSequence::pause_button, "继续", "play", false},
        {[](OpeningSequence& f) { f.toggle_pause(); }, &OpeningSequence::skip_button, "跳过", "skip", false},
        {[](OpeningSequence& f) { f.request_skip(); }, &OpeningSequence::skip_button, "再次点击确认跳过", "confirm",
         true},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.caption);
        st.act(*film());
        // Calls the getter through its member pointer, after the act, so the button is read in its
        // new state.
        OpeningIconButton* button = (film()->*st.button)();
        EXPECT_EQ(button->tooltip_text(), st.caption);
        EXPECT_EQ(button->symbol, st.symbol);
        EXPECT_EQ(button->active, st.active);
    }
    // The last entry left the skip armed. Holding the first shot has to clear that, or the request
    // below would confirm the skip instead of arming it again.
    film()->hold(0, 3.5);
    film()->request_skip();
    EXPECT_EQ(film()->skip_button()->text(), "确认跳过") << "armed on the first shot, in words";
}

TEST_F(Film, ReducedMotionHoldsTheCameraAndThePaintersClock)
{
    host->preferences->reduced_motion = true;
    start();
    // Past the 0.25 s rise of reduced motion, so the camera is read once the shot is fully up.
    run_to(0.5);
    Vec2 at = film()->camera()->position();
    Vec2 scale = film()->camera()->scale();
    // Still short of the first shot's 8.0 s, so auto-play has not moved on and both readings
    // belong to the same shot.
    run_to(7.5);
    EXPECT_EQ(film()->beat(), 0);
    // Exact equality, as the camera must not move at all, not even by a rounding step.
    EXPECT_EQ(film()->camera()->position(), at);
    EXPECT_EQ(film()->camera()->scale(), scale);
    // Both clocks of the painter stand at the same fixed moment, so the picture does not change
    // with time either.
    EXPECT_EQ(film()->art()->shot_time, OpeningSequence::HELD_CLOCK_S);
    EXPECT_EQ(film()->art()->time, OpeningSequence::HELD_CLOCK_S);
    host->preferences->reduced_motion = false;

    // With motion, the framing narrows by 5 % over the first 85 % of the shot.
    film()->set_capture_mode(true);
    // The framing starts 2.5 % wider than 810 and ends 2.5 % narrower: 830.25 at the start and
    // 789.75 at 6.8 s, which is 85 % of 8.0 s.
    film()->hold(0, 0.0);
    EXPECT_NEAR(film()->framed_width(), 810 * 1.025, 1e-3);
    film()->hold(0, 8.0 * 0.85);
    EXPECT_NEAR(film()->framed_width(), 810 * 0.975, 1e-3);
    film()->hold(4, 4.0);
    EXPECT_NEAR(film()->framed_width(), 1280, 1e-3) << "the last shot holds still";
    film()->hold(1, 3.0);
    // The half-size target is 640 pixels for 1280 units, so the scale is 640 over the framed
    // width: a narrower framing means a larger scale.
    EXPECT_NEAR(film()->camera()->scale().x, 0.5 * 1280 / film()->framed_width(), 1e-5);
}

} // namespace
} // namespace qm
