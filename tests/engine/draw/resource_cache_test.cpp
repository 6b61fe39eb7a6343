// ResourceCache: one load per path, and missing or broken files that never crash.
#include "engine/draw/resource_cache.h"

#include "engine/core/log.h"
#include "engine/draw/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace qm {
namespace {

// The variable must be set, because a std::string cannot be built from a null pointer.
std::string home() { return std::getenv("XDG_DATA_HOME"); }

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(ResourceCache, MissingAndBrokenPicturesGiveOneErrorLineAndAnEmptyTexture)
{
    Image good(3, 2, 0x11223344u);
    ASSERT_TRUE(good.save_png(home() + "/good.png"));
    std::ifstream in(home() + "/good.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half of a real PNG starts with a valid header and breaks off later, a different failure from
    // text or an empty file, which fail at the start.
    write(home() + "/cut.png", png.substr(0, png.size() / 2));
    write(home() + "/text.png", "this is not a picture");
    write(home() + "/empty.png", "");

    struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"good.png", true}, {"missing.png", false}, {"cut.png", false}, {"text.png", false}, {"empty.png", false}};
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        // The sink writes into errors by reference, so it is taken out again below before errors
        // leaves scope.
        Log::set_sink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors.emplace_back(line);
        });
        // A fresh cache for each case, so a result can only come from the two requests made here.
        ResourceCache cache(home());
        auto first = cache.texture(c.name);
        // The second request must return the same object, and for a broken file it must not log
        // again: one error line is expected after both calls.
        auto second = cache.texture(c.name);
        Log::set_sink({});
        // A failed load still gives a texture object, an empty one, so a caller can draw it
        // without a null check.
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first.get(), second.get()) << c.name;
        EXPECT_EQ(first->is_empty(), !c.loads) << c.name;
        if (c.loads) {
            EXPECT_TRUE(errors.empty()) << c.name;
            EXPECT_EQ(first->width(), 3);
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            // The line has to name the full path, root included, and not just the name that was
            // asked for.
            EXPECT_NE(errors[0].find(home() + "/" + c.name), std::string::npos) << errors[0];
            Canvas canvas;
            // Drawing the empty texture leaves no vertices in the list, so a missing picture shows
            // nothing.
            canvas.draw_texture(first, Rect2(0, 0, 10, 10));
            EXPECT_TRUE(canvas.draw_list().vertices.empty()) << c.name;
        }
    }
}

TEST(ResourceCache, RelativePathsAreReadUnderTheRootAndFontsAreShared)
{
    ResourceCache cache(QM_TEST_DATA_DIR);
    // A relative path is joined to the root with a slash, while an absolute one passes through
    // unchanged.
    EXPECT_EQ(cache.resolve("assets/x.png"), std::string(QM_TEST_DATA_DIR) + "/assets/x.png");
    EXPECT_EQ(cache.resolve("/abs/x.png"), "/abs/x.png");
    auto a = cache.font("assets/fonts/NotoSansCJKsc-Bold.otf");
    auto b = cache.font("assets/fonts/NotoSansCJKsc-Bold.otf");
    EXPECT_TRUE(a->is_valid());
    EXPECT_EQ(a.get(), b.get());
}

TEST(ResourceCache, APictureAskedForAsATextureIsKeptOnceAndCanBeDecodedAgain)
{
    Image picture(4, 3);
    // Blue is 0x30 and alpha 0x80 throughout. Being half transparent, the premultiplied bytes
    // differ from the file's pixels, so the comparison below shows which of the two the texture
    // holds.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.set_pixel(x, y, (std::uint32_t(x * 60) << 24) | (std::uint32_t(y * 90) << 16) | 0x3080u);
    ASSERT_TRUE(picture.save_png(home() + "/once.png"));
    ResourceCache cache(home());
    auto tex = cache.texture("once.png");
    ASSERT_FALSE(tex->is_empty());
    EXPECT_EQ(cache.image_count(), 0u) << "no decoded image kept beside the texture";
    EXPECT_TRUE(cache.holds_texture("once.png"));
    // A copy, not a reference, since the texture's own pixels are let go below.
    const std::vector<std::uint8_t> first = tex->pixels();
    EXPECT_EQ(first, Texture::premultiplied(picture));
    // Once the GPU has the pixels they go, and come back from the file when needed again.
    ASSERT_TRUE(tex->can_let_go_of_pixels());
    tex->let_go_of_pixels();
    EXPECT_FALSE(tex->has_pixels());
    // The size outlives the pixels, so layout can go on using it.
    EXPECT_EQ(tex->width(), 4);
    ASSERT_TRUE(tex->restore_pixels());
    EXPECT_EQ(tex->pixels(), first);
    // A file that changed or went meanwhile gives nothing rather than other pixels.
    tex->let_go_of_pixels();
    // The file at the same path now holds 5 by 3 pixels where the texture is 4 by 3, so its
    // contents no longer fit.
    ASSERT_TRUE(Image(5, 3, 0xffffffffu).save_png(home() + "/once.png"));
    EXPECT_FALSE(tex->restore_pixels());
    EXPECT_FALSE(tex->has_pixels());
    // A picture also asked for as an image (to trace it) is decoded once for both.
    ResourceCache both(home());
    ASSERT_TRUE(Image(2, 2, 0x102030ffu).save_png(home() + "/both.png"));
    // The image is asked for first, so the texture can be made from the decoded image already
    // held, and the count stays at one.
    auto image = both.image("both.png");
    auto texture = both.texture("both.png");
    EXPECT_EQ(both.image_count(), 1u);
    EXPECT_EQ(texture->width(), 2);
    // Pixels made by code have no file to come back from: they stay.
    auto made = Texture::from_image(Image(2, 2, 0xff0000ffu));
    // For a texture without a file the call has no effect, because its pixels could not be brought
    // back.
    made->let_go_of_pixels();
    EXPECT_TRUE(made->has_pixels());
}

} // namespace
} // namespace qm
