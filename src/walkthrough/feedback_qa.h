// FeedbackQa: the feedback walk ("--feedback-qa"). A short unattended run through a fresh
// campaign that checks the floor's spotlight in mechanism 1 (far tiles dark and not pressable,
// the lit ones following the player, the live guidance at the upper right) and the repair
// bench's rules: the selected speed and needle shown, pause keeping what was heard, paused time
// not counting, one pass per play, the right to record surviving a paused replay, and each way
// of reading keeping its own progress.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"

#include <string>

namespace qm {

class Main;
class PuzzleLab;
class WalkDriver;

class FeedbackQa : public Object {
public:
    static constexpr const char* OPTION = "--feedback-qa";
    // Game-time deadline (about four times the walk's length).
    static constexpr double RUN_DEADLINE_S = 120.0;
    static constexpr double SPLASH_WAIT_S = 4.5;
    static constexpr int ALL_CHECKS = 19;
    // Where a shot parks the pointer (design units), and how long it lets the frame settle.
    static constexpr float SHOT_POINTER_X = 30, SHOT_POINTER_Y = 700;
    static constexpr double SHOT_SETTLE_S = 0.3;

    FeedbackQa(Main& host, WalkDriver& driver);
    ~FeedbackQa() override;

    Main& h;
    int checks = 0; // checks made so far

    // The walk.
    Task run();
    // Counts the check, then the driver's check ("QA FAILED: " + caption, exit code 1).
    bool check(bool ok, const std::string& caption);
    // The campaign walks' screenshot: nothing without a capture folder; otherwise the pointer
    // parked at the bottom left, 0.3 s and a drawn frame, and the presented frame saved as
    // `name`.png in the folder (only a display has one to save).
    TaskHandle shot(std::string name);

private:
    Task shot_task(std::string name);
    Task route_steps();
    Task bench_steps();
    void step(const std::string& name);
    PuzzleLab* lab() const;

    WalkDriver& driver_;
};

} // namespace qm
