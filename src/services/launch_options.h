// What the command line and the build decide before the host builds anything: the profile
// (normal, preview build or walkthrough), its file names, the window title, the capture
// folder and the walkthrough's fullscreen sizes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

struct LaunchOptions {
    static constexpr const char* VERSION = QM_VERSION; // the project's version, from the build
    static constexpr const char* TITLE_PREFIX = "砚灯纪 Quillmarrow v";
    static constexpr const char* PREVIEW_SUFFIX = " 主线重构预览";
    // Any of these turns the walkthrough profile on.
    static const std::vector<std::string>& WALKTHROUGH_OPTIONS();

    bool test_mode = false;
    bool preview_build = false;
    std::string window_title;
    std::string campaign_save = "chapter_demo.json";
    std::string preferences_file = "preferences.cfg";
    std::string capture_folder;
    // Every well-formed "--qa-fullscreen=WxH" in order; malformed ones are left out.
    std::vector<std::pair<int, int>> qa_fullscreen;
    std::vector<std::string> args;

    // `errors` receives one line for each option that was ignored.
    static LaunchOptions parse(const std::vector<std::string>& args, bool preview_build,
                               std::vector<std::string>* errors = nullptr);
    bool has(const std::string& option) const;
    // The window's title: the game, its version and, in the preview build, the preview's name.
    static std::string title(bool preview_build);
    // "WxH" with two whole numbers in the range the preferences accept; nullopt otherwise.
    static std::optional<std::pair<int, int>> parse_size(const std::string& text);
};

} // namespace qm
