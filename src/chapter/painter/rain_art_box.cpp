// The chapter painter's melody box and old cabinet: the box turning face by face, its
// face plate glowing at each knock, the counter of notes and the drawer with the key; the
// cabinet's doors sliding apart as the key turns, and the score inside.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/object_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qm {
namespace {

// The note name printed on each face.
constexpr std::array<const char*, 6> FACE_NAMES = {"Do", "Re", "Mi", "Sol", "La", "Do↑"};

constexpr Color BOX_WOOD = Color::hex("#7c4f35");
constexpr Color BOX_TOP = Color::hex("#9a6a48");
constexpr Color BOX_SIDE = Color::hex("#573622");
constexpr Color PLATE = Color::hex("#b88a5c");
constexpr Color BRASS = Color::hex("#c39554");
constexpr Color BRASS_DARK = Color::hex("#5e4420");
constexpr Color DRAWER_DARK = Color::hex("#2a1a12");
constexpr Color DRAWER_INSIDE = Color::hex("#1a100b");
constexpr Color DASH_DARK = Color::hex("#3a2a20");
constexpr Color GLOW{1.0f, 0.95f, 0.84f, 1.0f};
constexpr Color NAME_INK = Color::hex("#2a1810");
constexpr Color LAMP{1.0f, 0.86f, 0.62f, 1.0f};

constexpr Color CABINET_WOOD = Color::hex("#6e4630");
constexpr Color CABINET_DOOR = Color::hex("#7b5036");
constexpr Color CABINET_INSIDE = Color::hex("#140d09");
constexpr Color KEYHOLE_DARK = Color::hex("#120b08");

constexpr Rect2 FRONT_BOARD{-151, -100, 300, 261};
constexpr Rect2 FACE_PLATE{-119, -68, 236, 174};
constexpr Vec2 FACE_NAME_AT{-40, 25};
constexpr Vec2 GLOW_AT{-2, 0};
constexpr float GLOW_RADIUS = 70.0f;
constexpr float GLOW_OPACITY = 0.22f;

constexpr Rect2 DRAWER_FRONT{340, 517, 240, 23};
constexpr float DRAWER_X = 353, DRAWER_W = 250, DRAWER_DEPTH = 74, LIP_H = 13;
constexpr float KEY_RING_X = 418, KEY_SHAFT_END = 515, KEY_BIT_X = 500, KEY_BIT_DROP = 15;

constexpr Rect2 CABINET_BODY{247, 225, 665, 354};
constexpr Rect2 CABINET_HOLLOW{274, 246, 608, 310};
constexpr float DOOR_TOP = 246, DOOR_H = 310;
constexpr float KEY_OPEN_LIMIT = 0.7f;

Color black(float alpha) { return Color(0, 0, 0, alpha); }

} // namespace

// ---- the melody box ----------------------------------------------------------------------------

void RainArt::box_foreground()
{
    const RainChapter& c = *pass_;
    const int shown = ObjectShapes::shown_face(c.face, c.previous_face, c.book_moves, c.motion, c.phase);
    const float squeeze = ObjectShapes::box_squeeze(c.motion, c.phase);
    lamp_pool(RainGeometry::BOX_AT + Vec2(0, 40), Vec2(300, 200), 0.03f, LAMP);
    // The box's shadow on the bench narrows with it.
    set_art_transform(RainGeometry::BOX_AT, 0.0f, Vec2(squeeze, 1.0f));
    canvas_->draw_rect(Rect2(FRONT_BOARD.position + Vec2(12, 16), FRONT_BOARD.size), black(0.35f));
    set_art_transform(Vec2());
    box_body(shown, squeeze);
    knock_dashes();
    box_drawer(ObjectShapes::drawer_open(c.motion, c.phase, c.model.has("box")));
}

void RainArt::box_body(int shown, float squeeze)
{
    set_art_transform(RainGeometry::BOX_AT, 0.0f, Vec2(squeeze, 1.0f));
    // The lid's top and the right side, seen from a little above and to the left.
    const Vec2 top[4] = {{-151, -100}, {149, -100}, {179, -128}, {-121, -128}};
    poly(top, BOX_TOP);
    line(Vec2(-121, -127), Vec2(179, -127), BOX_TOP.lightened(0.25f), 2.0f);
    for (int k = 1; k < 3; ++k) {
        float t = static_cast<float>(k) / 3.0f;
        line(Vec2(-151 + 30 * t, -100 - 28 * t), Vec2(149 + 30 * t, -100 - 28 * t), BOX_TOP.darkened(0.15f), 2.0f);
    }
    const Vec2 side[4] = {{149, -100}, {179, -128}, {179, 133}, {149, 161}};
    poly(side, BOX_SIDE);
    line(Vec2(164, -110), Vec2(164, 145), BOX_SIDE.darkened(0.3f), 2.0f);
    wood(FRONT_BOARD, BOX_WOOD);
    // The face plate, worn pale, with its ten faint lines.
    canvas_->draw_rect(FACE_PLATE.grown(4), BOX_WOOD.darkened(0.42f));
    canvas_->draw_rect(FACE_PLATE, PLATE);
    canvas_->draw_rect(Rect2(FACE_PLATE.left(), FACE_PLATE.top(), FACE_PLATE.w(), 3), PLATE.lightened(0.2f));
    canvas_->draw_rect(Rect2(FACE_PLATE.left(), FACE_PLATE.bottom() - 3, FACE_PLATE.w(), 3), PLATE.darkened(0.25f));
    for (int k = 1; k <= 10; ++k) {
        float y = FACE_PLATE.top() + FACE_PLATE.h() * static_cast<float>(k) / 11.0f;
        line(Vec2(FACE_PLATE.left() + 8, y), Vec2(FACE_PLATE.right() - 8, y), PLATE.darkened(0.12f).with_alpha(0.6f),
             2.0f);
    }
    // Four brass studs at the board's corners.
    for (Vec2 at : {Vec2(-137, -86), Vec2(135, -86), Vec2(-137, 147), Vec2(135, 147)}) {
        canvas_->draw_circle(at + Vec2(1, 2), 6.0f, BRASS_DARK);
        canvas_->draw_circle(at, 6.0f, BRASS);
        canvas_->draw_circle(at - Vec2(2, 2), 2.0f, BRASS.lightened(0.4f));
    }
    // The knock's glow, fading as the note dies away.
    if (pulse > 0.0)
        canvas_->draw_circle(GLOW_AT, GLOW_RADIUS, GLOW.with_alpha(GLOW_OPACITY * static_cast<float>(pulse)));
    text(FACE_NAME_AT, FACE_NAMES[static_cast<std::size_t>(shown)], 32, NAME_INK);
    set_art_transform(Vec2());
}

void RainArt::box_drawer(float d)
{
    // The drawer front under the box, then the drawer sliding out towards the player with
    // the key lying in it.
    canvas_->draw_rect(DRAWER_FRONT, DRAWER_DARK);
    line(Vec2(DRAWER_FRONT.left(), DRAWER_FRONT.top() + 1), Vec2(DRAWER_FRONT.right(), DRAWER_FRONT.top() + 1),
         DRAWER_DARK.lightened(0.2f), 2.0f);
    if (d <= 0.0f)
        return;
    const Rect2 open(DRAWER_X, DRAWER_FRONT.top(), DRAWER_W, DRAWER_DEPTH * d);
    canvas_->draw_rect(Rect2(open.position + Vec2(8, 12), open.size + Vec2(0, LIP_H)), black(0.35f));
    canvas_->draw_rect(open, DRAWER_INSIDE);
    canvas_->draw_rect(Rect2(open.left(), open.top(), 6, open.h()), BOX_SIDE);
    canvas_->draw_rect(Rect2(open.right() - 6, open.top(), 6, open.h()), BOX_SIDE.darkened(0.3f));
    const float y = DRAWER_FRONT.top() + 3 + 34.0f * d;
    line(Vec2(KEY_RING_X + 2, y + 3), Vec2(KEY_SHAFT_END + 2, y + 3), black(0.4f), 5.0f);
    canvas_->draw_circle_outline(Vec2(KEY_RING_X, y), 13.0f, GOLD, 5.0f, false);
    canvas_->draw_arc(Vec2(KEY_RING_X, y), 13.0f, -2.6f, -1.2f, 6, GOLD.lightened(0.35f), 2.0f, false);
    line(Vec2(KEY_RING_X + 13, y), Vec2(KEY_SHAFT_END, y), GOLD, 5.0f);
    line(Vec2(KEY_RING_X + 13, y - 2), Vec2(KEY_SHAFT_END, y - 2), GOLD.lightened(0.3f), 2.0f);
    canvas_->draw_rect(Rect2(KEY_BIT_X - 3, y, 8, KEY_BIT_DROP), GOLD);
    canvas_->draw_rect(Rect2(KEY_BIT_X + 7, y, 6, KEY_BIT_DROP - 6), GOLD.darkened(0.15f));
    const Rect2 lip(DRAWER_X, DRAWER_FRONT.top() + DRAWER_DEPTH * d, DRAWER_W, LIP_H);
    wood(lip, BOX_WOOD.darkened(0.1f));
    canvas_->draw_rect(Rect2(lip.center().x - 14, lip.top() + 4, 28, 5), BRASS);
}

void RainArt::knock_dashes()
{
    // The notes knocked so far: dash i is gold while i is below their number.
    const int lit = ObjectShapes::lit_dashes(pass_->model.knock.size());
    for (int i = 0; i < 7; ++i) {
        Vec2 at(343.0f + 32.0f * static_cast<float>(i), 509.0f);
        line(at + Vec2(1, 2), at + Vec2(19, 2), black(0.35f), 4.0f);
        line(at, at + Vec2(18, 0), i < lit ? GOLD : DASH_DARK, 4.0f);
    }
}

// ---- the cabinet -------------------------------------------------------------------------------

void RainArt::cabinet_foreground()
{
    const RainChapter& c = *pass_;
    const bool score = c.model.has("score");
    const bool unlocking = c.motion == "cabinet";
    const float opened = ObjectShapes::cabinet_opened(c.motion, c.phase, score);
    lamp_pool(CABINET_BODY.center(), Vec2(460, 300), 0.03f, LAMP);
    wood(CABINET_BODY, CABINET_WOOD);
    // A cornice along the top and feet under the body.
    canvas_->draw_rect(Rect2(CABINET_BODY.left() - 10, CABINET_BODY.top() - 12, CABINET_BODY.w() + 20, 12),
                       CABINET_WOOD.lightened(0.1f));
    line(Vec2(CABINET_BODY.left() - 10, CABINET_BODY.top() - 11),
         Vec2(CABINET_BODY.right() + 10, CABINET_BODY.top() - 11), CABINET_WOOD.lightened(0.35f), 2.0f);
    for (float x : {CABINET_BODY.left() + 14, CABINET_BODY.right() - 44})
        canvas_->draw_rect(Rect2(x, CABINET_BODY.bottom(), 30, 14), CABINET_WOOD.darkened(0.35f));
    // The hollow behind the doors, its top in shadow and a shelf across it.
    canvas_->draw_rect(CABINET_HOLLOW, CABINET_INSIDE);
    canvas_->draw_rect(Rect2(CABINET_HOLLOW.left(), CABINET_HOLLOW.top(), CABINET_HOLLOW.w(), 10), black(0.5f));
    canvas_->draw_rect(Rect2(CABINET_HOLLOW.left(), 444, CABINET_HOLLOW.w(), 6), CABINET_WOOD.darkened(0.3f));
    if (score || unlocking)
        staff(RainGeometry::CABINET_SCORE);

    const float w = ObjectShapes::door_width(opened);
    const Rect2 doors[2] = {Rect2(ObjectShapes::DOOR_LEFT_X, DOOR_TOP, w, DOOR_H),
                            Rect2(ObjectShapes::DOOR_RIGHT_END - w, DOOR_TOP, w, DOOR_H)};
    for (int k = 0; k < 2; ++k) {
        const Rect2 door = doors[k];
        wood(door, k == 0 ? CABINET_DOOR : CABINET_DOOR.darkened(0.06f));
        // A sunk panel on each door while there is room for it.
        const Rect2 inset = door.grown(-22);
        if (inset.w() > 20) {
            canvas_->draw_rect_outline(inset, CABINET_DOOR.darkened(0.4f), 2.0f);
            canvas_->draw_rect_outline(inset.grown(-3), CABINET_DOOR.lightened(0.14f).with_alpha(0.5f), 2.0f);
        }
    }
    // The doors meet, or stand apart over the dark.
    line(Vec2(doors[0].right(), DOOR_TOP), Vec2(doors[0].right(), DOOR_TOP + DOOR_H), black(0.55f), 2.0f);

    if (opened < KEY_OPEN_LIMIT) {
        const Vec2 hole = ObjectShapes::keyhole(opened);
        canvas_->draw_circle(hole, 19.0f, BRASS_DARK);
        canvas_->draw_circle_outline(hole, 19.0f, BRASS, 3.0f, false);
        canvas_->draw_circle(hole, 15.0f, KEYHOLE_DARK);
        canvas_->draw_rect(Rect2(hole.x - 5, hole.y + 6, 10, 22), KEYHOLE_DARK);
        if (unlocking)
            brass_key(hole, ObjectShapes::key_end(opened));
    }
}

void RainArt::brass_key(Vec2 from, Vec2 to)
{
    // The gold key from the keyhole out to its bow, turning as the doors give.
    line(from + Vec2(2, 3), to + Vec2(2, 3), black(0.4f), 5.0f);
    line(from, to, GOLD, 5.0f);
    line(from - Vec2(0, 2), to - Vec2(0, 2), GOLD.lightened(0.3f), 2.0f);
    canvas_->draw_circle_outline(to, 11.0f, GOLD, 5.0f, false);
    canvas_->draw_arc(to, 11.0f, -2.6f, -1.2f, 6, GOLD.lightened(0.35f), 2.0f, false);
}

} // namespace qm
