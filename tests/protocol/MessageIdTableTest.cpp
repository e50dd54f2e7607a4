/*
 * Checks the numbering of protocol messages against figures written out by hand, so a row that is
 * dropped, added or moved to another class shows up. Some tests walk the rows of stockIdRows() and
 * group them by the package in each prototype's type name; others ask ProtocolMap for a message by
 * id, or for an id by prototype. The ProtocolMap lookups depend on the registry, which the fixture
 * fills before each test and empties afterwards. A deliberate change to the table needs the
 * matching count, spot or gap here changed with it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PtoAllMessages.h"
#include "StockIdRows.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"

using google::protobuf::MessageLite;
using zeph::net::ProtocolMap;

namespace {

using ptotest::stockIdRows;

// "pto.room.CMatchUp" -> "room"
std::string packageOf(const MessageLite* m) {
    // For "pto.room.CMatchUp" the dots are at 3 and 8, so the result is the 4 characters from
    // index 4, "room". A nested type has further dots, but only the first two are used, so it
    // still counts under its package.
    const std::string name = m->GetTypeName();
    const auto first = name.find('.');
    const auto second = name.find('.', first + 1);
    return name.substr(first + 1, second - first - 1);
}

// Messages per package as the servers number them. battle and proxy use the positional codec,
// which registers them itself; until it does their slot is empty.
const std::map<std::string, int>& expectedCounts() {
    // Without battle and proxy these counts add up to 518, the constant used in the total check
    // below; a change to one of them has to be carried over there.
    static const std::map<std::string, int> kCounts = {
        {"battle", 30},   {"room", 59},  {"room2", 14},     {"proxy", 2},    {"user", 22},     {"logic", 85},
        {"logic2", 5},    {"shop", 34},  {"backpack", 9},   {"common", 53},  {"chat", 14},     {"assign", 19},
        {"activity", 38}, {"rank", 12},  {"mapeditor", 46}, {"friends", 22}, {"recharge", 13}, {"guild", 35},
        {"city", 11},     {"equip", 16}, {"vip", 4},        {"temp_cpp", 7},
    };
    return kCounts;
}

// Only these packages may have no rows at all; once one has a row, its full count is required.
const std::set<std::string> kPositionalPackages = {"battle", "proxy"};

class MessageIdTableTest : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

}  // namespace

TEST_F(MessageIdTableTest, EachPackageHasTheNumberOfMessagesTheServersUse) {
    std::map<std::string, int> counts;
    for (const auto& r : stockIdRows()) ++counts[packageOf(r.prototype)];

    int total = 0;
    for (const auto& [pkg, want] : expectedCounts()) {
        SCOPED_TRACE(pkg);
        // The lookup must not insert: counts[pkg] would create a zero entry for an empty battle or
        // proxy, and the count() calls after the loop would then add 30 or 2 for a package that
        // has no rows.
        const int got = counts.count(pkg) ? counts.at(pkg) : 0;
        if (kPositionalPackages.count(pkg) && got == 0) continue;  // slot not filled yet
        EXPECT_EQ(got, want);
        total += got;
    }
    // The loop above only visits expected packages, so the opposite direction is checked here,
    // where a row of an unlisted package would otherwise go unnamed.
    for (const auto& [pkg, got] : counts)
        EXPECT_TRUE(expectedCounts().count(pkg)) << "unexpected package " << pkg;

    // With both positional packages filled the total is 518 + 30 + 2 = 550; with neither it is
    // 518.
    const int positional = (counts.count("battle") ? 30 : 0) + (counts.count("proxy") ? 2 : 0);
    EXPECT_EQ(total, 518 + positional);
    // The total sums expected packages only, so equality with the row count also proves that no
    // row lies outside them.
    EXPECT_EQ(static_cast<int>(stockIdRows().size()), total);
}

TEST_F(MessageIdTableTest, RowsNameTheRightClassInTheRightPackage) {
    // Names that occur in more than one package, ids at range edges and the local file records.
    const std::vector<std::pair<int, std::string>> spots = {
        {103, "pto.room.SEnterBattle"},
        {126, "pto.room.CObRoomEnter"},
        {109, "pto.room2.CUploadLevelData"},
        {110, "pto.room2.SUploadLevelData"},
        {2002, "pto.room.SErrorCode"},
        {8506, "pto.friends.SErrorCode"},
        {2099, "pto.room.SRoomNum"},
        {2112, "pto.room2.CPveReward"},
        {7001, "pto.chat.CChatMessage"},
        {7019, "pto.chat.CChangeFastPos"},
        {7500, "pto.assign.CAssignPrize"},
        {7556, "pto.assign.SSetAchieveShowPos"},
        {7608, "pto.assign.CExtraTaskProgress"},
        {7732, "pto.activity.CWriteInviteCode"},
        {10051, "pto.activity.SLimitDrawInfo"},
        {8001, "pto.rank.CGetRankList"},
        {10081, "pto.rank.SGetTimeLimitedRankInfo"},
        {8100, "pto.mapeditor.SCustomMapInfo"},
        {8149, "pto.mapeditor.SUpdateMapRank"},
        {2000001, "pto.mapeditor.WorkshopData_old_1"},
        {2000002, "pto.mapeditor.WorkshopMapInfo"},
        {2000003, "pto.mapeditor.WorkshopData"},
        {2000004, "pto.mapeditor.MapEditor_CombinedEntity"},
        {2000005, "pto.mapeditor.PlayEditorLevelData"},
        {2000006, "pto.mapeditor.DataEditorLevelData"},
        {8559, "pto.friends.SGetShowEquipInfo"},
        {8718, "pto.guild.Logic2GuildLogReport"},
        {8734, "pto.guild.SGuildMemberListResponse"},
        {8800, "pto.city.CEnterCity"},
        {8810, "pto.city.SAction"},
    };
    for (const auto& [id, name] : spots) {
        SCOPED_TRACE(id);
        // The created message belongs to the caller. The null check has to be an ASSERT, because
        // the next line dereferences the pointer.
        std::unique_ptr<pto::Message> made(ProtocolMap::createProtocol(id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeName(), name);
    }
}

TEST_F(MessageIdTableTest, OneByteIdsAreTheBattleConnectionsMessages) {
    int room = 0;
    for (const auto& r : stockIdRows()) {
        // Ids from 0 to 255 fit in one byte. Room's share is checked by package and not by range
        // alone, since room2 has ids 109 and 110 inside 103 to 126.
        if (r.id >= 256) continue;
        const std::string pkg = packageOf(r.prototype);
        EXPECT_TRUE(pkg == "battle" || pkg == "room" || pkg == "room2" || pkg == "proxy")
            << r.id << " " << pkg;
        if (pkg == "room") {
            ++room;
            EXPECT_GE(r.id, 103);
            EXPECT_LE(r.id, 126);
        }
    }
    EXPECT_EQ(room, 9);
}

TEST_F(MessageIdTableTest, LargestNetworkIdIsTheTimeLimitedRanking) {
    // Starts below every valid id. The limit of 1000000 keeps local records such as 2000006 from
    // winning over 10081.
    int largest = -1;
    for (const auto& r : stockIdRows())
        if (r.id < 1000000 && r.id > largest) largest = r.id;
    EXPECT_EQ(largest, 10081);
}

TEST_F(MessageIdTableTest, IdsInTheGapsAndRecordsWithoutIdGiveNothing) {
    // Gaps named by the packages themselves, and ids just past each local range.
    for (int id : {2003, 2040, 2100, 2113, 7555,  7710,  7723,    8007,    8008,    8110,
                   8150, 8507, 8735, 8811, 10039, 10082, 1000008, 2000000, 2000007, -1}) {
        // The list includes -1, the value getProtocolTypeId gives for a class without an id, so
        // passing a failed lookup on to createProtocol also yields null.
        EXPECT_EQ(ProtocolMap::createProtocol(id), nullptr) << id;
    }
    // Records that only travel inside other messages, and the two no-id S/C names of room2.
    const MessageLite* embedded[] = {
        &pto::room::MemberInfo::default_instance(),
        &pto::room::SMatchInfo::default_instance(),
        &pto::room::_RoomInfo::default_instance(),
        &pto::room2::CSetPveRushMatchMode::default_instance(),
        &pto::room2::LevelSaveData::default_instance(),
        &pto::city::SErrorCode::default_instance(),
        &pto::guild::PBGuildInfo::default_instance(),
        &pto::activity::CLimitDrawTaskReward::default_instance(),
        &pto::assign::GTaskChangeList::default_instance(),
        &pto::mapeditor::DetailMapInfo::default_instance(),
        &pto::rank::RankInfo::default_instance(),
    };
    for (const MessageLite* m : embedded)
        EXPECT_EQ(ProtocolMap::getProtocolTypeId(m), -1) << m->GetTypeName();
}
