// For the tests of a view's own rules: every lesson of the chapter marked done, so no lesson
// card dims the view, logs its hint or holds back what the test presses, and the guide line
// as the view set it, without the line breaks the guide card wraps it with; for the tests
// that play a lesson, the title of the card shown. Tests of a new
// player's first encounter leave the lessons alone and play them as a player would.
#pragma once

#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "engine/widgets/label.h"

#include <string>

namespace qm::testing_support {

// Stores every lesson at its step count, as a player who finished them all has it. The
// lesson card mounts one idle moment after a view is shown, so call this before: right
// after `start`, or at least before the frame that follows the view's `show`.
inline void finish_lessons(RainChapter& chapter)
{
    for (const char* id : Lessons::IDS)
        chapter.model.set_tutorial(id, static_cast<int>(Lessons::lessons(id, chapter).size()));
}

// The title of the lesson card on screen, empty when none is shown.
inline std::string lesson_card(const RainChapter& chapter)
{
    auto* overlay = dynamic_cast<PuzzleTutorial*>(chapter.tutorial.get());
    return overlay && overlay->active ? overlay->current.title : "";
}

// The guide line's text without the guide card's line breaks (empty without a guide).
inline std::string guide_line(const RainChapter& chapter)
{
    const Label* guide = chapter.guide.get();
    if (!guide)
        return {};
    std::string text = guide->text();
    std::erase(text, '\n');
    return text;
}

} // namespace qm::testing_support
