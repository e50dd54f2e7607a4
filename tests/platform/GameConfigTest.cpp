/*
 * Writes hand-made JSON to a real config file and checks what the game-config singleton's getters
 * return, then checks the JSON helper's getters directly on a parsed document. The fixture points
 * the engine's resource root at a scratch folder, and load() rewrites temp/Config.json there and
 * builds a new manager from it. The engine's root and search paths are process-wide, so they are
 * saved in SetUp and put back in TearDown. The helper test needs no fixture, because it passes its
 * own document to each call.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "engine/base/FileUtils.h"
#include "platform/GameConfigManager.h"
#include "platform/RapidJsonHelper.h"
#include "tests/support/ScratchFolder.h"

using namespace platformtest;
namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "temp");
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(root_.string());
        fu.setSearchPaths({""});
        // Drops an instance left by an earlier test, so values read from another root cannot
        // survive into this one.
        GameConfigManager::destroyInstance();
    }
    void TearDown() override {
        GameConfigManager::destroyInstance();
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
    }
    // Writes the text, then builds a new manager and runs init() on it. The returned reference is
    // good only until the next load() or destroyInstance(), since both discard the singleton it
    // refers to.
    GameConfigManager& load(const std::string& json) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before init() reads the file. Opening also truncates, so a shorter second text leaves no
        // tail of the first.
        std::ofstream(root_ / "temp" / "Config.json") << json;
        GameConfigManager::destroyInstance();
        GameConfigManager* m = GameConfigManager::getInstance();
        m->init();
        return *m;
    }
    // The values a manager shows when no hero block was applied: scale 1 and position 0. One
    // coordinate of each position is sampled.
    static void expectUntouchedHero(const GameConfigManager& m) {
        EXPECT_EQ(m.getModelScale(), 1.f);
        EXPECT_EQ(m.getAnimScale(), 1.f);
        EXPECT_EQ(m.getModelPosition().y, 0.f);
        EXPECT_EQ(m.getAnimPosition().x, 0.f);
    }
    tresk::testsupport::ScratchFolder scratch_{"config"};
    // Initialised from scratch_, so it must stay declared after it.
    fs::path root_ = scratch_.path();
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(ConfigTest, AnniversaryOnly) {
    auto& m = load(R"({"anniversaryconfig2":{"shareurl":"https://x/s","signingtext":"k21","anniversaryPosition":[{"x":1,"y":2.5},{"y":4},{"x":-3,"y":0}]}})");
    auto a = m.getAnniversaryConfig();
    EXPECT_EQ(a.shareUrl, "https://x/s");
    EXPECT_EQ(a.signingText, "k21");
    ASSERT_EQ(a.points.size(), 3u);
    EXPECT_EQ(a.points[0].x, 1.f);
    EXPECT_EQ(a.points[0].y, 2.5f);
    // The second point has no x. It reads as 0 and the entry still counts, which keeps the size at
    // three.
    EXPECT_EQ(a.points[1].x, 0.f);
    EXPECT_EQ(a.points[1].y, 4.f);
    EXPECT_EQ(a.points[2].x, -3.f);
    expectUntouchedHero(m);
}

TEST_F(ConfigTest, HeroModel) {
    auto& m = load(R"({"HeroModelConfig":{"ModelScale":2,"AnimScale":0.5,"ModelPosition":{"y":3},
        "ModelRotation":{"x":9},"ModleRotation":{"x":10,"y":20,"z":30},"AnimPosition":{"x":7,"y":8}}})");
    EXPECT_EQ(m.getModelScale(), 2.f);
    EXPECT_EQ(m.getAnimScale(), 0.5f);
    EXPECT_EQ(m.getModelPosition().x, 0.f);
    EXPECT_EQ(m.getModelPosition().y, 3.f);
    EXPECT_EQ(m.getModelPosition().z, 0.f);
    // The JSON holds two spellings of the rotation key, with x 9 and x 10. Getting 10 shows that
    // ModleRotation is the one read, so a config file must use that spelling.
    EXPECT_EQ(m.getModelRotation().x, 10.f);
    EXPECT_EQ(m.getModelRotation().z, 30.f);
    EXPECT_EQ(m.getAnimPosition().y, 8.f);
    EXPECT_TRUE(m.getAnniversaryConfig().shareUrl.empty());

    // Loading again also shows that the 2 and 0.5 from the first text are not carried over. From
    // here on m must not be used.
    auto& empty = load(R"({"HeroModelConfig":{}})");
    expectUntouchedHero(empty);
}

TEST_F(ConfigTest, WrongTypesReadAsAbsent) {
    auto& m = load(R"({"anniversaryconfig2":{"shareurl":5,"signingtext":[1],"anniversaryPosition":{"x":1}},
        "HeroModelConfig":{"ModelScale":"2","AnimScale":null,"ModelPosition":[1,2,3],"AnimPosition":{"x":true,"y":1e3}}})");
    EXPECT_TRUE(m.getAnniversaryConfig().shareUrl.empty());
    EXPECT_TRUE(m.getAnniversaryConfig().signingText.empty());
    EXPECT_TRUE(m.getAnniversaryConfig().points.empty());
    EXPECT_EQ(m.getModelScale(), 1.f);
    EXPECT_EQ(m.getAnimScale(), 1.f);
    EXPECT_EQ(m.getModelPosition().x, 0.f);
    EXPECT_EQ(m.getAnimPosition().x, 0.f);
    // Inside AnimPosition only x has the wrong type, so y is still read: one bad member does not
    // spoil its siblings.
    EXPECT_EQ(m.getAnimPosition().y, 1000.f);

    // Containers of the wrong kind are left as they are.
    auto& other = load(R"({"anniversaryconfig2":"x","HeroModelConfig":[1],"anniversaryPosition":[{"x":1}]})");
    // The root-level anniversaryPosition array is ignored. Points are taken from inside
    // anniversaryconfig2, which is a string here.
    EXPECT_TRUE(other.getAnniversaryConfig().points.empty());
    expectUntouchedHero(other);
}

TEST_F(ConfigTest, MissingOrBrokenFileChangesNothing) {
    GameConfigManager* m = GameConfigManager::getInstance();
    m->init();  // no file
    expectUntouchedHero(*m);
    // Three texts that do not parse and two valid ones whose root is not an object. The third
    // holds a readable ModelScale of 2 before its missing brace, so it shows that a parse failure
    // applies nothing, not even the part already read.
    for (const char* bad : {"", "{", R"({"HeroModelConfig":{"ModelScale":2})", "[1,2]", "null"}) {
        auto& c = load(bad);
        expectUntouchedHero(c);
        EXPECT_TRUE(c.getAnniversaryConfig().points.empty()) << bad;
    }
    EXPECT_EQ(GameConfigManager::getInstance(), GameConfigManager::getInstance());
}

TEST(RapidJsonHelperTest, GettersTreatMissingNullAndWrongTypesAsAbsent) {
    rapidjson::Document d;
    d.Parse(R"({"s":"t","i":-4,"u":4000000000,"big":-9000000000,"f":1.5,"b":true,"n":null,"a":[1,"x",true,2.5,null],"o":{"k":1}})");
    ASSERT_FALSE(d.HasParseError());
    const RapidJsonHelper& j = *RapidJsonHelper::getInstance();
    EXPECT_STREQ(j.getStringValue_json(d, "s", "def"), "t");
    EXPECT_STREQ(j.getStringValue_json(d, "i", "def"), "def");
    EXPECT_STREQ(j.getStringValue_json(d, "n", "def"), "def");
    EXPECT_STREQ(j.getStringValue_json(d, "missing", "def"), "def");
    EXPECT_EQ(j.getIntValue_json(d, "i", 9), -4);
    // 4000000000 is above the int maximum of 2147483647, so the default comes back instead of a
    // wrapped number. The float getter accepts the same member.
    EXPECT_EQ(j.getIntValue_json(d, "u", 9), 9);
    EXPECT_EQ(j.getIntValue_json(d, "f", 9), 9);
    EXPECT_EQ(j.getFloatValue_json(d, "u", 0.f), 4e9f);
    EXPECT_EQ(j.getFloatValue_json(d, "big", 0.f), -9e9f);
    EXPECT_EQ(j.getFloatValue_json(d, "f", 0.f), 1.5f);
    EXPECT_EQ(j.getFloatValue_json(d, "s", 7.f), 7.f);
    EXPECT_TRUE(j.getBooleanValue_json(d, "b", false));
    EXPECT_TRUE(j.getBooleanValue_json(d, "i", true));
    // Null elements count too, giving five. The default of -1 for a non-array cannot be mistaken
    // for an empty array's 0.
    EXPECT_EQ(j.getArrayCount_json(d, "a", -1), 5);
    EXPECT_EQ(j.getArrayCount_json(d, "o", -1), -1);

    EXPECT_EQ(j.getIntValueFromArray_json(d, "a", 0, 9), 1);
    EXPECT_EQ(j.getIntValueFromArray_json(d, "a", 1, 9), 9);
    EXPECT_STREQ(j.getStringValueFromArray_json(d, "a", 1, "def"), "x");
    EXPECT_TRUE(j.getBoolValueFromArray_json(d, "a", 2, false));
    EXPECT_EQ(j.getFloatValueFromArray_json(d, "a", 3, 0.f), 2.5f);
    // Past the count, negative, a null element, or not an array: the default.
    for (int idx : {4, 5, -1, 1000}) EXPECT_EQ(j.getIntValueFromArray_json(d, "a", idx, 9), 9) << idx;
    EXPECT_EQ(j.getIntValueFromArray_json(d, "o", 0, 9), 9);
    // A failed lookup yields a JSON null value, so the caller has to test IsNull() before using
    // the result.
    EXPECT_TRUE(j.getSubDictionary_json(d, "a", 9).IsNull());
    EXPECT_TRUE(j.getSubDictionary_json(d["a"], -2).IsNull());
    EXPECT_EQ(j.getDictionaryFromArray_json(d, "a", 3).GetDouble(), 2.5);
    EXPECT_TRUE(j.getSubDictionary_json(d, "nope").IsNull());
    EXPECT_EQ(j.getIntValue_json(j.getSubDictionary_json(d, "o"), "k", 0), 1);
    EXPECT_EQ(j.getIntValue_json(d["a"], "k", 3), 3);  // not an object

    EXPECT_TRUE(j.checkObjectExist_json(d));
    // The one-argument form asks about the value, so null is false. The key form asks whether the
    // member is there, so n is true although its value is null.
    EXPECT_FALSE(j.checkObjectExist_json(d["n"]));
    EXPECT_TRUE(j.checkObjectExist_json(d, "n"));
    EXPECT_FALSE(j.checkObjectExist_json(d, "none"));
    EXPECT_FALSE(j.checkObjectExist_json(d["a"], "k"));
    EXPECT_TRUE(j.checkObjectExist_json(d["a"], 4));
    EXPECT_FALSE(j.checkObjectExist_json(d["a"], 5));
    EXPECT_FALSE(j.checkObjectExist_json(d["o"], 0));
    // j refers to this instance, so destroying it has to be the last step.
    RapidJsonHelper::destroyInstance();
}
