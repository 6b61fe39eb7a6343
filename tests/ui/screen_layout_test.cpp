// The canvas fit for a table of screens and safe areas.
#include "ui/screen_layout.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Runs ScreenLayout::frame over a table and compares the scale, the canvas origin in screen pixels
// and the bounds in canvas units. The 1280 by 720 canvas takes the smaller of the two axis ratios
// and is centred; the bounds are the safe area seen from the canvas, so they can start below zero.
struct FrameCase {
    const char* name;
    Vec2 screen;
    Rect2 safe;
    float scale;
    Vec2 origin;
    Rect2 bounds;
};

TEST(ScreenLayout, FrameTable)
{
    // Phone: 1080 / 720 = 1.5 makes the canvas 1920 wide, leaving 240 each side, and the safe edge
    // lands at (132 - 240) / 1.5 = -72. The last two rows have an unusable safe area, so the whole
    // screen is used.
    const FrameCase cases[] = {
        {"16:9", {1920, 1080}, {0, 0, 1920, 1080}, 1.5f, {0, 0}, {0, 0, 1280, 720}},
        {"4k", {3840, 2160}, {0, 0, 3840, 2160}, 3.0f, {0, 0}, {0, 0, 1280, 720}},
        {"4:3", {1024, 768}, {0, 0, 1024, 768}, 0.8f, {0, 96}, {0, -120, 1280, 960}},
        {"21:9", {2560, 1080}, {0, 0, 2560, 1080}, 1.5f, {320, 0}, {-213.3333f, 0, 1706.6667f, 720}},
        {"phone", {2400, 1080}, {132, 0, 2136, 1080}, 1.5f, {240, 0}, {-72, 0, 1424, 720}},
        {"tiny safe", {1920, 1080}, {5, 5, 0.5f, 900}, 1.5f, {0, 0}, {0, 0, 1280, 720}},
        {"safe off screen", {1920, 1080}, {3000, 0, 100, 100}, 1.5f, {0, 0}, {0, 0, 1280, 720}},
    };
    for (const auto& c : cases) {
        auto f = ScreenLayout::frame(c.screen, c.safe);
        EXPECT_NEAR(f.scale, c.scale, 1e-4) << c.name;
        EXPECT_NEAR(f.origin.x, c.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(f.origin.y, c.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(f.bounds.x(), c.bounds.x(), 1e-2) << c.name;
        EXPECT_NEAR(f.bounds.y(), c.bounds.y(), 1e-2) << c.name;
        EXPECT_NEAR(f.bounds.w(), c.bounds.w(), 1e-2) << c.name;
        EXPECT_NEAR(f.bounds.h(), c.bounds.h(), 1e-2) << c.name;
    }
}

} // namespace
} // namespace qm
