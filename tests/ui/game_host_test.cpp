// GameHost: what the rooms below the host reach through it without a host of their own.
#include "ui/game_host.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The campaign pages read the evidence table through the host: it is the story's own.
TEST(GameHost, TheEvidenceTableIsTheStorysOwn)
{
    EXPECT_EQ(&GameHost::EVIDENCE, &Story::EVIDENCE);
    ASSERT_EQ(GameHost::EVIDENCE.size(), 6u);
    const char* ids[] = {"pause", "musicbox", "knock", "response", "photo", "memory"};
    for (std::size_t i = 0; i < GameHost::EVIDENCE.size(); ++i)
        EXPECT_EQ(GameHost::EVIDENCE[i].id, ids[i]);
    EXPECT_EQ(GameHost::EVIDENCE[0].title, "空下来的两拍");
}

} // namespace
} // namespace qm
