// Font: HarfBuzz shaping in font units (scaled linearly to the size asked), FreeType
// rasterising of unhinted outlines into the shared atlas, and the LRU of shaped runs.
#include "engine/text/font.h"

#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

namespace qm {

namespace {
// Glyphs are rendered from their outlines into 8-bit grayscale coverage.
constexpr FT_Render_Mode RENDER_MODE = FT_RENDER_MODE_NORMAL;

// Started on first use and shared by every font, with no matching shutdown. A failed start is
// remembered as null, and open() then refuses every font.
FT_Library ft_library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// One rasterised image: the glyph with its pixel size and outline width in 64ths of a pixel. Whole
// numbers make equality exact, which raw floats would not promise for sizes that differ by
// rounding alone.
struct GlyphKey {
    std::uint32_t glyph;
    std::int32_t px64;
    std::int32_t outline64;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const
    {
        // The casts to 32 bits come before the widening, so a negative value could not spread its
        // sign over the glyph's bits. Two keys with the same hash are still told apart by
        // operator==.
        return std::hash<std::uint64_t>()((std::uint64_t(k.glyph) << 32) ^
                                          (std::uint64_t(std::uint32_t(k.px64)) << 12) ^
                                          std::uint64_t(std::uint32_t(k.outline64)));
    }
};

// The vulgar fractions, as numerator and denominator, for faces that lack their glyphs.
struct Fraction {
    char32_t codepoint;
    const char* numerator;
    const char* denominator;
};
constexpr Fraction FRACTIONS[] = {
    {0x00BC, "1", "4"},  {0x00BD, "1", "2"}, {0x00BE, "3", "4"}, {0x2150, "1", "7"}, {0x2151, "1", "9"},
    {0x2152, "1", "10"}, {0x2153, "1", "3"}, {0x2154, "2", "3"}, {0x2155, "1", "5"}, {0x2156, "2", "5"},
    {0x2157, "3", "5"},  {0x2158, "4", "5"}, {0x2159, "1", "6"}, {0x215A, "5", "6"}, {0x215B, "1", "8"},
    {0x215C, "3", "8"},  {0x215D, "5", "8"}, {0x215E, "7", "8"}, {0x2189, "0", "3"},
};
// How the small digits sit, in em of the run: their size, the numerator's rise, the slash's
// size and the overlap of each digit group with the slash.
constexpr float FRACTION_DIGIT_SCALE = 0.56f;
constexpr float FRACTION_RISE = 0.36f;
constexpr float FRACTION_SLASH_SCALE = 0.86f;
constexpr float FRACTION_TUCK = 0.07f;

// Null for a character that is not in the table, which leaves its missing glyph as it is.
const Fraction* fraction_of(char32_t c)
{
    for (const Fraction& f : FRACTIONS)
        if (f.codepoint == c)
            return &f;
    return nullptr;
}

// The code point starting at byte `at` of UTF-8 text (0 when malformed).
char32_t codepoint_at(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    auto b = static_cast<unsigned char>(text[at]);
    // The leading bits of the first byte give the length. For the bytes C2 BD, C2 >> 5 is 6, so
    // the length is 2; C2 & 1F leaves 2, and (2 << 6) | 3D gives BD, the one-half sign. A
    // continuation byte in first place gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || at + static_cast<std::size_t>(len) > text.size())
        return 0;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]) & 0x3F);
    return c;
}

// The run cache's key of `text` at `size`, written into `key` (its storage is reused, so a
// cache hit allocates nothing).
void run_key(std::string_view text, float size, std::string& key)
{
    key.clear();
    // The size goes in as its raw bytes, so two sizes share an entry only when they are bit for
    // bit equal. Its fixed length keeps size and text from running into each other.
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.push_back('\0');
    key.append(text);
}
} // namespace

// The library handles, metrics and caches behind a Font. Metrics and advances are kept in font
// units and scaled on each query, so they serve any size; glyph images belong to one pixel size.
struct Font::Impl {
    std::string path;
    bool valid = false;
    // The font file itself. FreeType and HarfBuzz both read from this memory without copying it,
    // so it must neither change nor move while a face or blob exists.
    std::vector<char> bytes;
    hb_blob_t* blob = nullptr;
    hb_face_t* hb_face = nullptr;
    hb_font_t* hb_font = nullptr;
    hb_buffer_t* buffer = nullptr;
    FT_Face ft_face = nullptr;
    FT_Stroker stroker = nullptr;
    float upem = 1000.0f;
    float ascender = 0, descender = 0, line_gap = 0; // font units
    float oversampling = 1.0f;
    std::uint64_t atlas_epoch = 0; // the atlas's epoch the cached glyphs were placed in

    std::unordered_map<char32_t, float> advances; // font units
    std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> glyphs;
    using Entry = std::pair<std::string, std::shared_ptr<ShapedRun>>;
    // Most recently used run first. `runs` maps each key to its node here, so the two must gain
    // and lose entries together.
    std::list<Entry> lru;
    std::unordered_map<std::string, std::list<Entry>::iterator> runs;
    std::string run_key; // the key being looked up
    std::uint64_t hits = 0, misses = 0;
    GlyphImage none;
    std::vector<unsigned char> scratch;

    // The body runs before the members are destroyed, so `bytes` is still there while the faces
    // that read it are released. Each handle is tested because open() may have stopped before
    // creating it.
    ~Impl()
    {
        if (stroker)
            FT_Stroker_Done(stroker);
        if (ft_face)
            FT_Done_Face(ft_face);
        if (buffer)
            hb_buffer_destroy(buffer);
        if (hb_font)
            hb_font_destroy(hb_font);
        if (hb_face)
            hb_face_destroy(hb_face);
        if (blob)
            hb_blob_destroy(blob);
    }

    bool open(int face_index)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::error("cannot open font " + path);
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        FT_Library lib = ft_library();
        if (!lib || bytes.empty() ||
            FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                               face_index, &ft_face) != 0 ||
            !FT_IS_SCALABLE(ft_face)) {
            Log::error("broken font " + path + ": not a readable scalable font");
            ft_face = nullptr;
            return false;
        }
        blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                              nullptr);
        hb_face = hb_face_create(blob, static_cast<unsigned>(face_index));
        upem = static_cast<float>(hb_face_get_upem(hb_face));
        // Later divisions use upem, so a zero from HarfBuzz is replaced by FreeType's value.
        if (upem <= 0)
            upem = static_cast<float>(ft_face->units_per_EM);
        hb_font = hb_font_create(hb_face);
        // With the scale equal to upem, HarfBuzz gives its positions in font units, and a single
        // shaping font serves all sizes.
        hb_font_set_scale(hb_font, static_cast<int>(upem), static_cast<int>(upem));
        buffer = hb_buffer_create();
        hb_font_extents_t ext{};
        hb_font_get_h_extents(hb_font, &ext);
        ascender = static_cast<float>(ext.ascender);
        // HarfBuzz gives the descender as negative below the baseline. It is stored as a positive
        // depth, so line_height can add it.
        descender = static_cast<float>(-ext.descender);
        line_gap = static_cast<float>(ext.line_gap);
        FT_Stroker_New(lib, &stroker);
        return true;
    }

    // Shapes without looking at the cache. The run's own text must be set before the fraction
    // step, which reads characters back from it by cluster.
    std::shared_ptr<ShapedRun> shape_now(std::string_view text, float size)
    {
        auto run = std::make_shared<ShapedRun>();
        run->text = std::string(text);
        run->size = size;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        // Script, direction and language are guessed from the text, since no caller passes them.
        // Clearing the buffer has dropped those of the run before.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(hb_font, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        float k = size / upem;
        double pen = 0;
        run->glyphs.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph& g = run->glyphs[i];
            g.glyph = info[i].codepoint;
            g.cluster = info[i].cluster;
            g.x = static_cast<float>(pen + pos[i].x_offset * k);
            // Font space has y upwards and the run has y down, hence the sign.
            g.y = static_cast<float>(-pos[i].y_offset * k);
            g.advance = static_cast<float>(pos[i].x_advance * k);
            pen += pos[i].x_advance * static_cast<double>(k);
        }
        run->width = static_cast<float>(pen);
        // Glyph 0 is the face's missing-glyph entry. Runs without it skip the rebuilding of the
        // glyph list.
        if (std::any_of(run->glyphs.begin(), run->glyphs.end(), [](const ShapedGlyph& g) { return g.glyph == 0; }))
            set_missing_fractions(*run, k);
        return run;
    }

    // The nominal glyph of each character of `digits` and the sum of their advances (font
    // units); false when the face lacks one of them.
    bool digit_glyphs(const char* digits, std::vector<std::pair<hb_codepoint_t, float>>& out) const
    {
        for (const char* d = digits; *d; ++d) {
            hb_codepoint_t glyph = 0;
            // Stops at the first missing character and may leave earlier ones in `out`, so the
            // caller must drop the list on false.
            if (!hb_font_get_nominal_glyph(hb_font, static_cast<hb_codepoint_t>(*d), &glyph) || glyph == 0)
                return false;
            out.emplace_back(glyph, static_cast<float>(hb_font_get_glyph_h_advance(hb_font, glyph)));
        }
        return true;
    }

    // A fraction the face has no glyph for, set from small digits around a slash: its
    // glyphs (pen from 0, y down, font units at scale 1) and its advance; false when the
    // face lacks the digits or the slash too.
    bool compose_fraction(const Fraction& f, std::vector<ShapedGlyph>& out, float& advance) const
    {
        std::vector<std::pair<hb_codepoint_t, float>> top, bottom, slash;
        if (!digit_glyphs(f.numerator, top) || !digit_glyphs(f.denominator, bottom) || !digit_glyphs("/", slash))
            return false;
        float pen = 0;
        for (auto [glyph, adv] : top) {
            out.push_back({glyph, 0, pen, -FRACTION_RISE * upem, 0, FRACTION_DIGIT_SCALE});
            pen += adv * FRACTION_DIGIT_SCALE;
        }
        // Draws the slash in under the numerator. With upem 1000, digits 500 wide and a slash of
        // 300, the "1" of one half ends at 280, the slash starts at 210, the "2" starts at 210 +
        // 258 - 70 = 398, and the advance is 398 + 280 = 678.
        pen -= FRACTION_TUCK * upem;
        out.push_back({slash[0].first, 0, pen, 0, 0, FRACTION_SLASH_SCALE});
        pen += slash[0].second * FRACTION_SLASH_SCALE - FRACTION_TUCK * upem;
        for (auto [glyph, adv] : bottom) {
            out.push_back({glyph, 0, pen, 0, 0, FRACTION_DIGIT_SCALE});
            pen += adv * FRACTION_DIGIT_SCALE;
        }
        advance = pen;
        return true;
    }

    // Replaces each missing glyph of a vulgar fraction by its small digits, moving what
    // follows along by the difference in width. `k`: design units per font unit.
    void set_missing_fractions(ShapedRun& run, float k) const
    {
        std::vector<ShapedGlyph> glyphs;
        glyphs.reserve(run.glyphs.size() + 4);
        float shift = 0;
        for (const ShapedGlyph& g : run.glyphs) {
            // The cluster is the byte offset of the glyph's character in the text, because the
            // buffer was filled from UTF-8 at offset 0.
            const Fraction* f = g.glyph == 0 ? fraction_of(codepoint_at(run.text, g.cluster)) : nullptr;
            std::vector<ShapedGlyph> parts;
            float advance = 0;
            if (!f || !compose_fraction(*f, parts, advance)) {
                ShapedGlyph moved = g;
                // Glyphs that are not replaced still move by what earlier fractions added or
                // saved.
                moved.x += shift;
                glyphs.push_back(moved);
                continue;
            }
            float start = g.x + shift;
            for (ShapedGlyph& part : parts) {
                // All parts keep the cluster of the character they stand for, so they still map
                // back to one place in the text.
                part.cluster = g.cluster;
                part.x = start + part.x * k;
                part.y = g.y + part.y * k;
                part.advance = 0;
                glyphs.push_back(part);
            }
            // The whole width rides on the last part, so pens summed over advances agree.
            glyphs.back().advance = advance * k;
            // With k = 0.02, an advance of 678 becomes 13.56. If the missing glyph had taken 10,
            // everything after it moves right by 3.56, and the run's width grows by the same
            // amount.
            shift += advance * k - g.advance;
        }
        run.glyphs = std::move(glyphs);
        run.width += shift;
    }

    GlyphImage rasterise(std::uint32_t glyph, float px, float outline_px)
    {
        GlyphImage out;
        // FreeType takes the size in 64ths of a point, and at 72 dpi a point is a pixel: 20.5 px
        // is passed as 1312.
        if (FT_Set_Char_Size(ft_face, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72) != 0)
            return out;
        // Unhinted outlines keep the shapes in step with the advances, which are scaled linearly
        // from font units. Embedded bitmaps are left out because they could not be stroked.
        if (FT_Load_Glyph(ft_face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return out;
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(ft_face->glyph, &g) != 0)
            return out;
        if (outline_px > 0 && stroker && g->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The radius is in 64ths of a pixel, and the stroke reaches that far to each side of
            // the contour. The call below replaces the filled shape in `g` by the stroke alone.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline_px * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_Stroke(&g, stroker, 1);
        }
        // On success the old glyph is destroyed and `g` becomes the bitmap; on failure `g` is
        // still the old glyph. Either way one FT_Done_Glyph is due.
        if (FT_Glyph_To_Bitmap(&g, RENDER_MODE, nullptr, 1) != 0) {
            FT_Done_Glyph(g);
            return out;
        }
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
        const FT_Bitmap& bm = bg->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // A glyph without ink, such as a space, has no bitmap area. It takes no atlas slot and
        // comes back as a default image.
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            Atlas& atlas = Atlas::shared();
            AtlasSlot slot = atlas.allocate(w, h);
            if (slot.valid()) {
                if (bm.pitch >= 0) {
                    atlas.write_coverage(slot, bm.buffer, bm.pitch);
                } else {
                    // A negative pitch means the bottom row is stored first. The rows are copied
                    // in reverse into a tight buffer, w bytes each, so the atlas gets the top row
                    // first here too.
                    scratch.resize(static_cast<std::size_t>(w) * h);
                    for (int y = 0; y < h; ++y)
                        std::memcpy(&scratch[y * w], bm.buffer + (h - 1 - y) * -bm.pitch, static_cast<std::size_t>(w));
                    atlas.write_coverage(slot, scratch.data(), w);
                }
                out.slot = slot;
                // The bitmap was rendered larger by the oversampling factor, so its measures are
                // divided back to the units of the size asked: 24 pixels at a factor of 2 become
                // 12.
                out.left = static_cast<float>(bg->left) / oversampling;
                out.top = static_cast<float>(bg->top) / oversampling;
                out.width = static_cast<float>(w) / oversampling;
                out.height = static_cast<float>(h) / oversampling;
            }
        }
        // The bitmap belongs to `g`, so it may be released only after its rows were written to the
        // atlas.
        FT_Done_Glyph(g);
        return out;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, int face_index)
{
    std::shared_ptr<Font> font(new Font());
    font->impl_->path = path;
    // A failed open still gives a font object, never null. Its metrics are 0 and its runs hold no
    // glyphs, so callers that need to know ask is_valid().
    font->impl_->valid = font->impl_->open(face_index);
    return font;
}

bool Font::is_valid() const { return impl_->valid; }
const std::string& Font::path() const { return impl_->path; }

Font::Raster Font::raster() const
{
    Raster r;
    r.outlines = impl_->valid && FT_IS_SCALABLE(impl_->ft_face);
    r.distance_field = RENDER_MODE == FT_RENDER_MODE_SDF;
    r.grayscale = RENDER_MODE == FT_RENDER_MODE_NORMAL || RENDER_MODE == FT_RENDER_MODE_LIGHT;
    return r;
}

std::string Font::family_name() const
{
    if (!impl_->valid || !impl_->ft_face->family_name)
        return {};
    return impl_->ft_face->family_name;
}

void Font::set_oversampling(float factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors. An
    // unchanged factor keeps the cached images.
    if (!(factor > 0) || factor == impl_->oversampling)
        return;
    impl_->oversampling = factor;
    impl_->glyphs.clear(); // new raster sizes; old atlas areas are simply no longer used
}

float Font::oversampling() const { return impl_->oversampling; }

float Font::ascent(float size) const { return impl_->valid ? impl_->ascender * size / impl_->upem : 0.0f; }
float Font::descent(float size) const { return impl_->valid ? impl_->descender * size / impl_->upem : 0.0f; }

float Font::line_height(float size) const
{
    // For example, an ascender of 900, a depth of 250 and no gap at upem 1000 give 1150 * 20 /
    // 1000 = 23 at size 20.
    return impl_->valid ? (impl_->ascender + impl_->descender + impl_->line_gap) * size / impl_->upem : 0.0f;
}

float Font::char_advance(char32_t codepoint, float size) const
{
    if (!impl_->valid)
        return 0.0f;
    auto it = impl_->advances.find(codepoint);
    if (it == impl_->advances.end()) {
        hb_codepoint_t glyph = 0;
        float adv = 0;
        bool found = hb_font_get_nominal_glyph(impl_->hb_font, codepoint, &glyph) && glyph != 0;
        std::vector<ShapedGlyph> parts;
        const Fraction* f = found ? nullptr : fraction_of(codepoint);
        // A character the face lacks gets the width of its composed fraction, as in a shaped run.
        // Any other missing one gets the advance of glyph 0.
        if (!f || !impl_->compose_fraction(*f, parts, adv))
            adv = static_cast<float>(hb_font_get_glyph_h_advance(impl_->hb_font, glyph));
        it = impl_->advances.emplace(codepoint, adv).first;
    }
    return it->second * size / impl_->upem;
}

float Font::measure(std::string_view text, float size) const
{
    if (!impl_->valid || text.empty())
        return 0.0f;
    return shape(text, size)->width;
}

std::shared_ptr<const ShapedRun> Font::shape(std::string_view text, float size) const
{
    Impl& m = *impl_;
    if (!m.valid) {
        auto empty = std::make_shared<ShapedRun>();
        empty->text = std::string(text);
        empty->size = size;
        return empty;
    }
    run_key(text, size, m.run_key);
    const std::string& key = m.run_key;
    auto it = m.runs.find(key);
    if (it != m.runs.end()) {
        ++m.hits;
        // Moves the node to the front without copying it. Splicing a list keeps iterators valid,
        // so the one stored in `runs` needs no update.
        m.lru.splice(m.lru.begin(), m.lru, it->second);
        return it->second->second;
    }
    ++m.misses;
    std::string owned = key; // a miss keeps its key (shaping may look up others)
    auto run = m.shape_now(text, size);
    m.lru.emplace_front(owned, run);
    m.runs.emplace(std::move(owned), m.lru.begin());
    // Drops the runs unused for longest. The map entry goes first, because its key is read from
    // the node about to be removed. Callers that still hold a dropped run keep it alive through
    // their shared pointer.
    while (m.lru.size() > RUN_CACHE_CAPACITY) {
        m.runs.erase(m.lru.back().first);
        m.lru.pop_back();
    }
    return run;
}

// The reference points into the glyph cache. Adding other glyphs leaves it valid, but clearing the
// cache, on a new atlas epoch or a changed oversampling, does not, so it should not be kept across
// frames.
const GlyphImage& Font::glyph_image(std::uint32_t glyph, float size, float outline) const
{
    Impl& m = *impl_;
    if (!m.valid)
        return m.none;
    // A reset atlas holds none of the glyphs placed before it.
    if (m.atlas_epoch != Atlas::shared().epoch()) {
        m.glyphs.clear();
        m.atlas_epoch = Atlas::shared().epoch();
    }
    float px = size * m.oversampling;
    // Sizes that round to the same 64th of a pixel share an image: size 16 at oversampling 1.5 is
    // 24 px, key 1536. A negative outline counts as none.
    GlyphKey key{glyph, static_cast<std::int32_t>(std::lround(px * 64)),
                 static_cast<std::int32_t>(std::lround(std::max(outline, 0.0f) * m.oversampling * 64))};
    auto it = m.glyphs.find(key);
    if (it != m.glyphs.end())
        return it->second;
    GlyphImage img = m.rasterise(glyph, px, std::max(outline, 0.0f) * m.oversampling);
    // An image that could not be made is stored as well, so the same glyph is not tried again
    // until the cache is cleared.
    return m.glyphs.emplace(key, img).first->second;
}

std::size_t Font::cached_runs() const { return impl_->lru.size(); }
std::uint64_t Font::cache_hits() const { return impl_->hits; }
std::uint64_t Font::cache_misses() const { return impl_->misses; }

} // namespace qm
