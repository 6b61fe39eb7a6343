// The book shelf's rules: books swapped and turned until their spine lines run from the left
// end to the right end, and the backboard that then gives way to the second record.
#include "models/chapter/rain_state.h"

#include <utility>

namespace qm {

namespace {

constexpr const char* SHELF_NOTE =
    "五本书的书脊线条从左端一路接到右端，连成了谱纸上的那条线，书架背板的卡扣不再卡着了。";
constexpr const char* SECOND_NOTE =
    "薄薄的背板后面藏着一本中空的书，夹层里放着第二张唱片，深色和浅色的碎片被旧胶粘在了一起。";

bool is_slot(int slot) { return slot >= 0 && slot < RainState::BOOK_SLOTS; }

} // namespace

bool RainState::swap_books(int a, int b)
{
    if (!has("score") || has("shelf") || !is_slot(a) || !is_slot(b))
        return false;
    std::swap(books[static_cast<std::size_t>(a)], books[static_cast<std::size_t>(b)]);
    // Solving marks the flag, which saves everything.
    if (!check_shelf())
        save();
    return has("shelf");
}

bool RainState::flip_book(int slot)
{
    if (!has("score") || has("shelf") || !is_slot(slot))
        return false;
    int id = books[static_cast<std::size_t>(slot)];
    if (!is_slot(id))
        return false;
    book_flips[static_cast<std::size_t>(id)] = !book_flips[static_cast<std::size_t>(id)];
    if (!check_shelf())
        save();
    return has("shelf");
}

std::array<int, 2> RainState::book_ports(int id) const
{
    if (!is_slot(id))
        return {-1, -1};
    std::array<int, 2> ports = BOOK_PORTS[static_cast<std::size_t>(id)];
    if (book_flips[static_cast<std::size_t>(id)])
        std::swap(ports[0], ports[1]);
    return ports;
}

int RainState::connected_books() const
{
    int height = PATH_START;
    int count = 0;
    for (int id : books) {
        std::array<int, 2> ports = book_ports(id);
        if (ports[0] != height)
            break;
        height = ports[1];
        ++count;
    }
    return count;
}

bool RainState::check_shelf()
{
    if (connected_books() == BOOK_SLOTS && book_ports(books.back())[1] == PATH_END)
        mark("shelf", SHELF_NOTE);
    return has("shelf");
}

bool RainState::take_second()
{
    if (!has("shelf"))
        return false;
    mark("second", SECOND_NOTE);
    return true;
}

} // namespace qm
