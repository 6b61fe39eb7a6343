// ConfigFile: a sectioned key-value text file with typed values, readable by a person:
//
//   [display]
//   resolution=1
//   resolution_size=1280x720
//   fullscreen=true
//   [audio]
//   volume=0.65
//
// Value forms: true/false, whole numbers, real numbers (nan and inf included, so a bad
// value survives a round trip and its reader can refuse it), pairs of whole numbers "WxH",
// and quoted strings with \" \\ \n escapes. A malformed line fails the whole load; a
// well-formed value read as another type reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

class ConfigFile {
public:
    using Pair = std::pair<std::int64_t, std::int64_t>;
    using Value = std::variant<bool, std::int64_t, double, Pair, std::string>;

    // Files larger than this are treated as unreadable.
    static constexpr std::size_t MAX_BYTES = 1u << 20;

    // Replaces the content with the parsed text; false (content emptied, error set) on a malformed line.
    bool parse(std::string_view text);
    // Reads and parses a file; false when it is missing, too large or malformed.
    bool load(const std::string& path);
    // Writes through a temporary file and a rename; false with error set when it fails.
    bool save(const std::string& path) const;
    std::string to_text() const;

    // Sets a value; sections and keys keep the order in which they were first set.
    void set(std::string_view section, std::string_view key, Value value);
    void set_bool(std::string_view s, std::string_view k, bool v) { set(s, k, Value(v)); }
    void set_int(std::string_view s, std::string_view k, std::int64_t v) { set(s, k, Value(v)); }
    void set_real(std::string_view s, std::string_view k, double v) { set(s, k, Value(v)); }
    void set_pair(std::string_view s, std::string_view k, std::int64_t a, std::int64_t b)
    {
        set(s, k, Value(Pair{a, b}));
    }
    void set_string(std::string_view s, std::string_view k, std::string v) { set(s, k, Value(std::move(v))); }

    bool has(std::string_view section, std::string_view key) const;
    const Value* find(std::string_view section, std::string_view key) const;
    std::optional<bool> get_bool(std::string_view section, std::string_view key) const;
    std::optional<std::int64_t> get_int(std::string_view section, std::string_view key) const;
    // Whole numbers read as reals too.
    std::optional<double> get_real(std::string_view section, std::string_view key) const;
    std::optional<Pair> get_pair(std::string_view section, std::string_view key) const;
    std::optional<std::string> get_string(std::string_view section, std::string_view key) const;

    const std::string& error() const { return error_; }
    void clear();

private:
    struct Entry {
        std::string key;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* section_named(std::string_view name, bool create);
    const Section* section_named(std::string_view name) const;

    std::vector<Section> sections_;
    mutable std::string error_;
};

} // namespace qm
