// RichText: runs and paragraphs, wrapping with CJK rules, fit-content height, links, and a
// text many screens tall in a scroll box drawing only the lines it shows.
#include "engine/widgets/rich_text.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/scroll_box.h"
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

std::shared_ptr<Font> ui_font()
{
    static std::shared_ptr<Font> font = Font::load(std::string(QM_TEST_DATA_DIR) +
                                                   "/assets/fonts/NotoSansCJKsc-Bold.otf");
    return font;
}

// The theme goes on a parent, from which the text inherits its font. The initial height of 10 is
// only a start value that the text replaces with its own height. The returned pointer belongs to
// the tree, so it must not be used after `tree` is gone.
RichText* credits(SceneTree& tree, float width)
{
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(ui_font());
    theme->set_default_font_size(20);
    Control* host = tree.root().add<Control>();
    host->set_theme(theme);
    RichText* r = host->add<RichText>();
    r->set_rect({0, 0, width, 10});
    return r;
}

TEST(RichText, LinesAndHeightFollowTheText)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> paragraphs;
        float width;
        // A fixed count is given only where the breaks do not depend on glyph widths.
        int lines; // -1: several (the count depends on the font's widths)
    };
    std::vector<Case> cases = {
        {"one short run", {{"字体"}}, 400, 1},
        {"two paragraphs", {{"字体"}, {"音效"}}, 400, 2},
        {"runs continue a line", {{"Noto ", "Sans ", "CJK"}}, 400, 1},
        {"a newline inside a run", {{"a\nb"}}, 400, 2},
        {"wraps at spaces", {{"licence text with [brackets] kept as they are"}}, 120, -1},
        {"a word wider than the line breaks inside", {{"abcdefghijklmnopqrstuvwxyz"}}, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        RichText* r = credits(tree, c.width);
        for (const auto& p : c.paragraphs) {
            // Called before the first run too. The one-paragraph cases still expect a single line,
            // so this leading call must not leave an empty line above the text.
            r->add_paragraph();
            for (const auto& run : p)
                r->add_text(run);
        }
        int lines = r->line_count();
        if (c.lines < 0) {
            // Three lines prove that the text wrapped more than once without tying the test to the
            // exact advance widths of the font.
            EXPECT_GE(lines, 3);
        } else {
            EXPECT_EQ(lines, c.lines);
        }
        // Unlike a label, the text keeps no minimum from its rectangle: the height is the line
        // count times the line height. No frame is run before the check.
        EXPECT_NEAR(r->size().y, ui_font()->line_height(20) * static_cast<float>(lines), 0.5f);
    }
}

TEST(RichText, PlainTextKeepsBracketsAndJoinsParagraphs)
{
    SceneTree tree;
    RichText* r = credits(tree, 400);
    // No paragraph has been added yet, so the first run has to open one by itself. The expected
    // string has a newline only between the two paragraphs, none at its start or end.
    r->add_text("[b]not markup[/b]");
    r->add_paragraph();
    r->add_text("第二段", colors::BLACK);
    EXPECT_EQ(r->plain_text(), "[b]not markup[/b]\n第二段");
}

TEST(RichText, ClickingALinkEmitsItsPayload)
{
    SceneTree tree;
    RichText* r = credits(tree, 400);
    r->add_text("见 ");
    r->add_link("许可证", "licenses/font.txt");
    // The link's place is computed from measured widths: it starts where the plain prefix ends, so
    // the clicks stay right if the font's advances change.
    float before = ui_font()->measure("见 ", 20);
    float link_w = ui_font()->measure("许可证", 20);
    std::vector<std::string> got;
    Object owner;
    r->link_clicked.connect(owner, [&got](std::string p) { got.push_back(p); });
    // Sends a press at `x1` and a release at `x2`, both at y = 10 in the first line. With
    // different values it separates the two conditions of a click: where it began and where it
    // ended.
    auto click = [&](float x1, float x2) {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = {x1, 10};
        e.pressed = true;
        tree.handle_input(e);
        e.position = {x2, 10};
        e.pressed = false;
        tree.handle_input(e);
    };
    tree.advance(0.0); // a frame lays it out at its height
    float mid = before + link_w / 2;
    click(mid, mid);                  // on the link
    click(5, mid);                    // pressed on plain text
    click(mid, before + link_w + 30); // released off the link
    // One entry from three clicks: the link fires only if press and release both land on it.
    EXPECT_EQ(got, std::vector<std::string>{"licenses/font.txt"});
    EXPECT_EQ(r->link_at({mid, 10}), "licenses/font.txt");
    EXPECT_FALSE(r->link_at({5, 10}));
}

TEST(RichText, ALinkKnowsWhereItStands)
{
    SceneTree tree;
    RichText* r = credits(tree, 400);
    r->add_text("见 ");
    r->add_link("许可证", "7");
    r->add_paragraph();
    r->add_link("字体", "8");
    float line_h = ui_font()->line_height(20);
    std::optional<Rect2> first = r->link_rect("7");
    ASSERT_TRUE(first);
    // The rectangle is in the text's own coordinates: the first link begins after the prefix, and
    // the second, in the next paragraph, begins one line height down.
    EXPECT_NEAR(first->x(), ui_font()->measure("见 ", 20), 0.01f);
    EXPECT_NEAR(first->w(), ui_font()->measure("许可证", 20), 0.5f);
    std::optional<Rect2> second = r->link_rect("8");
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->y(), line_h, 0.01f);
    // Round trip: the centre of the rectangle reported for a payload must find that same payload,
    // so link_rect() and link_at() have to share one coordinate space.
    EXPECT_EQ(r->link_at(second->center()), "8");
    // An unknown payload gives an empty optional, not an empty rectangle.
    EXPECT_FALSE(r->link_rect("9"));
}

TEST(RichText, InAScrollBoxOnlyTheLinesInViewAreDrawn)
{
    SceneTree tree;
    tree.set_viewport_size({400, 400});
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(ui_font());
    theme->set_default_font_size(20);
    tree.root().set_theme(theme);
    auto* box = tree.root().add<ScrollBox>();
    // The box starts at y = 50 and is 200 tall inside a viewport of 400. Choosing lines by the
    // viewport instead of the box would draw too many of them.
    box->set_rect({0, 50, 300, 200});
    auto* r = box->content().add<RichText>();
    r->set_size({280, 10});
    const int count = 400;
    for (int i = 0; i < count; ++i) {
        r->add_paragraph();
        // The index is part of the text, so each drawn string tells which line it was. The text is
        // short enough to stay on one line, which the content height check below confirms.
        r->add_text("第" + std::to_string(i) + "行，一些字");
    }
    tree.advance(0.0);
    float line_h = ui_font()->line_height(20);
    ASSERT_NEAR(r->content_height(), line_h * count, 0.5f);

    // Draws one frame into a fresh canvas and returns the texts in drawing order. The hook
    // receives a view, so each text is copied into a string before it is kept.
    auto drawn = [&] {
        std::vector<std::string> texts;
        Canvas canvas;
        canvas.begin_frame(400, 400);
        canvas.set_text_hook([&texts](std::string_view t) { texts.emplace_back(t); });
        tree.draw(canvas);
        return texts;
    };
    struct Case {
        // The offsets cover the top, a place in the middle, half a line further on, and the very
        // end, where the last visible line must not run past the text.
        float offset;
    } cases[] = {{0}, {1000}, {1000 + line_h / 2}, {box->max_scroll()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        box->set_scroll_offset(c.offset);
        tree.advance(0.0);
        std::vector<std::string> texts = drawn();
        // Read back rather than taken from the case, because the box clamps and rounds what it is
        // given, and the expected lines must follow the real offset.
        float offset = box->scroll_offset();
        int first = static_cast<int>(offset / line_h);
        // With a line height of 30 and an offset of 1000, the view spans 1000 to 1200: first =
        // 1000 / 30 = 33, and last = ceil(1200 / 30) - 1 = 39. The minus one keeps out a line that
        // only touches the lower edge.
        int last = static_cast<int>(std::ceil((offset + 200) / line_h)) - 1;
        ASSERT_FALSE(texts.empty());
        // Each line is one piece: a run's words on a line draw together.
        EXPECT_EQ(texts.front(), "第" + std::to_string(first) + "行，一些字");
        EXPECT_EQ(texts.back(), "第" + std::to_string(std::min(last, count - 1)) + "行，一些字");
        // Room for the whole lines that fit plus one partly visible line at each edge. For a line
        // height of 30 that is 6 + 2 = 8, far below the 400 lines in the text.
        EXPECT_LE(texts.size(), static_cast<std::size_t>(200 / line_h) + 2);
    }
}

} // namespace
} // namespace qm
