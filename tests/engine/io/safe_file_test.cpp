// SafeFile cut off at each step leaves the old file, and its backup, whole; a failed write
// leaves no temporary file behind; links planted at its names are never written through;
// reads say why they gave nothing; an unreadable previous file is set aside.
#include "engine/io/safe_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p)
{
    std::string out;
    return SafeFile::read(p, out) ? out : std::string("<missing>");
}

class SafeFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(std::getenv("XDG_DATA_HOME"));
        target = folder / "save.json";
        backup = folder / "save.json.bak";
    }
    void TearDown() override { SafeFile::set_cut_hook({}); }

    fs::path folder, target, backup;
};

TEST_F(SafeFileTest, WritesAndKeepsBackupOfPrevious)
{
    SafeFile::Options options;
    options.backup = backup;
    ASSERT_TRUE(SafeFile::write(target, "one", options).ok);
    EXPECT_EQ(slurp(target), "one");
    EXPECT_FALSE(fs::exists(backup));
    ASSERT_TRUE(SafeFile::write(target, "two", options).ok);
    EXPECT_EQ(slurp(target), "two");
    EXPECT_EQ(slurp(backup), "one");
    EXPECT_FALSE(fs::exists(folder / "save.json.tmp"));
}

TEST_F(SafeFileTest, BackupPredicateSkipsBadPrevious)
{
    SafeFile::Options options;
    options.backup = backup;
    options.backup_if = [](std::string_view previous) { return previous == "good"; };
    ASSERT_TRUE(SafeFile::write(target, "good", options).ok);
    ASSERT_TRUE(SafeFile::write(target, "bad", options).ok);
    ASSERT_TRUE(SafeFile::write(target, "next", options).ok);
    EXPECT_EQ(slurp(backup), "good");
}

// A cut before the rename leaves the old file; a cut in the backup steps costs only the
// backup: the new content is written all the same and the old backup stays.
TEST_F(SafeFileTest, CutAtEveryStepLeavesOldFileWhole)
{
    struct Case {
        SafeFile::Step step;
        bool ok;
        const char* target_after;
    };
    const Case cases[] = {
        {SafeFile::Step::WriteTemp, false, "current"}, {SafeFile::Step::SyncTemp, false, "current"},
        {SafeFile::Step::BackupWrite, true, "new"},    {SafeFile::Step::BackupRename, true, "new"},
        {SafeFile::Step::Rename, false, "current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SafeFile::set_cut_hook({});
        SafeFile::Options options;
        options.backup = backup;
        ASSERT_TRUE(SafeFile::write(target, "old", options).ok);
        ASSERT_TRUE(SafeFile::write(target, "current", options).ok);
        SafeFile::set_cut_hook([&c](SafeFile::Step s) { return s != c.step; });
        auto r = SafeFile::write(target, "new", options);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
        EXPECT_EQ(r.backup_error.empty(), !c.ok) << r.backup_error;
        if (c.ok) {
            EXPECT_NE(r.backup_error.find(backup.string()), std::string::npos) << r.backup_error;
        }
        EXPECT_EQ(slurp(target), c.target_after);
        // The backup holds a state before the target's, never a torn one.
        std::string b = slurp(backup);
        EXPECT_TRUE(b == "old" || b == "current") << " backup " << b;
    }
}

TEST_F(SafeFileTest, FailedStepLeavesNoTemporaryFile)
{
    const fs::path temp = folder / "save.json.tmp";
    const fs::path backup_temp = folder / "save.json.bak.tmp";
    const SafeFile::Step steps[] = {SafeFile::Step::WriteTemp,    SafeFile::Step::SyncTemp, SafeFile::Step::BackupWrite,
                                    SafeFile::Step::BackupRename, SafeFile::Step::Rename,   SafeFile::Step::SyncFolder};
    for (SafeFile::Step step : steps) {
        SafeFile::set_cut_hook({});
        SafeFile::Options options;
        options.backup = backup;
        ASSERT_TRUE(SafeFile::write(target, "old", options).ok);
        ASSERT_TRUE(SafeFile::write(target, "current", options).ok);
        SafeFile::set_cut_hook([step](SafeFile::Step s) { return s != step; });
        const bool backup_step = step == SafeFile::Step::BackupWrite || step == SafeFile::Step::BackupRename;
        EXPECT_EQ(SafeFile::write(target, "new", options).ok, backup_step) << static_cast<int>(step);
        SafeFile::set_cut_hook({});
        EXPECT_FALSE(fs::exists(temp)) << static_cast<int>(step);
        EXPECT_FALSE(fs::exists(backup_temp)) << static_cast<int>(step);
        // The next write goes through.
        ASSERT_TRUE(SafeFile::write(target, "after", options).ok) << static_cast<int>(step);
        EXPECT_EQ(slurp(target), "after");
    }
}

// Renaming a file over a folder fails: the real error, not a cut. Over the target the write
// fails; over the backup only the backup is lost.
TEST_F(SafeFileTest, FailedRenameLeavesNoTemporaryFile)
{
    const fs::path taken = folder / "taken";
    fs::create_directories(taken / "inside");

    auto over_target = SafeFile::write(taken, "new");
    EXPECT_FALSE(over_target.ok);
    EXPECT_NE(over_target.error.find("rename"), std::string::npos) << over_target.error;
    EXPECT_FALSE(fs::exists(folder / "taken.tmp"));

    ASSERT_TRUE(SafeFile::write(target, "previous").ok);
    SafeFile::Options options;
    options.backup = taken;
    auto over_backup = SafeFile::write(target, "new", options);
    EXPECT_TRUE(over_backup.ok) << over_backup.error;
    EXPECT_NE(over_backup.backup_error.find("rename"), std::string::npos) << over_backup.backup_error;
    EXPECT_NE(over_backup.backup_error.find(taken.string()), std::string::npos) << over_backup.backup_error;
    EXPECT_FALSE(fs::exists(folder / "save.json.tmp"));
    EXPECT_FALSE(fs::exists(folder / "taken.tmp"));
    EXPECT_EQ(slurp(target), "new");

    EXPECT_TRUE(fs::is_directory(taken / "inside"));
}

// A link planted at a temporary name, at the backup's or at the target's is never written
// through: what it points to stays as it was (or stays absent), and the write is correct.
TEST_F(SafeFileTest, LinksAtTheFileNamesAreNeverWrittenThrough)
{
    const fs::path outside = fs::path(std::getenv("XDG_DATA_HOME")).parent_path() /
                             ("qm-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    struct Remove {
        fs::path p;
        ~Remove() { fs::remove_all(p); }
    } cleanup{outside};
    const fs::path victim = outside / "victim";
    {
        std::ofstream(victim) << "outside";
    }
    const fs::path nowhere = outside / "not there";
    struct Case {
        const char* name;
        std::vector<fs::path> links;
        fs::path points_to;
    };
    const Case cases[] = {
        {"temporary names", {folder / "save.json.tmp", folder / "save.json.bak.tmp"}, victim},
        {"temporary names, to nothing", {folder / "save.json.tmp", folder / "save.json.bak.tmp"}, nowhere},
        {"the backup's name", {backup}, victim},
        {"the target's name", {target}, victim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(backup);
        SafeFile::Options options;
        options.backup = backup;
        ASSERT_TRUE(SafeFile::write(target, "first", options).ok);
        for (int round = 0; round < 3; ++round) {
            for (const fs::path& link : c.links) {
                fs::remove(link);
                fs::create_symlink(c.points_to, link);
            }
            const std::string content = "save " + std::to_string(round);
            auto r = SafeFile::write(target, content, options);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(slurp(target), content);
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_FALSE(fs::exists(folder / "save.json.tmp"));
            EXPECT_FALSE(fs::exists(folder / "save.json.bak.tmp"));
        }
        EXPECT_EQ(slurp(victim), "outside");
        EXPECT_FALSE(fs::exists(nowhere));
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    }
}

// Each reason a read gives nothing is told apart; a pipe at the name does not block.
TEST_F(SafeFileTest, ReadSaysWhyItGaveNothing)
{
    using Status = SafeFile::ReadStatus;
    fs::create_directories(folder / "a folder");
    ASSERT_EQ(::mkfifo((folder / "a pipe").c_str(), 0644), 0);
    fs::create_symlink(folder / "gone", folder / "a link to nothing");
    {
        std::ofstream(folder / "small") << "0123456789";
    }
    struct Case {
        const char* name;
        std::size_t cap;
        Status status;
        const char* reason;
    };
    const Case cases[] = {
        {"small", 10, Status::Ok, ""},
        {"small", 9, Status::TooLarge, "over the size cap of 9 bytes"},
        {"missing", 10, Status::Missing, "missing"},
        {"a link to nothing", 10, Status::Missing, "missing"},
        {"a folder", 10, Status::NotRegular, "not a regular file"},
        {"a pipe", 10, Status::NotRegular, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " cap " + std::to_string(c.cap));
        std::string out = "untouched";
        SafeFile::ReadResult r = SafeFile::read(folder / c.name, out, c.cap);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(SafeFile::check_readable(folder / c.name, c.cap).status, c.status);
        EXPECT_EQ(out, c.status == Status::Ok ? "0123456789" : "untouched");
    }
    // Without read permission (which the superuser has everywhere).
    if (::geteuid() != 0) {
        fs::permissions(folder / "small", fs::perms::none);
        std::string out;
        EXPECT_EQ(SafeFile::read(folder / "small", out).status, Status::NoPermission);
        EXPECT_EQ(SafeFile::read(folder / "small", out).reason, "no permission");
    }
}

// A previous file that cannot be read is renamed aside, never replaced, when asked; a name
// already taken by an earlier one is not reused.
TEST_F(SafeFileTest, UnreadablePreviousFileIsSetAside)
{
    SafeFile::Options options;
    options.backup = backup;
    options.set_aside_suffix = ".unreadable";
    options.max_previous_bytes = 8;
    const std::string too_large = "larger than the cap";
    {
        std::ofstream(target) << too_large;
    }
    auto r = SafeFile::write(target, "new", options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.set_aside, folder / "save.json.unreadable");
    EXPECT_EQ(r.set_aside_reason, "over the size cap of 8 bytes");
    EXPECT_EQ(slurp(folder / "save.json.unreadable"), too_large);
    EXPECT_EQ(slurp(target), "new");
    EXPECT_FALSE(fs::exists(backup)) << "an unreadable file is no backup";

    {
        std::ofstream(target) << too_large << " again";
    }
    r = SafeFile::write(target, "newer", options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.set_aside, folder / "save.json.unreadable.2");
    EXPECT_EQ(slurp(folder / "save.json.unreadable"), too_large);
    EXPECT_EQ(slurp(folder / "save.json.unreadable.2"), too_large + " again");

    // A readable file is kept as the backup as ever, and nothing is set aside.
    r = SafeFile::write(target, "latest", options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.set_aside.empty());
    EXPECT_EQ(slurp(backup), "newer");

    // A cut while setting aside fails the write and leaves the file where it was.
    {
        std::ofstream(target) << too_large;
    }
    SafeFile::set_cut_hook([](SafeFile::Step s) { return s != SafeFile::Step::SetAside; });
    r = SafeFile::write(target, "cut", options);
    SafeFile::set_cut_hook({});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(slurp(target), too_large);
    EXPECT_FALSE(fs::exists(folder / "save.json.unreadable.3"));
    EXPECT_FALSE(fs::exists(folder / "save.json.tmp"));

    // Without the option the file is replaced, as before.
    SafeFile::Options plain;
    plain.max_previous_bytes = 8;
    ASSERT_TRUE(SafeFile::write(target, "replaced", plain).ok);
    EXPECT_EQ(slurp(target), "replaced");
    EXPECT_FALSE(fs::exists(folder / "save.json.unreadable.3"));

    // A folder at the target is not the player's file: it is left alone and the write fails.
    fs::remove(target);
    fs::create_directories(target / "inside");
    r = SafeFile::write(target, "new", options);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.set_aside.empty());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

// A folder that happens to carry the temporary file's name is not the write's to remove.
TEST_F(SafeFileTest, FolderNamedLikeTheTemporaryFileIsLeftAlone)
{
    fs::create_directories(folder / "save.json.tmp" / "inside");
    auto r = SafeFile::write(target, "new");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_directory(folder / "save.json.tmp" / "inside"));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(SafeFileTest, FailsClearlyWhenFolderIsMissing)
{
    auto r = SafeFile::write(folder / "no" / "such" / "file.json", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("file.json.tmp"), std::string::npos);
}

TEST_F(SafeFileTest, ReadRefusesOversizedFiles)
{
    ASSERT_TRUE(SafeFile::write(target, std::string(100, 'x')).ok);
    std::string out;
    EXPECT_FALSE(SafeFile::read(target, out, 99));
    EXPECT_TRUE(SafeFile::read(target, out, 100));
}

} // namespace
} // namespace qm
