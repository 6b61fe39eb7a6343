// RainChapter: the chapter controller. This is the small stand-in the host talks to until
// the controller lands: it keeps the members and calls the host uses, so the host's
// chapter branches compile and run.
#pragma once

#include "engine/core/object.h"

#include <string>

namespace qm {

class Main;

class RainChapter : public Object {
public:
    explicit RainChapter(Main& host) : host_(host) {}

    bool busy = false;
    bool back_transition = false;
    std::string view = "room";

    // Starts the chapter fresh or from its save; false when the save does not load.
    bool start(bool fresh);
    void show(const std::string& view_name);
    void back();
    void persist() {}
    void stop();
    void toggle_hints() {}

private:
    Main& host_;
};

} // namespace qm
