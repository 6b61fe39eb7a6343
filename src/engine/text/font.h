// Font: one face of an OpenType/TrueType file, shaped by HarfBuzz and rasterised by
// FreeType into the shared glyph atlas. Outlines are unhinted and advances linear, so a
// text measures the same in design units at every oversampling; oversampling only
// changes how many pixels a glyph is rasterised with. Shaped runs are kept in an LRU
// keyed by (text, size). A missing or broken file logs one error line; such a font
// measures everything as 0 and draws nothing.
#pragma once

#include "engine/draw/atlas.h"
#include "engine/text/shaped_run.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

// Where a rasterised glyph sits: offsets from the pen on the baseline, in design units.
struct GlyphImage {
    AtlasSlot slot;
    float left = 0, top = 0; // top: distance above the baseline
    float width = 0, height = 0;
};

class Font {
public:
    static constexpr std::size_t RUN_CACHE_CAPACITY = 1024;

    // Loads face `face_index` of the file at `path`. Never null.
    static std::shared_ptr<Font> load(const std::string& path, int face_index = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool is_valid() const;
    const std::string& path() const;
    std::string family_name() const;
    // How glyphs become pixels: from the face's scalable outlines or as a signed distance
    // field, and with grayscale coverage (not one-bit or subpixel colour).
    struct Raster {
        bool outlines = false;
        bool distance_field = false;
        bool grayscale = false;
    };
    Raster raster() const;

    // Pixels per design unit that glyphs are rasterised at (the root's scale, rounded up).
    void set_oversampling(float factor);
    float oversampling() const;

    float ascent(float size) const;
    float descent(float size) const; // positive, below the baseline
    float line_height(float size) const;

    // Advance of one character alone (no shaping with neighbours): cheap, for wrappers
    // that measure character by character.
    float char_advance(char32_t codepoint, float size) const;
    // Width of the shaped text, equal to what draw_text draws.
    float measure(std::string_view text, float size) const;
    // The shaped run, from the cache when it was shaped before.
    std::shared_ptr<const ShapedRun> shape(std::string_view text, float size) const;

    // The glyph rasterised at `size` × oversampling (with an outline of `outline` design
    // units when positive), placed in the atlas on first use.
    const GlyphImage& glyph_image(std::uint32_t glyph, float size, float outline = 0.0f) const;

    std::size_t cached_runs() const;
    std::uint64_t cache_hits() const;
    std::uint64_t cache_misses() const;

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
};

} // namespace qm
