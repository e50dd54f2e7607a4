#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/base/FileUtils.h"

#include <sys/stat.h>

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
        fu.setArchiveRoot(nullptr);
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

// A folder or a fifo under a search path is passed over for the next candidate, as
// fullPathForFilename does; the fifo must not block the read.
TEST_F(FileUtilsTest, ReadsPassOverWhatIsNotARegularFile) {
    auto& fu = engine::FileUtils::getInstance();
    fs::create_directories(root_ / "dirs" / "a.txt");
    fs::create_directories(root_ / "pipes");
    ASSERT_EQ(::mkfifo((root_ / "pipes" / "a.txt").c_str(), 0600), 0);
    fu.setSearchPaths({"dirs", "pipes"});
    EXPECT_EQ(fu.fullPathForFilename("a.txt"), (root_ / "a.txt").string());
    EXPECT_EQ(fu.getStringFromFile("a.txt").value(), "root");
    fu.setSearchPaths({"pipes"});
    EXPECT_FALSE(fu.getDataFromFile("pipes/a.txt").has_value());
}

TEST(JoinPath, OneSlashBetween) {
    EXPECT_EQ(engine::joinPath("a", "b"), "a/b");
    EXPECT_EQ(engine::joinPath("a/", "/b"), "a/b");
    EXPECT_EQ(engine::joinPath("a/", "b"), "a/b");
    EXPECT_EQ(engine::joinPath("", "b"), "b");
    // Only the one slash the two sides share is dropped; an empty side leaves the other as it is.
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } more[] = {
        {"a", "/b", "a/b"}, {"a", "", "a"}, {"/", "/b", "/b"}, {"a/", "//b", "a//b"}, {"res/x", "ConfigData/t.txt", "res/x/ConfigData/t.txt"},
    };
    for (const auto& c : more) EXPECT_EQ(engine::joinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

namespace {

// An archive root over a fixed map, counting its lookups.
class MapArchive : public engine::ArchiveRoot {
public:
    explicit MapArchive(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    bool exists(const std::string& path) const override {
        ++lookups;
        return files_.count(path) > 0;
    }
    std::optional<std::vector<uint8_t>> read(const std::string& path) const override {
        ++lookups;
        auto it = files_.find(path);
        if (it == files_.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    mutable int lookups = 0;

private:
    std::map<std::string, std::string> files_;
};

}  // namespace

TEST_F(FileUtilsTest, ArchiveRootAnswersRelativePathsFirst) {
    auto& fu = engine::FileUtils::getInstance();
    auto archive = std::make_shared<MapArchive>(std::map<std::string, std::string>{
        {"a.txt", "from archive"}, {"only/in/archive.csb", "packed"}});
    fu.setArchiveRoot(archive);
    EXPECT_EQ(fu.getStringFromFile("a.txt").value(), "from archive");
    EXPECT_TRUE(fu.isFileExist("only/in/archive.csb"));
    EXPECT_EQ(fu.getStringFromFile("only/in/archive.csb").value(), "packed");
    // What the archive lacks still comes from the folders.
    EXPECT_EQ(fu.getStringFromFile("empty.txt").value(), "");
    // An absolute path is a real file and never asks the archive.
    int before = archive->lookups;
    EXPECT_EQ(fu.getStringFromFile((root_ / "a.txt").string()).value(), "root");
    EXPECT_FALSE(fu.isFileExist("/only/in/archive.csb"));
    EXPECT_EQ(archive->lookups, before);

    // Setting another replaces the first as a whole; null clears it.
    fu.setArchiveRoot(std::make_shared<MapArchive>(std::map<std::string, std::string>{{"b.txt", "second"}}));
    EXPECT_EQ(fu.getStringFromFile("a.txt").value(), "root");
    EXPECT_FALSE(fu.isFileExist("only/in/archive.csb"));
    EXPECT_EQ(fu.getStringFromFile("b.txt").value(), "second");
    fu.setArchiveRoot(nullptr);
    EXPECT_FALSE(fu.isFileExist("b.txt"));
    EXPECT_EQ(fu.getArchiveRoot(), nullptr);
}
