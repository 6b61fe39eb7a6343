// The chapter through the real door on the offscreen GL driver: which page transition its
// forward and back steps play, and timed transitions that change the view after the door
// has returned (so none plays) while their own lock swallows presses.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "ui/action_button.h"
#include "ui/carry.h"
#include "ui/object_hit.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

class ChapterDoor : public HostFixture {
protected:
    void open_chapter()
    {
        open();
        ASSERT_TRUE(host->has_display());
        host->show_title(); // on the title, as after the splash of a run with saves
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        step(3); // the opening hands over to the room
        ASSERT_EQ(host->page, "rain_room");
    }
    RainChapter& rain() { return *host->rain; }

    void click(Control* c)
    {
        Vec2 at = c->to_viewport(c->local_rect().center());
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.position = at;
            e.pressed = down;
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
            app->push_input(e);
        }
        step();
    }
    ActionButton* button_with(const std::string& text)
    {
        for (const auto& child : host->overlay->children())
            if (auto* b = dynamic_cast<ActionButton*>(child.get()); b && b->text() == text)
                return b;
        return nullptr;
    }
    void settle()
    {
        for (int i = 0; i < 120 && host->carry->busy; ++i)
            step();
        ASSERT_FALSE(host->carry->busy);
    }
};

TEST_F(ChapterDoor, ForwardStepsPlayKindTwoAndBackStepsKindFour)
{
    open_chapter();
    rain().show("parcel");
    rain().button("看照片", 500, 300, 200, [this] { rain().show("photo"); });
    click(button_with("看照片"));
    EXPECT_EQ(host->page, "rain_photo");
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 2);
    settle();

    ActionButton* back = button_with("返回");
    ASSERT_NE(back, nullptr);
    click(back);
    EXPECT_EQ(host->page, "rain_parcel");
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 4);
    EXPECT_FALSE(rain().back_transition) << "the door takes the back step and clears it";
    settle();

    click(button_with("想一想"));
    EXPECT_EQ(host->page, "rain_notes");
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 2) << "the next forward change";
    settle();
    click(button_with("返回柜台"));
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 4) << "into the room";
}

TEST_F(ChapterDoor, TimedTransitionChangesTheViewAfterTheDoorAndLocksInput)
{
    open_chapter();
    int presses = 0;
    ActionButton* elsewhere = rain().button("别处", 900, 400, 200, [&] { ++presses; });
    ObjectHit* parcel = rain().rect_hot(
        "拿起湿纸包裹", Rect2(582, 601, 172, 30), // under the counter, where the room's first lesson lights it
        [this] {
            rain().perform(
                "lift", [this] { rain().show("parcel"); }, 1.05);
        },
        "take");
    click(parcel);
    EXPECT_TRUE(rain().busy);
    EXPECT_FALSE(host->carry->busy) << "the page had not changed when the door returned";
    ASSERT_FALSE(rain().model.event_log.empty());
    EXPECT_EQ(rain().model.event_log.back().text, "拿起湿纸包裹");

    click(elsewhere);
    EXPECT_EQ(presses, 0) << "the blocker takes every press during the transition";
    bool carried = false;
    for (int i = 0; i < 90 && rain().view == "room"; ++i) {
        step();
        carried = carried || host->carry->busy;
    }
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_FALSE(carried) << "a commit's view change plays no page transition";
    EXPECT_FALSE(rain().busy);
}

// The bar's hint switch and the back button keep the tooltip's own look, at 1280×720 and
// 1920×1080, whatever the standard button does with its own caption colours.
TEST_F(ChapterDoor, BarTooltipsShowTheirText)
{
    for (Vec2 size : {Vec2(1280, 720), Vec2(1920, 1080)}) {
        run.reset();
        open({"--ui-qa"}, false, static_cast<int>(size.x), static_cast<int>(size.y));
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        step(3);
        rain().show("parcel");
        run_for(0.5);
        const std::string at = std::to_string(static_cast<int>(size.x));
        for (const char* caption : {"隐藏提示", "返回"}) {
            ActionButton* button = button_with(caption);
            ASSERT_NE(button, nullptr) << caption;
            ASSERT_FALSE(button->tooltip_text().empty()) << caption;
            InputEvent away;
            away.kind = InputKind::MouseMotion;
            away.position = Vec2(2, 2);
            app->push_input(away);
            step(2);
            EXPECT_GT(tooltip_text_pixels(button, std::string("tooltip-chapter-") + caption + "-" + at), 100)
                << caption << " at " << at;
        }
    }
}

} // namespace
} // namespace qm
