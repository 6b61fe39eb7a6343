// ChapterCopy: punctuation clean-up and the character-by-character wrapper.
#include "chapter/chapter_copy.h"

#include "engine/text/font.h"

#include <cmath>
#include <vector>

namespace qm {
namespace {

// Cleans and wraps chapter text one code point at a time. UTF-8 is decoded to UTF-32, so that a
// Chinese character is a single element, then worked on and encoded back. `wrap` splits the text
// at line breaks, measures each paragraph with the font's shaper and fills lines greedily,
// adjusting where a break would fall badly. Broken input never stops decoding: a bad byte becomes
// U+FFFD and reading resumes at the next byte.
std::u32string decode(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
        // E4 BD A0 that leaves 4, and the two continuation bytes bring it to 0x4F60.
        char32_t c = len == 1 ? b : (b & (0x7F >> len));
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

void encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view s)
{
    std::string out;
    // Three bytes is what a common Chinese character takes in UTF-8.
    out.reserve(s.size() * 3);
    for (char32_t c : s)
        encode(c, out);
    return out;
}

// Besides the ASCII blanks this takes in the no-break space and the full-width space U+3000.
bool is_space(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
           c == 0x3000;
}

struct Line {
    std::u32string text;
    float width = 0;
};

// Advance of every character of a paragraph as the label will draw it: the paragraph is
// shaped once (the font caches the run) and each glyph's advance goes to the first
// character of its cluster, so joined pairs such as "——" measure as drawn.
std::vector<float> paragraph_advances(std::u32string_view para, const Font& font, float size)
{
    std::vector<float> advances(para.size(), 0.0f);
    std::string utf8;
    std::vector<std::size_t> char_at_byte;
    for (std::size_t i = 0; i < para.size(); ++i) {
        encode(para[i], utf8);
        // Gives every byte just added the index of its character, because the shaper's clusters
        // are byte offsets. For "A你" the map is 0, 1, 1, 1.
        char_at_byte.resize(utf8.size(), i);
    }
    auto run = font.shape(utf8, size);
    // With no run every advance stays zero, so at a width of zero or more the paragraph becomes
    // one line.
    if (!run)
        return advances;
    for (const auto& g : run->glyphs)
        if (g.cluster < char_at_byte.size())
            advances[char_at_byte[g.cluster]] += g.advance;
    return advances;
}

// Wraps one paragraph (no line breaks inside) and appends its lines.
void wrap_paragraph(std::u32string_view para, const Font& font, float size, float width, std::vector<Line>& out)
{
    std::vector<float> advance = paragraph_advances(para, font, size);
    std::vector<Line> lines;
    Line current;
    std::vector<std::size_t> indices; // where the current line's characters stand in `para`
    std::vector<std::vector<std::size_t>> line_indices;
    for (std::size_t i = 0; i < para.size(); ++i) {
        char32_t c = para[i];
        float w = advance[i];
        // A line's first character is taken whatever its width, so a very narrow width still moves
        // forward and makes no empty lines.
        if (!current.text.empty() && current.width + w > width) {
            // A closing mark that doesn't fit takes the line's last character down with it,
            // provided that the line keeps at least one character and the pair fits the width.
            // With 20-unit characters and a width of 60, "你好吗？" breaks as "你好" and "吗？".
            if (ChapterCopy::is_closing(c) && current.text.size() > 1) {
                std::size_t last_index = indices.back();
                float last_w = advance[last_index];
                if (last_w + w <= width) {
                    char32_t last = current.text.back();
                    current.text.pop_back();
                    current.width -= last_w;
                    indices.pop_back();
                    lines.push_back(std::move(current));
                    line_indices.push_back(std::move(indices));
                    current = Line{std::u32string{last, c}, last_w + w};
                    indices = {last_index, i};
                    continue;
                }
            }
            lines.push_back(std::move(current));
            line_indices.push_back(std::move(indices));
            current = Line{};
            indices.clear();
        }
        current.text.push_back(c);
        current.width += w;
        indices.push_back(i);
    }
    // A lone last character is joined by the one before it. The line above must keep at least two
    // characters, and a closing mark is not moved because it would then start the line. At three
    // characters to a line, "一二三四" becomes "一二" and "三四".
    if (current.text.size() == 1 && !lines.empty()) {
        Line& before = lines.back();
        if (before.text.size() > 2 && !ChapterCopy::is_closing(before.text.back())) {
            // `line_indices` grows in step with `lines`, so its last entry finds the moved
            // character's advance.
            std::size_t moved = line_indices.back().back();
            before.text.pop_back();
            before.width -= advance[moved];
            current.text.insert(current.text.begin(), para[moved]);
            current.width += advance[moved];
        }
    }
    // Pushed even when empty, so a blank paragraph keeps its blank line.
    lines.push_back(std::move(current));
    for (auto& l : lines)
        out.push_back(std::move(l));
}

} // namespace

bool ChapterCopy::is_closing(char32_t c) { return CLOSING.find(c) != std::u32string_view::npos; }

std::string ChapterCopy::clean(std::string_view value)
{
    std::u32string text = decode(value);
    for (char32_t& c : text)
        if (c == U'·')
            c = U'，';
    std::size_t start = 0, end = text.size();
    while (start < end && is_space(text[start]))
        ++start;
    while (end > start && is_space(text[end - 1]))
        --end;
    std::u32string_view trimmed(text.data() + start, end - start);
    // Tested after trimming, so white space behind the full stop doesn't hide it. " 下雨了·关门吧。 "
    // comes out as "下雨了，关门吧".
    if (!trimmed.empty() && trimmed.back() == U'。')
        trimmed.remove_suffix(1);
    return encode(trimmed);
}

std::string ChapterCopy::wrap(std::string_view value, const Font& font, int font_size, float width, bool preserve)
{
    std::string source = preserve ? std::string(value) : clean(value);
    if (source.empty())
        return {};
    // A width that is not a number wraps like no width at all: one character per line.
    if (std::isnan(width))
        width = 0;
    std::u32string text = decode(source);
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (true) {
        std::size_t nl = text.find(U'\n', begin);
        std::size_t stop = nl == std::u32string::npos ? text.size() : nl;
        std::u32string_view para(text.data() + begin, stop - begin);
        // Drops the carriage return of a CRLF ending, so it is neither measured nor written out.
        if (!para.empty() && para.back() == U'\r')
            para.remove_suffix(1);
        wrap_paragraph(para, font, static_cast<float>(font_size), width, lines);
        if (nl == std::u32string::npos)
            break;
        begin = nl + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out.push_back('\n');
        out += encode(lines[i].text);
    }
    return out;
}

} // namespace qm
