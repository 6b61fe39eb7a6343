// Command-line arguments, environment, build feature tags and the OS name.
#include "engine/core/os.h"

#include <cstdlib>

namespace qm {

namespace {
// Keeps the parsed command line and the test overrides in process-wide state that the static
// queries read. Arguments are split once into the headless flag and the game's own list, while
// feature tags come from build macros.
struct CommandLine {
    std::vector<std::string> user;
    bool headless = false;
};
CommandLine& command_line()
{
    static CommandLine line;
    return line;
}
} // namespace

void Os::set_command_line(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            args.emplace_back(argv[i]);
    set_command_line(args);
}

void Os::set_command_line(const std::vector<std::string>& args)
{
    CommandLine& line = command_line();
    // Start from empty so that a second call replaces the earlier arguments instead of adding to
    // them.
    line = {};
    for (const std::string& a : args) {
        // A "--" is dropped wherever it stands and does not end option parsing: `-- --headless x`
        // turns headless on and leaves only `x`.
        if (a == "--")
            continue;
        if (a == "--headless") {
            line.headless = true;
            continue;
        }
        line.user.push_back(a);
    }
}

const std::vector<std::string>& Os::user_args() { return command_line().user; }

bool Os::headless_requested() { return command_line().headless; }

std::optional<std::string> Os::env(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
    if (!v)
        return std::nullopt;
    // Copied because a later change to the environment may overwrite the buffer getenv points to.
    return std::string(v);
}

namespace {

// The build's tags, and the one that tests may pretend to have or lack.
#ifdef QM_FEATURE_MOBILE
bool g_mobile = true;
#else
bool g_mobile = false;
#endif
#ifdef QM_FEATURE_REBUILD_PREVIEW
constexpr bool REBUILD_PREVIEW = true;
#else
constexpr bool REBUILD_PREVIEW = false;
#endif

} // namespace

bool Os::has_feature(std::string_view tag)
{
    if (tag == "mobile")
        return g_mobile;
    if (tag == "rebuild_preview")
        return REBUILD_PREVIEW;
    return false;
}

void Os::set_mobile_for_tests(bool on) { g_mobile = on; }

namespace {
std::optional<std::string>& name_for_tests()
{
    static std::optional<std::string> name;
    return name;
}
} // namespace

void Os::set_name_for_tests(std::optional<std::string> name) { name_for_tests() = std::move(name); }

std::string Os::name()
{
    // An override that holds a value wins over the platform branch below, of which just one is
    // compiled in.
    if (name_for_tests())
        return *name_for_tests();
#if defined(_WIN32)
    return "Windows";
#elif defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

} // namespace qm
