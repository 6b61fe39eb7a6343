// Chapter text by hand: `clean` gives a sentence the chapter's punctuation, and `wrap`
// breaks Chinese text into lines of a given width character by character, so that no
// line starts with closing punctuation and no paragraph ends on a lone character.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class Font;

class ChapterCopy {
public:
    // The closing marks that never start a line: ，。！？；：、）》】”’…
    static constexpr std::u32string_view CLOSING = U"，。！？；：、）》】”’…";

    // "·" becomes "，", white space is trimmed at both ends and one trailing "。" is dropped.
    static std::string clean(std::string_view value);
    // The wrapped text, lines joined by "\n". Without `preserve` the text is cleaned first.
    // Widths are the font's advances at `font_size`, in design units.
    static std::string wrap(std::string_view value, const Font& font, int font_size, float width,
                            bool preserve = false);

    static bool is_closing(char32_t c);
};

} // namespace qm
