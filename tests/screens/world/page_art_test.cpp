// Page backdrops: the journal's cards and link, the archive record's slide and label, the
// parallax and the clock, and the texts each kind writes.
#include "screens/world/page_art.h"

#include "engine/draw/canvas.h"
#include "services/game_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Link = std::optional<std::pair<int, int>>;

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
        PageArt art;
        art.kind = "journal";
        art.keys = {"ring", "note", "tag", "bell", "stamp"};
        art.chosen = c.chosen;
        EXPECT_EQ(art.journal_link(), c.link) << c.what;
    }
}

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
    EXPECT_NEAR(art.pointer.x, 3, 1e-3);
    EXPECT_NEAR(art.pointer.y, 2, 1e-3);
    EXPECT_NEAR(art.clock, 2.25f, 1e-3);
}

TEST(PageArt, ReducedMotionHoldsEverythingStill)
{
    PageArt art;
    art.clock = 9.0f;
    art.pointer = Vec2(3, -2);
    art.core_progress = 1.0f;
    art.keys = {"a", "b"};
    art.chosen = {"a", "b"};
    art.reduced_motion = true;
    const float gear = art.gear_angle(), beams = art.beam_sway(), highlight = art.highlight_sway(),
                dot = art.link_fraction();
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

TEST(PageArt, GearsTurnOnlyWithTheCore)
{
    PageArt art;
    art.clock = 10.0f;
    EXPECT_FLOAT_EQ(art.gear_angle(), 0.0f);
    art.core_progress = 0.5f;
    EXPECT_NEAR(art.gear_angle(), 0.45f, 1e-5);
    art.core_progress = 1.0f;
    EXPECT_NEAR(art.gear_angle(), 0.9f, 1e-5);
}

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
        canvas.set_text_hook([&](std::string_view t) { texts.emplace_back(t); });
        art.draw(canvas);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST(PageArt, EveryKindPaints)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    for (const char* kind :
         {"musicbox",  "photo",  "memory_lead", "ledger",  "needles",  "archive_record", "ending",  "next_record",
          "letter",    "sleeve", "customer",    "drawer",  "hint",     "repair",         "journal", "parcel",
          "close_day", "memory", "settings",    "credits", "notebook", "evidence",       ""}) {
        PageArt art;
        art.kind = kind;
        art.keys = {"a"};
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        art.draw(canvas);
        EXPECT_GT(canvas.draw_list().indices.size(), 0u) << kind;
    }
}

} // namespace
} // namespace qm
