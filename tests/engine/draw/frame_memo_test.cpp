// FrameMemo: a frame counts as the last one only when it would paint the same picture.
#include "engine/draw/frame_memo.h"

#include "engine/draw/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {
namespace {

using Paint = std::function<void(Canvas&)>;

// The returned list belongs to the canvas and begin_frame starts it over, so a reference kept from
// an earlier call would show the later frame. Each result is therefore handed to the memo at once.
const DrawList& record(Canvas& canvas, const Paint& paint)
{
    canvas.begin_frame(320, 180);
    paint(canvas);
    return canvas.draw_list();
}

// Four bytes per pixel make 2 * 2 * 4 = 16 bytes, all set to value, alpha included.
std::shared_ptr<Texture> picture(std::uint8_t value)
{
    return Texture::from_pixels(2, 2, std::vector<std::uint8_t>(16, value));
}

TEST(FrameMemo, TheSameDrawingIsTheSameFrameAndAnyDifferenceIsNot)
{
    auto tex = picture(200);
    ShaderUniform strength[1] = {ShaderUniform::f("strength", 0.5f)};
    // The reference frame: two shapes, a copy of the screen, and a shader pass that reads the
    // copy. Most cases below repeat it with a single value altered, so a missed difference points
    // at that value.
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
             // A quarter of a pixel must count, so positions may not be rounded before they are
             // compared.
             c.draw_rect(Rect2(10.25f, 10, 50, 40), Color(1, 0, 0));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), strength, {}, copy);
         }},
        {"another colour",
         [&](Canvas& c) {
             // 0.01 of blue is about 2.6 steps out of 255, so the change would survive even in
             // colours stored as bytes.
             c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0.01f));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), strength, {}, copy);
         }},
        {"a uniform of the pass",
         [&](Canvas& c) {
             // The geometry stays equal here; only the value handed to the shader differs, 0.51
             // against 0.5.
             ShaderUniform other[1] = {ShaderUniform::f("strength", 0.51f)};
             c.draw_rect(Rect2(10, 10, 50, 40), Color(1, 0, 0));
             c.draw_texture(tex, Rect2(100, 20, 40, 40));
             TextureRef copy = c.screen_copy();
             c.draw_shader_rect("frosted", Rect2(0, 0, 160, 90), other, {}, copy);
         }},
        {"a clip",
         [&](Canvas& c) {
             // The clip is larger than everything base draws (the pass ends at 160, 90), so it
             // cuts nothing off and still has to count as a difference.
             c.push_clip(Rect2(0, 0, 300, 170));
             base(c);
             c.pop_clip();
         }},
        {"one shape more",
         [&](Canvas& c) {
             // Everything up to the extra shape equals base, so comparing only the common part of
             // the two lists would miss it.
             base(c);
             c.draw_rect(Rect2(0, 0, 1, 1), Color(0, 0, 0, 0.5f));
         }},
    };
    // One canvas and one memo serve the whole test, because each answer depends on the frame given
    // just before.
    Canvas canvas;
    FrameMemo memo;
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 0)) << "the first frame has nothing to match";
    EXPECT_TRUE(memo.same_as_last(record(canvas, base), 0));
    // Each case runs in three steps: it differs from base, equals itself, and base then differs
    // from it. The last step also puts base back as the stored frame for the next case.
    for (const Case& c : cases) {
        EXPECT_FALSE(memo.same_as_last(record(canvas, c.paint), 0)) << c.what;
        EXPECT_TRUE(memo.same_as_last(record(canvas, c.paint), 0)) << c.what << ", twice";
        EXPECT_FALSE(memo.same_as_last(record(canvas, base), 0)) << "back from " << c.what;
    }
    // The drawing is the one stored by the loop's last step, so only the second argument, 1
    // instead of 0, can make the answer false.
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 1)) << "the renderer's state moved on";
    memo.forget();
    // Drawing and state both repeat the previous call, so without forget() this would be a match.
    EXPECT_FALSE(memo.same_as_last(record(canvas, base), 1)) << "forgotten";
}

TEST(FrameMemo, TheLastStillMarkIsTheLastUpToWhichNothingChanged)
{
    // A room, the glass over it (marked), rain and the rows' panes (marked), the rows' text.
    struct Layers {
        // The defaults describe the reference frame. Each field shifts one layer, which lets a
        // case change exactly one place relative to the two marks.
        float room = 10, rain = 40, rows = 0.3f, text = 200;
    };
    auto paint = [](const Layers& l) {
        return Paint([l](Canvas& c) {
            c.draw_rect(Rect2(l.room, 10, 50, 40), Color(1, 0, 0));
            TextureRef glass = c.screen_copy();
            ShaderUniform strong[1] = {ShaderUniform::f("strength", 0.9f)};
            c.draw_shader_rect("frosted", Rect2(0, 0, 320, 180), strong, {}, glass);
            // Mark 0: the room and the glass lie before it.
            c.mark_backdrop();
            c.draw_line(Vec2(l.rain, 0), Vec2(l.rain - 4, 30), Color(0.7f, 0.8f, 0.9f, 0.5f), 1.5f, true);
            TextureRef rows = c.screen_copy();
            ShaderUniform light[1] = {ShaderUniform::f("strength", l.rows)};
            c.draw_shader_rect("frosted", Rect2(20, 30, 200, 40), light, {}, rows);
            // Mark 1: it also takes in the rain and the panes. The text is drawn after it and so
            // cannot unsettle either mark.
            c.mark_backdrop();
            c.draw_rect(Rect2(l.text, 100, 20, 10), Color(1, 1, 1));
        });
    };
    struct Case {
        std::string what;
        Layers next;
        // The index of the last mark with nothing changed before it, or nullopt when something
        // before mark 0 already differs.
        std::optional<std::size_t> still;
    } cases[] = {
        {"the same frame", {}, 1},
        {"only the text moved", {.text = 210}, 1},
        {"the rain moved", {.rain = 43}, 0},
        {"a pane's uniform between the marks", {.rows = 0.31f}, 0},
        {"the room moved", {.room = 11}, std::nullopt},
    };
    Canvas canvas;
    // A new memo for each case, so that the reference frame is the first one it sees.
    for (const Case& c : cases) {
        FrameMemo memo;
        EXPECT_EQ(memo.last_still_mark(record(canvas, paint({})), 0), std::nullopt) << "the first frame";
        // For the rain, the line moves from 40 to 43, after mark 0 and before mark 1, so the
        // answer is 0. The room moves before mark 0, so no mark is left.
        EXPECT_EQ(memo.last_still_mark(record(canvas, paint(c.next)), 0), c.still) << c.what;
        // The changed frame is now the stored one, and repeating it holds both marks whatever the
        // case altered.
        EXPECT_EQ(memo.last_still_mark(record(canvas, paint(c.next)), 0), std::optional<std::size_t>(1))
            << c.what << ", then held";
        EXPECT_EQ(memo.last_still_mark(record(canvas, paint(c.next)), 1), std::nullopt)
            << c.what << ", under another renderer state";
    }
    // A frame without marks has no still backdrop, and the next with them starts afresh.
    FrameMemo memo;
    // Called only to fill the memo with a marked frame; the answer is the first frame's and of no
    // interest.
    memo.last_still_mark(record(canvas, paint({})), 0);
    EXPECT_EQ(
        memo.last_still_mark(record(canvas, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 5, 5), Color(1, 0, 0)); }), 0),
        std::nullopt);
    // The frame compared against is the one without marks, not the marked one before it.
    EXPECT_EQ(memo.last_still_mark(record(canvas, paint({})), 0), std::nullopt);
    // Two marks at the same place are one.
    Canvas twice;
    // Nothing is drawn between the two calls, so the second would describe the same stretch of the
    // list as the first.
    record(twice, [](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 5, 5), Color(1, 0, 0));
        c.mark_backdrop();
        c.mark_backdrop();
    });
    EXPECT_EQ(twice.draw_list().backdrops.size(), 1u);
}

TEST(FrameMemo, TexturesCountByIdentityAndContentsNotByAddress)
{
    Canvas canvas;
    FrameMemo memo;
    auto tex = picture(10);
    auto draw = [&](const std::shared_ptr<Texture>& t) {
        // The shared pointer is copied into the closure, so the texture stays alive as long as the
        // Paint does.
        return Paint([t](Canvas& c) { c.draw_texture(t, Rect2(0, 0, 64, 64)); });
    };
    memo.same_as_last(record(canvas, draw(tex)), 0);
    EXPECT_TRUE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // New pixels written into the same texture.
    tex->pixel_data()[0] = 99;
    // Writing through pixel_data() is followed by mark_dirty() for the 1 by 1 area touched, which
    // announces the new contents.
    tex->mark_dirty(0, 0, 1, 1);
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // A texture the renderer wrote (a grabbed frame) says so by touching it.
    tex->touch();
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(tex)), 0));
    // Another texture of the same size and pixels is another picture to the memo, even at
    // the address the first one had.
    const Texture* old_address = tex.get();
    tex.reset();
    // Starting a new frame clears the list that drew the old texture, so the canvas does not hold
    // on to it and its memory can be used again.
    canvas.begin_frame(320, 180);
    auto other = picture(10);
    // The allocator decides whether the address is reused, so the expectation has to hold either
    // way and the trace tells which way it went.
    SCOPED_TRACE(other.get() == old_address ? "same address" : "new address");
    EXPECT_FALSE(memo.same_as_last(record(canvas, draw(other)), 0));
}

} // namespace
} // namespace qm
