#pragma once

// The battle content set plus what a match needs: a hero that joins without a skin, AI sets by
// difficulty, nicknames and map rows; the match rules installed, the register and the
// statistics emptied before and after each test.

#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "battle/battle.pb.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "config/ai/AIRecords.h"
#include "config/common/CommonRecords.h"
#include "engine/base/DoorKeyRing.h"

namespace battletest {

inline constexpr int kFreeHero = 3000000;  // joins without a skin
inline constexpr int kMatchMap = 7101;     // its type and parameters are set per test

inline void registerMatchContent(int nicknames = 10) {
    addEntity(kFreeHero, 1, 100, 3);
    for (int i = 1; i <= nicknames; ++i)
        addRow<config::common::NickNameConfig>(i * 10000 + 190)->Name = "nick" + std::to_string(i);
    auto* custom = addRow<config::ai::AICustomConfig>(10001);
    custom->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kHeroEntity);
    custom->PetId = 777;
    auto* set = addRow<config::ai::AIRandomConfig>(20001);
    auto w = std::make_unique<config::ai::AIRandomConfig::RandomAiWeight>();
    w->Custom = custom;
    w->Weight = 5;
    set->Weights.push_back(std::move(w));
    // Difficulty 1: eight sets, all the one-entry set.
    auto* ai = addRow<config::ai::AIConfig>(10250);
    for (int i = 0; i < 8; ++i) ai->Profiles.push_back(set);
}

// The match's player register, which every match test reads.
inline PlayerInfoManager& pm() { return PlayerInfoManager::Instance(); }

class MatchTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        registerMatchContent(nicknameCount());
        match_rules::install();
        match_rules::beginBattle();
    }
    void TearDown() override {
        for (auto& [set, c] : sets_) set->UnRegisterCallback(engine::doors::key(), c.get());
        sets_.clear();
        match_rules::endBattle();
        PlayerInfoManager::Instance().clearPlayerData();
        MatchHooks::get() = MatchHooks{};
        Hero::hooks() = HeroHooks{};
        WorldTest::TearDown();
    }

    virtual int nicknameCount() const { return 10; }

    // A world on a map row of the given type and parameters (single game or networked).
    BattleManager* makeMatchWorld(bool single, int mapType = 2, const std::string& params = "{}",
                                  int difficulty = 1) {
        addMapRow(kMatchMap, mapType, params);
        map_ = SMapInfo(kMatchMap);
        CBattleSceneManager* scene = CBattleSceneManager::Instance();
        EXPECT_TRUE(scene->InitBattleScene(nullptr, 1, false));
        BattleManager::InitData d;
        d.isSingleGame = single;
        d.mapInfo = &map_;
        BattleManager* bm = BattleManager::create(d);
        bm->init();
        std::vector<pto::room::AIInfo> ai;
        bm->enterBattle(nullptr, ai, mapType, map_.GetRoomType(), difficulty);
        return bm;
    }

    // A human player record with a hero of its own in the world.
    PlayInfo* addPlayerWithHero(BattleManager* bm, int seat, int camp, const std::string& account = "") {
        Entity* h = addHero(bm, camp, b2Vec2(500.0f + 100.0f * static_cast<float>(seat), 500.0f));
        EXPECT_NE(h, nullptr);
        PlayInfo::DataForInit d;
        d.common.seatIndex = seat;
        d.common.key = h ? h->getKey() : -1;
        d.common.camp = camp;
        d.common.accountId = account.empty() ? "acc-" + std::to_string(seat) : account;
        d.common.nickName = "player" + std::to_string(seat);
        PlayerInfoManager::Instance().addPlayer(d);
        return PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
    }

    // A record without a hero (key given).
    static PlayInfo* addRecord(int seat, int key, int camp, const std::string& account = "") {
        PlayInfo::DataForInit d;
        d.common.seatIndex = seat;
        d.common.key = key;
        d.common.camp = camp;
        d.common.accountId = account.empty() ? "acc-" + std::to_string(seat) : account;
        PlayerInfoManager::Instance().addPlayer(d);
        return PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
    }

    // Counts the firings of an event set while the test runs.
    struct Counter : ILogicEventHandler {
        int count = 0;
        std::vector<std::vector<int>> ints;
    };
    Counter* count(LogicEventSet& set) {
        auto c = std::make_unique<Counter>();
        Counter* raw = c.get();
        set.RegisterCallback(engine::doors::key(), raw, [raw](const LogicEventArgs& a) {
            raw->count += 1;
            if (auto* i3 = dynamic_cast<const Int3Args*>(&a))
                raw->ints.push_back({i3->value1, i3->value2, i3->value3});
            else if (auto* i4 = dynamic_cast<const Int4Args*>(&a))
                raw->ints.push_back({i4->value1, i4->value2, i4->value3, i4->value4});
            else if (auto* i2 = dynamic_cast<const Int2Args*>(&a))
                raw->ints.push_back({i2->value1, i2->value2});
            else if (auto* k = dynamic_cast<const ContinuekillEventArgs*>(&a))
                raw->ints.push_back({k->killerKey, k->killCount});
            else if (auto* h = dynamic_cast<const AddHeroEventArgs*>(&a))
                raw->ints.push_back({h->playerIndex, h->forSelectPanel ? 1 : 0, h->forHud ? 1 : 0});
            else if (auto* c = dynamic_cast<const BattleChatArgs*>(&a))
                raw->ints.push_back({c->playerIndex, c->value});
            else if (auto* q = dynamic_cast<const BattleQuickChatArgs*>(&a))
                raw->ints.push_back({q->playerIndex, q->value1, q->value2});
            return true;
        });
        sets_.emplace_back(&set, std::move(c));
        return raw;
    }
    LogicEventSystem& ev() { return *events_; }

    SMapInfo map_;
    std::vector<std::pair<LogicEventSet*, std::unique_ptr<Counter>>> sets_;
};

}  // namespace battletest
