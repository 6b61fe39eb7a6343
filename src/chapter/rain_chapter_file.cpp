// RainChapter: the filing view's input from the gesture layer: the record dragged into
// its sleeve.
#include "chapter/rain_chapter.h"

namespace qm {

// Stand-in until the filing view is built: a release on it does nothing.
void RainChapter::file_gesture(Vec2, Vec2, int) {}

} // namespace qm
