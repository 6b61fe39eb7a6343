// The record views' geometry without a window: the glue a scrape leaves, the stylus of a
// trial spin, grooves that run on across every seam (and the loupe's lines) exactly when the
// pieces fit, the grab of a dragged piece, the speed scale and the repair clip's knocks,
// the filed record's slide, the tag's turn and the kept memory's two lines.
#include "chapter/painter/record_shapes.h"

#include "chapter/rain_geometry.h"
#include "models/chapter/rain_state.h"
#include "models/late/climax.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

using RS = RecordShapes;

struct GlueCase {
    double low, high;
    std::vector<std::pair<float, float>> left;
};

TEST(RecordShapes, AScrapeLeavesTheGlueOutsideItsSpan)
{
    const std::vector<GlueCase> cases = {
        {180, 0, {{42, 166}}},             // not touched yet
        {60, 120, {{42, 60}, {120, 166}}}, // scraped in the middle
        {100, 101, {{42, 166}}},           // a single touch
        {100, 102, {{42, 166}}},           // a span of exactly 2 still leaves it whole
        {100, 102.5, {{42, 100}, {102.5f, 166}}},
        {30, 100, {{100, 166}}}, // from the label out
        {50, 175, {{42, 50}}},   // to the rim
        {30, 200, {}},           // all of it
    };
    for (const GlueCase& c : cases) {
        const RS::GlueSpans spans = RS::glue_left(c.low, c.high);
        ASSERT_EQ(spans.count, static_cast<int>(c.left.size())) << c.low << ".." << c.high;
        for (std::size_t k = 0; k < c.left.size(); ++k) {
            EXPECT_FLOAT_EQ(spans.spans[k].first, c.left[k].first) << c.low << ".." << c.high;
            EXPECT_FLOAT_EQ(spans.spans[k].second, c.left[k].second) << c.low << ".." << c.high;
        }
    }
}

struct StylusCase {
    const char* motion;
    double phase;
    int trial_seam;
    Vec2 tip;
};

TEST(RecordShapes, TheStylusRunsAFullTurnOrStopsAtTheFailingSeam)
{
    const Vec2 c = RS::RECORD_CENTER;
    const std::vector<StylusCase> cases = {
        {"test_record", 0.0, -1, c + Vec2(0, -115)},
        {"test_record", 0.25, -1, c + Vec2(115, 0)}, // clockwise from the top
        {"test_record", 0.5, -1, c + Vec2(0, 115)},
        {"test_record", 1.0, -1, c + Vec2(0, -115)}, // one whole turn
        {"record_jam", 1.0, 0, c + Vec2(0, -115)},   // seam 0 stops it at the top
        {"record_jam", 0.5, 0, c + Vec2(0, -115)},
        {"record_jam", 1.0, 3, c + Vec2(0, 115)}, // seam 3 after half a turn
        {"record_jam", 0.5, 3, c + Vec2(115, 0)},
        {"record_jam", 1.0, -1, c + Vec2(0, -115)}, // no seam named reads as seam 0
    };
    for (const StylusCase& s : cases) {
        const Vec2 tip = RS::stylus_tip(s.motion, s.phase, s.trial_seam);
        EXPECT_NEAR(tip.x, s.tip.x, 1e-3f) << s.motion << " " << s.phase << " " << s.trial_seam;
        EXPECT_NEAR(tip.y, s.tip.y, 1e-3f) << s.motion << " " << s.phase << " " << s.trial_seam;
    }
    EXPECT_NEAR(RS::stylus_turn("record_jam", 1.0, 3), 3.14159265f, 1e-4f);
}

// A record laid out by pieces and rotations, with the model's fit rule.
struct Layout {
    std::array<int, 6> pieces;
    std::array<int, 6> rotations;
};

RainState model_of(const Layout& l)
{
    RainState m;
    m.pieces = l.pieces;
    m.rotations = l.rotations;
    return m;
}

float worst_seam_gap(const RainState& m, int seam)
{
    const int before = (seam + 5) % 6, after = seam;
    const int a = m.pieces[before], b = m.pieces[after];
    float worst = 0.0f;
    for (int g = 0; g < RainGeometry::GROOVES; ++g) {
        const Vec2 end = RS::placed_groove(RS::RECORD_CENTER, 165, before, a, m.rotations[a], g).back();
        const Vec2 start = RS::placed_groove(RS::RECORD_CENTER, 165, after, b, m.rotations[b], g).front();
        worst = std::max(worst, end.distance_to(start));
    }
    return worst;
}

float worst_loupe_step(const RainState& m, int seam)
{
    const int before = (seam + 5) % 6, after = seam;
    const int a = m.pieces[before], b = m.pieces[after];
    float worst = 0.0f;
    for (int g = 0; g < RainGeometry::GROOVES; ++g) {
        const Vec2 end = RS::loupe_point(seam, 0, before, a, m.rotations[a], g, 16);
        const Vec2 start = RS::loupe_point(seam, 1, after, b, m.rotations[b], g, 0);
        EXPECT_FLOAT_EQ(end.x, RS::LOUPE_CENTRE_X);
        EXPECT_FLOAT_EQ(start.x, RS::LOUPE_CENTRE_X);
        worst = std::max(worst, std::abs(end.y - start.y));
    }
    return worst;
}

TEST(RecordShapes, EqualPhasesGiveGroovesThatRunOnAtEverySeamAndInTheLoupe)
{
    // Each layout has every phase (id + 2·rotation − slot) mod 6 equal.
    const std::vector<Layout> fitting = {
        {{0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 0}, {0, 0, 0, 0, 0, 0}}, // all turned on by one piece
        {{3, 4, 5, 0, 1, 2}, {0, 0, 0, 0, 0, 0}},
        {{2, 5, 4, 1, 0, 3}, {2, 1, 2, 1, 2, 1}}, // phase 0 reached through rotations
    };
    for (const Layout& l : fitting) {
        RainState m = model_of(l);
        ASSERT_TRUE(m.groove_connected());
        for (int seam = 0; seam < 6; ++seam) {
            EXPECT_LT(worst_seam_gap(m, seam), 0.01f) << "seam " << seam;
            EXPECT_LT(worst_loupe_step(m, seam), 0.01f) << "seam " << seam;
        }
    }
    // One piece turned a third: its two seams step, the others still meet.
    RainState off = model_of(fitting[0]);
    off.rotations[3] = 1;
    ASSERT_FALSE(off.groove_connected());
    for (int seam = 0; seam < 6; ++seam) {
        const bool broken = seam == 3 || seam == 4;
        if (broken) {
            EXPECT_GT(worst_seam_gap(off, seam), 1.0f) << seam;
            EXPECT_GT(worst_loupe_step(off, seam), 1.0f) << seam;
        } else {
            EXPECT_LT(worst_seam_gap(off, seam), 0.01f) << seam;
        }
    }
}

TEST(RecordShapes, ALoosePieceShowsItsOwnGroovesTurnedWhole)
{
    // Turning a tray piece by a third turns its grooves about its centre and nothing else.
    const Vec2 c(804, 262);
    for (int id = 0; id < 6; ++id)
        for (int g = 0; g < 4; ++g) {
            const RS::Groove plain = RS::loose_groove(c, 89, id, 0, g);
            const RS::Groove turned = RS::loose_groove(c, 89, id, 1, g);
            for (std::size_t j = 0; j < plain.size(); ++j) {
                EXPECT_NEAR(plain[j].distance_to(c), turned[j].distance_to(c), 1e-3f);
                const float a0 = std::atan2(plain[j].y - c.y, plain[j].x - c.x);
                const float a1 = std::atan2(turned[j].y - c.y, turned[j].x - c.x);
                EXPECT_NEAR(std::remainder(a1 - a0 - 2.0943951f, 6.2831853f), 0.0f, 1e-3f);
            }
        }
    // The wedge: the centre and 19 points over 60 degrees.
    const RS::Wedge w = RS::wedge(c, 89, RainGeometry::seam_angle(0));
    EXPECT_EQ(w.front(), c);
    EXPECT_NEAR(w[1].x, c.x, 1e-3f);
    EXPECT_NEAR(w[1].y, c.y - 89, 1e-3f);
    EXPECT_NEAR(std::atan2(w.back().y - c.y, w.back().x - c.x), -3.14159265f / 2 + 3.14159265f / 3, 1e-4f);
}

TEST(RecordShapes, ADraggedTrayPieceKeepsItsGrabAndABasePieceFollowsWithItsTip)
{
    const Vec2 tray = RainGeometry::tray_center(2);
    EXPECT_EQ(RS::drag_grab(2, false, tray + Vec2(20, 0)), Vec2(20, 0));
    EXPECT_EQ(RS::drag_grab(2, false, tray + Vec2(-7, 13)), Vec2(-7, 13));
    EXPECT_EQ(RS::drag_grab(2, true, tray + Vec2(20, 0)), Vec2());
    EXPECT_EQ(RS::drag_grab(-1, false, Vec2(500, 500)), Vec2());
    EXPECT_EQ(RS::drag_grab(6, false, Vec2(500, 500)), Vec2());
}

TEST(RecordShapes, NothingReadsPastTheRecordsTables)
{
    RainState m;
    m.pieces = {0, -1, 7, 3, -4, 5};
    m.rotations = {1, 2, 0, 1, 2, 1};
    EXPECT_EQ(RS::piece_in(m, 0), 0);
    EXPECT_EQ(RS::piece_in(m, 1), -1);
    EXPECT_EQ(RS::piece_in(m, 2), -1); // an id out of range is an empty slot
    EXPECT_EQ(RS::piece_in(m, 4), -1);
    EXPECT_EQ(RS::piece_in(m, -1), -1);
    EXPECT_EQ(RS::piece_in(m, 6), -1);
    EXPECT_EQ(RS::rotation_of(m, -1), 0);
    EXPECT_EQ(RS::rotation_of(m, 6), 0);
    EXPECT_EQ(RS::rotation_of(m, 1), 2);
}

struct TickCase {
    double speed;
    int offset;
    std::array<float, 3> shift; // copper tick k minus dark tick k
};

TEST(RecordShapes, TheKnocksAlignAtSixtyFiveWithOffsetTwo)
{
    const std::vector<TickCase> cases = {
        {65, 2, {0, 0, 0}},         {60, 2, {0, 1.6f, 3.2f}}, // slower spreads them
        {70, 2, {0, -1.6f, -3.2f}},                           // faster squeezes them
        {65, 3, {16, 16, 16}},                                // each offset step moves them 16
        {65, 0, {-32, -32, -32}},   {40, 0, {-32, -32 + 8, -32 + 16}},
    };
    for (const TickCase& c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(RS::copper_tick_x(k, c.speed, c.offset) - RS::dark_tick_x(k), c.shift[k], 1e-3f)
                << c.speed << "/" << c.offset << " tick " << k;
    EXPECT_FLOAT_EQ(RS::dark_tick_x(2), 895 + 114);
    // The slider: 0 at 508, 100 at 740, and a save's speed outside the scale at its ends.
    EXPECT_FLOAT_EQ(RS::slider_x(0), 508);
    EXPECT_FLOAT_EQ(RS::slider_x(65), 508 + 232 * 0.65f);
    EXPECT_FLOAT_EQ(RS::slider_x(100), 740);
    EXPECT_FLOAT_EQ(RS::slider_x(140), 740);
    EXPECT_FLOAT_EQ(RS::slider_x(-5), 508);
}

TEST(RecordShapes, TheRecordLiftsOnlyDuringItsMotion)
{
    EXPECT_FLOAT_EQ(RS::lift("record", 0.5), 1.0f);
    EXPECT_NEAR(RS::lift("record", 1.0), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(RS::lift("", 0.5), 0.0f);
    EXPECT_FLOAT_EQ(RS::lift("file", 0.5), 0.0f);
}

TEST(RecordShapes, TheFiledRecordSlidesDownAndTheTagTurnsAtHalfWay)
{
    EXPECT_EQ(RS::file_record_centre(RS::file_slide("", 1.0, false), Vec2()), Vec2(484, 260));
    EXPECT_EQ(RS::file_record_centre(RS::file_slide("file", 0.5, false), Vec2()), Vec2(484, 331.5f));
    EXPECT_EQ(RS::file_record_centre(RS::file_slide("", 1.0, true), Vec2()), Vec2(484, 403));
    EXPECT_EQ(RS::file_record_centre(0, Vec2(30, -12)), Vec2(514, 248));

    EXPECT_FLOAT_EQ(RS::tag_width("", 0.3), 1.0f);
    EXPECT_FLOAT_EQ(RS::tag_width("tag_flip", 0.0), 1.0f);
    EXPECT_FLOAT_EQ(RS::tag_width("tag_flip", 0.5), 0.02f); // never quite nothing
    EXPECT_NEAR(RS::tag_width("tag_flip", 0.25), 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(RS::tag_width("tag_flip", 1.0), 1.0f);
    // The side: the previous one until half-way, the other after it; at rest the current.
    EXPECT_FALSE(RS::tag_shows_back("tag_flip", 0.49, true, false));
    EXPECT_TRUE(RS::tag_shows_back("tag_flip", 0.5, false, false));
    EXPECT_FALSE(RS::tag_shows_back("tag_flip", 0.8, false, true));
    EXPECT_TRUE(RS::tag_shows_back("", 1.0, true, false));
}

struct SplitCase {
    std::string text;
    std::string first, rest;
};

TEST(RecordShapes, TheKeptMemorySplitsAfterElevenCharactersNeverBytes)
{
    const std::vector<SplitCase> cases = {
        {"一二三四五六七八九十壹", "一二三四五六七八九十壹", ""}, // exactly eleven: the second line stays empty
        {"我进门后，他把热水放在我够得着的地方。", "我进门后，他把热水放在", "我够得着的地方。"},
        {"abcdefghijklm", "abcdefghijk", "lm"},
        {"短句", "短句", ""},
        {"", "", ""},
        {"一二三四五六七八九十ab雨", "一二三四五六七八九十a", "b雨"},
    };
    for (const SplitCase& c : cases) {
        const auto [first, rest] = RS::split_after(c.text, RS::TAG_FIRST_LINE);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    // Every kept memory splits on a character boundary.
    for (std::string_view memory : Climax::MEMORIES) {
        const auto [first, rest] = RS::split_after(memory, RS::TAG_FIRST_LINE);
        EXPECT_EQ(std::string(first) + std::string(rest), std::string(memory));
        ASSERT_FALSE(rest.empty() && first.size() != memory.size());
        if (!rest.empty()) {
            EXPECT_NE(static_cast<unsigned char>(rest.front()) & 0xC0, 0x80) << memory;
        }
    }
}

} // namespace
} // namespace qm
