// FrameMemo: a frame counts as the last one only when it would paint the same picture.
#include "engine/draw/frame_memo.h"

#include "engine/draw/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace qm {
namespace {

using Paint = std::function<void(Canvas&)>;

const DrawList& record(Canvas& canvas, const Paint& paint)
{
    canvas.begin_frame(320, 180);
    paint(canvas);
    return canvas.draw_list();
}

std::shared_ptr<Texture> picture(std::uint8_t value)
{
    return Texture::from_pixels(2, 2, std::vector<std::uint8_t>(16, value));
}

TEST(FrameMemo, TheSameDrawingIsTheSameFrameAndAnyDifferenceIsNot)
{
    auto tex = picture(200);
    ShaderUniform strength[1] = {ShaderUniform::f("strength", 0.5f)};
    const Paint base = [&](Canvas& c) {
        c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0));
        c.draw_texture(tex, Rect2(100, 20, 40, 40));
        TextureRef copy = c.screen_copy();
        c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), strength, {}, copy);
    };
    struct Case {
        std::string what;
        Paint paint;
    } cases[] = {
        {"a rectangle moved by a fraction of a pixel",
         [&](Canvas& c) {
             c.draw_rect(Rect2(10.25f, 10, 50, 40), Color(1, 0, 0));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), strength, {}, copy);
         }},
        {"another colour",
         [&](Canvas& c) {
             c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0.01f));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), strength, {}, copy);
         }},
        {"a uniform of the pass",
         [&](Canvas& c) {
             ShaderUniform other[1] = {ShaderUniform::f("strength", 0.51f)};
             c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), other, {}, copy);
         }},
        {"a clip",
         [&](Canvas& c) {
             c.push_clip(Rect2(0, 0, 300, 170));
             base(c);
             c.pop_clip();
         }},
        {"one shape more",
         [&](Canvas& c) {
             base(c);
             c.draw_rect(Rect2(0, 0, 1, 1), Color(0, 0, 0, 0.5f));
         }},
    };
    Canvas canvas;
    FrameMemo memo;
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 0)) << "the first frame has nothing to match";
    EXPECT_TRUE(memo.same_as_last(record(canvas, base), 0));
    for (const Case& c : cases) {
        EXPECT_FALSE(memo.same_as_last(record(canvas, c.paint), 0)) << c.what;
        EXPECT_TRUE(memo.same_as_last(record(canvas, c.paint), 0)) << c.what << ", twice";
        EXPECT_FALSE(memo.same_as_last(record(canvas, base), 0)) << "back from " << c.what;
    }
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 1)) << "the renderer's state moved on";
    memo.forget();
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 1)) << "forgotten";
}

TEST(FrameMemo, TexturesCountByIdentityAndContentsNotByAddress)
{
    Canvas canvas;
    FrameMemo memo;
    auto tex = picture(10);
    auto draw = [&](const std::shared_ptr<Texture>& t) {
        return Paint([t](Canvas& c) { c.draw_texture(t, Rect2(0, 0, 64, 64)); });
    };
    memo.same_as_last(record(canvas, draw(tex)), 0);
    EXPECT_TRUE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // New pixels written into the same texture.
    tex->pixel_data()[0] = 99;
    tex->mark_dirty(0, 0, 1, 1);
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // A texture the renderer wrote (a grabbed frame) says so by touching it.
    tex->touch();
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // Another texture of the same size and pixels is another picture to the memo, even at
    // the address the first one had.
    const Texture* old_address = tex.get();
    tex.reset();
    canvas.begin_frame(320, 180);
    auto other = picture(10);
    SCOPED_TRACE(other.get() == old_address ? "same address" : "new address");
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(other)), 0));
}

} // namespace
} // namespace qm
