// SafeFile writes a file so that a crash or a full disk at any moment leaves either the
// old file or the new one, never a torn mix: write a temporary file beside the target and
// fsync it; optionally copy the previous file to a backup (through its own temporary file)
// when a predicate says the previous file is good; rename over the target; fsync the folder.
// A step that fails ends the write and removes its temporary files, so a failed save leaves
// the target and the backup as they were and nothing beside them. Each step is a seam where
// a test can make the write fail.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

class SafeFile {
public:
    enum class Step {
        WriteTemp,    // create and write target + temp_suffix
        SyncTemp,     // fsync the temporary file
        BackupWrite,  // write backup + temp_suffix from the previous file and fsync it
        BackupRename, // rename the backup's temporary file over the backup
        Rename,       // rename the temporary file over the target
        SyncFolder,   // fsync the folder that holds the target
    };

    struct Options {
        std::string temp_suffix = ".tmp";
        // Where the previous file is kept; empty: no backup.
        std::filesystem::path backup;
        // Decides from the previous file's bytes whether it is worth keeping as the backup;
        // unset: keep any previous file.
        std::function<bool(std::string_view previous)> backup_if;
    };

    struct Result {
        bool ok = false;
        std::string error; // one line naming the file and the step that failed
    };

    // Writes `bytes` to `target` through the steps above. Creates no folders. On failure the
    // temporary files (target + temp_suffix, backup + temp_suffix) are gone; a folder that
    // carries one of those names is left alone.
    static Result write(const std::filesystem::path& target, std::string_view bytes, const Options& options);
    static Result write(const std::filesystem::path& target, std::string_view bytes)
    {
        return write(target, bytes, Options{});
    }

    // Test seam: called before each step; returning false makes that step fail, as a full
    // disk would: the target and the backup stay as the earlier steps left them and the
    // temporary files are removed. Reset with an empty function.
    static void set_cut_hook(std::function<bool(Step)> hook);

    // Reads a whole file; false when it cannot be opened or is larger than max_bytes.
    static bool read(const std::filesystem::path& path, std::string& out, std::size_t max_bytes = 64u << 20);
};

} // namespace qm
