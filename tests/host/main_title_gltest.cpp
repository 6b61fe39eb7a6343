// The splash and the title drawn by a real host through GL: black between the logos, the
// logos while they show, and the record menu with each item selected and with the restart
// balloon, at 1280×720 and 1920×1080. With QM_CAPTURE_DIR set, each frame is also saved
// there as a PNG to look at.
#include "support/host_fixture.h"

#include "engine/draw/resource_cache.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "screens/splash.h"
#include "screens/title/restart_balloon_v10.h"
#include "screens/title/vinyl_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::Rgb;
using testing_support::rgb;

class TitleFrames : public HostFixture {
protected:
    void open(int width, int height) { start_host({"--ui-qa"}, false, width, height); }
    Image frame_image(const std::string& name) { return capture(name); }
    // Share of pixels brighter than near-black.
    static double lit_share(const Image& image)
    {
        long lit = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                Rgb c = rgb(image.pixel(x, y));
                lit += (c.r + c.g + c.b) > 24;
            }
        return double(lit) / ((image.width() / 4) * (image.height() / 4));
    }
    // A design point's pixel.
    Rgb at_design(const Image& image, Vec2 design)
    {
        Vec2 p = host->root->to_viewport(design);
        return rgb(image.pixel(int(p.x), int(p.y)));
    }
    VinylMenu* menu() { return dynamic_cast<VinylMenu*>(host->menu.get()); }
};

TEST_F(TitleFrames, SplashShowsEachLogoInItsTurnOverBlack)
{
    open(1280, 720);
    ASSERT_TRUE(app->has_display());
    struct Shot {
        double at_s;
        const char* name;
        bool logo;
    };
    const Shot shots[] = {
        {0.2, "splash-0.2s", true}, {1.0, "splash-1.0s", true}, {2.0, "splash-2.0s", false},
        {2.2, "splash-2.2s", true}, {3.0, "splash-3.0s", true},
    };
    double now = 0;
    run_for(STEP_S); // the first drawn frame starts the splash's time
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        run_for(s.at_s - now);
        now = s.at_s;
        EXPECT_EQ(host->page, "splash");
        Image shot = frame_image(s.name);
        double share = lit_share(shot);
        if (s.logo)
            EXPECT_GT(share, 0.01);
        else
            EXPECT_LT(share, 0.001);
    }
}

TEST_F(TitleFrames, TheSplashsLogosKeepOneCopyAndGoWithTheSplash)
{
    open(1280, 720);
    ASSERT_TRUE(app->has_display());
    run_for(2.5); // both logos decoded and drawn
    Splash* splash = nullptr;
    for (const auto& child : host->overlay->children())
        if (auto* s = dynamic_cast<Splash*>(child.get()))
            splash = s;
    ASSERT_NE(splash, nullptr);
    std::weak_ptr<Texture> logos[2] = {splash->logo(0), splash->logo(1)};
    for (const auto& weak : logos) {
        auto logo = weak.lock();
        ASSERT_TRUE(logo && !logo->is_empty());
        EXPECT_FALSE(logo->has_pixels()) << "once drawn, the driver holds the one copy";
    }
    EXPECT_FALSE(app->resources().holds_texture(Splash::STUDIO_LOGO));
    EXPECT_FALSE(app->resources().holds_texture(Splash::GAME_LOGO));
    run_for(2.0); // the title
    ASSERT_EQ(host->page, "title");
    EXPECT_TRUE(logos[0].expired());
    EXPECT_TRUE(logos[1].expired());
}

// The brightest glyph pixel of an item's caption (the sum of its channels).
int brightest_caption_pixel(const Image& image, const Control* button)
{
    int best = 0;
    Rect2 box = button->local_rect();
    for (float y = box.top() + 8; y < box.bottom() - 8; y += 1)
        for (float x = box.left() + 60; x < box.right() - 60; x += 1) {
            Vec2 p = button->to_viewport(Vec2(x, y));
            Rgb c = rgb(image.pixel(int(p.x), int(p.y)));
            best = std::max(best, c.r + c.g + c.b);
        }
    return best;
}

// Without a save "继续游戏" is disabled: its caption is clearly dimmer than the others', in
// every state, selected included, and no key or press starts anything from it.
TEST_F(TitleFrames, DisabledContinueLooksUnavailable)
{
    open(1280, 720);
    host->show_title();
    run_for(STEP_S);
    ASSERT_NE(menu(), nullptr);
    ASSERT_FALSE(menu()->can_continue);
    const int other = 0xa6 + 0xb4 + 0xb4;
    for (int selected : {0, 1}) {
        menu()->select(selected);
        run_for(0.6);
        Image shot = frame_image("title-continue-disabled-selected" + std::to_string(selected));
        int options = brightest_caption_pixel(shot, menu()->buttons[2]);
        int disabled = brightest_caption_pixel(shot, menu()->buttons[1]);
        EXPECT_GT(options, other - 30) << "the options item shows its normal caption";
        EXPECT_LT(disabled, other * 2 / 3) << "selected " << selected;
    }
    std::string page = host->page;
    InputEvent enter;
    enter.kind = InputKind::Key;
    enter.key = Key::Enter;
    enter.pressed = true;
    app->push_input(enter);
    run_for(0.5);
    EXPECT_EQ(host->page, page);
}

TEST_F(TitleFrames, TitleWithEachItemSelectedAndWithTheBalloon)
{
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(size.w);
        open(size.w, size.h);
        host->show_title();
        run_for(STEP_S);
        ASSERT_EQ(host->page, "title");
        ASSERT_NE(menu(), nullptr);
        std::string suffix = "-" + std::to_string(size.w) + "x" + std::to_string(size.h);
        for (int item = 0; item < 3; ++item) {
            menu()->select(item);
            run_for(0.6); // the record's angle settles
            Image shot = frame_image("title-item" + std::to_string(item) + suffix);
            // The label's colour, and the selection marks beside the chosen caption only.
            Rgb label = at_design(shot, Vec2(900, 350));
            EXPECT_NEAR(label.r, 0x17, 3);
            EXPECT_NEAR(label.g, 0x3d, 3);
            EXPECT_NEAR(label.b, 0x4c, 3);
            for (int other = 0; other < 3; ++other) {
                Rgb mark = at_design(shot, Vec2(883, 315 + 68.0f * other));
                EXPECT_EQ(mark.r > 0xf0, other == item) << other;
            }
        }
        menu()->select(0);
        menu()->open_confirmation(); // as over a save, from the Enter key's tail point
        run_for(0.2);
        Image shot = frame_image("title-balloon" + suffix);
        Rgb paper = at_design(shot, Vec2(701 + 170, 145 + 141));
        EXPECT_NEAR(paper.r, 0xff, 3);
        EXPECT_NEAR(paper.g, 0xf8, 3);
        EXPECT_NEAR(paper.b, 0xdc, 3);
        // The dim caption of "×" is its own; its tooltip "取消重新开始" keeps the tooltip's look.
        RestartBalloonV10* balloon = menu()->confirmation.get();
        ASSERT_NE(balloon, nullptr);
        EXPECT_GT(tooltip_text_pixels(balloon->close_button, "tooltip-balloon-close" + suffix), 100);
        TearDown();
    }
}

} // namespace
} // namespace qm
