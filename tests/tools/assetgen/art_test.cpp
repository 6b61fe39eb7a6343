// The generated pictures keep the sizes and anchors the painter draws them by:
// each at half its design rectangle, sprites transparent around them and solid where code attaches.
#include "assetgen/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace assetgen;

TEST(Art, EachPictureHasItsAuthoredSize)
{
    struct Case {
        std::string name;
        std::function<PixelCanvas()> paint;
        int w, h;
    };
    const Case cases[] = {
        {"room", paint_room, 640, 360},
        {"memory", [] { return paint_memory(false); }, 640, 360},
        {"bench", paint_bench, 643, 362},
        {"archive-photo", paint_archive_photo, 226, 166},
        {"door-body", paint_door_body, 64, 154},
        {"door-timber", paint_door_timber, 7, 65},
        {"parcel-paper", paint_parcel_paper, 365, 164},
        {"bell-free", [] { return paint_bell(false); }, 32, 88},
        {"bell-tied", [] { return paint_bell(true); }, 32, 88},
        {"ledger-stand", paint_ledger_stand, 52, 56},
    };
    for (const Case& c : cases) {
        PixelCanvas p = c.paint();
        EXPECT_EQ(p.width(), c.w) << c.name;
        EXPECT_EQ(p.height(), c.h) << c.name;
    }
}

TEST(Art, ScenesAreOpaqueAndRepeatable)
{
    PixelCanvas a = paint_room(), b = paint_room();
    ASSERT_EQ(a.pixels().size(), b.pixels().size());
    bool same = true, opaque = true;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        const Rgba &p = a.pixels()[i], &q = b.pixels()[i];
        same = same && p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
        opaque = opaque && p.a == 255;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(opaque);
}

TEST(Art, SpritesAreCutOutAndSolidWhereTheGameAttaches)
{
    for (bool tied : {false, true}) {
        PixelCanvas bell = paint_bell(tied);
        EXPECT_EQ(bell.get(0, 0).a, 0);
        EXPECT_EQ(bell.get(31, 87).a, 0);
        EXPECT_EQ(bell.get(16, 36).a, 255) << "the bell hangs from its crown";
        EXPECT_EQ(bell.get(15, 10).a, 255) << "its cord runs up to the hook";
    }
    PixelCanvas body = paint_door_body();
    EXPECT_EQ(body.get(0, 0).a, 0);
    EXPECT_EQ(body.get(63, 153).a, 0);
    EXPECT_EQ(body.get(23, 40).a, 255) << "the holding arm starts at the right shoulder";
    PixelCanvas stand = paint_ledger_stand();
    EXPECT_EQ(stand.get(0, 0).a, 0);
    EXPECT_EQ(stand.get(26, 30).a, 255);
}

TEST(Art, TheTiedBellDiffersOnlyBelowTheDome)
{
    // the ribbon binds the clapper: cord, hook and dome stay the same picture
    PixelCanvas free_bell = paint_bell(false), tied = paint_bell(true);
    bool top_same = true, bottom_differs = false;
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba a = free_bell.get(x, y), b = tied.get(x, y);
            bool same = a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
            if (y < 52)
                top_same = top_same && same;
            else if (!same)
                bottom_differs = true;
        }
    EXPECT_TRUE(top_same);
    EXPECT_TRUE(bottom_differs);
}

TEST(Art, TheTurntablesLabelIsWhereTheOpeningTurnsItsMark)
{
    // The record label is the reddish patch around art (150.5, 243), design (301, 486): about
    // 23 × 6 art pixels, a circle seen at a slant, inside the turntable's hotspot.
    PixelCanvas room = paint_room();
    auto reddish = [](Rgba p) { return p.r > p.g + 40 && p.r > p.b + 40; };
    int left = 1000, right = -1, top = 1000, bottom = -1;
    // Searched on the record (dark vinyl round the label), clear of the lit wood.
    auto on_record = [](int x, int y) {
        float dx = (x + 0.5f - 150.5f) / 36.0f, dy = (y + 0.5f - 243.0f) / 9.0f;
        return dx * dx + dy * dy <= 1.0f;
    };
    for (int y = 230; y < 256; ++y)
        for (int x = 110; x < 192; ++x)
            if (on_record(x, y) && reddish(room.get(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right + 1) / 2.0, 150.5, 1.0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, 243.0, 1.0);
    EXPECT_NEAR(right - left + 1, 23, 2);
    EXPECT_NEAR(bottom - top + 1, 6, 1);
    // Inside "查看唱机" (100, 445, 422, 151 in design units).
    EXPECT_GE(left, 50);
    EXPECT_LE(right, 261);
    EXPECT_GE(top, 223);
    EXPECT_LE(bottom, 297);
}
