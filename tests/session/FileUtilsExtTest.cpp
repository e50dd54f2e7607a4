#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/config/ConfigTestUtil.h"
#include "session/FileUtilsExt.h"

namespace {

namespace fs = std::filesystem;
using configtest::ScratchRoot;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileUtilsExt, WalkListsFilesDepthFirstAndNotLinkedDirectories) {
    ScratchRoot root;
    const std::string dir = (root.root / "tree").string();
    root.write("tree/a.txt", "a");
    root.write("tree/sub/b.txt", "b");
    root.write("tree/sub/deeper/c.txt", "c");
    fs::create_directories(root.root / "tree/empty");
    fs::create_directory_symlink(root.root / "tree/sub", root.root / "tree/link");

    auto* ext = FileUtilsExt::getInstance();
    std::vector<std::string> got = ext->WalkPath(dir);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{dir + "/a.txt", dir + "/link", dir + "/sub/b.txt",
                                             dir + "/sub/deeper/c.txt"}));

    EXPECT_TRUE(ext->WalkPath(dir + "/missing").empty());  // and the earlier list is gone
    EXPECT_TRUE(ext->WalkPath(dir + "/empty").empty());

    ext->WalkPath(dir + "/sub/deeper");
    ext->DirPath(dir + "/sub/deeper");  // the recursive step appends
    EXPECT_EQ(ext->getPaths().size(), 2u);
    EXPECT_EQ(FileUtilsExt::getInstance(), ext);
}

TEST(FileUtilsExt, CopyReplacesTheDestinationWhole) {
    ScratchRoot root;
    root.write("src.bin", std::string("replay\0data", 11));
    root.write("dst.bin", "an older and much longer content");
    auto* ext = FileUtilsExt::getInstance();
    EXPECT_TRUE(ext->CopyFile("src.bin", (root.root / "dst.bin").string()));
    EXPECT_EQ(readAll(root.root / "dst.bin"), std::string("replay\0data", 11));
    EXPECT_TRUE(ext->CopyFile("src.bin", (root.root / "new.bin").string()));
    EXPECT_EQ(readAll(root.root / "new.bin"), std::string("replay\0data", 11));

    EXPECT_FALSE(ext->CopyFile("absent.bin", (root.root / "x.bin").string()));
    EXPECT_FALSE(fs::exists(root.root / "x.bin"));

    root.write("empty.bin", "");
    EXPECT_FALSE(ext->CopyFile("empty.bin", (root.root / "e.bin").string()));
    EXPECT_EQ(fs::file_size(root.root / "e.bin"), 0u);
}

TEST(FileUtilsExt, CopyOntoADirectoryFails) {
    ScratchRoot root;
    root.write("src.bin", "new");
    root.write("dir/keep.txt", "kept");
    configtest::LogCapture log;
    EXPECT_FALSE(FileUtilsExt::getInstance()->CopyFile("src.bin", (root.root / "dir").string()));
    EXPECT_EQ(readAll(root.root / "dir/keep.txt"), "kept");
}

TEST(FileUtilsExt, FailedCopyKeepsTheOldDestination) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ScratchRoot root;
    root.write("src.bin", "new");
    root.write("ro/dst.bin", "old");
    fs::permissions(root.root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    configtest::LogCapture log;
    EXPECT_FALSE(FileUtilsExt::getInstance()->CopyFile("src.bin", (root.root / "ro/dst.bin").string()));
    fs::permissions(root.root / "ro", fs::perms::owner_all);
    EXPECT_EQ(readAll(root.root / "ro/dst.bin"), "old");
}

// A short write (the file-size limit binds root too) fails the copy and keeps the old file.
TEST(FileUtilsExt, ShortWriteFailsTheCopyAndKeepsTheOldDestination) {
    ScratchRoot root;
    root.write("src.bin", std::string(8192, 'n'));
    root.write("dst.bin", "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    configtest::LogCapture log;
    const bool copied = FileUtilsExt::getInstance()->CopyFile("src.bin", (root.root / "dst.bin").string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(copied);
    EXPECT_EQ(readAll(root.root / "dst.bin"), "old");
}

TEST(FileUtilsExt, Md5Text) {
    ScratchRoot root;
    root.write("empty", "");
    root.write("abc", "abc");
    std::string big(5000, 'x');  // several reads of 1024 bytes
    root.write("big", big);
    auto* ext = FileUtilsExt::getInstance();
    std::string out = "old";
    EXPECT_TRUE(ext->GetFileMD5((root.root / "empty").string(), &out));
    EXPECT_EQ(out, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(ext->GetFileMD5((root.root / "abc").string(), &out));
    EXPECT_EQ(out, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(ext->GetFileMD5((root.root / "big").string(), &out));
    EXPECT_EQ(out.size(), 32u);
    EXPECT_FALSE(ext->GetFileMD5((root.root / "missing").string(), &out));
    EXPECT_FALSE(ext->GetFileMD5((root.root / "abc").string(), nullptr));
}

TEST(FileUtilsExt, FileNames) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"a/b/c.txt", "c.txt"}, {"a\\b.txt", "b.txt"}, {"c.txt", "c.txt"}, {"dir/", ""}};
    auto* ext = FileUtilsExt::getInstance();
    for (const auto& c : cases) {
        std::string out = "x";
        EXPECT_TRUE(ext->GetFileName(c.path, &out));
        EXPECT_EQ(out, c.name) << c.path;
    }
    EXPECT_FALSE(ext->GetFileName("a", nullptr));
}

}  // namespace
