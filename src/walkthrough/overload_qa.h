// OverloadQa: the overload chapter played through its real interface, from the afternoon's
// new parcel to the sealed mother box, with a reload of the save at the end ("--overload-qa",
// with "--touch" on the phone layout and "--silent" muted). It drives the chapter harness of
// its own on a chapter controller of its own, installed unstarted over the fixture save.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/vec2.h"

#include <array>
#include <memory>
#include <string>

namespace qm {

class Main;
class OverloadChapter;
class RainChapter;
class RainQa;
class WalkDriver;

class OverloadQa : public Object {
public:
    static constexpr const char* WALK = "--overload-qa";
    static constexpr const char* CLOSING = "OVERLOAD_INPUT_OK: ";
    static constexpr const char* FIXTURE_FILE = "overload_qa_chapter.json";
    // The chapter as the first record left it: filed later by the walk itself.
    static constexpr std::array<const char*, 5> FIXTURE_FLAGS = {"tag", "returned", "intro_seen", "lifted", "parcel"};
    static constexpr double START_WAIT_S = 4.8;
    static constexpr double RUN_DEADLINE_S = 300.0; // game time, about three times the walk
    static constexpr int TOUCH_WIDTH = 1440;
    static constexpr int TOUCH_HEIGHT = 1080;
    static constexpr int TOUCH_MARGIN = 100;

    OverloadQa(Main& host, WalkDriver& driver);
    ~OverloadQa() override;

    // The fixture's chapter: any controller the host holds stops first; a new one, not
    // started, becomes the host's chapter on the fixture save with exactly the fixture's
    // flags, and the save is written.
    static RainChapter* install_fixture(Main& host);

    // The "--overload-qa" walk.
    Task run();
    // Presses the design point `local` (a screen touch with touch, else a pointer motion and
    // a left press), keeps it down `duration` seconds of game time, lets go and waits a frame.
    TaskHandle hold(RainQa& qa, Vec2 local, double duration);

    // The harness the walk drives (made by `run`).
    RainQa* harness() const { return qa_.get(); }

private:
    Task hold_task(RainQa* qa, Vec2 local, double duration);
    OverloadChapter* screen() const;
    void step(const std::string& name);

    Main& host_;
    WalkDriver& driver_;
    std::unique_ptr<RainQa> qa_;
};

} // namespace qm
