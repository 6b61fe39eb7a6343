// The object views' placements and motions as plain arithmetic.
#include "chapter/painter/object_shapes.h"

#include "chapter/rain_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }
Rect2 lerp(Rect2 a, Rect2 b, float t) { return Rect2(lerp(a.position, b.position, t), lerp(a.size, b.size, t)); }

// Every timed motion passes through this clamp, so a phase outside 0 to 1 cannot carry an object
// past its end position.
float unit(double phase) { return std::clamp(static_cast<float>(phase), 0.0f, 1.0f); }

bool is_slot(int slot) { return slot >= 0 && slot < 5; }

// The byte length of the character at `i`: its lead byte's length, cut short where a
// byte that does not continue it comes first (a stray or broken byte is one long).
std::size_t character_length(std::string_view s, std::size_t i)
{
    // For example "，" starts with 0xEF, so three bytes are expected and two continuation bytes are
    // looked for. The result is at least 1, which keeps the loop in note_lines moving forward.
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t expected = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < expected && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Both full-width and ASCII marks break a line, but the ASCII full stop, exclamation mark and
// question mark are not among them.
constexpr std::string_view CLAUSE_MARKS[] = {"，", "、", "；", "：", "。", "！", "？", ",", ";", ":"};

bool is_clause_mark(std::string_view character)
{
    return std::find(std::begin(CLAUSE_MARKS), std::end(CLAUSE_MARKS), character) != std::end(CLAUSE_MARKS);
}

} // namespace

// ---- the parcel ---------------------------------------------------------------------------

float ObjectShapes::parcel_open(std::string_view motion, double phase, bool opened, int step, double pull)
{
    // The unwrap starts from shut flaps, whatever a drag had opened before it.
    if (motion == "unwrap")
        return unit(phase);
    if (opened)
        return 1.0f;
    // The pull opens the flaps only part of the way: half a pull gives 0.2.
    if (step == 2)
        return STEP_TWO_OPEN * std::clamp(static_cast<float>(pull), 0.0f, 1.0f);
    return 0.0f;
}

std::array<Vec2, 4> ObjectShapes::left_flap(float open)
{
    // The outer edge stays at x = 248 while the free edge travels from the meeting line towards it
    // and grows taller. At 0.5 the free edge is at x = 428, from y = 207.5 to 580.
    float left = lerp(FLAPS_MEET_X, 248, open);
    return {{{248, 231}, {left, lerp(231, 184, open)}, {left, lerp(558, 602, open)}, {248, 558}}};
}

std::array<Vec2, 4> ObjectShapes::right_flap(float open)
{
    float right = lerp(FLAPS_MEET_X, 978, open);
    return {{{right, lerp(231, 196, open)}, {978, 231}, {978, 558}, {right, lerp(558, 605, open)}}};
}

float ObjectShapes::cord_pull(std::string_view motion, double phase, double pull)
{
    if (motion == "cord_end" || motion == "cord_loop")
        return unit(phase);
    return std::clamp(static_cast<float>(pull), 0.0f, 1.0f);
}

Vec2 ObjectShapes::cord_tail(int step, float pull)
{
    // A full pull moves the end from x = 641 to 745 at step 0, and from y = 362 to 460 at any
    // other step.
    if (step == 0)
        return Vec2(641 + 104 * pull, 356);
    return Vec2(673, 362 + 98 * pull);
}

std::pair<std::string_view, std::string_view> ObjectShapes::note_lines(std::string_view sentence)
{
    for (std::size_t i = 0; i < sentence.size();) {
        std::size_t length = character_length(sentence, i);
        if (is_clause_mark(sentence.substr(i, length))) {
            // The mark stays with the first line: "ab,cd" becomes "ab," and "cd". Both parts are
            // views into the caller's text, which must outlive them.
            std::size_t cut = i + length;
            if (cut >= sentence.size())
                break;
            return {sentence.substr(0, cut), sentence.substr(cut)};
        }
        i += length;
    }
    return {sentence, std::string_view()};
}

// ---- the melody box -------------------------------------------------------------------------

int ObjectShapes::shown_face(int face, int previous_face, std::span<const int> moves, std::string_view motion,
                             double phase)
{
    // The remainder of a negative number is negative in C++, so one more round is added: −1
    // becomes 5.
    auto wrap = [](int f) { return ((f % FACES) + FACES) % FACES; };
    // The controller turns `face` only at the commit: from half-way the painter shows the
    // face being turned to.
    if (motion == "turn" && phase > 0.5 && !moves.empty())
        return wrap(previous_face + moves[0] % FACES);
    return wrap(face);
}

float ObjectShapes::box_squeeze(std::string_view motion, double phase)
{
    float t = motion == "turn" ? unit(phase) : 0.0f;
    // The box is narrowest, 0.35 of its width, at phase 0.5, just where shown_face changes over,
    // so the new face appears while least of it can be seen.
    return 1.0f - SQUEEZE_DEPTH * std::abs(std::sin(PI * t));
}

float ObjectShapes::drawer_open(std::string_view motion, double phase, bool box_open)
{
    // The controller marks the box open before the drawer slides, so the motion comes first.
    if (motion == "drawer")
        return unit(phase);
    return box_open ? 1.0f : 0.0f;
}

// ---- the cabinet ----------------------------------------------------------------------------

float ObjectShapes::cabinet_opened(std::string_view motion, double phase, bool score)
{
    // As with the drawer, a running motion takes precedence over the stored state, and the flag
    // decides only at rest.
    if (motion == "cabinet")
        return unit(phase);
    return score ? 1.0f : 0.0f;
}

Vec2 ObjectShapes::key_end(float opened)
{
    // Follows the right door as the keyhole does, 57 units further right: x is 669 with the doors
    // shut. The sine lowers it by 12 half-way and brings it back level at the end.
    return Vec2(967.0f - door_width(opened), 403.0f + 12.0f * std::sin(PI * opened));
}

// ---- the shelf ------------------------------------------------------------------------------

bool ObjectShapes::swap_shown(std::span<const int> moves, std::string_view motion)
{
    // The size is checked before either entry is read, and book_at relies on this test before it
    // indexes `moves`.
    return motion == "books" && moves.size() >= 2 && is_slot(moves[0]) && is_slot(moves[1]);
}

Vec2 ObjectShapes::book_at(int slot, std::span<const int> moves, std::string_view motion, double phase)
{
    const Vec2 home = RainGeometry::book_slot(slot).position;
    if (!swap_shown(moves, motion))
        return home;
    const int a = moves[0], b = moves[1];
    // The arc is zero at both ends, so each book starts and lands exactly at shelf height while
    // its x runs evenly to the other slot.
    const float t = unit(phase), arc = std::sin(PI * t);
    if (slot == a)
        return Vec2(lerp(home.x, RainGeometry::book_slot(b).left(), t), home.y - BOOK_RISE * arc);
    if (slot == b)
        return Vec2(lerp(home.x, RainGeometry::book_slot(a).left(), t), home.y + BOOK_DIP * arc);
    return home;
}

std::array<int, 2> ObjectShapes::shown_ports(std::array<int, 2> ports, bool flipping, double phase)
{
    // At exactly 0.5 the old order still shows, the same strict test as in shown_face.
    if (flipping && phase > 0.5)
        return {ports[1], ports[0]};
    return ports;
}

Rect2 ObjectShapes::compartment(float k)
{
    return lerp(Rect2(907, 253, 185, 263), Rect2(812, 226, 305, 281), std::clamp(k, 0.0f, 1.0f));
}

// ---- the photo ------------------------------------------------------------------------------

float ObjectShapes::photo_width(std::string_view motion, double phase)
{
    if (motion != "photo_flip")
        return 1.0f;
    // The cosine takes the width from 1 through 0 and back to 1; the floor of 0.03 leaves a thin
    // strip at the middle instead of an empty rectangle.
    return std::max(0.03f, std::abs(std::cos(PI * unit(phase))));
}

Rect2 ObjectShapes::photo_frame(std::string_view motion, double phase)
{
    const Rect2 r = RainGeometry::PHOTO_RECT;
    const float w = r.w() * photo_width(motion, phase);
    // Built out from the centre, so the photo narrows evenly on both sides and keeps its height.
    return Rect2(r.center().x - w * 0.5f, r.top(), w, r.h());
}

// ---- the bell -------------------------------------------------------------------------------

bool ObjectShapes::bell_untied(bool tag, std::string_view motion, double phase)
{
    return tag || (motion == "untie" && phase > UNTIE_FREE_AT);
}

Rect2 ObjectShapes::falling_tag(float f)
{
    return lerp(Rect2(544, 357, 70, 21), Rect2(748, 412, 145, 46), std::clamp(f, 0.0f, 1.0f));
}

std::array<Vec2, 4> ObjectShapes::ribbon(float f)
{
    f = std::clamp(f, 0.0f, 1.0f);
    // The upper corners fall 100 units and the lower ones 89, so the ribbon gets shorter as it
    // drops.
    const float top = 100.0f * f, bottom = 89.0f * f;
    return {{{517, 354 + top}, {553, 358 + top}, {579, 431 + bottom}, {564, 437 + bottom}}};
}

} // namespace qm
