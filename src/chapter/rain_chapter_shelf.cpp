// RainChapter: the book shelf's input from the gesture layer: the slot under the pointer
// and a release that selects or swaps books.
#include "chapter/rain_chapter.h"

namespace qm {

// Stand-in until the shelf is built: no slot lies anywhere.
int RainChapter::book_at(Vec2) const { return -1; }

// Stand-in until the shelf is built: a release on the shelf does nothing.
void RainChapter::shelf_gesture(Vec2, Vec2, int) {}

} // namespace qm
