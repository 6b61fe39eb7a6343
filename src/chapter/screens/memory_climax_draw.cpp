// MemoryClimax: the draw pass. The dark desk under the shop's lamp, the films holding the
// shop's pictures, the knock strips, the swell's record and rings, the heartbeat's orbit and
// the choice, all drawn straight on the canvas every frame, with their reduced-motion forms.
#include "chapter/screens/memory_climax.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "models/late/climax.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {

constexpr float PI = 3.14159265f;

constexpr Color PLANK_A = Color::hex("#16120e");
constexpr Color PLANK_B = Color::hex("#141110");
constexpr Color SEAM = Color::hex("#070605");
constexpr Color PLANK_LIT{0.55f, 0.40f, 0.26f, 0.10f};
constexpr Color GRAIN{0.45f, 0.32f, 0.21f, 0.07f};
constexpr Color TEAL = Color::hex("#2d5d66");
constexpr float PLANK_H = 92.0f;
constexpr Color LAMP = Color::hex("#d3a367");
constexpr Color FILM_LIGHT = Color::hex("#d6c49e");
constexpr Color FILM_EDGE = Color::hex("#8c7b5c");
constexpr Color FILM_HOLE = Color::hex("#1b1a17");
constexpr Color FILM_BACKING = Color::hex("#17120e");
constexpr Color DARK_FILM = Color::hex("#0d0b09");
constexpr Color DARK_RIM = Color::hex("#3a3027");
constexpr Color DARK_HOLE = Color::hex("#2c251e");
constexpr Color DISC = Color::hex("#0c1113");
constexpr Color DISC_RIM = Color::hex("#2a3533");
constexpr Color GROOVE = Color::hex("#18231f");
constexpr Color GROOVE_LIT = Color::hex("#22302c");
constexpr Color LABEL_RING = Color::hex("#a99470");
constexpr Color SPINDLE = Color::hex("#191813");
// A picture's tint at zero development: nearly opaque dark brown that draw_film blends toward
// white, so the image seems to rise out of the film.
constexpr Color UNDEVELOPED{0.16f, 0.12f, 0.09f, 1.0f};
// The bell's full size in canvas units. draw_film shrinks it when the window is too short, and
// never enlarges it.
constexpr Vec2 BELL_SIZE{37, 102};
// Applied to picture 2 but not to the bell laid over it, which therefore stands out from its
// background.
constexpr float FILM2_DARKENING = 0.35f;
constexpr Vec2 SWELL_CENTRE{640, 355};
constexpr Vec2 ORBIT_CENTRE{640, 350};

Color black(float alpha) { return Color(0, 0, 0, alpha); }

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// Eases from 0 to 1 with no slope at either end. The edges must differ, since their difference is
// a divisor. With edges 0 and 0.9, x = 0.225 gives t = 0.25 and a result of about 0.156, while the
// midpoint gives 0.5.
float smoothstep(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Counts the characters of UTF-8 text by skipping continuation bytes, those of the form 10xxxxxx.
// A Chinese character of three bytes therefore counts once, where size() would give 3.
std::size_t code_points(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// A soft round pool of light: a fan of triangles from `colour` at the centre to clear.
void glow(Canvas& canvas, Vec2 centre, float radius, Color colour)
{
    constexpr int SEGMENTS = 28;
    // The rim keeps the centre's colour and drops just its alpha, so the blend between them fades
    // without drifting toward another hue.
    const Color edge = colour.with_alpha(0.0f);
    for (int i = 0; i < SEGMENTS; ++i) {
        float a0 = 2 * PI * i / SEGMENTS, a1 = 2 * PI * (i + 1) / SEGMENTS;
        const Vec2 points[3] = {centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                                centre + Vec2(std::cos(a1), std::sin(a1)) * radius};
        const Color colours[3] = {colour, edge, edge};
        canvas.draw_polygon(points, colours);
    }
}

// Darkens the edges of `view` over `depth` units.
void vignette(Canvas& canvas, Rect2 view, float depth, float alpha)
{
    // Each strip's four corners run clockwise from its top left, and the colour arrays below
    // follow the same order; changing one without the other turns the fade the wrong way. The
    // strips overlap in the corners, which come out darker than the sides.
    const Color dark = black(alpha), clear = black(0.0f);
    const float l = view.left(), t = view.top(), r = view.right(), b = view.bottom();
    const Vec2 top[4] = {{l, t}, {r, t}, {r, t + depth}, {l, t + depth}};
    const Vec2 bottom[4] = {{l, b - depth}, {r, b - depth}, {r, b}, {l, b}};
    const Vec2 left[4] = {{l, t}, {l + depth, t}, {l + depth, b}, {l, b}};
    const Vec2 right[4] = {{r - depth, t}, {r, t}, {r, b}, {r - depth, b}};
    const Color down[4] = {dark, dark, clear, clear};
    const Color up[4] = {clear, clear, dark, dark};
    const Color across[4] = {dark, clear, clear, dark};
    const Color back[4] = {clear, dark, dark, clear};
    canvas.draw_polygon(top, down);
    canvas.draw_polygon(bottom, up);
    canvas.draw_polygon(left, across);
    canvas.draw_polygon(right, back);
}

// The part of a picture that covers a frame of the given aspect, centred.
Rect2 cover_source(const Texture& texture, Vec2 frame)
{
    // Crops the longer direction and keeps the other whole, so the picture fills the frame without
    // being stretched. A 400 by 300 texture in a 305 by 97.6 window has a target aspect of 3.125,
    // so the full width is kept with a height of 128, starting at y = 86.
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // Guards the divisions below; an empty texture or frame yields a default rectangle.
    if (tw <= 0 || th <= 0 || frame.x <= 0 || frame.y <= 0)
        return Rect2();
    float aspect = frame.x / frame.y;
    if (tw / th > aspect) {
        float w = th * aspect;
        return Rect2((tw - w) / 2, 0, w, th);
    }
    float h = tw / aspect;
    return Rect2(0, (th - h) / 2, tw, h);
}

// Sprocket holes along the long edges of a strip.
void sprockets(Canvas& canvas, Rect2 frame, float band, Color colour)
{
    bool across = frame.w() >= frame.h();
    float length = across ? frame.w() : frame.h();
    float hole_long = band * 0.62f, hole_short = band * 0.46f, step = band * 1.55f;
    // A hole is 0.62 of the band and 0.4 of a step, so the subtraction reserves room for the last
    // hole. With a band of 9 and a length of 204 the step is 13.95, giving 14 holes. A very short
    // strip still gets one.
    int count = std::max(1, static_cast<int>((length - step * 0.4f) / step));
    // Splits what the row leaves over equally between both ends; in the same case each end keeps
    // about 8.5 units.
    float start = (length - (count - 1) * step - hole_long) / 2;
    float inset = (band - hole_short) / 2;
    for (int i = 0; i < count; ++i) {
        float along = start + step * static_cast<float>(i);
        if (across) {
            canvas.draw_rect(Rect2(frame.x() + along, frame.y() + inset, hole_long, hole_short), colour, 1);
            canvas.draw_rect(Rect2(frame.x() + along, frame.bottom() - inset - hole_short, hole_long, hole_short),
                             colour, 1);
        } else {
            canvas.draw_rect(Rect2(frame.x() + inset, frame.y() + along, hole_short, hole_long), colour, 1);
            canvas.draw_rect(Rect2(frame.right() - inset - hole_short, frame.y() + along, hole_short, hole_long),
                             colour, 1);
        }
    }
}

Rect2 scaled_about_centre(Vec2 centre, Vec2 size, float factor)
{
    return Rect2(centre - size * factor * 0.5f, size * factor);
}

} // namespace

// ---- the pass ------------------------------------------------------------------------------------

void MemoryClimax::draw(Canvas& canvas)
{
    // Must come before the stage is read, because everything below relies on the state being
    // there.
    if (!live())
        return;
    Rect2 view = visible_bounds();
    draw_ground(canvas, view);
    const std::string& stage = state->stage;
    if (stage == "collect" || stage == "align" || stage == "choose" || stage == "resolved")
        draw_sheet_backdrop(canvas, view);
    // The final branch takes "choose" and "resolved", and also any stage name not listed here. A
    // new stage needs its own branch, and a place in the backdrop test above if it wants the arcs.
    if (stage == "collect")
        draw_collect(canvas);
    else if (stage == "align")
        draw_align(canvas);
    else if (stage == "overload")
        draw_swell(canvas, view);
    else if (stage == "heartbeat" || stage == "reveal")
        draw_orbit(canvas);
    else
        draw_choose(canvas);
    // Drawn last so that it covers the stage as well as the desk.
    if (paused)
        draw_paused_veil(canvas, view);
}

// ---- shared routines ---------------------------------------------------------------------------------

void MemoryClimax::draw_ground(Canvas& canvas, Rect2 view) const
{
    // The dark desk the films are laid on: boards across the view, each with its seam, a lit
    // edge and faint grain, under the shop's lamp somewhere above and to the left. The
    // boards cover the whole view (no fill beneath them: llvmpipe pays for every layer).
    float first = std::floor((view.top() - PLANK_H) / PLANK_H) * PLANK_H;
    // Boards start at whole multiples of PLANK_H, at least one board above the view, so their rows
    // stay put when the view moves vertically. A view top of 0 starts at -92.
    for (float y = first; y < view.bottom(); y += PLANK_H) {
        // Rounding recovers the whole index from a y built up by float additions. The index can be
        // negative, and testing its low bit still alternates the tones there, which a remainder
        // compared with 1 would not.
        int board = static_cast<int>(std::lround(y / PLANK_H));
        Color tone = (board & 1) ? PLANK_A : PLANK_B;
        // The extra unit of height runs under the next board, hiding any hairline gap between the
        // two.
        canvas.draw_rect(Rect2(view.left() - 2, y, view.w() + 4, PLANK_H + 1), tone);
        canvas.draw_rect(Rect2(view.left() - 2, y, view.w() + 4, 2), SEAM);
        canvas.draw_rect(Rect2(view.left() - 2, y + 2, view.w() + 4, 1), PLANK_LIT);
        // The seven lines stay between 5 and 85 units down the board, inside its 92. Their waves
        // come from the board and line indices rather than random numbers, so the grain does not
        // shimmer from frame to frame.
        for (int g = 0; g < 7; ++g) {
            float gy = y + 12 + 11.0f * g + 3.0f * std::sin(1.3f * board + g);
            float wave = 2.0f + (g % 3);
            Vec2 grain[6];
            for (int k = 0; k < 6; ++k) {
                float x = view.left() - 4 + (view.w() + 8) * static_cast<float>(k) / 5.0f;
                grain[k] = Vec2(x, gy + wave * std::sin(0.9f * k + 0.7f * g + board));
            }
            canvas.draw_polyline(grain, GRAIN.faded(0.5f + 0.1f * (g % 4)), 1.0f, false);
        }
        // A knot now and then, by the board's index.
        float knot_x = view.left() + std::fmod(211.0f * board + 97.0f, std::max(view.w(), 1.0f));
        // Two nested ovals form the knot, 16 by 4 and 26 by 7 in half-widths and half-heights. The
        // remainder above keeps the sign of its input, so a board with a negative index can have
        // its knot left of the view.
        for (int ring = 0; ring < 2; ++ring) {
            Vec2 oval[14];
            float rx = 16.0f + 10.0f * ring, ry = 4.0f + 3.0f * ring;
            for (int k = 0; k < 14; ++k) {
                float a = 2 * PI * static_cast<float>(k) / 14.0f;
                oval[k] = Vec2(knot_x + rx * std::cos(a), y + PLANK_H * 0.55f + ry * std::sin(a));
            }
            canvas.draw_polyline(oval, GRAIN.faded(ring == 0 ? 1.4f : 0.9f), 1.0f, true, true);
        }
    }
    // The lights go over the finished boards and sit at fixed canvas positions, while the vignette
    // follows the edges of the view.
    glow(canvas, Vec2(250, 30), 860, LAMP.faded(0.16f));
    glow(canvas, Vec2(1100, 720), 560, TEAL.faded(0.07f));
    vignette(canvas, view, 170, 0.45f);
}

void MemoryClimax::draw_sheet_backdrop(Canvas& canvas, Rect2 view) const
{
    // Twelve faint arcs from beyond the right edge, as grooves of a record seen close.
    Vec2 centre(view.right() + 70, 380);
    // Radii run from 120 to 758 and the arcs fade as they widen. The angles straddle PI, so the
    // arcs bulge to the left, into the view.
    for (int i = 0; i < 12; ++i)
        canvas.draw_arc(centre, 120.0f + 58.0f * i, PI * 0.56f, PI * 1.44f, 48, FILM_LIGHT.faded(0.055f - 0.0025f * i),
                        1.2f, true);
    canvas.draw_rect(Rect2(76, 140, 1128, 1), ChapterDesign::RULE.faded(0.8f));
    canvas.draw_rect(Rect2(76, 141, 1128, 1), black(0.35f));
}

void MemoryClimax::draw_paused_veil(Canvas& canvas, Rect2 view) const { canvas.draw_rect(view.grown(2), black(0.8f)); }

// Draws one strip of film with its picture window. The develop value, clamped to 0 to 1, drives
// three things together: the shadow's weight, the brightness of the whole strip and the tint of
// the picture.
void MemoryClimax::draw_film(Canvas& canvas, Rect2 frame, int picture, float develop) const
{
    float dev = std::clamp(develop, 0.0f, 1.0f);
    // A tenth of the height within limits: a frame 122 high gets a band of 12.2, one 194 high gets
    // 13.
    float band = std::clamp(frame.h() * 0.1f, 6.0f, 13.0f);
    canvas.draw_rect(Rect2(frame.position + Vec2(5, 7), frame.size), black(0.4f * (0.4f + 0.6f * dev)));
    // Dims everything up to the matching pop at the end, from 40% brightness at zero to full when
    // developed, with alpha untouched. The shadow is drawn before it and carries its own scaling.
    // An early return added in between would leave the modulate on the canvas.
    canvas.push_modulate(Color(0.4f + 0.6f * dev, 0.4f + 0.6f * dev, 0.4f + 0.6f * dev, 1.0f));
    canvas.draw_rect(frame, FILM_LIGHT);
    canvas.draw_rect_outline(frame, FILM_EDGE.faded(0.8f), 1.0f);
    sprockets(canvas, Rect2(frame.x(), frame.y(), frame.w(), band), band, FILM_HOLE);
    sprockets(canvas, Rect2(frame.x(), frame.bottom() - band, frame.w(), band), band, FILM_HOLE);
    Rect2 window(frame.x() + 5, frame.y() + band, frame.w() - 10, frame.h() - 2 * band);
    canvas.draw_rect(window, FILM_BACKING);
    // An index outside 0 to 2, or a missing or empty texture, leaves the dark backing showing
    // while the rest of the film is still drawn.
    const auto& texture = picture >= 0 && picture < 3 ? pictures_[picture] : nullptr;
    if (texture && !texture->is_empty()) {
        Color tint = Color::lerp(UNDEVELOPED, colors::WHITE, dev);
        if (picture == 2)
            tint = tint.darkened(FILM2_DARKENING);
        TextureDraw how;
        how.source = cover_source(*texture, window.size);
        how.modulate = tint;
        // The filter covers the picture and the bell, and is popped before the outline.
        canvas.push_filter(TextureFilter::Nearest);
        canvas.draw_texture(texture, window, how);
        if (picture == 2 && bell_ && !bell_->is_empty()) {
            // Leaves at least 3 units above and below the bell. A window 97.6 high gives a fit of
            // about 0.9; one 168 high allows the full size.
            float fit = std::min(1.0f, (window.h() - 6) / BELL_SIZE.y);
            Vec2 size = BELL_SIZE * fit;
            TextureDraw bell;
            bell.modulate = Color::lerp(UNDEVELOPED, colors::WHITE, dev);
            canvas.draw_texture(bell_, Rect2(window.center() - size * 0.5f, size), bell);
        }
        canvas.pop_filter();
    }
    canvas.draw_rect_outline(window, FILM_HOLE.faded(0.7f), 1.0f);
    // The edge print of the stock between the holes.
    for (int k = 0; k < 3; ++k)
        canvas.draw_rect(Rect2(frame.x() + frame.w() * (0.2f + 0.3f * k), frame.bottom() - band * 0.5f - 1, 9, 2),
                         FILM_EDGE.faded(0.6f));
    canvas.pop_modulate();
}

// A strip without a picture, drawn flat or upright: the sprocket bands follow its longer sides.
// Every layer is scaled by alpha, so the strip can fade as a whole, as draw_swell needs.
void MemoryClimax::draw_dark_strip(Canvas& canvas, Rect2 frame, float alpha) const
{
    bool across = frame.w() >= frame.h();
    float band = 9.0f;
    canvas.draw_rect(Rect2(frame.position + Vec2(4, 6), frame.size), black(0.35f * alpha));
    canvas.draw_rect(frame, DARK_FILM.faded(0.94f * alpha));
    canvas.draw_rect_outline(frame, DARK_RIM.faded(alpha), 1.0f);
    if (across) {
        sprockets(canvas, Rect2(frame.x(), frame.y(), frame.w(), band), band, DARK_HOLE.faded(alpha));
        sprockets(canvas, Rect2(frame.x(), frame.bottom() - band, frame.w(), band), band, DARK_HOLE.faded(alpha));
    } else {
        sprockets(canvas, Rect2(frame.x(), frame.y(), band, frame.h()), band, DARK_HOLE.faded(alpha));
        sprockets(canvas, Rect2(frame.right() - band, frame.y(), band, frame.h()), band, DARK_HOLE.faded(alpha));
    }
}

void MemoryClimax::draw_caption_card(Canvas& canvas, Rect2 frame, std::string_view caption, float develop)
{
    float dev = std::clamp(develop, 0.0f, 1.0f);
    float band = std::clamp(frame.h() * 0.12f, 6.0f, 12.0f);
    // The card starts at 20% opacity and is fully opaque from a develop value of 0.8, while its
    // ink keeps darkening up to 1. The words therefore arrive after the card they stand on.
    canvas.push_modulate(Color(1, 1, 1, std::min(1.0f, 0.2f + dev)));
    canvas.draw_rect(Rect2(frame.position + Vec2(5, 7), frame.size), black(0.35f));
    canvas.draw_rect(frame, FILM_LIGHT.darkened(0.35f * (1 - dev)));
    canvas.draw_rect_outline(frame, FILM_EDGE.faded(0.8f), 1.0f);
    sprockets(canvas, Rect2(frame.x(), frame.y(), frame.w(), band), band, FILM_HOLE);
    sprockets(canvas, Rect2(frame.x(), frame.bottom() - band, frame.w(), band), band, FILM_HOLE);
    canvas.draw_rect(Rect2(frame.x() + 16, frame.center().y + 15, frame.w() - 32, 1), FILM_EDGE.faded(0.5f));
    draw_words_centred(canvas, caption, frame.center() + Vec2(0, -2), 18, ChapterDesign::PAPER_INK.faded(dev));
    canvas.pop_modulate();
}

// Draws the record from the bottom up: shadow, disc, grooves, lights, label, spindle and spoke.
// Size and rotation come entirely from the arguments, so the caller owns the animation.
void MemoryClimax::draw_record(Canvas& canvas, Vec2 centre, float radius, float angle) const
{
    if (radius <= 0)
        return;
    canvas.draw_circle(centre + Vec2(7, 11), radius, black(0.45f));
    canvas.draw_circle(centre, radius, DISC);
    canvas.draw_circle_outline(centre, radius - 1.5f, DISC_RIM, 2.0f, true);
    float label = 0.23f * radius;
    int ring = 0;
    // Grooves are spaced 9 units apart rather than scaled, so a growing record gains more of them:
    // 6 at a radius of 80 and 20 at 240. Every fourth one, starting with the second, is lighter.
    for (float r = radius - 8; r > label + 5; r -= 9, ++ring)
        canvas.draw_circle_outline(centre, r, ring % 4 == 1 ? GROOVE_LIT : GROOVE, 1.0f, true);
    // The highlight slides round as the record turns.
    float light = -2.35f + 0.45f * std::sin(angle * 0.8f);
    // The light swings at most 0.45 radians either side of -2.35, which is up and to the left
    // since y grows downward. A fainter reflection sits half a turn away.
    for (int k = 0; k < 3; ++k) {
        float r = radius * (0.58f + 0.13f * k);
        canvas.draw_arc(centre, r, light - 0.28f, light + 0.28f, 12, colors::WHITE.faded(0.07f + 0.04f * (k % 2)), 3.0f,
                        true);
        canvas.draw_arc(centre, r, light + PI - 0.16f, light + PI + 0.16f, 8, colors::WHITE.faded(0.035f), 2.0f, true);
    }
    // The lamp, caught in the grooves.
    for (int k = 0; k < 6; ++k)
        canvas.draw_arc(centre, radius * (0.7f + 0.04f * k), -1.95f + 0.03f * k, -1.2f - 0.03f * k, 14,
                        LAMP.faded(0.07f * std::sin(PI * (k + 0.5f) / 6.0f)), 2.5f, true);
    canvas.draw_circle(centre, label, ChapterDesign::PAPER);
    canvas.draw_circle_outline(centre, label * 0.74f, LABEL_RING, 1.0f, true);
    // A unit vector along the rotation, with its perpendicular below; the label's print and the
    // spoke are placed with them, so they turn together.
    Vec2 dir(std::cos(angle), std::sin(angle));
    Vec2 across(-dir.y, dir.x);
    // The label's print turns with it.
    canvas.draw_line(centre + dir * (label * 0.35f) - across * (label * 0.4f),
                     centre + dir * (label * 0.35f) + across * (label * 0.4f), ChapterDesign::PAPER_INK.faded(0.55f),
                     std::max(1.0f, label * 0.06f), true);
    canvas.draw_circle(centre, std::max(2.5f, radius * 0.022f), SPINDLE);
    // This spoke, from just outside the label to near the rim, makes the turning visible on a disc
    // that is otherwise nearly symmetrical.
    canvas.draw_line(centre + dir * (radius * 0.27f), centre + dir * (radius * 0.93f), ChapterDesign::PAPER.faded(0.5f),
                     2.0f, true);
}

// The common path for words in this pass: it draws the text, then reports it to the chapter's
// rewind as read. Text drawn directly on the canvas would miss that record, so new wording should
// go through here.
void MemoryClimax::draw_words(Canvas& canvas, std::string_view text, Vec2 baseline, float size, Color color)
{
    // Without a font nothing reaches the screen, so nothing is reported as read either.
    if (!font_ || text.empty())
        return;
    canvas.draw_text(*font_, size, baseline, text, color);
    // Keyed by the stage of the last commit, which is the stage on screen.
    if (code_points(text) <= 2 || !live())
        return;
    // The insert succeeds just the first time a stage and text pair is seen, so read_text is not
    // called again on every frame. The same words under another stage count anew. The colour's
    // alpha plays no part, so a caption counts from its first drawn frame, even while its ink is
    // still clear.
    if (reviewed_drawn.insert(last_stage + "\n" + std::string(text)).second)
        if (RainChapter* c = chapter.get())
            c->rewind.read_text(c->view, std::string(text));
}

void MemoryClimax::draw_words_centred(Canvas& canvas, std::string_view text, Vec2 centre, float size, Color color)
{
    // Needed here as well as in draw_words, because the font is measured first.
    if (!font_)
        return;
    float width = font_->measure(text, size);
    // The baseline goes below the centre by half the difference of the two. With an ascent of 20
    // and a descent of 6 it lies 7 below, and the line then spans 13 units each way.
    float ascent = font_->ascent(size), descent = font_->descent(size);
    draw_words(canvas, text, Vec2(centre.x - width / 2, centre.y + (ascent - descent) / 2), size, color);
}

// ---- the stages ---------------------------------------------------------------------------------------

void MemoryClimax::draw_collect(Canvas& canvas)
{
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        float x = 115 + 357.0f * slot;
        // A negative entry marks an empty slot. The film above shows the slot's own picture
        // whichever recording was placed, and placing one just brings it from 0.78 to full
        // development.
        bool placed = state->slots[slot] >= 0;
        draw_film(canvas, Rect2(x, 205, 315, 122), slot, placed ? 1.0f : 0.78f);
        // The slot under the photo: a dashed rule while empty, a lit one once filled.
        Rect2 mark(x + 24, 384, 267, 1);
        if (placed) {
            canvas.draw_rect(mark, ChapterDesign::ACCENT.faded(0.8f));
        } else {
            for (float d = 0; d < mark.w(); d += 12)
                canvas.draw_rect(Rect2(mark.x() + d, mark.y(), 6, 1), ChapterDesign::RULE);
        }
    }
    for (int id = 0; id < Climax::RECORDINGS; ++id) {
        Rect2 strip(78 + 227.0f * id, 419, 204, 177);
        draw_dark_strip(canvas, strip);
        if (state->heard[id])
            canvas.draw_rect(Rect2(strip.x() + 14, strip.y() + 14, 4, 4), ChapterDesign::ACCENT.faded(0.8f), 2);
        if (selected == id)
            canvas.draw_rect(Rect2(strip.x() + 24, strip.bottom() + 5, strip.w() - 48, 2), ChapterDesign::ACCENT);
    }
}

// Fifteen bars, 2 units apart. A knock tapers from a half-height of 26 in the middle to 6.4 at the
// ends; a quiet tick ripples between 1 and 5, shifted by its tick number so that neighbours differ
// yet hold still between frames.
void MemoryClimax::draw_waveform(Canvas& canvas, Vec2 centre, bool knock, int tick) const
{
    for (int j = -7; j <= 7; ++j) {
        float half = knock ? 26.0f - 2.8f * std::abs(j) : 3.0f + 2.0f * std::sin(2.1f * j + tick);
        Color colour = knock ? ChapterDesign::PAPER : ChapterDesign::RULE;
        canvas.draw_rect(Rect2(centre.x + 2.0f * j - 0.6f, centre.y - half, 1.2f, 2 * half), colour);
    }
}

// Shows the tracks to be lined up, over vertical guides at every tick. It changes no state for a
// drag: the dragged strip is shifted for display from the pointer's position alone.
void MemoryClimax::draw_align(Canvas& canvas)
{
    for (int tick = 0; tick < Climax::CYCLE_TICKS; ++tick)
        canvas.draw_rect(Rect2(284 + TICK_UNITS * tick - 0.5f, 182, 1, 344), ChapterDesign::RULE.faded(0.45f));
    Vec2 pointer;
    if (tree() && drag_track >= 0)
        pointer = to_local(tree()->pointer_position());
    for (int track = 0; track < Climax::TRACKS; ++track) {
        Rect2 strip = strip_rect(track);
        draw_dark_strip(canvas, strip);
        std::vector<int> knocks = state->pulse_positions(track);
        // A strip being dragged shows its knocks where the release would put them.
        float offset = track == drag_track ? pointer.x - drag_start.x : 0.0f;
        float cycle = TICK_UNITS * Climax::CYCLE_TICKS;
        // A waveform reaches about 15 units either side of its tick, so one wrapped close to an
        // end would spill out of the strip without the clip.
        canvas.push_clip(strip);
        for (int tick = 0; tick < Climax::CYCLE_TICKS; ++tick) {
            bool knock = std::find(knocks.begin(), knocks.end(), tick) != knocks.end();
            float x = 30 + TICK_UNITS * tick + offset;
            // The remainder is taken twice because fmod keeps the sign of its input. With a cycle
            // of 800, an x of -50 becomes 750 and 830 becomes 30, so knocks dragged off one end
            // come back at the other.
            x = std::fmod(std::fmod(x, cycle) + cycle, cycle);
            draw_waveform(canvas, Vec2(strip.x() + x, strip.center().y), knock, tick);
        }
        // Must come before the hint, which lies below the strip and would be cut away.
        canvas.pop_clip();
        if (track > 0)
            draw_words(canvas, "可左右拖动", Vec2(strip.x(), strip.bottom() + 20), 16, ChapterDesign::MUTED);
    }
}

// Every movement here is computed from stage_clock, so the picture at a given time does not depend
// on the frame rate. With reduced motion the record has its full size at once and does not turn,
// the strips do not fly in and the voices do not shake.
void MemoryClimax::draw_swell(Canvas& canvas, Rect2 view)
{
    float t = static_cast<float>(stage_clock);
    // From this moment a nearly black view replaces the whole scene.
    if (stage_clock >= SWELL_MIX_S) {
        canvas.draw_rect(view.grown(2), black(0.92f));
        return;
    }
    bool still = reduced_motion();
    // Builds evenly over 24 seconds and drives the vignette, the drift and the brightness of the
    // rings.
    float strength = std::min(t / 24.0f, 1.0f);
    float grow = still ? 1.0f : smoothstep(0.0f, 0.9f, t);
    float radius = 80.0f + 160.0f * grow;
    // The speed is 0.4 + 0.13t radians per second, so the record spins up steadily: after 10
    // seconds it has turned 10.5 radians and moves at 1.7.
    float angle = still ? 0.0f : 0.4f * t + 0.065f * t * t;
    vignette(canvas, view, 260, 0.5f * strength);

    draw_record(canvas, SWELL_CENTRE, radius, angle);
    // The layers' rings spread over the record, drifting apart as the swell rises.
    int rings = std::min(12, 1 + static_cast<int>(std::floor(t / 1.8f)));
    // One ring joins every 1.8 seconds up to 12, so at 10 seconds there are 6. Reduced motion
    // keeps a small drift so that the rings still separate.
    float drift = (still ? 22.0f : 95.0f) * strength;
    for (int i = 0; i < rings; ++i) {
        Vec2 centre = SWELL_CENTRE + Vec2(std::sin(2.4f * i), std::cos(1.7f * i)) * drift;
        // Each ring follows the record at its own fraction of the angle, from 0.3 upward, so the
        // gaps in the arcs slide past one another.
        float start = 0.7f * i + (still ? 0.0f : angle * (0.3f + 0.05f * i));
        canvas.draw_arc(centre, 110.0f + 17.0f * i, start, start + 4.5f, 56, FILM_LIGHT.faded(0.06f + 0.22f * strength),
                        1.5f, true);
    }
    // The three knock strips fly into the record as it grows.
    if (!still && grow < 1.0f)
        for (int track = 0; track < Climax::TRACKS; ++track) {
            // The same rectangle draw_align uses, so the flight begins where the strips were last
            // seen.
            Rect2 from = strip_rect(track);
            Vec2 centre = Vec2::lerp(from.center(), SWELL_CENTRE, grow);
            Vec2 size = Vec2::lerp(from.size, Vec2(40, 20), grow);
            // Opaque until grow reaches 0.7, then fading out as the strip arrives; at 0.85 it is
            // half clear.
            draw_dark_strip(canvas, Rect2(centre - size * 0.5f, size), std::min(1.0f, (1.0f - grow) / 0.3f));
        }
    // The line holds until 6.5 seconds and fades away over the last 1.5.
    if (t < 8.0f)
        draw_words_centred(canvas, SWELL_OPENING, Vec2(640, 96), 22,
                           ChapterDesign::TEXT.faded(std::min(1.0f, (8.0f - t) / 1.5f)));
    // The first voice comes at 10 seconds and another every 3 seconds, the sixth at 25; at 26 they
    // all go together. This schedule must agree with the start times used for the fade below, or
    // since could become negative.
    int voices = t >= 10.0f && t < 26.0f ? std::min(6, static_cast<int>(std::floor((t - 7.0f) / 3.0f))) : 0;
    for (int k = 0; k < voices; ++k) {
        float since = t - (10.0f + 3.0f * k);
        float alpha = std::min(1.0f, since / 0.6f) * 0.85f;
        float jitter = still ? 0.0f : 2.0f * std::sin(3.1f * t + 1.7f * k);
        // Integer division puts two voices on each row, at 214, 360 and 506.
        float y = 214.0f + 146.0f * (k / 2) + jitter;
        std::string_view voice = SWELL_VOICES[k];
        // Measured at the size used for drawing, so that the voices on the right end exactly at
        // 1188.
        float width = font_ ? font_->measure(voice, 21) : 0.0f;
        float x = k % 2 == 0 ? 92.0f : 1188.0f - width;
        draw_words(canvas, voice, Vec2(x, y), 21, ChapterDesign::TEXT.faded(alpha));
    }
}

// Serves two stages. In the heartbeat the films appear with the player's taps; in the reveal all
// three are present and the captions join them by the clock.
void MemoryClimax::draw_orbit(Canvas& canvas)
{
    float t = static_cast<float>(stage_clock);
    float phase = std::fmod(t, 1.0f);
    bool still = reduced_motion();
    bool heartbeat = state->stage == "heartbeat";
    canvas.draw_circle_outline(ORBIT_CENTRE, 146, FILM_LIGHT.faded(0.1f), 1.0f, true);
    canvas.draw_circle_outline(ORBIT_CENTRE, 155, FILM_LIGHT.faded(0.06f), 1.0f, true);

    int films = heartbeat ? std::clamp(state->taps, 0, 3) : 3;
    // In the reveal, cards 3, 4 and 5 join at 2, 4 and 6 seconds. The appears value below gives
    // the same times, so each caption starts its development from zero.
    int cards = heartbeat ? films : std::min(6, 3 + static_cast<int>(std::floor(t / 2.0f)));
    // The spokes have a loop of their own so that they lie beneath every card.
    for (int card = 0; card < cards; ++card)
        canvas.draw_line(ORBIT_CENTRE, ORBIT_CENTERS[card], FILM_LIGHT.faded(0.05f), 1.0f, true);
    for (int card = 0; card < cards; ++card) {
        Vec2 centre = ORBIT_CENTERS[card];
        if (card < 3) {
            // Just the film of the latest tap develops, timed by pulse_age; the earlier ones are
            // shown finished.
            bool newest = heartbeat && card == films - 1;
            float dev = newest ? clamp01(pulse_age / DEVELOP_S) : 1.0f;
            float size = still ? 1.0f : 0.7f + 0.3f * dev;
            draw_film(canvas, scaled_about_centre(centre, ORBIT_PHOTO_SIZE, size), card, dev);
        } else {
            float appears = 2.0f * static_cast<float>(card - 2);
            float dev = clamp01((t - appears) / DEVELOP_S);
            float size = still ? 1.0f : 0.7f + 0.3f * dev;
            draw_caption_card(canvas, scaled_about_centre(centre, ORBIT_CAPTION_SIZE, size), Climax::CAPTIONS[card - 3],
                              dev);
        }
    }
    // The dot jumps to a radius of 9 at the start of each second and falls back quickly; half a
    // second later it is about 6.15.
    canvas.draw_circle(ORBIT_CENTRE, 6.0f + 3.0f * std::exp(-6.0f * phase), ChapterDesign::ACCENT);
    // The ring widens from 45 to 105 within each second as it fades. With reduced motion it keeps
    // its size and the beat shows through the fading alone.
    float ring = still ? 45.0f : 45.0f + 60.0f * phase;
    canvas.draw_circle_outline(ORBIT_CENTRE, ring, ChapterDesign::ACCENT.faded(0.55f * (1.0f - phase)), 2.0f, true);
    if (pulse_age < RIPPLE_S) {
        float age = static_cast<float>(pulse_age);
        float r = (still ? 20.0f : 145.0f) * age;
        // The radius is held to at least 1, since it would be 0 at the moment of the tap.
        canvas.draw_circle_outline(ripple_origin, std::max(1.0f, r),
                                   ChapterDesign::ACCENT.faded(0.6f * (1.0f - age / static_cast<float>(RIPPLE_S))),
                                   2.0f, true);
    }
    if (heartbeat && state->taps == 0)
        draw_words_centred(canvas, "点击屏幕继续显影记忆", Vec2(640, 560), 20, ChapterDesign::MUTED);
}

// Shows the finished films for both the choice and its result. The chosen one is underlined once
// the stage is resolved, and the others stay fully developed, in keeping with the closing line.
void MemoryClimax::draw_choose(Canvas& canvas)
{
    bool resolved = state->stage == "resolved";
    for (int id = 0; id < Climax::MEMORY_COUNT; ++id) {
        Rect2 frame(118 + 355.0f * id, 202, 310, 194);
        draw_film(canvas, frame, id, 1.0f);
        if (resolved && state->choice == id)
            canvas.draw_rect(Rect2(frame.x() + 40, frame.bottom() + 10, frame.w() - 80, 2), ChapterDesign::ACCENT);
    }
    if (resolved)
        draw_words_centred(canvas, "未选中的记忆依然完整保存在店内", Vec2(640, 612), 17, ChapterDesign::MUTED);
}

} // namespace qm
