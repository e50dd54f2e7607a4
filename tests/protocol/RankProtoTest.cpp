/*
 * Pins the wire format of the ranking messages through the byte tables of PtoBytes.h: built
 * messages must give the listed bytes, and listed bytes must parse and encode again, or be
 * refused. Ranking rows share one prefix of required fields, kept both as hex and as setter calls,
 * so a case only spells out what it adds.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "rank/rank.pb.h"

namespace rankprototest {

using namespace pto::rank;
using namespace ptotest;

namespace {

// RankInfo{UserId "u", Rank 1, Sex 0, HeadIcon 0, NickName "n"}: the required fields only.
constexpr const char* kRow = "0A 01 75 10 01 18 00 20 00 2A 01 6E";

// Must set the same values as kRow, or the cases that compare a filled row with row(...) fail. The
// zeros are set explicitly because a required field counts as present only once it has been set.
void fillRow(RankInfo* r) {
    r->set_userid("u");
    r->set_rank(1);
    r->set_sex(0);
    r->set_headicon(0);
    r->set_nickname("n");
}

// Appends further fields to the five of kRow. Known fields are written in ascending number order,
// so a tail for an encoding case has to start above field 5, as 30 (field 6) and 72 (field 14) do.
std::string row(const std::string& tail) { return std::string(kRow) + " " + tail; }

}  // namespace

TEST(RankProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CGetRankList>(
            "pet-weapon island list, local scope",
            [](CGetRankList& m) {
                m.set_ranktype(RankType_44);
                // An explicitly set false is still written, as 10 00.
                m.set_global(false);
            },
            "08 2C 10 00"),
        encoded<CGetGuildRankList>(
            "guild ranking, global",
            [](CGetGuildRankList& m) {
                m.set_ranktype(RankType_27);
                m.set_global(true);
            },
            "08 1B 10 01"),
        encoded<CGetPetWeaponFriendRankInfo>(
            "no fields", [](CGetPetWeaponFriendRankInfo&) {}, ""),
        encoded<CGetTimeLimitedRankInfo>(
            "no fields", [](CGetTimeLimitedRankInfo&) {}, ""),
        encoded<CSeasonInfo>(
            "first season request", [](CSeasonInfo& m) { m.set_pageindex(0); }, "08 00"),
        encoded<CGetCustomMapRank>(
            "map ranking page 1",
            [](CGetCustomMapRank& m) {
                m.set_ranktype(RankType_37);
                m.set_mapstype(31);
                m.set_teamcombine(7);
                m.set_pageindex(1);
            },
            "08 25 10 1F 18 07 20 01"),
        encoded<RankInfo>(
            "stage packing in a 64-bit value, QQ card under field 50",
            [](RankInfo& m) {
                fillRow(&m);
                // Too large for 32 bits. Its lowest 14 bits are zero, so the eight-byte varint
                // starts with 80 80.
                m.set_firstrankvalue(31200000000000000ull);
                // Calling the mutable accessor is enough to mark the submessage present, so it is
                // written with length zero: 92 03 00.
                m.mutable_qquserinfo();
            },
            row("30 80 80 F8 A7 C1 87 B6 37 92 03 00")),
        encoded<RankInfo>(
            "strongest pets from the common package",
            [](RankInfo& m) {
                fillRow(&m);
                // The sizes nest: the entry 08 01 10 1E is 4 bytes, and with its own tag and
                // length it makes the 6 bytes of field 14.
                auto* p = m.mutable_maxpowerenha()->add_power();
                p->set_uid(1);
                p->set_fightpower(30);
            },
            row("72 06 0A 04 08 01 10 1E")),
        encoded<SGetTimeLimitedRankInfo>(
            "single-place bracket with one item",
            [](SGetTimeLimitedRankInfo& m) {
                m.set_ranktype(RankType_71);
                // The bracket is 10 bytes (0A): two for each bound, then tag, length and the four
                // bytes of the item.
                auto* b = m.add_rewardslist();
                b->set_rankleft(1);
                b->set_rankright(1);
                auto* item = b->add_rewards();
                item->set_itemid(5);
                item->set_itemnum(2);
            },
            "08 47 2A 0A 08 01 10 01 1A 04 08 05 10 02"),
    });
}

TEST(RankProto, RankTypeSkipsFortyTwoAndDefaultsToFive) {
    EXPECT_EQ(CGetRankList().ranktype(), RankType_5);
    EXPECT_EQ(SSendGuildRankList().ranktype(), RankType_5);
    // Both ends and both neighbours of the gap at 42 are tried here; the next line tries the
    // values just outside them.
    for (int v : {5, 41, 43, 75}) EXPECT_TRUE(RankType_IsValid(v)) << v;
    for (int v : {0, 4, 42, 76, -1}) EXPECT_FALSE(RankType_IsValid(v)) << v;
    // Nested types are joined by an underscore in the C++ class name but by a dot in the type
    // name.
    EXPECT_EQ(SGetTimeLimitedRankInfo_Rewards().GetTypeName(), "pto.rank.SGetTimeLimitedRankInfo.Rewards");
    EXPECT_EQ(HistorySeasonInfo_SeasonUserInfo().GetTypeName(), "pto.rank.HistorySeasonInfo.SeasonUserInfo");
}

TEST(RankProto, DecodesAndKeepsUnknownFields) {
    // An enum value that is not defined is kept as an unknown field instead of failing the parse.
    // The leader's status 8 (28 08) therefore comes out unchanged, as does the undeclared field 9.
    expectDecodings({
        {"type 75 is the last valid one", &SSendRankList::default_instance(), "08 4B", "08 4B"},
        {"unused field 9 of RankInfo", &RankInfo::default_instance(), row("48 07"), row("48 07")},
        {"leader with an invalid status inside a guild row", &GuildRankInfo::default_instance(),
         "18 01 3A 02 28 08", "18 01 3A 02 28 08"},
        {"workshop map page", &SSendCustomMapRankList::default_instance(), "08 25 12 02 08 01 28 02 30 29",
         "08 25 12 02 08 01 28 02 30 29"},
    });
}

TEST(RankProto, IncompleteBodiesFailToParse) {
    // Type 42 (2A) is refused indirectly: the undefined value goes to the unknown fields, which
    // leaves the required RankType unset. The required check also descends into submessages, so a
    // bracket holding only 08 01 makes the whole ranking message fail.
    expectRejected({
        {"rank type 42", &CGetRankList::default_instance(), "08 2A"},
        {"rank type 76", &SSendRankList::default_instance(), "08 4C"},
        {"rank type 4", &SSendRankList::default_instance(), "08 04"},
        {"row without NickName", &SSendRankList::default_instance(),
         "08 0E 12 08 0A 01 75 10 01 18 00 20 00"},
        {"guild row without Rank", &SSendGuildRankList::default_instance(), "08 1B 12 02 08 01"},
        {"pet entry without FightPower", &RankInfo::default_instance(), row("72 04 0A 02 08 01")},
        {"current season without SeasonId", &SSeasonInfo::default_instance(), "0A 02 10 05"},
        {"season player without FansNum", &SSeasonInfo::default_instance(),
         "12 14 08 01 12 10 0A 01 75 10 01 18 00 20 00 2A 01 6E 30 01 38 00"},
        {"map without MapId", &SSendCustomMapRankList::default_instance(), "08 25 12 02 10 01"},
        {"bracket without RankRight", &SGetTimeLimitedRankInfo::default_instance(), "08 47 2A 02 08 01"},
    });
}

}  // namespace rankprototest
