// Atlas: one byte of coverage per texel, the white texel on page 0, and a reset that puts
// glyphs back where a fresh atlas would, whatever was placed before.
#include "engine/draw/atlas.h"

#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

TEST(Atlas, PagesHoldOneByteOfCoverageAndPageZeroAWhiteTexel)
{
    Atlas atlas;
    ASSERT_EQ(atlas.page_count(), 1);
    const Texture& page = *atlas.page(0);
    EXPECT_EQ(page.format(), TextureFormat::Coverage8);
    EXPECT_EQ(page.pixels().size(), std::size_t(Atlas::PAGE_SIZE_PX) * Atlas::PAGE_SIZE_PX);
    int u = static_cast<int>(atlas.white_u() * Atlas::PAGE_SIZE_PX),
        v = static_cast<int>(atlas.white_v() * Atlas::PAGE_SIZE_PX);
    EXPECT_EQ(page.pixels()[static_cast<std::size_t>(v) * Atlas::PAGE_SIZE_PX + u], 0xff);
    const unsigned char coverage[6] = {0, 64, 128, 192, 255, 7};
    AtlasSlot slot = atlas.allocate(3, 2);
    atlas.write_coverage(slot, coverage, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(page.pixels()[std::size_t(slot.y + y) * Atlas::PAGE_SIZE_PX + slot.x + x], coverage[y * 3 + x]);
}

TEST(Atlas, AfterAResetGlyphsLandWhereAFreshAtlasPutsThem)
{
    auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    ASSERT_TRUE(font->is_valid());
    auto slots_of = [&](const char* text) {
        std::vector<AtlasSlot> out;
        for (const ShapedGlyph& g : font->shape(text, 20)->glyphs)
            out.push_back(font->glyph_image(g.glyph, 20).slot);
        return out;
    };
    Atlas::shared().reset();
    std::uint64_t epoch = Atlas::shared().epoch();
    std::vector<AtlasSlot> fresh = slots_of("雨停以前");
    // Other text first, then a reset: the same glyphs come back to the same places, and the
    // font forgot the places of the old atlas.
    slots_of("柜台下方有一个浸湿的包裹");
    Atlas::shared().reset();
    EXPECT_GT(Atlas::shared().epoch(), epoch);
    std::vector<AtlasSlot> again = slots_of("雨停以前");
    ASSERT_EQ(again.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(again[i].page, fresh[i].page);
        EXPECT_EQ(again[i].x, fresh[i].x);
        EXPECT_EQ(again[i].y, fresh[i].y);
        // Rasterised again into the new page, not left pointing at the old one.
        const Texture& page = *Atlas::shared().page(again[i].page);
        int inked = 0;
        for (int y = 0; y < again[i].h; ++y)
            for (int x = 0; x < again[i].w; ++x)
                inked += page.pixels()[std::size_t(again[i].y + y) * Atlas::PAGE_SIZE_PX + again[i].x + x] > 0;
        EXPECT_GT(inked, 0) << "glyph " << i;
    }
}

} // namespace
} // namespace qm
