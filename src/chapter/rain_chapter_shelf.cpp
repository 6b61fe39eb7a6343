// RainChapter: the book shelf. Before the score the spines only point the player to the
// cabinet; with it the books are selected and swapped by taps and drags on the gesture
// layer and turned by the flip button until their lines run from end to end, and the
// backboard then gives way to the second record.
#include "chapter/rain_chapter.h"

#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <string>

namespace qm {

namespace {

constexpr const char* SHELF_VIEW = "shelf";
constexpr int SLOTS = RainState::BOOK_SLOTS;

bool is_slot(int slot) { return slot >= 0 && slot < SLOTS; }

void set_objective(RainChapter& c, const char* line)
{
    if (Label* g = c.guide.get())
        g->set_text(line);
}

// The order of book ids as the log writes it: "[2, 0, 4, 1, 3]".
std::string order_line(const std::array<int, 5>& books)
{
    std::string line = "[";
    for (std::size_t i = 0; i < books.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += std::to_string(books[i]);
    }
    return line + "]";
}

std::string slot_number(int slot) { return std::to_string(slot + 1); }

} // namespace

Rect2 RainChapter::book_slot(int slot) { return RainGeometry::book_slot(slot); }

int RainChapter::book_at(Vec2 p) const
{
    for (int slot = 0; slot < SLOTS; ++slot)
        if (book_slot(slot).contains(p))
            return slot;
    return -1;
}

// ---- the gesture layer's release on the shelf ------------------------------------------------

void RainChapter::shelf_gesture(Vec2, Vec2 to, int item)
{
    int target = book_at(to);
    if (item < 0 || target < 0)
        return;
    if (target != item)
        swap_books(item, target);
    else
        select_book(item);
}

// ---- the view -----------------------------------------------------------------------------------

void RainChapter::shelf_ui()
{
    if (!model.has("score")) {
        shelf_before_score();
        return;
    }
    bool solved = model.has("shelf");
    label("谱纸只留下了两端", 105, 202, 320, 22);
    set_objective(*this,
                  solved ? "线条已连通，点击右侧卡扣拉开背板" : "点击两本书互换位置，选中可点击“翻面”，连通左右端点");
    if (!solved)
        add_book_flip();
    label("连续接通 " + std::to_string(model.connected_books()) + " / 5 段", 107, 388, 320, 18, ChapterDesign::ACCENT);
    if (!solved)
        return;

    // The latch gives way; pulled again later, the board shows the same hollow book.
    rect_hot(model.has("second") ? "查看第二张" : "拉开背板", RainGeometry::SHELF_LATCH, [this] {
        perform(
            "shelf",
            [this] {
                model.take_second();
                show("repair");
                speak("书籍是中空的，夹层里放着第二张唱片。");
            },
            SHELF_S);
    });
    speak("书脊线条已接通，点击右侧卡扣拉开背板。");
}

void RainChapter::shelf_before_score()
{
    set_objective(*this, "书脊线条未连通，先从旧柜中获取谱纸线索");
    if (model.has("box"))
        speak("用刚才拿到的钥匙打开旧柜。");
    else if (model.has("parcel"))
        speak("先解开木盒谜题拿到钥匙。");
    else
        speak("先调查柜台下方的包裹。");

    label("还没找到对照用的谱纸", 95, 253, 360, 24);
    if (model.has("box"))
        button("去开旧柜", 95, 324, 280, [this] { show("cabinet"); });
    else if (model.has("parcel"))
        button("回到木盒", 95, 324, 280, [this] { show("box"); });
    else
        button("先看纸包", 95, 324, 280, [this] { show("room"); });

    for (int slot = 0; slot < SLOTS; ++slot)
        rect_hot("查看书脊" + std::to_string(slot), book_slot(slot),
                 [this] { speak("书脊上的线条需要排成连贯通路，先从旧柜中获取谱纸。"); });
}

void RainChapter::add_book_flip()
{
    button("把选中的书翻面", 90, 442, 327, [this] {
        if (!is_slot(selected_book)) {
            speak("先点一本书，看看它的两端");
            return;
        }
        int slot = selected_book;
        perform(
            "book_flip",
            [this, slot] {
                teach("flip_book");
                model.flip_book(slot);
                track_action("第 " + slot_number(slot) + " 本书翻面");
                selected_book = -1;
                show(SHELF_VIEW);
            },
            BOOK_FLIP_S);
    });
}

// ---- selecting and swapping ----------------------------------------------------------------------

void RainChapter::select_book(int index)
{
    if (busy || !model.has("score") || model.has("shelf") || !is_slot(index))
        return;
    if (is_slot(selected_book)) {
        // Tapping the selected book again swaps it with itself: the selection clears.
        swap_books(selected_book, index);
        return;
    }
    teach("select_book");
    selected_book = index;
    track_action("选中第 " + slot_number(index) + " 本书");
    show(SHELF_VIEW);
}

void RainChapter::swap_books(int a, int b)
{
    if (busy || !model.has("score") || model.has("shelf") || !is_slot(a) || !is_slot(b))
        return;
    // The painter moves the two books while the swap runs.
    book_moves = {a, b};
    perform(
        "books",
        [this, a, b] {
            teach("swap_books");
            model.swap_books(a, b);
            track_action("交换第 " + slot_number(a) + "、" + slot_number(b) + " 本书，当前顺序 " +
                         order_line(model.books));
            selected_book = -1;
            show(SHELF_VIEW);
        },
        BOOKS_S);
}

} // namespace qm
