// SafeFile: temp write, fsync, optional backup, rename, folder fsync.
#include "engine/io/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Writes and fsyncs one file; `sync_step` is the seam between the two.
SafeFile::Result write_synced(const std::filesystem::path& path, std::string_view bytes, SafeFile::Step sync_step,
                              bool check_sync_seam)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

// The steps of SafeFile::write, stopping at the first that fails.
SafeFile::Result write_steps(const std::filesystem::path& target, const std::filesystem::path& temp,
                             std::string_view bytes, const SafeFile::Options& options)
{
    using Step = SafeFile::Step;

    if (!proceed(Step::WriteTemp))
        return cut(target);
    SafeFile::Result r = write_synced(temp, bytes, Step::SyncTemp, true);
    if (!r.ok)
        return r;

    if (!options.backup.empty()) {
        std::string previous;
        if (SafeFile::read(target, previous) && (!options.backup_if || options.backup_if(previous))) {
            std::filesystem::path backup_temp = options.backup;
            backup_temp += options.temp_suffix;
            if (!proceed(Step::BackupWrite))
                return cut(target);
            r = write_synced(backup_temp, previous, Step::BackupWrite, false);
            if (!r.ok)
                return r;
            if (!proceed(Step::BackupRename))
                return cut(target);
            if (::rename(backup_temp.c_str(), options.backup.c_str()) != 0)
                return failure(options.backup, "rename into");
        }
    }

    if (!proceed(Step::Rename))
        return cut(target);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return failure(target, "rename into");

    if (!proceed(Step::SyncFolder))
        return cut(target);
    std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return failure(folder, "open folder");
    int rc = ::fsync(dfd);
    ::close(dfd);
    if (rc != 0)
        return failure(folder, "fsync folder");

    SafeFile::Result ok;
    ok.ok = true;
    return ok;
}

} // namespace

SafeFile::Result SafeFile::write(const std::filesystem::path& target, std::string_view bytes, const Options& options)
{
    std::filesystem::path temp = target;
    temp += options.temp_suffix;
    Result r = write_steps(target, temp, bytes, options);
    if (!r.ok) {
        // Whatever a failed write left in its temporary files, the next write starts over.
        discard(temp);
        if (!options.backup.empty()) {
            std::filesystem::path backup_temp = options.backup;
            backup_temp += options.temp_suffix;
            discard(backup_temp);
        }
    }
    return r;
}

void SafeFile::set_cut_hook(std::function<bool(Step)> hook) { cut_hook() = std::move(hook); }

bool SafeFile::read(const std::filesystem::path& path, std::string& out, std::size_t max_bytes)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.resize(static_cast<std::size_t>(st.st_size));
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
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > max_bytes)
        return false;
    data.resize(got);
    out = std::move(data);
    return true;
}

} // namespace qm
