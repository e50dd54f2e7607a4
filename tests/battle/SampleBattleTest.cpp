// The sample content of res/ holds a real battle: its hero rows give every hero a base
// skill that walks it while the stick is held and binds attacks to the buttons, and a dead
// skill that revives it, so the scripted bots' moves and presses move heroes, hurt and kill.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle.pb.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "config/InitConfigData.h"
#include "config/Role/RewardRecords.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

// The physics section of a progress digest ("physics=...").
std::string physicsSection(const std::string& digest) {
    const std::size_t at = digest.find("physics=");
    if (at == std::string::npos) return {};
    return digest.substr(at, digest.find(' ', at) - at);
}

class SampleBattle : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        ASSERT_TRUE(InitConfigData::init()) << log.all();
        ASSERT_EQ(InitConfigData::lastReport().malformed, 0) << log.all();
    }
    // The registry is released after the test; the module links into it must not outlive it
    // (the world reads this one when it is created).
    void TearDown() override { config::Role::RewardModule::maxScoreReward = nullptr; }
    // Hero key -> logic position of every hero in the world.
    static std::map<int, std::pair<float, float>> positions() {
        std::map<int, std::pair<float, float>> out;
        if (const BattleManager* bm = BattleManager::ConstInstance())
            for (const auto& ke : bm->getCharacterMap()) out[ke.key] = {ke.entity->getXPos(), ke.entity->getYPos()};
        return out;
    }
    configtest::ScratchRoot scratch;  // restores the root and the registry afterwards
    configtest::LogCapture log;
    LogicEventSystem events;
};

TEST_F(SampleBattle, ScriptedBotsWalkAndHurtEachOther) {
    ScriptedBattle battle;
    ScriptedBattle::Config c;  // the runner's defaults: map 1001, hero 3000000, 6 seats
    c.seed = 7;
    c.frameLimit = 400;
    ASSERT_TRUE(battle.start(c)) << log.all();
    battle.logicFrame();  // the heroes join
    const auto before = positions();
    ASSERT_GE(before.size(), 6u);
    for (int i = 0; i < 45; ++i) battle.logicFrame();
    const auto after = positions();
    int moved = 0;
    for (const auto& [key, p] : before) {
        auto it = after.find(key);
        if (it != after.end() && it->second != p) ++moved;
    }
    EXPECT_GE(moved, 5) << "of " << before.size() << " heroes";

    battle.runToEnd();
    ASSERT_EQ(battle.frame(), 400);
    // The physics section of the digest changes as the heroes walk.
    const auto& progress = battle.progress();
    ASSERT_GE(progress.size(), 4u);
    EXPECT_NE(physicsSection(progress[1].digest), physicsSection(progress[3].digest));

    int64_t dealt = 0;
    int kills = 0, deaths = 0;
    for (const auto& [seat, p] : PlayerInfoManager::Instance().getByIndex()) {
        if (const BattleData* d = BattleDataManager::Instance().getBattleData(seat)) dealt += d->damageDealt;
        kills += p->kills;
        deaths += p->deaths;
    }
    EXPECT_GT(dealt, 0);
    EXPECT_GT(kills, 0);
    EXPECT_EQ(kills, deaths);
    // The dead revive after a while, so no camp is knocked out: every seat keeps its hero.
    const BattleManager* bm = BattleManager::ConstInstance();
    for (int seat = 1; seat <= c.heroes; ++seat) {
        const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
        ASSERT_NE(p, nullptr) << seat;
        EXPECT_NE(bm->findHeroByKey(p->common.key), nullptr) << seat;
    }
    battle.stop();
}

// One seat holds the stick east for a second and lets go; the other never touches it.
TEST_F(SampleBattle, AHeroWalksWhileTheStickIsHeldAndStopsWhenItIsLetGo) {
    constexpr int kRelease = 31;
    ScriptedBattle battle;
    int frame = 0;
    battle.unitSource = [&frame]() {
        auto unit = std::make_unique<pto::battle::SFrameUpdate_Impl>();
        auto* f = unit->add_frames();
        ++frame;
        if (frame == 1) {
            for (uint32_t seat = 1; seat <= 2; ++seat) {
                auto* op = f->add_cmdaddhero();
                op->set_number(seat);
                op->set_playerindex(seat);
                op->set_heroid(3000000);
                op->set_teamindex(seat);
                op->mutable_playerinfo()->set_nickname("seat " + std::to_string(seat));
            }
        } else if (frame == 2 || frame == kRelease) {
            auto* op = f->add_cmdmove();
            op->set_number(static_cast<uint32_t>(frame));
            op->set_playerindex(1);
            op->set_thumbnaildir(frame == 2 ? 0 : -1);
        }
        return unit;
    };
    ScriptedBattle::Config c;
    c.heroes = 2;
    c.aiBots = false;
    c.frameLimit = 90;
    ASSERT_TRUE(battle.start(c)) << log.all();
    auto heroAt = [](int seat) {
        const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
        const Entity* e = p ? BattleManager::ConstInstance()->findHeroByKey(p->common.key) : nullptr;
        return e ? std::make_pair(e->getXPos(), e->getYPos()) : std::make_pair(-1.0f, -1.0f);
    };
    battle.logicFrame();
    const auto start1 = heroAt(1), start2 = heroAt(2);
    ASSERT_NE(start1.first, -1.0f);
    while (frame < kRelease + 2) battle.logicFrame();
    const auto released = heroAt(1);
    EXPECT_GT(released.first, start1.first + 20.0f);  // east
    EXPECT_NEAR(released.second, start1.second, 1.0f);
    while (frame < 80) battle.logicFrame();
    EXPECT_NEAR(heroAt(1).first, released.first, 0.5f);
    EXPECT_EQ(heroAt(2), start2);
    battle.stop();
}

// Scores change all through the sample battle (kills, revivals, score levels); each frame every
// seat's record holds its hero's score, the ranking follows those scores, and a replay of the
// recorded frame units plays the same battle.
TEST_F(SampleBattle, RecordsFollowTheHeroesScoresEveryFrameAndAReplayPlaysAlike) {
    ScriptedBattle::Config c;
    c.seed = 11;
    c.frameLimit = 600;
    std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>> units;
    int mismatches = 0, scored = 0;
    std::vector<ScriptedBattle::Progress> recorded;
    {
        ScriptedBattle battle;
        battle.onUnit = [&units](const pto::battle::SFrameUpdate_Impl& u) {
            units.push_back(std::make_unique<pto::battle::SFrameUpdate_Impl>(u));
        };
        battle.onLogicFrame = [&](int frame) {
            const BattleManager* bm = BattleManager::ConstInstance();
            for (const auto& [seat, p] : PlayerInfoManager::Instance().getByIndex()) {
                const Entity* h = bm ? bm->findHeroByKey(p->common.key) : nullptr;
                if (!h) continue;
                if (h->getScore() != 0) ++scored;
                if (p->score != h->getScore()) {
                    ADD_FAILURE() << "frame " << frame << " seat " << seat << ": record " << p->score << ", hero "
                                  << h->getScore();
                    if (++mismatches > 5) FAIL();
                }
            }
        };
        ASSERT_TRUE(battle.start(c)) << log.all();
        battle.runToEnd();
        ASSERT_EQ(mismatches, 0);
        EXPECT_GT(scored, 0);
        // The ranking reads the records: rank 1 holds the best score.
        const auto& infos = PlayerInfoManager::Instance().getAllInfos();
        ASSERT_FALSE(infos.empty());
        for (const PlayInfo* p : infos) EXPECT_LE(p->score, infos.front()->score);
        recorded = battle.progress();
        battle.stop();
    }
    ScriptedBattle replay;
    std::size_t next = 0;
    replay.unitSource = [&]() -> std::unique_ptr<pto::battle::SFrameUpdate_Impl> {
        if (next >= units.size()) return nullptr;
        return std::make_unique<pto::battle::SFrameUpdate_Impl>(*units[next++]);
    };
    ASSERT_TRUE(replay.start(c)) << log.all();
    replay.runToEnd();
    ASSERT_EQ(replay.progress().size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(replay.progress()[i].digest, recorded[i].digest) << "frame " << recorded[i].frame;
    replay.stop();
}

// Every area query of whole sample battles at 6, 12 and 30 heroes, answered from the tree order,
// equals the tree walk's answer: no change of the physics tree goes unnoted.
TEST_F(SampleBattle, AreaQueriesAnswerAsTheTreeWalk) {
    for (int heroes : {6, 12, 30}) {
        ScriptedBattle battle;
        ScriptedBattle::Config c;
        c.seed = 5;
        c.heroes = heroes;
        c.frameLimit = 1200;
        ASSERT_TRUE(battle.start(c)) << log.all();
        BattleManager* bm = BattleManager::Instance();
        ASSERT_NE(bm, nullptr);
        bm->treeOrder().setChecking(true);
        battle.runToEnd();
        EXPECT_GT(bm->treeOrder().checks(), 1000u) << heroes << " heroes";
        EXPECT_EQ(bm->treeOrder().mismatches(), 0u) << heroes << " heroes, of " << bm->treeOrder().checks();
        bm->treeOrder().setChecking(false);
        battle.stop();
    }
}

}  // namespace
