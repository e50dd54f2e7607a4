/*
 * Writes value maps and vectors as property-list files and reads them back, checking that types
 * and texts survive and that failures are reported. The fixture gives the tests a scratch
 * directory and collects log lines in a vector, so an empty vector means that neither writing nor
 * reading complained. The log sink refers to the fixture object, which is why it is set up before
 * a test and taken out after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/Value.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace engine;
namespace fs = std::filesystem;

class PropertyListWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on side by side out of each other's files. Tests in
        // one process share the name, so the directory is emptied before use.
        dir_ = fs::temp_directory_path() / ("tresk-plist-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this and must not outlive the fixture.
        setLogSink(nullptr);
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
    std::vector<std::string> logLines;
};

TEST_F(PropertyListWriteTest, EveryKindOfValueReadsBackTheSame) {
    ValueMap inner{{"x", Value(-7)}, {"y", Value(std::string())}};
    ValueMap m{
        {"http://a.example/p/1.png", Value(true)},
        {"http://a.example/p/2.png", Value(false)},
        {"big", Value(1LL << 40)},
        {"third", Value(1.0 / 3.0)},
        {"whole", Value(2.0)},
        {"escaped <&>\"'", Value("a < b && c > \"d\" ' \xe4\xb8\xad")},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{}), Value(ValueVector{})})},
        {"inner", Value(inner)},
        {"nothing", Value()},
        {"  ", Value("  ")},
        {"controls", Value("line\r\nnext\x01\ttab ")},
        {"crlf only", Value("\r\n")},
        {"empty", Value("")},
    };
    ASSERT_TRUE(PropertyList::writeValueMapToFile(m, path("rec.plist")));
    ValueMap back = PropertyList::getValueMapFromFile(path("rec.plist"));
    // The streamed front() is evaluated only when the check fails, and then there is at least one
    // line to show.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    EXPECT_TRUE(back.at("http://a.example/p/1.png").asBool());
    // The type is checked as well, because a missing or differently typed value could also read as
    // false.
    EXPECT_EQ(back.at("http://a.example/p/2.png").getType(), Value::Type::Bool);
    EXPECT_FALSE(back.at("http://a.example/p/2.png").asBool());
    // 2 to the power 40 doesn't fit in 32 bits, so this fails if the number passes through an int
    // on the way.
    EXPECT_EQ(back.at("big").asInt64(), 1LL << 40);
    EXPECT_EQ(back.at("third").asDouble(), 1.0 / 3.0) << "exactly, not rounded";
    // A whole double must not turn into an integer merely because its fraction is zero.
    EXPECT_EQ(back.at("whole").getType(), Value::Type::Double);
    EXPECT_EQ(back.at("escaped <&>\"'").asString(), "a < b && c > \"d\" ' \xe4\xb8\xad");
    const ValueVector& list = back.at("list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].asString(), "two");
    // An empty map and an empty vector hold equally little but must stay distinguishable.
    EXPECT_EQ(list[2].getType(), Value::Type::Map);
    EXPECT_EQ(list[3].getType(), Value::Type::Vector);
    EXPECT_EQ(back.at("inner").asValueMap().at("x").asInt(), -7);
    EXPECT_EQ(back.at("inner").asValueMap().at("y").getType(), Value::Type::String);
    EXPECT_EQ(back.count("nothing"), 0u) << "a null has no property-list form";
    // Texts a reader would change (white space only, carriage returns, control bytes) come back as written.
    for (const char* key : {"  ", "controls", "crlf only", "empty"}) {
        ASSERT_EQ(back.count(key), 1u) << key;
        EXPECT_EQ(back.at(key).asString(), m.at(key).asString()) << key;
    }
    // The texts can match only if both maps write their keys in the same order, and if the null,
    // absent from the map read back, leaves no trace in the XML of the first.
    EXPECT_EQ(PropertyList::toXml(back), PropertyList::toXml(m));
}

// A record file that starts as the empty map, found by full-path resolution and grown later.
TEST_F(PropertyListWriteTest, EmptyMapThenRewrite) {
    const std::string file = path("DownloadFileConfig.plist");
    EXPECT_TRUE(FileUtils::getInstance().fullPathForFilename(file).empty());
    ASSERT_TRUE(PropertyList::writeValueMapToFile({}, file));
    // The lookup that failed a moment ago must not be remembered as a miss: the same path resolves
    // once the file exists.
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename(file), file);
    EXPECT_TRUE(PropertyList::getValueMapFromFile(file).empty());
    EXPECT_TRUE(logLines.empty());
    // Writes over the existing file, so the second content replaces the empty map.
    ASSERT_TRUE(PropertyList::writeValueMapToFile({{"u", Value(true)}}, file));
    EXPECT_TRUE(PropertyList::getValueMapFromFile(file).at("u").asBool());

    ValueVector v{Value(1.5), Value("s")};
    ASSERT_TRUE(PropertyList::writeValueVectorToFile(v, path("list.plist")));
    ValueVector vb = PropertyList::getValueVectorFromFile(path("list.plist"));
    // Stops the test here if the size is wrong, before the elements are indexed.
    ASSERT_EQ(vb.size(), 2u);
    EXPECT_EQ(vb[0].asDouble(), 1.5);
}

TEST_F(PropertyListWriteTest, UnwritablePathFailsAndLogs) {
    EXPECT_FALSE(PropertyList::writeValueMapToFile({{"a", Value(1)}}, path("no/such/dir/x.plist")));
    EXPECT_FALSE(logLines.empty());
    EXPECT_FALSE(PropertyList::writeValueMapToFile({}, ""));
    // The writer doesn't create missing folders, not even the first one of the path.
    EXPECT_FALSE(fs::exists(dir_ / "no"));
}
