// Page backdrops: the journal's cards and link, the archive record's slide and label, the
// parallax and the clock, and the texts each kind writes.
#include "screens/world/page_art.h"

#include "engine/draw/canvas.h"
#include "services/game_data.h"
#include "support/draw_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Link = std::optional<std::pair<int, int>>;

// The link is a pair of indices into keys, given in the order the ids were chosen and not sorted:
// "tag" is key 2 and "ring" is key 0, so choosing tag then ring gives (2, 0). It exists when
// chosen holds exactly two ids and both are found in keys. Duplicates are not filtered out, so
// "note" twice gives (1, 1), a link from a card to itself.
TEST(PageArt, JournalLinkNeedsTwoChosenCards)
{
    struct Case {
        const char* what;
        std::vector<std::string> chosen;
        Link link;
    };
    const Case cases[] = {
        {"nothing chosen", {}, std::nullopt},
        {"one chosen", {"ring"}, std::nullopt},
        {"two chosen, in the order picked", {"tag", "ring"}, std::make_pair(2, 0)},
        {"two chosen on the second row", {"bell", "stamp"}, std::make_pair(3, 4)},
        {"a chosen id that is not a card", {"ring", "missing"}, std::nullopt},
        {"the same id twice", {"note", "note"}, std::make_pair(1, 1)},
        {"three chosen", {"ring", "note", "tag"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new object per row keeps the chosen ids of one case from reaching the next.
        PageArt art;
        art.kind = "journal";
        art.keys = {"ring", "note", "tag", "bell", "stamp"};
        art.chosen = c.chosen;
        EXPECT_EQ(art.journal_link(), c.link) << c.what;
    }
}

// The rows fit a grid with its first card at (117, 174), a step of 350 between columns and 172
// between rows. Index 5 is column 5 % 3 = 2 and row 5 / 3 = 1, so x = 117 + 2 × 350 = 817 and y =
// 174 + 172 = 346. Index 7 starts the check of a third row.
TEST(PageArt, JournalCardsThreeARow)
{
    struct Case {
        int index;
        Rect2 card;
    };
    const Case cases[] = {{0, {117, 174, 334, 151}},
                          {2, {817, 174, 334, 151}},
                          {3, {117, 346, 334, 151}},
                          {5, {817, 346, 334, 151}},
                          {7, {467, 518, 334, 151}}};
    for (const auto& c : cases)
        EXPECT_EQ(PageArt::journal_card(c.index), c.card) << c.index;
}

// The fraction is 0.22 × clock with the whole part dropped, so the dot starts again after passing
// 1. At clock 5 the product is 1.1, which leaves 0.1; at 10 it is 2.2, which leaves 0.2. The value
// comes from the clock alone, so the test sets the clock directly and needs no step().
TEST(PageArt, LinkDotTravelsAndWraps)
{
    PageArt art;
    struct Case {
        float clock, fraction;
    };
    const Case cases[] = {{0, 0}, {1, 0.22f}, {2.5f, 0.55f}, {5, 0.1f}, {10, 0.2f}};
    for (const auto& c : cases) {
        art.clock = c.clock;
        EXPECT_NEAR(art.link_fraction(), c.fraction, 1e-4) << c.clock;
    }
}

// The record moves left by 99 units as progress goes from 0 to 1: at 0.5 it stands at 494 - 49.5 =
// 444.5. Progress outside that range is clamped, so -0.5 stays at the start and 2 stays at the
// end.
TEST(PageArt, ArchiveRecordSlidesIntoItsSleeve)
{
    struct Case {
        float progress, x;
    };
    const Case cases[] = {{0, 494}, {0.5f, 444.5f}, {1, 395}, {-0.5f, 494}, {2, 395}};
    for (const auto& c : cases) {
        PageArt art;
        art.file_progress = c.progress;
        EXPECT_FLOAT_EQ(art.archive_record_x(), c.x) << c.progress;
    }
}

// The target is the mouse's offset from the centre (640, 360), as a share of half the canvas,
// times 3 across and 2 down. For (960, 180) that is 320 / 640 × 3 = 1.5 and -180 / 360 × 2 = -1. A
// mouse far outside the canvas is clamped to the same limits, and reduced motion gives zero
// wherever the mouse is.
TEST(PageArt, ParallaxTarget)
{
    struct Case {
        Vec2 mouse;
        bool reduced;
        Vec2 target;
    };
    const Case cases[] = {
        {{640, 360}, false, {0, 0}},     {{1280, 720}, false, {3, 2}},   {{0, 0}, false, {-3, -2}},
        {{960, 180}, false, {1.5f, -1}}, {{5000, -900}, false, {3, -2}}, {{1280, 720}, true, {0, 0}},
    };
    for (const auto& c : cases) {
        Vec2 got = PageArt::parallax_target(c.mouse, c.reduced);
        EXPECT_NEAR(got.x, c.target.x, 1e-4) << c.mouse.x << "," << c.mouse.y;
        EXPECT_NEAR(got.y, c.target.y, 1e-4) << c.mouse.x << "," << c.mouse.y;
    }
}

// Each step closes the share 1 - exp(-6 × delta) of the gap between pointer and target, so the
// result depends on the time passed and not on how it is cut into frames. The first step of 0.25 s
// closes about 0.777 of it, which puts pointer.x near 2.33 of 3.
TEST(PageArt, ClockAndParallaxEase)
{
    PageArt art;
    art.step(0.25, Vec2(1280, 720));
    float k = static_cast<float>(1.0 - std::exp(-6.0 * 0.25));
    EXPECT_FLOAT_EQ(art.clock, 0.25f);
    EXPECT_NEAR(art.pointer.x, 3 * k, 1e-4);
    EXPECT_NEAR(art.pointer.y, 2 * k, 1e-4);
    for (int i = 0; i < 120; ++i)
        art.step(1.0 / 60, Vec2(1280, 720));
    // Two more seconds leave exp(-12) of the gap, a few millionths, far below the tolerance.
    EXPECT_NEAR(art.pointer.x, 3, 1e-3);
    EXPECT_NEAR(art.pointer.y, 2, 1e-3);
    // The clock is the plain sum of the deltas, 0.25 + 120 / 60. The tolerance absorbs the float
    // rounding of 120 additions.
    EXPECT_NEAR(art.clock, 2.25f, 1e-3);
}

// Reduced motion stops the clock where it is, and with it the values read from the clock, while
// the pointer still eases back to zero and does not freeze at its offset.
TEST(PageArt, ReducedMotionHoldsEverythingStill)
{
    PageArt art;
    // The clock starts away from zero so that resetting it would fail the test just as advancing
    // it would.
    art.clock = 9.0f;
    art.pointer = Vec2(3, -2);
    // With the core at 0 the gears would stand still anyway; at 1 their angle would grow if step()
    // went on adding to it.
    art.core_progress = 1.0f;
    art.keys = {"a", "b"};
    art.chosen = {"a", "b"};
    art.reduced_motion = true;
    const float gear = art.gear_angle(), beams = art.beam_sway(), highlight = art.highlight_sway(),
                dot = art.link_fraction();
    // Without reduced motion this mouse position has the target (3, -2), exactly where the pointer
    // starts. The pointer can therefore reach zero below only if the target itself is zero.
    for (int i = 0; i < 120; ++i)
        art.step(1.0 / 60, Vec2(1280, 0));
    EXPECT_FLOAT_EQ(art.clock, 9.0f);
    EXPECT_FLOAT_EQ(art.gear_angle(), gear);
    EXPECT_FLOAT_EQ(art.beam_sway(), beams);
    EXPECT_FLOAT_EQ(art.highlight_sway(), highlight);
    EXPECT_FLOAT_EQ(art.link_fraction(), dot);
    EXPECT_NEAR(art.pointer.x, 0, 1e-3);
    EXPECT_NEAR(art.pointer.y, 0, 1e-3);
}

// The gears turn at 0.09 × core_progress rad/s: their angle is the sum of that rate over
// the frames. A minute on the page before the core drops in adds nothing, and the core's
// drop does not make them jump.
TEST(PageArt, GearsTurnOnlyWithTheCore)
{
    PageArt art;
    // 3600 frames make up the minute. The clock runs on during it, so an angle worked out as clock
    // × rate would jump once core_progress rises.
    for (int i = 0; i < 60 * 60; ++i)
        art.step(1.0 / 60, Vec2(640, 360));
    EXPECT_FLOAT_EQ(art.gear_angle(), 0.0f);
    // The core drops in over one second, then sits; half the rate on average while it drops.
    for (int i = 1; i <= 60; ++i) {
        // Progress is set before the step, so frame i adds 0.09 × i / 60 × 1 / 60. The sum over 60
        // frames is 0.09 × 61 / 120, about 0.0458, slightly above the ideal 0.045; the tolerance
        // below allows for that.
        art.core_progress = static_cast<float>(i) / 60;
        art.step(1.0 / 60, Vec2(640, 360));
    }
    EXPECT_NEAR(art.gear_angle(), 0.09f * 0.5f, 0.003f);
    for (int i = 0; i < 120; ++i)
        art.step(1.0 / 60, Vec2(640, 360));
    // Two seconds at the full rate add 0.18 to the 0.045 of the drop, which makes 0.225.
    EXPECT_NEAR(art.gear_angle(), 0.09f * 0.5f + 0.09f * 2, 0.004f);
    // Half in: half the rate.
    PageArt half;
    half.core_progress = 0.5f;
    for (int i = 0; i < 600; ++i)
        half.step(1.0 / 60, Vec2(640, 360));
    // Ten seconds at 0.09 × 0.5 rad/s.
    EXPECT_NEAR(half.gear_angle(), 0.45f, 0.002f);
}

// The needle case stands still while the pointer moves; the music box moves with it.
TEST(PageArt, OnlyTheShiftedPiecesFollowThePointer)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    struct Case {
        const char* kind;
        Vec2 probe; // an edge of the piece
        bool shifted;
    };
    // The probes lie half a unit inside the left edge of their piece, so a shift of 3 units is
    // plenty to uncover them.
    const Case cases[] = {{"needles", {300.5f, 375}, false}, {"musicbox", {200.5f, 400}, true}};
    for (const auto& c : cases) {
        // Paints one frame with a new page and canvas and returns the alpha at the probe. The
        // pointer is set directly, without step(), so the shift is in full effect and no easing is
        // involved.
        auto paint = [&](Vec2 pointer) {
            PageArt art;
            art.kind = c.kind;
            art.pointer = pointer;
            Canvas canvas;
            canvas.begin_frame(1280, 720);
            art.draw(canvas);
            return testing_support::painted_at(canvas.draw_list(), c.probe).a;
        };
        // Moved 3 units right, a piece's left edge no longer covers the probe just inside it.
        EXPECT_GT(paint(Vec2()), 0.9f) << c.kind;
        // Two booleans are compared: the probe must still be covered exactly when the piece is one
        // that stays put.
        EXPECT_EQ(paint(Vec2(3, 0)) > 0.9f, !c.shifted) << c.kind;
    }
}

// The texts are compared as whole lists, so their order counts, and a stray extra text fails as
// well. Without a name the archive record writes nothing at all, not a bare "01 / ".
TEST(PageArt, TextsEachKindWrites)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    using Texts = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string kind;
        std::string note_name;
        Texts texts;
    };
    const Case cases[] = {
        {"music box lid", "musicbox", "", {"M  /  J"}},
        {"needle case", "needles", "", {"粗针", "细针"}},
        {"photograph", "photo", "", {"M，J"}},
        {"memory lead shows the photograph", "memory_lead", "", {"M，J"}},
        {"ending shows the photograph", "ending", "", {"M，J"}},
        {"archive record with a name", "archive_record", "雨夜", {"01 / 雨夜"}},
        {"archive record without a name", "archive_record", "", {}},
        {"options page", "settings", "", {}},
        {"journal", "journal", "", {}},
    };
    for (const auto& c : cases) {
        PageArt art;
        art.kind = c.kind;
        art.note_name = c.note_name;
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        Texts texts;
        // The hook has to be in place before draw(). It receives a view, so a string copy is kept
        // for the comparison after the frame.
        canvas.set_text_hook([&](std::string_view t) { texts.emplace_back(t); });
        art.draw(canvas);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

// Each kind paints its pieces where the backdrops place them: probes at those places must
// find paint (opaque for solid pieces, a trace for the faint ones), and where a kind paints
// nothing they find none.
TEST(PageArt, EveryKindPaints)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    struct Probe {
        Vec2 at;
        float min_alpha; // 0: nothing may be painted there
        const char* piece;
        // The default 3 is three channels at full strength, which sets no real limit. The core
        // socket lowers it to 0.7, because an opaque but bright plate would otherwise pass the
        // alpha check.
        float max_light = 3; // the most the colour's channels may add up to (a dark piece)
    };
    struct Case {
        std::string kind;
        std::vector<Probe> probes;
    };
    const Probe opaque_centre{{640, 375}, 0.9f, "the piece in the middle"};
    const Probe shaft{{130, 20}, 0.02f, "the light shaft from the top left"};
    const Probe strip{{123, 47}, 0.4f, "the paper strip at the top left"};
    const Probe arcs{{1150 + 40, 85}, 0.04f, "the innermost corner arc"};
    const Probe blank_middle{{640, 360}, 0, "nothing in the middle"};
    const Case cases[] = {
        {"musicbox",
         {{{498, 362}, 0.9f, "the empty core socket, dark in the plate", 0.7f}, {{640, 420}, 0.9f, "the box"}}},
        {"photo", {{{440, 365}, 0.9f, "the photograph card"}, {{1200, 650}, 0, "nothing outside it"}}},
        {"memory_lead", {{{440, 365}, 0.9f, "the photograph card"}}},
        {"ledger", {{{634, 376}, 0.9f, "the ledger sheet"}, {{1200, 650}, 0, "nothing outside it"}}},
        {"needles", {opaque_centre}},
        {"archive_record", {{{594, 335}, 0.9f, "the record"}}},
        {"ending", {{{364, 228}, 0.9f, "the record"}, {{556, 404}, 0.9f, "the photograph card"}}},
        {"next_record", {{{390, 390}, 0.9f, "the sleeve and its insert"}}},
        {"letter", {shaft, strip}},
        {"sleeve", {shaft, strip}},
        {"customer", {shaft, strip}},
        {"drawer", {shaft, strip}},
        {"hint", {shaft, strip}},
        {"repair", {{{572, 365}, 0.05f, "the vertical rule"}, {{298 + 60, 365}, 0.03f, "the inner arc"}}},
        {"journal", {{{284, 249}, 0.9f, "the one card"}, {{634, 249}, 0, "no second card"}}},
        {"parcel", {{{580, 400}, 0.9f, "the opened box"}}},
        {"settings", {arcs, blank_middle}},
        {"credits", {arcs, blank_middle}},
        {"notebook", {arcs, blank_middle}},
        {"evidence", {arcs, blank_middle}},
        {"", {arcs, blank_middle}},
    };
    for (const auto& c : cases) {
        PageArt art;
        art.kind = c.kind;
        // One key gives the journal exactly one card. Card 0 spans x 117 to 451, so the probe at
        // 284 is its middle, and 634 is the middle of the second column, which has to stay empty.
        art.keys = {"a"};
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        art.draw(canvas);
        for (const auto& probe : c.probes) {
            Color got = testing_support::painted_at(canvas.draw_list(), probe.at);
            if (probe.min_alpha > 0)
                EXPECT_GE(got.a, probe.min_alpha) << c.kind << ": " << probe.piece;
            else
                EXPECT_EQ(got.a, 0.0f) << c.kind << ": " << probe.piece;
            EXPECT_LE(got.r + got.g + got.b, probe.max_light) << c.kind << ": " << probe.piece;
        }
    }
    // The beams of the close of day and the memory run from the top to the bottom.
    for (const char* kind : {"close_day", "memory"}) {
        PageArt art;
        art.kind = kind;
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        art.draw(canvas);
        for (float y : {2.0f, 360.0f, 718.0f}) {
            // Samples every 4 units give 320 per row. More than 20 must be lit, so the beams are
            // there, and fewer than 300, so gaps remain between them.
            int lit = 0;
            for (float x = 0; x < 1280; x += 4)
                lit += testing_support::painted_at(canvas.draw_list(), Vec2(x, y)).a > 0.01f;
            EXPECT_GT(lit, 20) << kind << " at y " << y;
            EXPECT_LT(lit, 300) << kind << ": beams, not a wash, at y " << y;
        }
    }
}

} // namespace
} // namespace qm
