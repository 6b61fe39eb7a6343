// Canvas strokes through the real GL renderer: what a thin antialiased line leaves in the
// pixels it crosses, on a pixel centre and between two rows.
#include "engine/app/app.h"
#include "engine/draw/canvas.h"
#include "support/gl_app.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

class CanvasStrokes : public testing::Test {
protected:
    void SetUp() override
    {
        app = testing_support::hidden_gl_app(160, 120);
        if (!app->has_display())
            GTEST_SKIP() << "no GL display";
    }
    std::unique_ptr<App> app;
};

TEST_F(CanvasStrokes, ThinAntialiasedLinesCoverTheRowsTheyCross)
{
    struct Row {
        float y, width;
        int row;
        int red; // 0..255 at the middle of the line, white on black
    };
    // A line's coverage falls from its centre to nothing a pixel away (half a pixel beyond
    // its width's edge), and a hairline is faded by its width.
    const Row rows[] = {
        {20.5f, 1.0f, 19, 0},   {20.5f, 1.0f, 20, 255}, {20.5f, 1.0f, 21, 0},   // on a pixel centre
        {40.0f, 1.0f, 38, 0},   {40.0f, 1.0f, 39, 128}, {40.0f, 1.0f, 40, 128}, // between two rows
        {40.0f, 1.0f, 41, 0},   {60.5f, 0.5f, 60, 128}, {60.5f, 0.5f, 61, 0},   // a hairline
        {80.5f, 3.0f, 79, 255}, {80.5f, 3.0f, 81, 255}, {80.5f, 3.0f, 82, 0},   // a solid core
    };
    Canvas& c = app->canvas();
    c.begin_frame(app->render_width(), app->render_height());
    c.draw_rect(Rect2(0, 0, 160, 120), colors::BLACK);
    for (float y : {20.5f, 40.0f})
        c.draw_line({10, y}, {150, y}, colors::WHITE, 1.0f, true);
    c.draw_line({10, 60.5f}, {150, 60.5f}, colors::WHITE, 0.5f, true);
    c.draw_line({10, 80.5f}, {150, 80.5f}, colors::WHITE, 3.0f, true);
    FrameStats stats = c.stats();
    app->renderer().render(c.draw_list(), stats);
    std::optional<Image> img = app->capture_render_buffer();
    ASSERT_TRUE(img.has_value());
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "line at " << r.y << " width " << r.width << ", row " << r.row);
        int red = static_cast<int>(img->pixel(80, r.row) >> 24);
        EXPECT_NEAR(red, r.red, 3);
    }
}

} // namespace
} // namespace qm
