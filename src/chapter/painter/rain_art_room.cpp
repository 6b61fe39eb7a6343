// The chapter painter's room scene and the backdrops of the other views. The room is the
// shop's picture with the objects that the chapter's progress puts on the counter, each
// drawn on the rectangle of its hotspot; every other view stands on a background of the
// same shop (its boards, teal wall and lamp gold) under the two dark bands of its chrome.
#include "chapter/painter/rain_art.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr Rect2 CANVAS{0, 0, 1280, 720};
constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// ---- the room -----------------------------------------------------------------------------
constexpr Vec2 KEYHOLE{443, 407};
constexpr Color BRASS = Color::hex("#c39554");
constexpr Color BRASS_DARK = Color::hex("#5e4420");
constexpr Color KEYHOLE_DARK = Color::hex("#120b08");
constexpr Color RAIN_COLOR{0.74f, 0.86f, 0.95f, 0.12f};
constexpr float RAIN_WIDTH = 4.0f;

// The wet paper edge under the counter, and the box of it that maps onto the whole paper.
constexpr std::array<Vec2, 6> EDGE_OUTLINE{{{579, 601}, {751, 600}, {747, 621}, {730, 630}, {595, 636}, {584, 626}}};
constexpr Rect2 EDGE_BOX{579, 600, 174, 38};
constexpr Color WET_TINT{0.6f, 0.53f, 0.44f, 1.0f};
constexpr Color CORD = Color::hex("#cdb68a");
constexpr Color CORD_SHADE = Color::hex("#6f5a3d");
constexpr int WET_SPECKS = 42;

// The parcel: rising from under the counter during the lift, then on the counter.
constexpr float PARCEL_X = 570, PARCEL_W = 181, PARCEL_H = 119;
constexpr float LIFT_FROM_Y = 637, LIFT_TO_Y = 479;
constexpr float PARCEL_CORD_X = 658;
constexpr float FLAP_LEFT = 29, FLAP_RIGHT = 19, FLAP_DROP = 153;
constexpr Color PARCEL_BROWN = Color::hex("#b08a62");
constexpr Color FLAP_GREY{0.66f, 0.65f, 0.62f, 1.0f};

// What the parcel held, on the counter.
constexpr Rect2 BOX_BOARD{592, 479, 157, 108};
constexpr Rect2 BOX_DRAWER{615, 584, 112, 32};
constexpr Color BOX_WOOD = Color::hex("#7c4f35");
constexpr Rect2 COUNTER_PHOTO{790, 469, 123, 111};
constexpr Rect2 COUNTER_NOTE{976, 492, 127, 76};
constexpr Vec2 SECOND_RECORD{1016, 547};
constexpr float SECOND_RADIUS = 37;
constexpr Color RECORD_BROWN = Color::hex("#8a4b33");
constexpr Vec2 CRACK_FROM{994, 518}, CRACK_TO{1030, 578};
constexpr Rect2 TAG_STRIP{801, 596, 108, 27};
constexpr Rect2 FILED_SLEEVE{590, 476, 170, 127};
constexpr Rect2 FILED_LABEL{797, 590, 119, 35};
constexpr Rect2 RECEIPT_STAND{1108, 496, 104, 111};
constexpr Color COUNTER_LAMP{1.0f, 0.9f, 0.74f, 1.0f};
constexpr Vec2 BELL_AT{191, 162};
constexpr float BELL_SCALE = 0.58f;

// ---- the backdrops ---------------------------------------------------------------------------
constexpr Color WALL_TEAL = Color::hex("#16272b");
constexpr Color SHELF_DARK = Color::hex("#1b120e");
constexpr Color SHELF_BOARD_A = Color::hex("#3a2519");
constexpr Color SHELF_BOARD_B = Color::hex("#2f1e15");
constexpr Color PLANK = Color::hex("#5a3824");
constexpr Color BENCH_MAT = Color::hex("#1d332f");
constexpr Color TRAY = Color::hex("#12221f");
constexpr Color DECK = Color::hex("#1a1512");
constexpr Color CONSOLE_WOOD = Color::hex("#4a2e1f");
constexpr Color BELL_BLUE = Color::hex("#0f1c27");
constexpr Color DESK_GREEN = Color::hex("#2c3632");
constexpr Color DESK_TOP = Color::hex("#222b28");
constexpr Color ARCHIVE_GREY = Color::hex("#37312b");
constexpr Color LAMP_GOLD{1.0f, 0.78f, 0.45f, 1.0f};
constexpr Color TEAL_LIGHT = Color::hex("#6f8f7e");
constexpr Color RAIN_LIGHT = Color::hex("#8fb3b5");
constexpr Color BAND = Color::hex("#0c1417");
constexpr float BAND_ALPHA = 0.9f;

Color black(float alpha) { return Color(0, 0, 0, alpha); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

// ---- the room ------------------------------------------------------------------------------------

Vec2 RainArt::rain_streak(int i, double t)
{
    double x = 294.0 + std::fmod(41.7 * i, 273.0);
    double y = 158.0 + std::fmod(17.6 * i + t * (19 + i % 5), 156.0);
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

float RainArt::lift_top(double phase)
{
    return lerp(LIFT_FROM_Y, LIFT_TO_Y, static_cast<float>(std::clamp(phase, 0.0, 1.0)));
}

void RainArt::room()
{
    if (!canvas_ || !pass_)
        return;
    const RainState& model = pass_->model;
    scene_texture(ROOM, CANVAS);
    keyhole();
    window_rain();
    // What lies on the counter takes the warm light of the lamp above it.
    canvas_->push_modulate(COUNTER_LAMP);
    if (!model.has("lifted")) {
        if (pass_->motion == "lift")
            lifting_parcel(pass_->phase);
        else
            parcel_edge();
    } else if (!model.has("parcel")) {
        counter_parcel();
    } else {
        counter_objects();
    }
    if (model.has("filed"))
        filed_record();
    canvas_->pop_modulate();
    draw_picture(LEDGER_STAND, RECEIPT_STAND);
    bell(BELL_AT, BELL_SCALE, model.has("tag"));
}

void RainArt::keyhole()
{
    canvas_->draw_circle(KEYHOLE + Vec2(1, 1), 5.0f, BRASS_DARK);
    canvas_->draw_circle(KEYHOLE, 5.0f, BRASS);
    canvas_->draw_circle(KEYHOLE, 2.0f, KEYHOLE_DARK);
    canvas_->draw_rect(Rect2(KEYHOLE.x - 1, KEYHOLE.y + 1, 2, 5), KEYHOLE_DARK);
}

void RainArt::window_rain()
{
    for (int i = 0; i < RAIN_STREAKS; ++i) {
        Vec2 top = rain_streak(i, time);
        line(top, top + Vec2(-2, 8), RAIN_COLOR, RAIN_WIDTH);
    }
}

// A polygon of wrapping paper: `box` maps onto the whole paper picture, tinted.
static void wrap_polygon(Canvas& canvas, const ArtPicture& wrap, std::span<const Vec2> points, Rect2 box, Color tint)
{
    if (wrap.is_empty()) {
        canvas.draw_polygon(points, RainArt::PAPER * tint);
        return;
    }
    const Texture& tex = *wrap.texture;
    // The paper's texture points, kept from frame to frame.
    thread_local std::vector<Vec2> uvs;
    uvs.clear();
    for (Vec2 p : points) {
        float u = std::clamp((p.x - box.left()) / box.w(), 0.0f, 1.0f);
        float v = std::clamp((p.y - box.top()) / box.h(), 0.0f, 1.0f);
        uvs.push_back(Vec2((wrap.region.left() + u * wrap.region.w()) / static_cast<float>(tex.width()),
                           (wrap.region.top() + v * wrap.region.h()) / static_cast<float>(tex.height())));
    }
    Color colors[1] = {tint};
    canvas.draw_polygon(points, std::span<const Color>(colors, 1), uvs, wrap.texture);
}

void RainArt::parcel_edge()
{
    if (!canvas_)
        return;
    // A soft shadow under it, deeper at the middle.
    std::array<Vec2, EDGE_OUTLINE.size()> shadow;
    for (std::size_t k = 0; k < EDGE_OUTLINE.size(); ++k)
        shadow[k] = EDGE_OUTLINE[k] + Vec2(2, 5);
    poly(shadow, black(0.22f));
    for (std::size_t k = 0; k < EDGE_OUTLINE.size(); ++k)
        shadow[k] = EDGE_OUTLINE[k] + Vec2(0, 3);
    poly(shadow, black(0.3f));
    wrap_polygon(*canvas_, WRAP, EDGE_OUTLINE, EDGE_BOX, WET_TINT);
    // The folds at both corners, darker where the paper turns under.
    const Vec2 left_fold[] = {{579, 601}, {603, 601}, {592, 620}, {584, 626}};
    const Vec2 right_fold[] = {{724, 600}, {751, 600}, {747, 621}, {733, 617}};
    poly(left_fold, black(0.2f));
    poly(right_fold, black(0.24f));
    line(Vec2(603, 601), Vec2(590, 623), Color(0.2f, 0.15f, 0.1f, 0.3f), 2.0f);
    line(Vec2(724, 600), Vec2(736, 619), Color(0.2f, 0.15f, 0.1f, 0.3f), 2.0f);
    // Wet specks and two water stains.
    const Color speck(0.16f, 0.11f, 0.07f, 0.2f);
    for (int i = 0; i < WET_SPECKS; ++i) {
        float x = 596.0f + std::fmod(31.73f * static_cast<float>(i), 135.0f);
        float y = 614.0f + std::fmod(19.37f * static_cast<float>(i), 12.0f);
        float length = 2.0f + static_cast<float>(i % 3);
        line(Vec2(x, y), Vec2(x + length, y), speck, 2.0f);
    }
    canvas_->draw_circle(Vec2(622, 619), 9.0f, Color(0.18f, 0.12f, 0.08f, 0.16f));
    canvas_->draw_circle(Vec2(710, 624), 7.0f, Color(0.18f, 0.12f, 0.08f, 0.18f));
    // The cord across it, the cord down it and the small bow where they cross.
    line(Vec2(584, 619), Vec2(746, 611), CORD_SHADE, 3.0f);
    line(Vec2(584, 617), Vec2(746, 609), CORD, 3.0f);
    line(Vec2(671, 601), Vec2(667, 631), CORD_SHADE, 3.0f);
    line(Vec2(669, 601), Vec2(665, 631), CORD, 3.0f);
    canvas_->draw_arc(Vec2(660, 610), 5.0f, 0.6f, TAU - 0.6f, 12, CORD, 2.0f, false);
    canvas_->draw_arc(Vec2(673, 609), 5.0f, -std::numbers::pi_v<float> + 0.6f, std::numbers::pi_v<float> - 0.6f, 12,
                      CORD, 2.0f, false);
    line(Vec2(666, 612), Vec2(659, 624), CORD, 2.0f);
    line(Vec2(666, 612), Vec2(675, 623), CORD, 2.0f);
    canvas_->draw_circle(Vec2(666, 612), 2.5f, CORD_SHADE);
}

// The parcel with its top edge at `top`: a light wooden-brown block of wet paper with its
// creases, the cord down its middle and the loose grey flaps hanging on either side.
static void parcel_block(RainArt& art, Canvas& canvas, const ArtPicture& wrap, float top, float cord_width)
{
    const Rect2 body(PARCEL_X, top, PARCEL_W, PARCEL_H);
    const float right = body.right();
    // The loose flaps, behind the block's edges, torn along their bottom.
    const Vec2 left_flap[] = {{PARCEL_X + 6, top + 2},    {PARCEL_X - 14, top + 10},  {PARCEL_X - FLAP_LEFT, top + 28},
                              {PARCEL_X - 25, top + 74},  {PARCEL_X - 28, top + 118}, {PARCEL_X - 22, top + FLAP_DROP},
                              {PARCEL_X - 14, top + 144}, {PARCEL_X - 6, top + 150},  {PARCEL_X + 6, top + 128}};
    const Vec2 right_flap[] = {{right - 6, top + 3},   {right + 10, top + 14},          {right + FLAP_RIGHT, top + 34},
                               {right + 16, top + 82}, {right + FLAP_RIGHT, top + 124}, {right + 12, top + FLAP_DROP},
                               {right + 4, top + 145}, {right - 6, top + 136}};
    const Rect2 flap_box(PARCEL_X - FLAP_LEFT, top, PARCEL_W + FLAP_LEFT + FLAP_RIGHT, FLAP_DROP);
    wrap_polygon(canvas, wrap, left_flap, flap_box, FLAP_GREY);
    wrap_polygon(canvas, wrap, right_flap, flap_box, FLAP_GREY.darkened(0.14f));
    canvas.draw_polyline(left_flap, FLAP_GREY.darkened(0.5f), 2.0f, false, true);
    canvas.draw_polyline(right_flap, FLAP_GREY.darkened(0.55f), 2.0f, false, true);
    canvas.draw_line(Vec2(PARCEL_X - 10, top + 36), Vec2(PARCEL_X - 12, top + 128), black(0.2f), 2.0f);
    canvas.draw_line(Vec2(right + 8, top + 40), Vec2(right + 6, top + 130), black(0.22f), 2.0f);
    // The block of wet paper, lit along its top and shadowed at its right.
    canvas.draw_rect(Rect2(body.position + Vec2(6, 8), body.size), black(0.3f));
    art.paper_surface(body, PARCEL_BROWN);
    canvas.draw_rect(Rect2(body.left(), top, body.w(), 2), PARCEL_BROWN.lightened(0.3f));
    canvas.draw_rect(Rect2(right - 4, top, 4, body.h()), PARCEL_BROWN.darkened(0.45f));
    // Creases from the corners where the paper was folded over.
    const Color crease = PARCEL_BROWN.darkened(0.5f).with_alpha(0.45f);
    canvas.draw_line(Vec2(body.left() + 4, top + 4), Vec2(body.left() + 40, top + 34), crease, 2.0f);
    canvas.draw_line(Vec2(right - 6, top + 4), Vec2(right - 44, top + 32), crease, 2.0f);
    canvas.draw_line(Vec2(body.left() + 4, body.bottom() - 4), Vec2(body.left() + 34, body.bottom() - 30), crease,
                     2.0f);
    canvas.draw_line(Vec2(right - 6, body.bottom() - 4), Vec2(right - 40, body.bottom() - 28), crease, 2.0f);
    // The cord down its middle and once around it, with its knot.
    const float cord_y = top + PARCEL_H * 0.46f;
    canvas.draw_line(Vec2(body.left(), cord_y + 2), Vec2(right, cord_y + 2), CORD_SHADE, 4.0f);
    canvas.draw_line(Vec2(body.left(), cord_y), Vec2(right, cord_y), CORD, 4.0f);
    canvas.draw_line(Vec2(PARCEL_CORD_X + 2, top), Vec2(PARCEL_CORD_X + 2, body.bottom()), CORD_SHADE, cord_width);
    canvas.draw_line(Vec2(PARCEL_CORD_X, top), Vec2(PARCEL_CORD_X, body.bottom()), CORD, cord_width);
    canvas.draw_circle(Vec2(PARCEL_CORD_X + 1, cord_y + 1), cord_width * 0.5f + 3.0f, CORD_SHADE);
    canvas.draw_circle(Vec2(PARCEL_CORD_X, cord_y), cord_width * 0.5f + 2.0f, CORD);
}

void RainArt::lifting_parcel(double phase)
{
    if (canvas_)
        parcel_block(*this, *canvas_, WRAP, lift_top(phase), 5.0f);
}

void RainArt::counter_parcel()
{
    if (canvas_)
        parcel_block(*this, *canvas_, WRAP, LIFT_TO_Y, 9.0f);
}

void RainArt::counter_objects()
{
    const RainState& model = pass_->model;
    // The six-faced box, its face plate and corner studs; its drawer open once "box".
    wood(BOX_BOARD, BOX_WOOD);
    Rect2 plate = BOX_BOARD.grown(-14);
    canvas_->draw_rect_outline(plate, BOX_WOOD.darkened(0.45f), 2.0f);
    canvas_->draw_rect_outline(plate.grown(-4), BOX_WOOD.lightened(0.15f).with_alpha(0.5f), 2.0f);
    for (Vec2 stud : {BOX_BOARD.position + Vec2(7, 7), Vec2(BOX_BOARD.right() - 9, BOX_BOARD.top() + 7),
                      Vec2(BOX_BOARD.left() + 7, BOX_BOARD.bottom() - 7), BOX_BOARD.end() - Vec2(9, 7)})
        canvas_->draw_circle(stud, 3.0f, BRASS);
    if (model.has("box")) {
        wood(BOX_DRAWER, BOX_WOOD.darkened(0.18f));
        canvas_->draw_rect(Rect2(BOX_DRAWER.left() + 4, BOX_DRAWER.top(), BOX_DRAWER.w() - 8, 8), black(0.55f));
        canvas_->draw_rect(Rect2(BOX_DRAWER.center().x - 8, BOX_DRAWER.bottom() - 12, 16, 5), BRASS);
    }
    photo(COUNTER_PHOTO);
    // The note from the parcel, with one ink rule.
    canvas_->draw_rect(Rect2(COUNTER_NOTE.position + Vec2(5, 7), COUNTER_NOTE.size), black(0.26f));
    panel(COUNTER_NOTE, PAPER);
    line(Vec2(COUNTER_NOTE.left() + 14, COUNTER_NOTE.top() + 30),
         Vec2(COUNTER_NOTE.right() - 16, COUNTER_NOTE.top() + 30), INK.with_alpha(0.7f), 2.0f);
    line(Vec2(COUNTER_NOTE.left() + 2, COUNTER_NOTE.bottom() - 2),
         Vec2(COUNTER_NOTE.right(), COUNTER_NOTE.bottom() - 2), black(0.2f), 2.0f);
    if (model.has("second") && !model.has("repaired")) {
        disc(SECOND_RECORD, SECOND_RADIUS, RECORD_BROWN);
        line(CRACK_FROM, CRACK_TO, Color(0.8f, 0.88f, 0.9f, 0.55f), 2.0f);
        line(CRACK_FROM + Vec2(2, 0), CRACK_TO + Vec2(2, 0), black(0.5f), 2.0f);
    }
    if (model.has("tag")) {
        paper_surface(TAG_STRIP, Color(0.95f, 0.9f, 0.8f, 1.0f));
        canvas_->draw_circle(Vec2(TAG_STRIP.left() + 10, TAG_STRIP.center().y), 3.0f, black(0.5f));
        line(Vec2(TAG_STRIP.left() + 22, TAG_STRIP.center().y), Vec2(TAG_STRIP.right() - 12, TAG_STRIP.center().y),
             INK.with_alpha(0.55f), 2.0f);
    }
}

void RainArt::filed_record()
{
    canvas_->draw_rect(Rect2(FILED_SLEEVE.position + Vec2(6, 8), FILED_SLEEVE.size), black(0.3f));
    sleeve(FILED_SLEEVE, true);
    canvas_->draw_rect(Rect2(FILED_LABEL.position + Vec2(4, 6), FILED_LABEL.size), black(0.26f));
    panel(FILED_LABEL, PAPER);
    Vec2 dot(FILED_LABEL.left() + 14, FILED_LABEL.center().y);
    canvas_->draw_circle(dot, 4.0f, RECORD_BROWN);
    line(dot + Vec2(12, 0), Vec2(FILED_LABEL.right() - 12, dot.y), INK.with_alpha(0.7f), 2.0f);
}

// ---- the backdrops -----------------------------------------------------------------------------------

namespace {

// A shade of `c` picked for piece `i` of a surface: boards of one wood differ a little.
Color shade_of(Color c, int i)
{
    const float steps[] = {0.0f, 0.07f, -0.06f, 0.12f, -0.1f, 0.04f};
    float k = steps[static_cast<std::size_t>(((i * 7 + 3) % 6 + 6) % 6)];
    return k >= 0 ? c.lightened(k) : c.darkened(-k);
}

// A board of the shop: its fill, short grain dashes along it (lighter and darker), a knot
// now and then, a lit edge (left for an upright board, top for a lying one) and a shadowed
// one opposite. Every line is at least one art pixel (2 units) wide; the grain stays faint.
void board(Canvas& canvas, Rect2 r, Color c, bool upright, int seed)
{
    if (!r.has_area())
        return;
    canvas.draw_rect(r, c);
    const float along = upright ? r.h() : r.w(), across = upright ? r.w() : r.h();
    const int dashes = static_cast<int>(along * across / 900.0f) + 1;
    const Color dark = c.darkened(0.32f).with_alpha(0.4f), light = c.lightened(0.16f).with_alpha(0.3f);
    for (int i = 0; i < dashes; ++i) {
        int n = i + seed * 13;
        float a = std::fmod(61.3f * static_cast<float>(n) + 17.0f, std::max(1.0f, along - 8.0f)) + 2.0f;
        float b = std::fmod(23.7f * static_cast<float>(n) + 5.0f, std::max(1.0f, across - 6.0f)) + 2.0f;
        float length = std::min(6.0f + std::fmod(13.0f * static_cast<float>(n), 28.0f), along - a - 2.0f);
        if (length <= 0)
            continue;
        Rect2 dash = upright ? Rect2(r.left() + b, r.top() + a, 2, length)
                             : Rect2(r.left() + a, r.top() + b, length, 2);
        canvas.draw_rect(dash, n % 3 == 0 ? light : dark);
    }
    const int knots = static_cast<int>(r.w() * r.h() / 14000.0f);
    for (int i = 0; i < knots; ++i) {
        int n = i + seed * 5;
        Vec2 at(r.left() + 8 + std::fmod(97.0f * static_cast<float>(n) + 31.0f, std::max(1.0f, r.w() - 16.0f)),
                r.top() + 6 + std::fmod(71.0f * static_cast<float>(n) + 13.0f, std::max(1.0f, r.h() - 12.0f)));
        canvas.draw_circle(at, 3.0f, c.darkened(0.4f).with_alpha(0.55f));
        canvas.draw_circle_outline(at, 5.0f, c.darkened(0.25f).with_alpha(0.35f), 2.0f, false);
    }
    // Narrow boards (a wainscot's) keep their edges to one art pixel and softer.
    const bool narrow = across < 30.0f;
    const float shadow = narrow ? 2.0f : 4.0f;
    const Color lit = c.lightened(narrow ? 0.1f : 0.2f), dim = c.darkened(narrow ? 0.3f : 0.42f);
    if (upright) {
        canvas.draw_rect(Rect2(r.left(), r.top(), 2, r.h()), lit);
        canvas.draw_rect(Rect2(r.right() - shadow, r.top(), shadow, r.h()), dim);
    } else {
        canvas.draw_rect(Rect2(r.left(), r.top(), r.w(), 2), lit.lightened(0.04f));
        canvas.draw_rect(Rect2(r.left(), r.bottom() - shadow, r.w(), shadow), dim);
    }
}

// Lying planks across `area`, `plank_h` high, their butt joints staggered.
void planks(Canvas& canvas, Rect2 area, float plank_h, Color c)
{
    constexpr float PIECE = 380.0f;
    int row = 0;
    for (float y = area.top(); y < area.bottom(); y += plank_h, ++row) {
        float h = std::min(plank_h, area.bottom() - y);
        float joint = area.left() + std::fmod(157.0f * static_cast<float>(row) + 60.0f, PIECE) - PIECE;
        int piece = 0;
        for (float x = joint; x < area.right(); x += PIECE, ++piece) {
            float l = std::max(x, area.left()), r = std::min(x + PIECE, area.right());
            if (r > l)
                board(canvas, Rect2(l, y, r - l, h), shade_of(c, row * 3 + piece), false, row * 5 + piece);
        }
    }
}

// Upright boards across `area`, `board_w` wide.
void uprights(Canvas& canvas, Rect2 area, float board_w, Color c)
{
    int k = 0;
    for (float x = std::floor(area.left() / board_w) * board_w; x < area.right(); x += board_w, ++k) {
        float l = std::max(x, area.left()), r = std::min(x + board_w, area.right());
        if (r > l) {
            Color shade = board_w < 30.0f ? Color::lerp(c, shade_of(c, k), 0.5f) : shade_of(c, k);
            board(canvas, Rect2(l, area.top(), r - l, area.h()), shade, true, k + 40);
        }
    }
}

// A recessed panel: its top and left edges in shadow, its bottom and right edges lit, and
// a faint moulding just inside.
void recess(Canvas& canvas, Rect2 r, Color c)
{
    canvas.draw_rect(r, c);
    canvas.draw_rect(Rect2(r.left(), r.top(), r.w(), 6), black(0.4f));
    canvas.draw_rect(Rect2(r.left(), r.top() + 6, 4, r.h() - 6), black(0.3f));
    canvas.draw_rect(Rect2(r.left(), r.bottom() - 2, r.w(), 2), c.lightened(0.3f));
    canvas.draw_rect(Rect2(r.right() - 2, r.top(), 2, r.h()), c.lightened(0.22f));
    canvas.draw_rect_outline(r.grown(-12), c.lightened(0.14f).with_alpha(0.35f), 2.0f);
}

// A wooden frame `width` wide around `r`, lit on top, with its shadow cast below right.
void wood_frame(Canvas& canvas, Rect2 r, float width, Color c)
{
    Rect2 outer = r.grown(width);
    canvas.draw_rect(Rect2(outer.position + Vec2(8, 10), outer.size), black(0.32f));
    board(canvas, Rect2(outer.left(), outer.top(), outer.w(), width), c, false, 3);
    board(canvas, Rect2(outer.left(), r.bottom(), outer.w(), width), c.darkened(0.14f), false, 4);
    board(canvas, Rect2(outer.left(), r.top(), width, r.h()), c.darkened(0.04f), true, 5);
    board(canvas, Rect2(r.right(), r.top(), width, r.h()), c.darkened(0.18f), true, 6);
}

// The shop's teal wallpaper: faint stripes every 24 units with a small repeat between.
void wallpaper(Canvas& canvas, Rect2 area, Color c)
{
    canvas.draw_rect(area, c);
    const Color stripe = c.lightened(0.16f).with_alpha(0.5f), dot = c.darkened(0.3f).with_alpha(0.5f);
    float first = std::floor(area.left() / 24.0f) * 24.0f;
    for (float x = first; x < area.right(); x += 24.0f) {
        canvas.draw_rect(Rect2(x, area.top(), 2, area.h()), stripe);
        for (float y = std::floor(area.top() / 18.0f) * 18.0f; y < area.bottom(); y += 18.0f)
            canvas.draw_rect(Rect2(x + 12, y, 2, 2), dot);
    }
}

} // namespace

void RainArt::lamp_pool(Vec2 centre, Vec2 radii, float strength, Color tint)
{
    // Nested pools in fine bands, brightest under the lamp, as the room picture's lamps
    // light the wood.
    constexpr int BANDS = 10;
    for (int k = 0; k < BANDS; ++k) {
        float f = 1.0f - 0.085f * static_cast<float>(k);
        set_art_transform(centre, 0.0f, Vec2(radii.x * f / 100.0f, radii.y * f / 100.0f));
        canvas_->draw_circle(Vec2(), 100.0f, tint.with_alpha(strength));
        set_art_transform(Vec2());
    }
}

void RainArt::light_wedge(Rect2 area, bool from_right, float strength, Color tint)
{
    // A wedge of light entering at one side: narrow where it enters, wide where it falls,
    // in nested bands that brighten towards its middle.
    float entry = from_right ? area.right() : area.left();
    float dir = from_right ? -1.0f : 1.0f;
    const Vec2 outer[4] = {{entry, area.top()},
                           {entry, area.top() + area.h() * 0.22f},
                           {entry + dir * area.w() * 0.8f, area.bottom()},
                           {entry + dir * area.w() * 0.25f, area.bottom()}};
    const Vec2 mid_top = (outer[0] + outer[1]) * 0.5f, mid_bottom = (outer[2] + outer[3]) * 0.5f;
    for (int k = 0; k < 3; ++k) {
        float t = 0.28f * static_cast<float>(k);
        const Vec2 band[4] = {Vec2::lerp(outer[0], mid_top, t), Vec2::lerp(outer[1], mid_top, t),
                              Vec2::lerp(outer[2], mid_bottom, t), Vec2::lerp(outer[3], mid_bottom, t)};
        poly(band, tint.with_alpha(strength));
    }
}

void RainArt::corner_shade()
{
    // The room falls away into the dark at its corners, as the shop's picture does.
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    const Vec2 corners[4] = {b.position, Vec2(b.right(), b.top()), b.end(), Vec2(b.left(), b.bottom())};
    for (int c = 0; c < 4; ++c) {
        Vec2 at = corners[c];
        Vec2 toward((c == 0 || c == 3) ? 1.0f : -1.0f, c < 2 ? 1.0f : -1.0f);
        for (int k = 0; k < 3; ++k) {
            float reach = 260.0f - 70.0f * static_cast<float>(k);
            const Vec2 wedge[3] = {at, at + Vec2(toward.x * reach * 1.6f, 0), at + Vec2(0, toward.y * reach)};
            poly(wedge, black(0.07f));
        }
    }
}

void RainArt::backdrop()
{
    if (!canvas_ || !pass_)
        return;
    if (mode == "shelf")
        shelf_backdrop();
    else if (mode == "cabinet")
        cabinet_backdrop();
    else if (mode == "repair")
        repair_backdrop();
    else if (mode == "player")
        player_backdrop();
    else if (mode == "bell")
        bell_backdrop();
    else if (mode == "letter" || mode == "ledger" || mode == "photo" || mode == "notes")
        desk_backdrop();
    else if (mode == "file" || mode == "ending")
        archive_backdrop();
    else
        bench_backdrop();
    if (mode != "parcel" && mode != "box")
        corner_shade();
    chrome_bands();
}

void RainArt::shelf_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    fill_cover(SHELF_DARK);
    // The dark back of the shelf, its boards' seams only just showing.
    for (float x = std::floor(b.left() / 58.0f) * 58.0f; x < b.right(); x += 58.0f)
        canvas_->draw_rect(Rect2(x, b.top(), 2, b.h()), SHELF_DARK.lightened(0.08f));
    // Eleven upright boards, 80 wide and 116 apart, in two alternating shades.
    for (int k = 0; k < 11; ++k) {
        Rect2 upright(55.0f + 116.0f * static_cast<float>(k), 166, 80, 445);
        canvas_->draw_rect(Rect2(upright.right(), upright.top(), 8, upright.h()), black(0.35f));
        board(*canvas_, upright, k % 2 ? SHELF_BOARD_A : SHELF_BOARD_B, true, 20 + k);
    }
    // Three shelf planks across, each throwing its shadow below.
    for (float y : {192.0f, 548.0f, 611.0f}) {
        Rect2 plank(b.left(), y, b.w(), 14);
        canvas_->draw_rect(Rect2(plank.left(), plank.bottom(), plank.w(), 10), black(0.38f));
        board(*canvas_, plank, PLANK, false, static_cast<int>(y));
    }
    // The panel at the left, behind the score and the shelf's labels.
    const Rect2 left_panel(78, 182, 350, 337);
    wood_frame(*canvas_, left_panel, 8.0f, PLANK.darkened(0.1f));
    recess(*canvas_, left_panel, Color::hex("#231711"));
    lamp_pool(Vec2(700, 250), Vec2(640, 260), 0.02f, LAMP_GOLD);
}

void RainArt::cabinet_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    wallpaper(*canvas_, b, WALL_TEAL);
    // The wainscot's upright boards under the rail, as under the shop's window.
    uprights(*canvas_, Rect2(b.left(), 469, b.w(), b.bottom() - 469), 16.0f, Color::hex("#3a2419"));
    // Four long rails, lit along their top.
    for (float y : {178.0f, 322.0f, 469.0f, 605.0f}) {
        Rect2 rail(b.left(), y - 4, b.w(), 10);
        canvas_->draw_rect(Rect2(rail.left(), rail.bottom(), rail.w(), 6), black(0.32f));
        board(*canvas_, rail, Color::hex("#5a3922"), false, static_cast<int>(y));
    }
    // Three uprights.
    for (float x : {49.0f, 965.0f, 1140.0f}) {
        Rect2 post(x - 12, b.top(), 24, b.h());
        canvas_->draw_rect(Rect2(post.right(), post.top(), 8, post.h()), black(0.3f));
        board(*canvas_, post, Color::hex("#4a2f1e"), true, static_cast<int>(x));
    }
    // The window's cool light falls in from the right.
    light_wedge(Rect2(560, 160, b.right() - 560, 470), true, 0.035f, TEAL_LIGHT);
}

void RainArt::repair_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    planks(*canvas_, b, 46.0f, Color::hex("#3e281b"));
    // The bench: a cutting mat in its wooden frame, a faint 26-unit grid and a ruler of
    // ticks along its bottom edge.
    const Rect2 bench(91, 181, 1110, 438);
    wood_frame(*canvas_, bench, 10.0f, Color::hex("#6a4329"));
    canvas_->draw_rect(bench, BENCH_MAT);
    const Color grid = TEAL_LIGHT.with_alpha(0.08f);
    for (float x = bench.left() + 26; x < bench.right(); x += 26)
        canvas_->draw_rect(Rect2(x, bench.top(), 2, bench.h()), grid);
    for (float y = bench.top() + 26; y < bench.bottom(); y += 26)
        canvas_->draw_rect(Rect2(bench.left(), y, bench.w(), 2), grid);
    const Color tick = PAPER.with_alpha(0.5f);
    for (int k = 0; bench.left() + 13.0f * static_cast<float>(k) <= bench.right() - 2; ++k) {
        float x = bench.left() + 13.0f * static_cast<float>(k);
        float length = k % 2 == 0 ? 12.0f : 6.0f;
        canvas_->draw_rect(Rect2(x, bench.bottom() - length, 2, length), tick);
    }
    canvas_->draw_rect(Rect2(bench.left(), bench.top(), bench.w(), 6), black(0.38f));
    // The tray at the right, under the record pieces.
    recess(*canvas_, Rect2(688, 203, 477, 352), TRAY);
    lamp_pool(Vec2(420, 380), Vec2(460, 250), 0.024f, LAMP_GOLD);
}

void RainArt::player_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    planks(*canvas_, b, 40.0f, CONSOLE_WOOD);
    // The deck, with eight faint rings around the platter's place.
    const Rect2 deck(112, 183, 666, 433);
    wood_frame(*canvas_, deck, 10.0f, Color::hex("#6e472d"));
    recess(*canvas_, deck, DECK);
    const Vec2 platter(409, 390);
    for (int k = 0; k < 8; ++k)
        canvas_->draw_circle_outline(platter, 46.0f + 24.0f * static_cast<float>(k), TEAL_LIGHT.with_alpha(0.07f), 2.0f,
                                     false);
    // The side panel, lined every 8 units like the console's grille cloth.
    const Rect2 side(821, 197, 352, 415);
    wood_frame(*canvas_, side, 10.0f, Color::hex("#6e472d"));
    recess(*canvas_, side, Color::hex("#2a2320"));
    for (float y = side.top() + 8; y < side.bottom() - 4; y += 8)
        canvas_->draw_rect(Rect2(side.left() + 6, y, side.w() - 10, 2), Color::hex("#3b312b"));
    lamp_pool(Vec2(480, 340), Vec2(560, 280), 0.022f, LAMP_GOLD);
}

void RainArt::bell_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    // The wall by the door: upright painted boards, dark blue at night, and the wainscot
    // under its rail.
    uprights(*canvas_, Rect2(b.left(), b.top(), b.w(), 500 - b.top()), 64.0f, BELL_BLUE);
    uprights(*canvas_, Rect2(b.left(), 500, b.w(), b.bottom() - 500), 16.0f, Color::hex("#2f1e15"));
    canvas_->draw_rect(Rect2(b.left(), 504, b.w(), 6), black(0.35f));
    board(*canvas_, Rect2(b.left(), 494, b.w(), 10), Color::hex("#5a3922"), false, 7);
    // Four slanted rays of the street lamp through the door's glass, and a faint beam.
    for (int k = 0; k < 4; ++k) {
        float x0 = 700.0f + 130.0f * static_cast<float>(k);
        const Vec2 ray[] = {{x0, b.top()}, {x0 + 48, b.top()}, {x0 - 320, b.bottom()}, {x0 - 420, b.bottom()}};
        poly(ray, RAIN_LIGHT.with_alpha(0.045f));
    }
    const Vec2 beam[] = {{1040, b.top()}, {1300, b.top()}, {560, b.bottom()}, {150, b.bottom()}};
    poly(beam, RAIN_LIGHT.with_alpha(0.03f));
    // The door frame's edge at the left, with its brass hook.
    Rect2 jamb(b.left(), b.top(), 72.0f - b.left(), b.h());
    canvas_->draw_rect(Rect2(jamb.right(), jamb.top(), 8, jamb.h()), black(0.35f));
    board(*canvas_, jamb, Color::hex("#3e271b"), true, 9);
}

void RainArt::desk_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    // The green-grey desk: painted boards, worn along diagonals every 70 units.
    planks(*canvas_, b, 52.0f, DESK_GREEN);
    const Color wear = RAIN_LIGHT.with_alpha(0.05f);
    for (float x = std::floor((b.left() - b.h()) / 70.0f) * 70.0f; x < b.right(); x += 70.0f)
        line(Vec2(x, b.bottom()), Vec2(x + b.h(), b.top()), wear, 2.0f);
    // The darker desk top: a felt blotter in a wooden edge, its stitching just showing.
    const Rect2 top(150, 176, 980, 470);
    wood_frame(*canvas_, top, 12.0f, Color::hex("#553523"));
    canvas_->draw_rect(top, DESK_TOP);
    for (int i = 0; i < 260; ++i) {
        float x = top.left() + 4 + std::fmod(53.7f * static_cast<float>(i), top.w() - 8);
        float y = top.top() + 4 + std::fmod(31.3f * static_cast<float>(i), top.h() - 8);
        canvas_->draw_rect(Rect2(x, y, 2, 2), DESK_TOP.lightened(0.1f).with_alpha(0.5f));
    }
    const Rect2 stitch = top.grown(-10);
    for (float x = stitch.left(); x < stitch.right(); x += 12) {
        canvas_->draw_rect(Rect2(x, stitch.top(), 6, 2), DESK_TOP.lightened(0.14f));
        canvas_->draw_rect(Rect2(x, stitch.bottom() - 2, 6, 2), DESK_TOP.lightened(0.14f));
    }
    for (float y = stitch.top(); y < stitch.bottom(); y += 12) {
        canvas_->draw_rect(Rect2(stitch.left(), y, 2, 6), DESK_TOP.lightened(0.14f));
        canvas_->draw_rect(Rect2(stitch.right() - 2, y, 2, 6), DESK_TOP.lightened(0.14f));
    }
    canvas_->draw_rect(Rect2(top.left(), top.top(), top.w(), 6), black(0.35f));
    lamp_pool(Vec2(600, 380), Vec2(600, 260), 0.024f, LAMP_GOLD);
}

void RainArt::archive_backdrop()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    // The warm grey wall of upright boards, its seams every 37 units.
    uprights(*canvas_, Rect2(b.left(), b.top(), b.w(), 560 - b.top()), 37.0f, ARCHIVE_GREY);
    // A rail and the wainscot under it.
    planks(*canvas_, Rect2(b.left(), 560, b.w(), b.bottom() - 560), 30.0f, Color::hex("#42291c"));
    canvas_->draw_rect(Rect2(b.left(), 562, b.w(), 8), black(0.3f));
    board(*canvas_, Rect2(b.left(), 550, b.w(), 12), Color::hex("#6e472d"), false, 12);
    light_wedge(Rect2(440, 150, 800, 420), true, 0.035f, LAMP_GOLD);
}

void RainArt::bench_backdrop()
{
    scene_texture(BENCH, Rect2(-3, -2, 1286, 724));
    if (mode != "box")
        return;
    // The box view: a dark panel behind the box and four faint arcs around it.
    const Rect2 behind(178, 187, 551, 418);
    canvas_->draw_rect(Rect2(behind.position + Vec2(8, 10), behind.size), black(0.3f));
    recess(*canvas_, behind, Color::hex("#1c1512").with_alpha(0.94f));
    const Vec2 centre(451, 405);
    for (int k = 0; k < 4; ++k)
        canvas_->draw_arc(centre, 150.0f + 26.0f * static_cast<float>(k), -2.6f, -0.55f, 48, GOLD.with_alpha(0.08f),
                          2.0f, false);
}

void RainArt::chrome_bands()
{
    const Rect2 b = visible_bounds().grown(COVER_MARGIN);
    const Color band = BAND.with_alpha(BAND_ALPHA);
    if (BAND_TOP_BOTTOM > b.top()) {
        canvas_->draw_rect(Rect2(b.left(), BAND_TOP_BOTTOM, b.w(), 6), black(0.28f));
        canvas_->draw_rect(Rect2(b.left(), b.top(), b.w(), BAND_TOP_BOTTOM - b.top()), band);
        canvas_->draw_rect(Rect2(b.left(), BAND_TOP_BOTTOM - 2, b.w(), 2), GOLD.with_alpha(0.08f));
    }
    if (b.bottom() > BAND_BOTTOM_TOP) {
        canvas_->draw_rect(Rect2(b.left(), BAND_BOTTOM_TOP - 6, b.w(), 6), black(0.24f));
        canvas_->draw_rect(Rect2(b.left(), BAND_BOTTOM_TOP, b.w(), b.bottom() - BAND_BOTTOM_TOP), band);
        canvas_->draw_rect(Rect2(b.left(), BAND_BOTTOM_TOP, b.w(), 2), GOLD.with_alpha(0.3f));
    }
}

} // namespace qm
