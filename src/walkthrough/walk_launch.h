// The walkthrough options: which command-line options start an unattended walk, in launch
// order, with the profile each runs on, the data folder of its own, the clock it keeps and
// the runner the host schedules after start-up. `Walkthrough` is the run's set of walks: the
// shared driver and every walk object it made.
#pragma once

#include "engine/app/app.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {

class Main;
class WalkDriver;

struct WalkOption {
    const char* option;
    bool walkthrough_profile;
    // The walk's entry (`Class.operation`), its closing line's prefix ("" for none: the game
    // keeps running).
    const char* walk;
    const char* closing;
    // Checks and ends on its own: fixed-step clock, unpaced frames, a fresh data folder.
    bool checks;
    // Played by hand (previews): keeps its save between runs.
    bool keeps_save;
};

// Every option of the table, in launch order.
const std::vector<WalkOption>& walk_options();
// The options present in `args`, in launch order.
std::vector<const WalkOption*> walks_in(const std::vector<std::string>& args);

class Walkthrough {
public:
    static constexpr double FIXED_STEP_S = 1.0 / 60.0;
    // The display walks draw render buffers up to 3840×2160 in software on the test machines
    // and time nothing by frames: they step 1/30 s.
    static constexpr double DISPLAY_STEP_S = 1.0 / 30.0;
    // The step of a run: DISPLAY_STEP_S when every walk that checks is a display walk.
    static double fixed_step(const std::vector<const WalkOption*>& walks);

    // What the walks given in `args` decide before the App opens: unpaced frames for walks that
    // check. Returns true when any walk option is present.
    static bool prepare_app(const std::vector<std::string>& args, AppOptions& options);
    // After the App opened and before the host starts: the fixed-step clock and the walk's own
    // data folder inside the per-user folder ("walkthrough/<option>/"), emptied for walks that
    // check. False (with a line on the error stream) when the folder cannot be made.
    static bool prepare_run(const std::vector<std::string>& args, App& app);
    // Whether the run keeps the fixed-step clock and unpaced frames: any walk that checks is
    // given, and not the opening's film mode (a recording, on the wall clock).
    static bool unpaced(const std::vector<std::string>& args);
    // The data folder a walk option uses, relative to the per-user folder.
    static std::string data_subfolder(const WalkOption& walk);

    explicit Walkthrough(Main& host);
    ~Walkthrough();

    // Schedules the runner of every walk option present, in launch order, for the next idle
    // moment. Several start together and run side by side.
    void launch(const std::vector<std::string>& args);
    WalkDriver& driver() { return *driver_; }

private:
    void run(const WalkOption& walk);

    Main& host_;
    std::unique_ptr<WalkDriver> driver_;
    std::vector<std::unique_ptr<class Object>> walks_;
};

} // namespace qm
