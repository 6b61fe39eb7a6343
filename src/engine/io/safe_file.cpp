// SafeFile: fresh temp write, fsync, the previous file set aside or backed up, rename, folder fsync.
#include "engine/io/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm {
namespace {

std::function<bool(SafeFile::Step)>& cut_hook()
{
    static std::function<bool(SafeFile::Step)> hook;
    return hook;
}

bool proceed(SafeFile::Step step)
{
    auto& hook = cut_hook();
    return !hook || hook(step);
}

SafeFile::Result failure(const std::filesystem::path& path, const char* what)
{
    SafeFile::Result r;
    r.error = std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(errno);
    return r;
}

SafeFile::Result cut(const std::filesystem::path& path)
{
    SafeFile::Result r;
    r.error = "write of " + path.string() + " was cut off";
    return r;
}

bool write_all(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a temporary file that is certainly new: whatever sits at the name is unlinked
// first (a leftover of a killed write, or a link planted there: unlinking a link never
// touches what it points to), and the exclusive create refuses anything that appears there
// in between, a link included. A folder at the name is not unlinked and makes the create fail.
int create_fresh(const std::filesystem::path& path)
{
    (void)::unlink(path.c_str()); // when it fails, the exclusive create below fails and says why
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes and fsyncs one new file; `sync_step` is the seam between the two.
SafeFile::Result write_synced(const std::filesystem::path& path, std::string_view bytes, SafeFile::Step sync_step,
                              bool check_sync_seam)
{
    int fd = create_fresh(path);
    if (fd < 0)
        return failure(path, "create");
    if (!write_all(fd, bytes)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return failure(path, "write");
    }
    if (check_sync_seam && !proceed(sync_step)) {
        ::close(fd);
        return cut(path);
    }
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return failure(path, "fsync");
    }
    if (::close(fd) != 0)
        return failure(path, "close");
    SafeFile::Result ok;
    ok.ok = true;
    return ok;
}

// Removes a temporary file of a write that did not finish. unlink, not remove: a folder
// that happens to carry the name is not ours to delete.
void discard(const std::filesystem::path& temp)
{
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path out = path;
    out += std::string(suffix);
    return out;
}

// Renames `from` to from + suffix, or from + suffix + ".2", ".3", ... when that name is
// taken; never replaces anything. False (errno set) when no name could be used.
bool rename_aside(const std::filesystem::path& from, const std::string& suffix, std::filesystem::path& to)
{
    constexpr int MAX_TRIES = 99;
    for (int n = 1; n <= MAX_TRIES; ++n) {
        to = with_suffix(from, n == 1 ? suffix : suffix + "." + std::to_string(n));
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: look before renaming.
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return false;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
        return false;
    }
    errno = EEXIST;
    return false;
}

// Copies the previous content to the backup through its own temporary file. Answers why the
// backup could not be kept, or nothing when it was; leaves no temporary file on failure.
std::string keep_backup(std::string_view previous, const SafeFile::Options& options)
{
    using Step = SafeFile::Step;
    const std::filesystem::path backup_temp = with_suffix(options.backup, options.temp_suffix);
    auto not_kept = [&](const SafeFile::Result& r) {
        discard(backup_temp);
        return "backup " + options.backup.string() + " not kept: " + r.error;
    };
    if (!proceed(Step::BackupWrite))
        return not_kept(cut(options.backup));
    SafeFile::Result r = write_synced(backup_temp, previous, Step::BackupWrite, false);
    if (!r.ok)
        return not_kept(r);
    if (!proceed(Step::BackupRename))
        return not_kept(cut(options.backup));
    if (::rename(backup_temp.c_str(), options.backup.c_str()) != 0)
        return not_kept(failure(options.backup, "rename into"));
    return {};
}

// What becomes of the previous file before the rename: kept as the backup when it reads and
// is good, moved aside when it is a file that cannot be read (and the options ask for that).
// False, with the error in `outcome`, only when moving it aside failed.
bool handle_previous(const std::filesystem::path& target, const SafeFile::Options& options, SafeFile::Result& outcome)
{
    const bool backup = !options.backup.empty();
    const bool set_aside = !options.set_aside_suffix.empty();
    if (!backup && !set_aside)
        return true;
    std::string previous;
    const SafeFile::ReadResult read = backup ? SafeFile::read(target, previous, options.max_previous_bytes)
                                             : SafeFile::check_readable(target, options.max_previous_bytes);
    if (read) {
        if (backup && (!options.backup_if || options.backup_if(previous)))
            outcome.backup_error = keep_backup(previous, options);
        return true;
    }
    // Only a file of the player's is set aside; whatever else holds the name (a folder, a
    // pipe) is replaced by the rename, or makes it fail, as without this option.
    if (!set_aside || read.status == SafeFile::ReadStatus::Missing || read.status == SafeFile::ReadStatus::NotRegular)
        return true;
    if (!proceed(SafeFile::Step::SetAside)) {
        outcome.error = cut(target).error;
        return false;
    }
    std::filesystem::path to;
    if (!rename_aside(target, options.set_aside_suffix, to)) {
        outcome.error = failure(target, "move aside").error;
        return false;
    }
    outcome.set_aside = to;
    outcome.set_aside_reason = read.reason;
    return true;
}

// The steps of SafeFile::write, stopping at the first that fails (a failed backup does not
// stop them).
SafeFile::Result write_steps(const std::filesystem::path& target, const std::filesystem::path& temp,
                             std::string_view bytes, const SafeFile::Options& options)
{
    using Step = SafeFile::Step;

    if (!proceed(Step::WriteTemp))
        return cut(target);
    SafeFile::Result r = write_synced(temp, bytes, Step::SyncTemp, true);
    if (!r.ok)
        return r;

    SafeFile::Result outcome;
    auto failed = [&outcome](SafeFile::Result error) {
        outcome.error = std::move(error.error);
        return outcome;
    };
    if (!handle_previous(target, options, outcome))
        return outcome;

    if (!proceed(Step::Rename))
        return failed(cut(target));
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return failed(failure(target, "rename into"));

    if (!proceed(Step::SyncFolder))
        return failed(cut(target));
    std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return failed(failure(folder, "open folder"));
    int rc = ::fsync(dfd);
    ::close(dfd);
    if (rc != 0)
        return failed(failure(folder, "fsync folder"));

    outcome.ok = true;
    return outcome;
}

// Opens a file for reading without blocking on a pipe or a device, and checks that it is a
// regular file within the cap; -1 with `result` saying why otherwise.
int open_for_reading(const std::filesystem::path& path, std::size_t max_bytes, SafeFile::ReadResult& result,
                     std::size_t& size)
{
    using Status = SafeFile::ReadStatus;
    auto refuse = [&result](Status status, std::string reason) {
        result.status = status;
        result.reason = std::move(reason);
        return -1;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR: return refuse(Status::Missing, "missing");
        case EACCES:
        case EPERM: return refuse(Status::NoPermission, "no permission");
        case ENXIO: return refuse(Status::NotRegular, "not a regular file");
        default: return refuse(Status::Failed, std::strerror(errno));
        }
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        return refuse(Status::Failed, std::strerror(saved));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(Status::NotRegular, "not a regular file");
    }
    if (static_cast<std::size_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return refuse(Status::TooLarge, "over the size cap of " + std::to_string(max_bytes) + " bytes");
    }
    size = static_cast<std::size_t>(st.st_size);
    result.status = Status::Ok;
    result.reason.clear();
    return fd;
}

} // namespace

SafeFile::Result SafeFile::write(const std::filesystem::path& target, std::string_view bytes, const Options& options)
{
    const std::filesystem::path temp = with_suffix(target, options.temp_suffix);
    Result r = write_steps(target, temp, bytes, options);
    if (!r.ok) {
        // Whatever a failed write left in its temporary files, the next write starts over.
        discard(temp);
        if (!options.backup.empty())
            discard(with_suffix(options.backup, options.temp_suffix));
    }
    return r;
}

void SafeFile::set_cut_hook(std::function<bool(Step)> hook) { cut_hook() = std::move(hook); }

SafeFile::ReadResult SafeFile::check_readable(const std::filesystem::path& path, std::size_t max_bytes)
{
    ReadResult result;
    std::size_t size = 0;
    int fd = open_for_reading(path, max_bytes, result, size);
    if (fd >= 0)
        ::close(fd);
    return result;
}

SafeFile::ReadResult SafeFile::read(const std::filesystem::path& path, std::string& out, std::size_t max_bytes)
{
    ReadResult result;
    std::size_t size = 0;
    int fd = open_for_reading(path, max_bytes, result, size);
    if (fd < 0)
        return result;
    auto refuse = [&](ReadStatus status, std::string reason) {
        ::close(fd);
        result.status = status;
        result.reason = std::move(reason);
        return result;
    };
    // The file may grow while it is read: read on past its size, up to one byte over the cap.
    std::string data;
    data.resize(size);
    std::size_t got = 0;
    while (true) {
        if (got == data.size()) {
            if (data.size() >= max_bytes + 1)
                break;
            data.resize(std::min(max_bytes + 1, data.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse(ReadStatus::Failed, std::strerror(errno));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > max_bytes)
        return refuse(ReadStatus::TooLarge, "over the size cap of " + std::to_string(max_bytes) + " bytes");
    ::close(fd);
    data.resize(got);
    out = std::move(data);
    return result;
}

} // namespace qm
