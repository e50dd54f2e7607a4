/*
 * Reads hand-written lines into the common table records and compares the fields with the values
 * in the text. readRecord builds a fresh record, loads it and fails the test unless loading stops
 * exactly on the line end, so a surplus or missing field shows even where no value is compared.
 * Records that link to other tables need their target rows added before the read, because a link
 * is compared by pointer. The last two tests call load on a DataLine themselves and so go without
 * that end check.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows.

namespace {

using namespace config::common;
using configtest::readRecord;

TEST(CommonRecords, TipsModule) {
    // A string is written as its byte length, a space and its bytes: "5 t1002" gives t1002.
    // Changing a text here means changing the length in front of it too.
    auto r = readRecord<TipsModule>("1001 5 t1002 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Text, "t1002");
}

TEST(CommonRecords, SvrGameConfig) {
    auto r = readRecord<SvrGameConfig>("1001 5 v1002 5 p1003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Value, "v1002");
    EXPECT_EQ(r->Param3, "p1003");
}

TEST(CommonRecords, NoticeConfig) {
    // Field 8 is a fixed array, so its six numbers, 1008 to 6008, follow one another with no count
    // in front.
    auto r = readRecord<NoticeConfig>(
        "1001 1002 1003 5 c1004 1005 1006 5 p1007 1008 2008 3008 4008 5008 6008 5 p1009 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Content, "c1004");
    EXPECT_EQ(r->ParamCount, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, "p1007");
    EXPECT_EQ(r->Param8, (std::array<int, 6>{1008, 2008, 3008, 4008, 5008, 6008}));
    EXPECT_EQ(r->Param9, "p1009");
}

TEST(CommonRecords, NotificationConfigWithAndWithoutDelay) {
    // The @ marks an optional object as present, and its four numbers follow directly.
    auto r = readRecord<NotificationConfig>("1001 5 p1002 5 t1003 5 c1004 @ 1005 1006 1007 1008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Title, "t1003");
    EXPECT_EQ(r->Content, "c1004");
    ASSERT_NE(r->Delay, nullptr);
    EXPECT_EQ(r->Delay->Days, 1005);
    EXPECT_EQ(r->Delay->Hours, 1006);
    EXPECT_EQ(r->Delay->Minutes, 1007);
    EXPECT_EQ(r->Delay->Seconds, 1008);

    // A lone - is the empty string, with no length or bytes after it. The x in place of @ means
    // there is no Delay object, so no numbers follow and the pointer stays null.
    auto absent = readRecord<NotificationConfig>("2001 - 5 t2003 5 c2004 x \n");
    EXPECT_EQ(absent->Param2, "");
    EXPECT_EQ(absent->Content, "c2004");
    EXPECT_EQ(absent->Delay, nullptr);
}

TEST(CommonRecords, UserGuideRewardConfigWithZeroAndTwoRewards) {
    // The 2 is the list's count, and an @ comes before each reward's pair of numbers.
    auto r = readRecord<UserGuideRewardConfig>("1001 1002 2 @ 1003 1004 @ 2003 2004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    // The size and both pointers are asserted, not just expected, because the lines below index
    // the list and dereference its entries.
    ASSERT_EQ(r->Rewards.size(), 2u);
    ASSERT_TRUE(r->Rewards[0] && r->Rewards[1]);
    EXPECT_EQ(r->Rewards[0]->ItemId, 1003);
    EXPECT_EQ(r->Rewards[0]->Count, 1004);
    EXPECT_EQ(r->Rewards[1]->ItemId, 2003);
    EXPECT_EQ(r->Rewards[1]->Count, 2004);

    auto none = readRecord<UserGuideRewardConfig>("2001 2002 0 \n");
    EXPECT_EQ(none->Param2, 2002);
    EXPECT_TRUE(none->Rewards.empty());
}

TEST(CommonRecords, GetItemLimitConfig) {
    // The o is a flag that reads as true; any other byte in its place would read as false.
    auto r = readRecord<GetItemLimitConfig>("1001 1002 1003 1004 1005 o 5 p1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_TRUE(r->Param6);
    EXPECT_EQ(r->Param7, "p1007");
}

TEST(CommonRecords, CommonRulerTipsAndWorkshopStrings) {
    // The table holds a backslash and an n as two bytes, and the length counts them as stored: 5
    // for c1003, 2 for the pair and 4 for more make 11. Decoding then turns the pair into one line
    // feed.
    auto r = readRecord<CommonRulerTips>("1001 5 t1002 11 c1003\\nmore \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Title, "t1002");
    EXPECT_EQ(r->Content, "c1003\nmore");
    auto w = readRecord<WorkshopStringConfig>("2001 5 t2002 \n");
    EXPECT_EQ(w->Id, 2001);
    EXPECT_EQ(w->Text, "t2002");
}

TEST(CommonRecords, ForbiddenWordConfigKeepsEmptyWords) {
    // The last word has length 0, so two spaces follow the 0: one ends the length, the other ends
    // the empty text. With only one, the separator after the text would be missing and the line
    // malformed.
    auto r = readRecord<ForbiddenWordConfig>("1001 5 w1002 - 5 w1004 5 w1005 0  \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Word1, "w1002");
    EXPECT_EQ(r->Word2, "");
    EXPECT_EQ(r->Word3, "w1004");
    EXPECT_EQ(r->Word4, "w1005");
    EXPECT_EQ(r->Word5, "");  // written as length 0
}

TEST(CommonRecords, WordLengthConfig) {
    auto r = readRecord<WordLengthConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->RangeStart, 1002);
    EXPECT_EQ(r->RangeEnd, 1003);
    EXPECT_EQ(r->Width, 1004);
}

TEST(CommonRecords, QuickChatAndNickNames) {
    auto q = readRecord<QuickChatConfig>("1001 5 t1002 5 c1003 1004 \n");
    EXPECT_EQ(q->Id, 1001);
    EXPECT_EQ(q->Title, "t1002");
    EXPECT_EQ(q->Content, "c1003");
    EXPECT_EQ(q->Kind, 1004);
    auto n = readRecord<NickNameConfig>("2001 5 n2002 2003 \n");
    EXPECT_EQ(n->Id, 2001);
    EXPECT_EQ(n->Name, "n2002");
    EXPECT_EQ(n->Param3, 2003);
}

// Needs a suite name of its own, because GoogleTest does not let TEST and TEST_F share one suite
// and CommonRecords already uses TEST.
class CommonLinkRecords : public configtest::RecordTest {};

TEST_F(CommonLinkRecords, JewelBoxConfigWithItsFourDropLists) {
    const auto* group = configtest::addRow<config::item::FallingGroupCombineConfig>(1104);
    // The counts 2, 0, 1 and 1 open the four lists. Floats are written as the decimal value of
    // their bit pattern, so 1065353216 is 1.0f and -1082130432 is -1.0f.
    auto r = readRecord<JewelBoxConfig>(
        "1001 1002 1003 2 @ 1104 1065353216 x 0 1 @ 9106 -1082130432 1 @ 1104 0 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->MinSegLevel, 1002);
    EXPECT_EQ(r->MaxSegLevel, 1003);
    ASSERT_EQ(r->DropList1.size(), 2u);
    ASSERT_NE(r->DropList1[0], nullptr);
    EXPECT_EQ(r->DropList1[0]->DropGroup, group);
    EXPECT_EQ(r->DropList1[0]->DropValue, 1.0f);
    // An x entry still takes its place in the list as a null pointer, so code that walks a drop
    // list has to check each entry.
    EXPECT_EQ(r->DropList1[1], nullptr);
    EXPECT_TRUE(r->DropList2.empty());
    ASSERT_EQ(r->DropList3.size(), 1u);
    ASSERT_NE(r->DropList3[0], nullptr);
    // No row 9106 was added, so the link is null while the entry itself and its value are kept.
    EXPECT_EQ(r->DropList3[0]->DropGroup, nullptr);
    EXPECT_EQ(r->DropList3[0]->DropValue, -1.0f);
    ASSERT_EQ(r->DropList4.size(), 1u);
    ASSERT_NE(r->DropList4[0], nullptr);
    EXPECT_EQ(r->DropList4[0]->DropGroup, group);
    EXPECT_EQ(r->DropList4[0]->DropValue, 0.0f);
}

TEST(CommonRecords, TablesTheClientDoesNotRead) {
    auto area = readRecord<ServerAreaConfig>("1001 1002 5 p1003 \n");
    EXPECT_EQ(area->Id, 1001);
    EXPECT_EQ(area->Param2, 1002);
    EXPECT_EQ(area->Param3, "p1003");
    auto service = readRecord<ZendeskServiceConfig>("2001 5 p2002 o \n");
    EXPECT_EQ(service->Id, 2001);
    EXPECT_EQ(service->Param2, "p2002");
    EXPECT_TRUE(service->Param3);
    // This line carries x where the one before had o, so the two records cover both flag values.
    auto chat = readRecord<ZendeskChatConfig>("3001 5 p3002 x \n");
    EXPECT_EQ(chat->Id, 3001);
    EXPECT_EQ(chat->Param2, "p3002");
    EXPECT_FALSE(chat->Param3);
}

TEST(CommonRecords, OpenTime) {
    // The length 19 takes in the space between date and time, which therefore does not end the
    // field.
    std::string text = "19 2026-01-01 00:00:00 19 2026-02-01 12:30:00 \n";
    zeph::xconf::DataLine l = configtest::lineOver(text);
    OpenTime t;
    t.load(l);
    EXPECT_EQ(t.StartTime, "2026-01-01 00:00:00");
    EXPECT_EQ(t.EndTime, "2026-02-01 12:30:00");
    // Stands in for readRecord's end check: lineEnd is the index of the line feed, and the cursor
    // must have reached it.
    EXPECT_EQ(l.cursor, l.lineEnd);
}

TEST(CommonRecords, ExtraModuleReplacesItsThresholds) {
    std::string file = "2 1001 1002 \n";
    // This line covers the whole buffer and has no measured end, unlike one from lineOver. The
    // leading 2 is the count of thresholds.
    zeph::xconf::DataLine line(reinterpret_cast<const unsigned char*>(file.data()),
                               static_cast<int>(file.size()), 0);
    ExtraModule::load(line);
    EXPECT_EQ(ExtraModule::iPingLevel, (std::vector<int>{1001, 1002}));
    file = "0 \n";
    // The assignment changed the bytes and the length the old line was built over, so a new one is
    // made that starts again at 0.
    line = zeph::xconf::DataLine(reinterpret_cast<const unsigned char*>(file.data()),
                                 static_cast<int>(file.size()), 0);
    // iPingLevel is static and still holds 1001 and 1002 at this point, so a load that appended
    // instead of replacing would fail the check below.
    ExtraModule::load(line);
    EXPECT_TRUE(ExtraModule::iPingLevel.empty());
}

}  // namespace
