// OverloadChapter: the screen of the chapter view "overload", built on the climax screen. A
// stand-in until the overload chapter plays: an empty page under its own name. It replaces
// the climax screen's set-up, rebuild, input, update and drawing by nothing, so none of the
// climax runs on it and it makes no sound.
#pragma once

#include "chapter/screens/memory_climax.h"

namespace qm {

class OverloadChapter : public MemoryClimax {
public:
    OverloadChapter() { set_name("OverloadChapter"); }

    void stop_audio() override {}
    void commit() override {}
    void rebuild() override {}
    void toggle_pause() override {}
    void heartbeat_tap() override {}
    void process(double) override {}
    void draw(Canvas&) override {}
    bool gui_input(const InputEvent&, Vec2) override { return false; }

protected:
    void set_up() override { set_name("OverloadChapter"); }
    bool handle_key(const InputEvent&) override { return false; }
    void handle_system(SystemEvent) override {}
    std::string log_source() const override { return "overload"; }
};

} // namespace qm
