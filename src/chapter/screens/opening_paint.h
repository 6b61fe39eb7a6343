// OpeningPaint: the opening film's painter. It paints the chapter's room as the room view
// does, but on the film's own clock (the window rain starts again with each shot and
// stands still under reduced motion), turns the mark on the record label in the turntable
// shot and lays a dark veil over the whole picture, which lifts on the last shot as the
// room takes over. The film sets its three members on every refresh.
#pragma once

#include "chapter/painter/rain_art.h"

namespace qm {

class OpeningPaint : public RainArt {
public:
    static constexpr Color VEIL = Color::hex("#07101a");
    static constexpr float VEIL_ALPHA = 0.23f;
    static constexpr float LAST_SHOT_VEIL_ALPHA = 0.16f; // times (1 − handoff)
    // The veil reaches this far past the visible area: all the film's camera can frame.
    static constexpr float VEIL_MARGIN = 1600.0f;
    // The record label's turning mark (shot 1): its dot and its stroke.
    static constexpr Color MARK_DOT = Color::hex("#685332");
    static constexpr Color MARK_STROKE = Color::hex("#967c48");
    static constexpr double MARK_REST_S = 4.5; // the mark comes to rest this far into the shot
    static constexpr int LABEL_SHOT = 1;
    static constexpr int LAST_SHOT = 4;

    OpeningPaint();

    int beat = 0;          // the film's shot, 0 to 4
    double shot_time = 0.; // seconds into the shot (held at 4.5 under reduced motion)
    double handoff = 0.;   // the film's handoff to the room, 0 to 1
    // The part of the room the film's camera shows (design units): the room and its mirrored
    // edges cover it. Empty: the host's visible area.
    Rect2 framed;

    // The label mark's angle (radians) `shot_seconds` into the turntable shot: quick at
    // first, at rest from 4.5 s on, after 5.85 radians.
    static double mark_angle(double shot_seconds);
    // The mark's dot centre and its stroke's two ends at `angle` (design units): the label
    // is seen at a slant, so its circle is flattened.
    static Vec2 mark_dot(double angle);
    static Vec2 mark_stroke_from(double angle);
    static Vec2 mark_stroke_to(double angle);
    // The veil's opacity on `shot` at `handoff`.
    static float veil_alpha(int shot, double handoff);

    // The base clock runs, then the film's clock replaces it.
    void process(double dt) override;
    Rect2 visible_bounds() const override;

protected:
    void paint_room() override;

private:
    void label_mark();
    void veil();
};

} // namespace qm
