/*
 * Pins the wire bytes of QQUserInfo, alone and embedded in a login message, and checks that
 * unusual input survives a parse.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "qquser/qquser.pb.h"
#include "user/user.pb.h"

namespace qquserprototest {

using namespace ptotest;
using pto::qquser::QQUserInfo;

TEST(QquserProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<QQUserInfo>(
            "QQUserInfo, all four fields",
            [](QQUserInfo& m) {
                m.set_blueflag(3);
                // A negative int32 is sign-extended to 64 bits before varint encoding, so -1 takes
                // ten bytes: nine FF and a final 01.
                m.set_bluelevel(-1);
                m.set_nickname("q");
                m.set_figureurl("u");
            },
            "08 03 10 FF FF FF FF FF FF FF FF FF 01 1A 01 71 22 01 75"),
        encoded<pto::user::CLogin>(
            "embedded as CLogin field 50",
            [](pto::user::CLogin& m) {
                m.set_type(0);
                m.set_major(0);
                m.set_minor(0);
                m.set_micro(0);
                // Field 50 with length-delimited type gives the tag 50 * 8 + 2 = 402, written as
                // 92 03.
                m.mutable_blueinfo()->set_bluelevel(2);
            },
            "08 00 10 00 18 00 20 00 92 03 02 10 02"),
    });
}

TEST(QquserProto, BlueFlagIsAPlainIntegerAndUnknownFieldsSurvive) {
    // 3 is no QQBlueType value, yet the field is an int32 and keeps it.
    expectDecodings(
        {{"BlueFlag 3 and unknown field 5", &QQUserInfo::default_instance(), "28 01 08 03", "08 03 28 01"}});
    EXPECT_EQ(parsed<QQUserInfo>("08 03").blueflag(), 3);
    EXPECT_TRUE(QQUserInfo().IsInitialized());
}

}  // namespace qquserprototest
