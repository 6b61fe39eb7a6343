// Overload models brought to a stage by the model's own rules, as a player would have left
// them, for the screen's tests.
#pragma once

#include "models/late/overload.h"

#include <string>

namespace qm::test {

// Every rule up to `stage` taken in order: the story read, the ropes pulled, the photo
// turned, the rings lined up, the needle mounted, the turntable stopped once and let go on,
// three taps, the routes set to a passing setting, three beats engraved, the box sealed.
// `progress` is the beat, knot, tap, engraved beat or seal step reached in `stage` itself.
inline Overload overload_at(const std::string& stage, int progress = 0)
{
    Overload m;
    auto at = [&](const char* s) { return stage == s; };
    auto repeat = [](int n, auto&& rule) {
        for (int i = 0; i < n; ++i)
            rule();
    };
    if (at("arrival")) {
        repeat(progress, [&] { m.advance_story(); });
        return m;
    }
    repeat(Overload::ARRIVAL_BEATS, [&] { m.advance_story(); });
    if (at("unwrap")) {
        for (int k = 0; k < progress; ++k) {
            int rope = Overload::KNOT_ORDER[k];
            m.pull(rope, Overload::KNOT_DIR[rope]);
        }
        return m;
    }
    for (int rope : Overload::KNOT_ORDER)
        m.pull(rope, Overload::KNOT_DIR[rope]);
    if (at("contents"))
        return m;
    m.inspect_photo();
    m.open_box();
    if (at("rings"))
        return m;
    // From [3, 6, 1] to the one connecting setting [0, 2, 5].
    m.turn_ring(0, -3);
    m.turn_ring(1, -4);
    m.turn_ring(2, 4);
    m.release_lid();
    if (at("needle"))
        return m;
    m.take_needle();
    m.mount();
    if (at("lake"))
        return m;
    m.lower();
    if (at("awakening")) {
        repeat(progress, [&] { m.advance_story(); });
        return m;
    }
    repeat(Overload::AWAKENING_BEATS, [&] { m.advance_story(); });
    if (at("surge"))
        return m;
    m.surge_finished();
    if (at("threshold"))
        return m;
    m.stop_turntable();
    if (at("retreat"))
        return m;
    m.continue_record();
    if (at("heartbeat")) {
        repeat(progress, [&] { m.tap(); });
        return m;
    }
    repeat(Overload::TAPS_NEEDED, [&] { m.tap(); });
    if (at("develop"))
        return m;
    m.developed();
    if (at("routing"))
        return m;
    // [0, 1, 1, 1, 1, 1]: every source reaches the needle, three in each lane.
    for (int junction = 1; junction < Overload::SOURCES; ++junction)
        m.turn_route(junction, 1);
    m.test_routes();
    if (at("etch")) {
        repeat(progress, [&] { m.press_beat(); });
        return m;
    }
    repeat(Overload::BEATS_NEEDED, [&] { m.press_beat(); });
    if (at("seal")) {
        for (int step = 0; step < progress; ++step)
            m.seal(step);
        return m;
    }
    for (int step = 0; step < Overload::SEAL_STEPS; ++step)
        m.seal(step);
    return m;
}

} // namespace qm::test
