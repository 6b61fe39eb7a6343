// The first-focus marker: only in the room before the parcel is lifted and never while
// busy; its breathing follows sin(3t) and stands still under reduced motion.
#include "chapter/first_focus.h"

#include "chapter/lessons/lesson_rig.h"

#include <cmath>

namespace qm {
namespace {

struct Focus : lesson_rig::ChapterRig {
    FirstFocus* marker()
    {
        for (const auto& child : host->overlay->children())
            if (auto* f = dynamic_cast<FirstFocus*>(child.get()))
                return f;
        return nullptr;
    }
};

TEST_F(Focus, OnlyBeforeTheFirstLift)
{
    fresh_room();
    ASSERT_NE(marker(), nullptr);
    EXPECT_TRUE(marker()->showing());
    EXPECT_EQ(marker()->mouse_filter(), MouseFilter::Ignore);
    rain().busy = true;
    EXPECT_FALSE(marker()->showing()) << "during a transition";
    rain().busy = false;
    rain().model.mark("lifted");
    EXPECT_FALSE(marker()->showing());
    reshow("room");
    EXPECT_EQ(marker(), nullptr) << "not mounted once lifted";
    rain().model.flags.erase("lifted");
    reshow("parcel");
    EXPECT_EQ(marker(), nullptr) << "only in the room";
}

TEST_F(Focus, BreathesUnlessMotionIsReduced)
{
    fresh_room();
    host->preferences->reduced_motion = false;
    reshow("room");
    FirstFocus* f = marker();
    seconds(0.5);
    EXPECT_NEAR(f->wave(), std::sin(3.0 * f->elapsed), 1e-5);
    EXPECT_NEAR(f->elapsed, 0.5, 0.05);
    host->preferences->reduced_motion = true;
    EXPECT_EQ(f->wave(), 0.0f);
}

} // namespace
} // namespace qm
