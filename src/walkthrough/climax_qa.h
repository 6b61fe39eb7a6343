// ClimaxQa: the memory climax played through the real interface. `play` runs the climax's
// steps on any harness whose chapter stands at the filing entry with the climax not yet done
// (the chapter walk hands it its own); `run` is the "--climax-qa" walk on a harness and a
// chapter of its own.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace qm {

class Main;
class RainQa;
class WalkDriver;

class ClimaxQa : public Object {
public:
    ClimaxQa(Main& host, WalkDriver& driver);
    ~ClimaxQa() override;

    // The "--climax-qa" walk.
    Task run();
    // The climax's steps, their checks and shots, on `qa`.
    TaskHandle play(RainQa& qa);

private:
    Task play_task(RainQa* qa);

    Main& host_;
    WalkDriver& driver_;
};

} // namespace qm
