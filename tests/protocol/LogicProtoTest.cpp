/*
 * Fixes the byte layout, defaults and parse rules of the logic messages, mainly those for pet
 * fights, growth and enhancement. Filled messages are compared with hex text; raw bodies are then
 * either parsed and rewritten or expected to be refused. The cases rest on field presence: a value
 * that was set is written even when it is zero or equals its default, and a missing required field
 * fails the whole body, also from inside a nested record.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "logic/logic.pb.h"

namespace logicprototest {

using namespace pto::logic;
using namespace ptotest;

namespace {

using Step = PetFightBattleRound_PetFightBattleRoundStep;

// Sets three of the stage's fields and leaves Type unset, so no 20 tag appears: 3, 5 and
// PET_FIGHT_DIFFICULT_2 give 08 03 10 05 18 02. The caller passes the record from mutable_stage(),
// which also marks it present in its parent.
void fillStage(PetFightPveStage& s, uint32_t stage, uint32_t sub, PET_FIGHT_DIFFICULT diff) {
    s.set_stageid(stage);
    s.set_substageid(sub);
    s.set_difficult(diff);
}

}  // namespace

TEST(LogicProto, BattleReportEncodesTheListedBytes) {
    expectEncodings({
        encoded<Step>(
            "hit step with three values",
            [](Step& m) {
                m.set_playeridx(1);
                m.set_steptype(PetFightBattleRound::STEP_SUFFER_ATK);
                m.add_vars("0");
                // Vars are strings, so 12.5 travels as its four characters 31 32 2E 35 and not as
                // a float; the text must match exactly, including the number of decimals.
                m.add_vars("12.5");
                m.add_vars("87.5");
                m.set_groupid(2);
            },
            "08 01 10 03 1A 01 30 1A 04 31 32 2E 35 1A 04 38 37 2E 35 20 02"),
        encoded<PetFightBattleRound>(
            "round with one skip step",
            [](PetFightBattleRound& m) {
                m.set_playeridx(0);
                // The step's own PlayerIdx is left unset, so its record starts at 10 07 and is
                // four bytes long; the 08 00 in front belongs to the round.
                auto* s = m.add_steps();
                s->set_steptype(PetFightBattleRound::STEP_SKIP);
                s->set_groupid(0);
            },
            "08 00 12 04 10 07 20 00"),
        encoded<Step>(
            "GroupId -1 takes ten bytes",
            [](Step& m) {
                m.set_steptype(PetFightBattleRound::STEP_DEAD);
                // A negative value is sign-extended to 64 bits before it is written as a varint,
                // hence nine FF bytes and a final 01.
                m.set_groupid(-1);
            },
            "10 05 20 FF FF FF FF FF FF FF FF FF 01"),
        encoded<PetFightBattlePlayer>(
            "one side",
            [](PetFightBattlePlayer& m) {
                m.set_playeridx(0);
                m.set_guid("abc");
                m.add_heroids(101);
                // Repeated numbers are written unpacked, one tag per value: 201 becomes 20 C9 01,
                // since 0x49 + 1 * 128 = 201, and 202 follows with its own 20.
                m.add_petids(201);
                m.add_petids(202);
                // The stats from here to speed are 32-bit floats, low byte first: 100 is
                // 0x42C80000 and appears as 2D 00 00 C8 42.
                m.set_hp(100);
                m.set_dodge(5);
                m.set_defence(10);
                m.set_morale(20);
                m.set_speed(30);
                m.set_firstround(true);
            },
            "08 00 12 03 61 62 63 18 65 20 C9 01 20 CA 01 2D 00 00 C8 42 35 00 00 A0 40 "
            "3D 00 00 20 41 45 00 00 A0 41 4D 00 00 F0 41 50 01"),
        encoded<PetFightBattleBalance>(
            "outcome, zero floats still written",
            [](PetFightBattleBalance& m) {
                m.set_maxhurt(250);
                // Zero is stored as a present value, so the tag 15 and four zero bytes must
                // appear.
                m.set_overhurt(0);
                auto* r = m.add_rewards();
                // 1001 is 0x69 + 7 * 128, giving E9 07; with both tags and the count the reward
                // record is five bytes.
                r->set_itemid(1001);
                r->set_count(5);
                m.set_win(true);
            },
            "0D 00 00 7A 43 15 00 00 00 00 1A 05 08 E9 07 10 05 20 01"),
    });
}

TEST(LogicProto, PetFightMessagesEncodeTheListedBytes) {
    expectEncodings({
        encoded<CUpdateUseTeamIdx>(
            "team 0", [](CUpdateUseTeamIdx& m) { m.set_value(0); }, "08 00"),
        encoded<CPetFightStayPve>(
            "stay request",
            [](CPetFightStayPve& m) { fillStage(*m.mutable_stage(), 3, 5, PET_FIGHT_DIFFICULT_2); },
            "0A 06 08 03 10 05 18 02"),
        encoded<SPetFightStayPve>(
            "stay answer with exp info",
            [](SPetFightStayPve& m) {
                fillStage(*m.mutable_stage(), 3, 5, PET_FIGHT_DIFFICULT_2);
                m.set_startstamp(1000);
                // Three calls to the same mutable accessor fill one record of seven bytes (1A 07),
                // because the first call creates it and the later ones return it.
                m.mutable_petexpstayinfo()->set_petexpstamp(1000);
                m.mutable_petexpstayinfo()->set_petexpextranum(10);
                m.mutable_petexpstayinfo()->set_goldextranum(20);
            },
            "0A 06 08 03 10 05 18 02 10 E8 07 1A 07 08 E8 07 10 0A 18 14"),
        encoded<CPetFightSearch>(
            "search",
            [](CPetFightSearch& m) {
                m.set_start(true);
                m.set_diff(PET_FIGHT_DIFFICULT_2);
            },
            "08 01 10 02"),
        encoded<CPetFightPositionUnlock>(
            "unlock", [](CPetFightPositionUnlock& m) { m.set_uid(90337); }, "08 E1 C1 05"),
        encoded<SResetPetFightPveLoseNum>(
            "lose count reset",
            [](SResetPetFightPveLoseNum& m) {
                m.set_num(3);
                // 300 splits into 44 + 2 * 128, so its varint is AC 02.
                m.set_refreshstamp(300);
            },
            "08 03 10 AC 02"),
        encoded<PetGrowth>(
            "pet growth, zero required fields written",
            [](PetGrowth& m) {
                m.set_enhanceuid(7);
                m.set_lv(3);
                m.set_step(1);
                m.set_skilllv(0);
                m.set_exp(5);
                // The float values are exact in binary, which keeps the expected bytes free of
                // rounding: 1.5 is 0x3FC00000 and 0.25 is 0x3E800000.
                m.set_dodge(1.5f);
                m.set_defence(0.25f);
                m.set_morale(2.0f);
                m.set_speed(0);
                // Zero has to be set explicitly, here as for SkillLv and Speed; a required field
                // that was never set would leave the message incomplete.
                m.set_repeatcostnum(0);
            },
            "08 07 10 03 18 01 20 00 28 05 35 00 00 C0 3F 3D 00 00 80 3E 45 00 00 00 40 4D 00 00 00 "
            "00 50 00"),
        encoded<CPetLvup>(
            "feeding",
            [](CPetLvup& m) {
                m.set_enhanceuid(7);
                auto* c = m.add_material();
                // An id this large needs five varint bytes, AE ED 90 B2 03, which brings the
                // material record to eight bytes with its tag, the count's tag and the count.
                c->set_itemid(910440110);
                c->set_itemnum(12);
            },
            "08 07 12 08 08 AE ED 90 B2 03 10 0C"),
        encoded<CPetFightPveSweep>(
            "sweep five times for a missing item",
            [](CPetFightPveSweep& m) {
                fillStage(*m.mutable_stage(), 3, 2, PET_FIGHT_DIFFICULT_1);
                m.set_num(5);
                m.set_targetitemid(9);
                m.set_targetitemnum(7);
            },
            "0A 06 08 03 10 02 18 01 10 05 18 09 20 07"),
        encoded<SPetFightPveSweep>(
            "sweep reply",
            [](SPetFightPveSweep& m) {
                // Two nested lists share the name prize: the outer call adds a group (0A 06) and
                // the inner one adds an item to it (0A 04), and p points at the item.
                auto* p = m.add_prize()->add_prize();
                p->set_itemid(5);
                p->set_itemnum(2);
                m.mutable_notice()->set_opttype(1);
            },
            "0A 06 0A 04 08 05 10 02 12 02 08 01"),
        encoded<MushroomGodPvpUserInfo>(
            "mushroom-god opponent",
            [](MushroomGodPvpUserInfo& m) {
                m.set_guid("abc");
                m.set_headicon(5);
                m.set_fightpower(300);
                m.set_nickname("Bo");
                // The default prizes use field 9, so each entry carries the tag 48. Fields 3, 4, 5
                // and 8 are not set and leave no bytes between the others.
                m.add_defaultprizelist(7);
                m.add_defaultprizelist(8);
            },
            "0A 03 61 62 63 10 05 30 AC 02 3A 02 42 6F 48 07 48 08"),
        encoded<CStartPetFightMushroomGodPvp>(
            "start against abc",
            [](CStartPetFightMushroomGodPvp& m) {
                m.set_arrayidx(1);
                m.set_guid("abc");
            },
            "08 01 12 03 61 62 63"),
        encoded<CMushroomGodComponentMix>(
            "mix",
            [](CMushroomGodComponentMix& m) {
                m.set_status(false);
                m.set_component1(5);
                m.set_component2(300);
            },
            "08 00 10 05 18 AC 02"),
        encoded<SMatchConfigInfo>(
            "match configuration with only Id",
            [](SMatchConfigInfo& m) { m.add_matchconfiginfo()->set_id(7); }, "0A 02 08 07"),
    });
}

TEST(LogicProto, EnhanceAndNoticeMessagesEncodeTheListedBytes) {
    expectEncodings({
        encoded<CHeroList>(
            "CHeroList", [](auto&) {}, ""),
        encoded<CEnterPvp>(
            "CEnterPvp as the main scene sends it",
            [](CEnterPvp& m) {
                m.set_bindaccount(false);
                // Region has a default of 1, so a real region must be set to be sent. 20001 is 33
                // + 28 * 128 + 1 * 16384, written A1 9C 01.
                m.set_region(20001);
                m.set_sharead(false);
            },
            "18 00 28 A1 9C 01 30 00"),
        encoded<EnhanceInfo>(
            "ChoosedSite -1 takes ten bytes",
            [](EnhanceInfo& m) {
                m.set_uid(1);
                m.set_level(2);
                m.set_curlevelpourtimes(0);
                m.set_unlocked(true);
                // -1 is also the default of ChoosedSite, yet the call matters: it makes the field
                // present and so puts the ten-byte value on the wire. A card without it is refused
                // by the parse test further down.
                m.set_choosedsite(-1);
            },
            "08 01 10 02 18 00 28 01 30 FF FF FF FF FF FF FF FF FF 01"),
        encoded<SEnhanceCode>(
            "SEnhanceCode 10", [](SEnhanceCode& m) { m.set_code(EnhanceCode_10); }, "08 0A"),
    });
}

TEST(LogicProto, DefaultsStartAtTheListedValues) {
    CEnterPvp pvp;
    EXPECT_EQ(pvp.region(), 1);
    pvp.set_region(5);
    // Clear() returns Region to its declared default of 1, not to 0, and drops its presence. Code
    // that needs to know whether a region was sent must ask has_region().
    pvp.Clear();
    EXPECT_EQ(pvp.region(), 1);
    EXPECT_FALSE(pvp.has_region());
    EnhanceInfo card;
    EXPECT_EQ(card.choosedsite(), -1);
    EXPECT_EQ(card.herosite(), -1);
    EXPECT_EQ(SSystemNotice().playtimes(), 1);
    EXPECT_EQ(SSystemNotice().noticetype(), SSystemNotice::NoticeType_1);
    EXPECT_EQ(COperateEnhanceSite().opttype(), OPTSITE_TYPE_1);
    EXPECT_EQ(SEnhanceCode().code(), EnhanceCode_1);
    EXPECT_EQ(PetFightPveStage().difficult(), PET_FIGHT_DIFFICULT_1);
    EXPECT_EQ(PetFightPveStage().type(), PET_FIGHT_PVE_TYPE_0);
    EXPECT_EQ(SCustomHeadIconInfo_CustomHeadIcon().status(), SCustomHeadIconInfo::AUDIT_STATUS_1);
    // An absent sub-message reads as the default card.
    EXPECT_EQ(SEnhance().enhanceinfo().choosedsite(), -1);
}

// Senders may pack repeated integers into one block, and the parser takes both forms. In the first
// row 22 04 announces four bytes holding 201 and 202, which are rewritten as two entries with tag
// 20. The zero floats and other values around it fill required fields, without which the body
// would be refused.
TEST(LogicProto, AcceptsPackedRepeatedInts) {
    expectDecodings({
        {"PetIds packed", &PetFightBattlePlayer::default_instance(),
         "08 00 22 04 C9 01 CA 01 2D 00 00 00 00 35 00 00 00 00 3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00 "
         "50 01",
         "08 00 20 C9 01 20 CA 01 2D 00 00 00 00 35 00 00 00 00 3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00 "
         "50 01"},
        {"UnlockPositions packed", &SPetFightPositionUnlock::default_instance(), "0A 03 01 02 03",
         "08 01 08 02 08 03"},
        {"UsedMushroomGodComponents packed", &SPetGrowthInfo::default_instance(), "1A 02 05 09",
         "18 05 18 09"},
        {"DefaultPrizeList packed", &MushroomGodPvpUserInfo::default_instance(),
         "0A 00 10 00 30 00 3A 00 4A 02 07 08", "0A 00 10 00 30 00 3A 00 48 07 48 08"},
        {"Skills packed", &MushroomGodComponent::default_instance(), "08 01 10 02 1A 02 03 04",
         "08 01 10 02 18 03 18 04"},
    });
}

// A required enum with an undeclared number counts as missing, because the number goes to the
// unknown bytes: StepType 11 (10 0B) fails although the tag is there. The check also descends into
// sub-records, so SEnhance fails when only its card is incomplete.
TEST(LogicProto, RejectsMissingRequiredFieldsAndInvalidRequiredEnums) {
    expectRejected({
        {"step without GroupId", &Step::default_instance(), "08 01 10 03"},
        {"step with StepType 11", &Step::default_instance(), "10 0B 20 00"},
        {"side without FirstRound", &PetFightBattlePlayer::default_instance(),
         "08 00 2D 00 00 00 00 35 00 00 00 00 3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00"},
        {"SPetFightPveBalance without Result", &SPetFightPveBalance::default_instance(), ""},
        {"SPetFightStayPve without StartStamp", &SPetFightStayPve::default_instance(),
         "0A 06 08 03 10 05 18 02"},
        {"CPetFightSearch with Diff 4", &CPetFightSearch::default_instance(), "08 01 10 04"},
        {"stage with Difficult 0", &CStartPetFightPve::default_instance(), "12 06 08 01 10 01 18 00"},
        {"SHeroUpgrade without Info", &SHeroUpgrade::default_instance(), ""},
        {"SEnhance whose card lacks ChoosedSite", &SEnhance::default_instance(),
         "0A 08 08 01 10 02 18 00 28 01"},
        {"SEnhanceCode with Code 14", &SEnhanceCode::default_instance(), "08 0E"},
        {"SSystemNotice with NoticeType 5", &SSystemNotice::default_instance(), "08 05"},
        {"SMushroomGodComponentMixResult empty", &SMushroomGodComponentMixResult::default_instance(), ""},
        {"CRealNameAuth without IDNumber", &CRealNameAuth::default_instance(), "0A 01 61"},
    });
}

// Rewriting puts known fields in number order and appends the unknown bytes, so 38 05 08 01 10 02
// comes back as 08 01 10 02 38 05. A bool is normalised instead: any nonzero varint reads as true,
// so 50 02 returns as 50 01.
TEST(LogicProto, UnknownFieldsAndInvalidEnumsAreWrittenBackAfterTheKnownFields) {
    expectDecodings({
        {"reward with field 7", &PetFightBattleBalance_RewardInfo::default_instance(), "38 05 08 01 10 02",
         "08 01 10 02 38 05"},
        {"stage with Type 2", &PetFightPveStage::default_instance(), "20 02 08 01 10 01 18 01",
         "08 01 10 01 18 01 20 02"},
        {"ShowStatus 3", &SMatchConfigInfo_MatchConfigInfo::default_instance(), "40 03 08 07", "08 07 40 03"},
        {"FirstRound 2 reads as true", &PetFightBattlePlayer::default_instance(),
         "08 00 2D 00 00 00 00 35 00 00 00 00 3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00 50 02",
         "08 00 2D 00 00 00 00 35 00 00 00 00 3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00 50 01"},
    });
    CPetFightSearch search;
    // The partial parse skips the check for required fields. A full parse would refuse this body,
    // since Diff 4 is not declared and leaves the field unset.
    EXPECT_TRUE(search.ParsePartialFromString(fromHex("08 01 10 04")));
    EXPECT_FALSE(search.has_diff());
    EXPECT_EQ(search.diff(), PET_FIGHT_DIFFICULT_1);
    // The refused number is still held in the unknown bytes, so a relay that parses and rewrites
    // loses nothing. The partial writer is used because the message is incomplete.
    EXPECT_EQ(toHex(search.SerializePartialAsString()), "08 01 10 04");
}

}  // namespace logicprototest
