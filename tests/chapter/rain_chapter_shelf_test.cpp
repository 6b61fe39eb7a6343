// The book shelf on a headless host with a fixed-step clock, through real pointer, touch
// and key events: the spines that only speak before the score, the puzzle's labels and flip
// button, selecting, swapping by taps and drags, turning, presses and releases off the
// books, slots that name no book, the solved shelf's backboard pulled twice, a new player's
// solution saved, and the bench before the second record showing the shelf once.
#include "chapter/gesture.h"

#include "chapter/rewind_controls.h"
#include "support/headless_chapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;
using Books = std::array<int, 5>;
using Flips = std::array<bool, 5>;

// In order: each of the first test's flag lists is a prefix of this one. Only with "score" among
// them does the shelf get its gesture layer, counter and flip button.
const std::vector<const char*> SCORE = {"lifted", "parcel", "melody", "box", "score"};
// Indexed by book number, not by slot. In the solved order [2, 0, 4, 1, 3] the turned books 0 and
// 3 stand in slots 1 and 4, the two slots the new player's test turns.
constexpr Flips SOLVED_FLIPS{true, false, false, true, false};
// Slot 0 begins at x = 491 and the flip button ends at 90 + 327 = 417, so x = 450 falls between
// them.
constexpr Vec2 OFF_THE_BOOKS{450, 380}; // left of slot 0, on no control

// A key going down, with no matching release. The keyboard test hands it to the tree once a
// control has the focus.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// The shelf's own rules with its lesson done; the new player's test plays the lesson.
struct Shelf : HeadlessChapter {
    // Set before any view opens. A test that wants the lesson has to clear it again before calling
    // at_shelf().
    Shelf() { lessons_done = true; }
    // The middle of slot `i`'s book.
    static Vec2 book(int slot) { return RainChapter::book_slot(slot).center(); }
    void at_shelf(const std::vector<const char*>& flags = SCORE) { open_view("shelf", flags); }
    // Found by its fixed beginning, since the digits after it change with the puzzle. Null when
    // the shelf shows no puzzle, so tests that read its text or position need the score first.
    Label* counter()
    {
        for (Label* l : all_of<Label>())
            if (l->text().rfind("连续接通 ", 0) == 0)
                return l;
        return nullptr;
    }
    // A solved shelf as the puzzle leaves it.
    void solved(const std::vector<const char*>& extra = {})
    {
        std::vector<const char*> flags = SCORE;
        // The flag itself is what marks the shelf solved, so it is set here by hand, with no swap
        // or turn played.
        flags.push_back("shelf");
        flags.insert(flags.end(), extra.begin(), extra.end());
        fresh(flags);
        // Order and turns are put in place to agree with the flag, then saved, and the view is
        // shown last so that it is built from the finished state.
        model().books = RainState::BOOK_ORDER;
        model().book_flips = SOLVED_FLIPS;
        model().save();
        rain().show("shelf");
    }
};

TEST_F(Shelf, BeforeTheScoreTheSpinesOnlySpeak)
{
    struct Case {
        std::vector<const char*> flags;
        const char* line;
        const char* button;
        const char* opens;
    };
    // Each case stops at an earlier or later point on the way to the score. The hint line, the
    // button's label and the view it opens all follow from the flags held.
    const Case cases[] = {
        {{"lifted"}, "先调查柜台下方的包裹。", "先看纸包", "room"},
        {{"lifted", "parcel"}, "先解开木盒谜题拿到钥匙。", "回到木盒", "box"},
        {{"lifted", "parcel", "melody", "box"}, "用刚才拿到的钥匙打开旧柜。", "去开旧柜", "cabinet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The case before ended in another view, so each one starts on a controller of its own.
        new_controller();
        at_shelf(c.flags);
        EXPECT_EQ(testing_support::guide_line(rain()), "书脊线条未连通，先从旧柜中获取谱纸线索");
        EXPECT_EQ(rain().report_text, c.line);
        Label* missing = label("还没找到对照用的谱纸");
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->position(), Vec2(95, 253));
        EXPECT_FLOAT_EQ(missing->font_size(), 24);
        EXPECT_EQ(all_of<Gesture>().size(), 0u) << "no gesture layer before the score";
        EXPECT_EQ(button("把选中的书翻面"), nullptr);
        EXPECT_EQ(counter(), nullptr);

        // Slots are 114 apart and 88 wide, which leaves gaps of 26: slot 0 covers x 491 to 579 and
        // slot 1 starts at 605. The tests of presses off the books count on these numbers.
        for (int slot = 0; slot < 5; ++slot) {
            ObjectHit* spine = spot("查看书脊" + std::to_string(slot));
            ASSERT_NE(spine, nullptr) << slot;
            EXPECT_EQ(spine->rect(), Rect2(491.0f + 114.0f * static_cast<float>(slot), 254, 88, 257));
            EXPECT_EQ(spine->kind, "inspect");
        }
        // Without the score a spine answers with a line and a log entry, and the order stays as it
        // was.
        press(spot("查看书脊3"));
        EXPECT_EQ(rain().report_text, "书脊上的线条需要排成连贯通路，先从旧柜中获取谱纸。");
        EXPECT_TRUE(logged("查看书脊3"));
        EXPECT_EQ(model().books, (Books{0, 1, 2, 3, 4}));
        EXPECT_EQ(rain().view, "shelf");

        ActionButton* way = button(c.button);
        ASSERT_NE(way, nullptr);
        EXPECT_EQ(way->rect(), Rect2(95, 324, 280, 48));
        // Comes last in the case because it leaves the shelf.
        press(way);
        EXPECT_EQ(rain().view, c.opens);
    }
}

TEST_F(Shelf, ThePuzzleWithTheScore)
{
    at_shelf();
    EXPECT_EQ(testing_support::guide_line(rain()), "点击两本书互换位置，选中可点击“翻面”，连通左右端点");
    Label* ends = label("谱纸只留下了两端");
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(ends->position(), Vec2(105, 202));
    EXPECT_FLOAT_EQ(ends->font_size(), 22);
    ASSERT_NE(counter(), nullptr);
    // The untouched order 0 to 4 with no book turned connects nothing.
    EXPECT_EQ(counter()->text(), "连续接通 0 / 5 段");
    EXPECT_EQ(counter()->position(), Vec2(107, 388));
    EXPECT_FLOAT_EQ(counter()->font_size(), 18);
    EXPECT_EQ(counter()->color(), ChapterDesign::ACCENT);
    ActionButton* flip = button("把选中的书翻面");
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->rect(), Rect2(90, 442, 327, 48));
    EXPECT_EQ(flip->treatment, "text");
    EXPECT_EQ(spot("拉开背板"), nullptr) << "the latch holds";
    EXPECT_EQ(spot("查看书脊0"), nullptr) << "the books are played on the gesture layer";
    EXPECT_EQ(all_of<Gesture>().size(), 1u);
    EXPECT_EQ(rain().report_text, "");
}

TEST_F(Shelf, TheFirstTapSelectsTheNextOnTheSameBookSwapsItWithItself)
{
    at_shelf();
    tap(book(2));
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().selected_book, 2);
    EXPECT_TRUE(logged("选中第 3 本书"));
    EXPECT_EQ(lessons, std::vector<std::string>{"select_book"});

    // Noted before the swap to show below that the page was built anew, even though no book
    // changed place.
    long long page = host->page_serial;
    // Still inside slot 2: its centre is (763, 382.5), so this lands at (773, 442.5), above the
    // bottom edge at 511. The whole book takes the tap, not just its middle.
    tap(book(2) + Vec2(10, 60));
    ASSERT_TRUE(rain().busy) << "a swap of the book with itself runs its motion";
    EXPECT_EQ(rain().motion, "books");
    EXPECT_EQ(rain().book_moves, (std::vector<int>{2, 2}));
    // Just short of the motion's length, so a shorter motion would fail here. settle() then runs
    // out the rest.
    seconds(0.5);
    EXPECT_TRUE(rain().busy) << "0.55 s";
    settle();
    EXPECT_EQ(rain().selected_book, -1);
    EXPECT_EQ(model().books, (Books{0, 1, 2, 3, 4}));
    // The log counts places from 1 but prints book numbers from 0, so slot 2 reads as the 3rd book
    // beside an order starting at 0.
    EXPECT_TRUE(logged("交换第 3、3 本书，当前顺序 [0, 1, 2, 3, 4]"));
    EXPECT_EQ(lessons, (std::vector<std::string>{"select_book", "swap_books"}));
    EXPECT_GT(host->page_serial, page);

    // Had the selection outlived the swap, this tap would have been a second swap.
    tap(book(0));
    EXPECT_EQ(rain().selected_book, 0);
    EXPECT_EQ(lessons.back(), "select_book") << "a first selection again";
}

TEST_F(Shelf, ATapOnAnotherBookSwapsWithTheSelection)
{
    at_shelf();
    tap(book(0));
    tap(book(4));
    settle();
    EXPECT_EQ(model().books, (Books{4, 1, 2, 3, 0}));
    // The swap writes the save on its own; the test never calls save().
    EXPECT_EQ(on_disk().books, (Books{4, 1, 2, 3, 0}));
    EXPECT_TRUE(logged("交换第 1、5 本书，当前顺序 [4, 1, 2, 3, 0]"));
    EXPECT_EQ(rain().selected_book, -1);
}

TEST_F(Shelf, ADragSwapsWhateverWasSelected)
{
    at_shelf();
    tap(book(0));
    ASSERT_EQ(rain().selected_book, 0);
    // The drag names both slots itself, 2 and 4, so the selected slot 0 takes no part and book 0
    // stays where it is. The release 90 below the centre, at y = 472.5, is still on the book.
    drag(book(2), book(4) + Vec2(0, 90));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().book_moves, (std::vector<int>{2, 4}));
    settle();
    EXPECT_EQ(model().books, (Books{0, 1, 4, 3, 2}));
    EXPECT_EQ(rain().selected_book, -1) << "the selection is cleared";
    EXPECT_TRUE(logged("交换第 3、5 本书，当前顺序 [0, 1, 4, 3, 2]"));
    // One selection only, from the tap: the press that begins a drag does not report one.
    EXPECT_EQ(lessons, (std::vector<std::string>{"select_book", "swap_books"}));
}

TEST_F(Shelf, PressesAndReleasesOffTheBooksDoNothing)
{
    struct Case {
        const char* what;
        Vec2 from, to;
    };
    // Both ends have to be on a book. x = 600 lies in the gap between 579 and 605, and y = 253 is
    // one above the books' top edge at 254, over the middle of slot 0.
    const Case cases[] = {
        {"a release off every book", book(1), OFF_THE_BOOKS},
        {"a release in the gap between two books", book(1), Vec2(600, 380)},
        {"a press off every book", OFF_THE_BOOKS, book(1)},
        {"a press just above a book", Vec2(535, 253), book(3)},
        {"a tap off the books", OFF_THE_BOOKS, OFF_THE_BOOKS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        at_shelf();
        // Taken once the shelf is open, so lines logged on the way there do not count.
        std::size_t log_before = model().event_log.size();
        // With both points equal this is a plain tap, as in the last case.
        drag(c.from, c.to);
        EXPECT_FALSE(rain().busy);
        EXPECT_EQ(rain().selected_book, -1);
        EXPECT_EQ(model().books, (Books{0, 1, 2, 3, 4}));
        EXPECT_EQ(model().event_log.size(), log_before);
        EXPECT_TRUE(lessons.empty());
    }
}

TEST_F(Shelf, SlotsThatNameNoBookAreIgnored)
{
    at_shelf();
    std::size_t log_before = model().event_log.size();
    // One below the first slot, one past the last, and one far outside. The calls go straight to
    // the chapter, since no pointer position could name such a slot, and the bad slot is tried as
    // either half of a swap.
    for (int outside : {-1, 5, 42}) {
        rain().select_book(outside);
        rain().swap_books(0, outside);
        rain().swap_books(outside, 1);
    }
    EXPECT_FALSE(rain().busy);
    EXPECT_TRUE(rain().book_moves.empty());
    EXPECT_EQ(rain().selected_book, -1);
    EXPECT_EQ(model().event_log.size(), log_before) << "no line names a missing book";
    // The first call is valid and sets the selection; the second must neither start a swap nor
    // drop it.
    rain().select_book(1);
    rain().select_book(7);
    EXPECT_FALSE(rain().busy) << "a selection is not swapped with a missing book";
    EXPECT_EQ(rain().selected_book, 1);
}

TEST_F(Shelf, TheFlipButtonTurnsTheSelectedBook)
{
    at_shelf();
    // With nothing selected the button only answers with a hint and no motion starts.
    press(button("把选中的书翻面"));
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().report_text, "先点一本书，看看它的两端");
    EXPECT_EQ(model().book_flips, Flips{});

    tap(book(3));
    press(button("把选中的书翻面"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "book_flip");
    // A little under the motion's length, as with the swap.
    seconds(0.3);
    EXPECT_TRUE(rain().busy) << "0.36 s";
    settle();
    EXPECT_EQ(model().book_flips, (Flips{false, false, false, true, false}));
    EXPECT_EQ(on_disk().book_flips, model().book_flips);
    EXPECT_TRUE(logged("第 4 本书翻面"));
    // A turn clears the selection just as a swap does, so turning a second book takes a new tap
    // first.
    EXPECT_EQ(rain().selected_book, -1);
    EXPECT_EQ(lessons, (std::vector<std::string>{"select_book", "flip_book"}));
}

TEST_F(Shelf, TheSolvedShelfIsFrozenAndItsBackboardPullsTwice)
{
    solved();
    EXPECT_EQ(testing_support::guide_line(rain()), "线条已连通，点击右侧卡扣拉开背板");
    EXPECT_EQ(rain().report_text, "书脊线条已接通，点击右侧卡扣拉开背板。");
    EXPECT_EQ(counter()->text(), "连续接通 5 / 5 段");
    EXPECT_EQ(button("把选中的书翻面"), nullptr);
    std::size_t log_before = model().event_log.size();
    // Tries both ways in, real pointer input and direct calls, because the frozen shelf has to
    // refuse each. The unchanged log shows that nothing was even recorded.
    tap(book(1));
    drag(book(0), book(4));
    rain().select_book(2);
    rain().swap_books(0, 1);
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().selected_book, -1);
    EXPECT_EQ(model().books, RainState::BOOK_ORDER);
    EXPECT_EQ(model().event_log.size(), log_before);

    ObjectHit* board = spot("拉开背板");
    ASSERT_NE(board, nullptr);
    // Starts at x = 1080, to the right of slot 4, which ends at 1035.
    EXPECT_EQ(board->rect(), Rect2(1080, 250, 47, 262));
    EXPECT_EQ(board->hint_caption, "拉开背板");
    press(board);
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "shelf");
    seconds(1.1);
    EXPECT_TRUE(rain().busy) << "1.15 s";
    settle();
    EXPECT_TRUE(model().has("second"));
    EXPECT_TRUE(on_disk().has("second"));
    EXPECT_EQ(rain().view, "repair");
    EXPECT_EQ(rain().report_text, "书籍是中空的，夹层里放着第二张唱片。");
    EXPECT_TRUE(logged("拉开背板"));

    // Once "second" is held the same shelf offers a different control in place of the backboard.
    // Pressing it plays the motion again and ends at the bench with the same line.
    rain().show("shelf");
    EXPECT_EQ(spot("拉开背板"), nullptr);
    ObjectHit* again = spot("查看第二张");
    ASSERT_NE(again, nullptr);
    press(again);
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "shelf") << "the same motion";
    settle();
    EXPECT_EQ(rain().view, "repair");
    EXPECT_EQ(rain().report_text, "书籍是中空的，夹层里放着第二张唱片。");
}

TEST_F(Shelf, ButtonsAndTheBackboardByKeyboard)
{
    at_shelf();
    tap(book(1));
    // Focus and Enter stand in for the pointer here; the book itself is still picked by a tap.
    button("把选中的书翻面")->grab_focus();
    tree.handle_input(key(Key::Enter));
    settle();
    EXPECT_EQ(model().book_flips, (Flips{false, true, false, false, false}));

    new_controller();
    solved();
    spot("拉开背板")->grab_focus();
    tree.handle_input(key(Key::Enter));
    settle();
    EXPECT_EQ(rain().view, "repair");
    EXPECT_TRUE(model().has("second"));
}

TEST_F(Shelf, ANewPlayerSolvesTheShelfByTapsDragsAndTwoTurns)
{
    // From a save with the score.
    fresh(SCORE);
    // Saved before the new controller is made, so that there is a save to start from.
    model().save();
    new_controller();
    ASSERT_TRUE(rain().start(false));
    rain().show("shelf");
    // [0, 1, 2, 3, 4] to [2, 0, 4, 1, 3]: two drags and two pairs of taps.
    drag(book(0), book(2));
    settle(); // [2, 1, 0, 3, 4]
    tap(book(1));
    tap(book(2));
    settle(); // [2, 0, 1, 3, 4]
    drag(book(2), book(4));
    settle(); // [2, 0, 4, 3, 1]
    tap(book(3));
    tap(book(4));
    settle(); // [2, 0, 4, 1, 3]
    // Position alone is not enough: the count depends on which way each book faces too, and here
    // books 0 and 3 still face the wrong way.
    EXPECT_EQ(counter()->text(), "连续接通 1 / 5 段") << "in order, but no book turned";
    // These slots now hold books 0 and 3. The selection is lost after each turn, so the loop taps
    // again before pressing the button.
    for (int slot : {1, 4}) {
        tap(book(slot));
        press(button("把选中的书翻面"));
        settle();
    }
    EXPECT_TRUE(model().has("shelf"));
    EXPECT_EQ(rain().report_text, "书脊线条已接通，点击右侧卡扣拉开背板。");
    // Read back from the save, not the model, to prove that order, turns and flag were all written
    // without a save() call in the solving.
    RainState saved = on_disk();
    EXPECT_EQ(saved.books, (Books{2, 0, 4, 1, 3}));
    EXPECT_EQ(saved.book_flips, SOLVED_FLIPS);
    EXPECT_TRUE(saved.has("shelf"));
    EXPECT_TRUE(logged("交换第 4、5 本书，当前顺序 [2, 0, 4, 1, 3]"));

    press(spot("拉开背板"));
    settle();
    EXPECT_TRUE(on_disk().has("second"));
    EXPECT_EQ(rain().view, "repair");
    EXPECT_NE(spot("拿起清理工具"), nullptr) << "the bench opens";
}

TEST_F(Shelf, TheBooksLessonFollowsTheRealTapsSwapAndTurn)
{
    // The shelf's first visit with the score: the lesson's cards follow the player's taps.
    lessons_done = false;
    // Opened after the flag is cleared, since the constructor had marked the lessons done.
    at_shelf();
    frames(1);
    EXPECT_EQ(card(), "选中书本");
    // Pressed too early, with no book selected: the card stays, and no "flip_book" shows up in the
    // list checked at the end.
    press(button("把选中的书翻面"));
    frames(1);
    EXPECT_EQ(card(), "选中书本") << "the turn waits for its step";
    tap(book(0));
    frames(1);
    EXPECT_EQ(rain().selected_book, 0);
    EXPECT_EQ(card(), "互换位置");
    tap(book(1));
    settle();
    frames(1);
    EXPECT_EQ(model().books, (Books{1, 0, 2, 3, 4}));
    EXPECT_EQ(card(), "书本翻面");
    // The swap cleared the selection, so the turn needs another tap. That is why "select_book"
    // appears twice in the list below.
    tap(book(3));
    press(button("把选中的书翻面"));
    settle();
    frames(1);
    EXPECT_EQ(card(), "") << "the lesson is done";
    EXPECT_NE(model().book_flips, Flips{}) << "the book turned";
    EXPECT_EQ(on_disk().tutorial("books"), 3);
    EXPECT_EQ(lessons, (std::vector<std::string>{"select_book", "swap_books", "select_book", "flip_book"}));
    // Opens the view again to check that the finished lesson does not restart.
    rain().show("shelf");
    frames(1);
    EXPECT_EQ(card(), "") << "a finished lesson stays closed";
}

TEST_F(Shelf, AFingerSelectsAndSwapsAsTheMouseDoes)
{
    at_shelf();
    finger(InputKind::ScreenTouch, book(1), true);
    finger(InputKind::ScreenTouch, book(1), false);
    EXPECT_EQ(rain().selected_book, 1);
    finger(InputKind::ScreenTouch, book(3), true);
    // Lands at x = 937, in the gap between slot 3, ending at 921, and slot 4, starting at 947.
    // Passing over no book does not break off the drag; only where the finger goes down and comes
    // up matters.
    finger(InputKind::ScreenDrag, book(3) + Vec2(60, 0), true);
    finger(InputKind::ScreenDrag, book(4), true);
    finger(InputKind::ScreenTouch, book(4), false);
    settle();
    // Slots 3 and 4 changed places, while slot 1, selected by the first touch, was left alone.
    EXPECT_EQ(model().books, (Books{0, 1, 2, 4, 3}));
    EXPECT_EQ(rain().selected_book, -1);
}

TEST_F(Shelf, TheBenchBeforeTheSecondRecordShowsTheShelfBuiltOnce)
{
    fresh(SCORE);
    rain().show("cabinet");
    // Counted from the cabinet, so that only the pages built by the next call are measured.
    long long page = host->page_serial;
    // The second record is not held, so asking for the bench ends at the shelf.
    rain().show("repair");
    frames(2);
    EXPECT_EQ(rain().view, "shelf");
    EXPECT_EQ(host->page, "rain_shelf");
    EXPECT_EQ(model().view, "shelf");
    EXPECT_EQ(host->page_serial, page + 2) << "the bench, then the shelf";
    // Controls left over from the bench, or a shelf built twice, would make these counts two.
    EXPECT_EQ(all_of<ActionButton>("返回柜台").size(), 1u) << "one bottom bar";
    EXPECT_EQ(all_of<ActionButton>("返回").size(), 1u);
    EXPECT_EQ(all_of<RewindControls>().size(), 1u) << "one toolbar";
    EXPECT_EQ(all_of<Gesture>().size(), 1u) << "the shelf's layer only";
    EXPECT_EQ(all_of<Label>("接起来的纹路").size(), 0u);
    EXPECT_EQ(all_of<Label>("书脊上的断线").size(), 1u);
    EXPECT_EQ(all_of<Label>("谱纸只留下了两端").size(), 1u);
    EXPECT_EQ(spot("拿起清理工具"), nullptr);
    // The shelf took the bench's place: one step back is the cabinet.
    rain().back();
    EXPECT_EQ(rain().view, "cabinet");
}

} // namespace
} // namespace qm
