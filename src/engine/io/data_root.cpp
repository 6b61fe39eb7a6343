// DataRoot: data/ beside the executable.
#include "engine/io/data_root.h"

#include <filesystem>

namespace qm {
namespace {

// Resolves the data folder lazily and keeps it in one static string that lookups share. An empty
// string means not yet searched, so set_folder with an empty value makes the next folder() call
// search again.
std::string& stored()
{
    static std::string folder;
    return folder;
}

std::string find_folder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path base = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    // The game sits in build/, tests in build/tests/, benches in build/bench/.
    for (int up = 0; up < 3; ++up) {
        // From /g/build/tests the tries are /g/build/tests/data, /g/build/data, then /g/data.
        auto candidate = base / "data";
        if (std::filesystem::is_directory(candidate / "assets", ec) ||
            std::filesystem::is_directory(candidate / "shaders", ec))
            return candidate.string() + "/";
        if (!base.has_parent_path() || base.parent_path() == base)
            break;
        base = base.parent_path();
    }
    // Nothing matched: a non-empty answer still comes back, so folder() does not repeat the
    // search.
    return (exe.parent_path() / "data").string() + "/";
}

} // namespace

const std::string& DataRoot::folder()
{
    std::string& folder = stored();
    if (folder.empty())
        folder = find_folder();
    return folder;
}

std::string DataRoot::path(std::string_view relative) { return folder() + std::string(relative); }

void DataRoot::set_folder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    stored() = std::move(folder);
}

} // namespace qm
