// RichText layout: runs cut into breakable pieces, greedy lines, links and drawing.
#include "engine/widgets/rich_text.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <algorithm>

namespace qm {

namespace {

// Decodes one UTF-8 character at `i`; advances `i`. Broken bytes read as U+FFFD.
char32_t next_char(const std::string& s, std::size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the number of continuation bytes. For E4 BD A0 extra is
    // 2: the lead keeps 4, and two shifts by six bits make it 0x13D and then 0x4F60.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray byte or a sequence cut off by the end of the string costs one byte only, so decoding
    // resumes at the next byte and the callers' loops always advance.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Kana and full-width forms fall inside these ranges too. Hangul syllables (from U+AC00) do not,
// so they hold together up to a space as Latin letters do.
bool is_cjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

bool is_closing(char32_t c)
{
    static const std::u32string CLOSING = U"，。、！？；：」』）》〉】〕”’…·,.!?;:)]}%";
    return CLOSING.find(c) != std::u32string::npos;
}

bool is_opening(char32_t c)
{
    static const std::u32string OPENING = U"「『（《〈【〔“‘([{";
    return OPENING.find(c) != std::u32string::npos;
}

// A run's text cut where a line may break: after spaces, between CJK characters.
struct Token {
    std::string text;
    bool space = false;
    bool newline = false;
};

// Each character either extends the last token or opens a new one. "go 你好。" becomes "go", " ", "你"
// and "好。": the second ideograph may start a line, the full stop may not. Apart from line feeds,
// tokens keep the source bytes, even those that decode to U+FFFD.
std::vector<Token> tokenize(const std::string& s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    bool glue_next = false; // the previous character opens: the next one stays with it
    bool last_cjk = false;
    while (i < s.size()) {
        std::size_t start = i;
        char32_t c = next_char(s, i);
        std::string ch = s.substr(start, i - start);
        if (c == U'\n') {
            out.push_back({"", false, true});
            glue_next = last_cjk = false;
            continue;
        }
        bool space = c == U' ' || c == U'\t';
        // Only a word token can be joined, for one of three reasons: an opening mark came just
        // before, this is a closing mark, or neither this character nor the one before it is CJK.
        bool join = !out.empty() && !out.back().newline && !out.back().space &&
                    (glue_next || is_closing(c) || (!space && !is_cjk(c) && !last_cjk));
        if (space) {
            if (!out.empty() && out.back().space)
                out.back().text += ch;
            else
                out.push_back({ch, true, false});
        } else if (join) {
            out.back().text += ch;
        } else {
            out.push_back({ch, false, false});
        }
        glue_next = is_opening(c);
        last_cjk = is_cjk(c);
    }
    return out;
}

} // namespace

RichText::RichText() { set_mouse_filter(MouseFilter::Pass); }

void RichText::clear_text()
{
    paragraphs_.clear();
    // pieces_ keeps indexes into the old paragraphs until ensure_layout() rebuilds it, so a change
    // to the text must set this flag.
    dirty_ = true;
}

void RichText::add_paragraph()
{
    paragraphs_.emplace_back();
    dirty_ = true;
}

void RichText::add_text(std::string text, std::optional<Color> color)
{
    if (paragraphs_.empty())
        paragraphs_.emplace_back();
    paragraphs_.back().runs.push_back({std::move(text), color, false, {}});
    dirty_ = true;
}

void RichText::add_link(std::string text, std::string payload, std::optional<Color> color)
{
    if (paragraphs_.empty())
        paragraphs_.emplace_back();
    paragraphs_.back().runs.push_back({std::move(text), color, true, std::move(payload)});
    dirty_ = true;
}

std::string RichText::plain_text() const
{
    std::string out;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        if (p)
            out += "\n";
        for (const Run& r : paragraphs_[p].runs)
            out += r.text;
    }
    return out;
}

void RichText::notification(Notification what)
{
    // ensure_layout() compares font, size and width itself but not the spacing constants, so a
    // theme change has to mark the layout dirty. A Resized while growing_ is set comes from the
    // control's own height change and leaves the lines valid.
    if ((what == Notification::Resized && !growing_) || what == Notification::EnterTree ||
        what == Notification::ThemeChanged)
        dirty_ = true;
}

// Whatever reads pieces_, lines_ or height_ runs this first, directly or through its caller. When
// nothing changed it returns after the theme lookups; otherwise it places all the text again from
// the top.
void RichText::ensure_layout()
{
    auto font = theme_font("normal_font", "RichText");
    float fsize = theme_font_size("normal_font_size", "RichText");
    float width = size().x;
    if (!dirty_ && font == laid_font_ && fsize == laid_size_ && width == laid_width_)
        return;
    dirty_ = false;
    laid_font_ = font;
    laid_size_ = fsize;
    laid_width_ = width;
    pieces_.clear();
    lines_ = 0;
    height_ = 0;
    // Without a font there are no pieces and no height; a font found later differs from laid_font_
    // and starts a new layout.
    if (!font)
        return;
    float line_h = font->line_height(fsize) + theme_constant("line_spacing", "RichText", 0.0f);
    float para_gap = theme_constant("paragraph_spacing", "RichText", 0.0f);
    float ascent = font->ascent(fsize);
    float y = 0;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        if (p)
            y += para_gap;
        float x = 0;
        bool line_has_text = false;
        auto new_line = [&] {
            y += line_h;
            ++lines_;
            x = 0;
            line_has_text = false;
        };
        auto place = [&](int run, const std::string& text, float w) {
            // Words of one run that follow each other on a line draw as one piece.
            if (line_has_text && !pieces_.empty()) {
                Piece& last = pieces_.back();
                // Comparing y exactly works because it changes only in new_line() and between
                // paragraphs, so pieces on one line share the same value.
                if (last.paragraph == static_cast<int>(p) && last.run == run && last.box.y() == y) {
                    last.text += text;
                    last.box.size.x += w;
                    x += w;
                    return;
                }
            }
            pieces_.push_back({static_cast<int>(p), run, text, Rect2(x, y, w, line_h), y + ascent});
            x += w;
            line_has_text = true;
        };
        const auto& runs = paragraphs_[p].runs;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            for (const Token& t : tokenize(runs[r].text)) {
                if (t.newline) {
                    new_line();
                    continue;
                }
                float w = font->measure(t.text, fsize);
                if (t.space) {
                    // Blanks never open a line: before any text they are skipped, and a blank that
                    // overflows ends the line instead of being placed.
                    if (line_has_text && x + w <= width)
                        place(static_cast<int>(r), t.text, w);
                    else if (line_has_text)
                        new_line(); // a space at the end of a line is dropped
                    continue;
                }
                // The small slack keeps rounding in the summed widths from pushing out a word that
                // fits exactly. A line with no text yet does not break, so an overlong word leaves
                // no blank line above it.
                if (line_has_text && width > 0 && x + w > width + 1e-3f)
                    new_line();
                if (width > 0 && w > width + 1e-3f) {
                    // A word wider than a whole line: break it between characters.
                    std::size_t i = 0;
                    std::string part;
                    while (i < t.text.size()) {
                        std::size_t start = i;
                        next_char(t.text, i);
                        std::string ch = t.text.substr(start, i - start);
                        float cw = font->measure(part + ch, fsize);
                        // x is 0 here, since an overlong word has just moved to a fresh line. With
                        // width 50 and characters 20 wide, two make 40 and the third would make
                        // 60, so it starts the next line. A non-empty part is required, so even a
                        // character wider than the box is placed and the loop goes on.
                        if (!part.empty() && x + cw > width + 1e-3f) {
                            place(static_cast<int>(r), part, font->measure(part, fsize));
                            new_line();
                            part.clear();
                        }
                        part += ch;
                    }
                    if (!part.empty())
                        place(static_cast<int>(r), part, font->measure(part, fsize));
                    continue;
                }
                place(static_cast<int>(r), t.text, w);
            }
        }
        // This runs for an empty paragraph as well, which therefore takes up one line.
        new_line(); // the paragraph's last line
    }
    height_ = y;
    if (fit_content_ && height_ != size().y) {
        // Any Resized sent during set_size() must not mark the new layout dirty, or it would be
        // redone on the next call. The width passed is the current one, so the line breaks still
        // hold.
        growing_ = true;
        set_size(Vec2(size().x, height_));
        growing_ = false;
    }
}

float RichText::content_height()
{
    ensure_layout();
    return height_;
}

int RichText::line_count()
{
    ensure_layout();
    return lines_;
}

std::pair<std::size_t, std::size_t> RichText::pieces_between(float top, float bottom) const
{
    auto first = std::partition_point(pieces_.begin(), pieces_.end(),
                                      [top](const Piece& piece) { return piece.box.bottom() <= top; });
    auto last = std::partition_point(first, pieces_.end(),
                                     [bottom](const Piece& piece) { return piece.box.top() < bottom; });
    return {static_cast<std::size_t>(first - pieces_.begin()), static_cast<std::size_t>(last - pieces_.begin())};
}

std::optional<std::string> RichText::link_at(Vec2 local)
{
    ensure_layout();
    auto [first, last] = pieces_between(local.y, local.y + 1e-3f);
    for (std::size_t i = first; i < last; ++i) {
        const Piece& piece = pieces_[i];
        const Run& run =
            paragraphs_[static_cast<std::size_t>(piece.paragraph)].runs[static_cast<std::size_t>(piece.run)];
        if (run.link && piece.box.contains(local))
            return run.payload;
    }
    return std::nullopt;
}

// The search follows reading order, so the first of several links with the same payload wins. A
// link with empty text has no piece and is not found.
std::optional<Rect2> RichText::link_rect(const std::string& payload)
{
    ensure_layout();
    for (const Piece& piece : pieces_) {
        const Run& run =
            paragraphs_[static_cast<std::size_t>(piece.paragraph)].runs[static_cast<std::size_t>(piece.run)];
        if (run.link && run.payload == payload)
            return piece.box;
    }
    return std::nullopt;
}

bool RichText::gui_input(const InputEvent& event, Vec2 local)
{
    if (event.kind != InputKind::MouseButton || event.button != MouseButton::Left)
        return false;
    if (event.pressed) {
        // A press away from any link clears the stored payload, so its release goes unhandled too.
        pressed_link_ = link_at(local);
        return pressed_link_.has_value();
    }
    if (!pressed_link_)
        return false;
    std::optional<std::string> at = link_at(local);
    // The stored press is cleared before the signal goes out, and `at` is a copy, so a handler
    // that calls clear_text() does not pull the payload away. Links are matched by payload, so two
    // links with equal payloads count as one.
    std::optional<std::string> was = std::exchange(pressed_link_, std::nullopt);
    if (at && *at == *was)
        link_clicked.emit(*at);
    return true;
}

void RichText::process(double)
{
    ensure_layout(); // the height is right before the next input is routed
}

void RichText::draw(Canvas& canvas)
{
    ensure_layout();
    if (!laid_font_)
        return;
    Color base = theme_color("default_color", "RichText", colors::WHITE);
    Color link = theme_color("link_color", "RichText", base);
    Rect2 visible = canvas.visible_rect();
    auto [first, last] = pieces_between(visible.top(), visible.bottom());
    for (std::size_t i = first; i < last; ++i) {
        const Piece& piece = pieces_[i];
        const Run& run =
            paragraphs_[static_cast<std::size_t>(piece.paragraph)].runs[static_cast<std::size_t>(piece.run)];
        // A run's own colour wins over both theme colours.
        Color c = run.color.value_or(run.link ? link : base);
        canvas.draw_text(*laid_font_, laid_size_, Vec2(piece.box.x(), piece.baseline), piece.text, c);
        if (run.link)
            canvas.draw_line(Vec2(piece.box.x(), piece.baseline + 2), Vec2(piece.box.right(), piece.baseline + 2), c,
                             1.0f, true);
    }
}

} // namespace qm
