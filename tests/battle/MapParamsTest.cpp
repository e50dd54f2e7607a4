/*
 * These tests follow a map's parameters from their sources to the values the game asks for.
 * ParseValueMgr reads JSON or serialized level data into named values and resolves references to
 * them, and SMapInfo puts map kinds, rows and defaults on top. The reader of an entity's camp is
 * set for the whole process, so the test that installs it also takes it out. The ground map tests
 * cover the pixel size read from a map header and the one result kept between calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldFixture.h"
#include "mapinfo/GroundMapHeader.h"
#include "mapinfo/ParseValueMgr.h"
#include "mapinfo/SMapInfo.h"
#include "config/skill/SkillValues.h"
#include "mapeditor/mapeditor.pb.h"
#include "room/room.pb.h"

using namespace battletest;

namespace {

// Builds level data as bytes: type 1 entries carry one number, type 2 an array. It always adds an
// entry of type 9, which a loader has to pass over, so each caller also covers an unknown type.
std::string levelData(std::initializer_list<std::pair<const char*, int>> values, const char* arrayName = nullptr,
                      std::vector<int> array = {}) {
    pto::mapeditor::DataEditorLevelData l;
    for (auto [k, v] : values) {
        auto* d = l.add_datalist();
        d->set_type(1);
        d->set_key(k);
        d->set_value(v);
    }
    if (arrayName) {
        auto* d = l.add_datalist();
        d->set_type(2);
        d->set_key(arrayName);
        for (int v : array) d->add_arrayvalue(v);
    }
    auto* skipped = l.add_datalist();
    skipped->set_type(9);
    skipped->set_key("V_I_Skipped");
    return l.SerializeAsString();
}

// Kind 1 holds a number as text, kind 2 the name of a value, with an index in brackets for arrays.
// The caller owns the result and has to keep it alive while using its raw pointer.
std::unique_ptr<config::skill::ParseValue> ref(int kind, const char* text) {
    auto pv = std::make_unique<config::skill::ParseValue>();
    pv->Kind = kind;
    pv->Value = text;
    return pv;
}

int readCamp(const Entity* e) { return e->getCamp(); }

}  // namespace

TEST(ParseValueMgr, JsonValuesArraysAndReferences) {
    ParseValueMgr m;
    // The second argument selects the format: true for JSON, false for serialized level data.
    // V_I_ReLive occurs twice, and the later 3.7 loses its fraction to become 3.
    m.init(R"({"V_I_ReLive": 2, "A_I_Reward": [5, 6, 7], "V_T_MapPath": "maps/a.tmx", "S": "x", "O": {},)"
           R"( "T": true, "N": null, "V_I_ReLive": 3.7})",
           true);
    EXPECT_EQ(m.GetParseValue("V_I_ReLive")->GetValue(nullptr), 3);  // later member replaces
    EXPECT_EQ(m.mapPath(), "maps/a.tmx");
    for (const char* k : {"S", "O", "T", "N", "V_T_MapPath"}) {
        ASSERT_NE(m.GetParseValue(k), nullptr) << k;
        // Members without a usable number still get an entry that reads as 0, so they differ from
        // unknown names, which give null. The map path also goes to mapPath.
        EXPECT_EQ(m.GetParseValue(k)->kind, SParseValueInfo::kEmpty) << k;
        EXPECT_EQ(m.GetParseValue(k)->GetValue(nullptr), 0) << k;
    }
    const SParseValueInfo* reward = m.GetParseValue("A_I_Reward");
    // Camps count from 1, so camp 2 reads the second element, 6. Camp 4 is past the three elements
    // and an array without an entity has no camp; both read 0.
    EXPECT_EQ(reward->GetValueForCamp(2), 6);
    EXPECT_EQ(reward->GetValueForCamp(4), 0);
    EXPECT_EQ(reward->GetValue(nullptr), 0);

    const struct {
        int kind;
        const char* text;
        int campIndex;
        int want;  // -1: none
    } refs[] = {
        {2, "A_I_Reward[3]", -1, 7}, {2, "A_I_Reward[0]", -1, -1}, {2, "A_I_Reward[4]", -1, -1},
        {2, "A_I_Reward]3[", -1, -1}, {2, "A[1]", -1, -1},         {2, "[1]", -1, -1},
        {2, "V_I_ReLive", -1, 3},    {2, "V_I_Missing", -1, -1},   {1, "12", -1, 12},
        {1, "99999999999", -1, 2147483647}, {3, "12", -1, -1},
    };
    for (const auto& r : refs) {
        const auto pv = ref(r.kind, r.text);
        const SParseValueInfo* v = m.GetParseValue(pv.get(), r.campIndex);
        // Here -1 means a null result, so no row of the table can expect the value -1 itself.
        if (r.want == -1) {
            EXPECT_EQ(v, nullptr) << r.text;
        } else {
            ASSERT_NE(v, nullptr) << r.text;
            EXPECT_EQ(v->value, r.want) << r.text;
        }
    }
    const auto twelve = ref(1, "12"), twelve2 = ref(1, "012");
    // Compares pointers: both texts parse to 12 and share one object, so the cache goes by the
    // number and not by its spelling.
    EXPECT_EQ(m.GetParseValue(twelve.get(), -1), m.GetParseValue(twelve2.get(), -1));  // one cached value
    EXPECT_EQ(m.GetParseValue(nullptr, -1), nullptr);

    // A second init adds to the values already there, so A_I_Reward remains. With this switch at 1
    // a camp index replaces the one in the text: camp 1 reads 5 although the text says [3], and -1
    // falls back to the written index and reads 7.
    m.init(R"({"V_I_Bool_CampDiff": 1})", true);
    const auto third = ref(2, "A_I_Reward[3]");
    EXPECT_EQ(m.GetParseValue(third.get(), 1)->value, 5);
    EXPECT_EQ(m.GetParseValue(third.get(), 9)->value, 5);  // beyond the array: index 1
    EXPECT_EQ(m.GetParseValue(third.get(), -1)->value, 7);
}

TEST(ParseValueMgr, HostileTextsAddNothing) {
    ParseValueMgr m;
    // One manager takes all the texts, so anything a single one added would still be there at the
    // final check. The last one breaks off after a complete member, and even that member must not
    // be kept.
    for (const char* t : {"", "{", "[1, 2]", "3", "\"text\"", "{\"a\": 1"}) m.init(t, true);
    m.init("\xff\xff\xff garbage", false);
    EXPECT_TRUE(m.values().empty());
}

TEST(ParseValueMgr, LevelDataAndTheReviveRule) {
    ParseValueMgr m;
    m.init(levelData({{"V_I_ReLive", 30}, {"V_I_Value_ReviveCount", 5}}, "A_I_Value_attackteam1", {100, 50}), false);
    // With V_I_ReLive at 30 the stored count of 5 is overridden by 0. With 10, in a fresh manager
    // below, the 5 stays.
    EXPECT_EQ(m.GetParseValue("V_I_Value_ReviveCount")->value, 0);
    EXPECT_EQ(m.GetParseValue("A_I_Value_attackteam1")->GetValueForCamp(2), 50);
    EXPECT_EQ(m.GetParseValue("V_I_Skipped"), nullptr);
    ParseValueMgr n;
    n.init(levelData({{"V_I_ReLive", 10}, {"V_I_Value_ReviveCount", 5}}), false);
    EXPECT_EQ(n.GetParseValue("V_I_Value_ReviveCount")->value, 5);
}

class MapInfoTest : public WorldTest {};

TEST_F(MapInfoTest, KindsTypesAndDefaults) {
    // The second argument is the map type. Type 2 gives an official map and type 7 a map file,
    // while row 13 becomes a map file through its path although its type is 1.
    addMapRow(11, 2, R"({"V_I_DemonKing_Score": 500, "V_I_ReLive": 4})");
    addMapRow(12, 7, "{}");
    addMapRow(13, 1, R"({"V_T_MapPath": "maps/x.tmx", "V_I_Value_MaxSkillsCap": [1]})");
    const SMapInfo official(11);
    EXPECT_EQ(official.kind, SMapInfo::kOfficial);
    EXPECT_EQ(official.GetDemonScore(), 500);
    EXPECT_EQ(official.GetReviveType(), 4);
    EXPECT_EQ(official.GetRoomType(), 2);
    EXPECT_EQ(official.GetMaxSkillNum(), 4);
    EXPECT_EQ(SMapInfo(12).kind, SMapInfo::kMapFile);
    // Without a value of its own, row 12 gets 8 where row 11 got 4.
    EXPECT_EQ(SMapInfo(12).GetMaxSkillNum(), 8);
    EXPECT_EQ(SMapInfo(13).kind, SMapInfo::kMapFile);
    EXPECT_EQ(SMapInfo(13).GetMaxSkillNum(), 0);  // present but not a number

    // An id without a row is treated as a custom map with fixed defaults.
    const SMapInfo missing(999);
    EXPECT_EQ(missing.kind, SMapInfo::kCustom);
    EXPECT_EQ(missing.GetMapType(), 101);
    EXPECT_EQ(missing.GetDemonScore(), 320);
    EXPECT_EQ(missing.GetReviveType(), -1);
    // An unknown name answers with the address of a shared empty value, not null, so the caller
    // can read it directly.
    EXPECT_EQ(missing.GetParseValue("anything"), &SParseValueInfo::ParseValueEmpty);

    // A custom map before its level data: everything 0, room type 3; then the data arrives.
    SMapInfo custom(std::string(), true);
    EXPECT_EQ(custom.GetRoomType(), 3);
    EXPECT_EQ(custom.GetInt("V_I_ReLive"), 0);
    custom.SetCustomMapData(levelData({{"V_I_ReLive", 6}}));
    EXPECT_EQ(custom.GetReviveType(), 6);

    // The row's JSON wins over the level data.
    SMapInfo both(11);
    both.customData = levelData({{"V_I_ReLive", 9}, {"V_I_Only", 1}});
    // The level data was put straight into the field, so the values are read through a copy, which
    // has to bring in both sources. V_I_ReLive stays 4 from the row, and V_I_Only comes through
    // from the level data.
    SMapInfo copy(both);
    EXPECT_EQ(copy.GetReviveType(), 4);
    EXPECT_EQ(copy.GetInt("V_I_Only"), 1);

    pto::room::MapInfo m;
    // The message holds 64 bits and the map id 32: 2^32 + 11 is cut to 11, which finds the row
    // added above.
    m.mutable_systemmapinfo()->set_mapid(0x100000000ull + 11);  // low 32 bits
    m.mutable_systemmapinfo()->add_ailist(3);
    const SMapInfo fromMsg(m);
    EXPECT_EQ(fromMsg.mapId, 11);
    EXPECT_EQ(fromMsg.aiList, (std::vector<int>{3}));
    EXPECT_EQ(fromMsg.GetDemonScore(), 500);
    pto::room::MapInfo c;
    c.mutable_custommapinfo()->set_mapid(5);
    c.mutable_custommapinfo()->set_mapname("mine");
    const SMapInfo customMsg(c);
    // The kind follows from which part of the message is set, not from the id.
    EXPECT_EQ(customMsg.kind, SMapInfo::kCustom);
    EXPECT_EQ(customMsg.GetMapName(), "mine");
}

// The lobby's map info is the process's and outlives a reload of the tables, which frees the rows:
// it reads the row the tables hold now under its id, or none.
TEST_F(MapInfoTest, AMapInfoReadsTheRowTheTablesHoldNow) {
    addMapRow(11, 2, "{}");
    SMapInfo map(11);
    ASSERT_EQ(map.GetMapType(), 2);
    // Frees the row that map has just read. A pointer kept from before would now dangle, so map
    // has to look its id up again; it finds none and reports 101, as for an unknown id.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    EXPECT_EQ(map.gameOpenConfig(), nullptr);
    EXPECT_EQ(map.GetMapType(), 101);
    // A new row under the same id is picked up without touching map.
    addMapRow(11, 4, "{}");
    EXPECT_EQ(map.GetMapType(), 4);
    map.SetOfficialRow(0);
    EXPECT_EQ(map.gameOpenConfig(), nullptr);
}

TEST_F(MapInfoTest, EntityValuesReadTheCampThroughTheInstalledReader) {
    ParseValueMgr m;
    m.init(R"({"A_I_Reward": [5, 6, 7]})", true);
    BattleManager* bm = makeWorld();
    Entity* h = addHero(bm, 2, b2Vec2(1000, 1000));
    setEntityCampReader(&readCamp);
    // The hero is in camp 2, so the array gives its second element, 6.
    EXPECT_EQ(m.GetParseValue("A_I_Reward")->GetValue(h), 6);
    // Checks that an entity without a reader gives 0, and also leaves none installed for the tests
    // that follow.
    setEntityCampReader(nullptr);
    EXPECT_EQ(m.GetParseValue("A_I_Reward")->GetValue(h), 0);
}

TEST(GroundMapHeader, SizesFromTheMapHeader) {
    auto ok = ParseGroundMapSize(R"(<?xml version="1.0"?><map width="40" height="30" tilewidth="64" tileheight="32"></map>)", "t");
    ASSERT_TRUE(ok);
    // Tiles times tile size: 40 * 64 = 2560 and 30 * 32 = 960.
    EXPECT_EQ(ok->width, 2560);
    EXPECT_EQ(ok->height, 960);
    const char* bad[] = {
        "", "not xml", "<tileset/>", R"(<map width="40" height="30" tilewidth="64"/>)",
        R"(<map width="-40" height="30" tilewidth="64" tileheight="64"/>)",
        R"(<map width="70000" height="70000" tilewidth="70000" tileheight="64"/>)",
        R"(<map width="x" height="30" tilewidth="64" tileheight="64"/>)",
    };
    for (const char* t : bad) EXPECT_FALSE(ParseGroundMapSize(t, "t")) << t;
    EXPECT_FALSE(ReadGroundMapSize("no/such/ground.tmx"));
}

// The last text parsed is kept with its size: a repeat, a text that differs by one character
// and a bad text after a good one each give their own answer.
TEST(GroundMapHeader, AKeptSizeAnswersOnlyItsOwnText) {
    const std::string a = R"(<map width="40" height="30" tilewidth="64" tileheight="32"/>)";
    const std::string b = R"(<map width="41" height="30" tilewidth="64" tileheight="32"/>)";
    const std::string bad = R"(<map width="40" height="30" tilewidth="64"/>)";
    struct Case {
        const std::string* text;
        int width;  // 0: no size
    };
    // The order matters: a repeats at once, b replaces it, and the bad text comes both after a
    // good one and after itself. An answer left over from the text before would show as a wrong
    // width or as a size where none is due.
    const Case cases[] = {{&a, 2560}, {&a, 2560}, {&b, 2624}, {&bad, 0}, {&a, 2560}, {&bad, 0}, {&bad, 0}, {&b, 2624}};
    for (const Case& c : cases) {
        const auto got = ParseGroundMapSize(*c.text, "t");
        if (c.width == 0) {
            EXPECT_FALSE(got) << *c.text;
        } else {
            ASSERT_TRUE(got) << *c.text;
            EXPECT_EQ(got->width, c.width);
            // Both good texts are 960 high, so only the width, 40 * 64 = 2560 or 41 * 64 = 2624,
            // tells which one was answered.
            EXPECT_EQ(got->height, 960);
        }
    }
}
