// TextLayout: CJK line breaking, alignment, limits, and identical wrapping at every oversampling.
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how TextLayout breaks, places and draws lines, using the real UI face so that widths can
// be worked out by hand: an ideograph at size 20 is 20 wide. All tests share one font, loaded on
// first use, so its oversampling and run cache carry over from one test to the next. A test that
// changes the oversampling therefore has to set it back to 1.
std::shared_ptr<Font> ui_font()
{
    static auto font = Font::load(std::string(QM_TEST_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    return font;
}

// Returns the text of each line. A width of 0 means no limit, so only newlines break the text.
std::vector<std::string> wrap(const std::string& text, float size, float width)
{
    TextLayout layout(ui_font(), text, size, width);
    std::vector<std::string> out;
    for (int i = 0; i < layout.line_count(); ++i)
        out.push_back(layout.line_text(i));
    return out;
}

TEST(TextLayout, BreaksChineseBetweenCharactersButNeverBeforeClosingPunctuation)
{
    struct Case {
        std::string text;
        float width; // at size 20, an ideograph is 20 wide
        std::vector<std::string> lines;
    } cases[] = {
        {"柜台下多了一个包裹", 0, {"柜台下多了一个包裹"}},
        {"柜台下多了一个包裹", 200, {"柜台下多了一个包裹"}},
        {"柜台下多了一个包裹", 80, {"柜台下多", "了一个包", "裹"}},
        {"柜台下多了一个包裹", 79, {"柜台下", "多了一", "个包裹"}},
        // "，" may not start a line, so "下" moves down with it.
        {"柜台下，多了一个包裹。", 60, {"柜台", "下，多", "了一个", "包裹。"}},
        {"他说「雨停了」", 100, {"他说「雨停", "了」"}},
        // "「" may not end a line either.
        {"他说「雨停了」", 60, {"他说", "「雨停", "了」"}},
        {"第一行\n第二行", 0, {"第一行", "第二行"}},
        {"空行\n\n之后", 0, {"空行", "", "之后"}},
    };
    // The nine-character text shows the arithmetic: width 80 holds 80 / 20 = 4 characters, giving
    // lines of 4, 4 and 1, while 79 holds only 3. Two newlines in a row keep an empty line between
    // them.
    for (const auto& c : cases)
        EXPECT_EQ(wrap(c.text, 20, c.width), c.lines) << c.text << " @ " << c.width;
}

TEST(TextLayout, LatinBreaksAtSpacesAndInsideAWordOnlyWhenItCannotFit)
{
    float w_rain = ui_font()->measure("rain on the", 20);
    // One unit of slack lets "rain on the" fit but not "shop". The space at the break belongs to
    // neither line.
    auto lines = wrap("rain on the shop", 20, w_rain + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "rain on the");
    EXPECT_EQ(lines[1], "shop");

    auto broken = wrap("Quillmarrowquillmarrow", 20, 60);
    ASSERT_GT(broken.size(), 2u);
    std::string joined;
    for (const auto& l : broken) {
        // Every piece has to respect the limit, and the joined text below shows that no letter was
        // lost and no hyphen added.
        EXPECT_LE(ui_font()->measure(l, 20), 60.0f + 1e-3f) << l;
        joined += l;
    }
    EXPECT_EQ(joined, "Quillmarrowquillmarrow");
}

TEST(TextLayout, WrappingIsIdenticalAtOversamplingOneAndThree)
{
    const std::string text = "雨还在下。唱片行的柜台下多了一个湿漉漉的包裹，没有寄件人，也没有名字。"
                             "你把它放到灯下，纸边已经起皱——里面像是一张旧唱片。";
    const float widths[] = {316, 400, 548, 590, 123.5f};
    for (float w : widths) {
        ui_font()->set_oversampling(1);
        auto at_one = wrap(text, 22, w);
        TextLayout l1(ui_font(), text, 22, w);
        // Stored as plain numbers before the oversampling changes, so the comparison cannot pick
        // up the later setting.
        float h1 = l1.height(), w1 = l1.width();
        ui_font()->set_oversampling(3);
        auto at_three = wrap(text, 22, w);
        TextLayout l3(ui_font(), text, 22, w);
        EXPECT_EQ(at_one, at_three) << w;
        EXPECT_FLOAT_EQ(l3.height(), h1) << w;
        EXPECT_FLOAT_EQ(l3.width(), w1) << w;
        ui_font()->set_oversampling(1);
    }
}

TEST(TextLayout, LineWidthsAreWhatTheLinesMeasure)
{
    TextLayout layout(ui_font(), "雨夜的唱片行，灯还亮着。 Rain, record.", 20, 150);
    // Makes sure the text really wrapped; a single line would leave the widths after a break
    // untested.
    ASSERT_GT(layout.line_count(), 1);
    for (int i = 0; i < layout.line_count(); ++i) {
        const auto& line = layout.lines()[static_cast<std::size_t>(i)];
        EXPECT_LE(line.width, 150.0f + 1e-3f);
        EXPECT_NEAR(line.width, ui_font()->measure(layout.line_text(i), 20), 0.05f) << layout.line_text(i);
    }
}

TEST(TextLayout, AlignmentSpacingAndLineLimit)
{
    struct Case {
        TextAlign align;
        float x_of_short_line; // the second line "一" (20 wide) in a 100-wide box
    } cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, 40}, {TextAlign::Right, 80}};
    // Six ideographs in a width of 100 make a line of five and a line of one. The short line
    // leaves 100 - 20 = 80 free: none of it goes before the text on the left, half when centred,
    // all of it on the right.
    for (const auto& c : cases) {
        TextLayout layout(ui_font(), "柜台下多了一", 20, 100);
        layout.set_align(c.align);
        ASSERT_EQ(layout.line_count(), 2);
        EXPECT_NEAR(layout.lines()[1].x, c.x_of_short_line, 1e-3f);
    }
    TextLayout spaced(ui_font(), "一\n二\n三", 20, 0);
    spaced.set_line_spacing(7);
    float lh = spaced.line_height();
    // Spacing goes between lines only, so three lines have two gaps.
    EXPECT_NEAR(spaced.height(), 3 * lh + 2 * 7, 1e-3f);
    EXPECT_NEAR(spaced.lines()[2].baseline - spaced.lines()[0].baseline, 2 * (lh + 7), 1e-3f);
    spaced.set_max_lines(2);
    EXPECT_EQ(spaced.line_count(), 2);
    // Lines cut by the limit no longer count towards the height: two lines and one gap remain.
    EXPECT_NEAR(spaced.height(), 2 * lh + 7, 1e-3f);
}

TEST(TextLayout, RebreakingKeepsTheShapedRun)
{
    auto font = ui_font();
    TextLayout layout(font, "一段会被重新折行的文字，宽度改变时不必重新排版。", 20, 100);
    // Forces the text to be shaped now, so that the miss count read next already includes it.
    layout.line_count();
    auto misses = font->cache_misses();
    layout.set_max_width(200);
    int lines200 = layout.line_count();
    layout.set_max_width(60);
    EXPECT_GT(layout.line_count(), lines200);
    // A new width only moves the breaks; shaping the text again would have raised the count.
    EXPECT_EQ(font->cache_misses(), misses);
}

TEST(TextLayout, DrawsEachLineAtItsBaseline)
{
    TextLayout layout(ui_font(), "一二\n三", 20, 0);
    Canvas canvas;
    layout.draw(canvas, {10, 100}, colors::WHITE);
    EXPECT_EQ(canvas.draw_list().vertices.size(), 12u);
    float top_of_third = 1e9f;
    // Three glyphs of four vertices each: the last four belong to "三", alone on the second line.
    for (std::size_t i = 8; i < 12; ++i)
        top_of_third = std::min(top_of_third, canvas.draw_list().vertices[i].y);
    // The y passed to draw() is the top of the block, not the first baseline. From a baseline at
    // 100, the top of the second line's glyph would lie above this limit.
    EXPECT_GT(top_of_third, 100 + layout.line_height());
}

} // namespace
} // namespace qm
