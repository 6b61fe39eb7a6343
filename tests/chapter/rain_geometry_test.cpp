// The photo's geometry: the details on the canvas, and ids that name none.
#include "chapter/rain_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

// Compares each detail's computed rectangle with the expected canvas values to within 0.1, since
// those values are rounded to one decimal.
TEST(RainGeometryPhoto, DetailsMapFromSourcePixelsOntoThePicture)
{
    struct Case {
        const char* id;
        Rect2 expected;
    };
    const Case cases[] = {
        {"hand", Rect2(467.5f, 330.3f, 34.8f, 31.5f)},
        {"ribbon", Rect2(446.8f, 297.0f, 24.5f, 62.9f)},
        {"threshold", Rect2(398.8f, 458.0f, 57.4f, 35.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(RainGeometry::is_photo_detail(c.id));
        Rect2 r = RainGeometry::photo_detail(c.id);
        EXPECT_NEAR(r.x(), c.expected.x(), 0.1f);
        EXPECT_NEAR(r.y(), c.expected.y(), 0.1f);
        EXPECT_NEAR(r.w(), c.expected.w(), 0.1f);
        EXPECT_NEAR(r.h(), c.expected.h(), 0.1f);
        // Every detail lies on the picture, which lies inside the photo's frame.
        const Rect2 image = RainGeometry::PHOTO_IMAGE;
        // The bounds are inclusive, so a detail may touch the picture's edge. The hand, for
        // instance, spans about 467.5 to 502.3 across and 330.3 to 361.8 down.
        EXPECT_TRUE(r.left() >= image.left() && r.top() >= image.top() && r.right() <= image.right() &&
                    r.bottom() <= image.bottom());
    }
    // A negative growth shrinks: the picture is the frame moved in by 12 on each side, compared
    // without a tolerance.
    EXPECT_TRUE(RainGeometry::PHOTO_RECT.grown(-12) == RainGeometry::PHOTO_IMAGE);
}

TEST(RainGeometryPhoto, AnIdThatNamesNoDetailGetsAnEmptyRectangle)
{
    // The lookup is exact: a capital letter, a trailing space or an extra digit is enough to make
    // a detail's id unknown.
    for (const std::string id : {"", "back", "window", "Hand", "hand ", "threshold2"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(RainGeometry::is_photo_detail(id));
        EXPECT_EQ(RainGeometry::photo_detail(id), Rect2());
        EXPECT_FALSE(RainGeometry::photo_detail(id).has_area());
    }
}

} // namespace
} // namespace qm
