// Canvas recording without GL: geometry under the stacks, batching and commands.
#include "engine/draw/canvas.h"

#include "engine/draw/atlas.h"
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Bounding box of every vertex recorded.
Rect2 vertex_bounds(const DrawList& list)
{
    // The bounds start inside out, so the first vertex replaces all four. A list without vertices
    // gives a rect with negative width and height.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const Vertex& v : list.vertices) {
        l = std::min(l, v.x), t = std::min(t, v.y), r = std::max(r, v.x), b = std::max(b, v.y);
    }
    return Rect2(l, t, r - l, b - t);
}

// Area covered by the triangles of all commands (no overlap expected).
float triangle_area(const DrawList& list)
{
    // Walks the index buffer directly, without regard to which command each triangle belongs to.
    float area = 0;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const Vertex &a = list.vertices[list.indices[i]], &b = list.vertices[list.indices[i + 1]],
                     &c = list.vertices[list.indices[i + 2]];
        // Half the cross product of two edges. The absolute value makes winding irrelevant, but it
        // also means that overlapping triangles count twice instead of cancelling out, so an
        // overlap shows up as too much area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Counts only triangle commands. Target, screen copy and shader pass commands in the same list add
// nothing.
int triangle_batches(const DrawList& list)
{
    int n = 0;
    for (const DrawCommand& c : list.commands)
        n += c.kind == DrawCommand::Kind::Triangles;
    return n;
}

std::string data_path(const char* rel) { return std::string(QM_TEST_DATA_DIR) + "/" + rel; }

struct TransformCase {
    const char* name;
    Transform2D transform;
    Rect2 expected; // pixel bounds of the rect (10,20,30,40)
};

TEST(Canvas, RectLandsWhereTheTransformStackPutsIt)
{
    // Products apply the right factor first: "mirror x" turns x into 200 - x, so 10..40 becomes
    // 160..190. The quarter turn sends (x, y) to (-y, x) because y points down, so x spans
    // -60..-20 and y spans 10..40.
    const TransformCase cases[] = {
        {"identity", Transform2D::identity(), Rect2(10, 20, 30, 40)},
        {"translate", Transform2D::translation({100, 5}), Rect2(110, 25, 30, 40)},
        {"scale 2", Transform2D::scaling({2, 2}), Rect2(20, 40, 60, 80)},
        {"mirror x", Transform2D::translation({200, 0}) * Transform2D::scaling({-1, 1}), Rect2(160, 20, 30, 40)},
        {"quarter turn", Transform2D::rotation(PI / 2), Rect2(-60, 10, 40, 30)},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.begin_frame(640, 360);
        canvas.push_transform(c.transform);
        canvas.draw_rect(Rect2(10, 20, 30, 40), colors::WHITE);
        canvas.pop_transform();
        Rect2 got = vertex_bounds(canvas.draw_list());
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-3) << c.name;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-3) << c.name;
        EXPECT_NEAR(got.w(), c.expected.w(), 1e-3) << c.name;
        EXPECT_NEAR(got.h(), c.expected.h(), 1e-3) << c.name;
        // The pop must leave the stack as it was before the push, not just undo the drawing.
        EXPECT_EQ(canvas.transform(), Transform2D::identity()) << c.name;
    }
}

TEST(Canvas, NestedTransformsComposeChildInsideParent)
{
    Canvas canvas;
    canvas.push_transform(Transform2D::translation({50, 50}));
    canvas.push_transform(Transform2D::scaling({0.5f, 0.5f}));
    canvas.draw_rect(Rect2(0, 0, 100, 100), colors::WHITE);
    Rect2 got = vertex_bounds(canvas.draw_list());
    // Scaled first, then moved: 100 * 0.5 = 50 units, starting at 50. Composed the other way
    // round, the rect would start at 25.
    EXPECT_EQ(got, Rect2(50, 50, 50, 50));
}

TEST(Canvas, ColoursArePremultipliedAndModulated)
{
    // Packed colours hold red in the lowest byte and alpha in the highest. White at half alpha has
    // each channel multiplied by 0.5, and 127.5 rounds to 128, hence 0x80 four times. Halving
    // opaque green through the modulate colour changes only the green byte.
    struct Case {
        Color color, modulate;
        std::uint32_t packed;
    } cases[] = {
        {Color(1, 0, 0, 1), colors::WHITE, 0xff0000ffu},
        {Color(1, 1, 1, 0.5f), colors::WHITE, 0x80808080u},
        {Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f), 0x80808080u},
        {Color(0, 1, 0, 1), Color(0.5f, 0.5f, 0.5f, 1), 0xff008000u},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.push_modulate(c.modulate);
        canvas.draw_rect(Rect2(0, 0, 4, 4), c.color);
        ASSERT_FALSE(canvas.draw_list().vertices.empty());
        EXPECT_EQ(canvas.draw_list().vertices[0].color, c.packed);
    }
}

TEST(Canvas, FullyTransparentDrawsRecordNothing)
{
    Canvas canvas;
    canvas.push_modulate(Color(1, 1, 1, 0));
    canvas.draw_rect(Rect2(0, 0, 10, 10), colors::WHITE);
    canvas.draw_line({0, 0}, {10, 10}, colors::WHITE, 3);
    // Popped before the circle, so the circle is dropped for its own transparent colour and not
    // for the modulate colour.
    canvas.pop_modulate();
    canvas.draw_circle({5, 5}, 4, colors::TRANSPARENT);
    EXPECT_TRUE(canvas.draw_list().vertices.empty());
    // The draws still count as calls although they leave no geometry, so draw_calls says what was
    // asked for and not what was recorded.
    EXPECT_EQ(canvas.stats().draw_calls, 3);
}

// Plain shapes sample the white texel on atlas page 0, where these glyphs also live, so no texture
// change comes between them. Colour is stored per vertex and breaks nothing either.
TEST(Canvas, ShapesAndTextShareOneBatchOnAtlasPageZero)
{
    auto font = Font::load(data_path("assets/fonts/NotoSansCJKsc-Bold.otf"));
    ASSERT_TRUE(font->is_valid());
    Canvas canvas;
    canvas.draw_rect(Rect2(0, 0, 10, 10), colors::WHITE);
    canvas.draw_text(*font, 20, {10, 40}, "雨夜 record", colors::BLACK);
    canvas.draw_circle({50, 50}, 10, colors::WHITE);
    // A filter change does not split the batch for an untextured shape, unlike for the textures in
    // the next test.
    canvas.push_filter(TextureFilter::Nearest);
    canvas.draw_line({0, 0}, {30, 30}, colors::WHITE, 2, true);
    canvas.pop_filter();
    EXPECT_EQ(triangle_batches(canvas.draw_list()), 1);
    EXPECT_EQ(canvas.draw_list().commands[0].texture.texture, Atlas::shared().page(0).get());
}

TEST(Canvas, BatchesBreakAtTextureFilterAndClip)
{
    auto a = Texture::from_pixels(2, 2, std::vector<std::uint8_t>(16, 255));
    auto b = Texture::from_pixels(2, 2, std::vector<std::uint8_t>(16, 255));
    Canvas canvas;
    canvas.draw_texture(a, Rect2(0, 0, 4, 4));
    canvas.draw_texture(a, Rect2(4, 0, 4, 4)); // same texture: same batch
    canvas.draw_texture(b, Rect2(8, 0, 4, 4)); // new texture
    canvas.push_filter(TextureFilter::Nearest);
    canvas.draw_texture(b, Rect2(8, 4, 4, 4)); // new filter
    canvas.pop_filter();
    canvas.push_clip(Rect2(0, 0, 8, 8));
    canvas.draw_texture(b, Rect2(0, 8, 4, 4)); // clipped
    canvas.pop_clip();
    const DrawList& list = canvas.draw_list();
    // The batches are a twice, b, b with the nearest filter, and b clipped.
    ASSERT_EQ(triangle_batches(list), 4);
    // Two quads of six indices each, merged into the first batch.
    EXPECT_EQ(list.commands[0].index_count, 12u);
    EXPECT_EQ(list.commands[2].filter, TextureFilter::Nearest);
    EXPECT_TRUE(list.commands[3].clipped);
    EXPECT_EQ(canvas.stats().batches, 4);
    // Texture b is used by three batches but kept alive once, so the list holds a and b only.
    EXPECT_EQ(list.keep_alive.size(), 2u);
}

// Clips are given in the caller's units and stored as whole target pixels, cut to the target.
TEST(Canvas, ClipIsTransformedIntersectedAndRestored)
{
    struct Case {
        const char* name;
        Transform2D transform;
        Rect2 clip;
        ClipRect expected;
    } cases[] = {
        {"plain", Transform2D::identity(), Rect2(10, 10, 100, 50), {10, 10, 100, 50}},
        {"scaled", Transform2D::scaling({2, 2}), Rect2(10, 10, 100, 50), {20, 20, 200, 100}},
        {"off the target", Transform2D::identity(), Rect2(-50, -50, 100, 100), {0, 0, 50, 50}},
        {"rotated is its bounding box",
         Transform2D::translation({100, 100}) * Transform2D::rotation(PI / 4),
         Rect2(0, 0, 10, 10),
         {93, 100, 14, 14}},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.begin_frame(320, 200);
        canvas.push_transform(c.transform);
        canvas.push_clip(c.clip);
        EXPECT_TRUE(canvas.has_clip()) << c.name;
        EXPECT_EQ(canvas.clip(), c.expected) << c.name;
        canvas.pop_clip();
        EXPECT_FALSE(canvas.has_clip()) << c.name;
    }
    Canvas nested;
    nested.push_clip(Rect2(0, 0, 100, 100));
    // Asks for 50..150 on both axes, but the outer clip ends at 100, so 50 pixels remain. A nested
    // clip can only shrink the visible area.
    nested.push_clip(Rect2(50, 50, 100, 100));
    EXPECT_EQ(nested.clip(), (ClipRect{50, 50, 50, 50}));
    nested.pop_clip();
    EXPECT_EQ(nested.clip(), (ClipRect{0, 0, 100, 100}));
}

// The clip is kept in target pixels, so visible_rect has to take it back through the inverse of
// the current transform.
TEST(Canvas, VisibleRectIsTheClipInTheCallersUnits)
{
    struct Case {
        const char* name;
        Transform2D transform;
        std::optional<Rect2> clip; // pushed under the transform
        Rect2 expected;
    } cases[] = {
        {"no clip: the whole target", Transform2D::identity(), std::nullopt, Rect2(0, 0, 320, 200)},
        {"no clip, scaled", Transform2D::scaling({2, 2}), std::nullopt, Rect2(0, 0, 160, 100)},
        {"a clip", Transform2D::identity(), Rect2(10, 20, 100, 50), Rect2(10, 20, 100, 50)},
        {"a clip, scrolled content below it", Transform2D::translation({0, -300}), Rect2(10, 320, 100, 50),
         Rect2(10, 320, 100, 50)},
        {"a clip half off the target", Transform2D::scaling({2, 2}), Rect2(-10, -10, 40, 40), Rect2(0, 0, 30, 30)},
        {"rotated: the bounding box", Transform2D::rotation(PI / 2), std::nullopt, Rect2(0, -320, 200, 320)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.begin_frame(320, 200);
        canvas.push_transform(c.transform);
        if (c.clip)
            canvas.push_clip(*c.clip);
        Rect2 got = canvas.visible_rect();
        EXPECT_NEAR(got.x(), c.expected.x(), 0.01f);
        EXPECT_NEAR(got.y(), c.expected.y(), 0.01f);
        EXPECT_NEAR(got.w(), c.expected.w(), 0.01f);
        EXPECT_NEAR(got.h(), c.expected.h(), 0.01f);
    }
}

TEST(Canvas, HardLinesAreSnappedToWholePixelsWhereverTheyFall)
{
    // A one-unit border in a half-resolution target, at sub-pixel places: always one whole
    // pixel row; a 3-unit line two rows; never a row split between two pixels.
    struct Case {
        float y, width;
        float top, bottom; // expected rows, target pixels
    } cases[] = {
        {80.0f, 1.0f, 40.0f, 41.0f}, {80.6f, 1.0f, 40.0f, 41.0f}, {81.2f, 1.0f, 40.0f, 41.0f},
        {81.9f, 1.0f, 40.0f, 41.0f}, {80.0f, 3.0f, 39.0f, 41.0f}, {80.9f, 3.0f, 39.0f, 41.0f},
        {81.1f, 3.0f, 40.0f, 42.0f},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.push_transform(Transform2D::scaling({0.5f, 0.5f}));
        canvas.draw_line({10.3f, c.y}, {200.7f, c.y}, colors::WHITE, c.width);
        Rect2 got = vertex_bounds(canvas.draw_list());
        EXPECT_FLOAT_EQ(got.top(), c.top) << c.y << " " << c.width;
        EXPECT_FLOAT_EQ(got.bottom(), c.bottom) << c.y << " " << c.width;
        // Equal to its own floor, so the left end is also on a whole pixel. The check leaves open
        // which pixel that is.
        EXPECT_FLOAT_EQ(got.left(), std::floor(got.left())) << c.y;
    }
}

TEST(Canvas, HardLinesNeverGetThinnerThanOneTargetPixel)
{
    // Width in target pixels is width times scale, with one as the floor: 4 * 0.5 stays 2, while
    // 1.5 * 0.5 = 0.75 and 1 * 0.25 are both raised to 1.
    struct Case {
        float scale, width, expected_px;
    } cases[] = {
        {1.0f, 4.0f, 4.0f}, {0.5f, 4.0f, 2.0f}, {0.5f, 1.5f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.25f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.push_transform(Transform2D::scaling({c.scale, c.scale}));
        canvas.draw_line({0, 40}, {400, 40}, colors::WHITE, c.width);
        Rect2 got = vertex_bounds(canvas.draw_list());
        EXPECT_NEAR(got.h(), c.expected_px, 1e-4) << c.scale << " " << c.width;
    }
}

TEST(Canvas, AntialiasedLinesFadeToTransparentAtTheirEdge)
{
    Canvas canvas;
    canvas.draw_line({0, 10}, {100, 10}, colors::WHITE, 3, true);
    const DrawList& list = canvas.draw_list();
    Rect2 got = vertex_bounds(list);
    EXPECT_NEAR(got.h(), 4.0f, 1e-4); // 3 pixels plus half a pixel of fringe each side
    // Each of the two end points gets four vertices across the line: clear, solid, solid, clear.
    // At width 3 the solid ones lie 1 pixel from the path and the clear ones 2 pixels.
    int clear = 0, solid = 0;
    for (const Vertex& v : list.vertices) {
        if (v.color == 0)
            ++clear;
        else if (v.color == 0xffffffffu)
            ++solid;
    }
    EXPECT_EQ(clear, 4);
    EXPECT_EQ(solid, 4);
}

// A one-pixel line and a hairline have no solid core: the stroke is a tent from a clear edge
// to the colour along the path and back, in two strips without a zero-area strip between.
TEST(Canvas, AntialiasedStrokesWithoutACoreAreTwoStripsOfRealTriangles)
{
    // The clear edge lies half a pixel outside the line's own edge, the solid core ends half a
    // pixel inside it. Width 1.5 has its edge at 0.75, so the core reaches 0.25 and the footprint
    // is 2 * 1.25 = 2.5. At width 1 the core shrinks to nothing, so one middle vertex replaces
    // two. Width 0.5 keeps the same footprint of 2 as width 1.
    struct Case {
        float width;
        std::size_t vertices_per_point;
        float footprint; // across the stroke, fringe included
    };
    const Case cases[] = {{0.5f, 3, 2.0f}, {1.0f, 3, 2.0f}, {1.5f, 4, 2.5f}, {3.0f, 4, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Canvas canvas;
        canvas.draw_line({0, 10}, {100, 10}, colors::WHITE, c.width, true);
        const DrawList& list = canvas.draw_list();
        // A straight line has two points, each with its own row of vertices across the stroke.
        ASSERT_EQ(list.vertices.size(), 2 * c.vertices_per_point);
        // Neighbouring vertices across the stroke bound one strip, and each strip is two
        // triangles. Three vertices give 12 indices, four give 18.
        EXPECT_EQ(list.indices.size(), 6 * (c.vertices_per_point - 1));
        for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const Vertex &a = list.vertices[list.indices[i]], &b = list.vertices[list.indices[i + 1]],
                         &d = list.vertices[list.indices[i + 2]];
            // The cross product is twice the triangle's area. The narrowest strip expected here is
            // the half pixel core at width 1.5, which gives 100 * 0.5 = 50, so the limit of 1
            // catches only degenerate triangles.
            EXPECT_GT(std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)), 1.0f) << "triangle " << i / 3;
        }
        // The strips cover the footprint once, without gaps or overlap.
        EXPECT_NEAR(triangle_area(list), 100.0f * c.footprint, 0.01f);
        // Together with the area above this rules out hidden errors: an overlap would raise the
        // area without changing the bounds, and a gap would lower it.
        EXPECT_NEAR(vertex_bounds(list).h(), c.footprint, 1e-4);
        // Only the outermost vertices are clear; the ones on or inside the core carry colour.
        for (const Vertex& v : list.vertices)
            EXPECT_EQ(v.color == 0, std::fabs(v.y - 10.0f) > c.footprint * 0.5f - 1e-4f) << v.y;
    }
    // A closed outline without a core joins its last point to its first in both strips.
    Canvas ring;
    ring.draw_circle_outline({50, 50}, 20, colors::WHITE, 1.0f, true);
    const DrawList& list = ring.draw_list();
    // The division drops a remainder, so the check on the next line is what proves that every
    // point has exactly three vertices.
    std::size_t points = list.vertices.size() / 3;
    EXPECT_EQ(list.vertices.size(), points * 3);
    // Two strips of six indices for each point. An open stroke would have one segment fewer than
    // points, so the full count shows that the ring is closed.
    EXPECT_EQ(list.indices.size(), points * 12);
    // Circumference times footprint: about 125.7 * 2 = 251.3. The tolerance allows for the circle
    // being made of straight segments.
    EXPECT_NEAR(triangle_area(list), 2.0f * PI * 20.0f * 2.0f, 2.0f);
}

TEST(Canvas, StrokedAreaMatchesLengthTimesWidth)
{
    Canvas canvas;
    Vec2 pts[] = {{0, 0}, {100, 0}, {100, 50}};
    canvas.draw_polyline(pts, colors::WHITE, 2);
    // Two segments with a mitred corner: 100×2 + 50×2 with the corner square counted once.
    EXPECT_NEAR(triangle_area(canvas.draw_list()), 300.0f, 1.0f);

    Canvas closed;
    Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The last argument closes the path and adds the fourth side. The stroke reaches one unit to
    // each side of the 10 unit square, so it fills the space between a square of 12 and one of 8:
    // 144 - 64 = 80.
    closed.draw_polyline(square, colors::WHITE, 2, false, true);
    EXPECT_NEAR(triangle_area(closed.draw_list()), 12.0f * 12.0f - 8.0f * 8.0f, 0.01f);
}

TEST(Canvas, ArcsFollowAnglesWithYDown)
{
    Canvas canvas;
    // The fifth argument is the number of points along the arc, end points included, so 5 points
    // at two vertices each make the 10 checked below.
    canvas.draw_arc({0, 0}, 100, 0, PI / 2, 5, colors::WHITE, 2);
    Rect2 got = vertex_bounds(canvas.draw_list());
    // From (100, 0) clockwise on screen to (0, 100): everything in the lower right quadrant.
    EXPECT_GT(got.bottom(), 99.0f);
    EXPECT_GT(got.right(), 100.0f);
    // The stroke is 2 wide and so reaches about one unit past its path, which is why the limits
    // lie a little beyond zero.
    EXPECT_GT(got.top(), -1.5f);
    EXPECT_GT(got.left(), -1.5f);
    EXPECT_EQ(canvas.draw_list().vertices.size(), 10u); // two per point
}

TEST(Canvas, FilledShapesCoverTheirArea)
{
    // Triangles spilling into a notch would make the sum too large, since areas are added without
    // sign. The L is a 20 unit square less a 10 unit one: 400 - 100 = 300. The arrow is a triangle
    // of 50 less a notch of 10 * 3 / 2 = 15, leaving 35. The second L lists the same outline
    // backwards, so the result must not depend on winding.
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
    } cases[] = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 50},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300},
        {"L other winding", {{0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}, {0, 0}}, 300},
        {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, 35},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.draw_polygon(c.points, colors::WHITE);
        EXPECT_NEAR(triangle_area(canvas.draw_list()), c.area, 0.01f) << c.name;
    }
    Canvas circle;
    circle.draw_circle({0, 0}, 50, colors::WHITE);
    // One percent of slack, because a circle made of triangles covers slightly less than the true
    // area.
    EXPECT_NEAR(triangle_area(circle.draw_list()), PI * 2500, PI * 2500 * 0.01f);
    Canvas rounded;
    rounded.draw_rect(Rect2(0, 0, 40, 20), colors::WHITE, 5);
    // Each rounded corner loses a square of 5 * 5 less a quarter circle. Over four corners that is
    // (4 - pi) * 25, about 21.5, leaving 778.5 of the 800.
    EXPECT_NEAR(triangle_area(rounded.draw_list()), 800 - (4 - PI) * 25, 2.0f);
}

TEST(Canvas, PolygonsCarryPerVertexColoursAndUvs)
{
    auto tex = Texture::from_pixels(4, 4, std::vector<std::uint8_t>(64, 255));
    Vec2 pts[] = {{0, 0}, {10, 0}, {10, 10}};
    Color cols[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}};
    Canvas canvas;
    canvas.draw_polygon(pts, cols, uvs, tex);
    const DrawList& list = canvas.draw_list();
    ASSERT_EQ(list.vertices.size(), 3u);
    // The second point's own colour, opaque green: alpha in the top byte and green in the second
    // lowest. A colour built from three values has full alpha.
    EXPECT_EQ(list.vertices[1].color, 0xff00ff00u);
    EXPECT_EQ(list.vertices[2].u, 1.0f);
    EXPECT_EQ(list.commands[0].texture.texture, tex.get());
}

TEST(Canvas, AMirroredPolygonKeepsItsCoordinatesAndSamplesInABatchOfItsOwn)
{
    // Coordinates past 0..1 are kept as given; the mirrored sampling breaks the batch from
    // clamped draws of the same texture, both ways.
    auto tex = Texture::from_pixels(4, 4, std::vector<std::uint8_t>(64, 255));
    Vec2 pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A single colour stands for all four points, where the previous test gives one colour per
    // point.
    Color white[] = {colors::WHITE};
    Vec2 uvs[] = {{-0.2f, -0.1f}, {1.3f, -0.1f}, {1.3f, 1.1f}, {-0.2f, 1.1f}};
    Canvas canvas;
    canvas.draw_polygon(pts, white, uvs, tex);
    canvas.draw_polygon(pts, white, uvs, tex, TextureWrap::MirroredRepeat);
    canvas.draw_polygon(pts, white, uvs, tex, TextureWrap::MirroredRepeat);
    canvas.draw_polygon(pts, white, uvs, tex);
    const DrawList& list = canvas.draw_list();
    // The order is clamped, mirrored, mirrored, clamped. The two in the middle merge, which gives
    // three commands and 12 indices in the second.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].wrap, TextureWrap::Clamp);
    EXPECT_EQ(list.commands[1].wrap, TextureWrap::MirroredRepeat);
    EXPECT_EQ(list.commands[1].index_count, 12u);
    EXPECT_EQ(list.commands[2].wrap, TextureWrap::Clamp);
    // Each quad adds four vertices in the order given, so vertex 4 is the first corner of the
    // second draw and vertex 6 its third.
    EXPECT_FLOAT_EQ(list.vertices[4].u, -0.2f);
    EXPECT_FLOAT_EQ(list.vertices[6].v, 1.1f);
}

TEST(Canvas, ShapesDrawnAgainReuseTheirWorkingBuffers)
{
    // The same concave polygon and strokes drawn twice record the same triangles: the
    // buffers kept between calls carry nothing over from one call into the next.
    Vec2 notch[] = {{0, 0}, {40, 0}, {40, 40}, {20, 15}, {0, 40}};
    Vec2 path[] = {{0, 0}, {30, 5}, {60, 0}};
    // Records the sequence once on a canvas of its own. The indices are returned by value, because
    // that canvas is gone when the lambda ends.
    auto record = [&] {
        Canvas canvas;
        canvas.begin_frame(200, 200);
        canvas.draw_polygon(notch, colors::WHITE);
        canvas.draw_polyline(path, colors::WHITE, 3.0f);
        canvas.draw_line({0, 50}, {80, 90}, colors::WHITE, 2.0f);
        // Only the first four points, so a shorter polygon follows a longer one. Anything left
        // over from the fifth point would change its triangles.
        canvas.draw_polygon(std::span<const Vec2>(notch, 4), colors::WHITE);
        return canvas.draw_list().indices;
    };
    Canvas twice;
    twice.begin_frame(200, 200);
    for (int k = 0; k < 2; ++k) {
        twice.draw_polygon(notch, colors::WHITE);
        twice.draw_polyline(path, colors::WHITE, 3.0f);
        twice.draw_line({0, 50}, {80, 90}, colors::WHITE, 2.0f);
        twice.draw_polygon(std::span<const Vec2>(notch, 4), colors::WHITE);
    }
    std::vector<std::uint32_t> once = record();
    const auto& both = twice.draw_list().indices;
    // Twice the indices in total: neither round may drop or add a triangle.
    ASSERT_EQ(both.size(), once.size() * 2);
    // Both rounds record the same number of vertices, so the second round starts at half the
    // total. Its indices must be those of a single recording moved up by that amount.
    const std::uint32_t offset = static_cast<std::uint32_t>(twice.draw_list().vertices.size() / 2);
    for (std::size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(both[once.size() + i], once[i] + offset) << i;
}

TEST(Canvas, TextureSourceRegionAndFlips)
{
    auto tex = Texture::from_pixels(100, 50, std::vector<std::uint8_t>(100 * 50 * 4, 255));
    // The source region is in texels: x 50..100 of 100 gives u 0.5..1, and y 0..25 of 50 gives v
    // 0..0.5. An empty region means the whole texture. The flips swap the coordinates at the two
    // ends and leave the quad's place alone.
    struct Case {
        TextureDraw how;
        float u0, v0, u1, v1; // of the top-left and bottom-right corners
    } cases[] = {
        {{}, 0, 0, 1, 1},
        {{Rect2(50, 0, 50, 25)}, 0.5f, 0, 1, 0.5f},
        {{Rect2(), colors::WHITE, true, false}, 1, 0, 0, 1},
        {{Rect2(), colors::WHITE, false, true}, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.draw_texture(tex, Rect2(0, 0, 10, 10), c.how);
        const auto& v = canvas.draw_list().vertices;
        ASSERT_EQ(v.size(), 4u);
        // Vertex 0 is the top-left corner and vertex 2, diagonally opposite, the bottom-right.
        // These two are enough to show both the region and the flips.
        EXPECT_FLOAT_EQ(v[0].u, c.u0);
        EXPECT_FLOAT_EQ(v[0].v, c.v0);
        EXPECT_FLOAT_EQ(v[2].u, c.u1);
        EXPECT_FLOAT_EQ(v[2].v, c.v1);
    }
    Canvas none;
    // An empty texture and a null pointer are both accepted and record nothing, so a caller may
    // draw a picture it does not have.
    none.draw_texture(Texture::empty(), Rect2(0, 0, 10, 10));
    none.draw_texture(std::shared_ptr<Texture>(), Rect2(0, 0, 10, 10));
    EXPECT_TRUE(none.draw_list().vertices.empty());
}

TEST(Canvas, TargetSectionsHaveFreshStacksAndRestoreTheOuterOnes)
{
    Canvas canvas;
    canvas.begin_frame(1280, 720);
    canvas.push_transform(Transform2D::scaling({2, 2}));
    canvas.push_clip(Rect2(0, 0, 100, 100));
    // Opens a section with its own stacks and returns a reference to its result. The reference is
    // drawn further down, after the section is closed.
    TextureRef target = canvas.begin_target(640, 360);
    EXPECT_EQ(canvas.transform(), Transform2D::identity());
    EXPECT_FALSE(canvas.has_clip());
    canvas.draw_rect(Rect2(0, 0, 640, 360), colors::WHITE);
    canvas.end_target();
    // The outer transform and clip return without being pushed again, and the draw that follows
    // uses them.
    EXPECT_EQ(canvas.transform(), Transform2D::scaling({2, 2}));
    EXPECT_TRUE(canvas.has_clip());
    canvas.draw_texture(target, Rect2(0, 0, 640, 360));
    const auto& cmds = canvas.draw_list().commands;
    // Begin, the rect, end, and the draw of the target's picture. The two draws cannot merge
    // because the end of the section lies between them.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::BeginTarget);
    EXPECT_EQ(cmds[0].width, 640);
    EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(cmds[2].kind, DrawCommand::Kind::EndTarget);
    // The picture comes from a target of this list and is named by its index. This is the first
    // one, so the index is 0.
    EXPECT_EQ(cmds[3].texture.target, 0);
    EXPECT_TRUE(cmds[3].clipped);
}

TEST(Canvas, NestedTargetsRestoreEachOuterFrameAgainOnTheNextFrame)
{
    // The frames outside open targets are kept in slots reused from frame to frame: a
    // second frame sees the same stacks as the first.
    Canvas canvas;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        canvas.begin_frame(1280, 720);
        canvas.push_transform(Transform2D::scaling({2, 2}));
        // The outer target gets a transform and a clip before the inner one opens, so each level
        // has a state that can be told apart: scaled without a clip, moved with a clip, and fresh.
        canvas.begin_target(640, 360);
        canvas.push_transform(Transform2D::translation({5, 7}));
        canvas.push_clip(Rect2(0, 0, 10, 10));
        canvas.begin_target(64, 36);
        EXPECT_EQ(canvas.transform(), Transform2D::identity());
        EXPECT_FALSE(canvas.has_clip());
        canvas.end_target();
        EXPECT_EQ(canvas.transform(), Transform2D::translation({5, 7}));
        EXPECT_TRUE(canvas.has_clip());
        canvas.end_target();
        EXPECT_EQ(canvas.transform(), Transform2D::scaling({2, 2}));
        // No clip was pushed outside the targets, so the one from the outer target must not leak
        // out here.
        EXPECT_FALSE(canvas.has_clip());
        canvas.end_target(); // one too many: ignored
        EXPECT_EQ(canvas.transform(), Transform2D::scaling({2, 2}));
        // Outside every target again: a backdrop can be marked.
        canvas.mark_backdrop();
        EXPECT_FALSE(canvas.draw_list().backdrops.empty());
    }
    // A frame begun with a target left open starts from fresh stacks all the same.
    canvas.begin_target(32, 32);
    canvas.push_transform(Transform2D::translation({1, 1}));
    canvas.begin_frame(1280, 720);
    EXPECT_EQ(canvas.transform(), Transform2D::identity());
    // begin_frame dropped the open target, so this end has nothing to close. It must not bring
    // back the stacks saved when that target was opened.
    canvas.end_target();
    EXPECT_EQ(canvas.transform(), Transform2D::identity());
}

TEST(Canvas, ScreenCopyAndShaderPassesAreRecordedInOrder)
{
    Canvas canvas;
    canvas.begin_frame(800, 600);
    canvas.draw_rect(Rect2(0, 0, 800, 600), colors::WHITE);
    TextureRef copy = canvas.screen_copy();
    // The copy is named by its index in the list, 0 for the first, and has the size of the frame.
    EXPECT_EQ(copy.screen_copy, 0);
    EXPECT_EQ(copy.width, 800);
    ShaderUniform u[] = {ShaderUniform::f("strength", 0.5f), ShaderUniform::integer("kind", 3)};
    canvas.draw_shader_rect("frosted", Rect2(10, 10, 100, 100), u, {}, copy);
    canvas.draw_rect(Rect2(0, 0, 8, 8), colors::BLACK);
    const DrawList& list = canvas.draw_list();
    // The rect, the copy, the shader pass and the last rect. The copy has to come after the rect
    // it should contain and before the pass that reads it.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[1].kind, DrawCommand::Kind::ScreenCopy);
    EXPECT_EQ(list.commands[2].kind, DrawCommand::Kind::ShaderPass);
    // The pass's shader name, uniforms and inputs are kept in a list of their own beside the
    // commands. Uniforms stay in the order given, so the integer is the second.
    ASSERT_EQ(list.passes.size(), 1u);
    EXPECT_EQ(list.passes[0].shader, "frosted");
    EXPECT_EQ(list.passes[0].uniforms[1].i, 3);
    EXPECT_EQ(list.passes[0].screen.screen_copy, 0);
    EXPECT_EQ(list.commands[3].kind, DrawCommand::Kind::Triangles); // a new batch after the pass
}

TEST(Canvas, TextRunsReachTheHookAndABrokenFontDrawsNothing)
{
    auto good = Font::load(data_path("assets/fonts/NotoSansCJKsc-Bold.otf"));
    auto broken = Font::load(data_path("no/such/font.otf"));
    std::vector<std::string> seen;
    Canvas canvas;
    canvas.set_text_hook([&](std::string_view t) { seen.emplace_back(t); });
    // The hook is told about this text although the font cannot draw it, so a listener sees what
    // was asked for even when nothing appears.
    canvas.draw_text(*broken, 20, {0, 20}, "看不见", colors::WHITE);
    EXPECT_TRUE(canvas.draw_list().vertices.empty());
    canvas.draw_text(*good, 20, {0, 20}, "叮 A", colors::WHITE);
    // Four vertices per glyph picture, so two visible glyphs make 8.
    EXPECT_EQ(canvas.draw_list().vertices.size(), 8u); // two visible glyphs, the space has no picture
    EXPECT_EQ(seen, (std::vector<std::string>{"看不见", "叮 A"}));

    Canvas styled;
    TextStyle style{2, colors::BLACK, {1, 2}, Color(0, 0, 0, 0.5f)};
    styled.draw_text(*good, 20, {0, 20}, "叮", colors::WHITE, style);
    // One glyph drawn in three layers of four vertices each. Without a style it would take four.
    EXPECT_EQ(styled.draw_list().vertices.size(), 12u); // shadow, outline and fill
}

} // namespace
} // namespace qm
