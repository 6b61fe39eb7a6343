// Test entry point: every test gets a fresh, empty per-user data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Points XDG_DATA_HOME at a new folder before each test and deletes that folder after it.
// `folder_` is set only when the folder was made, so nothing else is removed.
class FreshDataHome : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
        // `mkdtemp` writes the final name over the X's, hence the writable string.
        if (char* made = mkdtemp(pattern.data())) {
            folder_ = made;
            setenv("XDG_DATA_HOME", made, 1);
        }
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

private:
    std::string folder_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDataHome);
    return RUN_ALL_TESTS();
}
