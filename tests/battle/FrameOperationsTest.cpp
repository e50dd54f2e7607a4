// Frame operations: the order in which a frame unit's operations are applied, each kind's
// effect and its no-op cases, and hostile operations that must change nothing.

#include <algorithm>

#include "MatchFixture.h"
#include "battle/match/BattleFieldController.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "room2/room2.pb.h"

using namespace battletest;
using namespace pto::battle;

namespace {

// Adds one AddHero operation with the fields a join needs and returns it, so a caller can still
// set the level or the saved data before the frame is applied. Seat, hero id and camp go in
// unchecked, since a bad value has to reach the controller, which does the refusing. With the
// number left at its default, the heroes of one frame join in the order of their seats.
SFrameUpdate__AddHero* heroOp(SFrameUpdate* f, int seat, int camp, int heroId = kFreeHero, int number = 2) {
    auto* op = f->add_cmdaddhero();
    op->set_number(static_cast<uint32_t>(number));
    op->set_playerindex(static_cast<uint32_t>(seat));
    op->set_heroid(static_cast<uint32_t>(heroId));
    op->set_teamindex(static_cast<uint32_t>(camp));
    op->mutable_playerinfo()->set_nickname("p" + std::to_string(seat));
    op->mutable_playerinfo()->set_accountid("acc-" + std::to_string(seat));
    return op;
}

// Each apply call is one unit with a single frame, handled at once, so a test can look at the
// world between two operations without stepping it. The controller is a member and stays the same
// for all units of a test, even when the test builds a second world.
class FrameOps : public MatchTest {
protected:
    // Applies one frame unit built by `fill`.
    template <class F>
    void apply(F fill) {
        // A new unit for each call keeps the operations of an earlier call from being applied
        // again.
        SFrameUpdate_Impl unit;
        fill(unit.add_frames());
        controller.handleFrameUpdate(unit);
    }
    // The cast is unchecked, and a missing hero stays null through it, so a test can compare the
    // result with null before using it.
    Hero* heroOf(int seat) { return static_cast<Hero*>(pm().getHeroByPlayerIndex(seat)); }

    BattleFieldController controller;
};

}  // namespace

TEST_F(FrameOps, OperationsAreAppliedBySeatThenNumberStably) {
    makeMatchWorld(true);
    // Built by hand and not through apply, because two frames are needed and because queue() hands
    // out pointers, which are read below while the unit still exists.
    SFrameUpdate_Impl unit;
    SFrameUpdate* f1 = unit.add_frames();
    SFrameUpdate* f2 = unit.add_frames();
    // Generic because the operations are separate message types that share only the names of these
    // two fields.
    auto key = [](auto* op, int seat, int number) {
        op->set_playerindex(static_cast<uint32_t>(seat));
        op->set_number(static_cast<uint32_t>(number));
    };
    key(f1->add_cmdnormalattack(), 2, 5);  // gathered after the move of the same key
    key(f1->add_cmdmove(), 2, 5);
    key(f1->add_cmdskill(), 1, 7);
    key(f1->add_cmdaddskill(), 1, 3);
    key(f1->add_cmdbattlechat(), 0, 9);
    // The second frame does not wait for the first: the whole unit is sorted as one list, so this
    // 1:1 comes before the 1:3 and the 1:7 of the first frame.
    key(f2->add_cmdrevive(), 1, 1);
    key(f2->add_cmdchangepet(), 0, 2);
    // The seat weighs more than the number: number 0 at seat 3 still comes last.
    key(f1->add_cmdroomend(), 3, 0);
    controller.handleFrameUpdate(unit);
    std::vector<std::string> got;
    for (const pto::Message* m : controller.queue()) {
        int seat = 0, number = 0;
        BattleFieldController::GetProtocolHeroKeyAndNum(*m, seat, number);
        // The first 24 characters are the prefix that the operation types share, the package and
        // SFrameUpdate with its separators, which leaves for example "_ChangePet". The type names
        // differ from the field names in places: cmdskill holds a _UseSkill and cmdmove a
        // _ThumbnailMove.
        got.push_back(std::to_string(seat) + ":" + std::to_string(number) + " " +
                      m->GetTypeName().substr(24));
    }
    const std::vector<std::string> want = {"0:2 _ChangePet",    "0:9 _BattleChat", "1:1 _Revive",
                                           "1:3 _AddSkill",     "1:7 _UseSkill",   "2:5 _ThumbnailMove",
                                           "2:5 _NormalAttack", "3:0 _RoomEnd"};
    EXPECT_EQ(got, want);

    // A message of none of the kinds has the key (-1, -1), so it sorts first, and does nothing.
    SSync other;
    int seat = 0, number = 0;
    // Both variables start at 0, so the -1 values show that the call wrote them.
    BattleFieldController::GetProtocolHeroKeyAndNum(other, seat, number);
    EXPECT_EQ(seat, -1);
    EXPECT_EQ(number, -1);
    // Nothing is compared afterwards; the call only has to return.
    controller.DealProtocol(other);
}

// Puts one operation of each of the 18 kinds into a frame, with keys falling from seat 60 to seat
// 43, and expects them back in rising order. A kind that is not gathered shortens the list, and a
// kind whose key is not read from its own message lands at the wrong place.
TEST_F(FrameOps, EveryKindIsQueuedByTheKeyItsMessageGives) {
    makeMatchWorld(true);
    SFrameUpdate_Impl unit;
    SFrameUpdate* f = unit.add_frames();
    // Seats without a player, each kind's key before the one gathered ahead of it.
    int seat = 60;
    auto key = [&seat](auto* op) {
        op->set_playerindex(static_cast<uint32_t>(seat));
        // Ties the number to the seat, seat 60 with number 40 and seat 43 with number 57, so the
        // check in the loop below notices a number that does not belong to its seat.
        op->set_number(static_cast<uint32_t>(100 - seat));
        --seat;
    };
    key(f->add_cmdmove());
    key(f->add_cmdnormalattack());
    key(f->add_cmdskill());
    key(f->add_cmdaddskill());
    key(f->add_gmcommand());
    key(f->add_disconnectevent());
    key(f->add_cmdbattlechat());
    key(f->add_cmdaddhero());
    key(f->add_cmdrevive());
    key(f->add_cmdenternextbattle());
    key(f->add_cmdleavebattle());
    key(f->add_cmdenterroomlimit());
    key(f->add_cmdroomend());
    key(f->add_cmdprepareend());
    key(f->add_cmdroominvalid());
    key(f->add_cmdselecthero());
    key(f->add_cmdopenmic());
    key(f->add_cmdchangepet());
    controller.handleFrameUpdate(unit);
    std::vector<int> seats;
    for (const pto::Message* m : controller.queue()) {
        int s = 0, number = 0;
        BattleFieldController::GetProtocolHeroKeyAndNum(*m, s, number);
        EXPECT_EQ(number, 100 - s);
        seats.push_back(s);
    }
    std::vector<int> want;
    // The lambda has counted seat down to one below the last one used, 42, so the range starts at
    // 43. A kind added to the list above widens the range by itself.
    for (int s = seat + 1; s <= 60; ++s) want.push_back(s);
    EXPECT_EQ(seats, want);
}

TEST_F(FrameOps, AddHeroSkinTeamAndRepeats) {
    BattleManager* bm = makeMatchWorld(false);
    auto* added = count(ev().AddHero);
    // The placed blocks are entities too, so the later check compares with this count and not with
    // zero.
    const std::size_t before = bm->getEntityMap().size();
    apply([](SFrameUpdate* f) {
        heroOp(f, 1, 1);
        heroOp(f, 2, 2, kHeroEntity);  // no skin among its effects: refused
        heroOp(f, 3, 150);             // a team outside 0..101: refused
        heroOp(f, 4, 102);
    });
    ASSERT_NE(pm().getPlayInfoByIndex(1), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(1)->common.accountId, "acc-1");
    EXPECT_NE(heroOf(1), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(2), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(3), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(4), nullptr);
    EXPECT_EQ(bm->getEntityMap().size(), before + 1);
    // Four operations give two events. The hero without a skin is refused with an event whose
    // second value is 1, where a successful join has 0, while the two teams out of range are
    // refused without any event.
    ASSERT_EQ(added->ints.size(), 2u);
    EXPECT_EQ(added->ints[0], (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(added->ints[1], (std::vector<int>{2, 1, 0}));
    // A second AddHero for a seat with a player does nothing, without an event.
    const int key = pm().findKeyByIndex(1);
    // Camp 2 differs from the camp of the first join, and the unchanged hero key shows that the
    // player was not replaced.
    apply([](SFrameUpdate* f) { heroOp(f, 1, 2); });
    EXPECT_EQ(pm().findKeyByIndex(1), key);
    EXPECT_EQ(added->ints.size(), 2u);
}

TEST_F(FrameOps, AFrameSeatsNoMorePlayersThanARoomHolds) {
    BattleManager* bm = makeMatchWorld(false);
    // Seats from every corner of the range, far more than the bound, in one frame.
    apply([](SFrameUpdate* f) {
        // The multiplier is odd, so the products stay distinct even after they wrap around 32
        // bits, and no seat is refused as a repeat. The camps run from 1 to 100, inside the
        // accepted range, which leaves the bound on players as the reason for a refusal.
        for (int i = 0; i < 2 * BattleFieldController::kMaxPlayers; ++i)
            heroOp(f, static_cast<int>(static_cast<uint32_t>(i) * 8388593u), 1 + i % 100);
    });
    EXPECT_EQ(pm().getByIndex().size(), static_cast<std::size_t>(BattleFieldController::kMaxPlayers));
    // The heroes are counted as well as the players, so a refused join must not leave a hero
    // behind in the world.
    EXPECT_EQ(bm->getCharacterMap().size(), static_cast<std::size_t>(BattleFieldController::kMaxPlayers));
    // A seat that leaves makes room for one more.
    const int leaver = pm().getByIndex().begin()->first;
    apply([leaver](SFrameUpdate* f) {
        auto* leave = f->add_cmdleavebattle();
        leave->set_number(1);
        leave->set_playerindex(static_cast<uint32_t>(leaver));
    });
    bm->updateSingleFrame();
    apply([](SFrameUpdate* f) {
        // One place is free. Seat 7 sorts before seat 8 and takes it, so seat 8 finds the room
        // full again.
        heroOp(f, 7, 1);
        heroOp(f, 8, 1);
    });
    EXPECT_NE(pm().getPlayInfoByIndex(7), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(8), nullptr);
    EXPECT_EQ(pm().getByIndex().size(), static_cast<std::size_t>(BattleFieldController::kMaxPlayers));
}

TEST_F(FrameOps, MovesSkillsAndTheirNoOps) {
    BattleManager* bm = makeMatchWorld(true);
    apply([](SFrameUpdate* f) { heroOp(f, 1, 1); });
    for (int i = 0; i < 10; ++i) bm->updateSingleFrame();
    Hero* h = heroOf(1);
    ASSERT_NE(h, nullptr);
    auto move = [&](int seat, int dir) {
        apply([&](SFrameUpdate* f) {
            auto* op = f->add_cmdmove();
            op->set_playerindex(static_cast<uint32_t>(seat));
            op->set_thumbnaildir(dir);
        });
    };
    // One step of the stick is 4 degrees, so direction 10 gives 40. Fixed state 6 is active while
    // the stick is held, and -1 releases it.
    move(1, 10);
    EXPECT_TRUE(h->fixedState(6).active);
    EXPECT_EQ(h->getStickDir(), 40);
    EXPECT_FLOAT_EQ(pm().getPlayInfoByIndex(1)->lastOperationTime, bm->getLogicTime());
    move(1, -1);
    EXPECT_FALSE(h->fixedState(6).active);
    move(5, 3);  // no player: nothing to move, nothing breaks

    // Moves the logic time on after the last move. Without this step an operation that touched the
    // player would write the same time again, and neither of the two comparisons with touched
    // would mean anything.
    bm->updateSingleFrame();
    const float touched = pm().getPlayInfoByIndex(1)->lastOperationTime;
    // Buttons 1 and 18 are dropped before the player's operation time is written, while button 3
    // below sets both the time and fixed state 9.
    for (uint32_t button : {1u, 18u}) {
        apply([&](SFrameUpdate* f) {
            auto* op = f->add_cmdskill();
            op->set_playerindex(1);
            op->set_skillindex(button);
        });
    }
    EXPECT_FLOAT_EQ(pm().getPlayInfoByIndex(1)->lastOperationTime, touched);  // not even touched
    apply([](SFrameUpdate* f) {
        auto* op = f->add_cmdskill();
        op->set_playerindex(1);
        op->set_skillindex(3);
        op->set_thumbnaildir(20);
    });
    EXPECT_TRUE(h->fixedState(9).active);
    EXPECT_GT(pm().getPlayInfoByIndex(1)->lastOperationTime, touched);

    // A skill choice outside 1..3, or without an offer, adds nothing.
    const std::size_t skills = h->getSkillList().size();
    for (uint32_t choice : {0u, 4u, 1u}) {
        apply([&](SFrameUpdate* f) {
            auto* op = f->add_cmdaddskill();
            op->set_playerindex(1);
            op->set_skillid(choice);
        });
    }
    EXPECT_EQ(h->getSkillList().size(), skills);

    // Pets and the prepare end.
    apply([](SFrameUpdate* f) {
        auto* op = f->add_cmdchangepet();
        op->set_playerindex(1);
        op->set_petindex(7);
        auto* p = f->add_cmdprepareend();
        p->set_playerindex(1);
        p->set_lastpreparetime(3);
    });
    // Pet index 7 leaves the player's pet at its default value.
    EXPECT_EQ(pm().getPlayInfoByIndex(1)->pet, SPetInfo{});
    EXPECT_EQ(bm->getMatchState(), BattleManager::kPrepare);
    // The operation carries seconds and the match counts frames: 3 s at 30 frames a second are 90.
    // No step has run since, so none of them has been used up yet.
    EXPECT_EQ(bm->getReadyFrames(), 90);
}

TEST_F(FrameOps, GmTextsOnlyInLocalGames) {
    // Both counters are registered before the first world and go on counting through the second,
    // so the zeros checked in the first block are also the starting values for what follows.
    auto* ends = count(ev().RoomEnd);
    auto* outs = count(ev().TeamOut);
    auto gm = [&](const std::string& text) {
        apply([&](SFrameUpdate* f) {
            auto* op = f->add_gmcommand();
            op->set_playerindex(1);
            op->set_commandstring(text);
        });
    };
    {
        BattleManager* bm = makeMatchWorld(false);
        apply([](SFrameUpdate* f) { heroOp(f, 1, 1); });
        gm("-end");
        gm("-teamend 2");
        EXPECT_EQ(ends->count, 0);
        EXPECT_EQ(outs->count, 0);
        // The second world needs the first one gone. The players are cleared by a call of their
        // own: if seat 1 still had a player, the next AddHero for it would do nothing.
        bm->deInit();
        BattleManager::destroyInstance();
        pm().clear();
    }
    makeMatchWorld(true);
    apply([](SFrameUpdate* f) { heroOp(f, 1, 1); });
    Hero* h = heroOf(1);
    ASSERT_NE(h, nullptr);
    gm("-end ");  // not "-end"
    EXPECT_EQ(ends->count, 0);
    gm("-end");
    EXPECT_EQ(ends->count, 1);
    gm("-teamend 3");
    ASSERT_EQ(outs->ints.size(), 1u);
    // The event carries the seat, the hero's key and the rank from the text, and the same rank is
    // stored with the player.
    EXPECT_EQ(outs->ints[0], (std::vector<int>{1, h->getKey(), 3}));
    EXPECT_EQ(pm().getPlayInfoByIndex(1)->teamRank, 3);
    const std::size_t skills = h->getSkillList().size();
    // A text that is no number and a missing argument are both ignored, so the skill list keeps
    // its length.
    gm("-addskill twelve");
    gm("-addskill");
    EXPECT_EQ(h->getSkillList().size(), skills);
}

TEST_F(FrameOps, VoiceReportsReadTheMemberIdSafely) {
    makeMatchWorld(true);
    apply([](SFrameUpdate* f) { heroOp(f, 2, 1); });
    auto* voice = count(ev().BattleVoiceMember);
    auto chat = [&](const std::string& extra, bool withExtra) {
        apply([&](SFrameUpdate* f) {
            auto* op = f->add_cmdbattlechat();
            op->set_playerindex(2);
            op->set_camp(1);
            op->set_chattype(ChatType_3);
            op->set_chatmsg("7x");
            // Without the flag the field stays unset, which is a different case from one set to
            // too few bytes.
            if (withExtra) op->set_extramparm(extra);
        });
    };
    chat(std::string("\x04\x03\x02\x01", 4), true);
    chat(std::string("\x04\x03", 2), true);  // too short: no member id, nothing read past it
    chat("", false);
    ASSERT_EQ(voice->ints.size(), 3u);
    // The values are seat, camp, voice state and member id. The state is read from the leading
    // digits of "7x", and the id from four bytes with the lowest first, so 04 03 02 01 gives
    // 0x01020304.
    EXPECT_EQ(voice->ints[0], (std::vector<int>{2, 1, 7, 0x01020304}));
    // Two bytes and an unset field both give the id -1, and the report is still sent on.
    EXPECT_EQ(voice->ints[1][3], -1);
    EXPECT_EQ(voice->ints[2][3], -1);
}

TEST_F(FrameOps, AChatLineGoesToItsSendersCampWhateverCampItNames) {
    makeMatchWorld(true);
    apply([](SFrameUpdate* f) {
        heroOp(f, 1, 1);
        heroOp(f, 2, 2);
    });
    Counter* lines = count(ev().BattleChat);
    Counter* quick = count(ev().BattleQuickChat);
    Counter* voice = count(ev().BattleVoiceMember);
    constexpr int kNone = -99;  // nothing shown or stored
    // The camp in the message matters in one case only: a plain line to camp 0 goes to all, even
    // from a seat without a player. Otherwise the sender's own camp is used, so a sender without a
    // player has none and nothing is fired.
    const struct {
        const char* name;
        int seat;
        uint32_t camp;  // as the sender wrote it
        ChatType type;
        int reaches;  // the camp of the line fired
    } cases[] = {
        {"line to all", 2, 0, ChatType_1, 0},
        {"team line to the own camp", 2, 2, ChatType_1, 2},
        {"team line to another camp", 2, 1, ChatType_1, 2},
        {"team line to no camp there is", 2, 0xffffffffu, ChatType_1, 2},
        {"quick message to another camp", 2, 1, ChatType_2, 2},
        {"quick message to all", 2, 0, ChatType_2, 2},
        {"voice state in another camp", 2, 1, ChatType_3, 2},
        {"voice state in camp 0", 2, 0, ChatType_3, 2},
        {"line to all from a seat nobody holds", 7, 0, ChatType_1, 0},
        {"team line from a seat nobody holds", 7, 1, ChatType_1, kNone},
        {"quick message from a seat nobody holds", 7, 1, ChatType_2, kNone},
        {"voice state from a seat nobody holds", 7, 1, ChatType_3, kNone},
    };
    for (const auto& c : cases) {
        Counter* seen = c.type == ChatType_1 ? lines : c.type == ChatType_2 ? quick : voice;
        // The counters keep the events of earlier cases, so each case is measured from the size
        // before it.
        const std::size_t before = seen->ints.size();
        apply([&c](SFrameUpdate* f) {
            auto* op = f->add_cmdbattlechat();
            op->set_playerindex(static_cast<uint32_t>(c.seat));
            op->set_camp(c.camp);
            op->set_chattype(c.type);
            op->set_chatmsg("0");
            // Four zero bytes, a full member id for the voice cases. The length is given
            // explicitly because a literal would end at its first zero.
            op->set_extramparm(std::string(4, '\0'));
        });
        // Leaves before the back() calls below, which would read an event of an earlier case.
        if (c.reaches == kNone) {
            EXPECT_EQ(seen->ints.size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(seen->ints.size(), before + 1) << c.name;
        EXPECT_EQ(seen->ints.back()[0], c.seat) << c.name;
        EXPECT_EQ(seen->ints.back()[1], c.reaches) << c.name;
    }
}

TEST_F(FrameOps, HostingReviveAndLeave) {
    // The map text turns on V_I_Bool_CanTrusteeship for the hosting checked below, and false makes
    // this a networked battle, which the leave at the end relies on.
    BattleManager* bm = makeMatchWorld(false, 2, R"({"V_I_Bool_CanTrusteeship":1})");
    apply([](SFrameUpdate* f) {
        heroOp(f, 1, 1);
        heroOp(f, 2, 2);
    });
    Hero* h = heroOf(1);
    ASSERT_NE(h, nullptr);
    apply([](SFrameUpdate* f) {
        auto* op = f->add_disconnectevent();
        op->set_playerindex(1);
        op->set_disconnect(true);
    });
    EXPECT_TRUE(h->getTrusteeship());
    // The player's own move ends the hosting.
    apply([](SFrameUpdate* f) {
        auto* op = f->add_cmdmove();
        op->set_playerindex(1);
        op->set_thumbnaildir(1);
    });
    EXPECT_FALSE(h->getTrusteeship());

    // A revive of a living player only announces the hero again.
    auto* added = count(ev().AddHero);
    apply([](SFrameUpdate* f) { f->add_cmdrevive()->set_playerindex(1); });
    EXPECT_EQ(added->ints.back(), (std::vector<int>{1, 0, 0}));
    // Changes only the live mark in the player table and does not kill the hero itself; the revive
    // has to set the mark again.
    pm().setPlayerLive(h->getKey(), false);
    apply([](SFrameUpdate* f) { f->add_cmdrevive()->set_playerindex(1); });
    EXPECT_TRUE(pm().getPlayInfoByIndex(1)->live);

    // Leaving a networked battle removes the player and its hero.
    auto* left = count(ev().PlayerLeaveBattle);
    // The key is read now because the leave destroys the hero, and h must not be used after it.
    const int key = h->getKey();
    apply([](SFrameUpdate* f) { f->add_cmdleavebattle()->set_playerindex(1); });
    EXPECT_EQ(left->count, 1);
    EXPECT_EQ(pm().getPlayInfoByIndex(1), nullptr);
    EXPECT_EQ(bm->findEntityByKey(key), nullptr);
}

// The relay hands one player's operation to every client: a value no sender makes must give
// every client the same bounded result, without arithmetic past its type.
TEST_F(FrameOps, HostileMoveDirectionsNameTheDirectionOfTheirRemainder) {
    makeMatchWorld(true);
    apply([](SFrameUpdate* f) { heroOp(f, 1, 1); });
    Hero* h = heroOf(1);
    ASSERT_NE(h, nullptr);
    // The direction is taken modulo 90 before it is multiplied by 4. 536870912 leaves 32 and gives
    // 128, and INT32_MAX leaves 37 and gives 148. Multiplied first, 536870912 would already be
    // 2^31 and pass the range of int.
    const std::vector<std::pair<int32_t, int>> cases = {
        {0, 0}, {89, 356}, {90, 0}, {91, 4}, {179, 356}, {536870912, 128}, {INT32_MAX, 148}};
    for (const auto& [steps, degrees] : cases) {
        const int32_t dir = steps;  // a lambda does not capture a structured binding in every compiler
        apply([dir](SFrameUpdate* f) {
            auto* op = f->add_cmdmove();
            op->set_playerindex(1);
            op->set_thumbnaildir(dir);
        });
        EXPECT_TRUE(h->fixedState(6).active) << steps;
        EXPECT_EQ(h->getStickDir(), degrees) << steps;
    }
    apply([](SFrameUpdate* f) {
        auto* op = f->add_cmdmove();
        op->set_playerindex(1);
        op->set_thumbnaildir(INT32_MIN);  // released, as -1 is
    });
    EXPECT_FALSE(h->fixedState(6).active);
}

TEST_F(FrameOps, AddHeroHoldsTheLevelsItCarries) {
    BattleManager* bm = makeMatchWorld(true);
    // The hero's roster row: upgrade step 1 brings a skill.
    auto* skill = addRow<config::skill::EnhanceSiteLevelConfig>(88);
    skill->BattleId = 4242020;
    auto* level = addRow<config::skill::EnhanceLevelConfig>(77);
    level->SkillEntry = skill;
    auto* roster = addRow<config::hero::HeroSelectConfig>(5);
    roster->Enabled = true;
    roster->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kFreeHero);
    // Both steps name the same level row, so finding the skill shows that a step was applied, not
    // which one.
    for (int i = 0; i < 2; ++i) {
        roster->UpgradeLevels.push_back(std::make_unique<config::hero::HeroUpgradeLevelValue>());
        roster->UpgradeLevels.back()->Level = level;
    }
    // The saved levels travel as a serialized message inside the operation. Its camp 1 matches the
    // camp that the cases below join with.
    auto saved = [](int32_t lv, int32_t scoreLevel) {
        pto::room2::LevelSaveData d;
        d.set_entityindex(0);
        d.set_camp(1);
        d.set_level(lv);
        d.set_scorelevel(scoreLevel);
        return d.SerializeAsString();
    };
    struct Case {
        int seat;
        uint32_t heroLv;
        std::string pve;
        bool joins;
        int heroLevel, scoreLevel;
        bool stepSkill;
    };
    // A hero level above INT32_MAX is held at INT32_MAX and brings no step skill. A saved score
    // level is held between 0 and kHighestLevel - 1, so -5 becomes 0. When joins is false, the
    // values after it are not looked at.
    const std::vector<Case> cases = {
        {1, 1u, "", true, 1, 0, true},
        {2, 0x80000000u, "", true, INT32_MAX, 0, false},  // read as negative it indexed before the steps
        {3, 0xffffffffu, "", true, INT32_MAX, 0, false},
        {4, 0u, saved(1, -5), true, 0, 0, false},
        {5, 0u, saved(1, INT32_MAX), true, 0, Entity::kHighestLevel - 1, false},
        {6, 0u, saved(INT32_MAX, 0), false, 0, 0, false},  // no row names that level
        {7, 0u, saved(INT32_MIN, 0), true, 0, 0, false},   // held at the first
    };
    for (const Case& c : cases) {
        apply([&](SFrameUpdate* f) {
            auto* op = heroOp(f, c.seat, 1);
            op->set_herolv(c.heroLv);
            if (!c.pve.empty()) op->set_pvedata(c.pve);
        });
        const PlayInfo* p = pm().getPlayInfoByIndex(c.seat);
        // Stops at the first seat that joined or was refused against its case, so below this point
        // a null player is an expected refusal.
        ASSERT_EQ(p != nullptr, c.joins) << c.seat;
        if (!p) continue;
        EXPECT_EQ(p->common.heroLevel, c.heroLevel) << c.seat;
        EXPECT_EQ(heroOf(c.seat)->getScoreLevel(), c.scoreLevel) << c.seat;
        const bool stepSkill = std::find(p->extraSkills.begin(), p->extraSkills.end(), 4242020) != p->extraSkills.end();
        EXPECT_EQ(stepSkill, c.stepSkill) << c.seat;
    }
    // One second of steps with the heroes of extreme levels in the world; nothing is compared, the
    // steps only have to run through.
    for (int i = 0; i < 30; ++i) bm->updateSingleFrame();
}
