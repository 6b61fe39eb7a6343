// The undo toolbar on a headless host with a fixed-step clock: its bar and buttons, the
// pointer passing through around them, and the review: where it opens, how it pages by
// buttons and keys, what it shows, what it stops, the late screens it pauses and gives back,
// and that closing it changes nothing of the game.
#include "chapter/rewind_controls.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/screens/overload_saves.h"
#include "chapter/screens/plain_button.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_box.h"
#include "support/headless_chapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

class Toolbar : public HeadlessChapter {
protected:
    // Looked up anew on each call, so a test that changes the view does not go on using the former
    // view's toolbar.
    RewindControls* bar() { return find<RewindControls>(); }
    PuzzleRewind& rewind() { return rain().rewind; }

    // Sends a press and then a release, with Ctrl the same in both, and advances no frame; a check
    // right after it sees what the input handling did by itself.
    void key(Key k, bool ctrl = false)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        e.ctrl = ctrl;
        send(e);
        e.pressed = false;
        send(e);
    }
    // The room with the review log holding exactly `texts` (each from the room).
    void room_reading(const std::vector<std::string>& texts)
    {
        fresh({"lifted"});
        frames(1);
        // Cleared after the first frame, so any line logged while the room opens is dropped and
        // the entry counts in the tests hold.
        rewind().readings.clear();
        for (const std::string& t : texts)
            rewind().read_text("room", t);
        // Lets the toolbar take in the new log before a test looks at the review button's disabled
        // state.
        frames(1);
    }
    // Gives an empty string while there is no reading label, so a review that failed to open shows
    // up as a text mismatch and not as a null access.
    std::string shown() { return bar()->reading ? bar()->reading->text() : std::string(); }
};

TEST_F(Toolbar, TheBarAndItsThreeFlatButtonsStandAboveTheView)
{
    fresh({"lifted"});
    frames(1);
    RewindControls* t = bar();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->z_index(), 80);
    EXPECT_EQ(t->rect(), Rect2(0, 0, 1280, 720));
    EXPECT_EQ(t->mouse_filter(), MouseFilter::Ignore);
    struct Row {
        Button* button;
        const char* caption;
        Rect2 rect;
        const char* tooltip;
    };
    const std::vector<Row> rows = {
        {t->undo_button.get(), "撤销", Rect2(400, 120, 76, 44), "撤销上一次操作，Ctrl+Z"},
        {t->redo_button.get(), "重做", Rect2(480, 120, 76, 44), "重做刚撤销的操作，Ctrl+Y"},
        {t->review_button.get(), "上一步回顾", Rect2(564, 120, 132, 44), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        ASSERT_NE(row.button, nullptr);
        EXPECT_NE(dynamic_cast<PlainButton*>(row.button), nullptr) << "flat: caption only, accent on hover";
        EXPECT_EQ(row.button->text(), row.caption);
        EXPECT_EQ(row.button->rect(), row.rect);
        EXPECT_FLOAT_EQ(row.button->font_size(), 18.0f);
        EXPECT_EQ(row.button->tooltip_text(), row.tooltip);
        EXPECT_EQ(row.button->pointer_shape(), PointerShape::PointingHand);
    }
    // The pointer passes through the rest of the canvas to the view beneath.
    for (Vec2 p : {Vec2(200, 400), Vec2(640, 300), Vec2(390, 140), Vec2(700, 170)}) {
        Control* under = tree.control_at(viewport(p));
        EXPECT_TRUE(under == nullptr || !t->is_ancestor_of(under)) << p.x << "," << p.y;
    }
    // The centre of the undo button, 400 + 38 and 120 + 22, shows that the buttons themselves
    // still take the pointer.
    EXPECT_EQ(tree.control_at(viewport(Vec2(438, 142))), t->undo_button.get());
}

TEST_F(Toolbar, EveryPaintedViewAndBothLateScreensHaveOneToolbarTheIntroNone)
{
    fresh({"lifted", "parcel", "tag", "filed"});
    for (const char* view : {"room", "parcel", "box", "notes", "photo", "climax", "overload"}) {
        SCOPED_TRACE(view);
        rain().show(view);
        frames(1);
        EXPECT_EQ(all_of<RewindControls>().size(), 1u);
    }
    rain().show("intro");
    // Counted straight after show(), with no frame between, so the old toolbar must already be out
    // of the count.
    EXPECT_EQ(all_of<RewindControls>().size(), 0u);
}

// The opening index is the entry count minus two, but not below zero: four entries open on index
// 2, shown as "3 / 4", and a single entry opens on itself.
TEST_F(Toolbar, TheReviewOpensOnTheEntryBeforeTheNewest)
{
    struct Case {
        std::vector<std::string> texts;
        int cursor;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"只有这一句"}, 0, "唱片店  1 / 1\n\n只有这一句"},
        {{"第一句", "第二句"}, 0, "唱片店  1 / 2\n\n第一句"},
        {{"第一句", "第二句", "第三句", "第四句"}, 2, "唱片店  3 / 4\n\n第三句"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.size());
        room_reading(c.texts);
        ASSERT_FALSE(bar()->review_button->is_disabled());
        press(bar()->review_button.get());
        frames(1);
        ASSERT_TRUE(bar()->review_open());
        EXPECT_TRUE(rain().review_active);
        EXPECT_EQ(bar()->cursor, c.cursor);
        EXPECT_EQ(shown(), c.shown);
        // Each paging button is disabled at its own end of the log. With one entry both are
        // disabled; with four, index 2 leaves both enabled.
        EXPECT_EQ(bar()->previous->is_disabled(), c.cursor == 0);
        EXPECT_EQ(bar()->next->is_disabled(), c.cursor == static_cast<int>(c.texts.size()) - 1);
        Control* focus = tree.focus_owner();
        if (c.cursor > 0)
            EXPECT_EQ(focus, bar()->previous.get());
        else
            EXPECT_EQ(focus, bar()->back_to_now.get()) << "the disabled way back gives the focus on";
        press(bar()->back_to_now.get());
        frames(1);
        EXPECT_FALSE(bar()->review_open());
    }
}

TEST_F(Toolbar, AnEmptyLogLeavesTheReviewButtonDisabled)
{
    room_reading({});
    EXPECT_TRUE(bar()->review_button->is_disabled());
    // Calls open_review() directly, past the disabled button, because the method has to refuse an
    // empty log by itself.
    bar()->open_review();
    EXPECT_FALSE(bar()->review_open());
}

TEST_F(Toolbar, RepeatsMakeOneEntryAndTheSameTextFromTwoViewsTwo)
{
    room_reading({});
    rewind().read_text("room", "门外有人");
    rewind().read_text("room", "门外有人");
    rewind().read_text("room", "   \n ");
    rewind().read_text("parcel", "门外有人");
    rewind().read_text("parcel", "");
    // Five calls leave two entries: the repeat, the blank text and the empty text add nothing,
    // while the same words from another view count as new.
    ASSERT_EQ(rewind().readings.size(), 2u);
    frames(1);
    press(bar()->review_button.get());
    EXPECT_EQ(shown(), "唱片店  1 / 2\n\n门外有人");
    key(Key::Right);
    EXPECT_EQ(shown(), "无名包裹  2 / 2\n\n门外有人");
    // A view id that has no title shows itself.
    rewind().read_text("elsewhere", "别处的话");
    // The index counts from zero and the heading from one, so 2 reads "3 / 3". The entry was added
    // while the review was open, and the total already includes it.
    bar()->show_entry(2);
    EXPECT_EQ(shown(), "elsewhere  3 / 3\n\n别处的话");
}

TEST_F(Toolbar, ThePagesTurnByButtonsAndKeysAndStartAtTheirTop)
{
    std::string long_text;
    for (int i = 0; i < 40; ++i)
        long_text += "雨一直下到傍晚，柜台下的纸包裹还在滴水。";
    // The long text is the middle one of three because the review opens on index 1, which puts the
    // scrolling page on show at once.
    room_reading({"第一句", long_text, "第三句"});
    press(bar()->review_button.get());
    ASSERT_EQ(bar()->cursor, 1);
    ScrollBox* scroll = bar()->reading_scroll.get();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->rect(), Rect2(260, 208, 760, 342));
    EXPECT_FLOAT_EQ(bar()->reading->font_size(), 24.0f);
    frames(1);
    ASSERT_GT(scroll->max_scroll(), 0.0f) << "a long text scrolls";
    // Moves off the top first; otherwise the zero offset expected after the page turn would prove
    // nothing.
    scroll->set_scroll_offset(120);
    key(Key::Right);
    EXPECT_EQ(bar()->cursor, 2);
    EXPECT_EQ(scroll->scroll_offset(), 0.0f);
    key(Key::Right);
    EXPECT_EQ(bar()->cursor, 2) << "no page after the last";
    press(bar()->previous.get());
    press(bar()->previous.get());
    EXPECT_EQ(bar()->cursor, 0);
    // Paging stops at the ends and does not wrap: Left on index 0 stays there, as Right did on
    // index 2.
    key(Key::Left);
    EXPECT_EQ(bar()->cursor, 0);
    press(bar()->next.get());
    EXPECT_EQ(bar()->cursor, 1);
}

TEST_F(Toolbar, EscapeClosesTheReviewAndDoesNotGoBack)
{
    fresh({"lifted"});
    // Uses the parcel because its back step leads to the room, so an Escape that leaked through
    // the review would show as a changed view.
    rain().show("parcel");
    frames(1);
    // Guarantees an entry in the log, since the review button is disabled without one.
    rewind().read_text("parcel", "湿纸包着什么");
    frames(1);
    press(bar()->review_button.get());
    ASSERT_TRUE(bar()->review_open());
    key(Key::Escape);
    frames(1);
    EXPECT_EQ(rain().view, "parcel") << "the back step did not run";
    EXPECT_FALSE(bar()->review_open());
    EXPECT_FALSE(rain().review_active);
    EXPECT_EQ(tree.focus_owner(), bar()->review_button.get());
    // Without the review, Escape is the host's back step again.
    key(Key::Escape);
    frames(1);
    EXPECT_EQ(rain().view, "room");
}

TEST_F(Toolbar, TheReviewStopsThePointerAndChangesNothing)
{
    fresh({"lifted"});
    model().speed = 30;
    frames(1);
    room_reading({"一", "二"});
    // The undo depth, the model's data and the chapter's serial are taken before the review opens,
    // so the comparisons at the end cover opening, tapping, Ctrl+Z and closing together.
    std::size_t steps = rewind().past.size();
    Json before = model().data();
    int serial = rain().serial;
    press(bar()->review_button.get());
    EXPECT_GT(rain().serial, serial) << "the chapter was stopped";
    // The shade takes every press over the visible area, a wide window's edges too.
    tree.set_viewport_size({2560, 1080});
    frames(1);
    // On the wide window the visible area reaches beyond the canvas's left edge, hence the
    // negative x. A shade sized to the canvas alone would miss the two points 10 inside the side
    // edges.
    Rect2 seen = host->content_bounds;
    ASSERT_LT(seen.x(), -100.0f);
    Control* shade = bar()->modal.get();
    ASSERT_NE(shade, nullptr);
    // The last point is the undo button's centre, so the shade has to cover the toolbar's own
    // buttons as well.
    for (Vec2 p :
         {Vec2(660, 615), Vec2(100, 650), Vec2(seen.x() + 10, 300), Vec2(seen.right() - 10, 300), Vec2(438, 142)})
        EXPECT_EQ(tree.control_at(viewport(p)), shade) << p.x << "," << p.y;
    tap(Vec2(660, 615));
    // Undo keys do nothing under the review.
    key(Key::Z, true);
    frames(1);
    EXPECT_EQ(rain().view, "room");
    press(bar()->back_to_now.get());
    frames(1);
    EXPECT_EQ(model().data(), before);
    EXPECT_EQ(rewind().past.size(), steps);
    EXPECT_EQ(rain().view, "room");
}

TEST_F(Toolbar, TheReviewPausesTheClimaxAndGivesItsStateBack)
{
    fresh({"lifted", "parcel", "tag"});
    rain().show("climax");
    frames(2);
    auto* screen = dynamic_cast<MemoryClimax*>(rain().climax_screen.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->paused);
    // A new hint line of the screen enters the review log once.
    screen->hint = "右上角的新提示";
    frames(2);
    ASSERT_FALSE(rewind().readings.empty());
    EXPECT_EQ(rewind().readings.back().text, "右上角的新提示");
    EXPECT_EQ(rewind().readings.back().view, "climax");
    std::size_t count = rewind().readings.size();
    frames(2);
    EXPECT_EQ(rewind().readings.size(), count);

    press(bar()->review_button.get());
    EXPECT_TRUE(screen->paused);
    // The clock is read after the pause; ten frames must leave it equal, and after closing it must
    // run on from there.
    double clock = screen->clock;
    frames(10);
    EXPECT_DOUBLE_EQ(screen->clock, clock) << "the screen stands still";
    key(Key::Escape);
    frames(1);
    EXPECT_FALSE(screen->paused) << "its former state";
    EXPECT_EQ(rain().view, "climax") << "Escape closed the review, not the screen";
    frames(5);
    EXPECT_GT(screen->clock, clock);

    // A screen that was paused stays paused.
    screen->paused = true;
    press(bar()->review_button.get());
    key(Key::Escape);
    EXPECT_TRUE(screen->paused);
}

TEST_F(Toolbar, TheReviewPausesTheOverloadAndItsKeysWait)
{
    fresh({"lifted", "parcel", "tag", "filed"});
    // The stage goes into the model before show(), and the last check expects the same stage once
    // the review has closed.
    model().overload = test::overload_at("routing");
    rain().show("overload");
    frames(2);
    auto* screen = dynamic_cast<OverloadChapter*>(rain().overload_screen.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->paused);
    screen->show_feedback("接点已调整");
    frames(1);
    ASSERT_FALSE(rewind().readings.empty());
    EXPECT_EQ(rewind().readings.back().text, "接点已调整");
    EXPECT_EQ(rewind().readings.back().view, "overload");

    press(bar()->review_button.get());
    ASSERT_TRUE(bar()->review_open());
    EXPECT_TRUE(screen->paused);
    double clock = screen->stage_clock;
    frames(10);
    EXPECT_DOUBLE_EQ(screen->stage_clock, clock);
    // While the review is open Escape belongs to it: the review closes, the screen resumes, and
    // the view stays on the overload.
    key(Key::Escape);
    frames(2);
    EXPECT_FALSE(bar()->review_open());
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(rain().view, "overload");
    EXPECT_EQ(model().overload.stage, "routing");
}

} // namespace
} // namespace qm
