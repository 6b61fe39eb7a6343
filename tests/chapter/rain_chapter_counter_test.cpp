// The counter's views on the headless host with a fixed-step clock: the room's hotspots by
// the chapter's flags, the lift and the intro lines, the way into the overload chapter, the
// parcel's rows and step buttons (by pointer and by keyboard), the mended refusal, the
// photo's front and back with its lesson, the two reading views, and a new player's first
// minutes with the room's and the parcel's lessons.
#include "chapter/rain_chapter.h"

#include "chapter/counter_lines.h"
#include "chapter/parcel_steps.h"
#include "chapter/rain_geometry.h"
#include "ui/carry.h"
#include "engine/widgets/label.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

// Fixture that starts each test with a chapter already past its opening and standing in the room.
// Tests change the state through at(), find controls by their visible text among the overlay's
// direct children, then press them with queued input. The lookups return plain pointers the
// overlay still owns, so look a control up again after a view change instead of keeping the
// pointer.
class Counter : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        // true begins a new game here; the tests that resume a save build a second chapter and
        // call start(false).
        ASSERT_TRUE(rain().start(true));
        step(3); // the opening hands over to the room
        // A fatal failure in SetUp keeps the test body from running, so no test starts from a
        // different view.
        ASSERT_EQ(rain().view, "room");
    }
    RainChapter& rain() { return *host->rain; }

    // The chapter's state set to `flags`, then `view` shown.
    void at(std::vector<const char*> flags, const std::string& view)
    {
        // Only the flags are emptied. Notes, the event log, the readings and the overload stage
        // carry over from one table row to the next, so a test that counts them must allow for
        // earlier rows.
        rain().model.flags.clear();
        for (const char* f : flags)
            rain().model.flags[f] = true;
        // Keeps the step count in line with the flag: 3 with "parcel", 0 without. A test that
        // needs step 1 or 2 on a shut parcel has to set the state itself instead of calling this.
        rain().model.parcel_step = rain().model.has("parcel") ? 3 : 0;
        rain().show(view);
        step(1);
    }

    // Keeps the overlay's child order, which the room tests compare exactly.
    std::vector<ObjectHit*> hotspots()
    {
        std::vector<ObjectHit*> out;
        for (const auto& child : host->overlay->children())
            if (auto* h = dynamic_cast<ObjectHit*>(child.get()))
                out.push_back(h);
        return out;
    }
    std::vector<std::string> hotspot_captions()
    {
        std::vector<std::string> out;
        for (ObjectHit* h : hotspots())
            out.push_back(h->caption);
        return out;
    }
    // Returns the first match, or null when no hotspot has the caption, so tests also use it to
    // prove that one is absent.
    ObjectHit* hotspot(const std::string& caption)
    {
        for (ObjectHit* h : hotspots())
            if (h->caption == caption)
                return h;
        return nullptr;
    }
    // Matches the exact button text and returns null when there is none; a label with the same
    // text is not found, because the cast filters by type.
    ActionButton* button(const std::string& text)
    {
        for (const auto& child : host->overlay->children())
            if (auto* b = dynamic_cast<ActionButton*>(child.get()); b && b->text() == text)
                return b;
        return nullptr;
    }
    // The label showing `text`, the view's own before the heading's (the lowest one).
    Label* label(const std::string& text)
    {
        // y grows downwards, so the larger y is the lower label. With the same text at y 100 and y
        // 246, the one at 246 is returned; on equal y the first child stays.
        Label* found = nullptr;
        for (const auto& child : host->overlay->children())
            if (auto* l = dynamic_cast<Label*>(child.get()); l && l->text() == text)
                if (!found || l->position().y > found->position().y)
                    found = l;
        return found;
    }

    // Takes a point in the overlay's design space and converts it to viewport space, the space the
    // queued event's position is given in.
    InputEvent mouse(InputKind kind, Vec2 design, bool down)
    {
        InputEvent e;
        e.kind = kind;
        e.position = host->overlay->to_viewport(design);
        // Motion events leave the button fields at their defaults. What tells a drag from a hover
        // is the mask below, which holds the left bit while `down` is true.
        if (kind == InputKind::MouseButton) {
            e.button = MouseButton::Left;
            e.pressed = down;
        }
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        return e;
    }
    // The page transition of the last view change has finished (it swallows presses).
    void door_idle()
    {
        // Bounded at 120 steps, so a transition that never ends fails the assertion below instead
        // of hanging the run.
        for (int i = 0; i < 120 && host->carry->busy; ++i)
            step(1);
        ASSERT_FALSE(host->carry->busy);
    }
    // A real click at a design point, through the App's input queue and the door.
    void click_at(Vec2 design)
    {
        door_idle();
        // The motion comes first so that the pointer is already over the target when the press
        // arrives. The three events are queued together and handed over with one step.
        app->push_input(mouse(InputKind::MouseMotion, design, false));
        app->push_input(mouse(InputKind::MouseButton, design, true));
        app->push_input(mouse(InputKind::MouseButton, design, false));
        step(1);
    }
    void click(Control* c)
    {
        // A missing control becomes a test failure here, not a null dereference, so callers can
        // pass a lookup's result straight in.
        ASSERT_NE(c, nullptr);
        // The control's centre goes through viewport space back to the overlay's space, because
        // click_at expects a design point.
        click_at(host->overlay->to_local(c->to_viewport(c->local_rect().center())));
    }
    // A drag from `from` to `to` in a few motion events.
    void drag(Vec2 from, Vec2 to)
    {
        door_idle();
        app->push_input(mouse(InputKind::MouseMotion, from, false));
        app->push_input(mouse(InputKind::MouseButton, from, true));
        // Moves at quarters of the way with the button held. From x 642 to 746 the events land at
        // 668, 694, 720 and 746, so the release below happens where the last motion ended.
        for (int k = 1; k <= 4; ++k)
            app->push_input(mouse(InputKind::MouseMotion, Vec2::lerp(from, to, static_cast<float>(k) / 4), true));
        app->push_input(mouse(InputKind::MouseButton, to, false));
        step(1);
    }
    // Lets a timed transition run out and its commit show the next view.
    void settle(double seconds = 1.2) { run_for(seconds); }

    // Counts exact matches, so a line logged at the press and again at the commit gives 2.
    int logged(const std::string& text)
    {
        return static_cast<int>(std::count_if(rain().model.event_log.begin(), rain().model.event_log.end(),
                                              [&](const RainState::Event& e) { return e.text == text; }));
    }
    // True once the review holds this exact text as a reading; it says nothing about how often or
    // in which view it was read.
    bool read(const std::string& text)
    {
        return std::any_of(rain().rewind.readings.begin(), rain().rewind.readings.end(),
                           [&](const PuzzleRewind::Reading& r) { return r.text == text; });
    }
    // Loads a separate state from the chapter's own path, so the checks see what was written to
    // the file and not what is in memory. A failed load is reported, but the state is still
    // returned.
    RainState on_disk()
    {
        RainState saved;
        saved.path = rain().model.path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }
    // The title of the lesson card shown, empty when none is.
    std::string card() { return testing_support::lesson_card(rain()); }
    // The view's own rules: no lesson card holds back what the test presses.
    void finish_lessons() { testing_support::finish_lessons(rain()); }
};

// ---- the room --------------------------------------------------------------------------------

TEST_F(Counter, RoomHotspotsFollowTheFlagsInTheirOrder)
{
    const std::vector<std::string> always = {"查看唱机", "查看旧柜", "查看书架", "查看风铃", "翻看寄存单"};
    struct Row {
        const char* what;
        std::vector<const char*> flags;
        std::vector<std::string> first; // the hotspots before the five that are always there
        bool memory;                    // "沿着声音想起" after them
    };
    // "沿着声音想起" needs "joined" without "returned", so it shows in the joined row and is gone in the
    // next. "filed" swaps "收好唱片" for "重看归档". The last row shows that "tag" alone adds nothing
    // while "parcel" is missing.
    const std::vector<Row> rows = {
        {"fresh", {}, {"拿起湿纸包裹"}, false},
        {"lifted", {"lifted"}, {"查看包裹"}, false},
        {"opened", {"lifted", "parcel"}, {"查看木盒", "查看照片", "查看纸条"}, false},
        {"second record found",
         {"lifted", "parcel", "second"},
         {"查看木盒", "查看照片", "查看纸条", "处理第二张"},
         false},
        {"joined", {"lifted", "parcel", "second", "joined"}, {"查看木盒", "查看照片", "查看纸条", "处理第二张"}, true},
        {"returned",
         {"lifted", "parcel", "second", "joined", "returned"},
         {"查看木盒", "查看照片", "查看纸条", "处理第二张"},
         false},
        {"tag",
         {"lifted", "parcel", "second", "joined", "returned", "tag"},
         {"查看木盒", "查看照片", "查看纸条", "处理第二张", "收好唱片"},
         false},
        {"filed",
         {"lifted", "parcel", "second", "joined", "returned", "tag", "filed"},
         {"查看木盒", "查看照片", "查看纸条", "处理第二张", "重看归档"},
         false},
        {"tag without the parcel (an edited save)", {"tag", "joined"}, {"拿起湿纸包裹"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        at(row.flags, "room");
        std::vector<std::string> expected = row.first;
        expected.insert(expected.end(), always.begin(), always.end());
        if (row.memory)
            expected.push_back("沿着声音想起");
        // Compares whole lists, so an extra, missing or reordered hotspot fails. The order matters
        // because it decides which of two overlapping hotspots takes a press.
        EXPECT_EQ(hotspot_captions(), expected);
    }
    // The comma operator shows the fresh room first and then looks the hotspot up, so the pointer
    // belongs to the view just shown.
    ObjectHit* lift = (at({}, "room"), hotspot("拿起湿纸包裹"));
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->kind, "take");
    // Spans x 580 to 758 and y 601 to 632. The new player's test clicks the fixed point (660, 615)
    // inside it, so moving this rect means checking that point too.
    EXPECT_EQ(lift->rect(), Rect2(580, 601, 178, 31));
    ObjectHit* bell = hotspot("查看风铃");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->rect(), Rect2(170, 115, 43, 99));
    EXPECT_EQ(bell->outline.size(), 5u);
    EXPECT_EQ(bell->kind, "inspect");
}

TEST_F(Counter, WhereHotspotsOverlapTheLaterOneTakesThePress)
{
    struct Row {
        std::vector<const char*> flags;
        Vec2 point;
        const char* shown;
    };
    // The same point is pressed under different flags to show which hotspot wins. (1000, 550)
    // opens the letter until "second" adds the repair hotspot on top, and (350, 550) opens the
    // memory only until "returned" removes that hotspot.
    const std::vector<Row> rows = {
        {{"lifted", "parcel", "second"}, Vec2(1000, 550), "repair"}, // inside "查看纸条" too
        {{"lifted", "parcel"}, Vec2(1000, 550), "letter"},
        {{"lifted", "parcel", "second", "joined"}, Vec2(350, 550), "memory"}, // inside "查看唱机" too
        {{"lifted", "parcel", "second", "joined", "returned"}, Vec2(350, 550), "player"},
        {{"lifted", "parcel"}, Vec2(190, 160), "bell"},
        {{"lifted", "parcel"}, Vec2(1150, 540), "ledger"},
        {{"lifted", "parcel"}, Vec2(440, 400), "cabinet"},
        {{"lifted", "parcel"}, Vec2(1000, 270), "shelf"},
        {{"lifted", "parcel", "tag"}, Vec2(850, 605), "climax"}, // the file view's gate
        {{"lifted", "parcel", "tag", "filed"}, Vec2(850, 605), "ending"},
        {{"lifted"}, Vec2(660, 540), "parcel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        at(row.flags, "room");
        // Pressed by point and not by caption: a lookup by caption would pick the hotspot itself
        // and aim at its centre, which would not test the overlap.
        click_at(row.point);
        EXPECT_EQ(rain().view, row.shown);
        rain().show("room");
        step(1);
    }
}

// The same hotspot exists in both states; only the "parcel" flag decides whether the press gives a
// line of text and stays in the room or opens the player.
TEST_F(Counter, TheTurntableOnlySpeaksBeforeTheParcelIsOpen)
{
    at({"lifted"}, "room");
    click(hotspot("查看唱机"));
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(rain().report_text, "柜台下方还有物品未调查。");
    at({"lifted", "parcel"}, "room");
    click(hotspot("查看唱机"));
    EXPECT_EQ(rain().view, "player");
}

// The lift has two stages. The press logs the action and starts the motion; the commit at its end
// sets the flag, saves and changes the view. The checks before and after settle() keep the two
// apart.
TEST_F(Counter, OneClickLiftsTheParcelAndShowsItsView)
{
    at({"intro_seen"}, "room");
    click(hotspot("拿起湿纸包裹"));
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "lift");
    EXPECT_EQ(logged("拿起湿纸包裹"), 1);
    EXPECT_FALSE(rain().model.has("lifted")) << "the flag comes with the commit";
    run_for(0.5);
    // A wide band around the middle of the motion, so that small changes to its length or easing
    // do not break the test, while a motion that jumps to its end does.
    EXPECT_GT(rain().phase, 0.2);
    EXPECT_LT(rain().phase, 0.8);
    EXPECT_EQ(rain().view, "room");
    // Together with the 0.5 seconds above this makes 1.2, the default of settle(), enough for the
    // lift to finish.
    settle(0.7);
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_TRUE(rain().model.has("lifted"));
    // Uses count() because operator[] would add an empty entry to the notes while looking.
    EXPECT_EQ(rain().model.notes.count("lifted"), 0u) << "no note";
    EXPECT_TRUE(on_disk().has("lifted"));
    EXPECT_EQ(rain().report_text, "柜台下多了一个包裹。");
    EXPECT_TRUE(read("柜台下多了一个包裹。"));
}

TEST_F(Counter, TheParcelIsLiftedFromTheKeyboardToo)
{
    at({"intro_seen"}, "room");
    ObjectHit* lift = hotspot("拿起湿纸包裹");
    ASSERT_NE(lift, nullptr);
    // Enter goes to the focused control, so the focus has to be taken before the key is queued. No
    // pointer event is sent in this test.
    lift->grab_focus();
    InputEvent enter;
    enter.kind = InputKind::Key;
    enter.key = Key::Enter;
    enter.pressed = true;
    app->push_input(enter);
    step(1);
    EXPECT_EQ(rain().motion, "lift");
    settle(1.2);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_TRUE(rain().model.has("lifted"));
}

TEST_F(Counter, ASaveEditedToEachStageContinuesIntoThatStagesRoom)
{
    struct Row {
        std::vector<const char*> flags;
        int parcel_step;
        std::vector<std::string> counter; // the hotspots on and under the counter
    };
    // The step count is written next to the flags because a save holds both. The second row is a
    // parcel that is lifted but still shut, with two of its three steps done.
    const std::vector<Row> rows = {
        {{"intro_seen"}, 0, {"拿起湿纸包裹"}},
        {{"intro_seen", "lifted"}, 2, {"查看包裹"}},
        {{"intro_seen", "lifted", "parcel"}, 3, {"查看木盒", "查看照片", "查看纸条"}},
        {{"intro_seen", "lifted", "parcel", "second"}, 3, {"查看木盒", "查看照片", "查看纸条", "处理第二张"}},
        {{"intro_seen", "lifted", "parcel", "second", "repaired", "tag"},
         3,
         {"查看木盒", "查看照片", "查看纸条", "处理第二张", "收好唱片"}},
        {{"intro_seen", "lifted", "parcel", "second", "repaired", "tag", "filed"},
         3,
         {"查看木盒", "查看照片", "查看纸条", "处理第二张", "重看归档"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter.back());
        RainState edited;
        // Sharing the running chapter's path makes save() overwrite its file, which is the file
        // the next chapter loads.
        edited.path = rain().model.path;
        for (const char* f : row.flags)
            edited.flags[f] = true;
        edited.parcel_step = row.parcel_step;
        edited.view = "room";
        ASSERT_TRUE(edited.save());
        // The new chapter is built before the old one is destroyed, and it takes up the edited
        // state only in start(false) below.
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(rain().start(false));
        step(1);
        ASSERT_EQ(rain().view, "room");
        std::vector<std::string> shown = hotspot_captions();
        // Cuts the list to the part under test. In the first row one caption is kept of the six
        // shown; if too few were shown, resize would pad with empty strings and the comparison
        // would fail.
        shown.resize(row.counter.size());
        EXPECT_EQ(shown, row.counter);
        // Checks both ways: the button must be there with "filed" and must be absent without it.
        EXPECT_EQ(button("午后的新包裹") != nullptr, rain().model.has("filed"));
    }
}

TEST_F(Counter, TheIntroLinesFollowWhetherTheOpeningWasSeen)
{
    struct Row {
        std::vector<const char*> flags;
        const char* guide;
        const char* said;
    };
    // The third row expects an empty report, so showing the room must also clear the line left by
    // the row before it.
    const std::vector<Row> rows = {
        {{}, "打烊之前", "打烊关灯前，柜台下方出现了一个浸湿的包裹。"},
        {{"intro_seen"}, "柜台下方有一个浸湿的包裹，点击拿取", "点击柜台下方的包裹进行调查。"},
        {{"intro_seen", "lifted"}, "拉开包裹右侧露出的短绳头", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.guide);
        at(row.flags, "room");
        ASSERT_TRUE(rain().guide);
        EXPECT_EQ(rain().guide->text(), row.guide);
        EXPECT_EQ(rain().report_text, row.said);
        // An empty line is not looked for among the readings, since nothing was said.
        if (*row.said) {
            EXPECT_TRUE(read(row.said));
        }
    }
}

TEST_F(Counter, OnceFiledTheRoomOffersTheOverloadByItsStage)
{
    at({"lifted", "parcel", "tag"}, "room");
    EXPECT_EQ(button("午后的新包裹"), nullptr) << "not before the filing";
    struct Row {
        const char* stage;
        const char* caption;
    };
    // "twine" and "sealed" share one caption, so the button tells a started overload from a
    // waiting one but not how far it has come.
    const std::vector<Row> rows = {{"arrival", "午后的新包裹"},
                                   {"waiting", "查看寄出的母盒"},
                                   {"twine", "继续，母盒里的记忆"},
                                   {"sealed", "继续，母盒里的记忆"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        EXPECT_EQ(RainChapter::overload_caption(row.stage), row.caption);
        // The stage is set before at() because at() shows the room at once and the button's
        // caption is chosen then. at() itself does not touch the stage.
        rain().model.overload.stage = row.stage;
        at({"lifted", "parcel", "tag", "filed"}, "room");
        ActionButton* b = button(row.caption);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect(), Rect2(83, 550, 400, 48));
    }
    // The loop above leaves the stage at "sealed", so it is put back before looking for the first
    // caption.
    rain().model.overload.stage = "arrival";
    at({"lifted", "parcel", "tag", "filed"}, "room");
    click(button("午后的新包裹"));
    EXPECT_EQ(rain().view, "overload");
}

// ---- the parcel ------------------------------------------------------------------------------------

TEST_F(Counter, TheParcelViewShowsTheNextStepsRow)
{
    struct Row {
        int parcel_step;
        const char* guide;
        const char* label;
        const char* caption;
    };
    const std::vector<Row> rows = {
        {0, "抓住短绳头，往右拉", "露出的短绳头", "拉出绳头"},
        {1, "抓住松开的绳圈，往下抽", "还套着的绳圈", "抽掉绳圈"},
        {2, "抓住上面的纸边，往上掀", "已经松开的纸边", "掀开湿纸"},
    };
    // Set directly instead of through the toggle, so the step button is there from the first show.
    rain().step_controls = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.parcel_step);
        // The state is built by hand because at() would put the step back to 0 for a parcel that
        // is not open yet.
        rain().model.flags.clear();
        rain().model.mark("lifted");
        rain().model.parcel_step = row.parcel_step;
        rain().show("parcel");
        // Read straight after show() without a step in between, so the guide and the controls must
        // be in place when show() returns.
        EXPECT_EQ(rain().guide->text(), row.guide);
        Label* l = label(row.label);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->position(), Vec2(94, 197));
        EXPECT_EQ(l->color(), ChapterDesign::MUTED);
        ActionButton* b = button(row.caption);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->treatment, "primary");
        EXPECT_EQ(b->rect(), Rect2(93, 555, 230, 48));
        EXPECT_NE(host->overlay->find_child("ParcelManipulation", false), nullptr);
    }
    // Opened: the four hotspots, and no pull layer or step controls.
    at({"lifted", "parcel"}, "parcel");
    EXPECT_EQ(hotspot_captions(), (std::vector<std::string>{"第一张唱片", "旧照片", "木盒", "读纸条"}));
    EXPECT_EQ(host->overlay->find_child("ParcelManipulation", false), nullptr);
    EXPECT_EQ(button("分步操作"), nullptr);
    EXPECT_EQ(button("收起操作"), nullptr);
    for (auto [caption, view] : {std::pair{"第一张唱片", "player"}, std::pair{"旧照片", "photo"},
                                 std::pair{"木盒", "box"}, std::pair{"读纸条", "letter"}}) {
        SCOPED_TRACE(caption);
        // Each click leaves the parcel view, so it is shown again before the next caption is
        // looked up.
        at({"lifted", "parcel"}, "parcel");
        click(hotspot(caption));
        EXPECT_EQ(rain().view, view);
    }
}

TEST_F(Counter, AResumedGameShowsTheStepItReached)
{
    rain().model.mark("lifted");
    rain().model.view = "parcel";
    // Takes the first step in the model alone, with no motion or view change, so the view name
    // above and persist() below are what make the save complete.
    ASSERT_TRUE(rain().model.manipulate_parcel(0));
    rain().persist();
    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(rain().start(false));
    step(1);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_EQ(rain().guide->text(), "抓住松开的绳圈，往下抽");
    EXPECT_NE(label("还套着的绳圈"), nullptr);
    // The step controls start folded in the new chapter, so the toggle is pressed before the
    // button for step 1 can be found.
    click(button("分步操作"));
    EXPECT_NE(button("抽掉绳圈"), nullptr);
}

TEST_F(Counter, TheStepControlsToggleAndStayForTheRun)
{
    at({"lifted"}, "parcel");
    EXPECT_EQ(button("拉出绳头"), nullptr);
    click(button("分步操作"));
    EXPECT_TRUE(rain().step_controls);
    EXPECT_NE(button("收起操作"), nullptr);
    EXPECT_NE(button("拉出绳头"), nullptr);
    // Goes through another view and back, so the controls are built anew; their state must come
    // from the chapter and not from the old view.
    rain().show("room");
    rain().show("parcel");
    EXPECT_NE(button("拉出绳头"), nullptr) << "kept across view changes";
    click(button("收起操作"));
    EXPECT_FALSE(rain().step_controls);
    EXPECT_EQ(button("拉出绳头"), nullptr);
}

TEST_F(Counter, AStepTakenByButtonIsLoggedTwiceAndSaid)
{
    at({"lifted"}, "parcel");
    rain().step_controls = true;
    // Shown again so that the view is laid out with the controls just switched on.
    rain().show("parcel");
    click(button("拉出绳头"));
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "cord_end");
    EXPECT_EQ(logged("拉出绳头"), 1) << "the press";
    // Long enough for either cord step to commit; the unwrapping at the end is given a full
    // second.
    settle(0.7);
    EXPECT_EQ(logged("拉出绳头"), 2) << "and the commit";
    EXPECT_EQ(rain().model.parcel_step, 1);
    EXPECT_EQ(on_disk().parcel_step, 1);
    EXPECT_EQ(rain().report_text, "绳头抽出来了，圈还套在纸上");
    // The pull must be back at 0 after a commit, or the next step would begin partly pulled.
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);
    ASSERT_NE(button("抽掉绳圈"), nullptr);
    click(button("抽掉绳圈"));
    settle(0.7);
    click(button("掀开湿纸"));
    EXPECT_EQ(rain().motion, "unwrap");
    settle(1.0);
    EXPECT_TRUE(rain().model.has("parcel"));
    EXPECT_EQ(rain().model.parcel_step, 3);
    EXPECT_EQ(rain().report_text, "一张唱片、一只木盒，还有一张旧照片");
    // Two entries for one step, the press and the commit, the same as for the first step.
    EXPECT_EQ(logged("掀开湿纸"), 2);
    EXPECT_NE(hotspot("读纸条"), nullptr);
}

TEST_F(Counter, TheStepButtonOpensTheParcelFromTheKeyboard)
{
    at({"lifted"}, "parcel");
    rain().step_controls = true;
    for (int step_done = 0; step_done < 3; ++step_done) {
        SCOPED_TRACE(step_done);
        rain().show("parcel");
        step(1);
        // The caption comes from the step table, with step_done as the index of the next step: 0,
        // 1 and 2, the last of which opens the parcel.
        ActionButton* b = button(ParcelSteps::row(step_done).caption);
        ASSERT_NE(b, nullptr);
        b->grab_focus();
        InputEvent enter;
        enter.kind = InputKind::Key;
        enter.key = Key::Enter;
        enter.pressed = true;
        app->push_input(enter);
        // The queue received the press above, and the same event is then reused as the release, so
        // each round is a complete key stroke.
        enter.pressed = false;
        app->push_input(enter);
        step(1);
        EXPECT_TRUE(rain().busy);
        // One second is used for each of the three steps, so the last and longest wait also covers
        // the shorter ones.
        settle(1.0);
        EXPECT_EQ(rain().model.parcel_step, step_done + 1);
    }
    EXPECT_TRUE(rain().model.has("parcel"));
}

TEST_F(Counter, AStepThatTheRuleRefusesChangesAndSaysNothing)
{
    // An edited save resumes the parcel view without the lift (the lesson's card would be
    // read as it shows).
    finish_lessons();
    at({}, "parcel");
    rain().step_controls = true;
    rain().show("parcel");
    // A pull left part way shows that a refused step still resets it; starting from 0 would prove
    // nothing.
    rain().parcel_pull = 0.6;
    // Taken after the view is shown, so that lines read by showing it are not counted as new.
    std::size_t readings = rain().rewind.readings.size();
    click(button("拉出绳头"));
    settle(0.7);
    EXPECT_EQ(rain().model.parcel_step, 0);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_EQ(rain().report_text, "") << "no feedback line for a step that did not happen";
    EXPECT_EQ(rain().rewind.readings.size(), readings) << "nothing new was read";
    EXPECT_EQ(logged("拉出绳头"), 1) << "the press only";
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);

    // Every step done and the parcel still shut: the step opens it, and says nothing.
    rain().model.mark("lifted");
    // Three steps done without the "parcel" flag is a state normal play does not reach here. The
    // view then offers the last row's button, and pressing it sets the flag while the count stays
    // at 3.
    rain().model.parcel_step = 3;
    rain().show("parcel");
    click(button("掀开湿纸"));
    settle(1.0);
    EXPECT_TRUE(rain().model.has("parcel"));
    EXPECT_EQ(rain().model.parcel_step, 3);
    EXPECT_EQ(rain().report_text, "");
    EXPECT_NE(hotspot("读纸条"), nullptr);
}

// ---- the photo ------------------------------------------------------------------------------------

TEST_F(Counter, ThePhotosDetailsCountDistinctFlagsAndReadTheirSentence)
{
    finish_lessons();
    at({"lifted", "parcel"}, "photo");
    EXPECT_EQ(testing_support::guide_line(rain()), "点击门边、风铃、门槛可观察细节，点击“翻面”可看背面文字");
    EXPECT_EQ(hotspot_captions(), (std::vector<std::string>{"查看扶门的手", "查看布带", "查看门槛"}));
    EXPECT_EQ(hotspot("查看布带")->rect().position.x, RainGeometry::photo_detail("ribbon").x());
    EXPECT_NE(label("先看门边的手与风铃\n再看孩子脚下的门槛"), nullptr);
    EXPECT_NE(label("已记下 0 处细节"), nullptr);
    struct Press {
        const char* caption;
        const char* id;
        int count;
    };
    // The hand is pressed twice, and the count stays at 1 the second time because it follows the
    // flags set and not the number of presses. The later details bring it to 2 and 3.
    for (Press p : {Press{"查看扶门的手", "hand", 1}, Press{"查看扶门的手", "hand", 1}, Press{"查看布带", "ribbon", 2},
                    Press{"查看门槛", "threshold", 3}}) {
        SCOPED_TRACE(p.caption);
        click(hotspot(p.caption));
        EXPECT_EQ(rain().view, "photo");
        EXPECT_EQ(rain().photo_detail, p.id);
        EXPECT_TRUE(rain().model.has(std::string("photo_") + p.id));
        // operator[] would create an empty note if none had been written, which the next check
        // catches.
        const std::string& note = rain().model.notes[std::string("photo_") + p.id];
        EXPECT_FALSE(note.empty());
        EXPECT_NE(label(note), nullptr) << "its sentence is shown";
        EXPECT_NE(label("已记下 " + std::to_string(p.count) + " 处细节"), nullptr);
    }
    // A detail the view does not know reads as none inspected: the journal's photo back,
    // or any id of an edited save.
    for (const char* id : {"back", "window", ""}) {
        SCOPED_TRACE(id);
        rain().photo_detail = id;
        rain().show("photo");
        EXPECT_NE(label("先看门边的手与风铃\n再看孩子脚下的门槛"), nullptr);
        EXPECT_NE(label("已记下 3 处细节"), nullptr);
    }
}

TEST_F(Counter, TurningThePhotoShowsItsBackAndReplacesTheNote)
{
    finish_lessons();
    at({"lifted", "parcel"}, "photo");
    click(button("翻到背面"));
    EXPECT_EQ(rain().motion, "photo_flip");
    EXPECT_FALSE(rain().photo_back) << "the side changes in the commit";
    // The flip runs as a timed motion; the side, the flag and the texts of the back are checked
    // only after it has committed.
    settle(0.5);
    EXPECT_TRUE(rain().photo_back);
    EXPECT_TRUE(rain().model.has("photo_back"));
    Label* first = label(std::string(counter_lines::PHOTO_BACK_FIRST));
    Label* second = label(std::string(counter_lines::PHOTO_BACK_SECOND));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->position(), Vec2(234, 300));
    EXPECT_EQ(first->font_size(), 30.0f);
    EXPECT_EQ(first->color(), ChapterDesign::PAPER_INK);
    EXPECT_EQ(second->position(), Vec2(234, 363));
    EXPECT_EQ(second->font_size(), 25.0f);
    EXPECT_NE(label("背面只有两行字，日期被水晕掉了"), nullptr);
    EXPECT_TRUE(hotspots().empty()) << "no details on the back";
    EXPECT_NE(button("翻到正面"), nullptr);
    // Size and text are copied before the back is shown twice more, so both a second entry and a
    // changed sentence would be noticed.
    const std::size_t notes = rain().model.notes.size();
    const std::string note = rain().model.notes["photo_back"];
    rain().show("photo");
    rain().show("photo");
    EXPECT_EQ(rain().model.notes.size(), notes) << "replaced, not duplicated";
    EXPECT_EQ(rain().model.notes["photo_back"], note);
    click(button("翻到正面"));
    settle(0.5);
    EXPECT_FALSE(rain().photo_back);
    EXPECT_EQ(hotspots().size(), 3u);
}

TEST_F(Counter, ThePhotosLessonAsksForADetailThenTheBack)
{
    // finish_lessons() is left out on purpose here: the other photo tests need the presses free,
    // while this one tests what the lesson holds back.
    at({"lifted", "parcel"}, "photo");
    EXPECT_EQ(card(), "调查细节");
    click(button("翻到背面"));
    // Waits as long as a real flip needs; without the wait, a flip that had wrongly started would
    // not have committed yet and the check would pass.
    settle(0.5);
    EXPECT_FALSE(rain().photo_back) << "the flip waits for a detail";
    click(hotspot("查看扶门的手"));
    step(1);
    EXPECT_EQ(rain().photo_detail, "hand");
    EXPECT_EQ(card(), "查看背面");
    click(hotspot("查看布带"));
    EXPECT_EQ(rain().photo_detail, "hand") << "the other details wait for the back";
    click(button("翻到背面"));
    settle(0.5);
    EXPECT_TRUE(rain().photo_back);
    step(1);
    EXPECT_EQ(card(), "");
    // The saved progress counts finished cards: 1 for the detail and 1 for the back.
    EXPECT_EQ(on_disk().tutorial("photo"), 2);
    rain().show("photo");
    step(1);
    EXPECT_EQ(card(), "") << "a finished lesson stays closed";
}

// ---- the note and the receipt ---------------------------------------------------------------------

TEST_F(Counter, TheNoteAndTheReceiptAreReadIntoTheReviewAndTheJournal)
{
    at({"lifted", "parcel"}, "letter");
    for (std::string_view text : {counter_lines::LETTER_FIRST, counter_lines::LETTER_SECOND}) {
        Label* l = label(std::string(text));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->color(), ChapterDesign::PAPER_INK);
        EXPECT_TRUE(read(std::string(text)));
    }
    EXPECT_EQ(label(std::string(counter_lines::LETTER_FIRST))->position(), Vec2(278, 272));
    EXPECT_EQ(label(std::string(counter_lines::LETTER_SECOND))->position(), Vec2(278, 383));
    EXPECT_TRUE(rain().model.has("letter"));
    // The journal joins the two lines with nothing between them, although the view shows them as
    // two labels.
    EXPECT_EQ(rain().model.notes["letter"],
              std::string(counter_lines::LETTER_FIRST) + std::string(counter_lines::LETTER_SECOND));

    rain().show("ledger");
    // label() returns the lowest match, so a heading with the same words higher up does not stand
    // in for the slip's own title.
    Label* title = label("寄存单");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), Vec2(281, 246));
    EXPECT_EQ(title->font_size(), 30.0f);
    Label* body = label(std::string(counter_lines::LEDGER_BODY));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->position(), Vec2(282, 311));
    EXPECT_EQ(body->font_size(), 24.0f);
    // Four line breaks make five lines; the empty one is a line of its own and counts as well.
    EXPECT_EQ(std::count(body->text().begin(), body->text().end(), '\n'), 4) << "five lines, one empty";
    EXPECT_NE(body->text().find("小满"), std::string::npos);
    EXPECT_TRUE(read("寄存单"));
    EXPECT_TRUE(read(std::string(counter_lines::LEDGER_BODY)));
    EXPECT_TRUE(rain().model.has("ledger"));
    // The journal keeps a text of its own for the slip, while the review above reads the title and
    // the body as shown.
    EXPECT_EQ(rain().model.notes["ledger"], std::string(counter_lines::LEDGER_NOTE));
    EXPECT_TRUE(on_disk().has("ledger"));
}

// ---- a new player --------------------------------------------------------------------------------

TEST_F(Counter, ANewPlayerLiftsTheParcelWithOneClickAndOpensItWithThreeDrags)
{
    // A fresh data folder, the opening seen, the room as it first shows with its lesson:
    // the cabinet does not open, the parcel lifts, and the parcel's card follows each pull.
    EXPECT_EQ(card(), "调查包裹");
    // A point on the cabinet, which opens in the overlap test at nearly the same place. The wait
    // after it gives a view change time to show, so staying in the room means the press was held
    // back.
    click_at(Vec2(450, 405));
    settle(0.5);
    EXPECT_EQ(rain().view, "room") << "the lesson holds the cabinet back";
    click_at(Vec2(660, 615));
    settle(1.2);
    ASSERT_EQ(rain().view, "parcel");
    EXPECT_EQ(card(), "拉开绳头");
    // A pull of 104 units to the right, the way the guide line for this step asks. The next two go
    // 107 down and 108 up, each begun where that step's handle lies.
    drag(Vec2(642, 357), Vec2(746, 357));
    settle(0.7);
    EXPECT_EQ(card(), "解下绳圈");
    drag(Vec2(610, 343), Vec2(610, 450));
    settle(0.7);
    EXPECT_EQ(card(), "打开包装");
    drag(Vec2(500, 244), Vec2(500, 136));
    settle(1.0);
    EXPECT_EQ(card(), "");
    RainState saved = on_disk();
    EXPECT_EQ(saved.tutorial(Lessons::WORDS_KEY), 1);
    EXPECT_EQ(saved.tutorial("explore"), 1);
    // One finished card for each of the three pulls, so lesson and parcel_step reach 3 together.
    EXPECT_EQ(saved.tutorial("parcel"), 3);
    EXPECT_EQ(saved.parcel_step, 3);
    EXPECT_TRUE(saved.has("lifted"));
    EXPECT_TRUE(saved.has("parcel"));
    EXPECT_EQ(saved.notes["parcel"], RainState::PARCEL_NOTE);
    EXPECT_EQ(saved.view, "parcel");
    rain().show("room");
    for (const char* caption : {"查看木盒", "查看照片", "查看纸条"})
        EXPECT_NE(hotspot(caption), nullptr) << caption;
    // Once the parcel is open its contents take the place of the single parcel hotspot; both must
    // not be offered at once.
    EXPECT_EQ(hotspot("查看包裹"), nullptr);
}

} // namespace
} // namespace qm
