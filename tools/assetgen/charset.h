// Writes the list of code points that the UI font subset keeps.
#pragma once

#include <string>

namespace assetgen {

// One "U+XXXX" line per code point: fixed ranges plus every character in source_dir.
bool write_charset(const std::string& out_path, const std::string& source_dir);

} // namespace assetgen
