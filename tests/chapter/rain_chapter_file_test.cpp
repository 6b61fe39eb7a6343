// The bell, the filing and the ending on a headless host with a fixed-step clock, through
// real pointer, touch and key events: the bell in its three cases and its ribbon untied,
// the climax put between the tag and the filing, the record filed by a tap or a drag into
// its sleeve (and not by a drag elsewhere, a press beside it or during a motion), the kept
// memory read within its table, the ending's row by stage and side, the tag turned over,
// the ways to the options and the title, and the whole second half played from "joined".
#include "support/headless_chapter.h"

#include "chapter/screens/climax_saves.h"

#include "chapter/gesture.h"
#include "chapter/rain_geometry.h"
#include "engine/widgets/check_button.h"
#include "pixel/pixel_scene.h"
#include "services/sound_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

constexpr Vec2 RECORD{484, 260};        // the record's middle
constexpr Vec2 IN_THE_SLEEVE{451, 470}; // inside the sleeve's opening
constexpr Vec2 ELSEWHERE{1000, 250};    // neither near the press nor in the opening
constexpr Vec2 BESIDE{660, 300};        // next to the record, outside it

InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// The bell's, the filing's and the ending's own rules with their lessons done; the new
// player's tests play them.
struct Filing : HeadlessChapter {
    Filing() { lessons_done = true; }
    void SetUp() override
    {
        unsetenv("QMR_DECISION_URL");
        HeadlessChapter::SetUp();
    }
    static std::vector<const char*> through(std::vector<const char*> more)
    {
        std::vector<const char*> flags = {"lifted", "parcel", "joined", "door", "memory_exchange"};
        flags.insert(flags.end(), more.begin(), more.end());
        return flags;
    }
    // The climax resolved by its own rules with memory `choice` kept; a choice outside
    // the memories (which no save holds) is written into the model as it stands.
    void resolved(int choice)
    {
        model().climax = test::climax_at("choose");
        if (!model().climax.keep(choice)) {
            model().climax.stage = "resolved";
            model().climax.choice = choice;
        }
        model().save();
    }
    void at_file(int choice = 0)
    {
        fresh(through({"returned", "tag"}));
        resolved(choice);
        rain().show("file");
        ASSERT_EQ(rain().view, "file");
    }
    void at_ending()
    {
        at_file();
        model().mark("filed");
        rain().show("ending");
        ASSERT_EQ(rain().view, "ending");
    }
    std::vector<ActionButton*> ending_row()
    {
        std::vector<ActionButton*> row;
        for (ActionButton* b : all_of<ActionButton>())
            if (b->rect().y() == RainChapter::BAR_Y)
                row.push_back(b);
        return row;
    }
};

// ---- the bell ----------------------------------------------------------------------------------

TEST_F(Filing, TheBellBeforeTheWayBack)
{
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "with the parcel" : "before the parcel");
        new_controller();
        open_view("bell", opened ? std::vector<const char*>{"lifted", "parcel"} : std::vector<const char*>{});
        Label* tied = nullptr;
        for (Label* l : all_of<Label>())
            if (l->position() == Vec2(827, 247))
                tied = l;
        ASSERT_NE(tied, nullptr);
        EXPECT_NE(tied->text().find('\n'), std::string::npos) << "two lines";
        EXPECT_NE(tied->text().find("布带"), std::string::npos);
        ActionButton* compare = button("对照旧照片");
        EXPECT_EQ(compare != nullptr, opened);
        EXPECT_EQ(spot("解开布带"), nullptr);
        if (!compare)
            continue;
        EXPECT_EQ(compare->rect(), Rect2(832, 521, 269, RainChapter::BUTTON_HEIGHT));
        press(compare);
        frames(1);
        EXPECT_EQ(rain().view, "photo");
    }
}

TEST_F(Filing, TheRibbonUntiedFreesTheTag)
{
    open_view("bell", through({"returned"}));
    Label* same = label("照片上的，也是这条布带。");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->position(), Vec2(812, 231));
    ObjectHit* ribbon = spot("解开布带");
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->rect(), Rect2(496, 327, 123, 169));
    EXPECT_EQ(button("带回柜台"), nullptr);
    tap(Vec2(557, 411));
    EXPECT_EQ(rain().motion, "untie");
    EXPECT_TRUE(lessons.empty()) << "taught when the ribbon comes free";
    seconds(RainChapter::UNTIE_S - 0.1);
    EXPECT_TRUE(rain().busy) << "1.2 s";
    settle();
    EXPECT_EQ(lessons, std::vector<std::string>{"untie"});
    EXPECT_TRUE(on_disk().has("tag"));
    EXPECT_EQ(rain().report_text, "给小满。下雨就晚一点，东西给你留着。");
    EXPECT_TRUE(logged("解开布带"));
    EXPECT_NE(button("带回柜台"), nullptr);
}

TEST_F(Filing, TheTagAndItsButtons)
{
    open_view("bell", through({"returned", "tag"}));
    struct Place {
        const char* text;
        Vec2 at;
    };
    for (const Place& p : {Place{"给小满", {779, 395}}, Place{"下雨就晚一点，\n东西给你留着。", {779, 444}},
                           Place{"取件签背后还夹着三格胶片", {748, 553}}}) {
        Label* l = label(p.text);
        ASSERT_NE(l, nullptr) << p.text;
        EXPECT_EQ(l->position(), p.at) << p.text;
    }
    EXPECT_EQ(spot("解开布带"), nullptr);
    ActionButton* shake = button("轻轻摇一下");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->rect(), Rect2(338, 590, 238, RainChapter::BUTTON_HEIGHT));
    EXPECT_EQ(button("带回柜台")->rect(), Rect2(780, 590, 300, RainChapter::BUTTON_HEIGHT));
    press(shake);
    EXPECT_TRUE(rain().listening);
    EXPECT_EQ(rain().playback_kind, "bell");
}

TEST_F(Filing, BackToTheCounterGivesTheClimaxUntilItIsResolved)
{
    open_view("bell", through({"returned", "tag"}));
    for (const char* stage : {"collect", "align", "choose"}) {
        SCOPED_TRACE(stage);
        model().climax.stage = stage;
        rain().show("bell");
        press(button("带回柜台"));
        frames(1);
        EXPECT_EQ(rain().view, "climax");
        EXPECT_EQ(host->page, "rain_climax");
        rain().show("bell");
    }
    resolved(2);
    rain().show("bell");
    press(button("带回柜台"));
    frames(1);
    EXPECT_EQ(rain().view, "file");
}

// ---- the filing ----------------------------------------------------------------------------------

TEST_F(Filing, TheFilingBeforeTheTagBuildsTheRoomOnce)
{
    fresh(through({"returned"}));
    long long before = host->page_serial;
    rain().show("file");
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_EQ(host->page_serial, before + 2);
    EXPECT_EQ(all_of<PixelScene>().size(), 1u);
    EXPECT_EQ(all_of<ActionButton>("柜台").size(), 1u);
    EXPECT_EQ(all_of<Gesture>().size(), 0u) << "the filing's layer went with its view";
    frames(2);
    EXPECT_EQ(host->page, "rain_room");
}

TEST_F(Filing, TheFilingShowsTheKeptMemoryReadWithinItsTable)
{
    struct Case {
        int choice;
        std::string text;
    };
    const Case cases[] = {
        {0, std::string(Climax::MEMORIES[0])}, {2, std::string(Climax::MEMORIES[2])}, {-1, "末尾空了一拍\n原样保留"},
        {3, "末尾空了一拍\n原样保留"},         {-9, "末尾空了一拍\n原样保留"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        new_controller();
        at_file(c.choice);
        Label* kept = label(c.text);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->position(), Vec2(791, 320));
    }
    Label* aside = label("选中的记忆放在旁边\n一起收进封套");
    ASSERT_NE(aside, nullptr);
    EXPECT_EQ(aside->position(), Vec2(770, 470));
    EXPECT_EQ(testing_support::guide_line(rain()), "点击或拖动唱片放入封套完成归档");
    ObjectHit* record = spot("把唱片收进封套");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->rect(), Rect2(348, 190, 270, 206));
    EXPECT_EQ(record->mouse_filter(), MouseFilter::Ignore) << "presses reach the gesture layer";
}

TEST_F(Filing, TheFileGestureByMouseAndTouch)
{
    struct Case {
        const char* what;
        Vec2 from, to;
        bool files;
        const char* line;
    };
    const Case cases[] = {
        {"a tap on the record", RECORD, RECORD, true, "今天就收到这里"},
        {"a tap that slips 17 units", RECORD, RECORD + Vec2(17, 0), true, "今天就收到这里"},
        {"a drop in the opening", RECORD, IN_THE_SLEEVE, true, "今天就收到这里"},
        {"a drag elsewhere", RECORD, ELSEWHERE, false, RainChapter::FILE_DRAG_LINE},
        {"a press beside the record", BESIDE, BESIDE, false, ""},
        {"a press beside dragged into the opening", BESIDE, IN_THE_SLEEVE, false, ""},
    };
    for (bool by_touch : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (by_touch ? " by touch" : " by mouse"));
            new_controller();
            lessons.clear();
            at_file(1);
            if (by_touch) {
                finger(InputKind::ScreenTouch, c.from, true);
                for (int i = 1; i <= 4; ++i)
                    finger(InputKind::ScreenDrag, c.from + (c.to - c.from) * (static_cast<float>(i) / 4.0f), true);
                finger(InputKind::ScreenTouch, c.to, false);
            } else {
                drag(c.from, c.to);
            }
            if (c.files) {
                EXPECT_EQ(rain().motion, "file");
                seconds(RainChapter::FILE_S - 0.1);
                EXPECT_TRUE(rain().busy) << "1.25 s";
            }
            settle();
            EXPECT_EQ(on_disk().has("filed"), c.files);
            EXPECT_EQ(rain().view, c.files ? "ending" : "file");
            EXPECT_EQ(rain().report_text, c.line);
            EXPECT_EQ(lessons, c.files ? std::vector<std::string>{"archive"} : std::vector<std::string>{});
            if (c.files) {
                EXPECT_EQ(on_disk().notes["filed"], RainState::FILED_NOTE_PREFIX + std::string(Climax::MEMORIES[1]));
            }
        }
    }
}

TEST_F(Filing, APressDuringTheMotionDoesNothingMore)
{
    at_file();
    tap(RECORD);
    ASSERT_EQ(rain().motion, "file");
    tap(RECORD);
    drag(RECORD, IN_THE_SLEEVE);
    rain().archive_record();
    settle();
    EXPECT_EQ(lessons, std::vector<std::string>{"archive"});
    EXPECT_EQ(rain().view, "ending");
    EXPECT_FALSE(rain().busy);
    rain().archive_record();
    EXPECT_FALSE(rain().busy) << "ignored once filed";
}

TEST_F(Filing, TheRecordByKeyboardFocusAndEnter)
{
    at_file();
    spot("把唱片收进封套")->grab_focus();
    tree.handle_input(key(Key::Enter));
    frames(1);
    EXPECT_EQ(rain().motion, "file");
    settle();
    EXPECT_TRUE(model().has("filed"));
}

TEST_F(Filing, FilingWithTheClimaxUnresolvedShowsTheClimax)
{
    at_file();
    model().climax.stage = "choose"; // an undo step or an edited save under the open view
    tap(RECORD);
    frames(1);
    EXPECT_EQ(rain().view, "climax");
    EXPECT_FALSE(rain().busy);
    EXPECT_FALSE(model().has("filed"));
    EXPECT_TRUE(model().error.empty()) << "no error: the climax is shown instead";
}

TEST_F(Filing, ArchiveRecordIsIgnoredBeforeTheTag)
{
    fresh(through({"returned"}));
    resolved(0);
    rain().archive_record();
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().view, "room");
}

// ---- the ending ----------------------------------------------------------------------------------

TEST_F(Filing, TheEndingsRowByOverloadStageAndTagSide)
{
    struct Case {
        const char* stage;
        bool back;
        const char* third;
        const char* fourth;
    };
    const Case cases[] = {
        {"arrival", false, "午后的新包裹", "翻看取件签背面"},
        {"waiting", true, "查看寄出的母盒", "翻回取件签正面"},
        {"rings", false, "继续，母盒里的记忆", "翻看取件签背面"},
        {"etch", true, "继续，母盒里的记忆", "翻回取件签正面"},
    };
    at_ending();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        model().overload.stage = c.stage;
        rain().tag_back = c.back;
        rain().show("ending");
        std::vector<ActionButton*> row = ending_row();
        ASSERT_EQ(row.size(), 6u) << "no bottom bar, the row instead";
        std::vector<std::string> expected = {"再看看店里", "查看另一面的记忆", c.third,
                                             c.fourth,     "选项设置",         "回到主界面"};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(row[i]->text(), expected[i]);
            EXPECT_EQ(row[i]->rect(), Rect2(24 + 205.0f * static_cast<float>(i), 641, 193, RainChapter::BUTTON_HEIGHT));
        }
        EXPECT_EQ(button("返回柜台"), nullptr);
        EXPECT_EQ(button("想一想"), nullptr);
        Label* done = label("第一章，已归档");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->position(), Vec2(770, 471));
        Label* pressed = label("背面，旧字留下的压痕");
        EXPECT_EQ(pressed != nullptr, c.back);
        if (pressed) {
            EXPECT_EQ(pressed->position(), Vec2(780, 445));
        }
    }
}

TEST_F(Filing, TwoFlipsSetTheHintOnceAndTurnBack)
{
    at_ending();
    press(button("翻看取件签背面"));
    EXPECT_EQ(rain().motion, "tag_flip");
    EXPECT_FALSE(rain().tag_previous_back);
    EXPECT_FALSE(rain().tag_back) << "the side changes in the commit";
    seconds(RainChapter::TAG_FLIP_S - 0.1);
    EXPECT_TRUE(rain().busy);
    settle();
    EXPECT_TRUE(rain().tag_back);
    EXPECT_TRUE(on_disk().has("next_hint"));
    std::string note = on_disk().notes["next_hint"];
    EXPECT_NE(note.find("三号柜"), std::string::npos);
    EXPECT_EQ(rain().report_text, "旧笔迹压透了纸，三号柜");
    std::size_t saved_notes = on_disk().notes.size();

    press(button("翻回取件签正面"));
    EXPECT_TRUE(rain().tag_previous_back);
    settle();
    EXPECT_FALSE(rain().tag_back);
    EXPECT_TRUE(on_disk().has("next_hint")) << "turning back keeps the flag";
    EXPECT_EQ(rain().report_text, "正面的两行字还留在这里");
    EXPECT_EQ(lessons, (std::vector<std::string>{"tag_flip", "tag_flip"}));
    EXPECT_NE(button("翻看取件签背面"), nullptr);
    EXPECT_EQ(on_disk().notes.size(), saved_notes);
}

TEST_F(Filing, ANewPlayerFollowsTheBellsTheFilingsAndTheTagsLessonCards)
{
    // The ribbon, the record and the tag, each lesson card closed by the real action.
    lessons_done = false;
    open_view("bell", through({"returned"}));
    frames(1);
    EXPECT_EQ(card(), "取下布带");
    tap(spot("解开布带")->rect().center());
    settle();
    frames(1);
    EXPECT_TRUE(model().has("tag"));
    EXPECT_EQ(card(), "");
    EXPECT_EQ(on_disk().tutorial("bell"), 1);

    resolved(0);
    rain().show("file");
    frames(1);
    EXPECT_EQ(card(), "归档唱片");
    drag(RainGeometry::FILE_RECORD.center(), RainGeometry::SLEEVE_OPENING.center(), 6);
    settle();
    frames(1);
    EXPECT_TRUE(model().has("filed"));
    ASSERT_EQ(rain().view, "ending");
    EXPECT_EQ(on_disk().tutorial("archive"), 1);

    EXPECT_EQ(card(), "查看背面");
    auto* overlay = dynamic_cast<PuzzleTutorial*>(rain().tutorial.get());
    ASSERT_NE(overlay, nullptr);
    ActionButton* flip = button("翻看取件签背面");
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(overlay->holes, std::vector<Rect2>{flip->rect()}) << "the spotlight lies on the tag's button";
    press(flip);
    settle();
    frames(1);
    EXPECT_TRUE(rain().tag_back);
    EXPECT_EQ(card(), "") << "the tag's lesson is done";
    EXPECT_EQ(on_disk().tutorial("tag"), 1);
    EXPECT_EQ(lessons, (std::vector<std::string>{"untie", "archive", "tag_flip"}));
}

TEST_F(Filing, TheOptionsAndTitleButtonsLeaveASave)
{
    for (const char* caption : {"选项设置", "回到主界面"}) {
        SCOPED_TRACE(caption);
        new_controller();
        at_ending();
        model().muted = !host->audio->muted; // a mute the save has not yet kept
        press(button(caption));
        frames(1);
        EXPECT_EQ(host->page, std::string(caption) == "选项设置" ? "settings" : "title");
        RainState saved = on_disk();
        EXPECT_EQ(saved.view, "ending");
        EXPECT_TRUE(saved.has("filed"));
        EXPECT_EQ(saved.muted, host->audio->muted) << "persisted";
    }
}

TEST_F(Filing, TheEndingsOtherWays)
{
    at_ending();
    press(button("再看看店里"));
    frames(1);
    EXPECT_EQ(rain().view, "room");
    EXPECT_NE(spot("重看归档"), nullptr);
    rain().show("ending");
    press(button("查看另一面的记忆"));
    frames(1);
    EXPECT_EQ(rain().view, "climax");
    rain().show("ending");
    press(button("午后的新包裹"));
    frames(1);
    EXPECT_EQ(rain().view, "overload");
}

// ---- the second half as a new player plays it ------------------------------------------------------

TEST_F(Filing, FromJoinedToTheTagsBack)
{
    fresh({"lifted", "parcel", "second", "repaired", "joined"});
    rain().show("player");
    press(spot("沿着声音想起"));
    frames(1);
    ASSERT_EQ(rain().view, "memory");
    const Vec2 areas[] = {{394, 523}, {598, 490}, {804, 457}};
    for (Vec2 at : areas) {
        tap(at);
        tap(at);
        settle();
    }
    ASSERT_TRUE(model().has("door"));
    press(spot("看那只手"));
    frames(1);
    for (const char* caption : {"退后半步", "伸手扶门", "走进门里"}) {
        press(button(caption));
        settle();
    }
    ASSERT_TRUE(model().has("memory_exchange"));
    press(button("回到店里"));
    frames(1);
    press(spot("查看风铃"));
    frames(1);
    press(spot("解开布带"));
    settle();
    press(button("带回柜台"));
    frames(1);
    ASSERT_EQ(rain().view, "climax");
    resolved(2); // the climax resolved, as its screen leaves it
    rain().show("file");
    tap(RECORD);
    settle();
    ASSERT_EQ(rain().view, "ending");
    press(button("翻看取件签背面"));
    settle();

    RainState saved = on_disk();
    EXPECT_EQ(saved.route_step, 3);
    for (const char* flag : {"door", "memory_hand", "memory_exchange", "returned", "tag", "filed", "next_hint"}) {
        EXPECT_TRUE(saved.has(flag)) << flag;
    }
    EXPECT_EQ(saved.notes["filed"], RainState::FILED_NOTE_PREFIX + std::string(Climax::MEMORIES[2]));
    EXPECT_EQ(saved.view, "ending");
    for (const char* lesson : {"preview_step", "walk", "observe", "npc_action", "untie", "archive", "tag_flip"}) {
        EXPECT_NE(std::find(lessons.begin(), lessons.end(), lesson), lessons.end()) << lesson;
    }
    press(button("午后的新包裹"));
    frames(1);
    EXPECT_EQ(rain().view, "overload");
}

} // namespace
} // namespace qm
