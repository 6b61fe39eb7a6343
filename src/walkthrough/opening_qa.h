// OpeningQa: the opening film checked unattended ("--opening-qa"). It drives the film of a
// first launch through its own operations, the title's new-game and continue entries and one
// real click on the counter, counts named checks and collects the failures instead of
// stopping at the first, takes its named screenshots, writes "report.json" into the capture
// folder and ends with its closing line: exit code 0 when nothing failed, else 1. With
// "--opening-film" beside it, `film` plays the film through to the room for recording instead.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"

#include <string>
#include <vector>

namespace qm {

class Main;
class OpeningSequence;
class RainChapter;
class WalkDriver;

class OpeningQa : public Object {
public:
    static constexpr const char* FAILED_PREFIX = "OPENING_QA: ";
    static constexpr const char* CLOSING = "OPENING_QA_OK: ";
    static constexpr const char* FAILED_CLOSING = "OPENING_QA_FAILED: ";
    static constexpr const char* REPORT_FILE = "report.json";
    static constexpr const char* FILM_OPTION = "--opening-film";
    static constexpr const char* SCOPE =
        "The shipped opening film on a desktop build, from the first launch to the first move at the counter: "
        "automatic input, state checks and rendered frames. It makes no claim about phone hardware.";
    static constexpr double SETTLED_S = 3.5;
    // Game-time deadlines of the walk and of the film mode (well past their normal length).
    static constexpr double RUN_DEADLINE_S = 240.0;
    static constexpr double FILM_DEADLINE_S = 120.0;
    // The film mode waits this long, at most, for the film to reach the room (it lasts
    // about 44 s).
    static constexpr double FILM_LIMIT_S = 60.0;

    OpeningQa(Main& host, WalkDriver& driver);
    ~OpeningQa() override;

    Main& host;
    WalkDriver& driver;
    int checks = 0;
    std::vector<std::string> failures;
    std::string out; // the capture folder; empty: no screenshots and no report
    std::string walk_name = "--opening-qa";

    // Counts one check; false collects `message` and writes it with "OPENING_QA: " on the
    // error stream. The run goes on.
    bool check(bool ok, const std::string& message);
    // A failure that is not a check of its own (a click that found nothing to press, a
    // screenshot or the report that could not be written): collected, not counted.
    void collect(const std::string& message);
    // Waits until idle and clicks the button of that caption or tooltip through the driver; a
    // missing or disabled one is collected (no check of its own).
    TaskHandle click(std::string caption);
    // With a capture folder and a display: the next frame's presented picture as
    // `name`.png in the capture folder.
    TaskHandle shot(std::string name);
    // Puts the film into a fixed state (capture mode on, not paused, shot `beat` at exactly
    // `seconds`, no shade, not changing, that shot's line as the caption, visuals refreshed)
    // and waits two frames. Nothing but the wait without a film.
    TaskHandle settled(OpeningSequence* sequence, int beat, double seconds = SETTLED_S);
    // The film the chapter shows now (null when none).
    OpeningSequence* sequence() const;
    RainChapter* chapter() const;
    // "OPENING_QA_OK: 41 checks", or "OPENING_QA_FAILED: <n> checks, <k> failed: " and the
    // messages as a JSON array.
    std::string closing_line() const;

    // ---- the runs --------------------------------------------------------------------------
    Task run();
    Task film();

private:
    Task shot_task(std::string name);
    Task frames_task(int frames);
    Task click_task(std::string caption);
    Task window_task(int width, int height);
    void step(const std::string& name);
    // Turns capture mode on for the film shown now; null when none.
    OpeningSequence* take_film();
    std::string view() const;
    bool has_flag(const std::string& flag) const;
    void write_report();
};

} // namespace qm
