// The tree's tooltip drawn through GL: its text shows in the tooltip's own look whatever the
// hovered control does with its own caption colour.
#include "engine/scene/scene_tree.h"

#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/text/font.h"
#include "engine/widgets/button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace qm {
namespace {

// Pixels of the tooltip's box light enough to be its text, and the darkest channel sum seen
// there (the box), inside `box`.
struct Ink {
    int light = 0;
    int darkest = 765;
};

Ink ink_in(const Image& image, Rect2 box)
{
    Ink ink;
    for (int y = static_cast<int>(box.top()); y < static_cast<int>(box.bottom()); ++y)
        for (int x = static_cast<int>(box.left()); x < static_cast<int>(box.right()); ++x) {
            std::uint32_t p = image.pixel(x, y);
            int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
            ink.light += r > 170 && g > 170 && b > 170;
            ink.darkest = std::min(ink.darkest, r + g + b);
        }
    return ink;
}

TEST(SceneTreeFrames, TooltipTextShowsOverAControlThatHidesItsOwnCaption)
{
    AppOptions o;
    o.hidden = true;
    o.window_width = o.render_width = 640;
    o.window_height = o.render_height = 360;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    if (!app.has_display())
        GTEST_SKIP() << "no GL display";
    SceneTree tree;
    SceneClient client(app, tree);
    tree.set_viewport_size(Vec2(640, 360));
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf"));
    theme->set_default_font_size(20);
    // A look shared by every widget: it is not the tooltip's either.
    theme->set_color("", "font_color", Color::hex("#454d43"));
    tree.root().set_theme(theme);

    struct Case {
        const char* what;
        Color own_caption;
    };
    const Case cases[] = {{"a self-drawn capsule with transparent captions", colors::TRANSPARENT},
                          {"the balloon's close button with a dim caption", Color::hex("#454d43")}};
    for (const auto& c : cases) {
        auto* button = tree.root().add<Button>("全屏");
        button->set_rect(Rect2(40, 40, 200, 48));
        for (const char* state : {"font_color", "font_hover_color", "font_focus_color", "font_pressed_color"})
            button->set_color_override(state, c.own_caption);
        button->set_tooltip_text("铺满整个屏幕，隐藏系统标题栏");
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        move.position = Vec2(100, 60);
        app.push_input(move);
        for (int i = 0; i < 45; ++i)
            app.frame(client, 1.0 / 60);
        ASSERT_TRUE(tree.tooltip().has_value()) << c.what;
        auto shot = app.capture_render_buffer();
        ASSERT_TRUE(shot.has_value());
        if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
            shot->save_png(std::string(dir) + "/tooltip-" + std::to_string(&c - cases) + ".png");
        // Light text on a dark plate.
        ASSERT_TRUE(tree.tooltip_box().has_value());
        Ink ink = ink_in(*shot, *tree.tooltip_box());
        EXPECT_GT(ink.light, 150) << c.what;
        EXPECT_LT(ink.darkest, 120) << c.what;
        button->queue_free();
        app.frame(client, 1.0 / 60);
    }
}

} // namespace
} // namespace qm
