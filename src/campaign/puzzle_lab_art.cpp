// PuzzleLab: the draw pass (the backdrop, then the mechanism on show from the model and the
// eased display values), the easing itself, and the art pieces the mechanisms share: text, the
// disc symbols, the hand bell and the recorder. Nothing drawn here takes input.
#include "campaign/puzzle_lab.h"

#include "campaign/backdrop.h"
#include "campaign/lab_brush.h"
#include "engine/draw/canvas.h"
#include "services/preferences.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;

constexpr Color WOOD = Color::hex("#755843");
constexpr Color WOOD_DARK = Color::hex("#3d2a1d");
constexpr Color WOOD_LIGHT = Color::hex("#9a7a5a");
constexpr Color OPENING = Color::hex("#060d10");
constexpr Color BRASS_DIM = Color::hex("#968166");
constexpr Color CORAL = Color::hex("#ed866d");
constexpr Color ROSE = Color::hex("#cb9390");
constexpr Color STEEL = Color::hex("#4d5d62");
constexpr Color STEEL_DARK = Color::hex("#263236");
constexpr Color ECHO(0.5f, 0.85f, 0.9f, 1.0f);

// Scales the alpha the colour already has instead of replacing it, so a colour at 0.5 passed with
// 0.4 comes out at 0.2. A factor of 0 hides the colour and 1 leaves it as it was.
Color with_alpha(Color c, float a) { return Color(c.r, c.g, c.b, c.a * a); }
Color mixed(Color a, Color b, float k)
{
    // Blends all four channels in a straight line: k = 0 gives a, k = 1 gives b. Nothing clamps k,
    // and a value outside 0 to 1 would run past either colour, so callers must keep it in that
    // range.
    return Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k);
}
// Angle 0 points right. Since y grows downwards on the canvas, larger angles turn clockwise and
// −π/2 points straight up, which is why the disc code subtracts PI / 2 from its angles.
Vec2 polar(float angle, float radius) { return Vec2(std::cos(angle), std::sin(angle)) * radius; }
Vec2 rotated(Vec2 v, float angle)
{
    // Sine and cosine are taken once and used for both coordinates. The turn has the same sense as
    // polar, clockwise on screen for a positive angle, so marks turned by this stay in step with
    // arcs placed by angle.
    float c = std::cos(angle), s = std::sin(angle);
    return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}
// The shorter way from `from` to `to`, in (−π, π].
float shorter(float from, float to)
{
    // Adding PI before the remainder and taking it off afterwards centres the result on zero. From
    // 6.2 to 0.1 the sum is −2.96, the correction below lifts it to 3.33, and the result is 0.18:
    // a small step forward over the seam instead of 6.1 back.
    float d = std::fmod(to - from + PI, TAU);
    // fmod keeps the sign of its first argument, so a negative difference has to be lifted by one
    // turn before PI comes off again.
    if (d < 0)
        d += TAU;
    return d - PI;
}

} // namespace

// ---- easing --------------------------------------------------------------------------------------

bool PuzzleLab::reduced_motion() const { return h && h->preferences && h->preferences->reduced_motion; }

// Moves the displayed values towards the model and never writes to the model. The drawing code
// reads these values where something should glide, and reads m directly where a change should show
// at once.
void PuzzleLab::ease(double dt)
{
    bool reduced = reduced_motion();
    // This is the time used by the looping decorations: ripples, reels and travelling sound dots.
    // Holding it at 0 under reduced motion stops them in a fixed pose without a separate check in
    // the drawing code.
    visual_time = reduced ? 0.0 : clock;
    // The share of the remaining distance covered in this step. The exponential makes it
    // independent of the frame rate: two steps with a rate times dt of 0.1 leave 0.905 × 0.905 =
    // 0.819 of the way, the same as one step of 0.2. A negative dt is treated as 0 and moves
    // nothing, while reduced motion uses 1 and lands on the target at once.
    float w = reduced ? 1.0f : 1.0f - static_cast<float>(std::exp(-EASE_RATE * std::max(0.0, dt)));

    for (std::size_t i = 0; i < visual_rotations.size(); ++i) {
        float target = static_cast<float>(m.rotations[i]) * TAU / PuzzleState::RING_STEPS;
        // Going the shorter way matters when a ring passes from its last step to step 0. A plain
        // difference would spin it back through almost the whole circle instead of on by one step.
        visual_rotations[i] += shorter(visual_rotations[i], target) * w;
        // Brings the angle back into one turn. A step is at most half a turn, so adding TAU first
        // keeps the argument positive, and fmod then gives a value from 0 up to but not including
        // TAU.
        visual_rotations[i] = std::fmod(visual_rotations[i] + TAU, TAU);
    }
    // The model counts the drawer in whole notches, and each notch is 29 pixels of travel. The
    // eased value is therefore already in pixels, and draw_reenact adds it straight to the y of
    // the drawer front.
    visual_drawer += (static_cast<float>(m.drawer) * 29.0f - visual_drawer) * w;
    // Runs from 0 for shut to 1 for open. Easing closes in on 1 by ever smaller steps, so
    // draw_loop treats 0.99 as fully open instead of waiting for exactly 1.
    visual_gate += ((m.gate_open() ? 1.0f : 0.0f) - visual_gate) * w;
    Vec2 tile(static_cast<float>(m.tile.x), static_cast<float>(m.tile.y));
    // Stays in tile units, with fractions while the player is between two tiles. draw_floor turns
    // it into pixels.
    visual_tile += (tile - visual_tile) * w;
    // The light of the tiles is eased on the floor stage alone; on other stages the array keeps
    // its last values.
    if (m.stage == 1)
        for (int i = 0; i < TILE_COUNT; ++i) {
            // Index i runs row by row: the remainder is the column and the quotient the row.
            // draw_floor splits the index in the same way, and the two must agree or the light
            // would fall on the wrong tiles.
            float lit = route_visible(Tile{i % PuzzleState::FLOOR_COLUMNS, i / PuzzleState::FLOOR_COLUMNS}) ? 1.0f
                                                                                                            : 0.0f;
            float& light = route_light[static_cast<std::size_t>(i)];
            light += (lit - light) * w;
        }
    // The platform and the figure glide even under reduced motion.
    float platform = m.zone == PuzzleState::UPSTAIRS ? 300.0f : 380.0f;
    // The extra factor keeps this below a full jump even when w is 1. Under reduced motion a lift
    // going from 380 to 300 is at 340, 320 and then 310 after three calls, halving what is left
    // each time.
    visual_platform += (platform - visual_platform) * w * 0.5f;
    // The boots end 39 pixels below this point. At y 276 that is 315, the line of the upper floor,
    // and at y 355 it is 394, just above the lower floor's line at 397. Moving a floor in
    // draw_slots means moving these points too.
    Vec2 person = m.zone == PuzzleState::UPSTAIRS ? Vec2(526, 276)
                  : m.zone == PuzzleState::LOWER  ? Vec2(329, 355)
                                                  : Vec2(61, 355);
    visual_person += (person - visual_person) * (w * 0.55f);
}

// ---- the draw pass -------------------------------------------------------------------------------

void PuzzleLab::draw(Canvas& canvas)
{
    Rect2 visible = visible_area();
    // The backdrop goes down first and covers the whole visible area, whichever part of the
    // mechanism follows in this pass.
    Backdrop::paint(canvas, visible, m.stage, visual_time);
    // What of the mechanism lies under or near the goal pane (the desk's top, the gate's frame
    // and glow, a recorder carried up) is drawn here, beneath the pane's blur; the rest by the
    // art layer.
    // The two clips part the visible area on one line, so every pixel sees the same strokes in
    // the same order as if the art were drawn in one go.
    if (!art_reaches_pane())
        return;
    // This pass keeps the strip above ART_SPLIT_Y and the art layer keeps the rest. draw_mechanism
    // runs in full both times, so it must give the same picture twice within a frame; anything
    // random or changed between the two passes would show as a seam at the split.
    canvas.push_clip(Rect2(visible.left(), visible.top(), visible.w(), ART_SPLIT_Y - visible.top()));
    draw_mechanism(canvas);
    canvas.pop_clip();
}

// Without a host the widget's own size stands in, starting at the origin. Both passes take their
// clips from here, which keeps the two halves the same width.
Rect2 PuzzleLab::visible_area() const { return h ? h->content_bounds : Rect2(Vec2(), size()); }

// Both draw passes ask this one question, so a stage is either split between them or left whole to
// the art layer. If the two used different tests, a mechanism could be painted twice, doubling its
// translucent strokes, or lose its upper part.
bool PuzzleLab::art_reaches_pane() const { return m.stage == 3 || m.stage == 4; }

PuzzleLab::ArtLayer::ArtLayer(const PuzzleLab& lab) : lab_(lab)
{
    set_name("mechanism_art");
    set_mouse_filter(MouseFilter::Ignore);
}

void PuzzleLab::ArtLayer::draw(Canvas& canvas)
{
    // For the other stages the first pass has drawn the backdrop alone, so the whole mechanism is
    // drawn here without a clip.
    if (!lab_.art_reaches_pane()) {
        lab_.draw_mechanism(canvas);
        return;
    }
    Rect2 visible = lab_.visible_area();
    canvas.push_clip(Rect2(visible.left(), ART_SPLIT_Y, visible.w(), visible.bottom() - ART_SPLIT_Y));
    lab_.draw_mechanism(canvas);
    canvas.pop_clip();
}

void PuzzleLab::draw_mechanism(Canvas& canvas) const
{
    // Any stage outside 0 to 4 ends in the back room. The method is const, as are the stage
    // methods it calls, which fits its being run twice in a frame for the split stages.
    switch (m.stage) {
    case 0: draw_boards(canvas); break;
    case 1: draw_floor(canvas); break;
    case 2: draw_discs(canvas); break;
    case 3: draw_reenact(canvas); break;
    case 4: draw_loop(canvas); break;
    default: draw_slots(canvas); break;
    }
}

// ---- mechanism 0: boards, echo, workbench -------------------------------------------------------

void PuzzleLab::draw_boards(Canvas& canvas) const
{
    for (int i = 0; i < PuzzleState::BOARD_COUNT; ++i) {
        Rect2 r = panel_rect(i);
        LabBrush::shadow(canvas, r, Vec2(0, 5), 9, 0.4f, 5);
        LabBrush::vertical(canvas, r, mixed(WOOD, WOOD_LIGHT, 0.25f), mixed(WOOD, WOOD_DARK, 0.35f));
        LabBrush::outline(canvas, r, WOOD_DARK, 2.0f, 3);
        // The lighter inset border of the board's frame.
        LabBrush::outline(canvas, r.grown(-7), with_alpha(WOOD_LIGHT, 0.7f), 1.5f, 2);
        // The number i * 7 + g differs for every strand on the boards, because g stays below 4:
        // board 0 uses 0 to 3 and board 1 uses 7 to 10. The bench and the desk take numbers from
        // their own ranges, 40 and 60 upwards.
        for (int g = 0; g < 4; ++g)
            LabBrush::grain(canvas, Vec2(r.left() + 12, r.top() + 24 + 21.0f * static_cast<float>(g)), r.w() - 24, 2.5f,
                            i * 7 + g, Color(0.24f, 0.16f, 0.1f, 0.55f), 1.2f);
        const Vec2 nails[4] = {r.position + Vec2(13, 13), Vec2(r.right() - 13, r.top() + 13),
                               Vec2(r.left() + 13, r.bottom() - 13), r.end() - Vec2(13, 13)};
        for (Vec2 n : nails) {
            LabBrush::disc(canvas, n, 4.0f, Color::hex("#2a211b"));
            LabBrush::disc(canvas, n - Vec2(1, 1), 2.0f, Color(0.85f, 0.78f, 0.65f, 0.7f));
        }
        // Once the recorder is out, a dark opening is painted over the finished board. It starts 9
        // pixels inside the edge, so it covers the nails and most of the grain but leaves the
        // frame. The crack and the number come later and stay visible on top.
        if (i == PuzzleState::HOLLOW_BOARD && m.recorder) {
            LabBrush::box(canvas, r.grown(-9), OPENING, 2);
            LabBrush::vertical(canvas, Rect2(r.left() + 9, r.top() + 9, r.w() - 18, 18), Color(0, 0, 0, 0.6f),
                               Color(0, 0, 0, 0));
        }
        if (i == PuzzleState::HOLLOW_BOARD && m.hollow_heard) {
            // The gold crack along the lower edge.
            const Vec2 crack[6] = {Vec2(r.left() + 18, r.bottom() - 6),  Vec2(r.left() + 60, r.bottom() - 9),
                                   Vec2(r.left() + 92, r.bottom() - 5),  Vec2(r.left() + 130, r.bottom() - 10),
                                   Vec2(r.left() + 160, r.bottom() - 6), Vec2(r.right() - 18, r.bottom() - 8)};
            // The wide, faint stroke goes under the thin, solid one and reads as a glow around the
            // crack. The floor path and the aligned reading line are built from the same pair of
            // strokes.
            canvas.draw_polyline(crack, with_alpha(GOLD, 0.35f), 5.0f, true);
            canvas.draw_polyline(crack, GOLD, 1.8f, true);
        }
        std::string number = std::to_string(i + 1);
        glyph(canvas, number, r.center() + Vec2(-7, 10), 26, Color(0.96f, 0.9f, 0.78f, 0.85f));
    }
    // An echo_panel outside the range of boards, such as a negative one, means there is no echo to
    // draw. The test also protects the call to panel_rect below.
    if (echo_panel >= 0 && echo_panel < PuzzleState::BOARD_COUNT) {
        double span = echo_panel == PuzzleState::HOLLOW_BOARD ? 1.2 : 0.35;
        // Age is measured on clock and not on visual_time, so the echo still runs its course under
        // reduced motion, where visual_time stands at 0.
        double age = clock - echo_at;
        if (age >= 0 && age < span) {
            // Goes from 0 to 1 over the life of the echo, which lasts 1.2 on the hollow board
            // against 0.35 on the others. Halfway through, the outer ring has a radius of 52.5 and
            // half its opacity; at the end it has faded to nothing, so it does not vanish with a
            // jump.
            float k = static_cast<float>(age / span);
            Vec2 c = panel_rect(echo_panel).center();
            LabBrush::ring(canvas, c, 20 + 65 * k, with_alpha(ECHO, 1 - k), 3.0f);
            LabBrush::ring(canvas, c, 12 + 45 * k, with_alpha(ECHO, (1 - k) * 0.45f), 1.5f);
        }
    }

    // The workbench with the thin strip lying on it.
    const Rect2 bench(974, 373, 234, 92);
    LabBrush::shadow(canvas, bench, Vec2(0, 8), 12, 0.45f, 4);
    LabBrush::vertical(canvas, bench, Color::hex("#6a4e38"), Color::hex("#3f2d20"));
    LabBrush::box(canvas, Rect2(bench.left(), bench.top(), bench.w(), 10), Color::hex("#8a6a4c"), 2);
    for (int g = 0; g < 3; ++g)
        LabBrush::grain(canvas, Vec2(bench.left() + 8, bench.top() + 24 + 22.0f * g), bench.w() - 16, 2.0f, 40 + g,
                        Color(0.2f, 0.13f, 0.08f, 0.6f));
    LabBrush::line(canvas, Vec2(bench.left(), bench.bottom()), Vec2(bench.right(), bench.bottom()),
                   Color(0.95f, 0.8f, 0.6f, 0.18f), 1.5f);
    // The strip lies here until the tool is taken. After that its place is empty, with a glow on
    // the same spot for as long as the tool is selected.
    if (!m.tool) {
        const Vec2 strip[4] = {Vec2(999, 414), Vec2(1167, 407), Vec2(1168, 420), Vec2(1000, 430)};
        LabBrush::polygon(canvas, strip, Color::hex("#c9d3d2"));
        LabBrush::line(canvas, Vec2(1030, 412), Vec2(1165, 407.5f), Color(1, 1, 1, 0.7f), 1.2f);
        const Vec2 grip[4] = {Vec2(997, 413), Vec2(1034, 412), Vec2(1035, 428), Vec2(998, 431)};
        LabBrush::polygon(canvas, grip, Color::hex("#6b4a2f"));
    } else if (m.tool_selected) {
        LabBrush::glow(canvas, Vec2(1086, 419), 70, with_alpha(CYAN, 0.2f));
    }
    if (m.recorder) {
        LabBrush::glow(canvas, Vec2(570, 437), 120, with_alpha(GOLD, 0.18f));
        recorder_art(canvas, Vec2(570, 437));
    }
}

// ---- mechanism 1: the floor -------------------------------------------------------------------

void PuzzleLab::draw_floor(Canvas& canvas) const
{
    // Under reduced motion this is 0, which leaves the water rings at fixed sizes.
    const float breath = static_cast<float>(visual_time);
    for (int i = 0; i < TILE_COUNT; ++i) {
        Tile cell{i % PuzzleState::FLOOR_COLUMNS, i / PuzzleState::FLOOR_COLUMNS};
        Rect2 r = tile_rect(cell);
        // The floor table is indexed by row first and column second, so y comes before x. The
        // material's numeric value then picks the base colour, which ties the order of MAT_COLORS
        // to the order of the enum.
        Material mat = PuzzleState::FLOOR[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)];
        Color base = MAT_COLORS[static_cast<std::size_t>(mat)];
        LabBrush::vertical(canvas, r, mixed(base, Color(1, 1, 1, 1), 0.12f), mixed(base, Color(0, 0, 0, 1), 0.25f));
        switch (mat) {
        case Material::Wood:
            for (int k = 1; k < 3; ++k)
                LabBrush::line(canvas, Vec2(r.left() + 2, r.top() + 29.0f * k),
                               Vec2(r.right() - 2, r.top() + 29.0f * k), Color(0.18f, 0.11f, 0.07f, 0.6f), 1.5f);
            for (int k = 0; k < 3; ++k)
                LabBrush::grain(canvas, Vec2(r.left() + 6, r.top() + 13 + 29.0f * k), r.w() - 12, 1.8f, i * 3 + k,
                                Color(0.95f, 0.8f, 0.6f, 0.16f));
            break;
        case Material::Metal:
            for (int k = 0; k < 3; ++k) {
                float x = r.left() + 10 + 24.0f * k;
                LabBrush::line(canvas, Vec2(x, r.bottom() - 8), Vec2(x + 18, r.top() + 8), Color(1, 1, 1, 0.16f), 3.0f);
            }
            for (Vec2 corner : {r.position + Vec2(8, 8), Vec2(r.right() - 8, r.top() + 8), r.end() - Vec2(8, 8),
                                Vec2(r.left() + 8, r.bottom() - 8)})
                LabBrush::disc(canvas, corner, 2.2f, Color(0.85f, 0.92f, 0.95f, 0.45f));
            break;
        case Material::Water:
            for (int k = 0; k < 3; ++k) {
                // Swells each ring by up to 12 percent either way. The ring number and the tile
                // index shift the phase, so the rings and neighbouring water tiles do not pulse
                // together.
                float pulse = 1.0f + 0.12f * std::sin(breath * 2.2f + static_cast<float>(k) * 1.9f + i);
                LabBrush::ring(canvas, r.center() + Vec2(-4.0f + 6.0f * k, -4.0f + 5.0f * k),
                               (8.0f + 9.0f * static_cast<float>(k)) * pulse,
                               Color(0.75f, 0.92f, 1.0f, 0.32f - 0.07f * k), 1.5f);
            }
            break;
        case Material::Glass:
            for (int k = 0; k < 5; ++k) {
                // The remainder scatters the shards in a way that looks random but is the same in
                // every frame, so they do not flicker. On tile 2 the shard with k = 1 gets 59 % 45
                // = 14 and sits 34 pixels below the tile's top.
                Vec2 c = r.position + Vec2(14.0f + 15.0f * k, 20.0f + static_cast<float>((k * 37 + i * 11) % 45));
                const Vec2 shard[3] = {c, c + Vec2(9, 3), c + Vec2(3, 10)};
                LabBrush::polygon(canvas, shard, Color(0.86f, 0.97f, 0.9f, 0.4f));
            }
            break;
        default: LabBrush::outline(canvas, r.grown(-8), Color(1.0f, 0.9f, 0.6f, 0.35f), 1.5f, 3); break;
        }
        glyph(canvas, mat_name(mat), Vec2(r.left() + 6, r.bottom() - 7), 15, Color(0.97f, 0.93f, 0.84f, 0.88f));
        float light = route_light[static_cast<std::size_t>(i)];
        // The darkness is a veil over the finished tile, name included. At light 0 it is fully
        // opaque and hides the material; at 0.25 its alpha is 0.75. It has to come after
        // everything on the tile that the dark should hide.
        LabBrush::box(canvas, r, Color(0.02f, 0.03f, 0.035f, 1.0f - light));
        if (light > 0.05f)
            LabBrush::outline(canvas, r, with_alpha(GOLD, light * 0.35f), 1.5f);
    }
    // The path walked so far, where both ends are lit.
    for (std::size_t k = 1; k < m.visited.size(); ++k) {
        Tile a = m.visited[k - 1], b = m.visited[k];
        // The test uses present visibility and not the eased light, so a segment appears or goes
        // at once while the veils on its tiles are still fading. One dark end is enough to leave
        // the segment out.
        if (!route_visible(a) || !route_visible(b))
            continue;
        Vec2 pa = tile_centre(Vec2(static_cast<float>(a.x), static_cast<float>(a.y)));
        Vec2 pb = tile_centre(Vec2(static_cast<float>(b.x), static_cast<float>(b.y)));
        LabBrush::line(canvas, pa, pb, with_alpha(GOLD, 0.3f), 7.0f);
        LabBrush::line(canvas, pa, pb, GOLD, 2.5f);
    }
    // The player: a warm glow and a light dot.
    Vec2 player = Vec2(213, 226) + Vec2(visual_tile.x * 92, visual_tile.y * 94);
    // Five faint discs lie on top of one another, from radius 30 down to 10. The middle is covered
    // by all five and the rim by one, which makes the glow fall off outwards.
    for (float radius = 30; radius >= 10; radius -= 5)
        LabBrush::disc(canvas, player, radius, Color(1.0f, 0.78f, 0.45f, 0.07f));
    LabBrush::disc(canvas, player, 10, INK);
    LabBrush::ring(canvas, player, 10, with_alpha(GOLD, 0.8f), 1.5f);
}

// ---- mechanism 2: the discs -----------------------------------------------------------------------

void PuzzleLab::draw_discs(Canvas& canvas) const
{
    const Vec2 c = DISC_CENTRE;
    const Color colors[3] = {GOLD, CYAN, ROSE};
    for (std::size_t i = 0; i < 3; ++i) {
        float r = RING_RADII[i];
        LabBrush::disc(canvas, c, r + 8.5f, with_alpha(colors[i], 0.05f));
        // A ring's rotation is counted from the top, while canvas angles start at the right, hence
        // the quarter turn. The arcs begin 0.12 radians after this angle and stop 0.12 before it
        // comes round again, leaving an opening centred on it.
        float gap = visual_rotations[i] - PI / 2;
        // The ring's shade beneath, then the ring, leaving its gap.
        LabBrush::arc(canvas, c + Vec2(0, 3), r, gap + 0.12f, gap + TAU - 0.12f, Color(0, 0, 0, 0.35f), 19.0f);
        LabBrush::arc(canvas, c, r, gap + 0.12f, gap + TAU - 0.12f, with_alpha(colors[i], 0.82f), 17.0f);
        LabBrush::arc(canvas, c, r + 6.5f, gap + 0.12f, gap + TAU - 0.12f, Color(1, 1, 1, 0.18f), 1.5f);
        for (int k = 0; k < PuzzleState::RING_STEPS; ++k)
            LabBrush::disc(canvas, c + polar(TAU * k / PuzzleState::RING_STEPS - PI / 2, r), 2.3f,
                           Color(0.05f, 0.08f, 0.09f, 0.7f));
        // The arrow at the target, pointing in.
        float at = static_cast<float>(PuzzleState::DISC_TARGET[i]) * TAU / PuzzleState::RING_STEPS - PI / 2;
        // d points outwards from the centre and n is at right angles to it. The arrow's tip lies
        // 14 pixels outside the ring's middle line and its base 34 outside, 9 to each side. It
        // stays put while the ring turns, and the ring's opening faces it when the rotation equals
        // the target.
        Vec2 d = polar(at, 1.0f), n(-d.y, d.x);
        const Vec2 arrow[3] = {c + d * (r + 14), c + d * (r + 34) + n * 9, c + d * (r + 34) - n * 9};
        LabBrush::polygon(canvas, arrow, colors[i]);
    }
    LabBrush::disc(canvas, c, 25, Color(0.03f, 0.05f, 0.06f, 0.95f));
    LabBrush::ring(canvas, c, 25, Color(0.8f, 0.9f, 0.9f, 0.2f), 1.5f);
    LabBrush::disc(canvas, c, 5, INK);

    // The reading marks, turned with their rings: aligned, one straight line.
    const int ring_symbol[3] = {PuzzleState::SQUARE, PuzzleState::CIRCLE, PuzzleState::TRIANGLE};
    for (std::size_t i = 0; i < 3; ++i) {
        // How far the ring is from its target. It feeds sine and cosine alone, so it needs no
        // wrapping into a single turn.
        float off = visual_rotations[i] -
                    static_cast<float>(PuzzleState::DISC_TARGET[i]) * TAU / PuzzleState::RING_STEPS;
        // At zero offset the three strokes span −59 to −21, −19 to 19 and 21 to 59 on one level,
        // so they read as a single line with small breaks. A ring that is off target tilts its own
        // stroke and symbol about the shared centre.
        float x0 = -59.0f + 40.0f * static_cast<float>(i), x1 = -21.0f + 40.0f * static_cast<float>(i);
        LabBrush::line(canvas, c + rotated(Vec2(x0, 0), off), c + rotated(Vec2(x1, 0), off), CYAN, 3.0f);
        shape(canvas, ring_symbol[i], c + rotated(Vec2(-40.0f + 40.0f * static_cast<float>(i), -14), off), 7, INK);
    }
    // This asks the model and not the eased angles, so the reading can appear while the rings are
    // still turning the last bit into place.
    if (m.discs_aligned()) {
        LabBrush::line(canvas, Vec2(790, 373), Vec2(1167, 373), with_alpha(GOLD, 0.3f), 8.0f);
        LabBrush::line(canvas, Vec2(790, 373), Vec2(1167, 373), GOLD, 3.0f);
        for (int k = 0; k < 3; ++k) {
            Vec2 p(832.0f + 143.0f * static_cast<float>(k), 373);
            // The dark disc goes over the gold line before the symbol is drawn, so the line does
            // not run through it. The centres are at x 832, 975 and 1118, and the symbols follow
            // DISC_READING from left to right.
            LabBrush::disc(canvas, p, 33, Color(0.03f, 0.05f, 0.06f, 0.95f));
            LabBrush::ring(canvas, p, 33, GOLD, 2.0f);
            shape(canvas, PuzzleState::DISC_READING[static_cast<std::size_t>(k)], p, 21, INK);
        }
    }
}

// ---- mechanism 3: the desk, the glass and the bell ----------------------------------------------

void PuzzleLab::draw_reenact(Canvas& canvas) const
{
    // The table edge.
    LabBrush::line(canvas, Vec2(40, 449), Vec2(1240, 449), Color(0.95f, 0.78f, 0.52f, 0.3f), 2.0f);

    // The glass: translucent, with its rim and a little water.
    const Vec2 glass[4] = {Vec2(204, 302), Vec2(309, 302), Vec2(292, 448), Vec2(222, 448)};
    LabBrush::shadow(canvas, Rect2(214, 440, 86, 10), Vec2(0, 2), 6, 0.35f, 5);
    LabBrush::polygon(canvas, glass, Color(0.72f, 0.88f, 0.92f, 0.16f));
    const Vec2 water[4] = {Vec2(213, 380), Vec2(300, 380), Vec2(292, 448), Vec2(222, 448)};
    LabBrush::polygon(canvas, water, Color(0.45f, 0.7f, 0.78f, 0.22f));
    canvas.draw_polyline(glass, Color(0.85f, 0.95f, 0.97f, 0.55f), 2.0f, true, true);
    LabBrush::line(canvas, Vec2(214, 312), Vec2(226, 440), Color(1, 1, 1, 0.35f), 3.0f);
    LabBrush::line(canvas, Vec2(204, 302), Vec2(309, 302), Color(0.95f, 1.0f, 1.0f, 0.8f), 3.0f);

    // The old desk and its drawer, drawn out by the eased amount.
    const Rect2 desk(408, 246, 384, 203);
    LabBrush::shadow(canvas, desk, Vec2(0, 8), 12, 0.5f, 4);
    LabBrush::vertical(canvas, desk, Color::hex("#5d4331"), Color::hex("#37271c"));
    LabBrush::box(canvas, Rect2(desk.left() - 8, desk.top() - 12, desk.w() + 16, 14), Color::hex("#7a5a40"), 3);
    for (int g = 0; g < 4; ++g)
        LabBrush::grain(canvas, Vec2(desk.left() + 10, desk.top() + 22 + 45.0f * g), desk.w() - 20, 2.2f, 60 + g,
                        Color(0.16f, 0.1f, 0.06f, 0.55f));
    const Rect2 opening(446, 300, 308, 74);
    // The opening is painted before the drawer front. When the drawer is shut, the front spans x
    // 440 to 760 and y 298 to 378 and hides the opening completely; as it slides down, the dark
    // shows above it.
    LabBrush::box(canvas, opening, Color::hex("#0b0806"), 2);
    float out = visual_drawer;
    // Half a pixel of travel is the least that draws the inside, so no box is painted for a drawer
    // that is as good as shut.
    if (out > 0.5f) {
        // The drawer's box seen from above as it comes out.
        LabBrush::vertical(canvas, Rect2(452, 304, 296, out + 8), Color::hex("#2e2016"), Color::hex("#4a3423"));
        LabBrush::line(canvas, Vec2(452, 304), Vec2(452, 312 + out), Color(0.9f, 0.7f, 0.5f, 0.2f), 2.0f);
        LabBrush::line(canvas, Vec2(748, 304), Vec2(748, 312 + out), Color(0.9f, 0.7f, 0.5f, 0.2f), 2.0f);
    }
    // The handle, grain and outline are all placed from this rectangle, so they travel with the
    // drawer without offsets of their own.
    Rect2 front(440, 298 + out, 320, 80);
    LabBrush::shadow(canvas, front, Vec2(0, 4), 6, 0.4f, 3);
    LabBrush::vertical(canvas, front, Color::hex("#7c5b41"), Color::hex("#5a412f"));
    LabBrush::outline(canvas, front.grown(-6), Color(0.95f, 0.8f, 0.6f, 0.2f), 1.5f, 2);
    LabBrush::grain(canvas, Vec2(front.left() + 12, front.top() + 20), front.w() - 24, 1.8f, 71,
                    Color(0.2f, 0.13f, 0.08f, 0.5f));
    LabBrush::grain(canvas, Vec2(front.left() + 12, front.top() + 58), front.w() - 24, 1.8f, 72,
                    Color(0.2f, 0.13f, 0.08f, 0.5f));
    Rect2 handle(front.center().x - 36, front.center().y - 6, 72, 12);
    LabBrush::box(canvas, handle.grown(2), Color(0.1f, 0.07f, 0.04f, 0.6f), 6);
    LabBrush::box(canvas, handle, GOLD, 6);
    LabBrush::line(canvas, handle.position + Vec2(8, 3), Vec2(handle.right() - 8, handle.top() + 3),
                   Color(1.0f, 0.95f, 0.8f, 0.7f), 1.5f);

    LabBrush::glow(canvas, SCENE_BELL, 110, Color(1.0f, 0.75f, 0.4f, 0.1f));
    // The bell in this scene is drawn at rest whatever the model says; the ringing look belongs to
    // the loop mechanism.
    bell_art(canvas, SCENE_BELL, false);
}

// ---- mechanism 4: the receiver, the gate, the bell and the recorder ----------------------------

void PuzzleLab::draw_loop(Canvas& canvas) const
{
    const Vec2 rx = PuzzleState::RECEIVER;
    // The cable, the receiver's lamp and its glow switch with the model at once, while the shutter
    // follows visual_gate and slides after them.
    bool open = m.gate_open();
    // Twenty-four dashes start 0.262 radians apart and are 0.14 long, so a little over half the
    // circle is drawn. It marks the receiver's range.
    for (int k = 0; k < 24; ++k) {
        float a = TAU * static_cast<float>(k) / 24;
        LabBrush::arc(canvas, rx, PuzzleState::RECEIVER_RANGE, a, a + 0.14f, Color(0.6f, 0.85f, 0.88f, 0.3f), 2.0f);
    }
    Color cable = open ? CYAN : Color(0.24f, 0.28f, 0.29f, 1.0f);
    LabBrush::line(canvas, Vec2(390, 368), Vec2(1074, 368), Color(0, 0, 0, 0.35f), 5.0f);
    LabBrush::line(canvas, Vec2(390, 365), Vec2(1074, 365), cable, 3.0f);
    if (open)
        LabBrush::line(canvas, Vec2(390, 365), Vec2(1074, 365), with_alpha(CYAN, 0.25f), 9.0f);
    // The receiver box.
    const Rect2 box(rx.x - 34, rx.y - 30, 68, 60);
    LabBrush::shadow(canvas, box, Vec2(0, 5), 8, 0.45f, 6);
    LabBrush::vertical(canvas, box, STEEL, STEEL_DARK);
    LabBrush::outline(canvas, box, Color(0.8f, 0.9f, 0.9f, 0.25f), 1.5f, 6);
    for (int k = 0; k < 3; ++k)
        LabBrush::line(canvas, Vec2(box.left() + 8, box.top() + 12 + 18.0f * k),
                       Vec2(box.left() + 14, box.top() + 12 + 18.0f * k), Color(0.8f, 0.9f, 0.9f, 0.3f), 1.5f);
    if (open)
        LabBrush::glow(canvas, rx, 46, with_alpha(GOLD, 0.45f));
    LabBrush::disc(canvas, rx, 16, open ? GOLD : DARK);
    LabBrush::ring(canvas, rx, 16, Color(0.9f, 0.95f, 0.95f, 0.3f), 1.5f);

    bell_art(canvas, LOOP_BELL, m.ringing);

    // The gate: its frame, the passage behind and the shutter's slats.
    const Rect2 gate(979, 254, 211, 177);
    LabBrush::outline(canvas, gate.grown(6), Color::hex("#3a4a4e"), 6.0f, 3);
    LabBrush::vertical(canvas, gate, Color::hex("#0a1417"), Color::hex("#12262b"));
    if (visual_gate >= 0.99f) {
        LabBrush::glow(canvas, gate.center(), 120, with_alpha(GOLD, 0.18f));
        glyph(canvas, "OPEN", gate.center() + Vec2(-33, 9), 25, GOLD);
    } else {
        // The shutter shrinks upwards from its lower edge. With visual_gate at 0.5 it covers 88.5
        // of the 177 pixels.
        float cover = gate.h() * (1.0f - visual_gate);
        Rect2 shutter(gate.left(), gate.top(), gate.w(), cover);
        LabBrush::vertical(canvas, shutter, Color::hex("#52626a"), Color::hex("#3b484e"));
        // Slats sit at fixed heights below the gate's top and are cut off by the cover, so they do
        // not slide with the edge. At half cover they lie at y 276, 298, 320 and 342.
        for (float y = gate.top() + 22; y < gate.top() + cover; y += 22) {
            LabBrush::line(canvas, Vec2(gate.left(), y), Vec2(gate.right(), y), Color(0.05f, 0.08f, 0.09f, 0.8f), 2.0f);
            LabBrush::line(canvas, Vec2(gate.left(), y + 2), Vec2(gate.right(), y + 2), Color(1, 1, 1, 0.12f), 1.0f);
        }
        // The bottom bar is 6 pixels high. With less cover than that it would stick out above the
        // gate's top edge.
        if (cover > 6)
            LabBrush::box(canvas, Rect2(gate.left(), gate.top() + cover - 6, gate.w(), 6), Color::hex("#2a3337"));
    }

    // The recorder and, while it loops within range, the sound carried to the receiver.
    Vec2 pos = m.machine_pos;
    if (m.loop_on && PuzzleState::in_range(pos)) {
        LabBrush::line(canvas, pos, rx, with_alpha(GOLD, 0.35f), 2.0f);
        for (int k = 0; k < 3; ++k) {
            // Each dot crosses from the recorder to the receiver in about 2.2 seconds and starts
            // again, with the three spread a third of the way apart. At time 1 the last has 0.45 +
            // 0.66 = 1.11, which wraps to 0.11. Under reduced motion they rest at 0, 0.33 and 0.66
            // of the way.
            float t = std::fmod(static_cast<float>(visual_time) * 0.45f + 0.33f * static_cast<float>(k), 1.0f);
            LabBrush::disc(canvas, pos + (rx - pos) * t, 4.5f, GOLD);
        }
    }
    recorder_art(canvas, pos);
    std::string caption;
    // A running capture takes precedence over the other two captions. The cast drops the fraction,
    // so the caption does not reach 100% before the full sample time has passed.
    if (m.armed)
        caption = "采样 " + std::to_string(static_cast<int>(m.capture_time / PuzzleState::SAMPLE_S * 100.0)) + "%";
    else
        caption = m.sample ? "可循环" : "空白录音";
    glyph(canvas, caption, pos + Vec2(-70, -52), 18, CYAN);
}

// ---- mechanism 5: the back room ------------------------------------------------------------------

void PuzzleLab::draw_slots(Canvas& canvas) const
{
    // Read once, so every part of this frame agrees. A drives the door and its lamp, B the colour
    // of the platform, and C the lamp on the cabinet.
    bool a = m.active("A"), b = m.active("B"), c = m.active("C");
    // The lower and the upper floor.
    LabBrush::vertical(canvas, Rect2(40, 397, 1200, 30), Color(0.09f, 0.12f, 0.12f, 0.9f), Color(0, 0, 0, 0));
    LabBrush::line(canvas, Vec2(40, 397), Vec2(1240, 397), Color(0.75f, 0.85f, 0.85f, 0.45f), 2.0f);
    LabBrush::box(canvas, Rect2(614, 315, 626, 10), Color(0.08f, 0.11f, 0.11f, 0.9f));
    LabBrush::line(canvas, Vec2(478, 315), Vec2(1240, 315), Color(0.75f, 0.85f, 0.85f, 0.45f), 2.0f);

    // The entrance door.
    const Rect2 door(110, 250, 120, 147);
    LabBrush::outline(canvas, door.grown(5), Color::hex("#3b4b4f"), 5.0f, 2);
    LabBrush::vertical(canvas, door, Color::hex("#050a0c"), Color::hex("#0c171a"));
    // The door stands open while slot A is active or once it is latched. The dark passage is
    // already painted, and the closed leaf simply covers it; in the open case the leaf is drawn
    // beside the frame instead.
    if (!(m.latched || a)) {
        LabBrush::vertical(canvas, door, Color::hex("#4d3b2c"), Color::hex("#33261c"));
        LabBrush::outline(canvas, door.grown(-10), Color(0.9f, 0.75f, 0.55f, 0.18f), 1.5f, 2);
        LabBrush::disc(canvas, Vec2(212, 330), 4, BRASS_DIM);
    } else {
        // The leaf swung open against the wall.
        const Vec2 leaf[4] = {Vec2(110, 250), Vec2(84, 258), Vec2(84, 390), Vec2(110, 397)};
        LabBrush::polygon(canvas, leaf, Color::hex("#3d2e22"));
    }
    // The bolt in gold reaches from x 183 to 261, across the door's right edge at 230. Unlatched,
    // it is a short grey piece near that edge.
    if (m.latched)
        LabBrush::box(canvas, Rect2(183, 293, 78, 9), GOLD, 3);
    else
        LabBrush::box(canvas, Rect2(222, 293, 30, 9), Color(0.45f, 0.48f, 0.48f, 1.0f), 3);
    if (a)
        LabBrush::glow(canvas, Vec2(216, 263), 20, with_alpha(GOLD, 0.5f));
    LabBrush::disc(canvas, Vec2(216, 263), 5, a ? GOLD : DARK);

    // The lift: rails, the pulley, the cable and the platform.
    for (float x : {442.0f, 614.0f}) {
        LabBrush::line(canvas, Vec2(x, 226), Vec2(x, 397), Color(0, 0, 0, 0.4f), 6.0f);
        LabBrush::line(canvas, Vec2(x, 226), Vec2(x, 397), Color(0.6f, 0.7f, 0.7f, 0.55f), 3.0f);
    }
    LabBrush::disc(canvas, Vec2(528, 233), 12, STEEL);
    LabBrush::ring(canvas, Vec2(528, 233), 12, Color(0.85f, 0.9f, 0.9f, 0.4f), 1.5f);
    // The cable's lower end and the platform share the eased height, so the two stay joined during
    // the ride. The pulley's x of 528 is the middle of both the rails and the platform.
    LabBrush::line(canvas, Vec2(528, 233), Vec2(528, visual_platform), Color(0.7f, 0.75f, 0.72f, 0.7f), 1.5f);
    Rect2 platform(449, visual_platform, 158, 14);
    LabBrush::shadow(canvas, platform, Vec2(0, 4), 5, 0.4f, 2);
    // Gold shows that slot B is active. The platform's height depends on the player's zone
    // instead, so the colour and the ride can change separately.
    LabBrush::box(canvas, platform, b ? GOLD : Color(0.42f, 0.47f, 0.47f, 1.0f), 2);
    LabBrush::line(canvas, platform.position + Vec2(4, 3), Vec2(platform.right() - 4, platform.top() + 3),
                   Color(1, 1, 1, 0.3f), 1.0f);

    // The cabinet with the core until it is taken.
    const Rect2 cabinet(799, 252, 182, 62);
    LabBrush::shadow(canvas, cabinet, Vec2(0, 5), 7, 0.4f, 3);
    LabBrush::vertical(canvas, cabinet, Color::hex("#344246"), Color::hex("#1f2a2d"));
    LabBrush::outline(canvas, cabinet, Color(0.8f, 0.9f, 0.9f, 0.3f), 1.5f, 3);
    if (!m.core) {
        LabBrush::ring(canvas, Vec2(860, 283), 17, GOLD, 3.0f);
        LabBrush::ring(canvas, Vec2(860, 283), 7, with_alpha(GOLD, 0.7f), 2.0f);
        LabBrush::box(canvas, Rect2(880, 279, 46, 8), BRASS_DIM, 3);
    }
    if (c)
        LabBrush::glow(canvas, Vec2(950, 269), 20, with_alpha(GOLD, 0.5f));
    LabBrush::disc(canvas, Vec2(950, 269), 5, c ? GOLD : DARK);

    // The player's figure: legs, coat, head and cap.
    Vec2 p = visual_person;
    LabBrush::box(canvas, Rect2(p + Vec2(-15, 35), Vec2(30, 6)), Color(0, 0, 0, 0.3f), 3);
    LabBrush::line(canvas, p + Vec2(-5, 12), p + Vec2(-7, 37), Color::hex("#2c3236"), 5.0f);
    LabBrush::line(canvas, p + Vec2(5, 12), p + Vec2(7, 37), Color::hex("#2c3236"), 5.0f);
    LabBrush::box(canvas, Rect2(p + Vec2(-12, 35), Vec2(9, 4)), Color::hex("#1d2124"), 2);
    LabBrush::box(canvas, Rect2(p + Vec2(4, 35), Vec2(9, 4)), Color::hex("#1d2124"), 2);
    const Vec2 coat[5] = {p + Vec2(-9, -16), p + Vec2(9, -16), p + Vec2(14, 16), p + Vec2(0, 19), p + Vec2(-14, 16)};
    LabBrush::polygon(canvas, coat, Color::hex("#7a5b3e"));
    LabBrush::line(canvas, p + Vec2(0, -14), p + Vec2(0, 17), Color(0, 0, 0, 0.25f), 1.2f);
    LabBrush::disc(canvas, p + Vec2(0, -25), 8.5f, Color::hex("#e3c6a2"));
    const Vec2 cap[4] = {p + Vec2(-10, -29), p + Vec2(-8, -36), p + Vec2(8, -36), p + Vec2(13, -29)};
    LabBrush::polygon(canvas, cap, Color::hex("#3b4a50"));
}

// ---- art pieces ----------------------------------------------------------------------------------

void PuzzleLab::glyph(Canvas& canvas, std::string_view value, Vec2 pos, float font_size, Color color) const
{
    // With no host or no font the text is left out quietly and the rest of the art is still drawn.
    if (!h || !h->ui_font())
        return;
    canvas.draw_text(*h->ui_font(), font_size, pos, value, color);
}

void PuzzleLab::shape(Canvas& canvas, int symbol, Vec2 point, float radius, Color color)
{
    // Any symbol other than the circle and the square is drawn as the triangle. The circle and
    // square are outlines 3 pixels wide, while the triangle is filled; at radius 10 its tip is 10
    // above the point and its base 8 below.
    if (symbol == PuzzleState::CIRCLE) {
        LabBrush::ring(canvas, point, radius, color, 3.0f);
    } else if (symbol == PuzzleState::SQUARE) {
        LabBrush::outline(canvas, Rect2(point - Vec2(radius, radius), Vec2(radius, radius) * 2.0f), color, 3.0f);
    } else {
        const Vec2 tri[3] = {point + Vec2(0, -radius), point + Vec2(radius * 0.95f, radius * 0.8f),
                             point + Vec2(-radius * 0.95f, radius * 0.8f)};
        LabBrush::polygon(canvas, tri, color);
    }
}

void PuzzleLab::bell_art(Canvas& canvas, Vec2 point, bool active) const
{
    // Ringing changes the body's colour and adds the sound arcs at the end. The shape stays the
    // same, reaching from 74 above the point to 48 below it and 58 to either side.
    Color body = active ? GOLD : BRASS_DIM;
    // The wooden handle.
    LabBrush::box(canvas, Rect2(point + Vec2(-8, -74), Vec2(16, 34)), Color::hex("#5a3d28"), 5);
    LabBrush::line(canvas, point + Vec2(-3, -70), point + Vec2(-3, -45), Color(1, 0.85f, 0.65f, 0.3f), 2.0f);
    LabBrush::box(canvas, Rect2(point + Vec2(-13, -44), Vec2(26, 7)), mixed(body, Color(0, 0, 0, 1), 0.3f), 3);
    // The body, flaring to its lip, and its light side.
    const Vec2 shell[7] = {point + Vec2(-22, -38), point + Vec2(22, -38), point + Vec2(38, -5),  point + Vec2(54, 29),
                           point + Vec2(-54, 29),  point + Vec2(-38, -5), point + Vec2(-22, -38)};
    // The seventh point repeats the first one. The fill takes the first six, so it gets no doubled
    // corner.
    LabBrush::polygon(canvas, std::span<const Vec2>(shell, 6), body);
    const Vec2 shade[4] = {point + Vec2(8, -38), point + Vec2(22, -38), point + Vec2(54, 29), point + Vec2(20, 29)};
    LabBrush::polygon(canvas, shade, Color(0, 0, 0, 0.18f));
    LabBrush::line(canvas, point + Vec2(-14, -32), point + Vec2(-34, 22), Color(1, 0.97f, 0.85f, 0.4f), 3.0f);
    // The lip and the clapper.
    LabBrush::box(canvas, Rect2(point + Vec2(-58, 27), Vec2(116, 9)), mixed(body, Color(0, 0, 0, 1), 0.25f), 4);
    LabBrush::disc(canvas, point + Vec2(0, 41), 7, Color::hex("#3a2f25"));
    if (active)
        for (int k = 0; k < 3; ++k)
            LabBrush::arc(canvas, point, 68.0f + 17.0f * k, -0.6f, 0.6f, with_alpha(GOLD, 0.5f - 0.1f * k), 2.5f);
}

void PuzzleLab::recorder_art(Canvas& canvas, Vec2 pos) const
{
    // The position is the centre of a body 154 by 88 pixels, and the parts inside are placed from
    // it, so the same art serves the workbench and the loop scene.
    const Rect2 body(pos - Vec2(77, 44), Vec2(154, 88));
    LabBrush::shadow(canvas, body, Vec2(0, 6), 9, 0.5f, 8);
    LabBrush::vertical(canvas, body, Color::hex("#4c5b5e"), Color::hex("#2a3436"));
    LabBrush::outline(canvas, body, Color(0.85f, 0.92f, 0.92f, 0.3f), 1.5f, 8);
    const Rect2 window(body.left() + 12, body.top() + 10, body.w() - 24, 44);
    LabBrush::box(canvas, window, Color::hex("#0b1214"), 5);
    // The reels turn at 3 radians per second, about one turn in 2.1 seconds, and stand at angle 0
    // when no loop runs. Under reduced motion visual_time is 0, so they stay still even while
    // looping.
    float spin = m.loop_on ? static_cast<float>(visual_time) * 3.0f : 0.0f;
    for (float side : {-29.0f, 29.0f}) {
        Vec2 c = Vec2(pos.x + side, window.center().y);
        LabBrush::disc(canvas, c, 16, Color::hex("#6e5a43"));
        LabBrush::disc(canvas, c, 12, Color::hex("#2b211a"));
        for (int k = 0; k < 3; ++k) {
            float a = spin + TAU * static_cast<float>(k) / 3;
            LabBrush::line(canvas, c, c + polar(a, 11), Color(0.85f, 0.8f, 0.7f, 0.8f), 2.0f);
        }
        LabBrush::disc(canvas, c, 3, Color(0.9f, 0.86f, 0.78f, 1.0f));
    }
    LabBrush::line(canvas, Vec2(pos.x - 29, window.bottom() - 6), Vec2(pos.x + 29, window.bottom() - 6),
                   Color(0.35f, 0.26f, 0.18f, 1.0f), 2.0f);
    // The lower strip: the capture bar or the sample's waveform, "LOOP" and the lamp.
    if (m.armed) {
        Rect2 bar(pos.x - 70, body.bottom() - 30, 140, 5);
        LabBrush::box(canvas, bar, Color(0, 0, 0, 0.45f), 2.5f);
        // Limited to 0 to 1 so that the bar cannot run out of its 140 pixel track. Half the sample
        // time fills 70 pixels.
        float fill = static_cast<float>(std::clamp(m.capture_time / PuzzleState::SAMPLE_S, 0.0, 1.0));
        LabBrush::box(canvas, Rect2(bar.position, Vec2(bar.w() * fill, bar.h())), CORAL, 2.5f);
    } else if (m.sample) {
        std::array<Vec2, 41> wave;
        for (int k = 0; k < 41; ++k) {
            float kk = static_cast<float>(k);
            // A fast sine shaped by a slower one makes bursts of at most 5 pixels up or down. The
            // curve is fixed and does not depend on what was recorded.
            float y = 5.0f * std::sin(0.9f * kk) * std::abs(std::sin(0.16f * kk));
            // Forty steps of 3.1 make 124 pixels, so the wave runs from 62 left of the centre to
            // 62 right of it.
            wave[static_cast<std::size_t>(k)] = Vec2(pos.x - 62 + 3.1f * kk, body.bottom() - 27 + y);
        }
        canvas.draw_polyline(wave, GOLD, 1.5f, true);
    }
    glyph(canvas, "LOOP", Vec2(body.left() + 12, body.bottom() - 6), 14, INK);
    // Capturing outranks looping: with both set the lamp is coral. The glow below takes the same
    // colour and is left out when the lamp is dark.
    Color lamp = m.armed ? CORAL : m.loop_on ? GOLD : DARK;
    Vec2 lamp_at(body.right() - 16, body.bottom() - 11);
    if (m.armed || m.loop_on)
        LabBrush::glow(canvas, lamp_at, 18, with_alpha(lamp, 0.6f));
    LabBrush::disc(canvas, lamp_at, 5, lamp);
    LabBrush::ring(canvas, lamp_at, 5, Color(1, 1, 1, 0.25f), 1.0f);
}

} // namespace qm
