// DataRoot: the game's read-only data folder (pictures, sounds, the font, shaders,
// licences), found as "data/" beside the executable. Tests and tools may point it elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class DataRoot {
public:
    // The folder, with a trailing slash; found from /proc/self/exe on first use.
    static const std::string& folder();
    // A file inside the folder: folder() + relative.
    static std::string path(std::string_view relative);
    // Points the folder elsewhere (tests, benches); an empty value finds it again.
    static void set_folder(std::string folder);
};

} // namespace qm
