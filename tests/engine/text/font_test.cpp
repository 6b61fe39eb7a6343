// Font: loading errors, linear measurement at every oversampling, the run cache.
#include "engine/text/font.h"

#include "engine/core/log.h"
#include "engine/draw/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace qm {
namespace {

// Exercises Font with the real UI face, from loading through shaping and measuring to the quads
// that reach a Canvas. Most tests load the font, ask two of its methods about the same text and
// require the answers to agree, since layout relies on measured widths matching what is drawn.
// Sizes are in text units, and oversampling may alter only the raster. The last test goes through
// the campaign's source files and shapes each non-ASCII character found there.
std::string font_path() { return std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf"; }

// Collects error lines for as long as it lives. The log sink is global, so only one of these can
// be active at a time, and the destructor must run to detach the lambda that points at this
// object.
struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog()
    {
        Log::set_sink([this](LogLevel level, std::string_view line) {
            // Other levels are dropped, so counting lines counts errors.
            if (level == LogLevel::Error)
                lines.emplace_back(line);
        });
    }
    ~CapturedLog() { Log::set_sink({}); }
};

std::string write_temp(const char* name, const std::string& bytes)
{
    // The variable is tested first because a std::string cannot be built from a null pointer.
    std::string dir = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp";
    std::string path = dir + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are written before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Font, MissingOrBrokenFilesGiveOneErrorLineAndAFontThatDrawsNothing)
{
    // The garbage bytes are given with an explicit length because they contain zeros; without it
    // the string would end after "OTTO".
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", "/no/such/dir/font.otf"},
        {"empty", write_temp("empty.otf", "")},
        {"garbage", write_temp("garbage.otf", std::string("OTTO\0\0\0\0 not a font at all", 27))},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one line applies to this load alone.
        CapturedLog log;
        auto font = Font::load(c.path);
        // A failed load still returns an object. Callers get a font that measures zero and shapes
        // to no glyphs, and so need no null check before using it.
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_FALSE(font->is_valid()) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << c.name;
        EXPECT_EQ(font->measure("雨夜", 20), 0.0f) << c.name;
        EXPECT_EQ(font->char_advance(U'雨', 20), 0.0f) << c.name;
        EXPECT_TRUE(font->shape("雨夜", 20)->glyphs.empty()) << c.name;
        Canvas canvas;
        canvas.draw_text(*font, 20, {0, 20}, "雨夜", colors::WHITE);
        EXPECT_TRUE(canvas.draw_list().vertices.empty()) << c.name;
    }
}

TEST(Font, TheUiFontLoadsWithItsFamilyName)
{
    auto font = Font::load(font_path());
    ASSERT_TRUE(font->is_valid());
    EXPECT_EQ(font->family_name(), "Noto Sans CJK SC");
    EXPECT_GT(font->ascent(20), 15.0f);
    EXPECT_GT(font->descent(20), 2.0f);
    // The small allowance covers float rounding when the line height is exactly ascent plus
    // descent.
    EXPECT_GE(font->line_height(20) + 1e-3f, font->ascent(20) + font->descent(20));
}

TEST(Font, MeasurementIsLinearInSizeAndTheSameAtEveryOversampling)
{
    auto font = Font::load(font_path());
    const char* texts[] = {"唱片行的雨夜", "Quillmarrow v0.7.2", "接通 2 / 3", "——「叮」"};
    for (const char* t : texts) {
        font->set_oversampling(1);
        float w20 = font->measure(t, 20), w30 = font->measure(t, 30);
        font->set_oversampling(3);
        EXPECT_FLOAT_EQ(font->measure(t, 20), w20) << t;
        // Size 30 is 1.5 times size 20, so the width must grow by the same factor, with no
        // rounding of advances to whole pixels.
        EXPECT_NEAR(w30, w20 * 1.5f, 1e-3f) << t;
        EXPECT_GT(w20, 0.0f) << t;
    }
    font->set_oversampling(1);
}

TEST(Font, CharAdvanceMatchesShapingForSingleCharacters)
{
    auto font = Font::load(font_path());
    // The two arrays run in parallel: entry i is the same character as a code point and as UTF-8.
    const char32_t cps[] = {U'雨', U'，', U'A', U'7', U' '};
    const char* utf8[] = {"雨", "，", "A", "7", " "};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(font->char_advance(cps[i], 22), font->measure(utf8[i], 22), 1e-3f) << utf8[i];
    EXPECT_FLOAT_EQ(font->char_advance(U'雨', 20), 20.0f); // ideographs are one em wide
}

TEST(Font, OversamplingChangesOnlyTheRasterSize)
{
    auto font = Font::load(font_path());
    std::uint32_t glyph = font->shape("雨", 20)->glyphs.at(0).glyph;
    font->set_oversampling(1);
    GlyphImage one = font->glyph_image(glyph, 20);
    font->set_oversampling(3);
    GlyphImage three = font->glyph_image(glyph, 20);
    font->set_oversampling(1);
    ASSERT_TRUE(one.slot.valid());
    ASSERT_TRUE(three.slot.valid());
    // The slot is measured in raster pixels and triples with the oversampling, while width and top
    // stay in text units. The tolerances leave room for edges rounded to whole pixels.
    EXPECT_NEAR(three.slot.w, one.slot.w * 3, 6);
    EXPECT_NEAR(three.width, one.width, 1.5f);
    EXPECT_NEAR(three.top, one.top, 1.0f);
    GlyphImage outlined = font->glyph_image(glyph, 20, 2);
    // An outline of 2 on both sides adds about 4 to the width; asking for more than 3 allows for
    // rounding.
    EXPECT_GT(outlined.width, one.width + 3.0f);
}

TEST(Font, ShapedRunsAreCachedByTextAndSize)
{
    auto font = Font::load(font_path());
    auto a = font->shape("雨夜", 20);
    auto b = font->shape("雨夜", 20);
    auto c = font->shape("雨夜", 21);
    // Pointers are compared, not contents: a hit hands back the very same run. Of the three calls,
    // the second is the hit and the other two are misses, as size 21 is a different key.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(font->cache_hits(), 1u);
    EXPECT_EQ(font->cache_misses(), 2u);
    // The oldest entry leaves when the cache is full; a recently used one stays.
    for (std::size_t i = 0; i < Font::RUN_CACHE_CAPACITY; ++i) {
        font->shape("雨夜", 20); // keep it fresh
        font->shape("run " + std::to_string(i), 20);
    }
    EXPECT_EQ(font->cached_runs(), Font::RUN_CACHE_CAPACITY);
    EXPECT_EQ(font->shape("雨夜", 20).get(), a.get());
    // The run at size 21 was not used during the loop, so it was evicted and is shaped anew.
    // Because c still holds the old run, its address cannot be reused, and a different pointer
    // proves the point.
    EXPECT_NE(font->shape("雨夜", 21).get(), c.get());
}

TEST(Font, DrawnTextSpansItsMeasuredWidth)
{
    auto font = Font::load(font_path());
    Canvas canvas;
    canvas.draw_text(*font, 20, {100, 50}, "录音机", colors::WHITE);
    // The starting values are chosen so that the first vertex replaces both.
    float right = 0, left = 1e9f;
    for (const Vertex& v : canvas.draw_list().vertices)
        right = std::max(right, v.x), left = std::min(left, v.x);
    float w = font->measure("录音机", 20);
    EXPECT_GE(left, 100.0f - 0.5f);
    EXPECT_LE(right, 100.0f + w + 0.5f);
    // Ink is narrower than the advance because glyphs have blank space at their sides, so only 80
    // percent of the width is required.
    EXPECT_GT(right - left, w * 0.8f);
}

TEST(Font, AFractionTheFaceLacksIsSetFromSmallDigitsAroundASlash)
{
    auto font = Font::load(font_path());
    ASSERT_TRUE(font->is_valid());
    auto run = font->shape("33⅓ 转", 20);
    for (const ShapedGlyph& g : run->glyphs)
        EXPECT_NE(g.glyph, 0u) << "no missing-glyph box at byte " << g.cluster;
    // The fraction's three parts share its cluster: a small 1 raised, a slash, a small 3.
    std::vector<ShapedGlyph> parts;
    // A cluster is a byte offset into the text. "33" takes bytes 0 and 1, so the fraction starts
    // at byte 2.
    for (const ShapedGlyph& g : run->glyphs)
        if (g.cluster == 2)
            parts.push_back(g);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_LT(parts[0].scale, 1.0f);
    // Negative y is up, so this asks for a rise of more than a fifth of the font size.
    EXPECT_LT(parts[0].y, -4.0f) << "the numerator sits above the baseline";
    EXPECT_GT(parts[1].x, parts[0].x);
    EXPECT_GT(parts[2].x, parts[1].x);
    EXPECT_EQ(parts[2].y, 0.0f);
    // Narrower than a full-width box, wider than one digit; the measure is what draws.
    float fraction = font->measure("⅓", 20);
    EXPECT_GT(fraction, font->measure("3", 20));
    EXPECT_LT(fraction, 20.0f);
    EXPECT_FLOAT_EQ(font->char_advance(U'⅓', 20), fraction);
    float sum = 0;
    for (const ShapedGlyph& g : run->glyphs)
        sum += g.advance;
    // Holds only if the three parts together carry the fraction's advance exactly once.
    EXPECT_NEAR(sum, run->width, 1e-3);
    // The tolerance is wider here because the pieces are shaped separately on one side and
    // together on the other.
    EXPECT_NEAR(run->width, font->measure("33", 20) + fraction + font->measure(" 转", 20), 0.5f);
    // A fraction the face has keeps its own glyph.
    auto half = font->shape("½", 20);
    ASSERT_EQ(half->glyphs.size(), 1u);
    EXPECT_NE(half->glyphs[0].glyph, 0u);
    EXPECT_EQ(half->glyphs[0].scale, 1.0f);
}

TEST(Font, AComposedFractionDrawsItsDigitsSmall)
{
    auto font = Font::load(font_path());
    Canvas whole, third;
    whole.draw_text(*font, 40, {0, 100}, "3", colors::WHITE);
    third.draw_text(*font, 40, {0, 100}, "⅓", colors::WHITE);
    // The height of quad `index` (four vertices each).
    auto height = [](const Canvas& c, std::size_t index) {
        float top = 1e9f, bottom = -1e9f;
        // Quad 2, for example, is vertices 8 to 11.
        for (std::size_t i = index * 4; i < index * 4 + 4; ++i) {
            const Vertex& v = c.draw_list().vertices[i];
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        }
        return bottom - top;
    };
    // Both sizes are asserted before height() indexes into the vertices, which it does without a
    // bounds check.
    ASSERT_EQ(whole.draw_list().vertices.size(), 4u);
    ASSERT_EQ(third.draw_list().vertices.size(), 12u) << "three glyph quads";
    // The numerator and the denominator stand well under a full-size digit.
    EXPECT_LT(height(third, 0), height(whole, 0) * 0.7f);
    // Quad 1 is the slash, which is left out because it may be taller than the digits.
    EXPECT_LT(height(third, 2), height(whole, 0) * 0.7f);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Every character the campaign's screens and tables write (its sources hold no other
// non-ASCII text than the game's own) shapes to a real glyph of the UI face: no
// missing-glyph box on any page, the fraction of "33⅓ 转" included.
TEST(Font, EveryCampaignTextHasItsGlyphs)
{
    auto font = Font::load(font_path());
    ASSERT_TRUE(font->is_valid());
    const std::filesystem::path src = std::filesystem::path(QM_TEST_SOURCE_DIR) / ".." / "src";
    std::set<std::string> characters;
    // The directory walk does not descend into subfolders, so each folder has to be named. A
    // missing one makes the iterator throw, which fails the test.
    for (const char* folder : {"campaign", "models/campaign", "screens/world"}) {
        for (const auto& entry : std::filesystem::directory_iterator(src / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::size_t i = 0; i < bytes.size();) {
                auto lead = static_cast<unsigned char>(bytes[i]);
                // The lead byte gives the length of a UTF-8 sequence: "雨" starts with 0xe9, which
                // is at least 0xe0 but below 0xf0, so 3 bytes. This needs valid UTF-8, with i
                // always standing on a lead byte.
                std::size_t n = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
                // ASCII is skipped, which leaves out the code itself and keeps the game's text.
                if (n > 1)
                    characters.insert(bytes.substr(i, n));
                i += n;
            }
        }
    }
    // Without this the loop below would pass on an empty set.
    ASSERT_GT(characters.size(), 300u) << "the campaign's texts were found";
    for (const std::string& c : characters) {
        auto run = font->shape(c, 20);
        ASSERT_FALSE(run->glyphs.empty()) << c;
        for (const ShapedGlyph& g : run->glyphs)
            EXPECT_NE(g.glyph, 0u) << "no glyph for " << c;
    }
}

} // namespace
} // namespace qm
