// Renders text through FreeType from the UI font subset onto a canvas (antialiased coverage).
#pragma once

#include "pixel_canvas.h"

#include <memory>
#include <string>

namespace assetgen {

class GlyphWriter {
public:
    // Opens the font; ok() is false (after one error line) when it cannot.
    explicit GlyphWriter(const std::string& font_path);
    ~GlyphWriter();
    GlyphWriter(const GlyphWriter&) = delete;
    GlyphWriter& operator=(const GlyphWriter&) = delete;

    bool ok() const;
    // Advance width of `utf8` at `px` pixels with `tracking` extra pixels between letters,
    // or -1 when a character has no glyph in the font.
    float measure(const std::string& utf8, int px, float tracking = 0) const;
    // Draws with the baseline's left end at (x, baseline); false when a glyph is missing.
    bool draw(PixelCanvas& canvas, const std::string& utf8, float x, float baseline, int px, Rgba colour,
              float tracking = 0) const;
    // Draws centred on cx.
    bool draw_centred(PixelCanvas& canvas, const std::string& utf8, float cx, float baseline, int px, Rgba colour,
                      float tracking = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace assetgen
