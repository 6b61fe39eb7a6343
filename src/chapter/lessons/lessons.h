// Lessons: where the controller sends the chapter's lesson events (through `teach`). A
// stand-in: it holds no lessons and ignores every event.
#pragma once

#include <string>

namespace qm {

class RainChapter;

class Lessons {
public:
    // Takes a lesson event; ignored.
    static void event(RainChapter& /*chapter*/, const std::string& /*value*/) {}
};

} // namespace qm
