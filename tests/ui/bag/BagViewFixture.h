#pragma once

// The backpack's bench: the purchase dialogs' bench with the item store's handlers registered,
// items synced as SSynItem frames through them, item and sort rows made in code, and
// recording doubles for the screens the backpack leads to.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Event.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/support/LogicMessages.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/features/bag/BagQuikeSellView.h"
#include "ui/features/bag/BagView.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace bagviewtest {

using config::item::BaseItemConfig;
using ui::neighbours::Neighbour;

// One log for all the doubles, so that order across them shows, as in "touchPetIdle" followed by
// "pet growth".
struct Calls {
    std::vector<std::string> log;
};

// `calls` must be set before the first call, as the methods use it unchecked. petHub is a borrowed
// pointer: the test that sets it holds the reference.
struct Jumps : ui::neighbours::LobbyJumpCalls {
    Calls* calls = nullptr;
    engine::Node* petHub = nullptr;
    bool running = true;
    void jumpUIByType(int code, const std::string& p, engine::Node*) override {
        // The quotes make an empty argument visible: "jump 30000 ''" differs from "jump 15900
        // '0'".
        calls->log.push_back("jump " + std::to_string(code) + " '" + p + "'");
    }
    void touchOpener(const std::string& name, int) override { calls->log.push_back(name); }
    bool lobbyRunning() override { return running; }
    engine::Node* lobbyChild(const std::string& name) override { return name == "CPetFightingIdleView" ? petHub : nullptr; }
};

struct Features : ui::neighbours::LobbyFeatureCalls {
    Calls* calls = nullptr;
    // Builds nothing and reports success, so the caller goes on as if the panel had been set up.
    bool initPanel(const char* cls, engine::Node*, int arg) override {
        calls->log.push_back(std::string(cls) + " " + std::to_string(arg));
        return true;
    }
};

struct Enhance : ui::neighbours::EnhanceCalls {
    Calls* calls = nullptr;
    // Writes the four numbers in call order, for example "enhance 1,2,0,880"; the parent node is
    // left out.
    void openEnhancePanel(int page, int a, int b, int c, engine::Node*) override {
        calls->log.push_back("enhance " + std::to_string(page) + "," + std::to_string(a) + "," + std::to_string(b) +
                             "," + std::to_string(c));
    }
};

struct Pets : ui::neighbours::PetCalls {
    Calls* calls = nullptr;
    void openPetGrowupUi(engine::Node*) override { calls->log.push_back("pet growth"); }
};

// The using line keeps the base class's other playSoundEffect overloads visible, which the
// override would otherwise hide.
struct Sounds : data::SceneManagerSlot {
    std::vector<int> played;
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { played.push_back(id); return -1; }
};

class BagViewTest : public bagtest::BagTest {
protected:
    BagViewTest() {
        for (int id : {40321, 40322, 1504, 1505, 1507, 1508, 1509, 1510, 1511})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // Keeps a placeholder, which the trial card question fills with the item's name.
        tresk::testsupport::addUiText(1225, "T1225 #1");
        // Set before the doubles are swapped in, so none of them can be called without a log.
        jumps.calls = features.calls = enhance.calls = pets.calls = &calls;
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&features);
        Neighbour<ui::neighbours::EnhanceCalls>::swap(&enhance);
        Neighbour<ui::neighbours::PetCalls>::swap(&pets);
        data::StoreSlots::setSceneManager(&sounds);
        // Openings of these two window classes succeed with a blank layer, so tests see that a
        // window came up without its real content.
        for (const char* cls : {"GrowupReadStoryTipsHUD", "ItemDetail"})
            ui::neighbours::WindowMakers::install(cls, []() -> engine::Node* { return engine::Layer::create(); });
        ItemManager::s_pItemManager.init();
    }
    ~BagViewTest() override {
        // Gives back the reference open() took. The scene is emptied next, while the stores and
        // doubles that closing windows may call still exist; the base destructor runs after all of
        // this.
        if (bag != nullptr) bag->release();
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        for (const char* cls : {"GrowupReadStoryTipsHUD", "ItemDetail"}) ui::neighbours::WindowMakers::remove(cls);
        ItemManager::s_pItemManager.unregisterHandlers();
        ItemManager::s_pItemManager.clear();
        CEnhanceMgr::destroyInstance();
        CStoreDataInfoMgr::destroyInstance();
        data::StoreSlots::removeSceneManager(&sounds);
        // The doubles are members of this object, so the global slots must not go on pointing at
        // them.
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
        Neighbour<ui::neighbours::PetCalls>::install(nullptr);
    }

    // An item row: type and sub-type, the fifth field, sell money type and price.
    static BaseItemConfig* row(int id, int type, int sub, int fifth = 0, int money = 0, int price = 0,
                               bool inBag = true) {
        // The cast is legal because itemRow() made the object non-const. The row is already
        // registered here, so the fields below are written into the table's own object.
        auto* r = const_cast<BaseItemConfig*>(bagtest::itemRow(id, "I" + std::to_string(id)));
        r->Classification = {type, sub, 0, 1, fifth};
        // Overwrites the prices itemRow() set: the sell money type and price sit in slots 0 and 1,
        // so money 2 at price 50 gives {2, 50, 0, 0, 0}.
        r->Prices = {money, price, 0, 0, 0};
        r->ShowInBag = inBag;
        r->Description = "D" + std::to_string(id);
        return r;
    }
    static void typeWeight(int type, int weight) {
        auto* r = new config::item::ItemBigTypeSortConfig();
        // The row id is built from the type: type 1 gives 10112. A type without such a row has no
        // weight.
        r->Id = type * 10000 + 112;
        r->SortWeight = weight;
        zeph::xconf::TableConfigs::registerConf(config::item::ItemBigTypeSortConfig::runtime_typeid(), r);
    }
    static void subWeight(int sub, int weight) {
        auto* r = new config::item::ItemSmallTypeSortConfig();
        // Same scheme with another ending: sub-type 11 gives 110113.
        r->Id = sub * 10000 + 113;
        r->SortWeight = weight;
        zeph::xconf::TableConfigs::registerConf(config::item::ItemSmallTypeSortConfig::runtime_typeid(), r);
    }
    // Rows of n items of one type (ids from `first` in steps of 1000) and their sync entries.
    static std::vector<std::pair<int, int>> ownRows(int n, int type = 1, int first = 1000110) {
        std::vector<std::pair<int, int>> items;
        for (int i = 0; i < n; ++i) {
            // Registers the row alone; the item is owned once the returned list goes through
            // sync(). Three rows from the default start are 1000110, 1001110 and 1002110, each
            // with count 1.
            row(first + i * 1000, type, 11);
            items.push_back({first + i * 1000, 1});
        }
        return items;
    }
    // An owned enhance card linked from the item: class, type, level.
    SEnhanceInfoWithConfig& card(BaseItemConfig* item, int enhanceId, int cardClass, int cardType, int level,
                                 bool owned = true) {
        auto* e = new config::skill::EnhanceConfig();
        e->Id = enhanceId;
        e->CardClass = cardClass;
        e->CardType = cardType;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), e);
        item->Enhance = e;
        // A second call with the same enhance id reuses this record, so attached effects from an
        // earlier round stay unless the test clears them.
        SEnhanceInfoWithConfig& r = CEnhanceMgr::Instance()->records[enhanceId];
        r.config = e;
        r.hasCard = owned;
        r.info.set_level(static_cast<uint32_t>(level));
        return r;
    }
    static void sync(const std::vector<std::pair<int, int>>& items) {
        pto::backpack::SSynItem m;
        // Items not listed keep their counts, and a count of 0 takes a held item out.
        for (auto [id, n] : items) {
            auto* i = m.add_info();
            i->set_itemid(static_cast<uint32_t>(id));
            i->set_itemnum(static_cast<uint32_t>(n));
        }
        tresk::testsupport::deliverEncoded(m);
    }
    // As the lobby opens it: made through the opening, then laid out.
    CBagView* open() {
        bag = tresk::testsupport::openedOnScene<CBagView>(scene, "BagView", 0, []() -> CBagView* {
            CBagView* made = CBagView::create();
            return made != nullptr && made->initLayer() ? made : nullptr;
        });
        EXPECT_NE(bag, nullptr);
        // Keeps the window readable after it leaves the scene. A test that opens a second bag must
        // release the first, or this reference is lost.
        if (bag != nullptr) bag->retain();
        return bag;
    }
    // The row of an experience card whose card stands at its top level: spent, once held.
    BaseItemConfig* spentCard(int id, int money = 0, int price = 0) {
        BaseItemConfig* r = row(id, 1, 21, 0, money, price);
        r->UseLevelCap = 0;
        // The enhance id follows from the item id: 6000110 gives 6000, which tests use to address
        // the card later. One level in the table and card level 1 put it at its top.
        SEnhanceInfoWithConfig& e = card(r, id / 1000, 9, 1, 1);
        const_cast<config::skill::EnhanceConfig*>(e.config)->Levels.resize(1);
        return r;
    }
    // The quick sale as the bag's button opens it, through the opening, on what the stores hold.
    CBagQuikeSellView* openQuickSell() {
        CBagQuikeSellView* view = tresk::testsupport::asSceneEntry([&] {
            auto* v = ui::neighbours::openWindow<CBagQuikeSellView>(scene, [] {
                CBagQuikeSellView* made = CBagQuikeSellView::create();
                if (made != nullptr) made->initView();
                return made;
            });
            if (v == nullptr) return v;
            // Hangs on the scene and not on the bag, so child() does not find this view.
            scene->addChild(v, 0, "CBagQuikeSellView");
            return v;
        });
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Reading the parent of a closed bag relies on the reference taken in open().
    bool bagOpen() const { return bag != nullptr && bag->getParent() != nullptr; }
    engine::Node* child(const char* name) const { return bag->getChildByName(name); }
    // Whatever was sent before it has reached the server once this marker has.
    void flush() {
        // The marker is the test's own word, sent as a press of no scene sends one.
        const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
        // Needs a connected harness. A failed ASSERT here leaves flush() alone, so sent() still
        // goes on to read.
        ASSERT_TRUE(data::LogicLink::send(pto::recharge::CSlotMachineData()));
        // Waits for the running total of markers: the second flush of a test waits for two.
        ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::recharge::CSlotMachineData>(), ++flushes));
    }
    template <class M>
    std::vector<M> sent() {
        flush();
        // Returns what was sent since the test began, not since the last call, so loops have to
        // count on from earlier rounds.
        return h.sentOf<M>(data::LogicLink::idOf<M>());
    }
    void select(int itemId) {
        tresk::testsupport::asPressOf(bag, [&] { bag->gotoItem(itemId); });
        // Long enough for gotoItem's delayed scroll, which runs after 0.02 s.
        h.step(0.05f);
    }
    void clearTip() { MessageTip::deinit(); }

    Calls calls;
    Jumps jumps;
    Features features;
    Enhance enhance;
    Pets pets;
    Sounds sounds;
    CBagView* bag = nullptr;
    size_t flushes = 0;
};

}  // namespace bagviewtest
