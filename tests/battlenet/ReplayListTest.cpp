#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "session/FilePtoHelper.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "temp_cpp/temp_cpp.pb.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ReplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        pto::PtoRegistry::initRegistry();
        dir = fs::temp_directory_path() / ("battlenet_lists_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(folder() / "own");
        ReplaySystem::setFilingClock(&fixedSecond);
    }
    void TearDown() override {
        ReplaySystem::setFilingClock(nullptr);
        fs::remove_all(dir);
        pto::PtoRegistry::deInit();
    }
    static int64_t fixedSecond() { return 1'700'000'000; }
    static ReplaySystem* replay() { return ReplaySystem::getInstance(); }
    fs::path folder() const { return dir / "korvo_replay"; }
    std::string root() const { return dir.string() + "/"; }

    static void touch(const fs::path& p, const std::string& content = "r") { std::ofstream(p) << content; }

    // A list file naming files (created unless told otherwise).
    void writeList(const fs::path& listFile, const std::string& version, const std::string& account,
                   const std::vector<fs::path>& files, bool create = true) {
        pto::temp_cpp::ReplayFileInfoList list;
        list.set_matchversion(version);
        list.set_replayer(account);
        int64_t t = 100;
        for (const auto& f : files) {
            if (create) touch(f);
            auto* e = list.add_replayfileinfolist();
            e->set_time(static_cast<uint64_t>(t++));
            e->set_filename(f.string());
        }
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile(listFile.string().c_str(), &list));
    }
    // Files a finished recording of the current file.
    bool file(const std::string& content = "replay") {
        touch(folder() / "replayfile.replay", content);
        return replay()->SaveLastReplayFile();
    }

    fs::path dir;
};

TEST_F(ReplayListTest, KeepsTenRecentDeletingTheOldestFile) {
    std::vector<fs::path> files;
    for (int i = 0; i < 10; ++i) files.push_back(folder() / ("old" + std::to_string(i) + ".replay"));
    writeList(folder() / "saveReplay.dat", "v1", "acct", files);
    replay()->Init(root(), "v1", "acct");
    ASSERT_EQ(replay()->recentList().size(), 10u);
    ASSERT_TRUE(file());
    const auto list = replay()->recentList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_FALSE(fs::exists(files[0]));
    std::time_t t = 1'700'000'000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char day[64];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d-%d-%d-%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    EXPECT_EQ(list.back().path, (folder() / "replayfile-Auto-").string() + day + ".replay");
    EXPECT_EQ(list.back().time, fixedSecond());
    // The list on disk says the same.
    replay()->Init(root(), "v1", "acct");
    EXPECT_EQ(replay()->recentList().size(), 10u);
}

TEST_F(ReplayListTest, SameSecondFilingsGetNumberedNames) {
    replay()->Init(root(), "v1", "acct");
    replay()->setMapType(3);
    ASSERT_TRUE(file("first"));
    ASSERT_TRUE(file("second"));
    ASSERT_TRUE(file("third"));
    replay()->setMapType(-1);
    const auto list = replay()->recentList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[0].path.find("replayfile-1v1-Auto-"), std::string::npos);
    EXPECT_EQ(list[1].path, list[0].path.substr(0, list[0].path.size() - 7) + "-2.replay");
    EXPECT_EQ(list[2].path, list[0].path.substr(0, list[0].path.size() - 7) + "-3.replay");
    std::ifstream first(list[0].path);
    std::string content;
    first >> content;
    EXPECT_EQ(content, "first");
}

TEST_F(ReplayListTest, VersionOrAccountChangeDeletesOnlyFilesInsideTheFolder) {
    const fs::path outside = dir / "precious.txt";
    touch(outside);
    writeList(folder() / "saveReplay.dat", "v1", "acct",
              {folder() / "a.replay", folder() / ".." / "precious.txt", folder() / "own" / "x.replay"});
    touch(outside);
    writeList(folder() / "own" / "saveReplay.dat", "v1", "acct", {folder() / "own" / "b.replay"});
    replay()->Init(root(), "v2", "acct");
    EXPECT_TRUE(replay()->recentList().empty());
    EXPECT_TRUE(replay()->ownList().empty());
    EXPECT_FALSE(fs::exists(folder() / "a.replay"));
    EXPECT_FALSE(fs::exists(folder() / "own" / "b.replay"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(folder() / "saveReplay.dat"));

    // An empty account always starts over.
    writeList(folder() / "own" / "saveReplay.dat", "v1", "", {folder() / "own" / "c.replay"});
    replay()->Init(root(), "v1", "");
    EXPECT_FALSE(fs::exists(folder() / "own" / "c.replay"));
}

TEST_F(ReplayListTest, TornRecentListLeavesAGoodOwnList) {
    writeList(folder() / "own" / "saveReplay.dat", "v1", "acct", {folder() / "own" / "keep.replay"});
    std::ofstream(folder() / "saveReplay.dat", std::ios::binary) << std::string("\x00\x00\x01\x00\x05", 5);
    replay()->Init(root(), "v1", "acct");
    ASSERT_EQ(replay()->ownList().size(), 1u);
    EXPECT_TRUE(fs::exists(folder() / "own" / "keep.replay"));
    EXPECT_TRUE(replay()->recentList().empty());
}

TEST_F(ReplayListTest, SaveToOwnMovesUnderTheLastPartOfThePath) {
    replay()->Init(root(), "v1", "acct");
    ASSERT_TRUE(file("mine"));
    const std::string source = replay()->recentList()[0].path;
    EXPECT_FALSE(replay()->saveToOwn(1, "/any/name.replay"));
    EXPECT_FALSE(replay()->saveToOwn(0, "/any/.."));
    EXPECT_TRUE(fs::exists(source));
    ASSERT_TRUE(replay()->saveToOwn(0, "/some/where/best.replay"));
    EXPECT_TRUE(replay()->recentList().empty());
    ASSERT_EQ(replay()->ownList().size(), 1u);
    EXPECT_EQ(replay()->ownList()[0].path, (folder() / "own" / "best.replay").string());
    EXPECT_TRUE(fs::exists(folder() / "own" / "best.replay"));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_FALSE(fs::exists("/some/where/best.replay"));

    // Both lists survive a restart.
    replay()->Init(root(), "v1", "acct");
    EXPECT_EQ(replay()->ownList().size(), 1u);
    EXPECT_TRUE(replay()->recentList().empty());

    EXPECT_FALSE(replay()->delOwnFile(1));
    EXPECT_TRUE(replay()->delOwnFile(0));
    EXPECT_FALSE(fs::exists(folder() / "own" / "best.replay"));
    EXPECT_TRUE(replay()->ownList().empty());
}

TEST_F(ReplayListTest, ListedPathsOutsideTheFolderAreNeverTouched) {
    const fs::path outside = dir / "keep.txt";
    writeList(folder() / "own" / "saveReplay.dat", "v1", "acct", {outside, folder() / "own" / "..x"});
    replay()->Init(root(), "v1", "acct");
    ASSERT_EQ(replay()->ownList().size(), 2u);
    EXPECT_TRUE(replay()->delOwnFile(0));
    EXPECT_TRUE(fs::exists(outside));
    writeList(folder() / "saveReplay.dat", "v1", "acct", {outside});
    replay()->Init(root(), "v1", "acct");
    EXPECT_FALSE(replay()->saveToOwn(0, "taken.replay"));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(ReplayListTest, OwnListTrimsOnlyWhenFiledInto) {
    std::vector<fs::path> own;
    for (int i = 0; i < 100; ++i) own.push_back(folder() / "own" / ("o" + std::to_string(i) + ".replay"));
    writeList(folder() / "own" / "saveReplay.dat", "v1", "acct", own);
    replay()->Init(root(), "v1", "acct");
    ASSERT_TRUE(file());
    ASSERT_TRUE(replay()->saveToOwn(0, "extra.replay"));
    EXPECT_EQ(replay()->ownList().size(), 101u);
}

}  // namespace
