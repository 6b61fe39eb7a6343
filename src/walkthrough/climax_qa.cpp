// ClimaxQa: the climax walk and the climax steps the chapter walk borrows. Every step goes
// through the real screen: buttons by caption, presses at design points, the screen's own
// clocks waited out on game time.
#include "walkthrough/climax_qa.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/memory_climax.h"
#include "engine/app/app.h"
#include "host/main.h"
#include "models/late/climax.h"
#include "walkthrough/rain_qa.h"
#include "walkthrough/walk_driver.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qm {
namespace {

// The contact sheet's captions for recording `id`: "试听 02", "联想 02" …
std::string numbered(const char* word, int id)
{
    char caption[32];
    std::snprintf(caption, sizeof caption, "%s %02d", word, id + 1);
    return caption;
}

std::string title_of(int id) { return std::string(Climax::TITLES[static_cast<std::size_t>(id)]); }

} // namespace

ClimaxQa::ClimaxQa(Main& host, WalkDriver& driver) : host_(host), driver_(driver) {}

ClimaxQa::~ClimaxQa() { end_life(); }

TaskHandle ClimaxQa::play(RainQa& qa) { return start(&ClimaxQa::play_task, &qa); }

MemoryClimax* ClimaxQa::screen(RainQa& qa)
{
    return qa.chapter ? dynamic_cast<MemoryClimax*>(qa.chapter->climax_screen.get()) : nullptr;
}

std::string ClimaxQa::stage(RainQa& qa) { return qa.chapter ? qa.chapter->model.climax.stage : std::string(); }

void ClimaxQa::step(RainQa& qa, const std::string& name) { driver_.set_step(qa.walk_name, "climax: " + name); }

// ---- the climax's steps ------------------------------------------------------------------------

Task ClimaxQa::play_task(RainQa* harness)
{
    RainQa& qa = *harness;
    if (!qa.check(qa.chapter && qa.chapter->view == "climax", "Archive entry routes through the mainline climax"))
        co_return;
    co_await qa.shot("climax-01-contact-sheet");

    // One recording heard, named and placed is not enough to splice.
    step(qa, "incomplete evidence");
    co_await qa.click(numbered("试听", 1));
    co_await qa.click(numbered("联想", 1));
    co_await qa.click(title_of(1));
    co_await qa.click("放入录音");
    co_await qa.click("接好这三段");
    if (!qa.check(stage(qa) == "collect", "Incomplete evidence does not advance"))
        co_return;

    // The three recordings that belong under the photos, in slot order.
    step(qa, "physical evidence");
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        int id = Climax::ORDER[static_cast<std::size_t>(slot)];
        co_await qa.click(numbered("试听", id));
        co_await qa.click(numbered("联想", id));
        co_await qa.click(title_of(id));
        co_await qa.point(slot_point(slot));
    }
    co_await qa.shot("climax-02-selected");
    co_await qa.click("接好这三段");
    if (!qa.check(stage(qa) == "align", "Physical evidence unlocks phase puzzle"))
        co_return;

    step(qa, "alignment");
    co_await qa.click("放下唱针，合听");
    if (!qa.check(stage(qa) == "align", "Wrong timing stays editable"))
        co_return;
    co_await qa.click("听三段敲击");
    for (int i = 0; i < 2; ++i)
        co_await qa.point(EARLIER_TRACK_1);
    for (int i = 0; i < 3; ++i)
        co_await qa.point(LATER_TRACK_2);
    std::array<int, 3> aligned = {0, 6, 3};
    if (!qa.check(qa.chapter->model.climax.shifts == aligned, "Independent controls adjust two film strips"))
        co_return;
    co_await qa.shot("climax-03-aligned");

    // Leaving for the counter and coming back by the filing entry keeps the alignment.
    step(qa, "leave during alignment");
    co_await qa.click("返回柜台");
    qa.chapter->show("file");
    co_await next_frame();
    if (!qa.check(qa.chapter->view == "climax" && stage(qa) == "align", "Leaving the scene keeps edit decisions"))
        co_return;
    co_await qa.click("放下唱针，合听");
    if (!qa.check(stage(qa) == "overload", "Successful puzzle starts performance"))
        co_return;

    // The swell: paused, its clock stands still; 28 s of unpaused time hand over to the heart.
    step(qa, "swell");
    co_await wait(SWELL_FIRST_S);
    co_await qa.click("暂停");
    MemoryClimax* climax = screen(qa);
    double noted = climax ? climax->stage_clock : -1.0;
    co_await wait(PAUSE_HOLD_S);
    climax = screen(qa);
    if (!qa.check(climax && climax->paused && climax->stage_clock == noted, "Pause freezes performance clock"))
        co_return;
    co_await qa.click("继续");
    co_await wait(SWELL_SECOND_S);
    co_await qa.shot("climax-04-overload");
    co_await wait(SWELL_LAST_S);
    if (!qa.check(stage(qa) == "heartbeat", "Dense stems cut to heartbeat automatically"))
        co_return;

    // Two presses in a row are one beat.
    step(qa, "heartbeat");
    co_await qa.point(HEART);
    co_await qa.point(HEART);
    if (!qa.check(qa.chapter->model.climax.taps == 1, "Double tap cannot consume multiple heartbeat beats"))
        co_return;
    co_await qa.shot("climax-05-first-film");

    // A second beat, then away and back: the new screen opens paused and silent.
    step(qa, "heartbeat reentry");
    co_await wait(TAP_SPACING_S);
    co_await qa.point(HEART);
    co_await qa.click("返回柜台");
    qa.chapter->show("file");
    co_await next_frame();
    climax = screen(qa);
    if (!qa.check(climax && climax->paused && qa.chapter->model.climax.taps == 2,
                  "Reentry preserves two developed films and waits silently for resume"))
        co_return;
    Audio* audio = climax->audio;
    if (!qa.check(!audio || !audio->heart || !audio->heart->is_playing(), "Loaded performance does not autoplay sound"))
        co_return;
    co_await qa.click("继续这段记忆");
    co_await wait(TAP_SPACING_S);
    co_await qa.point(HEART);
    if (!qa.check(stage(qa) == "reveal", "Three lenient taps start automatic development"))
        co_return;

    step(qa, "reveal");
    co_await wait(REVEAL_WAIT_S);
    co_await qa.shot("climax-06-choice");
    if (!qa.check(stage(qa) == "choose", "Remaining film develops without more input"))
        co_return;

    step(qa, "choice");
    co_await qa.point(KEEP_SECOND);
    if (!qa.check(qa.chapter->model.climax.choice == 1 && qa.chapter->model.has("climax_done"),
                  "Memory selection writes a durable story outcome"))
        co_return;
    co_await qa.click("带着它收好唱片");
    qa.check(qa.chapter->view == "file", "Climax returns to the actual chapter archive");
}

// ---- the climax walk ---------------------------------------------------------------------------

RainChapter& ClimaxQa::install_chapter()
{
    // The controller it replaces stops first: its timers and answers must not reach the
    // walk's views.
    if (host_.rain) {
        if (host_.rain_active)
            host_.rain->persist();
        host_.rain->stop();
    }
    host_.rain = std::make_unique<RainChapter>(host_);
    host_.rain_active = true;
    host_.started = true;
    RainState& model = host_.rain->model;
    model.path = CHAPTER_SAVE;
    for (const char* flag : FLAGS)
        model.flags[flag] = true;
    model.save();
    return *host_.rain;
}

void ClimaxQa::apply_touch_layout()
{
    Preferences& prefs = *host_.preferences;
    // Windowed at 1440×1080 first: the phone layout then renders at the window's own size.
    prefs.fullscreen = false;
    prefs.set_resolution({TOUCH_WIDTH, TOUCH_HEIGHT});
    prefs.apply(true);
    prefs.mobile_override = true;
    prefs.safe_margin = TOUCH_MARGIN;
    prefs.apply(true);
    // The walk's frames stay unpaced whatever the preferences say of vsync.
    if (App* app = host_.app()) {
        app->set_vsync(false);
        app->set_fps_cap(0);
    }
}

Task ClimaxQa::run()
{
    qa_ = std::make_unique<RainQa>(host_, driver_);
    RainQa& qa = *qa_;
    qa.walk_name = WALK;
    driver_.set_step(WALK, "splash");
    co_await wait(START_DELAY_S);

    driver_.set_step(WALK, "fixture");
    qa.touch = host_.options.has("--touch");
    qa.captures = host_.capture_folder;
    if (!qa.captures.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(qa.captures, ec);
        if (!qa.check(!ec && std::filesystem::is_directory(qa.captures), "Capture folder made: " + qa.captures))
            co_return;
    }
    if (qa.touch) {
        apply_touch_layout();
        co_await driver_.await_window_size(TOUCH_WIDTH, TOUCH_HEIGHT);
        host_.fit();
    }
    install_chapter();
    qa.reread_chapter();

    // The filing entry: the chapter routes it into the climax.
    driver_.set_step(WALK, "file");
    qa.chapter->show("file");
    co_await next_frame();
    if (!co_await play(qa) || driver_.failed())
        co_return;

    driver_.set_step(WALK, "filing");
    co_await qa.click("把唱片收进封套");
    if (driver_.failed())
        co_return;
    qa.reread_chapter();
    if (!qa.check(qa.chapter && qa.chapter->model.has("filed"), "Complete integrated chapter archives"))
        co_return;
    driver_.finish_walk(WALK, "CLIMAX_INPUT_OK: " + std::to_string(qa.checks) +
                                  " checks, touch=" + (qa.touch ? "true" : "false"));
}

} // namespace qm
