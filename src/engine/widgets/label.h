// Label: text in a box. It wraps at word boundaries (CJK text between any two ideographs,
// never before closing punctuation; inside a word only when the word alone does not fit),
// aligns horizontally and vertically, can stop at a number of lines, and by default grows
// taller to show every wrapped line. It ignores the pointer unless told otherwise.
#pragma once

#include "engine/scene/control.h"
#include "engine/text/text_layout.h"

#include <memory>
#include <optional>
#include <string>

namespace qm {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // An explicit font size; without one the theme's "font_size" for "Label" applies.
    void set_font_size(float size) { font_size_ = size; }
    float font_size() const;
    void set_font(std::shared_ptr<Font> font) { font_ = std::move(font); }
    std::shared_ptr<Font> font() const;
    // An explicit colour; without one the theme's "font_color" for "Label" applies.
    void set_color(Color color) { color_ = color; }
    Color color() const;
    void set_autowrap(bool wrap) { autowrap_ = wrap; }
    bool autowrap() const { return autowrap_; }
    void set_horizontal_alignment(HAlign a) { halign_ = a; }
    void set_vertical_alignment(VAlign a) { valign_ = a; }
    HAlign horizontal_alignment() const { return halign_; }
    VAlign vertical_alignment() const { return valign_; }
    // 0 shows every line.
    void set_max_lines(int lines) { max_lines_ = lines; }
    // Extra design units between lines.
    void set_line_spacing(float spacing) { line_spacing_ = spacing; }
    // Grow the box's height to the text (on by default); the width never changes.
    void set_grow_to_text(bool grow) { grow_ = grow; }
    void set_outline(float size, Color color)
    {
        style_.outline_size = size;
        style_.outline_color = color;
    }
    void set_shadow(Vec2 offset, Color color)
    {
        style_.shadow_offset = offset;
        style_.shadow_color = color;
    }

    // The laid-out text at the current width and settings.
    TextLayout& layout();
    int line_count() { return layout().line_count(); }
    std::string line_text(int index) { return layout().line_text(index); }
    // Widest line and total height, design units.
    float text_width() { return layout().width(); }
    float text_height() { return layout().height(); }

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void sync_layout();

    std::string text_;
    std::optional<float> font_size_;
    std::optional<Color> color_;
    std::shared_ptr<Font> font_;
    bool autowrap_ = false;
    HAlign halign_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    int max_lines_ = 0;
    float line_spacing_ = 0;
    bool grow_ = true;
    TextStyle style_;
    TextLayout layout_;
};

} // namespace qm
