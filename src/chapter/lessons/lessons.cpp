// Lessons: the lesson of the moment, the steps with the scraping arrow, progress raised to
// the puzzle's, and the advance on a lesson event.
#include "chapter/lessons/lessons.h"

#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

// The record base's centre and the scraping arrow's place along a seam (design units).
constexpr Vec2 RECORD_CENTER{420, 389};
// Both are distances along the seam's direction, so the arrow runs from 104 - 52 = 52 to 104 + 52
// = 156 units out from the record's centre.
constexpr float ARROW_MIDDLE = 104.0f;
constexpr float ARROW_HALF = 52.0f;

// The two repair lessons follow each other in one view: "clean" until the state has "loosened",
// then "assemble" until "repaired".
std::string lesson_of_repair(const RainState& m)
{
    if (!m.has("second") || m.has("repaired"))
        return {};
    return m.has("loosened") ? "assemble" : "clean";
}

// Record 1 takes precedence, so "listen" is the answer while it is selected, even when the state
// would also allow "sync".
std::string lesson_of_player(const RainChapter& c)
{
    const RainState& m = c.model;
    if (!m.has("parcel"))
        return {};
    if (c.selected_record == 1)
        return "listen";
    return m.has("repaired") && !m.has("joined") ? "sync" : "";
}

std::string lesson_of_memory(const RainState& m)
{
    if (!m.has("joined") || m.has("memory_exchange"))
        return {};
    return m.has("door") ? "door" : "steps";
}

// The arrow along the first seam still sealed (seam 0 when all are clean).
void aim_scrape_arrow(LessonStep& step, const RainState& m)
{
    // Seam 0 points straight up and each further seam adds 60 degrees. For seam 0 the arrow's
    // middle is (420, 285), and it runs from (420, 337) up to (420, 233).
    auto dirty = std::find(m.clean_seams.begin(), m.clean_seams.end(), false);
    int seam = dirty == m.clean_seams.end() ? 0 : static_cast<int>(dirty - m.clean_seams.begin());
    float angle = static_cast<float>((-90.0 + 60.0 * seam) * std::numbers::pi / 180.0);
    Vec2 d = Vec2::from_angle(angle);
    Vec2 c = RECORD_CENTER + d * ARROW_MIDDLE;
    step.has_arrow = true;
    step.arrow_from = c - d * ARROW_HALF;
    step.arrow_to = c + d * ARROW_HALF;
}

} // namespace

// A view yields at most one lesson, mostly gated by what the state already has. "photo" and
// "ending" have no such gate: their lessons keep their key for as long as the view is open, and
// end only through stored progress.
std::string Lessons::key(const RainChapter& chapter)
{
    const RainState& m = chapter.model;
    const std::string& v = chapter.view;
    if (v == "room")
        return m.has("lifted") ? "" : "explore";
    if (v == "parcel")
        return m.has("parcel") ? "" : "parcel";
    if (v == "photo")
        return "photo";
    if (v == "box")
        return m.has("parcel") && !m.has("box") ? "melody" : "";
    if (v == "cabinet")
        return m.has("box") && !m.has("score") ? "cabinet" : "";
    if (v == "shelf")
        return m.has("score") && !m.has("shelf") ? "books" : "";
    if (v == "repair")
        return lesson_of_repair(m);
    if (v == "player")
        return lesson_of_player(chapter);
    if (v == "memory")
        return lesson_of_memory(m);
    if (v == "bell")
        return m.has("returned") && !m.has("tag") ? "bell" : "";
    if (v == "file")
        return m.has("tag") && !m.has("filed") ? "archive" : "";
    if (v == "ending")
        return "tag";
    return {};
}

LessonStep Lessons::step(std::string title, std::string copy, std::string event, std::vector<Rect2> boxes,
                         std::string icon, std::string aside)
{
    LessonStep s;
    s.title = std::move(title);
    s.copy = std::move(copy);
    s.event = std::move(event);
    s.boxes = std::move(boxes);
    s.icon = std::move(icon);
    s.aside = std::move(aside);
    return s;
}

std::vector<LessonStep> Lessons::lessons(const std::string& id, const RainChapter& chapter)
{
    // A copy, because the arrow is written into the steps and the shared table must stay as it is.
    std::vector<LessonStep> steps = table(id);
    for (LessonStep& s : steps)
        if (s.icon == "scrape")
            aim_scrape_arrow(s, chapter.model);
    return steps;
}

int Lessons::progress(const RainChapter& chapter, const std::string& id)
{
    // A negative value from the model means nothing is stored, and this turns it into step 0. Use
    // stored() where the difference matters.
    return std::max(chapter.model.tutorial(id), 0);
}

bool Lessons::stored(const RainChapter& chapter, const std::string& id) { return chapter.model.tutorial(id) >= 0; }

void Lessons::store(RainChapter& chapter, const std::string& id, int value) { chapter.model.set_tutorial(id, value); }

void Lessons::reconcile(RainChapter& chapter, const std::string& id)
{
    if (id.empty())
        return;
    int index = progress(chapter, id);
    if (index == SKIPPED)
        return;
    const RainState& m = chapter.model;
    if (id == "parcel") {
        // Taking the larger value means progress is never lowered: a stored 0 with parcel_step 2
        // opens the lesson at its third step, and a stored 2 with parcel_step 1 stays at 2.
        index = std::max(index, m.parcel_step);
    } else if (id == "clean") {
        // With the tool in hand, or a seam already clean, the lesson stands at its second
        // step; only the stroke's "scrape" finishes it.
        bool any_clean = std::find(m.clean_seams.begin(), m.clean_seams.end(), true) != m.clean_seams.end();
        if (chapter.cleaning || any_clean)
            index = std::max(index, 1);
    } else if (id == "sync") {
        // The steps are heard in order, so "low" alone gives 1 and both give 2, while "high"
        // without "low" leaves the progress as it was.
        if (m.has("low"))
            index = std::max(index, m.has("high") ? 2 : 1);
    } else if (id == "tag") {
        // This lesson has a single step, so 1 marks it finished; the same holds for "listen"
        // below.
        if (m.has("next_hint"))
            index = std::max(index, 1);
    } else if (id == "listen") {
        if (m.has("melody"))
            index = std::max(index, 1);
    }
    store(chapter, id, index);
}

void Lessons::event(RainChapter& chapter, const std::string& value)
{
    // While an earlier step is being reviewed, actions do not count. With no overlay mounted the
    // cast gives null and the event still advances the lesson.
    if (auto* overlay = dynamic_cast<PuzzleTutorial*>(chapter.tutorial.get()); overlay && overlay->review_index >= 0)
        return;
    std::string id = key(chapter);
    if (id.empty())
        return;
    std::vector<LessonStep> steps = lessons(id, chapter);
    int index = progress(chapter, id);
    // The size test covers finished and skipped lessons alike (99 is beyond any table) and must
    // come first, as it guards the index into steps.
    if (index >= static_cast<int>(steps.size()) || steps[static_cast<std::size_t>(index)].event != value)
        return;
    store(chapter, id, index + 1);
    chapter.model.save();
    // The card follows at the next idle moment; a view change meanwhile mounts a fresh one.
    Handle<Control> weak = chapter.tutorial;
    // The callback holds a handle and not a pointer, and looks the overlay up when it runs, by
    // which time it may be gone.
    chapter.call_deferred([weak] {
        if (auto* overlay = dynamic_cast<PuzzleTutorial*>(weak.get()))
            overlay->refresh();
    });
}

} // namespace qm
