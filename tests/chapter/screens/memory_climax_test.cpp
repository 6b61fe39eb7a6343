// The climax screen on a real headless host with the fixed-step clock: resuming every stage
// from a save, the contact sheet and its naming sheet, the knock drag by mouse and touch,
// the swell and the reveal on their clocks, taps by touch, mouse and space, Escape in each
// kind of stage, focus loss, the pause, keeping a memory, the event log and the review.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/climax_saves.h"
#include "chapter/screens/fit_label.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/plain_button.h"
#include "engine/draw/canvas.h"
#include "models/chapter/rain_state.h"
#include "services/sound_system.h"
#include "ui/carry.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

// Nothing replaces a removed break, so the two halves of a broken line join directly; expected
// texts must be written that way or passed through here as well.
std::string flat(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// Plays the screen through queued input and compares three views of the outcome: the controls on
// show, the live model, and the save read back from disk. Pushed events take effect at the next
// step(), which tap, click, drag and key call themselves, while mouse and move leave it to the
// caller. Loops that open several stages end each case with TearDown().
class ClimaxScreen : public HostFixture {
protected:
    // A chapter save at `stage`, made by the model's rules and resumed with start(false).
    void open_at(const std::string& stage, int taps = 0, bool filed = false)
    {
        open({"--ui-qa"}, true);
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["tag"] = true;
        if (filed)
            model.flags["filed"] = true;
        model.climax = test::climax_at(stage, taps);
        model.view = "climax";
        // Saved before start(false) so that the stage comes back through the save file, the way
        // the tests mean to check it.
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(2);
        ASSERT_EQ(host->page, "rain_climax");
        ASSERT_NE(screen(), nullptr);
    }
    RainChapter& rain() { return *host->rain; }
    // The live model, which may be ahead of the file; saved() shows what was committed.
    Climax& model() { return rain().model.climax; }
    // Fetched anew at each call and null once the chapter shows another page, so a test that
    // leaves the climax checks rain().view instead.
    MemoryClimax* screen() { return dynamic_cast<MemoryClimax*>(rain().climax_screen.get()); }

    // Searches the direct children in their order, which is why tests can pick a photo or a track
    // by index. The pointers are borrowed from the screen, so fetch them again after anything that
    // may rebuild it.
    std::vector<PlainButton*> buttons(const std::string& caption)
    {
        std::vector<PlainButton*> out;
        // Without a screen or its ui the list stays empty, and button() then gives null.
        if (screen() && screen()->ui)
            for (const auto& c : screen()->ui->children())
                if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == caption)
                    out.push_back(b);
        return out;
    }
    PlainButton* button(const std::string& caption)
    {
        auto all = buttons(caption);
        // With several buttons of the same caption this is the first child; use buttons() to reach
        // the others.
        return all.empty() ? nullptr : all.front();
    }
    // The texts of the screen's labels, line breaks removed.
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        // Needs an open screen, since unlike buttons() it does not test for one.
        for (const auto& c : screen()->ui->children())
            if (auto* l = dynamic_cast<FitLabel*>(c.get()))
                out.push_back(flat(l->text()));
        return out;
    }
    bool shows(const std::string& text)
    {
        auto all = texts();
        // Compares whole labels, so part of a text is not found, and a text with a line break must
        // go through flat() first.
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    FitLabel* label_at(Vec2 pos)
    {
        for (const auto& c : screen()->ui->children())
            if (auto* l = dynamic_cast<FitLabel*>(c.get()); l && l->position() == pos)
                return l;
        return nullptr;
    }

    // Input through the App's queue, handled in the next frame.
    void mouse(Vec2 design, bool down, bool touch = false)
    {
        InputEvent e;
        e.position = design; // 1280×720: design units are viewport pixels
        // A touch carries no button and no mask, so the two kinds of press take separate paths
        // into the screen.
        if (touch) {
            e.kind = InputKind::ScreenTouch;
            e.pressed = down;
        } else {
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.pressed = down;
            // The mask tells which buttons are held after the event, hence zero on release.
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        }
        app->push_input(e);
    }
    void move(Vec2 design, bool touch = false)
    {
        InputEvent e;
        e.kind = touch ? InputKind::ScreenDrag : InputKind::MouseMotion;
        e.position = design;
        // Stands for movement with the button held. Plain hovering is built separately in tap()
        // and drag(), without a mask.
        e.button_mask = MOUSE_MASK_LEFT;
        app->push_input(e);
    }
    void tap(Vec2 design, bool touch = false)
    {
        // A mouse arrives at a place before it presses there; a finger has no hover, so touch
        // skips this event.
        if (!touch) {
            InputEvent m;
            m.kind = InputKind::MouseMotion;
            m.position = design;
            app->push_input(m);
        }
        // Press and release are queued together and handled in the same frame, so a tap costs one
        // step of the clock. Timing checks below allow for it.
        mouse(design, true, touch);
        mouse(design, false, touch);
        step();
    }
    void click(Control* c, bool touch = false)
    {
        ASSERT_NE(c, nullptr);
        // Aims at the centre in viewport coordinates and lets the tree decide who gets the press,
        // so a control lying on top, such as the naming sheet's veil, takes it instead.
        tap(c->to_viewport(c->local_rect().center()), touch);
    }
    void click(const std::string& caption, bool touch = false)
    {
        SCOPED_TRACE(caption);
        // A missing caption arrives as null and fails in the other overload, with the trace above
        // naming the caption.
        click(button(caption), touch);
    }
    void drag(Vec2 from, Vec2 to, bool touch = false)
    {
        if (!touch) {
            InputEvent m;
            m.kind = InputKind::MouseMotion;
            m.position = from;
            app->push_input(m);
        }
        mouse(from, true, touch);
        // The press gets its own frame so that the drag has begun before any movement comes.
        step();
        // Goes by way of the middle: a drag of -148 is seen at -74 and then at -148, and the
        // release follows in a third frame.
        move((from + to) * 0.5f, touch);
        move(to, touch);
        step();
        mouse(to, false, touch);
        step();
    }
    void key(Key k, bool echo = false)
    {
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::Key;
            e.key = k;
            e.pressed = down;
            // A repeat exists for the press alone; the release is sent as an ordinary one.
            e.echo = echo && down;
            app->push_input(e);
        }
        step();
    }
    bool any_sound_playing()
    {
        // Asks the players themselves, not audio->active, so a sound left running under a cleared
        // name is noticed too.
        for (AudioPlayer* p : screen()->audio->players())
            if (p && p->is_playing())
                return true;
        return false;
    }
    int events_with(const std::string& text)
    {
        int n = 0;
        // Adds one for each exact match, so a line logged twice gives 2 and fails a check for one.
        for (const auto& e : rain().model.event_log)
            n += e.text == text;
        return n;
    }
    RainState saved()
    {
        // A new state that takes nothing but the path from the live one; what it holds afterwards
        // was read from the file.
        RainState on_disk;
        on_disk.path = rain().model.path;
        EXPECT_TRUE(on_disk.load_save());
        return on_disk;
    }
};

// ---- a player's whole climax -------------------------------------------------------------------

TEST_F(ClimaxScreen, PlaysFromTheTagToTheFilingByMouseAndByTouchSavingEveryStep)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open_at("collect");
        for (int slot = 0; slot < Climax::SLOTS; ++slot) {
            // ORDER gives the recording that belongs under this photo, so the splice after the
            // loop is accepted.
            int id = Climax::ORDER[slot];
            char number[16];
            // Captions count from one with two digits: id 2 is "03".
            std::snprintf(number, sizeof number, "%02d", id + 1);
            click(std::string("试听 ") + number, touch);
            EXPECT_TRUE(saved().climax.heard[id]);
            click(std::string("联想 ") + number, touch);
            ASSERT_EQ(screen()->naming_id, id);
            click(buttons(std::string(Climax::TITLES[id])).back(), touch); // the sheet's option
            ASSERT_EQ(screen()->naming_id, -1);
            EXPECT_TRUE(saved().climax.named[id]);
            // A filled place no longer has this caption, so index 0 is the next empty photo on
            // each pass.
            click(buttons("放入录音")[0], touch);
            EXPECT_EQ(saved().climax.slots[slot], id);
        }
        click("接好这三段", touch);
        ASSERT_EQ(saved().climax.stage, "align");

        Vec2 one = MemoryClimax::strip_rect(1).center(), two = MemoryClimax::strip_rect(2).center();
        // One tick is 74 units and there are eight to a loop: -148 is two ticks back, 0 to 6, and
        // 222 is three forward, 0 to 3. These are the shifts that climax_at uses for an aligned
        // save.
        drag(one, one + Vec2(-148, 0), touch);
        drag(two, two + Vec2(222, 0), touch);
        EXPECT_EQ(saved().climax.shifts, (std::array<int, 3>{0, 6, 3}));
        click("放下唱针，合听", touch);
        ASSERT_EQ(saved().climax.stage, "overload");

        // Just past the 28 seconds of the swell.
        run_for(28.1);
        ASSERT_EQ(saved().climax.stage, "heartbeat");
        for (int beat = 1; beat <= 3; ++beat) {
            tap(Vec2(300 + 200.0f * beat, 300), touch);
            EXPECT_EQ(saved().climax.taps, beat);
            // Leaves time between the taps, as a second one coming too soon is not counted. After
            // the third tap these 0.7 s already belong to the reveal, which is still running at
            // the check below.
            run_for(0.7);
        }
        ASSERT_EQ(saved().climax.stage, "reveal");
        run_for(9.1);
        ASSERT_EQ(saved().climax.stage, "choose");
        click(buttons("放进封套")[1], touch);
        RainState disk = saved();
        EXPECT_EQ(disk.climax.stage, "resolved");
        EXPECT_EQ(disk.climax.choice, 1);
        EXPECT_TRUE(disk.has("climax_done"));
        EXPECT_EQ(disk.notes[RainState::KEPT_MEMORY], std::string(Climax::MEMORIES[1]));
        // The save has no "filed" flag, so the way on is the filing and not the ending.
        click("带着它收好唱片", touch);
        EXPECT_EQ(rain().view, "file") << "the filing, now that the climax is resolved";
        EXPECT_EQ(saved().view, "file");
        TearDown();
    }
}

// ---- resuming every stage ------------------------------------------------------------------------

TEST_F(ClimaxScreen, EveryStageResumesFromTheSaveWithItsControls)
{
    struct Row {
        const char* stage;
        int taps;
        const char* title;                 // empty: the timed stages have none
        std::vector<const char*> controls; // captions that must be there
        bool timed;
    };
    const Row rows[] = {
        {"collect", 0, "将声音分配到照片", {"放入录音", "试听 01", "联想 05", "接好这三段", "调查记录"}, false},
        {"align", 0, "对齐三轨敲击声", {"← 提前", "延后 →", "听三段敲击", "放下唱针，合听"}, false},
        {"overload", 0, "", {"继续", "继续这段记忆", "调查记录", "返回柜台"}, true},
        {"heartbeat", 2, "", {"继续", "继续这段记忆", ""}, true},
        {"reveal", 0, "", {"继续", "继续这段记忆"}, true},
        {"choose", 0, "选择保留的记忆", {"放进封套"}, false},
        {"resolved", 0, "归档选择完毕", {"已留存", "留在桌上", "带着它收好唱片"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        open_at(row.stage, row.taps);
        // Built by the same helper with the same arguments, so any difference in data() comes from
        // saving and resuming.
        Climax expected = test::climax_at(row.stage, row.taps);
        EXPECT_EQ(model().data(), expected.data()) << "progress kept";
        EXPECT_EQ(screen()->paused, row.timed);
        if (*row.title) {
            EXPECT_TRUE(shows(row.title));
        }
        // The chapter heading and the pause notice exclude each other: a timed stage opens with
        // the second, the rest with the first.
        EXPECT_EQ(shows("第一章  /  唱片的另一面"), !row.timed);
        EXPECT_EQ(shows("已暂停，进度已保存"), row.timed);
        for (const char* caption : row.controls)
            EXPECT_NE(button(caption), nullptr) << caption;
        // The timed stages open silent and stay so while paused.
        step(30);
        EXPECT_TRUE(screen()->audio->active.empty());
        EXPECT_FALSE(any_sound_playing());
        if (row.timed) {
            EXPECT_DOUBLE_EQ(screen()->stage_clock, 0.0) << "the clocks stand still while paused";
        }
        // "调查记录" sits in the bottom row only in the timed stages.
        EXPECT_EQ(button("调查记录")->position(), row.timed ? Vec2(326, 641) : Vec2(666, 99));
        TearDown();
    }
}

TEST_F(ClimaxScreen, InstructionsEnterTheEventLogOncePerStage)
{
    open_at("collect");
    // Kept with its line break, because the log stores the text as written while labels are
    // compared flattened.
    const std::string line = "试听录音，联想并记下名字\n再把它放到对应照片下方";
    EXPECT_EQ(events_with(line), 1);
    EXPECT_EQ(rain().model.event_log.back().kind, "hint");
    // Building the screen again goes through the instruction again; the count must stay at one.
    screen()->rebuild();
    click("试听 01");
    EXPECT_EQ(events_with(line), 1);
    EXPECT_TRUE(flat(screen()->hint).find("联想 01") != std::string::npos);
    EXPECT_FALSE(shows(flat(line))) << "the hint takes the instruction's place";
}

// ---- the contact sheet ---------------------------------------------------------------------------

TEST_F(ClimaxScreen, RecordingsAreHeardNamedAndPlacedByClicks)
{
    open_at("collect");
    click("联想 03");
    EXPECT_EQ(screen()->hint, "先试听这段录音，再给它写名字");
    // -1 means that no naming sheet is open.
    EXPECT_EQ(screen()->naming_id, -1);

    click("试听 03");
    EXPECT_TRUE(model().heard[2]);
    EXPECT_EQ(screen()->audio->active, "preview");
    // File names count from zero, so the recording labelled 03 plays sample2.
    EXPECT_EQ(screen()->audio->audition->stream().path().filename(), "sample2.wav");
    EXPECT_TRUE(saved().climax.heard[2]) << "committed";
    EXPECT_TRUE(shows(flat("风穿过门缝，铃声半途被截断"))) << "the heard recording's sound";

    // The naming sheet: the wrong title is refused on the sheet, which stays open.
    click("联想 03");
    ASSERT_EQ(screen()->naming_id, 2);
    EXPECT_TRUE(shows("这段声音让你想到什么？"));
    click("街角的铃");
    EXPECT_EQ(screen()->naming_id, 2);
    EXPECT_EQ(screen()->naming_feedback, "这个名字和录音里的声音对不上，再听一遍试试");
    EXPECT_TRUE(shows("这个名字和录音里的声音对不上，再听一遍试试"));
    EXPECT_FALSE(model().named[2]);
    click("门外的风");
    EXPECT_EQ(screen()->naming_id, -1);
    EXPECT_TRUE(model().named[2]);
    // A correct name also selects the recording, so it can be placed without another click.
    EXPECT_EQ(screen()->selected, 2);
    EXPECT_EQ(screen()->hint, "已记下“门外的风”，现在可以放到照片下面");
    EXPECT_EQ(events_with("试听 03 联想到“门外的风”"), 1);
    EXPECT_NE(button("门外的风"), nullptr) << "the listen button takes the title";
    EXPECT_NE(button("已选中"), nullptr);

    // Placing: the selection goes under the first photo.
    click(buttons("放入录音")[0]);
    EXPECT_EQ(model().slots[0], 2);
    EXPECT_EQ(screen()->selected, -1);
    EXPECT_TRUE(screen()->hint.empty());
    EXPECT_EQ(events_with("将“门外的风”放在第 1 张照片下"), 1);
    // The first place is filled and the selection was cleared by placing, so this presses the
    // second photo with nothing in hand.
    click(buttons("放入录音")[0]);
    EXPECT_EQ(screen()->hint, "请先点击选择下方的一段录音");

    // A slot still empty: the model's message in the upper right, still collecting.
    click("接好这三段");
    EXPECT_EQ(model().stage, "collect");
    // Found by position, which pins down where the message appears as well as its text.
    FitLabel* hint = label_at(Vec2(880, 48));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(flat(hint->text()), "尚有照片未分配录音，请选中录音后点击照片下方的空位");
    EXPECT_EQ(hint->color(), ChapterDesign::ACCENT);
}

TEST_F(ClimaxScreen, TheSheetClosesAndReplaysAndStepsFiveToEightStayAboveItsVeil)
{
    open_at("collect");
    click("试听 02");
    click("联想 02");
    ASSERT_EQ(screen()->naming_id, 1);
    // Silenced first, so that "preview" below can come from the replay alone and not from the
    // earlier listening.
    screen()->audio->silence();
    click("再听一遍");
    EXPECT_EQ(screen()->audio->active, "preview");
    EXPECT_EQ(screen()->audio->audition->stream().path().filename(), "sample1.wav");
    // The veil takes presses meant for what lies beneath it.
    click(button("接好这三段"));
    EXPECT_EQ(screen()->hint.find("尚有照片"), std::string::npos);
    // The shared row is above it.
    bool muted = host->audio->muted;
    // The caption names what a press will do, so it depends on the present state, which is read
    // beforehand.
    click(muted ? "开启声音" : "关闭声音");
    EXPECT_NE(host->audio->muted, muted);
    EXPECT_EQ(screen()->naming_id, 1) << "a rebuild keeps the sheet open";
    click("返回录音");
    EXPECT_EQ(screen()->naming_id, -1);
    EXPECT_FALSE(shows("这段声音让你想到什么？"));
}

TEST_F(ClimaxScreen, AWrongOrderIsRefusedAndTheRightOneSplices)
{
    open_at("collect");
    // The three recordings that fit the photos, each remembered under its own title; only their
    // order is still open.
    for (int id : {0, 2, 4}) {
        model().listen(id);
        model().remember(id, id);
    }
    // Places them as 0, 2, 4, while the photos want 2, 0, 4.
    for (auto [id, slot] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{4, 2}}) {
        screen()->selected = id;
        screen()->place_into(slot);
    }
    click("接好这三段");
    EXPECT_EQ(screen()->hint, "录音与照片场景不匹配，请对照门铃完整度与脚步状态重新排列");
    screen()->selected = 2;
    // Recording 2 already lies in place 1, so moving it to place 0 sends recording 0 to place 1:
    // {0, 2, 4} becomes {2, 0, 4}.
    screen()->place_into(0); // swaps with recording 0
    EXPECT_EQ(model().slots, (std::array<int, 3>{2, 0, 4}));
    click("接好这三段");
    EXPECT_EQ(model().stage, "align");
    EXPECT_EQ(saved().climax.stage, "align");
    EXPECT_TRUE(screen()->hint.empty());
    EXPECT_TRUE(shows("对齐三轨敲击声"));
}

// ---- the knock tracks ------------------------------------------------------------------------------

TEST_F(ClimaxScreen, StripsDragByMouseAndByTouchSeventyFourUnitsATick)
{
    struct Case {
        bool touch;
        int track;
        float dx;
        int shift;
    };
    // The distance is rounded to whole ticks of 74 and wrapped at eight: -148 is -2, stored as 6;
    // 30 is 0.41 and -36 is -0.49, both 0; 111 is exactly 1.5 and goes to 2.
    const Case cases[] = {
        {false, 1, -148, 6}, {false, 1, 30, 0}, {false, 2, 111, 2},
        {true, 1, -148, 6},  {true, 2, 222, 3}, {true, 2, -36, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.touch) + " " + std::to_string(c.track) + " " + std::to_string(c.dx));
        open_at("align");
        Vec2 from = MemoryClimax::strip_rect(c.track).center();
        // The small vertical movement must not affect the shift.
        drag(from, from + Vec2(c.dx, 4), c.touch);
        EXPECT_EQ(model().shifts[c.track], c.shift);
        EXPECT_EQ(saved().climax.shifts[c.track], c.shift);
        EXPECT_EQ(screen()->drag_track, -1);
        TearDown();
    }
}

TEST_F(ClimaxScreen, TheReferenceStripDoesNotDragAndButtonsShiftByOne)
{
    open_at("align");
    Vec2 from = MemoryClimax::strip_rect(0).center();
    drag(from, from + Vec2(222, 0));
    EXPECT_EQ(model().shifts, (std::array<int, 3>{0, 0, 0}));
    // The caption occurs once for each movable track: index 0 is track 1, index 1 is track 2.
    click(buttons("← 提前")[0]);
    // One step back from 0 wraps round to 7.
    EXPECT_EQ(model().shifts[1], 7);
    EXPECT_EQ(events_with("第 2 条声轨从 0 移到 7"), 1);
    click(buttons("延后 →")[1]);
    EXPECT_EQ(model().shifts[2], 1);
    // A playing preview follows each shift.
    // (Each click's frame then moves the cues on by one frame of the clock.)
    click("听三段敲击");
    EXPECT_EQ(screen()->audio->active, "align");
    EXPECT_NEAR(screen()->audio->cues[2]->position(), Audio::cue_start_s(2, model().shifts) + STEP_S, 1e-9);
    click(buttons("延后 →")[1]);
    EXPECT_EQ(screen()->audio->active, "align");
    // The cue stands one frame past its new start, which shows that the shift moved it there
    // instead of letting the old playback run on.
    EXPECT_NEAR(screen()->audio->cues[2]->position(), Audio::cue_start_s(2, model().shifts) + STEP_S, 1e-9);

    // The shifts are now {0, 7, 2}, not the {0, 6, 3} that lines up, so the stage stays and the
    // hint explains.
    click("放下唱针，合听");
    EXPECT_EQ(model().stage, "align");
    EXPECT_EQ(screen()->hint, "三组敲击尚未对齐，请移动下方两条胶片，使三处敲击声完全重合");
}

TEST_F(ClimaxScreen, AStripDragWithoutItsReleaseEndsWithoutAShift)
{
    // Focus lost with the button held: the release went elsewhere.
    open_at("align");
    Vec2 from = MemoryClimax::strip_rect(1).center();
    // Pressed without a release, which leaves the drag open for the focus loss to end.
    mouse(from, true);
    step();
    EXPECT_EQ(screen()->drag_track, 1);
    tree->notify_system(SystemEvent::FocusOut);
    EXPECT_EQ(screen()->drag_track, -1);
    // 300 units are about four ticks, so a drag that was still open would show up as a shift of 4.
    mouse(from + Vec2(300, 0), false);
    step();
    EXPECT_EQ(model().shifts[1], 0) << "a later release applies nothing";

    // A rebuild in the middle of a drag (a key press on a focused button).
    mouse(from, true);
    step();
    ASSERT_EQ(screen()->drag_track, 1);
    // The rebuild must drop the drag: the movement and release that follow would otherwise move
    // the track by four ticks.
    screen()->rebuild();
    move(from + Vec2(-300, 0));
    mouse(from + Vec2(-300, 0), false);
    step();
    EXPECT_EQ(model().shifts[1], 0);
}

TEST_F(ClimaxScreen, LinedUpTracksStartTheSwellSilentUntilItRuns)
{
    open_at("align");
    screen()->shift(1, 6);
    screen()->shift(2, 3);
    // Leaves the preview playing, so the check for "overload" also proves that the swell takes
    // over from it.
    click("听三段敲击");
    click("放下唱针，合听");
    EXPECT_EQ(model().stage, "overload");
    EXPECT_FALSE(screen()->paused) << "entered by play, the swell runs";
    EXPECT_EQ(screen()->audio->active, "overload");
    EXPECT_TRUE(screen()->audio->layers[0]->is_playing());
}

// ---- the swell, the heartbeat and the reveal ---------------------------------------------------

TEST_F(ClimaxScreen, TheSwellRunsTwentyEightSecondsPausedInPlace)
{
    open_at("overload");
    click("继续这段记忆");
    ASSERT_FALSE(screen()->paused);
    run_for(10.0);
    EXPECT_NEAR(screen()->stage_clock, 10.0 + STEP_S, 1e-6) << "the click's own frame ran too";
    // Layer 0 ran from the start, faster from 5 s on, round its 8 s loop.
    double layer0 = screen()->audio->layers[0]->position();
    // The layer has gone round its loop by now, so its place is checked by range and not by a
    // single value.
    EXPECT_TRUE(screen()->audio->layers[0]->is_playing());
    EXPECT_GT(layer0, 0.0);
    EXPECT_LT(layer0, screen()->audio->layers[0]->length());

    click("暂停");
    EXPECT_TRUE(screen()->paused);
    double frozen = screen()->stage_clock;
    double held = screen()->audio->layers[0]->position();
    // Not an equality, because the frame that handles the click on pause may still move the sound.
    EXPECT_GE(held, layer0);
    run_for(3.0);
    EXPECT_DOUBLE_EQ(screen()->stage_clock, frozen);
    EXPECT_DOUBLE_EQ(screen()->audio->layers[0]->position(), held) << "the sound holds in place";
    EXPECT_TRUE(saved().climax.stage == "overload");

    click("继续");
    EXPECT_FALSE(screen()->paused);
    step();
    EXPECT_GT(screen()->audio->layers[0]->position(), held) << "and goes on from there";
    // Runs what is left up to 26.6 s by the stage's own clock, so the frames spent on clicks do
    // not add up to an error.
    run_for(26.6 - screen()->stage_clock);
    EXPECT_TRUE(screen()->audio->active.empty()) << "silence from 26.5 s";
    EXPECT_EQ(model().stage, "overload");
    run_for(28.0 - screen()->stage_clock + 0.05);
    EXPECT_EQ(model().stage, "heartbeat");
    EXPECT_EQ(saved().climax.stage, "heartbeat");
    EXPECT_LT(screen()->stage_clock, 0.1) << "a new stage, a new clock";
    // The heartbeat's sound is looked for one frame after the stage has changed.
    step();
    EXPECT_EQ(screen()->audio->active, "heart");
}

TEST_F(ClimaxScreen, TapsAreGatedAndTheThirdStartsTheReveal)
{
    open_at("heartbeat");
    click("继续这段记忆");
    Vec2 inside(300, 260);
    tap(inside);
    EXPECT_EQ(model().taps, 1);
    EXPECT_EQ(screen()->ripple_origin, inside) << "the ripple starts under the pointer";
    EXPECT_EQ(events_with("跟随微光点击 1 / 3"), 1);
    // Comes one frame after the first tap and a little to the side; the count must depend on the
    // time between them, not on the place.
    tap(inside + Vec2(10, 0));
    EXPECT_EQ(model().taps, 1) << "a double tap takes one beat";
    run_for(0.7);
    tap(inside, true);
    EXPECT_EQ(model().taps, 2) << "a touch taps too";
    run_for(0.7);
    // The third tap, made from the keyboard to show that it counts like a pointer's.
    key(Key::Space);
    EXPECT_EQ(model().stage, "reveal");
    EXPECT_EQ(screen()->ripple_origin, inside) << "space: the pointer is still over the area";
    EXPECT_EQ(saved().climax.taps, 3);
    // The reveal runs nine seconds on the heartbeat.
    step();
    EXPECT_EQ(screen()->audio->active, "heart");
    // Stops just short of the nine seconds; the 0.2 s after it carry the reveal over its end.
    run_for(8.9);
    EXPECT_EQ(model().stage, "reveal");
    run_for(0.2);
    EXPECT_EQ(model().stage, "choose");
    EXPECT_TRUE(shows("选择保留的记忆"));
    EXPECT_TRUE(screen()->audio->active.empty());
}

TEST_F(ClimaxScreen, ReenteringTheHeartbeatWithTwoTapsOpensPausedAndSilent)
{
    open_at("heartbeat", 2);
    step(20);
    EXPECT_TRUE(screen()->paused);
    EXPECT_FALSE(screen()->audio->heart->is_playing());
    tap(Vec2(200, 250));
    EXPECT_EQ(model().taps, 2) << "no tap while paused";
    click("继续这段记忆");
    step();
    EXPECT_TRUE(screen()->audio->heart->is_playing());
    // With two taps kept from the save, a single one completes the three.
    tap(Vec2(200, 250));
    EXPECT_EQ(model().stage, "reveal");
}

TEST_F(ClimaxScreen, SpaceWithAFocusedButtonTapsInsteadOfPressingIt)
{
    open_at("heartbeat", 1);
    click("继续这段记忆");
    PlainButton* pause = button("暂停");
    ASSERT_NE(pause, nullptr);
    // Space normally presses the focused button, which here would pause the stage; the tap count
    // and the pause flag together show who got the key.
    pause->grab_focus();
    ASSERT_TRUE(pause->has_focus());
    key(Key::Space);
    EXPECT_EQ(model().taps, 2);
    EXPECT_FALSE(screen()->paused) << "the focused button never saw the key";
    key(Key::Space, true);
    EXPECT_EQ(model().taps, 2) << "a held key's repeat taps nothing";
}

TEST_F(ClimaxScreen, EscapePausesTimedStagesAndLeavesTheOthers)
{
    for (const char* stage : {"overload", "heartbeat", "reveal"}) {
        SCOPED_TRACE(stage);
        open_at(stage);
        // These stages open paused, so the first Escape resumes and the second pauses.
        key(Key::Escape);
        EXPECT_FALSE(screen()->paused);
        key(Key::Escape);
        EXPECT_TRUE(screen()->paused);
        EXPECT_EQ(rain().view, "climax");
        TearDown();
    }
    for (const char* stage : {"collect", "align", "choose", "resolved"}) {
        SCOPED_TRACE(stage);
        open_at(stage);
        key(Key::Escape);
        EXPECT_EQ(rain().view, "room");
        EXPECT_EQ(rain().history.size(), 0u) << "straight to the room, not a back step";
        TearDown();
    }
}

TEST_F(ClimaxScreen, KeysWaitWhileTheReviewIsOpen)
{
    open_at("collect");
    // Set directly, without opening the review, since the flag is what the key handling is tested
    // against.
    rain().review_active = true;
    key(Key::Escape);
    EXPECT_EQ(rain().view, "room") << "the host's back step takes Escape then";
    TearDown();

    open_at("reveal");
    click("继续这段记忆");
    // Held as a handle because the back step may remove the screen; afterwards get() can be asked
    // whether it still exists.
    Handle<Control> shown = rain().climax_screen;
    rain().review_active = true;
    key(Key::Space);
    key(Key::Escape);
    auto* still = dynamic_cast<MemoryClimax*>(shown.get());
    // Passes if the screen is gone, is out of the tree, or is still there and running; a paused
    // one would mean that it had taken Escape.
    EXPECT_TRUE(!still || !still->is_inside_tree() || !still->paused) << "the screen left both keys alone";
}

TEST_F(ClimaxScreen, FocusLossAndTheSystemPausePauseATimedStage)
{
    for (SystemEvent event : {SystemEvent::FocusOut, SystemEvent::Pause}) {
        open_at("overload");
        click("继续这段记忆");
        run_for(2.0);
        ASSERT_TRUE(screen()->audio->layers[0]->is_playing());
        tree->notify_system(event);
        EXPECT_TRUE(screen()->paused);
        EXPECT_FALSE(screen()->audio->layers[0]->is_playing());
        EXPECT_TRUE(shows("已暂停，进度已保存"));
        TearDown();
    }
    // A stage without a clock has nothing to halt, so losing focus leaves it as it is.
    open_at("collect");
    tree->notify_system(SystemEvent::FocusOut);
    EXPECT_FALSE(screen()->paused);
}

TEST_F(ClimaxScreen, LeavingDuringTheSwellPlaysItFromItsStartNextTime)
{
    open_at("overload");
    click("继续这段记忆");
    run_for(6.0);
    click("返回柜台");
    EXPECT_EQ(rain().view, "room");
    EXPECT_FALSE(host->carry->busy) << "no page transition";
    // The save knows the stage but not how far into it the player was: after six seconds of swell
    // the clock is back at 0 and waits, paused.
    rain().show("climax");
    step();
    EXPECT_TRUE(screen()->paused);
    EXPECT_DOUBLE_EQ(screen()->stage_clock, 0.0);
    EXPECT_FALSE(any_sound_playing());
}

// ---- the choice ----------------------------------------------------------------------------------

TEST_F(ClimaxScreen, KeepingAMemoryWritesTheNoteTheFlagAndTheFiledLine)
{
    for (bool filed : {false, true}) {
        SCOPED_TRACE(filed);
        open_at("choose", 0, filed);
        // An older note stands in place so that the test can see it replaced by the line naming
        // the kept memory.
        if (filed)
            rain().model.notes["filed"] = "旧的归档记录";
        click(buttons("放进封套")[2]);
        EXPECT_EQ(model().stage, "resolved");
        RainState disk = saved();
        EXPECT_EQ(disk.notes[RainState::KEPT_MEMORY], std::string(Climax::MEMORIES[2]));
        EXPECT_TRUE(disk.has("climax_done"));
        if (filed) {
            EXPECT_EQ(disk.notes["filed"], "唱片与一张记忆收进封套：" + std::string(Climax::MEMORIES[2]));
        } else {
            // Without the flag no such note may appear, since the filing is still to come.
            EXPECT_EQ(disk.notes.count("filed"), 0u);
        }
        // Of three memories one is kept, which leaves two buttons with the other caption.
        EXPECT_EQ(buttons("留在桌上").size(), 2u);
        ASSERT_NE(button("已留存"), nullptr);
        // The third column, 118 + 710 = 828, so the caption has changed under the memory that was
        // chosen.
        EXPECT_EQ(button("已留存")->position().x, 118 + 355.0f * 2);
        // In "resolved" the buttons change nothing.
        click(buttons("留在桌上")[0]);
        EXPECT_EQ(model().choice, 2);
        EXPECT_EQ(rain().model.notes[RainState::KEPT_MEMORY], std::string(Climax::MEMORIES[2]));
        click("带着它收好唱片");
        // A record filed earlier goes straight on to the ending; otherwise the filing comes first.
        EXPECT_EQ(rain().view, filed ? "ending" : "file");
        TearDown();
    }
}

// ---- builders ---------------------------------------------------------------------------------------

TEST_F(ClimaxScreen, LabelsFitTheirBoxesDownToFourteen)
{
    open_at("choose");
    struct Case {
        std::string text;
        Rect2 box;
        float asked;
        float lowest, highest;
    };
    // Three outcomes: a short text keeps the size asked for, a long one shrinks until it fits, and
    // one that cannot fit stops at 14.
    const Case cases[] = {
        {"短句", Rect2(100, 300, 300, 40), 22, 22, 22},
        {"这是一段很长很长的文字，用来看看它会不会在盒子里缩小到放得下为止", Rect2(100, 300, 200, 60), 22, 14, 17},
        {std::string(200, 'x') + "字", Rect2(100, 300, 100, 20), 22, 14, 14},
    };
    for (const Case& c : cases) {
        Label* l = screen()->txt(c.text, c.box, c.asked);
        EXPECT_GE(l->font_size(), c.lowest);
        EXPECT_LE(l->font_size(), c.highest);
        // Fitting changes the font alone; the box stays as given, so the layout does not move.
        EXPECT_EQ(l->rect(), c.box);
    }
    // A label of the upper-right guidance area enters the review.
    std::size_t before = rain().rewind.readings.size();
    // The three boxes have the same size, so the position decides: the second lies too far left
    // and the third too low to be recorded.
    screen()->txt("右上角的提示", Rect2(880, 48, 320, 90));
    screen()->txt("别处的文字", Rect2(100, 48, 320, 90));
    screen()->txt("右下的文字", Rect2(880, 400, 320, 90));
    ASSERT_EQ(rain().rewind.readings.size(), before + 1);
    EXPECT_EQ(rain().rewind.readings.back().text, "右上角的提示");
    EXPECT_EQ(rain().rewind.readings.back().view, "climax");
}

TEST_F(ClimaxScreen, ButtonsLogTheirCaptionsButNotNavigation)
{
    open_at("resolved");
    std::size_t before = rain().model.event_log.size();
    // The buttons get no action, so what is tested is the logging that button() adds by itself.
    screen()->button("", Rect2(0, 0, 10, 10), nullptr)->activate();
    for (const char* caption : {"返回柜台", "调查记录", "开启声音", "关闭声音", "暂停", "继续", "继续这段记忆"})
        screen()->button(caption, Rect2(0, 0, 10, 10), nullptr)->activate();
    EXPECT_EQ(rain().model.event_log.size(), before);
    // The counterpart to the list above: a caption outside the navigation is logged once, even
    // with no action behind it.
    screen()->button("留在桌上", Rect2(0, 0, 10, 10), nullptr)->activate();
    ASSERT_EQ(rain().model.event_log.size(), before + 1);
    EXPECT_EQ(rain().model.event_log.back().view, "climax");
    EXPECT_EQ(rain().model.event_log.back().kind, "action");
}

TEST_F(ClimaxScreen, TheSoundSwitchFlipsTheMuteAndSavesIt)
{
    open_at("collect");
    ASSERT_FALSE(host->audio->muted);
    click("关闭声音");
    EXPECT_TRUE(host->audio->muted);
    EXPECT_TRUE(saved().muted);
    // The caption turns over with the state, offering the opposite action.
    EXPECT_NE(button("开启声音"), nullptr);
    click("开启声音");
    EXPECT_FALSE(host->audio->muted);
    EXPECT_FALSE(saved().muted);
}

TEST_F(ClimaxScreen, DrawnTextsEnterTheReviewOncePerStage)
{
    open_at("resolved");
    Canvas canvas;
    auto count = [this](const std::string& text) {
        return std::count_if(rain().rewind.readings.begin(), rain().rewind.readings.end(),
                             [&](const PuzzleRewind::Reading& r) { return r.text == text; });
    };
    for (int i = 0; i < 3; ++i) {
        // Draws the same stage three times, as successive frames would, to show that repeated
        // drawing adds no second entry.
        canvas.begin_frame(1280, 720);
        screen()->draw(canvas);
    }
    EXPECT_EQ(count("未选中的记忆依然完整保存在店内"), 1);
    // The key joins stage and text, so the same words drawn in another stage would count as new.
    EXPECT_TRUE(screen()->reviewed_drawn.count("resolved\n未选中的记忆依然完整保存在店内"));
}

} // namespace
} // namespace qm
