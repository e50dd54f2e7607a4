#pragma once
// What the battle fuzz targets share: the byte script, rows registered from it, and a bare
// battle world on an empty map that each run builds and takes down again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"

namespace battlefuzz {

struct Script {
    const uint8_t* p;
    size_t n;
    size_t i = 0;
    bool more() const { return i < n; }
    uint8_t byte() { return i < n ? p[i++] : 0; }
    int small(int range) { return range > 0 ? byte() % range : 0; }
    int word() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | byte();
        return static_cast<int>(v);
    }
    // Mostly small numbers, sometimes anything.
    int number() { return small(8) == 0 ? word() : small(400) - 100; }
};

// A new row with this id, or null when the input named the id twice.
template <class T>
T* row(int id) {
    if (zeph::xconf::TableConfigs::get<T>(id)) return nullptr;
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Every battle a target runs answers its area queries from the tree order with the tree
// walked beside each (TreeOrder's cross-check): an answer that differs is a finding.
inline void checkTreeOrder(BattleManager* bm) { bm->treeOrder().setChecking(true); }
inline void expectTreeWalkAnswers(BattleManager* bm) {
    const TreeOrder& t = bm->treeOrder();
    if (t.mismatches() == 0) return;
    std::fprintf(stderr, "tree order: %zu of %zu area queries answered unlike the tree walk\n", t.mismatches(),
                 t.checks());
    std::abort();
}

// A match's world taken down after its run, with the match rules' handlers, the register and
// the statistics, once its area queries are checked.
inline void endMatch(BattleManager* bm) {
    PlayerInfoManager::Instance().sortAllInfos();
    expectTreeWalkAnswers(bm);
    bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    match_rules::endBattle();
    PlayerInfoManager::Instance().clearPlayerData();
}

// A battle world on a 20 × 20 tile background, seeded from the input's size.
class World {
public:
    explicit World(size_t size) {
        RandNum::Instance().Initialize(static_cast<int>(size) + 1, false);
        CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false);
        CBattleSceneManager::Instance()->setBackgroundSize(20 * 64, 20 * 64);
        BattleManager::InitData init;
        init.mapInfo = &m_map;
        m_bm = BattleManager::create(init);
        m_bm->init();
        checkTreeOrder(m_bm);
    }
    // Takes the world and every row the run registered down.
    ~World() {
        expectTreeWalkAnswers(m_bm);
        m_bm->deInit();
        BattleManager::destroyInstance();
        CustomTimer::s_Instance.Clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    BattleManager* operator->() const { return m_bm; }
    BattleManager* get() const { return m_bm; }

private:
    SMapInfo m_map;
    BattleManager* m_bm = nullptr;
};

}  // namespace battlefuzz
