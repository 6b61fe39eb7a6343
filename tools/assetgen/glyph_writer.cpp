// FreeType glyph rendering for the logos: unhinted outlines rendered to 8-bit coverage.
#include "glyph_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// Takes the payload bits of the lead byte and adds six from each following byte: C3 A9 gives 3,
// then 0xE9. The input is expected to be valid UTF-8, as following bytes are not checked.
std::vector<char32_t> decode_utf8(const std::string& s)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace

// Keeps the FreeType types out of the header. A null handle means that step did not succeed, and
// both ok() and the destructor rely on this.
struct GlyphWriter::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string path;
};

GlyphWriter::GlyphWriter(const std::string& font_path) : impl_(std::make_unique<Impl>())
{
    impl_->path = font_path;
    if (FT_Init_FreeType(&impl_->lib) != 0) {
        std::fprintf(stderr, "assetgen: FreeType does not start\n");
        impl_->lib = nullptr;
        return;
    }
    if (FT_New_Face(impl_->lib, font_path.c_str(), 0, &impl_->face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open the font %s\n", font_path.c_str());
        impl_->face = nullptr;
    }
}

// The face goes first because closing the library also destroys the faces still open in it. It is
// defined here since Impl must be complete when impl_ is destroyed.
GlyphWriter::~GlyphWriter()
{
    if (impl_->face)
        FT_Done_Face(impl_->face);
    if (impl_->lib)
        FT_Done_FreeType(impl_->lib);
}

bool GlyphWriter::ok() const { return impl_->face != nullptr; }

float GlyphWriter::measure(const std::string& utf8, int px, float tracking) const
{
    if (!ok())
        return -1;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(px));
    float width = 0;
    std::vector<char32_t> cps = decode_utf8(utf8);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        FT_UInt index = FT_Get_Char_Index(impl_->face, cps[i]);
        if (index == 0 || FT_Load_Glyph(impl_->face, index, FT_LOAD_NO_HINTING) != 0)
            return -1;
        // The linear advance is 16.16 fixed point, hence the division. It is not rounded to whole
        // pixels, and draw steps by the same value, so the two agree.
        width += impl_->face->glyph->linearHoriAdvance / 65536.0f;
        // No tracking follows the last letter: three glyphs of 10 pixels with tracking 2 measure
        // 34, not 36.
        if (i + 1 < cps.size())
            width += tracking;
    }
    return width;
}

bool GlyphWriter::draw(PixelCanvas& canvas, const std::string& utf8, float x, float baseline, int px, Rgba colour,
                       float tracking) const
{
    if (!ok())
        return false;
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    float pen = x;
    for (char32_t cp : decode_utf8(utf8)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the font's missing glyph. Drawing stops here, but the letters before it are
        // already on the canvas.
        if (index == 0) {
            std::fprintf(stderr, "assetgen: the font %s has no glyph for U+%04X\n", impl_->path.c_str(),
                         static_cast<unsigned>(cp));
            return false;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            return false;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // bitmap_left runs right from the pen and bitmap_top runs up from the baseline, so the top
        // is subtracted: baseline 40 and top 12 start at row 28. Only the drawn position is
        // rounded; the pen keeps its fraction, so rounding errors do not add up along the text.
        int ox = static_cast<int>(pen + 0.5f) + face->glyph->bitmap_left;
        int oy = static_cast<int>(baseline + 0.5f) - face->glyph->bitmap_top;
        for (unsigned j = 0; j < bm.rows; ++j)
            for (unsigned i = 0; i < bm.width; ++i) {
                // Rows are pitch bytes apart, which can be more than the width. Coverage of 0 to
                // 255 becomes the blend strength.
                unsigned char cov = bm.buffer[j * bm.pitch + i];
                if (cov)
                    canvas.blend(ox + static_cast<int>(i), oy + static_cast<int>(j), colour, cov / 255.0f);
            }
        pen += face->glyph->linearHoriAdvance / 65536.0f + tracking;
    }
    return true;
}

bool GlyphWriter::draw_centred(PixelCanvas& canvas, const std::string& utf8, float cx, float baseline, int px,
                               Rgba colour, float tracking) const
{
    // Measuring first means that text with a missing glyph leaves the canvas untouched. The
    // tracking must match the one given to draw: a width of 100 centred on 320 starts at 270.
    float w = measure(utf8, px, tracking);
    if (w < 0) {
        std::fprintf(stderr, "assetgen: the font %s cannot set \"%s\"\n", impl_->path.c_str(), utf8.c_str());
        return false;
    }
    return draw(canvas, utf8, cx - w / 2, baseline, px, colour, tracking);
}

} // namespace assetgen
