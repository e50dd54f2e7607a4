// The battle and tunnel packages' wire bytes: every message built by its setters encodes
// to the expected bytes, sizes them the same, and parses back to the same encoding.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/battle.pb.h"
#include "tests/protocol/BattleTestUtil.h"
#include "tunnel/tunnel.pb.h"

namespace battlebytestest {

using namespace pto::battle;
using battletest::fromHex;
using battletest::normHex;
using battletest::toHex;

namespace {

// One row of the table. It holds a builder and not a finished message, so the test gets a fresh
// object whose cached size has not been touched.
struct EncodeCase {
    const char* name;
    // Returning the base type lets rows of unrelated message types share one vector.
    std::function<std::unique_ptr<pto::PositionalMessage>()> build;
    const char* hex;
    // Expected IsInitialized of the built message, and also the expected result of a full parse
    // unless the next field overrides it.
    bool complete;
    // Parsing sets every positional field, so a parsed copy may be complete where the
    // built message was not.
    int parsedComplete = -1;  // -1: as `complete`
};

// T has to be named by the caller, since it cannot be deduced from a generic lambda; it also
// decides what auto& means in the filler.
template <typename T>
std::function<std::unique_ptr<pto::PositionalMessage>()> make(std::function<void(T&)> fill) {
    // The filler is captured by copy because the returned function outlives this call. The
    // unique_ptr<T> is converted to the base pointer when std::function returns it.
    return [fill] {
        auto m = std::make_unique<T>();
        fill(*m);
        return m;
    };
}

// Yields a complete PlayerInfo. The icon is positional and goes out first without a tag, so (3,
// "ab", "7") gives 03 0A 02 61 62 12 01 37, eight bytes.
void fillPlayer(PlayerInfo* p, uint32_t icon, const char* nick, const char* account) {
    p->set_headicon(icon);
    p->set_nickname(nick);
    p->set_accountid(account);
}

// Appends one move, whose four bytes 12 01 B4 01 reappear in the frame rows. The leading 12 is the
// number 18 in hex, not a tag.
void fillMove(SFrameUpdate* f) {
    auto* mv = f->add_cmdmove();
    mv->set_number(18);
    mv->set_playerindex(1);
    // Directions are zigzag encoded: 90 becomes 180, written B4 01.
    mv->set_thumbnaildir(90);
}

const std::vector<EncodeCase>& encodeCases() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. Positional values come first in the bytes, with no tag to identify them; a
    // reader knows them by their order alone.
    static const std::vector<EncodeCase> cases = {
        // Positional prefix, tagged fields after it.
        {"UseSkill with aim", make<COperateMessage__UseSkill>([](auto& m) {
             m.set_number(300);
             m.set_skillindex(2);
             // The first two values are bare: 300 is AC 02 and the index is 02. The aim is a
             // tagged field, so it gets 18 before zigzag 9 for -5.
             m.set_thumbnaildir(-5);
         }),
         "AC 02 02 18 09", true},
        {"UseSkill without aim", make<COperateMessage__UseSkill>([](auto& m) {
             m.set_number(300);
             // Without an aim the message simply ends after the prefix and still counts as
             // complete.
             m.set_skillindex(2);
         }),
         "AC 02 02", true},
        {"UseSkill never set", make<COperateMessage__UseSkill>([](auto&) {}), "00 00", false, 1},
        {"ThumbnailMove -1", make<COperateMessage__ThumbnailMove>([](auto& m) {
             m.set_number(7);
             // In this message the direction is positional, so no tag 18 appears, unlike the
             // skill's aim.
             m.set_thumbnaildir(-1);
         }),
         "07 01", true},
        {"ThumbnailMove 90", make<COperateMessage__ThumbnailMove>([](auto& m) {
             m.set_number(7);
             m.set_thumbnaildir(90);
         }),
         "07 B4 01", true},
        {"Ping 300", make<Ping>([](auto& m) { m.set_timestamp(300); }), "AC 02", true},
        {"Ping wall clock", make<Ping>([](auto& m) { m.set_timestamp(1600000000000ull); }),
         "80 80 BA BB C8 2E", true},
        {"CBattleEnd", make<CBattleEnd>([](auto&) {}), "", true},
        // Operate message: embedded operations carry their own positional prefix.
        {"Operate with skill 300", make<COperateMessage>([](auto& m) {
             m.set_number(12);
             m.mutable_cmdskill()->set_number(300);
             // The embedded skill keeps its own untagged prefix. Tag 1A and length 03 frame the
             // bytes AC 02 02.
             m.mutable_cmdskill()->set_skillindex(2);
         }),
         "0C 1A 03 AC 02 02", true},
        {"Operate with skill 12", make<COperateMessage>([](auto& m) {
             m.set_number(12);
             // The inner number is written again even when it equals the outer one. At 12 it needs
             // one byte instead of two, so the length falls to 02.
             m.mutable_cmdskill()->set_number(12);
             m.mutable_cmdskill()->set_skillindex(2);
         }),
         "0C 1A 02 0C 02", true},
        {"Operate with pet change, two-byte tag", make<COperateMessage>([](auto& m) {
             m.set_number(200);
             m.mutable_cmdchangepet()->set_number(200);
             // Field 17 gives the tag 138, which needs two bytes, 8A 01; the following 03 is the
             // length.
             m.mutable_cmdchangepet()->set_petindex(1);
         }),
         "C8 01 8A 01 03 C8 01 01", true},
        {"Operate with an incomplete GM command", make<COperateMessage>([](auto& m) {
             m.set_number(12);
             // The command text is missing, which makes the outer message incomplete as well. It
             // still serializes, as 0C 22 01 02, so completeness must be checked separately.
             m.mutable_gmcommand()->set_number(2);
         }),
         "0C 22 01 02", false},
        // Frames, three levels deep.
        {"SFrameMessage run and frame", make<SFrameMessage>([](auto& m) {
             m.set_startframe(5);
             m.set_maxnumber(16);
             // An entry carries either a bare frame number, as here (08 03), or a full frame, as
             // in the next one (12 06 ...). Both sit under tag 1A in the order they were added.
             m.add_messages()->set_wframe(3);
             fillMove(m.add_messages()->mutable_cframe());
         }),
         "05 10 1A 02 08 03 1A 08 12 06 0A 04 12 01 B4 01", true},
        {"Batch of empty and full frame", make<SFrameUpdate_Impl>([](auto& m) {
             // An empty frame is not dropped; it stays in the list as 0A 00. Skipping it would
             // shift the position of the frames behind it.
             m.add_frames();
             fillMove(m.add_frames());
         }),
         "0A 00 0A 06 0A 04 12 01 B4 01", true},
        {"Batch of two empty frames", make<SFrameUpdate_Impl>([](auto& m) {
             m.add_frames();
             m.add_frames();
         }),
         "0A 00 0A 00", true},
        {"Frame with room end", make<SFrameUpdate>([](auto& m) {
             auto* e = m.add_cmdroomend();
             // Zero must be written in a positional slot. If it were left out, the player index 3
             // would be read as the number.
             e->set_number(0);
             e->set_playerindex(3);
         }),
         "62 02 00 03", true},
        {"Empty frame", make<SFrameUpdate>([](auto&) {}), "", true},
        // Connection messages.
        {"PlayerInfo, positional field 3 first",
         make<PlayerInfo>([](auto& m) { fillPlayer(&m, 3, "ab", "7"); }), "03 0A 02 61 62 12 01 37", true},
        {"CNetReset", make<CNetReset>([](auto& m) {
             // Booleans in the prefix take one byte, 01 or 00.
             m.set_isfirst(true);
             m.set_matchid(5);
             m.set_teamindex(1);
             // Tag 5A is field 11 with a length: 8 bytes, being 1 for the icon, 4 for the nickname
             // and 3 for the account.
             fillPlayer(m.mutable_playerinfo(), 3, "ab", "7");
         }),
         "01 05 01 5A 08 03 0A 02 61 62 12 01 37", true},
        {"CNetReset of a spectator", make<CNetReset>([](auto& m) {
             m.set_isfirst(false);
             m.set_matchid(5);
             // The cast wraps -1 to 4294967295, written as the five bytes FF FF FF FF 0F. Since
             // the field is unsigned, a reader gets that large number back and not -1.
             m.set_teamindex(static_cast<uint32_t>(-1));
             fillPlayer(m.mutable_playerinfo(), 3, "ab", "7");
             m.mutable_obplayerinfo()->set_framename("f1");
         }),
         "00 05 FF FF FF FF 0F 5A 08 03 0A 02 61 62 12 01 37 62 04 0A 02 66 31", true},
        {"CNetReset without PlayerInfo", make<CNetReset>([](auto& m) {
             m.set_isfirst(true);
             m.set_matchid(5);
             // The prefix is full, but the player info is required and absent, so the row expects
             // an incomplete message.
             m.set_teamindex(1);
         }),
         "01 05 01", false},
        {"CNetReconnect", make<CNetReconnect>([](auto& m) {
             m.set_matchid(300);
             m.set_accountid("7");
             m.set_frameip("h");
             // Only the match id is positional here. The rest is tagged with fields 2, 3 and 4,
             // and 7000 becomes D8 36.
             m.set_frameport(7000);
         }),
         "AC 02 12 01 37 1A 01 68 20 D8 36", true},
        {"CBattleTeamEnd", make<CBattleTeamEnd>([](auto& m) { m.set_camp(2); }), "02", true},
        {"CBattleTeamEnd with team info", make<CBattleTeamEnd>([](auto& m) {
             m.set_camp(2);
             // The team info is an opaque byte field: the two raw bytes are copied behind tag 12
             // and length 02 and are not interpreted.
             m.set_teaminfo(fromHex("08 02"));
         }),
         "02 12 02 08 02", true},
        // Movement and attack, client and server forms.
        {"Move client 89", make<COperateMessage__ThumbnailMove>([](auto& m) {
             m.set_number(4);
             // 89 is doubled to 178 by zigzag and written B2 01.
             m.set_thumbnaildir(89);
         }),
         "04 B2 01", true},
        {"Move server 89", make<SFrameUpdate__ThumbnailMove>([](auto& m) {
             m.set_number(4);
             // The server form inserts the player index between number and direction. Client and
             // server bytes are therefore not interchangeable: read as the client form, 04 01 B2
             // 01 would give a direction of -1 and leave bytes over.
             m.set_playerindex(1);
             m.set_thumbnaildir(89);
         }),
         "04 01 B2 01", true},
        {"Move client released", make<COperateMessage__ThumbnailMove>([](auto& m) {
             m.set_number(4);
             // The value -1 shrinks to the single byte 01, so the message is two bytes long.
             m.set_thumbnaildir(-1);
         }),
         "04 01", true},
        {"Skill client 9", make<COperateMessage__UseSkill>([](auto& m) {
             m.set_number(6);
             m.set_skillindex(9);
         }),
         "06 09", true},
        {"Skill server 9", make<SFrameUpdate__UseSkill>([](auto& m) {
             m.set_number(6);
             m.set_playerindex(1);
             // All three values are positional, so the client's 06 09 grows to 06 01 09.
             m.set_skillindex(9);
         }),
         "06 01 09", true},
        {"Skill client aim -1", make<COperateMessage__UseSkill>([](auto& m) {
             m.set_number(6);
             m.set_skillindex(4);
             // An aim of -1 is written as 18 01 and differs from an aim that was never set, which
             // writes nothing.
             m.set_thumbnaildir(-1);
         }),
         "06 04 18 01", true},
        {"Skill server aim -1, tag 20", make<SFrameUpdate__UseSkill>([](auto& m) {
             m.set_number(6);
             m.set_playerindex(1);
             m.set_skillindex(4);
             // The added player index moves the aim from field 3 to field 4, so its tag is 20 and
             // not 18.
             m.set_thumbnaildir(-1);
         }),
         "06 01 04 20 01", true},
        {"Skill client 130", make<COperateMessage__UseSkill>([](auto& m) {
             // 130 is the first kind of value here that spills past 127: 82 01 stands for 2 + 1 ×
             // 128.
             m.set_number(130);
             m.set_skillindex(10);
             m.set_thumbnaildir(1);
         }),
         "82 01 0A 18 02", true},
        {"Skill server 130", make<SFrameUpdate__UseSkill>([](auto& m) {
             m.set_number(130);
             // Player 0 is written as 00 to hold its place before the skill index.
             m.set_playerindex(0);
             m.set_skillindex(10);
             m.set_thumbnaildir(1);
         }),
         "82 01 00 0A 20 02", true},
        {"AddSkill client", make<COperateMessage__AddSkill>([](auto& m) {
             m.set_number(8);
             // The leading 08 is the number 8, not a tag for field 1, although the two look the
             // same in hex.
             m.set_skillid(2);
         }),
         "08 02", true},
        {"AddSkill server", make<SFrameUpdate__AddSkill>([](auto& m) {
             m.set_number(8);
             m.set_playerindex(3);
             m.set_skillid(2);
         }),
         "08 03 02", true},
        {"NormalAttack client", make<COperateMessage__NormalAttack>([](auto& m) { m.set_number(2); }), "02",
         true},
        {"NormalAttack server", make<SFrameUpdate__NormalAttack>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(3);
         }),
         "02 03", true},
        // Hero, revive, pet and leave.
        {"ChangePet client", make<COperateMessage__ChangePet>([](auto& m) {
             m.set_number(300);
             m.set_petindex(2);
         }),
         "AC 02 02", true},
        {"ChangePet server", make<SFrameUpdate__ChangePet>([](auto& m) {
             m.set_number(300);
             // The player index again goes between the number and the client's remaining value: AC
             // 02 02 becomes AC 02 03 02.
             m.set_playerindex(3);
             m.set_petindex(2);
         }),
         "AC 02 03 02", true},
        {"AddHero client 210000", make<COperateMessage__AddHero>([](auto& m) {
             m.set_number(2);
             // 210000 is 80 + 104 × 128 + 12 × 16384, hence D0 E8 0C.
             m.set_heroid(210000);
         }),
         "02 D0 E8 0C", true},
        {"AddHero client 3000000", make<COperateMessage__AddHero>([](auto& m) {
             m.set_number(4);
             // Values from 2097152 up need a fourth varint byte; 3000000 ends in 01 for that
             // reason.
             m.set_heroid(3000000);
         }),
         "04 C0 8D B7 01", true},
        {"SelectHero client", make<COperateMessage__SelectHero>([](auto& m) {
             m.set_number(6);
             // The selection id comes before the hero id. Swapping the two positions would still
             // parse, with the values exchanged, because nothing in the bytes names them.
             m.set_selectheroid(150);
             m.set_heroid(210000);
         }),
         "06 96 01 D0 E8 0C", true},
        {"Revive client", make<COperateMessage__Revive>([](auto& m) { m.set_number(8); }), "08", true},
        {"Revive server", make<SFrameUpdate__Revive>([](auto& m) {
             m.set_number(8);
             // The message is the two bare values; there is no tagged part.
             m.set_playerindex(3);
         }),
         "08 03", true},
        {"LeaveBattle client", make<COperateMessage__LeaveBattle>([](auto& m) { m.set_number(14); }), "0E",
         true},
        {"LeaveBattle server", make<SFrameUpdate__LeaveBattle>([](auto& m) {
             m.set_number(14);
             m.set_playerindex(5);
         }),
         "0E 05", true},
        {"SelectHero server, positional 1 2 3 6", make<SFrameUpdate__SelectHero>([](auto& m) {
             m.set_number(6);
             m.set_playerindex(2);
             m.set_heroselectid(150);
             // Positional fields need not have adjacent numbers. This is field 6, yet it is
             // written right after field 3 and before the tagged fields 4 and 5.
             m.set_teamindex(1);
             m.set_herolv(10);
             m.set_nickname("abc");
             m.add_choosepetid(7);
             // Repeated fields are never part of the prefix here: each pet id has its own tag 40
             // after the nickname.
             m.add_choosepetid(8);
         }),
         "06 02 96 01 01 20 0A 2A 03 61 62 63 40 07 40 08", true},
        {"AddHero server", make<SFrameUpdate__AddHero>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(1);
             m.set_heroid(3000000);
             m.set_teamindex(1);
             // Tag 72 is field 14, and its length 09 includes the icon's untagged byte.
             fillPlayer(m.mutable_playerinfo(), 5, "abc", "7");
         }),
         "02 01 C0 8D B7 01 01 72 09 05 0A 03 61 62 63 12 01 37", true},
        {"AddHero server with level", make<SFrameUpdate__AddHero>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(1);
             m.set_heroid(3000000);
             m.set_teamindex(1);
             // Level is field 12, so 60 03 lands before the player info. Tagged fields go out by
             // field number, whatever the order of the setter calls.
             m.set_herolv(3);
             fillPlayer(m.mutable_playerinfo(), 5, "abc", "7");
         }),
         "02 01 C0 8D B7 01 01 60 03 72 09 05 0A 03 61 62 63 12 01 37", true},
        {"AddHero server with stock enhance records", make<SFrameUpdate__AddHero>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(1);
             m.set_heroid(210000);
             m.set_teamindex(1);
             // The effect is wrapped twice: 42 07 for the enhance record and 0A 05 for the effect,
             // then 08 B4 01 and 10 64.
             auto* fx = m.add_enhance()->add_enhanceeffect();
             fx->set_effectid(180);
             fx->set_effectper(100);
             // Calling the mutable accessor is enough to make the submessage present. Nothing is
             // set in it, so it appears as 4A 00.
             m.mutable_chooseskill();
             fillPlayer(m.mutable_playerinfo(), 5, "abc", "7");
             // Field 50 has the tag 402, written 92 03, and being the highest number set it comes
             // last.
             m.mutable_qquserinfo()->set_blueflag(1);
         }),
         "02 01 D0 E8 0C 01 42 07 0A 05 08 B4 01 10 64 4A 00 72 09 05 0A 03 61 62 63 12 01 37 92 03 02 08 01",
         true},
        {"AddHero server with an incomplete enhance effect", make<SFrameUpdate__AddHero>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(1);
             m.set_heroid(210000);
             m.set_teamindex(1);
             // The effect lacks its effectper value. That gap is two levels down, but it makes the
             // whole message incomplete while the bytes are still produced.
             m.add_choosepet()->add_enhanceeffect()->set_effectid(180);
             fillPlayer(m.mutable_playerinfo(), 5, "abc", "7");
         }),
         "02 01 D0 E8 0C 01 52 05 0A 03 08 B4 01 72 09 05 0A 03 61 62 63 12 01 37", false},
        // Frame control.
        {"FrameMessageACK", make<COperateMessage__FrameMessageACK>([](auto& m) {
             m.set_number(8);
             // Both values are positional, so AC 02 follows 08 directly.
             m.set_ackframe(300);
         }),
         "08 AC 02", true},
        {"ResetPurseFrame", make<COperateMessage__ResetPurseFrame>([](auto& m) {
             m.set_number(12);
             m.set_start(true);
         }),
         "0C 01", true},
        {"Sync", make<COperateMessage__Sync>([](auto& m) {
             m.set_number(10);
             // Frames are unsigned and not zigzag encoded: 180 gives B4 01, the same bytes that
             // mean 90 in a direction field. The bytes alone do not tell which was meant.
             m.set_frame(180);
             m.set_randomnum(1234);
             m.set_randomcallmark(77);
         }),
         "0A B4 01 D2 09 4D", true},
        {"SendFrequency high", make<COperateMessage__SendFrequency>([](auto& m) {
             m.set_number(2);
             // The rate is tagged (10 03) and required; the row that sets just the number expects
             // 02 and an incomplete message.
             m.set_esendfrequency(SendFrequencyEnum_3);
         }),
         "02 10 03", true},
        {"SendFrequency normal", make<COperateMessage__SendFrequency>([](auto& m) {
             m.set_number(2);
             m.set_esendfrequency(SendFrequencyEnum_1);
         }),
         "02 10 01", true},
        {"SendFrequency without rate", make<COperateMessage__SendFrequency>([](auto& m) { m.set_number(2); }),
         "02", false},
        // Chat, microphone, GM.
        {"Chat text", make<COperateMessage__BattleChat>([](auto& m) {
             m.set_number(4);
             // The camp is positional and precedes the chat text, although the text is field 2.
             m.set_camp(1);
             m.set_chatmsg("hi");
             m.set_chattype(ChatType_1);
         }),
         "04 01 12 02 68 69 20 01", true},
        {"Chat voice state with member id", make<COperateMessage__BattleChat>([](auto& m) {
             m.set_number(6);
             m.set_camp(2);
             // This is text, so -1 becomes the two characters 2D 31 and has nothing to do with
             // zigzag.
             m.set_chatmsg("-1");
             m.set_chattype(ChatType_3);
             // Four raw bytes, kept with their zeros; the length 04 in front makes embedded zeros
             // harmless.
             m.set_extramparm(fromHex("05 00 00 00"));
         }),
         "06 02 12 02 2D 31 20 03 32 04 05 00 00 00", true},
        {"Chat quick, server form", make<SFrameUpdate__BattleChat>([](auto& m) {
             m.set_number(8);
             m.set_playerindex(3);
             m.set_camp(1);
             m.set_chattype(ChatType_2);
             // No chat text is set and the message is still complete, so the text is optional in
             // the server form. The chat type is field 5 here (tag 28) but field 4 in the client
             // form (tag 20).
             m.set_fasttipstype(7);
         }),
         "08 03 01 28 02 30 07", true},
        {"GM client", make<COperateMessage__GMCommand>([](auto& m) {
             m.set_number(2);
             m.set_commandstring("-end");
         }),
         "02 12 04 2D 65 6E 64", true},
        {"GM server", make<SFrameUpdate__GMCommand>([](auto& m) {
             m.set_number(2);
             m.set_playerindex(1);
             // One more positional value moves the command from field 2 to field 3, so tag 12
             // becomes 1A.
             m.set_commandstring("-end");
         }),
         "02 01 1A 04 2D 65 6E 64", true},
        {"GM client without command", make<COperateMessage__GMCommand>([](auto& m) { m.set_number(2); }),
         "02", false},
        {"OpenMic client", make<COperateMessage__OpenMic>([](auto& m) { m.set_number(300); }), "AC 02", true},
        {"OpenMic server", make<SFrameUpdate__OpenMic>([](auto& m) {
             m.set_number(10);
             m.set_playerindex(2);
             // The server form adds player and camp to the prefix, while the client form is the
             // number alone.
             m.set_camp(1);
         }),
         "0A 02 01", true},
        // Server events.
        {"DisconnectEvent", make<SFrameUpdate__DisconnectEvent>([](auto& m) {
             m.set_number(0);
             m.set_playerindex(4);
             m.set_disconnect(true);
         }),
         "00 04 01", true},
        {"PrepareEnd", make<SFrameUpdate__PrepareEnd>([](auto& m) {
             m.set_number(0);
             m.set_playerindex(0);
             // Two positional zeros come first and then a tagged field, so the 18 is reached only
             // after both have been read.
             m.set_lastpreparetime(5);
         }),
         "00 00 18 05", true},
        {"RoomEnd", make<SFrameUpdate__RoomEnd>([](auto& m) {
             m.set_number(1);
             m.set_playerindex(0);
         }),
         "01 00", true},
        // Pacing and spectator frames.
        {"SServerFrame", make<SServerFrame>([](auto& m) { m.set_serverframe(1000); }), "E8 07", true},
        {"SSendFrequency", make<SSendFrequency>([](auto& m) { m.set_esendfrequency(SendFrequencyEnum_3); }),
         "08 03", true},
        {"SSendFrequency empty", make<SSendFrequency>([](auto&) {}), "", false},
        {"SSync", make<SSync>([](auto& m) {
             // 270 is 14 + 2 × 128, written 8E 02.
             m.set_frame(270);
             m.set_st(SSync::Status_1);
         }),
         "8E 02 10 01", true},
        {"CObFrameRequire 64-bit match id", make<CObFrameRequire>([](auto& m) {
             // The id is 2^33 + 5. Its five bytes 85 80 80 80 20 would lose the 2^33 part in a
             // 32-bit field.
             m.set_matchid(8589934597ull);
             // 90 is written as 5A, the same byte that serves as a tag in CNetReset; here its
             // position makes it a value.
             m.set_curframe(90);
             m.set_curindex(1);
         }),
         "85 80 80 80 20 5A 01", true},
        {"CObFrameResponse RetCode -1 in ten bytes", make<CObFrameResponse>([](auto& m) {
             m.set_matchid(7);
             // This signed field is not zigzag encoded. -1 is widened to 64 bits and takes ten
             // bytes, where a direction of -1 takes one.
             m.set_retcode(-1);
         }),
         "07 FF FF FF FF FF FF FF FF FF 01", true},
        {"CObFrameResponse with data", make<CObFrameResponse>([](auto& m) {
             m.set_matchid(7);
             m.set_retcode(0);
             m.set_framedata(fromHex("01 02"));
             // The size is a separate field filled by the caller; nothing in this row derives it
             // from the data.
             m.set_framedatasize(2);
             m.set_startframe(90);
             m.set_lastreply(1);
         }),
         "07 00 12 02 01 02 18 02 20 5A 28 01", true},
        // Tunnel.
        {"CTunnel", make<pto::proxy::CTunnel>([](auto& m) {
             // The target is set first but is a tagged field, so it is written after the port and
             // both pings.
             m.set_targetserver("ab");
             m.set_port(7000);
             m.set_directping(35);
             m.set_acceleratedping(200);
         }),
         "D8 36 23 C8 01 0A 02 61 62", true},
        {"CTunnel never set", make<pto::proxy::CTunnel>([](auto&) {}), "00 00 00", false},
        {"CTunnel largest port", make<pto::proxy::CTunnel>([](auto& m) { m.set_port(4294967295u); }),
         "FF FF FF FF 0F 00 00", false},
        {"STunnel", make<pto::proxy::STunnel>([](auto& m) {
             m.set_status(true);
             // Required although tagged: the row without it keeps the prefix byte 01 and is
             // incomplete.
             m.set_targetserver("ab");
         }),
         "01 0A 02 61 62", true},
        {"STunnel without target", make<pto::proxy::STunnel>([](auto& m) { m.set_status(true); }), "01",
         false},
    };
    return cases;
}

}  // namespace

TEST(BattleBytes, EncodesSizesAndParsesBack) {
    for (const auto& c : encodeCases()) {
        SCOPED_TRACE(c.name);
        auto m = c.build();
        // Setters do not compute a size, so the cached value is still 0 here. This check must run
        // before anything serializes or sizes the message.
        EXPECT_EQ(m->GetCachedSize(), 0);
        std::string bytes = m->SerializeAsString();
        EXPECT_EQ(toHex(bytes), normHex(c.hex));
        // Read before ByteSize is called, which shows that serializing itself stored the size.
        EXPECT_EQ(m->GetCachedSize(), static_cast<int>(bytes.size()));
        EXPECT_EQ(m->ByteSize(), static_cast<int>(bytes.size()));
        EXPECT_EQ(m->IsInitialized(), c.complete);

        // New gives an empty message of the same concrete type through the base pointer. The
        // caller owns it, hence the unique_ptr.
        std::unique_ptr<pto::PositionalMessage> back(m->New());
        EXPECT_EQ(back->GetTypeName(), m->GetTypeName());
        // The partial parse is needed because several rows are incomplete on purpose. A failure
        // stops the test, as the checks below need a parsed message.
        ASSERT_TRUE(back->ParsePartialFromString(bytes));
        EXPECT_EQ(toHex(back->SerializeAsString()), normHex(c.hex));
        // Nothing may end up as unknown. The byte comparison alone could miss that, because
        // unknown fields are written back too.
        EXPECT_TRUE(back->unknown_fields().empty());
        // UseSkill never set shows why the override exists: it is written as 00 00, and reading
        // these two zeros marks both positional fields as set, so the full parse succeeds. CTunnel
        // never set stays incomplete because its tagged target is still missing.
        EXPECT_EQ(back->ParseFromString(bytes), c.parsedComplete < 0 ? c.complete : c.parsedComplete == 1);
    }
}

TEST(BattleBytes, SerializeToArrayNeedsRoomForTheCachedSize) {
    COperateMessage__UseSkill m;
    m.set_number(300);
    m.set_skillindex(2);
    m.set_thumbnaildir(-5);
    uint8_t buf[8] = {};
    // The second argument is the limit, not the true size of buf: this encoding needs five bytes,
    // so a limit of four is refused even though eight are there.
    EXPECT_FALSE(m.SerializeToArray(buf, 4));
    ASSERT_TRUE(m.SerializeToArray(buf, 5));
    // The explicit count takes the five written bytes and leaves out the three spare ones.
    EXPECT_EQ(toHex(std::string(reinterpret_cast<char*>(buf), 5)), "AC 02 02 18 09");
}

// Round trips alone would pass if two fields were swapped both ways, so this test reads the values
// through the getters.
TEST(BattleBytes, ParsedFieldsCarryTheirValues) {
    COperateMessage__UseSkill skill;
    ASSERT_TRUE(skill.ParseFromString(fromHex("AC 02 02 18 09")));
    EXPECT_EQ(skill.number(), 300u);
    EXPECT_EQ(skill.skillindex(), 2u);
    // Presence is asserted first, so a lost aim is reported as such and not as a wrong number.
    ASSERT_TRUE(skill.has_thumbnaildir());
    EXPECT_EQ(skill.thumbnaildir(), -5);

    SFrameMessage frames;
    ASSERT_TRUE(frames.ParseFromString(fromHex("05 10 1A 02 08 03 1A 08 12 06 0A 04 12 01 B4 01")));
    EXPECT_EQ(frames.startframe(), 5u);
    EXPECT_EQ(frames.maxnumber(), 16u);
    // The sizes are asserted because the lines below index into the list, and an index past the
    // end must not be reached.
    ASSERT_EQ(frames.messages_size(), 2);
    EXPECT_FALSE(frames.messages(0).has_cframe());
    EXPECT_EQ(frames.messages(0).wframe(), 3u);
    ASSERT_TRUE(frames.messages(1).has_cframe());
    ASSERT_EQ(frames.messages(1).cframe().cmdmove_size(), 1);
    // A reference into frames, valid while frames lives and is not changed.
    const auto& mv = frames.messages(1).cframe().cmdmove(0);
    EXPECT_EQ(mv.number(), 18u);
    EXPECT_EQ(mv.playerindex(), 1u);
    EXPECT_EQ(mv.thumbnaildir(), 90);

    CObFrameResponse ob;
    ASSERT_TRUE(ob.ParseFromString(fromHex("07 FF FF FF FF FF FF FF FF FF 01")));
    EXPECT_EQ(ob.matchid(), 7u);
    // The ten-byte form comes back as -1, so the sign survives the widening.
    EXPECT_EQ(ob.retcode(), -1);

    CNetReset reset;
    ASSERT_TRUE(reset.ParseFromString(
        fromHex("00 05 FF FF FF FF 0F 5A 08 03 0A 02 61 62 12 01 37 62 04 0A 02 66 31")));
    EXPECT_FALSE(reset.isfirst());
    EXPECT_EQ(reset.matchid(), 5u);
    // The spectator's team index stays unsigned after parsing; code that looks for -1 has to
    // compare with this value or cast.
    EXPECT_EQ(reset.teamindex(), 4294967295u);
    EXPECT_EQ(reset.playerinfo().nickname(), "ab");
    EXPECT_EQ(reset.playerinfo().accountid(), "7");
    EXPECT_EQ(reset.playerinfo().headicon(), 3u);
    EXPECT_EQ(reset.obplayerinfo().framename(), "f1");
    EXPECT_FALSE(reset.has_qquserinfo());

    SFrameUpdate__AddHero hero;
    ASSERT_TRUE(
        hero.ParseFromString(fromHex("02 01 D0 E8 0C 01 42 07 0A 05 08 B4 01 10 64 4A 00 72 09 05 0A 03 61 "
                                     "62 63 12 01 37 92 03 02 08 01")));
    // Both list sizes are checked level by level before the effect is read.
    ASSERT_EQ(hero.enhance_size(), 1);
    ASSERT_EQ(hero.enhance(0).enhanceeffect_size(), 1);
    EXPECT_EQ(hero.enhance(0).enhanceeffect(0).effectid(), 180u);
    EXPECT_EQ(hero.enhance(0).enhanceeffect(0).effectper(), 100);
    // The empty 4A 00 counts as present after parsing too, although it carries no values.
    EXPECT_TRUE(hero.has_chooseskill());
    EXPECT_EQ(hero.qquserinfo().blueflag(), 1);
}

}  // namespace battlebytestest
