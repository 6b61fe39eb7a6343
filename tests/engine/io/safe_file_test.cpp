// SafeFile cut off at each step leaves the old file, and its backup, whole.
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
    const SafeFile::Step steps[] = {SafeFile::Step::WriteTemp, SafeFile::Step::SyncTemp,
                                    SafeFile::Step::BackupWrite, SafeFile::Step::BackupRename,
                                    SafeFile::Step::Rename};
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
