// A shaped run of text: glyphs with positions in design units at the run's size, pen
// moving right from 0 along the baseline. A glyph may be drawn smaller than the run
// (`scale`): a vulgar fraction the face has no glyph for is set from its own digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct ShapedGlyph {
    std::uint32_t glyph = 0;   // glyph index in the face
    std::uint32_t cluster = 0; // byte offset of its first character in the run's text
    float x = 0, y = 0;        // pen position plus the glyph's offset (y down)
    float advance = 0;         // horizontal advance
    float scale = 1;           // of the run's size: the small digits of a fraction the face lacks
};

struct ShapedRun {
    std::string text;
    float size = 0;
    float width = 0; // sum of advances: the run's measured width
    std::vector<ShapedGlyph> glyphs;
};

} // namespace qm
