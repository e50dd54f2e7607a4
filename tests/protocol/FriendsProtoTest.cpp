#include <gtest/gtest.h>

#include <memory>

#include "PtoBytes.h"
#include "friends/friends.pb.h"

namespace friendsprototest {

using namespace pto::friends;
using namespace ptotest;

namespace {

// FriendInfo{UserId "u", Sex 0, HeadIcon 0, NickName "n", Status 0}: the required fields only.
constexpr const char* kFriend = "0A 01 75 10 00 18 00 22 01 6E 28 00";
constexpr const char* kZeroDouble = "00 00 00 00 00 00 00 00";

std::string cat(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

void fillFriend(FriendInfo* f) {
    f->set_userid("u");
    f->set_sex(0);
    f->set_headicon(0);
    f->set_nickname("n");
    f->set_status(pto::user::OnlineStatus_0);
}

}  // namespace

TEST(FriendsProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CGetFriendList>(
            "follow list", [](CGetFriendList& m) { m.set_friendtype(FRIEND_TYPE_FOLLOW); }, "10 01"),
        encoded<CGetFriendList>(
            "platform friends",
            [](CGetFriendList& m) {
                m.set_friendtype(FRIEND_TYPE_PLATFORM_FRIEND);
                auto* a = m.add_friaccount();
                a->set_accountid("a");
                a->set_channel(1);
            },
            "10 40 32 05 0A 01 61 10 01"),
        encoded<SOperateFriend>(
            "operation result, NationalFlag -1 zigzag",
            [](SOperateFriend& m) {
                m.set_friendop(FRIEND_OP_BLOCK);
                fillFriend(m.mutable_friendinfo());
                m.mutable_friendinfo()->set_nationalflag(-1);
            },
            cat({"08 03 12 0E", kFriend, "68 01"})),
        encoded<COperateFriend>(
            "follow u",
            [](COperateFriend& m) {
                m.set_friendop(FRIEND_OP_FOLLOW);
                m.set_userid("u");
            },
            "08 01 12 01 75"),
        encoded<CGetPlayer>(
            "BeginPos -1 takes ten bytes",
            [](CGetPlayer& m) {
                m.set_gettype(GETTYPE_1);
                m.set_beginpos(-1);
            },
            "08 01 10 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CPraisePlayer>(
            "free praise writes MoneyPraise false; Sex -1 zigzag",
            [](CPraisePlayer& m) {
                m.set_userid("u");
                m.set_moneypraise(false);
                m.set_sex(-1);
            },
            "0A 01 75 10 00 28 01"),
        encoded<CSendEnemyInfo>(
            "one killer",
            [](CSendEnemyInfo& m) {
                auto* e = m.add_enemyinfos();
                e->set_enemyuserid("a");
                e->set_killmetimes(2);
            },
            "0A 05 0A 01 61 10 02"),
        encoded<COuterFFans>(
            "platform friends without relation",
            [](COuterFFans& m) {
                m.add_friguid("a");
                m.add_friguid("b");
            },
            "0A 01 61 0A 01 62"),
        encoded<CGetPraiseList>(
            "page 1",
            [](CGetPraiseList& m) {
                m.set_userid("u");
                m.set_rankbegin(1);
                m.set_rankend(10);
            },
            "0A 01 75 10 01 18 0A"),
        encoded<CGetSocialData>(
            "CGetSocialData", [](CGetSocialData&) {}, ""),
        encoded<SGetShowPetWeaponInfo>(
            "pet ids one tag each",
            [](SGetShowPetWeaponInfo& m) {
                m.add_petidlist(1);
                m.add_petidlist(2);
            },
            "20 01 20 02"),
        encoded<SEachPowderStatus>(
            "negative match id in ten bytes",
            [](SEachPowderStatus& m) { m.add_eachpowder()->set_matchid(-1); },
            "0A 0B 18 FF FF FF FF FF FF FF FF FF 01"),
    });
}

TEST(FriendsProto, OptionalEnumsAndRepeatsDecodeAsStated) {
    expectDecodings({
        {"EachPowder Status 8 kept aside", &SEachPowderStatus::default_instance(), "0A 04 0A 00 10 08",
         "0A 04 0A 00 10 08"},
        {"SGetPlayerList GetType 9 still delivered", &SGetPlayerList::default_instance(), "20 09", "20 09"},
        {"PetIdList packed", &SGetShowPetWeaponInfo::default_instance(), "22 02 01 02", "20 01 20 02"},
        {"two QQ cards merge", &CPraisePlayer::default_instance(), "0A 01 75 10 00 92 03 00 92 03 00",
         "0A 01 75 10 00 92 03 00"},
        {"the second NickName wins", &CPraisePlayer::default_instance(), "0A 01 75 10 00 1A 01 61 1A 01 62",
         "0A 01 75 10 00 1A 01 62"},
        {"a friend with a complete position", &SGetPlayerList::default_instance(),
         cat({"0A 20", kFriend, "5A 12 09", kZeroDouble, "11", kZeroDouble}),
         cat({"0A 20", kFriend, "5A 12 09", kZeroDouble, "11", kZeroDouble})},
        {"unknown field 30", &SGetSocialData::default_instance(), "F0 01 01 08 02", "08 02 F0 01 01"},
    });
    EXPECT_FALSE(parsed<SEachPowderStatus>("0A 04 0A 00 10 08").eachpowder(0).has_status());
    EXPECT_EQ(parsed<SGetPlayerList>("20 09").gettype(), GETTYPE_1);
    EXPECT_EQ(CGetFriendList().friendtype(), FriendType_0);
    EXPECT_EQ(COperateFriend().friendop(), FRIEND_OP_FOLLOW);
    EXPECT_FALSE(FriendType_IsValid(3));
    EXPECT_TRUE(FriendType_IsValid(64));

    for (const MessageLite* m : {static_cast<const MessageLite*>(&CGetEachPowderStatus::default_instance()),
                                 static_cast<const MessageLite*>(&SEachPowderStatus::default_instance()),
                                 static_cast<const MessageLite*>(&SGetSocialData::default_instance()),
                                 static_cast<const MessageLite*>(&CGetShowPetWeaponInfo::default_instance()),
                                 static_cast<const MessageLite*>(&SGetShowPetWeaponInfo::default_instance()),
                                 static_cast<const MessageLite*>(&CGetShowEquipInfo::default_instance()),
                                 static_cast<const MessageLite*>(&SGetShowEquipInfo::default_instance())}) {
        std::unique_ptr<MessageLite> fresh(m->New());
        EXPECT_TRUE(fresh->ParseFromString("")) << m->GetTypeName();
    }
}

TEST(FriendsProto, IncompleteBodiesFailToParse) {
    expectRejected({
        {"error code 0", &SErrorCode::default_instance(), "08 00"},
        {"error code 10", &SErrorCode::default_instance(), "08 0A"},
        {"FriendOp 0", &SOperateFriend::default_instance(), cat({"08 00 12 0C", kFriend})},
        {"FriendOp 6", &SNotifyFriendOperation::default_instance(), cat({"08 06 12 0C", kFriend})},
        {"list type 3", &SSyncFriendList::default_instance(), "10 03"},
        {"friend with Status 8", &SGetPlayerList::default_instance(),
         "0A 0C 0A 01 75 10 00 18 00 22 01 6E 28 08"},
        {"friend position without latitude", &SGetPlayerList::default_instance(),
         cat({"0A 17", kFriend, "5A 09 09", kZeroDouble})},
        {"CPraisePlayer empty", &CPraisePlayer::default_instance(), ""},
        {"SPraisePlayer without PraiseUserId", &SPraisePlayer::default_instance(), "08 01"},
        {"CGetPraiseList empty", &CGetPraiseList::default_instance(), ""},
        {"praiser without HeadIcon", &SSendPraiseList::default_instance(),
         "0A 01 75 10 01 18 0A 22 08 0A 01 61 12 01 62 20 01 28 01"},
        {"shown equipment owner incomplete", &SGetShowEquipInfo::default_instance(), "12 02 0A 00"},
        {"equipment position without PosType", &SGetShowEquipInfo::default_instance(), "1A 04 08 01 10 02"},
        {"pet island owner incomplete", &SGetShowPetWeaponInfo::default_instance(), "2A 02 0A 00"},
        {"enemy without count", &CSendEnemyInfo::default_instance(), "0A 03 0A 01 61"},
    });
}

}  // namespace friendsprototest
