// The chapter model's shelf rules: the connected run counted from the left end, turns that
// belong to their book, the one solution among all 3,840 shelves, the refusals outside the
// puzzle, and every change on disk.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace qm {
namespace {

using Books = std::array<int, 5>;
using Flips = std::array<bool, 5>;

// Indexed by book id, not by slot: books 0 and 3 are turned, wherever they stand on the shelf.
constexpr Flips SOLVED_FLIPS{true, false, false, true, false};

// Reads the save into a fresh model, so a comparison with it shows what reached the disk, not what
// the live model holds. EXPECT_TRUE is used because an ASSERT cannot leave a function that returns
// a value.
RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

// Sets the flags directly, without playing up to them, so nothing is written to disk here.
RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

// Puts an arrangement straight into the fields, with no swap, check or save. The "score" flag is
// needed because swaps and turns are refused without it.
RainState shelf(Books books, Flips flips = {})
{
    RainState model = with_flags({"score"});
    model.books = books;
    model.book_flips = flips;
    return model;
}

TEST(RainStateShelf, BookPortsAreTheTableTurnedWithItsBook)
{
    RainState model;
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(model.book_ports(id), RainState::BOOK_PORTS[static_cast<std::size_t>(id)]) << id;
    // Turning exchanges the two ports: book 3 is {5, 4} in the table and reads {4, 5} once turned.
    // Book 2, not turned, must keep {0, 2}.
    model.book_flips[3] = true;
    EXPECT_EQ(model.book_ports(3), (std::array<int, 2>{4, 5}));
    EXPECT_EQ(model.book_ports(2), (std::array<int, 2>{0, 2}));
    // An id outside 0 to 4 must give {-1, -1} instead of indexing past the table.
    for (int outside : {-1, 5, 99})
        EXPECT_EQ(model.book_ports(outside), (std::array<int, 2>{-1, -1})) << outside;
}

TEST(RainStateShelf, ConnectedBooksCountsTheRunFromTheLeftEnd)
{
    struct Case {
        const char* what;
        Books books;
        Flips flips;
        int connected;
    };
    // The run starts at port 0, and each book's left port must equal the right port before it. In
    // the solved order, book 2 gives {0, 2}; book 0 unturned starts with 3, so the count stops at
    // 1. Turned, it is {2, 3} and the run goes on to book 3, whose unturned left port 5 does not
    // meet 4, giving 4.
    const Case cases[] = {
        {"the first shelf", {0, 1, 2, 3, 4}, {}, 0},
        {"the solved order, no book turned", {2, 0, 4, 1, 3}, {}, 1},
        {"the solved order, books 0 and 3 turned", {2, 0, 4, 1, 3}, SOLVED_FLIPS, 5},
        {"only book 0 turned", {2, 0, 4, 1, 3}, {true, false, false, false, false}, 4},
        // Slots 3 and 4 hold the solution's right part, but slot 1 breaks the run.
        {"a right part after a break counts nothing", {2, 4, 0, 1, 3}, SOLVED_FLIPS, 1},
        {"a wrong start counts nothing however the rest runs", {0, 2, 4, 1, 3}, SOLVED_FLIPS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shelf(c.books, c.flips).connected_books(), c.connected);
    }
}

TEST(RainStateShelf, ATurnMovesWithItsBook)
{
    // The solved shelf but for book 0 and book 1 changed round: book 0 keeps its turn.
    RainState model = shelf({2, 1, 4, 0, 3}, SOLVED_FLIPS);
    EXPECT_EQ(model.connected_books(), 1);
    // The result tells whether the shelf is now solved, not whether the books moved.
    EXPECT_TRUE(model.swap_books(1, 3)) << "swapped back, the turned book 0 joins in slot 1";
    EXPECT_EQ(model.book_flips, SOLVED_FLIPS) << "the turns stay with the books";
    EXPECT_EQ(model.book_ports(model.books[1]), (std::array<int, 2>{2, 3}));
    EXPECT_EQ(model.connected_books(), 5);
}

TEST(RainStateShelf, OfAllShelvesOnlyTheOrderWithBooksZeroAndThreeTurnedOpens)
{
    // Must start in ascending order: next_permutation stops after the last ordering, so only a
    // sorted start visits all 120. With 32 turn masks each, that makes 3,840.
    Books books{0, 1, 2, 3, 4};
    int shelves = 0;
    std::vector<std::pair<Books, Flips>> solutions;
    do {
        // Bit id of the mask turns book id, so the solution's turns are mask 9 (bits 0 and 3).
        for (int mask = 0; mask < 32; ++mask) {
            Flips flips{};
            for (int id = 0; id < 5; ++id)
                flips[static_cast<std::size_t>(id)] = (mask >> id) & 1;
            RainState model = shelf(books, flips);
            ++shelves;
            // Only a solved shelf marks (and saves); the others leave the flag unset.
            if (model.check_shelf())
                solutions.emplace_back(books, flips);
            // Read after check_shelf, which sets the flag: it must be there exactly when all five
            // books connect and the last one's right port is 5.
            EXPECT_EQ(model.has("shelf"), model.connected_books() == 5 && model.book_ports(books[4])[1] == 5);
        }
    } while (std::next_permutation(books.begin(), books.end()));
    EXPECT_EQ(shelves, 3840);
    // An ASSERT, since the lines below read the first element.
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(solutions[0].first, RainState::BOOK_ORDER);
    EXPECT_EQ(solutions[0].second, SOLVED_FLIPS);
}

TEST(RainStateShelf, SwapsAndTurnsSolveTheShelfAndSaveEachChange)
{
    RainState model = with_flags({"score"});
    // [0, 1, 2, 3, 4] to [2, 0, 4, 1, 3] in four swaps.
    const std::array<std::array<int, 2>, 4> swaps{{{0, 2}, {1, 2}, {2, 4}, {3, 4}}};
    // The order goes [2,1,0,3,4], [2,0,1,3,4], [2,0,4,3,1], [2,0,4,1,3]. Each swap returns false,
    // even the last, because books 0 and 3 are still unturned.
    for (auto [a, b] : swaps) {
        EXPECT_FALSE(model.swap_books(a, b));
        EXPECT_EQ(loaded_back().books, model.books);
    }
    ASSERT_EQ(model.books, RainState::BOOK_ORDER);
    EXPECT_EQ(model.connected_books(), 1);
    // flip_book takes a slot, while book_flips is indexed by book: slot 1 turns book 0, and slot 4
    // below turns book 3.
    EXPECT_FALSE(model.flip_book(1));
    EXPECT_EQ(model.book_flips, (Flips{true, false, false, false, false})) << "slot 1 holds book 0";
    EXPECT_EQ(loaded_back().book_flips, model.book_flips);
    EXPECT_FALSE(model.has("shelf"));
    EXPECT_TRUE(model.flip_book(4));
    EXPECT_EQ(model.book_flips, SOLVED_FLIPS);
    EXPECT_TRUE(model.has("shelf"));

    RainState saved = loaded_back();
    EXPECT_EQ(saved.books, RainState::BOOK_ORDER);
    EXPECT_EQ(saved.book_flips, SOLVED_FLIPS);
    EXPECT_TRUE(saved.has("shelf"));
    EXPECT_FALSE(saved.notes["shelf"].empty()) << "the journal's line";
}

TEST(RainStateShelf, ASwapOfASlotWithItselfChangesNothing)
{
    RainState model = shelf({4, 3, 2, 1, 0});
    EXPECT_FALSE(model.swap_books(2, 2));
    EXPECT_EQ(model.books, (Books{4, 3, 2, 1, 0}));
}

TEST(RainStateShelf, SwapsAndTurnsAreRefusedOutsideThePuzzle)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        int a, b;
        int flipped;
    };
    // The "once solved" case keeps the starting order and only sets the flag, so the refusal must
    // come from the flag, not from the arrangement. The last two cases put the bad slot first in
    // one swap and second in the other.
    const Case cases[] = {
        {"before the score", {}, 0, 1, 0},
        {"once solved", {"score", "shelf"}, 0, 1, 0},
        {"a slot before the first", {"score"}, -1, 1, -1},
        {"a slot after the last", {"score"}, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RainState model = with_flags(c.flags);
        EXPECT_FALSE(model.swap_books(c.a, c.b));
        EXPECT_FALSE(model.flip_book(c.flipped));
        EXPECT_EQ(model.books, (Books{0, 1, 2, 3, 4}));
        EXPECT_EQ(model.book_flips, Flips{});
        // Passes only if no loadable save exists, so one left by an earlier case or test would
        // fail it too.
        RainState disk;
        EXPECT_FALSE(disk.load_save()) << "nothing was saved";
    }
}

TEST(RainStateShelf, TheSecondRecordOnlyBehindTheSolvedShelf)
{
    RainState model = with_flags({"score"});
    EXPECT_FALSE(model.take_second());
    EXPECT_FALSE(model.has("second"));
    // The books are still in their starting order: the flag alone opens the way to the second
    // record.
    model.flags["shelf"] = true;
    EXPECT_TRUE(model.take_second());
    EXPECT_TRUE(model.take_second()) << "the board pulls again";
    RainState saved = loaded_back();
    EXPECT_TRUE(saved.has("second"));
    EXPECT_FALSE(saved.notes["second"].empty());
}

} // namespace
} // namespace qm
