// OverloadChapter: the screen of the chapter view "overload", built on the climax screen. A
// stand-in: the climax screen's empty page under its own name.
#pragma once

#include "chapter/screens/memory_climax.h"

namespace qm {

class OverloadChapter : public MemoryClimax {
public:
    OverloadChapter() { set_name("OverloadChapter"); }

    void stop_audio() override {}
};

} // namespace qm
