// The record views' geometry: the second record's pieces and grooves by the fit rule of the
// repair bench, and the turntable's, filing's and tag's figures.
#include "chapter/painter/record_shapes.h"

#include "chapter/rain_geometry.h"
#include "models/chapter/rain_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

// Samples angles and turns them into points through at_angle, with RainGeometry supplying the seam
// angles and groove radii. Angles are radians on a plane whose y axis points down, so they grow
// clockwise and -PI/2 is the top. The lift, slide and tag functions map a motion's phase to a
// factor and fall back to a resting value under other motion names. No state is kept between
// calls, so their order does not matter.
constexpr double PI = std::numbers::pi;
constexpr double THIRD_TURN = 2.0 * PI / 3.0;
constexpr double SIXTH_TURN = PI / 3.0;

Vec2 at_angle(Vec2 c, double radius, double angle)
{
    return c + Vec2(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)));
}

// fmod keeps the sign of its first argument, so a negative remainder gains one turn: -PI/2 becomes
// 3*PI/2.
double wrap_turn(double a)
{
    double w = std::fmod(a, 2.0 * PI);
    return w < 0 ? w + 2.0 * PI : w;
}

} // namespace

double RecordShapes::piece_start(int id, int steps) { return RainGeometry::seam_angle(id) + steps * THIRD_TURN; }

// The arc advances by 1/108 of a full turn, so k = 18 lands 60 degrees past the start, where a
// neighbouring wedge begins.
RecordShapes::Wedge RecordShapes::wedge(Vec2 c, float r, double start_angle)
{
    Wedge w;
    w[0] = c;
    for (int k = 0; k < WEDGE_ARC_POINTS; ++k)
        w[static_cast<std::size_t>(k + 1)] = at_angle(c, r, start_angle + k * 2.0 * PI / 108.0);
    return w;
}

// The radius is sampled at the unturned angle and only the drawn angle gets the turn, so the
// wobble moves with the piece.
RecordShapes::Groove RecordShapes::loose_groove(Vec2 c, float r, int id, int steps, int g)
{
    Groove out;
    for (int j = 0; j < GROOVE_POINTS; ++j) {
        double a = RainGeometry::seam_angle(id) + SIXTH_TURN * j / 26.0;
        out[static_cast<std::size_t>(j)] = at_angle(c, RainGeometry::groove_radius(r, g, a), a + steps * THIRD_TURN);
    }
    return out;
}

// Points stay within the slot while the radius is read at `carried`, the matching angle on the
// piece. For id 3 in slot 1 with rotation 0, that is 120 degrees further on.
RecordShapes::Groove RecordShapes::placed_groove(Vec2 c, float r, int slot, int id, int rotation, int g)
{
    Groove out;
    double start = RainGeometry::seam_angle(slot);
    for (int j = 0; j < GROOVE_POINTS; ++j) {
        double angle = start + SIXTH_TURN * j / 26.0;
        double carried = angle + (id - slot) * SIXTH_TURN + rotation * THIRD_TURN;
        out[static_cast<std::size_t>(j)] = at_angle(c, RainGeometry::groove_radius(r, g, carried), angle);
    }
    return out;
}

// A trace of [80, 120] leaves 42 to 80 and 120 to 166; one covering the whole range leaves no
// span. The initial [180, 0] has a negative length, so it takes the whole-glue branch.
RecordShapes::GlueSpans RecordShapes::glue_left(double low, double high)
{
    GlueSpans out;
    auto add = [&out](float from, float to) { out.spans[static_cast<std::size_t>(out.count++)] = {from, to}; };
    if (high - low <= SCRAPED_MIN_SPAN) {
        add(GLUE_FROM, GLUE_TO);
        return out;
    }
    if (low > GLUE_FROM)
        add(GLUE_FROM, static_cast<float>(std::min<double>(low, GLUE_TO)));
    if (high < GLUE_TO)
        add(static_cast<float>(std::max<double>(high, GLUE_FROM)), GLUE_TO);
    return out;
}

float RecordShapes::stylus_turn(std::string_view motion, double phase, int trial_seam)
{
    double end = 2.0 * PI;
    // Adding PI/2 changes a seam angle measured from the x axis into a turn measured from the top.
    // A negative seam is read as seam 0.
    if (motion == "record_jam")
        end = wrap_turn(RainGeometry::seam_angle(std::max(0, trial_seam)) + PI / 2.0);
    return static_cast<float>(end * std::clamp(phase, 0.0, 1.0));
}

Vec2 RecordShapes::stylus_tip(std::string_view motion, double phase, int trial_seam)
{
    return at_angle(RECORD_CENTER, STYLUS_REACH, -PI / 2.0 + stylus_turn(motion, phase, trial_seam));
}

Vec2 RecordShapes::loupe_point(int seam, int side, int slot, int id, int rotation, int g, int n)
{
    double a = RainGeometry::seam_angle(seam);
    double u = n / 16.0;
    // Side 0 ends and side 1 begins exactly on the seam, both at x = 191, so the two halves meet
    // there.
    double angle = side == 0 ? a - LOUPE_SPAN_RAD * (1.0 - u) : a + LOUPE_SPAN_RAD * u;
    double carried = angle + (id - slot) * SIXTH_TURN + rotation * THIRD_TURN;
    // Only the departure from the groove's nominal radius is magnified: 5 units off shows as 9
    // units from the row's line.
    double delta = RainGeometry::groove_radius(PIECE_RADIUS, g, carried) - PIECE_RADIUS * (0.32 + 0.16 * g);
    return Vec2(static_cast<float>(101.0 + LOUPE_HALF * side + LOUPE_HALF * u),
                static_cast<float>(244.0 + LOUPE_ROW * g + LOUPE_GAIN * delta));
}

Vec2 RecordShapes::drag_grab(int id, bool from_base, Vec2 held_from)
{
    if (from_base || !is_piece(id))
        return Vec2();
    return held_from - RainGeometry::tray_center(id);
}

int RecordShapes::rotation_of(const RainState& model, int id)
{
    return is_piece(id) ? model.rotations[static_cast<std::size_t>(id)] : 0;
}

// The slot is checked before it is used as an index, and a stored value outside 0 to 5 counts as
// empty.
int RecordShapes::piece_in(const RainState& model, int slot)
{
    if (slot < 0 || slot >= 6)
        return -1;
    int id = model.pieces[static_cast<std::size_t>(slot)];
    return is_piece(id) ? id : -1;
}

// ---- the turntable ----------------------------------------------------------------------------

float RecordShapes::lift(std::string_view motion, double phase)
{
    return motion == "record" ? static_cast<float>(std::sin(PI * std::clamp(phase, 0.0, 1.0))) : 0.0f;
}

float RecordShapes::slider_x(double speed)
{
    return SCALE_LEFT + SCALE_SPAN * static_cast<float>(std::clamp(speed, 0.0, 100.0)) / 100.0f;
}

float RecordShapes::dark_tick_x(int k) { return 895.0f + 57.0f * static_cast<float>(k); }

// Copper ticks fall on the dark ones only at speed 65 with offset 2. At speed 50 the spacing grows
// from 57 to 61.8, so the gap widens with k.
float RecordShapes::copper_tick_x(int k, double speed, int record_offset)
{
    return 895.0f + 16.0f * static_cast<float>(record_offset - 2) +
           static_cast<float>(k) * (57.0f + 0.32f * (65.0f - static_cast<float>(speed)));
}

// ---- the filing and the ending ------------------------------------------------------------------

float RecordShapes::file_slide(std::string_view motion, double phase, bool filed)
{
    if (motion == "file")
        return static_cast<float>(std::clamp(phase, 0.0, 1.0));
    return filed ? 1.0f : 0.0f;
}

Vec2 RecordShapes::file_record_centre(float slide, Vec2 drag_offset)
{
    return Vec2(484.0f, 260.0f + (403.0f - 260.0f) * slide) + drag_offset;
}

float RecordShapes::tag_width(std::string_view motion, double phase)
{
    if (motion != "tag_flip")
        return 1.0f;
    // The floor of 0.02 keeps a sliver visible at phase 0.5, where the cosine reaches zero.
    return std::max(0.02f, static_cast<float>(std::abs(std::cos(PI * phase))));
}

bool RecordShapes::tag_shows_back(std::string_view motion, double phase, bool back, bool previous_back)
{
    if (motion != "tag_flip")
        return back;
    // The side changes at the narrowest moment of the turn. `back` is ignored while the tag flips.
    return phase < 0.5 ? previous_back : !previous_back;
}

// Both parts are views into the caller's text, which must outlive them. A count of zero or less
// gives an empty first part, and one past the end gives an empty second.
std::pair<std::string_view, std::string_view> RecordShapes::split_after(std::string_view text, int count)
{
    std::size_t at = 0;
    for (int seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        // Continuation bytes (10xxxxxx) belong to the code point already counted.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return {text.substr(0, at), text.substr(at)};
}

} // namespace qm
