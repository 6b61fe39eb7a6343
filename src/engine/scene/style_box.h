// StyleBox: how a panel or a button state paints its box: fill, border, corner radius and a
// soft drop shadow, plus the content margins its text keeps. An empty box paints nothing.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

namespace qm {

class Canvas;

struct StyleBox {
    bool empty = false; // paints nothing (margins still apply)
    Color fill = colors::TRANSPARENT;
    Color border = colors::TRANSPARENT;
    float border_width = 0.0f;  // design units, all four sides
    float corner_radius = 0.0f; // design units
    Color shadow = colors::TRANSPARENT;
    float shadow_size = 0.0f; // design units of soft spread around the box
    Vec2 shadow_offset;
    float margin_left = 0.0f, margin_top = 0.0f, margin_right = 0.0f, margin_bottom = 0.0f;

    static StyleBox make_empty()
    {
        StyleBox s;
        s.empty = true;
        return s;
    }
    static StyleBox flat(Color fill_color, float radius = 0.0f)
    {
        StyleBox s;
        s.fill = fill_color;
        s.corner_radius = radius;
        return s;
    }
    StyleBox& with_border(Color color, float width)
    {
        border = color;
        border_width = width;
        return *this;
    }
    StyleBox& with_margins(float left, float top, float right, float bottom)
    {
        margin_left = left, margin_top = top, margin_right = right, margin_bottom = bottom;
        return *this;
    }
    StyleBox& with_shadow(Color color, float size, Vec2 offset = {})
    {
        shadow = color;
        shadow_size = size;
        shadow_offset = offset;
        return *this;
    }

    // The rectangle left for content inside `box`.
    Rect2 content_rect(Rect2 box) const
    {
        return Rect2(box.x() + margin_left, box.y() + margin_top, box.w() - margin_left - margin_right,
                     box.h() - margin_top - margin_bottom);
    }
    // Paints the box over `rect` (caller's units).
    void draw(Canvas& canvas, Rect2 rect) const;
};

} // namespace qm
