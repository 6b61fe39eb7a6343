// Label: wrapping within its width, growth to its lines, max lines, alignment and overrides.
#include "engine/widgets/label.h"

#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qm {
namespace {

// The static local loads the font once for all tests in this file. Widths and line heights
// measured directly here therefore come from the same font object that the labels use through the
// theme.
std::shared_ptr<Font> ui_font()
{
    static std::shared_ptr<Font> font = Font::load(std::string(QM_TEST_DATA_DIR) +
                                                   "/assets/fonts/NotoSansCJKsc-Bold.otf");
    return font;
}

// The theme sits on `host`, not on the label, so a label added below it shows that font and size
// are inherited. `host` is a plain pointer to a control owned by `tree` and lives no longer than
// it.
struct Themed {
    SceneTree tree;
    Control* host = nullptr;
    Themed()
    {
        auto theme = std::make_shared<Theme>();
        theme->set_default_font(ui_font());
        theme->set_default_font_size(20);
        host = tree.root().add<Control>();
        host->set_theme(theme);
    }
};

TEST(Label, WrapsWithinItsWidthAndGrowsToItsLines)
{
    ASSERT_TRUE(ui_font()->is_valid());
    struct Case {
        const char* name;
        std::string text;
        bool autowrap;
        int max_lines;
        int lines;
    };
    std::vector<Case> cases = {
        {"short text stays one line", "返回", true, 0, 1},
        {"CJK wraps between ideographs", "雨夜里的旧唱片机还在转，灯下的纸页慢慢卷起了边角。", true, 0, 3},
        {"max lines cuts", "雨夜里的旧唱片机还在转，灯下的纸页慢慢卷起了边角。", true, 2, 2},
        {"without autowrap only newlines break", "雨夜里的旧唱片机还在转\n灯下", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Themed t;
        Label* l = t.host->add<Label>(c.text);
        l->set_rect({0, 0, 200, 40});
        l->set_autowrap(c.autowrap);
        l->set_max_lines(c.max_lines);
        // Asked before any frame has run: the count has to follow the text, width and wrapping
        // settings on demand.
        EXPECT_EQ(l->line_count(), c.lines);
        t.tree.advance(0.0);
        float line_h = ui_font()->line_height(20);
        // The 40 units given in set_rect act as a floor. One line leaves the label at 40 if the
        // font's line is lower than that, while three lines raise it to three line heights if that
        // is more.
        EXPECT_NEAR(l->size().y, std::max(40.0f, line_h * static_cast<float>(c.lines)), 0.5f);
        if (c.autowrap) {
            EXPECT_LE(l->text_width(), 200.0f + 1e-3f);
        }
        EXPECT_EQ(l->size().x, 200.0f); // the width never changes
    }
}

TEST(Label, ClosingPunctuationNeverStartsALine)
{
    Themed t;
    Label* l = t.host->add<Label>("一二三四五六七八九十，一二三");
    l->set_autowrap(true);
    float ten = ui_font()->measure("一二三四五六七八九十", 20);
    // Ten ideographs fit with one unit to spare and the comma after them does not, so plain
    // wrapping by width would put the comma at the start of the second line.
    l->set_rect({0, 0, ten + 1.0f, 40});
    ASSERT_GE(l->line_count(), 2);
    // rfind with position 0 tests only the beginning of the line: it returns 0 if the comma stands
    // there and npos otherwise.
    EXPECT_NE(l->line_text(1).rfind("，", 0), 0u);
}

TEST(Label, OverridesBeatTheTheme)
{
    Themed t;
    Label* l = t.host->add<Label>("音量");
    // Size 20 comes from the theme. The theme sets no colour, so white is what a label shows
    // without an override.
    EXPECT_EQ(l->font_size(), 20.0f);
    EXPECT_EQ(l->color(), colors::WHITE);
    l->set_font_size(16);
    l->set_color(Color::hex("#a8b8bf"));
    EXPECT_EQ(l->font_size(), 16.0f);
    EXPECT_EQ(l->color(), Color::hex("#a8b8bf"));
    EXPECT_EQ(l->mouse_filter(), MouseFilter::Ignore);
}

} // namespace
} // namespace qm
