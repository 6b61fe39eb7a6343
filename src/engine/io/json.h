// Strict JSON readers for the game's loaders: typed reads that refuse rather than repair.
//
// The rules every reader here follows:
//  - Booleans are not numbers and numbers are not text: `true` is never 1, "2" is never 2.
//  - A whole number has no fractional part in the file: 2 and 2.0 pass, 2.5 does not.
//  - Ranges are checked before any conversion, in the double domain for floating values,
//    so 1e300 or 18446744073709551615 is refused instead of wrapping into range.
//  - Infinities and NaN are not numbers.
//  - A refusal is an empty optional or false; nothing here throws or logs.
//
// Readers come in three kinds:
//  - value readers take one JSON value (number, int_in, one_of, int_array, ...);
//  - member readers take an object and a key, and refuse a missing key (get_*, read_*);
//  - optional member readers pass when the key is missing and leave the output as it was,
//    but refuse a key that is present with the wrong content (read_optional_*, optional_*).
// The read_* forms store into an output only when the read passes, so a loader can fill a
// scratch record field by field and stop at the first refusal.
//
// Lenient reads (clamped_*) exist for formats that have always brought an out-of-range
// number into range instead of refusing the file; new formats should not use them.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Objects keep their insertion order everywhere in the game's saves.
using Json = nlohmann::ordered_json;

namespace json {

// ---- text ----

// The deepest nesting of arrays and objects a document may have: far above anything the
// game writes (its saves nest four levels), and low enough that no recursive walk over a
// parsed value (a copy, a comparison, a dump) can run out of stack.
constexpr int MAX_DEPTH = 64;

// Parses text into a value; nullopt on any syntax error or on nesting deeper than
// MAX_DEPTH (never throws).
std::optional<Json> parse(std::string_view text);
// Parses and requires an object at the top.
std::optional<Json> parse_object(std::string_view text);
// Whether the arrays and objects of a JSON text nest at most max_depth levels (a bare
// number or string is level 0, [] level 1). Exact for well-formed text; text that is not
// JSON may pass, and is then refused by the parser.
bool nests_within(std::string_view text, int max_depth);

// Serialises; invalid UTF-8 in strings is replaced by U+FFFD instead of failing.
// indent < 0 gives the compact form.
std::string dump(const Json& value, int indent = -1);

// ---- numbers ----

// A finite JSON number of any kind (integer, unsigned, float); booleans are not numbers.
std::optional<double> number(const Json& value);
// A finite number within [lo, hi].
std::optional<double> number_in(const Json& value, double lo, double hi);
// A number without a fractional part, as double (1e300 passes here: range-check next).
std::optional<double> whole_number(const Json& value);
// A whole number within [lo, hi], checked before conversion.
std::optional<std::int64_t> whole_in(const Json& value, std::int64_t lo, std::int64_t hi);
// Same, as int.
std::optional<int> int_in(const Json& value, int lo, int hi);
bool is_whole(const Json& value);

// Lenient: any finite number, brought into [lo, hi].
std::optional<double> clamped_number(const Json& value, double lo, double hi);
// Lenient: any finite number, truncated toward zero and brought into [lo, hi] while still a
// double (2.9 reads as 2, 1e300 as hi); booleans and text are still refused.
std::optional<int> clamped_int(const Json& value, int lo, int hi);

// ---- text values ----

// A string of at most max_code_points code points.
bool is_text_within(const Json& value, std::size_t max_code_points);

// The index of the string value in names (any sequence of things comparable with a
// std::string_view: const char*, std::string_view, std::string); nullopt when the value is
// not a string or not among them.
template <typename Names>
std::optional<std::size_t> one_of(const Json& value, const Names& names)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string_view text = value.get_ref<const std::string&>();
    std::size_t index = 0;
    for (const auto& name : names) {
        if (text == std::string_view(name))
            return index;
        ++index;
    }
    return std::nullopt;
}

// ---- arrays ----

// Whether value is an array whose every element passes ok(const Json&) (an empty array
// passes). Length is the caller's to check.
template <typename Check>
bool array_of(const Json& value, Check&& ok)
{
    if (!value.is_array())
        return false;
    for (const Json& element : value)
        if (!ok(element))
            return false;
    return true;
}

// Whether value is an object whose every member value passes ok(const Json&).
template <typename Check>
bool object_of(const Json& value, Check&& ok)
{
    if (!value.is_object())
        return false;
    for (const Json& element : value)
        if (!ok(element))
            return false;
    return true;
}

namespace detail {

// Fills out from an array of exactly N elements; false at the first refusal (out is then
// partly filled). The readers below give out only what passed.
template <std::size_t N>
bool fill_ints(const Json& value, int lo, int hi, std::array<int, N>& out)
{
    if (!value.is_array() || value.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        auto element = int_in(value[i], lo, hi);
        if (!element)
            return false;
        out[i] = *element;
    }
    return true;
}

template <std::size_t N>
bool fill_bools(const Json& value, std::array<bool, N>& out)
{
    if (!value.is_array() || value.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!value[i].is_boolean())
            return false;
        out[i] = value[i].template get<bool>();
    }
    return true;
}

} // namespace detail

// An array of exactly N whole numbers, each within [lo, hi].
template <std::size_t N>
std::optional<std::array<int, N>> int_array(const Json& value, int lo, int hi)
{
    std::array<int, N> out{};
    if (!detail::fill_ints(value, lo, hi, out))
        return std::nullopt;
    return out;
}

// An array of exactly N booleans.
template <std::size_t N>
std::optional<std::array<bool, N>> bool_array(const Json& value)
{
    std::array<bool, N> out{};
    if (!detail::fill_bools(value, out))
        return std::nullopt;
    return out;
}

// An array of whole numbers within [lo, hi], of any length, in which no number appears
// twice, except `blank` (the mark of an empty place), which may appear any number of times.
bool unique_ids(const Json& value, int lo, int hi, std::optional<int> blank = std::nullopt);

// ---- members ----

// The value under key in an object; nullptr when the key is missing or value is no object.
const Json* member(const Json& object, std::string_view key);

// Required members: nullopt when the key is missing or the value is not of the kind.
std::optional<bool> get_bool(const Json& object, std::string_view key);
std::optional<std::string> get_string(const Json& object, std::string_view key);
std::optional<double> get_number(const Json& object, std::string_view key);
std::optional<int> get_int(const Json& object, std::string_view key, int lo, int hi);
template <typename Names>
std::optional<std::size_t> get_one_of(const Json& object, std::string_view key, const Names& names)
{
    const Json* value = member(object, key);
    return value ? one_of(*value, names) : std::nullopt;
}

// Required members stored into out; false (out untouched) when the read is refused.
bool read_bool(const Json& object, std::string_view key, bool& out);
bool read_int(const Json& object, std::string_view key, int lo, int hi, int& out);
// Exactly N whole numbers within [lo, hi], N taken from out.
template <std::size_t N>
bool read_ints(const Json& object, std::string_view key, int lo, int hi, std::array<int, N>& out)
{
    const Json* value = member(object, key);
    std::array<int, N> read;
    if (!value || !detail::fill_ints(*value, lo, hi, read))
        return false;
    out = read;
    return true;
}
// Exactly N booleans, N taken from out.
template <std::size_t N>
bool read_bools(const Json& object, std::string_view key, std::array<bool, N>& out)
{
    const Json* value = member(object, key);
    std::array<bool, N> read;
    if (!value || !detail::fill_bools(*value, read))
        return false;
    out = read;
    return true;
}

// Optional members: true with out untouched when the key is missing; present, the value
// must read or the call answers false (out untouched).
bool read_optional_bool(const Json& object, std::string_view key, bool& out);
bool read_optional_string(const Json& object, std::string_view key, std::string& out);
// Lenient, as clamped_int and clamped_number.
bool read_optional_clamped(const Json& object, std::string_view key, int lo, int hi, int& out);
bool read_optional_clamped(const Json& object, std::string_view key, double lo, double hi, double& out);
// A check without a read: the key is missing, or holds a whole number within [lo, hi].
bool optional_int_in(const Json& object, std::string_view key, int lo, int hi);

// ---- UTF-8 ----

// Number of Unicode code points (invalid bytes count one each).
std::size_t utf8_length(std::string_view text);
// Whether text has at most max_code_points code points (counted as utf8_length does).
bool utf8_fits(std::string_view text, std::size_t max_code_points);
// The longest prefix with at most max_code_points code points, never cut inside a sequence.
std::string utf8_truncate(std::string_view text, std::size_t max_code_points);
bool is_valid_utf8(std::string_view text);
// Replaces every invalid byte sequence with U+FFFD.
std::string utf8_sanitize(std::string_view text);

} // namespace json
} // namespace qm
