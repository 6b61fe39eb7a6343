// UserDir: finds and creates the per-user data folder.
#include "engine/io/user_dir.h"

#include <cstdlib>
#include <string>

namespace qm {
namespace {

// Why a variable does not name the folder, or nothing when it does (an absolute path).
// XDG asks for a relative XDG_DATA_HOME to be ignored, as an unset one is.
std::string unusable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::string(name) + " is unset";
    // Tested before the slash check, since an empty value would otherwise be reported as a
    // relative path.
    if (!*value)
        return std::string(name) + " is empty";
    if (value[0] != '/')
        return std::string(name) + " is a relative path";
    return {};
}

std::string& walk_folder()
{
    // One string for the whole process, built on first use: set_subfolder writes it, and path
    // reads it on each call, so a change moves every later lookup.
    static std::string folder;
    return folder;
}

} // namespace

void UserDir::set_subfolder(const std::string& relative) { walk_folder() = relative; }

const std::string& UserDir::subfolder() { return walk_folder(); }

std::optional<std::filesystem::path> UserDir::path(std::string* error)
{
    auto shipped = shipped_path(error);
    if (!shipped || walk_folder().empty())
        return shipped;
    // The subfolder must be relative, because joining an absolute path would replace the shipped
    // folder. Its bytes are taken as UTF-8.
    return *shipped / std::filesystem::path(std::u8string(walk_folder().begin(), walk_folder().end()));
}

std::optional<std::filesystem::path> UserDir::shipped_path(std::string* error)
{
    const std::string xdg = unusable("XDG_DATA_HOME");
    if (xdg.empty())
        return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / GAME_FOLDER;
    const std::string home = unusable("HOME");
    if (home.empty())
        return std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / GAME_FOLDER;
    // Reached only when both variables were refused, so both reasons hold text, as in
    // "XDG_DATA_HOME is unset and HOME is empty".
    if (error)
        *error = "no data folder: " + xdg + " and " + home + " (each must be an absolute path)";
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
    // The return value is false for a folder that already exists, so only ec tells a failure.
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
    // With ec passed, a failed lookup answers false instead of throwing; a folder under that name
    // is false too.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

} // namespace qm
