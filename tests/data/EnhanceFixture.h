#pragma once

// The card store's bench: the store test bench with a small card table made in memory (three
// pets of grades 6, 5 and 2, two holy pets related to the first, the hero-skin types 112 and
// 113, a hero card with 26 upgrade levels, a card sold in pieces, a card whose price divisor is
// 0), a fresh card store built after the tables, and helpers for records and messages.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backpack/backpack.pb.h"
#include "config/TableRows.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace enhancetest {

using config::skill::EnhanceConfig;
using config::skill::EnhanceLevelConfig;

using configrows::row;

// The rows are ours: a linked row may be changed by the test that made it.
template <class T>
T* edit(const T* linked) {
    return const_cast<T*>(linked);
}

inline constexpr int kPetS = 3000170;  // grade 6, master of both holy pets
inline constexpr int kPetA = 3010170;  // grade 5
inline constexpr int kPetC = 3020170;  // grade 2
inline constexpr int kHolyA = 3100170;
inline constexpr int kHolyB = 3110170;
inline constexpr int kSkin112 = 1120170;
inline constexpr int kSkin113 = 1130170;
inline constexpr int kHeroCard = 2000170;  // type 102, the hero 80280's card
inline constexpr int kHero = 80280;
inline constexpr int kPieceCard = 5000170;  // type 101, sold in pieces
inline constexpr int kPieceItem = 5000110;
inline constexpr int kComposedItem = 5010110;
inline constexpr int kFreeDivisorCard = 5100170;  // type 101, price divisor 0
inline constexpr int kPetPieceItem = 3000110;
inline constexpr int kPetSkillBase = 9000020;

class EnhanceTest : public storetest::StoreTest {
protected:
    EnhanceTest() {
        std::string texts;
        for (int id : {11, 201, 202, 203, 204, 205, 206, 207, 208, 214, 215, 216, 217, 219, 220, 224, 226})
            texts += storetest::textRow(id, "t" + std::to_string(id) + (id >= 214 && id <= 216 ? " #1" : ""));
        texts += storetest::textRow(212, "t212 level #1") + storetest::textRow(213, "t213 #1");
        root.table("config.common.TipsModule", texts);
        root.table("config.common.SvrGameConfig", storetest::settingRow(13100240, "3"));
        EXPECT_TRUE(InitConfigData::init());
        auto* power = row<config::skill::EnhanceFightPower>(1026);
        power->Values = {0, 0, 100, 1100, 10000};  // linear from 100 (no sites) to 1100 (both at 10)

        // The pets; the grade-6 one has its holy-pet sites priced and a fight-power curve.
        pet(kPetS, 6, 10);
        pet(kPetA, 5, 20);
        pet(kPetC, 2, 30);
        cards[kPetS]->FightPower = power;
        cards[kPetS]->SiteCosts = siteCosts();
        auto* petPiece = row<config::item::BaseItemConfig>(kPetPieceItem);
        petPiece->Classification = {3, 16, 0, 2, 6};
        petPiece->Enhance = cards[kPetS];
        cards[kPetS]->PieceItem = petPiece;
        holy(kHolyA, 40);
        holy(kHolyB, 50);
        relation(1015, kPetS, kHolyA);
        relation(2015, kPetS, kHolyB);

        card(kSkin112, 112, 60);
        card(kSkin113, 113, 70);
        card(kHeroCard, 102, 5);
        card(kPieceCard, 101, 80, 1, {2, 4, 300, 0, 0}, 3);
        card(kFreeDivisorCard, 101, 90, 1, {2, 4, 300, 0, 0}, 0);

        // The card's piece item composes into an item whose recipe needs ten pieces and 500 coins.
        auto* composed = row<config::item::BaseItemConfig>(kComposedItem);
        composed->Compose = std::make_unique<config::item::BaseItemConfig::ComposeItemConfig>();
        auto cell = std::make_unique<config::item::BaseItemConfig::ComposeCell>();
        cell->Count = 10;
        composed->Compose->Cells.push_back(std::move(cell));
        composed->Compose->Param2 = 1;
        composed->Compose->Param3 = 500;
        auto* piece = row<config::item::BaseItemConfig>(kPieceItem);
        piece->Classification = {3, 1, 0, 4, 3};
        piece->Enhance = cards[kPieceCard];
        piece->ComposeTarget = composed;

        // The hero with 26 upgrade levels; level i is worth 1000 + 10 i fight power.
        auto* hero = row<config::hero::HeroSelectConfig>(kHero);
        hero->Enabled = true;
        hero->Entity = row<config::hero::EntityConfig>(1002);
        hero->Enhance = cards[kHeroCard];
        hero->Param1 = 7;
        for (int i = 0; i < 26; ++i) {
            auto v = std::make_unique<config::hero::HeroUpgradeLevelValue>();
            v->Value3 = 1000 + 10 * i;
            hero->UpgradeLevels.push_back(std::move(v));
        }
        auto* upgrade = row<config::hero::HeroUpgradeConfig>(1001);
        upgrade->Index1 = 3;
        upgrade->Index2 = 4;

        RoleInfoManager::s_Instance.m_selfInfo.level = 10;
        ItemManager::s_pItemManager.m_items.clear();
        HeroUpgradeDataManager::s_Instance.init();
        CEnhanceMgr::destroyInstance();
        store = CEnhanceMgr::Instance();
    }
    ~EnhanceTest() override {
        CEnhanceMgr::destroyInstance();
        HeroUpgradeDataManager::s_Instance.unregisterHandlers();
        HeroUpgradeDataManager::s_Instance.heroes.clear();
        HeroUpgradeDataManager::s_Instance.upgradeConfigs.clear();
        ItemManager::s_pItemManager.m_items.clear();
        RoleInfoManager::s_Instance.m_selfInfo = RoleInfo();
    }

    // One level entry: costs are quality, grade, coin, booty and skill-point prices.
    EnhanceLevelConfig* level(EnhanceConfig* c, std::array<int, 5> costs, int divisor, int needLevel, int skill,
                              std::vector<int> rates = {}) {
        auto* l = row<EnhanceLevelConfig>(c->Id + 19 + 100 * static_cast<int>(c->Levels.size()));
        l->Card = c;
        l->Costs = costs;
        l->PourCount = divisor;
        l->RequiredLevel = needLevel;
        auto* site = row<config::skill::EnhanceSiteLevelConfig>(l->Id + 1);
        site->BattleId = skill;
        site->AttachStrength = std::move(rates);
        l->SkillEntry = site;
        c->Levels.push_back(l);
        return l;
    }
    EnhanceConfig* card(int id, int type, int order, int kind = 1, std::array<int, 5> costs = {2, 4, 0, 0, 0},
                        int divisor = 1, int needLevel = 1) {
        auto* c = row<EnhanceConfig>(id);
        c->CardType = type;
        c->CardClass = kind;
        c->SortOrder = order;
        c->ListState = 1;
        c->Name = "card" + std::to_string(id);
        level(c, costs, divisor, needLevel, id + 1);
        cards[id] = c;
        return c;
    }
    void pet(int id, int grade, int order) {
        EnhanceConfig* c = card(id, 105, order, 105, {3, grade, 0, 0, 0});
        // Rates of the holy pets attached to this pet, by site level 1 to 10.
        edit(c->Levels.front()->SkillEntry)->AttachStrength = {10, 20, 30, 40, 50, 60, 70, 80, 90, 150};
        level(c, {4, grade, 0, 0, 0}, 1, 1, id + 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 150});
    }
    void holy(int id, int order) {
        EnhanceConfig* c = card(id, 106, order, 106);
        edit(c->Levels.front()->SkillEntry)->BattleId = kPetSkillBase + id;
        edit(c->Levels.front()->SkillEntry)->AttachStrength = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }
    void relation(int id, int master, int slave) {
        auto* r = row<config::skill::HolyEnhanceRelationConfig>(id);
        r->Master = cards[master];
        r->Slave = cards[slave];
    }
    // Site 1 opens for 5 own pieces and 100 coins; its level L costs 5 + L pieces and 100 L
    // coins; site 2 opens for 2000 coins alone and its levels cost 1000 L coins.
    config::skill::EnhanceSiteConsumeIndexConfig* siteCosts() {
        using config::skill::EnhanceSiteConsumeConfig;
        using config::skill::EnhanceSiteConsumeIndexConfig;
        int next = 7000;
        auto cost = [&next](std::vector<std::pair<int, int>> cells) {
            auto* c = row<EnhanceSiteConsumeConfig>(next++ * 10000 + 111);
            for (auto [item, count] : cells) {
                auto cell = std::make_unique<EnhanceSiteConsumeConfig::ConsumeCell>();
                cell->ItemId = item;
                cell->Count = count;
                c->Cells.push_back(std::move(cell));
            }
            return c;
        };
        auto* index = row<EnhanceSiteConsumeIndexConfig>(1016);
        auto first = std::make_unique<EnhanceSiteConsumeIndexConfig::SiteConsumeConfig>();
        first->OpenCost = cost({{-170110, 5}, {10110, 100}});
        for (int l = 1; l <= 9; ++l) first->LevelUpCosts.push_back(cost({{-170110, 5 + l}, {10110, 100 * l}}));
        auto second = std::make_unique<EnhanceSiteConsumeIndexConfig::SiteConsumeConfig>();
        second->OpenCost = cost({{10110, 2000}});
        for (int l = 1; l <= 9; ++l) second->LevelUpCosts.push_back(cost({{10110, 1000 * l}}));
        index->Sites.push_back(std::move(first));
        index->Sites.push_back(std::move(second));
        return index;
    }

    static void setBag(int itemId, int count) {
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, count);
    }
    // The bag's counts as the server's item sync brings them, with the events it fires.
    static void syncBag(std::initializer_list<std::pair<int, int>> counts) {
        pto::backpack::SSynItem m;
        for (const auto& [id, n] : counts) {
            auto* entry = m.add_info();
            entry->set_itemid(static_cast<uint32_t>(id));
            entry->set_itemnum(static_cast<uint32_t>(n));
        }
        ItemManager::s_pItemManager.processSSynItem(m);
    }

    static pto::logic::EnhanceInfo info(int id, int lv, int choosedSite = -1) {
        pto::logic::EnhanceInfo e;
        e.set_uid(static_cast<uint32_t>(id));
        e.set_level(static_cast<uint32_t>(lv));
        e.set_curlevelpourtimes(0);
        e.set_unlocked(true);
        e.set_choosedsite(choosedSite);
        return e;
    }
    static void site(pto::logic::EnhanceInfo& e, int siteLevel, int holy = 0, int trialLevel = 0) {
        auto* a = e.add_attacheffect();
        a->set_site(e.attacheffect_size());
        a->set_sitelevel(siteLevel);
        if (holy != 0) a->set_uid(static_cast<uint32_t>(holy));
        if (trialLevel != 0) a->set_experlvl(trialLevel);
    }
    // The fixture's hero's entry of a hero list, at upgrade level `lv`.
    static pto::logic::HeroInfo* addHero(pto::logic::SHeroUpgradeList& list, int lv, int safeValue, int totalLv) {
        auto* h = list.add_herolist();
        h->set_id(kHero);
        h->set_lv(static_cast<uint32_t>(lv));
        h->set_safevalue(static_cast<uint32_t>(safeValue));
        h->set_totallv(static_cast<uint32_t>(totalLv));
        return h;
    }
    void sync(std::vector<pto::logic::EnhanceInfo> infos) {
        pto::logic::SSyncEnhanceInfo m;
        for (auto& e : infos) *m.add_enhanceinfos() = e;
        deliver(m);
    }
    // The ids of a list, in order.
    static std::vector<int> ids(const std::vector<SEnhanceInfoWithConfig*>* list) {
        std::vector<int> out;
        if (list != nullptr)
            for (const auto* r : *list) out.push_back(r->config->Id);
        return out;
    }
    int64_t nowMs() const { return static_cast<int64_t>(storetest::FakeClock::seconds) * 1000; }

    std::map<int, EnhanceConfig*> cards;
    CEnhanceMgr* store = nullptr;
};

inline std::string enhanceUpdate(const LogicEventArgs& a) {
    const auto& e = static_cast<const EnhanceInfoUpdateEventArgs&>(a);
    return std::to_string(e.configId) + "," + std::to_string(e.value1) + "," + std::to_string(e.value2) + "," +
           std::to_string(e.value3) + "," + (e.flag1 ? "1" : "0") + "," + (e.flag2 ? "1" : "0");
}

}  // namespace enhancetest
