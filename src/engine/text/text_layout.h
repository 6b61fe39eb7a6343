// TextLayout: a paragraph shaped once and broken into lines by libunibreak's rules (CJK
// text may break between any two ideographs, never before closing punctuation), aligned
// and optionally cut to a number of lines. A word that does not fit a line alone is broken
// inside. Re-breaking at a new width reuses the shaped glyphs. Widths are the advances of
// the glyphs drawn, so a measured line is exactly as wide as it draws.
#pragma once

#include "engine/draw/canvas.h"
#include "engine/geom/vec2.h"
#include "engine/text/font.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {

enum class TextAlign { Left, Center, Right };

class TextLayout {
public:
    struct Line {
        std::size_t first_glyph = 0, glyph_count = 0;
        std::size_t byte_begin = 0, byte_end = 0; // the line's text, trailing spaces excluded
        float x = 0;                              // alignment offset from the box's left edge
        float baseline = 0;                       // from the box's top
        float width = 0;
        float pen_start = 0; // pen position of the first glyph in the shaped paragraph
    };

    TextLayout() = default;
    TextLayout(std::shared_ptr<Font> font, std::string text, float size, float max_width = 0.0f);

    void set_font(std::shared_ptr<Font> font);
    void set_text(std::string text);
    void set_size(float size);
    // A width of 0 or less disables wrapping (lines break only at "\n").
    void set_max_width(float width);
    void set_align(TextAlign align);
    // 0 keeps every line.
    void set_max_lines(int lines);
    // Extra space between lines, design units.
    void set_line_spacing(float spacing);

    const std::string& text() const { return text_; }
    float size() const { return size_; }
    float max_width() const { return max_width_; }
    const std::shared_ptr<Font>& font() const { return font_; }

    const std::vector<Line>& lines();
    int line_count();
    std::string line_text(int index);
    // Widest line.
    float width();
    // Lines × line height plus the spacing between them.
    float height();
    float line_height() const;

    void draw(Canvas& canvas, Vec2 top_left, Color color, const TextStyle& style = {});

private:
    void reshape();
    void rebreak();
    void ensure();

    std::shared_ptr<Font> font_;
    std::string text_;
    float size_ = 20.0f;
    float max_width_ = 0.0f;
    TextAlign align_ = TextAlign::Left;
    int max_lines_ = 0;
    float line_spacing_ = 0.0f;

    bool shaped_ = false, broken_ = false;
    // Each hard line ("\n"-separated) is shaped as its own run.
    struct Paragraph {
        std::size_t byte_offset = 0;
        std::shared_ptr<const ShapedRun> run;
        std::vector<char> break_before; // per glyph: a line may start at this glyph
        std::vector<char> is_space;     // per glyph
        std::vector<float> pen;         // pen before each glyph, and the run's end
    };
    std::vector<Paragraph> paragraphs_;
    std::vector<Line> lines_;
    std::vector<int> line_paragraph_;
    float width_ = 0.0f;
};

} // namespace qm
