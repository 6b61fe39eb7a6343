// Tweens under a fixed step: values per frame, sequence and parallel steps, callbacks,
// kill, and the tween's bond to its owner and target.
#include "engine/anim/tween.h"

#include "engine/anim/timer.h"

#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

// Each test builds a SceneTree first, then objects that own or receive a tween, and moves time
// only through tree.advance(). Target lends plain fields that the tweens write to, so results are
// read straight from it after a frame. Because no wall clock is involved, values and callback
// order can be stated frame by frame. Tweens start counting on the frame after the one they were
// made in, and the expected values throughout are built on that.
struct Target : Object {
    float value = 0.0f;
    Vec2 place;
    Color tint = colors::WHITE;
};

TEST(Tween, PropertyValuesPerFrameAndFirstAdvanceNextFrame)
{
    struct Case {
        const char* name;
        Transition trans;
        Ease ease;
        std::vector<float> values; // after each 0.1 s frame, from 0 to 1 over 0.4 s
    };
    // Frame 1 adds no time, so 0.4 s ends at frame 5, and frame 6 checks that the value then
    // holds. At frame 2 a quarter of the time has passed: cubic out gives 1 - 0.75^3 = 0.578125,
    // and quad in-out gives 2 * 0.25^2 = 0.125.
    std::vector<Case> cases = {
        {"linear", Transition::Linear, Ease::In, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"cubic out", Transition::Cubic, Ease::Out, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f, 1.0f}},
        {"quad in-out", Transition::Quad, Ease::InOut, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        // Declared after the tree, so the owner is destroyed while the tree still exists.
        Target t;
        t.create_tween().tween_property(t, &t.value, 1.0f, 0.4).with(c.trans, c.ease);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            tree.advance(0.1);
            EXPECT_NEAR(t.value, c.values[i], 1e-5) << "frame " << i + 1;
        }
    }
}

TEST(Tween, EaseCurvesMeetTheirEndsAndShapes)
{
    struct Case {
        Transition trans;
        Ease ease;
        double at_half;
    };
    // The middle values come from the curve formulas: quint out is 1 - 0.5^5 = 0.96875, expo in is
    // 2^(10 * (0.5 - 1)) = 0.03125, and back in comes to about -0.0877.
    std::vector<Case> cases = {
        {Transition::Linear, Ease::Out, 0.5},
        {Transition::Sine, Ease::In, 1.0 - std::cos(M_PI / 4)},
        {Transition::Quint, Ease::Out, 1.0 - 1.0 / 32},
        {Transition::Expo, Ease::In, std::pow(2.0, -5.0)},
        {Transition::Back, Ease::In, 2.70158 * 0.125 - 1.70158 * 0.25}, // below 0: the overshoot
        {Transition::Cubic, Ease::InOut, 0.5},
    };
    for (const Case& c : cases) {
        // The plain expo formula gives 2^-10 at time 0, not 0, so the near-exact comparison fails
        // unless the curve meets its ends exactly.
        EXPECT_DOUBLE_EQ(ease(0.0, c.trans, c.ease), 0.0);
        EXPECT_DOUBLE_EQ(ease(1.0, c.trans, c.ease), 1.0);
        EXPECT_NEAR(ease(0.5, c.trans, c.ease), c.at_half, 1e-9);
    }
}

TEST(Tween, SequenceParallelIntervalsAndCallbacksInOrder)
{
    SceneTree tree;
    Target t;
    std::vector<std::string> log;
    Tween& tw = t.create_tween();
    tw.tween_property(t, &t.value, 1.0f, 0.2);
    // Joins the step before it, so the two run together and the step lasts as long as the longer
    // one, 0.4 s.
    tw.parallel().tween_property(t, &t.place, Vec2(10, 0), 0.4);
    tw.tween_callback([&] { log.push_back("after both"); });
    tw.tween_interval(0.2);
    tw.tween_callback([&] { log.push_back("after the pause"); });
    tw.finished.connect(t, [&] { log.push_back("finished"); });
    // Frame 1 is the one it was made in; each later frame adds 0.1 s.
    std::vector<std::vector<std::string>> expected = {
        {}, {}, {}, {}, {"after both"}, {"after both"}, {"after both", "after the pause", "finished"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        tree.advance(0.1);
        EXPECT_EQ(log, expected[i]) << "frame " << i + 1;
        // At 0.2 s the short tween is done while the long one is halfway, 5 of 10.
        if (i == 2) {
            EXPECT_FLOAT_EQ(t.value, 1.0f);
            EXPECT_FLOAT_EQ(t.place.x, 5.0f);
        }
    }
}

TEST(Tween, LeftoverTimeCarriesIntoTheNextStep)
{
    SceneTree tree;
    Target t;
    Tween& tw = t.create_tween();
    tw.tween_property(t, &t.value, 1.0f, 0.15);
    // Its start value has to be read when the step begins. Taken at build time it would be 0, and
    // the step would run from 0 to 0.
    tw.tween_property(t, &t.value, 0.0f, 0.2);
    tree.advance(0.0); // the frame it was made in
    tree.advance(0.2); // 0.05 s into the second step, which starts from 1
    // 0.05 s of 0.2 s is a quarter of the way from 1 down to 0, hence 0.75.
    EXPECT_NEAR(t.value, 0.75f, 1e-5);
}

TEST(Tween, KillAndFreedTargetsStopWritesAndFinished)
{
    struct Case {
        const char* name;
        int how; // 0 kill, 1 free the target, 2 free the owner
    };
    for (const Case& c : std::vector<Case>{{"killed", 0}, {"target freed", 1}, {"owner freed", 2}}) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        auto owner = std::make_unique<Target>();
        auto target = std::make_unique<Target>();
        // Outlives both owner and target, so a missing finished signal cannot be put down to a
        // receiver that is gone.
        Object watcher;
        bool finished = false;
        float* value = &target->value;
        Tween& tw = owner->create_tween();
        tw.tween_property(*target, value, 1.0f, 0.4);
        tw.finished.connect(watcher, [&] { finished = true; });
        // The handle can still be asked once the tween is freed, when the reference tw would
        // dangle.
        Handle<Tween> h = tw.handle<Tween>();
        tree.advance(0.0);
        tree.advance(0.1);
        float before = target->value;
        if (c.how == 0)
            h->kill();
        if (c.how == 1) {
            // The pointer leads into the object about to be destroyed, so it is cleared first.
            value = nullptr;
            target.reset();
        }
        if (c.how == 2)
            owner.reset();
        // Another 0.6 s, well past the 0.3 s the tween had left, so one still running would have
        // finished by now.
        for (int i = 0; i < 6; ++i)
            tree.advance(0.1);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(h); // freed in a Free step
        if (target) {
            EXPECT_EQ(target->value, before);
        }
    }
}

TEST(Tween, SetterTweensOfColourAndTimerAwaits)
{
    struct Host : Object {
        Color seen;
        std::vector<std::string> log;
        Task waits()
        {
            co_await create_timer(0.0).timeout;
            log.push_back("zero timer");
            co_await wait(0.3);
            log.push_back("0.3 s");
        }
    };
    SceneTree tree;
    Host h;
    h.create_tween().tween_method<Color>([&h](Color c) { h.seen = c; }, colors::BLACK, colors::WHITE, 0.2);
    h.start(&Host::waits);
    tree.advance(0.1);
    // Even a zero timer does not resume the coroutine in the frame that started it.
    EXPECT_TRUE(h.log.empty());
    tree.advance(0.1);
    EXPECT_NEAR(h.seen.r, 0.5f, 1e-5);
    EXPECT_EQ(h.log, std::vector<std::string>{"zero timer"});
    // The 0.3 s wait began during frame 2, when the zero timer fired, so three more frames of 0.1
    // s complete it.
    for (int i = 0; i < 3; ++i)
        tree.advance(0.1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"zero timer", "0.3 s"}));
}

} // namespace
} // namespace qm
