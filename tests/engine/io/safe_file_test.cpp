// SafeFile cut off at each step leaves the old file, and its backup, whole; a failed write
// leaves no temporary file behind.
#include "engine/io/safe_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

TEST_F(SafeFileTest, CutAtEveryStepLeavesOldFileWhole)
{
    const SafeFile::Step steps[] = {SafeFile::Step::WriteTemp, SafeFile::Step::SyncTemp, SafeFile::Step::BackupWrite,
                                    SafeFile::Step::BackupRename, SafeFile::Step::Rename};
    for (SafeFile::Step step : steps) {
        SafeFile::set_cut_hook({});
        SafeFile::Options options;
        options.backup = backup;
        ASSERT_TRUE(SafeFile::write(target, "old", options).ok);
        ASSERT_TRUE(SafeFile::write(target, "current", options).ok);
        SafeFile::set_cut_hook([step](SafeFile::Step s) { return s != step; });
        auto r = SafeFile::write(target, "new", options);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(slurp(target), "current") << static_cast<int>(step);
        std::string b = slurp(backup);
        EXPECT_TRUE(b == "old" || b == "current") << static_cast<int>(step) << " backup " << b;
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
        EXPECT_FALSE(SafeFile::write(target, "new", options).ok) << static_cast<int>(step);
        SafeFile::set_cut_hook({});
        EXPECT_FALSE(fs::exists(temp)) << static_cast<int>(step);
        EXPECT_FALSE(fs::exists(backup_temp)) << static_cast<int>(step);
        // The next write goes through.
        ASSERT_TRUE(SafeFile::write(target, "after", options).ok) << static_cast<int>(step);
        EXPECT_EQ(slurp(target), "after");
    }
}

// Renaming a file over a folder fails: the real error, not a cut.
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
    EXPECT_FALSE(over_backup.ok);
    EXPECT_NE(over_backup.error.find("rename"), std::string::npos) << over_backup.error;
    EXPECT_FALSE(fs::exists(folder / "save.json.tmp"));
    EXPECT_FALSE(fs::exists(folder / "taken.tmp"));
    EXPECT_EQ(slurp(target), "previous");

    EXPECT_TRUE(fs::is_directory(taken / "inside"));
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
