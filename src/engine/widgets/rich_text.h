// RichText: wrapped text built by calls, not parsed from markup: paragraphs of runs, each
// run plain or coloured, and link runs that carry a payload and emit `link_clicked` when
// clicked (press and release on the same link). Lines break at spaces and between CJK
// characters (never before closing punctuation or after opening punctuation), and inside
// a word only when the word alone does not fit. With `fit_content` (the default) its height
// follows the text. Only the lines inside the canvas's visible area are drawn, so a text
// many screens tall inside a scroll box costs the lines it shows. Theme type "RichText": "normal_font",
// "normal_font_size", "default_color", "link_color", constants "line_spacing" and "paragraph_spacing".
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class RichText : public Control {
public:
    RichText();

    void clear_text();
    // Starts a new paragraph (the first run starts one by itself).
    void add_paragraph();
    void add_text(std::string text, std::optional<Color> color = std::nullopt);
    void add_link(std::string text, std::string payload, std::optional<Color> color = std::nullopt);
    bool fit_content() const { return fit_content_; }
    void set_fit_content(bool fit) { fit_content_ = fit; }

    // The text of every run, paragraphs joined by "\n".
    std::string plain_text() const;
    float content_height();
    int line_count();
    // The payload of the link under `local`, if any.
    std::optional<std::string> link_at(Vec2 local);
    // The local box of the first line of the link carrying `payload`, if there is one.
    std::optional<Rect2> link_rect(const std::string& payload);

    Signal<std::string> link_clicked;

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;

private:
    struct Run {
        std::string text;
        std::optional<Color> color;
        bool link = false;
        std::string payload;
    };
    struct Paragraph {
        std::vector<Run> runs;
    };
    // A laid-out piece of one run on one line (the run's words on that line, joined).
    // Pieces are kept in line order, so their tops never decrease.
    struct Piece {
        int paragraph = 0, run = 0;
        std::string text;
        Rect2 box; // local; box.y is the line's top
        float baseline = 0;
    };

    void ensure_layout();
    // The pieces whose lines reach into the band top..bottom (local units).
    std::pair<std::size_t, std::size_t> pieces_between(float top, float bottom) const;

    std::vector<Paragraph> paragraphs_;
    std::vector<Piece> pieces_;
    int lines_ = 0;
    float height_ = 0;
    bool dirty_ = true;
    bool fit_content_ = true;
    bool growing_ = false;
    float laid_width_ = -1;
    std::shared_ptr<Font> laid_font_;
    float laid_size_ = -1;
    std::optional<std::string> pressed_link_;
};

} // namespace qm
