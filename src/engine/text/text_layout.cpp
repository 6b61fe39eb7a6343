// TextLayout: greedy line filling over break opportunities from libunibreak.
#include "engine/text/text_layout.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>

namespace qm {

namespace {
// Turns a text into positioned lines in two cached stages. reshape() splits the text at newlines,
// shapes each piece and records where a line may start; rebreak() fills lines from those glyph
// advances and places them. The setters only clear flags, shaped_ for what changes glyphs and
// broken_ for what changes lines, and the accessors that depend on lines, as well as draw(), call
// ensure() first to run whichever stage is stale. Lines hold glyph ranges into their paragraph's
// run, matched through line_paragraph_, which runs parallel to lines_.
void init_unibreak()
{
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

// Tests the bytes directly, so `at` must be the first byte of a character. An offset at or past
// the end, or a truncated three-byte sequence, counts as no space.
bool space_at(const std::string& text, std::size_t at)
{
    if (at >= text.size())
        return false;
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t')
        return true;
    // U+3000 ideographic space
    return c == 0xE3 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
           static_cast<unsigned char>(text[at + 2]) == 0x80;
}
} // namespace

TextLayout::TextLayout(std::shared_ptr<Font> font, std::string text, float size, float max_width)
    : font_(std::move(font)), text_(std::move(text)), size_(size), max_width_(max_width)
{}

void TextLayout::set_font(std::shared_ptr<Font> font)
{
    if (font == font_)
        return;
    font_ = std::move(font);
    shaped_ = broken_ = false;
}

void TextLayout::set_text(std::string text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    shaped_ = broken_ = false;
}

void TextLayout::set_size(float size)
{
    if (size == size_)
        return;
    size_ = size;
    shaped_ = broken_ = false;
}

// Leaves shaped_ alone: glyph advances don't depend on the wrap width, so only the filling is
// redone.
void TextLayout::set_max_width(float width)
{
    if (width == max_width_)
        return;
    max_width_ = width;
    broken_ = false;
}

void TextLayout::set_align(TextAlign align)
{
    align_ = align;
    // x offsets are computed at the end of rebreak(), so a new alignment has to go through it
    // again.
    broken_ = false;
}

void TextLayout::set_max_lines(int lines)
{
    max_lines_ = std::max(lines, 0);
    broken_ = false;
}

void TextLayout::set_line_spacing(float spacing)
{
    line_spacing_ = spacing;
    broken_ = false;
}

float TextLayout::line_height() const { return font_ ? font_->line_height(size_) : 0.0f; }

void TextLayout::reshape()
{
    init_unibreak();
    paragraphs_.clear();
    shaped_ = true;
    broken_ = false;
    // With no font there are no paragraphs and so no lines, and height() gives 0.
    if (!font_)
        return;
    std::size_t start = 0;
    // `<=` lets an empty text, or the empty piece after a final newline, still produce a
    // paragraph: "a\n" gives two, the second without glyphs.
    while (start <= text_.size()) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos)
            end = text_.size();
        Paragraph p;
        p.byte_offset = start;
        std::string_view part(text_.data() + start, end - start);
        p.run = font_->shape(part, size_);
        std::size_t n = p.run->glyphs.size();
        p.break_before.assign(n, 0);
        p.is_space.assign(n, 0);
        // One entry more than there are glyphs, so any range [a, b) measures pen[b] - pen[a].
        // Advances 10 and 12 give 0, 10, 22.
        p.pen.assign(n + 1, 0.0f);
        for (std::size_t i = 0; i < n; ++i)
            p.pen[i + 1] = p.pen[i] + p.run->glyphs[i].advance;
        std::vector<char> brks(part.size());
        if (!part.empty())
            set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(part.data()), part.size(), "zh", brks.data());
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t c = p.run->glyphs[i].cluster;
            p.is_space[i] = space_at(text_, start + c);
            // The break result for a character sits on its last byte, so the byte before this
            // glyph's cluster tells whether a line may start here. For two three-byte ideographs
            // the second has cluster 3 and reads brks[2]. Glyphs sharing a cluster are never
            // offered a break between them.
            if (i > 0 && c > 0 && c != p.run->glyphs[i - 1].cluster && c <= brks.size())
                p.break_before[i] = brks[c - 1] == LINEBREAK_ALLOWBREAK || brks[c - 1] == LINEBREAK_MUSTBREAK;
        }
        paragraphs_.push_back(std::move(p));
        if (end == text_.size())
            break;
        start = end + 1;
    }
}

void TextLayout::rebreak()
{
    lines_.clear();
    line_paragraph_.clear();
    width_ = 0;
    broken_ = true;
    for (std::size_t pi = 0; pi < paragraphs_.size(); ++pi) {
        const Paragraph& p = paragraphs_[pi];
        const auto& g = p.run->glyphs;
        std::size_t n = g.size();
        // Stores one line and trims its trailing spaces from glyph count, width and byte range
        // alike. A range of spaces alone still makes a line, with zero glyphs. Byte offsets are
        // shifted by the paragraph's offset so that they index text_ directly.
        auto emit = [&](std::size_t first, std::size_t last) { // [first, last)
            std::size_t visible_end = last;
            while (visible_end > first && p.is_space[visible_end - 1])
                --visible_end;
            Line line;
            line.first_glyph = first;
            line.glyph_count = visible_end - first;
            line.pen_start = p.pen[first];
            line.width = p.pen[visible_end] - p.pen[first];
            line.byte_begin = p.byte_offset + (first < n ? g[first].cluster : p.run->text.size());
            line.byte_end = p.byte_offset + (visible_end < n ? g[visible_end].cluster : p.run->text.size());
            lines_.push_back(line);
            line_paragraph_.push_back(static_cast<int>(pi));
        };
        // An empty paragraph must still yield a line, or blank lines would vanish from the height.
        if (n == 0 || max_width_ <= 0) {
            emit(0, n);
            continue;
        }
        std::size_t line_start = 0, last_break = 0;
        float line_w = 0, w_at_break = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // w_at_break is the width before this glyph, trailing spaces included, so it can be
            // subtracted when the line is later cut here.
            if (i > line_start && p.break_before[i]) {
                last_break = i;
                w_at_break = line_w;
            }
            float next = line_w + g[i].advance;
            // The small tolerance keeps rounding in the sums from wrapping a line that just fits.
            // `i > line_start` guarantees every line at least one glyph, however narrow the width.
            // A space never triggers the wrap.
            if (next > max_width_ + 1e-3f && i > line_start && !p.is_space[i]) {
                // Spaces ending the line would hang; measure without them.
                if (last_break > line_start) {
                    emit(line_start, last_break);
                    // The glyphs after the break are already counted and move to the new line.
                    // With advances of 20, a width of 90 and "aa bb", the last b would reach 100;
                    // the cut at the first b subtracts 60 from 80, leaving 20 for the new line.
                    line_w -= w_at_break;
                    line_start = last_break;
                } else {
                    emit(line_start, i); // the word alone is too wide: break inside it
                    line_start = i;
                    line_w = 0;
                }
                last_break = line_start;
                w_at_break = 0;
                next = line_w + g[i].advance;
            }
            line_w = next;
        }
        emit(line_start, n);
    }
    // Cut before the widths are taken, so dropped lines don't affect width_. Both vectors shrink
    // together to keep their indices matched.
    if (max_lines_ > 0 && static_cast<int>(lines_.size()) > max_lines_) {
        lines_.resize(static_cast<std::size_t>(max_lines_));
        line_paragraph_.resize(static_cast<std::size_t>(max_lines_));
    }
    for (const Line& l : lines_)
        width_ = std::max(width_, l.width);
    // Without a wrap width, lines are aligned within the widest one. In a box of 100, a line of 60
    // has slack 40: x is 20 when centred, 40 when right-aligned.
    float box = max_width_ > 0 ? max_width_ : width_;
    float ascent = font_ ? font_->ascent(size_) : 0.0f;
    float step = line_height() + line_spacing_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        float slack = box - l.width;
        l.x = align_ == TextAlign::Left ? 0.0f : align_ == TextAlign::Center ? slack * 0.5f : slack;
        l.baseline = ascent + static_cast<float>(i) * step;
    }
}

// The order matters: reshape() clears broken_, so new glyphs are always followed by a new filling.
void TextLayout::ensure()
{
    if (!shaped_)
        reshape();
    if (!broken_)
        rebreak();
}

// The reference is to the cached vector, whose contents are replaced when a later call re-breaks
// after a setter.
const std::vector<TextLayout::Line>& TextLayout::lines()
{
    ensure();
    return lines_;
}

int TextLayout::line_count()
{
    ensure();
    return static_cast<int>(lines_.size());
}

std::string TextLayout::line_text(int index)
{
    ensure();
    if (index < 0 || index >= static_cast<int>(lines_.size()))
        return {};
    const Line& l = lines_[static_cast<std::size_t>(index)];
    return text_.substr(l.byte_begin, l.byte_end - l.byte_begin);
}

float TextLayout::width()
{
    ensure();
    return width_;
}

float TextLayout::height()
{
    ensure();
    if (lines_.empty())
        return 0.0f;
    // Spacing counts only between lines: three lines of 24 with spacing 4 give 72 + 8 = 80.
    return static_cast<float>(lines_.size()) * line_height() + static_cast<float>(lines_.size() - 1) * line_spacing_;
}

void TextLayout::draw(Canvas& canvas, Vec2 top_left, Color color, const TextStyle& style)
{
    ensure();
    if (!font_ || !font_->is_valid())
        return;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.glyph_count == 0)
            continue;
        const auto& glyphs = paragraphs_[static_cast<std::size_t>(line_paragraph_[i])].run->glyphs;
        // Glyph positions count from the start of the paragraph, so pen_start is taken off. A line
        // whose first glyph sits at 120 and whose x is 10 starts with the pen at -110, which puts
        // that glyph at 10.
        Vec2 pen = top_left + Vec2(l.x - l.pen_start, l.baseline);
        canvas.draw_glyphs(*font_, size_, pen,
                           std::span<const ShapedGlyph>(glyphs.data() + l.first_glyph, l.glyph_count), color, style);
    }
}

} // namespace qm
