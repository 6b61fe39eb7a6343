// UserDir: finds and creates the per-user data folder.
#include "engine/io/user_dir.h"

#include <cstdlib>

namespace qm {

std::optional<std::filesystem::path> UserDir::path(std::string* error)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / GAME_FOLDER;
    const char* home = std::getenv("HOME");
    if (home && *home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / GAME_FOLDER;
    if (error)
        *error = "no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder";
    return std::nullopt;
}

std::filesystem::path UserDir::file(std::string_view name)
{
    auto folder = path();
    if (!folder)
        return {};
    return *folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool UserDir::ensure(std::string* error)
{
    auto folder = path(error);
    if (!folder)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    if (ec) {
        if (error)
            *error = "cannot create " + folder->string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool UserDir::exists(std::string_view name)
{
    auto p = file(name);
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

} // namespace qm
