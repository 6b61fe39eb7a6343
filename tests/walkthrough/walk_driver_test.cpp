// The walkthrough driver on a headless host started the game's way: scripted walks click by
// caption and tooltip, wait out transitions, fail fast on missing and disabled buttons, end the
// run only with the last walk, drag in twelve motions and tap hotspots by touch; each walk
// option keeps its files in a data folder of its own.
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/core/os.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "run/game_run.h"
#include "support/walk_data_home.h"
#include "services/sound_system.h"
#include "support/opening_pass.h"
#include "support/lesson_progress.h"
#include "chapter/rain_chapter.h"
#include "ui/carry.h"
#include "ui/object_hit.h"
#include "walkthrough/rain_qa.h"
#include "walkthrough/walk_driver.h"
#include "walkthrough/walk_launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;

// A walk made of steps, each a task of the driver or the harness it waits on in turn.
struct ScriptWalk : Object {
    using Step = std::function<TaskHandle()>;
    // Built by the test and run strictly one after another: a step's function is called once the
    // task before it has finished, so a step may rely on the page its predecessor left.
    std::vector<Step> steps;
    int reached = 0; // steps started
    WalkDriver* driver = nullptr;
    std::string name;
    std::string closing;

    // A destructor's body runs before the members are destroyed, so the life ends while steps,
    // name and closing, which run() reads between its waits, still exist.
    ~ScriptWalk() override { end_life(); }
    Task run()
    {
        // A step that fails the run does not hand control back to this loop, so the steps after it
        // are not started and finish_walk is not reached.
        for (auto& s : steps) {
            // Counted before the wait, so a step that fails or hangs is included: a walk whose
            // first click fails ends with 1, and 2 would mean that it went on.
            ++reached;
            co_await s();
        }
        // The one place that reports success. It comes after the last step, so a closing line in
        // the output proves that the whole script was walked.
        driver->finish_walk(name, closing);
    }
};

// Fixture for scripted walks: open() starts a host, button() or the test lays out a page, script()
// launches a walk on the host's driver, and the frames then run until the walk ends the run. The
// fixture owns the walks and keeps plain pointers to pressed buttons, which belong to the widget
// tree and are void once the run is reset.
class WalkRun : public ::testing::Test, public HeadlessWalkGame {
public:
    // The data folder is opened before any host starts, since the host settles its save and
    // preference paths under it at start-up.
    void SetUp() override { data_home = data.open("qm-walk-"); }
    void TearDown() override
    {
        // The walks hold a plain pointer to the run's driver, so they go while it still lives. The
        // data folder closes last, after the host that has its files there.
        walks.clear();
        run.reset();
        data.close();
    }

    // Launches a walk over the given steps and returns it, still owned by the fixture, so that a
    // test can read how far it got. An empty closing becomes the name plus _OK: "scripted" closes
    // with "scripted_OK".
    ScriptWalk& script(const std::string& name, std::vector<ScriptWalk::Step> steps, std::string closing = "")
    {
        auto w = std::make_unique<ScriptWalk>();
        w->steps = std::move(steps);
        w->driver = &driver();
        w->name = name;
        w->closing = closing.empty() ? name + "_OK" : closing;
        // Taken before the move empties w. The address stays good when the vector grows, because
        // only the owning pointers move and not the walk itself.
        ScriptWalk* raw = w.get();
        walks.push_back(std::move(w));
        // The deadline of 0 sets no limit that these walks run into: others in this file wait up
        // to a second under the same value and still succeed. The lambda copies the pointer, so it
        // does not depend on this function's locals.
        driver().launch_walk(name, 0, [raw] { return raw->start(&ScriptWalk::run); });
        return *raw;
    }

    // A plain page of buttons under the host's overlay.
    Button* button(const std::string& text, Vec2 at, Control* parent = nullptr)
    {
        // Without a parent the button becomes a direct child of the overlay. Buttons are found in
        // tree order, so the order of these calls matters to a test with equal captions.
        auto* b = (parent ? parent : host->overlay)->add<Button>(text);
        b->set_rect(Rect2(at, Vec2(120, 40)));
        // Records which button was pressed, not just that one was, so a test can tell apart two
        // buttons with the same caption. A double press would show as two entries.
        b->pressed.connect(*b, [this, b] { presses.push_back(b); });
        return b;
    }

    fs::path data_home;
    WalkDataHome data;
    // Held by pointer so that a walk keeps its address while more are added; the launch lambdas
    // and the running tasks refer to it.
    std::vector<std::unique_ptr<ScriptWalk>> walks;
    // In order of pressing. Must be emptied before a new page is judged, as entries of an earlier
    // run point to buttons that are gone.
    std::vector<Button*> presses;
};

// A plain host with no walk option, so only the scripted walks run.
TEST_F(WalkRun, ScriptedClicksFindTheirButtonsOrFailFast)
{
    // One page and its script. A case expects either a single press of one made button and exit
    // code 0, or no press, exit code 1 and exactly one error line.
    struct Case {
        const char* name;
        std::function<void(WalkRun&, std::vector<Button*>&)> page; // buttons made, in order
        std::vector<std::string> clicks;
        // Counts in the order in which the page pushed its buttons to made, which need not be all
        // the buttons on the page.
        int pressed_index; // which made button takes the press, -1 none
        int exit_code;
        std::string error; // stderr line, empty: none
    } cases[] = {
        {"caption twice: first depth first",
         [](WalkRun& t, std::vector<Button*>& made) {
             // The box is added first and holds the first button one level deeper. Depth first,
             // its child comes before the box's later sibling, so index 0 wins; a search level by
             // level would meet the sibling first.
             Control* box = t.host->overlay->add<Control>();
             box->set_rect(Rect2(0, 0, 1280, 720));
             made.push_back(t.button("翻到背面", Vec2(100, 100), box));
             made.push_back(t.button("翻到背面", Vec2(400, 100)));
         },
         {"翻到背面"},
         0,
         0,
         ""},
        {"a tooltip-only icon button",
         [](WalkRun& t, std::vector<Button*>& made) {
             // With an empty caption the tooltip is the one text by which the click can find this
             // button.
             Button* icon = t.button("", Vec2(600, 300));
             icon->set_tooltip_text("撤销");
             made.push_back(icon);
         },
         {"撤销"},
         0,
         0,
         ""},
        {"missing button ends the walk",
         [](WalkRun& t, std::vector<Button*>& made) { made.push_back(t.button("返回", Vec2(600, 300))); },
         {"不存在", "返回"},
         -1,
         1,
         "QA FAILED: Missing UI button: 不存在"},
        {"disabled button ends the walk",
         [](WalkRun& t, std::vector<Button*>& made) {
             // The caption does match here, so the walk must fail for the disabled state and not
             // report the button as missing. The enabled button below would take a press if the
             // walk went on to its second click.
             Button* off = t.button("试开底扣", Vec2(600, 300));
             off->set_disabled(true);
             made.push_back(off);
             made.push_back(t.button("返回", Vec2(300, 300)));
         },
         {"试开底扣", "返回"},
         -1,
         1,
         "QA FAILED: Disabled UI button: 试开底扣"},
        {"a button queued to be freed is skipped",
         [](WalkRun& t, std::vector<Button*>& made) {
             // Left out of made, so index 0 is the second button. Both share a caption and this
             // one comes first in the tree: a search that ignored the pending deletion would pick
             // it.
             Button* gone = t.button("返回", Vec2(100, 300));
             gone->queue_free();
             made.push_back(t.button("返回", Vec2(600, 300)));
         },
         {"返回"},
         0,
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({});
        frames(2);
        // Removes what the host put on the overlay at start-up, so that the page holds just the
        // case's buttons and no start-up button can match a caption.
        host->clear(host->overlay);
        presses.clear();
        std::vector<Button*> made;
        c.page(*this, made);
        std::vector<ScriptWalk::Step> steps;
        // Each step copies its text, as the loop's reference is gone by the time the walk calls
        // it; this outlives the loop through the fixture.
        for (const auto& text : c.clicks)
            steps.push_back([this, text] { return driver().click_ui(text); });
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Launched after the capture starts, so that nothing the walk prints is lost: stderr is
        // compared as a whole in the failing cases.
        script("scripted", steps);
        bool quit = run_until_quit(5);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), c.exit_code);
        if (c.pressed_index >= 0) {
            // An assertion, not an expectation: with no press recorded the next line would read
            // past the end of presses.
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0], made[c.pressed_index]);
            EXPECT_NE(out.find("CLICK " + c.clicks[0] + " page="), std::string::npos);
            EXPECT_NE(out.find("AFTER " + c.clicks[0] + " page="), std::string::npos);
            EXPECT_NE(out.find("scripted_OK"), std::string::npos);
        } else {
            EXPECT_TRUE(presses.empty()) << "no later step may run after a failure";
            EXPECT_EQ(walks.back()->reached, 1);
            EXPECT_EQ(out.find("scripted_OK"), std::string::npos);
        }
        if (c.error.empty())
            EXPECT_EQ(err.find("QA FAILED"), std::string::npos);
        else
            EXPECT_EQ(err, c.error + "\n");
        // The same order as in TearDown, repeated here because the next case opens a new run and
        // the old walks point to this run's driver.
        walks.clear();
        run.reset();
    }
}

// The click is requested while the carry is busy, must not land during that time, and must land
// once on the same button after it ends.
TEST_F(WalkRun, AClickDuringATransitionWaitsForItsEnd)
{
    open({});
    frames(2);
    host->clear(host->overlay);
    Button* target = button("回到店里", Vec2(500, 300));
    // The page transition holds for half a second.
    host->carry->busy = true;
    ::testing::internal::CaptureStdout();
    script("transition", {[this] { return driver().click_ui("回到店里"); }});
    bool pressed_during = false;
    // Thirty frames of 1/60 s make the half second. The flag is set again before each frame, so
    // the hold does not end early if a frame clears it.
    for (int i = 0; i < 30; ++i) {
        host->carry->busy = true;
        frames(1);
        // Gathered over all the frames and checked later, so that the output capture is closed
        // before an expectation can print.
        pressed_during = pressed_during || !presses.empty();
    }
    host->carry->busy = false;
    bool quit = run_until_quit(2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pressed_during);
    EXPECT_TRUE(quit);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], target);
}

// A click is pressed through input events even with no display: a motion, the press, a second
// motion and the release, in that order. The driver keeps what it fed, which lets the test read
// the sequence back.
TEST_F(WalkRun, WithoutADisplayTheClickIsStillFedAsFourEvents)
{
    open({});
    frames(2);
    host->clear(host->overlay);
    button("返回", Vec2(500, 300));
    ::testing::internal::CaptureStdout();
    script("headless", {[this] { return driver().click_ui("返回"); }});
    run_until_quit(2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(app->has_display());
    // Stops the test when the count is wrong, since the checks below index the list directly.
    ASSERT_EQ(driver().fed.size(), 4u);
    EXPECT_EQ(driver().fed[0].kind, InputKind::MouseMotion);
    EXPECT_TRUE(driver().fed[1].is_left_press());
    EXPECT_EQ(driver().fed[2].kind, InputKind::MouseMotion);
    EXPECT_TRUE(driver().fed[3].is_left_release());
    EXPECT_EQ(presses.size(), 1u);
}

// Two walks share one driver. A success ends the run only when no other walk is left, while a
// failure ends it at once, whatever the other walk still has to do.
TEST_F(WalkRun, TheRunEndsWithTheLastWalkAndAFailureIsFinal)
{
    struct Case {
        const char* name;
        bool first_fails, second_fails;
        // Game seconds before each walk succeeds or fails. The gap between 0.5 and 1.0 leaves room
        // to look at the run when just the first walk is done.
        double first_wait, second_wait;
        int exit_code;
        std::vector<std::string> closing; // closing lines printed
    } cases[] = {
        {"both succeed: quit after the last", false, false, 0.5, 1.0, 0, {"A_OK", "B_OK"}},
        {"the later one fails after a success", false, true, 0.5, 1.0, 1, {"A_OK"}},
        {"the first failure stops the other walk", true, false, 0.5, 1.0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({});
        frames(2);
        // Each walk waits, then succeeds or checks false.
        struct Timed : Object {
            WalkDriver* d;
            ~Timed() override { end_life(); }
            Task run(std::string name, double s, bool fails)
            {
                co_await wait(s);
                // A false check has already failed the run, so the walk returns without
                // finish_walk and prints no closing line.
                if (!d->qa_check(!fails, name + " went wrong"))
                    co_return;
                d->finish_walk(name, name + "_OK");
            }
        };
        auto a = std::make_unique<Timed>();
        auto b = std::make_unique<Timed>();
        a->d = b->d = &driver();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Timed* ra = a.get();
        Timed* rb = b.get();
        driver().launch_walk("A", 0,
                             [&] { return ra->start(&Timed::run, std::string("A"), c.first_wait, c.first_fails); });
        driver().launch_walk("B", 0,
                             [&] { return rb->start(&Timed::run, std::string("B"), c.second_wait, c.second_fails); });
        // 45 frames are 0.75 s: after the first walk's 0.5 s and before the second's 1.0 s. At
        // this moment a quit may have been requested only if the first walk failed.
        frames(45); // past the first walk's end
        EXPECT_EQ(app->quit_requested(), c.first_fails);
        bool quit = run_until_quit(3);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), c.exit_code);
        std::string expected;
        for (const auto& line : c.closing)
            expected += line + "\n";
        // Compared whole, so the order counts and an extra line fails too. In the third case it is
        // empty: the second walk, due at 1.0 s, must not print B_OK after the failure at 0.5 s.
        EXPECT_EQ(out, expected);
        EXPECT_EQ(err.empty(), c.exit_code == 0);
        run.reset();
    }
}

// The walk waits 1000 s under a limit of 2 s, so only the deadline can end it within the 3 s the
// test runs. The step set before the wait is what the error line names.
TEST_F(WalkRun, AWalkPastItsDeadlineFailsNamingItsStep)
{
    open({});
    frames(2);
    struct Stuck : Object {
        WalkDriver* d;
        ~Stuck() override { end_life(); }
        Task run()
        {
            d->set_step("stuck", "waiting for the latch");
            co_await wait(1000);
        }
    };
    Stuck stuck;
    stuck.d = &driver();
    ::testing::internal::CaptureStderr();
    driver().launch_walk("stuck", 2.0, [&] { return stuck.start(&Stuck::run); });
    bool quit = run_until_quit(3);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "QA FAILED: stuck passed its deadline of 2 s of game time in step: waiting for the latch\n");
    run.reset();
}

// A point with two positions is a drag. The test reads the motions fed with the left button held
// and checks that their relative moves add up to the whole path, as a control that sums them would
// need.
TEST_F(WalkRun, ADragArrivesAsTwelveMotionsWithTheirMoves)
{
    open({});
    frames(2);
    RainQa qa(*host, driver());
    qa.point(Vec2(642, 357), Vec2(746, 357));
    frames(4);
    // The mask leaves out the motion that brings the pointer to the start, which has no button
    // held.
    std::vector<InputEvent> held;
    for (const InputEvent& e : driver().fed)
        if (e.kind == InputKind::MouseMotion && e.button_mask == MOUSE_MASK_LEFT)
            held.push_back(e);
    ASSERT_EQ(held.size(), 12u);
    Vec2 sum;
    for (const InputEvent& e : held)
        sum += e.relative;
    // The harness takes positions in the root's units but feeds viewport ones, so the expected
    // ends are converted the same way. In root units the path is 746 - 642 = 104, about 8.67 per
    // motion on average.
    Vec2 start = host->root->to_viewport(Vec2(642, 357));
    Vec2 end = host->root->to_viewport(Vec2(746, 357));
    EXPECT_NEAR(sum.x, end.x - start.x, 0.01);
    EXPECT_NEAR(held.back().position.x, end.x, 0.01);
    EXPECT_TRUE(driver().fed.back().is_left_release());
    run.reset();
}

TEST_F(WalkRun, ATouchTapJustOffAHotspotMeetsItsTolerance)
{
    open({});
    frames(2);
    host->clear(host->overlay);
    auto* hit = host->overlay->add<ObjectHit>();
    // Given relative to the control's own corner. With the rect at (500, 300), the tap at (490,
    // 350) is (-10, 50) here, left of the polygon's edge at x = 0.
    hit->outline = {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)};
    hit->set_rect(Rect2(500, 300, 100, 100));
    int pressed = 0;
    hit->pressed.connect(*hit, [&] { ++pressed; });
    frames(1);
    RainQa qa(*host, driver());
    qa.touch = true;
    // 10 units left of the outline: outside the polygon, inside the touch slack.
    qa.point(Vec2(490, 350));
    frames(6);
    EXPECT_EQ(pressed, 1);
    qa.touch = false;
    // Drops the touch time left by the tap, so that the mouse click that follows is judged as a
    // mouse click and gets no slack from it.
    hit->touch_until_msec = 0;
    qa.point(Vec2(490, 350));
    frames(6);
    // The count stays at the one press of the tap; a second would mean that the mouse click at the
    // same spot had also hit.
    EXPECT_EQ(pressed, 1) << "the mouse has no slack";
    run.reset();
}

// A player's save is planted in the shipped folder and a stray file in the walk's own. Opening
// with a walk option must move the data path to the walk's folder, empty it or keep it as the
// option calls for, and leave the player's save as it was.
TEST_F(WalkRun, EachWalkKeepsItsProfilesFilesInAFolderOfItsOwn)
{
    const fs::path shipped = data_home / UserDir::GAME_FOLDER;
    fs::create_directories(shipped);
    std::ofstream(shipped / "chapter_demo.json") << "{\"player\": true}";
    struct Case {
        const char* option;
        const char* campaign;
        const char* preferences;
        const char* folder;
        // Whether starting the walk clears its folder first. The two walks that check start from
        // an empty one, and the preview keeps what lies there.
        bool emptied;
    } cases[] = {
        {"--campaign-qa", "qa_campaign.json", "qa_preferences.cfg", "walkthrough/campaign-qa", true},
        {"--release-smoke", "chapter_demo.json", "preferences.cfg", "walkthrough/release-smoke", true},
        {"--climax-preview", "chapter_demo.json", "preferences.cfg", "walkthrough/climax-preview", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        fs::path own = shipped / c.folder;
        fs::create_directories(own);
        // Written before open(), because the folder is emptied, if at all, during start-up.
        std::ofstream(own / "left_over.json") << "{}";
        ::testing::internal::CaptureStderr();
        open({c.option});
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(host->state->save_path, c.campaign);
        EXPECT_EQ(host->preferences->path, c.preferences);
        EXPECT_EQ(UserDir::path()->string(), own.string());
        EXPECT_EQ(UserDir::shipped_path()->string(), shipped.string());
        EXPECT_EQ(fs::exists(own / "left_over.json"), !c.emptied);
        run.reset();
        // The subfolder is not part of the run and outlives its reset, so it is put back by hand
        // before the next case.
        UserDir::set_subfolder("");
    }
    // Two of the walks use this same file name in their own folders, so a path that missed its
    // subfolder would have overwritten this text.
    std::ifstream player(shipped / "chapter_demo.json");
    std::string text((std::istreambuf_iterator<char>(player)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"player\": true}");
}

// The option is accepted, but its walk fails on its first check: one error line, exit code 1 and
// no closing line of any kind.
TEST_F(WalkRun, WalksOfLaterBuildsFailAtOnceUnderTheirNames)
{
    struct Case {
        const char* option;
        const char* line;
    } cases[] = {
        {"--preview-smoke", "RAIN_QA: Export contains independent preview feature\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open({c.option});
        bool quit = run_until_quit(10);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), 1);
        EXPECT_EQ(err, c.line);
        EXPECT_EQ(out.find("_OK"), std::string::npos);
        run.reset();
        UserDir::set_subfolder("");
    }
}

// A walk that checks keeps every sound player on the game clock (a recording ends at the same
// game moment on every run, sound card or not); a preview played by hand does not.
TEST_F(WalkRun, WalksThatCheckKeepTheSoundOnTheGameClock)
{
    open({"--rain-qa"});
    ASSERT_NE(host->audio->device(), nullptr);
    EXPECT_TRUE(host->audio->device()->keeps_clock());
    EXPECT_TRUE(host->audio->record_player().follows_clock());
    // The first host must be gone and the subfolder cleared before the second opens; otherwise the
    // preview would start from the walk's data path.
    run.reset();
    UserDir::set_subfolder("");
    open({"--climax-preview"});
    EXPECT_FALSE(host->audio->device()->keeps_clock());
}

// A capture folder the chapter walk cannot make ends the run with its path, before any step,
// and is not one of the walk's counted checks.
TEST_F(WalkRun, AChapterWalkWhoseCaptureFolderCannotBeMadeFailsWithItsPath)
{
    // A plain file stands where a parent folder is needed, so creating "shots" below it fails on
    // any platform, without relying on permissions.
    fs::path blocker = data_home / "not-a-folder";
    std::ofstream(blocker) << "a file where the folder would go";
    std::string folder = (blocker / "shots").string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--rain-qa", "--capture=" + folder});
    bool quit = run_until_quit(5);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "RAIN_QA: Capture folder not made: " + folder + "\n");
    EXPECT_EQ(out.find("RAIN_CHAPTER_QA_OK"), std::string::npos);
    // Tells a failure before the first step from one during the walk, which would have left the
    // chapter active.
    EXPECT_FALSE(host->rain_active) << "no step ran";
}

// Checking walks advance by a fixed step, so their timing does not hang on the machine's speed,
// and run unpaced to finish sooner. A preview meant for the eye keeps the wall clock.
TEST_F(WalkRun, WalksThatCheckRunOnTheFixedStepClock)
{
    open({"--rain-qa"});
    EXPECT_EQ(app->clock().mode(), Clock::Mode::FixedStep);
    EXPECT_DOUBLE_EQ(app->clock().fixed_step(), 1.0 / 60.0);
    EXPECT_TRUE(app->unpaced());
    EXPECT_EQ(app->frame_period_s(), 0.0) << "frames unpaced whatever the preferences applied";
    run.reset();
    UserDir::set_subfolder("");
    open({"--pixel-preview-room"});
    EXPECT_EQ(app->clock().mode(), Clock::Mode::WallClock);
    run.reset();
    UserDir::set_subfolder("");
    // The display walks draw large buffers and time nothing by frames: a coarser step, unless
    // another walk runs beside them.
    struct Case {
        std::vector<std::string> args;
        double step;
    } cases[] = {
        {{"--fullscreen-qa"}, 1.0 / 30.0},
        {{"--display-qa", "--sharpness-qa"}, 1.0 / 30.0},
        {{"--display-qa", "--rain-qa"}, 1.0 / 60.0},
    };
    for (const Case& c : cases) {
        // Asks for the step directly from the options, without starting a host. In the last case
        // the chapter walk beside the display walk brings the step back from 1/30 to 1/60.
        std::vector<const WalkOption*> walks = walks_in(c.args);
        EXPECT_DOUBLE_EQ(Walkthrough::fixed_step(walks), c.step) << c.args.front();
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The harness on the real chapter: the room's parcel taken up by caption, a short pull
// released and a full pull of the cord, as the chapter walk does them, by mouse and by touch.
TEST_F(WalkRun, TheHarnessPullsTheParcelsCordThroughTheRealRoom)
{
    // A new host for each kind of input, so that the second pass finds the parcel unopened again.
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open({});
        frames(2);
        host->new_game();
        ASSERT_TRUE(host->rain);
        testing_support::finish_lessons(*host->rain);
        frames(2);
        testing_support::pass_opening(*host->rain, [this] { frames(1); });
        RainChapter& chapter = *host->rain;
        ASSERT_EQ(chapter.view, "room");
        RainQa qa(*host, driver());
        qa.touch = touch;
        qa.reread_chapter();
        ::testing::internal::CaptureStdout();
        qa.click("拿起湿纸包裹");
        // No walk was launched, so nothing quits the run: this just lets 3 s of game time pass for
        // the click and the change of view.
        run_until_quit(3);
        EXPECT_EQ(chapter.view, "parcel");
        // A pull of 670 - 642 = 28 units, against 104 for the full pull below. The step must stay
        // at 0 after the first and reach 1 after the second, so the release of a short pull must
        // leave the cord ready for another try.
        qa.point(Vec2(642, 357), Vec2(670, 357));
        run_until_quit(2);
        EXPECT_EQ(chapter.model.parcel_step, 0) << "a short pull is released without opening";
        qa.point(Vec2(642, 357), Vec2(746, 357));
        run_until_quit(2);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(chapter.model.parcel_step, 1);
        EXPECT_NE(out.find("QA_CLICK 拿起湿纸包裹 room"), std::string::npos);
        // The two pulls add no checks of their own, so the count stays at the click's.
        EXPECT_EQ(qa.checks, 1); // the click's "Target exists" check
        EXPECT_FALSE(driver().failed());
        run.reset();
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The slots run: the lab's self-solver on mechanism 5 of a fresh campaign, to "SLOTS_QA_OK";
// a failure of the solver's own (its shots' folder cannot be made) ends the run with exit
// code 1 and no closing line.
TEST_F(WalkRun, TheSlotsRunSolvesMechanismFiveThroughTheLab)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--slots-qa"});
    // Two minutes of game time is a ceiling, not a wait: the call returns as soon as the solver's
    // run quits.
    bool quit = run_until_quit(120);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(quit);
    EXPECT_EQ(err, "");
    EXPECT_EQ(app->exit_code(), 0);
    // The newlines on both sides demand a line of its own, so the same text inside a longer line
    // does not pass.
    EXPECT_NE(out.find("\nSLOTS_QA_OK\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SLOT_QA_STATE: caption=采样 C selected=1 slots=C,B zone=2"), std::string::npos);
    // Checked on the campaign's state as well, so that a closing line printed without the
    // mechanism being solved would still fail.
    EXPECT_TRUE(host->state->has("puzzle_5"));
}

TEST_F(WalkRun, ASolverFailureInTheSlotsRunIsFinal)
{
    // The same obstacle as in the chapter walk's test, but the failure now comes from the solver,
    // under its own prefix, and must still end the whole run.
    const fs::path blocker = data_home / "not-a-folder";
    std::ofstream(blocker) << "a file";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--slots-qa", "--capture=" + (blocker / "shots").string()});
    bool quit = run_until_quit(120);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "PUZZLE QA FAILED: Snapshot folder made: " + (blocker / "shots").string() + "\n");
    EXPECT_EQ(out.find("SLOTS_QA_OK"), std::string::npos);
}

} // namespace
} // namespace qm
