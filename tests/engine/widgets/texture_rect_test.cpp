// Where a picture lands in its rectangle for each stretch mode.
#include "engine/widgets/texture_rect.h"

#include "engine/draw/texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

TEST(TextureRect, PlacementByStretchMode)
{
    // Four bytes per pixel. The 2:1 shape makes stretching, cropping and centring give different
    // results in a square box.
    auto tex = Texture::from_pixels(200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 255));
    struct Case {
        StretchMode mode;
        Vec2 box;
        Rect2 rect, source;
    };
    // Covered in 100x100 scales by 1 and crops (200 - 100) / 2 = 50 from each side. In 400x100 it
    // scales by 2, so 50 of the 100 rows show, from 25. Centred scales by 0.5, leaving (100 - 50)
    // / 2 = 25 above. Keep may exceed its box.
    std::vector<Case> cases = {
        {StretchMode::Scale, {100, 100}, {0, 0, 100, 100}, {0, 0, 200, 100}},
        {StretchMode::KeepAspectCovered, {100, 100}, {0, 0, 100, 100}, {50, 0, 100, 100}},
        {StretchMode::KeepAspectCovered, {400, 100}, {0, 0, 400, 100}, {0, 25, 200, 50}},
        {StretchMode::KeepAspectCentered, {100, 100}, {0, 25, 100, 50}, {0, 0, 200, 100}},
        {StretchMode::Keep, {50, 50}, {0, 0, 200, 100}, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        TextureRect r(tex, c.mode);
        r.set_size(c.box);
        TextureRect::Placement p = r.placement();
        EXPECT_EQ(p.rect, c.rect) << static_cast<int>(c.mode);
        EXPECT_EQ(p.source, c.source) << static_cast<int>(c.mode);
    }
    // Without a texture the placement is an empty rectangle, whatever the size of the control.
    TextureRect none;
    none.set_size({10, 10});
    EXPECT_EQ(none.placement().rect, Rect2());
}

} // namespace
} // namespace qm
