/*
 * Holds the user messages to fixed wire bytes and to their rules for absent and invalid fields.
 * Encoding rows fill a message and list its bytes; rejection and decoding rows go the other way,
 * from hex to a message chosen by its default instance. The same kind of bad enum number appears
 * in both of the latter, because a required field and an optional one treat it differently.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "user/user.pb.h"

namespace userprototest {

using namespace pto::user;
using namespace ptotest;

namespace {

// These five fields make ten bytes, ending in 42 00 for the empty MobileInfo, which is written
// because it was set. The second 0A in the CLoginToLI row is this length, so a change here alters
// both login rows.
void fillLogin(CLogin& m) {
    m.set_type(2);
    m.set_major(1);
    m.set_minor(2);
    m.set_micro(3);
    m.set_mobileinfo("");
}

}  // namespace

TEST(UserProto, EncodesTheListedBytes) {
    expectEncodings({
        // No best match area known yet: -1 held by the client goes out as the uint32 4294967295.
        encoded<CLogin>(
            "CLogin without a best match area",
            [](CLogin& m) {
                fillLogin(m);
                // As a uint32 the value takes five varint bytes; a negative int32 would be
                // sign-extended to ten.
                m.set_bestmatcharea(static_cast<uint32_t>(-1));
            },
            "08 02 10 01 18 02 20 03 42 00 90 02 FF FF FF FF 0F"),
        encoded<CLoginToLI>(
            "CLoginToLI carries the login only", [](CLoginToLI& m) { fillLogin(*m.mutable_login()); },
            "0A 0A 08 02 10 01 18 02 20 03 42 00"),
        encoded<CReconn>(
            "CReconn as the client sends it",
            [](CReconn& m) {
                m.set_token("t");
                m.set_uid("u");
                m.set_logintype(2);
            },
            "0A 01 74 12 01 75 20 02"),
        encoded<CUpdateUserStatus>(
            "CUpdateUserStatus with AloneGame false written",
            [](CUpdateUserStatus& m) {
                m.set_guid("g");
                m.set_status(OnlineStatus_3);
                // The default is true, so false has to be on the wire: if it were left out, the
                // reader would get true.
                m.set_alonegame(false);
            },
            "0A 01 67 10 03 20 00"),
        encoded<CTurnOfficialUser>(
            "CTurnOfficialUser step 1 by phone",
            [](CTurnOfficialUser& m) {
                m.set_opttype(CTurnOfficialUser::TRUNAPPLY);
                m.set_accounttype(CTurnOfficialUser::PHONE);
                m.set_accountid("1");
            },
            "08 01 10 01 1A 01 31"),
        encoded<CSettingInfo>(
            "CSettingInfo HideSelf false", [](CSettingInfo& m) { m.set_hideself(false); }, "08 00"),
        encoded<SPlayAnniversaryFightReport>(
            "SPlayAnniversaryFightReport", [](auto&) {}, ""),
    });
}

TEST(UserProto, DefaultsOfUnsetFields) {
    CReconn reconn;
    EXPECT_EQ(reconn.switchlogic(), -1);
    EXPECT_TRUE(CLoginToLI().usetoken());
    EXPECT_TRUE(CUpdateUserStatus().alonegame());
    EXPECT_EQ(SLogin().st(), LoginStCode_1);
    EXPECT_EQ(SUnderAgeLogout().type(), UnderAgeLogoutType_1);
    EXPECT_EQ(SVerificationCode().resultcode(), SVerificationCode::REPEATEDR);
    EXPECT_EQ(QQUicFilterText().textscene(), QQTextSceneType_0);
}

TEST(UserProto, RejectsMissingRequiredFieldsAndInvalidRequiredEnums) {
    // An enum number outside the declared values, such as 25 (hex 19), leaves the required field
    // unset, so the parse fails as if it were absent. A required field missing from a nested
    // message fails the outer one too.
    expectRejected({
        {"SLoginFormLI without St", &SLoginFormLI::default_instance(), "12 01 75"},
        {"SLoginFormLI with St 25", &SLoginFormLI::default_instance(), "08 19"},
        {"SLogin with St 0", &SLogin::default_instance(), "08 00"},
        {"CLoginToLI whose CLogin lacks Micro", &CLoginToLI::default_instance(), "0A 06 08 02 10 01 18 02"},
        {"SQQUicFilterRequire without Cmd", &SQQUicFilterRequire::default_instance(), "20 01"},
        {"SQQBuyGoodsResponse without Param", &SQQBuyGoodsResponse::default_instance(), "28 01 32 00"},
        {"GUpdateUserStatus with Status 8", &GUpdateUserStatus::default_instance(), "0A 01 67 10 08"},
    });
}

TEST(UserProto, UnknownFieldsAndInvalidOptionalEnumsAreKept) {
    expectDecodings({
        // CQQRealNameRegisterRequire has no field 2.
        {"unknown field 2", &CQQRealNameRegisterRequire::default_instance(), "12 01 78 0A 01 67",
         "0A 01 67 12 01 78"},
        {"TextScene 9", &QQUicFilterText::default_instance(), "10 09 0A 01 61", "0A 01 61 10 09"},
        {"St 1 with BestMatchArea", &SLogin::default_instance(), "08 01 40 07", "08 01 40 07"},
    });
    // In an optional field the unlisted number 9 goes to the unknown fields and the parse
    // succeeds. The has-bit stays clear and the getter answers the default.
    const auto text = parsed<QQUicFilterText>("10 09");
    EXPECT_FALSE(text.has_textscene());
    EXPECT_EQ(text.textscene(), QQTextSceneType_0);
}

}  // namespace userprototest
