/*
 * Builds the surroundings a CoinBar needs and gives tests short ways to feed and read it. Records
 * go straight into the config tables, while counts, role and weekly figures travel as encoded
 * messages through the real stores, whose events then reach the bar. What the bar asks of the rest
 * of the game ends in recording doubles that a test reads afterwards. The stores and neighbour
 * slots outlive a test, so the destructor puts back what the constructor and the test body
 * changed.
 */
#pragma once

// The currency bar's bench: the purchase dialogs' bench with the stores filled by server
// messages decoded from their bytes, the server clock of the harness, and recording doubles for
// the lobby, the jump dispatcher, the store window opener, the pet egg store, the PvE stage
// store and the scene manager's sounds.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Ref.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "tests/support/LogicMessages.h"
#include "testkit/AppWays.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/PveStageCalls.h"
#include "tests/support/FireSet.h"
#include "tests/support/OpenedWindows.h"

namespace coinbartest {

using ui::neighbours::Neighbour;

// A null main stands for no lobby being up. The node is borrowed, so the fixture points it at the
// scene and tests switch it to null and back.
struct Lobby : ui::neighbours::LobbyMatchCalls {
    engine::Node* main = nullptr;
    engine::Node* lobbyNode() override { return main; }
};

struct Features : ui::neighbours::LobbyFeatureCalls {
    std::vector<std::string> calls;
    void openNewStore(int tab, int sub, int item, bool flag) override {
        // One call becomes one line such as "store 0 0 900010110 true", so a test compares the
        // arguments and the number of calls in a single check.
        calls.push_back("store " + std::to_string(tab) + " " + std::to_string(sub) + " " +
                        std::to_string(item) + (flag ? " true" : " false"));
    }
};

struct Jumps : ui::neighbours::LobbyJumpCalls {
    std::vector<std::string> calls;
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override {
        // The quotes make an empty parameter visible: a jump with none is recorded as "31000 ''
        // null".
        calls.push_back(std::to_string(code) + " '" + parameter + "'" +
                        (node == nullptr ? " null" : " node"));
    }
};

struct Pets : ui::neighbours::PetCalls {
    int mark = 0;
    std::vector<pto::shop::SEggSystemData_EggSysPlan> plans;
    int eggNotEnoughOpenType() override { return mark; }
    void setEggNotEnoughOpenType(int openType) override { mark = openType; }
    // Returns the first plan of that type, or null when there is none. The pointer leads into
    // plans, so it lasts until the vector is next changed.
    const pto::shop::SEggSystemData_EggSysPlan* eggPlan(int openType) override {
        for (const auto& p : plans)
            if (p.plantype() == openType) return &p;
        return nullptr;
    }
};

struct Stage : ui::neighbours::PveStageCalls {
    Stamina model;
    // The model is handed out by value on each call, so a change to model counts from the next
    // call. Tests fill it in the order stored amount, maximum, seconds per point and base time on
    // the server clock.
    Stamina stamina() override { return model; }
};

struct Sounds : data::SceneManagerSlot {
    // Sounds played by id and by event name share this list, ids written as decimal text, so the
    // order between the two kinds can be checked.
    std::vector<std::string> played;
    int playSoundEffect(int id) override { played.push_back(std::to_string(id)); return -1; }
    void playSoundEffect(const std::string& event) override { played.push_back(event); }
};

class CoinBarTest : public bagtest::BagTest {
protected:
    static constexpr int kMushroomShopItem = 700110;
    static constexpr int kGemShopItem = 710110;
    static constexpr int kJadeShopItem = 720110;
    // The item of the type 5 cell is read from a setting. currencyRows writes this id there, so
    // tests that feed that cell call currencyRows first.
    static constexpr int kLotteryItem = 730110;
    static constexpr int kCoinMoney = 2;

    CoinBarTest() {
        // Each text is "T" and its own id, so an expected string names the id the bar asked for.
        // The three texts added below carry #1 and #2, which get filled in: 120 and 5000 turn
        // "coins #1/#2" into "coins 120/5000".
        for (int id : {5024, 5025, 5026, 5027, 5028, 5029, 5032, 5033, 5034, 5035, 5040, 5041, 5042, 5043,
                       5058, 10906, 245, 10820, 10821})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(10905, "#1 days");
        tresk::testsupport::addUiText(5039, "coins #1/#2");
        tresk::testsupport::addUiText(5053, "exp #1/#2");
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&features);
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        Neighbour<ui::neighbours::PetCalls>::swap(&pets);
        Neighbour<ui::neighbours::PveStageCalls>::swap(&stage);
        data::StoreSlots::setSceneManager(&sounds);
        ItemManager::s_pItemManager.init();
        RoleInfoManager::s_Instance.init();
        lobby.main = scene;
        // Every icon of the type table is a frame of a loaded sheet.
        const std::string sheet = (h.scratchDir() / "coins.png").string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before frames are created from it.
        std::ofstream(sheet) << "picture";
        for (const char* name :
             {"coin_0.png", "coin_1.png", "coin_2.png", "coin_4.png", "coin_5.png", "coin_6.png",
              "coin_7.png", "coin_21.png", "coin_22.png", "wi_icon-low_a.png", "wi_icon-high_a.png",
              "icon_chicken.png", "icon_world.png", "slot_small.png"})
            if (auto* frame = engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)))
                engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
    ~CoinBarTest() override {
        // The bar goes first, while the stores and doubles it uses are still in place. The
        // handlers come off before the figures are reset, and the slots are emptied while the
        // doubles they point at still exist.
        bar.reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        ItemManager::s_pItemManager.unregisterHandlers();
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.m_selfInfo = RoleInfo{};
        RoleInfoManager::s_Instance.m_weekCoinNum = RoleInfoManager::s_Instance.m_weekCoinLimit = 0;
        RoleInfoManager::s_Instance.m_weekExpNum = RoleInfoManager::s_Instance.m_weekExpLimit = 0;
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        data::StoreSlots::removeSceneManager(&sounds);
        Neighbour<ui::neighbours::PveStageCalls>::install(nullptr);
        Neighbour<ui::neighbours::PetCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyMatchCalls>::install(nullptr);
    }

    // A bar at the scene's top right corner inside the window that holds it (the bag's, a
    // stand-in), shown with the types as that window shows it: in the opening of the scene it
    // stands on.
    CoinBar* showBar(int t1, int t2, int t3, bool animate = true) {
        // The types fill the cells from the right: t3 goes to cell 0 and t1 to cell 2. The first
        // call makes the bar and later calls show the same one again, so a test that wants a new
        // bar resets the pointer first. Plain ints let a test pass values outside the enum, such
        // as 15.
        tresk::testsupport::asSceneEntry([&] {
            if (!bar) {
                bar = CoinBar::create();
                engine::Node* holder = tresk::testsupport::holderOnScene(scene, "CBagView");
                // An ASSERT inside the lambda leaves the lambda alone, so after a failure here
                // showBar still returns the bar, without having shown it.
                ASSERT_NE(holder, nullptr);
                holder->addChild(bar.get(), 999, "CoinBar");
                bar->setPosition({1334, 750});
            }
            bar->show(static_cast<COINBAR_TYPE>(t1), static_cast<COINBAR_TYPE>(t2), static_cast<COINBAR_TYPE>(t3),
                      animate, false);
        });
        return bar.get();
    }
    // Needs an earlier showBar, since there is no bar before it.
    engine::Node* cell(int index) const { return bar->getCell(index); }

    // The server's item counts, as the item store takes them from the wire.
    static void syncItems(std::initializer_list<std::pair<int, int>> counts) {
        pto::backpack::SSynItem m;
        for (const auto& [id, n] : counts) {
            auto* info = m.add_info();
            info->set_itemid(static_cast<uint32_t>(id));
            info->set_itemnum(static_cast<uint32_t>(n));
        }
        tresk::testsupport::deliverEncoded(m);
    }
    static void syncRole(uint32_t level, uint32_t exp) {
        pto::common::SSynRoleInfo m;
        // Marks the message as the player's own role, the one whose level and experience the bar
        // shows.
        m.set_isself(true);
        m.mutable_competiotioninfo()->set_level(level);
        m.mutable_competiotioninfo()->set_levelexp(exp);
        tresk::testsupport::deliverEncoded(m);
    }
    static void syncWeek(uint32_t coins, uint32_t coinLimit, uint32_t exp, uint32_t expLimit) {
        pto::common::SSyncDailyData m;
        m.set_weekcoinnum(coins);
        m.set_weekcoinlimitnum(coinLimit);
        m.set_weekexpnum(exp);
        m.set_weekexplimitnum(expLimit);
        tresk::testsupport::deliverEncoded(m);
    }
    static void setting(int id, const std::string& value) {
        auto* r = new config::common::SvrGameConfig();
        r->Id = id;
        r->Value = value;
        zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
    }
    static void levelRow(int level, int totalExp) {
        auto* r = new config::Role::LevelConfig();
        // Level 5 becomes id 50100. A level's share needs its own row and the next one's, so tests
        // register levels in pairs.
        r->Id = level * 10000 + 100;
        r->TotalExp = totalExp;
        zeph::xconf::TableConfigs::registerConf(config::Role::LevelConfig::runtime_typeid(), r);
    }
    // The currency items as consumables the item store refreshes, named after their ids; all
    // but `skip`.
    static void currencyRows(int skip = 0) {
        for (int id :
             {ItemManager::kCoin, ItemManager::kBooty, ItemManager::kDragonCoin, ItemManager::kChickenCoin,
              CoinBar::kChickenKeyItem, CoinBar::kExpMushItem, ItemManager::kGem, ItemManager::kJade,
              CoinBar::kCubeItem, CoinBar::kSlotRewardItem, CoinBar::kStaminaItem, kLotteryItem}) {
            if (id == skip) continue;
            auto* r = new config::item::BaseItemConfig();
            r->Id = id;
            r->Name = "Item " + std::to_string(id);
            r->Description = "About " + std::to_string(id);
            r->Classification = {1, 0, 0, 1, 1};
            r->ShowInBag = true;
            // Type 14 takes its icon from the item's record, unlike types with a fixed frame name,
            // so this row needs a SmallIcon.
            if (id == CoinBar::kSlotRewardItem) r->SmallIcon = "slot_small.png";
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        }
        setting(CoinBar::kMushroomSetting, std::to_string(kLotteryItem));
    }
    // The shop records and settings every buy route reads.
    static void shopRows() {
        // Three of the shop items are found through settings and need one each; the cube and slot
        // reward items have fixed ids and need the record alone. The records cost 10 coins, so 50
        // coins buy at most 5.
        setting(CoinBar::kMushroomShopSetting, std::to_string(kMushroomShopItem));
        setting(CoinBar::kGemShopSetting, std::to_string(kGemShopItem));
        setting(CoinBar::kJadeShopSetting, std::to_string(kJadeShopItem));
        for (int id : {kMushroomShopItem, kGemShopItem, kJadeShopItem, CoinBar::kCubeShopItem,
                       CoinBar::kSlotRewardShopItem})
            bagtest::itemRow(id, "Shop " + std::to_string(id), kCoinMoney, 10);
    }

    static void fire(LogicEventSet& set, const LogicEventArgs& args = LogicEventArgs()) {
        testsupport::fireSet(set, args);
    }
    // Announces a gain without changing the stored counts. The store must already hold the amount
    // after the gain: 600 held and 100 announced make the cell drop to 500 and climb back.
    static void rewardClosed(int coins, int booty) {
        Int3Args a;
        a.value1 = coins;
        a.value2 = booty;
        fire(events()->RewardPopupClosed, a);
    }

    static std::string num(engine::Node* c) { return textAt(c, "Bar/Num"); }
    static int shown(engine::Node* c) {
        engine::Node* n = c != nullptr ? c->getChildByPath("Bar/Num") : nullptr;
        // The amount a cell shows is kept as the tag of its number label. -2 means there is no
        // label, kept apart from -1, the tag of a label not yet written.
        return n != nullptr ? n->getTag() : -2;
    }

    tresk::testsupport::ScreenTestHarness& harness() { return h; }
    Lobby lobby;
    Features features;
    Jumps jumps;
    Pets pets;
    Stage stage;
    Sounds sounds;
    // Keeps the bar alive after it has left the scene, so tests can still read its cells once it
    // is closed or hidden.
    engine::RefPtr<CoinBar> bar;
};

}  // namespace coinbartest
