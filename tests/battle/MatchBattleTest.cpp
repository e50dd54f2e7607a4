// The lockstep contract of a whole match: a scripted single game with human and AI seats
// played to game over gives the same digests every 90 frames on every run and every build, a
// replay of its frame units gives them again, and the local pacing runs the same battle at
// any render rate. A change that alters the golden list changes the game's rules and must
// say so in its commit.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <utility>

#include "MatchFixture.h"
#include "battle/match/ScriptedBattle.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "room/room.pb.h"

using namespace battletest;
namespace fs = std::filesystem;

namespace {

class MatchBattle : public MatchTest {
protected:
    ScriptedBattle::Config config() {
        addMapRow(kMatchMap, 2, "{}");
        ScriptedBattle::Config c;
        c.seed = 424242;
        c.heroes = 4;
        c.heroEntity = kFreeHero;
        c.mapId = kMatchMap;
        c.gameLimit = 20.0f;
        return c;
    }
    static std::vector<std::string> digests(const ScriptedBattle& b) {
        std::vector<std::string> out;
        for (const auto& p : b.progress())
            out.push_back(std::to_string(p.frame) + " " + std::to_string(p.drawCount) + " " +
                          std::to_string(p.lastMark) + " " + p.digest);
        return out;
    }
};

// Frames 0, 90, ..., 540 of the 20-second battle.
const char* const kGolden[] = {
    "0 219 6710596 world=30ed9bade79f29ad entities=f1b3ff9632b7798f physics=f478a986f5c4e241 "
    "states=b342bb0625f6ef09 objects=cbf29ce484222325 skills=0fdaf6e5adfef774 heroes=cbf29ce484222325 "
    "area=4d25767f9dce13f5 match=4d25767f9dce13f5",
    "90 249 1192227 world=9b75fe81af2868b6 entities=14d62b5c2c6ad493 physics=73fb08995313daa4 "
    "states=f45956cd6fb80c1d objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=d1968bb5ce2d25bc "
    "area=4d25767f9dce13f5 match=b1ff574c4cf735fd",
    "180 249 1192227 world=1308d8eb23511875 entities=55157df2ba56589b physics=73fb08995313daa4 "
    "states=62cc4108d330037f objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=79ba65a7a722ebd7 "
    "area=4d25767f9dce13f5 match=749b0324d8e0fcd7",
    "270 249 1192227 world=11c5379b0c9f4511 entities=df074dadfc54fdd3 physics=73fb08995313daa4 "
    "states=a636a2c6deb73909 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=d624cd117d242d7d "
    "area=4d25767f9dce13f5 match=e2538a667839b723",
    "360 249 1192227 world=0901a13e12a01c71 entities=90cd61d7359404d7 physics=73fb08995313daa4 "
    "states=42d8fdebce00e106 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=297597bd2a46f9f6 "
    "area=4d25767f9dce13f5 match=653c3bcdd594463c",
    "450 249 1192227 world=275df7e73bdd73d9 entities=d36ded96254580d1 physics=73fb08995313daa4 "
    "states=49a23e1fb71a9aca objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=5171150f126b92c1 "
    "area=4d25767f9dce13f5 match=d7aa33a238412572",
    "540 249 1192227 world=9629756dad8a1c79 entities=2fae889073306a73 physics=73fb08995313daa4 "
    "states=27fa55a284cbb324 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=55479ba14fd7932b "
    "area=4d25767f9dce13f5 match=5a0113b0d2a1c5d1",
};

}  // namespace

TEST_F(MatchBattle, ScriptedBattleToGameOverMatchesTheGoldenList) {
    ScriptedBattle battle;
    ASSERT_TRUE(battle.start(config()));
    // Every area query of the match (its rules make none yet) also walks the tree, expecting the
    // same answer.
    BattleManager::Instance()->treeOrder().setChecking(true);
    battle.runToEnd();
    EXPECT_EQ(BattleManager::Instance()->treeOrder().mismatches(), 0u);
    EXPECT_TRUE(battle.gameOver());
    EXPECT_EQ(battle.frame(), 600);  // the single game's clock ends it
    const auto first = digests(battle);
    // Four seats in camps 1, 2, 3, 1 and AI players topping up camps 2 and 3.
    EXPECT_EQ(PlayerInfoManager::Instance().getPlayerNumByCamp(1), 2);
    EXPECT_EQ(PlayerInfoManager::Instance().getPlayerNumByCamp(2), 3);
    EXPECT_EQ(PlayerInfoManager::Instance().getPlayerNumByCamp(3), 3);
    EXPECT_EQ(PlayerInfoManager::Instance().getAllInfos().front()->common.rank, 1);
    battle.stop();

    std::mt19937 gen(5);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1000; ++i) junk.emplace_back(new char[1 + gen() % 2048]);
    ASSERT_TRUE(battle.start(config()));
    battle.runToEnd();
    EXPECT_EQ(digests(battle), first);

    const std::size_t n = sizeof kGolden / sizeof kGolden[0];
    if (n != first.size() || first[0] != kGolden[0]) {
        for (const auto& d : first) std::printf("    \"%s\",\n", d.c_str());
        FAIL() << "golden list has " << n << " entries";
    }
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(first[i], kGolden[i]) << "entry " << i;
}

TEST_F(MatchBattle, RecordedUnitsReplayToTheSameDigests) {
    const fs::path dir = fs::temp_directory_path() / ("match_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ReplaySystem* replays = ReplaySystem::getInstance();
    ReplaySystem::s_writeIntervalMs.store(5);
    replays->Init(dir.string() + "/", "test", "acct");

    ScriptedBattle battle;
    const ScriptedBattle::Config c = config();
    ASSERT_TRUE(battle.start(c));
    pto::room::SEnterBattle start;
    start.set_seed(c.seed);
    start.set_battlestage(0);
    start.set_serverframe(0);
    start.set_framepersecond(90);
    start.set_gamelimittime(static_cast<uint32_t>(c.gameLimit));
    replays->StartRecord(&start, true);
    battle.onUnit = [replays](const pto::battle::SFrameUpdate_Impl& u) { replays->RecordFrame(&u); };
    battle.runToEnd();
    const auto recorded = digests(battle);
    battle.stop();
    replays->EndRecordOrRelay(false);
    std::string file;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".replay") file = e.path().string();
    ASSERT_FALSE(file.empty());

    ASSERT_TRUE(replays->StartReplay(file.c_str()));
    ScriptedBattle::Config rc = c;
    rc.seed = replays->cachedBattleStart().seed();
    rc.gameLimit = static_cast<float>(replays->cachedBattleStart().gamelimittime());
    battle.unitSource = [replays] {
        return std::unique_ptr<pto::battle::SFrameUpdate_Impl>(replays->GetFrame());
    };
    ASSERT_TRUE(battle.start(rc));
    battle.runToEnd();
    EXPECT_EQ(digests(battle), recorded);
    const ScriptedBattle::End ended = battle.end();
    battle.stop();
    replays->EndRecordOrRelay(false);

    // Read into the battle's own reused unit, the same replay plays the same.
    ASSERT_TRUE(replays->StartReplay(file.c_str()));
    battle.unitSource = nullptr;
    battle.unitFill = [replays](pto::battle::SFrameUpdate_Impl& into) { return replays->GetFrame(into); };
    ASSERT_TRUE(battle.start(rc));
    battle.runToEnd();
    EXPECT_EQ(digests(battle), recorded);
    EXPECT_EQ(battle.end(), ended);
    battle.stop();
    replays->EndRecordOrRelay(false);
    ReplaySystem::s_writeIntervalMs.store(1000);
    fs::remove_all(dir);
}

// The bots refill one unit every frame: each unit holds that frame's operations alone, and a
// battle that was a replay before plays its bots as a fresh one does.
TEST_F(MatchBattle, TheBotsUnitHoldsOnlyItsFramesOperations) {
    using Units = std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>;
    auto record = [](ScriptedBattle& b, Units& into) {
        b.onUnit = [&into](const pto::battle::SFrameUpdate_Impl& u) {
            into.push_back(std::make_unique<pto::battle::SFrameUpdate_Impl>(u));
        };
    };
    ScriptedBattle battle;
    Units units;
    record(battle, units);
    ASSERT_TRUE(battle.start(config()));
    battle.runToEnd();
    const auto played = digests(battle);
    battle.stop();
    ASSERT_EQ(static_cast<int>(units.size()), battle.frame());

    std::set<std::pair<uint32_t, uint32_t>> keys;  // (seat, number) of the human seats
    int ops = 0, heroes = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        ASSERT_EQ(units[i]->frames_size(), 1) << "unit " << i;
        const auto& f = units[i]->frames(0);
        auto take = [&](const auto& list) {
            for (const auto& o : list) {
                ++ops;
                // A human seat numbers its operations in turn; an AI seat by the frame.
                if (static_cast<int32_t>(o.playerindex()) > 0) {
                    EXPECT_TRUE(keys.insert({o.playerindex(), o.number()}).second)
                        << "unit " << i << " seat " << o.playerindex() << " number " << o.number();
                } else {
                    EXPECT_EQ(o.number(), (i + 1) % 1000 * 2) << "unit " << i << " seat " << o.playerindex();
                }
            }
        };
        take(f.cmdaddhero());
        take(f.cmdmove());
        take(f.cmdnormalattack());
        take(f.cmdskill());
        if (i > 0) {
            EXPECT_EQ(f.cmdaddhero_size(), 0) << "unit " << i;
        }
        heroes += f.cmdaddhero_size();
    }
    EXPECT_EQ(heroes, config().heroes);
    EXPECT_GT(ops, 3 * battle.frame() / 20);  // moves and attacks, not the heroes alone

    // Replayed into the battle's reused unit, then the bots again on the same battle.
    std::size_t next = 0;
    battle.onUnit = nullptr;
    battle.unitFill = [&](pto::battle::SFrameUpdate_Impl& into) {
        if (next >= units.size()) return false;
        into = *units[next++];
        return true;
    };
    ASSERT_TRUE(battle.start(config()));
    battle.runToEnd();
    EXPECT_EQ(digests(battle), played);
    battle.stop();
    battle.unitFill = nullptr;
    Units again;
    record(battle, again);
    ASSERT_TRUE(battle.start(config()));
    battle.runToEnd();
    EXPECT_EQ(digests(battle), played);
    battle.stop();
    ASSERT_EQ(again.size(), units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(again[i]->SerializeAsString(), units[i]->SerializeAsString()) << "unit " << i;
}

TEST_F(MatchBattle, RenderPacingRunsTheSameBattle) {
    ScriptedBattle fixed;
    ASSERT_TRUE(fixed.start(config()));
    fixed.runToEnd();
    const auto want = digests(fixed);
    fixed.stop();

    // Slow and uneven render frames: at least one logic frame per render frame, at most 30.
    ScriptedBattle paced;
    ASSERT_TRUE(paced.start(config()));
    const float steps[] = {0.016f, 0.05f, 0.5f, 2.0f, 0.001f};
    int renders = 0;
    while (!paced.gameOver() && renders < 100000) {
        const int ran = paced.renderStep(steps[renders % 5]);
        EXPECT_GE(ran, 1);
        EXPECT_LE(ran, ScriptedBattle::kMaxFramesPerRender);
        ++renders;
    }
    EXPECT_EQ(digests(paced), want);
}

TEST_F(MatchBattle, ABattleThatCannotStart) {
    ScriptedBattle battle;
    ScriptedBattle::Config c = config();
    c.mapId = 99999;  // no map row
    EXPECT_FALSE(battle.start(c));
    c = config();
    c.heroEntity = 123;  // no entity row
    EXPECT_FALSE(battle.start(c));
    battle.logicFrame();  // nothing runs
    EXPECT_EQ(battle.frame(), 0);
}

TEST_F(MatchTest, ClockEndsASingleGameOnceAndPlaysOvertimeOnATie) {
    auto* ends = count(ev().RoomEnd);
    BattleManager* bm = makeMatchWorld(true);
    MatchClock::Instance().setTime(0.0f, 0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 30; ++i) bm->updateSingleFrame();
    EXPECT_EQ(ends->count, 0);
    for (int i = 0; i < 5; ++i) bm->updateSingleFrame();
    EXPECT_EQ(ends->count, 1);
    for (int i = 0; i < 60; ++i) bm->updateSingleFrame();
    EXPECT_EQ(ends->count, 1);
    bm->deInit();
    BattleManager::destroyInstance();
    PlayerInfoManager::Instance().clear();

    // A networked battle hears its end from the server, unless a tie goes into overtime.
    bm = makeMatchWorld(false);
    addRecord(1, 10, 1);
    addRecord(2, 20, 2);
    MatchClock::Instance().setTime(0.0f, 0.0f, 1.0f, 2.0f);
    for (int i = 0; i < 45; ++i) bm->updateSingleFrame();
    EXPECT_TRUE(MatchClock::Instance().overtimeActive());
    EXPECT_FLOAT_EQ(MatchClock::Instance().gameLimit(), 3.0f);
    EXPECT_EQ(ends->count, 1);
    // The first frame without a tie ends it.
    PlayerInfoManager::Instance().AddBasicCampScore(1, 1);
    bm->updateSingleFrame();
    EXPECT_EQ(ends->count, 2);
    EXPECT_FALSE(MatchClock::Instance().overtimeActive());
    bm->deInit();
    BattleManager::destroyInstance();
    PlayerInfoManager::Instance().clear();

    // Without extra time a networked battle's clock only stops at 0.
    bm = makeMatchWorld(false);
    MatchClock::Instance().setTime(0.0f, 0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 60; ++i) bm->updateSingleFrame();
    EXPECT_EQ(ends->count, 2);
    EXPECT_FLOAT_EQ(MatchClock::Instance().remaining(), 0.0f);
}

TEST_F(MatchBattle, TheLocalSeatThroughTheLocalFrameSource) {
    BattleNet::Start();
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, ScriptedBattle::kLocalSeat, 1);
    int calls = 0;
    ScriptedBattle battle;
    battle.localSource = [&calls](std::vector<pto::Message*>& sent) {
        ++calls;
        std::vector<BattleNet::LocalCommand> commands;
        for (pto::Message* m : sent) commands.emplace_back(ScriptedBattle::kLocalSeat, m);
        sent.clear();
        auto unit = std::make_unique<pto::battle::SFrameUpdate_Impl>();
        BattleNet::Instance()->CombineAndRealeaseSubProtocols(unit.get(), commands);
        return unit;
    };
    std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>> units;
    battle.onUnit = [&units](const pto::battle::SFrameUpdate_Impl& u) {
        units.push_back(std::make_unique<pto::battle::SFrameUpdate_Impl>(u));
    };
    ASSERT_TRUE(battle.start(config()));
    battle.runToEnd();
    EXPECT_EQ(calls, battle.frame());
    // The local seat joined through the source's AddHero, the bots' seats beside it.
    const PlayInfo* local = PlayerInfoManager::Instance().getPlayInfoByIndex(ScriptedBattle::kLocalSeat);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->common.nickName, "test");
    EXPECT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(2), nullptr);
    int localMoves = 0;
    for (const auto& u : units)
        for (const auto& op : u->frames(0).cmdmove()) localMoves += op.playerindex() == 1 ? 1 : 0;
    EXPECT_GT(localMoves, 10);
    const auto played = digests(battle);
    battle.stop();

    // Its units replay to the same digests.
    std::size_t next = 0;
    ScriptedBattle replay;
    replay.unitSource = [&]() -> std::unique_ptr<pto::battle::SFrameUpdate_Impl> {
        if (next >= units.size()) return nullptr;
        return std::make_unique<pto::battle::SFrameUpdate_Impl>(*units[next++]);
    };
    ASSERT_TRUE(replay.start(config()));
    replay.runToEnd();
    EXPECT_EQ(digests(replay), played);
    replay.stop();
    BattleNet::Shutdown();
}
