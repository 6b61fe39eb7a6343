// The turntable on a headless host with a fixed-step clock: recordings heard to their end
// record their clue and nothing else does, the player view in each state of the records,
// the speed lever by real pointer, wheel, key and touch events, the light side's start
// button, and recordings the sound system cannot play.
#include "chapter/rain_chapter.h"

#include "chapter/guide_card.h"
#include "chapter/rain_speed.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "engine/app/touch_emulation.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/wav_fixture.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

// Every frame of the headless tests lasts this long, so a wait is a whole number of frames: 3 s is
// 180. No real time passes, and an end can be pinned to one frame.
constexpr double STEP_S = 1.0 / 60.0;
// The report line while a recording runs with sound assist off; with assist on the recording's
// description stands there instead.
constexpr const char* PLAYING_LINE = "正在播放试听，点击停止可随时中断";
// The report line after a recording ends with assist off. It also appears when no clue was marked,
// so tests check the flag as well as this line.
constexpr const char* HEARD_LINE = "听完了，这一段已记进调查记录";

// The mask holds the left button only while it goes down. A release and the wheel "buttons" carry
// 0, as no button is held after them.
InputEvent mouse_button(Vec2 at, MouseButton button, bool down)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = button;
    e.position = at;
    e.pressed = down;
    e.button_mask = down && button == MouseButton::Left ? MOUSE_MASK_LEFT : 0;
    return e;
}

// `held` is what tells a drag from a hover: the same position with an empty mask must not move the
// lever.
InputEvent mouse_motion(Vec2 at, bool held)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    e.button_mask = held ? MOUSE_MASK_LEFT : 0;
    return e;
}

// A press with no release, which is all that a single step of the lever needs.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// A host in a headless tree with the game's generated sounds; its chapter made the way
// new game makes it, and a save brought to the turntable by the model's own flags.
struct Turntable : testing::Test {
    // The tree owns the host through its root, and the host owns the chapter. Tests may therefore
    // replace host->rain at will, but a reference or control taken from the old chapter's view
    // must be fetched again afterwards.
    SceneTree tree;
    Main* host = nullptr;

    void SetUp() override { open_host(); }

    // Kept apart from SetUp so that a derived fixture can first point the data folder elsewhere
    // and open the host when that is done.
    void open_host()
    {
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        // The chapter is only made here. It is started by fresh, or by a test that starts it
        // itself to load a save.
        host->rain = std::make_unique<RainChapter>(*host);
        frames(1);
    }

    RainChapter& rain() { return *host->rain; }
    RainState& model() { return rain().model; }
    // The one player that all recordings share, so starting a second recording takes it over from
    // the first.
    AudioPlayer& record() { return host->audio->record_player(); }

    // Advances one step at a time instead of in one long jump, so timers and the player meet each
    // frame in order.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    // Adding 0.5 rounds to the nearest frame: 5.9 s is 354 frames even if the division comes out a
    // hair below.
    void seconds(double s) { frames(static_cast<int>(s / STEP_S + 0.5)); }

    // A fresh chapter in its room, then `flags` marked as the puzzles before would have.
    // The lessons are done: their cards hold back what these tests press.
    void fresh(const std::vector<const char*>& flags)
    {
        // Passing true starts a new game; passing false, as the saved speed test does, reads the
        // save back.
        ASSERT_TRUE(rain().start(true));
        testing_support::finish_lessons(rain());
        frames(2);
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_EQ(rain().view, "room");
        for (const char* f : flags)
            model().mark(f);
    }
    // The guide line as the model gave it (the guide card wraps it at its width).
    std::string guide_line() { return testing_support::guide_line(rain()); }
    void at_player(const std::vector<const char*>& flags)
    {
        fresh(flags);
        // The flags are marked by now, and show picks the view from them: without "parcel" it
        // would build the room and the next check would fail.
        rain().show("player");
        ASSERT_EQ(rain().view, "player");
    }

    template <class T>
    std::vector<T*> all_of(const std::string& text = "")
    {
        // Looks at the overlay's direct children only. A label held inside a card is not found
        // this way.
        std::vector<T*> out;
        for (const auto& child : host->overlay->children()) {
            auto* t = dynamic_cast<T*>(child.get());
            // A view built again may leave its old controls among the children until they are
            // freed. Skipping those queued keeps a test from pressing or counting a control that
            // is on its way out.
            if (!t || child->is_queued_for_free())
                continue;
            // Lets types without text(), such as the lever, use the same search; for them the text
            // argument is ignored. An empty text matches every control of the type.
            if constexpr (requires { t->text(); }) {
                if (!text.empty() && t->text() != text)
                    continue;
            }
            out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* find(const std::string& text)
    {
        // With several matches the first child wins; with none the result is null, which press
        // reports as a failure.
        auto found = all_of<T>(text);
        return found.empty() ? nullptr : found.front();
    }
    ObjectHit* spot(const std::string& caption) { return find<ObjectHit>(caption); }
    ActionButton* button(const std::string& caption) { return find<ActionButton>(caption); }
    Label* label(const std::string& text) { return find<Label>(text); }
    // Null both when there is no lever and when there are two, so a view that was built twice
    // can't pass as a good one.
    RainSpeed* lever()
    {
        auto found = all_of<RainSpeed>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Matched by the start of its caption, since the number after it changes with each press.
    // rfind with position 0 tests just the beginning of the text.
    ActionButton* offset_button()
    {
        for (ActionButton* b : all_of<ActionButton>())
            if (b->text().rfind("浅色起点，", 0) == 0)
                return b;
        return nullptr;
    }

    // A real press and release at the centre of a control.
    void press(Control* c)
    {
        ASSERT_NE(c, nullptr);
        // handle_input takes viewport positions, so the centre is converted from the control's own
        // coordinates. The events then go through hit testing, and a control covered by another
        // would not get them.
        Vec2 at = c->to_viewport(c->local_rect().center());
        // No frame passes between press and release. A test that needs a timer to run or a queued
        // control to be freed must advance the frames itself.
        tree.handle_input(mouse_button(at, MouseButton::Left, true));
        tree.handle_input(mouse_button(at, MouseButton::Left, false));
    }

    // The frames until a recording started now ends (the end is a timer of its length).
    static int frames_to_end(double length) { return static_cast<int>(std::ceil(length / STEP_S - 1e-6)); }
    // Plays on until the running recording has ended.
    void hear_to_the_end()
    {
        ASSERT_TRUE(rain().listening);
        // The extra frame is the one on which the end is reported: 7.6 s is 456 frames, and the
        // clue is recorded on the 457th.
        frames(frames_to_end(record().length()) + 1);
        ASSERT_FALSE(rain().listening);
    }

    std::string playing_file() const { return host->audio->record_player().stream().path().filename().string(); }

    // Searches the whole log, so it proves that a line was written at some time and not that it
    // came last.
    bool logged(const std::string& text) const
    {
        for (const auto& e : host->rain->model.event_log)
            if (e.text == text)
                return true;
        return false;
    }

    RainState on_disk()
    {
        RainState saved;
        // A second state reading the same file shows what was really saved, apart from what the
        // chapter holds in memory.
        saved.path = model().path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }
};

// Sets the speed straight on the model, past the snapping of adjust_speed, so that mix_name itself
// has to cope with values between steps.
TEST_F(Turntable, MixNameIsTheNearestStepClampedAndTheStart)
{
    struct Case {
        double speed;
        int offset;
        const char* name;
    };
    // The middle number is the speed divided by 5 and rounded, the last is the start. 62.5 / 5 =
    // 12.5 goes up to 13, 2.4 / 5 = 0.48 down to 00, and 97.6 / 5 = 19.52 up to 20, the highest
    // step.
    const Case cases[] = {
        {0, 0, "rain_sync_00_0"},   {65, 2, "rain_sync_13_2"},   {62.5, 3, "rain_sync_13_3"},
        {2.4, 1, "rain_sync_00_1"}, {97.6, 0, "rain_sync_20_0"}, {100, 3, "rain_sync_20_3"},
        {50, 1, "rain_sync_10_1"},
    };
    for (const Case& c : cases) {
        model().speed = c.speed;
        model().record_offset = c.offset;
        EXPECT_EQ(rain().mix_name(), c.name) << c.speed << " / " << c.offset;
    }
}

// Goes through every mode twice, with assist off and on. The file must be the same both times;
// only the report line may change.
TEST_F(Turntable, EachModePlaysItsFileOnceAndSaysItsLine)
{
    fresh({"parcel", "repaired", "low", "high"});
    // These two choose the file for "middle": 65 / 5 = 13 and start 2 give rain_sync_13_2.wav.
    model().speed = 65;
    model().record_offset = 2;
    struct Case {
        const char* mode;
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"first", "rain_melody.wav", "Do → Re → Do → Sol → La → Sol → Do，末尾留着一拍"},
        {"low", "rain_side_dark.wav", "深色侧留下脚步，还有间隔不同的三下敲击"},
        {"high", "rain_side_light.wav", "浅色侧留下门铃，三下敲击却从另一处开始"},
        {"middle", "rain_sync_13_2.wav", "两侧的敲击正在对照"},
        {"route", "rain_route.wav", "摩擦声 → 短敲声 → 带余响的敲声 → 半声铃响"},
        {"bell", "rain_bell.wav", "风铃轻轻响了一次"},
    };
    for (bool assist : {false, true}) {
        model().assist = assist;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + (assist ? " with assist" : ""));
            ASSERT_NE(RainChapter::recording(c.mode), nullptr);
            EXPECT_STREQ(RainChapter::recording(c.mode)->description, c.description);
            // Nothing stops the playback between cases, so each listen after the first takes over
            // from a running one. The serial has to rise for the older end to be told apart.
            int serial_before = rain().serial;
            rain().listen(c.mode);
            EXPECT_GT(rain().serial, serial_before) << "the last playback is stopped first";
            EXPECT_TRUE(rain().listening);
            EXPECT_EQ(rain().playback_kind, c.mode);
            EXPECT_EQ(playing_file(), c.file);
            EXPECT_TRUE(record().is_playing());
            // A looping recording would have no end to hear, and a changed pitch would put the
            // file's length out of step with the timer.
            EXPECT_FALSE(record().is_looping());
            EXPECT_DOUBLE_EQ(record().pitch_scale(), 1.0);
            EXPECT_DOUBLE_EQ(record().position(), 0.0);
            EXPECT_EQ(rain().report_text, assist ? c.description : PLAYING_LINE);
        }
    }
    // Stopped first, because the last case is still playing and would leave listening true. Only
    // then does the false below show that an unknown mode starts nothing.
    rain().stop();
    EXPECT_EQ(RainChapter::recording("attic"), nullptr);
    rain().listen("attic");
    EXPECT_FALSE(rain().listening);
}

// Walks up to the end frame by frame: 455 frames, then one to the full length, then one more on
// which the clue is marked, saved and reported.
TEST_F(Turntable, TheMelodyCountsOnTheFrameItEndsAndNotOneFrameBefore)
{
    at_player({"lifted", "parcel"});
    ObjectHit* tonearm = spot("播放第一张");
    ASSERT_NE(tonearm, nullptr);
    EXPECT_EQ(tonearm->kind, "use");
    press(tonearm);
    ASSERT_TRUE(rain().listening);
    ActionButton* stop_button = button("停止试听");
    ASSERT_NE(stop_button, nullptr);
    EXPECT_FALSE(stop_button->is_disabled()) << "enabled while a recording plays";
    EXPECT_EQ(playing_file(), "rain_melody.wav");
    double length = record().length();
    EXPECT_NEAR(length, 7.6, 0.01) << "the melody as generated";

    // The end is a timer of the stream's length. Like every timer it counts from the frame
    // after the one it was made in, while the player already plays that frame: the frame
    // after the player reaches its end is the one that records.
    int end = frames_to_end(length);
    // 7.6 s is 456 frames, so this stops after 455 with the player one step short of its end.
    frames(end - 1);
    EXPECT_NEAR(record().position(), (end - 1) * STEP_S, 1e-6) << "the player follows the game clock";
    frames(1);
    EXPECT_NEAR(record().position(), length, 1e-6);
    EXPECT_FALSE(model().has("melody")) << "one frame short";
    EXPECT_TRUE(rain().listening);

    // Taken right before the deciding frame, so a rise can only come from the rebuild that the end
    // brings about.
    long long page_before = host->page_serial;
    frames(1);
    EXPECT_TRUE(model().has("melody"));
    EXPECT_EQ(model().notes.at("melody"), RainState::MELODY_NOTE);
    EXPECT_TRUE(on_disk().has("melody")) << "marking saves";
    EXPECT_FALSE(rain().listening);
    EXPECT_EQ(rain().playback_kind, "");
    EXPECT_GT(host->page_serial, page_before) << "the player view is built again";
    EXPECT_EQ(rain().report_text, HEARD_LINE);
    // Fetched again, as the rebuild replaced the button found earlier.
    ASSERT_NE(button("停止试听"), nullptr);
    EXPECT_TRUE(button("停止试听")->is_disabled());
}

// Each case breaks off the 7.6 s melody at 3 s in another way. 6 s more go by, 9 s in all, so an
// end left pending would have come and marked the clue.
TEST_F(Turntable, StoppingOrLeavingBeforeTheEndRecordsNothing)
{
    // The lambdas capture nothing and so fit a plain function pointer; they reach the host through
    // the fixture passed in.
    struct Case {
        const char* what;
        void (*interrupt)(Turntable&);
    };
    const Case cases[] = {
        {"the stop button", [](Turntable& t) { t.press(t.button("停止试听")); }},
        {"the tonearm again", [](Turntable& t) { t.press(t.spot("播放第一张")); }},
        {"another view", [](Turntable& t) { t.rain().show("parcel"); }},
        {"the player view rebuilt", [](Turntable& t) { t.rain().show("player"); }},
        {"the assist switch", [](Turntable& t) { t.press(t.find<CheckButton>("声音辅助")); }},
        {"another recording", [](Turntable& t) { t.rain().listen("bell"); }},
        {"the options page", [](Turntable& t) { t.press(t.button("选项设置")); }},
        {"the title", [](Turntable& t) { t.host->show_title(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new chapter for each case, as several of them leave the view or the title changed for
        // the next.
        host->rain = std::make_unique<RainChapter>(*host);
        at_player({"lifted", "parcel"});
        press(spot("播放第一张"));
        ASSERT_TRUE(rain().listening);
        seconds(3.0);
        c.interrupt(*this);
        seconds(6.0);
        EXPECT_FALSE(model().has("melody"));
        // Memory and file are checked apart: a late end could mark the model without the save
        // showing it, or the other way round.
        EXPECT_FALSE(on_disk().has("melody"));
    }
}

// While anything plays, the tonearm lifts the needle, even if the recording is not its own. Only
// when all is silent does it start the first record.
TEST_F(Turntable, TheTonearmStopsARecordingOfAnyMode)
{
    at_player({"lifted", "parcel"});
    rain().listen("bell");
    ASSERT_TRUE(rain().listening);
    press(spot("播放第一张"));
    EXPECT_FALSE(rain().listening);
    EXPECT_FALSE(record().is_playing());
    EXPECT_EQ(rain().report_text, "唱针抬起来了。");
    press(spot("播放第一张"));
    EXPECT_EQ(rain().playback_kind, "first") << "pressed again, it plays its own record";
    press(button("停止试听"));
    EXPECT_FALSE(rain().listening);
    // The two ways of stopping leave different lines: the tonearm's closes with a full stop, the
    // button's does not.
    EXPECT_EQ(rain().report_text, "唱针抬起来了");
}

// A pending end belongs to the chapter that started it. Once that chapter is no longer the host's,
// or is gone, the end must not mark anything, in memory or in the file both chapters share.
TEST_F(Turntable, AReplacedControllerDropsItsPendingEnd)
{
    at_player({"lifted", "parcel"});
    press(spot("播放第一张"));
    seconds(3.0);
    // A new game takes over while the old controller is still alive somewhere.
    std::unique_ptr<RainChapter> old = std::move(host->rain);
    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(rain().start(true));
    seconds(6.0);
    // 3 s and 6 s make 9 s, past the melody's 7.6 s, so the old end has had its chance while the
    // old chapter was alive.
    EXPECT_FALSE(old->model.has("melody"));
    EXPECT_FALSE(on_disk().has("melody")) << "the old model must not write the new game's save";
    old.reset();

    // And one freed outright leaves nothing behind either.
    host->rain = std::make_unique<RainChapter>(*host);
    at_player({"lifted", "parcel"});
    press(spot("播放第一张"));
    seconds(3.0);
    host->rain = std::make_unique<RainChapter>(*host);
    seconds(6.0);
    // Read through a state on its default path, because the chapter now in place was never
    // started.
    RainState saved;
    ASSERT_TRUE(saved.load_save());
    EXPECT_FALSE(saved.has("melody"));
}

// The clue depends on what was heard, not on the view it was heard in. The view matters only for
// the rebuild, which must not pull the player back to the turntable.
TEST_F(Turntable, TheFirstRecordHeardFromAnotherViewStillCounts)
{
    fresh({"lifted", "parcel"});
    rain().show("box");
    rain().listen("first");
    // Read after show and listen, so that only a page built at the recording's end could change
    // it.
    long long page = host->page_serial;
    hear_to_the_end();
    EXPECT_TRUE(model().has("melody"));
    EXPECT_EQ(rain().view, "box") << "only the player view is built again";
    EXPECT_EQ(host->page_serial, page);
}

// Hearing the end is not enough: without "parcel" the melody is not marked, though the usual line
// is still shown.
TEST_F(Turntable, TheFirstRecordBeforeTheParcelRecordsNothing)
{
    fresh({"lifted"});
    rain().show("room");
    rain().listen("first");
    hear_to_the_end();
    EXPECT_FALSE(model().has("melody"));
    EXPECT_EQ(rain().report_text, HEARD_LINE);
}

// "joined" needs three things at the end of the mix: "low" heard, "high" heard, and the right
// speed and start. The test adds them one at a time and checks the line given for what is still
// lacking.
TEST_F(Turntable, BothTogetherBeforeBothSidesAndOutOfStep)
{
    at_player({"lifted", "parcel", "repaired"});
    // The matching pair from the outset, so the first two refusals can come only from the sides
    // not yet heard.
    model().speed = 65;
    model().record_offset = 2;
    press(spot("合起来试听"));
    EXPECT_EQ(playing_file(), "rain_sync_13_2.wav");
    hear_to_the_end();
    EXPECT_FALSE(model().has("joined"));
    EXPECT_EQ(rain().report_text, "请先分别完整试听深色侧和浅色侧录音。");

    press(button("只听深色侧"));
    hear_to_the_end();
    EXPECT_TRUE(model().has("low"));
    press(spot("合起来试听"));
    hear_to_the_end();
    EXPECT_FALSE(model().has("joined")) << "the light side is still unheard";
    EXPECT_EQ(rain().report_text, "请先分别完整试听深色侧和浅色侧录音。");

    press(button("只听浅色侧"));
    hear_to_the_end();
    EXPECT_TRUE(model().has("high"));
    EXPECT_EQ(rain().report_text, HEARD_LINE);
    // One step off, 60 in place of 65. Both sides are heard by now, which leaves the speed as the
    // sole reason to refuse.
    model().speed = 60;
    press(spot("合起来试听"));
    hear_to_the_end();
    EXPECT_FALSE(model().has("joined"));
    EXPECT_EQ(rain().report_text, "敲击声未重合：请调速度控制间隔，调起点对齐位置。");
}

TEST_F(Turntable, BothSidesInStepJoinTheRecord)
{
    // As a player would: each side heard, the lever dragged to 65, the light side's start
    // moved to the third position, then both together.
    at_player({"lifted", "parcel", "repaired"});
    press(button("只听深色侧"));
    hear_to_the_end();
    press(button("只听浅色侧"));
    hear_to_the_end();

    RainSpeed* speed_lever = lever();
    ASSERT_NE(speed_lever, nullptr);
    // The point is given in the chapter's design coordinates. Taking off the lever's left edge,
    // 498, turns 658.8 into 160.8 within the control, and 28 is half its height of 56.
    Vec2 at = speed_lever->to_viewport(Vec2(658.8f - RainSpeed::RECT.position.x, 28));
    tree.handle_input(mouse_button(at, MouseButton::Left, true));
    tree.handle_input(mouse_button(at, MouseButton::Left, false));
    EXPECT_EQ(model().speed, 65);
    // Two presses take the start from 0 to 2, shown as 3. The button is looked up for each press,
    // so this holds even if a press rebuilds the view.
    for (int i = 0; i < 2; ++i)
        press(offset_button());
    ASSERT_NE(offset_button(), nullptr);
    EXPECT_EQ(offset_button()->text(), "浅色起点，3");
    EXPECT_EQ(rain().report_text, "已调整浅色录音起点，再次试听比对敲击位置。");

    press(spot("合起来试听"));
    EXPECT_EQ(playing_file(), "rain_sync_13_2.wav");
    // 354 frames are still too few; the 7 that follow bring the total to 361, which is 6 s and the
    // one frame on which an end is recorded.
    seconds(5.9);
    EXPECT_FALSE(model().has("joined"));
    seconds(0.1 + STEP_S);
    EXPECT_TRUE(model().has("joined"));
    // Reads the file again, so both the flag and its note are known to have been saved at the
    // recording's end.
    EXPECT_TRUE(on_disk().has("joined"));
    EXPECT_FALSE(on_disk().notes.at("joined").empty());
    EXPECT_EQ(offset_button(), nullptr) << "the start button is gone once joined";
    ASSERT_NE(button("沿着脚步进入回忆"), nullptr);
    EXPECT_EQ(button("沿着脚步进入回忆")->treatment, "primary");
    EXPECT_NE(spot("沿着声音想起"), nullptr);
    EXPECT_NE(lever(), nullptr) << "the lever and side buttons stay";
    EXPECT_NE(button("只听深色侧"), nullptr);
    ASSERT_TRUE(rain().guide);
    EXPECT_EQ(guide_line(), "两侧录音已完全对齐，点击进入回忆");
    EXPECT_EQ(rain().report_text, "先这样听。门后的那一段，好像就在眼前。");

    press(button("沿着脚步进入回忆"));
    EXPECT_EQ(rain().view, "memory");
}

// The mixes are separate files, so a new speed means a new file. It must go on from the same
// position under the same serial, otherwise the listener would start over or the end would no
// longer count.
TEST_F(Turntable, ASpeedChangeContinuesTheMixFromTheSamePosition)
{
    at_player({"lifted", "parcel", "repaired", "low", "high"});
    model().speed = 50;
    model().record_offset = 1;
    rain().listen("middle");
    seconds(2.0);
    double at = record().position();
    ASSERT_NEAR(at, 2.0, STEP_S);
    int serial = rain().serial;

    // From 50 to 65 the step goes from 10 to 13 and the start stays 1, so rain_sync_10_1 gives way
    // to rain_sync_13_1.
    rain().adjust_speed(65);
    EXPECT_EQ(playing_file(), "rain_sync_13_1.wav");
    EXPECT_DOUBLE_EQ(record().position(), at);
    EXPECT_TRUE(record().is_playing());
    EXPECT_TRUE(rain().listening);
    EXPECT_EQ(rain().serial, serial) << "the recording goes on: its end still counts";
    ASSERT_TRUE(rain().speed_readout);
    EXPECT_EQ(dynamic_cast<Label*>(rain().speed_readout.get())->text(), "转速，65 / 100");
    EXPECT_EQ(rain().report_text, model().sync_feedback());

    // Within a step nothing restarts (a restart would also clear this pause).
    host->audio->pause_record();
    // 66 / 5 = 13.2 and 63 / 5 = 12.6 both round to 13, the step already playing. The pause serves
    // as a marker: if it is still there, the file was not started again.
    rain().adjust_speed(66.0);
    rain().adjust_speed(63.0);
    EXPECT_TRUE(record().is_paused());
    EXPECT_EQ(playing_file(), "rain_sync_13_1.wav");
    EXPECT_DOUBLE_EQ(record().position(), at);
    host->audio->resume_record();

    // A recording other than the mix is left alone.
    rain().listen("low");
    rain().adjust_speed(20);
    EXPECT_EQ(playing_file(), "rain_side_dark.wav");
}

TEST_F(Turntable, AdjustSpeedSnapsClampsAndDoesNotSave)
{
    at_player({"lifted", "parcel", "repaired", "low", "high"});
    struct Case {
        double value;
        double speed;
    };
    // Values go to the nearest multiple of 5 within 0 to 100: 62.4 / 5 = 12.48 gives 60, and 12.5
    // / 5 = 2.5 goes up to give 15. The order matters, as the last result, 15, is what the next
    // check expects to find unchanged.
    const Case cases[] = {{64, 65}, {62.4, 60}, {-30, 0}, {140, 100}, {97.6, 100}, {12.5, 15}};
    for (const Case& c : cases) {
        rain().adjust_speed(c.value);
        EXPECT_EQ(model().speed, c.speed) << c.value;
        EXPECT_EQ(dynamic_cast<Label*>(rain().speed_readout.get())->text(),
                  "转速，" + std::to_string(static_cast<int>(c.speed)) + " / 100");
    }
    rain().adjust_speed(std::nan(""));
    EXPECT_EQ(model().speed, 15) << "a value that is no number changes nothing";
    // The file still holds the speed of the last save, from before these calls. Lever and buttons
    // save after they have changed the speed, so a drag need not write the file at each motion.
    EXPECT_EQ(on_disk().speed, 0) << "its callers save";
}

// The value in the save may lie between steps, while the readout, the mix and the speed buttons
// work in steps.
TEST_F(Turntable, ASavedSpeedBetweenStepsShowsItsStep)
{
    fresh({"lifted", "parcel", "repaired"});
    model().speed = 62.5; // the save accepts any speed 0..100
    model().save();
    host->rain = std::make_unique<RainChapter>(*host);
    // Started with false, so the new chapter takes its flags and speed from the file just saved.
    ASSERT_TRUE(rain().start(false));
    rain().show("player");
    ASSERT_NE(label("转速，65 / 100"), nullptr);
    // The mix follows the same rounding as the readout: 62.5 / 5 = 12.5 goes to 13, with the start
    // still at 0.
    EXPECT_EQ(rain().mix_name(), "rain_sync_13_0");
    press(button("加速"));
    EXPECT_EQ(model().speed, 70);
    EXPECT_NE(label("转速，70 / 100"), nullptr);
    EXPECT_TRUE(logged("转速调整为 70"));
    EXPECT_EQ(on_disk().speed, 70);
    press(button("减速"));
    // From 70 the two presses go through 65 to 60.
    press(button("减速"));
    EXPECT_EQ(model().speed, 60);
    EXPECT_TRUE(logged("转速调整为 60"));
}

// One drag from press to release. The speed follows at once, but the log line and the save come
// with the release and cover the whole way from start_speed to the last value.
TEST_F(Turntable, TheLeverFollowsPressDragAndRelease)
{
    at_player({"lifted", "parcel", "repaired"});
    RainSpeed* l = lever();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->rect(), Rect2(498, 478, 252, 56));
    EXPECT_EQ(l->focus_mode(), FocusMode::All);
    EXPECT_EQ(l->pointer_shape(), PointerShape::ResizeHorizontal);
    EXPECT_EQ(l->meta_as<std::string>("cursor_kind"), "drag");
    EXPECT_EQ(l->meta_as<std::string>("cursor_caption"), "拖动转速拨杆，方向键每次调一格");
    // Turns a design x into a viewport point on the lever's middle line; 498 is its left edge and
    // 28 half its height.
    auto at = [l](float design_x) { return l->to_viewport(Vec2(design_x - 498.0f, 28)); };

    tree.handle_input(mouse_button(at(658.8f), MouseButton::Left, true));
    EXPECT_EQ(model().speed, 65) << "the press alone moves the lever";
    EXPECT_TRUE(l->dragging);
    // Remembered from before the press moved the lever, which is why the log line later reads
    // "from 0" and not "from 65".
    EXPECT_EQ(l->start_speed, 0);
    EXPECT_TRUE(l->has_focus());
    EXPECT_NE(label("转速，65 / 100"), nullptr);

    struct Step {
        float design_x;
        double speed;
    };
    // 300 and 900 lie outside the lever, which runs from 498 to 750. The drag still follows them
    // and clamps to 0 and 100. 612.8 and 658.8 are 46 apart for 20 of speed.
    const Step drag[] = {{300, 0}, {508, 0}, {612.8f, 45}, {900, 100}, {740, 100}, {683, 75}};
    for (const Step& s : drag) {
        tree.handle_input(mouse_motion(at(s.design_x), true));
        EXPECT_EQ(model().speed, s.speed) << s.design_x;
        EXPECT_EQ(static_cast<int>(model().speed) % 5, 0);
    }
    tree.handle_input(mouse_button(at(683), MouseButton::Left, false));
    EXPECT_FALSE(l->dragging);
    EXPECT_TRUE(logged("转速从 0 调到 75"));
    EXPECT_EQ(on_disk().speed, 75) << "the release saves";

    // Motion without a press moves nothing; a press and release in place logs nothing.
    tree.handle_input(mouse_motion(at(520), false));
    EXPECT_EQ(model().speed, 75);
    std::size_t entries = model().event_log.size();
    // 683 is where the lever already stands, at 75, so start and end speeds are equal and no line
    // is due.
    tree.handle_input(mouse_button(at(683), MouseButton::Left, true));
    tree.handle_input(mouse_button(at(683), MouseButton::Left, false));
    EXPECT_EQ(model().event_log.size(), entries);

    // Nothing moves while the controller is busy.
    rain().busy = true;
    tree.handle_input(mouse_button(at(520), MouseButton::Left, true));
    tree.handle_input(mouse_button(at(520), MouseButton::Left, false));
    EXPECT_EQ(model().speed, 75);
    rain().busy = false;
}

// Unlike a drag, each notch or key press is complete in itself: it moves 5, writes one log line
// and saves at once.
TEST_F(Turntable, WheelAndArrowKeysMoveOneStepAndClamp)
{
    at_player({"lifted", "parcel", "repaired"});
    RainSpeed* l = lever();
    ASSERT_NE(l, nullptr);
    Vec2 over = l->to_viewport(Vec2(126, 28));
    struct Step {
        InputEvent event;
        double speed;
        const char* log;
    };
    // A wheel notch is a button press at the lever's centre, (126, 28) of 252 by 56. It needs the
    // pointer there, while the arrow keys need the focus.
    const auto wheel = [&](MouseButton b) { return mouse_button(over, b, true); };
    // The first notch down starts at 0 and stays there but is still logged and saved, so one new
    // entry per step holds at the limit too.
    const Step steps[] = {
        {wheel(MouseButton::WheelDown), 0, "转速调整为 0"},
        {wheel(MouseButton::WheelUp), 5, "转速调整为 5"},
        {wheel(MouseButton::WheelUp), 10, "转速调整为 10"},
        {key(Key::Right), 15, "转速调整为 15"},
        {key(Key::Left), 10, "转速调整为 10"},
    };
    // `l` is used after every step, so the test also counts on a step leaving this lever in place
    // instead of building a new one.
    l->grab_focus();
    for (const Step& s : steps) {
        std::size_t entries = model().event_log.size();
        tree.handle_input(s.event);
        EXPECT_EQ(model().speed, s.speed);
        ASSERT_EQ(model().event_log.size(), entries + 1);
        EXPECT_EQ(model().event_log.back().text, s.log);
        EXPECT_EQ(model().event_log.back().view, "player");
        EXPECT_EQ(on_disk().speed, s.speed);
        EXPECT_TRUE(l->has_focus()) << "the focus stays on the lever";
    }
    // Set straight on the model to reach the top without twenty steps; key and wheel then both
    // have to stop at 100.
    model().speed = 100;
    tree.handle_input(key(Key::Right));
    tree.handle_input(wheel(MouseButton::WheelUp));
    EXPECT_EQ(model().speed, 100);
    EXPECT_EQ(model().event_log.back().text, "转速调整为 100");

    // Keys reach the lever only while it has the focus.
    l->release_focus();
    tree.handle_input(key(Key::Left));
    EXPECT_EQ(model().speed, 100);
}

// The lever gets the events that TouchEmulation makes out of each touch, not the touch itself.
// Press, drag and release then take the same path as the mouse, down to the log line.
TEST_F(Turntable, TouchDrivesTheLeverAsTheLeftButton)
{
    at_player({"lifted", "parcel", "repaired"});
    RainSpeed* l = lever();
    ASSERT_NE(l, nullptr);
    TouchEmulation touch;
    auto finger = [&](InputKind kind, float design_x, bool down) {
        InputEvent e;
        e.kind = kind;
        e.position = l->to_viewport(Vec2(design_x - 498.0f, 28));
        e.pressed = down;
        // One touch event may turn into several, so all that come out are passed on in order.
        std::vector<InputEvent> out;
        touch.convert(e, out);
        for (const InputEvent& each : out)
            tree.handle_input(each);
    };
    finger(InputKind::ScreenTouch, 612.8f, true);
    EXPECT_EQ(model().speed, 45);
    finger(InputKind::ScreenDrag, 658.8f, true);
    EXPECT_EQ(model().speed, 65);
    finger(InputKind::ScreenTouch, 658.8f, false);
    EXPECT_FALSE(l->dragging);
    EXPECT_TRUE(logged("转速从 0 调到 65"));
}

// The start counts 0 to 3 in the model and 1 to 4 in the caption. The fifth round only checks that
// pressing at 4 came back to 1, then leaves the loop.
TEST_F(Turntable, TheStartButtonStepsRoundItsFourPositions)
{
    at_player({"lifted", "parcel", "repaired"});
    const char* captions[] = {"浅色起点，1", "浅色起点，2", "浅色起点，3", "浅色起点，4", "浅色起点，1"};
    for (int i = 0; i < 5; ++i) {
        ActionButton* b = offset_button();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(b->rect(), Rect2(834, 558, 330, 48));
        EXPECT_EQ(model().record_offset, i % 4);
        if (i == 4)
            break;
        // Started in each round so that there is something to stop: a mix or side begun with the
        // old start must not play on.
        rain().listen("high");
        press(b);
        EXPECT_FALSE(rain().listening) << "the playback stops";
        EXPECT_EQ(on_disk().record_offset, (i + 1) % 4);
        // The log uses the caption's count: after the fourth press the model holds 0 and the line
        // says 1.
        EXPECT_TRUE(logged("浅色录音起点调整为 " + std::to_string((i + 1) % 4 + 1)));
        EXPECT_EQ(rain().report_text, "已调整浅色录音起点，再次试听比对敲击位置。");
    }
}

// Asking for the player without "parcel" leads to the room. That detour happens inside show, so
// the counts make sure that the room's bars and labels were not built a second time.
TEST_F(Turntable, ThePlayerBeforeTheParcelBuildsTheRoomOnce)
{
    fresh({"lifted"});
    rain().show("parcel");
    rain().show("player");
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_EQ(model().view, "room");
    EXPECT_EQ(all_of<ActionButton>("柜台").size(), 1u) << "one bottom bar";
    EXPECT_EQ(all_of<ActionButton>("想一想").size(), 1u);
    EXPECT_EQ(all_of<ActionButton>("返回").size(), 0u) << "the room has no back button";
    int toolbars = 0, guides = 0;
    // Old controls may still hang in the overlay, so only those not queued to be freed count. The
    // test on each child adds 1 or 0.
    for (const auto& child : host->overlay->children()) {
        toolbars += child->name() == "RewindControls" && !child->is_queued_for_free();
    }
    // Two passes, because all_of sees only the overlay's own children: loose labels here, those
    // inside the guide card below. A label without the mark counts as 0.
    for (Label* l : all_of<Label>())
        guides += l->meta_as<bool>("guide_anchor").value_or(false);
    for (GuideCard* card : all_of<GuideCard>()) // the guide card holds its two labels
        for (const auto& held : card->children())
            guides += held->meta_as<bool>("guide_anchor").value_or(false);
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(guides, 2) << "one guide and one feedback label";
    EXPECT_EQ(spot("播放第一张"), nullptr);
    frames(2);
    EXPECT_EQ(host->page, "rain_room");
}

// Each case names the controls that must be there and those that must not. Selected 0 means no
// choice yet: the view then shows the first record before the repair and the second after it.
TEST_F(Turntable, ThePlayerViewInEachStateOfTheRecords)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int selected;
        const char* heading;
        const char* guide;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        bool lever;
    };
    const std::vector<Case> cases = {
        {"the first record, unrepaired",
         {"parcel"},
         0,
         "包裹里的旋律",
         "点击唱臂落针播放，再次点击抬起暂停",
         {"播放第一张", "停止试听", "回到木盒"},
         {"换上第一张", "换上第二张", "翻看维修夹", "只听深色侧", "合起来试听"},
         false},
        {"repaired: the second record goes on",
         {"parcel", "repaired"},
         0,
         "两段录音的接点",
         "先分别试听两侧录音，再调节转速与起点使敲击声重合",
         {"合起来试听", "换上第一张", "换上第二张", "翻看维修夹", "减速", "加速", "只听深色侧", "只听浅色侧",
          "浅色起点，1"},
         {"播放第一张", "回到木盒", "沿着脚步进入回忆"},
         true},
        {"repaired, the first record chosen",
         {"parcel", "repaired"},
         1,
         "包裹里的旋律",
         "点击封套更换唱片，点击唱臂落针，拖动拨杆调节转速",
         {"播放第一张", "换上第一张", "换上第二张", "翻看维修夹"},
         {"合起来试听", "减速", "只听深色侧", "浅色起点，1", "回到木盒"},
         false},
        {"joined",
         {"parcel", "repaired", "low", "high", "joined"},
         2,
         "两段录音的接点",
         "两侧录音已完全对齐，点击进入回忆",
         {"合起来试听", "沿着声音想起", "沿着脚步进入回忆", "只听深色侧", "翻看维修夹"},
         {"浅色起点，1"},
         true},
        {"joined, the first record chosen",
         {"parcel", "repaired", "low", "high", "joined"},
         1,
         "包裹里的旋律",
         "点击封套更换唱片，点击唱臂落针，拖动拨杆调节转速",
         {"播放第一张"},
         {"沿着声音想起", "沿着脚步进入回忆"},
         false},
    };
    // A caption may belong to a spot on the deck or to a plain button, so both are searched.
    auto present = [this](const std::string& caption) {
        return spot(caption) != nullptr || button(caption) != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags are only ever added by fresh, so each case needs a new chapter to be free of the
        // last one's.
        host->rain = std::make_unique<RainChapter>(*host);
        fresh(c.flags);
        rain().selected_record = c.selected;
        rain().show("player");
        EXPECT_NE(label(c.heading), nullptr) << c.heading;
        ASSERT_TRUE(rain().guide);
        EXPECT_EQ(guide_line(), c.guide);
        for (const char* caption : c.present)
            EXPECT_TRUE(present(caption)) << caption;
        for (const char* caption : c.absent)
            EXPECT_FALSE(present(caption)) << caption;
        EXPECT_EQ(lever() != nullptr, c.lever);
        ASSERT_NE(find<CheckButton>("声音辅助"), nullptr);
        EXPECT_EQ(find<CheckButton>("声音辅助")->tooltip_text(), "将录音显示成可比较的文字，不会自动解开机关");
        EXPECT_TRUE(button("停止试听")->is_disabled());
    }
    EXPECT_EQ(rain().report_text, "") << "the first record chosen says nothing";
}

// The choice changes at once, but the deck follows only after the motion. Until then busy is true,
// and the lever, for one, takes no input.
TEST_F(Turntable, ChangingTheRecordIsATimedMotion)
{
    at_player({"lifted", "parcel", "repaired"});
    ASSERT_EQ(rain().selected_record, 2);
    // Something has to be playing, so that the check at the end shows the rebuild stopping it.
    rain().listen("low");
    press(spot("换上第一张"));
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "record");
    EXPECT_EQ(rain().selected_record, 1);
    seconds(0.6);
    // The two extra frames let the motion's end come through and the new view replace the old one.
    frames(2);
    EXPECT_FALSE(rain().busy);
    EXPECT_NE(spot("播放第一张"), nullptr);
    EXPECT_FALSE(rain().listening) << "the rebuilt view stopped the playback";
    EXPECT_EQ(lever(), nullptr);
}

// The text line depends on the record shown and on what is known of it: the melody is spelled out
// only once "melody" is marked.
TEST_F(Turntable, SoundAssistDescribesAndLabelsTheRecords)
{
    struct Case {
        std::vector<const char*> flags;
        int selected;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"parcel"}, 1, "完整试听后，会记下录音中的声音"},
        {{"parcel", "melody"}, 1, "第一张，Do → Re → Do → Sol → La → Sol → Do"},
        {{"parcel", "repaired"}, 2, "第二张，深色与浅色的敲击可在维修纸上对照"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host->rain = std::make_unique<RainChapter>(*host);
        fresh(c.flags);
        rain().selected_record = c.selected;
        rain().show("player");
        EXPECT_EQ(label(c.line), nullptr) << "shown only with sound assist";
        press(find<CheckButton>("声音辅助"));
        EXPECT_TRUE(model().assist);
        EXPECT_TRUE(on_disk().assist);
        EXPECT_NE(label(c.line), nullptr);
        EXPECT_EQ(rain().report_text, "声音会同时显示成可比较的文字，仍需要自己对照线索");
        // Looked up again after the press, so the check reads the switch in the view as it now
        // stands.
        ASSERT_NE(find<CheckButton>("声音辅助"), nullptr);
        EXPECT_TRUE(find<CheckButton>("声音辅助")->is_pressed());
    }
    // Heard to its end with assist on, a recording is described again.
    host->rain = std::make_unique<RainChapter>(*host);
    at_player({"parcel", "repaired"});
    // Set on the model without a rebuild; the report at the recording's end reads it at that
    // moment.
    model().assist = true;
    press(button("只听深色侧"));
    hear_to_the_end();
    EXPECT_EQ(rain().report_text, "深色侧留下脚步，还有间隔不同的三下敲击");
}

// The clip asks for both sides first and only then compares. The speed is still 0, so once both
// are marked it tells the player to speed up.
TEST_F(Turntable, TheRepairClipSpeaksTheSyncFeedback)
{
    at_player({"lifted", "parcel", "repaired"});
    press(spot("翻看维修夹"));
    EXPECT_EQ(rain().report_text, "请先分别完整试听深色侧和浅色侧的录音");
    model().mark("low");
    model().mark("high");
    press(spot("翻看维修夹"));
    EXPECT_EQ(rain().report_text, "敲击间隔不一致：浅色侧节奏偏慢，间隔偏长，需要加速");
}

// A data folder like the game's, with some of its sounds replaced, missing or broken.
struct DamagedSounds : Turntable {
    std::filesystem::path root;

    // Left empty so the host does not open on the real sounds; make opens it once the folder is
    // ready.
    void SetUp() override {}
    // The data folder is set for the whole process, so it is put back here or later tests would
    // read the damaged sounds.
    void TearDown() override { DataRoot::set_folder(""); }

    void make(const std::vector<std::pair<std::string, std::string>>& replaced, const std::vector<std::string>& missing)
    {
        namespace fs = std::filesystem;
        // Read before set_folder changes it further down, as everything is linked from here.
        fs::path real = fs::path(DataRoot::folder());
        root = test::temp_folder() / "data";
        fs::create_directories(root / "assets" / "audio");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "assets")
                fs::create_symlink(entry.path(), root / entry.path().filename());
        // "assets" and "audio" are real folders and only their contents are links. A link to
        // either would send the replaced files into the real data.
        for (const auto& entry : fs::directory_iterator(real / "assets"))
            if (entry.path().filename() != "audio")
                fs::create_symlink(entry.path(), root / "assets" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(real / "assets" / "audio")) {
            std::string stem = entry.path().stem().string();
            // Compared by name without extension. Both missing and replaced sounds get no link.
            bool skip = std::find(missing.begin(), missing.end(), stem) != missing.end();
            for (const auto& [name, bytes] : replaced)
                skip = skip || name == stem;
            if (!skip)
                fs::create_symlink(entry.path(), root / "assets" / "audio" / entry.path().filename());
        }
        // Written only where no link was made: opening an existing link for writing would
        // overwrite the real sound behind it.
        for (const auto& [name, bytes] : replaced) {
            std::ofstream out(root / "assets" / "audio" / (name + ".wav"), std::ios::binary);
            out << bytes;
        }
        DataRoot::set_folder(root.string());
        // Comes after set_folder, so the host starts up with the prepared folder.
        open_host();
    }

    // `seconds` of silence as a 16-bit mono WAV at 8 kHz.
    static std::string silence(double seconds)
    {
        // One sample per 1/8000 s: 3 s gives 24000 zeros.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 0);
        return test::wav_bytes({8000, 1, 16, 1}, test::pcm16(samples));
    }
};

// Covers two failures, a file that is not there and one that is no sound. Neither may start a
// timer, since its end would mark a clue that nobody heard.
TEST_F(DamagedSounds, ARecordingThatCannotPlayRecordsNothing)
{
    make({{"rain_side_dark", "RIFF but not a sound"}}, {"rain_melody"});
    test::LogCapture log;
    for (const char* mode : {"first", "low"}) {
        SCOPED_TRACE(mode);
        host->rain = std::make_unique<RainChapter>(*host);
        at_player({"lifted", "parcel", "repaired"});
        rain().selected_record = 1;
        rain().listen(mode);
        EXPECT_FALSE(rain().listening);
        EXPECT_EQ(rain().playback_kind, "");
        EXPECT_TRUE(button("停止试听")->is_disabled());
        EXPECT_EQ(rain().report_text, RainChapter::UNPLAYABLE);
        // Longer than the 7.6 s of the intact melody, so an end timed by the usual length would
        // have come by now.
        seconds(10.0);
        EXPECT_FALSE(model().has("melody"));
        EXPECT_FALSE(model().has("low"));
        EXPECT_EQ(rain().report_text, RainChapter::UNPLAYABLE) << "no end arrives";
    }
    bool named = false;
    for (const auto& line : log.lines)
        named = named || line.text.find("rain_melody.wav") != std::string::npos;
    EXPECT_TRUE(named) << "the sound system names the missing file";
}

// A shorter mix may take over at a position it does not have. The playback then goes to the new
// file's end, not past it.
TEST_F(DamagedSounds, TheRestartPositionStaysInsideTheNewFile)
{
    make({{"rain_sync_13_2", silence(3.0)}, {"rain_sync_14_2", "broken"}}, {});
    at_player({"lifted", "parcel", "repaired", "low", "high"});
    model().speed = 60;
    model().record_offset = 2;
    rain().listen("middle");
    // The mix for 60 is intact and plays to 4 s. The next, for 65, is 3 s of silence, so 4 is cut
    // to 3.
    seconds(4.0);
    rain().adjust_speed(65);
    EXPECT_EQ(playing_file(), "rain_sync_13_2.wav");
    EXPECT_DOUBLE_EQ(record().position(), 3.0) << "clamped to the shorter file's end";

    // A mix that cannot be decoded stops the listening instead of timing a silent end.
    rain().adjust_speed(70);
    EXPECT_FALSE(rain().listening);
    EXPECT_EQ(rain().report_text, RainChapter::UNPLAYABLE);
    seconds(3.0);
    EXPECT_FALSE(model().has("joined"));
}

// The whole game on a headless App, clicked as a new player would with a save at the
// opened parcel: events go through the App's own input queue and the clock steps by frames.
class TurntableInTheGame : public testing_support::HostFixture {
protected:
    // Both events wait in the app's queue until the step, which handles press and release in one
    // frame.
    void click(Control* c)
    {
        ASSERT_NE(c, nullptr);
        Vec2 at = c->to_viewport(c->local_rect().center());
        app->push_input(mouse_button(at, MouseButton::Left, true));
        app->push_input(mouse_button(at, MouseButton::Left, false));
        step();
    }
    // Searches by Button, the common base of the deck's spots and the action buttons, so one
    // helper finds either.
    Control* control(const std::string& caption)
    {
        for (const auto& child : host->overlay->children())
            if (auto* b = dynamic_cast<Button*>(child.get()); b && b->text() == caption && !b->is_queued_for_free())
                return b;
        return nullptr;
    }
    // The title of the lesson card shown, empty when none is.
    std::string card() { return testing_support::lesson_card(*host->rain); }
    // Until the recording that plays has ended.
    void hear_to_the_end()
    {
        // The margin of 0.1 s and two more frames cover the end's late frame and the view built
        // after it.
        run_for(host->audio->record_player().length() + 0.1);
        step(2);
    }
    RainState on_disk()
    {
        RainState saved;
        saved.path = host->rain->model.path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }
};

// Follows one save through three tries: stopped at 3 s, left at 3 s, and heard out. Only the third
// may put "melody" in the file.
TEST_F(TurntableInTheGame, TheTonearmPlaysTheFirstRecordAndItsEndKeepsTheMelody)
{
    open({"--ui-qa"}, true);
    host->show_title();
    host->rain = std::make_unique<RainChapter>(*host);
    // A reference to the host's chapter, good for as long as the test does not replace it.
    RainChapter& rain = *host->rain;
    ASSERT_TRUE(rain.start(true));
    step(3);
    rain.model.mark("lifted");
    rain.model.mark("parcel");
    rain.show("player");
    step();
    EXPECT_EQ(card(), "播放唱片") << "the turntable's first lesson";

    click(control("播放第一张"));
    ASSERT_TRUE(rain.listening);
    step();
    EXPECT_EQ(card(), "") << "the needle dropped";
    // Checked in the file: the lesson counts as taken when the needle drops, not when the melody
    // ends.
    EXPECT_EQ(on_disk().tutorial("listen"), 1);
    run_for(3.0);
    click(control("停止试听"));
    // 3 s before the stop and 6 s after it pass the melody's 7.6 s.
    run_for(6.0);
    RainState saved;
    saved.path = rain.model.path;
    ASSERT_TRUE(saved.load_save());
    EXPECT_FALSE(saved.has("melody")) << "stopped at 3 s";

    click(control("播放第一张"));
    run_for(3.0);
    click(control("返回"));
    EXPECT_EQ(rain.view, "room");
    run_for(6.0);
    // The same state is loaded again each time, so it shows the file as it is after this try.
    ASSERT_TRUE(saved.load_save());
    EXPECT_FALSE(saved.has("melody")) << "left at 3 s";

    rain.show("player");
    step();
    click(control("播放第一张"));
    run_for(7.6);
    step(2);
    ASSERT_TRUE(saved.load_save());
    EXPECT_TRUE(saved.has("melody"));
    EXPECT_EQ(rain.model.notes.at("melody"), RainState::MELODY_NOTE);
    // The note in memory and the one read back differ, so each is compared with its own constant.
    EXPECT_EQ(saved.notes.at("melody"), RainState::MELODY_NOTE_LOADED) << "as a load always reads it";
    EXPECT_EQ(rain.view, "player");
    EXPECT_FALSE(rain.listening);
}

// The lessons are left open here, and each card holds back the controls of later steps. The test
// tries a control too early, then does what the card asks, and so checks both the lock and its
// release.
TEST_F(TurntableInTheGame, TheSyncLessonTakesTheSidesTheSpeedAndTheStartInTurn)
{
    open({"--ui-qa"}, true);
    host->show_title();
    host->rain = std::make_unique<RainChapter>(*host);
    RainChapter& rain = *host->rain;
    ASSERT_TRUE(rain.start(true));
    step(3);
    for (const char* f : {"lifted", "parcel", "box", "score", "shelf", "second", "loosened", "repaired"})
        rain.model.mark(f);
    rain.selected_record = 2;
    rain.show("player");
    step();
    EXPECT_EQ(card(), "试听深色侧");
    // Compared against the value at the start, so the test holds whatever speed a new game begins
    // with.
    double speed = rain.model.speed;
    click(control("加速"));
    EXPECT_EQ(rain.model.speed, speed) << "the speed waits for both sides";

    click(control("只听深色侧"));
    ASSERT_TRUE(rain.listening);
    hear_to_the_end();
    EXPECT_TRUE(rain.model.has("low"));
    EXPECT_EQ(card(), "试听浅色侧");
    click(control("只听浅色侧"));
    hear_to_the_end();
    EXPECT_TRUE(rain.model.has("high"));
    EXPECT_EQ(card(), "调节转速");
    // Tried while the speed card is up: the press must leave the start at 0, and the same button
    // works two steps later.
    click(control("浅色起点，1"));
    EXPECT_EQ(rain.model.record_offset, 0) << "the start waits for the speed";
    click(control("加速"));
    EXPECT_NE(rain.model.speed, speed);
    // One frame for the card to change; the next check reads its new title.
    step();
    EXPECT_EQ(card(), "调整起点");
    click(control("浅色起点，1"));
    EXPECT_EQ(rain.model.record_offset, 1);
    step();
    EXPECT_EQ(card(), "") << "the lesson is done";
    // One count for each step taken: dark side, light side, speed, start.
    EXPECT_EQ(on_disk().tutorial("sync"), 4);
}

} // namespace
} // namespace qm
