// PaperBlock: paper painted in code. Nothing is random: fibres and stains take their places
// from their index.
#include "campaign/paper_block.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {
namespace {

constexpr Color NOTE_PAPER = Color::hex("#e4d8bc");
constexpr Color SLEEVE_PAPER = Color::hex("#cdb792");
constexpr Color SLIP_PAPER = Color::hex("#e9e1cc");
constexpr Color LETTER_PAPER = Color::hex("#ddd2b6");
constexpr Color TAPE = Color::hex("#d9cfa6");
constexpr Color CARTON = Color::hex("#8a6a45");
constexpr Color CARTON_DARK = Color::hex("#5b4430");
constexpr Color WATER = Color::hex("#8f8a78");

} // namespace

PaperBlock::PaperBlock(Kind k) : kind(k)
{
    set_name("PaperBlock");
    set_mouse_filter(MouseFilter::Ignore);
}

Rect2 PaperBlock::open_corner() const
{
    Vec2 s = size();
    return Rect2(s.x * 0.66f, s.y * 0.6f, s.x * 0.34f, s.y * 0.4f);
}

void PaperBlock::draw(Canvas& canvas)
{
    Color paper = kind == Kind::Sleeve   ? SLEEVE_PAPER
                  : kind == Kind::Slip   ? SLIP_PAPER
                  : kind == Kind::Letter ? LETTER_PAPER
                                         : NOTE_PAPER;
    draw_paper(canvas, paper);
    draw_fibres(canvas);
    if (caught)
        draw_flap(canvas);
}

void PaperBlock::draw_paper(Canvas& canvas, Color paper) const
{
    Vec2 s = size();
    // Its shadow on the desk, then the sheet, a little lighter where the lamp falls.
    canvas.draw_rect(Rect2(Vec2(8, 11), s), Color(0, 0, 0, 0.34f), 4);
    canvas.draw_rect(Rect2(Vec2(), s), paper, 3);
    std::vector<Vec2> lit = {{0, 0}, {s.x * 0.75f, 0}, {s.x * 0.35f, s.y}, {0, s.y}};
    canvas.draw_polygon(lit, Color(1, 0.96f, 0.86f, 0.12f));
    canvas.draw_rect_outline(Rect2(Vec2(), s), paper.darkened(0.25f).with_alpha(0.6f), 1.0f, 3, true);
    switch (kind) {
    case Kind::Note:
    case Kind::Letter: {
        // Folded in three: two creases, each a dark line with a light one beside it.
        for (int i = 1; i <= 2; ++i) {
            float y = s.y * static_cast<float>(i) / 3.0f;
            canvas.draw_line(Vec2(2, y), Vec2(s.x - 2, y + 1.5f), paper.darkened(0.18f).with_alpha(0.8f), 1.2f, true);
            canvas.draw_line(Vec2(2, y + 2), Vec2(s.x - 2, y + 3.5f), Color(1, 1, 1, 0.25f), 1.0f, true);
        }
        // A damp tide mark at the lower edge, from the wet carton.
        std::vector<Vec2> tide;
        for (int k = 0; k <= 16; ++k) {
            float x = s.x * static_cast<float>(k) / 16.0f;
            tide.push_back(Vec2(x, s.y - 16 - 5.0f * std::sin(static_cast<float>(k) * 1.3f) -
                                       3.0f * std::sin(static_cast<float>(k) * 2.9f)));
        }
        canvas.draw_polyline(tide, WATER.with_alpha(0.35f), 2.0f, true);
        break;
    }
    case Kind::Sleeve: {
        // The inner page of a sleeve: the ring worn in by the record, a torn top edge.
        Vec2 c(s.x * 0.62f, s.y * 0.52f);
        float r = std::min(s.x, s.y) * 0.46f;
        canvas.draw_circle_outline(c, r, paper.darkened(0.16f).with_alpha(0.7f), 6.0f, true);
        canvas.draw_circle_outline(c, r * 0.3f, paper.darkened(0.12f).with_alpha(0.5f), 3.0f, true);
        for (int k = 0; k < 14; ++k) {
            float x = s.x * static_cast<float>(k) / 14.0f;
            float d = 3.0f + 3.0f * static_cast<float>((k * 5) % 3);
            canvas.draw_line(Vec2(x, 0), Vec2(x + s.x / 28.0f, d), Color::hex("#1b2226").with_alpha(0.55f), 2.0f, true);
        }
        break;
    }
    case Kind::Slip: {
        // A strip of tape holding the slip to the counter.
        std::vector<Vec2> tape = {
            {s.x * 0.5f - 46, -10}, {s.x * 0.5f + 50, -6}, {s.x * 0.5f + 47, 18}, {s.x * 0.5f - 49, 14}};
        canvas.draw_polygon(tape, TAPE.with_alpha(0.7f));
        // Ruled lines, faint blue, and a red margin.
        for (float y = 58; y < s.y - 16; y += 34)
            canvas.draw_line(Vec2(14, y), Vec2(s.x - 14, y), Color::hex("#7f9aa8").with_alpha(0.28f), 1.0f, true);
        canvas.draw_line(Vec2(34, 8), Vec2(34, s.y - 8), Color::hex("#b0584a").with_alpha(0.35f), 1.0f, true);
        break;
    }
    }
    if (smudged) {
        // The signature: a soft grey bloom where water took the ink, and the pen's dent across it.
        Vec2 at(s.x - 130, s.y - 56);
        for (int i = 0; i < 5; ++i)
            canvas.draw_circle(at + Vec2(14.0f * static_cast<float>(i) - 10, 2.0f * std::sin(static_cast<float>(i))),
                               16.0f - static_cast<float>(i), WATER.with_alpha(0.12f));
        std::vector<Vec2> dent;
        for (int k = 0; k <= 10; ++k)
            dent.push_back(at +
                           Vec2(-20.0f + 9.0f * static_cast<float>(k), 4.0f * std::sin(static_cast<float>(k) * 1.7f)));
        canvas.draw_polyline(dent, Color(1, 1, 1, 0.35f), 1.5f, true);
        for (Vec2& p : dent)
            p += Vec2(0, 1.5f);
        canvas.draw_polyline(dent, paper.darkened(0.22f).with_alpha(0.7f), 1.0f, true);
    }
}

void PaperBlock::draw_fibres(Canvas& canvas) const
{
    Vec2 s = size();
    for (int i = 0; i < 26; ++i) {
        float x = std::fmod(37.0f * static_cast<float>(i) + 11.0f, s.x - 20) + 10;
        float y = std::fmod(53.0f * static_cast<float>(i) + 23.0f, s.y - 20) + 10;
        float len = 6.0f + static_cast<float>((i * 7) % 9);
        float a = 0.4f * static_cast<float>((i * 3) % 7) - 1.2f;
        canvas.draw_line(Vec2(x, y), Vec2(x + std::cos(a) * len, y + std::sin(a) * len),
                         Color(0.35f, 0.28f, 0.2f, 0.09f), 1.0f, true);
    }
}

void PaperBlock::draw_flap(Canvas& canvas) const
{
    Vec2 s = size();
    Rect2 open = open_corner();
    // The carton's folded flap lies over the note from the upper left; its cut edge runs
    // across, leaving only the lower right corner of the paper in the light.
    Vec2 edge_top(s.x + 26, open.top() - 10), edge_bottom(open.left() - 18, s.y + 22);
    std::vector<Vec2> flap = {{-26, -22}, {s.x + 26, -22}, edge_top, edge_bottom, {-26, s.y + 22}};
    std::vector<Vec2> shadow = {edge_top + Vec2(-2, 16), edge_bottom + Vec2(14, 0), edge_bottom, edge_top};
    canvas.draw_polygon(shadow, Color(0, 0, 0, 0.35f));
    std::vector<Vec2> drop;
    for (Vec2 p : flap)
        drop.push_back(p + Vec2(8, 10));
    canvas.draw_polygon(drop, Color(0, 0, 0, 0.3f));
    canvas.draw_polygon(flap, CARTON);
    // The fold along the top, darker and worn; the carton's ridges under its skin.
    std::vector<Vec2> fold = {{-26, -22}, {s.x + 26, -22}, {s.x + 26, 14}, {-26, 10}};
    canvas.draw_polygon(fold, CARTON_DARK.with_alpha(0.55f));
    canvas.draw_line(Vec2(-26, 11), Vec2(s.x + 26, 15), CARTON.lightened(0.2f).with_alpha(0.6f), 1.5f, true);
    for (int i = 0; i < 16; ++i) {
        float y = 30.0f + 18.0f * static_cast<float>(i);
        if (y > s.y + 10)
            break;
        // Each ridge stops at the cut edge.
        float t = (y - edge_top.y) / (edge_bottom.y - edge_top.y);
        float x_end = t <= 0 ? s.x + 20 : edge_top.x + (edge_bottom.x - edge_top.x) * std::min(t, 1.0f) - 6;
        canvas.draw_line(Vec2(-20, y), Vec2(x_end, y + 1), CARTON_DARK.with_alpha(0.16f), 1.2f, true);
    }
    // The wet reaching up from the carton's bottom: darkest at the edge, fading upwards to a
    // wavy tide line, stopped by the cut edge.
    auto edge_x = [&](float y) {
        float t = std::clamp((y - edge_top.y) / (edge_bottom.y - edge_top.y), 0.0f, 1.0f);
        return edge_top.x + (edge_bottom.x - edge_top.x) * t;
    };
    const float wet_top = s.y - 70, bottom = s.y + 22;
    Vec2 wet[4] = {{-26, wet_top}, {edge_x(wet_top), wet_top}, {edge_bottom.x, bottom}, {-26, bottom}};
    Color wet_colors[4] = {CARTON_DARK.with_alpha(0.0f), CARTON_DARK.with_alpha(0.0f), CARTON_DARK.with_alpha(0.5f),
                           CARTON_DARK.with_alpha(0.5f)};
    canvas.draw_polygon(wet, wet_colors);
    std::vector<Vec2> tide;
    for (int k = 0; k <= 20; ++k) {
        float y = wet_top + 26 + 7.0f * std::sin(0.8f * static_cast<float>(k)) + 3.0f * std::sin(2.3f * k);
        float x = -20.0f + 22.0f * static_cast<float>(k);
        if (x > edge_x(y) - 4)
            break;
        tide.push_back(Vec2(x, y));
    }
    canvas.draw_polyline(tide, CARTON_DARK.with_alpha(0.35f), 1.5f, true);
    // Brown packing tape across the flap, its edges a little lifted, and the cut edge's
    // frayed corrugation.
    std::vector<Vec2> tape = {{s.x * 0.20f, -22}, {s.x * 0.31f, -22}, {s.x * 0.20f, s.y + 22}, {s.x * 0.09f, s.y + 22}};
    canvas.draw_polygon(tape, Color::hex("#b08a55").with_alpha(0.55f));
    canvas.draw_line(tape[0], tape[3], Color(1, 1, 1, 0.18f), 1.5f, true);
    canvas.draw_line(tape[1], tape[2], CARTON_DARK.with_alpha(0.4f), 1.5f, true);
    Vec2 along = edge_bottom - edge_top;
    for (int i = 0; i <= 24; ++i) {
        Vec2 p = edge_top + along * (static_cast<float>(i) / 24.0f);
        canvas.draw_line(p, p + Vec2(-5, -3), CARTON.lightened(0.25f).with_alpha(0.7f), 1.5f, true);
    }
    canvas.draw_line(edge_top, edge_bottom, CARTON_DARK, 2.5f, true);
}

} // namespace qm
