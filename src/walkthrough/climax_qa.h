// ClimaxQa: the memory climax played through the real interface. `play` runs the climax's
// steps on any harness whose chapter stands at the filing entry with the climax not yet done
// (the chapter walk hands it its own); `run` is the "--climax-qa" walk on a harness and a
// chapter of its own.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/vec2.h"

#include <array>
#include <memory>
#include <string>

namespace qm {

class Main;
class MemoryClimax;
class RainChapter;
class RainQa;
class WalkDriver;

class ClimaxQa : public Object {
public:
    static constexpr const char* WALK = "--climax-qa";
    static constexpr const char* CHAPTER_SAVE = "climax_qa_chapter.json";
    // The fixture's flags: the tag untied, the record brought back, the opening seen.
    static constexpr std::array<const char*, 3> FLAGS = {"tag", "returned", "intro_seen"};
    static constexpr double START_DELAY_S = 4.8; // past the splash
    static constexpr int TOUCH_WIDTH = 1440;
    static constexpr int TOUCH_HEIGHT = 1080;
    static constexpr int TOUCH_MARGIN = 100;

    // The climax's clocks as the walk waits them out (fixed-step game time): the swell runs
    // 28 s of unpaused stage time (4 + 17 + 8 s waited), taps count only 0.65 s apart and the
    // reveal lasts 9 s.
    static constexpr double SWELL_FIRST_S = 4.0;
    static constexpr double PAUSE_HOLD_S = 0.3;
    static constexpr double SWELL_SECOND_S = 17.0;
    static constexpr double SWELL_LAST_S = 8.0;
    static constexpr double TAP_SPACING_S = 0.8;
    static constexpr double REVEAL_WAIT_S = 9.3;

    // Design points the walk presses on the climax screen.
    static constexpr Vec2 EARLIER_TRACK_1{990, 353}; // "← 提前" of the second track
    static constexpr Vec2 LATER_TRACK_2{1127, 474};  // "延后 →" of the third track
    static constexpr Vec2 HEART{640, 380};           // inside the heartbeat's tap area
    static constexpr Vec2 KEEP_SECOND{628, 550};     // the second memory's keep button
    // The centre of photo slot i's button.
    static Vec2 slot_point(int slot) { return Vec2(272 + 357.0f * static_cast<float>(slot), 362); }

    ClimaxQa(Main& host, WalkDriver& driver);
    ~ClimaxQa() override;

    // The "--climax-qa" walk.
    Task run();
    // The climax's steps, their checks and shots, on `qa`.
    TaskHandle play(RainQa& qa);

    // The walk's chapter: any controller the host holds stops first; a new one, not started,
    // becomes the host's chapter on its own save with exactly FLAGS, saved at once.
    RainChapter& install_chapter();
    // The harness's touch layout: the phone layout, windowed at 1440×1080 (in memory only).
    void apply_touch_layout();

    // The harness `run` made (null before it).
    RainQa* harness() const { return qa_.get(); }

private:
    Task play_task(RainQa* qa);
    static MemoryClimax* screen(RainQa& qa);
    static std::string stage(RainQa& qa);
    void step(RainQa& qa, const std::string& name);

    Main& host_;
    WalkDriver& driver_;
    std::unique_ptr<RainQa> qa_;
};

} // namespace qm
