// The chapter painter's record views: the repair bench (the glued seams and their scraper,
// then the pieces on the mat and in the tray with the seam loupe and the trial spin's
// stylus), the turntable (the first record or the repaired second one, the tonearm, the
// speed scale, the two sleeves and the repair clip's knocks) and the filing and ending
// (the record sliding into its sleeve, the kept memory and the pickup tag's two sides).
#include "chapter/painter/rain_art.h"

#include "chapter/painter/record_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/draw/canvas.h"
#include "models/late/climax.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

using RS = RecordShapes;

constexpr float PI = std::numbers::pi_v<float>;
// A third of a full turn, 120 degrees, is how far repair_tray() swings a piece during one rotate
// motion.
constexpr float THIRD_TURN = 2.0f * PI / 3.0f;

// The record's two sides, and what is drawn on them.
constexpr Color DARK_SIDE = Color::hex("#1e353d");
constexpr Color LIGHT_SIDE = Color::hex("#80552f");
constexpr Color GHOST{0.15f, 0.24f, 0.25f, 0.42f};
constexpr Color LOOSE_GROOVE{0.72f, 0.78f, 0.7f, 0.6f};
constexpr Color PLACED_GROOVE = Color::hex("#b1b7a0");
constexpr Color MAT = Color::hex("#0e1618");
constexpr Color MAT_RIM = Color::hex("#2b3b37");
constexpr Color GLUE{0.93f, 0.88f, 0.7f, 0.78f};
constexpr Color LOUPE_PANEL = Color::hex("#0c1416");
constexpr Color LOUPE_BORDER = Color::hex("#6f8f7e");
constexpr Color LOUPE_LINE{0.84f, 0.88f, 0.8f, 0.9f};
constexpr Color BLADE = Color::hex("#9aa3a3");
constexpr Color BLADE_EDGE = Color::hex("#d8dedb");
constexpr Color HANDLE = Color::hex("#7a4a2c");
constexpr Color COPPER = Color::hex("#c07a45");
constexpr Color CARD_INK = Color::hex("#2a2118");
constexpr Color TAG_BACK = Color::hex("#c7c0a5");
constexpr Color BOX_WOOD = Color::hex("#7c4f35");
constexpr Color SEAL_BROWN = Color::hex("#6b4630");
constexpr Color PLINTH = Color::hex("#6e472d");
constexpr Color DECK_DARK = Color::hex("#15110f");
constexpr Color LABEL_PALE = Color::hex("#d8ccb0");
constexpr Color SLEEVE_CARD = Color::hex("#8e957c");

Color black(float alpha) { return Color(0, 0, 0, alpha); }

// Angles are in radians and y grows downwards, so 0 points right, a quarter turn points down and
// -PI / 2 points to the top of the record.
Vec2 at_angle(Vec2 c, float radius, float angle) { return c + Vec2(std::cos(angle), std::sin(angle)) * radius; }

// Pieces 0 to 2 belong to the dark side and 3 to 5 to the light one. A negative id would also come
// out dark, so callers sort out empty slots first.
Color material(int id) { return id < 3 ? DARK_SIDE : LIGHT_SIDE; }

} // namespace

// ---- the pieces of the second record -------------------------------------------------------

void RainArt::groove_line(std::span<const Vec2> points, Color color, float width)
{
    if (canvas_)
        canvas_->draw_polyline(points, color, width, false, false);
}

// Draws a wedge about `c`, with `steps` giving how far the piece has been turned. A ghost stops
// after its fill and outline, without shadow, sheen or grooves, and so reads as a gap rather than
// a piece.
void RainArt::sector(Vec2 c, float r, int id, int steps, bool ghost)
{
    // An id that is no piece draws nothing, which also keeps it away from piece_start().
    if (!canvas_ || !RS::is_piece(id))
        return;
    const RS::Wedge w = RS::wedge(c, r, RS::piece_start(id, steps));
    if (!ghost) {
        // A loose piece lies on the felt and throws a small shadow.
        RS::Wedge shadow = w;
        // The shadow is a shifted copy of the finished wedge, so it keeps the exact shape at
        // whatever angle the piece lies.
        for (Vec2& p : shadow)
            p += Vec2(4, 6);
        canvas_->draw_polygon(shadow, black(0.3f));
    }
    canvas_->draw_polygon(w, ghost ? GHOST : material(id));
    canvas_->draw_polyline(w, GOLD.faded(0.22f), 4.0f, false, true);
    if (ghost)
        return;
    // A sheen across the middle of the piece, the way the lamp catches shellac.
    const float mid = static_cast<float>(RS::piece_start(id, steps)) + PI / 6.0f;
    // The arc covers 0.44 radians, about 25 degrees, and reaches further back than forward from
    // the middle, so the gleam sits off centre. It follows the piece's own turn because it is
    // measured from piece_start().
    canvas_->draw_arc(c, r * 0.9f, mid - 0.34f, mid + 0.1f, 8, Color(1, 0.92f, 0.78f, 0.1f), 3.0f, false);
    for (int g = 0; g < RainGeometry::GROOVES; ++g)
        groove_line(RS::loose_groove(c, r, id, steps, g), LOOSE_GROOVE, 4.0f);
}

// Here the slot decides where the wedge lies, while the piece id decides its colour and, with its
// rotation, the grooves. A piece in the wrong slot or turned wrongly therefore fills the gap, but
// carries its own groove pattern there.
void RainArt::placed_sector(Vec2 c, float r, int slot, int id)
{
    if (!canvas_ || !pass_)
        return;
    // For an empty slot the slot number stands in for the piece number with no turns, so the ghost
    // takes the slot's place on the base. repair_foreground() draws its gaps by the same
    // convention.
    if (!RS::is_piece(id)) {
        // An empty slot, also in a save that calls the record repaired with a gap in it.
        sector(c, r, slot, 0, true);
        return;
    }
    const RS::Wedge w = RS::wedge(c, r, RainGeometry::seam_angle(slot));
    canvas_->draw_polygon(w, material(id));
    canvas_->draw_polyline(w, black(0.3f), 2.0f, false, true);
    const int rotation = RS::rotation_of(pass_->model, id);
    for (int g = 0; g < RainGeometry::GROOVES; ++g)
        groove_line(RS::placed_groove(c, r, slot, id, rotation, g), PLACED_GROOVE, 2.0f);
}

// Shows the grooves on both sides of one seam enlarged next to each other, so that a mismatch can
// be seen. It reads the pieces from the model each time it is drawn and keeps no copy.
void RainArt::seam_loupe()
{
    if (!canvas_ || !pass_)
        return;
    const RainState& model = pass_->model;
    canvas_->draw_rect(Rect2(RS::LOUPE.position + Vec2(5, 7), RS::LOUPE.size), black(0.35f));
    canvas_->draw_rect(RS::LOUPE, LOUPE_PANEL);
    canvas_->draw_rect_outline(RS::LOUPE, LOUPE_BORDER, 2.0f, 0.0f, false);
    // Clamping keeps the index usable for the slot arithmetic and seam_angle(): a value below 0
    // shows seam 0 and one above 5 shows seam 5.
    const int seam = std::clamp(pass_->inspected_seam, 0, 5);
    for (int side = 0; side < 2; ++side) {
        // Seam n lies between slot n - 1 and slot n. Adding 5 before the remainder steps back by
        // one without going negative: seam 3 gives slots 2 and 3, and seam 0 gives slots 5 and 0.
        const int slot = side == 0 ? (seam + 5) % 6 : seam;
        const int id = RS::piece_in(model, slot);
        // With no piece on this side its half stays blank, while the other half is still drawn.
        if (id < 0)
            continue;
        // The side's own material faintly behind its lines.
        canvas_->draw_rect(Rect2(101.0f + RS::LOUPE_HALF * static_cast<float>(side), 236, RS::LOUPE_HALF, 59),
                           material(id).with_alpha(0.45f));
        const int rotation = RS::rotation_of(model, id);
        for (int g = 0; g < RainGeometry::GROOVES; ++g) {
            std::array<Vec2, RS::LOUPE_POINTS> line_points;
            for (int n = 0; n < RS::LOUPE_POINTS; ++n)
                line_points[static_cast<std::size_t>(n)] = RS::loupe_point(seam, side, slot, id, rotation, g, n);
            groove_line(line_points, LOUPE_LINE, 2.0f);
        }
    }
    line(Vec2(RS::LOUPE_CENTRE_X, 233), Vec2(RS::LOUPE_CENTRE_X, 298), GOLD.faded(0.4f), 2.0f);
    // The ring marks on the record itself the seam that the loupe is showing. It uses the clamped
    // index, so the two agree even when inspected_seam is out of range.
    const Vec2 ring = at_angle(RS::RECORD_CENTER, RS::LOUPE_RING_REACH,
                               static_cast<float>(RainGeometry::seam_angle(seam)));
    canvas_->draw_circle_outline(ring, 13.0f, GOLD, 2.0f, false);
}

// ---- the repair bench ------------------------------------------------------------------------

void RainArt::repair_foreground()
{
    // Paints from the felt upwards: mat, pieces, spindle, stylus and the mark of the tried seam,
    // then the tools of the current stage. Before loosening those are the glue and scraper;
    // afterwards they are the loupe, until the repair is done, and the tray. The helpers without a
    // check of their own rely on this one.
    if (!canvas_ || !pass_)
        return;
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const bool loosened = model.has("loosened"), repaired = model.has("repaired");
    const Vec2 centre = RS::RECORD_CENTER;

    // The mat: a shadow, a felt rim and the dark felt the record lies on.
    canvas_->draw_circle(centre + Vec2(6, 10), RS::MAT_RADIUS, black(0.35f));
    // The rim is a disc 4 pixels larger, painted first, so the felt laid over it leaves a 4 pixel
    // ring.
    canvas_->draw_circle(centre, RS::MAT_RADIUS + 4, MAT_RIM);
    canvas_->draw_circle(centre, RS::MAT_RADIUS, MAT);
    canvas_->draw_circle_outline(centre, RS::MAT_RADIUS - 6, Color(1, 1, 1, 0.04f), 2.0f, false);
    // The jig's guide rings on the felt, where the record's grooves will lie.
    for (float ring = 52; ring < RS::PIECE_RADIUS; ring += 18)
        canvas_->draw_circle_outline(centre, ring, Color(0.7f, 0.8f, 0.74f, 0.06f), 2.0f, false);

    // A piece being dragged off the base leaves its slot a ghost under the pointer.
    const int dragged = c.dragging && RS::is_piece(c.held_piece) ? c.held_piece : -1;
    // `dragged` is -1 when no valid piece is held. Empty slots are caught by the test for a
    // negative id, so both cases end in a ghost and a piece in hand is not shown in its slot as
    // well.
    for (int slot = 0; slot < 6; ++slot) {
        const int id = RS::piece_in(model, slot);
        if (id < 0 || id == dragged)
            sector(centre, RS::PIECE_RADIUS, slot, 0, true);
        else
            placed_sector(centre, RS::PIECE_RADIUS, slot, id);
    }
    // The spindle and a label of old paper once the record is whole.
    if (repaired)
        canvas_->draw_circle(centre, 27.0f, LABEL_PALE);
    // The spindle comes after the label, which would otherwise cover it on the finished record.
    canvas_->draw_circle(centre, 5.0f, INK);
    canvas_->draw_circle(centre + Vec2(-1, -1), 2.0f, Color(1, 1, 1, 0.25f));

    if (c.motion == "test_record" || c.motion == "record_jam")
        repair_stylus();
    // The mark needs a seam from 0 to 5 and is shown while the pieces are loose and the record is
    // not yet repaired; another value of trial_seam leaves it out.
    if (c.trial_seam >= 0 && c.trial_seam < 6 && loosened && !repaired) {
        const Vec2 at = at_angle(centre, RS::JAM_RING_REACH,
                                 static_cast<float>(RainGeometry::seam_angle(c.trial_seam)));
        canvas_->draw_circle_outline(at, 10.0f, GOLD, 3.0f, false);
    }

    if (!loosened) {
        repair_glue();
        // The scraper rests unless something moves it. In the glue motion it travels one full
        // circle from the right-hand side, so phase 0.25 puts it straight below the centre. While
        // the player cleans by dragging it follows the pointer, and the motion wins if both apply.
        Vec2 tip = RS::SCRAPER_REST;
        if (c.motion == "glue")
            tip = at_angle(centre, RS::SCRAPER_CIRCLE, 2.0f * PI * static_cast<float>(c.phase));
        else if (c.cleaning && c.dragging)
            tip = c.drag_position;
        scraper(tip);
        return;
    }
    if (!repaired)
        seam_loupe();
    // The tray is drawn after the repair too. It leaves out pieces that are on the base, so it has
    // none to show once the record is whole.
    repair_tray();
}

// Keeps two views of a seam in step: the glue still on it and the bare stretch scraped out of it.
// Both come from the same clean_trace pair, whose two values are distances from the record's
// centre along the seam.
void RainArt::repair_glue()
{
    const RainChapter& c = *pass_;
    for (int i = 0; i < 6; ++i) {
        // A seam marked clean needs neither glue nor hairline, whatever its trace says.
        if (c.model.clean_seams[static_cast<std::size_t>(i)])
            continue;
        const float a = static_cast<float>(RainGeometry::seam_angle(i));
        const auto& trace = c.clean_trace[static_cast<std::size_t>(i)];
        // Scraping can leave glue at either end of the seam, so the remainder comes back as a list
        // of spans, and `count` says how many of them are valid.
        const RS::GlueSpans left = RS::glue_left(trace[0], trace[1]);
        for (int k = 0; k < left.count; ++k) {
            const auto [from, to] = left.spans[static_cast<std::size_t>(k)];
            // Old glue: a dark bead under a pale crust.
            line(at_angle(RS::RECORD_CENTER, from, a) + Vec2(1, 2), at_angle(RS::RECORD_CENTER, to, a) + Vec2(1, 2),
                 Color(0.25f, 0.18f, 0.08f, 0.6f), 5.0f);
            line(at_angle(RS::RECORD_CENTER, from, a), at_angle(RS::RECORD_CENTER, to, a), GLUE, 5.0f);
        }
        // Where it has been scraped the seam shows as a bare dark hairline.
        if (trace[1] - trace[0] > RS::SCRAPED_MIN_SPAN) {
            // The scraped stretch is cut to the range the glue occupied. If the trace lies wholly
            // outside it, `lo` is not below `hi` and no line is drawn.
            const float lo = std::max(RS::GLUE_FROM, static_cast<float>(trace[0]));
            const float hi = std::min(RS::GLUE_TO, static_cast<float>(trace[1]));
            if (hi > lo)
                line(at_angle(RS::RECORD_CENTER, lo, a), at_angle(RS::RECORD_CENTER, hi, a), black(0.55f), 2.0f);
        }
    }
}

// `tip` is the blade's working point and the other points are offsets from it. The tool can
// therefore be moved by changing one position, and its edge stays exactly where the pointer is.
void RainArt::scraper(Vec2 tip)
{
    const Vec2 blade[] = {tip, tip + Vec2(71, -22), tip + Vec2(99, -17), tip + Vec2(35, 9)};
    Vec2 shadow[4];
    // The shadow repeats the blade's corners 4 right and 7 down. It is filled first so that the
    // steel covers most of it.
    for (int k = 0; k < 4; ++k)
        shadow[k] = blade[k] + Vec2(4, 7);
    poly(shadow, black(0.32f));
    poly(blade, BLADE);
    line(tip, tip + Vec2(35, 9), BLADE_EDGE, 2.0f);
    line(tip + Vec2(71, -22), tip + Vec2(99, -17), BLADE.darkened(0.35f), 2.0f);
    // The wooden handle with a brass ferrule where it grips the blade.
    const Rect2 handle(tip + Vec2(72, -25), Vec2(58, 18));
    canvas_->draw_rect(Rect2(handle.position + Vec2(4, 6), handle.size), black(0.3f));
    canvas_->draw_rect(handle, HANDLE);
    canvas_->draw_rect(Rect2(handle.left(), handle.top(), handle.w(), 3), HANDLE.lightened(0.25f));
    canvas_->draw_rect(Rect2(handle.left(), handle.bottom() - 3, handle.w(), 3), HANDLE.darkened(0.35f));
    canvas_->draw_rect(Rect2(handle.left(), handle.top(), 6, handle.h()), Color::hex("#c39554"));
    line(handle.position + Vec2(16, 8), handle.position + Vec2(44, 9), HANDLE.darkened(0.3f), 2.0f);
}

// Tip and track are computed from the same motion, phase and trial seam, so the gold arc keeps
// pace with the needle. The arc starts at the top of the record and grows with the turn.
void RainArt::repair_stylus()
{
    const RainChapter& c = *pass_;
    const Vec2 tip = RS::stylus_tip(c.motion, c.phase, c.trial_seam);
    // The track it has read so far, a faint gold arc behind the tip.
    const float turned = RS::stylus_turn(c.motion, c.phase, c.trial_seam);
    // A turn of 0.05 radians or less is too short to show as an arc. Above that the number of
    // segments grows with the length, at least 2: a quarter turn gets 18 and a full one 75.
    if (turned > 0.05f)
        canvas_->draw_arc(RS::RECORD_CENTER, RS::STYLUS_REACH, -PI / 2.0f, -PI / 2.0f + turned,
                          std::max(2, static_cast<int>(turned * 12.0f)), GOLD.faded(0.3f), 2.0f, false);
    line(tip + Vec2(3, 4), tip + Vec2(36, -28), black(0.35f), 3.0f);
    line(tip, tip + Vec2(33, -32), PAPER, 3.0f);
    canvas_->draw_circle(tip, 4.0f, GOLD);
}

// Draws the pieces that are not on the base, and the held piece last so that it passes over the
// others.
void RainArt::repair_tray()
{
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    for (int i = 0; i < 6; ++i) {
        // `model.pieces` holds the ids that lie on the base, in whichever slot, so a piece found
        // there has left the tray.
        if (std::find(model.pieces.begin(), model.pieces.end(), i) != model.pieces.end())
            continue;
        // The held piece is painted after the loop at the pointer; without this skip it would
        // appear twice.
        if (c.dragging && c.held_piece == i)
            continue;
        const Vec2 at = RainGeometry::tray_center(i);
        const int steps = RS::rotation_of(model, i);
        // A faint recess where the piece rests.
        canvas_->draw_circle(at, 6.0f, black(0.3f));
        // To turn a piece about its own point the transform carries the tray position and the
        // angle, and the wedge is drawn at the origin. At phase 0.5 it stands 60 degrees past the
        // angle given by `steps`. The reset afterwards keeps the outline and the following pieces
        // in plain coordinates.
        if (c.motion == "rotate" && c.selected_piece == i) {
            set_art_transform(at, static_cast<float>(c.phase) * THIRD_TURN);
            sector(Vec2(), RS::TRAY_RADIUS, i, steps);
            set_art_transform(Vec2());
        } else {
            sector(at, RS::TRAY_RADIUS, i, steps);
        }
        if (c.selected_piece == i) {
            // The outline of the selection, with a thin under-stroke so it reads on either side.
            RS::Wedge outline = RS::wedge(at, RS::TRAY_OUTLINE_RADIUS, RS::piece_start(i, steps));
            canvas_->draw_polyline(outline, black(0.4f), 5.0f, false, true);
            canvas_->draw_polyline(outline, GOLD.faded(0.75f), 3.0f, false, true);
        }
    }
    // `from_base` tells whether the piece was picked up from the record or the tray, which
    // drag_grab() needs to find the offset between pointer and wedge centre. Subtracting it keeps
    // the grabbed spot under the pointer. The piece takes the tray's size in both cases.
    if (c.dragging && RS::is_piece(c.held_piece)) {
        const int id = c.held_piece;
        const bool from_base = std::find(model.pieces.begin(), model.pieces.end(), id) != model.pieces.end();
        const Vec2 at = c.drag_position - RS::drag_grab(id, from_base, c.held_from);
        sector(at, RS::TRAY_RADIUS, id, RS::rotation_of(model, id));
    }
}

// ---- the turntable ------------------------------------------------------------------------------

void RainArt::player_foreground()
{
    // The layers follow the real object: plinth, platter, record, then the tonearm, which has to
    // pass over the record. The controls and the things beside the deck come last.
    if (!canvas_ || !pass_)
        return;
    const RainChapter& c = *pass_;
    // The plinth and its deck.
    wood(Rect2(153, 220, 644, 337), PLINTH);
    canvas_->draw_rect(Rect2(169, 235, 613, 306), DECK_DARK);
    canvas_->draw_rect_outline(Rect2(169, 235, 613, 306), Color(1, 0.9f, 0.7f, 0.1f), 2.0f, 0.0f, false);
    // The platter's rim under the record, and the speed knob's little brass plate.
    canvas_->draw_circle(RS::PLATTER + Vec2(4, 7), 146.0f, black(0.4f));
    canvas_->draw_circle(RS::PLATTER, 146.0f, Color::hex("#2e2a26"));
    canvas_->draw_circle_outline(RS::PLATTER, 144.0f, Color(1, 0.9f, 0.7f, 0.14f), 2.0f, false);
    // Thirty-six dots stand PI / 18, or 10 degrees, apart. At radius 142 they stay inside the
    // platter's rim of 146.
    for (int k = 0; k < 36; ++k) {
        // The platter's strobe dots round its edge.
        const Vec2 dot = at_angle(RS::PLATTER, 142.0f, static_cast<float>(k) * PI / 18.0f);
        canvas_->draw_rect(Rect2(dot - Vec2(1, 1), Vec2(2, 2)), Color(0.8f, 0.75f, 0.6f, 0.3f));
    }
    // Its rubber mat, ringed, and the spindle a lifted record shows.
    for (int k = 0; k < 5; ++k)
        canvas_->draw_circle_outline(RS::PLATTER, 40.0f + 22.0f * static_cast<float>(k), black(0.22f), 2.0f, false);
    canvas_->draw_circle(RS::PLATTER, 6.0f, Color::hex("#8d8a80"));
    canvas_->draw_circle(RS::PLATTER + Vec2(-1, -1), 2.5f, Color::hex("#d8d4c8"));
    canvas_->draw_rect(Rect2(203, 505, 46, 24), Color::hex("#8a6a3a"));
    canvas_->draw_circle(Vec2(226, 517), 7.0f, Color::hex("#c39554"));
    canvas_->draw_circle(Vec2(226, 517), 3.0f, Color::hex("#5e4420"));

    player_record(RS::lift(c.motion, c.phase));
    tonearm();
    // The speed control belongs to the repaired record, number 2, so it is hidden while the first
    // one is selected.
    if (c.selected_record == 2)
        speed_scale();
    // The box and the repair card take up the same area to the right of the deck, so just one of
    // the two may be drawn.
    if (c.model.has("repaired")) {
        record_sleeves();
        repair_clip();
    } else {
        box_picture();
    }
}

// `lift` runs from lying on the platter at 0 to fully raised at 1 and governs position, size, tilt
// and shadow together.
void RainArt::player_record(float lift)
{
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    // While listening the angle follows the clock. Otherwise it depends on the lift alone,
    // reaching -0.12 radians, a tilt of about 7 degrees, at the top.
    float angle = c.listening ? static_cast<float>(time) * RS::TURN_RATE : -0.12f * lift;
    const Vec2 at = RS::PLATTER + RS::LIFT_REACH * lift;
    // At full lift the record is 8 percent larger. Its shadow has then moved 70 percent of the way
    // and faded from 0.35 to 0.2, and the widening distance between the two is what makes the disc
    // look raised.
    const float grow = 1.0f + 0.08f * lift;
    // Its shadow stays on the platter while it lifts, softer the higher it is.
    canvas_->draw_circle(RS::PLATTER + Vec2(5, 8) + RS::LIFT_REACH * (lift * 0.7f), RS::PLAYER_RADIUS * grow,
                         black(0.35f - 0.15f * lift));
    // From here to the reset the drawing is centred on the origin, and the transform supplies
    // place, spin and size. The label, rings and pieces therefore move as one disc.
    set_art_transform(at, angle, Vec2(grow, grow));
    if (c.selected_record == 2) {
        canvas_->draw_circle(Vec2(), RS::PLAYER_RADIUS + 2, Color::hex("#0b1214"));
        // A slot without a piece is passed on as it is: placed_sector() turns it into a ghost, and
        // the dark disc beneath shows through the gap.
        for (int slot = 0; slot < 6; ++slot)
            placed_sector(Vec2(), RS::PLAYER_RADIUS, slot, RS::piece_in(model, slot));
        canvas_->draw_circle(Vec2(), 27.0f, LABEL_PALE);
        canvas_->draw_circle_outline(Vec2(), 22.0f, LIGHT_SIDE.with_alpha(0.6f), 2.0f, false);
        canvas_->draw_circle(Vec2(), 4.0f, INK);
    } else {
        // The body without its own shadow: the one on the platter stands for it.
        canvas_->draw_circle(Vec2(), RS::PLAYER_RADIUS, Color::hex("#101a20"));
        // Rings 4 wide at a spacing of 8 leave equal dark gaps, which gives the look of grooves.
        for (float ring = 16; ring < RS::PLAYER_RADIUS - 4; ring += 8)
            canvas_->draw_circle_outline(Vec2(), ring, Color::hex("#23596c"), 4.0f, false);
        canvas_->draw_arc(Vec2(), 0.85f * RS::PLAYER_RADIUS, -2.7f, -1.9f, 10, Color(0.86f, 0.93f, 0.95f, 0.22f), 3.0f,
                          false);
        canvas_->draw_circle(Vec2(), 0.26f * RS::PLAYER_RADIUS, GOLD);
        canvas_->draw_rect_outline(Rect2(-12, -12, 24, 24), INK, 2.0f, 0.0f, false);
        line(Vec2(12, -12), Vec2(18, -18), INK, 2.0f);
        canvas_->draw_circle(Vec2(), 3.5f, INK);
    }
    set_art_transform(Vec2());
}

// The base is drawn unturned, the arm within a transform about the pivot, and the small cap last
// so that it covers the arm's end.
void RainArt::tonearm()
{
    const RainChapter& c = *pass_;
    // The arm's rest post beside the record.
    canvas_->draw_rect(Rect2(632, 489, 14, 14), Color::hex("#2e2a26"));
    canvas_->draw_rect(Rect2(634, 491, 10, 4), Color::hex("#8a7a5a"));
    canvas_->draw_circle(RS::TONEARM_PIVOT + Vec2(4, 6), 19.0f, black(0.4f));
    canvas_->draw_circle(RS::TONEARM_PIVOT, 17.0f, GOLD);
    canvas_->draw_circle(RS::TONEARM_PIVOT, 10.0f, GOLD.darkened(0.35f));
    // The arm's points are offsets from the pivot, so changing between the two angles swings tube,
    // head and counterweight together.
    set_art_transform(RS::TONEARM_PIVOT, c.listening ? RS::TONEARM_ON : RS::TONEARM_OFF);
    const Color arm = Color::hex("#c9c2ad");
    line(Vec2(4, 6), Vec2(-18, 170), black(0.35f), 6.0f);
    line(Vec2(0, 0), Vec2(-22, 164), arm, 6.0f);
    line(Vec2(-22, 164), Vec2(-140, 188), arm, 5.0f);
    line(Vec2(-2, 0), Vec2(-24, 162), Color(1, 1, 1, 0.35f), 2.0f);
    canvas_->draw_rect(Rect2(-158, 180, 27, 16), Color::hex("#2b2623"));
    canvas_->draw_rect(Rect2(-158, 180, 27, 4), GOLD.darkened(0.2f));
    // The counterweight behind the pivot.
    canvas_->draw_rect(Rect2(-9, -34, 18, 22), Color::hex("#3a3430"));
    set_art_transform(Vec2());
    canvas_->draw_circle(RS::TONEARM_PIVOT, 4.0f, INK);
}

// Relies on player_foreground() for valid pointers. The slider's place is worked out from the
// model's speed on each draw, so there is no separate position to keep in step.
void RainArt::speed_scale()
{
    const RainState& model = pass_->model;
    line(Vec2(RS::SCALE_LEFT, RS::SCALE_Y + 2), Vec2(RS::SCALE_LEFT + RS::SCALE_SPAN, RS::SCALE_Y + 2), black(0.4f),
         7.0f);
    line(Vec2(RS::SCALE_LEFT, RS::SCALE_Y), Vec2(RS::SCALE_LEFT + RS::SCALE_SPAN, RS::SCALE_Y), Color::hex("#0b0908"),
         7.0f);
    for (int k = 0; k < RS::SCALE_TICKS; ++k) {
        const float x = RS::SCALE_LEFT + RS::SCALE_TICK_STEP * static_cast<float>(k);
        // Every fifth tick, counted from 0, is 12 high instead of 6 and also stronger. The ticks
        // share a foot 6 above the scale, so the extra height goes upwards.
        const float h = k % 5 == 0 ? 12.0f : 6.0f;
        canvas_->draw_rect(Rect2(x - 1, RS::SCALE_Y - 6 - h, 2, h), PAPER.with_alpha(k % 5 == 0 ? 0.7f : 0.4f));
    }
    const float x = RS::slider_x(model.speed);
    canvas_->draw_rect(Rect2(x - 3, RS::SCALE_Y - 7, 10, 22), black(0.35f));
    canvas_->draw_rect(Rect2(x - 5, RS::SCALE_Y - 11, 10, 22), PAPER);
    canvas_->draw_rect(Rect2(x - 5, RS::SCALE_Y - 11, 10, 3), PAPER.lightened(0.3f));
    canvas_->draw_rect(Rect2(x - 1, RS::SCALE_Y - 8, 2, 16), GOLD);
}

// Both sleeves use one layout shifted by `dx`, which puts their left sides at 855 and 1010.
void RainArt::record_sleeves()
{
    const RainChapter& c = *pass_;
    for (int i = 0; i < 2; ++i) {
        const float dx = 155.0f * static_cast<float>(i);
        const Rect2 jacket(855 + dx, 235, 123, 147);
        canvas_->draw_rect(Rect2(jacket.position + Vec2(5, 8), jacket.size), black(0.35f));
        panel(jacket, i == 0 ? Color::hex("#31403c") : Color::hex("#4a3526"));
        canvas_->draw_rect(Rect2(jacket.left() + 6, jacket.top() + 6, jacket.w() - 12, 2), Color(1, 0.9f, 0.7f, 0.12f));
        disc(Vec2(916 + dx, 290), 43.0f, i == 0 ? GOLD : LIGHT_SIDE);
        text(Vec2(873 + dx, 362), i == 0 ? "第一张" : "第二张", 18, PAPER);
        // selected_record counts from 1 while the loop counts from 0, hence the added one.
        if (c.selected_record == i + 1)
            line(Vec2(865 + dx, 387), Vec2(969 + dx, 387), GOLD, 3.0f);
    }
}

void RainArt::repair_clip()
{
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const Rect2 card(857, 468, 273, 72);
    paper_surface(card, PAPER);
    // The clip holding the card at its top left.
    canvas_->draw_rect(Rect2(861, 462, 26, 10), Color::hex("#8a8574"));
    canvas_->draw_rect(Rect2(861, 462, 26, 3), Color::hex("#c8c3b0"));
    text(Vec2(872, 487), "同一段路，录了两次", 16, CARD_INK);
    text(Vec2(869, 509), "深", 14, CARD_INK);
    text(Vec2(869, 534), "浅", 14, CARD_INK);
    line(Vec2(895, 509), Vec2(1113, 509), CARD_INK.with_alpha(0.18f), 2.0f);
    line(Vec2(895, 531), Vec2(1113, 531), CARD_INK.with_alpha(0.18f), 2.0f);
    // The knocks stay off the card until both the low and the high part are marked in the model,
    // or until assist is on. Until then the two rows are empty lines.
    if (!((model.has("low") && model.has("high")) || model.assist))
        return;
    // Each knock has a dark mark, placed by its index alone, and a copper one that also depends on
    // speed and record offset. Adjusting either shifts the copper row against the fixed dark one,
    // which is how the player sees whether the two agree.
    for (int k = 0; k < 3; ++k) {
        const float dark = RS::dark_tick_x(k);
        line(Vec2(dark, 503), Vec2(dark, 513), CARD_INK, 3.0f);
        const float copper = RS::copper_tick_x(k, model.speed, model.record_offset);
        line(Vec2(copper, 521), Vec2(copper, 531), COPPER, 3.0f);
    }
}

void RainArt::box_picture()
{
    const Rect2 box(889, 416, 159, 146);
    wood(box, BOX_WOOD);
    const Rect2 plate(915, 446, 107, 86);
    canvas_->draw_rect(plate, BOX_WOOD.lightened(0.28f));
    canvas_->draw_rect_outline(plate, BOX_WOOD.darkened(0.4f), 2.0f, 0.0f, false);
    canvas_->draw_rect(Rect2(plate.left(), plate.top(), plate.w(), 3), BOX_WOOD.lightened(0.45f));
    text(Vec2(951, 496), "1", 38, INK);
}

// ---- the filing and the ending ----------------------------------------------------------------

void RainArt::file_foreground()
{
    // The record can sink into the sleeve only because of the order here: the back and its dark
    // mouth, then the disc, then the front from y = 365 down. The seal, the kept picture and the
    // tag follow on top.
    if (!canvas_ || !pass_)
        return;
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const bool filed = model.has("filed");
    sleeve(Rect2(235, 232, 432, 338));
    // Old card rather than wet paper: the stains only just show through.
    canvas_->draw_rect(Rect2(241, 232, 420, 338), SLEEVE_CARD.with_alpha(0.5f));
    // The sleeve's dark inside, seen through its mouth.
    canvas_->draw_rect(Rect2(247, 357, 408, 10), black(0.45f));

    const float slide = RS::file_slide(c.motion, c.phase, filed);
    // The drag is taken as the distance moved since the pick-up, so the disc does not jump to
    // centre itself on the pointer. Held at (300, 200) and moved to (320, 260), it shifts by (20,
    // 60). In other modes the offset stays zero.
    Vec2 offset;
    if (mode == "file" && c.dragging)
        offset = c.drag_position - c.held_from;
    disc(RS::file_record_centre(slide, offset), 136.0f);

    // The sleeve's front over the record, so it slides down behind it.
    const Rect2 front(235, 365, 432, 205);
    if (WRAP.is_empty())
        canvas_->draw_rect(front, Color::hex("#9ca58e"));
    else
        draw_picture(WRAP, front, Color::hex("#9ca58e"));
    // The card colour at 0.55 mutes the paper picture beneath, and the shading that follows lies
    // over it at full strength.
    canvas_->draw_rect(front, SLEEVE_CARD.with_alpha(0.55f));
    canvas_->draw_rect(Rect2(front.left() + 24, front.top() + 22, front.w() - 48, 2), black(0.12f));
    canvas_->draw_rect(Rect2(front.left(), front.top(), 14, front.h()), black(0.22f));
    canvas_->draw_rect(Rect2(front.right() - 14, front.top(), 14, front.h()), black(0.22f));
    canvas_->draw_rect(Rect2(front.left(), front.top(), front.w(), 3), Color(1, 1, 1, 0.22f));
    canvas_->draw_rect(Rect2(front.left(), front.bottom() - 3, front.w(), 3), black(0.3f));

    if (filed) {
        const Rect2 seal(432, 435, 62, 40);
        canvas_->draw_rect(Rect2(seal.position + Vec2(3, 4), seal.size), black(0.25f));
        panel(seal, PAPER);
        canvas_->draw_circle(Vec2(463, 455), 7.0f, SEAL_BROWN);
        canvas_->draw_circle(Vec2(462, 454), 3.0f, SEAL_BROWN.lightened(0.3f));
    }
    const int choice = model.climax.choice;
    // The range test covers the case where no memory was chosen: no frame is drawn, and
    // pickup_tag() makes the same test before it prints its words.
    if (choice >= 0 && choice < Climax::MEMORY_COUNT) {
        const Rect2 frame(274, 414, 147, 94);
        canvas_->draw_rect(Rect2(frame.position + Vec2(4, 6), frame.size), black(0.3f));
        panel(frame, PAPER);
        // Choices 0 and 1 have their own pictures, and the remaining valid ones share the last.
        const ArtPicture& picture = choice == 0 ? PHOTO : choice == 1 ? ROOM : MEMORY;
        draw_picture(picture, Rect2(281, 422, 133, 76));
    }
    pickup_tag();
}

// The turn is faked by narrowing the tag and widening it again, with the side chosen apart from
// the width. Outside the ending mode the front is shown, without words.
void RainArt::pickup_tag()
{
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const float w = RS::tag_width(c.motion, c.phase);
    const bool back = mode == "ending" && RS::tag_shows_back(c.motion, c.phase, c.tag_back, c.tag_previous_back);
    // The scaled width is centred on the tag's middle, so both edges close in evenly. A tag 200
    // wide at w = 0.5 becomes 100 wide and begins 50 left of the centre.
    const Rect2 tag(RS::TAG.center().x - RS::TAG.w() * w * 0.5f, RS::TAG.top(), RS::TAG.w() * w, RS::TAG.h());
    paper_surface(tag, back ? TAG_BACK : PAPER);
    // Stiff card: the wrapping paper's stains only faintly through it.
    canvas_->draw_rect(tag, (back ? TAG_BACK.darkened(0.1f) : PAPER).with_alpha(0.55f));
    canvas_->draw_rect_outline(tag, black(0.25f), 2.0f, 0.0f, false);
    // The string through its hole, running off to the left.
    const Vec2 hole(tag.left() + 15.0f * w, 298);
    // The hole moves towards the middle as the tag narrows and shrinks with it, and the string is
    // tied to its current place. The far end stays at 730, or straight above the hole if that lies
    // further left.
    line(hole, Vec2(std::min(hole.x, 730.0f), 262), Color::hex("#cdb68a"), 2.0f);
    canvas_->draw_circle(hole, 4.0f * w + 1.0f, Color::hex("#8a7a5a"));
    canvas_->draw_circle(hole, 4.0f * w, INK);
    // The words have fixed places and sizes and do not narrow with the card, so they wait until it
    // is more than 0.88 of its full width.
    if (mode != "ending" || w <= 0.88f)
        return;
    if (back) {
        // A pale copy one pixel right and down goes under the dark letters, making them look
        // pressed into the card.
        text(Vec2(797, 350), "三号柜", 29, Color(1, 0.97f, 0.88f, 0.55f));
        text(Vec2(796, 349), "三号柜", 29, Color::hex("#5b5444"));
        line(Vec2(795, 371), Vec2(1029, 371), Color::hex("#6d6552"), 2.0f);
        return;
    }
    const int choice = model.climax.choice;
    // `choice` indexes the memory texts, so the bounds are tested first. Anything outside them
    // leads to the two lines for an ending without a kept memory.
    if (choice >= 0 && choice < Climax::MEMORY_COUNT) {
        text(Vec2(791, 318), "随唱片留下的记忆", 17, CARD_INK.with_alpha(0.75f));
        const auto [first, rest] = RS::split_after(Climax::MEMORIES[static_cast<std::size_t>(choice)],
                                                   RS::TAG_FIRST_LINE);
        text(Vec2(791, 354), first, 23, CARD_INK);
        // A short memory fits on the first line and leaves `rest` empty, so the second line is
        // skipped.
        if (!rest.empty())
            text(Vec2(791, 391), rest, 23, CARD_INK);
    } else {
        text(Vec2(791, 347), "末尾空了一拍", 29, CARD_INK);
        text(Vec2(791, 390), "原样保留", 29, CARD_INK);
    }
}

} // namespace qm
