// Os: what the game may ask of the operating system and the build: its command-line
// arguments (the engine's own `--headless` and a lone "--" are not among them), environment
// variables, feature tags of the build ("mobile", "rebuild_preview") and the OS name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Os {
public:
    // Called once by main with the process arguments (argv[0] is skipped).
    static void set_command_line(int argc, const char* const* argv);
    static void set_command_line(const std::vector<std::string>& args);
    // The game's arguments, in order.
    static const std::vector<std::string>& user_args();
    // True when `--headless` was given.
    static bool headless_requested();

    // The variable's value; empty optional when it is unset.
    static std::optional<std::string> env(const std::string& name);

    // Build feature tags: "mobile" (QM_FEATURE_MOBILE), "rebuild_preview"
    // (QM_FEATURE_REBUILD_PREVIEW). Unknown tags are false.
    static bool has_feature(std::string_view tag);
    // Tests only: the "mobile" tag as a phone build (or a desktop one) would have it.
    static void set_mobile_for_tests(bool on);
    // "Linux", "Windows", "macOS", "Android" or "Unknown".
    static std::string name();
    // Tests only: the name another system would give; none restores the real one.
    static void set_name_for_tests(std::optional<std::string> name);
};

} // namespace qm
