// What a recorded frame leaves at a point, without a renderer: the frame's triangles that
// cover the point, blended in order over transparent, each at its vertex colours (texture
// and glyph coverage are not looked at, so a glyph's quad counts as painted). Enough to tell
// whether a piece was drawn at a place and in about which colour.
#pragma once

#include "engine/draw/draw_list.h"
#include "engine/geom/color.h"
#include "engine/geom/vec2.h"

#include <cstdint>

namespace qm::testing_support {

// The colour (straight alpha) the frame leaves at `p` (canvas pixels); transparent where
// nothing was drawn.
inline Color painted_at(const DrawList& list, Vec2 p)
{
    float r = 0, g = 0, b = 0, a = 0;
    for (const DrawCommand& command : list.commands) {
        if (command.kind != DrawCommand::Kind::Triangles)
            continue;
        if (command.clipped &&
            (p.x < float(command.clip.x) || p.y < float(command.clip.y) ||
             p.x >= float(command.clip.x + command.clip.w) || p.y >= float(command.clip.y + command.clip.h)))
            continue;
        for (std::uint32_t i = command.first_index; i + 2 < command.first_index + command.index_count; i += 3) {
            const Vertex& v0 = list.vertices[list.indices[i]];
            const Vertex& v1 = list.vertices[list.indices[i + 1]];
            const Vertex& v2 = list.vertices[list.indices[i + 2]];
            float d = (v1.y - v2.y) * (v0.x - v2.x) + (v2.x - v1.x) * (v0.y - v2.y);
            if (d == 0)
                continue;
            float w0 = ((v1.y - v2.y) * (p.x - v2.x) + (v2.x - v1.x) * (p.y - v2.y)) / d;
            float w1 = ((v2.y - v0.y) * (p.x - v2.x) + (v0.x - v2.x) * (p.y - v2.y)) / d;
            float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            auto channel = [&](int shift) {
                auto of = [shift](const Vertex& v) { return float((v.color >> shift) & 255) / 255; };
                return w0 * of(v0) + w1 * of(v1) + w2 * of(v2);
            };
            float sa = channel(24);
            r = channel(0) + r * (1 - sa);
            g = channel(8) + g * (1 - sa);
            b = channel(16) + b * (1 - sa);
            a = sa + a * (1 - sa);
        }
    }
    return a > 0 ? Color(r / a, g / a, b / a, a) : Color(0, 0, 0, 0);
}

} // namespace qm::testing_support
