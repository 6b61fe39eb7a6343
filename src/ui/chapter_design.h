// The chapter's design tokens: colours, the UI font and the guide card's slide-in time,
// used by name by the chapter views, overlays, late chapters and caption layers.
#pragma once

#include "engine/geom/color.h"
#include "services/game_data.h"

namespace qm {

struct ChapterDesign {
    static constexpr Color INK = Color::hex("#151c1c");         // dark panels and bars
    static constexpr Color SURFACE = Color::hex("#202727");     // glass button plates
    static constexpr Color TEXT = Color::hex("#eee5d2");        // captions and body text
    static constexpr Color MUTED = Color::hex("#b2b3a3");       // disabled and secondary text
    static constexpr Color PAPER = Color::hex("#d9c7a3");       // paper plates, active marks
    static constexpr Color PAPER_INK = Color::hex("#35372e");   // text on paper
    static constexpr Color ACCENT = Color::hex("#d3a367");      // hover, selection, focus, links
    static constexpr Color RUST = Color::hex("#ae7660");        // warning marks
    static constexpr Color RULE = Color::hex("#59635c");        // rule lines, inactive marks
    static constexpr Color COPPER = Color::hex("#a57b50");      // the overload's box and rings
    static constexpr Color DARK_COPPER = Color::hex("#49382b"); // their shaded copper
    static constexpr const char* FONT = GameData::UI_FONT;
    static constexpr double ENTER_S = 0.26; // guide card slide-in
    static constexpr double ENTER = ENTER_S;
};

} // namespace qm
