// Inputs the positional parser must refuse, and inputs it accepts with fields dropped or
// normalised.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/battle.pb.h"
#include "tests/protocol/BattleTestUtil.h"
#include "tunnel/tunnel.pb.h"

namespace battledecodetest {

using namespace pto::battle;
using battletest::fromHex;
using battletest::normHex;
using battletest::toHex;

namespace {

using Factory = std::function<std::unique_ptr<pto::PositionalMessage>()>;

template <typename T>
Factory of() {
    return [] { return std::make_unique<T>(); };
}

struct FailCase {
    const char* name;
    Factory make;
    const char* hex;
};

}  // namespace

TEST(BattleDecode, MalformedBodiesFail) {
    const std::vector<FailCase> cases = {
        {"truncated prefix", of<COperateMessage__UseSkill>(), "AC 02"},
        {"prefix ends inside a varint", of<COperateMessage__UseSkill>(), "AC"},
        {"empty body of a positional message", of<COperateMessage__ThumbnailMove>(), ""},
        {"byte after an all-positional body", of<COperateMessage__ThumbnailMove>(), "07 01 00"},
        {"input ends inside the prefix", of<COperateMessage__ThumbnailMove>(), "07"},
        {"Ping with a trailing byte", of<Ping>(), "80 80 BA BB C8 2E 00"},
        {"Ping followed by a well-formed tagged field", of<Ping>(), "AC 02 08 01"},
        {"Ping varint longer than ten bytes", of<Ping>(), "FF FF FF FF FF FF FF FF FF FF 01"},
        {"CBattleEnd with a byte", of<CBattleEnd>(), "00"},
        {"NormalAttack with a byte", of<COperateMessage__NormalAttack>(), "02 00"},
        {"server move with a byte", of<SFrameUpdate__ThumbnailMove>(), "04 01 B2 01 00"},
        {"server form parsed as client Revive", of<COperateMessage__Revive>(), "08 03"},
        {"Sync with three of four fields", of<COperateMessage__Sync>(), "0A B4 01 D2 09"},
        {"server OpenMic with a byte", of<SFrameUpdate__OpenMic>(), "0A 02 01 00"},
        {"DisconnectEvent with a byte", of<SFrameUpdate__DisconnectEvent>(), "00 04 01 00"},
        {"RoomEnd missing its player", of<SFrameUpdate__RoomEnd>(), "01"},
        {"CTunnel missing its third varint", of<pto::proxy::CTunnel>(), "01 02"},
        {"STunnel empty", of<pto::proxy::STunnel>(), ""},
        {"tag without a value", of<COperateMessage__UseSkill>(), "AC 02 02 18"},
        {"zero tag after the prefix", of<COperateMessage__UseSkill>(), "AC 02 02 00"},
        {"stray end-group tag", of<COperateMessage__UseSkill>(), "AC 02 02 0C"},
        {"field number 0", of<COperateMessage__UseSkill>(), "AC 02 02 02 00"},
        {"wire type 6", of<COperateMessage__UseSkill>(), "AC 02 02 1E"},
        {"unterminated group", of<COperateMessage__UseSkill>(), "AC 02 02 1B 08 01"},
        {"group closed by another number", of<COperateMessage__UseSkill>(), "AC 02 02 1B 24"},
        {"fixed64 cut short", of<COperateMessage__UseSkill>(), "AC 02 02 19 01 02 03"},
        {"string longer than the body", of<CNetReconnect>(), "AC 02 12 05 37"},
        {"embedded length beyond the body", of<COperateMessage>(), "0C 1A 05 AC 02 02"},
        {"embedded positional body with a trailing byte", of<COperateMessage>(), "0C 12 03 07 01 00"},
        {"embedded body with a zero tag", of<COperateMessage>(), "0C 1A 04 AC 02 02 00"},
        {"embedded body with a truncated prefix", of<COperateMessage>(), "0C 1A 02 AC 02"},
        {"frame entry three levels down cut short", of<SFrameMessage>(), "05 10 1A 07 12 05 0A 03 12 01 B4"},
        {"stock record with a malformed body", of<SFrameUpdate__AddHero>(), "02 01 D0 E8 0C 01 42 02 0A 05"},
        {"packed body cut inside a varint", of<SFrameUpdate__SelectHero>(), "06 02 96 01 01 42 02 07 88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        std::string bytes = fromHex(c.hex);
        EXPECT_FALSE(m->ParsePartialFromString(bytes));
        EXPECT_FALSE(m->ParseFromString(bytes));
    }
}

namespace {

struct AcceptCase {
    const char* name;
    Factory make;
    const char* input;
    const char* reencoded;  // what the parsed message writes back
    const char* unknown;    // what it keeps as unknown-field bytes
    bool complete;
};

}  // namespace

TEST(BattleDecode, AcceptedInputsDropUnknownFieldsAndNormalise) {
    const std::vector<AcceptCase> cases = {
        {"unknown field 111 is kept, never written", of<COperateMessage__UseSkill>(), "AC 02 02 F8 06 01",
         "AC 02 02", "F8 06 01", true},
        {"a tag with a positional number is an unknown field", of<COperateMessage__UseSkill>(),
         "AC 02 02 08 05", "AC 02 02", "08 05", true},
        {"server use skill with unknown field", of<SFrameUpdate__UseSkill>(), "06 01 09 F8 06 01", "06 01 09",
         "F8 06 01", true},
        {"known number with another wire type", of<COperateMessage__UseSkill>(), "AC 02 02 1D 01 02 03 04",
         "AC 02 02", "1D 01 02 03 04", true},
        {"unknown group skipped whole", of<COperateMessage__UseSkill>(), "AC 02 02 1B 08 01 1C 18 09",
         "AC 02 02 18 09", "1B 08 01 1C", true},
        {"positional bool 02 is true", of<COperateMessage__ResetPurseFrame>(), "0C 02", "0C 01", "", true},
        {"positional bool 80 01 is true", of<SFrameUpdate__DisconnectEvent>(), "00 04 80 01", "00 04 01", "",
         true},
        {"positional bool of 2^40 is true", of<pto::proxy::STunnel>(), "80 80 80 80 80 20 0A 02 61 62",
         "01 0A 02 61 62", "", true},
        {"int32 -1 in its five-byte form", of<CObFrameResponse>(), "07 FF FF FF FF 0F",
         "07 FF FF FF FF FF FF FF FF FF 01", "", true},
        {"uint32 from ten bytes keeps the low 32 bits", of<SServerFrame>(), "E8 87 80 80 F0 FF FF FF FF 01",
         "E8 07", "", true},
        {"invalid rate goes to the unknown fields", of<COperateMessage__SendFrequency>(), "02 10 05", "02",
         "10 05", false},
        {"invalid chat type goes to the unknown fields", of<COperateMessage__BattleChat>(), "04 01 20 07",
         "04 01", "20 07", true},
        {"invalid sync status", of<SSync>(), "8E 02 10 04", "8E 02", "10 04", false},
        {"packed pet ids read as elements", of<SFrameUpdate__SelectHero>(),
         "06 02 96 01 01 20 0A 2A 03 61 62 63 42 02 07 08", "06 02 96 01 01 20 0A 2A 03 61 62 63 40 07 40 08",
         "", true},
        {"add-hero prefix alone is incomplete", of<SFrameUpdate__AddHero>(), "02 01 C0 8D B7 01 01",
         "02 01 C0 8D B7 01 01", "", false},
        {"PlayerInfo without AccountId", of<CNetReset>(), "01 05 01 5A 05 03 0A 02 61 62",
         "01 05 01 5A 05 03 0A 02 61 62", "", false},
        {"CNetReconnect without AccountId", of<CNetReconnect>(), "AC 02", "AC 02", "", false},
        {"STunnel without target", of<pto::proxy::STunnel>(), "01", "01", "", false},
        {"operate message with only its number", of<COperateMessage>(), "0C", "0C", "", true},
        {"embedded operation's unknown field stays inside", of<COperateMessage>(),
         "0C 1A 06 AC 02 02 F8 06 01", "0C 1A 03 AC 02 02", "", true},
        {"a field seen twice: the last value wins", of<COperateMessage__UseSkill>(), "AC 02 02 18 09 18 02",
         "AC 02 02 18 02", "", true},
        {"an embedded message seen twice is merged", of<COperateMessage>(),
         "0C 1A 03 AC 02 02 1A 04 01 02 18 09", "0C 1A 04 01 02 18 09", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        std::string bytes = fromHex(c.input);
        ASSERT_TRUE(m->ParsePartialFromString(bytes));
        EXPECT_EQ(toHex(m->unknown_fields()), normHex(c.unknown));
        EXPECT_EQ(toHex(m->SerializeAsString()), normHex(c.reencoded));
        EXPECT_EQ(m->ByteSize(), static_cast<int>(fromHex(c.reencoded).size()));
        EXPECT_EQ(m->IsInitialized(), c.complete);
        EXPECT_EQ(m->ParseFromString(bytes), c.complete);
    }
}

TEST(BattleDecode, InvalidEnumLeavesTheFieldAbsent) {
    COperateMessage__BattleChat chat;
    ASSERT_TRUE(chat.ParseFromString(fromHex("04 01 20 07")));
    EXPECT_FALSE(chat.has_chattype());
    EXPECT_EQ(chat.chattype(), ChatType_1);

    COperateMessage__SendFrequency freq;
    EXPECT_FALSE(freq.ParseFromString(fromHex("02 10 05")));
    EXPECT_FALSE(freq.has_esendfrequency());
    EXPECT_EQ(freq.esendfrequency(), SendFrequencyEnum_0);
}

TEST(BattleDecode, AFailedParseKeepsWhatWasReadAndTheNextParseStartsClean) {
    COperateMessage__Sync sync;
    EXPECT_FALSE(sync.ParseFromString(fromHex("0A B4 01 D2 09")));
    EXPECT_EQ(sync.number(), 10u);
    EXPECT_EQ(sync.randomnum(), 1234u);
    EXPECT_FALSE(sync.has_randomcallmark());

    ASSERT_TRUE(sync.ParseFromString(fromHex("0A B4 01 D2 09 4D")));
    EXPECT_EQ(sync.randomcallmark(), 77u);
    COperateMessage__UseSkill skill;
    ASSERT_TRUE(skill.ParseFromString(fromHex("AC 02 02 F8 06 01")));
    ASSERT_TRUE(skill.ParseFromString(fromHex("06 09")));
    EXPECT_TRUE(skill.unknown_fields().empty());
    EXPECT_EQ(skill.number(), 6u);
}

}  // namespace battledecodetest
