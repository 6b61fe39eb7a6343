// RecordView: the repair bench's turntable with its beat strip, drawn in its own units (the
// bench scales it). A wooden plinth and a spinning platter with the record on it, the tone
// arm resting or down on the record, and below them the eight beats of the passage: the
// first record's melody with its pause, the second record's knocks, or both in the
// comparison, with a light line where the passage stands. It ignores the mouse.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <string>

namespace qm {

class RecordView : public Control {
public:
    RecordView();

    double progress = 0.0; // seconds of record time into the passage, 0 to 6
    bool spinning = false;
    std::string mode = "a"; // "a", "b" or "compare"
    bool stable = false;    // the first record reads cleanly
    bool environment = false;
    int offset = 0;  // the second record's beats in the comparison
    float angle = 0; // the platter's turn, radians

    static constexpr Vec2 SIZE{440, 470};
    static constexpr Vec2 PLATTER_CENTRE{220, 176};
    static constexpr float PLATTER_RADIUS = 137;
    static constexpr float DISC_RADIUS = 132;
    static constexpr float LABEL_RADIUS = 37;
    static constexpr float SPIN_RATE = 3.49f; // radians per second
    static constexpr Vec2 ARM_PIVOT{375, 75};
    static constexpr Vec2 ARM_ELBOW{358, 210};
    static constexpr Vec2 ARM_ON_RECORD{284, 247};
    static constexpr Vec2 ARM_AT_REST{354, 271};
    static constexpr int BEATS = 8;
    static constexpr float STRIP_X = 38;
    static constexpr float STRIP_Y = 373;
    static constexpr float ROW_STEP = 52;
    static constexpr float BEAT_STEP = 47;
    static constexpr Vec2 CELL{41, 26};
    static constexpr float STRIP_WIDTH = 376; // the progress line's run for 6 s
    static constexpr double PASSAGE_S = 6.0;

    // Rows of the strip: 1 in "a" and "b", 2 in "compare".
    int rows() const;
    // The row of the melody and of the knocks (−1 when the mode has none).
    int melody_row() const;
    int knock_row() const;
    // The beat of the first knock mark: 3 + offset in the comparison, 3 otherwise.
    int knock_beat() const;
    Rect2 cell(int row, int beat) const;
    // Where the progress line stands on a row.
    float progress_x() const;
    // Where the tone arm's tip is now.
    Vec2 arm_tip() const;

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void draw_plinth(Canvas& canvas) const;
    void draw_platter(Canvas& canvas) const;
    void draw_arm(Canvas& canvas) const;
    void draw_strip(Canvas& canvas) const;
};

} // namespace qm
