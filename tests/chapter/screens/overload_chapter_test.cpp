// The overload screen on a real headless host with the fixed-step clock: every stage
// resumed from a save, a new player's way from the parcel to the swell by buttons and
// space, the later stages through the choice, the heartbeat and the sealing, the lesson
// cards and their keys (also when the chapter cannot keep one), the doorbell, the pause,
// Escape and space, focus loss, the narration's slide, the event log and the review.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/fit_label.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/screens/overload_saves.h"
#include "chapter/screens/overload_screen.h"
#include "chapter/screens/plain_button.h"
#include "engine/audio/audio_player.h"
#include "engine/text/font.h"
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

// Takes out the line breaks so that a comparison does not depend on where a label wraps its text.
// The argument is a copy, so the caller's string keeps its breaks.
std::string flat(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// The stages that open a lesson card. The key kept for each is "overload_" followed by the stage's
// name, which is how open_at builds them and how the card tests look them up.
constexpr const char* LESSON_STAGES[] = {"unwrap", "rings", "routing", "etch"};

// Drives the screen through input events pushed into the app and reads the results in three
// places: the controls on the screen, the model in memory, and the save on disk through saved().
// Controls are looked up again for nearly every press, since a rebuild can replace them.
class OverloadScreen : public HostFixture {
protected:
    // A chapter save with "filed" and the overload at `stage`, made by the model's rules and
    // resumed with start(false); `lessons_done` keeps the four lesson keys in it.
    void open_at(const std::string& stage, int progress = 0, bool lessons_done = false)
    {
        // The order matters: a fresh chapter gets its model filled, the model is saved, and
        // start(false) then resumes from that save. The screen under test is thus built from
        // loaded data. A failed ASSERT here leaves only open_at, and the calling test goes on.
        open({"--ui-qa"}, true);
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["filed"] = true;
        model.overload = test::overload_at(stage, progress);
        ASSERT_EQ(model.overload.stage, stage);
        if (lessons_done)
            for (const char* lesson : LESSON_STAGES)
                model.set_tutorial(std::string("overload_") + lesson, 1);
        // The view has to be stored before the save, because the resumed chapter is expected to
        // open straight on the overload page.
        model.view = "overload";
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(2);
        ASSERT_EQ(host->page, "rain_overload");
        ASSERT_NE(screen(), nullptr);
    }
    RainChapter& rain() { return *host->rain; }
    Overload& model() { return rain().model.overload; }
    // Null when the chapter shows another view or the handle is empty. It is asked anew at each
    // call, so a test does not hold a pointer to a screen that has been left.
    OverloadChapter* screen() { return dynamic_cast<OverloadChapter*>(rain().overload_screen.get()); }

    // Collects the direct children with this exact caption, in child order. Captions can repeat:
    // the three rings share their arrows, and index 0, 1 and 2 then stand for the outer, middle
    // and inner ring. Without a screen the list is empty.
    std::vector<PlainButton*> buttons(const std::string& caption)
    {
        std::vector<PlainButton*> out;
        if (screen() && screen()->ui)
            for (const auto& c : screen()->ui->children())
                if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == caption)
                    out.push_back(b);
        return out;
    }
    // The first match, or null when no button has the caption. Tests use the null to prove that a
    // control is absent.
    PlainButton* button(const std::string& caption)
    {
        auto all = buttons(caption);
        return all.empty() ? nullptr : all.front();
    }
    // Finds a button by its exact position, for those whose caption is empty or changes with the
    // state. It reads the screen directly, so the overload must be showing when it is called.
    PlainButton* button_at(Vec2 pos)
    {
        for (const auto& c : screen()->ui->children())
            if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->position() == pos)
                return b;
        return nullptr;
    }
    std::vector<FitLabel*> labels()
    {
        std::vector<FitLabel*> out;
        for (const auto& c : screen()->ui->children())
            if (auto* l = dynamic_cast<FitLabel*>(c.get()))
                out.push_back(l);
        return out;
    }
    // Matches a label's whole text with line breaks ignored, not a part of it. A label that exists
    // but is hidden does not count, which lets tests tell a covered line from a shown one.
    bool shows(const std::string& text)
    {
        for (FitLabel* l : labels())
            if (l->is_visible() && flat(l->text()) == flat(text))
                return true;
        return false;
    }
    bool has_card() { return screen()->ui->find_child("LessonCard", false) != nullptr; }

    // Pushes one half of a press without running a frame. A caller that needs a button held down
    // sends the press, steps, and sends the release later; tap() sends both halves before its
    // step.
    void mouse(Vec2 design, bool down, bool touch = false)
    {
        InputEvent e;
        e.position = design; // 1280×720: design units are viewport pixels
        if (touch) {
            e.kind = InputKind::ScreenTouch;
            e.pressed = down;
        } else {
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.pressed = down;
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        }
        app->push_input(e);
    }
    void tap(Vec2 design, bool touch = false)
    {
        // A mouse reaches a button by moving there first, so the motion comes before the press. A
        // finger has no such motion.
        if (!touch) {
            InputEvent m;
            m.kind = InputKind::MouseMotion;
            m.position = design;
            app->push_input(m);
        }
        mouse(design, true, touch);
        mouse(design, false, touch);
        // One frame runs after the release. Checks that follow a click therefore see clocks
        // already advanced by STEP_S, which some expectations below take into account.
        step();
    }
    void click(Control* c, bool touch = false)
    {
        ASSERT_NE(c, nullptr);
        // The press goes to the control's centre in viewport coordinates and is delivered by
        // position. Something lying on top, such as a card's scrim, receives it instead of the
        // control.
        tap(c->to_viewport(c->local_rect().center()), touch);
    }
    void click(const std::string& caption, bool touch = false)
    {
        SCOPED_TRACE(caption);
        click(button(caption), touch);
    }
    // Sends the press and the release and then runs one frame. Only the press can carry the echo
    // mark, which stands for the repeat of a key held down.
    void key(Key k, bool echo = false)
    {
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::Key;
            e.key = k;
            e.pressed = down;
            e.echo = echo && down;
            app->push_input(e);
        }
        step();
    }
    int events_with(const std::string& text)
    {
        int n = 0;
        // The comparison adds 0 or 1, so this counts entries whose text matches exactly, line
        // breaks included.
        for (const auto& e : rain().model.event_log)
            n += e.text == text;
        return n;
    }
    // Loads the file into a separate state, so a check on the result proves that the change
    // reached the disk and not just the memory. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    RainState saved()
    {
        RainState on_disk;
        on_disk.path = rain().model.path;
        EXPECT_TRUE(on_disk.load_save());
        return on_disk;
    }
    bool any_sound_playing()
    {
        for (AudioPlayer* p : screen()->audio->players())
            if (p && p->is_playing())
                return true;
        return false;
    }
    bool doorbell_playing() { return screen()->doorbell && screen()->doorbell->is_playing(); }
    // Past the story beat's gate.
    void wait_beat() { run_for(OverloadChapter::BEAT_GATE_S + 0.05); }
};

// ---- every stage from a save ------------------------------------------------------------------------

TEST_F(OverloadScreen, EveryStageResumesFromTheSaveWithItsControls)
{
    // One stage with what it must show. An empty title or instruction skips that check, while an
    // empty caption in `own` is a real demand: a button without text has to be present.
    struct Row {
        const char* stage;
        int progress;
        const char* title;       // empty: none
        const char* instruction; // empty: none
        std::vector<const char*> own;
    };
    // The meaning of the progress number depends on the stage: for the heartbeat it is the taps
    // already made, for the etching the beats already pressed.
    const Row rows[] = {
        {"arrival", 1, "", "", {"继续"}},
        {"unwrap", 1, "解开麻绳包装", "观察麻绳覆盖顺序\n优先拖动露在外面的绳头", {"往左拉绳头", "往下退绳圈"}},
        {"contents", 0, "调查照片与铜盒", "点击翻看照片背面凹槽\n点击右侧可查看母盒", {"翻看照片背面", "查看母盒"}},
        {"rings",
         0,
         "对齐铜环导槽",
         "拖动铜环或点击左侧箭头\n使凹槽从顶部入口对齐到中心盒扣",
         {"←", "→", "翻看压痕", "试开盒扣"}},
        {"needle", 0, "安装唱针", "点击拿起左侧唱针\n拖动放入右侧唱头卡口", {"拿起黑唱针", "放入唱头卡口"}},
        {"lake", 0, "空白母盘", "母盘已就绪\n点击放下唱针开始试听", {"放下唱针"}},
        {"awakening", 3, "", "", {"继续"}},
        {"surge", 0, "", "", {}},
        {"threshold", 0, "多轨记忆过载", "可选择拔出唱针暂停\n或点击让唱片继续旋转", {"拔出唱针", "让唱片继续转"}},
        {"retreat", 0, "暂停播放", "", {"回到转盘前"}},
        {"heartbeat", 2, "", "跟随光圈节奏点击屏幕\n也可以使用空格键", {""}},
        {"develop", 0, "", "", {}},
        {"routing", 0, "记忆导线分配", "点击圆形接点切换导槽去向\n六段均需保留，内圈各容纳三段", {}},
        {"etch", 1, "按住盘沿刻录", "长按唱片外沿完成三次刻录\n请勿按压盘心区域", {"按住盘沿刻录"}},
        {"seal", 2, "封装新唱片", "点击合上铜盖", {"合上铜盖", ""}},
        {"waiting", 0, "当前章节保存完毕", "", {"回到唱片行"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        open_at(row.stage, row.progress);
        const std::string stage = row.stage;
        // The resumed model is compared as a whole with a newly built one, so a resume that
        // altered any stored field would be noticed.
        EXPECT_EQ(model().data(), test::overload_at(stage, row.progress).data()) << "progress kept";
        // The expected pause follows the class's own list of timed stages. Such a stage comes back
        // from a save paused, with the resume button shown, so that its clock does not start
        // before the player is ready.
        bool timed = OverloadChapter::timed_stage(stage);
        EXPECT_EQ(screen()->paused, timed);
        EXPECT_EQ(shows("已暂停，进度已保存"), timed);
        EXPECT_EQ(button("继续这段记忆") != nullptr, timed);
        bool headed = stage != "surge" && stage != "heartbeat" && stage != "develop";
        EXPECT_EQ(shows("主线后段  /  过载"), headed);
        if (*row.title) {
            EXPECT_TRUE(shows(row.title));
        }
        if (*row.instruction) {
            EXPECT_TRUE(shows(row.instruction));
            EXPECT_EQ(events_with(row.instruction), 1);
        }
        for (const char* caption : row.own)
            EXPECT_NE(button(caption), nullptr) << caption;
        // The shared controls.
        bool shop_row = stage != "arrival" && stage != "awakening" && stage != "waiting";
        PlainButton* shop = button_at(Vec2(63, 643));
        EXPECT_EQ(shop != nullptr, shop_row);
        if (shop) {
            EXPECT_EQ(shop->text(), "回到唱片行");
        }
        ASSERT_NE(button("调查记录"), nullptr);
        EXPECT_EQ(button("调查记录")->position(), Vec2(554, 80));
        // Written out as a list instead of asked from the class, so a stage that gains or loses
        // the switch by accident fails here.
        bool sound_switch = stage == "surge" || stage == "heartbeat" || stage == "develop" || stage == "threshold" ||
                            stage == "routing" || stage == "etch";
        EXPECT_EQ(button_at(Vec2(664, 643)) != nullptr, sound_switch);
        EXPECT_EQ(button_at(Vec2(1100, 643)) != nullptr, timed);
        if (timed) {
            EXPECT_EQ(button_at(Vec2(1100, 643))->text(), "继续");
        }
        bool lesson = OverloadChapter::lesson_stage(stage);
        EXPECT_EQ(button("操作说明") != nullptr, lesson);
        EXPECT_EQ(has_card(), lesson) << "the card opens by itself while its key is missing";
        EXPECT_EQ(screen()->lesson_open, lesson);
        // Opened paused, the timed stages stay silent with their clocks still.
        step(20);
        EXPECT_FALSE(any_sound_playing());
        // Both a pause and an open card stop the stage's clock; after the twenty frames it must
        // still be exactly zero.
        if (timed || lesson) {
            EXPECT_DOUBLE_EQ(screen()->stage_clock, 0.0);
        }
        TearDown();
    }
}

TEST_F(OverloadScreen, TheCardWaitsWhileItsKeyIsKept)
{
    for (const char* stage : LESSON_STAGES) {
        SCOPED_TRACE(stage);
        open_at(stage, 0, true);
        EXPECT_FALSE(has_card());
        EXPECT_FALSE(screen()->lesson_open);
        EXPECT_NE(button("操作说明"), nullptr);
        // The routing keeps this button near the top of the screen, the other three lesson stages
        // in the bottom row.
        EXPECT_EQ(button("操作说明")->position(), std::string(stage) == "routing" ? Vec2(734, 78) : Vec2(326, 643));
        TearDown();
    }
}

// ---- a new player's way ------------------------------------------------------------------------------

TEST_F(OverloadScreen, ANewPlayerGoesFromTheParcelToTheSwellByButtonsAndSpace)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open_at("arrival");
        EXPECT_TRUE(shows(std::string(OverloadChapter::ARRIVAL[0])));
        // A beat lasts at least 0.6 s.
        run_for(0.3);
        // Pressed after 0.3 s, half of the beat's gate, so the press must be dropped and the beat
        // stay at 0.
        click("继续", touch);
        EXPECT_EQ(model().beat, 0);
        wait_beat();
        click("继续", touch);
        EXPECT_EQ(saved().overload.beat, 1);
        EXPECT_TRUE(shows(std::string(OverloadChapter::ARRIVAL[1])));
        wait_beat();
        key(Key::Space);
        EXPECT_EQ(saved().overload.beat, 2);
        ASSERT_NE(button("拆开包裹"), nullptr);
        wait_beat();
        click("拆开包裹", touch);
        ASSERT_EQ(saved().overload.stage, "unwrap");
        EXPECT_EQ(events_with("拆开包裹"), 1) << "its caption is logged";
        EXPECT_EQ(events_with("继续"), 0) << "navigation captions are not";

        // The lesson card: model actions wait under it.
        ASSERT_TRUE(has_card());
        // The call is the right one for a rope that is free to move, so only the open card can be
        // the reason why no knot is counted.
        screen()->pull_rope(1, Overload::KNOT_DIR[1]);
        EXPECT_EQ(model().knot, 0);
        click("开始操作", touch);
        EXPECT_FALSE(has_card());
        EXPECT_EQ(saved().tutorials.count("overload_unwrap"), 1u);

        // The ropes: rope 0 is pinned first; then 1, 2, 0.
        click("往左拉绳头", touch);
        EXPECT_EQ(model().knot, 0);
        EXPECT_EQ(screen()->hint, "这根绳被压住了，先看哪根绳头露在最上面");
        click("往右拉绳头", touch);
        EXPECT_EQ(saved().overload.knot, 1);
        EXPECT_EQ(events_with("解开第 2 根绳头，已完成 1 / 3"), 1);
        EXPECT_EQ(screen()->knot_echo, 1);
        EXPECT_EQ(flat(screen()->hint_label->text()), "当前绳结已解开，请继续解开下一根绳头");
        EXPECT_TRUE(button("往右拉绳头")->is_disabled()) << "an untied rope's button";
        EXPECT_TRUE(shows("已解开 1 / 3\n可直接拖动绳头或点上方按钮"));
        click("往下退绳圈", touch);
        click("往左拉绳头", touch);
        ASSERT_EQ(saved().overload.stage, "contents");

        // The photo and the box.
        EXPECT_EQ(flat(screen()->hint_label->text()), flat("点击左侧照片可翻面查看线索\n点击右侧可查看母盒"));
        // The box stays shut until the photo's back has been seen. The same box opens a few lines
        // below, once photo_seen is set.
        click("查看母盒", touch);
        EXPECT_EQ(model().stage, "contents");
        EXPECT_EQ(screen()->hint, "请先点击翻看照片背面，对照上面的凹槽线索");
        click("翻看照片背面", touch);
        EXPECT_TRUE(screen()->photo_back_visible);
        EXPECT_TRUE(saved().overload.photo_seen);
        EXPECT_TRUE(shows(std::string(OverloadChapter::PHOTO_CLUE)));
        EXPECT_NE(button("翻回正面"), nullptr);
        click(button_at(Vec2(643, 209)), touch); // the box itself
        ASSERT_EQ(saved().overload.stage, "rings");

        // The rings, by their arrows: [3, 6, 1] to [0, 2, 5].
        click("开始操作", touch);
        click("试开盒扣", touch);
        EXPECT_EQ(screen()->hint, "铜环凹槽尚未完全连通，请从顶部入口沿凹槽对齐到中心");
        // Three steps left take the outer ring from 3 to 0. A log entry is written for each step,
        // and the one checked is the last, from 1 to 0.
        for (int i = 0; i < 3; ++i)
            click(buttons("←")[0], touch);
        EXPECT_EQ(saved().overload.rings[0], 0);
        EXPECT_EQ(events_with("外环从 1 转到 0 格"), 1);
        EXPECT_EQ(screen()->connected_rings(), 1);
        EXPECT_EQ(flat(screen()->hint_label->text()), "外环已对齐，请旋转中环使入口对齐外环出口");
        EXPECT_DOUBLE_EQ(screen()->ring_target[0], 0.0);
        // A ring has eight places and wraps: the middle one goes from 6 by 7, 0 and 1 to 2.
        for (int i = 0; i < 4; ++i)
            click(buttons("→")[1], touch);
        EXPECT_EQ(flat(screen()->hint_label->text()), "外环与中环已对齐，请旋转内环连通中心");
        for (int i = 0; i < 4; ++i)
            click(buttons("→")[2], touch);
        EXPECT_EQ(saved().overload.rings, (std::array<int, 3>{0, 2, 5}));
        EXPECT_EQ(flat(screen()->hint_label->text()), "三圈铜环均已对齐连通，点击“试开盒扣”");
        // The inner ring went from 1 to 5 without wrapping, so its drawing target equals its
        // place. For a ring that has wrapped the two differ.
        EXPECT_DOUBLE_EQ(screen()->ring_target[2], 5.0);
        click("试开盒扣", touch);
        ASSERT_EQ(saved().overload.stage, "needle");

        // The needle.
        click("放入唱头卡口", touch);
        // Fitting comes before taking on purpose: the holder must refuse until needle_taken is set
        // by the press below.
        EXPECT_EQ(screen()->hint, "请先点击拿起铜盒里的黑唱针，再安装到唱头卡口");
        click("拿起黑唱针", touch);
        EXPECT_TRUE(saved().overload.needle_taken);
        EXPECT_NE(button("唱针已拿起"), nullptr);
        click("放入唱头卡口", touch);
        ASSERT_EQ(saved().overload.stage, "lake");
        click("放下唱针", touch);
        ASSERT_EQ(saved().overload.stage, "awakening");

        // Five beats by space and the button.
        for (int beat = 0; beat < Overload::AWAKENING_BEATS; ++beat) {
            EXPECT_TRUE(shows(std::string(OverloadChapter::AWAKENING[beat])));
            wait_beat();
            // Beats 0, 2 and 4 go by space, 1 and 3 by the button, so both ways are shown to
            // advance exactly one beat.
            if (beat % 2)
                click("继续", touch);
            else
                key(Key::Space);
        }
        ASSERT_EQ(saved().overload.stage, "surge");
        EXPECT_FALSE(screen()->paused) << "entered by play, the swell is not paused";
        EXPECT_NE(button("暂停"), nullptr);
        EXPECT_FALSE(shows("主线后段  /  过载"));
        TearDown();
    }
}

// ---- the later stages -----------------------------------------------------------------------------

TEST_F(OverloadScreen, TheChoiceTheHeartbeatAndTheSealingPlayFromTheirSaves)
{
    open_at("threshold");
    EXPECT_TRUE(screen()->paused);
    EXPECT_FALSE(doorbell_playing()) << "a resumed threshold does not ring";
    const std::string memory(OverloadChapter::THRESHOLD_MEMORY);
    EXPECT_FALSE(shows(memory)) << "under the resume button it waits";
    click("继续这段记忆");
    EXPECT_FALSE(screen()->paused);
    EXPECT_TRUE(shows(memory));
    click("拔出唱针");
    ASSERT_EQ(saved().overload.stage, "retreat");
    // The attempt to stop is kept in the save and must still be set after the player returns and
    // lets the record run on.
    EXPECT_TRUE(saved().overload.tried_stop);
    EXPECT_TRUE(shows(std::string(OverloadChapter::RETREAT_LINE)));
    click("回到转盘前");
    ASSERT_EQ(saved().overload.stage, "threshold");
    EXPECT_TRUE(doorbell_playing()) << "entering the threshold from the retreat rings";
    EXPECT_FALSE(screen()->paused);
    click("让唱片继续转");
    ASSERT_EQ(saved().overload.stage, "heartbeat");
    EXPECT_TRUE(saved().overload.tried_stop);
    TearDown();

    open_at("heartbeat", 1);
    // A point in the open area of the screen, not on a button. The ripple has to start from it.
    Vec2 inside(400, 300);
    tap(inside);
    EXPECT_EQ(model().taps, 1) << "no tap while paused";
    click("继续这段记忆");
    tap(inside);
    EXPECT_EQ(saved().overload.taps, 2);
    EXPECT_EQ(events_with("跟随心跳点击 2 / 3"), 1);
    EXPECT_EQ(screen()->ripple_origin, inside);
    EXPECT_NEAR(screen()->pulse_age, STEP_S, 1e-9) << "restarted at the tap; the click's frame ran on";
    tap(inside + Vec2(30, 0));
    EXPECT_EQ(model().taps, 2) << "two taps within 0.65 s count once";
    // Waits past the 0.65 s in which a second tap is ignored. The next tap is the third that
    // counts and ends the stage.
    run_for(0.7);
    tap(inside, true);
    ASSERT_EQ(saved().overload.stage, "develop");
    TearDown();

    open_at("seal");
    // The loop variable hides the fixture's step() inside the body, so frames run here only
    // through click().
    for (int step = 0; step < Overload::SEAL_STEPS; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(shows(std::string(OverloadChapter::SEAL_STATUS[step])));
        EXPECT_TRUE(shows(std::string(OverloadChapter::SEAL_INSTRUCTIONS[step])));
        EXPECT_EQ(events_with(std::string(OverloadChapter::SEAL_INSTRUCTIONS[step])), 1) << "once per step";
        // The odd steps are pressed by caption and the even ones by place, which covers both the
        // named buttons and the targets in the picture. Step 0 lies at the first point, a later
        // even step at the second.
        if (step % 2)
            click(std::string(OverloadChapter::SEAL_CAPTIONS[step]));
        else
            click(button_at(step < 2 ? Vec2(167, 194) : Vec2(456, 191))); // the physical target
        EXPECT_EQ(saved().overload.seal_step, step + 1);
    }
    ASSERT_EQ(saved().overload.stage, "waiting");
    EXPECT_TRUE(shows(std::string(OverloadChapter::WAITING_LINE)));
    // The shop button's usual place is empty at the end; the way out is the larger farewell button
    // found by its own position.
    EXPECT_EQ(button_at(Vec2(63, 643)), nullptr);
    ASSERT_NE(button_at(Vec2(890, 627)), nullptr);
    click(button_at(Vec2(890, 627)));
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(saved().overload.stage, "waiting");
}

TEST_F(OverloadScreen, ReenteringTheHeartbeatOrTheEtchingOpensPausedWithProgressKept)
{
    struct Case {
        const char* stage;
        int progress;
    };
    for (Case c : {Case{"heartbeat", 2}, Case{"etch", 2}}) {
        SCOPED_TRACE(c.stage);
        // The lesson keys are set in advance, otherwise the etching would open its card and the
        // resume button could not be pressed.
        open_at(c.stage, c.progress, true);
        EXPECT_TRUE(screen()->paused);
        step(30);
        EXPECT_FALSE(screen()->audio->heart->is_playing()) << "the heart is silent";
        rain().show("room");
        step();
        rain().show("overload");
        step();
        EXPECT_TRUE(screen()->paused);
        EXPECT_EQ(std::string(c.stage) == "heartbeat" ? model().taps : model().pressed_beats, c.progress);
        // Leaving and returning keeps the counted progress but starts the stage's clock from zero,
        // and that clock waits for the resume.
        EXPECT_DOUBLE_EQ(screen()->stage_clock, 0.0);
        click("继续这段记忆");
        EXPECT_FALSE(screen()->paused);
        step(3);
        EXPECT_GT(screen()->stage_clock, 0.0) << "the clocks run again";
        if (std::string(c.stage) == "etch") {
            EXPECT_TRUE(shows("已刻录 2 / 3"));
        }
        TearDown();
    }
}

// ---- the page transition and the door ------------------------------------------------------------------

TEST_F(OverloadScreen, HeadlessStageChangesRunNoTransitionAndTheShopGoesThroughTheDoor)
{
    open_at("lake");
    click("放下唱针");
    EXPECT_EQ(model().stage, "awakening");
    EXPECT_FALSE(host->carry->busy) << "no display, no transition";
    TearDown();

    open_at("contents");
    Vec2 before = host->last_click;
    click("回到唱片行");
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->last_click, Vec2(160, 665)) << "the door's origin is the shop button's place";
    // Makes sure the door's origin was written by this click and was not already standing there.
    EXPECT_NE(before, host->last_click);
}

TEST_F(OverloadScreen, ActionsAreDroppedDuringTheHostsTransitionAPauseOrACard)
{
    open_at("lake");
    // The flag is set by hand because headless stage changes start no transition of their own.
    host->carry->busy = true; // a transition running
    click("放下唱针");
    EXPECT_EQ(model().stage, "lake");
    key(Key::Escape);
    EXPECT_EQ(rain().view, "overload") << "Escape waits too";
    host->carry->busy = false;
    click("放下唱针");
    EXPECT_EQ(model().stage, "awakening");
    TearDown();

    open_at("rings");
    ASSERT_TRUE(screen()->lesson_open);
    // Called directly, past the disabled buttons, to show that the action itself is refused under
    // the card.
    screen()->turn_ring(0, 1);
    EXPECT_EQ(model().rings[0], 3) << "under the card";
    for (const Handle<Button>& b : screen()->controls)
        EXPECT_TRUE(b->is_disabled()) << b->text();
    // button_at finds the outer ring's arrow although the card covers it; the press itself goes by
    // position and ends at the scrim.
    click(button_at(Vec2(185, 211))); // the scrim takes it
    EXPECT_EQ(model().rings[0], 3);
    TearDown();

    open_at("threshold");
    ASSERT_TRUE(screen()->paused);
    // The action would lead from the threshold to the heartbeat. act() reports false and the stage
    // stays, so it was not run while paused.
    EXPECT_FALSE(screen()->act([this] { return model().continue_record(); }));
    EXPECT_EQ(model().stage, "threshold");
}

// ---- the lesson cards ----------------------------------------------------------------------------------

TEST_F(OverloadScreen, EscapeClosesTheCardWhichThenWaitsForItsButton)
{
    open_at("unwrap");
    ASSERT_TRUE(has_card());
    const OverloadChapter::Lesson lesson = OverloadChapter::lesson_of("unwrap");
    // Title and body enter the log and the review as one text joined by a line break; the exact
    // comparison needs the same join.
    const std::string entry = std::string(lesson.title) + "\n" + std::string(lesson.body);
    EXPECT_EQ(events_with(entry), 1);
    EXPECT_FALSE(screen()->hint_label->is_visible()) << "the feedback hides under the card";
    PlainButton* start = button("开始操作");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->has_focus());
    auto reviewed = [this, &entry] {
        return std::count_if(rain().rewind.readings.begin(), rain().rewind.readings.end(),
                             [&](const PuzzleRewind::Reading& r) { return r.text == entry; });
    };
    EXPECT_GE(reviewed(), 1);

    key(Key::Escape);
    EXPECT_FALSE(has_card());
    EXPECT_EQ(rain().view, "overload") << "Escape closed the card only";
    // Indexing a missing key would insert 0, so a lesson that was not saved fails the comparison
    // with 1.
    EXPECT_EQ(saved().tutorials["overload_unwrap"], 1);
    screen()->rebuild();
    EXPECT_FALSE(has_card());

    // "操作说明" opens it again, and it enters the event log again.
    click("操作说明");
    EXPECT_TRUE(has_card());
    EXPECT_EQ(events_with(entry), 2);
    screen()->rebuild();
    // The rebuild makes the open card again, but an entry belongs to the opening and not to the
    // building, so the count stays at two.
    EXPECT_EQ(events_with(entry), 2) << "once per opening";
    click("开始操作");
    EXPECT_FALSE(has_card());
    TearDown();

    // On re-entry the kept key leaves the card closed.
    open({"--ui-qa"}, true);
    // Unlike open_at, this writes no model before starting: the stage and the lesson key come from
    // the save left by the first half of the test.
    host->show_title();
    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(host->rain->start(false));
    step(2);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(model().stage, "unwrap");
    EXPECT_FALSE(has_card());
}

TEST_F(OverloadScreen, ACardWhoseKeyCannotBeKeptStaysClosedOnceDismissed)
{
    open_at("unwrap");
    // The chapter's lesson progress is full: the key of this lesson cannot be stored.
    RainState& chapter = rain().model;
    chapter.tutorials.clear();
    // Fills the table to its limit with other names. The lesson's key would then be one too many,
    // and the size check below confirms that the filler entries were all taken.
    for (std::size_t i = 0; i < RainState::TUTORIALS_MAX; ++i)
        chapter.set_tutorial("lesson_" + std::to_string(i), 1);
    ASSERT_EQ(chapter.tutorials.size(), RainState::TUTORIALS_MAX);
    ASSERT_TRUE(has_card());
    click("开始操作");
    EXPECT_FALSE(has_card());
    EXPECT_EQ(chapter.tutorials.count("overload_unwrap"), 0u) << "not kept";
    EXPECT_TRUE(saved().tutorials.size() <= RainState::TUTORIALS_MAX) << "the save stays loadable";
    // Every commit after it leaves the card closed, so the stage can be played.
    click("往右拉绳头");
    // Untying a rope commits and rebuilds. With no stored key the card would open again here if
    // the dismissal were not remembered apart from it, and the player could not go on.
    EXPECT_EQ(model().knot, 1);
    EXPECT_FALSE(has_card());
    click("往下退绳圈");
    EXPECT_EQ(model().knot, 2);
    EXPECT_FALSE(has_card());
    // It still opens on demand.
    click("操作说明");
    EXPECT_TRUE(has_card());
    key(Key::Escape);
    EXPECT_FALSE(has_card());
    click("往左拉绳头");
    EXPECT_EQ(model().stage, "contents");
}

// ---- keys ------------------------------------------------------------------------------------------------

TEST_F(OverloadScreen, EscapePausesTheTimedStagesAndLeavesTheOthersThroughTheDoor)
{
    for (const char* stage : {"surge", "threshold", "heartbeat", "develop", "etch"}) {
        SCOPED_TRACE(stage);
        // Lesson keys are set so that no card takes the Escape, which would close the card and
        // leave the pause as it was.
        open_at(stage, 0, true);
        ASSERT_TRUE(screen()->paused);
        // The stage was resumed from a save and is paused, so the first Escape lets it run and the
        // second pauses it.
        key(Key::Escape);
        EXPECT_FALSE(screen()->paused);
        EXPECT_TRUE(saved().overload.stage == stage) << "the pause persists";
        key(Key::Escape);
        EXPECT_TRUE(screen()->paused);
        EXPECT_EQ(rain().view, "overload");
        TearDown();
    }
    for (const char* stage : {"arrival", "contents", "lake", "retreat", "routing", "waiting"}) {
        SCOPED_TRACE(stage);
        open_at(stage, 0, true);
        key(Key::Escape);
        EXPECT_EQ(rain().view, "room");
        // No button was pressed in this loop, so the point can only come from the door opened by
        // Escape.
        EXPECT_EQ(host->last_click, Vec2(160, 665)) << "through the door";
        TearDown();
    }
}

TEST_F(OverloadScreen, TheScreenLeavesItsKeysToTheHostWhileTheReviewIsOpen)
{
    open_at("heartbeat", 0);
    click("继续这段记忆");
    // The handle is taken before the keys, because Escape may lead the host to take the screen
    // away. The final check accepts a screen that is gone, one out of the tree, or one still
    // running; only a screen that paused itself fails.
    Handle<Control> shown = rain().overload_screen;
    rain().review_active = true;
    key(Key::Space);
    EXPECT_EQ(model().taps, 0);
    key(Key::Escape);
    auto* still = dynamic_cast<OverloadChapter*>(shown.get());
    EXPECT_TRUE(!still || !still->is_inside_tree() || !still->paused) << "the screen left Escape alone";
}

TEST_F(OverloadScreen, SpaceWithAFocusedButtonIsTheScreensKey)
{
    open_at("arrival");
    PlainButton* go = button("继续");
    ASSERT_NE(go, nullptr);
    go->grab_focus();
    // The gate is passed first. If the key reached both the screen and the focused button, the
    // same press would be handled twice.
    wait_beat();
    key(Key::Space);
    EXPECT_EQ(model().beat, 1) << "one beat: the focused button never saw the key";
    // The rebuild gave the focus back to the same button.
    ASSERT_NE(button("继续"), nullptr);
    EXPECT_TRUE(button("继续")->has_focus());
    wait_beat();
    // The wait before it has opened the beat's gate, so the echo mark is the only thing that can
    // hold this key back.
    key(Key::Space, true);
    EXPECT_EQ(model().beat, 1) << "a held key's repeat advances nothing";
    TearDown();

    open_at("heartbeat", 1);
    click("继续这段记忆");
    PlainButton* pause = button("暂停");
    ASSERT_NE(pause, nullptr);
    // Focus sits on the pause switch: if space went to the button, the stage would pause and the
    // tap would be lost.
    pause->grab_focus();
    key(Key::Space);
    EXPECT_EQ(model().taps, 2);
    EXPECT_FALSE(screen()->paused);
    EXPECT_TRUE(button("暂停")->has_focus()) << "focus given back by key";
    // Paused, space is left to the focused button ("继续" takes it).
    click("暂停");
    ASSERT_TRUE(screen()->paused);
    // Longer than the interval in which a second tap is ignored, so an unchanged count shows that
    // space went to the button and was not merely dropped as too early.
    run_for(0.7);
    button("继续")->grab_focus();
    key(Key::Space);
    EXPECT_EQ(model().taps, 2);
    EXPECT_FALSE(screen()->paused) << "the focused switch resumed";
}

// ---- focus loss and the pause ---------------------------------------------------------------------------

TEST_F(OverloadScreen, FocusLossPausesATimedStageAndOnlySilencesTheOthers)
{
    for (SystemEvent event : {SystemEvent::FocusOut, SystemEvent::Pause}) {
        open_at("surge");
        click("继续这段记忆");
        run_for(1.0);
        double at = screen()->stage_clock;
        tree->notify_system(event);
        EXPECT_TRUE(screen()->paused);
        EXPECT_TRUE(shows("已暂停，进度已保存"));
        run_for(1.0);
        EXPECT_DOUBLE_EQ(screen()->stage_clock, at) << "the clock is frozen";
        TearDown();
    }
    open_at("routing", 0, true);
    // The routing is silent until something is auditioned, so a sound is started by hand;
    // otherwise the silence checked below would prove nothing.
    screen()->audio->heartbeat(); // something playing
    ASSERT_TRUE(any_sound_playing());
    tree->notify_system(SystemEvent::FocusOut);
    EXPECT_FALSE(screen()->paused);
    EXPECT_FALSE(any_sound_playing());
    TearDown();

    open_at("etch", 0, true);
    click("继续这段记忆");
    // Starts the hold directly, without input, so the release seen after the focus loss cannot
    // come from a button being let go.
    screen()->begin_hold("button");
    ASSERT_TRUE(screen()->held);
    tree->notify_system(SystemEvent::FocusOut);
    EXPECT_FALSE(screen()->held);
    EXPECT_TRUE(screen()->paused);
}

TEST_F(OverloadScreen, ThePauseEndsAHoldAndIsSaved)
{
    open_at("etch", 1, true);
    click("继续这段记忆");
    PlainButton* hold = button("按住盘沿刻录");
    ASSERT_NE(hold, nullptr);
    Vec2 at = hold->to_viewport(hold->local_rect().center());
    InputEvent m;
    m.kind = InputKind::MouseMotion;
    m.position = at;
    app->push_input(m);
    // Press and release are sent in separate frames here, since a tap would start and end the hold
    // before it could be seen.
    mouse(at, true);
    step();
    EXPECT_TRUE(screen()->held);
    EXPECT_EQ(screen()->hold_source, "button");
    mouse(at, false);
    step();
    EXPECT_FALSE(screen()->held) << "let go";
    key(Key::Space);
    EXPECT_FALSE(screen()->held) << "space held and let go";
    // key() sends the release together with the press, so a hold that is still running for the
    // pause to end has to be started by hand.
    screen()->begin_hold("space");
    click("暂停");
    EXPECT_FALSE(screen()->held);
    EXPECT_EQ(saved().muted, host->audio->muted);
}

// ---- the doorbell ----------------------------------------------------------------------------------------

TEST_F(OverloadScreen, TheDoorbellRingsOnceOnEachEntryIntoTheThreshold)
{
    open_at("surge");
    click("继续这段记忆");
    ASSERT_NE(screen()->doorbell, nullptr);
    ASSERT_TRUE(screen()->doorbell->has_stream());
    EXPECT_DOUBLE_EQ(screen()->doorbell->volume_db(), -10.0);
    EXPECT_FALSE(screen()->doorbell->is_looping());
    // Ends the swell by the model's rule at once instead of running its 28 s; commit() then saves,
    // rebuilds and notices the new stage.
    model().surge_finished();
    screen()->commit();
    EXPECT_TRUE(doorbell_playing());
    EXPECT_EQ(saved().overload.stage, "threshold");
    step(10);
    double position = screen()->doorbell->position();
    EXPECT_GT(position, 0.0);
    // No frame runs between the two readings, so an equal position means that the bell neither
    // started over nor stopped.
    screen()->commit(); // no change of stage: no new ring
    EXPECT_DOUBLE_EQ(screen()->doorbell->position(), position);
    // stop_audio (the chapter's stop) silences it.
    rain().stop();
    EXPECT_FALSE(doorbell_playing());
    // Out to the retreat and back: it rings again; focus loss stops it.
    click("拔出唱针");
    EXPECT_FALSE(doorbell_playing());
    click("回到转盘前");
    EXPECT_TRUE(doorbell_playing());
    tree->notify_system(SystemEvent::FocusOut);
    EXPECT_FALSE(doorbell_playing());
    // The file plays to its end once and stops.
    click("继续这段记忆");
    // The focus loss had paused the threshold, which is why the stage was resumed first. Going out
    // and back makes a new entry and so a new ring.
    click("拔出唱针");
    click("回到转盘前");
    run_for(screen()->doorbell->length() + 0.2, 0.1);
    EXPECT_FALSE(doorbell_playing());
}

// ---- narration, the photo, the review and labels ---------------------------------------------------------

TEST_F(OverloadScreen, TheStagesFirstNarrationSlidesUpUnlessMotionIsReduced)
{
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        open_at("lake");
        host->preferences->reduced_motion = reduced;
        click("放下唱针");
        Label* line = screen()->narration_label.get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(flat(line->text()), std::string(OverloadChapter::AWAKENING[0]));
        if (!reduced) {
            // The click has already run one frame of the slide, so the line is no longer at its
            // start of 544 + 12 = 556 but must still be more than half the way from rest.
            EXPECT_GT(line->position().y, 544.0f + 6.0f) << "starts about 12 units lower";
            EXPECT_LE(line->position().y, 544.0f + 12.0f);
        } else {
            EXPECT_FLOAT_EQ(line->position().y, 544.0f);
        }
        // By now the slide is over, and with reduced motion the line has simply stayed at 544.
        run_for(0.4);
        EXPECT_FLOAT_EQ(screen()->narration_label->position().y, 544.0f);
        // A later beat's line, built long after the stage began, stands still.
        wait_beat();
        key(Key::Space);
        EXPECT_FLOAT_EQ(screen()->narration_label->position().y, 544.0f);
        EXPECT_EQ(flat(screen()->narration_label->text()), std::string(OverloadChapter::AWAKENING[1]));
        TearDown();
    }
}

TEST_F(OverloadScreen, NarrationAndThePhotosBackEnterTheReview)
{
    open_at("needle");
    auto reviewed = [this](const std::string& text) {
        return std::count_if(rain().rewind.readings.begin(), rain().rewind.readings.end(),
                             [&](const PuzzleRewind::Reading& r) { return r.text == text && r.view == "overload"; });
    };
    EXPECT_GE(reviewed(std::string(OverloadChapter::NEEDLE_LINE)), 1);
    TearDown();

    open_at("contents");
    click("翻看照片背面");
    // The inscription and the clue are stored as one reading, and the flip must add it exactly
    // once.
    EXPECT_EQ(
        reviewed(std::string(OverloadChapter::PHOTO_INSCRIPTION) + "\n" + std::string(OverloadChapter::PHOTO_CLUE)), 1);
    EXPECT_NEAR(screen()->scene_motion, 1.0 - STEP_S / OverloadChapter::SCENE_SETTLE_S, 1e-9)
        << "set to 1 by the flip, falling since over the click's frame";
    click("翻回正面");
    EXPECT_FALSE(screen()->photo_back_visible);
    // Turning the photo back hides the clue but does not take back the progress that opens the
    // box.
    EXPECT_TRUE(model().photo_seen) << "seen stays seen";
    EXPECT_FALSE(shows(std::string(OverloadChapter::PHOTO_CLUE)));
}

TEST_F(OverloadScreen, ThePhotoNoteHidesTheFeedbackInTheRings)
{
    open_at("rings", 0, true);
    // Turning the middle ring from 6 to 7 gives feedback, so there is a visible label for the note
    // to hide.
    screen()->turn_ring(1, 1);
    ASSERT_TRUE(screen()->hint_label->is_visible());
    click("翻看压痕");
    EXPECT_TRUE(screen()->note_open);
    EXPECT_FALSE(screen()->hint_label->is_visible());
    EXPECT_NE(button("收起照片"), nullptr);
    click("收起照片");
    EXPECT_TRUE(screen()->hint_label->is_visible());
    // Leaving and coming back keeps the rings where they were.
    rain().show("room");
    step();
    rain().show("overload");
    step();
    EXPECT_EQ(model().rings, (std::array<int, 3>{3, 7, 1}));
    // The returning screen draws the ring at its stored place at once; it does not ease there from
    // the opening position.
    EXPECT_DOUBLE_EQ(screen()->ring_display[1], 7.0);
    EXPECT_DOUBLE_EQ(screen()->ring_target[1], 7.0);
}

TEST_F(OverloadScreen, DrawnRingsEaseTowardTheirTargetsAndJumpUnderReducedMotion)
{
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        open_at("rings", 0, true);
        host->preferences->reduced_motion = reduced;
        screen()->turn_ring(0, -1); // 3 → 2
        EXPECT_DOUBLE_EQ(screen()->ring_target[0], 2.0);
        if (reduced) {
            EXPECT_DOUBLE_EQ(screen()->ring_display[0], 2.0);
        } else {
            // turn_ring moves the target only and no frame has run yet, so the drawn ring is still
            // at its old place.
            EXPECT_DOUBLE_EQ(screen()->ring_display[0], 3.0);
            step();
            // Each frame covers the share 1 - exp(-20 dt) of what is left. The distance is 1, so
            // at 60 frames a second the first step is about 0.283 and the ring is drawn near
            // 2.717.
            double expected = 3.0 - (1.0 - std::exp(-20.0 * STEP_S));
            EXPECT_NEAR(screen()->ring_display[0], expected, 1e-9);
            run_for(0.5);
            EXPECT_NEAR(screen()->ring_display[0], 2.0, 1e-3);
        }
        TearDown();
    }
}

TEST_F(OverloadScreen, LabelsFitTheirBoxesInEveryStageAndOnTheCards)
{
    // Measures the text with the label's own font and size instead of relying on the label's
    // fitting. Lines are split at the breaks already in the text, so a line that should have been
    // wrapped shows up as too wide.
    auto check = [this](const std::string& where) {
        for (FitLabel* l : labels()) {
            const std::string& text = l->text();
            if (text.empty())
                continue;
            int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            std::shared_ptr<Font> shown = l->font();
            ASSERT_NE(shown, nullptr);
            const Font& font = *shown;
            // The gap of 2 units lies between lines only: three lines take three line heights and
            // 4 units.
            float height = lines * font.line_height(l->font_size()) + 2.0f * (lines - 1);
            EXPECT_LE(height, l->size().y + 0.5f) << where << ": " << flat(text);
            std::size_t start = 0;
            // The end is included so that a text closing with a line break still has its last,
            // empty line measured; substr accepts a start equal to the size.
            while (start <= text.size()) {
                std::size_t end = text.find('\n', start);
                std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                EXPECT_LE(font.measure(line, l->font_size()), l->size().x) << where << ": " << line;
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            EXPECT_GE(l->font_size(), 14.0f);
        }
    };
    for (std::string_view name : Overload::STAGES) {
        const std::string stage(name);
        SCOPED_TRACE(stage);
        // The two narrated stages are opened on their last beat, the others at their beginning.
        // Lesson keys are left out, so the cards are open and their labels are measured as well.
        int progress = stage == "arrival" ? 2 : stage == "awakening" ? 4 : 0;
        open_at(stage, progress);
        check(stage);
        if (stage == "contents") {
            click("翻看照片背面");
            check("photo back");
        }
        TearDown();
    }
}

TEST_F(OverloadScreen, ABeatOrStepOutOfRangeShowsNoTextInsteadOfReadingPastItsTable)
{
    open_at("arrival");
    model().beat = 7; // only a hand-made model: the save's checks keep it in range
    screen()->rebuild();
    // No label is made at all for a beat without a text, as opposed to an empty one.
    EXPECT_EQ(screen()->narration_label.get(), nullptr);
    EXPECT_NE(button_at(Vec2(938, 628)), nullptr) << "the beat can still be left";
    model() = test::overload_at("seal");
    // -1 and 9 lie on either side of the sealing texts, so both ends of the range check are tried.
    model().seal_step = -1;
    screen()->rebuild();
    EXPECT_EQ(screen()->narration_label.get(), nullptr);
    model().seal_step = 9;
    screen()->rebuild();
    EXPECT_EQ(screen()->narration_label.get(), nullptr);
}

TEST_F(OverloadScreen, TheSoundSwitchFlipsTheMuteAndPersists)
{
    open_at("routing", 0, true);
    ASSERT_FALSE(host->audio->muted);
    // The caption names what a press will do, not the present state, so it changes after each
    // press and the second click has to look for the other one.
    click("关闭声音");
    EXPECT_TRUE(host->audio->muted);
    EXPECT_TRUE(saved().muted);
    click("开启声音");
    EXPECT_FALSE(host->audio->muted);
    EXPECT_FALSE(saved().muted);
}

TEST_F(OverloadScreen, TheClimaxStillPlaysOnTheSharedBase)
{
    // The overload screen overrides every step: the climax's own view is untouched by it.
    open_at("waiting");
    rain().model.flags["tag"] = true;
    rain().show("climax");
    step(2);
    EXPECT_EQ(host->page, "rain_climax");
    // Showing another view has let go of the overload screen; the handle reads null instead of
    // pointing at the old one.
    EXPECT_EQ(rain().overload_screen.get(), nullptr);
    rain().show("overload");
    step(2);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->name(), "OverloadChapter");
    // The member is read through the base class by name. It stays null because the overload keeps
    // its own model in the chapter, so code shared with the climax must not count on it here.
    EXPECT_EQ(screen()->MemoryClimax::state, nullptr) << "the climax's model is not the overload's";
}

// ---- the clocks of the timed stages ---------------------------------------------------------------

class OverloadClocks : public test::OverloadInput {
protected:
    // The arrow's caption is the same for the three rings, so the row decides: the outer ring is
    // at y 211 and the middle one 99 units lower, at 310.
    PlainButton* button_at_middle_right()
    {
        for (const auto& c : screen()->ui->children())
            if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == "→" && b->position().y == 211 + 99)
                return b;
        return nullptr;
    }
};

TEST_F(OverloadClocks, TheSwellReachesTheThresholdAfterTwentyEightUnpausedSecondsAndRingsOnce)
{
    open_at("surge");
    resume();
    // The runs add up from the resume: 26.4 and 26.6 s lie on either side of the silence at 26.5
    // s, 27.9 and 28.05 s on either side of the change at 28 s.
    run_for(26.4);
    EXPECT_EQ(screen()->audio->active, "overload");
    run_for(0.2);
    EXPECT_TRUE(screen()->audio->active.empty()) << "silent from 26.5 s";
    run_for(1.3);
    EXPECT_EQ(model().stage, "surge");
    run_for(0.15);
    EXPECT_EQ(model().stage, "threshold");
    EXPECT_EQ(saved().overload.stage, "threshold");
    ASSERT_NE(screen()->doorbell, nullptr);
    EXPECT_TRUE(screen()->doorbell->is_playing());
    // The threshold has no end of its own: three more seconds pass and it still waits for the
    // player's choice.
    run_for(3.0);
    EXPECT_EQ(model().stage, "threshold");
}

TEST_F(OverloadClocks, APauseAtTenSecondsOfAnyLengthLeavesEighteenSecondsAfterResuming)
{
    // One pause is short and the other longer than the whole swell, so a clock that went on
    // counting would end the stage during the second.
    for (double pause : {0.5, 42.0}) {
        SCOPED_TRACE(pause);
        open_at("surge");
        resume();
        run_for(10.0);
        // In this fixture the second argument is the press or the release, so one stroke takes two
        // calls.
        key(Key::Escape, true);
        key(Key::Escape, false);
        ASSERT_TRUE(screen()->paused);
        run_for(pause);
        EXPECT_EQ(model().stage, "surge");
        click("继续这段记忆");
        // 10 + 17.85 s is 27.85 s, just before the end of the swell; the next 0.2 s pass it at
        // 28.05 s.
        run_for(17.85);
        EXPECT_EQ(model().stage, "surge");
        run_for(0.2);
        EXPECT_EQ(model().stage, "threshold");
        TearDown();
    }
}

TEST_F(OverloadClocks, TheDevelopmentTakesSixSecondsAndOpensTheRoutingCard)
{
    // The last argument leaves the lesson keys out of the save, so the routing that follows has a
    // card to open.
    open_at("develop", 0, test::DESKTOP, false);
    resume();
    EXPECT_EQ(screen()->audio->active, "heart") << "the heartbeat goes on under the films";
    run_for(5.9);
    EXPECT_EQ(model().stage, "develop");
    // 5.9 s was still inside the six seconds; this brings the clock to 6.05 s.
    run_for(0.15);
    EXPECT_EQ(model().stage, "routing");
    EXPECT_TRUE(screen()->lesson_open) << "its key is missing";
    EXPECT_EQ(saved().overload.stage, "routing");
}

TEST_F(OverloadClocks, TheWaitingMarksTheRecordedChapterOnceWithItsNote)
{
    open_at("waiting");
    EXPECT_TRUE(rain().model.has("overload_recorded"));
    EXPECT_EQ(rain().model.notes["overload_recorded"], std::string(OverloadChapter::RECORDED_NOTE));
    RainState on_disk = saved();
    EXPECT_TRUE(on_disk.has("overload_recorded"));
    EXPECT_EQ(on_disk.overload.stage, "waiting");
    // Later frames and a later visit leave the note as it was.
    rain().model.notes["overload_recorded"] = "kept";
    // The note now holds a text that the chapter would not write itself, so marking it a second
    // time, in a frame or on the return, would overwrite it and be seen.
    run_for(1.0);
    rain().show("room");
    run_for(1.0);
    rain().show("overload");
    run_for(1.0);
    EXPECT_EQ(rain().model.notes["overload_recorded"], "kept");
}

TEST_F(OverloadClocks, TheRingsEaseTowardUnwrappedTargetsOrJumpUnderReducedMotion)
{
    open_at("rings");
    PlainButton* right = nullptr;
    for (const auto& c : screen()->ui->children())
        if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == "→" && b->position().y == 211 + 99)
            right = b;
    ASSERT_NE(right, nullptr);
    click(right); // the middle ring, 6 to 7
    run_for(1.0);
    click(button_at_middle_right());
    EXPECT_EQ(model().rings[1], 0);
    // The model wraps to 0 but the target counts on to 8, so the drawn ring moves one place
    // forward instead of seven back.
    EXPECT_DOUBLE_EQ(screen()->ring_target[1], 8.0) << "from 7 to 0 goes forward";
    step(3);
    EXPECT_GT(screen()->ring_display[1], 7.0);
    // Three frames cover 1 - exp(-1) of the step, which puts the ring near 7.63, clearly between
    // the two places.
    EXPECT_LT(screen()->ring_display[1], 8.0);
    run_for(1.0);
    EXPECT_NEAR(screen()->ring_display[1], 8.0, 1e-3);
    host->preferences->reduced_motion = true;
    click(button_at_middle_right());
    // The target goes on from 8 to 9 while the model moves from 0 to 1; with reduced motion the
    // drawn ring takes it without easing.
    EXPECT_DOUBLE_EQ(screen()->ring_display[1], 9.0) << "at once";
}

} // namespace
} // namespace qm
