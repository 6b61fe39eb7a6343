// The film's toolbar button on the headless host: words or icon by `present`, the tooltip
// always the caption, its colours by highlight, hover, focus and disabled state, the
// triangle's corners, and an icon for every symbol.
#include "chapter/screens/opening_icon_button.h"

#include "engine/draw/canvas.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Each test gets a freshly opened host and a new button from SetUp, so highlight, focus or
// disabled state set in one test can't reach the next.
class IconButton : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        button = host->overlay->add<OpeningIconButton>();
        button->set_rect(Rect2(600, 20, 56, 48));
    }
    // Draws the button alone into a new canvas, without stepping the host, so the count holds
    // nothing from other controls or an earlier call; 0 means the button drew nothing.
    std::size_t vertices()
    {
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        button->draw(canvas);
        return canvas.draw_list().vertices.size();
    }
    OpeningIconButton* button = nullptr;
};

TEST_F(IconButton, PresentShowsWordsOrAnIconAndAlwaysTheCaptionAsTooltip)
{
    button->present("自动播放", "auto", true, true);
    EXPECT_EQ(button->text(), "自动播放");
    EXPECT_EQ(button->tooltip_text(), "自动播放");
    EXPECT_TRUE(button->words);
    EXPECT_TRUE(button->active);
    EXPECT_EQ(button->symbol, "auto");

    // Reuses the button that just showed words, so the empty text proves that switching to an icon
    // clears the old caption.
    button->present("再次点击确认跳过", "confirm", false, true);
    EXPECT_EQ(button->text(), "");
    EXPECT_EQ(button->tooltip_text(), "再次点击确认跳过");
    EXPECT_FALSE(button->words);
    EXPECT_EQ(button->symbol, "confirm");

    // The call before left the highlight on; omitting the last argument must turn it off, not keep
    // it.
    button->present("跳过", "skip", false);
    EXPECT_FALSE(button->active) << "not highlighted unless asked";
    EXPECT_EQ(button->tooltip_text(), "跳过");
}

TEST_F(IconButton, TheIconsColourFollowsHighlightFocusAndDisabledState)
{
    button->present("跳过", "skip", false);
    EXPECT_EQ(button->icon_color(), OpeningButton::TEXT);
    button->present("确认跳过", "confirm", false, true);
    EXPECT_EQ(button->icon_color(), OpeningButton::BRASS);
    // The button is still highlighted here, so this checks that focus wins over brass.
    button->grab_focus();
    EXPECT_EQ(button->icon_color(), OpeningButton::LIGHT) << "focus lights it whatever its highlight";
    button->release_focus();
    button->present("跳过", "skip", false);
    button->set_disabled(true);
    EXPECT_EQ(button->icon_color(), OpeningButton::TEXT.with_alpha(0.45f));
    EXPECT_EQ(button->caption_color().a, 0.45f);
}

TEST_F(IconButton, TheTrianglePointsRight)
{
    // Around centre (10, 20) the back edge lies 6.5 to the left, the tip 8 to the right and the
    // back corners 10 above and below, in the order top, tip, bottom.
    auto p = OpeningIconButton::triangle_points(Vec2(10, 20), 10);
    EXPECT_EQ(p[0], Vec2(3.5f, 10));
    EXPECT_EQ(p[1], Vec2(18, 20));
    EXPECT_EQ(p[2], Vec2(3.5f, 30));
}

TEST_F(IconButton, EverySymbolDrawsAnIconAndWordsDrawTheCaption)
{
    for (const char* symbol : {"auto", "manual", "pause", "play", "skip", "confirm"}) {
        button->present("x", symbol, false);
        EXPECT_GT(vertices(), 0u) << symbol;
    }
    // An unknown symbol leaves the list empty, which also shows that the counts above came from
    // the icons and not from a background.
    button->present("x", "unknown", false);
    EXPECT_EQ(vertices(), 0u);
    button->present("暂停", "pause", true);
    EXPECT_GT(vertices(), 0u) << "the caption's glyphs";
}

} // namespace
} // namespace qm
