// RainChapter: the repair bench's input from the gesture layer: glue strokes, the record
// pieces under the pointer and the pieces' drag.
#include "chapter/rain_chapter.h"

namespace qm {

// Stand-in until the bench is built: a stroke scrapes nothing.
void RainChapter::scrape_glue(Vec2, Vec2) {}

// Stand-in until the bench is built: no tray piece lies anywhere.
int RainChapter::piece_at(Vec2) const { return -1; }

// Stand-in until the bench is built: a press picks no piece.
int RainChapter::begin_piece_drag(Vec2) { return -1; }

// Stand-in until the bench is built: a release on the bench does nothing.
void RainChapter::repair_gesture(Vec2, Vec2, int) {}

} // namespace qm
