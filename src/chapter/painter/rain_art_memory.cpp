// The chapter painter's memory: the remembered walk to the shop in the rain, coming closer
// with every right step; the figure holding the door, who answers with a lean or lets the
// visitor's arm take the door; the push through the door that closes with a wipe; and the
// shop seen from its doorway once the visitor is inside.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/memory_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace qm {
namespace {

using MS = MemoryShapes;

// The three floor tints have alphas near one half, so the scene picture that memory() draws first
// still shows through them. An opaque value here would hide the painted ground.
constexpr Color GRASS{0.2f, 0.36f, 0.2f, 0.5f};
constexpr Color GRASS_BLADE{0.5f, 0.68f, 0.38f, 0.75f};
constexpr Color WOOD_TINT{0.5f, 0.31f, 0.17f, 0.55f};
constexpr Color STONE_TINT{0.46f, 0.46f, 0.44f, 0.5f};
constexpr Color PLANK_LINE{0.13f, 0.08f, 0.05f, 0.55f};
constexpr Color FOOTPRINT{0.05f, 0.04f, 0.03f, 0.6f};
constexpr Color SHOE = Color::hex("#1a1410");
constexpr Color WIPE = Color::hex("#403c2c");
constexpr Color SLEEVE_DARK = Color::hex("#2f3a3c");
constexpr Color SKIN = Color::hex("#c99a76");
constexpr Color SKIN_SHADE = Color::hex("#8e6448");
constexpr Color VISITOR_COAT = Color::hex("#2c3539");
constexpr Color VISITOR_LIGHT = Color::hex("#56676a");
constexpr Color CUFF = Color::hex("#d9c7a3");
constexpr Color BRASS = Color::hex("#c39554");
constexpr Color WARM_VEIL{1.0f, 0.72f, 0.4f, 0.12f};
constexpr Color RAIN{0.74f, 0.86f, 0.95f, 0.22f};

Color black(float alpha) { return Color(0, 0, 0, alpha); }

// The floor area's box, for its blades and planks.
Rect2 bounds_of(const std::array<Vec2, 4>& q)
{
    // The limits start from the first corner rather than from zero, so a quadrilateral lying
    // wholly away from the origin still gets a tight box. For a slanted shape the box is larger
    // than the shape itself, which matters to whoever places something inside it.
    float l = q[0].x, r = q[0].x, t = q[0].y, b = q[0].y;
    for (Vec2 p : q) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return Rect2(l, t, r - l, b - t);
}

// The point at height `v` (0 top, 1 bottom) on the left and right sides of a quadrilateral.
Vec2 left_at(const std::array<Vec2, 4>& q, float v) { return Vec2::lerp(q[0], q[3], v); }
// Both helpers depend on the corner order top left, top right, bottom right, bottom left. With `v`
// at 0.5 they return the middles of the two sides, so a line between them follows the slant of the
// shape.
Vec2 right_at(const std::array<Vec2, 4>& q, float v) { return Vec2::lerp(q[1], q[2], v); }

} // namespace

// Chooses between the walk, the door and the interior. The enter_door motion is held back from the
// interior on purpose: with memory_exchange set while that motion runs, the door picture and its
// wipe keep being drawn, and the interior takes over when the motion is gone. Without the second
// test the room would cut in before the wipe was seen.
void RainArt::memory()
{
    // route_walk() and door_encounter() use both pointers without testing them, so this check
    // covers them too.
    if (!canvas_ || !pass_)
        return;
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    if (model.has("memory_exchange") && c.motion != "enter_door") {
        memory_interior();
        return;
    }
    // The same crossing value drives the zoom of the backdrop here and the growth of the figure
    // and door in door_encounter(), which keeps the two layers moving together during the push.
    const float crossing = MS::crossing(c.motion, c.phase);
    const float z = MS::zoom(MS::stage(model.route_step, c.motion, c.phase), crossing);
    scene_texture(memory_scene, MS::scene_rect(z, MS::dip(c.motion, c.phase)));
    if (model.has("door"))
        door_encounter(crossing);
    else
        route_walk();
}

// ---- the walk ----------------------------------------------------------------------------------

void RainArt::route_walk()
{
    // The loop index ties together the polygon, its material and the progress of the walk, so the
    // route polygons, route_choices() and route_step must keep one common order.
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const auto& materials = RainChapter::route_choices();
    for (int i = 0; i < 3; ++i) {
        const auto& q = RainGeometry::ROUTE_POLYGONS[static_cast<std::size_t>(i)];
        const std::string_view kind = materials[static_cast<std::size_t>(i)];
        const Rect2 box = bounds_of(q);
        Vec2 shadow[4];
        for (int k = 0; k < 4; ++k)
            shadow[k] = q[static_cast<std::size_t>(k)] + Vec2(3, 5);
        poly(shadow, black(0.25f));
        // Grass and wood are matched by name and whatever else comes falls through to the stone
        // tint, including "threshold", which gets its dark sill further down.
        poly(q, kind == "grass" ? GRASS : kind == "wood" ? WOOD_TINT : STONE_TINT);
        canvas_->draw_polyline(q, Color(1, 0.95f, 0.8f, 0.1f), 2.0f, false, true);
        if (kind == "grass") {
            // Multiplying by 37 and 17 and wrapping with fmod scatters the blades without random
            // numbers, so they stand in the same places on each frame. With a box 137 wide, blade
            // 3 gets fmod(111, 100) = 11 and stands 30 from the left side. A box exactly 37 wide
            // or 18 high would make the divisor zero and the position NaN.
            for (int n = 0; n < 49; ++n) {
                const float fn = static_cast<float>(n);
                const Vec2 from(box.left() + 19 + std::fmod(37.0f * fn, box.w() - 37),
                                box.top() + 11 + std::fmod(17.0f * fn, box.h() - 18));
                // The sine leans a blade up to 6 pixels to either side, and the remainder varies
                // its height from 7 to 11 pixels.
                const Vec2 to = from + Vec2(6.0f * std::sin(fn), -7.0f - static_cast<float>(n % 5));
                line(from, to, n % 3 == 0 ? GRASS_BLADE.lightened(0.2f) : GRASS_BLADE, 2.0f);
            }
        } else {
            for (int k = 1; k <= 4; ++k) {
                const float v = static_cast<float>(k) / 5.0f;
                line(left_at(q, v), right_at(q, v), PLANK_LINE, 2.0f);
                line(left_at(q, v) + Vec2(0, 2), right_at(q, v) + Vec2(0, 2), Color(1, 0.9f, 0.7f, 0.08f), 2.0f);
            }
            if (kind == "threshold")
                line(q[3] + Vec2(0, 7), q[2] + Vec2(0, 7), Color::hex("#1c1713"), 6.0f);
        }
        // Areas below route_step count as walked: at step 2 the areas 0 and 1 carry footprints and
        // area 2 does not.
        if (i < model.route_step) {
            const Vec2 mid = box.center();
            canvas_->draw_rect(Rect2(mid + Vec2(-16, -3), Vec2(9, 20)), FOOTPRINT);
            canvas_->draw_rect(Rect2(mid + Vec2(8, -13), Vec2(9, 20)), FOOTPRINT);
        }
        // A route_preview outside 0 to 2 matches no area, so nothing is outlined.
        if (i == c.route_preview)
            canvas_->draw_polyline(q, GOLD.faded(0.65f), 3.0f, false, true);
    }
    // The shoe is drawn after the loop so that no later area's tint or outline covers it while it
    // moves.
    if (c.motion == "step") {
        const Vec2 at = MS::shoe(model.route_step, c.phase);
        canvas_->draw_rect(Rect2(at + Vec2(3, 5), Vec2(18, 29)), black(0.3f));
        canvas_->draw_rect(Rect2(at, Vec2(18, 29)), SHOE);
        canvas_->draw_rect(Rect2(at + Vec2(2, 2), Vec2(14, 3)), Color(1, 0.9f, 0.7f, 0.18f));
    }
}

// ---- the door ------------------------------------------------------------------------------------

void RainArt::band(Vec2 from, Vec2 to, float width_from, float width_to, Color color)
{
    // Builds a tapering strip by stepping half of each end's width to both sides along the normal.
    // From (0, 0) to (0, 10) with widths 4 and 2 the normal is (-1, 0) and the corners are (-2,
    // 0), (-1, 10), (1, 10) and (2, 0).
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal end points give no direction, and the divisions below would yield NaN corners, so
    // nothing is drawn.
    if (length <= 0.0f)
        return;
    const Vec2 n(-d.y / length, d.x / length);
    // The corners run round the outline, out along one side and back along the other. Swapping the
    // last two would make the strip cross itself.
    const Vec2 quad[] = {from + n * (width_from * 0.5f), to + n * (width_to * 0.5f), to - n * (width_to * 0.5f),
                         from - n * (width_from * 0.5f)};
    poly(quad, color);
}

// Draws from back to front: light, figure, door edge, holding arm, then the visitor's arm.
// Everything up to the transform's reset is laid out in unzoomed coordinates, while the bell and
// the wipe after it are not.
void RainArt::door_encounter(float crossing)
{
    const RainChapter& c = *pass_;
    const RainState& model = c.model;
    const float grow = 1.0f + MS::PUSH * crossing;
    // The offset makes the growth happen about PIVOT: at a growth of 1.5 a point 10 pixels right
    // of it lands 15 pixels right. The extra term slides the group left as the crossing proceeds.
    // At crossing 0 the transform changes nothing.
    set_art_transform(MS::PIVOT - MS::PIVOT * grow - Vec2(MS::PUSH_LEFT * crossing, 0), 0.0f, Vec2(grow, grow));
    const MS::Pose pose = MS::pose(model.npc_last, c.previous_npc, c.motion, c.phase);

    // The figure, and the warm light of the shop falling out past the door.
    const Vec2 spill[] = {{580, 372}, {700, 372}, {760, 470}, {560, 470}};
    poly(spill, Color(1, 0.78f, 0.45f, 0.08f));
    draw_picture(BODY, Rect2(576 + pose.lean, 181, 128, 307));

    // The door's timber edge, swaying while the weight changes hands.
    const Rect2 edge(566 + pose.weight, 242, 14, 130);
    canvas_->draw_rect(Rect2(edge.position + Vec2(-4, 3), edge.size), black(0.3f));
    if (TIMBER.is_empty())
        canvas_->draw_rect(edge, Color::hex("#5a3824"));
    else
        draw_picture(TIMBER, edge);
    // This highlight sits on the timber's right side, since 566 + 14 = 580 and 242 + 130 = 372. It
    // repeats the numbers of the rectangle above, so both have to be changed together.
    line(Vec2(580 + pose.weight, 242), Vec2(580 + pose.weight, 372), Color(1, 0.86f, 0.6f, 0.6f), 2.0f);

    // The figure's holding arm: the sleeve, the forearm and three fingers on the edge.
    const Vec2 wrist = pose.hand + Vec2(15, -10);
    // The sleeve starts at the leaning body but ends at the posed hand, so the arm stretches or
    // turns when the two move by different amounts.
    band(Vec2(623 + pose.lean, 261), wrist, 18, 15, SLEEVE_DARK);
    line(Vec2(623 + pose.lean, 257), wrist + Vec2(0, -5), Color(1, 1, 1, 0.12f), 2.0f);
    band(wrist, pose.hand, 12, 10, SKIN);
    // At release 0 the fingers reach 5 left and 10 down, hooked round the edge; at release 1 they
    // are a short stroke 5 straight down.
    const Vec2 finger = Vec2(-5.0f * (1.0f - pose.release), 10.0f - 5.0f * pose.release);
    for (int f = 0; f < 3; ++f) {
        const Vec2 from = pose.hand + Vec2(-5.0f + 3.0f * static_cast<float>(f), -6);
        line(from, from + finger, f == 1 ? SKIN : SKIN_SHADE, 3.0f);
    }
    if (pose.visitor)
        visitor_arm(pose);
    // The reset has to come before the bell, whose position and scale already include the growth;
    // under the old transform it would be enlarged twice.
    set_art_transform(Vec2());

    bell(MS::PIVOT + (MS::BELL_AT - MS::PIVOT) * grow, MS::BELL_SCALE * grow);

    if (c.motion == "enter_door") {
        const Rect2 wipe = MS::wipe(visible_bounds().grown(COVER_MARGIN), crossing);
        if (wipe.has_area()) {
            canvas_->draw_rect(wipe, WIPE);
            // Its leading edge catches the light of the room it opens on.
            canvas_->draw_rect(Rect2(wipe.left(), wipe.top(), 4, wipe.h()), Color(1, 0.8f, 0.5f, 0.35f));
        }
    }
}

void RainArt::visitor_arm(const MemoryShapes::Pose& pose)
{
    // The coat's upper arm and forearm, narrowing to the wrist: first a dark rim, then the
    // wet wool with the shop's light along its upper edge.
    const Color rim = black(0.45f);
    // The whole rim goes down before the coat. If each section were finished in turn, the
    // forearm's translucent rim would darken the coat already painted at the elbow. The rim shows
    // about 3 pixels on each side, 54 against 48 at the shoulder.
    band(pose.shoulder, pose.elbow, 54, 44, rim);
    band(pose.elbow, pose.wrist, 44, 29, rim);
    canvas_->draw_circle(pose.elbow, 22.0f, rim);
    band(pose.shoulder, pose.elbow, 48, 38, VISITOR_COAT);
    band(pose.elbow, pose.wrist, 38, 24, VISITOR_COAT);
    // The disc's radius is half the sleeve's width of 38 at the elbow, so it fills the notch that
    // two straight strips leave when the arm bends.
    canvas_->draw_circle(pose.elbow, 19.0f, VISITOR_COAT);
    band(pose.shoulder + Vec2(-17, -6), pose.elbow + Vec2(-14, -6), 6, 5, VISITOR_LIGHT);
    band(pose.elbow + Vec2(-14, -6), pose.wrist + Vec2(-9, -4), 5, 3, VISITOR_LIGHT);
    band(pose.elbow + Vec2(8, 10), pose.wrist + Vec2(5, 6), 6, 4, black(0.25f));
    // Creases of the wet sleeve where it bends at the elbow.
    const Vec2 along = pose.wrist - pose.elbow;
    // The lower bound of 1 keeps the division defined when elbow and wrist coincide; the creases
    // then collapse onto the elbow instead of becoming NaN.
    const float reach = std::max(1.0f, std::sqrt(along.x * along.x + along.y * along.y));
    const Vec2 unit = along / reach, across(-unit.y, unit.x);
    for (int k = 0; k < 3; ++k) {
        const Vec2 at = pose.elbow + unit * (14.0f + 11.0f * static_cast<float>(k));
        line(at + across * 12.0f, at - across * 10.0f + unit * 5.0f, black(0.3f), 2.0f);
    }
    // The hand from wrist to palm, the cuff and four fingers reaching for the edge.
    band(pose.wrist, pose.palm, 15, 15, SKIN);
    // The cuff starts 5 percent behind the wrist and ends 18 percent of the way to the palm. It is
    // painted after the hand and is wider than it, so it hides the joint with the sleeve.
    band(pose.wrist + (pose.palm - pose.wrist) * -0.05f, pose.wrist + (pose.palm - pose.wrist) * 0.18f, 26, 24, CUFF);
    const Vec2 toward = pose.palm - pose.wrist;
    const float len = std::max(1.0f, std::sqrt(toward.x * toward.x + toward.y * toward.y));
    const Vec2 dir = toward / len, side(-dir.y, dir.x);
    for (int f = 0; f < 4; ++f) {
        const Vec2 root = pose.palm + side * (-6.0f + 4.0f * static_cast<float>(f));
        // The distance from 1.5 makes the two middle fingers longest: the lengths come out as 6,
        // 8, 8 and 6.
        line(root, root + dir * (9.0f - std::abs(1.5f - static_cast<float>(f)) * 2.0f), f % 2 ? SKIN : SKIN_SHADE,
             3.0f);
    }
}

// ---- inside ------------------------------------------------------------------------------------------

void RainArt::memory_interior()
{
    if (!canvas_ || !pass_)
        return;
    scene_texture(ROOM, Rect2(0, 0, 1280, 720));
    canvas_->draw_rect(visible_bounds().grown(COVER_MARGIN), WARM_VEIL);

    // The held door's frame and the wet night in its opening.
    const Rect2 frame(-19, 143, 277, 483), opening(-7, 154, 251, 456);
    canvas_->draw_rect(Rect2(frame.position + Vec2(8, 6), frame.size), black(0.35f));
    wood(frame, Color::hex("#5a3824"));
    canvas_->draw_rect(opening, Color::hex("#0d1619"));
    canvas_->draw_rect(Rect2(opening.left(), opening.bottom() - 150, opening.w(), 150), Color::hex("#12201c"));
    for (int i = 0; i < 26; ++i) {
        // Faint wet specks on the dark.
        const float x = opening.left() + 6 + std::fmod(53.7f * static_cast<float>(i), opening.w() - 12);
        const float y = opening.top() + 8 + std::fmod(37.3f * static_cast<float>(i), opening.h() - 16);
        canvas_->draw_rect(Rect2(x, y, 2, 2), Color(0.8f, 0.9f, 1.0f, 0.16f));
    }
    // The streaks fall with `time` and wrap after 366 pixels, the opening's height less 90. The
    // lowest one starts just short of 540 and ends 34 further down, so it stays above the
    // opening's bottom at 610 and needs no clipping.
    for (int k = 0; k < 10; ++k) {
        const float x = opening.left() + 18 + 23.0f * static_cast<float>(k);
        const float y = opening.top() + 20 +
                        std::fmod(71.0f * static_cast<float>(k) + 40.0f * static_cast<float>(time), opening.h() - 90);
        line(Vec2(x, y), Vec2(x - 9, y + 34), RAIN, 2.0f);
    }
    for (int s = 0; s < 3; ++s) {
        // Three steps at its foot, each a little wider and lower.
        const float w = 120.0f + 40.0f * static_cast<float>(s);
        const Rect2 step(opening.left(), 598 + 10.0f * static_cast<float>(s), w, 10);
        canvas_->draw_rect(step, Color::hex("#3d3a34").lightened(0.06f * static_cast<float>(2 - s)));
        canvas_->draw_rect(Rect2(step.left(), step.top(), step.w(), 2), Color(1, 0.9f, 0.7f, 0.14f));
    }

    // The door leaf, swung in towards the room, with its glass, planks, studs and knob.
    const std::array<Vec2, 4> leaf{{{-7, 154}, {158, 201}, {158, 610}, {-7, 610}}};
    if (TIMBER.is_empty()) {
        poly(leaf, Color::hex("#5a3824"));
    } else {
        const Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Color tint[] = {Color(1, 0.92f, 0.82f, 1)};
        const Texture& tex = *TIMBER.texture;
        // The picture may be one region of a larger texture, so the leaf's corners are turned into
        // fractions of the whole texture. A region starting at 100 and 200 wide in a texture 400
        // wide runs from 0.25 to 0.75.
        Vec2 mapped[4];
        for (int k = 0; k < 4; ++k)
            mapped[k] = Vec2((TIMBER.region.left() + uvs[k].x * TIMBER.region.w()) / static_cast<float>(tex.width()),
                             (TIMBER.region.top() + uvs[k].y * TIMBER.region.h()) / static_cast<float>(tex.height()));
        canvas_->draw_polygon(leaf, tint, mapped, TIMBER.texture);
    }
    const Vec2 glass[] = {{14, 196}, {136, 228}, {136, 372}, {14, 356}};
    poly(glass, Color(0.5f, 0.66f, 0.72f, 0.35f));
    line(Vec2(14, 196), Vec2(136, 228), Color(1, 0.9f, 0.7f, 0.3f), 2.0f);
    line(Vec2(75, 212), Vec2(75, 364), Color::hex("#3a2418"), 3.0f);
    for (int k = 0; k < 3; ++k) {
        const float y = 420.0f + 60.0f * static_cast<float>(k);
        line(Vec2(-7, y), Vec2(158, y + 4), Color(0.12f, 0.07f, 0.04f, 0.5f), 2.0f);
    }
    line(Vec2(151, 199), Vec2(151, 610), Color(1, 0.85f, 0.58f, 0.75f), 3.0f);
    for (Vec2 stud : {Vec2(20, 400), Vec2(130, 412), Vec2(20, 580), Vec2(130, 584)}) {
        canvas_->draw_circle(stud, 4.0f, BRASS.darkened(0.4f));
        canvas_->draw_circle(stud + Vec2(-1, -1), 2.5f, BRASS);
    }
    canvas_->draw_circle(Vec2(145, 496), 9.0f, black(0.35f));
    canvas_->draw_circle(Vec2(143, 493), 8.0f, BRASS);
    canvas_->draw_circle(Vec2(141, 490), 3.0f, BRASS.lightened(0.4f));

    bell(Vec2(213, 220), 0.73f);

    // The figure holding the door open, its hand on the leaf's edge.
    draw_picture(BODY, Rect2(12, 259, 139, 332));
    for (int k = 0; k < 3; ++k)
        canvas_->draw_circle(Vec2(82, 378 + 26.0f * static_cast<float>(k)), 2.5f, BRASS.darkened(0.2f));
    // The sleeve and hand use fixed points that end at x = 157, beside the leaf's free edge at
    // 158. Moving the leaf means moving these points and the fingers as well.
    band(Vec2(83, 354), Vec2(131, 409), 16, 12, SLEEVE_DARK);
    band(Vec2(131, 409), Vec2(157, 411), 10, 9, SKIN);
    for (int f = 0; f < 3; ++f) {
        const Vec2 from(150.0f + 3.0f * static_cast<float>(f), 406);
        line(from, from + Vec2(4, 9), f == 1 ? SKIN : SKIN_SHADE, 3.0f);
    }

    // Behind the view's words at the right.
    canvas_->draw_rect(Rect2(777, 268, 421, 323), Color(0.05f, 0.06f, 0.06f, 0.75f));
    canvas_->draw_rect(Rect2(777, 268, 421, 2), GOLD.faded(0.3f));
}

} // namespace qm
