// OpeningQa: the opening walk's checks, screenshots, report and closing line, and the film
// mode that plays the film to the room.
#include "walkthrough/opening_qa.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_paint.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/app/app.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "pixel/pixel_target.h"
#include "services/sound_system.h"
#include "walkthrough/walk_driver.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qm {
namespace {

constexpr double SPLASH_WAIT_S = 4.4;
constexpr double FILM_SPLASH_WAIT_S = 4.3;
// Seconds into a shot at which an early press lands; the check compares for exact equality, so it
// must match the film's own value.
constexpr double REVEAL_AT_S = 2.8;
constexpr double EARLY_PRESS_S = 0.3;
constexpr double FADE_WAIT_S = 0.8;
constexpr double PAUSE_WAIT_S = 0.3;
constexpr double HANDOFF_WAIT_S = 1.6;
constexpr double WINDOW_SETTLE_S = 0.3;
// Two moments of the same shot, 4 s apart, between which a camera that still moved would show a
// different position.
constexpr double REDUCED_FROM_S = 3.0;
constexpr double REDUCED_TO_S = 7.0;
constexpr double LAST_SHOT_AT_S = 7.9;
constexpr double FILM_TAIL_S = 2.0;
constexpr float BOUNDS_SLACK = 0.01f; // design units
constexpr const char* COUNTER_PARCEL = "拿起湿纸包裹";

struct Aspect {
    int width, height;
};
// Narrow, very wide and ordinary shapes at one height: width over height is about 1.33, 2.17 and
// 1.78.
constexpr Aspect ASPECTS[] = {{1440, 1080}, {2340, 1080}, {1920, 1080}};
constexpr Aspect HOME_SIZE{1280, 720};

// The pattern must hold exactly one int conversion: "0%d-shot" with 1 gives "01-shot". Text beyond
// 63 characters is cut off, so keep the check captions short.
std::string numbered(const char* pattern, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A missing control gives -1, which fails both the equality tests and the "> 0.99" test, so
// callers need no separate answer for null.
float opacity(const Control* control) { return control ? control->modulate().a : -1.0f; }

// The caption's inked line in design units: the caption box, narrowed to the laid-out
// text's width about its centre (the caption is centred).
Rect2 caption_rect(Label& caption, const Control& design_root)
{
    // The size is the difference of two mapped corners, so any offset between viewport and design
    // root cancels out and only the scale remains.
    Rect2 box(design_root.to_local(caption.to_viewport(Vec2())),
              design_root.to_local(caption.to_viewport(caption.local_rect().size)) -
                  design_root.to_local(caption.to_viewport(Vec2())));
    // A box starting at x = 100 and 1000 wide has its centre at 600; with 400 of ink the result
    // runs from 400 to 800. Top and height stay those of the box.
    float ink = caption.text_width();
    return Rect2(box.center().x - ink / 2, box.top(), ink, box.h());
}

// Touching edges count as inside, and the slack absorbs rounding: against a left edge of 100, an
// inner edge at 99.995 passes and one at 99.98 does not.
bool encloses(Rect2 outer, Rect2 inner)
{
    return inner.left() >= outer.left() - BOUNDS_SLACK && inner.top() >= outer.top() - BOUNDS_SLACK &&
           inner.right() <= outer.right() + BOUNDS_SLACK && inner.bottom() <= outer.bottom() + BOUNDS_SLACK;
}

} // namespace

OpeningQa::OpeningQa(Main& h, WalkDriver& d) : host(h), driver(d) {}

// Called here, while the members that running steps may use still exist.
OpeningQa::~OpeningQa() { end_life(); }

// ---- the walk's own tools ---------------------------------------------------------------------

bool OpeningQa::check(bool ok, const std::string& message)
{
    // Unlike a check through the driver, a failure here is only collected and the walk goes on;
    // the verdict falls at the end. The returned value lets a caller repair the state, as the
    // first launch does.
    ++checks;
    if (!ok)
        collect(message);
    return ok;
}

void OpeningQa::collect(const std::string& message)
{
    failures.push_back(message);
    // Standard output is flushed first, so the CLICK and AFTER lines printed earlier are out
    // before the failure.
    std::cout.flush();
    std::cerr << FAILED_PREFIX << message << std::endl;
}

void OpeningQa::step(const std::string& name) { driver.set_step(walk_name, name); }

RainChapter* OpeningQa::chapter() const { return host.rain.get(); }

// Null without a chapter, without an opening, or when the opening is of another type. Steps call
// this again after each wait instead of trusting an older pointer.
OpeningSequence* OpeningQa::sequence() const
{
    RainChapter* c = chapter();
    return c ? dynamic_cast<OpeningSequence*>(c->opening.get()) : nullptr;
}

// Fetches the film and puts it in capture mode at once, before the walk waits for anything. The
// walk leaves that mode again wherever the film has to run by itself.
OpeningSequence* OpeningQa::take_film()
{
    OpeningSequence* film = sequence();
    if (film)
        film->set_capture_mode(true);
    return film;
}

std::string OpeningQa::view() const
{
    RainChapter* c = chapter();
    return c ? c->view : std::string();
}

// False also when there is no chapter, so a check that a flag is not set must make sure of the
// chapter or the film separately.
bool OpeningQa::has_flag(const std::string& flag) const
{
    RainChapter* c = chapter();
    return c && c->model.has(flag);
}

// The caption is moved into the task's own parameter, so it stays valid after the caller's
// temporary is gone.
TaskHandle OpeningQa::click(std::string caption) { return start(&OpeningQa::click_task, std::move(caption)); }

TaskHandle OpeningQa::shot(std::string name) { return start(&OpeningQa::shot_task, std::move(name)); }

Task OpeningQa::shot_task(std::string name)
{
    App* app = host.app();
    // Without a capture folder or a display the shot is skipped and nothing is collected, so the
    // checks run the same way without pictures.
    if (out.empty() || !app || !app->has_display())
        co_return;
    // The next frame is drawn and presented before its picture is read.
    co_await next_frame();
    co_await next_frame();
    std::string path = (std::filesystem::path(out) / (name + ".png")).string();
    if (!app->save_capture(path))
        collect("Screenshot could not be saved: " + path);
}

// The hold is set at once, before the handle is returned; the task only waits two frames for it to
// show. With a null sequence the frames still pass, and the caller's next check reports the
// missing film.
TaskHandle OpeningQa::settled(OpeningSequence* sequence, int beat, double seconds)
{
    if (sequence) {
        sequence->set_capture_mode(true);
        sequence->hold(beat, seconds, 0.0);
    }
    return start(&OpeningQa::frames_task, 2);
}

Task OpeningQa::frames_task(int frames)
{
    for (int i = 0; i < frames; ++i)
        co_await next_frame();
}

// A click by caption that collects a missing or disabled button instead of failing the run.
Task OpeningQa::click_task(std::string caption)
{
    // Pending work is finished first, so the button is looked up on the page that is really open.
    co_await host.await_idle();
    std::cout << "CLICK " << caption << " page=" << host.page << "\n";
    Button* button = WalkDriver::find_button(host.root, caption);
    if (!button) {
        collect("Missing UI button: " + caption);
        co_return;
    }
    if (button->is_disabled()) {
        collect("Disabled UI button: " + caption);
        co_return;
    }
    // The driver gets a handle made from the button, not the raw pointer found above.
    co_await driver.click_target(button->handle<Control>());
    std::cout << "AFTER " << caption << " page=" << host.page << "\n";
}

// The window at `width`×`height`, windowed, for this run only (the preferences file is not
// written), and the frames unpaced again afterwards.
Task OpeningQa::window_task(int width, int height)
{
    host.preferences->fullscreen = false;
    host.preferences->set_resolution({width, height});
    host.preferences->apply(true);
    if (App* app = host.app()) {
        app->set_vsync(false);
        app->set_fps_cap(0);
    }
    // The window may take its new size some frames later, so the layout is fitted only once that
    // size has arrived.
    co_await driver.await_window_size(width, height);
    host.fit();
    co_await wait(WINDOW_SETTLE_S);
}

// With no failures the line ends in the count alone; otherwise it also gives the number of
// failures and their messages as a JSON array, for example "40 checks, 2 failed: " and two
// strings.
std::string OpeningQa::closing_line() const
{
    if (failures.empty())
        return CLOSING + std::to_string(checks) + " checks";
    Json list = Json::array();
    for (const auto& f : failures)
        list.push_back(f);
    return FAILED_CLOSING + std::to_string(checks) + " checks, " + std::to_string(failures.size()) +
           " failed: " + json::dump(list);
}

void OpeningQa::write_report()
{
    if (out.empty())
        return;
    Json report = Json::object();
    report["checks"] = checks;
    Json list = Json::array();
    for (const auto& f : failures)
        list.push_back(f);
    report["failures"] = list;
    report["scope"] = SCOPE;
    std::string path = (std::filesystem::path(out) / REPORT_FILE).string();
    // Truncation replaces an earlier run's report, and binary mode keeps the line ends as written
    // on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << json::dump(report, 2) << "\n";
    // Closed before the test, so an error that shows only when the buffer is flushed is caught as
    // well. Such a failure cannot be in the report, but it does reach the closing line.
    file.close();
    if (!file.good())
        collect("Report could not be written: " + path);
}

// ---- the walk -----------------------------------------------------------------------------------

Task OpeningQa::run()
{
    step("capture folder");
    out = host.capture_folder;
    if (!out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        // The error code is tested and not the return value, because create_directories also
        // returns false when the folder already exists.
        if (ec || !std::filesystem::is_directory(out)) {
            collect("Capture folder could not be made: " + out);
            // An empty path switches off the later shots and the report, while the checks go on.
            out.clear();
        }
    }
    co_await wait(SPLASH_WAIT_S);

    step("first launch");
    check(WalkDriver::shipped_folder_is_platform_default(),
          "Official profile retains the shipped Windows save directory");
    // If another page came up, a new game is started so that the following steps still have a film
    // to look at.
    if (!check(host.page == "rain_intro", "First launch goes from logos directly to the narrative"))
        host.new_game();

    step("first shot");
    OpeningSequence* film = take_film();
    check(film && film->beat() == 0, "First launch starts at first shot");

    // Holds the very start of the shot with the shade fully drawn: the check expects shade opacity
    // 1 and caption opacity 0.
    if (film)
        film->hold(film->beat(), 0.0, 1.0);
    check(film && film->subtitle() && film->shade() && opacity(film->subtitle()) == 0.0f &&
              opacity(film->shade()) == 1.0f,
          "Opening begins in darkness without a text flash");
    co_await shot("00-black");

    step("five shots");
    for (int i = 0; i < OpeningSequence::SHOTS; ++i) {
        // The film is fetched again on both sides of the wait, since it could be replaced or gone
        // once other code has run.
        film = sequence();
        co_await settled(film, i);
        film = sequence();
        Label* caption = film ? film->subtitle() : nullptr;
        check(caption && caption->text() == OpeningSequence::LINES[static_cast<std::size_t>(i)] &&
                  caption->line_count() == 1,
              numbered("Shot %d has exactly one readable line", i));
        check(caption && opacity(caption) > 0.99f, numbered("Shot %d holds full caption contrast", i));
        check(film && film->viewport() && film->viewport()->effective_filter() == FilterMode::Nearest,
              numbered("Shot %d pixel art stays separate from font rasterization", i));
        // Picture names count from one while the check captions count from zero, so shot 0 is
        // saved as 01-shot.
        co_await shot(numbered("0%d-shot", i + 1));
    }

    step("early press");
    film = sequence();
    // 0.3 s is well before the reveal at 2.8 s, so the press arrives while the line is not yet
    // fully shown.
    co_await settled(film, 0, EARLY_PRESS_S);
    film = sequence();
    if (film) {
        // Clears the memory of the last press, so this one counts as deliberate. It must move the
        // clock to exactly 2.8 s and stay on shot 0.
        film->forget_last_request();
        film->request_next();
    }
    check(film && film->beat() == 0 && film->elapsed() == REVEAL_AT_S && !film->changing(),
          "Early click reveals the line before advancing");
    // This press follows at once and the last request is not forgotten, so it has to be dropped as
    // a duplicate.
    if (film)
        film->request_next();
    check(film && !film->changing(), "Touch/mouse duplicate or rapid second click cannot skip a shot");
    // Forgetting the request stands in for the time a player would let pass; now the same press
    // must start the change.
    if (film) {
        film->forget_last_request();
        film->request_next();
    }
    check(film && film->changing(), "Deliberate second click transitions to next shot");

    step("saved shot");
    // Capture mode ends so that the fade can run. Automatic play is off, so the film rests on shot
    // 1 instead of moving on by itself.
    if (film) {
        film->set_capture_mode(false);
        film->set_auto_play(false);
    }
    co_await wait(FADE_WAIT_S);
    film = take_film();
    check(film && film->beat() == 1 && chapter() && chapter()->model.opening_beat == 1,
          "Transition commits the next shot to the save");

    step("pause");
    double noted = -1.0;
    if (film) {
        film->toggle_pause();
        // Noted after pausing. Capture mode is then switched off, so that only the pause can hold
        // the timer during the wait; otherwise the check would prove nothing.
        noted = film->elapsed();
        film->set_capture_mode(false);
    }
    co_await wait(PAUSE_WAIT_S);
    film = sequence();
    check(film && film->paused() && std::abs(film->elapsed() - noted) < 1e-9, "Pause freezes the narrative timer");
    if (film)
        film->set_capture_mode(true);
    co_await shot("06-paused");

    step("continue");
    // Goes out to the title and back in, so shot 1 must come from the saved progress and not from
    // the film object used before.
    host.show_title();
    host.continue_game();
    film = take_film();
    check(film && film->beat() == 1, "Continue resumes the saved shot, never silently restarts the opening");

    step("new game");
    host.new_game();
    film = take_film();
    check(film && film->beat() == 0 && !has_flag("intro_seen"), "New save always replays the opening");

    step("skip");
    co_await settled(film, 2);
    film = sequence();
    // The first request only arms the skip and the second confirms it; the checks between them
    // show that one press does not end the film.
    if (film)
        film->request_skip();
    check(film && film->skip_armed() && !film->ending(), "Skip needs a separate confirmation");
    if (film)
        film->request_skip();
    check(film && film->ending(), "Confirmed skip has a room handoff");
    // The handoff needs a running film, so capture mode is left before the wait.
    if (film)
        film->set_capture_mode(false);
    co_await wait(HANDOFF_WAIT_S);
    check(view() == "room" && has_flag("intro_seen"),
          "Skip enters playable chapter without bypassing the parcel puzzle");
    // The chapter is tested too, because a missing chapter would make the flag test pass by
    // itself.
    check(chapter() && !has_flag("lifted"), "Skipping story grants no puzzle progress");
    {
        RainChapter* c = chapter();
        Label* line = c ? c->feedback.get() : nullptr;
        // A missing feedback label is accepted, since nothing is then repeated; a label that
        // exists must be empty.
        check(c && c->report_text.empty() && (!line || line->text().empty()),
              "Handoff leaves one objective, without repeating it as feedback");
    }
    co_await shot("07-playable-counter");

    step("continue after the film");
    host.show_title();
    host.continue_game();
    check(view() == "room", "Completed introduction does not replay on Continue");

    step("aspects");
    // The last film was skipped to its end, so a new game supplies one for the window sizes.
    host.new_game();
    film = take_film();
    for (const Aspect& size : ASPECTS) {
        co_await start(&OpeningQa::window_task, size.width, size.height);
        film = sequence();
        co_await settled(film, 3);
        film = sequence();
        Label* caption = film ? film->subtitle() : nullptr;
        std::string at = "(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ")";
        check(caption && caption->line_count() == 1, "Caption is one line at " + at);
        // Both rectangles are in design units, so the same comparison holds at each window size.
        check(caption && host.root && encloses(host.content_bounds, caption_rect(*caption, *host.root)),
              "Caption stays in safe bounds at " + at);
        co_await shot("08-aspect-" + std::to_string(size.width) + "x" + std::to_string(size.height));
    }

    step("reduced motion");
    host.preferences->reduced_motion = true; // for this run, not saved
    film = sequence();
    co_await settled(film, 1, REDUCED_FROM_S);
    film = sequence();
    // Falls back to (-1, -1) when there is no film or camera; the check below tests both again
    // before it compares.
    Vec2 camera_from = film && film->camera() ? film->camera()->position() : Vec2(-1, -1);
    // Same shot, now at 7.0 s instead of 3.0 s. With reduced motion the camera must be at exactly
    // the same place and the art's clock at its held value.
    co_await settled(film, 1, REDUCED_TO_S);
    film = sequence();
    check(film && film->camera() && film->art() && film->camera()->position() == camera_from &&
              film->art()->shot_time == OpeningSequence::HELD_CLOCK_S,
          "Reduced motion freezes camera and label spin");
    // Motion and window size are put back before the last steps, so the handoff plays under the
    // usual conditions.
    host.preferences->reduced_motion = false;
    co_await start(&OpeningQa::window_task, HOME_SIZE.width, HOME_SIZE.height);

    step("automatic handoff");
    film = sequence();
    // Starts 7.9 s into the last shot, so the end of the film and the handoff fit into the 1.6 s
    // wait.
    co_await settled(film, OpeningSequence::LAST_SHOT, LAST_SHOT_AT_S);
    film = sequence();
    if (film) {
        // Automatic play is switched on before the film is released, so it is already set when the
        // clock starts to move.
        film->set_auto_play(true);
        film->set_capture_mode(false);
    }
    co_await wait(HANDOFF_WAIT_S);
    check(view() == "room", "Automatic playback hands over at the last shot");

    step("first interaction");
    // Presses the real counter button, which shows that the room takes input after the film and
    // not only that its view is open.
    co_await click(COUNTER_PARCEL);
    co_await host.await_idle();
    check(view() == "parcel" && has_flag("lifted"),
          "The final counter is playable and leads into the existing parcel puzzle");
    co_await shot("09-first-interaction");

    step("report");
    // Written before the verdict, so a report that could not be saved turns the run into a failed
    // one.
    write_report();
    if (failures.empty()) {
        driver.finish_walk(walk_name, closing_line());
    } else {
        driver.finish_walk_failed(walk_name, closing_line());
    }
}

// ---- the film mode ------------------------------------------------------------------------------

Task OpeningQa::film()
{
    step("splash");
    co_await wait(FILM_SPLASH_WAIT_S);
    if (host.page != "rain_intro")
        host.new_game();
    step("film");
    SceneTree* tree = host.tree();
    // The limit is measured in the scene tree's time from this point, so the splash wait does not
    // use it up.
    double from = tree ? tree->time() : 0.0;
    while (host.page == "rain_intro" && tree && tree->time() - from < FILM_LIMIT_S) {
        // Nothing may hold the film: a focus loss pauses it, and the recording goes on.
        if (OpeningSequence* f = sequence(); f && f->paused())
            f->toggle_pause();
        co_await next_frame();
    }
    // Catches both ways to miss the room: the film still running at the limit, or a page that was
    // left for some other view.
    if (host.page == "rain_intro" || view() != "room") {
        driver.fail(std::string(FAILED_PREFIX) + "the film did not reach the room within " +
                    std::to_string(static_cast<int>(FILM_LIMIT_S)) + " s");
        co_return;
    }
    step("room");
    // Keeps the room on screen for two more seconds, so that a recording does not stop right at
    // the handoff.
    co_await wait(FILM_TAIL_S);
    driver.finish_walk(walk_name, "");
}

} // namespace qm
