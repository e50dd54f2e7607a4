/*
 * Checks the settings store, the file helpers and the property list reader, using real files in a
 * temporary folder. The store is a singleton: SetUp points it at a file in that folder, and
 * calling setFilePath again with the same path makes it read the file anew, so that later checks
 * see what reached the disk and not what was in memory. Log lines go to a sink in the fixture,
 * which lets tests check that bad input is reported.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/Value.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

using namespace engine;
namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tresk-settings-" + std::to_string(::getpid()));
        // Process ids are reused, so files left by an earlier run with the same id are removed
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        auto& fu = FileUtils::getInstance();
        savedWritable_ = fu.getWritablePath();
        fu.setWritablePath(dir_.string());
        file_ = (dir_ / UserDefault::kFileName).string();
        UserDefault::getInstance().setFilePath(file_);
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The sink holds this, so it has to be taken out before the fixture goes away; a later log
        // line would otherwise write into a destroyed vector.
        setLogSink(nullptr);
        FileUtils::getInstance().setWritablePath(savedWritable_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string file_;
    std::string savedWritable_;
    std::vector<std::string> logLines;
};

TEST_F(SettingsTest, ValuesSurviveAReloadFromTheFile) {
    auto& ud = UserDefault::getInstance();
    ud.setBoolForKey("STRING_OPEN_MIC", true);
    ud.setIntegerForKey("area_id", -42);
    ud.setFloatForKey("volume", 0.25f);
    ud.setDoubleForKey("pi", 3.141592653589793);
    // Key and value contain the characters that the "key=value" lines depend on: an equals sign, a
    // backslash and a line break. They only come back whole if they are escaped on writing and
    // restored on reading.
    ud.setStringForKey("odd key=\\", "line1\nline2=x\\");
    // No flush was called: the setters write the file themselves.
    EXPECT_TRUE(fs::exists(file_));
    ud.setFilePath(file_);  // reads the file again
    EXPECT_TRUE(ud.getBoolForKey("STRING_OPEN_MIC"));
    EXPECT_EQ(ud.getIntegerForKey("area_id"), -42);
    EXPECT_FLOAT_EQ(ud.getFloatForKey("volume"), 0.25f);
    EXPECT_DOUBLE_EQ(ud.getDoubleForKey("pi"), 3.141592653589793);
    EXPECT_EQ(ud.getStringForKey("odd key=\\"), "line1\nline2=x\\");
    ud.deleteValueForKey("area_id");
    ud.setFilePath(file_);
    EXPECT_FALSE(ud.hasKey("area_id"));
    EXPECT_EQ(ud.getIntegerForKey("area_id", 7), 7);
}

TEST_F(SettingsTest, DefaultsForMissingOrMistypedValues) {
    auto& ud = UserDefault::getInstance();
    ud.setStringForKey("word", "hello");
    ud.setStringForKey("big", "99999999999");
    EXPECT_EQ(ud.getIntegerForKey("word", 5), 5);
    // 99999999999 does not fit an int, and the store then gives the caller's default. Property
    // list values behave differently and are clamped to the nearest int.
    EXPECT_EQ(ud.getIntegerForKey("big", 5), 5);
    EXPECT_TRUE(ud.getBoolForKey("word", true));
    EXPECT_FLOAT_EQ(ud.getFloatForKey("missing", 1.5f), 1.5f);
    EXPECT_EQ(ud.getStringForKey("missing", "d"), "d");
}

TEST_F(SettingsTest, MalformedLinesAreSkippedAndTheRestKept) {
    std::ofstream(file_) << "good=1\nno equals sign\nbad\\escape=2\n=empty key\nalso=fine\n";
    auto& ud = UserDefault::getInstance();
    ud.setFilePath(file_);
    EXPECT_EQ(ud.getIntegerForKey("good"), 1);
    EXPECT_EQ(ud.getStringForKey("also"), "fine");
    // One log line for each bad line: the one without an equals sign, the one with an unknown
    // escape and the one with an empty key.
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(SettingsTest, DefaultFileLivesUnderTheWritablePath) {
    auto& ud = UserDefault::getInstance();
    ud.setFilePath("");
    EXPECT_EQ(ud.getFilePath(), FileUtils::getInstance().getWritablePath() + UserDefault::kFileName);
}

TEST_F(SettingsTest, FileOpsDirectoriesAndAtomicWrites) {
    std::string sub = (dir_ / "a" / "b").string();
    EXPECT_TRUE(FileOps::createDirectory(sub));
    EXPECT_TRUE(FileOps::isDirectoryExist(sub));
    std::string f = sub + "/x.bin";
    EXPECT_TRUE(FileOps::writeStringToFile("abc", f));
    EXPECT_EQ(FileOps::getFileSize(f), 3);
    EXPECT_TRUE(FileOps::writeStringToFile("abcdef", f));
    EXPECT_EQ(FileOps::getFileSize(f), 6);
    // Directories are listed with a slash at the end, which tells them apart from files.
    EXPECT_EQ(FileOps::listFiles((dir_ / "a").string()), (std::vector<std::string>{"b/"}));
    EXPECT_TRUE(FileOps::renameFile(f, sub + "/y.bin"));
    EXPECT_EQ(FileOps::listFiles(sub), (std::vector<std::string>{"y.bin"}));
    // Writing into a missing directory fails and leaves nothing behind.
    EXPECT_FALSE(FileOps::writeStringToFile("z", (dir_ / "nope" / "z").string()));
    EXPECT_TRUE(FileOps::removeDirectory((dir_ / "a").string()));
    EXPECT_FALSE(FileOps::isDirectoryExist(sub));
    // A missing file has size -1, so it cannot be mistaken for an empty one.
    EXPECT_EQ(FileOps::getFileSize(sub + "/y.bin"), -1);
}

TEST_F(SettingsTest, PropertyListsAsValueMaps) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>icon.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>rotated</key><false/></dict>
  </dict>
  <key>count</key><integer>12</integer>
  <key>scale</key><real>0.5</real>
  <key>list</key><array><string>a</string><integer>2</integer><true/></array>
</dict></plist>)";
    ValueMap m = PropertyList::getValueMapFromString(xml);
    EXPECT_EQ(m["count"].asInt(), 12);
    EXPECT_DOUBLE_EQ(m["scale"].asDouble(), 0.5);
    const ValueMap& frame = m["frames"].asValueMap().at("icon.png").asValueMap();
    EXPECT_EQ(frame.at("frame").asString(), "{{0,0},{32,32}}");
    EXPECT_FALSE(frame.at("rotated").asBool());
    const ValueVector& list = m["list"].asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].asInt(), 2);
    EXPECT_TRUE(list[2].asBool());

    // The inputs include an unclosed list, a key without a value, an integer that is no number, a
    // wrong root element and a value without a key. An error anywhere gives an empty map, never
    // the part read so far.
    for (const char* bad :
         {"", "<plist>", "<plist><dict><key>a</key></dict></plist>",
          "<plist><dict><key>a</key><integer>x1</integer></dict></plist>", "<notplist><dict/></notplist>",
          "<plist><dict><string>a</string></dict></plist>"}) {
        EXPECT_TRUE(PropertyList::getValueMapFromString(bad).empty()) << bad;
    }
    EXPECT_TRUE(PropertyList::getValueMapFromFile("no/such.plist").empty());
}

TEST_F(SettingsTest, NumbersReadAsIntegersSaturate) {
    // Property lists are outside input: a number past what the reader asks for gives the nearest
    // value it can hold, never a wrapped or arbitrary one.
    const char* xml = R"(<plist><dict>
  <key>huge</key><real>1e300</real>
  <key>tiny</key><real>-1e300</real>
  <key>nan</key><real>nan</real>
  <key>wide</key><integer>4294967297</integer>
  <key>low</key><integer>-4294967297</integer>
  <key>text</key><string>3000000000</string>
  <key>fraction</key><real>-2.75</real>
</dict></plist>)";
    ValueMap m = PropertyList::getValueMapFromString(xml);
    ASSERT_EQ(m.size(), 7u);
    struct Case {
        const char* key;
        int asInt;
        long long asInt64;
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; as an int it becomes INT_MAX, while
    // the 64-bit read returns it exactly. Not-a-number reads as 0, text is converted by the same
    // rules, and fractions are cut toward zero, so -2.75 gives -2.
    const Case cases[] = {
        {"huge", INT_MAX, LLONG_MAX},
        {"tiny", INT_MIN, LLONG_MIN},
        {"nan", 0, 0},
        {"wide", INT_MAX, 4294967297LL},
        {"low", INT_MIN, -4294967297LL},
        {"text", INT_MAX, 3000000000LL},
        {"fraction", -2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m[c.key].asInt(), c.asInt) << c.key;
        EXPECT_EQ(m[c.key].asInt64(), c.asInt64) << c.key;
    }
}

TEST_F(SettingsTest, AShortReadLeavesTheFileAloneAndTheStoreReadOnly) {
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    std::ofstream(file_) << content;
    auto& ud = UserDefault::getInstance();

    // Each of the 2000 lines has at least 12 bytes, so the file is over 24000 bytes long and a
    // limit of 5000 stops the read well before the end.
    UserDefault::setReadLimitForTesting(5000);
    ud.setFilePath(file_);
    EXPECT_TRUE(ud.isReadOnly());
    EXPECT_EQ(ud.getStringForKey("key0"), "value0");  // the whole lines read are kept
    EXPECT_FALSE(ud.hasKey("key1999"));
    // While the store is read-only, a change is refused in memory as well as on disk. Writing now
    // would replace the file with the part that was read and lose key1999 for good.
    ud.setIntegerForKey("new", 1);
    ud.deleteValueForKey("key0");
    EXPECT_FALSE(ud.flush());
    EXPECT_FALSE(ud.hasKey("new"));
    std::ifstream in(file_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    bool logged = false;
    for (auto& l : logLines) logged |= l.find("read-only") != std::string::npos;
    EXPECT_TRUE(logged);

    // The next change after the device recovers loads in full and goes through.
    UserDefault::setReadLimitForTesting(-1);
    // The setter itself tries the load again before it applies the change, so no separate reload
    // is needed. The old and the new keys are both in the file afterwards.
    ud.setIntegerForKey("new", 1);
    EXPECT_FALSE(ud.isReadOnly());
    ud.setFilePath(file_);
    EXPECT_EQ(ud.getIntegerForKey("new"), 1);
    EXPECT_EQ(ud.getStringForKey("key1999"), "value1999");

    // A read that fails outright (a directory in the file's place) is read-only too.
    const std::string dirPath = (dir_ / "asdir").string();
    fs::create_directories(dirPath);
    ud.setFilePath(dirPath);
    EXPECT_TRUE(ud.isReadOnly());
    // Moves the store off the directory before TearDown deletes it.
    ud.setFilePath(file_);
}
