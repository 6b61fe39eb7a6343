// The insertion-ordered map behind the campaign's observations and listening progress.
#include "models/campaign/ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Runs one map through a table of sets and erases and checks its full key order after each row.
// Every row builds on the entries left by the rows before it, so rows cannot be moved or removed
// alone.
TEST(OrderedMap, KeepsFirstStoredOrderThroughReplaceAndErase)
{
    struct Step {
        const char* op; // "set" or "erase"
        const char* key;
        int value;
        std::vector<std::string> keys_after;
    };
    const Step steps[] = {
        {"set", "pause", 1, {"pause"}},
        {"set", "knock", 2, {"pause", "knock"}},
        {"set", "alpha", 3, {"pause", "knock", "alpha"}},
        {"set", "pause", 4, {"pause", "knock", "alpha"}},
        {"erase", "knock", 0, {"pause", "alpha"}},
        {"erase", "missing", 0, {"pause", "alpha"}},
        {"set", "knock", 5, {"pause", "alpha", "knock"}},
    };
    OrderedMap<int> map;
    for (const auto& step : steps) {
        if (std::string(step.op) == "set") {
            map.set(step.key, step.value);
            ASSERT_NE(map.find(step.key), nullptr);
            EXPECT_EQ(*map.find(step.key), step.value);
        } else {
            // Erasing an absent key answers false and leaves the order as it was.
            EXPECT_EQ(map.erase(step.key), std::string(step.key) != "missing");
            EXPECT_FALSE(map.contains(step.key));
        }
        EXPECT_EQ(map.keys(), step.keys_after) << step.op << " " << step.key;
    }
    // The map now holds pause 4, alpha 3, knock 5. These are the same pairs with the first two
    // swapped, so equality has to count order.
    OrderedMap<int> same_entries_other_order;
    same_entries_other_order.set("alpha", 3);
    same_entries_other_order.set("pause", 4);
    same_entries_other_order.set("knock", 5);
    EXPECT_FALSE(map == same_entries_other_order);
}

} // namespace
} // namespace qm
