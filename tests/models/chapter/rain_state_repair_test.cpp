// The chapter model's repair bench rules: seams scraped clean until the record loosens,
// pieces set, displaced and taken out of the base, turned by thirds of a turn, the groove
// rule over every arrangement, the trial spin's refusals and where it stops, and every
// change on disk.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace qm {
namespace {

using Slots = std::array<int, 6>;

RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// True when load_save fails at that path, which is how the tests here see that a refusal wrote
// nothing. It can say so only if no earlier step of the test saved to the same path.
bool nothing_saved(const std::string& path = RainState::default_path())
{
    RainState model;
    model.path = path;
    return !model.load_save();
}

// Writes the flags straight into the model, without mark and its save, so the disk stays empty
// until the rule under test saves.
RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

// A record at the stage where its pieces can be moved. pieces is indexed by sector and holds piece
// ids, -1 for an empty sector; rotations is indexed by piece id, so a turn goes with its piece
// when it moves.
RainState assembled(Slots pieces, Slots rotations)
{
    RainState model = with_flags({"second", "loosened"});
    model.pieces = pieces;
    model.rotations = rotations;
    return model;
}

TEST(RainStateRepair, SixCleanSeamsLoosenTheRecord)
{
    RainState model = with_flags({"second"});
    // Seam 2 is left out and the order is mixed: five clean seams must not loosen the record. The
    // sixth then sets the flag from within clean_seam, without the test calling loosen again.
    for (int seam : {5, 0, 3, 1, 4}) {
        EXPECT_TRUE(model.clean_seam(seam)) << seam;
        EXPECT_TRUE(loaded_back().clean_seams[static_cast<std::size_t>(seam)]) << "saved";
        EXPECT_FALSE(model.has("loosened"));
    }
    EXPECT_FALSE(model.loosen()) << "seam 2 is still glued";
    EXPECT_TRUE(model.clean_seam(2));
    EXPECT_TRUE(model.has("loosened"));
    RainState saved = loaded_back();
    EXPECT_TRUE(saved.has("loosened"));
    EXPECT_EQ(saved.clean_seams, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(saved.notes.count("loosened"), 0u) << "no journal line";
    EXPECT_FALSE(model.clean_seam(0)) << "nothing more to clean once loosened";
}

TEST(RainStateRepair, CleaningIsRefusedOutsideTheGlueStage)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int seam;
    };
    const Case cases[] = {
        {"before the second record", {"shelf"}, 0},
        {"once loosened", {"second", "loosened"}, 0},
        {"a seam before the first", {"second"}, -1},
        {"a seam after the last", {"second"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        EXPECT_FALSE(model.clean_seam(c.seam));
        EXPECT_EQ(model.clean_seams, (std::array<bool, 6>{}));
        EXPECT_TRUE(nothing_saved());
    }
    RainState outside = with_flags({"shelf"});
    // Filled directly, so that the missing flag is the one thing left that can make loosen refuse.
    outside.clean_seams.fill(true);
    EXPECT_FALSE(outside.loosen()) << "clean seams without the second record";
}

TEST(RainStateRepair, RotatePieceTurnsByThirdsOnlyWhileTheSeamsAreClean)
{
    RainState glued = with_flags({"second"});
    glued.rotate_piece(0);
    EXPECT_EQ(glued.rotations[0], 1) << "before the seams are clean";

    RainState model = with_flags({"second", "loosened"});
    model.rotate_piece(1); // 2 → 0
    EXPECT_EQ(model.rotations[1], 0);
    model.rotate_piece(1);
    EXPECT_EQ(model.rotations[1], 1);
    EXPECT_EQ(loaded_back().rotations[1], 1);
    // Ids just outside 0 to 5 are ignored. Comparing all six rotations shows that no neighbour was
    // turned instead; the five untouched ones are a new model's starting values.
    model.rotate_piece(-1);
    model.rotate_piece(6);
    EXPECT_EQ(model.rotations, (std::array<int, 6>{1, 1, 0, 1, 2, 1}));

    RainState repaired = with_flags({"second", "loosened", "repaired"});
    repaired.rotate_piece(0);
    EXPECT_EQ(repaired.rotations[0], 1);
}

TEST(RainStateRepair, ExchangeSetsMovesAndDisplacesPieces)
{
    RainState model = with_flags({"second", "loosened"});
    // The answer is the id of the piece pushed out, -1 when there was none, or PIECE_REFUSED, so a
    // caller can tell a move into an empty sector from a move that did not happen.
    EXPECT_EQ(model.exchange_piece(3, 0), -1) << "into an empty sector";
    EXPECT_EQ(loaded_back().pieces, (Slots{3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(model.exchange_piece(3, 0), -1) << "where it already lies";
    EXPECT_EQ(model.exchange_piece(3, 4), -1) << "moved on: its old sector empties";
    EXPECT_EQ(model.pieces, (Slots{-1, -1, -1, -1, 3, -1}));
    // Piece 5 takes sector 4 and piece 3 leaves the base altogether. It is not sent to another
    // sector, so the returned id is what tells the caller which piece is loose.
    EXPECT_EQ(model.exchange_piece(5, 4), 3) << "the occupant is displaced";
    EXPECT_EQ(model.pieces, (Slots{-1, -1, -1, -1, 5, -1}));
    EXPECT_EQ(loaded_back().pieces, model.pieces);

    for (auto [id, slot] : std::vector<std::pair<int, int>>{{-1, 0}, {6, 0}, {0, -1}, {0, 6}})
        EXPECT_EQ(model.exchange_piece(id, slot), RainState::PIECE_REFUSED) << id << " into " << slot;
    EXPECT_EQ(model.pieces, (Slots{-1, -1, -1, -1, 5, -1}));

    RainState glued = with_flags({"second"});
    EXPECT_EQ(glued.exchange_piece(0, 0), RainState::PIECE_REFUSED);
    RainState repaired = with_flags({"second", "loosened", "repaired"});
    EXPECT_EQ(repaired.exchange_piece(0, 0), RainState::PIECE_REFUSED);
    EXPECT_EQ(repaired.pieces, (Slots{-1, -1, -1, -1, -1, -1}));
}

TEST(RainStateRepair, RemoveEmptiesASectorAndSavesWhenItHeldAPiece)
{
    RainState model = assembled({2, -1, 4, -1, -1, -1}, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(model.remove_piece(1), -1) << "an empty sector";
    EXPECT_TRUE(nothing_saved());
    EXPECT_EQ(model.remove_piece(2), 4);
    EXPECT_EQ(model.pieces, (Slots{2, -1, -1, -1, -1, -1}));
    EXPECT_EQ(loaded_back().pieces, model.pieces);
    EXPECT_EQ(model.remove_piece(-1), -1);
    EXPECT_EQ(model.remove_piece(6), -1);
    model.flags["repaired"] = true;
    EXPECT_EQ(model.remove_piece(0), -1) << "the repaired record stays whole";
    EXPECT_EQ(model.pieces[0], 2);
}

// A sector's groove value is (piece + 2 * rotation - sector) mod 6 and must be the same all round.
// For an even common value the even pieces sit in even sectors, for an odd one in odd sectors,
// which leaves 3! * 3! = 36 orders, each with one fitting rotation per piece. Six values times 36
// make the 216.
TEST(RainStateRepair, OfEveryArrangementTwoHundredSixteenRunOnAcrossEverySeam)
{
    // next_permutation goes through all 720 orders only when it starts from the ascending one;
    // after the last it returns false.
    Slots pieces{0, 1, 2, 3, 4, 5};
    RainState model = with_flags({"second", "loosened"});
    int arrangements = 0, connected = 0;
    bool identity_found = false;
    do {
        model.pieces = pieces;
        // The six base-3 digits of code are the rotations, lowest digit first: code 5 is 2 + 1 * 3
        // and gives {2, 1, 0, 0, 0, 0}. With 3^6 = 729 codes each set of rotations comes up once.
        for (int code = 0; code < 729; ++code) {
            int rest = code;
            for (int& r : model.rotations) {
                r = rest % 3;
                rest /= 3;
            }
            ++arrangements;
            bool joined = model.groove_connected();
            EXPECT_EQ(joined, model.first_record_gap() == -1);
            if (!joined)
                continue;
            ++connected;
            identity_found = identity_found || (pieces == Slots{0, 1, 2, 3, 4, 5} && code == 0);
        }
    } while (std::next_permutation(pieces.begin(), pieces.end()));
    EXPECT_EQ(arrangements, 720 * 729);
    EXPECT_EQ(connected, 216);
    EXPECT_TRUE(identity_found) << "piece i in sector i, every rotation 0";
}

TEST(RainStateRepair, TheTrialSpinAndWhereItStops)
{
    struct Case {
        const char* what;
        Slots pieces;
        Slots rotations;
        bool accepted;
        const char* error;
        int gap;
    };
    const Slots straight{0, 0, 0, 0, 0, 0};
    // In these cases gap is the first sector that is empty or differs from the one before it, and
    // sector 0 is compared with sector 5. With pieces 0 and 1 exchanged the values are 1, 5, 0, 0,
    // 0, 0, so seam 0 breaks already.
    const Case cases[] = {
        {"every piece in its sector, rotations 0", {0, 1, 2, 3, 4, 5}, straight, true, "", -1},
        // Piece 5 in sector 0: (5 - 0) mod 6 = 5, as (i - (i + 1)) mod 6 for the others.
        {"every piece one sector on, rotations 0", {5, 0, 1, 2, 3, 4}, straight, true, "", -1},
        // Piece 3 turned once: its value rises by 2 and both its seams break, the first is 3.
        {"one piece turned wrong", {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 0, 0}, false, RainState::GROOVES_BROKEN, 3},
        {"one sector empty", {0, 1, 2, -1, 4, 5}, straight, false, RainState::RECORD_INCOMPLETE, 3},
        {"the first sector empty", {-1, 1, 2, 3, 4, 5}, straight, false, RainState::RECORD_INCOMPLETE, 0},
        // Piece 0 turned: sector 0 differs from sector 5 across seam 0 (and from sector 1).
        {"the gap at seam 0", {0, 1, 2, 3, 4, 5}, {1, 0, 0, 0, 0, 0}, false, RainState::GROOVES_BROKEN, 0},
        {"two pieces exchanged", {1, 0, 2, 3, 4, 5}, straight, false, RainState::GROOVES_BROKEN, 0},
        // Every value 2 but sector 5's: seams 5 and 0 break, and seam 0 comes first.
        {"the last sector off", {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 0}, false, RainState::GROOVES_BROKEN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = assembled(c.pieces, c.rotations);
        // A path for each case keeps the saves of the accepted ones out of sight of nothing_saved
        // in the refused ones that follow.
        model.path = std::string("trial ") + c.what + ".json";
        EXPECT_EQ(model.first_record_gap(), c.gap);
        EXPECT_EQ(model.verify_record(), c.accepted);
        EXPECT_EQ(model.error, c.error);
        EXPECT_EQ(model.has("repaired"), c.accepted);
        if (c.accepted) {
            RainState saved;
            saved.path = model.path;
            ASSERT_TRUE(saved.load_save());
            EXPECT_TRUE(saved.has("repaired"));
            EXPECT_FALSE(saved.notes["repaired"].empty());
            EXPECT_FALSE(model.verify_record()) << "once repaired the trial is over";
            EXPECT_EQ(model.error, "");
        } else {
            EXPECT_TRUE(nothing_saved(model.path)) << "a refused trial changes nothing";
        }
    }
}

TEST(RainStateRepair, TheTrialIsRefusedSilentlyOutsideTheAssembly)
{
    for (const std::vector<const char*>& flags :
         {std::vector<const char*>{"second"}, std::vector<const char*>{"second", "loosened", "repaired"}}) {
        RainState model = with_flags(flags);
        // These pieces and rotations would pass the trial, so the refusal can only come from the
        // flags.
        model.pieces = {0, 1, 2, 3, 4, 5};
        model.rotations = {0, 0, 0, 0, 0, 0};
        // The old text must be gone afterwards: this refusal clears the error, unlike a refused
        // parcel step, which leaves it.
        model.error = "old";
        EXPECT_FALSE(model.verify_record());
        EXPECT_EQ(model.error, "");
    }
}

TEST(RainStateRepair, GrooveValuesAreTakenRoundUpwards)
{
    // Sector 1 holds piece 0, whose turn is rotations[0] = 2, so its value is 0 + 4 - 1 = 3.
    // Looking the turn up by sector, as rotations[1], would give -1, taken round to 5.
    RainState model = assembled({5, 0, -1, 2, 3, 4}, {2, 0, 1, 0, 0, 0}); // rotations by piece id
    EXPECT_EQ(model.groove_value(0), 5);
    EXPECT_EQ(model.groove_value(1), 3) << "(0 + 4 - 1) mod 6";
    EXPECT_EQ(model.groove_value(2), -1) << "empty";
    EXPECT_EQ(model.groove_value(3), 1) << "(2 + 2 - 3) mod 6";
    EXPECT_EQ(model.groove_value(4), 5) << "(3 - 4) mod 6, not -1";
    EXPECT_EQ(model.groove_value(-1), -1);
    EXPECT_EQ(model.groove_value(6), -1);
}

} // namespace
} // namespace qm
