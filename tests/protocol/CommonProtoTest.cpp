#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "common/common.pb.h"

namespace commonprototest {

using namespace pto::common;
using namespace ptotest;

namespace {

// The five required fields of UserInfo, all empty or 0.
constexpr const char* kUserInfoCore = "0A 00 12 00 18 00 22 00 28 00";

void fillUserCore(UserInfo& m) {
    m.set_userid("");
    m.set_nickname("");
    m.set_age(0);
    m.set_signature("");
    m.set_headicon(0);
}

}  // namespace

TEST(CommonProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CCreateRole>(
            "CCreateRole NationalFlag 3 (zigzag)", [](CCreateRole& m) { m.set_nationalflag(3); }, "28 06"),
        encoded<CChange>(
            "CChange NationalFlag -1 and CustomHeadIcon 0xFFFFFFFF",
            [](CChange& m) {
                m.set_nationalflag(-1);
                m.set_customheadicon(0xFFFFFFFFu);
            },
            "40 01 48 FF FF FF FF 0F"),
        encoded<SHeadIconList>(
            "HeadIcon ValidTime -1 (zigzag)",
            [](SHeadIconList& m) {
                auto* i = m.add_icon();
                i->set_iconid(500);
                i->set_validtime(-1);
            },
            "0A 05 08 F4 03 10 01"),
        encoded<SSyncOpenFightLevel>(
            "SSyncOpenFightLevel unpacked",
            [](SSyncOpenFightLevel& m) {
                m.add_fightlevel(1);
                m.add_fightlevel(21);
            },
            "08 01 08 15"),
        encoded<UserInfo>(
            "UserInfo NationalFlag -1 and GuildId -1",
            [](UserInfo& m) {
                fillUserCore(m);
                m.set_nationalflag(-1);
                m.set_guildid(-1);
            },
            std::string(kUserInfoCore) + " 98 01 01 A0 01 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CSyncGeographyCoorInfo>(
            "GeographyCoor doubles",
            [](CSyncGeographyCoorInfo& m) {
                m.mutable_geocoor()->set_longitude(1.5);
                m.mutable_geocoor()->set_latitude(0);
            },
            "0A 12 09 00 00 00 00 00 00 F8 3F 11 00 00 00 00 00 00 00 00"),
        encoded<AchieveInfo>(
            "AchieveInfo with only the score", [](AchieveInfo& m) { m.set_achievescore(5); }, "10 05"),
        encoded<CUpdateGuideStep>(
            "CUpdateGuideStep of the pet egg guide",
            [](CUpdateGuideStep& m) {
                m.set_step(1);
                m.set_type(CUpdateGuideStep::PET_EGG);
                m.set_guideversion(3);
            },
            "08 01 10 07 18 03"),
        encoded<CPetWeaponLevelUP>(
            "CPetWeaponLevelUP", [](auto&) {}, ""),
    });
}

TEST(CommonProto, EnumFieldsStartAtTheirFirstValue) {
    EXPECT_EQ(UserInfo().titletype(), RoleTitleType_1);
    EXPECT_EQ(CGetShareCode().sharetype(), SHARE_TYPE_100);
    EXPECT_FALSE(CGetShareCode().IsInitialized());
    EXPECT_EQ(CQQBlueTakeReward().rewardtype(), QQRewardFlag_0);
    EXPECT_EQ(SOptExecuteResult().tiptype(), SOptExecuteResult::TIPS);
    EXPECT_EQ(CUpdateGuideStep().type(), CUpdateGuideStep::NORMAL);
}

TEST(CommonProto, AcceptsPackedRepeatedInts) {
    expectDecodings({
        {"SSyncOpenFightLevel packed", &SSyncOpenFightLevel::default_instance(), "0A 02 01 15",
         "08 01 08 15"},
        {"EnhanceInfo.Enhance.AttachUid packed", &EnhanceInfo::default_instance(),
         "1A 0A 08 01 10 02 22 02 05 06 28 00", "1A 0A 08 01 10 02 20 05 20 06 28 00"},
    });
}

TEST(CommonProto, RejectsMissingRequiredFieldsAndInvalidRequiredEnums) {
    expectRejected({
        {"UserInfo without Signature", &UserInfo::default_instance(), "0A 00 12 00 18 00 28 00"},
        {"SSynRoleInfo embedding that UserInfo", &SSynRoleInfo::default_instance(),
         "0A 08 0A 00 12 00 18 00 28 00"},
        {"GeoCoor without Latitude", &UserInfo::default_instance(),
         std::string(kUserInfoCore) + " 4A 09 09 00 00 00 00 00 00 00 00"},
        {"PicInfos element with Status 5", &UserInfo::default_instance(),
         std::string(kUserInfoCore) + " BA 01 04 08 01 10 05"},
        {"ShareDate with ShareType 103", &SSyncShareDate::default_instance(),
         "0A 08 08 67 10 00 18 00 20 00"},
        {"MapFightInfo without BattleInfo", &MapFightInfo::default_instance(), "08 01"},
        {"SStartCLock with Type 4", &SStartCLock::default_instance(), "08 04"},
        {"zero tag inside the body", &SChange::default_instance(), "08 01 00"},
    });
    expectDecodings({
        {"ShareDate with ShareType 100", &SSyncShareDate::default_instance(), "0A 08 08 64 10 00 18 00 20 00",
         "0A 08 08 64 10 00 18 00 20 00"},
        {"MapFightInfo with an empty BattleInfo", &MapFightInfo::default_instance(), "08 01 1A 00",
         "08 01 1A 00"},
        {"UserInfo with only its required fields", &UserInfo::default_instance(), kUserInfoCore,
         kUserInfoCore},
    });
}

TEST(CommonProto, UnknownFieldsAndInvalidEnumsGoAfterTheKnownFields) {
    expectDecodings({
        {"UserInfo TitleType 2", &UserInfo::default_instance(), std::string("D8 01 02 ") + kUserInfoCore,
         std::string(kUserInfoCore) + " D8 01 02"},
        {"UserInfo field 16", &UserInfo::default_instance(), std::string("80 01 05 ") + kUserInfoCore,
         std::string(kUserInfoCore) + " 80 01 05"},
        {"SPetWeaponAddPet field 1", &SPetWeaponAddPet::default_instance(), "08 01 10 02 18 03",
         "10 02 18 03 08 01"},
    });
    const auto user = parsed<UserInfo>(std::string(kUserInfoCore) + " D8 01 02");
    EXPECT_FALSE(user.has_titletype());
    EXPECT_EQ(user.titletype(), RoleTitleType_1);
    const auto result = parsed<SOptExecuteResult>("08 00 18 04");
    EXPECT_FALSE(result.has_tiptype());
}

}  // namespace commonprototest
