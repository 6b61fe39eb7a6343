// Weak signals: receivers' lifetimes, emission while objects die, connects and disconnects.
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

struct Receiver : Object {
    std::vector<int> got;
    void on_value(int v) { got.push_back(v); }
};

// An object whose own signal's callback may destroy it.
struct Emitter : Object {
    // Held by value, so destroying the emitter destroys its signal too, even while that signal is
    // emitting.
    Signal<int> fired;
    std::vector<std::string>* log = nullptr;
};

TEST(Signal, FreedReceiverIsDisconnectedNotCalled)
{
    Signal<int> s;
    auto a = std::make_unique<Receiver>();
    Receiver b;
    s.connect(a.get(), &Receiver::on_value);
    // The factor of ten shows who received what: b ends with 10 and 20 from the emitted 1 and 2.
    s.connect(b, [&b](int v) { b.got.push_back(v * 10); });
    s.emit(1);
    a.reset();
    EXPECT_EQ(s.connection_count(), 1u);
    s.emit(2);
    EXPECT_EQ(b.got, (std::vector<int>{10, 20}));
}

TEST(Signal, ObjectFreedInsideItsOwnSignalStopsTheEmission)
{
    std::vector<std::string> log;
    auto owner = std::make_unique<Emitter>();
    Receiver r;
    // Both callbacks belong to r, which outlives the emitter. If "second" stays silent, it is
    // because the signal died, not because its receiver did.
    owner->fired.connect(r, [&](int) {
        log.push_back("first");
        owner.reset(); // frees the emitter and its signal mid-emission
    });
    owner->fired.connect(r, [&](int) { log.push_back("second"); });
    owner->fired.emit(7);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(Signal, ConnectsAndDisconnectsDuringEmission)
{
    struct Case {
        const char* name;
        bool disconnect_later;
        bool connect_new;
        std::vector<std::string> first_emit, second_emit;
    };
    // A callback disconnected during an emission is skipped in that same emission, while one
    // connected during it first runs in the next.
    std::vector<Case> cases = {
        {"plain", false, false, {"a", "b"}, {"a", "b"}},
        {"a removes b", true, false, {"a"}, {"a"}},
        {"a adds c", false, true, {"a", "b"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signal<> s;
        std::vector<std::string> log;
        // Captured by reference because "a" must be connected before "b" to run first. The real id
        // is filled in below, before the first emit.
        ConnectionId b_id = 0;
        // Keeps "a" from connecting another "c" on each later emission.
        bool added = false;
        s.connect([&] {
            log.push_back("a");
            if (c.disconnect_later)
                s.disconnect(b_id);
            if (c.connect_new && !added) {
                added = true;
                s.connect([&] { log.push_back("c"); });
            }
        });
        b_id = s.connect([&] { log.push_back("b"); });
        s.emit();
        EXPECT_EQ(log, c.first_emit);
        log.clear();
        s.emit();
        EXPECT_EQ(log, c.second_emit);
    }
}

TEST(Signal, DisconnectAllOfOneReceiver)
{
    Signal<int> s;
    Receiver a, b;
    // Receiver a gets two connections, one to a method and one to a lambda, and disconnect_all
    // must drop both and leave b alone.
    s.connect(&a, &Receiver::on_value);
    s.connect(a, [&a](int v) { a.got.push_back(-v); });
    s.connect(&b, &Receiver::on_value);
    s.disconnect_all(a);
    EXPECT_FALSE(s.is_connected(a));
    EXPECT_TRUE(s.is_connected(b));
    s.emit(3);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, std::vector<int>{3});
}

} // namespace
} // namespace qm
