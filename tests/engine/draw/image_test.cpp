// Image: PNG round trips, pixel access, flips and cubic resizing.
#include "engine/draw/image.h"

#include "engine/draw/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {
namespace {

TEST(Image, PngRoundTripKeepsEveryPixelAndItsAlpha)
{
    Image img(5, 3, 0);
    // Pixels are 0xRRGGBBAA: red x * 50, green y * 100, blue 7, alpha 40 + x * 40. At (4, 2) that
    // gives 200, 200, 7, 200. Alpha stays between 40 and 200, so no pixel is fully clear or fully
    // opaque.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.set_pixel(x, y,
                          (std::uint32_t(x * 50) << 24) | (std::uint32_t(y * 100) << 16) | 0x0700u |
                              std::uint32_t(40 + x * 40));
    std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/round.png";
    ASSERT_TRUE(img.save_png(path));
    auto back = Image::load_png(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels(), img.pixels());
    // Saving reports failure by its result, both for an image without pixels and for a folder that
    // does not exist.
    EXPECT_FALSE(Image().save_png(path));
    EXPECT_FALSE(img.save_png("/no/such/folder/x.png"));
}

TEST(Image, PixelsOutsideReadAsZeroAndFlipsMirrorRows)
{
    Image img(2, 3, 0);
    img.set_pixel(0, 0, 0xff0000ffu);
    img.set_pixel(1, 2, 0x00ff00ffu);
    // A write outside the image is dropped and must not land in a neighbouring row.
    img.set_pixel(-1, 0, 0xffffffffu);
    EXPECT_EQ(img.pixel(5, 5), 0u);
    // With three rows, row 0 trades places with row 2 and columns stay put, so (1, 2) moves to (1,
    // 0).
    img.flip_vertically();
    EXPECT_EQ(img.pixel(0, 2), 0xff0000ffu);
    EXPECT_EQ(img.pixel(1, 0), 0x00ff00ffu);
    // 2 by 2 pixels need 16 bytes; 3 bytes give an empty image.
    EXPECT_TRUE(Image::from_pixels(2, 2, std::vector<std::uint8_t>(3)).is_empty());
}

TEST(Image, CubicResizeKeepsFlatColourAndScalesEdges)
{
    Image flat(8, 8, 0x336699ffu);
    Image big = flat.resized_cubic(20, 12);
    ASSERT_EQ(big.width(), 20);
    ASSERT_EQ(big.height(), 12);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{19, 11}, std::pair{10, 6}})
        EXPECT_EQ(big.pixel(x, y), 0x336699ffu);
    Image half(4, 1, 0);
    for (int x = 0; x < 4; ++x)
        half.set_pixel(x, 0, x < 2 ? 0x000000ffu : 0xffffffffu);
    Image wide = half.resized_cubic(8, 1);
    // The shift by 24 leaves the red byte. The bounds leave room for the cubic filter to blend a
    // little at the ends.
    EXPECT_LT(wide.pixel(0, 0) >> 24, 0x10u);
    EXPECT_GT(wide.pixel(7, 0) >> 24, 0xf0u);
    EXPECT_TRUE(flat.resized_cubic(0, 5).is_empty());
}

TEST(Image, TexturesPremultiplyTheImage)
{
    Image img(1, 1, 0xff804080u);
    auto tex = Texture::from_image(img);
    ASSERT_EQ(tex->pixels().size(), 4u);
    // With alpha 0x80 = 128, red is 255 * 128 / 255 = 128, green 128 * 128 / 255 = 64 and blue 64
    // * 128 / 255 = 32. Alpha itself is unchanged.
    EXPECT_EQ(tex->pixels()[0], 0x80);
    EXPECT_EQ(tex->pixels()[1], 0x40);
    EXPECT_EQ(tex->pixels()[2], 0x20);
    EXPECT_EQ(tex->pixels()[3], 0x80);
    EXPECT_TRUE(Texture::from_image(Image())->is_empty());
}

} // namespace
} // namespace qm
