// Strict JSON helpers for loaders: typed reads that refuse rather than repair,
// the whole-number rule (2 and 2.0 pass, 2.5, true and "2" do not), range checks
// done in the double domain before any conversion, and UTF-8 aware text limits.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Objects keep their insertion order everywhere in the game's saves.
using Json = nlohmann::ordered_json;

namespace json {

// Parses text into a value; nullopt on any syntax error (never throws).
std::optional<Json> parse(std::string_view text);
// Parses and requires an object at the top.
std::optional<Json> parse_object(std::string_view text);

// Serialises; invalid UTF-8 in strings is replaced by U+FFFD instead of failing.
// indent < 0 gives the compact form.
std::string dump(const Json& value, int indent = -1);

// A finite JSON number of any kind (integer, unsigned, float); booleans are not numbers.
std::optional<double> number(const Json& value);
// A number without a fractional part, as double (1e300 passes here: range-check next).
std::optional<double> whole_number(const Json& value);
// A whole number within [lo, hi], checked before conversion.
std::optional<std::int64_t> whole_in(const Json& value, std::int64_t lo, std::int64_t hi);
// Same, as int.
std::optional<int> int_in(const Json& value, int lo, int hi);
bool is_whole(const Json& value);

// Member lookups on an object; nullopt when the key is missing or the type is wrong.
const Json* member(const Json& object, std::string_view key);
std::optional<bool> get_bool(const Json& object, std::string_view key);
std::optional<std::string> get_string(const Json& object, std::string_view key);
std::optional<double> get_number(const Json& object, std::string_view key);
std::optional<int> get_int(const Json& object, std::string_view key, int lo, int hi);

// Number of Unicode code points (invalid bytes count one each).
std::size_t utf8_length(std::string_view text);
// The longest prefix with at most max_code_points code points, never cut inside a sequence.
std::string utf8_truncate(std::string_view text, std::size_t max_code_points);
bool is_valid_utf8(std::string_view text);
// Replaces every invalid byte sequence with U+FFFD.
std::string utf8_sanitize(std::string_view text);

} // namespace json
} // namespace qm
