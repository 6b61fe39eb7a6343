// PaperBlock: a piece of paper a page sets its text on: the note from the parcel, the
// sleeve's inner page, the customer's slip or the drawer's letter. Painted in code: a
// shadow on the desk, the paper with its fibres and a folded crease, a strip of tape or a
// damp stain by kind, and, for the note still caught under the carton, the carton's flap
// over all of it but one corner. The page adds its labels as children. It ignores the mouse.
#pragma once

#include "engine/scene/control.h"

#include <string>

namespace qm {

class PaperBlock : public Control {
public:
    enum class Kind { Note, Sleeve, Slip, Letter };

    explicit PaperBlock(Kind kind = Kind::Note);

    Kind kind;
    bool caught = false;  // the carton's flap lies over it, but for its lower right corner
    bool smudged = false; // a signature washed out by water, only the pen's dent left

    static constexpr Color INK = Color::hex("#3b3128");
    static constexpr Color FADED_INK = Color::hex("#6a5d4f");
    // The corner the flap leaves open (in the block's units), where the one character shows.
    Rect2 open_corner() const;

    void draw(Canvas& canvas) override;

private:
    void draw_paper(Canvas& canvas, Color paper) const;
    void draw_fibres(Canvas& canvas) const;
    void draw_flap(Canvas& canvas) const;
};

} // namespace qm
