// The per-user data folder: $XDG_DATA_HOME (ignored when empty or relative), else
// ~/.local/share, plus the game's folder name. Created on first write, not on lookup.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class UserDir {
public:
    static constexpr const char* GAME_FOLDER = "砚灯纪 · Quillmarrow";

    // The folder, or nullopt (with a reason in *error, naming what each variable holds)
    // when neither a usable $XDG_DATA_HOME nor $HOME is set.
    static std::optional<std::filesystem::path> path(std::string* error = nullptr);
    // A file inside the folder; empty path when the folder cannot be named.
    static std::filesystem::path file(std::string_view name);
    // Creates the folder (and its parents); false with a reason when it cannot.
    static bool ensure(std::string* error = nullptr);
    static bool exists(std::string_view name);

    // The folder as the platform names it for the game, whatever walk folder is set.
    static std::optional<std::filesystem::path> shipped_path(std::string* error = nullptr);
    // An unattended walk keeps its files in a folder of its own inside the shipped one
    // ("walkthrough/release-smoke"); empty restores the shipped folder.
    static void set_subfolder(const std::string& relative);
    static const std::string& subfolder();
};

} // namespace qm
