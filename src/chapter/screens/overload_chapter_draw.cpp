// OverloadChapter: the draw pass of the sixteen stages. An ink ground, the workbench band or
// the dimmed room behind the scene, then each stage's own picture: the parcel and its ropes,
// the photo and the copper box, the three rings, the needle and the tonearm, the blank
// master, the awakening, the swell's records, the doorbell's record, the heartbeat and its
// memory cards, the engraving and the sealing. Pictures keep their hard pixels; strokes
// and text are smooth. Reduced motion stills every turning and sliding thing.
#include "chapter/screens/overload_chapter.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/overload_art.h"
#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "engine/geom/transform2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

using namespace overload_art;

namespace {

// Runs down to y 616. The veil, the edge gradients and the two rules in draw_workbench are all
// measured from it.
constexpr Rect2 BENCH_BAND{24, 146, 1232, 470};
constexpr Rect2 PARCEL_BENCH{28, 145, 1220, 479};
constexpr Rect2 PARCEL_PAPER{324, 216, 445, 285};
// Heights of the dark zones over the room, counted from the top and bottom of a screen 720 units
// high. The lower zone therefore begins at 527.
constexpr float TOP_BAND = 146.0f, BOTTOM_BAND = 193.0f;
constexpr float SETTLE_UNITS = 20.0f;
constexpr Color PHOTO_PAPER = Color::hex("#e3d4b3");
constexpr Color PHOTO_BACK = Color::hex("#d8c8a4");

// These stages have the dimmed room behind them. The list shares no name with bench_stage, and the
// stages in neither list paint their whole ground in their own draw method.
bool room_stage(const std::string& s)
{
    return s == "arrival" || s == "waiting" || s == "awakening" || s == "lake" || s == "needle" || s == "threshold" ||
           s == "retreat" || s == "seal";
}

bool bench_stage(const std::string& s) { return s == "contents" || s == "rings" || s == "routing" || s == "etch"; }

// Each of these is a room stage too. That matters because draw_room stretches its picture upwards
// to cover the gap the shift would open.
bool settling_stage(const std::string& s)
{
    return s == "arrival" || s == "awakening" || s == "seal" || s == "waiting";
}

std::string counted(const char* pattern, int value)
{
    // Sixty-four bytes are enough for the short counters drawn here; anything longer is cut by
    // snprintf.
    char line[64];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

} // namespace

// ---- the pass -----------------------------------------------------------------------------------------

void OverloadChapter::draw(Canvas& canvas)
{
    if (!live())
        return;
    Rect2 view = visible_bounds();
    // The ink goes two units past the visible bounds, so no bare edge shows when the bounds fall
    // between pixels.
    canvas.draw_rect(view.grown(2), ChapterDesign::INK);
    const std::string& stage = state->stage;
    // The bench is drawn before the shift is pushed and so stands outside it.
    if (bench_stage(stage))
        draw_workbench(canvas, view);
    bool settle = settling_stage(stage) && !reduced_motion() && scene_motion > 0.0;
    if (settle) {
        // Squaring makes the scene slow down as it nears its place: scene_motion 1 puts it 20
        // units low, 0.5 puts it 5 low, and 0 leaves it at rest.
        float drop = SETTLE_UNITS * static_cast<float>(scene_motion * scene_motion);
        canvas.push_transform(Transform2D::translation(Vec2(0, drop)));
    }
    if (room_stage(stage))
        draw_room(canvas, view);
    // The stage's picture shares the room's shift, so both settle as one.
    draw_stage(canvas, view);
    // The same flag guards push and pop, which keeps them paired. The pause veil comes after the
    // pop, so it covers the view unshifted.
    if (settle)
        canvas.pop_transform();
    // The controls are children and stay above the veil.
    if (paused)
        canvas.draw_rect(view.grown(2), black(PAUSED_VEIL_ALPHA));
}

void OverloadChapter::draw_picture(Canvas& canvas, const std::shared_ptr<Texture>& picture, Rect2 frame,
                                   Color tint) const
{
    // With no picture loaded only the texture is skipped. Shadows, outlines and strokes come from
    // the callers, so the scene still shows its shapes.
    if (!picture || picture->is_empty())
        return;
    TextureDraw how;
    // The part of the texture to use is worked out from the frame's size, so one picture can serve
    // frames of different proportions.
    how.source = cover_source(*picture, frame.size);
    how.modulate = tint;
    // Nearest filtering is pushed for this one draw. Left in place, it would also apply to
    // whatever is drawn next.
    canvas.push_filter(TextureFilter::Nearest);
    canvas.draw_texture(picture, frame, how);
    canvas.pop_filter();
}

void OverloadChapter::draw_workbench(Canvas& canvas, Rect2 view) const
{
    (void)view;
    canvas.draw_rect(Rect2(BENCH_BAND.position + Vec2(0, 6), BENCH_BAND.size), black(0.5f));
    draw_picture(canvas, bench_, BENCH_BAND, colors::WHITE);
    // A dark veil leaves the bench at about a quarter of its light, the lamp's pool kept.
    canvas.draw_rect(BENCH_BAND, black(0.74f));
    // The glow comes after the veil; drawn before it, the lamp's pool would lose about three
    // quarters of its light as well.
    glow(canvas, Vec2(560, 360), 420, LAMP.faded(0.07f));
    // Shade along the upper and lower edges sets the bench into the dark ground, a little deeper
    // at the bottom.
    gradient(canvas, Rect2(BENCH_BAND.x(), BENCH_BAND.y(), BENCH_BAND.w(), 26), black(0.55f), black(0.0f));
    gradient(canvas, Rect2(BENCH_BAND.x(), BENCH_BAND.bottom() - 30, BENCH_BAND.w(), 30), black(0.0f), black(0.6f));
    canvas.draw_rect(Rect2(BENCH_BAND.x(), BENCH_BAND.y() - 1, BENCH_BAND.w(), 1), ChapterDesign::RULE.faded(0.7f));
    canvas.draw_rect(Rect2(BENCH_BAND.x(), BENCH_BAND.bottom(), BENCH_BAND.w(), 1), ChapterDesign::RULE.faded(0.5f));
}

void OverloadChapter::draw_room(Canvas& canvas, Rect2 view) const
{
    // The last two scenes are lit warmer and brighter. Their tint is about (0.74, 0.64, 0.55),
    // against (0.45, 0.45, 0.47) for the others.
    bool warm = state->stage == "waiting" || state->stage == "seal";
    Rect2 cover = view.grown(2);
    cover.position.y -= SETTLE_UNITS + 2; // the settling scene never shows its top edge
    // The height grows by what the top was raised, so the lower edge stays put. For a view from 0
    // to 720 the picture runs from -24 to 722, and a shift of 20 still leaves its top at -4, out
    // of sight.
    cover.size.y += SETTLE_UNITS + 2;
    float light = warm ? 0.70f : 0.45f;
    Color tint = warm ? Color(light * 1.05f, light * 0.92f, light * 0.78f, 1.0f)
                      : Color(light, light, light * 1.04f, 1);
    draw_picture(canvas, room_, cover, tint);
    // Dark bands over the heading and the controls below.
    const Color band = ChapterDesign::INK.with_alpha(0.86f);
    // Solid down to y 122, then a fade of 24 units that reaches nothing at 146, so the headings
    // have an even ground and the band shows no hard edge.
    canvas.draw_rect(Rect2(cover.left(), cover.top(), cover.w(), TOP_BAND - cover.top() - 24), band);
    gradient(canvas, Rect2(cover.left(), TOP_BAND - 24, cover.w(), 24), band, band.with_alpha(0.0f));
    float bottom = 720.0f - BOTTOM_BAND;
    // The lower band mirrors the upper one: it fades in from 527 to 555 and is solid from there
    // past the bottom of the view.
    gradient(canvas, Rect2(cover.left(), bottom, cover.w(), 28), band.with_alpha(0.0f), band);
    canvas.draw_rect(Rect2(cover.left(), bottom + 28, cover.w(), cover.bottom() - bottom - 28 + SETTLE_UNITS), band);
}

void OverloadChapter::draw_stage(Canvas& canvas, Rect2 view)
{
    // Stages that share a method, such as arrival with unwrap and heartbeat with develop, are told
    // apart again inside it. A name without a branch leaves the ground as it is.
    const std::string& stage = state->stage;
    if (stage == "arrival" || stage == "unwrap")
        draw_parcel(canvas);
    else if (stage == "contents")
        draw_contents(canvas);
    else if (stage == "rings")
        draw_rings(canvas);
    else if (stage == "needle")
        draw_needle(canvas);
    else if (stage == "lake")
        draw_lake(canvas);
    else if (stage == "awakening")
        draw_awakening(canvas);
    else if (stage == "surge")
        draw_surge(canvas, view);
    else if (stage == "threshold")
        draw_threshold(canvas);
    else if (stage == "retreat")
        draw_photo(canvas, Rect2(397, 191, 493, 291), false);
    else if (stage == "heartbeat" || stage == "develop")
        draw_pulse(canvas);
    else if (stage == "routing")
        draw_network(canvas);
    else if (stage == "etch")
        draw_etch(canvas);
    else if (stage == "seal")
        draw_seal(canvas);
    else if (stage == "waiting")
        draw_tied_parcel(canvas);
}

// ---- shared pieces -----------------------------------------------------------------------------------

void OverloadChapter::draw_copper_box(Canvas& canvas, Vec2 centre, float radius, bool open) const
{
    // Painted from back to front: shadow, body, light, rim, then either the inside or the lid's
    // rings. Sizes scale with the radius, so the same box serves every stage that shows it.
    canvas.draw_circle(centre + Vec2(8, 13), radius + 2, black(0.5f));
    canvas.draw_circle(centre, radius, DARK_COPPER);
    // The lamp from the upper left on the copper.
    glow(canvas, centre + Vec2(-0.35f, -0.4f) * radius, radius * 0.9f, COPPER_LIT.faded(0.22f), 20);
    // A stroke 6 wide centred 3 inside the radius puts its outer edge exactly on the disc's edge.
    canvas.draw_circle_outline(centre, radius - 3, COPPER, 6.0f, true);
    // Angles grow clockwise from the right because y points down, so this stretch lies at the
    // upper left, on the same side as the glow.
    canvas.draw_arc(centre, radius - 3, -2.6f, -1.2f, 18, COPPER_LIT.faded(0.8f), 2.0f, true);
    canvas.draw_circle_outline(centre, radius - 8, black(0.35f), 1.5f, true);
    if (open) {
        // The opened box: its dark inside and the velvet slot where the needle lies.
        float inside = radius * 0.8f;
        canvas.draw_circle(centre, inside, Color::hex("#150f0b"));
        canvas.draw_circle_outline(centre, inside, black(0.6f), 3.0f, true);
        canvas.draw_arc(centre, inside - 2, 0.3f, 2.8f, 20, COPPER.faded(0.18f), 2.0f, true);
        // The slot slants up to the right and is centred on the box. draw_needle lays the needle
        // almost on that centre.
        Vec2 a = centre + Vec2(-inside * 0.62f, inside * 0.18f), b = centre + Vec2(inside * 0.62f, -inside * 0.18f);
        canvas.draw_line(a, b, Color::hex("#2a1a1d"), 14.0f, true);
        canvas.draw_line(a + Vec2(0, 3), b + Vec2(0, 3), black(0.5f), 4.0f, true);
        // An open box has no lid, so the rings and the boss below are skipped.
        return;
    }
    for (int k = 1; k < 5; ++k)
        canvas.draw_circle_outline(centre, radius * (0.2f * k), COPPER.faded(0.16f), 1.0f, true);
    canvas.draw_circle(centre, radius * 0.07f, COPPER.faded(0.7f));
}

void OverloadChapter::draw_photo(Canvas& canvas, Rect2 frame, bool back) const
{
    canvas.draw_rect(Rect2(frame.position + Vec2(7, 10), frame.size), black(0.5f));
    // Front and back differ in paper tone. The writing on the back is not painted here; in the
    // contents stage it comes from labels laid over the frame.
    canvas.draw_rect(frame, back ? PHOTO_BACK : PHOTO_PAPER);
    canvas.draw_rect_outline(frame, ChapterDesign::PAPER_INK.faded(0.4f), 1.0f);
    if (back) {
        // The plain back: a faint stamp and the paper's own grain.
        for (int k = 0; k < 6; ++k)
            canvas.draw_rect(Rect2(frame.x() + 14, frame.y() + 30 + frame.h() * 0.14f * k, frame.w() - 28, 1),
                             ChapterDesign::PAPER_INK.faded(0.05f));
        canvas.draw_circle_outline(frame.position + Vec2(frame.w() - 46, frame.h() - 40), 22,
                                   ChapterDesign::RUST.faded(0.3f), 2.0f, true);
        return;
    }
    // A border of 12 units of paper is left round the picture.
    Rect2 inset = frame.grown(-12);
    draw_picture(canvas, photo_, inset, Color(0.92f, 0.86f, 0.76f, 1.0f));
    canvas.draw_rect_outline(inset, black(0.35f), 1.0f);
    // A few scratches, placed by their index.
    for (int k = 0; k < 4; ++k) {
        // The places follow from k alone, so the scratches stay still from frame to frame. They
        // start at 12, 35, 58 and 81 percent of the width, and the longest reach ends at 90,
        // inside the picture.
        Vec2 a = inset.position + Vec2(inset.w() * (0.12f + 0.23f * k), inset.h() * (0.18f + 0.17f * (k % 3)));
        Vec2 b = a + Vec2(inset.w() * 0.09f, inset.h() * (k % 2 ? 0.16f : -0.1f));
        canvas.draw_line(a, b, PHOTO_PAPER.faded(0.35f), 1.0f, true);
    }
}

void OverloadChapter::draw_tonearm(Canvas& canvas, Vec2 pivot, Vec2 head, bool socket) const
{
    // Only the pivot and the head are given; the rest of the arm is built along the line between
    // them, so it can point anywhere.
    canvas.draw_circle(pivot + Vec2(4, 6), 26, black(0.45f));
    canvas.draw_circle(pivot, 24, STEEL_DARK);
    canvas.draw_circle_outline(pivot, 22, STEEL, 3.0f, true);
    canvas.draw_circle(pivot, 9, STEEL);
    Vec2 d = head - pivot;
    float l = d.length();
    // When head and pivot coincide there is no direction to take, and dividing by the length would
    // fail, so the arm then points right.
    Vec2 dir = l > 0 ? d * (1.0f / l) : Vec2(1, 0);
    // The counterweight behind the pivot.
    canvas.draw_line(pivot - dir * 40, pivot - dir * 22, STEEL_DARK.lightened(0.1f), 16.0f, true);
    shadowed_line(canvas, pivot, head, STEEL, 6.0f, Vec2(4, 6));
    canvas.draw_line(pivot + dir * 6, head - dir * 6, colors::WHITE.faded(0.25f), 1.5f, true);
    // dir turned by a quarter. Corners given in dir and across turn with the arm, as with the
    // headshell, which runs from 4 behind the head to 18 beyond and narrows from 18 to 14 wide.
    Vec2 across(-dir.y, dir.x);
    const Vec2 shell[4] = {head - across * 9 - dir * 4, head + across * 9 - dir * 4, head + across * 7 + dir * 18,
                           head - across * 7 + dir * 18};
    canvas.draw_polygon(shell, STEEL_DARK.lightened(0.15f));
    canvas.draw_polyline(std::span<const Vec2>(shell, 4), STEEL, 1.5f, true, true);
    if (socket)
        canvas.draw_circle_outline(head + dir * 8, 5, COPPER, 2.0f, true);
}

// ---- the parcel -------------------------------------------------------------------------------------

void OverloadChapter::draw_parcel(Canvas& canvas)
{
    // Arrival and unwrap share this picture. Arrival shows a plain knot; unwrap adds the dragging,
    // the arrows and a knot that loosens.
    draw_picture(canvas, bench_, PARCEL_BENCH, Color(0.45f, 0.45f, 0.45f, 1.0f));
    canvas.draw_rect_outline(PARCEL_BENCH, black(0.5f), 2.0f);
    glow(canvas, PARCEL_PAPER.center(), 360, LAMP.faded(0.12f));
    // The oil-paper parcel with its shadow and folded edges.
    canvas.draw_rect(Rect2(PARCEL_PAPER.position + Vec2(10, 16), PARCEL_PAPER.size), black(0.55f));
    draw_picture(canvas, parcel_paper_, PARCEL_PAPER, colors::WHITE);
    canvas.draw_rect_outline(PARCEL_PAPER, Color::hex("#5b4327"), 2.0f);
    canvas.draw_line(PARCEL_PAPER.position + Vec2(0, 60), PARCEL_PAPER.position + Vec2(90, 0),
                     Color::hex("#6d5331").faded(0.7f), 1.5f, true);
    canvas.draw_line(PARCEL_PAPER.position + Vec2(PARCEL_PAPER.w(), 205), PARCEL_PAPER.position + Vec2(345, 285),
                     Color::hex("#6d5331").faded(0.7f), 1.5f, true);

    bool unwrap = state->stage == "unwrap";
    bool still = reduced_motion();
    // Starting at knot leaves out the ropes already undone: with knot at 1, the first entry of
    // KNOT_ORDER is gone and the rest are drawn. The clamp keeps an odd count from indexing
    // outside the order.
    for (int k = std::clamp(state->knot, 0, Overload::ROPES); k < Overload::ROPES; ++k) {
        int rope = Overload::KNOT_ORDER[k];
        Vec2 end = ROPE_ENDS[rope];
        // grasp holds a rope's number in this stage, a ring's number in the rings and NEEDLE_GRASP
        // at the needle, so it is tested together with the stage.
        if (unwrap && grasp == rope) {
            Vec2 pull = drag_at - grasp_at;
            float l = pull.length();
            // The rope's end follows the pointer up to ROPE_FOLLOW_MAX and then stays at that
            // distance, still in the pointer's direction. The division is reached only for a
            // length above the limit.
            if (l > ROPE_FOLLOW_MAX)
                pull = pull * (ROPE_FOLLOW_MAX / l);
            end += pull;
        }
        shadowed_line(canvas, KNOT, end, TWINE, 5.0f);
        // The twist of the twine along the rope.
        Vec2 d = end - KNOT;
        // One mark about every 9 units: a rope 180 long gets 20 parts and 19 marks. At least two
        // parts means at least one mark on a short rope.
        int twists = std::max(2, static_cast<int>(d.length() / 9));
        for (int t = 1; t < twists; ++t) {
            Vec2 p = KNOT + d * (static_cast<float>(t) / twists);
            // The lower limit of 1 on the length prevents a division by zero when a dragged end
            // lies on the knot.
            Vec2 across = Vec2(-d.y, d.x) * (2.2f / std::max(1.0f, d.length()));
            canvas.draw_line(p - across, p + across + d * (2.0f / std::max(1.0f, d.length())), TWINE_DARK, 1.2f, true);
        }
        canvas.draw_circle(end + Vec2(2, 3), 6.5f, black(0.45f));
        canvas.draw_circle(end, 6.0f, TWINE.lightened(0.1f));
        canvas.draw_circle_outline(end, 6.0f, TWINE_DARK, 1.2f, true);
        // The arrow shows which way to pull, on the rope in hand, or on all the remaining ropes
        // while the lesson card is open.
        if (unwrap && (grasp == rope || lesson_open)) {
            Vec2 dir = Overload::KNOT_DIR[rope];
            dir = dir * (1.0f / dir.length());
            canvas.draw_circle_outline(end, 16, ChapterDesign::ACCENT, 2.0f, true);
            // The shaft begins 24 units out, clear of the ring of radius 16, and the arrowhead
            // sits on its far end at 47.
            canvas.draw_line(end + dir * 24, end + dir * 47, ChapterDesign::ACCENT, 2.5f, true);
            arrowhead(canvas, end + dir * 47, dir, 10, 6, ChapterDesign::ACCENT);
        }
    }
    // The streak of a rope just come undone.
    if (knot_echo >= 0 && knot_echo < Overload::ROPES && knot_echo_age < KNOT_ECHO_S && !still) {
        Vec2 dir = Overload::KNOT_DIR[knot_echo];
        dir = dir * (1.0f / dir.length());
        float age = static_cast<float>(knot_echo_age);
        // The loose piece flies off in the rope's pulling direction at 130 units per second, and
        // its alpha falls evenly to zero at KNOT_ECHO_S.
        Vec2 from = ROPE_ENDS[knot_echo] + dir * (130.0f * age);
        float alpha = 1.0f - age / static_cast<float>(KNOT_ECHO_S);
        canvas.draw_line(from, from + dir * 45, TWINE.faded(alpha), 4.0f, true);
        canvas.draw_line(from + dir * 10, from + dir * 45, colors::WHITE.faded(0.5f * alpha), 1.5f, true);
    }
    if (unwrap) {
        // One loop for each rope still tied, so the knot thins as the work goes on. Three ropes
        // give radii 22, 19 and 16, each loop shifted by (7, 5); with none left the knot is gone.
        for (int i = 0; i < Overload::ROPES - state->knot; ++i) {
            Vec2 c = KNOT + Vec2(7.0f * i, 5.0f * i);
            float r = 22.0f - 3.0f * i;
            canvas.draw_arc(c + Vec2(2, 3), r, -2.6f, 1.6f, 20, black(0.45f), 6.0f, true);
            canvas.draw_arc(c, r, -2.6f, 1.6f, 20, TWINE, 5.0f, true);
            canvas.draw_arc(c, r, -2.2f, -0.8f, 10, TWINE.lightened(0.25f), 1.5f, true);
        }
    } else {
        canvas.draw_circle(KNOT + Vec2(2, 3), 14, black(0.45f));
        canvas.draw_circle(KNOT, 13, TWINE);
        canvas.draw_circle_outline(KNOT, 13, TWINE_DARK, 1.5f, true);
    }
}

// ---- the photo and the box, the rings ----------------------------------------------------------------

void OverloadChapter::draw_contents(Canvas& canvas)
{
    // The photo slides in from up to 15 units to the right and comes to rest at x 108, where its
    // invisible button lies. The box does not move.
    float slide = reduced_motion() ? 0.0f : 15.0f * static_cast<float>(scene_motion * scene_motion);
    draw_photo(canvas, Rect2(108 + slide, 165, 395, 313), photo_back_visible);
    draw_copper_box(canvas, Vec2(790, 363), 154, false);
}

void OverloadChapter::draw_rings(Canvas& canvas)
{
    draw_copper_box(canvas, RING_CENTRE, 206, false);
    bool still = reduced_motion();
    // The line is followed from the outer ring inwards. A ring connects when its inlet stands at
    // the port reached so far, and its span then moves the port on. With spans of 2, 3 and 2,
    // inlets at 0, 2 and 5 would connect all three and end at port 7. After the first miss no
    // further ring counts, even one that happens to match.
    int port = 0;
    bool chain = true;
    for (int i = 0; i < Overload::RINGS; ++i) {
        float r = RING_RADII[i];
        bool connected = chain && state->rings[i] == port;
        if (connected)
            port = (port + Overload::RING_SPANS[i]) % Overload::RING_STEPS;
        else
            chain = false;
        // Only the drawn angle uses the moving display value. The connection above uses the state,
        // so a groove can change colour while its ring is still turning.
        double p = still ? state->rings[i] : ring_display[i];
        // Position 0 is at the top and each step is an eighth of a turn clockwise, so position 2
        // points right.
        float start = static_cast<float>(-PI / 2 + p * PI / 4);
        float end = start + Overload::RING_SPANS[i] * PI / 4;
        canvas.draw_circle_outline(RING_CENTRE, r, Color::hex("#2b211a"), 28.0f, true);
        canvas.draw_circle_outline(RING_CENTRE, r + 13, COPPER.faded(0.55f), 1.5f, true);
        canvas.draw_circle_outline(RING_CENTRE, r - 13, black(0.5f), 1.5f, true);
        for (int t = 0; t < Overload::RING_STEPS; ++t) {
            float a = -PI / 2 + t * PI / 4; // the ticks stand still: the ring turns under them
            canvas.draw_line(polar(RING_CENTRE, r + 8, a), polar(RING_CENTRE, r + 13, a), COPPER.faded(0.6f), 1.5f,
                             true);
        }
        Color groove = connected ? ChapterDesign::PAPER : COPPER;
        // Ten points for each eighth of a turn, so long and short grooves are equally smooth.
        int points = 10 * Overload::RING_SPANS[i];
        // Three passes give the groove depth: a dark one set off by (1, 2), the groove itself, and
        // a thin light line just inside it.
        canvas.draw_arc(RING_CENTRE + Vec2(1, 2), r, start, end, points, black(0.55f), 11.0f, true);
        canvas.draw_arc(RING_CENTRE, r, start, end, points, groove, 9.0f, true);
        canvas.draw_arc(RING_CENTRE, r - 2, start, end, points, colors::WHITE.faded(connected ? 0.25f : 0.12f), 1.5f,
                        true);
        // The dot marks the inlet and the short bar below the outlet, the two ends the player has
        // to bring together.
        canvas.draw_circle(polar(RING_CENTRE, r, start), 8, groove);
        canvas.draw_circle_outline(polar(RING_CENTRE, r, start), 8, black(0.5f), 1.5f, true);
        // The bar reaches inwards towards the next ring. The last ring's is shorter because it has
        // to meet the clasp instead.
        float inward = i == Overload::RINGS - 1 ? 39.0f : 46.0f;
        Vec2 outlet = polar(RING_CENTRE, r, end);
        shadowed_line(canvas, outlet, polar(RING_CENTRE, r - inward, end), groove, 6.0f, Vec2(1, 2));
        // The ring being dragged gets a pale band 30 wide, just covering its own width of 28.
        if (grasp == i)
            canvas.draw_circle_outline(RING_CENTRE, r, ChapterDesign::ACCENT.faded(0.5f), 30.0f, true);
    }
    // The entry at the top and the clasp at the centre.
    shadowed_line(canvas, Vec2(608, 130), Vec2(608, 172), ChapterDesign::PAPER, 6.0f, Vec2(1, 2));
    // Port 7 in the rings' measure, at the upper left. The clasp does not turn; the innermost
    // outlet has to come to it.
    float clasp = -PI / 2 + 7 * PI / 4;
    // The clasp takes the grooves' pale colour only once every ring is connected.
    Color clasp_colour = connected_rings() == Overload::RINGS ? ChapterDesign::PAPER : COPPER;
    shadowed_line(canvas, polar(RING_CENTRE, 43, clasp), RING_CENTRE, clasp_colour, 6.0f, Vec2(1, 2));
    canvas.draw_circle(RING_CENTRE, 11, COPPER);
    canvas.draw_circle_outline(RING_CENTRE, 11, black(0.5f), 2.0f, true);
    draw_words(canvas, counted("接通 %d / 3", connected_rings()), Vec2(554, 593), 20, ChapterDesign::TEXT);
    if (note_open) {
        Rect2 note(884, 167, 315, 142);
        canvas.draw_rect(Rect2(note.position + Vec2(6, 8), note.size), black(0.45f));
        canvas.draw_rect(note, ChapterDesign::PAPER);
        canvas.draw_rect_outline(note, ChapterDesign::PAPER_INK.faded(0.35f), 1.0f);
        draw_words(canvas, "照片背面的压痕", note.position + Vec2(18, 30), 18, ChapterDesign::PAPER_INK);
        // The stepped line of the pressing, with the turns of each ring on its steps.
        const Vec2 steps[7] = {Vec2(30, 120), Vec2(100, 120), Vec2(100, 96), Vec2(180, 96),
                               Vec2(180, 72), Vec2(270, 72),  Vec2(270, 56)};
        // The steps are measured from the note's corner, so the drawing moves along with the
        // paper.
        Vec2 drawn[7];
        for (int k = 0; k < 7; ++k)
            drawn[k] = note.position + steps[k];
        canvas.draw_polyline(drawn, ChapterDesign::PAPER_INK.faded(0.8f), 2.0f, true);
        const char* numbers[3] = {"2", "3", "2"};
        // The numbers stand at x 58, 140 and 222 and y 114, 90 and 66, each 6 units above the step
        // it belongs to.
        for (int k = 0; k < 3; ++k)
            draw_words(canvas, numbers[k], note.position + Vec2(58 + 82.0f * k, 114 - 24.0f * k), 18,
                       ChapterDesign::PAPER_INK);
    }
}

// ---- the needle and the master ------------------------------------------------------------------------

void OverloadChapter::draw_needle(Canvas& canvas)
{
    // The box is drawn open in this stage, with its slot showing under the needle.
    Vec2 box(324, 329);
    draw_copper_box(canvas, box, 128, true);
    // The tonearm's mount: a plate, the arm, and the ring where the needle goes.
    Rect2 plate(825, 256, 249, 146);
    canvas.draw_rect(Rect2(plate.position + Vec2(6, 9), plate.size), black(0.5f), 8.0f);
    canvas.draw_rect(plate, STEEL_DARK, 8.0f);
    canvas.draw_rect_outline(plate, STEEL.faded(0.8f), 2.0f, 8.0f, true);
    for (int k = 0; k < 4; ++k)
        canvas.draw_circle(plate.position + Vec2(k % 2 ? plate.w() - 14 : 14, k < 2 ? 14 : plate.h() - 14), 3.5f,
                           STEEL);
    // The head stops a little short of the socket, to its upper left, so the ring for the needle
    // stays visible.
    draw_tonearm(canvas, Vec2(1040, 290), TONEARM_SOCKET + Vec2(-18, -4), false);
    // The ring lights up only while the needle is dragged inside the mounting area, which shows
    // where letting go has an effect.
    bool socket_glow = grasp == NEEDLE_GRASP && NEEDLE_MOUNT.contains(drag_at);
    canvas.draw_circle_outline(TONEARM_SOCKET, 20, socket_glow ? ChapterDesign::ACCENT : COPPER, 3.0f, true);
    canvas.draw_circle(TONEARM_SOCKET, 6, black(0.6f));
    auto needle_at = [&](Vec2 at, Color tone) {
        // at is the needle's middle, with the point at the lower left and the copper end at the
        // upper right. The needle therefore hangs centred on the pointer while it is dragged.
        Vec2 tip = at + Vec2(-16, 22), top = at + Vec2(16, -22);
        canvas.draw_line(tip + Vec2(4, 6), top + Vec2(4, 6), black(0.5f), 6.0f, true);
        canvas.draw_line(tip, top, tone, 5.0f, true);
        canvas.draw_line(tip + Vec2(1, -2), top + Vec2(1, -2), colors::WHITE.faded(0.35f), 1.0f, true);
        canvas.draw_circle(top, 4, COPPER);
    };
    // One needle, three places: in the box until it is taken, under the pointer during a drag, and
    // otherwise at its resting place. The first test has to be the state's, since an untaken
    // needle stays in the box.
    if (!state->needle_taken)
        needle_at(box + Vec2(-4, -2), NEEDLE_BLACK.lightened(0.12f));
    else if (grasp == NEEDLE_GRASP)
        needle_at(drag_at, NEEDLE_BLACK.lightened(0.12f));
    else
        needle_at(NEEDLE_REST, NEEDLE_BLACK.lightened(0.12f));
}

void OverloadChapter::draw_lake(Canvas& canvas)
{
    Vec2 centre(629, 333);
    canvas.draw_circle(centre + Vec2(9, 14), 189, black(0.5f));
    canvas.draw_circle(centre, 187, RECORD_DISC);
    canvas.draw_circle_outline(centre, 185.5f, RECORD_RIM, 2.0f, true);
    // Only the lead-in band is cut; inside it the surface lies blank and still as a lake.
    for (float r = 181; r > 160; r -= 5)
        canvas.draw_circle_outline(centre, r, Color::hex("#18231f"), 1.0f, true);
    // The five cut rings lie at radii 181 down to 161, just outside this blank disc of 158.
    canvas.draw_circle(centre, 158, Color::hex("#0a0e10"));
    canvas.draw_arc(centre, 120, -2.5f, -1.6f, 16, colors::WHITE.faded(0.08f), 18.0f, true);
    canvas.draw_arc(centre, 70, 0.7f, 1.3f, 10, colors::WHITE.faded(0.04f), 10.0f, true);
    canvas.draw_circle(centre, 40, ChapterDesign::PAPER.darkened(0.1f));
    canvas.draw_circle_outline(centre, 30, Color::hex("#a99470"), 1.0f, true);
    canvas.draw_circle(centre, 4, Color::hex("#191813"));
    // The arm's head is held over the blank surface, about 154 units from the centre, just inside
    // the lead-in band.
    draw_tonearm(canvas, Vec2(870, 178), centre + Vec2(120, -96), false);
}

// ---- the awakening, the swell, the threshold ----------------------------------------------------------

void OverloadChapter::draw_awakening(Canvas& canvas)
{
    // Beats 0 to 2 show the photo; from beat 3 on the shop appears in a copper frame.
    if (state->beat <= 2) {
        draw_photo(canvas, Rect2(284, 172, 688, 339), false);
        return;
    }
    float grow = reduced_motion() ? 0.0f : clamp01(stage_clock / 5.0);
    // The frame grows over five seconds from 395 by 245 to 483 by 301. Its corner moves by half of
    // each growth, so the centre stays at (645.5, 322.5). Reduced motion keeps the small frame.
    Rect2 frame(448 - 44 * grow, 200 - 28 * grow, 395 + 88 * grow, 245 + 56 * grow);
    canvas.draw_rect(Rect2(frame.position + Vec2(8, 12), frame.size), black(0.55f));
    canvas.draw_rect(frame.grown(8), Color::hex("#3a2a1c"));
    canvas.draw_rect_outline(frame.grown(8), COPPER.faded(0.6f), 2.0f);
    draw_picture(canvas, room_, frame, colors::WHITE);
    canvas.draw_rect_outline(frame, black(0.5f), 1.0f);
    // The copper arm across the frame: the shop lies inside the needle.
    Vec2 a = frame.position + Vec2(-60, frame.h() + 40), b = frame.position + Vec2(frame.w() + 70, -30);
    shadowed_line(canvas, a, b, COPPER, 7.0f, Vec2(5, 7));
    canvas.draw_line(a, b, COPPER_LIT.faded(0.5f), 2.0f, true);
    canvas.draw_circle(b, 10, COPPER);
}

void OverloadChapter::draw_surge(Canvas& canvas, Rect2 view)
{
    float t = static_cast<float>(stage_clock);
    // From this moment the picture is almost black and nothing else of the swell is drawn.
    if (stage_clock >= SWELL_MIX_S) {
        canvas.draw_rect(view.grown(2), black(0.96f));
        return;
    }
    bool still = reduced_motion();
    // The pressure, rising from 0 to 1 over 24 seconds and then holding. Frame, light, drift,
    // record size and arcs all depend on it, so they build up together.
    float q = std::min(t / 24.0f, 1.0f);
    // The room shrinks from 982 by 491 to 682 by 311 while its tint darkens.
    Rect2 frame(148 + 150 * q, 119 + 82 * q, 982 - 300 * q, 491 - 180 * q);
    canvas.draw_rect(Rect2(frame.position + Vec2(8, 12), frame.size), black(0.5f));
    draw_picture(canvas, room_, frame, Color(0.62f - 0.25f * q, 0.6f - 0.25f * q, 0.62f - 0.2f * q, 1.0f));
    canvas.draw_rect_outline(frame.grown(3), COPPER.faded(0.5f), 2.0f);
    // One record at first and another every 1.8 seconds: six at 10 seconds, and the full fourteen
    // from 23.4 on.
    int records = std::min(14, 1 + static_cast<int>(std::floor(t / 1.8f)));
    Vec2 centre(640, 354);
    float drift = (still ? 9.0f : 54.0f) * q;
    // The lamp's heat gathers in the middle as the pressure grows.
    glow(canvas, centre, 260 + 140 * q, LAMP.faded(0.06f + 0.14f * q));
    // One shared fade for all the records. It must be popped before the arcs and the narration,
    // which would otherwise turn pale as well.
    canvas.push_modulate(Color(1, 1, 1, 0.32f + 0.1f * q));
    for (int i = 0; i < records; ++i) {
        // Sine and cosine of the index scatter the records irregularly but identically in every
        // frame. They start on the same centre and drift at most 54 units in each direction, or 9
        // with reduced motion.
        Vec2 at = centre + Vec2(std::sin(1.5f * i), std::cos(2.3f * i)) * drift;
        float radius = 90 + (210 - 90) * q + 3.0f * i;
        // The squared term speeds the turning up, from 0.4 radians per second at the start to 2 at
        // 10 seconds. The 0.35 per record keeps their lines from coinciding.
        float angle = still ? 0.35f * i : 0.4f * t + 0.08f * t * t + 0.35f * i;
        draw_swell_record(canvas, at, radius, angle);
    }
    canvas.pop_modulate();
    // Ten half circles opening downwards, at radii 110 to 371. The outer ones are more
    // lamp-coloured and fainter.
    if (t >= 11.0f)
        for (int i = 0; i < 10; ++i)
            canvas.draw_arc(
                Vec2(640, 135), 110.0f + 29.0f * i, 0.0f, PI, 40,
                Color::lerp(ChapterDesign::PAPER, LAMP, i / 9.0f).faded(0.08f + 0.16f * q * (1.0f - i / 12.0f)), 1.5f,
                true);
    // One narration line at a time; the sixth stays until the lines end.
    if (t >= 7.0f && t < 26.0f) {
        // A new line every 3 seconds from second 7: at 15 seconds k is 2, whose line began at 13.
        // The limit holds the last line after its own 3 seconds, where the division alone would
        // run past the list.
        int k = std::min(Overload::SOURCES - 1, static_cast<int>(std::floor((t - 7.0f) / 3.0f)));
        // Counted from the line's own start, so each line fades in over half a second; the dark
        // strip behind it uses the same alpha.
        float since = t - (7.0f + 3.0f * k);
        float alpha = std::min(1.0f, since / 0.5f);
        canvas.draw_rect(Rect2(92, 536, 1096, 44), black(0.45f * alpha));
        draw_words(canvas, Overload::LINES[k], Vec2(107, 566), 22, ChapterDesign::TEXT.faded(alpha));
    }
}

void OverloadChapter::draw_swell_record(Canvas& canvas, Vec2 centre, float radius, float angle) const
{
    // They are ghosts of records, lit through: no shadow under them. The disc, rim and
    // grooves are one shader rectangle; the light, the label and the needle's line over it.
    swell_record_body(canvas, centre, radius);
    float label = 0.23f * radius;
    // The reflection sways by 0.45 radians round the upper left instead of turning with the disc,
    // as light from a fixed lamp would.
    float light = -2.35f + 0.45f * std::sin(angle * 0.8f);
    canvas.draw_arc(centre, radius * 0.7f, light - 0.3f, light + 0.3f, 12, colors::WHITE.faded(0.09f), 3.0f, true);
    canvas.draw_arc(centre, radius * 0.82f, -1.95f, -1.2f, 12, LAMP.faded(0.08f), 2.5f, true);
    canvas.draw_circle(centre, label, ChapterDesign::PAPER);
    Vec2 dir(std::cos(angle), std::sin(angle));
    canvas.draw_circle(centre, std::max(2.5f, radius * 0.022f), Color::hex("#191813"));
    // This line makes the turning visible, since disc, grooves and label look alike at any angle.
    // It starts at 0.27 of the radius, just outside the label at 0.23.
    canvas.draw_line(centre + dir * (radius * 0.27f), centre + dir * (radius * 0.93f), ChapterDesign::PAPER.faded(0.5f),
                     2.0f, true);
}

void OverloadChapter::draw_threshold(Canvas& canvas)
{
    Vec2 centre(640, 301);
    glow(canvas, centre, 260, LAMP.faded(0.1f));
    // Three radians per second, a full turn in about 2.1 seconds. The word on the label is drawn
    // separately and does not turn.
    float angle = reduced_motion() ? 0.0f : 3.0f * static_cast<float>(stage_clock);
    draw_record(canvas, centre, 122, angle);
    draw_words_centred(canvas, "叮", centre, 24, ChapterDesign::PAPER_INK);
}

// ---- the heartbeat and the memory cards ---------------------------------------------------------------

void OverloadChapter::draw_pulse(Canvas& canvas)
{
    float t = static_cast<float>(stage_clock);
    // The beat repeats once a second; phase runs from 0 to 1 within it.
    float phase = std::fmod(t, 1.0f);
    bool still = reduced_motion();
    bool heartbeat = state->stage == "heartbeat";
    // In the heartbeat each tap brings a card. In the development the clock does: three at once,
    // then a fourth at 1.5 seconds, a fifth at 3 and the sixth at 4.5.
    int cards = heartbeat ? std::clamp(state->taps, 0, Overload::SOURCES)
                          : std::min(Overload::SOURCES, 3 + static_cast<int>(std::floor(t / 1.5f)));
    // The dark room the films come up in: a warm pool that breathes with the heart, and in
    // the development the red of a safelight; six empty frames wait for their films.
    Color pool = heartbeat ? LAMP : Color::lerp(LAMP, ChapterDesign::RUST, 0.7f);
    // Bright on the beat and down to about a twentieth just before the next. Reduced motion holds
    // it steady at half.
    float breath = still ? 0.5f : std::exp(-3.0f * phase);
    glow(canvas, Vec2(640, 371), 640, pool.faded(0.07f + 0.05f * breath), 32);
    glow(canvas, Vec2(640, 371), 300, pool.faded(0.05f + 0.04f * breath), 24);
    for (int i = cards; i < Overload::SOURCES; ++i) {
        // Three columns 370 apart and rows 200 apart, so index 4 lies at (470, 371). The cards
        // below use the same sums and land exactly on the frames they replace.
        Rect2 empty(100 + 370.0f * (i % 3), 171 + 200.0f * (i / 3), 340, 166);
        // The dashes are small rectangles, 7 drawn and 7 left out.
        for (float d = 0; d < empty.w(); d += 14) {
            canvas.draw_rect(Rect2(empty.x() + d, empty.y(), 7, 1), ChapterDesign::RULE.faded(0.5f));
            canvas.draw_rect(Rect2(empty.x() + d, empty.bottom() - 1, 7, 1), ChapterDesign::RULE.faded(0.5f));
        }
        for (float d = 0; d < empty.h(); d += 14) {
            canvas.draw_rect(Rect2(empty.x(), empty.y() + d, 1, 7), ChapterDesign::RULE.faded(0.5f));
            canvas.draw_rect(Rect2(empty.right() - 1, empty.y() + d, 1, 7), ChapterDesign::RULE.faded(0.5f));
        }
    }
    for (int i = 0; i < cards; ++i) {
        Rect2 card(100 + 370.0f * (i % 3), 171 + 200.0f * (i / 3), 340, 166);
        canvas.draw_rect(Rect2(card.position + Vec2(6, 9), card.size), black(0.5f));
        canvas.draw_rect(card, FILM_LIGHT);
        canvas.draw_rect_outline(card, FILM_EDGE, 1.0f);
        // Punched holes along the upper edge, 17 units apart, make the card a strip of film. The
        // loop stops before the right edge so that no hole overlaps it.
        for (float x = card.x() + 8; x < card.right() - 10; x += 17)
            canvas.draw_rect(Rect2(x, card.y() + 3, 8, 6), FILM_HOLE, 1.5f);
        Rect2 window(card.x() + 14, card.y() + 12, 312, 113);
        draw_memory(canvas, i, window);
        canvas.draw_rect(Rect2(card.x() + 14, card.bottom() - 12, 312, 1), FILM_EDGE.faded(0.6f));
        draw_words_centred(canvas, Overload::NAMES[i], Vec2(card.center().x, card.bottom() - 22), 17,
                           ChapterDesign::PAPER_INK);
    }
    // Drawn after the cards because it lies over the middle one of the upper row, which spans x
    // 470 to 810 and y 171 to 337.
    Vec2 heart(640, 312);
    glow(canvas, heart, 90, ChapterDesign::ACCENT.faded(0.18f * (1.0f - phase)));
    canvas.draw_circle(heart, 6.0f + 5.0f * std::exp(-6.0f * phase), ChapterDesign::ACCENT);
    // The ring widens from 42 to 110 and has faded out by the end of the beat, so its jump back is
    // not seen. With reduced motion it keeps its size and only fades.
    float ring = still ? 42.0f : 42.0f + 68.0f * phase;
    canvas.draw_circle_outline(heart, ring, ChapterDesign::ACCENT.faded(0.6f * (1.0f - phase)), 2.5f, true);
    // The ripple of a tap spreads from where it was made and is gone after 1.5 seconds, at a
    // radius of 267.5, or 45 with reduced motion.
    if (pulse_age < 1.5) {
        float age = static_cast<float>(pulse_age);
        float r = still ? 30.0f * age : 20.0f + 165.0f * age;
        // With reduced motion the radius starts at 0, so a minimum of 1 is kept.
        canvas.draw_circle_outline(ripple_origin, std::max(1.0f, r),
                                   ChapterDesign::ACCENT.faded(0.7f * (1 - age / 1.5f)), 2.0f, true);
    }
}

// ---- the engraving, the sealing, the sent parcel -----------------------------------------------------

void OverloadChapter::draw_etch(Canvas& canvas)
{
    float angle = reduced_motion() ? 0.0f : 0.5f * static_cast<float>(stage_clock);
    draw_record(canvas, DISC_CENTRE, 222, angle);
    // The guide near the rim brightens while the disc is held.
    canvas.draw_circle_outline(DISC_CENTRE, 212, ChapterDesign::PAPER.faded(held ? 0.55f : 0.3f), 2.0f, true);
    canvas.draw_circle_outline(DISC_CENTRE, RIM_INNER, ChapterDesign::RULE.faded(0.45f), 1.0f, true);
    // Each finished beat leaves a ring, at radii 125, 145 and 165, with a dark line beside it so
    // that it looks cut. The clamp limits a count outside the range.
    for (int i = 0; i < std::clamp(state->pressed_beats, 0, Overload::BEATS_NEEDED); ++i) {
        canvas.draw_circle_outline(DISC_CENTRE, 125.0f + 20.0f * i, ChapterDesign::PAPER.faded(0.85f), 2.5f, true);
        canvas.draw_circle_outline(DISC_CENTRE, 123.0f + 20.0f * i, black(0.5f), 1.0f, true);
    }
    if (held) {
        // hold_time runs from 0 to 1 and fills one turn from the top, so 0.25 reaches the
        // right-hand side.
        float sweep = static_cast<float>(std::clamp(hold_time, 0.0, 1.0)) * 2 * PI;
        // A sweep close to nothing is not drawn as an arc; the dot alone marks the start. The
        // number of points grows with the sweep, from 4 to 87 for a full turn.
        if (sweep > 0.01f)
            canvas.draw_arc(DISC_CENTRE, 225, -PI / 2, -PI / 2 + sweep, std::max(4, static_cast<int>(sweep * 14)),
                            ChapterDesign::ACCENT, 5.0f, true);
        canvas.draw_circle(polar(DISC_CENTRE, 225, -PI / 2 + sweep), 6, ChapterDesign::ACCENT);
    }
    // The head is placed on the disc at radius 200 towards the upper right, and it stays there
    // while the disc turns.
    draw_tonearm(canvas, Vec2(760, 130), polar(DISC_CENTRE, 200, -0.9f), false);
    for (int i = 0; i < Overload::BEATS_NEEDED; ++i) {
        // One dot for each beat needed, at x 912, 992 and 1072. The finished ones are filled and
        // ticked, agreeing with the rings on the disc.
        Vec2 dot(912 + 80.0f * i, 296);
        bool done = i < state->pressed_beats;
        canvas.draw_circle(dot, 15, done ? ChapterDesign::ACCENT : ChapterDesign::RULE);
        canvas.draw_circle_outline(dot, 15, black(0.4f), 1.5f, true);
        if (done)
            draw_words_centred(canvas, "✓", dot, 18, ChapterDesign::INK);
    }
}

void OverloadChapter::draw_seal(Canvas& canvas)
{
    // The step decides the whole picture: 0 is the bare record beside the open box, 1 the same
    // with its label written, 2 the record inside the box, and from 3 on the closed lid.
    int step = state->seal_step;
    Vec2 box(614, 350);
    draw_copper_box(canvas, box, 158, step < 3);
    auto record_at = [&](Vec2 at, float radius) {
        draw_record(canvas, at, radius, -0.6f);
        if (step >= 1)
            draw_words_centred(canvas, "过载", at, radius * 0.13f, ChapterDesign::PAPER_INK);
    };
    // Here the record lies under the clickable area that build_seal places for steps 0 and 1. In
    // the box its radius is 121, which fits the opening of 126.
    if (step <= 1)
        record_at(Vec2(301, 322), 127);
    else if (step == 2)
        record_at(box, 121);
    if (step >= 3) {
        // The closed lid over the record, with the twine about to be tied.
        draw_copper_box(canvas, box, 158, false);
        // The twine ends 2 units outside the lid's radius of 158, so it seems to go over the edge.
        canvas.draw_line(box + Vec2(-160, 0), box + Vec2(160, 0), TWINE.faded(0.5f), 3.0f, true);
        canvas.draw_line(box + Vec2(0, -160), box + Vec2(0, 160), TWINE.faded(0.5f), 3.0f, true);
    }
}

void OverloadChapter::draw_tied_parcel(Canvas& canvas)
{
    // The finished parcel is placed by its own rectangle; twine, bow and label are measured from
    // its centre and move with it.
    Rect2 parcel(460, 206, 362, 246);
    glow(canvas, parcel.center(), 320, LAMP.faded(0.14f));
    canvas.draw_rect(Rect2(parcel.position + Vec2(10, 16), parcel.size), black(0.55f));
    draw_picture(canvas, parcel_paper_, parcel, colors::WHITE);
    canvas.draw_rect_outline(parcel, Color::hex("#5b4327"), 2.0f);
    Vec2 c = parcel.center();
    // Twine crosswise, a bow where it crosses and a small label.
    shadowed_line(canvas, Vec2(parcel.left(), c.y), Vec2(parcel.right(), c.y), TWINE, 5.0f);
    shadowed_line(canvas, Vec2(c.x, parcel.top()), Vec2(c.x, parcel.bottom()), TWINE, 5.0f);
    // The two passes mirror the bow left and right, one loop and one loose end each.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 loop = c + Vec2(22 * side, -12);
        canvas.draw_circle_outline(loop + Vec2(2, 3), 13, black(0.4f), 5.0f, true);
        canvas.draw_circle_outline(loop, 13, TWINE, 4.5f, true);
        canvas.draw_line(c, c + Vec2(26 * side, 30), TWINE, 4.0f, true);
    }
    // The knot goes on after the loops and ends, covering the place where they meet.
    canvas.draw_circle(c, 7, TWINE.lightened(0.1f));
    Rect2 label(c.x + 60, c.y + 30, 92, 50);
    canvas.draw_rect(Rect2(label.position + Vec2(3, 5), label.size), black(0.4f));
    canvas.draw_rect(label, ChapterDesign::PAPER);
    canvas.draw_rect_outline(label, ChapterDesign::PAPER_INK.faded(0.5f), 1.0f);
    // A thin string runs from near the knot to the label's hole, drawn over the label so that it
    // seems to pass through.
    canvas.draw_line(Vec2(c.x + 26, c.y + 4), label.position + Vec2(10, 8), TWINE_DARK, 1.5f, true);
    canvas.draw_circle(label.position + Vec2(10, 8), 3, ChapterDesign::INK);
    draw_words_centred(canvas, "过载", label.center() + Vec2(0, 2), 20, ChapterDesign::PAPER_INK);
}

} // namespace qm
