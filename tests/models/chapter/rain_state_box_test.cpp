// The chapter model's melody box and cabinet rules: knocks kept in order up to seven, undo
// and clear, the latch's three refusals in their order, the phrase's words, the cabinet's
// lock, and every change on disk.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Drives the box through tap, undo_note and try_box and the cabinet through unlock, then compares
// the knock list, flags, notes and error with expected values. The steps hang together by flags:
// parcel lets knocks in, melody lets the order be judged, and box ends the knocking and lets the
// cabinet open. What reached the save is read through a second model. The seven faces here are the
// phrase that try_box accepts.
const std::vector<int> MELODY_FACES = {0, 1, 0, 3, 4, 3, 0};

// Reads the save into a new model that shares no memory with the one under test, so a match shows
// that the change was written and not just held.
RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// Sets flags directly, without the rules that normally grant them. No notes are written and the
// helper asks for no save, so a test can start at any point.
RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

TEST(RainStateBox, ShortNamesAreTheFaceNamesBeforeTheSlash)
{
    // The position is the face number. The scale has no Fa, so face 3 is Sol, and face 5 is the
    // high Do.
    const std::vector<std::string> names = {"Do", "Re", "Mi", "Sol", "La", "高音 Do"};
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(RainState::short_name(face), names[static_cast<std::size_t>(face)]);
    EXPECT_EQ(RainState::short_name(-1), "");
    EXPECT_EQ(RainState::short_name(6), "");
}

TEST(RainStateBox, TapKeepsFacesInOrderUpToSevenAndSavesEach)
{
    RainState model = with_flags({"lifted", "parcel"});
    for (int i = 0; i < 7; ++i) {
        model.tap(MELODY_FACES[static_cast<std::size_t>(i)]);
        ASSERT_EQ(model.knock.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(loaded_back().knock, model.knock) << "each knock is saved";
    }
    EXPECT_EQ(model.knock, MELODY_FACES);
    // Face 5 is a valid face, so only the full phrase can be the reason it is dropped.
    model.tap(5);
    EXPECT_EQ(model.knock, MELODY_FACES) << "an eighth knock is not kept";
    EXPECT_EQ(loaded_back().knock, MELODY_FACES);
}

TEST(RainStateBox, TapRefusals)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int face;
    };
    // Each row breaks one condition and keeps the others good: the last has a shut-parcel check
    // passed and a valid face 2, leaving only the open drawer to refuse it.
    const Case cases[] = {
        {"parcel still shut", {"lifted"}, 0},
        {"a face before the first", {"parcel"}, -1},
        {"a face past the last", {"parcel"}, 6},
        {"the drawer already open", {"parcel", "box"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        // Starting with one knock makes both a wrongly added note and a wrongly cleared phrase
        // visible.
        model.knock = {1};
        model.tap(c.face);
        EXPECT_EQ(model.knock, std::vector<int>{1});
        EXPECT_TRUE(model.error.empty());
    }
}

TEST(RainStateBox, UndoTakesTheLastNoteAndClearTakesAll)
{
    RainState model = with_flags({"parcel"});
    model.knock = {0, 1, 0};
    model.undo_note();
    EXPECT_EQ(model.knock, (std::vector<int>{0, 1}));
    EXPECT_EQ(loaded_back().knock, (std::vector<int>{0, 1}));
    // With true the whole phrase goes, not just the last note.
    model.undo_note(true);
    EXPECT_TRUE(model.knock.empty());
    EXPECT_TRUE(loaded_back().knock.empty());
    // Undo on an empty phrase must do nothing; taking the last element off an empty vector is
    // undefined behaviour.
    model.undo_note();
    EXPECT_TRUE(model.knock.empty()) << "nothing to take back";

    RainState open = with_flags({"parcel", "box"});
    open.knock = MELODY_FACES;
    open.undo_note();
    open.undo_note(true);
    EXPECT_EQ(open.knock, MELODY_FACES) << "the opened box keeps its phrase";
}

TEST(RainStateBox, LatchRefusalsComeInTheirOrderAndKeepThePhrase)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        std::vector<int> knock;
        const char* error; // empty: refused silently
    };
    // Differs from the melody in the last note alone: high Do (5) where Do (0) belongs.
    const std::vector<int> wrong = {0, 1, 0, 3, 4, 3, 5};
    // Some rows fail two conditions at once to fix which message wins. {0, 1} without the melody
    // flag reports the count, and seven wrong notes without it report the unheard melody. The
    // backwards row has the same notes as the right phrase, so comparing the set of notes would
    // not be enough.
    const Case cases[] = {
        {"parcel shut", {"lifted", "melody"}, MELODY_FACES, ""},
        {"drawer open", {"parcel", "melody", "box"}, MELODY_FACES, ""},
        {"nothing knocked", {"parcel", "melody"}, {}, "旋律共需 7 个音符，当前只输入了 0 个"},
        {"six notes", {"parcel", "melody"}, {0, 1, 0, 3, 4, 3}, "旋律共需 7 个音符，当前只输入了 6 个"},
        {"count before melody", {"parcel"}, {0, 1}, "旋律共需 7 个音符，当前只输入了 2 个"},
        {"the melody unheard", {"parcel"}, MELODY_FACES, "请先在唱机完整听完第一张唱片的旋律"},
        {"melody before order", {"parcel"}, wrong, "请先在唱机完整听完第一张唱片的旋律"},
        {"wrong order", {"parcel", "melody"}, wrong, "旋律顺序不正确，请重新听唱片核对"},
        {"the melody backwards", {"parcel", "melody"}, {0, 3, 4, 3, 0, 1, 0}, "旋律顺序不正确，请重新听唱片核对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        // One row starts with the drawer open, so the flag is compared with its earlier value and
        // not with false.
        bool was_open = model.has("box");
        model.knock = c.knock;
        // A leftover message shows that even a silent refusal resets the error to empty.
        model.error = "earlier";
        EXPECT_FALSE(model.try_box());
        EXPECT_EQ(model.error, c.error);
        EXPECT_EQ(model.knock, c.knock);
        EXPECT_EQ(model.has("box"), was_open);
    }
}

TEST(RainStateBox, TheMelodyOpensTheDrawerWithItsNote)
{
    RainState model = with_flags({"lifted", "parcel", "melody"});
    for (int face : MELODY_FACES)
        model.tap(face);
    ASSERT_TRUE(model.try_box());
    EXPECT_TRUE(model.error.empty());
    EXPECT_TRUE(model.has("box"));
    // Asserted first because at() throws when the key is absent.
    ASSERT_EQ(model.notes.count("box"), 1u);
    EXPECT_NE(model.notes.at("box").find("钥匙"), std::string::npos);
    RainState saved = loaded_back();
    EXPECT_TRUE(saved.has("box"));
    EXPECT_EQ(saved.knock, MELODY_FACES) << "the phrase stays as it was knocked";
    EXPECT_FALSE(model.try_box()) << "open once";
    model.tap(2);
    EXPECT_EQ(model.knock, MELODY_FACES);
}

TEST(RainStateBox, RecordedPhraseJoinsShortNames)
{
    RainState model;
    // An empty phrase gives a sentence to show, not an empty string.
    EXPECT_EQ(model.recorded_phrase(), "还没有敲入声音");
    model.knock = {0, 1, 0};
    EXPECT_EQ(model.recorded_phrase(), "Do → Re → Do");
    model.knock = {5, 2};
    EXPECT_EQ(model.recorded_phrase(), "高音 Do → Mi");
    model.knock = MELODY_FACES;
    EXPECT_EQ(model.recorded_phrase(), "Do → Re → Do → Sol → La → Sol → Do");
}

TEST(RainStateBox, UnlockNeedsTheKeyAndMarksTheScore)
{
    // This model and the next differ only in the box flag, which is what unlock takes as having
    // the key.
    RainState locked = with_flags({"parcel"});
    EXPECT_FALSE(locked.unlock());
    EXPECT_FALSE(locked.has("score"));

    RainState model = with_flags({"parcel", "box"});
    ASSERT_TRUE(model.unlock());
    EXPECT_TRUE(model.has("score"));
    ASSERT_EQ(model.notes.count("score"), 1u);
    EXPECT_NE(model.notes.at("score").find("谱纸"), std::string::npos);
    EXPECT_TRUE(loaded_back().has("score"));
}

TEST(RainStateBox, AHalfKnockedPhraseSurvivesASave)
{
    // No save is called here: the three taps alone must leave a phrase that a new model can
    // resume.
    RainState model = with_flags({"parcel"});
    model.tap(0);
    model.tap(1);
    model.tap(0);
    RainState resumed = loaded_back();
    EXPECT_EQ(resumed.knock, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(resumed.recorded_phrase(), "Do → Re → Do");
}

} // namespace
} // namespace qm
