// The fit of the canvas into the viewport and the pinning of edge controls.
#include "support/host_fixture.h"

#include "engine/app/display.h"
#include "screens/options/display_settings.h"

#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "services/game_data.h"

namespace qm {
namespace {

using testing_support::HostFixture;

class FitTest : public HostFixture {
protected:
    void SetUp() override { open({"--ui-qa"}, true); }
    void resize(float w, float h) { host->tree()->set_viewport_size(Vec2(w, h)); }
};

TEST_F(FitTest, ViewportSizesTable)
{
    struct Row {
        Vec2 viewport;
        float scale;
        Vec2 origin;
        Rect2 bounds;
    };
    const Row rows[] = {
        {{1920, 1080}, 1.5f, {0, 0}, {0, 0, 1280, 720}},
        {{3840, 2160}, 3.0f, {0, 0}, {0, 0, 1280, 720}},
        {{2560, 1080}, 1.5f, {320, 0}, {-213.333f, 0, 1706.667f, 720}},
        {{1024, 768}, 0.8f, {0, 96}, {0, -120, 1280, 960}},
    };
    for (const auto& r : rows) {
        resize(r.viewport.x, r.viewport.y);
        EXPECT_NEAR(host->root->scale().x, r.scale, 1e-4);
        EXPECT_NEAR(host->root->scale().y, r.scale, 1e-4);
        EXPECT_NEAR(host->root->position().x, r.origin.x, 1e-3);
        EXPECT_NEAR(host->root->position().y, r.origin.y, 1e-3);
        EXPECT_NEAR(host->content_bounds.x(), r.bounds.x(), 1e-2);
        EXPECT_NEAR(host->content_bounds.y(), r.bounds.y(), 1e-2);
        EXPECT_NEAR(host->content_bounds.w(), r.bounds.w(), 1e-2);
        EXPECT_NEAR(host->content_bounds.h(), r.bounds.h(), 1e-2);
        EXPECT_EQ(host->size(), r.viewport);
        // The glyphs are rasterised at least as finely as the canvas is scaled.
        EXPECT_GE(host->ui_font()->oversampling(), std::max(1.0f, r.scale));
    }
    // The painters' captions draw with that very font, so they are as sharp.
    EXPECT_EQ(GameData::ui_font(), host->ui_font());
}

struct PinRow {
    const char* name;
    Rect2 base;
    bool button;
    bool guide_anchor;
    Vec2 wide; // position at the 2560×1080 bounds
    Vec2 tall; // position at the 1024×768 bounds
};

TEST_F(FitTest, PinningTable)
{
    host->page = "notebook";
    // extra at the wide bounds: (426.67, 0); at the tall bounds: (0, 240).
    const float ex = 2560 / 1.5f - 1280;
    const PinRow rows[] = {
        {"top-left label", {100, 60, 300, 40}, false, false, {100 - ex / 2, 60}, {100, -60}},
        {"top-right button", {1090, 66, 90, 48}, true, false, {1090 + ex / 2, 66}, {1090, -54}},
        {"top centre", {500, 20, 200, 40}, false, false, {500, 20}, {500, -100}},
        {"guide anchor low", {755, 300, 425, 40}, false, true, {755 + ex / 2, 300}, {755, 180}},
        {"bottom label left", {40, 670, 200, 40}, false, false, {40 - ex / 2, 670}, {40, 790}},
        {"bottom button slides",
         {880, 670, 160, 40},
         true,
         false,
         {880 + ex * (960.0f / 1280 - 0.5f), 670},
         {880, 790}},
        {"middle stays", {40, 300, 200, 40}, false, false, {40, 300}, {40, 300}},
        {"full-width band", {0, 680, 1280, 40}, false, false, {-ex / 2, 680}, {0, 800}},
    };
    std::vector<Control*> made;
    for (const auto& r : rows) {
        Control* c = r.button ? static_cast<Control*>(host->overlay->add<Button>("按钮"))
                              : static_cast<Control*>(host->overlay->add<Label>("文字"));
        c->set_rect(r.base);
        if (r.guide_anchor)
            c->set_meta("guide_anchor", true);
        made.push_back(c);
    }
    auto* shade = host->overlay->add<ColorRect>();
    shade->set_rect(Rect2(0, 0, 1280, 720));
    Control* pane = host->frost(host->overlay, Rect2(0, 0, 1280, 720), 0.9f);
    auto* other_full = host->overlay->add<Control>();
    other_full->set_rect(Rect2(0, 0, 1280, 720));

    resize(2560, 1080);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_NEAR(made[i]->position().x, rows[i].wide.x, 1e-2) << rows[i].name;
        EXPECT_NEAR(made[i]->position().y, rows[i].wide.y, 1e-2) << rows[i].name;
    }
    EXPECT_NEAR(made[7]->size().x, 1280 + ex, 1e-2);
    EXPECT_EQ(shade->rect(), host->content_bounds);
    EXPECT_EQ(pane->rect(), host->content_bounds) << "the frosted page pane fills the visible area too";
    EXPECT_EQ(other_full->rect(), Rect2(0, 0, 1280, 720));

    resize(1024, 768);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_NEAR(made[i]->position().x, rows[i].tall.x, 1e-2) << rows[i].name;
        EXPECT_NEAR(made[i]->position().y, rows[i].tall.y, 1e-2) << rows[i].name;
    }

    // Back at 16:9 every control is exactly on its base again.
    resize(1920, 1080);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(made[i]->rect(), rows[i].base) << rows[i].name;
}

TEST_F(FitTest, ChapterPagesOnlyStretchFullCanvasRectangles)
{
    host->page = "rain_room";
    auto* label = host->overlay->add<Label>("文字");
    label->set_rect(Rect2(100, 60, 300, 40));
    auto* shade = host->overlay->add<ColorRect>();
    shade->set_rect(Rect2(0, 0, 1280, 720));
    resize(2560, 1080);
    EXPECT_EQ(label->position(), Vec2(100, 60));
    EXPECT_EQ(shade->rect(), host->content_bounds);
}

// One 1920×1080 screen whose window system keeps the window at a size of its own: an X
// server without a window manager leaves a fullscreen request undone, while the toolkit
// reports the screen's size as granted.
class RefusingDisplay : public Display {
public:
    std::optional<Vec2> kept = Vec2(1280, 720);
    int screen_count() const override { return 1; }
    ScreenInfo screen(int i) const override
    {
        ScreenInfo s;
        if (i == 0)
            s.bounds = s.usable = Rect2(0, 0, 1920, 1080);
        return s;
    }
    int current_screen() const override { return 0; }
    Rect2 safe_area() const override { return Rect2(0, 0, 1920, 1080); }
    std::optional<Vec2> window_pixels() const override { return kept; }
};

class RefusedFullscreenTest : public HostFixture {
protected:
    void prepare(App& a) override
    {
        auto display = std::make_unique<RefusingDisplay>();
        system = display.get();
        a.set_display(std::move(display));
    }
    // Where a design point lands in the window, through the root and the stretch.
    Vec2 in_window(Vec2 design) const { return app->stretch_transform().apply(host->root->to_viewport(design)); }

    RefusingDisplay* system = nullptr;
};

// A first start asks for native fullscreen; the window stays 1280×720. The render buffer is
// the preferred size, and the canvas is fitted into the window that is really there.
TEST_F(RefusedFullscreenTest, TheWholeCanvasShowsInTheWindowThatIsReallyThere)
{
    open({}, true);
    step(2);
    ASSERT_TRUE(host->preferences->fullscreen);
    EXPECT_EQ(host->preferences->resolution_size, (Preferences::Size{1920, 1080}));
    EXPECT_EQ(app->render_width(), 1920);
    EXPECT_EQ(app->window_width(), 1280);
    EXPECT_EQ(host->content_bounds, Rect2(0, 0, 1280, 720));
    for (Vec2 corner : {Vec2(0, 0), Vec2(1280, 720), Vec2(1280, 0), Vec2(0, 720)}) {
        Vec2 at = in_window(corner);
        EXPECT_NEAR(at.x, corner.x, 0.01f) << corner.x << "," << corner.y;
        EXPECT_NEAR(at.y, corner.y, 0.01f) << corner.x << "," << corner.y;
    }

    // The options page says what was obtained.
    host->show_settings();
    step();
    auto* display = dynamic_cast<DisplaySettings*>(host->display_settings.get());
    ASSERT_TRUE(display);
    EXPECT_EQ(display->status_text(), "v0.7.2，实际画面 1920×1080，窗口内容 1280×720");
}

// A later size from the system (a window of another aspect) refits the canvas at once,
// with the render buffer unchanged: letterboxed, still whole.
TEST_F(RefusedFullscreenTest, ASizeTheSystemGivesLaterRefitsTheCanvas)
{
    open({}, true);
    step(2);
    system->kept = Vec2(1600, 1200);
    app->set_window_size(1920, 1080);
    step(2);
    EXPECT_EQ(app->window_width(), 1600);
    EXPECT_EQ(app->render_width(), 1920);
    EXPECT_NEAR(host->content_bounds.y(), -120, 0.01f);
    EXPECT_NEAR(host->content_bounds.h(), 960, 0.01f);
    Vec2 top_left = in_window(Vec2(0, 0)), bottom_right = in_window(Vec2(1280, 720));
    EXPECT_NEAR(top_left.x, 0, 0.01f);
    EXPECT_NEAR(top_left.y, 150, 0.01f);
    EXPECT_NEAR(bottom_right.x, 1600, 0.01f);
    EXPECT_NEAR(bottom_right.y, 1050, 0.01f);
    // Circles stay round on the screen: one design unit is as wide as it is high.
    Vec2 unit = in_window(Vec2(1, 1)) - top_left;
    EXPECT_NEAR(unit.x, unit.y, 1e-3f);
}

} // namespace
} // namespace qm
