// The pixel-grid pass's grid: 360 rows, columns by the viewport's aspect.
#include "pixel/scene_pixel.h"

#include "engine/scene/scene_tree.h"
#include "host/main.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the grid calculation first as a plain function of the viewport, then as the value a pass
// in a tree holds after one frame.
TEST(ScenePasses, PixelGridHas360RowsAndColumnsByTheViewportsAspect)
{
    struct Case {
        Vec2 viewport, grid;
    };
    // Columns are 360 × width / height: 360 × 1024 / 768 = 480. A zero height counts as 1, giving
    // 360 × 800 = 288000 instead of a division by zero.
    const Case cases[] = {{Vec2(1280, 720), Vec2(640, 360)},
                          {Vec2(2560, 1080), Vec2(853.333f, 360)},
                          {Vec2(1024, 768), Vec2(480, 360)},
                          {Vec2(800, 0), Vec2(288000, 360)}};
    for (const Case& c : cases) {
        Vec2 g = ScenePixel::grid_for(c.viewport);
        EXPECT_NEAR(g.x, c.grid.x, 1e-2f);
        EXPECT_FLOAT_EQ(g.y, c.grid.y);
    }
    Main host{nullptr};
    SceneTree tree;
    tree.set_viewport_size(Vec2(2560, 1080));
    ScenePixel* pass = tree.root().add<ScenePixel>(host);
    // The pass is never switched on, yet one advance must bring its grid up to date.
    tree.advance(1.0 / 60);
    EXPECT_NEAR(pass->grid_size().x, 853.333f, 1e-2f);
}

} // namespace
} // namespace qm
