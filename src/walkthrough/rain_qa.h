// RainQa: the chapter harness. It plays the rain chapter through its real interface: finds
// buttons and hotspots by caption, sends synthetic presses, drags and releases (mouse events
// straight into the viewport, or touch events through the platform's touch emulation), waits
// while transitions and timed motions run, counts named checks, takes shots and writes the
// chapter's report. It runs the chapter walk ("--rain-qa") and both export smokes, and is the
// input harness later walks drive.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/vec2.h"
#include "engine/scene/input_event.h"

#include <memory>
#include <string>

namespace qm {

class ClimaxQa;
class Main;
class OpeningSequence;
class RainChapter;
class WalkDriver;

class RainQa : public Object {
public:
    static constexpr const char* FAILED_PREFIX = "RAIN_QA: ";
    static constexpr int DRAG_STEPS = 12;
    static constexpr double SHOT_SETTLE_S = 0.25;
    static constexpr double LISTEN_TAIL_S = 0.2;
    static constexpr double RUN_DEADLINE_S = 900.0;
    static constexpr const char* REPORT_FILE = "chapter-report.json";

    RainQa(Main& host, WalkDriver& driver);
    ~RainQa() override;

    Main& host;
    WalkDriver& driver;
    RainChapter* chapter = nullptr; // re-read after every new game or continue
    std::string captures;           // empty: no shots and no report
    int checks = 0;
    bool touch = false;
    std::string legacy_before;
    // The walk whose steps this harness serves (its deadline names the step it waits in).
    std::string walk_name = "--rain-qa";

    // ---- the harness ---------------------------------------------------------------------
    // Counts the check; false prints "RAIN_QA: " + message on the error stream and fails the run.
    bool check(bool ok, const std::string& message);
    // Waits until idle and a frame, finds the button of that caption or tooltip under the
    // design root (the "Target exists: " check), traces "QA_CLICK <caption> <view>" and taps
    // its centre.
    TaskHandle click(std::string caption);
    // A tap at `p`, or a 12-step drag from `p` to `release_at` when its x is 0 or more; both in
    // design units.
    TaskHandle point(Vec2 p, Vec2 release_at = Vec2(-1, -1));
    // With `touch` into the platform's input queue (finger 0 through the touch emulation),
    // else straight into the viewport.
    void inject(const InputEvent& event);
    // Saves the presented picture as `name`.png in the capture folder (nothing without one
    // or without a display).
    TaskHandle shot(std::string name);
    // Waits for the recording on the record player to end, plus 0.2 s, then until idle.
    TaskHandle finish_listening(double recording_s);
    // The chapter controller the host holds now.
    void reread_chapter();
    // "Resume": the chapter persists, the title shows, the game continues and the chapter is
    // re-read.
    void resume();

    // ---- the runs -------------------------------------------------------------------------
    // The chapter walk; walks built on this harness replace it with their own.
    virtual Task run();
    Task run_release();
    Task run_preview();

protected:
    Task click_task(std::string caption);
    Task point_task(Vec2 p, Vec2 release_at);
    Task shot_task(std::string name);
    Task listening_task(double recording_s);
    void step(const std::string& name);
    // The chapter walk's stretches, in the order the chapter meets them.
    Task opening_film();
    Task player_settings();
    Task parcel();
    Task photo();
    Task melody_box();
    Task shelf();
    Task repair_bench();
    Task turntable();
    Task remembered_route();
    Task bell_and_climax();
    Task filing_and_tag();
    Task closing_checks();
    // The export smokes' common part: past the film into the parcel, the cord pulled by
    // the step button.
    Task skip_film_to_cord();
    // The film now on the chapter's intro view (null when none shows).
    OpeningSequence* film() const;
    // Plays the recording on the record player to its end (`finish_listening` with its length).
    TaskHandle listen_through();
    std::string view() const;
    bool write_report();

    // The climax's steps the chapter walk borrows, played on this harness.
    std::unique_ptr<ClimaxQa> climax_;
};

} // namespace qm
