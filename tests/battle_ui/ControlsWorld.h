#pragma once

// A battle world of the small content set for the controls that read entities.

#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "tests/battle/WorldFixture.h"

namespace controlstest {

struct ControlsWorld {
    BattleManager* bm = nullptr;
    SMapInfo map;

    // After the content rows are registered.
    void start() {
        RandNum::Instance().Initialize(12345, false);
        EXPECT_TRUE(CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false));
        BattleManager::InitData d;
        d.mapInfo = &map;
        bm = BattleManager::create(d);
        bm->init();
    }
    void stop() {
        if (BattleManager* b = BattleManager::Instance()) b->deInit();
        BattleManager::destroyInstance();
        BattleManager::hooks() = BattleWorldHooks{};
        CustomTimer::s_Instance.Clear();
    }
    // The content set has hero levels 1 and 2.
    Entity* hero(int camp, float x, float y, int level = 1) {
        Entity::DataForInit e;
        e.configId = battletest::kHeroEntity;
        e.position = b2Vec2(x, y);
        e.level = level;
        e.camp = camp;
        return bm->createEntity(e);
    }
};

}  // namespace controlstest
