// The whole-number rule and the strict typed reads.
#include "engine/io/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

struct WholeCase {
    const char* text;
    bool whole;
    bool in_int_range; // within [-10, 10]
};

TEST(Json, WholeNumberTable)
{
    const WholeCase cases[] = {
        {"2", true, true},          {"2.0", true, true},    {"-3", true, true},
        {"2.5", false, false},      {"true", false, false}, {"\"2\"", false, false},
        {"null", false, false},     {"1e300", true, false}, {"-1e300", true, false},
        {"18446744073709551615", true, false},              {"11", true, false},
        {"[2]", false, false},      {"-0.0", true, true},
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(json::is_whole(*v), c.whole) << c.text;
        EXPECT_EQ(json::int_in(*v, -10, 10).has_value(), c.in_int_range) << c.text;
    }
}

TEST(Json, NonFiniteFloatsAreNotNumbers)
{
    Json inf = std::numeric_limits<double>::infinity();
    Json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(json::number(inf));
    EXPECT_FALSE(json::number(nan));
    EXPECT_FALSE(json::whole_number(inf));
}

TEST(Json, ParseRefusesBrokenTextAndKeepsOrder)
{
    EXPECT_FALSE(json::parse("{\"a\": 1,"));
    EXPECT_FALSE(json::parse_object("[1, 2]"));
    auto v = json::parse_object(R"({"z": 1, "a": 2, "m": 3})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::dump(*v), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, Utf8LimitsCountCodePoints)
{
    EXPECT_EQ(json::utf8_length("雨夜ab"), 4u);
    EXPECT_EQ(json::utf8_truncate("雨夜ab", 1), "雨");
    EXPECT_EQ(json::utf8_truncate("ab", 5), "ab");
    EXPECT_FALSE(json::is_valid_utf8("\xE9\x9B"));
    EXPECT_EQ(json::utf8_sanitize("a\xFF"), "a\xEF\xBF\xBD");
    Json broken = std::string("x\xC3");
    EXPECT_EQ(json::dump(broken), "\"x\xEF\xBF\xBD\"");
}

} // namespace
} // namespace qm
