// Walkthrough: the option table, the run's preparation (clock, frames, data folder) and the
// runners the host schedules after start-up: the previews, the slots run, the chapter walk and
// smokes, the feedback walk, and a stand-in under its real name for each walk still to be built.
#include "walkthrough/walk_launch.h"

#include "campaign/puzzle_lab.h"
#include "chapter/rain_chapter.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "services/sound_system.h"
#include "walkthrough/campaign_qa.h"
#include "walkthrough/climax_qa.h"
#include "walkthrough/display_qa.h"
#include "walkthrough/feedback_qa.h"
#include "walkthrough/opening_qa.h"
#include "walkthrough/overload_qa.h"
#include "walkthrough/rain_qa.h"
#include "walkthrough/story_qa.h"
#include "walkthrough/tutorial_qa.h"
#include "walkthrough/walk_driver.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace qm {
namespace {

// Game-time deadlines (twice a walk's normal length).
constexpr double SLOTS_DEADLINE_S = 120.0;
// Shared by --preview-smoke and --release-smoke, each counting it from its own launch.
constexpr double SMOKE_DEADLINE_S = 60.0;
constexpr double CLIMAX_DEADLINE_S = 240.0;
// These waits let the start-up screens pass before a runner touches the game. They count against a
// walk's deadline, which starts at launch: at the fixed step of 1/60 s, the 4.3 s of the slots run
// take about 258 steps of its 120 s.
constexpr double PREVIEW_ROOM_WAIT_S = 5.0;
constexpr double PREVIEW_ROOM_SETTLE_S = 2.0;
constexpr double PREVIEW_CHAPTER_WAIT_S = 4.8;
constexpr double SLOTS_WAIT_S = 4.3;

// The runners the host schedules: each an entry of a walk's object or a preview of its own.
class WalkRunners : public Object {
public:
    WalkRunners(Main& host, WalkDriver& driver) : host_(host), driver_(driver) {}
    ~WalkRunners() override { end_life(); }

    // A walk of a later build: fails at once under its real name.
    Task stand_in(std::string walk)
    {
        driver_.qa_check(false, walk + " is not built yet");
        // The co_return is what makes this function a coroutine. It has no wait, so the failure is
        // raised while launch_walk is still inside its start call.
        co_return;
    }

    Task preview_room()
    {
        co_await wait(PREVIEW_ROOM_WAIT_S);
        // Only a game still on its title page is moved on; otherwise the capture shows whatever
        // page is open by then.
        if (host_.page == "title") {
            host_.preferences->interaction_hints = true; // for this run, not saved
            host_.new_game();
        }
        // The pause and the two frames give the new page time to be drawn before it is captured.
        co_await wait(PREVIEW_ROOM_SETTLE_S);
        co_await next_frame();
        co_await next_frame();
        std::string error;
        // An empty path marks a folder that could not be made, with the reason in `error`; the log
        // line below then prints that reason, and otherwise the path that could not be written.
        std::filesystem::path picture = UserDir::ensure(&error) ? UserDir::file("preview-room.png") : "";
        App* app = host_.app();
        if (picture.empty() || !app || !app->save_capture(picture.string())) {
            Log::error("the pixel preview could not save " + (picture.empty() ? error : picture.string()));
            co_return;
        }
        // Printed only after the picture is saved, so whoever reads the stream can take the line
        // as a sign that the file is there. A failed capture is only logged and does not set an
        // exit code.
        std::cout << "PIXEL_NATIVE_READY" << std::endl;
    }

    // The climax or the overload view on a controller of its own, played by hand.
    Task preview_chapter(bool overload)
    {
        co_await wait(PREVIEW_CHAPTER_WAIT_S);
        // The controller it replaces stops first (its timers and answers must not reach the
        // preview's view).
        if (host_.rain) {
            // Only an active chapter writes its state; stop() runs either way. Both must come
            // before the replacement, while the old model still has its own path.
            if (host_.rain_active)
                host_.rain->persist();
            host_.rain->stop();
        }
        // The new controller is built while the old one still exists, and the assignment then
        // destroys the old one. Without the stop above, the two would overlap with the old one
        // still running.
        host_.rain = std::make_unique<RainChapter>(host_);
        host_.rain_active = true;
        host_.started = true;
        RainState& model = host_.rain->model;
        // Set before load_save so that each preview reads a file of its own: `overload` true gives
        // overload_preview.json, false gives climax_preview.json.
        model.path = overload ? "overload_preview.json" : "climax_preview.json";
        // A save from an earlier preview continues as it was. Only when none loads do the preset
        // flags stand in for the chapters not played: three for the climax, six for the overload.
        if (!model.load_save()) {
            std::vector<std::string> preset = {"tag", "returned", "intro_seen"};
            if (overload)
                preset = {"filed", "tag", "returned", "intro_seen", "lifted", "parcel"};
            for (const auto& flag : preset)
                model.flags[flag] = true;
        }
        if (App* app = host_.app())
            app->set_title(overload ? "砚灯纪 Quillmarrow 过载主线试玩" : "砚灯纪 Quillmarrow 主线高潮试玩");
        // Comes last, since the view should find the model loaded and the chapter marked active.
        host_.rain->show(overload ? "overload" : "climax");
    }

    Task slots()
    {
        // Must equal the name run() passes to launch_walk. With any other name, set_step and
        // finish_walk would find no entry and the walk would run into its deadline.
        const std::string name = "--slots-qa";
        driver_.set_step(name, "splash");
        co_await wait(SLOTS_WAIT_S);
        driver_.set_step(name, "new game");
        host_.new_game();
        // Set by hand so that mechanism 5 can be opened without playing the ones before it.
        host_.state->flags["puzzle_4"] = true;
        host_.open_puzzle(5);
        // Null both when no lab is open and when the open one is of another type; the check below
        // covers the two cases alike.
        auto* lab = dynamic_cast<PuzzleLab*>(host_.puzzle_lab.get());
        if (!driver_.qa_check(lab != nullptr, "Mechanism 5 opens its lab"))
            co_return;
        lab->snapshot_dir = host_.capture_folder;
        driver_.set_step(name, "self-solver");
        // The solver fails the run on its own checks; a lab that left meanwhile ends it too.
        co_await lab->qa_solve_current();
        // The lab may be gone after the solver's wait, so from here on the walk reads only the
        // driver and the game state, not `lab`.
        if (driver_.failed())
            co_return;
        // Completion is judged by the flag in the game state and not by the solver having
        // returned, because a lab that left early returns as well.
        if (!driver_.qa_check(host_.state->has("puzzle_5"), "Fullscreen slot mechanism completes"))
            co_return;
        driver_.finish_walk(name, "SLOTS_QA_OK");
    }

private:
    Main& host_;
    WalkDriver& driver_;
};

} // namespace

// The table is built on the first call and lives until the program ends, so the pointers walks_in
// hands out stay valid for deferred runs. Row order matters: it is the launch order, and the first
// row present names the data folder. Each row sets exactly one of `checks` and `keeps_save`.
const std::vector<WalkOption>& walk_options()
{
    // clang-format off
    static const std::vector<WalkOption> table = {
        {"--opening-qa",         false, "OpeningQa.run",            "OPENING_QA_OK:",      true,  false},
        {"--tutorial-qa",        false, "TutorialQa.run",           "TUTORIAL_QA_OK:",     true,  false},
        {"--pixel-preview-room", false, "preview_room",             "PIXEL_NATIVE_READY",  false, true},
        {"--campaign-qa",        true,  "CampaignQa.run_campaign",  "CAMPAIGN_QA_OK:",     true,  false},
        {"--ui-qa",              true,  "CampaignQa.run_ui",        "UI_QA_OK:",           true,  false},
        {"--feedback-qa",        true,  "FeedbackQa.run",           "FEEDBACK_QA_OK:",     true,  false},
        {"--display-qa",         true,  "DisplayQa.run",            "DISPLAY_QA_OK:",      true,  false},
        {"--fullscreen-qa",      true,  "DisplayQa.run_fullscreen", "FULLSCREEN_QA_OK:",   true,  false},
        {"--slots-qa",           true,  "run_slots_qa",             "SLOTS_QA_OK",         true,  false},
        {"--sharpness-qa",       true,  "DisplayQa.run_sharpness",  "SHARPNESS_QA_OK:",    true,  false},
        {"--story-qa",           true,  "StoryQa.run",              "STORY_UI_QA_OK:",     true,  false},
        {"--rain-qa",            true,  "RainQa.run",               "RAIN_CHAPTER_QA_OK:", true,  false},
        {"--climax-qa",          true,  "ClimaxQa.run",             "CLIMAX_INPUT_OK:",    true,  false},
        {"--climax-preview",     false, "preview_climax",           "",                    false, true},
        {"--overload-preview",   false, "preview_overload",         "",                    false, true},
        {"--overload-qa",        true,  "OverloadQa.run",           "OVERLOAD_INPUT_OK:",  true,  false},
        {"--preview-smoke",      false, "RainQa.run_preview",       "PREVIEW_EXPORT_OK:",  true,  false},
        {"--release-smoke",      false, "RainQa.run_release",       "RELEASE_EXPORT_OK:",  true,  false},
        {"--playtest-fix-qa",    true,  "",                         "",                    false, true},
    };
    // clang-format on
    return table;
}

// Loops over the table and not over the arguments, so their order and repeats do not matter:
// "--story-qa --opening-qa" gives the opening walk first, once. An argument must match an option
// in full; others are ignored.
std::vector<const WalkOption*> walks_in(const std::vector<std::string>& args)
{
    std::vector<const WalkOption*> present;
    for (const WalkOption& w : walk_options())
        if (std::find(args.begin(), args.end(), w.option) != args.end())
            present.push_back(&w);
    return present;
}

bool Walkthrough::unpaced(const std::vector<std::string>& args)
{
    auto walks = walks_in(args);
    // One walk that checks is enough, and a preview given beside it then runs unpaced too.
    // "--climax-preview --rain-qa" gives true, the same with the film option gives false.
    bool checks = std::any_of(walks.begin(), walks.end(), [](const WalkOption* w) { return w->checks; });
    // The film mode is a recording: it plays on the wall clock at the display's pace.
    bool recording = std::find(args.begin(), args.end(), OpeningQa::FILM_OPTION) != args.end();
    return checks && !recording;
}

std::string Walkthrough::data_subfolder(const WalkOption& walk)
{
    std::string name = walk.option;
    // Drops the leading dashes only: "--slots-qa" becomes "slots-qa" and the folder
    // "walkthrough/slots-qa".
    name.erase(0, name.find_first_not_of('-'));
    return "walkthrough/" + name;
}

bool Walkthrough::prepare_app(const std::vector<std::string>& args, AppOptions& options)
{
    // A preview alone leaves the options as they came but still counts for the return value.
    if (unpaced(args)) {
        options.vsync = false;
        options.fps_cap = 0;
    }
    return !walks_in(args).empty();
}

double Walkthrough::fixed_step(const std::vector<const WalkOption*>& walks)
{
    // Walks that do not check have no say in the step. "--display-qa" with "--climax-preview"
    // steps 1/30 s, while "--display-qa" with "--story-qa" steps 1/60 s, because a single other
    // checking walk decides. With no checking walk at all the result is FIXED_STEP_S.
    bool display_only = false;
    for (const WalkOption* w : walks) {
        if (!w->checks)
            continue;
        std::string option = w->option;
        if (option != "--display-qa" && option != "--fullscreen-qa" && option != "--sharpness-qa")
            return FIXED_STEP_S;
        display_only = true;
    }
    return display_only ? DISPLAY_STEP_S : FIXED_STEP_S;
}

bool Walkthrough::prepare_run(const std::vector<std::string>& args, App& app)
{
    auto walks = walks_in(args);
    // Without a walk option neither the clock nor the data folder is touched, so a normal start
    // keeps the player's files.
    if (walks.empty())
        return true;
    bool checks = std::any_of(walks.begin(), walks.end(), [](const WalkOption* w) { return w->checks; });
    if (unpaced(args)) {
        app.clock().use_fixed_step(fixed_step(walks));
        // Held, not just set: the player's preferences applied at start-up or by the walk
        // itself (the touch window, the phone layout) would pace it again.
        app.hold_unpaced(true);
    }
    // The first walk given names the folder; the hand-played fix run keeps the walkthrough
    // files where they always were.
    const WalkOption& first = *walks.front();
    // This option is the last row of the table, so it comes first only when no other walk was
    // given.
    if (std::string(first.option) == "--playtest-fix-qa")
        return true;
    // Must precede the path() call below: the folder read there is emptied, and without the
    // subfolder that would be the player's own.
    UserDir::set_subfolder(data_subfolder(first));
    // `checks` looks at every walk given, `keeps_save` only at the first. "--pixel-preview-room
    // --story-qa" therefore shares the preview's folder and does not empty it.
    if (!checks || first.keeps_save)
        return true;
    // A walk that checks starts from nothing: its own folder is emptied (nothing outside it).
    auto folder = UserDir::path();
    // With no per-user folder there is nothing to empty, and the run goes on.
    if (!folder)
        return true;
    std::error_code ec;
    // The error_code form reports instead of throwing, and a folder that does not exist yet is no
    // error, so a first run passes.
    std::filesystem::remove_all(*folder, ec);
    std::string error;
    // The folder is made again only if the removal worked, so the message below has exactly one
    // cause to print: `ec` when it is set, otherwise `error`.
    if (ec || !UserDir::ensure(&error)) {
        std::cerr << WalkDriver::FAILED_PREFIX << "cannot prepare the walk's data folder " << folder->string() << ": "
                  << (ec ? ec.message() : error) << std::endl;
        return false;
    }
    return true;
}

Walkthrough::Walkthrough(Main& host) : host_(host), driver_(std::make_unique<WalkDriver>(host))
{
    // The rooms' own checks (the lab's self-solver) fail the run through the driver's rule.
    WalkDriver* driver = driver_.get();
    // The hook holds a plain pointer to the driver, so it may not outlive it; the destructor
    // clears it first.
    host_.walk_failure = [driver](const std::string& line) { driver->fail(line); };
}

Walkthrough::~Walkthrough()
{
    // The order matters: the hook goes before the driver it points to, and the walk objects go
    // next because they hold references to that driver.
    host_.walk_failure = nullptr;
    walks_.clear();
    driver_.reset();
}

void Walkthrough::launch(const std::vector<std::string>& args)
{
    auto walks = walks_in(args);
    // The fixed-step clock runs ahead of real time: a sound card counting real time would
    // end recordings at another game moment on every run, so the players keep the clock.
    if (unpaced(args) && host_.audio && host_.audio->device())
        host_.audio->device()->keep_clock(true);
    // Each lambda captures `this` and a pointer into the static table, so this object must still
    // exist when the deferred calls run, while `args` need not.
    for (const WalkOption* walk : walks)
        host_.call_deferred([this, walk] { run(*walk); });
}

void Walkthrough::run(const WalkOption& walk)
{
    const std::string option = walk.option;
    const std::string entry = walk.walk;
    // Made for every option, including those that go on to build a walk object of their own,
    // because the last line of this method needs it as a fallback.
    auto runners = std::make_unique<WalkRunners>(host_, *driver_);
    WalkRunners* r = runners.get();
    // walks_ owns the object from here on. The raw pointer stays good when the vector grows, since
    // only the unique_ptrs move and not the objects they hold.
    walks_.push_back(std::move(runners));
    if (option == "--playtest-fix-qa")
        return; // played by hand in the walkthrough profile
    if (option == "--pixel-preview-room") {
        // Previews start directly and not through launch_walk: they have no deadline, do not count
        // as running walks and never quit the game when they end.
        r->start(&WalkRunners::preview_room);
        return;
    }
    if (option == "--climax-preview" || option == "--overload-preview") {
        r->start(&WalkRunners::preview_chapter, option == "--overload-preview");
        return;
    }
    if (option == "--slots-qa") {
        // The lambda delays the start until launch_walk has registered the name, which slots()
        // uses from its first line.
        driver_->launch_walk(option, SLOTS_DEADLINE_S, [r] { return r->start(&WalkRunners::slots); });
        return;
    }
    if (option == "--rain-qa" || option == "--preview-smoke" || option == "--release-smoke") {
        auto qa = std::make_unique<RainQa>(host_, *driver_);
        RainQa* q = qa.get();
        // Ownership passes before the launch, because the walk's coroutine runs on this object and
        // needs it alive well after run() returns. The branches below keep the same order.
        walks_.push_back(std::move(qa));
        if (option == "--rain-qa")
            driver_->launch_walk(option, RainQa::RUN_DEADLINE_S, [q] { return q->start(&RainQa::run); });
        else if (option == "--preview-smoke")
            driver_->launch_walk(option, SMOKE_DEADLINE_S, [q] { return q->start(&RainQa::run_preview); });
        else
            driver_->launch_walk(option, SMOKE_DEADLINE_S, [q] { return q->start(&RainQa::run_release); });
        return;
    }
    if (option == "--climax-qa") {
        auto qa = std::make_unique<ClimaxQa>(host_, *driver_);
        ClimaxQa* q = qa.get();
        walks_.push_back(std::move(qa));
        driver_->launch_walk(option, CLIMAX_DEADLINE_S, [q] { return q->start(&ClimaxQa::run); });
        return;
    }
    if (option == OverloadQa::WALK) {
        auto qa = std::make_unique<OverloadQa>(host_, *driver_);
        OverloadQa* q = qa.get();
        walks_.push_back(std::move(qa));
        driver_->launch_walk(option, OverloadQa::RUN_DEADLINE_S, [q] { return q->start(&OverloadQa::run); });
        return;
    }
    // run() is called once per option, so two display options given together get two DisplayQa
    // objects, each with its own deadline, running side by side.
    if (option == "--display-qa" || option == "--fullscreen-qa" || option == "--sharpness-qa") {
        auto qa = std::make_unique<DisplayQa>(host_, *driver_);
        DisplayQa* q = qa.get();
        walks_.push_back(std::move(qa));
        if (option == "--display-qa")
            driver_->launch_walk(option, DisplayQa::RUN_DEADLINE_S, [q] { return q->start(&DisplayQa::run); });
        else if (option == "--fullscreen-qa")
            driver_->launch_walk(option, DisplayQa::FULLSCREEN_DEADLINE_S,
                                 [q] { return q->start(&DisplayQa::run_fullscreen); });
        else
            driver_->launch_walk(option, DisplayQa::SHARPNESS_DEADLINE_S,
                                 [q] { return q->start(&DisplayQa::run_sharpness); });
        return;
    }
    if (option == "--campaign-qa" || option == "--ui-qa") {
        auto qa = std::make_unique<CampaignQa>(host_, *driver_);
        CampaignQa* q = qa.get();
        walks_.push_back(std::move(qa));
        if (option == "--campaign-qa")
            driver_->launch_walk(option, CampaignQa::CAMPAIGN_DEADLINE_S,
                                 [q] { return q->start(&CampaignQa::run_campaign); });
        else
            driver_->launch_walk(option, CampaignQa::UI_DEADLINE_S, [q] { return q->start(&CampaignQa::run_ui); });
        return;
    }
    if (option == "--story-qa") {
        auto qa = std::make_unique<StoryQa>(host_, *driver_);
        StoryQa* q = qa.get();
        walks_.push_back(std::move(qa));
        driver_->launch_walk(option, StoryQa::DEADLINE_S, [q] { return q->start(&StoryQa::run); });
        return;
    }
    if (option == "--opening-qa") {
        auto qa = std::make_unique<OpeningQa>(host_, *driver_);
        OpeningQa* q = qa.get();
        walks_.push_back(std::move(qa));
        // The same option makes unpaced() false, so the film entry plays on the wall clock and
        // run() on the fixed step. The deadline is chosen to go with the entry.
        if (host_.options.has(OpeningQa::FILM_OPTION))
            driver_->launch_walk(option, OpeningQa::FILM_DEADLINE_S, [q] { return q->start(&OpeningQa::film); });
        else
            driver_->launch_walk(option, OpeningQa::RUN_DEADLINE_S, [q] { return q->start(&OpeningQa::run); });
        return;
    }
    if (option == "--tutorial-qa") {
        auto qa = std::make_unique<TutorialQa>(host_, *driver_);
        TutorialQa* q = qa.get();
        walks_.push_back(std::move(qa));
        driver_->launch_walk(option, TutorialQa::RUN_DEADLINE_S, [q] { return q->start(&TutorialQa::run); });
        return;
    }
    if (option == FeedbackQa::OPTION) {
        auto qa = std::make_unique<FeedbackQa>(host_, *driver_);
        FeedbackQa* q = qa.get();
        walks_.push_back(std::move(qa));
        driver_->launch_walk(option, FeedbackQa::RUN_DEADLINE_S, [q] { return q->start(&FeedbackQa::run); });
        return;
    }
    driver_->launch_walk(option, 0, [r, entry] { return r->start(&WalkRunners::stand_in, entry); });
}

} // namespace qm
