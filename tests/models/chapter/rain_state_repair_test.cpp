// The chapter model's repair bench rules: a record piece turned by thirds of a turn.
#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qm {
namespace {

RainState loaded_back()
{
    RainState model;
    EXPECT_TRUE(model.load_save());
    return model;
}

RainState with_flags(const std::vector<const char*>& flags)
{
    RainState model;
    for (const char* f : flags)
        model.flags[f] = true;
    return model;
}

TEST(RainStateRepair, RotatePieceTurnsByThirdsOnlyWhileTheSeamsAreClean)
{
    RainState glued = with_flags({"second"});
    glued.rotate_piece(0);
    EXPECT_EQ(glued.rotations[0], 1) << "before the seams are clean";

    RainState model = with_flags({"second", "loosened"});
    model.rotate_piece(1); // 2 → 0
    EXPECT_EQ(model.rotations[1], 0);
    model.rotate_piece(1);
    EXPECT_EQ(model.rotations[1], 1);
    EXPECT_EQ(loaded_back().rotations[1], 1);
    model.rotate_piece(-1);
    model.rotate_piece(6);
    EXPECT_EQ(model.rotations, (std::array<int, 6>{1, 1, 0, 1, 2, 1}));

    RainState repaired = with_flags({"second", "loosened", "repaired"});
    repaired.rotate_piece(0);
    EXPECT_EQ(repaired.rotations[0], 1);
}

} // namespace
} // namespace qm
