// TutorialQa: the fifteen lesson fixtures and the lesson walk's steps.
#include "walkthrough/tutorial_qa.h"

#include "chapter/lessons/icon.h"
#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "models/late/climax.h"
#include "services/preferences.h"
#include "walkthrough/walk_driver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qm {
namespace {

// 4:3, 19.5:9 and 16:9, taken in this order. The last one stays in force for the reduced motion
// part.
constexpr std::array<std::array<int, 2>, 3> ASPECTS = {{{1440, 1080}, {2340, 1080}, {1920, 1080}}};

// The room's cabinet, outside the first lesson's hole.
constexpr Vec2 CABINET_PRESS{450, 405};
// The parcel's three pulls: the cord end to the right, the ring down, the top sheet up.
constexpr Vec2 CORD_FROM{642, 357};
// Level pull, 104 units to the right.
constexpr Vec2 CORD_TO{746, 357};
constexpr Vec2 RING_FROM{610, 343};
// Straight down, 107 units.
constexpr Vec2 RING_TO{610, 450};
constexpr Vec2 SHEET_FROM{500, 244};
// Straight up, 108 units; smaller y is higher on the screen.
constexpr Vec2 SHEET_TO{500, 136};
// On the bench: the tool's place, and one stroke outward along seam 0.
constexpr Vec2 TOOL_PLACE{900, 460};
constexpr Vec2 SEAM_FROM{420, 341};
// 102 units straight up from the start of the stroke.
constexpr Vec2 SEAM_TO{420, 239};

// `text` is a printf format and must hold one %s followed by one %d, in that order. "lesson-%s-%d"
// with "parcel" and 2 gives "lesson-parcel-2"; results over 255 characters are cut.
std::string indexed(const char* text, const std::string& lesson, int index)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, text, lesson.c_str(), index);
    return buffer;
}

// Binary mode keeps the bytes as written. A file that cannot be opened yields an empty string and
// no error, so the caller has to judge the content.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// clang-format off
const std::array<TutorialQa::Scenario, 15> TutorialQa::SCENARIOS = {{
    {"explore",  "room",    {}},
    {"parcel",   "parcel",  {"lifted"}},
    {"photo",    "photo",   {"lifted", "parcel"}},
    {"melody",   "box",     {"lifted", "parcel"}},
    {"cabinet",  "cabinet", {"parcel", "box"}},
    {"books",    "shelf",   {"parcel", "box", "score"}},
    {"clean",    "repair",  {"second"}},
    {"assemble", "repair",  {"second", "loosened"}},
    {"listen",   "player",  {"parcel"}},
    {"sync",     "player",  {"parcel", "repaired"}},
    {"steps",    "memory",  {"joined"}},
    {"door",     "memory",  {"joined", "door"}},
    {"bell",     "bell",    {"returned"}},
    {"archive",  "file",    {"tag"}},
    {"tag",      "ending",  {"filed"}},
}};
// clang-format on

const TutorialQa::Scenario* TutorialQa::scenario(const std::string& lesson)
{
    // Compares text, not pointers, since the lesson is a std::string. The row returned lives in a
    // static array, so the pointer stays valid for the whole run.
    for (const Scenario& row : SCENARIOS)
        if (lesson == row.lesson)
            return &row;
    return nullptr;
}

TutorialQa::TutorialQa(Main& h, WalkDriver& d) : RainQa(h, d) { walk_name = "--tutorial-qa"; }

// Called in this body so that it runs before the RainQa part of the object is torn down.
TutorialQa::~TutorialQa() { end_life(); }

// Ask again after anything that suspends or shows a view: the chapter may hold a new overlay by
// then, and a kept pointer may be stale.
PuzzleTutorial* TutorialQa::overlay() const
{
    return chapter ? dynamic_cast<PuzzleTutorial*>(chapter->tutorial.get()) : nullptr;
}

Vec2 TutorialQa::centre_of(const Control& control) const
{
    // From the control's own space to the viewport, then into the root's space, so scaling or
    // offsets between the two are accounted for.
    return host.root->to_local(control.to_viewport(control.local_rect().center()));
}

bool TutorialQa::card_within(const Rect2& area) const
{
    PuzzleTutorial* t = overlay();
    if (!t)
        return false;
    const Rect2& card = t->card_box;
    // Touching an edge is allowed: with CARD_AREA a card whose bottom is at 630 fits and one at
    // 631 does not.
    return card.left() >= area.left() && card.top() >= area.top() && card.right() <= area.right() &&
           card.bottom() <= area.bottom();
}

bool TutorialQa::card_clear_of(const Rect2& hole) const
{
    PuzzleTutorial* t = overlay();
    // No overlay gives false, so a lesson that failed to appear cannot pass as leaving the hole
    // clear.
    return t && !t->card_box.intersects(hole);
}

bool TutorialQa::require(bool ok, const std::string& message)
{
    if (!ok)
        check(false, message);
    return ok;
}

// ---- waits ---------------------------------------------------------------------------------------

TaskHandle TutorialQa::settle() { return start(&TutorialQa::settle_task); }

Task TutorialQa::settle_task()
{
    // The frames come first: asking for idle straight away could be answered before the shown view
    // has started mounting its overlay.
    co_await next_frame();
    co_await next_frame();
    co_await host.await_idle();
}

TaskHandle TutorialQa::show_again() { return start(&TutorialQa::show_again_task); }

Task TutorialQa::show_again_task()
{
    // Work still under way ends before the view is rebuilt under it.
    co_await host.await_idle();
    // Showing the current view once more makes the overlay follow the model as it stands now,
    // including fields the walk has just set by hand.
    if (chapter)
        chapter->show(chapter->view);
    co_await settle();
}

TaskHandle TutorialQa::set_window(int width, int height) { return start(&TutorialQa::set_window_task, width, height); }

Task TutorialQa::set_window_task(int width, int height)
{
    // In memory only: the player's preferences file is never written by the walk.
    host.preferences->fullscreen = false;
    host.preferences->set_resolution({width, height});
    host.preferences->apply(true);
    if (App* app = host.app()) {
        // Applying the preferences sets their vsync; the walk's frames stay unpaced.
        app->set_vsync(false);
        app->set_fps_cap(0);
    }
    // fit() must see the new size, so it waits until the window has reached it.
    co_await driver.await_window_size(width, height);
    host.fit();
    co_await next_frame();
}

// ---- the fixture ---------------------------------------------------------------------------------

TaskHandle TutorialQa::fixture(std::string lesson) { return start(&TutorialQa::fixture_task, std::move(lesson)); }

// The lesson name is taken by value: the coroutine frame keeps its own copy across suspensions,
// when a caller's temporary would be gone. The order below is fixed: stop the old controller,
// install the new one, set its path and state, and only then show the view.
Task TutorialQa::fixture_task(std::string lesson)
{
    const Scenario* row = scenario(lesson);
    if (!require(row != nullptr, "Lesson fixture: no scenario for " + lesson))
        co_return;
    co_await host.await_idle();
    // The controller it replaces stops first: its timers, answers and sound must not reach
    // the fixture's view.
    if (host.rain)
        host.rain->stop();
    // The new controller is built before the assignment destroys the old one, so both exist for a
    // moment; this is why the old one is stopped beforehand.
    host.rain = std::make_unique<RainChapter>(host);
    host.rain_active = true;
    host.started = true;
    // `chapter` still refers to the replaced controller until this call, and the next lines write
    // through it.
    reread_chapter();
    RainState& model = chapter->model;
    // Set before the view is shown, so whatever the lesson saves goes to the fixture file.
    model.path = FIXTURE_FILE;
    for (const char* flag : row->flags)
        model.flags[flag] = true;
    model.flags["intro_seen"] = true;
    if (lesson == "archive") {
        // The climax played to its end, keeping the first memory.
        Climax& climax = model.climax;
        // In the lines that update `played`, the call stands left of &&, so each step runs even
        // after an earlier one was refused, and one refusal is enough to leave it false.
        bool played = true;
        for (int slot = 0; slot < 3; ++slot) {
            // ORDER gives the memory that belongs in each slot, so the loop listens to, remembers
            // and places them in the accepted arrangement.
            int id = Climax::ORDER[static_cast<std::size_t>(slot)];
            climax.listen(id);
            played = climax.remember(id, id) && played;
            played = climax.place(id, slot) && played;
        }
        played = climax.splice() && played;
        // Neither shift returns anything used here; the answer of combine() just below is what
        // counts.
        climax.shift_track(1, -2);
        climax.shift_track(2, 3);
        played = climax.combine() && played;
        climax.reach_heartbeat();
        for (int i = 0; i < 3; ++i)
            played = climax.tap() && played;
        climax.reveal_finished();
        played = climax.keep(0) && played;
        // Both are tested: that no step was refused, and that the climax actually reached its
        // final stage.
        if (!require(played && climax.stage == "resolved",
                     "Lesson fixture: the climax does not resolve: " + climax.error))
            co_return;
    }
    // Chosen before show(), so the view is built with the right record.
    chapter->selected_record = lesson == "sync" ? 2 : 1;
    chapter->show(row->view);
    co_await settle();
    // Showing a view may end on another one. A mismatch is recorded as a failure but nothing is
    // returned, so callers ask driver.failed() next.
    require(chapter->view == row->view, "Lesson fixture: " + lesson + " shows " + chapter->view + ", not " + row->view);
}

// ---- the walk ------------------------------------------------------------------------------------

Task TutorialQa::run()
{
    step("start");
    touch = host.options.has("--touch");
    captures = host.capture_folder;
    // Without a capture folder there is nothing to create, and no report is written at the end.
    if (!captures.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(captures, ec);
        // create_directories() returns false for a folder that already exists, so the error code
        // and the folder itself are tested instead of its result.
        if (!require(!ec && std::filesystem::is_directory(captures), "Capture folder made: " + captures))
            co_return;
    }
    step("splash");
    co_await wait(SPLASH_WAIT_S);
    step("window");
    co_await set_window(WINDOW_WIDTH, WINDOW_HEIGHT);

    // later_steps() has no fixture of its own: it goes on with the chapter that lesson_cards() has
    // just set up, so the two stay paired.
    for (const Scenario& row : SCENARIOS) {
        step(std::string("lesson ") + row.lesson);
        // A part that meets a failed check simply returns, which does not tell its caller
        // anything; driver.failed() is therefore asked after each one.
        if (!co_await start(&TutorialQa::lesson_cards, std::string(row.lesson)) || driver.failed())
            co_return;
        if (!co_await start(&TutorialQa::later_steps, std::string(row.lesson)) || driver.failed())
            co_return;
    }
    step("input shield");
    if (!co_await start(&TutorialQa::input_shield) || driver.failed())
        co_return;
    step("real drags");
    // Continues on the parcel view that the input shield part ends on, so it cannot be moved ahead
    // of it.
    if (!co_await start(&TutorialQa::real_drags) || driver.failed())
        co_return;
    step("cleaning");
    if (!co_await start(&TutorialQa::cleaning) || driver.failed())
        co_return;
    step("save schema");
    // Reads the save left by the cleaning part, the last one to write the fixture file before
    // this.
    if (!save_schema())
        co_return;
    step("aspect ratios");
    if (!co_await start(&TutorialQa::aspects) || driver.failed())
        co_return;
    step("reduced motion");
    // Kept last because it switches a preference on and does not switch it back.
    if (!co_await start(&TutorialQa::reduced_motion) || driver.failed())
        co_return;

    step("report");
    if (!write_tutorial_report())
        co_return;
    // The chapter stops before the walk is reported finished, so none of its timers outlast the
    // result.
    if (chapter)
        chapter->stop();
    driver.finish_walk(walk_name, CLOSING + std::to_string(checks) +
                                      " checks, 15 modules, save migration, skip, replay, gestures and aspect ratios");
}

Task TutorialQa::lesson_cards(std::string lesson)
{
    co_await fixture(lesson);
    if (driver.failed())
        co_return;
    PuzzleTutorial* t = overlay();
    if (!check(t && t->active && t->lesson == lesson,
               "First available interaction has the correct tutorial: " + lesson))
        co_return;
    if (!check(card_within(CARD_AREA), "Instruction card fits without covering bottom navigation: " + lesson))
        co_return;
    // Nothing suspends inside this loop, so `t` and its holes stay valid throughout. A lesson
    // without holes passes.
    for (const Rect2& hole : t->holes)
        if (!check(card_clear_of(hole), "Instruction does not cover the practice region: " + lesson))
            co_return;
    co_await shot("lesson-" + lesson);

    // The real skip button.
    RainState::FlagMap before = chapter->model.flags;
    // Fetched again, since taking the shot suspended the coroutine.
    t = overlay();
    if (!require(t && t->close && t->close->is_visible_in_tree(), "Real skip button closes and persists: " + lesson))
        co_return;
    co_await point(centre_of(*t->close));
    t = overlay();
    RainState saved;
    saved.path = chapter->model.path;
    // Loaded into a fresh model from the same file, so this proves the skip reached the disk and
    // not just memory.
    bool persisted = saved.load_save() && saved.tutorial(lesson) == Lessons::SKIPPED;
    if (!check(t && !t->active && Lessons::progress(*chapter, lesson) == Lessons::SKIPPED && persisted,
               "Real skip button closes and persists: " + lesson))
        co_return;
    // The whole map is compared, so a flag that was added, removed or changed fails alike.
    if (!check(chapter->model.flags == before, "Skip grants no solution or story progress: " + lesson))
        co_return;

    // Back on the view: the skipped lesson stays closed.
    co_await show_again();
    t = overlay();
    if (!check(t && !t->active, "Returning does not repeat the lesson: " + lesson))
        co_return;

    // The drawn help icon opens it again.
    if (!require(t->help && t->help->is_visible_in_tree(), "Original vector help icon reopens lesson: " + lesson))
        co_return;
    co_await point(centre_of(*t->help));
    co_await settle();
    t = overlay();
    if (!check(t && t->active && t->lesson == lesson, "Original vector help icon reopens lesson: " + lesson))
        co_return;
    if (!check(chapter->model.flags == before, "Reopening a lesson does not change puzzle state: " + lesson))
        co_return;
    // The fixture's own save, in the walk's own data folder.
    std::filesystem::path file = chapter->model.file();
    auto folder = UserDir::path();
    // The && order matters: the folder is known to exist before it is dereferenced. No return is
    // needed after the last check, as run() asks the driver.
    check(folder && file.parent_path() == *folder && file.filename() == FIXTURE_FILE && std::filesystem::exists(file),
          "Teaching progress is written to isolated profile");
}

Task TutorialQa::later_steps(std::string lesson)
{
    int count = static_cast<int>(Lessons::lessons(lesson, *chapter).size());
    // Step 0 was covered by lesson_cards(), so a lesson with a single card has nothing to do here.
    for (int index = 1; index < count; ++index) {
        // Progress is set directly instead of being played. The matching puzzle state follows, and
        // only then the view is shown again, so that the overlay finds both in agreement.
        Lessons::store(*chapter, lesson, index);
        // What the puzzle stands at when the player reaches this step.
        if (lesson == "parcel")
            chapter->model.parcel_step = index;
        else if (lesson == "clean")
            chapter->cleaning = true;
        else if (lesson == "assemble")
            chapter->selected_piece = 0;
        else if (lesson == "steps")
            chapter->route_preview = 0;
        co_await show_again();
        PuzzleTutorial* t = overlay();
        // The index must match too: a lesson that fell back to its first card would otherwise
        // still look active.
        if (!check(t && t->active && t->lesson == lesson && t->shown_index() == index,
                   indexed("Later teaching beat appears: %s/%d", lesson, index)))
            co_return;
        if (!check(card_within(CARD_AREA), indexed("Later beat fits: %s/%d", lesson, index)))
            co_return;
        if (!check(t->close && !t->close->words, "Toolbar uses drawn icon after initial explanation"))
            co_return;
        for (const Rect2& hole : t->holes)
            if (!check(card_clear_of(hole), indexed("Later instruction leaves practice visible: %s/%d", lesson, index)))
                co_return;
        co_await shot(indexed("lesson-%s-%d", lesson, index));
    }
}

Task TutorialQa::input_shield()
{
    co_await fixture("explore");
    if (driver.failed())
        co_return;
    co_await point(CABINET_PRESS);
    // Both sides are tested: the view has not changed and the press has not lifted the parcel
    // either.
    if (!check(view() == "room" && !chapter->model.has("lifted"),
               "Outside click cannot enter the cabinet during first object practice"))
        co_return;
    // The same overlay must let its own target through; this click also leaves the parcel view
    // ready for the drags.
    co_await click("拿起湿纸包裹");
    co_await settle();
    PuzzleTutorial* t = overlay();
    check(view() == "parcel" && t && t->active && t->lesson == "parcel", "Target click reaches the real parcel puzzle");
}

Task TutorialQa::real_drags()
{
    co_await point(CORD_FROM, CORD_TO);
    co_await settle();
    // Exactly 1 in both counters: a pull counted twice, or moving only one of them, fails.
    if (!check(chapter->model.parcel_step == 1 && Lessons::progress(*chapter, "parcel") == 1,
               "Real cord pull advances teaching and puzzle by exactly one step"))
        co_return;

    chapter->persist();
    RainState reloaded;
    // The path has to be set before load_save(), which otherwise would not read the fixture's
    // file.
    reloaded.path = chapter->model.path;
    if (!check(reloaded.load_save() && reloaded.tutorial("parcel") == 1, "Partial tutorial survives save/load"))
        co_return;
    // Replaces the whole model with the one read from disk; `reloaded` must not be read
    // afterwards. The view is shown again because it was built from the old state.
    chapter->model = std::move(reloaded);
    co_await show_again();
    PuzzleTutorial* t = overlay();
    if (!check(view() == "parcel" && t && t->active && t->lesson == "parcel" && t->shown_index() == 1,
               "Resume asks for the current loop, not the removed cord"))
        co_return;

    co_await point(RING_FROM, RING_TO);
    co_await settle();
    co_await point(SHEET_FROM, SHEET_TO);
    co_await settle();
    // Two more drags take the progress from 1 to 3, and the third pull itself must set the parcel
    // flag.
    check(chapter->model.has("parcel") && Lessons::progress(*chapter, "parcel") == 3,
          "Actual guided drags open package without an extra continue screen");
}

Task TutorialQa::cleaning()
{
    co_await fixture("clean");
    if (driver.failed())
        co_return;
    co_await click("拿起清理工具");
    co_await settle();
    if (!check(Lessons::progress(*chapter, "clean") == 1, "Taking real tool advances tutorial"))
        co_return;

    // The tool put back on the bench.
    chapter->cleaning = false;
    co_await show_again();
    PuzzleTutorial* t = overlay();
    // The lesson stands at step 1, past taking the tool, yet the overlay must still accept a press
    // on the tool's place.
    if (!check(t && t->active && t->allowed(TOOL_PLACE), "Resumed cleanup still lets player retrieve the tool"))
        co_return;

    co_await click("拿起清理工具");
    co_await settle();
    co_await point(SEAM_FROM, SEAM_TO);
    co_await settle();
    const auto& seams = chapter->model.clean_seams;
    if (!check(seams[0] && Lessons::progress(*chapter, "clean") == 2,
               "Real cleaning stroke completes lesson without cleaning other seams"))
        co_return;
    // Seam 0 is already known to be clean, so a count of 1 means that every other seam is
    // untouched.
    check(std::count(seams.begin(), seams.end(), true) == 1, "Guide does not solve the rest of the cleanup");
}

bool TutorialQa::save_schema()
{
    // The file as written, parsed afresh: the live model is never what is checked.
    std::optional<Json> parsed = json::parse(read_file(chapter->model.file()));
    if (!check(parsed && parsed->is_object(), "Old v0.6.3 schema migrates without tutorial field"))
        return false;
    Json old = *parsed;
    // Works on a copy, so the parsed file stays whole for the cases below. A save without the
    // field must still be accepted.
    old.erase("tutorials");
    if (!check(RainState::valid(old), "Old v0.6.3 schema migrates without tutorial field"))
        return false;
    struct Bad {
        Json value;
        const char* message;
    };
    // One wrong type, one value below the range and one above it.
    const Bad bad[] = {
        {Json("wrong"), "Malformed teaching data is rejected"},
        {Json(-1), "Negative stage is rejected"},
        {Json(100), "Out-of-range stage is rejected"},
    };
    for (const Bad& b : bad) {
        // Each case starts from a new copy of the accepted file, and only the lesson field
        // differs, so a refusal can be put down to that value.
        Json broken = *parsed;
        broken["tutorials"] = Json::object();
        broken["tutorials"]["parcel"] = b.value;
        if (!check(!RainState::valid(broken), b.message))
            return false;
    }
    return true;
}

Task TutorialQa::aspects()
{
    for (const auto& [width, height] : ASPECTS) {
        // The window changes before the fixture is built, so the lesson is laid out for the new
        // shape from the start.
        co_await set_window(width, height);
        co_await fixture("assemble");
        if (driver.failed())
            co_return;
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        // Measured against the host's current content bounds, because CARD_AREA describes only the
        // 1280x720 layout.
        if (!check(overlay() && overlay()->active && card_within(host.content_bounds),
                   "Small assembly slip stays in scene at " + size))
            co_return;
        co_await shot("aspect-" + size);
    }
}

Task TutorialQa::reduced_motion()
{
    // Set before the fixture, so the overlay is created with the preference already on.
    host.preferences->reduced_motion = true; // for this run, not saved
    co_await fixture("parcel");
    if (driver.failed())
        co_return;
    PuzzleTutorial* t = overlay();
    // The panel must stand exactly on its final place once settled; any remaining slide offset
    // fails the comparison.
    if (!check(t && t->active && t->panel && t->panel->position() == t->card_box.position,
               "Reduced motion avoids panel slide"))
        co_return;
    co_await shot("reduced-motion");
}

bool TutorialQa::write_tutorial_report()
{
    // No folder means no report, which is not a failure: the result is then simply whether the run
    // has held so far.
    if (captures.empty() || driver.failed())
        return !driver.failed();
    Json report = Json::object();
    report["checks"] = checks;
    report["modules"] = static_cast<int>(SCENARIOS.size());
    report["input"] = touch ? "emulated touch" : "engine mouse events";
    auto profile = UserDir::path();
    report["profile"] = profile ? profile->string() : std::string();
    std::string path = (std::filesystem::path(captures) / REPORT_FILE).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json::dump(report, 2) << "\n";
    // Closed before the test, because buffered output may fail only when it is flushed.
    out.close();
    if (!out.good()) {
        check(false, "Report written: " + path);
        return false;
    }
    return true;
}

} // namespace qm
