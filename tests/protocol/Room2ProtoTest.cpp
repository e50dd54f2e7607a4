/*
 * Pins the wire format of the room2 messages from both directions. Some tables fill a message
 * through its generated setters and list the hex it must encode to; others start from hex and list
 * either the bytes expected after re-encoding or a body that must fail to parse. The tests share
 * no changing state, so they may run in any order. To read the hex, take a tag as the field number
 * times 8 plus the wire type: 28 is field 5 as a varint.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "room2/room2.pb.h"

namespace room2prototest {

using namespace pto::room2;
using namespace ptotest;

namespace {

// Encodes as 10 E9 07 28 01: field 2 holds 0x69 + 7 * 128 = 1001 and field 5 holds 1. Camp has to
// be set because a body without it does not parse. The rows that start from this hero repeat these
// five bytes as literal hex, so a changed value here must be changed there too.
LevelSaveData hero1001() {
    LevelSaveData d;
    d.set_entityindex(1001);
    d.set_camp(1);
    return d;
}

}  // namespace

TEST(Room2Proto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CQuickIn>(
            "quick join into a workshop map",
            [](CQuickIn& m) {
                m.set_version("7a");
                // False still costs two bytes, 10 00, because a field that was set is written even
                // when it equals its default.
                m.set_openmic(false);
                m.set_type(pto::room::RoomListType_4);
                // 12345 becomes B9 60, low seven bits first: 0x39 + 0x60 * 128 = 57 + 12288.
                m.set_mapid(12345);
                m.set_mapversion(3);
            },
            "0A 02 37 61 10 00 18 04 28 B9 60 30 03"),
        encoded<CQuickIn>(
            "quick join with map id -1 widened",
            [](CQuickIn& m) {
                m.set_version("a");
                m.set_type(pto::room::RoomListType_4);
                // Going through int64_t gives 64 one bits rather than 32. At seven bits a byte
                // that takes nine FF bytes and a final 01, ten in total.
                m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(-1)));
            },
            "0A 01 61 18 04 28 FF FF FF FF FF FF FF FF FF 01"),
        encoded<SSwitchMap>(
            "SSwitchMap",
            [](SSwitchMap& m) {
                m.set_mapid(1001);
                m.set_result(true);
            },
            "08 E9 07 10 01"),
        encoded<SGroupInfo>(
            "SGroupInfo", [](SGroupInfo& m) { m.set_groupid(300); }, "08 AC 02"),
        encoded<CSetPveRushMatchMode>(
            "fuzzy match", [](CSetPveRushMatchMode& m) { m.set_fuzzymatch(true); }, "08 01"),
        encoded<LevelSaveData>(
            "hero 1001 camp 1", [](LevelSaveData& m) { m = hero1001(); }, "10 E9 07 28 01"),
        encoded<LevelSaveData>(
            "negative Blood, two-byte tags of fields 16 and 41",
            [](LevelSaveData& m) {
                m = hero1001();
                // A negative signed varint is extended to 64 bits, hence the ten bytes after tag
                // 70. Energy is field 16, the first number whose tag needs two bytes (16 * 8 =
                // 128, written 80 01), and Revive is field 41 (328, written C8 02).
                m.set_blood(-1);
                m.set_energy(50);
                m.set_revive(true);
            },
            "10 E9 07 28 01 70 FF FF FF FF FF FF FF FF FF 01 80 01 32 C8 02 01"),
        encoded<LevelSaveData>(
            "loot record",
            [](LevelSaveData& m) {
                m = hero1001();
                auto* loot = m.add_lootlist();
                // 330110 takes three bytes, FE 92 14: 126 + 18 * 128 + 20 * 16384. With its tag
                // and the two bytes of ItemNum the record is 6 bytes long, the length given after
                // EA 01.
                loot->set_itemid(330110);
                loot->set_itemnum(5);
            },
            "10 E9 07 28 01 EA 01 06 08 FE 92 14 10 05"),
        encoded<LevelSaveData_RandomSkillConfig>(
            "random skill state",
            [](LevelSaveData_RandomSkillConfig& m) {
                m.set_configid(7);
                // Repeated ints are written unpacked, so tag 10 comes back before each of the two
                // values: 10 0B 10 0C.
                m.add_selectedskilllist(11);
                m.add_selectedskilllist(12);
                m.add_canselectskilllist(13);
            },
            "08 07 10 0B 10 0C 18 0D"),
        encoded<SUploadLevelData>(
            "upload answer",
            [](SUploadLevelData& m) {
                m.set_succ(true);
                m.set_mapid(3);
                m.set_level(2);
            },
            "08 01 10 03 18 02"),
        encoded<SShowUserLevelData>(
            "PvE progress and stamina, MultiReward false set",
            [](SShowUserLevelData& m) {
                auto* l = m.add_userlevels();
                l->set_mapid(5);
                l->set_level(3);
                l->set_iscostpower(true);
                l->set_maxlevel(4);
                l->set_lastdatatime(1000);
                // Setting false adds 30 00 to the entry and brings its length to 0D. Without this
                // call the entry would be 11 bytes long.
                l->set_multireward(false);
                m.set_powerbuytimes(1);
                m.set_powerrecovertime(7999);
                m.set_powernumber(20);
                m.set_maxpowernumber(30);
            },
            "0A 0D 08 05 10 03 18 01 20 04 28 E8 07 30 00 10 01 18 BF 3E 20 14 28 1E"),
        encoded<SShowUserLevelData>(
            "negative Level in ten bytes", [](SShowUserLevelData& m) { m.add_userlevels()->set_level(-1); },
            "0A 0B 10 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CUploadLevelData>(
            "upload of one player's hero",
            [](CUploadLevelData& m) {
                auto* s = m.mutable_savedata();
                s->set_mapid(5);
                s->set_level(1);
                auto* u = s->add_datalist();
                u->set_userid("u");
                // The hero travels as an already serialized value inside Data, not as a nested
                // message. Parsing the upload therefore does not check the hero's own required
                // fields; that takes a second parse of Data.
                u->set_data(hero1001().SerializeAsString());
            },
            "0A 10 08 05 10 01 1A 0A 0A 01 75 22 05 10 E9 07 28 01"),
        encoded<CRoomInfo>(
            "CRoomInfo", [](CRoomInfo& m) { m.set_groupid(300); }, "08 AC 02"),
        encoded<CPveRevive>(
            "CPveRevive", [](CPveRevive& m) { m.set_mapid(1001); }, "08 E9 07"),
        encoded<CPveRevive>(
            "CPveRevive map -1",
            [](CPveRevive& m) { m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(-1))); },
            "08 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CPVEFightPowerBuy>(
            "CPVEFightPowerBuy", [](CPVEFightPowerBuy& m) { m.set_buynumber(3); }, "08 03"),
        encoded<CPveReward>(
            "CPveReward with empty loot",
            [](CPveReward& m) {
                m.set_matchid(1);
                m.set_mapid(2);
                m.set_level(3);
            },
            "08 01 10 02 18 03"),
    });
}

// The first half covers the default and the second an enum number outside the schema. In both,
// type() reads RoomListType_1, so only has_type() tells whether a value was received.
TEST(Room2Proto, QuickJoinTypeDefaultsToOneAndKeepsAnInvalidValueAside) {
    CQuickIn fresh;
    EXPECT_EQ(fresh.type(), pto::room::RoomListType_1);
    EXPECT_FALSE(fresh.has_type());
    fresh.set_type(pto::room::RoomListType_4);
    fresh.Clear();
    EXPECT_EQ(fresh.type(), pto::room::RoomListType_1);

    CQuickIn m;
    // The partial parse is needed because the required fields stay missing; a plain parse would
    // return false. Value 9 goes to the unknown fields and is written back unchanged.
    ASSERT_TRUE(m.ParsePartialFromString(fromHex("18 09")));
    EXPECT_FALSE(m.has_type());
    EXPECT_EQ(m.type(), pto::room::RoomListType_1);
    EXPECT_FALSE(m.IsInitialized());
    EXPECT_EQ(toHex(m.SerializePartialAsString()), "18 09");
}

// In the packed form one length-delimited tag covers the whole list: 12 02 0B 0C stands for 10 0B
// 10 0C. Both forms are read, but the unpacked one is written, so the last two columns differ.
TEST(Room2Proto, RepeatedIntsAcceptPackedInput) {
    expectDecodings({
        {"SelectedSkillList packed", &LevelSaveData_RandomSkillConfig::default_instance(),
         "08 07 12 02 0B 0C 18 0D", "08 07 10 0B 10 0C 18 0D"},
        {"CustomValueList packed", &LevelSaveData::default_instance(), "10 E9 07 28 01 A2 01 02 01 02",
         "10 E9 07 28 01 A0 01 01 A0 01 02"},
        {"ItemBuffList packed", &LevelSaveData::default_instance(), "10 E9 07 28 01 B2 01 01 07",
         "10 E9 07 28 01 B0 01 07"},
    });
}

TEST(Room2Proto, IncompleteBodiesFailToParse) {
    // A required field may be missing at any depth, as in 0A 02 0A 00, where the inner map message
    // is present but empty. Type 9 counts as missing because an invalid enum number does not set
    // its field. The last row differs in kind: a tag with no value after it.
    expectRejected({
        {"CQuickIn Type 9", &CQuickIn::default_instance(), "0A 01 61 18 09"},
        {"CQuickIn without Version", &CQuickIn::default_instance(), "18 04"},
        {"SGroupInfo empty", &SGroupInfo::default_instance(), ""},
        {"CSwitchMap whose SystemMapInfo lacks MapId", &CSwitchMap::default_instance(), "0A 02 0A 00"},
        {"SSwitchMap without Result", &SSwitchMap::default_instance(), "08 E9 07"},
        {"CSetPveRushMatchMode empty", &CSetPveRushMatchMode::default_instance(), ""},
        {"LevelSaveData without Camp", &LevelSaveData::default_instance(), "10 E9 07"},
        {"LevelSaveData whose SkillConfig lacks ConfigId", &LevelSaveData::default_instance(),
         "10 E9 07 28 01 AA 01 00"},
        {"LevelSaveData with a loot record lacking ItemNum", &LevelSaveData::default_instance(),
         "10 E9 07 28 01 EA 01 02 08 01"},
        {"CUploadLevelData empty", &CUploadLevelData::default_instance(), ""},
        {"CUploadLevelData entry without UserId", &CUploadLevelData::default_instance(), "0A 04 1A 02 10 01"},
        {"SUploadLevelData without Level", &SUploadLevelData::default_instance(), "08 01 10 03"},
        {"CPveReward without Level", &CPveReward::default_instance(), "08 01 10 02"},
        {"CPVEFightPowerBuy truncated", &CPVEFightPowerBuy::default_instance(), "08"},
    });
}

TEST(Room2Proto, UnknownFieldsSurviveAfterTheKnownOnes) {
    // Known fields are written first and unknown ones after them, so input that leads with an
    // unknown field comes back reordered: 48 01 0A 00 turns into 0A 00 48 01.
    expectDecodings({
        {"field 9 of SRoomInfo", &SRoomInfo::default_instance(), "48 01 0A 00", "0A 00 48 01"},
        {"SSearchRoom with a room and field 7", &SSearchRoom::default_instance(), "3A 01 78 22 02 18 05",
         "22 02 18 05 3A 01 78"},
    });
    // An empty body parses here, and reading the absent RoomInfo gives its default instance, so
    // the values are false and 0 rather than an error.
    EXPECT_FALSE(parsed<SRoomInfo>("").roominfo().passwd());
    EXPECT_EQ(parsed<SRoomInfo>("").roominfo().groupid(), 0u);
}

}  // namespace room2prototest
