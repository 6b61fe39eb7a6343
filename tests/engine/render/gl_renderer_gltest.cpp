// GlRenderer through a real GL context (SDL's offscreen driver): frames read back and
// probed, targets, screen copies, passes, grabs and the counters.
#include "engine/render/gl_renderer.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/draw/atlas.h"
#include "engine/draw/canvas.h"
#include "engine/text/font.h"
#include "support/gl_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace qm {
namespace {

class GlRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        app = testing_support::hidden_gl_app(320, 180);
        if (!app->has_display())
            GTEST_SKIP() << "no GL display";
    }

    // Records one frame with `paint`, renders it and returns the render buffer.
    template <class F>
    Image frame(F paint)
    {
        Canvas& c = app->canvas();
        c.begin_frame(app->render_width(), app->render_height());
        paint(c);
        stats = c.stats();
        app->renderer().render(c.draw_list(), stats);
        auto img = app->capture_render_buffer();
        EXPECT_TRUE(img.has_value());
        return img ? *img : Image();
    }

    std::unique_ptr<App> app;
    FrameStats stats;
};

// Channels of a pixel within `tolerance` of an expected RGBA.
::testing::AssertionResult near(const Image& img, int x, int y, std::uint32_t expected, int tolerance = 3)
{
    std::uint32_t got = img.pixel(x, y);
    for (int shift = 24; shift >= 0; shift -= 8) {
        int a = (got >> shift) & 0xff, b = (expected >> shift) & 0xff;
        if (std::abs(a - b) > tolerance) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "pixel (%d,%d) is %08x, expected %08x", x, y, got, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GlRendererTest, ShapesLandWhereTheyAreDrawnWithPremultipliedBlending)
{
    Image img = frame([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), Color::hex("#204060"));
        c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0));
        c.draw_rect(Rect2(100, 10, 50, 40), Color(1, 1, 1, 0.5f));
        c.push_modulate(Color(1, 1, 1, 0.5f));
        c.draw_rect(Rect2(200, 10, 50, 40), Color(0, 1, 0));
        c.pop_modulate();
        c.draw_circle({40, 120}, 20, Color(1, 1, 0));
        c.draw_line({100, 100}, {300, 100}, colors::WHITE, 4);
    });
    struct Probe {
        int x, y;
        std::uint32_t rgba;
    } probes[] = {
        {5, 5, 0x204060ff},     // background
        {30, 30, 0xff0000ff},   // opaque red
        {59, 49, 0xff0000ff},   // last pixel of the red rect
        {60, 50, 0x204060ff},   // first pixel beyond it
        {125, 30, 0x90a0b0ff},  // half white over the background
        {225, 30, 0x10a030ff},  // half green by modulate
        {40, 120, 0xffff00ff},  // circle centre
        {200, 99, 0xffffffff},  // inside the 4-pixel line (98..102)
        {200, 103, 0x204060ff}, // just outside it
    };
    for (const auto& p : probes)
        EXPECT_TRUE(near(img, p.x, p.y, p.rgba)) << p.x << "," << p.y;
}

TEST_F(GlRendererTest, ClipsAreScissorsInRenderBufferPixels)
{
    Image img = frame([](Canvas& c) {
        c.push_transform(Transform2D::scaling({2, 2}));
        c.push_clip(Rect2(10, 10, 20, 20)); // pixels 20..60
        c.draw_rect(Rect2(0, 0, 160, 90), colors::WHITE);
        c.pop_clip();
        c.pop_transform();
    });
    EXPECT_TRUE(near(img, 19, 30, 0x000000ff));
    EXPECT_TRUE(near(img, 20, 30, 0xffffffff));
    EXPECT_TRUE(near(img, 59, 59, 0xffffffff));
    EXPECT_TRUE(near(img, 60, 30, 0x000000ff));
}

TEST_F(GlRendererTest, RenderTargetsAreDrawnIntoAndShownWithNearestFiltering)
{
    auto paint = [](Canvas& c) {
        TextureRef t = c.begin_target(40, 30, Color(0, 0, 1, 1));
        c.draw_rect(Rect2(0, 0, 20, 30), Color(0, 1, 0)); // left half green
        c.end_target();
        c.draw_texture(t, Rect2(100, 100, 80, 60)); // doubled
    };
    Image img = frame(paint);
    EXPECT_EQ(stats.targets_allocated, 1);
    EXPECT_TRUE(near(img, 100, 100, 0x00ff00ff, 0));
    EXPECT_TRUE(near(img, 139, 159, 0x00ff00ff, 0));
    EXPECT_TRUE(near(img, 140, 100, 0x0000ffff, 0)); // hard edge: no blend at the seam
    EXPECT_TRUE(near(img, 179, 159, 0x0000ffff, 0));
    EXPECT_TRUE(near(img, 180, 100, 0x000000ff, 0));
    // The same size next frame reuses the target.
    frame(paint);
    EXPECT_EQ(stats.targets_allocated, 0);
}

TEST_F(GlRendererTest, TargetContentIsUprightWhenShown)
{
    Image img = frame([](Canvas& c) {
        TextureRef t = c.begin_target(16, 16);
        c.draw_rect(Rect2(0, 0, 16, 4), Color(1, 0, 0)); // a band along the top
        c.end_target();
        c.draw_texture(t, Rect2(0, 0, 64, 64));
        c.draw_texture(t, Rect2(100, 0, 64, 64), TextureDraw{Rect2(), colors::WHITE, false, true});
    });
    EXPECT_TRUE(near(img, 10, 5, 0xff0000ff));
    EXPECT_TRUE(near(img, 10, 60, 0x000000ff));
    EXPECT_TRUE(near(img, 110, 60, 0xff0000ff)); // flipped: the band at the bottom
}

TEST_F(GlRendererTest, ScreenCopiesFeedShaderPassesWithUniforms)
{
    const char* tint = R"(#version 330 core
in vec2 v_uv;
in vec2 v_screen_uv;
in vec4 v_color;
uniform sampler2D u_screen;
uniform float amount;
uniform vec2 shift;
uniform int invert;
out vec4 frag_color;
void main()
{
    vec4 under = texture(u_screen, v_screen_uv);
    vec3 rgb = invert == 1 ? vec3(1.0) - under.rgb : under.rgb;
    frag_color = vec4(rgb * amount + vec3(shift, 0.0), 1.0) * v_color;
}
)";
    ASSERT_TRUE(app->renderer().add_screen_shader("test_tint", tint));
    ASSERT_TRUE(app->renderer().has_screen_shader("test_tint"));
    Image img = frame([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 160, 180), Color(1, 0, 0));
        c.draw_rect(Rect2(160, 0, 160, 180), Color(0, 0, 1));
        TextureRef copy = c.screen_copy();
        ShaderUniform u[] = {ShaderUniform::f("amount", 0.5f), ShaderUniform::v2("shift", 0.0f, 0.25f),
                             ShaderUniform::integer("invert", 1)};
        c.draw_shader_rect("test_tint", Rect2(100, 50, 120, 80), u, {}, copy);
    });
    EXPECT_TRUE(near(img, 120, 60, 0x00bf80ff));  // red inverted → cyan, halved, green +0.25
    EXPECT_TRUE(near(img, 200, 100, 0x80bf00ff)); // blue inverted → yellow, halved, green +0.25
    EXPECT_TRUE(near(img, 90, 60, 0xff0000ff));   // outside the rect: untouched
    EXPECT_EQ(stats.screen_copies, 1);
    EXPECT_EQ(stats.shader_passes, 1);
}

TEST_F(GlRendererTest, BrokenShadersAreReportedAndSkipped)
{
    std::vector<std::string> errors;
    Log::set_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    });
    EXPECT_FALSE(app->renderer().add_screen_shader("broken", "#version 330 core\nvoid main() { nope; }\n"));
    EXPECT_FALSE(app->renderer().has_screen_shader("broken"));
    Image img = frame([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 1, 0));
        ShaderUniform none[1] = {ShaderUniform::f("x", 0)};
        c.draw_shader_pass("broken", std::span<const ShaderUniform>(none, 0));
        c.draw_shader_pass("broken", std::span<const ShaderUniform>(none, 0));
    });
    Log::set_sink({});
    ASSERT_EQ(errors.size(), 2u); // the compile error, then one line for the missing pass
    EXPECT_NE(errors[0].find("broken.frag"), std::string::npos);
    EXPECT_TRUE(near(img, 10, 10, 0x00ff00ff));
}

TEST_F(GlRendererTest, GrabbingTheFrameReusesOneTextureAndHoldsTheLastFrame)
{
    frame([](Canvas& c) { c.draw_rect(Rect2(0, 0, 320, 180), Color(1, 0.5f, 0)); });
    auto grab = app->grab_frame();
    auto again = app->grab_frame();
    EXPECT_EQ(grab.get(), again.get());
    EXPECT_EQ(grab->width(), 320);
    Image img = frame([&](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 0, 1));
        c.draw_texture(grab, Rect2(0, 0, 160, 90));
    });
    EXPECT_TRUE(near(img, 10, 10, 0xff8000ff));
    EXPECT_TRUE(near(img, 200, 150, 0x0000ffff));
}

TEST_F(GlRendererTest, TexturesUploadOnceAndTextSharesTheAtlas)
{
    Image picture(4, 4, 0xff00ffffu);
    auto tex = Texture::from_image(picture);
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    auto paint = [&](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), colors::WHITE);
        c.draw_text(*font, 24, {10, 60}, "砚灯纪", colors::BLACK);
        c.draw_texture(tex, Rect2(200, 20, 40, 40));
    };
    Image img = frame(paint);
    EXPECT_TRUE(near(img, 220, 40, 0xff00ffff));
    int dark = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 10; x < 90; ++x)
            dark += (img.pixel(x, y) >> 24) < 0x40;
    EXPECT_GT(dark, 50);               // the glyphs are there
    EXPECT_LE(stats.gl_draw_calls, 3); // shapes+text, the picture, the stretch
    frame(paint);
    EXPECT_EQ(stats.atlas_uploads, 0); // nothing new to rasterise
}

TEST_F(GlRendererTest, TheWindowShowsTheRenderBufferStretched)
{
    app->set_render_size(160, 90);
    ASSERT_EQ(app->render_width(), 160);
    Transform2D s = app->stretch_transform();
    EXPECT_FLOAT_EQ(s.a, 2.0f);
    EXPECT_FLOAT_EQ(s.d, 2.0f);
    frame([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 160, 90), Color(0, 0, 0));
        c.draw_rect(Rect2(0, 0, 40, 20), Color(1, 0, 0)); // top-left corner
    });
    auto win = app->capture_window();
    ASSERT_TRUE(win.has_value());
    EXPECT_EQ(win->width(), 320);
    EXPECT_EQ(win->height(), 180);
    EXPECT_TRUE(near(*win, 20, 10, 0xff0000ff));
    EXPECT_TRUE(near(*win, 200, 150, 0x000000ff));
}

TEST_F(GlRendererTest, RenderSizesBeyondTheGpuLimitFallBackToTheWindow)
{
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    ASSERT_GT(gl.max_texture_size(), 0);
    app->set_render_size(gl.max_texture_size() + 1, 100);
    EXPECT_EQ(app->render_width(), 320);
    EXPECT_EQ(app->render_height(), 180);
}

TEST_F(GlRendererTest, CapturesAreWrittenAsPng)
{
    frame([](Canvas& c) { c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 1, 0)); });
    std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/frame.png";
    ASSERT_TRUE(app->save_capture(path));
    auto back = Image::load_png(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 320);
    EXPECT_TRUE(near(*back, 5, 5, 0x00ff00ff));
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Counts pixels in a region that are neither the background nor the stroke colour.
int blended_pixels(const Image& img, Rect2 region, std::uint32_t background, std::uint32_t stroke)
{
    int n = 0;
    for (int y = int(region.top()); y < int(region.bottom()); ++y)
        for (int x = int(region.left()); x < int(region.right()); ++x) {
            std::uint32_t p = img.pixel(x, y);
            n += p != background && p != stroke;
        }
    return n;
}

TEST_F(GlRendererTest, HardLinesInAHalfResolutionTargetShowTwoByTwoSteps)
{
    Image img = frame([](Canvas& c) {
        // A 160×90 target holding a painter scaled by 0.5, shown doubled over 320×180.
        TextureRef t = c.begin_target(160, 90, Color(0, 0, 0, 1));
        c.push_transform(Transform2D::scaling({0.5f, 0.5f}));
        c.draw_line({10, 10}, {150, 170}, colors::WHITE, 1.0f);        // hard
        c.draw_line({170, 10}, {310, 170}, colors::WHITE, 1.0f, true); // antialiased
        c.pop_transform();
        c.end_target();
        c.draw_texture(t, Rect2(0, 0, 320, 180));
    });
    EXPECT_EQ(blended_pixels(img, Rect2(0, 0, 160, 180), 0x000000ff, 0xffffffff), 0);
    EXPECT_GT(blended_pixels(img, Rect2(160, 0, 160, 180), 0x000000ff, 0xffffffff), 20);
    // Every art pixel covers 2×2 output pixels.
    int lit = 0;
    for (int y = 0; y < 180; y += 2)
        for (int x = 0; x < 160; x += 2) {
            std::uint32_t p = img.pixel(x, y);
            EXPECT_EQ(img.pixel(x + 1, y), p);
            EXPECT_EQ(img.pixel(x, y + 1), p);
            EXPECT_EQ(img.pixel(x + 1, y + 1), p);
            lit += p == 0xffffffffu;
        }
    EXPECT_GT(lit, 60); // the line is continuous: at least one art pixel per art row
}

TEST_F(GlRendererTest, TranslucentDrawsInTransparentTargetsCompositeOnce)
{
    // Premultiplied all the way: half-white drawn into a clear target, then shown over
    // blue, gives the same colour as half-white drawn over blue directly.
    Image img = frame([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 0, 1));
        TextureRef t = c.begin_target(50, 50);
        c.draw_rect(Rect2(0, 0, 50, 50), Color(1, 1, 1, 0.5f));
        c.end_target();
        c.draw_texture(t, Rect2(10, 10, 50, 50));
        c.draw_rect(Rect2(100, 10, 50, 50), Color(1, 1, 1, 0.5f));
        c.push_modulate(Color(1, 1, 1, 0.5f));
        c.draw_texture(t, Rect2(200, 10, 50, 50));
        c.pop_modulate();
    });
    EXPECT_TRUE(near(img, 30, 30, 0x8080ffff, 2));
    EXPECT_TRUE(near(img, 120, 30, 0x8080ffff, 2));
    EXPECT_TRUE(near(img, 220, 30, 0x4040ffff, 2)); // a quarter of white over blue
}

TEST_F(GlRendererTest, MirroredAndRotatedTexturesKeepTheirPixels)
{
    Image pic(2, 1, 0);
    pic.set_pixel(0, 0, 0xff0000ffu);
    pic.set_pixel(1, 0, 0x00ff00ffu);
    auto tex = Texture::from_image(pic);
    Image img = frame([&](Canvas& c) {
        c.push_filter(TextureFilter::Nearest);
        c.push_transform(Transform2D::translation({100, 0}) * Transform2D::scaling({-1, 1}));
        c.draw_texture(tex, Rect2(0, 0, 40, 20)); // mirrored: red on the right
        c.pop_transform();
        c.push_transform(Transform2D::translation({200, 50}) * Transform2D::rotation(3.14159265f / 2));
        c.draw_texture(tex, Rect2(0, 0, 40, 20)); // a quarter turn: red on top
        c.pop_transform();
        c.pop_filter();
    });
    EXPECT_TRUE(near(img, 95, 10, 0xff0000ff));
    EXPECT_TRUE(near(img, 65, 10, 0x00ff00ff));
    EXPECT_TRUE(near(img, 190, 55, 0xff0000ff));
    EXPECT_TRUE(near(img, 190, 85, 0x00ff00ff));
}

TEST_F(GlRendererTest, TextOutlinesAndShadowsDrawAroundTheGlyphs)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    TextStyle style{3, Color(1, 0, 0), {4, 4}, Color(0, 0, 1)};
    Image img = frame([&](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), colors::BLACK);
        c.draw_text(*font, 40, {20, 100}, "一", colors::WHITE, style);
    });
    int white = 0, red = 0, blue = 0;
    for (int y = 40; y < 130; ++y)
        for (int x = 10; x < 80; ++x) {
            std::uint32_t p = img.pixel(x, y);
            white += p == 0xffffffffu;
            red += p == 0xff0000ffu;
            blue += p == 0x0000ffffu;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 20);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST_F(GlRendererTest, EveryShaderAndTheFirstAtlasPageAreMadeAtStartUp)
{
    EXPECT_NE(Atlas::shared().page(0)->gpu_name(), 0u);
    std::error_code ec;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_TEST_DATA_DIR) + "/shaders", ec)) {
        if (entry.path().extension() != ".frag" || entry.path().stem() == "batch")
            continue;
        EXPECT_TRUE(app->renderer().has_screen_shader(entry.path().stem().string())) << entry.path();
        ++checked;
    }
    // Nothing is uploaded for shapes in the first frame: the white texel is already there.
    frame([](Canvas& c) { c.draw_rect(Rect2(0, 0, 10, 10), colors::WHITE); });
    EXPECT_EQ(stats.atlas_uploads, 0);
}

TEST_F(GlRendererTest, CountersFollowTexturesTargetsAndSizes)
{
    auto a = Texture::from_image(Image(2, 2, 0xff0000ffu));
    auto b = Texture::from_image(Image(2, 2, 0x00ff00ffu));
    auto paint = [&](Canvas& c) {
        c.draw_texture(a, Rect2(0, 0, 10, 10));
        c.draw_texture(b, Rect2(10, 0, 10, 10));
        c.draw_texture(a, Rect2(20, 0, 10, 10)); // back to a: paint order keeps three batches
        for (int size : {16, 32, 16}) {          // two targets of one size, one of another
            c.begin_target(size, size);
            c.end_target();
        }
    };
    frame(paint);
    EXPECT_EQ(stats.batches, 3);
    EXPECT_EQ(stats.gl_draw_calls, 3); // three batches, straight into the window
    EXPECT_EQ(stats.texture_switches, 3);
    EXPECT_EQ(stats.targets_allocated, 3);
    frame(paint);
    EXPECT_EQ(stats.targets_allocated, 0);
    EXPECT_EQ(static_cast<GlRenderer&>(app->renderer()).targets_created(), 3);
    // A render buffer smaller than the window is stretched over it: one draw more.
    app->set_render_size(160, 90);
    frame(paint);
    EXPECT_EQ(stats.gl_draw_calls, 4);
}

// A frame with a bit of everything the game draws: fills, fractional and rotated shapes,
// strokes both ways, clips, text with an outline, pictures filtered both ways, a half
// resolution target shown doubled and a frosted pane over a screen copy.
void rich_paint(Canvas& c, const Font& font, const std::shared_ptr<Texture>& picture, float shift = 0)
{
    c.draw_rect(Rect2(0, 0, 320, 180), Color::hex("#142127"));
    c.draw_rect(Rect2(10.3f + shift, 12.7f, 60.4f, 33.1f), Color(0.9f, 0.4f, 0.2f, 0.8f), 6);
    c.push_transform(Transform2D::translation({160, 90}) * Transform2D::rotation(0.37f));
    c.draw_rect(Rect2(-30, -20, 60, 40), Color(0.2f, 0.6f, 0.9f, 0.5f));
    c.pop_transform();
    c.draw_line({5, 170}, {315, 120.5f}, Color(1, 1, 1, 0.7f), 1.5f, true);
    c.draw_line({5, 100}, {200, 150}, Color(1, 1, 0), 3.0f);
    c.draw_circle_outline({250, 50}, 31.3f, Color(0.8f, 0.9f, 1.0f), 2.0f, true);
    c.push_clip(Rect2(200, 100, 90, 60));
    c.draw_circle({240, 130}, 45, Color(0.5f, 0.2f, 0.7f, 0.6f));
    c.pop_clip();
    TextStyle outline;
    outline.outline_size = 1.5f;
    outline.outline_color = Color(0, 0, 0, 0.8f);
    c.draw_text(font, 19, {20.5f, 80.25f}, "砚灯纪 Quillmarrow", Color::hex("#ead1a0"), outline);
    c.draw_texture(picture, Rect2(100.5f, 120.25f, 37, 23));
    c.push_filter(TextureFilter::Nearest);
    TextureDraw mirrored;
    mirrored.flip_h = true;
    c.draw_texture(picture, Rect2(140, 120, 40, 40), mirrored);
    c.pop_filter();
    TextureRef t = c.begin_target(40, 24);
    c.draw_line({2, 2}, {37, 21}, Color(1, 0.8f, 0.5f), 1);
    c.draw_rect(Rect2(5, 15, 9, 5), Color(0.3f, 0.9f, 0.4f));
    c.end_target();
    c.draw_texture(t, Rect2(230, 10, 80, 48));
    // Edges exactly on pixel centres, where the rasteriser's tie rule decides: a bar 4.5
    // pixels wide and tall from a centre, and a triangle whose sides meet centres.
    c.draw_rect(Rect2(285.5f, 60.5f, 4.5f, 40.5f), Color(0.85f, 0.7f, 0.4f));
    const Vec2 wedge[] = {{300.5f, 100.5f}, {316.5f, 100.5f}, {300.5f, 116.5f}};
    c.draw_polygon(wedge, Color(0.4f, 0.8f, 0.9f));
    TextureRef beneath = c.screen_copy();
    ShaderUniform strength[1] = {ShaderUniform::f("strength", 0.6f)};
    c.draw_shader_rect("frosted", Rect2(30, 20, 120, 70), strength, {}, beneath);
}

std::shared_ptr<Texture> gradient_picture()
{
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.set_pixel(x, y,
                          (std::uint32_t(x * 32) << 24) | (std::uint32_t(y * 32) << 16) | (x == y ? 0x8080u : 0x80ffu));
    return Texture::from_image(img);
}

int differing_pixels(const Image& a, const Image& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) >> 8) != (b.pixel(x, y) >> 8); // colour channels
    return n;
}

TEST_F(GlRendererTest, AFrameStraightInTheWindowHasTheRenderBuffersPixels)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    ASSERT_TRUE(font->is_valid());
    auto picture = gradient_picture();
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    Canvas& c = app->canvas();
    c.begin_frame(320, 180);
    rich_paint(c, *font, picture);
    gl.set_direct_allowed(false);
    gl.render(c.draw_list(), stats);
    ASSERT_FALSE(gl.last_frame_direct());
    Image buffered = *gl.read_render_buffer();
    gl.set_direct_allowed(true);
    gl.render(c.draw_list(), stats);
    ASSERT_TRUE(gl.last_frame_direct());
    Image window = *gl.read_back_buffer();
    EXPECT_EQ(differing_pixels(buffered, window), 0);
    // A capture of the window's frame draws it again into the render buffer: the same.
    EXPECT_EQ(differing_pixels(buffered, *app->capture_render_buffer()), 0);
    EXPECT_EQ(differing_pixels(buffered, *app->capture_window()), 0);
    // The grab too.
    auto grab = app->grab_frame();
    c.begin_frame(320, 180);
    c.draw_texture(grab, Rect2(0, 0, 320, 180));
    gl.render(c.draw_list(), stats);
    EXPECT_EQ(differing_pixels(buffered, *gl.read_back_buffer()), 0);
}

TEST_F(GlRendererTest, AStillBackdropIsShownFromItsCopyWithTheSamePixels)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    auto picture = gradient_picture();
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    float moving = 0; // what is drawn over the backdrop
    float backdrop_shift = 0;
    auto paint = [&](Canvas& c) {
        rich_paint(c, *font, picture, backdrop_shift);
        c.mark_backdrop();
        c.draw_rect(Rect2(50 + moving, 140, 30, 30), Color(1, 1, 1, 0.6f), 4);
        c.draw_text(*font, 14, {200 - moving, 170}, "雨停以前", colors::WHITE);
    };
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "straight into the window" : "through the render buffer");
        gl.set_direct_allowed(direct);
        auto shot = [&] { return direct ? *gl.read_back_buffer() : *gl.read_render_buffer(); };
        // The reference: the same frames drawn whole, the backdrop never kept.
        std::vector<Image> whole;
        for (float m : {0.0f, 7.5f, 13.25f}) {
            moving = m;
            Canvas& c = app->canvas();
            c.begin_frame(320, 180);
            paint(c);
            c.draw_list().backdrops.clear();
            gl.render(c.draw_list(), stats);
            whole.push_back(shot());
        }
        std::vector<int> reused;
        for (int i = 0; i < 3; ++i) {
            moving = i == 0 ? 0.0f : i == 1 ? 7.5f : 13.25f;
            Canvas& c = app->canvas();
            c.begin_frame(320, 180);
            paint(c);
            FrameStats s = c.stats();
            gl.render(c.draw_list(), s);
            reused.push_back(s.backdrops_reused);
            EXPECT_EQ(differing_pixels(whole[i], shot()), 0) << "frame " << i;
        }
        // The first frame of a backdrop draws it, the second keeps it, the third shows it.
        EXPECT_EQ(reused, (std::vector<int>{0, 0, 1}));
        // A backdrop that changes is drawn anew, and so is the frame after it.
        backdrop_shift = 3;
        Canvas& c = app->canvas();
        c.begin_frame(320, 180);
        paint(c);
        FrameStats s = c.stats();
        gl.render(c.draw_list(), s);
        EXPECT_EQ(s.backdrops_reused, 0);
        EXPECT_GT(differing_pixels(whole[2], shot()), 0);
        backdrop_shift = 0;
        // Reading the frame back (drawing it again) keeps the picture too.
        EXPECT_EQ(app->capture_render_buffer()->width(), 320);
    }
}

TEST_F(GlRendererTest, APageOpenedOverAStillPageIsKeptFromItsFirstFrame)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    auto picture = gradient_picture();
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    float shift = 0; // moves the backdrop itself
    auto paint = [&](Canvas& c) {
        rich_paint(c, *font, picture, shift);
        c.mark_backdrop();
        c.draw_text(*font, 14, {200, 170}, "雨停以前", colors::WHITE);
    };
    auto whole = [&] {
        Canvas& c = app->canvas();
        c.begin_frame(320, 180);
        paint(c);
        c.draw_list().backdrops.clear();
        gl.render(c.draw_list(), stats);
        return *gl.read_render_buffer();
    };
    auto drawn = [&](int& reused) {
        Canvas& c = app->canvas();
        c.begin_frame(320, 180);
        paint(c);
        FrameStats s = c.stats();
        gl.render(c.draw_list(), s);
        reused = s.backdrops_reused;
        return *gl.read_render_buffer();
    };
    gl.set_direct_allowed(false);
    // Shifts of the backdrop, frame by frame, and whether each frame shows the kept copy: a
    // still page (0, 0, 0), a new page over it (5, 5: kept at once, shown on its second
    // frame), then a page that keeps moving (copied once at most, never shown stale), and
    // at rest again.
    const std::vector<float> shifts = {0, 0, 0, 5, 5, 9, 13, 17, 17, 17};
    const std::vector<int> expected = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Image> reference;
    for (float s : shifts) {
        shift = s;
        reference.push_back(whole());
    }
    std::vector<int> reused(shifts.size());
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        shift = shifts[i];
        EXPECT_EQ(differing_pixels(reference[i], drawn(reused[i])), 0) << "frame " << i;
    }
    EXPECT_EQ(reused, expected);
}

TEST_F(GlRendererTest, ALayerMovingBetweenTwoMarksLeavesTheFirstKept)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    auto picture = gradient_picture();
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    // A page's glass over a room, rain moving on it, and a list's frosted rows over both:
    // the room and the glass are still, the rain moves, then stops.
    float rain = 0;
    const ShaderUniform strength[] = {ShaderUniform::f("strength", 0.4f)};
    auto paint = [&](Canvas& c, bool marked) {
        rich_paint(c, *font, picture);
        TextureRef glass = c.screen_copy();
        c.draw_shader_rect("frosted", Rect2(0, 0, 320, 180), strength, {}, glass);
        if (marked)
            c.mark_backdrop();
        c.draw_line(Vec2(40 + rain, 20), Vec2(34 + rain, 60), Color(0.7f, 0.8f, 0.9f, 0.5f), 1.5f, true);
        TextureRef rows = c.screen_copy();
        c.draw_shader_rect("frosted", Rect2(20, 30, 200, 40), strength, {}, rows);
        c.draw_shader_rect("frosted", Rect2(20, 90, 200, 40), strength, {}, rows);
        if (marked)
            c.mark_backdrop();
        c.draw_text(*font, 14, {30, 55}, "雨里的三下敲击", colors::WHITE);
    };
    auto render = [&](bool marked, int* reused) {
        Canvas& c = app->canvas();
        c.begin_frame(320, 180);
        paint(c, marked);
        FrameStats s = c.stats();
        gl.render(c.draw_list(), s);
        if (reused)
            *reused = s.backdrops_reused;
        return *gl.read_render_buffer();
    };
    gl.set_direct_allowed(false);
    const std::vector<float> falls = {0, 3, 6, 9, 12, 12, 12, 12};
    // Moving, the rain leaves the glass kept (from the second frame, shown from the third);
    // once it stops, the second mark is kept and then shown.
    const std::vector<int> expected = {0, 0, 1, 1, 1, 0, 1, 1};
    std::vector<Image> reference;
    for (float f : falls) {
        rain = f;
        reference.push_back(render(false, nullptr));
    }
    std::vector<int> reused(falls.size());
    for (std::size_t i = 0; i < falls.size(); ++i) {
        rain = falls[i];
        EXPECT_EQ(differing_pixels(reference[i], render(true, &reused[i])), 0) << "frame " << i;
    }
    EXPECT_EQ(reused, expected);
    // The rain again: the first mark is kept anew and the picture follows.
    rain = 20;
    int again = -1;
    Image moved = render(true, &again);
    EXPECT_EQ(again, 0);
    EXPECT_GT(differing_pixels(reference.back(), moved), 0);
    EXPECT_EQ(differing_pixels(render(false, nullptr), moved), 0);
}

TEST_F(GlRendererTest, WhatFollowsTheBackdropMaySampleOnlyWhatItDrawsItself)
{
    auto& gl = static_cast<GlRenderer&>(app->renderer());
    auto paint = [&](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 0.5f, 0));
        TextureRef copy = c.screen_copy();
        c.mark_backdrop();
        c.draw_texture(copy, Rect2(0, 0, 100, 50)); // a copy made inside the backdrop
    };
    for (int i = 0; i < 3; ++i) {
        Canvas& c = app->canvas();
        c.begin_frame(320, 180);
        paint(c);
        FrameStats s = c.stats();
        gl.render(c.draw_list(), s);
        EXPECT_EQ(s.backdrops_reused, 0) << "frame " << i;
    }
    EXPECT_TRUE(near(*gl.read_render_buffer(), 50, 25, 0x008000ff, 1));
}

TEST_F(GlRendererTest, APictureFromAFileKeepsOneCopyAndIsReadAgainForANewContext)
{
    std::string file = std::string(std::getenv("XDG_DATA_HOME")) + "/picture.png";
    ASSERT_TRUE(Image(4, 4, 0x30a0f0ffu).save_png(file));
    auto picture = Texture::from_png(file);
    auto paint = [&](Canvas& c) { c.draw_texture(picture, Rect2(0, 0, 320, 180)); };
    EXPECT_TRUE(near(frame(paint), 100, 100, 0x30a0f0ff));
    EXPECT_FALSE(picture->has_pixels()) << "the driver's copy is the one copy";
    // A new context (a new renderer) needs the pixels again: they are decoded anew.
    app.reset();
    SetUp();
    EXPECT_TRUE(near(frame(paint), 100, 100, 0x30a0f0ff));
    EXPECT_FALSE(picture->has_pixels());
}

TEST(GlRendererOnDemand, PassesOnDemandCompileWhenFirstDrawn)
{
    AppOptions o;
    o.hidden = true;
    o.window_width = o.render_width = 64;
    o.window_height = o.render_height = 64;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    o.shaders_on_demand = {"scene_pixel"};
    App app(o);
    if (!app.has_display())
        GTEST_SKIP() << "no GL display";
    auto& gl = static_cast<GlRenderer&>(app.renderer());
    EXPECT_FALSE(gl.is_compiled("scene_pixel"));
    EXPECT_TRUE(gl.has_screen_shader("scene_pixel"));
    EXPECT_TRUE(gl.is_compiled("frosted"));
    Canvas& c = app.canvas();
    c.begin_frame(64, 64);
    c.draw_rect(Rect2(0, 0, 64, 64), Color(1, 0, 0));
    TextureRef beneath = c.screen_copy();
    ShaderUniform grid[1] = {ShaderUniform::v2("grid_size", 16, 16)};
    c.draw_shader_rect("scene_pixel", Rect2(0, 0, 64, 64), grid, {}, beneath);
    FrameStats s = c.stats();
    gl.render(c.draw_list(), s);
    EXPECT_TRUE(gl.is_compiled("scene_pixel"));
    EXPECT_GT(app.capture_render_buffer()->pixel(32, 32) >> 24, 0x80u) << "the pass drew the red beneath it";
}

} // namespace
} // namespace qm
