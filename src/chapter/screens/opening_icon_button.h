// OpeningIconButton: a button of the opening film's toolbar. It shows its caption as words
// (the first shot) or, on the later shots, a small drawn icon with the caption as its
// tooltip; the tooltip is the caption either way. The icon is smooth, in the film's pale
// grey, brass when highlighted and light while hovered or focused, at 45 % while disabled.
#pragma once

#include "chapter/screens/opening_button.h"

#include <array>
#include <string>
#include <string_view>

namespace qm {

class OpeningIconButton : public OpeningButton {
public:
    static constexpr float ICON_LINE = 1.8f; // design units, unless an icon says otherwise

    explicit OpeningIconButton(std::shared_ptr<Font> font = nullptr);

    // ---- members -------------------------------------------------------------------------
    std::string symbol = "auto"; // "auto", "manual", "pause", "play", "skip" or "confirm"
    bool words = true;           // the caption as text instead of an icon
    bool active = false;         // highlight the icon

    // Shows `caption` as words or as the icon `kind`; the tooltip is always the caption.
    // Texts are only written when they change.
    void present(std::string_view caption, std::string_view kind, bool show_words, bool enabled_state = false);
    // The icon's colour as drawn now.
    Color icon_color() const;

    // The corners of a filled triangle pointing right, centred on `c`.
    static std::array<Vec2, 3> triangle_points(Vec2 c, float radius);
    static void triangle(Canvas& canvas, Vec2 c, float radius, Color ink);

    void draw(Canvas& canvas) override;

private:
    void draw_icon(Canvas& canvas, Vec2 c, Color ink) const;
};

} // namespace qm
