#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tresk-fu-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "patch");
        std::ofstream(root_ / "a.txt") << "root";
        std::ofstream(root_ / "patch" / "a.txt") << "patched";
        std::ofstream(root_ / "empty.txt");
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(root_.string());
        fu.setSearchPaths({});
    }
    void TearDown() override {
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        fs::remove_all(root_);
    }
    fs::path root_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(FileUtilsTest, SearchPathsComeBeforeTheRoot) {
    auto& fu = engine::FileUtils::getInstance();
    EXPECT_EQ(fu.getStringFromFile("a.txt").value(), "root");
    fu.addSearchPath("patch", true);
    EXPECT_EQ(fu.getStringFromFile("a.txt").value(), "patched");
    EXPECT_TRUE(fu.isFileExist("a.txt"));
    EXPECT_FALSE(fu.isFileExist("missing.txt"));
    EXPECT_FALSE(fu.getDataFromFile("missing.txt").has_value());
    EXPECT_FALSE(fu.isFileExist(""));
    EXPECT_FALSE(fu.isFileExist("patch"));  // a folder is not a file
    ASSERT_TRUE(fu.getDataFromFile("empty.txt").has_value());
    EXPECT_TRUE(fu.getDataFromFile("empty.txt")->empty());
}

TEST(JoinPath, OneSlashBetween) {
    EXPECT_EQ(engine::joinPath("a", "b"), "a/b");
    EXPECT_EQ(engine::joinPath("a/", "/b"), "a/b");
    EXPECT_EQ(engine::joinPath("a/", "b"), "a/b");
    EXPECT_EQ(engine::joinPath("", "b"), "b");
}
