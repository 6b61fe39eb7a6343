// HudTrim: the thin brass trim that makes the room HUD's frosted panes and the reward toast
// read as one set of fittings: hairline edges, corner brackets and, on the toast, its dark
// glass. It draws over (or, for the toast, as) the pane of the same rectangle and ignores
// the mouse, so the pinning moves it with its pane.
#pragma once

#include "engine/geom/color.h"
#include "engine/scene/control.h"

namespace qm {

class HudTrim : public Control {
public:
    enum class Kind {
        Corner, // the pane in the top-left corner: open towards the window's edges
        Panel,  // a free-standing pane: edges and four brackets
        Band,   // the bottom band: a double rule along its top edge
        Card,   // the toast: its own glass, rounded, with the panel's edges and brackets
    };

    static constexpr Color BRASS = Color::hex("#d3ad73");
    static constexpr Color CARD_GLASS{0.03f, 0.062f, 0.07f, 0.93f};
    static constexpr float CARD_RADIUS = 8;
    static constexpr float BRACKET = 11; // design units along each edge

    explicit HudTrim(Kind kind);

    Kind kind;
    // A vertical brass bar in local units (none when it has no area): the room name's mark.
    Rect2 accent;
    // A hairline across the pane at this local y between two parts of it (0: none).
    float divider = 0;

    void draw(Canvas& canvas) override;

private:
    void draw_brackets(Canvas& canvas, Rect2 box, float alpha) const;
};

} // namespace qm
