// RecordView: the bench's turntable and beat strip, painted in code. Nothing is random: the
// wood's grain and the platter's strobe dots take their places from their index.
#include "campaign/record_view.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qm {
namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
constexpr Color WOOD = Color::hex("#4d3423");
constexpr Color WOOD_DARK = Color::hex("#2c1d14");
constexpr Color WOOD_LIGHT = Color::hex("#7a5538");
constexpr Color BRASS = Color::hex("#c29a55");
constexpr Color STEEL = Color::hex("#c9cbc6");
constexpr Color STEEL_DARK = Color::hex("#6f7472");
constexpr Color VINYL = Color::hex("#111314");
constexpr Color LAMP = Color::hex("#ffd99a");
constexpr Color WARM_LABEL = Color::hex("#e2c08a");
constexpr Color COOL_LABEL = Color::hex("#7d909c");
constexpr Color INDEX_RED = Color::hex("#c5483a");
constexpr Color MELODY = Color::hex("#9ccbd8");
constexpr Color PAUSE = Color::hex("#1b2a31");
constexpr Color KNOCK_CELL = Color::hex("#1a2327");
constexpr Color KNOCK_GOLD = Color::hex("#d3ad73");
constexpr Color KNOCK_GREY = Color::hex("#7b8589");
constexpr Color LINE = Color::hex("#f1f6f2");

constexpr Rect2 PLINTH{8, 12, 424, 334};
constexpr Rect2 STRIP_PANEL{24, 360, 392, 56};
constexpr Vec2 KNOB{50, 306};

// A filled circle with a feathered rim, so its edge is as smooth as the strokes.
void smooth_disc(Canvas& canvas, Vec2 c, float r, Color color)
{
    canvas.draw_circle(c, r, color);
    canvas.draw_circle_outline(c, r, color, 1.0f, true);
}

// A soft round glow: a fan whose centre has `color` and whose rim is clear.
void glow(Canvas& canvas, Vec2 c, float r, Color color)
{
    constexpr int SIDES = 28;
    std::vector<Vec2> points;
    std::vector<Color> colors;
    points.reserve(SIDES + 2);
    colors.reserve(SIDES + 2);
    points.push_back(c);
    colors.push_back(color);
    for (int i = 0; i <= SIDES; ++i) {
        float a = TAU * static_cast<float>(i) / SIDES;
        points.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
        colors.push_back(color.with_alpha(0));
    }
    // A fan from its first point: split into triangles the polygon call fills as one.
    for (int i = 1; i < SIDES + 1; ++i) {
        Vec2 tri[3] = {points[0], points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)]};
        Color tc[3] = {colors[0], colors[static_cast<std::size_t>(i)], colors[static_cast<std::size_t>(i + 1)]};
        canvas.draw_polygon(tri, tc);
    }
}

// A stroke with a shadow beneath it.
void shadowed_line(Canvas& canvas, Vec2 a, Vec2 b, Color color, float width)
{
    canvas.draw_line(a + Vec2(5, 7), b + Vec2(5, 7), Color(0, 0, 0, 0.32f), width + 1, true);
    canvas.draw_line(a, b, color, width, true);
}

} // namespace

RecordView::RecordView()
{
    set_name("RecordView");
    set_size(SIZE);
    set_mouse_filter(MouseFilter::Ignore);
}

int RecordView::rows() const { return mode == "compare" ? 2 : 1; }

int RecordView::melody_row() const { return mode == "a" || mode == "compare" ? 0 : -1; }

int RecordView::knock_row() const
{
    if (mode == "b")
        return 0;
    return mode == "compare" ? 1 : -1;
}

int RecordView::knock_beat() const { return mode == "compare" ? 3 + offset : 3; }

Rect2 RecordView::cell(int row, int beat) const
{
    return Rect2(STRIP_X + BEAT_STEP * static_cast<float>(beat), STRIP_Y + ROW_STEP * static_cast<float>(row), CELL.x,
                 CELL.y);
}

float RecordView::progress_x() const
{
    double p = std::clamp(progress, 0.0, PASSAGE_S);
    return STRIP_X + static_cast<float>(p / PASSAGE_S) * STRIP_WIDTH;
}

Vec2 RecordView::arm_tip() const { return spinning ? ARM_ON_RECORD : ARM_AT_REST; }

void RecordView::process(double dt)
{
    if (spinning)
        angle = std::fmod(angle + SPIN_RATE * static_cast<float>(dt), TAU);
}

void RecordView::draw(Canvas& canvas)
{
    draw_plinth(canvas);
    draw_platter(canvas);
    draw_arm(canvas);
    draw_strip(canvas);
}

void RecordView::draw_plinth(Canvas& canvas) const
{
    // The cabinet: a shadow on the bench, the walnut body, a lighter top edge and a dark foot.
    canvas.draw_rect(Rect2(PLINTH.position + Vec2(8, 12), PLINTH.size), Color(0, 0, 0, 0.38f), 16);
    canvas.draw_rect(Rect2(PLINTH.left(), PLINTH.bottom() - 22, PLINTH.w(), 22), WOOD_DARK, 12);
    canvas.draw_rect(Rect2(PLINTH.position, Vec2(PLINTH.w(), PLINTH.h() - 10)), WOOD, 14);
    // Grain: long wavy strokes, each placed by its index.
    for (int i = 0; i < 11; ++i) {
        float y = PLINTH.top() + 22 + 27.0f * static_cast<float>(i);
        std::vector<Vec2> grain;
        for (int k = 0; k <= 12; ++k) {
            float x = PLINTH.left() + 14 + 33.0f * static_cast<float>(k);
            grain.push_back(Vec2(x, y + 3.0f * std::sin(0.9f * static_cast<float>(k) + 1.7f * static_cast<float>(i))));
        }
        canvas.draw_polyline(grain, WOOD_DARK.with_alpha(0.28f + 0.05f * static_cast<float>(i % 3)), 1.5f, true);
    }
    canvas.draw_rect_outline(Rect2(PLINTH.position, Vec2(PLINTH.w(), PLINTH.h() - 10)), WOOD_LIGHT.with_alpha(0.7f),
                             1.5f, 14, true);
    canvas.draw_line(PLINTH.position + Vec2(16, 2), Vec2(PLINTH.right() - 16, PLINTH.top() + 2), LAMP.with_alpha(0.35f),
                     2.0f, true);
    // The desk lamp's pool of light from the upper left.
    glow(canvas, Vec2(120, 70), 230, LAMP.with_alpha(0.16f));
    // The platter's well, a little darker than the wood.
    smooth_disc(canvas, PLATTER_CENTRE, PLATTER_RADIUS + 9, WOOD_DARK.with_alpha(0.75f));
    // The speed knob at the front corner: brass with a pointer.
    smooth_disc(canvas, KNOB + Vec2(3, 4), 17, Color(0, 0, 0, 0.35f));
    smooth_disc(canvas, KNOB, 17, BRASS.darkened(0.25f));
    smooth_disc(canvas, KNOB, 12, BRASS);
    canvas.draw_line(KNOB, KNOB + Vec2(-7, -8), WOOD_DARK, 2.5f, true);
    for (int i = 0; i < 2; ++i)
        smooth_disc(canvas, KNOB + Vec2(-14.0f + 28.0f * static_cast<float>(i), -24), 2.2f, LAMP.with_alpha(0.6f));
    // Four brass screws at the corners of the top.
    for (Vec2 s : {Vec2(26, 30), Vec2(414, 30), Vec2(26, 318), Vec2(414, 318)}) {
        smooth_disc(canvas, s, 4.5f, BRASS.darkened(0.3f));
        canvas.draw_line(s + Vec2(-3, 0), s + Vec2(3, 0), WOOD_DARK, 1.2f, true);
    }
}

void RecordView::draw_platter(Canvas& canvas) const
{
    const Vec2 c = PLATTER_CENTRE;
    smooth_disc(canvas, c + Vec2(7, 10), PLATTER_RADIUS, Color(0, 0, 0, 0.45f));
    // The platter's rim, with strobe dots that turn with it.
    smooth_disc(canvas, c, PLATTER_RADIUS, STEEL_DARK);
    canvas.draw_circle_outline(c, PLATTER_RADIUS - 0.5f, STEEL.with_alpha(0.8f), 1.5f, true);
    for (int i = 0; i < 48; ++i) {
        float a = angle + TAU * static_cast<float>(i) / 48.0f;
        canvas.draw_circle(c + Vec2(std::cos(a), std::sin(a)) * (PLATTER_RADIUS - 2.5f), 1.2f,
                           STEEL.with_alpha(i % 2 ? 0.45f : 0.9f));
    }
    // The record and its grooves.
    smooth_disc(canvas, c, DISC_RADIUS, VINYL);
    for (float r = 42; r <= 126.0f + 0.01f; r += 4) {
        float band = std::fmod(r, 20.0f) < 4.0f ? 0.1f : 0.05f; // the gaps between the tracks
        canvas.draw_circle_outline(c, r, Color(1, 1, 1, band), 1.0f, true);
    }
    canvas.draw_circle_outline(c, DISC_RADIUS - 1, Color(1, 1, 1, 0.12f), 1.0f, true);
    // The lamp's reflection stays where the light is while the record turns beneath it.
    canvas.draw_arc(c, 104, -2.45f, -1.85f, 16, LAMP.with_alpha(0.28f), 4.0f, true);
    canvas.draw_arc(c, 88, -2.35f, -1.95f, 12, LAMP.with_alpha(0.16f), 3.0f, true);
    canvas.draw_arc(c, 112, 0.75f, 1.1f, 10, Color(1, 1, 1, 0.08f), 3.0f, true);
    // The centre label: warm paper for the first record, blue-grey for the second.
    Color label = mode == "a" ? WARM_LABEL : COOL_LABEL;
    smooth_disc(canvas, c, LABEL_RADIUS, label);
    canvas.draw_circle_outline(c, LABEL_RADIUS - 5, label.darkened(0.3f).with_alpha(0.6f), 1.0f, true);
    // Two printed lines on the label, turning with it.
    Vec2 along(std::cos(angle + 1.5708f), std::sin(angle + 1.5708f));
    Vec2 across(-along.y, along.x);
    for (int i = 0; i < 2; ++i) {
        Vec2 mid = c + across * (14.0f + 7.0f * static_cast<float>(i));
        float half = 13.0f - 5.0f * static_cast<float>(i);
        canvas.draw_line(mid - along * half, mid + along * half, label.darkened(0.45f).with_alpha(0.7f), 1.5f, true);
    }
    // The red index line from the spindle outwards, at the platter's angle.
    Vec2 dir(std::cos(angle), std::sin(angle));
    canvas.draw_line(c + dir * 6.0f, c + dir * 35.0f, INDEX_RED, 2.5f, true);
    // The spindle.
    smooth_disc(canvas, c, 5, STEEL);
    smooth_disc(canvas, c + Vec2(-1.2f, -1.2f), 2, Color(1, 1, 1, 0.8f));
}

void RecordView::draw_arm(Canvas& canvas) const
{
    Vec2 tip = arm_tip();
    // The rest post the arm lies on when it is up.
    smooth_disc(canvas, ARM_AT_REST + Vec2(6, 16), 9, Color(0, 0, 0, 0.35f));
    smooth_disc(canvas, ARM_AT_REST + Vec2(2, 12), 9, STEEL_DARK);
    smooth_disc(canvas, ARM_AT_REST + Vec2(2, 12), 5, WOOD_DARK);
    // The pivot's base and the counterweight behind it.
    smooth_disc(canvas, ARM_PIVOT + Vec2(6, 8), 24, Color(0, 0, 0, 0.35f));
    smooth_disc(canvas, ARM_PIVOT, 24, STEEL_DARK);
    smooth_disc(canvas, ARM_PIVOT, 17, STEEL);
    Vec2 back = ARM_PIVOT + (ARM_PIVOT - ARM_ELBOW) * (1.0f / (ARM_PIVOT - ARM_ELBOW).length()) * 30.0f;
    shadowed_line(canvas, ARM_PIVOT, back, STEEL, 5);
    smooth_disc(canvas, back, 11, STEEL_DARK.darkened(0.2f));
    smooth_disc(canvas, back, 7, STEEL_DARK);
    // The tube, bent at its elbow, and the head at its tip.
    shadowed_line(canvas, ARM_PIVOT, ARM_ELBOW, STEEL, 5);
    shadowed_line(canvas, ARM_ELBOW, tip, STEEL, 4.5f);
    canvas.draw_line(ARM_PIVOT + Vec2(-1.5f, 0), ARM_ELBOW + Vec2(-1.5f, 0), Color(1, 1, 1, 0.55f), 1.2f, true);
    smooth_disc(canvas, ARM_ELBOW, 3.5f, STEEL);
    Vec2 d = tip - ARM_ELBOW;
    float len = d.length();
    Vec2 u = len > 0 ? d * (1.0f / len) : Vec2(0, 1);
    Vec2 n(-u.y, u.x);
    Vec2 a = tip - u * 14.0f, b = tip + u * 8.0f;
    std::vector<Vec2> head = {a + n * 8.0f, b + n * 6.0f, b - n * 6.0f, a - n * 8.0f};
    std::vector<Vec2> shadow;
    for (Vec2 p : head)
        shadow.push_back(p + Vec2(5, 7));
    canvas.draw_polygon(shadow, Color(0, 0, 0, 0.35f));
    canvas.draw_polygon(head, STEEL_DARK);
    canvas.draw_polyline(head, STEEL, 1.2f, true, true);
    canvas.draw_line(b - n * 3.0f, b + u * 4.0f - n * 3.0f, BRASS, 2.0f, true); // the stylus' cartridge
    canvas.draw_circle(tip, 2.5f, BRASS);
}

void RecordView::draw_strip(Canvas& canvas) const
{
    // A dark card under the strip, with its rows' rails.
    Rect2 panel = STRIP_PANEL;
    panel.size.y += ROW_STEP * static_cast<float>(rows() - 1);
    canvas.draw_rect(Rect2(panel.position + Vec2(4, 6), panel.size), Color(0, 0, 0, 0.35f), 8);
    canvas.draw_rect(panel, Color::hex("#141b1e"), 8);
    canvas.draw_rect_outline(panel, BRASS.with_alpha(0.35f), 1.0f, 8, true);
    for (int row = 0; row < rows(); ++row) {
        bool melody = row == melody_row();
        for (int beat = 0; beat < BEATS; ++beat) {
            Rect2 r = cell(row, beat);
            if (melody) {
                bool pause = stable && (beat == 4 || beat == 5);
                canvas.draw_rect(r, pause ? PAUSE : MELODY.with_alpha(0.78f), 5);
                if (!pause)
                    canvas.draw_rect(Rect2(r.left() + 3, r.top() + 3, r.w() - 6, 4), Color(1, 1, 1, 0.28f), 2);
                else
                    canvas.draw_rect_outline(r, MELODY.with_alpha(0.35f), 1.0f, 5, true);
            } else {
                canvas.draw_rect(r, KNOCK_CELL, 5);
                canvas.draw_rect_outline(r, Color(1, 1, 1, 0.06f), 1.0f, 5, true);
                int k = knock_beat();
                if (beat == k || beat == k + 1) {
                    Color mark = environment ? KNOCK_GOLD : KNOCK_GREY;
                    canvas.draw_rect(r.grown(-3), mark.with_alpha(mode == "compare" ? 0.35f : 0.85f), 4);
                }
            }
        }
        // Where the passage stands.
        float x = progress_x();
        float top = STRIP_Y + ROW_STEP * static_cast<float>(row) - 4;
        canvas.draw_line(Vec2(x, top), Vec2(x, top + CELL.y + 8), LINE.with_alpha(0.9f), 2.0f, true);
    }
    if (mode == "compare") {
        // Two short knocks and a long one, where the second record now falls.
        float x0 = STRIP_X + BEAT_STEP * static_cast<float>(3 + offset);
        const float at[3] = {0, 23.5f, 47};
        const float width[3] = {7, 7, 19};
        for (int i = 0; i < 3; ++i)
            canvas.draw_rect(Rect2(x0 + at[i], 426, width[i], 18), KNOCK_GOLD, 2);
    }
}

} // namespace qm
