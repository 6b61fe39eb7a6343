// Style boxes: what an empty, a flat, a bordered and a shadowed box paint, and their margins.
#include "engine/scene/style_box.h"

#include "engine/draw/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

int calls_for(const StyleBox& box)
{
    Canvas canvas;
    canvas.begin_frame(200, 200);
    box.draw(canvas, Rect2(10, 10, 100, 50));
    return canvas.stats().draw_calls;
}

TEST(StyleBox, PaintsOnlyWhatItHas)
{
    StyleBox flat = StyleBox::flat(Color::hex("#182733"));
    StyleBox bordered = StyleBox::flat(Color::hex("#182733"), 4).with_border(Color::hex("#d3ad73"), 1);
    StyleBox shadowed = StyleBox::flat(Color::hex("#ecebe7")).with_shadow(Color(0, 0, 0, 0.3f), 14);
    StyleBox transparent_fill;
    EXPECT_EQ(calls_for(StyleBox::make_empty()), 0);
    EXPECT_EQ(calls_for(transparent_fill), 0);
    EXPECT_EQ(calls_for(flat), 1);
    EXPECT_EQ(calls_for(bordered), 2);
    EXPECT_GT(calls_for(shadowed), 2); // rings of shadow under the fill
}

TEST(StyleBox, ContentRectKeepsTheMargins)
{
    StyleBox s = StyleBox::make_empty().with_margins(14, 2, 14, 4);
    EXPECT_EQ(s.content_rect(Rect2(0, 0, 100, 40)), Rect2(14, 2, 72, 34));
}

} // namespace
} // namespace qm
