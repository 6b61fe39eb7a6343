// The host's keys and system requests, headless: Escape and the back request as a player
// meets them, Tab, what a pause and a close save, the frame update and the parallax.
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "host/display_recovery.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "screens/world/world_view.h"
#include "services/preferences.h"
#include "ui/action_button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing_support::HostFixture;

// Every file of the data folder with what tells a write apart: size, change time, inode.
using FolderState = std::map<std::string, std::string>;

// Builds a snapshot that two calls can compare with ==. It differs as soon as a regular file is
// added, removed, replaced or rewritten. A folder that is not there yet gives an empty map, so the
// first file ever written shows up as a difference too.
FolderState folder_state()
{
    FolderState files;
    std::optional<fs::path> dir = UserDir::path();
    if (!dir || !fs::exists(*dir))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(*dir)) {
        struct stat st {};
        // Only regular files count, so creating an empty directory is no write. A file that
        // vanishes between the listing and stat is skipped instead of failing the walk.
        if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The inode gives away a file replaced by a new one under the same name, and the
        // nanoseconds give away a rewrite of equal length within the same second.
        files[entry.path().string()] = std::to_string(st.st_size) + "/" + std::to_string(st.st_ino) + "/" +
                                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return files;
}

// Drives the host as the platform would: the helpers queue an event on the app and run a step so
// that it is handled before the test reads the host's state.
class HostKeys : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        step();
    }

    // Sends the press alone, without a release. With echo set, the event stands for the repeat of
    // a key that is held down.
    void key(Key k, bool echo = false)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        e.echo = echo;
        app->push_input(e);
        step();
    }

    // Takes the queued route through the app, unlike the film test below, which notifies the scene
    // tree directly.
    void system(SystemEvent e)
    {
        app->push_system(e);
        step();
    }

    // The pointer at a canvas point, the scene layer's drift after `seconds`.
    Vec2 drift_after(Vec2 pointer, double seconds)
    {
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        // Mouse events carry viewport positions, so the canvas point goes through the root's
        // transform first.
        move.position = host->root->to_viewport(pointer);
        app->push_input(move);
        run_for(seconds);
        return host->scene_layer->position();
    }

    // Starts the chapter directly on the host, without going through the title page. A null view
    // keeps whichever view start() chose. The helper has to return void because ASSERT_TRUE leaves
    // the function with a plain return.
    void start_chapter(const char* view = nullptr)
    {
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        // The host's keys on their own: a lesson card would take Escape to skip itself.
        testing_support::finish_lessons(*host->rain);
        host->started = true;
        if (view)
            host->rain->show(view);
        step();
        ASSERT_TRUE(host->rain_active);
    }

    void start_campaign()
    {
        host->new_game();
        step();
        ASSERT_EQ(host->page, "room");
    }
};

TEST_F(HostKeys, EscapeInTheChapterOpensTheOptionsOverItAndComesBackToTheSameRoom)
{
    start_chapter("room");
    ASSERT_EQ(host->page, "rain_room");
    // A marker value: if opening the options stopped the chapter's playback, it would no longer
    // read "record" below.
    host->rain->playback_kind = "record";
    // Taken after the chapter has started, so files written by the start itself do not count
    // against Escape.
    FolderState before = folder_state();
    key(Key::Escape);
    EXPECT_EQ(host->page, "settings");
    EXPECT_EQ(folder_state(), before) << "the options page reached by Escape writes no file";
    EXPECT_EQ(host->rain->playback_kind, "record") << "and does not stop the chapter";
    EXPECT_TRUE(host->rain_active);
    key(Key::Escape);
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_EQ(host->rain->model.view, "room");
}

// Together with the test above this fixes the order of Escape in the chapter: from a view such as
// the notes it goes back to the room, and only from the room does it open the options.
TEST_F(HostKeys, EscapeOnAChapterViewStepsBackOneView)
{
    start_chapter("room");
    host->rain->show("notes");
    step();
    ASSERT_EQ(host->page, "rain_notes");
    key(Key::Escape);
    EXPECT_EQ(host->page, "rain_room");
}

// The busy flag is set by hand, so no real animation has to be timed. Both ways of going back are
// tried, since they reach the host as different kinds of event.
TEST_F(HostKeys, ABusyChapterIgnoresEscapeAndTheBackRequest)
{
    start_chapter("notes");
    host->rain->busy = true;
    key(Key::Escape);
    EXPECT_EQ(host->page, "rain_notes");
    system(SystemEvent::GoBack);
    EXPECT_EQ(host->page, "rain_notes");
    host->rain->busy = false;
}

TEST_F(HostKeys, TheBackRequestOpensTheOptionsFromTheTitleAndClosesThemDirectly)
{
    system(SystemEvent::GoBack);
    EXPECT_EQ(host->page, "settings");
    system(SystemEvent::GoBack);
    EXPECT_EQ(host->page, "title");
}

TEST_F(HostKeys, TabFlipsTheChaptersHintsOnceAPressAndIsSaved)
{
    start_chapter("notes");
    ActionButton* bar = host->rain->hint_button.get();
    ASSERT_NE(bar, nullptr);
    // The starting value is read, not assumed, so the test holds whichever way the preference
    // begins.
    bool hints = host->preferences->interaction_hints;
    key(Key::Tab);
    EXPECT_EQ(host->preferences->interaction_hints, !hints);
    // The caption names what the next press will do: with the hints on it offers to hide them,
    // with the hints off to show them.
    EXPECT_EQ(bar->text(), !hints ? "隐藏提示" : "显示提示");
    for (int i = 0; i < 5; ++i)
        key(Key::Tab, /*echo=*/true); // held: the repeats change nothing
    EXPECT_EQ(host->preferences->interaction_hints, !hints);
    // A second Preferences object on the same path reads what is on disk, so the check cannot be
    // satisfied by the host's value in memory.
    Preferences saved;
    saved.path = host->preferences->path;
    saved.load_settings();
    EXPECT_EQ(saved.interaction_hints, !hints);
    key(Key::Tab);
    EXPECT_EQ(host->preferences->interaction_hints, hints);
    EXPECT_EQ(bar->text(), hints ? "隐藏提示" : "显示提示");
}

// One value read at the start has to survive two presses: one while the chapter is busy, one in
// the campaign's room, where the page must stay as well.
TEST_F(HostKeys, TabWaitsForABusyChapterAndIsNotTheCampaignRoomsKey)
{
    start_chapter("notes");
    bool hints = host->preferences->interaction_hints;
    host->rain->busy = true;
    key(Key::Tab);
    EXPECT_EQ(host->preferences->interaction_hints, hints);
    host->rain->busy = false;
    host->show_title();
    step();
    start_campaign();
    key(Key::Tab);
    EXPECT_EQ(host->preferences->interaction_hints, hints);
    EXPECT_EQ(host->page, "room");
}

TEST_F(HostKeys, TheBackRequestPausesTheFilmAndASecondResumesIt)
{
    start_chapter();
    host->rain->show("intro");
    auto* film = dynamic_cast<OpeningSequence*>(host->rain->opening.get());
    // The film may already have given way to another page by now, and then there is nothing left
    // to pause, so the test skips instead of failing.
    if (!film || host->page != "rain_intro")
        GTEST_SKIP() << "the film handed over before the request";
    bool paused = film->paused;
    // Notifies the tree directly with no step between request and check, so the test runs no frame
    // in which the film could move on.
    host->tree()->notify_system(SystemEvent::GoBack);
    EXPECT_EQ(film->paused, !paused);
    EXPECT_EQ(host->page, "rain_intro");
    host->tree()->notify_system(SystemEvent::GoBack);
    EXPECT_EQ(film->paused, paused);
}

TEST_F(HostKeys, APauseInTheChapterSavesItAndOnTheTitleWritesNothing)
{
    FolderState before = folder_state();
    system(SystemEvent::Pause);
    EXPECT_EQ(folder_state(), before) << "no game started";

    start_chapter("notes");
    fs::path file = host->rain->model.file();
    // With the old file gone, finding one after the pause proves that the pause wrote it.
    fs::remove(file);
    host->rain->model.assist = !host->rain->model.assist; // a change no rule saved
    bool assist = host->rain->model.assist;
    system(SystemEvent::Pause);
    // Loading into a fresh state shows that the flipped value reached the file, not only that some
    // file was written.
    RainState saved;
    saved.path = host->rain->model.path;
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(saved.load_save());
    EXPECT_EQ(saved.assist, assist);
}

// Checks the title half: the app still quits with code 0 although there is nothing to save. The
// running game is checked by the next test.
TEST_F(HostKeys, ACloseOnTheTitleWritesNothingAndInAGameSavesAndQuitsWithZero)
{
    FolderState before = folder_state();
    system(SystemEvent::CloseRequest);
    EXPECT_EQ(folder_state(), before);
    EXPECT_TRUE(app->quit_requested());
    EXPECT_EQ(app->exit_code(), 0);
}

TEST_F(HostKeys, ACloseInTheCampaignSavesItAndQuitsWithZero)
{
    start_campaign();
    fs::remove(UserDir::file(host->state->save_path));
    system(SystemEvent::CloseRequest);
    EXPECT_TRUE(fs::exists(UserDir::file(host->state->save_path)));
    EXPECT_TRUE(app->quit_requested());
    EXPECT_EQ(app->exit_code(), 0);
}

// save_progress chooses one file by what is running: the chapter's while a chapter is active,
// otherwise the campaign's.
TEST_F(HostKeys, SaveProgressSavesTheRunningGame)
{
    start_campaign();
    fs::path campaign = UserDir::file(host->state->save_path);
    fs::remove(campaign);
    host->save_progress();
    EXPECT_TRUE(fs::exists(campaign)) << "the campaign, while no chapter runs";

    start_chapter("notes");
    fs::path chapter_file = host->rain->model.file();
    fs::remove(chapter_file);
    // The first save put this file back, so it is removed again. Its absence at the end then shows
    // that the second save left the campaign alone.
    fs::remove(campaign);
    host->save_progress();
    EXPECT_TRUE(fs::exists(chapter_file));
    EXPECT_FALSE(fs::exists(campaign)) << "the chapter's file alone while it runs";
}

TEST_F(HostKeys, EveryFrameHandsTheWorldViewAndBackdropThePreferences)
{
    auto* world = dynamic_cast<WorldView*>(host->world);
    ASSERT_NE(world, nullptr);
    // Both values are tried because the view could already hold one of them by chance; the other
    // then has to be copied in by the frame update.
    for (bool reduced : {true, false}) {
        host->preferences->reduced_motion = reduced;
        step();
        EXPECT_EQ(world->reduced_motion, reduced);
        EXPECT_EQ(world->effects_density, host->preferences->effects_density());
    }
}

TEST_F(HostKeys, TheParallaxFollowsThePointerOnTheTitleOnlyAndSettles)
{
    host->preferences->reduced_motion = false;
    // The drift has the sign of the pointer's offset from the canvas centre, so the top left
    // corner gives the negative limits. Three seconds are enough to come within 0.05 of them.
    Vec2 corner = drift_after(Vec2(0, 0), 3.0);
    EXPECT_NEAR(corner.x, -5, 0.05);
    EXPECT_NEAR(corner.y, -3, 0.05);
    // This point lies five half-canvases from the centre: (3840 - 640) / 640 = 5 across and (2160
    // - 360) / 360 = 5 down. A drift growing in proportion would reach 25 and 15, so the limits of
    // 5 and 3 must hold outside the canvas too.
    Vec2 far = drift_after(Vec2(1280 * 3, 720 * 3), 3.0);
    EXPECT_NEAR(far.x, 5, 0.05) << "at most 5 sideways";
    EXPECT_NEAR(far.y, 3, 0.05) << "at most 3 up or down";

    host->show_settings();
    // The same corner that gave -5 and -3 on the title must leave the layer at rest here.
    Vec2 resting = drift_after(Vec2(0, 0), 1.0);
    EXPECT_LT(std::abs(resting.x), 0.05) << "back to rest within about a second";
    EXPECT_LT(std::abs(resting.y), 0.05);

    host->show_title();
    host->preferences->reduced_motion = true;
    Vec2 reduced = drift_after(Vec2(0, 0), 1.0);
    EXPECT_LT(std::abs(reduced.x), 0.05) << "none under reduced motion";
}

TEST_F(HostKeys, DisplayRecoveryStaysOffHereAndReachesInsideAnyArea)
{
    ASSERT_NE(host->display_recovery, nullptr);
    EXPECT_FALSE(host->display_recovery->enabled);
    struct Case {
        const char* os;
        bool phone, walkthrough, runs;
    };
    // Only Windows with both flags false runs it. The two rows after that one set a single flag
    // each, so each flag is shown to be enough to turn it off.
    const Case cases[] = {{"Linux", false, false, false},  {"Windows", false, false, true},
                          {"Windows", true, false, false}, {"Windows", false, true, false},
                          {"macOS", false, false, false},  {"Android", true, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DisplayRecovery::runs_on(c.os, c.phone, c.walkthrough), c.runs) << c.os;

    struct Place {
        Vec2 position, size;
        Rect2 area;
        Vec2 expected;
    };
    // Each axis is limited by itself to the span from the area's start to its end minus the
    // window's size. In the second row 1920 - 800 = 1120 and 1080 - 600 = 480. In the sixth the
    // area's origin counts as well: 1920 + 1280 - 800 = 2400 and 40 + 1000 - 600 = 440. Where the
    // window is larger than the area, the start wins, which keeps its top left corner in reach.
    const Place places[] = {
        {{100, 100}, {800, 600}, Rect2(0, 0, 1920, 1080), {100, 100}},       // inside: stays
        {{1500, 700}, {800, 600}, Rect2(0, 0, 1920, 1080), {1120, 480}},     // partly outside: moved in
        {{-300, -50}, {800, 600}, Rect2(0, 0, 1920, 1080), {0, 0}},          // off the left and top
        {{50, 50}, {2560, 1440}, Rect2(0, 0, 1920, 1080), {0, 0}},           // larger: top-left
        {{0, 0}, {800, 600}, Rect2(1920, 40, 1280, 1000), {1920, 40}},       // an area not at the origin
        {{3500, 900}, {800, 600}, Rect2(1920, 40, 1280, 1000), {2400, 440}}, // and beyond its far corner
        {{1000, 0}, {4000, 600}, Rect2(1920, 40, 1280, 1000), {1920, 40}},   // wider than it
    };
    for (const Place& p : places) {
        Vec2 got = DisplayRecovery::reachable_position(p.position, p.size, p.area);
        EXPECT_EQ(got.x, p.expected.x) << p.position.x << "," << p.position.y;
        EXPECT_EQ(got.y, p.expected.y) << p.position.x << "," << p.position.y;
    }
}

} // namespace
} // namespace qm
