/*
 * Pins the wire form of the guild messages by comparing hex text with what the generated classes
 * write and read. Encoding rows give a label, a function that fills a message and the expected
 * bytes; decoding rows give a label, a default instance, input bytes and the bytes expected when
 * the parsed message is written again. Malformed bodies are listed separately and must be refused.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "guild/guild.pb.h"

namespace guildprototest {

using namespace pto::guild;
using namespace ptotest;

TEST(GuildProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CGuildInfoRequire>(
            "empty request", [](CGuildInfoRequire&) {}, ""),
        encoded<CGuildListRandRequire>(
            "random list as the client builds it", [](CGuildListRandRequire&) {}, ""),
        encoded<CCreateGuildRequire>(
            "creation with the approval switch untouched",
            [](CCreateGuildRequire& m) {
                // The nested record becomes field 2 with its length in front: 12 03, then 0A 01 67
                // for the one-letter name.
                m.mutable_baseinfo()->set_name("g");
                // Setting false still marks the field present, so 18 00 is written; leaving the
                // call out would drop those two bytes.
                m.set_issetapply(false);
            },
            "12 03 0A 01 67 18 00"),
        encoded<CGuildOperationRequire>(
            "join",
            [](CGuildOperationRequire& m) {
                m.set_optype(GuildOpType_2);
                m.set_guildid(7);
            },
            "08 02 10 07"),
        encoded<CGuildOperationRequire>(
            "accept an applicant",
            [](CGuildOperationRequire& m) {
                m.set_optype(GuildOpType_10);
                m.set_guildid(7);
                m.set_targetid("u");
            },
            "08 0A 10 07 1A 01 75"),
        encoded<PBGuildPlayerBaseInfo>(
            "zigzag flag and an empty QQ card",
            [](PBGuildPlayerBaseInfo& m) {
                // Zigzag maps -1 to 1, so the value fits in one byte (30 01) where a plain
                // negative varint needs ten.
                m.set_nationalflag(-1);
                // Calling the mutable accessor is enough to make the sub-record present. Its tag
                // 92 03 decodes to 402, which is field 50 with wire type 2, and the length is 0.
                m.mutable_qquserinfo();
            },
            "30 01 92 03 00"),
        encoded<PBGuildBaseInfo>(
            "Ground -1 in ten bytes", [](PBGuildBaseInfo& m) { m.set_ground(-1); },
            "18 FF FF FF FF FF FF FF FF FF 01"),
        encoded<PBGuildLevelInfo>(
            "TotalCount -1 zigzag", [](PBGuildLevelInfo& m) { m.set_totalcount(-1); }, "38 01"),
        encoded<PBGuildRefresh>(
            "refresh copy keeps RefType 0 and every user id",
            [](PBGuildRefresh& m) {
                m.set_reftype(0);
                m.add_resuserid("a");
                // Repeated strings keep empty entries in place: 1A 00 sits between "a" and "b", so
                // the count stays three.
                m.add_resuserid("");
                m.add_resuserid("b");
            },
            "08 00 1A 01 61 1A 00 1A 01 62"),
        encoded<PBGuildLogInfo>(
            "post detail with a negative post",
            [](PBGuildLogInfo& m) {
                m.set_logtype(GuildLogType_8);
                // The record is 0B, or 11, bytes long: one tag byte plus the ten-byte varint for
                // -1.
                m.mutable_post()->set_post(-1);
            },
            "18 08 4A 0B 08 FF FF FF FF FF FF FF FF FF 01"),
        encoded<PBGuildLogInfo>(
            "the other four detail records",
            [](PBGuildLogInfo& m) {
                m.mutable_addexp()->set_exp(1);
                m.mutable_levelup()->set_level(2);
                m.mutable_enhance()->set_enhanceid(3);
                m.mutable_upgrade()->set_heroid(4);
                // The second mutable_upgrade() call returns the same record, so both values share
                // one entry, 52 04 08 04 10 05.
                m.mutable_upgrade()->set_star(5);
            },
            "22 02 08 01 2A 02 08 02 32 02 08 03 52 04 08 04 10 05"),
        encoded<SGuildMemberListResponse>(
            "member list is field 2", [](SGuildMemberListResponse& m) { m.add_memberlist()->set_post(1); },
            "12 02 10 01"),
    });
}

// An enum number outside the declared set, or a known field number with another wire type, does
// not fail the parse. The bytes are kept aside and written back, while the field itself stays
// unset.
TEST(GuildProto, InvalidEnumValuesAndWrongWireTypesGoToTheUnknownBytes) {
    expectDecodings({
        {"LogType 10", &PBGuildLogInfo::default_instance(), "18 0A", "18 0A"},
        {"LogType length-delimited", &PBGuildLogInfo::default_instance(), "1A 01 05", "1A 01 05"},
        {"OpType 0", &CGuildOperationRequire::default_instance(), "08 00", "08 00"},
        {"OpType 13", &CGuildOperationRequire::default_instance(), "08 0D", "08 0D"},
        {"Status 8", &PBGuildPlayerBaseInfo::default_instance(), "28 08", "28 08"},
        {"Status 13 is valid", &PBGuildPlayerBaseInfo::default_instance(), "28 0D", "28 0D"},
    });
    const auto log = parsed<PBGuildLogInfo>("18 0A");
    EXPECT_FALSE(log.has_logtype());
    // An unset enum reads as its default, so only has_logtype() tells a refused 10 from a real
    // GuildLogType_1.
    EXPECT_EQ(log.logtype(), GuildLogType_1);
    EXPECT_FALSE(parsed<PBGuildLogInfo>("1A 01 05").has_logtype());
    const auto op = parsed<CGuildOperationRequire>("08 0D");
    EXPECT_FALSE(op.has_optype());
    EXPECT_EQ(op.optype(), GuildOpType_1);
    EXPECT_FALSE(parsed<PBGuildPlayerBaseInfo>("28 08").has_status());
    EXPECT_TRUE(parsed<PBGuildPlayerBaseInfo>("28 0D").has_status());

    EXPECT_TRUE(GuildRefreshType_IsValid(0));
    EXPECT_FALSE(GuildRefreshType_IsValid(3));
    EXPECT_TRUE(GuildRefreshType_IsValid(32));
    EXPECT_FALSE(GuildRefreshType_IsValid(-1));
}

// A packed list is accepted on input but written back with one tag per value: 0A 02 05 06 becomes
// 08 05 08 06. Unknown fields move behind the known ones.
TEST(GuildProto, PackedIdsAndUnknownFieldsRoundTrip) {
    expectDecodings({
        {"GuildId packed", &CGuildSelectRequire::default_instance(), "0A 02 05 06", "08 05 08 06"},
        {"unused field 6 of PBGuildInfo", &PBGuildInfo::default_instance(), "30 05 08 01", "08 01 30 05"},
        {"field 99 of a request", &CGuildSignRequire::default_instance(), "98 06 01", "98 06 01"},
    });
}

// These break the wire format itself: 0A 05 61 promises five bytes and holds one, a varint may
// take at most ten bytes, and 0F asks for the undefined wire type 7.
TEST(GuildProto, MalformedBodiesFailToParse) {
    expectRejected({
        {"truncated string", &PBGuildBaseInfo::default_instance(), "0A 05 61"},
        {"eleven-byte varint", &PBGuildBaseInfo::default_instance(), "18 FF FF FF FF FF FF FF FF FF FF 01"},
        {"wire type 7", &PBGuildBaseInfo::default_instance(), "0F 00"},
        {"sub-record longer than the body", &SGuildInfoResponse::default_instance(), "0A 05 08 01"},
    });
}

}  // namespace guildprototest
