// The chapter painter's counter views: the wet parcel on the bench (its cord, its flaps and
// what it held), the old photo turning over, and the paper under the note's and the
// receipt's words.
#include "chapter/painter/rain_art.h"

#include "chapter/counter_lines.h"
#include "chapter/painter/object_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

constexpr Color CORD = Color::hex("#cdb68a");
constexpr Color CORD_SHADE = Color::hex("#6f5a3d");
constexpr Color CORD_LIGHT = Color::hex("#ecdcb4");
constexpr Color PAPER_INSIDE{1.0f, 0.97f, 0.9f, 1.0f};
constexpr Color CREASE = Color::hex("#6b5a42");
constexpr Color WARNING_INK = Color::hex("#8a3b2c");
constexpr Color BOX_WOOD = Color::hex("#7c4f35");
constexpr Color BRASS = Color::hex("#c39554");
constexpr Color WET = Color::hex("#4d4233");
constexpr Color LAMP{1.0f, 0.86f, 0.62f, 1.0f};

constexpr Vec2 RECORD_AT{426, 391};
constexpr float RECORD_RADIUS = 111.0f;
constexpr Vec2 CORD_CROSS{610, 342};
constexpr Vec2 KNOT_AT{620, 335};
constexpr Vec2 WARNING_AT{270, 523};
constexpr Vec2 NOTE_LINE_ONE{813, 558}, NOTE_LINE_TWO{813, 582};

Color black(float alpha) { return Color(0, 0, 0, alpha); }

} // namespace

// ---- the parcel -------------------------------------------------------------------------------

void RainArt::parcel_foreground()
{
    const RainChapter& c = *pass_;
    const bool opened = c.model.has("parcel");
    const int step = c.model.parcel_step;
    const float open = ObjectShapes::parcel_open(c.motion, c.phase, opened, step, c.parcel_pull);
    const Rect2 paper = PAPER_RECT;

    // The lamp's warm pool on the bench, then the paper's shadow and its wet rim.
    lamp_pool(paper.center() + Vec2(0, 20), Vec2(520, 260), 0.03f, LAMP);
    canvas_->draw_rect(Rect2(paper.position + Vec2(10, 14), paper.size), black(0.34f));
    canvas_->draw_rect(paper.grown(4), WET.with_alpha(0.55f));
    // The inside of the wrapping paper, its reverse side, lighter than its wet outside, and
    // what it held.
    if (!WRAP.is_empty()) {
        TextureDraw reverse;
        reverse.source = WRAP.region;
        reverse.modulate = PAPER_INSIDE;
        reverse.flip_h = reverse.flip_v = true;
        canvas_->draw_texture(WRAP.texture, paper, reverse);
    } else {
        canvas_->draw_rect(paper, PAPER * PAPER_INSIDE);
    }
    for (int k = 1; k < 4; ++k) {
        float y = paper.top() + paper.h() * static_cast<float>(k) / 4.0f;
        line(Vec2(paper.left() + 6, y), Vec2(paper.right() - 6, y + 3), CREASE.with_alpha(0.12f), 2.0f);
    }
    if (open > 0.0f)
        parcel_contents();

    // The two flaps, folding back from the middle to the paper's edges.
    const auto left = ObjectShapes::left_flap(open);
    const auto right = ObjectShapes::right_flap(open);
    if (open > 0.0f) {
        // Each lifted flap throws its shadow onto what lies under it.
        const Vec2 left_shadow[4] = {left[0], left[1] + Vec2(14, 6), left[2] + Vec2(14, 0), left[3]};
        const Vec2 right_shadow[4] = {right[0] - Vec2(14, -6), right[1], right[2], right[3] - Vec2(14, 0)};
        poly(left_shadow, black(0.22f * std::min(1.0f, open * 4.0f)));
        poly(right_shadow, black(0.22f * std::min(1.0f, open * 4.0f)));
    }
    paper_fold(left, 0.92f);
    paper_fold(right, 0.82f);
    // The flaps' folded edges catch the lamp.
    line(left[1], left[2], CORD_LIGHT.with_alpha(0.5f), 2.0f);
    line(right[0], right[3], PAPER.darkened(0.45f).with_alpha(0.6f), 2.0f);

    // Creases of the wet paper, fading as the flaps open.
    if (open < 0.5f) {
        const Color crease = CREASE.with_alpha(0.45f * (1.0f - 2.0f * open));
        const Vec2 middle(ObjectShapes::FLAPS_MEET_X, 394);
        line(Vec2(266, 247), middle - Vec2(30, 14), crease, 2.0f);
        line(Vec2(962, 247), middle + Vec2(30, -14), crease, 2.0f);
        line(Vec2(266, 542), middle - Vec2(30, -14), crease, 2.0f);
        line(Vec2(962, 542), middle + Vec2(30, 14), crease, 2.0f);
    }

    if (!opened && step <= 1)
        parcel_cord(step);
    if (!opened && step == 2) {
        slack_cord();
        // The top edge, loosened, lifts off the flaps (and goes with them as they open).
        const float shown = 1.0f - open;
        const Vec2 lifted[4] = {{260, 231}, {608, 231}, {608, 246}, {569, 255}};
        poly(lifted, CORD_LIGHT.with_alpha(0.75f * shown));
        line(Vec2(260, 231), Vec2(569, 255), CORD_SHADE.with_alpha(0.6f * shown), 2.0f);
    }
    if (opened)
        note_card();
}

void RainArt::parcel_contents()
{
    // The first record, the old photo and the wooden box lie on their hotspots.
    disc(RECORD_AT, RECORD_RADIUS);
    canvas_->draw_circle_outline(RECORD_AT, RECORD_RADIUS - 1, Color::hex("#2c3a40"), 2.0f, false);
    photo(RainGeometry::PARCEL_PHOTO);

    const Rect2 box = RainGeometry::PARCEL_BOX;
    wood(box, BOX_WOOD);
    // Its lid seam, the small face plate and a brass clasp.
    line(Vec2(box.left() + 4, box.top() + 34), Vec2(box.right() - 6, box.top() + 34), BOX_WOOD.darkened(0.45f), 2.0f);
    const Rect2 plate(box.left() + 30, box.top() + 52, box.w() - 62, 62);
    canvas_->draw_rect(plate, BOX_WOOD.lightened(0.12f));
    canvas_->draw_rect_outline(plate, BOX_WOOD.darkened(0.4f), 2.0f);
    for (int k = 1; k < 4; ++k)
        line(Vec2(plate.left() + 6, plate.top() + 15.0f * static_cast<float>(k)),
             Vec2(plate.right() - 6, plate.top() + 15.0f * static_cast<float>(k)), BOX_WOOD.darkened(0.2f), 2.0f);
    canvas_->draw_rect(Rect2(box.center().x - 9, box.top() + 26, 18, 14), BRASS);
    canvas_->draw_rect(Rect2(box.center().x - 9, box.top() + 38, 18, 2), BRASS.darkened(0.5f));
}

void RainArt::parcel_cord(int step)
{
    const RainChapter& c = *pass_;
    const float p = ObjectShapes::cord_pull(c.motion, c.phase, c.parcel_pull);
    const Rect2 paper = PAPER_RECT;
    auto cord = [this](Vec2 from, Vec2 to) {
        line(from + Vec2(2, 3), to + Vec2(2, 3), black(0.3f), 5.0f);
        line(from, to, CORD, 5.0f);
        line(from - Vec2(0, 1), to - Vec2(0, 1), CORD_LIGHT.with_alpha(0.6f), 2.0f);
    };
    // The cord crosses the paper both ways.
    cord(Vec2(CORD_CROSS.x, paper.top()), Vec2(CORD_CROSS.x, paper.bottom()));
    cord(Vec2(paper.left(), CORD_CROSS.y), Vec2(paper.right(), CORD_CROSS.y));
    // The ring round the crossing, widening as it is pulled.
    const float ring = ObjectShapes::cord_ring_radius(p);
    canvas_->draw_arc(CORD_CROSS + Vec2(2, 3), ring, 0.0f, 2.0f * PI, 24, black(0.3f), 4.0f, false);
    canvas_->draw_arc(CORD_CROSS, ring, 0.0f, 2.0f * PI, 24, CORD, 4.0f, false);
    canvas_->draw_arc(CORD_CROSS, ring, -2.6f, -0.9f, 10, CORD_LIGHT, 2.0f, false);
    // The knot.
    canvas_->draw_circle(KNOT_AT + Vec2(2, 3), 12.0f, black(0.3f));
    canvas_->draw_circle_outline(KNOT_AT, 12.0f, CORD_SHADE, 5.0f, false);
    canvas_->draw_circle_outline(KNOT_AT, 9.0f, CORD, 3.0f, false);
    // The loose end, pulled right at the first step and down at the second, frayed at its tip.
    const Vec2 tail = ObjectShapes::cord_tail(step, p);
    cord(CORD_CROSS, tail);
    const Vec2 along = (tail - CORD_CROSS).normalized();
    const Vec2 across(-along.y, along.x);
    for (int k = -1; k <= 1; ++k)
        line(tail, tail + along * 9.0f + across * (4.0f * static_cast<float>(k)), CORD_LIGHT, 2.0f);
    // The printed warning on the outer paper, under a stamped frame.
    canvas_->draw_rect_outline(Rect2(WARNING_AT + Vec2(-8, -24), Vec2(90, 32)), WARNING_INK.with_alpha(0.55f), 2.0f);
    text(WARNING_AT, "小心受潮", 18, WARNING_INK);
}

void RainArt::slack_cord()
{
    // The cord lies slack at the table's edge, coiled.
    line(Vec2(810, 583), Vec2(995, 574), black(0.3f), 5.0f);
    line(Vec2(808, 580), Vec2(993, 571), CORD, 5.0f);
    const Vec2 coil(865, 573);
    canvas_->draw_circle_outline(coil + Vec2(2, 3), 28.0f, black(0.3f), 5.0f, false);
    canvas_->draw_circle_outline(coil, 28.0f, CORD, 5.0f, false);
    canvas_->draw_circle_outline(coil + Vec2(4, -2), 20.0f, CORD_SHADE, 3.0f, false);
    canvas_->draw_arc(coil, 28.0f, -2.6f, -1.2f, 8, CORD_LIGHT, 2.0f, false);
}

void RainArt::note_card()
{
    const Rect2 card = RainGeometry::NOTE_CARD;
    canvas_->draw_rect(Rect2(card.position + Vec2(6, 8), card.size), black(0.3f));
    panel(card, PAPER);
    line(Vec2(card.left(), card.top() + 1), Vec2(card.right(), card.top() + 1), Color(1, 1, 1, 0.25f), 2.0f);
    line(Vec2(card.left() + 8, card.top() + 36), Vec2(card.right() - 10, card.top() + 36), PAPER.darkened(0.15f), 2.0f);
    auto [first, second] = ObjectShapes::note_lines(counter_lines::LETTER_FIRST);
    text(NOTE_LINE_ONE, first, 17, INK);
    if (!second.empty())
        text(NOTE_LINE_TWO, second, 17, INK);
}

// ---- the photo and the papers ----------------------------------------------------------------------

void RainArt::photo_foreground()
{
    const RainChapter& c = *pass_;
    lamp_pool(RainGeometry::PHOTO_RECT.center(), Vec2(360, 260), 0.025f, LAMP);
    // The photo narrows to its edge and widens again; its side changes at the commit.
    photo(ObjectShapes::photo_frame(c.motion, c.phase));
}

void RainArt::letter_foreground()
{
    const Rect2 paper = RainGeometry::LETTER_PAPER;
    lamp_pool(paper.center(), Vec2(520, 300), 0.025f, LAMP);
    canvas_->draw_rect(Rect2(paper.position + Vec2(9, 12), paper.size), black(0.32f));
    panel(paper, PAPER);
    // A faint printed frame on the receipt; the note is a plain sheet. Both keep their fold
    // across the middle.
    if (mode == "ledger") {
        canvas_->draw_rect_outline(paper.grown(-22), PAPER.darkened(0.22f), 2.0f);
        canvas_->draw_rect_outline(paper.grown(-28), PAPER.darkened(0.12f), 2.0f);
    }
    line(Vec2(paper.left(), paper.center().y), Vec2(paper.right(), paper.center().y), PAPER.darkened(0.16f), 2.0f);
    line(Vec2(paper.left(), paper.center().y + 2), Vec2(paper.right(), paper.center().y + 2), Color(1, 1, 1, 0.16f),
         2.0f);
    line(Vec2(paper.left(), paper.top() + 1), Vec2(paper.right(), paper.top() + 1), Color(1, 1, 1, 0.25f), 2.0f);
    line(Vec2(paper.left(), paper.bottom() - 1), Vec2(paper.right(), paper.bottom() - 1), black(0.2f), 2.0f);
    // A water stain in the lower right corner, ring by ring.
    const Vec2 stain(paper.right() - 110, paper.bottom() - 80);
    for (int k = 0; k < 3; ++k)
        canvas_->draw_circle_outline(stain, 34.0f + 9.0f * static_cast<float>(k),
                                     PAPER.darkened(0.12f + 0.04f * static_cast<float>(k)).with_alpha(0.5f), 2.0f,
                                     false);
}

} // namespace qm
