// RichText: runs and paragraphs, wrapping with CJK rules, fit-content height and links.
#include "engine/widgets/rich_text.h"

#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <memory>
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
            r->add_paragraph();
            for (const auto& run : p)
                r->add_text(run);
        }
        int lines = r->line_count();
        if (c.lines < 0) {
            EXPECT_GE(lines, 3);
        } else {
            EXPECT_EQ(lines, c.lines);
        }
        EXPECT_NEAR(r->size().y, ui_font()->line_height(20) * static_cast<float>(lines), 0.5f);
    }
}

TEST(RichText, PlainTextKeepsBracketsAndJoinsParagraphs)
{
    SceneTree tree;
    RichText* r = credits(tree, 400);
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
    float before = ui_font()->measure("见 ", 20);
    float link_w = ui_font()->measure("许可证", 20);
    std::vector<std::string> got;
    Object owner;
    r->link_clicked.connect(owner, [&got](std::string p) { got.push_back(p); });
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
    EXPECT_EQ(got, std::vector<std::string>{"licenses/font.txt"});
    EXPECT_EQ(r->link_at({mid, 10}), "licenses/font.txt");
    EXPECT_FALSE(r->link_at({5, 10}));
}

} // namespace
} // namespace qm
