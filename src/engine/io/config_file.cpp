// ConfigFile: parsing and writing the sectioned key-value text.
#include "engine/io/config_file.h"

#include "engine/io/safe_file.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qm {
namespace {

// Turns sectioned text into ordered, typed entries and writes them back. Parsing goes line by
// line: names are checked, parse_value picks a type from the form of the text, and set stores the
// result. Writing runs the other way through format_value, whose output must stay readable by
// parse_value. The typed getters all look up through find and give nullopt for a missing key as
// well as for another type. Parsing, loading and saving share one error text, which a new parse
// clears first.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Dropping a trailing '\r' lets text with Windows line ends parse as well.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The allowed characters leave out spaces, '=', brackets and comment marks, so a name cannot be
// mistaken for line syntax. parse applies this check; set takes names as given, so its callers
// must pass names that would pass here.
bool valid_name(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<std::int64_t> parse_whole(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check demands that the whole text was used: "12a" stops at the a and is refused. A
    // number outside the 64-bit range sets ec.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<double> parse_real(std::string_view s)
{
    // These three spellings are what format_real writes. They are matched first because the
    // character check below refuses letters other than e and E.
    if (s == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf")
        return std::numeric_limits<double>::infinity();
    if (s == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (s.empty())
        return std::nullopt;
    // Require digits around the point so junk such as "." or "1e" is refused.
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // For "1e" from_chars reads the 1 and stops, so the end check refuses it. A leading plus
    // passes the character check but is refused here.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<std::string> parse_quoted(std::string_view s)
{
    // The length test refuses a lone quote, which would otherwise serve as both the opening and
    // the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash just before the closing quote has nothing to escape. In the four characters
        // "a\" it sits at i = 2, and 2 + 2 reaches the size.
        if (i + 2 >= s.size())
            return std::nullopt;
        // Advancing i here uses up the escaped character, so the second of two backslashes does
        // not start another escape.
        char e = s[++i];
        if (e == 'n')
            out.push_back('\n');
        else if (e == '"' || e == '\\')
            out.push_back(e);
        else
            return std::nullopt;
    }
    return out;
}

// The order of the attempts decides the type. Quoted text goes first, so an x inside a string is
// not taken for a pair, and whole numbers go before reals, so that 5 stays an integer.
std::optional<ConfigFile::Value> parse_value(std::string_view s)
{
    if (s == "true")
        return ConfigFile::Value(true);
    if (s == "false")
        return ConfigFile::Value(false);
    if (!s.empty() && s.front() == '"') {
        if (auto str = parse_quoted(s))
            return ConfigFile::Value(std::move(*str));
        return std::nullopt;
    }
    // Splits at the first x: 1280x720 gives 1280 and 720, and 0x10 is the pair 0 and 10, not
    // hexadecimal. 1x2x3 fails because "2x3" is not a whole number.
    if (auto x = s.find('x'); x != std::string_view::npos) {
        auto a = parse_whole(s.substr(0, x));
        auto b = parse_whole(s.substr(x + 1));
        if (a && b)
            return ConfigFile::Value(ConfigFile::Pair{*a, *b});
        return std::nullopt;
    }
    // 0.65 stops at the point and falls through to the real form, as does a whole number too large
    // for 64 bits.
    if (auto w = parse_whole(s))
        return ConfigFile::Value(*w);
    if (auto r = parse_real(s))
        return ConfigFile::Value(*r);
    return std::nullopt;
}

std::string format_real(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // It writes 3.0 as "3", which would return as an integer, so the ".0" added below also
    // preserves the type.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, end);
    // Keep reals recognisable as reals for a person reading the file.
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

std::string format_value(const ConfigFile::Value& value)
{
    // One overload for each alternative of Value. A new alternative needs its text form here and a
    // matching branch in parse_value.
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return format_real(d); }
        std::string operator()(const ConfigFile::Pair& p) const
        {
            return std::to_string(p.first) + "x" + std::to_string(p.second);
        }
        std::string operator()(const std::string& s) const
        {
            std::string out = "\"";
            for (char c : s) {
                if (c == '"' || c == '\\')
                    out.push_back('\\');
                // parse cuts at every newline, so a raw one would split the string over two lines.
                // Quotes and backslashes instead get a backslash in front and are then copied as
                // they are.
                if (c == '\n') {
                    out += "\\n";
                    continue;
                }
                out.push_back(c);
            }
            return out + "\"";
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

void ConfigFile::clear()
{
    sections_.clear();
    error_.clear();
}

bool ConfigFile::parse(std::string_view text)
{
    clear();
    std::string current;
    bool have_section = false;
    std::size_t line_no = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // The last line may lack a newline, and then everything left is removed and the loop ends.
        // The line view stays usable, since only the view of the remaining text moves, not the
        // characters.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++line_no;
        // Comment marks count only at the start of a line; a # after a value is read as part of
        // that value.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        // Dropping the sections means a caller never sees the half of a file that came before the
        // bad line. The lambda returns false so a failure can be reported and returned in one
        // statement.
        auto fail = [&](const char* why) {
            sections_.clear();
            error_ = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        if (line.front() == '[') {
            // A lone "[" already fails the first test, so size() - 2 is not evaluated for it and
            // cannot wrap.
            if (line.back() != ']' || !valid_name(line.substr(1, line.size() - 2)))
                return fail("malformed section header");
            current = std::string(line.substr(1, line.size() - 2));
            // Created at the header, so a section without entries is kept too. A repeated header
            // goes on filling the existing section, and a repeated key replaces the earlier value.
            section_named(current, true);
            have_section = true;
            continue;
        }
        // Only the first '=' splits, so title="a=b" keeps the second one in its value.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return fail("expected key=value");
        std::string_view key = trim(line.substr(0, eq));
        std::string_view raw = trim(line.substr(eq + 1));
        if (!have_section)
            return fail("value outside a section");
        if (!valid_name(key))
            return fail("malformed key");
        auto value = parse_value(raw);
        if (!value)
            return fail("malformed value");
        set(current, key, std::move(*value));
    }
    return true;
}

bool ConfigFile::load(const std::string& path)
{
    std::string text;
    if (SafeFile::ReadResult read = SafeFile::read(path, text, MAX_BYTES); !read) {
        clear();
        error_ = "cannot read " + path + " (" + read.reason + ")";
        return false;
    }
    // A NUL inside a comment or a quoted string would get through parse, so it is refused
    // beforehand.
    if (text.find('\0') != std::string::npos) {
        clear();
        error_ = path + " is not a text file";
        return false;
    }
    if (!parse(text)) {
        error_ = path + ": " + error_;
        return false;
    }
    return true;
}

std::string ConfigFile::to_text() const
{
    std::string out;
    for (const auto& section : sections_) {
        // Puts a blank line between sections but none before the first.
        if (!out.empty())
            out += "\n";
        out += "[" + section.name + "]\n";
        for (const auto& e : section.entries)
            out += e.key + "=" + format_value(e.value) + "\n";
    }
    return out;
}

bool ConfigFile::save(const std::string& path) const
{
    auto r = SafeFile::write(path, to_text());
    // Success leaves an earlier message in place, so the return value tells the outcome, not
    // error(). The field is mutable because save is const.
    if (!r.ok)
        error_ = r.error;
    return r.ok;
}

// The pointer leads into the sections_ vector; adding a section or clearing can invalidate it, so
// use it at once and do not store it.
ConfigFile::Section* ConfigFile::section_named(std::string_view name, bool create)
{
    for (auto& s : sections_)
        if (s.name == name)
            return &s;
    if (!create)
        return nullptr;
    sections_.push_back(Section{std::string(name), {}});
    return &sections_.back();
}

const ConfigFile::Section* ConfigFile::section_named(std::string_view name) const
{
    for (const auto& s : sections_)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Replacing a value keeps the entry's place and may change its type.
void ConfigFile::set(std::string_view section, std::string_view key, Value value)
{
    Section* s = section_named(section, true);
    for (auto& e : s->entries) {
        if (e.key == key) {
            e.value = std::move(value);
            return;
        }
    }
    s->entries.push_back(Entry{std::string(key), std::move(value)});
}

// Null means the section or the key is missing. The pointer is into the stored entries, so it must
// not be kept across set, parse or clear.
const ConfigFile::Value* ConfigFile::find(std::string_view section, std::string_view key) const
{
    const Section* s = section_named(section);
    if (!s)
        return nullptr;
    for (const auto& e : s->entries)
        if (e.key == key)
            return &e.value;
    return nullptr;
}

bool ConfigFile::has(std::string_view section, std::string_view key) const { return find(section, key) != nullptr; }

std::optional<bool> ConfigFile::get_bool(std::string_view section, std::string_view key) const
{
    const Value* v = find(section, key);
    if (v && std::holds_alternative<bool>(*v))
        return std::get<bool>(*v);
    return std::nullopt;
}

// Reals are not narrowed: a stored 5.0 gives nullopt here, while get_real accepts a stored 5.
std::optional<std::int64_t> ConfigFile::get_int(std::string_view section, std::string_view key) const
{
    const Value* v = find(section, key);
    if (v && std::holds_alternative<std::int64_t>(*v))
        return std::get<std::int64_t>(*v);
    return std::nullopt;
}

std::optional<double> ConfigFile::get_real(std::string_view section, std::string_view key) const
{
    const Value* v = find(section, key);
    if (v && std::holds_alternative<double>(*v))
        return std::get<double>(*v);
    // Whole numbers beyond 2^53 may be rounded, as a double cannot hold them all exactly.
    if (v && std::holds_alternative<std::int64_t>(*v))
        return static_cast<double>(std::get<std::int64_t>(*v));
    return std::nullopt;
}

std::optional<ConfigFile::Pair> ConfigFile::get_pair(std::string_view section, std::string_view key) const
{
    const Value* v = find(section, key);
    if (v && std::holds_alternative<Pair>(*v))
        return std::get<Pair>(*v);
    return std::nullopt;
}

// Returns a copy, which stays valid when the content changes later.
std::optional<std::string> ConfigFile::get_string(std::string_view section, std::string_view key) const
{
    const Value* v = find(section, key);
    if (v && std::holds_alternative<std::string>(*v))
        return std::get<std::string>(*v);
    return std::nullopt;
}

} // namespace qm
