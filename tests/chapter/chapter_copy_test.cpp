// The clean-up and the Chinese line wrapper, measured with the game's own font.
#include "chapter/chapter_copy.h"

#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

std::shared_ptr<Font> ui_font()
{
    static auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    return font;
}

TEST(ChapterCopy, CleanTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"雨停了·门开了。", "雨停了，门开了"},
        {"门开了。。", "门开了。"},
        {"  \t门开了  ", "门开了"},
        {"\u3000门开了。\u3000", "门开了"},
        {"", ""},
        {"。", ""},
        {"门开了！", "门开了！"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ChapterCopy::clean(in), out) << in;
}

struct WrapCase {
    const char* text;
    float chars; // the width in full-width characters at size 20
    bool preserve;
    const char* expected;
};

TEST(ChapterCopy, WrapTable)
{
    auto font = ui_font();
    ASSERT_TRUE(font->is_valid());
    ASSERT_FLOAT_EQ(font->char_advance(U'雨', 20), 20.0f); // full-width glyphs are one em
    const WrapCase cases[] = {
        // A closing mark moves down with the character before it.
        {"一二三，", 3, false, "一二\n三，"},
        // A lone last character takes one more from the line before…
        {"一二三四", 3, false, "一二\n三四"},
        // …unless that line ends with a closing mark…
        {"一二，四", 3, false, "一二，\n四"},
        // …or has only two characters.
        {"一二三", 2, false, "一二\n三"},
        // Runs of closing marks: the second mark joins the pair when it still fits.
        {"一二三。”", 3, true, "一二\n三。”"},
        {"一二三……", 3, false, "一二\n三……"},
        // When the pair of closing marks is what moves, the line before keeps one character.
        {"一二三。”", 2, true, "一二\n三\n。”"},
        // A character wider than the width stands alone; so does a mark that never fits in a pair.
        {"一，", 1.5f, false, "一\n，"},
        // Paragraphs wrap on their own; the lone-character rule never reaches across them.
        {"一二三\n四", 3, false, "一二三\n四"},
        {"一\n\n二", 5, false, "一\n\n二"},
        {"一二\r\n三四", 5, false, "一二\n三四"},
        {"", 5, false, ""},
        {"  一·二。 ", 20, true, "  一·二。 "},
        {"  一·二。 ", 20, false, "一，二"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChapterCopy::wrap(c.text, *font, 20, c.chars * 20.0f, c.preserve), c.expected)
            << c.text << " at " << c.chars;
}

TEST(ChapterCopy, DegenerateWidthsStillTerminate)
{
    auto font = ui_font();
    for (float width : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(ChapterCopy::wrap("一二三", *font, 20, width), "一\n二\n三");
}

TEST(ChapterCopy, WrappedLinesFitAndMeasureLikeTheLabel)
{
    auto font = ui_font();
    const char* text = "柜台下多了一个包裹，纸面被雨水浸软，绳结却系得很紧。你把它放在灯下，"
                       "听见里面有唱片轻轻滑动的声音——像是有人特意把它留给你。“先别急着拆开。”"
                       "门外的人说，“听完第一张，再决定要不要记住我。”";
    for (float width : {296.0f, 540.0f}) {
        std::string wrapped = ChapterCopy::wrap(text, *font, 20, width);
        std::size_t start = 0;
        int lines = 0;
        std::string joined;
        while (start <= wrapped.size()) {
            std::size_t nl = wrapped.find('\n', start);
            std::string line = wrapped.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            ++lines;
            joined += line;
            std::u32string chars;
            for (std::size_t i = 0; i < line.size();) {
                unsigned char b = static_cast<unsigned char>(line[i]);
                std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                char32_t cp = len == 1 ? b : b & (0x7F >> len);
                for (std::size_t k = 1; k < len; ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
                chars.push_back(cp);
                i += len;
            }
            // The line fits by the width the label will measure for it.
            EXPECT_LE(font->measure(line, 20), width + 0.01) << line;
            ASSERT_FALSE(chars.empty());
            // A closing mark starts a line only as the head of a run of closing marks.
            if (ChapterCopy::is_closing(chars.front())) {
                EXPECT_TRUE(chars.size() > 1 && ChapterCopy::is_closing(chars[1])) << line;
            }
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
        EXPECT_GT(lines, 1);
        EXPECT_EQ(joined, ChapterCopy::clean(text));
    }
}

} // namespace
} // namespace qm
