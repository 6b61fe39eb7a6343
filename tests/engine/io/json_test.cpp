// The whole-number rule and the strict typed reads: numbers, one-of text, fixed-length and
// unique arrays, required and optional members, and the lenient clamped reads.
#include "engine/io/json.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace qm {
namespace {

// Checks the json helpers by passing JSON text, and some values built directly, through them and
// comparing the answers with the expected ones. Table tests keep each text beside its expected
// result and print the text or a case name on failure, so a new case is usually one new row. The
// parsing tests call json::parse themselves, while the typed reads further down mostly get their
// values from parsed(). The tests share no mutable state and can run in any order.
struct WholeCase {
    const char* text;
    // Says only that the value has no fractional part, whatever its size, so 1e300 counts as whole
    // although no int can hold it.
    bool whole;
    bool in_int_range; // within [-10, 10]
};

TEST(Json, WholeNumberTable)
{
    // The two flags differ only for whole numbers outside the range: 11 is whole but above 10, so
    // int_in gives nothing. Text, booleans, null and arrays fail both, even when they contain a 2.
    const WholeCase cases[] = {
        {"2", true, true},       {"2.0", true, true},
        {"-3", true, true},      {"2.5", false, false},
        {"true", false, false},  {"\"2\"", false, false},
        {"null", false, false},  {"1e300", true, false},
        {"-1e300", true, false}, {"18446744073709551615", true, false},
        {"11", true, false},     {"[2]", false, false},
        {"-0.0", true, true},
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        // ASSERT rather than EXPECT, because the next lines dereference v and must not run on an
        // empty result.
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(json::is_whole(*v), c.whole) << c.text;
        EXPECT_EQ(json::int_in(*v, -10, 10).has_value(), c.in_int_range) << c.text;
    }
}

TEST(Json, NonFiniteFloatsAreNotNumbers)
{
    // JSON text has no spelling for infinity or NaN, so these values are built from doubles
    // instead of being parsed.
    Json inf = std::numeric_limits<double>::infinity();
    Json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(json::number(inf));
    EXPECT_FALSE(json::number(nan));
    EXPECT_FALSE(json::whole_number(inf));
}

TEST(Json, ParseRefusesBrokenTextAndKeepsOrder)
{
    EXPECT_FALSE(json::parse("{\"a\": 1,"));
    // An array is valid JSON, so this refusal comes from the object requirement and not from the
    // syntax.
    EXPECT_FALSE(json::parse_object("[1, 2]"));
    auto v = json::parse_object(R"({"z": 1, "a": 2, "m": 3})");
    ASSERT_TRUE(v);
    // Sorted keys would print a, m, z. The expected text also pins the compact form, with no
    // spaces after colons or commas.
    EXPECT_EQ(json::dump(*v), R"({"z":1,"a":2,"m":3})");
}

// A document nested too deep for the walks that follow a parse (copy, compare, dump) is
// refused as text that does not parse; brackets inside strings are only text.
TEST(Json, ParseRefusesNestingDeeperThanTheLimit)
{
    // Depth counts the brackets open at once: arrays(2) is [[]], with nothing inside the innermost
    // pair.
    auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // objects(2) is {"a":{"a":1}}. The scalar in the middle adds no level, so objects(n) and
    // arrays(n) nest equally deep.
    auto objects = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "{\"a\":";
            close += "}";
        }
        return open + "1" + close;
    };
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    const std::string brackets_in_text = "\"" + std::string(100000, '[') + "\"";
    const Case cases[] = {
        {"arrays at the limit", arrays(json::MAX_DEPTH), true},
        {"arrays one past the limit", arrays(json::MAX_DEPTH + 1), false},
        {"arrays 100,000 deep", arrays(100000), false},
        {"arrays 100,000 deep, never closed", std::string(100000, '['), false},
        {"objects at the limit", objects(json::MAX_DEPTH), true},
        {"objects 100,000 deep", objects(100000), false},
        {"mixed, 100,000 deep", "{\"room\":" + arrays(50000) + std::string(50000, '[') + "}", false},
        {"a deep value under a save's key", "{\"version\":4,\"room\":" + arrays(100000) + "}", false},
        {"brackets inside a string", "[" + brackets_in_text + "]", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"wide rather than deep",
         "[" +
             [] {
                 // Ten thousand copies of [[1]] inside one outer array open 20,001 brackets but
                 // never more than three at once. A check that totalled opening brackets instead
                 // of tracking the current depth would refuse this text.
                 std::string s;
                 for (int i = 0; i < 10000; ++i)
                     s += i ? ",[[1]]" : "[[1]]";
                 return s;
             }() +
             "]",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = json::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses);
        // Judging by the first character works because no text in the table starts with white
        // space. The emptiness test has to come before the index.
        EXPECT_EQ(json::parse_object(c.text).has_value(), c.parses && !c.text.empty() && c.text[0] == '{');
        if (parsed) {
            // Dumping, parsing again and comparing walks the whole value, so the cases at the
            // limit also show that an accepted depth survives those walks.
            EXPECT_EQ(json::parse(json::dump(*parsed)), parsed);
        }
    }
    // A scalar has depth 0 and an empty array already has depth 1, so the limit is inclusive: [[]]
    // fits in 2 but not in 1.
    EXPECT_TRUE(json::nests_within("1", 0));
    EXPECT_FALSE(json::nests_within("[]", 0));
    EXPECT_TRUE(json::nests_within("[[]]", 2));
    EXPECT_FALSE(json::nests_within("[[]]", 1));
}

TEST(Json, Utf8LimitsCountCodePoints)
{
    // The text is 8 bytes long, three for each of the first two characters and one for each
    // letter, yet it counts as 4.
    EXPECT_EQ(json::utf8_length("雨夜ab"), 4u);
    // A limit of 1 keeps all three bytes of the first character; cutting by bytes would leave a
    // broken sequence.
    EXPECT_EQ(json::utf8_truncate("雨夜ab", 1), "雨");
    EXPECT_EQ(json::utf8_truncate("ab", 5), "ab");
    // These are the first two bytes of a three-byte character, so the sequence is cut short.
    EXPECT_FALSE(json::is_valid_utf8("\xE9\x9B"));
    // EF BF BD is U+FFFD, the replacement character, which takes the place of the invalid byte.
    EXPECT_EQ(json::utf8_sanitize("a\xFF"), "a\xEF\xBF\xBD");
    // C3 opens a two-byte sequence that never finishes. dump must still give valid UTF-8, although
    // the string inside the value is broken.
    Json broken = std::string("x\xC3");
    EXPECT_EQ(json::dump(broken), "\"x\xEF\xBF\xBD\"");
}

// Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function that
// returns one. On a failed parse the caller gets a null Json and carries on, with the failure
// already recorded.
Json parsed(const char* text)
{
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : Json();
}

// Numbers within [0, 3], strict and lenient; nullopt stands for a refusal.
struct RangeCase {
    const char* text;
    std::optional<int> int_in;       // int_in(0, 3)
    std::optional<double> number_in; // number_in(0, 3)
    // Fractions are cut toward zero and the result is held to the range, so 2.5 gives 2 and 3.5
    // gives 3. Only values that are not numbers are refused.
    std::optional<int> clamped_int;  // clamped_int(0, 3)
    std::optional<double> clamped;   // clamped_number(0, 3)
};

TEST(Json, RangesAreCheckedBeforeConversion)
{
    const std::optional<int> no;
    const std::optional<double> none;
    // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if read as
    // signed, clamping to 0 instead of 3. The number one above it no longer fits any 64-bit
    // integer. For -0.0 the comparison cannot see the sign, since -0.0 equals 0.0.
    const RangeCase cases[] = {
        {"2", 2, 2.0, 2, 2.0},
        {"2.0", 2, 2.0, 2, 2.0},
        {"2.5", no, 2.5, 2, 2.5},
        {"-0.0", 0, -0.0, 0, -0.0},
        {"3", 3, 3.0, 3, 3.0},
        {"3.5", no, none, 3, 3.0},
        {"-1", no, none, 0, 0.0},
        {"-2.9", no, none, 0, 0.0},
        {"1e300", no, none, 3, 3.0},
        {"-1e300", no, none, 0, 0.0},
        // As a 32-bit int these would wrap to 2 and 0: the range check comes first.
        {"4294967298", no, none, 3, 3.0},
        {"18446744073709551616", no, none, 3, 3.0},
        {"18446744073709551615", no, none, 3, 3.0},
        {"-9223372036854775808", no, none, 0, 0.0},
        {"true", no, none, no, none},
        {"false", no, none, no, none},
        {"\"2\"", no, none, no, none},
        {"null", no, none, no, none},
        {"[2]", no, none, no, none},
        {"{\"v\": 2}", no, none, no, none},
    };
    for (const auto& c : cases) {
        Json v = parsed(c.text);
        // Whole optionals are compared, so a refusal is never mistaken for an accepted 0.
        EXPECT_EQ(json::int_in(v, 0, 3), c.int_in) << c.text;
        // whole_in must accept exactly what int_in accepts; only acceptance is compared here, not
        // the number.
        EXPECT_EQ(json::whole_in(v, 0, 3).has_value(), c.int_in.has_value()) << c.text;
        EXPECT_EQ(json::number_in(v, 0.0, 3.0), c.number_in) << c.text;
        EXPECT_EQ(json::clamped_int(v, 0, 3), c.clamped_int) << c.text;
        EXPECT_EQ(json::clamped_number(v, 0.0, 3.0), c.clamped) << c.text;
    }
    // NaN is neither below nor above a bound, so there is no end to clamp it to and it is refused.
    EXPECT_FALSE(json::clamped_int(Json(std::numeric_limits<double>::quiet_NaN()), 0, 3));
    EXPECT_FALSE(json::number_in(Json(std::numeric_limits<double>::infinity()), 0.0, 1e308));
}

TEST(Json, OneOfNamesTheIndexOfAKnownString)
{
    // The two lists have different element types to show that one_of takes both string_view and
    // plain C string names.
    constexpr std::array<std::string_view, 3> ROOMS = {"counter", "workbench", "archive"};
    constexpr std::array<const char*, 2> KINDS = {"action", "hint"};
    struct Case {
        const char* text;
        std::optional<std::size_t> room;
    };
    const Case cases[] = {
        {"\"counter\"", 0},
        {"\"archive\"", 2},
        {"\"Counter\"", std::nullopt},
        {"\"counter \"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"attic\"", std::nullopt},
        {"0", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[\"counter\"]", std::nullopt},
        {"{\"counter\": 1}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::one_of(parsed(c.text), ROOMS), c.room) << c.text;
    EXPECT_EQ(json::one_of(Json("hint"), KINDS), 1u);
    // A longer string that begins with a known name is no match.
    EXPECT_FALSE(json::one_of(Json("actions"), KINDS));
    // A string holding a NUL is not the name it starts with.
    EXPECT_FALSE(json::one_of(Json(std::string("hint\0", 5)), KINDS));

    Json object = {{"room", "workbench"}, {"other", 3}};
    EXPECT_EQ(json::get_one_of(object, "room", ROOMS), 1u);
    EXPECT_FALSE(json::get_one_of(object, "other", ROOMS));
    EXPECT_FALSE(json::get_one_of(object, "missing", ROOMS));
    // The value is itself a string, not an object, so there is no member to look up.
    EXPECT_FALSE(json::get_one_of(Json("room"), "room", ROOMS));
}

TEST(Json, FixedLengthArrays)
{
    struct Case {
        const char* text;
        bool ints;  // int_array<3>(-1, 4)
        bool bools; // bool_array<3>
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1, inside the range, if it were narrowed before the
    // check. An object with the keys 0, 1 and 2 is not taken for an array, and 1 and 0 never pass
    // as booleans.
    const Case cases[] = {
        {"[0, 4, -1]", true, false},
        {"[0, 2.0, -1]", true, false},
        {"[0, 2.5, -1]", false, false},
        {"[0, 5, -1]", false, false},
        {"[0, 1e300, -1]", false, false},
        {"[0, 4294967297, -1]", false, false},
        {"[0, 1]", false, false},
        {"[0, 1, 2, 3]", false, false},
        {"[]", false, false},
        {"[0, true, 1]", false, false},
        {"[0, \"1\", 1]", false, false},
        {"[0, null, 1]", false, false},
        {"[[0], 1, 2]", false, false},
        {"{\"0\": 0, \"1\": 1, \"2\": 2}", false, false},
        {"\"012\"", false, false},
        {"[true, false, true]", false, true},
        {"[true, false]", false, false},
        {"[true, false, 1]", false, false},
        {"[1, 0, 1]", true, false},
        {"[true, false, \"true\"]", false, false},
        {"null", false, false},
    };
    for (const auto& c : cases) {
        Json v = parsed(c.text);
        EXPECT_EQ(json::int_array<3>(v, -1, 4).has_value(), c.ints) << c.text;
        EXPECT_EQ(json::bool_array<3>(v).has_value(), c.bools) << c.text;
    }
    EXPECT_EQ(json::int_array<3>(parsed("[0, 2.0, -1]"), -1, 4), (std::array<int, 3>{0, 2, -1}));
    EXPECT_EQ(json::bool_array<2>(parsed("[false, true]")), (std::array<bool, 2>{false, true}));
    // For length zero an empty array is a success holding an empty std::array, which differs from
    // a refusal.
    EXPECT_EQ(json::int_array<0>(parsed("[]"), 0, 0), (std::array<int, 0>{}));
}

TEST(Json, UniqueIds)
{
    struct Case {
        const char* text;
        // The blank is the one value that may repeat: [-1, -1, 2] passes here and fails without
        // it. Repeats of other ids fail either way.
        bool with_blank;    // unique_ids(-1, 4, blank -1)
        bool without_blank; // unique_ids(-1, 4)
    };
    // [2, 2.0] is a duplicate because ids are compared as numbers, not by how they are written. A
    // single -1 passes even without a blank, since it lies in the range.
    const Case cases[] = {
        {"[]", true, true},           {"[0, 1, 2, 3, 4]", true, true}, {"[4, 3, 2, 1, 0, -1]", true, true},
        {"[-1, -1, 2]", true, false}, {"[2, 0, 2]", false, false},     {"[2, 2.0]", false, false},
        {"[2, 2.5]", false, false},   {"[5]", false, false},           {"[-2]", false, false},
        {"[true]", false, false},     {"[\"1\"]", false, false},       {"{\"a\": 1}", false, false},
        {"3", false, false},
    };
    for (const auto& c : cases) {
        Json v = parsed(c.text);
        EXPECT_EQ(json::unique_ids(v, -1, 4, -1), c.with_blank) << c.text;
        EXPECT_EQ(json::unique_ids(v, -1, 4), c.without_blank) << c.text;
    }
}

TEST(Json, ArrayOfAndObjectOfCheckEveryElement)
{
    auto boolean = [](const Json& e) { return e.is_boolean(); };
    // With no elements there is nothing to fail the predicate, so an empty array passes, as the
    // empty object does below.
    EXPECT_TRUE(json::array_of(parsed("[]"), boolean));
    EXPECT_TRUE(json::array_of(parsed("[true, false]"), boolean));
    EXPECT_FALSE(json::array_of(parsed("[true, 0]"), boolean));
    EXPECT_FALSE(json::array_of(parsed("true"), boolean));
    // The container's kind is checked as well as its contents: the only value here would satisfy
    // the predicate.
    EXPECT_FALSE(json::array_of(parsed("{\"a\": true}"), boolean));
    EXPECT_TRUE(json::array_of(parsed("[1, 2.0, -0.0]"), json::is_whole));
    EXPECT_FALSE(json::array_of(parsed("[1, 2.5]"), json::is_whole));
    EXPECT_TRUE(json::object_of(parsed("{}"), boolean));
    EXPECT_TRUE(json::object_of(parsed("{\"a\": true, \"b\": false}"), boolean));
    EXPECT_FALSE(json::object_of(parsed("{\"a\": true, \"b\": null}"), boolean));
    EXPECT_FALSE(json::object_of(parsed("[true]"), boolean));
}

TEST(Json, TextLimitsCountCodePoints)
{
    EXPECT_TRUE(json::is_text_within(Json("雨夜"), 2));
    EXPECT_FALSE(json::is_text_within(Json("雨夜a"), 2));
    EXPECT_TRUE(json::is_text_within(Json(""), 0));
    EXPECT_FALSE(json::is_text_within(Json(2), 5));
    EXPECT_FALSE(json::is_text_within(Json(nullptr), 5));
    EXPECT_TRUE(json::utf8_fits("雨夜", 2));
    EXPECT_FALSE(json::utf8_fits("abc", 2));
    EXPECT_TRUE(json::utf8_fits("\xFF\xFF", 2)) << "an invalid byte counts as one";
}

// Required member reads store only what passes; the value passed in shows it is untouched.
TEST(Json, RequiredMembersStoreOnlyWhatPasses)
{
    Json d = parsed(R"({"n": 2.0, "half": 2.5, "flag": true, "one": 1, "ints": [1, 2], "short": [1],
                        "bools": [true, false], "mixed": [true, 1]})");
    // -7 lies outside the ranges used below, so a refused read that stored anything would show.
    // One check after the four refusals covers them all.
    int n = -7;
    EXPECT_TRUE(json::read_int(d, "n", 0, 3, n));
    EXPECT_EQ(n, 2);
    n = -7;
    EXPECT_FALSE(json::read_int(d, "half", 0, 3, n));
    EXPECT_FALSE(json::read_int(d, "flag", 0, 3, n));
    EXPECT_FALSE(json::read_int(d, "n", 3, 4, n));
    EXPECT_FALSE(json::read_int(d, "missing", 0, 3, n));
    EXPECT_EQ(n, -7);

    bool b = false;
    EXPECT_TRUE(json::read_bool(d, "flag", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(json::read_bool(d, "one", b)) << "1 is not a boolean";
    EXPECT_FALSE(json::read_bool(d, "missing", b));

    std::array<int, 2> ints{9, 9};
    EXPECT_FALSE(json::read_ints(d, "short", 0, 3, ints));
    // The 1 passes and the 2 is over the maximum. Storing element by element would leave {1, 9},
    // so the array must be checked in full before it is stored.
    EXPECT_FALSE(json::read_ints(d, "ints", 0, 1, ints));
    EXPECT_FALSE(json::read_ints(d, "missing", 0, 3, ints));
    EXPECT_EQ(ints, (std::array<int, 2>{9, 9}));
    EXPECT_TRUE(json::read_ints(d, "ints", 0, 3, ints));
    EXPECT_EQ(ints, (std::array<int, 2>{1, 2}));

    std::array<bool, 2> bools{};
    // The leading true is valid, so a partial store would show as {true, false}.
    EXPECT_FALSE(json::read_bools(d, "mixed", bools));
    EXPECT_FALSE(json::read_bools(d, "ints", bools));
    EXPECT_EQ(bools, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(json::read_bools(d, "bools", bools));
    EXPECT_EQ(bools, (std::array<bool, 2>{true, false}));

    EXPECT_FALSE(json::read_int(Json::array({1}), "0", 0, 3, n)) << "an array has no members";
}

// Optional member reads: a missing key passes untouched, a present one must read.
TEST(Json, OptionalMembersPassWhenMissingOnly)
{
    Json d = parsed(R"({"flag": false, "text": "雨", "number": 2.7, "big": 1e300, "yes": true, "null": null,
                        "whole": 2, "half": 2.5})");
    // Starts as the opposite of the stored flag, so the missing key and the real read give
    // different results.
    bool b = true;
    EXPECT_TRUE(json::read_optional_bool(d, "missing", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(json::read_optional_bool(d, "flag", b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(json::read_optional_bool(d, "number", b));
    EXPECT_FALSE(json::read_optional_bool(d, "null", b)) << "null is present, not missing";
    EXPECT_TRUE(b);

    std::string s = "before";
    EXPECT_TRUE(json::read_optional_string(d, "missing", s));
    EXPECT_EQ(s, "before");
    EXPECT_FALSE(json::read_optional_string(d, "number", s));
    EXPECT_FALSE(json::read_optional_string(d, "null", s));
    EXPECT_EQ(s, "before");
    EXPECT_TRUE(json::read_optional_string(d, "text", s));
    EXPECT_EQ(s, "雨");

    int n = 5;
    EXPECT_TRUE(json::read_optional_clamped(d, "missing", 0, 9, n));
    EXPECT_EQ(n, 5);
    // 2.7 is cut to 2, not rounded to 3.
    EXPECT_TRUE(json::read_optional_clamped(d, "number", 0, 9, n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(json::read_optional_clamped(d, "big", 0, 9, n));
    EXPECT_EQ(n, 9);
    // A boolean is refused rather than clamped as 1; clamping forgives only the size or fraction
    // of a number.
    EXPECT_FALSE(json::read_optional_clamped(d, "yes", 0, 9, n));
    EXPECT_FALSE(json::read_optional_clamped(d, "text", 0, 9, n));
    EXPECT_EQ(n, 9);

    // The same function name with double bounds and a double target keeps the fraction, so 2.7
    // stays 2.7.
    double x = 1.0;
    EXPECT_TRUE(json::read_optional_clamped(d, "missing", 0.0, 6.0, x));
    EXPECT_EQ(x, 1.0);
    EXPECT_TRUE(json::read_optional_clamped(d, "number", 0.0, 6.0, x));
    EXPECT_EQ(x, 2.7);
    EXPECT_TRUE(json::read_optional_clamped(d, "big", 0.0, 6.0, x));
    EXPECT_EQ(x, 6.0);
    EXPECT_FALSE(json::read_optional_clamped(d, "yes", 0.0, 6.0, x));
    EXPECT_EQ(x, 6.0);

    // This one only checks and stores nothing. Unlike the clamped reads it is strict about a
    // present value: 2 outside [3, 4] and 2.5 both fail.
    EXPECT_TRUE(json::optional_int_in(d, "missing", 0, 3));
    EXPECT_TRUE(json::optional_int_in(d, "whole", 0, 3));
    EXPECT_FALSE(json::optional_int_in(d, "whole", 3, 4));
    EXPECT_FALSE(json::optional_int_in(d, "half", 0, 3));
    EXPECT_FALSE(json::optional_int_in(d, "yes", 0, 3));
    EXPECT_FALSE(json::optional_int_in(d, "null", 0, 3));
}

} // namespace
} // namespace qm
