// Fuzzes the engine's JSON reader and its text helpers: a parse never crashes or exhausts the
// stack, whatever parses nests within the limit and reads back to the same value from its
// own dump, and the UTF-8 helpers keep valid text valid.
#include "engine/io/json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_json: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace json = qm::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto parsed = json::parse(text)) {
        require(json::nests_within(text, json::MAX_DEPTH), "a value past the nesting limit was parsed");
        const std::string compact = json::dump(*parsed);
        require(json::is_valid_utf8(compact), "a dump is not valid UTF-8");
        auto again = json::parse(compact);
        require(again.has_value(), "a dump does not parse");
        require(*again == *parsed, "a dump does not read back to the same value");
        require(json::dump(*again) == compact, "a dump is not stable");
        require(json::parse(json::dump(*parsed, 2)) == again, "the indented dump reads differently");
        require(json::parse_object(text).has_value() == parsed->is_object(), "parse_object disagrees with parse");
    } else {
        require(!json::parse_object(text), "parse_object took what parse refused");
    }

    // The text helpers on any bytes.
    const std::string clean = json::utf8_sanitize(text);
    require(json::is_valid_utf8(clean), "sanitised text is not valid UTF-8");
    require(json::utf8_length(clean) == json::utf8_length(text), "sanitising changed the count of code points");
    const std::size_t limit = size % 17;
    const std::string cut = json::utf8_truncate(clean, limit);
    require(json::is_valid_utf8(cut), "a cut split a sequence");
    require(json::utf8_length(cut) == std::min(limit, json::utf8_length(clean)), "a cut kept the wrong length");
    require(json::utf8_fits(cut, limit), "a cut does not fit its limit");
    return 0;
}
