// TutorialQa: the lesson walk ("--tutorial-qa"). On the chapter harness it sets up each of
// the fifteen lessons on a chapter of its own ("tutorial_fixture.json", rewritten per lesson)
// and plays every card through the real overlay: the card's place, skipping, showing the view
// again, help, every later step, the input shield, the parcel's real drags across a save and a
// load, cleaning, the save's lesson field, three window shapes and reduced motion. The player's
// window settings change for the run only and are never written.
#pragma once

#include "engine/geom/rect2.h"
#include "walkthrough/rain_qa.h"

#include <array>
#include <string>
#include <vector>

namespace qm {

class Control;
class PuzzleTutorial;

class TutorialQa : public RainQa {
public:
    static constexpr const char* FIXTURE_FILE = "tutorial_fixture.json";
    static constexpr const char* REPORT_FILE = "tutorial-report.json";
    static constexpr const char* CLOSING = "TUTORIAL_QA_OK: ";
    static constexpr double SPLASH_WAIT_S = 4.5;
    static constexpr double RUN_DEADLINE_S = 300.0;
    static constexpr int WINDOW_WIDTH = 1280;
    static constexpr int WINDOW_HEIGHT = 720;
    // The card must leave the bottom bar free.
    static constexpr Rect2 CARD_AREA{0, 0, 1280, 630};

    // One lesson's setting: the view it is met on and the flags set beforehand.
    struct Scenario {
        const char* lesson;
        const char* view;
        std::vector<const char*> flags;
    };
    static const std::array<Scenario, 15> SCENARIOS;
    // The scenario of `lesson`, or null.
    static const Scenario* scenario(const std::string& lesson);

    TutorialQa(Main& host, WalkDriver& driver);
    ~TutorialQa() override;

    // A chapter controller of its own on the fixture save, installed as the host's chapter,
    // with the scenario's flags (the archive's climax played to its end, the first memory
    // kept; the second record chosen for the speed lesson), its view shown and settled.
    TaskHandle fixture(std::string lesson);
    // The lesson overlay on screen now, or null.
    PuzzleTutorial* overlay() const;

    Task run() override;

private:
    Task fixture_task(std::string lesson);
    // Two frames and the host idle: the overlay mounts one idle moment after a view is shown.
    TaskHandle settle();
    Task settle_task();
    // The view shown again, and settled.
    TaskHandle show_again();
    Task show_again_task();
    // The centre of a control in design units (where `point` aims).
    Vec2 centre_of(const Control& control) const;
    // Sets the window to width × height for this run only, and refits the host.
    TaskHandle set_window(int width, int height);
    Task set_window_task(int width, int height);

    // The walk's parts, in order; after a failed check a part ends and the walk with it.
    Task lesson_cards(std::string lesson);
    Task later_steps(std::string lesson);
    Task input_shield();
    Task real_drags();
    Task cleaning();
    bool save_schema();
    Task aspects();
    Task reduced_motion();
    bool write_tutorial_report();

    // The card of the overlay lies in `area`, and off every hole.
    bool card_within(const Rect2& area) const;
    bool card_clear_of(const Rect2& hole) const;
    // What a step needs before its own checks (a fixture built, a button there): false fails
    // the run with `message`, counted only then, so the count stays the walk's own checks.
    bool require(bool ok, const std::string& message);
};

} // namespace qm
