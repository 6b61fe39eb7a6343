// Strict JSON readers.
#include "engine/io/json.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm::json {
namespace {

// Length of the valid UTF-8 sequence starting at i, or 0 when it is not one.
std::size_t sequence_length(std::string_view s, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    std::size_t len;
    char32_t cp;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes;
    // those above 0xF4 would pass U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below may then read its
    // bytes without further checks.
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses values written longer than needed or too large: E0 9F BF decodes to 0x7FF, which
    // fits in two bytes, and F4 90 80 80 to 0x110000.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    // Surrogates are not characters of their own in UTF-8: ED A0 80 would give 0xD800.
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return 0;
    return len;
}

} // namespace

bool nests_within(std::string_view text, int max_depth)
{
    // Counts brackets without matching their kinds; malformed text may pass and is left for the
    // parser to reject. With a limit of 1, "[[1]]" fails at its second bracket, while brackets
    // inside strings do not count.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"': in_string = true; break;
        case '[':
        case '{':
            if (++depth > max_depth)
                return false;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return true;
}

std::optional<Json> parse(std::string_view text)
{
    // The parser itself keeps its own stack, but everything that walks the value afterwards
    // recurses: a deep document is refused before it is built.
    if (!nests_within(text, MAX_DEPTH))
        return std::nullopt;
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse_object(std::string_view text)
{
    auto value = parse(text);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::string dump(const Json& value, int indent)
{
    // Invalid UTF-8 in a string is written as the replacement character; the default handler would
    // throw instead.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<double> number(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    double v = value.get<double>();
    // A value built in code can hold an infinity or NaN, and the range checks that build on this
    // function could not order a NaN.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> number_in(const Json& value, double lo, double hi)
{
    auto v = number(value);
    if (!v || *v < lo || *v > hi)
        return std::nullopt;
    return v;
}

std::optional<double> whole_number(const Json& value)
{
    // Integers are whole by type. A floating value qualifies if it has no fraction: 3.0 does, 3.5
    // does not.
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.get<double>();
    auto v = number(value);
    if (!v || std::trunc(*v) != *v)
        return std::nullopt;
    return v;
}

std::optional<std::int64_t> whole_in(const Json& value, std::int64_t lo, std::int64_t hi)
{
    // Integers are compared as integers, since a double cannot hold every value above 2^53. The
    // library counts unsigned values as integers too, hence the second test.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        std::int64_t v = value.get<std::int64_t>();
        if (v < lo || v > hi)
            return std::nullopt;
        return v;
    }
    if (value.is_number_unsigned()) {
        std::uint64_t v = value.get<std::uint64_t>();
        // A negative hi must be ruled out first: cast to unsigned, -1 would become the largest
        // value and admit everything. Once v is at most hi, it fits the signed type and can be
        // compared with lo.
        if (hi < 0 || v > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(v) < lo)
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    auto v = whole_number(value);
    if (!v || *v < static_cast<double>(lo) || *v > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::optional<int> int_in(const Json& value, int lo, int hi)
{
    auto v = whole_in(value, lo, hi);
    if (!v)
        return std::nullopt;
    // The bounds are ints, so a value that passed them fits the narrower type.
    return static_cast<int>(*v);
}

bool is_whole(const Json& value) { return whole_number(value).has_value(); }

std::optional<double> clamped_number(const Json& value, double lo, double hi)
{
    auto v = number(value);
    if (!v)
        return std::nullopt;
    // Out-of-range values are pulled to the nearest bound, where number_in would refuse them. lo
    // must not exceed hi, as std::clamp requires.
    return std::clamp(*v, lo, hi);
}

std::optional<int> clamped_int(const Json& value, int lo, int hi)
{
    auto v = number(value);
    if (!v)
        return std::nullopt;
    // Clamping happens in double before the cast, because converting something like 1e300 straight
    // to int is undefined. The fraction is cut toward zero: -2.7 becomes -2.
    return static_cast<int>(std::clamp(std::trunc(*v), static_cast<double>(lo), static_cast<double>(hi)));
}

bool is_text_within(const Json& value, std::size_t max_code_points)
{
    return value.is_string() && utf8_fits(value.get_ref<const std::string&>(), max_code_points);
}

bool unique_ids(const Json& value, int lo, int hi, std::optional<int> blank)
{
    if (!value.is_array())
        return false;
    // Small ranges (every one the saves use) are marked off in a word, without allocating.
    const bool small = lo <= hi && static_cast<std::int64_t>(hi) - lo < 64;
    std::uint64_t seen = 0;
    std::vector<int> ids;
    for (const Json& element : value) {
        auto id = int_in(element, lo, hi);
        if (!id)
            return false;
        // The blank value may repeat, but it must itself lie within lo and hi, because the range
        // check above comes first. With no blank given, the comparison is never true.
        if (*id == blank)
            continue;
        if (small) {
            // With lo = 1, id 5 takes bit 4; a second 5 finds that bit set.
            const std::uint64_t bit = std::uint64_t{1} << (*id - lo);
            if (seen & bit)
                return false;
            seen |= bit;
        } else {
            ids.push_back(*id);
        }
    }
    // For a small range ids is empty here, and the result is true.
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

const Json* member(const Json& object, std::string_view key)
{
    // A non-object and a missing key both give null, but a key holding JSON null gives a pointer.
    // The optional readers below therefore treat an explicit null as a wrong type, not as absent.
    // The pointer refers into the object and lasts only as long as that element.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<bool> get_bool(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> get_string(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> get_number(const Json& object, std::string_view key)
{
    const Json* v = member(object, key);
    return v ? number(*v) : std::nullopt;
}

std::optional<int> get_int(const Json& object, std::string_view key, int lo, int hi)
{
    const Json* v = member(object, key);
    return v ? int_in(*v, lo, hi) : std::nullopt;
}

bool read_bool(const Json& object, std::string_view key, bool& out)
{
    auto v = get_bool(object, key);
    // On failure out keeps its value, so a caller's default survives; the other readers with an
    // out parameter do the same.
    if (!v)
        return false;
    out = *v;
    return true;
}

bool read_int(const Json& object, std::string_view key, int lo, int hi, int& out)
{
    auto v = get_int(object, key, lo, hi);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool read_optional_bool(const Json& object, std::string_view key, bool& out)
{
    // Absence is success and leaves out alone; a value that is present but not a boolean is a
    // failure.
    return !member(object, key) || read_bool(object, key, out);
}

bool read_optional_string(const Json& object, std::string_view key, std::string& out)
{
    const Json* v = member(object, key);
    if (!v)
        return true;
    if (!v->is_string())
        return false;
    out = v->get<std::string>();
    return true;
}

bool read_optional_clamped(const Json& object, std::string_view key, int lo, int hi, int& out)
{
    const Json* v = member(object, key);
    if (!v)
        return true;
    // A number out of range is clamped and accepted; a value that is not a number makes this fail.
    auto read = clamped_int(*v, lo, hi);
    if (!read)
        return false;
    out = *read;
    return true;
}

bool read_optional_clamped(const Json& object, std::string_view key, double lo, double hi, double& out)
{
    const Json* v = member(object, key);
    if (!v)
        return true;
    auto read = clamped_number(*v, lo, hi);
    if (!read)
        return false;
    out = *read;
    return true;
}

bool optional_int_in(const Json& object, std::string_view key, int lo, int hi)
{
    const Json* v = member(object, key);
    // Checks without handing the value over; a missing key passes.
    return !v || int_in(*v, lo, hi).has_value();
}

std::size_t utf8_length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        std::size_t len = sequence_length(text, i);
        // A byte that starts no valid sequence counts as one, so the loop always advances. "a", a
        // stray 0xFF and a two-byte letter make 4 bytes and a length of 3.
        i += len ? len : 1;
    }
    return count;
}

bool utf8_fits(std::string_view text, std::size_t max_code_points)
{
    // No text has more code points than bytes: only long ones need counting.
    return text.size() <= max_code_points || utf8_length(text) <= max_code_points;
}

std::string utf8_truncate(std::string_view text, std::size_t max_code_points)
{
    std::size_t i = 0, count = 0;
    while (i < text.size() && count < max_code_points) {
        std::size_t len = sequence_length(text, i);
        // Steps by the same units as utf8_length, so the cut never splits a valid sequence and the
        // result fits the limit. Invalid bytes are kept as they are.
        i += len ? len : 1;
        ++count;
    }
    return std::string(text.substr(0, i));
}

bool is_valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = sequence_length(text, i);
        if (!len)
            return false;
        i += len;
    }
    return true;
}

std::string utf8_sanitize(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = sequence_length(text, i);
        if (len) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // One replacement character, three bytes long, stands for each bad byte, so the result
            // can outgrow the reserved size. Moving on by a single byte keeps what follows: 0xE2
            // before "A" is replaced and the "A" survives.
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

} // namespace qm::json
