// Lessons: the chapter's fifteen lessons that teach each interaction once, in place. Which
// lesson belongs to the view and progress of the moment (`key`), the steps of a lesson,
// raising stored progress to puzzle progress made without the lesson (`reconcile`), and
// advancing a lesson on the event the controller reports through `teach` (`event`).
// Progress lives in the chapter model's `tutorials` map and is saved with the chapter.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>
#include <string>
#include <vector>

namespace qm {

class RainChapter;

// One step of a lesson: its card, the event that completes it, its symbol and arrow, and
// the spotlight holes (lit and open to input), design units.
struct LessonStep {
    std::string title;
    std::string copy; // the one-sentence instruction
    std::string event;
    std::vector<Rect2> boxes;
    // "tap", "right", "down", "up", "inspect", "flip", "undo", "swap", "rotate", "scrape",
    // "listen" or "shift": the card's symbol and the hint arrow.
    std::string icon = "tap";
    std::string aside; // a second, quieter line
    // Only the scraping step: an arrow along the seam to clean, from the inside outward.
    bool has_arrow = false;
    Vec2 arrow_from;
    Vec2 arrow_to;
};

class Lessons {
public:
    // Progress values: the index of the next step, the step count when done, SKIPPED.
    static constexpr int SKIPPED = 99;
    // Set once the first card with worded buttons was shown.
    static constexpr const char* WORDS_KEY = "_words";
    // Every lesson id, in the order the chapter meets them.
    static const std::array<const char*, 15> IDS;

    // The lesson of the controller's view and state, or empty.
    static std::string key(const RainChapter& chapter);
    static LessonStep step(std::string title, std::string copy, std::string event, std::vector<Rect2> boxes,
                           std::string icon = "tap", std::string aside = "");
    // The steps of lesson `id` (none for any other id); the scraping arrow follows the model.
    static std::vector<LessonStep> lessons(const std::string& id, const RainChapter& chapter);
    // Raises the stored progress of `id` to the puzzle's own progress; stores it even when
    // unchanged (the caller saves). An empty id or a skipped lesson is left alone.
    static void reconcile(RainChapter& chapter, const std::string& id);
    // Advances the lesson of the moment when `value` is the event its current step expects,
    // saves, and has the mounted overlay refresh at the next idle moment.
    static void event(RainChapter& chapter, const std::string& value);

    // The stored progress of `id`, 0 when none is stored.
    static int progress(const RainChapter& chapter, const std::string& id);
    // Stores progress (kept for the run when the save has no room for it); does not save.
    static void store(RainChapter& chapter, const std::string& id, int value);
    // Whether any progress is stored under `id`.
    static bool stored(const RainChapter& chapter, const std::string& id);

    // Texts the overlay puts in place of the table's (lesson_tables.cpp): the scraping step
    // while the tool lies on the bench, and the narrow assembly card's three steps.
    static const char* const CLEAN_WITHOUT_TOOL;
    struct ShortCard {
        const char* copy;
        const char* aside;
    };
    static const std::array<ShortCard, 3> ASSEMBLE_SHORT;

private:
    // The table's steps of `id` as written (empty for any other id).
    static const std::vector<LessonStep>& table(const std::string& id);
};

} // namespace qm
