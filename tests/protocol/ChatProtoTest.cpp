#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "chat/chat.pb.h"

namespace chatprototest {

using namespace pto::chat;
using namespace ptotest;

TEST(ChatProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CChatMessage>(
            "team line: GroupId -1 is one zigzag byte",
            [](CChatMessage& m) {
                m.set_channeltype(CHANNEL_TYPE_TEAM);
                m.set_chattype(CHAT_TYPE_TEXT);
                m.set_msg("");
                m.set_groupid(-1);
            },
            "08 04 10 01 1A 00 38 01"),
        encoded<CChatMessage>(
            "equipment link: field 50 and field 101 have two-byte tags",
            [](CChatMessage& m) {
                m.set_channeltype(CHANNEL_TYPE_WORLD);
                m.set_chattype(ChatType_8 | CHAT_TYPE_EQUIP_LINK);
                m.set_msg("");
                m.mutable_qquserinfo();
                m.set_equipinfo("x");
            },
            "08 02 10 48 1A 00 92 03 00 AA 06 01 78"),
        encoded<CGetSystemMsg>(
            "CGetSystemMsg", [](CGetSystemMsg&) {}, ""),
        encoded<COperateSystemMsg>(
            "delete a mail",
            [](COperateSystemMsg& m) {
                m.set_msgid(1);
                m.set_msgtype(2);
                m.set_operate(SYSTEM_MSG_OPERATE_DELETE);
            },
            "08 01 10 02 18 04"),
        encoded<CGetHistoryChatRecords>(
            "history of the world and guild channels",
            [](CGetHistoryChatRecords& m) {
                auto* w = m.add_chatno();
                w->set_channeltype(CHANNEL_TYPE_WORLD);
                w->set_chatno(0);
                auto* g = m.add_chatno();
                g->set_channeltype(CHANNEL_TYPE_GUILD);
                g->set_chatno(3);
                m.set_guildid(9);
            },
            "0A 04 08 02 10 00 0A 04 08 05 10 03 10 09"),
        encoded<CDelSelfFastChat>(
            "two keys, one tag each",
            [](CDelSelfFastChat& m) {
                m.add_fastchatkey(5);
                m.add_fastchatkey(7);
            },
            "08 05 08 07"),
        encoded<CSetSelfFastChat>(
            "new entry of the second list",
            [](CSetSelfFastChat& m) {
                m.set_chatcontent("hi");
                m.set_fastpos(1);
                m.set_fastchattype(FastChatType_4);
            },
            "0A 02 68 69 18 01 20 04"),
        encoded<CChangeFastPos>(
            "reorder",
            [](CChangeFastPos& m) {
                auto* p = m.add_fastpos();
                p->set_fastno(1);
                p->set_fastpos(0);
            },
            "0A 04 08 01 10 00"),
    });
}

TEST(ChatProto, DefaultsTheSchemaNames) {
    EXPECT_EQ(SSendMessage().chatnodeno(), -1);
    EXPECT_EQ(CSetSelfFastChat().fastpos(), -1);
    EXPECT_TRUE(FastChat().addfast());
    EXPECT_EQ(SSendMessage().channeltype(), CHANNEL_TYPE_GM);
    EXPECT_EQ(SystemMsg().operate(), SYSTEM_MSG_OPERATE_READ);
    EXPECT_EQ(FastChat().fastchattype(), FastChatType_1);
    EXPECT_EQ(CSetSelfFastChat().SerializePartialAsString(), "");
}

TEST(ChatProto, DecodesFlagSumsInvalidOperationsAndPackedKeys) {
    expectDecodings({
        {"ChatType 65 is a plain number", &SSendMessage::default_instance(), "08 02 10 41 1A 00",
         "08 02 10 41 1A 00"},
        {"Operate 3 goes to the unknown bytes", &SystemMsg::default_instance(), "08 01 10 01 50 03",
         "08 01 10 01 50 03"},
        {"packed keys", &CDelSelfFastChat::default_instance(), "0A 02 05 07", "08 05 08 07"},
        {"unknown field 20 of SChatData", &SChatData::default_instance(), "A0 01 05 30 0A", "30 0A A0 01 05"},
    });
    EXPECT_EQ(parsed<SSendMessage>("08 02 10 41 1A 00").chattype(), 65);
    const auto mail = parsed<SystemMsg>("08 01 10 01 50 03");
    EXPECT_FALSE(mail.has_operate());
    EXPECT_EQ(mail.operate(), SYSTEM_MSG_OPERATE_READ);
}

TEST(ChatProto, IncompleteBodiesFailToParse) {
    expectRejected({
        {"ChannelType 0 leaves the required channel unset", &SSendMessage::default_instance(),
         "08 00 10 01 1A 00"},
        {"ChannelType 7", &SSendMessage::default_instance(), "08 07 10 01 1A 00"},
        {"SSendMessage without Msg", &SSendMessage::default_instance(), "08 02 10 01"},
        {"history entry of channel 7", &CGetHistoryChatRecords::default_instance(), "0A 04 08 07 10 00"},
        {"mail item without ItemNum", &SSendSystemMsg::default_instance(), "0A 08 08 01 10 01 2A 02 08 05"},
        {"mail without MsgType", &SSendSystemMsg::default_instance(), "0A 02 08 01"},
        {"sender profile without HeadIcon", &CChatMessage::default_instance(),
         "08 02 10 01 1A 00 4A 06 0A 01 75 12 01 6E"},
        {"operation 3", &COperateSystemMsg::default_instance(), "08 01 10 02 18 03"},
        {"quick message without FastNo", &SSetSelfFastChat::default_instance(), "0A 02 18 01"},
    });
}

}  // namespace chatprototest
