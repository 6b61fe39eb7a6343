// Takes a chapter that shows its opening film on to the room the way a player who skips the
// film does: the skip pressed twice, then frames stepped (`step()` runs one) until the
// handoff has shown the room.
#pragma once

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"

#include <gtest/gtest.h>

namespace qm::testing_support {

template <class Step>
void pass_opening(RainChapter& rain, Step step)
{
    auto* film = dynamic_cast<OpeningSequence*>(rain.opening.get());
    ASSERT_NE(film, nullptr) << "the opening film shows";
    film->request_skip();
    film->request_skip();
    for (int frame = 0; frame < 600 && rain.view != "room"; ++frame)
        step();
    ASSERT_EQ(rain.view, "room");
    step();
}

} // namespace qm::testing_support
