/*
 * Checks how the room messages are written and read, from matchmaking, groups and stakes to
 * spectating and room lists. Three tests go from setters to hex; the rest go from hex to a
 * re-encoded body, a rejected parse or single field values, apart from one that reads defaults off
 * fresh messages. The cases concentrate on places where a schema change would alter bytes
 * unnoticed: signed number encodings, two-byte tags, fields set to their default, closed enums and
 * required fields in nested messages. One table holds complete versions of bodies that another
 * table rejects, so those two need to be edited together.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "room/room.pb.h"

namespace roomprototest {

using namespace pto::room;
using namespace ptotest;

TEST(RoomProto, MatchmakingAndGroupRequestsEncodeTheListedBytes) {
    expectEncodings({
        encoded<CMatchUp>(
            "CMatchUp rejoin with match version 1.2",
            [](CMatchUp& m) {
                // Version is a string, so its length byte 04 is followed by the characters of 1.2a
                // as 31 2E 32 61.
                m.set_reconnect(true);
                m.set_version("1.2a");
            },
            "08 01 12 04 31 2E 32 61"),
        encoded<CMatchUp>(
            "CMatchUp PvE form writes Reconnect false because it is set",
            [](CMatchUp& m) {
                // Reconnect false is written as 08 00 since it was set; leaving out this call
                // would drop both bytes.
                m.set_reconnect(false);
                m.set_version("a");
                // The two mutable_ calls create the nested messages on the way. 490223 is EF F5 1D
                // (111 + 117 * 128 + 29 * 16384), which makes the inner message 4 bytes long and
                // the outer one 6.
                m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(490223);
                m.set_awardmagnification(1);
            },
            "08 00 12 01 61 1A 06 0A 04 08 EF F5 1D 28 01"),
        encoded<CMatchCancel>(
            "CMatchCancel is empty", [](CMatchCancel&) {}, ""),
        encoded<CGroupUpdate>(
            "CGroupUpdate(5, map -1 widened)",
            [](CGroupUpdate& m) {
                m.set_groupid(5);
                // The field is unsigned, so the -1 is widened before the call. The result is the
                // same ten bytes a signed 64-bit -1 would give.
                m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(-1)));
            },
            "08 05 10 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CQuitGroup>(
            "CQuitGroup leaving", [](CQuitGroup&) {}, ""),
        encoded<CQuitGroup>(
            "CQuitGroup removing abc", [](CQuitGroup& m) { m.set_userid("abc"); }, "0A 03 61 62 63"),
        encoded<COpenMic>(
            "COpenMic", [](COpenMic&) {}, ""),
        encoded<CGroupMatchUp>(
            "CGroupMatchUp", [](CGroupMatchUp&) {}, ""),
        encoded<CGroupAnswer>(
            "CGroupAnswer refuse", [](CGroupAnswer& m) { m.set_accept(false); }, "08 00"),
        encoded<CGroupAnswer>(
            "CGroupAnswer accept", [](CGroupAnswer& m) { m.set_accept(true); }, "08 01"),
        encoded<CGroupInvite>(
            "CGroupInvite: NationalFlag -1 zigzag, GroupId -1 in ten bytes, QqUserInfo two-byte tag",
            [](CGroupInvite& m) {
                m.set_userid("u");
                // Compare this with the next setter: the same -1 takes ten bytes as a plain signed
                // varint and one byte as zigzag. Changing either field's type in the schema would
                // change what a peer reads.
                m.set_groupid(-1);
                m.set_nationalflag(-1);
                // Calling mutable_ is enough to mark the message as present, so it is written with
                // length 0. Field 50 gives the tag 50 * 8 + 2 = 402, written 92 03.
                m.mutable_qquserinfo();
            },
            "0A 01 75 10 FF FF FF FF FF FF FF FF FF 01 30 01 92 03 00"),
        encoded<SGroupInvite>(
            "SGroupInvite NationalFlag -1 after tag 38",
            [](SGroupInvite& m) {
                m.set_inviterid("a");
                m.set_inviteeid("b");
                m.set_invitername("c");
                m.set_groupid(1);
                m.set_headicon(2);
                // NationalFlag is field 7 here (tag 38) but field 6 in CGroupInvite (tag 30). The
                // numbers belong to each message and cannot be carried over from one to the other.
                m.set_nationalflag(-1);
            },
            "0A 01 61 12 01 62 1A 01 63 20 01 30 02 38 01"),
        encoded<CGroupUp>(
            "CGroupUp with a voice manager without engine: -1 regions in five bytes",
            [](CGroupUp& m) {
                m.set_version("a");
                auto* ym = m.mutable_ymtalkserverinfo();
                // 4294967295 is 32 one bits, which fit in five bytes, FF FF FF FF 0F. As a
                // negative signed value it would take ten, and the length 0E of the nested message
                // would no longer hold.
                ym->set_serverregion(4294967295u);
                // The empty name is set on purpose: it adds 12 00, two of the 14 bytes in the
                // nested message.
                ym->set_regionname("");
                ym->set_serverzone(4294967295u);
                m.set_openmic(false);
            },
            "0A 01 61 22 0E 08 FF FF FF FF 0F 12 00 18 FF FF FF FF 0F 28 00"),
    });
}

TEST(RoomProto, BetPositionAndStarCardMessagesEncodeTheListedBytes) {
    expectEncodings({
        encoded<CChangePos>(
            "CChangePos 3", [](CChangePos& m) { m.set_pos(3); }, "08 03"),
        encoded<CChangePosAnswer>(
            "CChangePosAnswer accept abc",
            [](CChangePosAnswer& m) {
                m.set_accept(true);
                // Holds the id of the player who asked for the change, sent back together with the
                // answer as field 2.
                m.set_changesrcid("abc");
            },
            "08 01 12 03 61 62 63"),
        encoded<CSetBetItem>(
            "solo 1v1 stake",
            [](CSetBetItem& m) {
                // 20110 needs three bytes, 8E 9D 01: 14 + 29 * 128 + 1 * 16384.
                m.set_betitemid(20110);
                m.set_betitemnum(5);
            },
            "08 8E 9D 01 10 05"),
        encoded<SChangePos>(
            "SChangePos field 50",
            [](SChangePos& m) {
                m.set_changesrcid("a");
                m.set_changesrcname("b");
                m.set_changesrcheadicon(1);
                // Presence alone is under test: the empty message shows up as 92 03 00 after the
                // three ordinary fields.
                m.mutable_changeqquserinfo();
            },
            "0A 01 61 12 01 62 18 01 92 03 00"),
        encoded<CSelProtectStarCard>(
            "CSelProtectStarCard off, set", [](CSelProtectStarCard& m) { m.set_usestarcard(false); },
            "08 00"),
        encoded<CSelProtectStarCard>(
            "CSelProtectStarCard nothing set", [](CSelProtectStarCard&) {}, ""),
        encoded<CUseProtectStarCard>(
            "CUseProtectStarCard with gems",
            [](CUseProtectStarCard& m) {
                // The neighbouring rows show the difference between off and unset:
                // CSelProtectStarCard writes 08 00 when false is set and nothing when no setter is
                // called. In this message MatchId is required, so a body with UseGem alone is
                // rejected further down.
                m.set_usegem(true);
                m.set_matchid(300);
            },
            "08 01 10 AC 02"),
        encoded<SUseProtectStarCard>(
            "SUseProtectStarCard negative OldProPoint", [](SUseProtectStarCard& m) { m.set_oldpropoint(-1); },
            "18 FF FF FF FF FF FF FF FF FF 01"),
        encoded<TeamEndInfo>(
            "TeamEndInfo camp 2, no members", [](TeamEndInfo& m) { m.set_camp(2); }, "08 02"),
    });
}

TEST(RoomProto, SpectatingAndRoomListMessagesEncodeTheListedBytes) {
    expectEncodings({
        encoded<SMatchObservePlayerLeave>(
            "leave uses field 2", [](SMatchObservePlayerLeave& m) { m.set_obuserid("abc"); },
            "12 03 61 62 63"),
        encoded<CMatchObservePraise>(
            "CMatchObservePraise", [](CMatchObservePraise&) {}, ""),
        encoded<CMatchObserveOver>(
            "CMatchObserveOver",
            [](CMatchObserveOver& m) {
                m.set_matchid(1000);
                // IsObEnd has tag 18, field 3. Field 2 is skipped in the bytes because nothing
                // here sets it.
                m.set_isobend(true);
            },
            "08 E8 07 18 01"),
        encoded<OBPlayerInfo>(
            "OBPlayerInfo NationalFlag -3 and QqUserInfo",
            [](OBPlayerInfo& m) {
                m.set_userid("u");
                // The zeros must be set even though they equal the defaults. Status, for one, is
                // required, and a watched player without it makes the surrounding message fail to
                // parse.
                m.set_sex(0);
                m.set_headicon(0);
                m.set_nickname("n");
                m.set_status(0);
                // Zigzag maps a negative n to -2n - 1, so -3 is written as 5. The tag 68 is field
                // 13.
                m.set_nationalflag(-3);
                m.mutable_qquserinfo();
            },
            "0A 01 75 10 00 18 00 22 01 6E 28 00 68 05 92 03 00"),
        encoded<CMatchObListRequire>(
            "list 1", [](CMatchObListRequire& m) { m.set_listtype(EOBLISTTYPE_1); }, "08 01"),
        encoded<CMatchObListRequire>(
            "list 0 set", [](CMatchObListRequire& m) { m.set_listtype(EOBLISTTYPE_0); }, "08 00"),
        encoded<OBHeroInfo>(
            "OBHeroInfo",
            [](OBHeroInfo& m) {
                m.set_heroid(101);
                m.set_herostar(12);
            },
            "08 65 10 0C"),
        encoded<SMatchObListResponse_OBInfo>(
            "OBInfo sint32 fields and unpacked pet ids",
            [](SMatchObListResponse_OBInfo& m) {
                auto* p = m.mutable_playerinfo();
                p->set_userid("u");
                p->set_sex(1);
                p->set_headicon(2);
                p->set_nickname("n");
                p->set_status(3);
                // MapLevel and ObNumber are both zigzag encoded: -1 becomes 1 and 3 becomes 6. The
                // 18 06 in the bytes is therefore the number 3, not 6.
                m.set_maplevel(-1);
                m.set_obnumber(3);
                m.add_usepetid(5);
                // 300 is AC 02 (44 + 2 * 128). Each id carries its own tag 30, giving 30 05 30 AC
                // 02.
                m.add_usepetid(300);
            },
            "0A 0C 0A 01 75 10 01 18 02 22 01 6E 28 03 10 01 18 06 30 05 30 AC 02"),
        encoded<CObRoomDestoryNotice>(
            "destroy 300", [](CObRoomDestoryNotice& m) { m.set_matchid(300); }, "08 AC 02"),
        encoded<CObRoomCreateNotice>(
            "create 42 abc",
            [](CObRoomCreateNotice& m) {
                m.set_matchid(42);
                m.set_framename("abc");
            },
            "08 2A 12 03 61 62 63"),
        encoded<CObRoomEnter>(
            "enter 42 abc, same bytes",
            [](CObRoomEnter& m) {
                // These bytes equal those of CObRoomCreateNotice above. The encoding carries no
                // message type, so a receiver must learn from elsewhere which of the two it has
                // been sent.
                m.set_matchid(42);
                m.set_framename("abc");
            },
            "08 2A 12 03 61 62 63"),
        encoded<CObRoomInfoResponse>(
            "RetCode -1", [](CObRoomInfoResponse& m) { m.set_retcode(-1); },
            "08 FF FF FF FF FF FF FF FF FF 01"),
        encoded<CObRoomInfoResponse>(
            "MatchId 42", [](CObRoomInfoResponse& m) { m.set_matchid(42); }, "10 2A"),
        encoded<CRoomList>(
            "room list page 1 of everything",
            [](CRoomList& m) {
                // RoomListType_1 is also the default, yet 08 01 is written because the field was
                // set. The friends row below leaves it unset and has no such bytes.
                m.set_type(RoomListType_1);
                m.set_mapstyle(15);
                m.set_teamcombine(7);
                m.set_official(3);
                m.set_page(1);
                m.set_ingameroom(true);
            },
            "08 01 18 0F 20 07 28 03 30 01 38 01"),
        encoded<CRoomList>(
            "room list friends",
            [](CRoomList& m) {
                m.add_friends("abc");
                // A repeated string has no packed form, so the tag 42 and a length precede each
                // name.
                m.add_friends("de");
            },
            "42 03 61 62 63 42 02 64 65"),
        encoded<SRoomList>(
            "SRoomList page and total",
            [](SRoomList& m) {
                m.set_page(2);
                m.set_allroomnum(9);
            },
            "30 02 48 09"),
        encoded<_RoomInfo>(
            "_RoomInfo with a two-byte tag for Official",
            [](_RoomInfo& m) {
                m.set_title("abc");
                m.set_curnum(3);
                m.set_maxnum(8);
                m.set_passwd(true);
                // Official is field 16, so its tag is the two bytes 80 01. Fields 1 to 15 fit in
                // one byte, as tag 48 for field 9 does.
                m.set_official(2);
            },
            "22 03 61 62 63 38 03 40 08 48 01 80 01 02"),
        encoded<_RoomInfo>(
            "_RoomInfo Mark -1 set", [](_RoomInfo& m) { m.set_mark(RoomMark_MINUS_1); },
            "08 FF FF FF FF FF FF FF FF FF 01"),
        encoded<SRoomNum>(
            "SRoomNum",
            [](SRoomNum& m) {
                // 123456789 is 95 9A EF 3A: 21 + 26 * 128 + 111 * 16384 + 58 * 2097152.
                m.set_mapid(123456789);
                m.set_roomnum(3);
            },
            "08 95 9A EF 3A 10 03"),
        encoded<CChangeRoom>(
            "CChangeRoom no password", [](CChangeRoom&) {}, ""),
        encoded<CChangeRoom>(
            "CChangeRoom four digits", [](CChangeRoom& m) { m.set_passwd("1234"); }, "0A 04 31 32 33 34"),
        encoded<PlayerResultInfo>(
            "PlayerResultInfo with only UserId", [](PlayerResultInfo& m) { m.set_userid("abc"); },
            "0A 03 61 62 63"),
        encoded<DefineMapInfo>(
            "DefineMapInfo empty", [](DefineMapInfo&) {}, ""),
        encoded<SSPrintMatchInfo>(
            "SSPrintMatchInfo empty", [](SSPrintMatchInfo&) {}, ""),
    });
}

// These defaults matter to readers of partial messages: a getter returns them when nothing was
// sent. A fresh SErrorCode reads EERRORCODE_0 in the same way, although a body without the code is
// rejected.
TEST(RoomProto, DefaultsTheSchemaNames) {
    EXPECT_EQ(_RoomInfo().mark(), RoomMark_MINUS_1);
    EXPECT_EQ(CRoomList().type(), RoomListType_1);
    EXPECT_EQ(MemberInfo().aitype(), AIType_1);
    EXPECT_EQ(SErrorCode().errorcode(), EERRORCODE_0);

    SUseProtectStarCard card;
    // The default is true, so an absent field means on. A sender that wants it off has to set
    // false explicitly.
    EXPECT_TRUE(card.useprotectstarcard());
    EXPECT_EQ(card.SerializeAsString(), "");
    // Moving the value off its default first gives Clear something to undo. Without this step the
    // two checks after it would hold even if Clear did nothing.
    card.set_useprotectstarcard(false);
    card.Clear();
    EXPECT_TRUE(card.useprotectstarcard());
    EXPECT_FALSE(card.has_useprotectstarcard());
}

TEST(RoomProto, InvalidEnumValuesStayOutOfTheirFields) {
    // A number the enum does not list is kept in the unknown fields and written back, so a row
    // with equal input and output does not prove that the field was set. The has_ checks after the
    // table settle that for MemberInfo.
    expectDecodings({
        {"MemberInfo AiType 0 goes to the unknown bytes", &MemberInfo::default_instance(), "48 00", "48 00"},
        {"CMatchObListRequire ListType 2", &CMatchObListRequire::default_instance(), "08 02", "08 02"},
        {"CRoomList Type 5", &CRoomList::default_instance(), "08 05", "08 05"},
        {"a valid AI seat inside a match start", &SMatchStart::default_instance(),
         "08 00 10 00 1A 0D 0A 01 31 10 01 18 01 5A 04 08 01 10 02",
         "08 00 10 00 1A 0D 0A 01 31 10 01 18 01 5A 04 08 01 10 02"},
    });
    const auto member = parsed<MemberInfo>("48 00");
    EXPECT_FALSE(member.has_aitype());
    EXPECT_EQ(member.aitype(), AIType_1);

    // -2 is sent as FE, eight FF bytes and 01. It is no RoomMark value, so the getter falls back
    // to -1 and only has_mark() shows that nothing was stored.
    const auto room = parsed<_RoomInfo>("08 FE FF FF FF FF FF FF FF FF 01");  // Mark -2
    EXPECT_FALSE(room.has_mark());
    EXPECT_EQ(room.mark(), RoomMark_MINUS_1);
    // Differs from the previous body in the first value byte alone. It shows that a ten-byte enum
    // is read correctly and that the number itself decides whether the field is set.
    const auto valid = parsed<_RoomInfo>("08 FF FF FF FF FF FF FF FF FF 01");  // Mark -1
    EXPECT_TRUE(valid.has_mark());

    // Zero gets no special treatment: the enum has no 0, so the field stays unset and would read
    // as RoomListType_1.
    EXPECT_FALSE(parsed<CRoomList>("08 00").has_type());
}

TEST(RoomProto, RepeatedScalarsAcceptPackedInputAndWriteUnpacked) {
    // For high field numbers the packed and unpacked tags differ only in the low bits of the first
    // byte: PveRushLevel, field 34, arrives as 92 02 (274) and leaves as 90 02 (272). The lengths
    // count bytes, not elements: 32 03 05 AC 02 holds two pet ids in three bytes.
    expectDecodings({
        {"OBInfo UsePetId packed", &SMatchObListResponse_OBInfo::default_instance(),
         "0A 0C 0A 01 75 10 01 18 02 22 01 6E 28 03 32 03 05 AC 02",
         "0A 0C 0A 01 75 10 01 18 02 22 01 6E 28 03 30 05 30 AC 02"},
        {"SystemMapInfo AiList packed", &SystemMapInfo::default_instance(), "08 01 2A 02 03 04",
         "08 01 28 03 28 04"},
        {"MemberInfo PveRushLevel packed", &MemberInfo::default_instance(), "92 02 02 01 02",
         "90 02 01 90 02 02"},
        {"PlayerResultInfo SelectedSkillId packed", &PlayerResultInfo::default_instance(),
         "0A 01 61 8A 01 02 07 08", "0A 01 61 88 01 07 88 01 08"},
        {"_RandomSkill lists packed", &_RandomSkill::default_instance(),
         "08 01 10 02 1A 02 0B 0C 22 01 01 28 03", "08 01 10 02 18 0B 18 0C 20 01 28 03"},
    });
}

// The rejected bodies below fail for the field they lack: with it they parse.
TEST(RoomProto, CompleteCounterpartsOfTheRejectedBodiesParse) {
    // Each body matches one in the rejected table. The complete hero has length 1D (29) and the
    // rejected one 14 (20); the nine bytes between them are the RandomSkill field, A2 01 06 and
    // its six bytes. Adding a required field to one of these messages breaks the rows here first,
    // and the rejected rows would then pass for the wrong reason.
    expectDecodings({
        {"SEnterBattle with a complete hero", &SEnterBattle::default_instance(),
         "08 01 10 01 18 00 20 5A 40 00 52 1D 08 01 12 00 18 00 20 00 90 01 00 9A 01 00 A2 01 06 08 01 10 01 "
         "28 00 A8 "
         "01 00 B0 01 00",
         "08 01 10 01 18 00 20 5A 40 00 52 1D 08 01 12 00 18 00 20 00 90 01 00 9A 01 00 A2 01 06 08 01 10 01 "
         "28 00 A8 "
         "01 00 B0 01 00"},
        {"SMatchObserveStart with a complete watched player", &SMatchObserveStart::default_instance(),
         "08 01 3A 0C 0A 01 75 10 00 18 00 22 01 6E 28 00",
         "08 01 3A 0C 0A 01 75 10 00 18 00 22 01 6E 28 00"},
        {"SSPlayerResult complete", &SSPlayerResult::default_instance(),
         "0A 03 0A 01 61 10 01 1A 01 62 20 02", "0A 03 0A 01 61 10 01 1A 01 62 20 02"},
        {"CTeamAddAI AiType 2", &CTeamAddAI::default_instance(), "08 01 10 02 18 01", "08 01 10 02 18 01"},
    });
}

TEST(RoomProto, IncompleteOrMalformedBodiesFailToParse) {
    // Most rows leave out one required field, often inside a nested message, since one incomplete
    // child fails the whole parse. An AI seat of AiType 0 or 4 fails for the same reason: the
    // invalid number leaves a required field unset, whereas MemberInfo accepts it in an optional
    // one. The last two are broken at byte level: a string that claims 5 bytes with 2 left, and a
    // varint still running after its tenth byte.
    expectRejected({
        {"SErrorCode code 41", &SErrorCode::default_instance(), "08 29"},
        {"SErrorCode without code", &SErrorCode::default_instance(), "10 05"},
        {"CMatchUp without Version", &CMatchUp::default_instance(), "08 01"},
        {"CMatchUp whose SystemMapInfo lacks MapId", &CMatchUp::default_instance(), "12 01 61 1A 02 0A 00"},
        {"CMatchUp whose workshop map lacks its id", &CMatchUp::default_instance(),
         "12 01 61 1A 04 12 02 10 01"},
        {"SMatchStart without MatchInfo", &SMatchStart::default_instance(), "08 00 10 00"},
        {"SMatchStart whose MatchInfo lacks Matchid", &SMatchStart::default_instance(),
         "08 00 10 00 1A 05 0A 01 31 10 01"},
        {"SMatchStart with an AI seat of AiType 0", &SMatchStart::default_instance(),
         "08 00 10 00 1A 0D 0A 01 31 10 01 18 01 5A 04 08 01 10 00"},
        {"SMatchStart with an AI seat of AiType 4", &SMatchStart::default_instance(),
         "08 00 10 00 1A 0D 0A 01 31 10 01 18 01 5A 04 08 01 10 04"},
        {"SEnterBattle empty", &SEnterBattle::default_instance(), ""},
        {"SEnterBattle with a hero lacking RandomSkill", &SEnterBattle::default_instance(),
         "08 01 10 01 18 00 20 5A 40 00 52 14 08 01 12 00 18 00 20 00 90 01 00 9A 01 00 A8 01 00 B0 01 00"},
        {"SGroupInvite without HeadIcon", &SGroupInvite::default_instance(),
         "0A 01 61 12 01 62 1A 01 63 20 01"},
        {"SGroupReject without content", &SGroupReject::default_instance(), "08 01"},
        {"CTeamAddAI AiType 0", &CTeamAddAI::default_instance(), "08 01 10 00 18 01"},
        {"CUseProtectStarCard without MatchId", &CUseProtectStarCard::default_instance(), "08 01"},
        {"TeamEndInfo member without UserId", &TeamEndInfo::default_instance(), "08 02 12 02 10 01"},
        {"SMatchObserveStart whose watched player lacks Status", &SMatchObserveStart::default_instance(),
         "08 01 3A 0A 0A 01 75 10 00 18 00 22 01 6E"},
        {"OBInfo without PlayerInfo in a response", &SMatchObListResponse::default_instance(), "0A 02 10 01"},
        {"CObRoomEnter without FrameName", &CObRoomEnter::default_instance(), "08 2A"},
        {"SRoomNum without RoomNum", &SRoomNum::default_instance(), "08 01"},
        {"SSPlayerResult without RoomMemberCount", &SSPlayerResult::default_instance(),
         "0A 03 0A 01 61 10 01 1A 01 62"},
        {"PVELevelResult without Level", &PlayerResultInfo::default_instance(), "0A 01 61 FA 01 00"},
        {"truncated string", &CChangePosAnswer::default_instance(), "08 01 12 05 61 62"},
        {"malformed varint", &CChangePos::default_instance(), "08 FF FF FF FF FF FF FF FF FF FF 01"},
    });
}

TEST(RoomProto, UnknownFieldsSurviveAfterTheKnownOnes) {
    // Field 99 has the tag 98 06 (99 * 8 = 792) and moves behind Version. In the last row field 1
    // arrives a second time as length-delimited data; Pos is a single number, so that copy is kept
    // as unknown instead of being read as a packed list.
    expectDecodings({
        {"field 99 in CMatchUp", &CMatchUp::default_instance(), "98 06 07 12 01 61", "12 01 61 98 06 07"},
        {"bytes in SBattleGameOver", &SBattleGameOver::default_instance(), "0A 02 68 69", "0A 02 68 69"},
        {"declared number, other wire type", &CChangePos::default_instance(), "08 03 0A 01 00",
         "08 03 0A 01 00"},
    });
}

}  // namespace roomprototest
