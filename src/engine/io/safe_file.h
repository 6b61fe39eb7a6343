// SafeFile writes a file so that a crash or a full disk at any moment leaves either the
// old file or the new one, never a torn mix: write a temporary file beside the target and
// fsync it; optionally move aside a previous file that cannot be read, and copy a readable
// one to a backup (through its own temporary file) when a predicate says it is good; rename
// over the target; fsync the folder.
//
// Temporary files are always created new: whatever sits at a temporary name (a leftover of
// a killed write, or a symbolic link planted there) is unlinked first, and the file is then
// created exclusively without following links, so a write never goes through a link to a
// file outside the folder. Renames replace a link at the target or backup name instead of
// writing through it.
//
// A step that fails ends the write and removes its temporary files, so a failed save leaves
// the target and the backup as they were and nothing beside them. The backup is the one
// exception: when only the backup cannot be kept, the target is written anyway and the
// result says why the backup was not (the new content is as whole as ever; only the copy of
// the previous one is missing). Each step is a seam where a test can make the write fail.
#pragma once

#include <cstddef>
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
        SetAside,     // move a previous file that cannot be read to target + set_aside_suffix
        BackupWrite,  // write backup + temp_suffix from the previous file and fsync it
        BackupRename, // rename the backup's temporary file over the backup
        Rename,       // rename the temporary file over the target
        SyncFolder,   // fsync the folder that holds the target
    };

    static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{64} << 20;

    struct Options {
        std::string temp_suffix = ".tmp";
        // Where the previous file is kept; empty: no backup.
        std::filesystem::path backup;
        // Decides from the previous file's bytes whether it is worth keeping as the backup;
        // unset: keep any previous file.
        std::function<bool(std::string_view previous)> backup_if;
        // A previous regular file that cannot be read (no permission, larger than
        // max_previous_bytes, a read error) is renamed to target + this suffix (".2", ".3",
        // ... added when that name is taken) instead of being replaced; empty: it is replaced.
        // Anything else at the target's name (a folder, a pipe) is treated as without it.
        std::string set_aside_suffix;
        // The largest previous file that counts as readable: the cap of the file's reader.
        std::size_t max_previous_bytes = DEFAULT_MAX_BYTES;
    };

    struct Result {
        bool ok = false;
        std::string error; // one line naming the file and the step that failed
        // The target was written, but the previous file could not be kept as the backup:
        // one line naming the backup and why; empty when it was kept or needed no keeping.
        std::string backup_error;
        // Where an unreadable previous file was moved, and why it could not be read; empty
        // when nothing was moved.
        std::filesystem::path set_aside;
        std::string set_aside_reason;
    };

    // Writes `bytes` to `target` through the steps above. Creates no folders. On failure the
    // temporary files (target + temp_suffix, backup + temp_suffix) are gone; a folder that
    // carries one of those names is left alone (and makes the write fail).
    static Result write(const std::filesystem::path& target, std::string_view bytes, const Options& options);
    static Result write(const std::filesystem::path& target, std::string_view bytes)
    {
        return write(target, bytes, Options{});
    }

    // Test seam: called before each step; returning false makes that step fail, as a full
    // disk would: the target and the backup stay as the earlier steps left them and the
    // temporary files are removed (a failed backup step lets the write go on, as a real
    // failure there does). Reset with an empty function.
    static void set_cut_hook(std::function<bool(Step)> hook);

    // Why a read gave nothing.
    enum class ReadStatus {
        Ok,
        Missing,      // nothing at the path (or a link to nothing)
        NoPermission, // the file exists but may not be opened
        NotRegular,   // a folder, a device, a pipe
        TooLarge,     // larger than the cap
        Failed,       // any other error while opening or reading
    };

    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        // One short phrase on why, for a log line ("no permission", "over the size cap of
        // 4194304 bytes", ...); empty when the read went through.
        std::string reason;
        explicit operator bool() const { return status == ReadStatus::Ok; }
    };

    // Reads a whole regular file of at most max_bytes. Never blocks on a pipe or a device
    // planted at the path. `out` is replaced only when the read goes through.
    static ReadResult read(const std::filesystem::path& path, std::string& out,
                           std::size_t max_bytes = DEFAULT_MAX_BYTES);
    // What read would answer, without reading the content.
    static ReadResult check_readable(const std::filesystem::path& path, std::size_t max_bytes = DEFAULT_MAX_BYTES);
};

} // namespace qm
