// The undo toolbar drawn through the real renderer on the offscreen GL driver, at the
// design size and on a wide window: its ink bar and captions over a painted view and over
// the climax sheet, enabled and disabled, its tooltip, and the review's shade over the whole
// visible area with a long text.
#include "support/host_fixture.h"
#include "support/opening_pass.h"

#include "chapter/rain_chapter.h"
#include "chapter/rewind_controls.h"
#include "chapter/screens/climax_saves.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "ui/carry.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::Rgb;
using testing_support::rgb;

int brightness(Rgb c) { return c.r + c.g + c.b; }

struct Size {
    int w, h;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

class ToolbarDrawing : public HostFixture, public ::testing::WithParamInterface<Size> {
protected:
    void open_chapter()
    {
        open({"--ui-qa"}, false, GetParam().w, GetParam().h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        step(3);
        testing_support::pass_opening(*host->rain, [this] { step(); });
        ASSERT_EQ(host->page, "rain_room");
    }
    RainChapter& rain() { return *host->rain; }
    RewindControls* bar()
    {
        for (const auto& child : host->overlay->children())
            if (auto* t = dynamic_cast<RewindControls*>(child.get()); t && !t->is_queued_for_free())
                return t;
        return nullptr;
    }
    void idle()
    {
        for (int i = 0; i < 120 && host->carry->busy; ++i)
            step();
        step(2);
    }
    // The brightest caption pixel inside a button of the toolbar.
    int caption_light(const Image& frame, const Button* b)
    {
        int best = 0;
        for (float y = 10; y < 34; y += 1)
            for (float x = 4; x < b->size().x - 4; x += 1)
                best = std::max(best, brightness(at(frame, b, Vec2(x, y))));
        return best;
    }
    std::string shot(const std::string& what) { return "toolbar-" + what + "-" + GetParam().name(); }
};

TEST_P(ToolbarDrawing, TheBarOverARoomDisabledThenEnabled)
{
    open_chapter();
    idle();
    ASSERT_NE(bar(), nullptr);
    ASSERT_TRUE(bar()->undo_button->is_disabled());
    Image disabled = capture(shot("room-disabled"));
    // The bar is ink over the room, its disabled captions muted.
    Rgb ink = rgb(disabled.pixel(int(bar()->to_viewport(Vec2(398, 123)).x), int(bar()->to_viewport(Vec2(398, 123)).y)));
    EXPECT_LT(brightness(ink), 120) << "a dark bar";
    int muted = caption_light(disabled, bar()->undo_button.get());

    rain().model.speed = 40;
    rain().model.save();
    idle();
    ASSERT_FALSE(bar()->undo_button->is_disabled());
    Image enabled = capture(shot("room-enabled"));
    int lit = caption_light(enabled, bar()->undo_button.get());
    EXPECT_GT(lit, muted) << "an enabled caption is brighter than a disabled one";
    EXPECT_GT(lit, 500);

    // The tooltip of "撤销".
    EXPECT_GT(tooltip_text_pixels(bar()->undo_button.get(), shot("room-tooltip")), 20);
}

TEST_P(ToolbarDrawing, TheBarOverTheClimaxSheet)
{
    open({"--ui-qa"}, false, GetParam().w, GetParam().h);
    host->show_title();
    host->rain = std::make_unique<RainChapter>(*host);
    rain().model.flags["tag"] = true;
    rain().model.climax = test::climax_at("collect");
    rain().model.view = "climax";
    ASSERT_TRUE(rain().model.save());
    ASSERT_TRUE(rain().start(false));
    idle();
    ASSERT_EQ(host->page, "rain_climax");
    ASSERT_NE(bar(), nullptr);
    capture(shot("climax-disabled"));
    rain().model.climax.listen(0);
    rain().model.save();
    idle();
    ASSERT_FALSE(bar()->undo_button->is_disabled());
    Image enabled = capture(shot("climax-enabled"));
    EXPECT_GT(caption_light(enabled, bar()->undo_button.get()), 500);
}

TEST_P(ToolbarDrawing, TheReviewShadesTheWholeWindowOverALongText)
{
    open_chapter();
    std::string long_text;
    for (int i = 0; i < 30; ++i)
        long_text += "雨一直下到傍晚，柜台下的纸包裹还在滴水，纸条上的字被雨水打湿了一半。";
    rain().rewind.read_text("letter", long_text);
    rain().rewind.read_text("room", "柜台下多了一个包裹。");
    idle();
    Image before = capture(shot("review-before"));
    bar()->open_review();
    idle();
    Image open = capture(shot("review-open"));
    // The corners of the window are shaded (the wide window's edges too).
    for (Vec2 corner : {Vec2(4, 4), Vec2(float(GetParam().w - 5), float(GetParam().h - 5))}) {
        int was = brightness(rgb(before.pixel(int(corner.x), int(corner.y))));
        int now = brightness(rgb(open.pixel(int(corner.x), int(corner.y))));
        EXPECT_LE(now, was * 0.2 + 3) << corner.x << "," << corner.y;
    }
    // The text is drawn light in its area.
    Label* text = bar()->reading.get();
    ASSERT_NE(text, nullptr);
    int light = 0;
    for (float y = 4; y < 120; y += 2)
        for (float x = 4; x < 700; x += 3)
            light = std::max(light, brightness(at(open, text, Vec2(x, y))));
    EXPECT_GT(light, 550);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolbarDrawing, ::testing::Values(Size{1280, 720}, Size{2560, 1080}),
                         [](const auto& info) { return info.param.name(); });

} // namespace
} // namespace qm
