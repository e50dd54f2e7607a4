/*
 * Checks that lines of the fight, map and PvE tables become typed records with each value in its
 * own field. Where a table links to others, addRow first registers the target rows; readRecord
 * then parses a literal line, and the fields are compared in line order. On a line, a text follows
 * its length, a list follows its element count, and an optional object starts with @ when present
 * or is a bare x when absent. Links are written as ids and come out as pointers to registered
 * rows, so those rows must exist before the line naming them is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"
#include "config/item/ItemRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"
#include "tests/config/ModuleLine.h"

// One hand-written line per table, field k holding 1000 + k (nested fields 1100 + k, ...).

namespace {

using namespace config::fight;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;
using FightRecords = configtest::RecordTest;

TEST_F(FightRecords, GameOpenConfig) {
    const auto* page = addRow<GameMapNewElementsConfig>(1011);
    // OpenTimes nests two lists. The first 2 counts the outer elements, @ opens the first of them,
    // and the next 2 counts its Times: the pair a1106 and b1106, then an x. The last x is the
    // second outer element. The 10 before the JSON text is its length in characters, with braces
    // and quotes counted.
    auto r = readRecord<GameOpenConfig>(
        "1001 1002 1003 10 {\"a\":1004} 5 i1005 2 @ 2 @ 5 a1106 5 b1106 x x 5 t1007 1008 5 s1009 1010 1011 "
        "5 r1012 5 m1013 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->MapType, 1002);
    EXPECT_EQ(r->RoomType, 1003);
    EXPECT_EQ(r->MapParams, "{\"a\":1004}");
    EXPECT_EQ(r->Introduction, "i1005");
    ASSERT_EQ(r->OpenTimes.size(), 2u);
    ASSERT_NE(r->OpenTimes[0], nullptr);
    ASSERT_EQ(r->OpenTimes[0]->Times.size(), 2u);
    ASSERT_NE(r->OpenTimes[0]->Times[0], nullptr);
    EXPECT_EQ(r->OpenTimes[0]->Times[0]->TimeA, "a1106");
    EXPECT_EQ(r->OpenTimes[0]->Times[0]->TimeB, "b1106");
    // An absent element keeps its place as a null pointer, so the list size still equals the count
    // on the line.
    EXPECT_EQ(r->OpenTimes[0]->Times[1], nullptr);
    EXPECT_EQ(r->OpenTimes[1], nullptr);
    EXPECT_EQ(r->Text1, "t1007");
    EXPECT_EQ(r->OpenLevel, 1008);
    EXPECT_EQ(r->String1, "s1009");
    EXPECT_EQ(r->Param1, 1010);
    // The line holds only the id 1011. The check compares addresses, so a copy of the row with
    // equal content would not pass.
    EXPECT_EQ(r->NewElements, page);
    EXPECT_EQ(r->Rule2, "r1012");
    EXPECT_EQ(r->MapIcon, "m1013");
}

TEST_F(FightRecords, GameMapNewElementsAndBoss) {
    // The range 5,9 is one text of length 3, not a list of two numbers. The first element's four
    // values share the number 1107, so the letters n, d and i tell its texts apart.
    auto r = readRecord<GameMapNewElementsConfig>(
        "1001 3 5,9 5 c1003 5 t1004 5 i1005 5 r1006 2 @ 5 n1107 5 d1107 1107 5 i1107 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->FightLevelRange, "5,9");
    EXPECT_EQ(r->Caption, "c1003");
    EXPECT_EQ(r->Tag, "t1004");
    EXPECT_EQ(r->Image, "i1005");
    EXPECT_EQ(r->RangeImage, "r1006");
    ASSERT_EQ(r->Elements.size(), 2u);
    ASSERT_NE(r->Elements[0], nullptr);
    EXPECT_EQ(r->Elements[0]->Name, "n1107");
    EXPECT_EQ(r->Elements[0]->Description, "d1107");
    EXPECT_EQ(r->Elements[0]->ElementType, 1107);
    EXPECT_EQ(r->Elements[0]->Icon, "i1107");
    EXPECT_EQ(r->Elements[1], nullptr);

    // Here 1002 is the id of a GameOpenConfig row, which the boss line names in its second field.
    const auto* map = addRow<GameOpenConfig>(1002);
    auto b = readRecord<FightBossConfig>("1001 1002 1003 5 s1004 \n");
    EXPECT_EQ(b->Id, 1001);
    EXPECT_EQ(b->Map, map);
    EXPECT_EQ(b->Param1, 1003);
    EXPECT_EQ(b->String1, "s1004");
}

TEST_F(FightRecords, FightLevelModule) {
    // A module's values land in static members, so the checks go through the class and not through
    // a returned record.
    configtest::readModule<FightLevelModule>(
        "1001 1002 1003 1004 1005 1006 1007 1008 1009 1010 1011 1012 1013 \n");
    EXPECT_EQ(FightLevelModule::minRoomMemberCount, 1001);
    EXPECT_EQ(FightLevelModule::noHangUpScore, 1002);
    EXPECT_EQ(FightLevelModule::likeVictoryScore, 1003);
    EXPECT_EQ(FightLevelModule::monthCardScore, 1004);
    EXPECT_EQ(FightLevelModule::mostKillScore, 1005);
    EXPECT_EQ(FightLevelModule::secondKillScore, 1006);
    EXPECT_EQ(FightLevelModule::mostAssistScore, 1007);
    EXPECT_EQ(FightLevelModule::secondAssistScore, 1008);
    EXPECT_EQ(FightLevelModule::bestKDAScore, 1009);
    EXPECT_EQ(FightLevelModule::leastDeathScore, 1010);
    EXPECT_EQ(FightLevelModule::dualFightExp, 1011);
    EXPECT_EQ(FightLevelModule::crossFightlevelLimit, 1012);
    EXPECT_EQ(FightLevelModule::protectPlayerNum, 1013);
}

TEST_F(FightRecords, FightLevelConfig) {
    // The 2 after 1010 counts the Effects; the two texts that follow still carry their own length
    // 5.
    auto r = readRecord<FightLevelConfig>(
        "1001 1002 5 n1003 1004 5 i1005 5 b1006 1007 1008 1009 1010 2 5 e1011 5 f1011 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->TierOrder, 1002);
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->SubLevel, 1004);
    EXPECT_EQ(r->Icon, "i1005");
    EXPECT_EQ(r->BadgeTexture, "b1006");
    EXPECT_EQ(r->StarCount, 1007);
    EXPECT_EQ(r->InfoNumber1, 1008);
    EXPECT_EQ(r->InfoNumber2, 1009);
    EXPECT_EQ(r->Param1, 1010);
    EXPECT_EQ(r->Effects, (std::vector<std::string>{"e1011", "f1011"}));
}

TEST_F(FightRecords, FightLevelRewardConfig) {
    const auto* item = addRow<BaseItemConfig>(1106);
    // Both month entries are present. The first lists two items, 1106 with count 1206 and an
    // absent one; the second is written @ 0, an object whose own list is empty.
    auto r = readRecord<FightLevelRewardConfig>("1001 1002 1003 1004 1005 2 @ 2 @ 1106 1206 x @ 0 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->MinLevel, 1002);
    EXPECT_EQ(r->MinStar, 1003);
    EXPECT_EQ(r->MaxLevel, 1004);
    EXPECT_EQ(r->MaxStar, 1005);
    ASSERT_EQ(r->MonthRewards.size(), 2u);
    ASSERT_NE(r->MonthRewards[0], nullptr);
    ASSERT_EQ(r->MonthRewards[0]->Items.size(), 2u);
    ASSERT_NE(r->MonthRewards[0]->Items[0], nullptr);
    EXPECT_EQ(r->MonthRewards[0]->Items[0]->Item, item);
    EXPECT_EQ(r->MonthRewards[0]->Items[0]->Count, 1206);
    EXPECT_EQ(r->MonthRewards[0]->Items[1], nullptr);
    // An entry written @ 0 differs from one written x: it exists and has no items, while x would
    // give a null entry.
    ASSERT_NE(r->MonthRewards[1], nullptr);
    EXPECT_TRUE(r->MonthRewards[1]->Items.empty());
}

TEST_F(FightRecords, ProtectScoreRewardBoxAndUnreadTables) {
    auto p = readRecord<ProtectScoreConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(p->Id, 1001);
    EXPECT_EQ(p->Param1, 1002);
    EXPECT_EQ(p->TipNumber, 1003);
    EXPECT_EQ(p->MaxScore, 1004);

    const auto* item = addRow<BaseItemConfig>(1103);
    // The 1 counts the rewards and @ opens the only one, which takes the item id 1103 and the
    // count 1203.
    auto b = readRecord<FightRewardBoxConfig>("1001 1002 1 @ 1103 1203 5 s1004 \n");
    EXPECT_EQ(b->Id, 1001);
    EXPECT_EQ(b->FightLevel, 1002);
    ASSERT_EQ(b->Rewards.size(), 1u);
    EXPECT_EQ(b->Rewards[0]->Item, item);
    EXPECT_EQ(b->Rewards[0]->Count, 1203);
    EXPECT_EQ(b->String1, "s1004");

    auto s = readRecord<SeasonEndConfig>("1001 1002 1003 1004 1005 1006 \n");
    EXPECT_EQ(s->Id, 1001);
    EXPECT_EQ(s->Param1, 1002);
    EXPECT_EQ(s->Param2, 1003);
    EXPECT_EQ(s->Param3, 1004);
    EXPECT_EQ(s->Param4, 1005);
    EXPECT_EQ(s->Param5, 1006);

    auto f = readRecord<ProficiencyFixedConfig>("1001 1002 1003 1004 1005 1006 \n");
    EXPECT_EQ(f->Id, 1001);
    EXPECT_EQ(f->Param1, 1002);
    EXPECT_EQ(f->Param2, 1003);
    EXPECT_EQ(f->Param3, 1004);
    EXPECT_EQ(f->Param4, 1005);
    EXPECT_EQ(f->Param5, 1006);
}

TEST_F(FightRecords, PveTables) {
    const auto* ground = addRow<config::mapeditor::GroundAndBorderConfig>(1006);
    const auto* music = addRow<config::mapeditor::BGMConfig>(1007);
    // Rooms holds two texts: length 7 gives 7:1|8:3, and length 1 gives 0. The bar inside the
    // first text does not split it, and the 0 is a one-character text, not an empty list.
    auto l = readRecord<PVELevelConfig>("1001 5 n1002 5 p1003 5 d1004 2 7 7:1|8:3 1 0 1006 1007 \n");
    EXPECT_EQ(l->Id, 1001);
    EXPECT_EQ(l->Name, "n1002");
    EXPECT_EQ(l->PlayFile, "p1003");
    EXPECT_EQ(l->DataFile, "d1004");
    EXPECT_EQ(l->Rooms, (std::vector<std::string>{"7:1|8:3", "0"}));
    EXPECT_EQ(l->Ground, ground);
    EXPECT_EQ(l->Music, music);

    auto room = readRecord<PVERandomRoomConfig>("1001 5 l1002 1003 1004 5 r1005 \n");
    EXPECT_EQ(room->Id, 1001);
    EXPECT_EQ(room->Label, "l1002");
    EXPECT_EQ(room->Param1, 1003);
    EXPECT_EQ(room->Param2, 1004);
    EXPECT_EQ(room->RoomFile, "r1005");

    const auto* coin = addRow<BaseItemConfig>(1104);
    // Cost is a single object and not a list, so its @ has no count in front. It takes 1104 and
    // 1204, and reading goes on with 1005 for Amount.
    auto buy = readRecord<PVEPowerBuyConfig>("1001 1002 1003 @ 1104 1204 1005 \n");
    EXPECT_EQ(buy->Id, 1001);
    EXPECT_EQ(buy->BuyIndex, 1002);
    EXPECT_EQ(buy->Param1, 1003);
    ASSERT_NE(buy->Cost, nullptr);
    EXPECT_EQ(buy->Cost->Item, coin);
    EXPECT_EQ(buy->Cost->Count, 1204);
    EXPECT_EQ(buy->Amount, 1005);
    // An absent Cost takes up nothing but its x, so the 5 that follows belongs to Amount.
    EXPECT_EQ(readRecord<PVEPowerBuyConfig>("2001 2 0 x 5 \n")->Cost, nullptr);

    auto drop = readRecord<PVEDropLimitConfig>("1001 1002 1003 1004 1005 \n");
    EXPECT_EQ(drop->Id, 1001);
    EXPECT_EQ(drop->Param1, 1002);
    EXPECT_EQ(drop->Param2, 1003);
    EXPECT_EQ(drop->Param3, 1004);
    EXPECT_EQ(drop->Param4, 1005);
}

}  // namespace
