// Switch: a toggle button of the options page's preferences block, drawn as a plate with
// its caption on the left and a pill track with a knob on the right.
#pragma once

#include "engine/widgets/button.h"

#include <string>

namespace qm {

class Switch : public Button {
public:
    static constexpr float CAPTION_X = 16.0f; // design units
    static constexpr float CAPTION_SIZE = 19.0f;
    static constexpr float TRACK_W = 38.0f;
    static constexpr float TRACK_H = 20.0f;
    static constexpr float TRACK_RIGHT_GAP = 20.0f; // track end to the right edge
    static constexpr float KNOB_RADIUS = 7.0f;

    explicit Switch(std::string text = {}, bool on = false);

    bool is_on() const { return is_toggled(); }
    Color plate_color() const;
    Color border_color() const;
    Color track_color() const;
    Rect2 track_rect() const;
    // Centre of the knob: the track's right end when on, its left end when off.
    Vec2 knob_center() const;

    void draw(Canvas& canvas) override;
};

} // namespace qm
