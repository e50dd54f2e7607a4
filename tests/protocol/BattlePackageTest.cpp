// Package-level behaviour of the battle and tunnel classes: enums, type names, default
// instances, and the merge, copy, swap and clear operations.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/battle.pb.h"
#include "tests/protocol/BattleTestUtil.h"
#include "tunnel/tunnel.pb.h"

namespace battlepackagetest {

using namespace pto::battle;
using battletest::fromHex;
using battletest::toHex;

TEST(BattlePackage, EnumValidity) {
    for (int v = -3; v <= 12; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ChatType_IsValid(v), v == 1 || v == 2 || v == 3 || v == 10);
        EXPECT_EQ(SendFrequencyEnum_IsValid(v), v >= 0 && v <= 3);
        EXPECT_EQ(BttleMessageCodeEnum_IsValid(v), v >= 0 && v <= 3);
        EXPECT_EQ(SSync_Status_IsValid(v), v >= 0 && v <= 3);
        EXPECT_EQ(SSync::Status_IsValid(v), v >= 0 && v <= 3);
    }
    EXPECT_FALSE(ChatType_IsValid(INT32_MIN));
    EXPECT_FALSE(SendFrequencyEnum_IsValid(INT32_MIN));
}

TEST(BattlePackage, EveryClassHasItsTypeName) {
    struct Row {
        const pto::PositionalMessage& instance;
        const char* typeName;
    };
    const std::vector<Row> rows = {
        {Ping::default_instance(), "pto.battle.Ping"},
        {PlayerInfo::default_instance(), "pto.battle.PlayerInfo"},
        {ObPlayerInfo::default_instance(), "pto.battle.ObPlayerInfo"},
        {CNetReset::default_instance(), "pto.battle.CNetReset"},
        {CNetReconnect::default_instance(), "pto.battle.CNetReconnect"},
        {COperateMessage::default_instance(), "pto.battle.COperateMessage"},
        {COperateMessage__ThumbnailMove::default_instance(), "pto.battle.COperateMessage._ThumbnailMove"},
        {COperateMessage__UseSkill::default_instance(), "pto.battle.COperateMessage._UseSkill"},
        {COperateMessage__GMCommand::default_instance(), "pto.battle.COperateMessage._GMCommand"},
        {COperateMessage__BattleChat::default_instance(), "pto.battle.COperateMessage._BattleChat"},
        {COperateMessage__AddHero::default_instance(), "pto.battle.COperateMessage._AddHero"},
        {COperateMessage__Revive::default_instance(), "pto.battle.COperateMessage._Revive"},
        {COperateMessage__LeaveBattle::default_instance(), "pto.battle.COperateMessage._LeaveBattle"},
        {COperateMessage__AddSkill::default_instance(), "pto.battle.COperateMessage._AddSkill"},
        {COperateMessage__FrameMessageACK::default_instance(), "pto.battle.COperateMessage._FrameMessageACK"},
        {COperateMessage__ResetPurseFrame::default_instance(), "pto.battle.COperateMessage._ResetPurseFrame"},
        {COperateMessage__Sync::default_instance(), "pto.battle.COperateMessage._Sync"},
        {COperateMessage__SendFrequency::default_instance(), "pto.battle.COperateMessage._SendFrequency"},
        {COperateMessage__NormalAttack::default_instance(), "pto.battle.COperateMessage._NormalAttack"},
        {COperateMessage__SelectHero::default_instance(), "pto.battle.COperateMessage._SelectHero"},
        {COperateMessage__OpenMic::default_instance(), "pto.battle.COperateMessage._OpenMic"},
        {COperateMessage__ChangePet::default_instance(), "pto.battle.COperateMessage._ChangePet"},
        {SFrameUpdate_Impl::default_instance(), "pto.battle.SFrameUpdate_Impl"},
        {SFrameUpdate::default_instance(), "pto.battle.SFrameUpdate"},
        {SFrameUpdate__ThumbnailMove::default_instance(), "pto.battle.SFrameUpdate._ThumbnailMove"},
        {SFrameUpdate__UseSkill::default_instance(), "pto.battle.SFrameUpdate._UseSkill"},
        {SFrameUpdate__GMCommand::default_instance(), "pto.battle.SFrameUpdate._GMCommand"},
        {SFrameUpdate__DisconnectEvent::default_instance(), "pto.battle.SFrameUpdate._DisconnectEvent"},
        {SFrameUpdate__BattleChat::default_instance(), "pto.battle.SFrameUpdate._BattleChat"},
        {SFrameUpdate__AddHero::default_instance(), "pto.battle.SFrameUpdate._AddHero"},
        {SFrameUpdate__Revive::default_instance(), "pto.battle.SFrameUpdate._Revive"},
        {SFrameUpdate__EnterNextBattle::default_instance(), "pto.battle.SFrameUpdate._EnterNextBattle"},
        {SFrameUpdate__LeaveBattle::default_instance(), "pto.battle.SFrameUpdate._LeaveBattle"},
        {SFrameUpdate__AddSkill::default_instance(), "pto.battle.SFrameUpdate._AddSkill"},
        {SFrameUpdate__EnterRoomLimit::default_instance(), "pto.battle.SFrameUpdate._EnterRoomLimit"},
        {SFrameUpdate__RoomEnd::default_instance(), "pto.battle.SFrameUpdate._RoomEnd"},
        {SFrameUpdate__NormalAttack::default_instance(), "pto.battle.SFrameUpdate._NormalAttack"},
        {SFrameUpdate__PrepareEnd::default_instance(), "pto.battle.SFrameUpdate._PrepareEnd"},
        {SFrameUpdate__RoomInvalid::default_instance(), "pto.battle.SFrameUpdate._RoomInvalid"},
        {SFrameUpdate__SelectHero::default_instance(), "pto.battle.SFrameUpdate._SelectHero"},
        {SFrameUpdate__OpenMic::default_instance(), "pto.battle.SFrameUpdate._OpenMic"},
        {SFrameUpdate__ChangePet::default_instance(), "pto.battle.SFrameUpdate._ChangePet"},
        {SFrameMessage::default_instance(), "pto.battle.SFrameMessage"},
        {SFrameMessage__FrameMessage::default_instance(), "pto.battle.SFrameMessage._FrameMessage"},
        {SServerFrame::default_instance(), "pto.battle.SServerFrame"},
        {SSendFrequency::default_instance(), "pto.battle.SSendFrequency"},
        {SSync::default_instance(), "pto.battle.SSync"},
        {CBattleEnd::default_instance(), "pto.battle.CBattleEnd"},
        {CBattleTeamEnd::default_instance(), "pto.battle.CBattleTeamEnd"},
        {CObFrameRequire::default_instance(), "pto.battle.CObFrameRequire"},
        {CObFrameResponse::default_instance(), "pto.battle.CObFrameResponse"},
        {pto::proxy::CTunnel::default_instance(), "pto.proxy.CTunnel"},
        {pto::proxy::STunnel::default_instance(), "pto.proxy.STunnel"},
    };
    EXPECT_EQ(rows.size(), 53u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typeName);
        EXPECT_EQ(r.instance.GetTypeName(), r.typeName);
        std::unique_ptr<pto::PositionalMessage> fresh(r.instance.New());
        EXPECT_EQ(fresh->GetTypeName(), r.typeName);
        EXPECT_EQ(fresh->GetCachedSize(), 0);
        EXPECT_TRUE(fresh->unknown_fields().empty());
    }
}

TEST(BattlePackage, AbsentEmbeddedMessagesReadAsTheirDefaultInstances) {
    const COperateMessage& op = COperateMessage::default_instance();
    EXPECT_EQ(&op.cmdmove(), &COperateMessage__ThumbnailMove::default_instance());
    EXPECT_EQ(&op.cmdskill(), &COperateMessage__UseSkill::default_instance());
    EXPECT_EQ(&op.cmdframemessageack(), &COperateMessage__FrameMessageACK::default_instance());
    EXPECT_EQ(&op.cmdchangepet(), &COperateMessage__ChangePet::default_instance());
    EXPECT_FALSE(op.has_cmdchangepet());
    EXPECT_EQ(&SFrameMessage__FrameMessage::default_instance().cframe(), &SFrameUpdate::default_instance());
    EXPECT_EQ(&SFrameUpdate__AddHero::default_instance().chooseskill(),
              &pto::room::Enhance::default_instance());
    EXPECT_EQ(&CNetReset::default_instance().qquserinfo(), &pto::qquser::QQUserInfo::default_instance());
}

TEST(BattlePackage, ChatTypeDefaultsToTextAndClearRestoresDefaults) {
    COperateMessage__BattleChat chat;
    EXPECT_EQ(chat.chattype(), ChatType_1);
    EXPECT_FALSE(chat.has_chattype());
    EXPECT_EQ(SFrameUpdate__BattleChat().chattype(), ChatType_1);

    ASSERT_TRUE(chat.ParseFromString(fromHex("06 02 12 02 2D 31 20 03 32 04 05 00 00 00 F8 06 01")));
    EXPECT_EQ(chat.chattype(), ChatType_3);
    chat.ByteSize();
    chat.Clear();
    EXPECT_EQ(chat.number(), 0u);
    EXPECT_FALSE(chat.has_number());
    EXPECT_EQ(chat.chattype(), ChatType_1);
    EXPECT_FALSE(chat.has_chatmsg());
    EXPECT_TRUE(chat.chatmsg().empty());
    EXPECT_TRUE(chat.unknown_fields().empty());
    EXPECT_EQ(toHex(chat.SerializeAsString()), "00 00");
}

TEST(BattlePackage, ClearKeepsEmbeddedMessagesButEmptiesThem) {
    COperateMessage op;
    op.mutable_cmdskill()->set_number(4);
    const COperateMessage__UseSkill* kept = &op.cmdskill();
    op.Clear();
    EXPECT_FALSE(op.has_cmdskill());
    EXPECT_EQ(&op.cmdskill(), kept);
    EXPECT_FALSE(op.cmdskill().has_number());
    EXPECT_EQ(toHex(op.SerializeAsString()), "00");
}

TEST(BattlePackage, MergeCopyAndSwap) {
    COperateMessage a;
    ASSERT_TRUE(a.ParseFromString(fromHex("0C 1A 03 AC 02 02 F8 06 01")));
    COperateMessage b;
    b.set_number(20);
    b.mutable_cmdskill()->set_thumbnaildir(-5);
    b.mutable_cmdmove()->set_number(18);
    b.mutable_cmdmove()->set_thumbnaildir(3);

    a.MergeFrom(b);
    EXPECT_EQ(a.number(), 20u);
    EXPECT_EQ(a.cmdskill().number(), 300u);
    EXPECT_EQ(a.cmdskill().thumbnaildir(), -5);
    EXPECT_EQ(toHex(a.unknown_fields()), "F8 06 01");
    EXPECT_EQ(toHex(a.SerializeAsString()), "14 12 02 12 06 1A 05 AC 02 02 18 09");

    COperateMessage c(a);
    EXPECT_EQ(c.SerializeAsString(), a.SerializeAsString());
    EXPECT_EQ(c.unknown_fields(), a.unknown_fields());
    c.CopyFrom(c);
    EXPECT_EQ(c.SerializeAsString(), a.SerializeAsString());
    c.CopyFrom(b);
    EXPECT_EQ(c.SerializeAsString(), b.SerializeAsString());
    EXPECT_TRUE(c.unknown_fields().empty());

    SFrameUpdate f1, f2;
    f1.add_cmdroomend()->set_playerindex(3);
    f1.ByteSize();
    f2.add_cmdmove()->set_number(1);
    f2.add_cmdmove()->set_number(2);
    f1.Swap(&f2);
    EXPECT_EQ(f1.cmdmove_size(), 2);
    EXPECT_EQ(f1.cmdroomend_size(), 0);
    EXPECT_EQ(f2.cmdroomend(0).playerindex(), 3u);
    EXPECT_EQ(f2.GetCachedSize(), 4);
    EXPECT_EQ(f1.GetCachedSize(), 0);

    SFrameUpdate merged;
    merged.MergeFrom(f1);
    merged.MergeFrom(f1);
    EXPECT_EQ(merged.cmdmove_size(), 4);
    EXPECT_EQ(merged.cmdmove(3).number(), 2u);
}

TEST(BattlePackage, EmbeddedStockMessagesMergeThroughTheirOwnApi) {
    SFrameUpdate__AddHero a;
    a.add_enhance()->add_enhanceeffect()->set_effectid(180);
    a.mutable_chooseskill()->add_enhanceeffect()->set_effectid(7);
    SFrameUpdate__AddHero b(a);
    b.MergeFrom(a);
    EXPECT_EQ(b.enhance_size(), 2);
    EXPECT_EQ(b.chooseskill().enhanceeffect_size(), 2);
    EXPECT_EQ(b.enhance(1).enhanceeffect(0).effectid(), 180u);
}

TEST(BattlePackageDeathTest, MergingAMessageIntoItselfStops) {
    COperateMessage op;
    op.set_number(2);
    EXPECT_DEATH(op.MergeFrom(op), "CHECK failed: \\(&from\\) != \\(this\\)");
}

TEST(BattlePackage, ReparsingReusesElementsWithoutStaleContent) {
    SFrameUpdate_Impl batch;
    ASSERT_TRUE(batch.ParseFromString(fromHex("0A 00 0A 06 0A 04 12 01 B4 01")));
    ASSERT_EQ(batch.frames_size(), 2);
    EXPECT_FALSE(batch.ParseFromString(fromHex("0A 02 62 00")));  // RoomEnd without its player
    ASSERT_TRUE(batch.ParseFromString(fromHex("0A 04 62 02 00 03")));
    ASSERT_EQ(batch.frames_size(), 1);
    EXPECT_EQ(batch.frames(0).cmdmove_size(), 0);
    EXPECT_EQ(batch.frames(0).cmdroomend(0).playerindex(), 3u);
    EXPECT_EQ(toHex(batch.SerializeAsString()), "0A 04 62 02 00 03");

    // A spare element left by Clear is not handed out by AddAllocated or ReleaseLast.
    SFrameUpdate frame;
    frame.add_cmdmove()->set_number(1);
    frame.add_cmdmove()->set_number(2);
    frame.clear_cmdmove();
    auto* own = new SFrameUpdate__ThumbnailMove();
    own->set_number(9);
    frame.mutable_cmdmove()->AddAllocated(own);
    EXPECT_EQ(frame.cmdmove_size(), 1);
    EXPECT_EQ(&frame.cmdmove(0), own);
    EXPECT_FALSE(frame.add_cmdmove()->has_number());
    std::unique_ptr<SFrameUpdate__ThumbnailMove> last(frame.mutable_cmdmove()->ReleaseLast());
    EXPECT_FALSE(last->has_number());
    EXPECT_EQ(frame.cmdmove_size(), 1);
    EXPECT_EQ(frame.cmdmove(0).number(), 9u);
}

TEST(BattlePackageDeathTest, MergingAnotherClassThroughTheBaseStops) {
    COperateMessage__Revive revive;
    COperateMessage__LeaveBattle leave;
    pto::PositionalMessage& base = revive;
    EXPECT_DEATH(base.CheckTypeAndMergeFrom(leave), "CHECK failed");
    COperateMessage__Revive other;
    other.set_number(8);
    base.CheckTypeAndMergeFrom(other);
    EXPECT_EQ(revive.number(), 8u);
}

}  // namespace battlepackagetest
