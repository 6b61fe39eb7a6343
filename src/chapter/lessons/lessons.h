// Lessons: the table of the chapter's interactive lessons. A stand-in that ignores every
// lesson event until the lesson table is built; the controller sends them through `teach`.
#pragma once

#include <string>

namespace qm {

class RainChapter;

class Lessons {
public:
    // Advances the current lesson on its expected event (nothing yet).
    static void event(RainChapter& /*chapter*/, const std::string& /*value*/) {}
};

} // namespace qm
