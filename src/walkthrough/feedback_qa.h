// FeedbackQa: the feedback walk ("--feedback-qa"). A short unattended run through a fresh
// campaign that checks the floor's spotlight in mechanism 1 (far tiles dark and not pressable,
// the lit ones following the player, the live guidance at the upper right) and the repair
// bench's rules: the selected speed and needle shown, pause keeping what was heard, paused time
// not counting, one pass per play, the right to record surviving a paused replay, and each way
// of reading keeping its own progress.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"

#include <memory>
#include <string>

namespace qm {

class CampaignQa;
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

    FeedbackQa(Main& host, WalkDriver& driver);
    ~FeedbackQa() override;

    Main& h;
    int checks = 0; // checks made so far

    // The walk.
    Task run();
    // Counts the check, then the driver's check ("QA FAILED: " + caption, exit code 1).
    bool check(bool ok, const std::string& caption);
    // The campaign walks' screenshot (`CampaignQa::shot_with_host`).
    TaskHandle shot(std::string name);

private:
    Task route_steps();
    Task bench_steps();
    void step(const std::string& name);
    PuzzleLab* lab() const;

    WalkDriver& driver_;
    std::unique_ptr<CampaignQa> camera_;
};

} // namespace qm
