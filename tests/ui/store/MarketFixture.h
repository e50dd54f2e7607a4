/*
 * Sets up a market window test without a live server or clock: the constructor pins the time to
 * 10:00, empties and re-initialises the market store, and diverts outgoing messages into a list. A
 * test then delivers a shop message with openPrivate() or openChicken(), opens the window with
 * openHud(), and reads its labels, cells or recorded sends. The store, the send sink, the time
 * manager and the enhance neighbour outlive a single test, so destructors put back or tear down
 * what was changed.
 */
#pragma once

// The market window's bench: the purchase dialogs' bench, the market store fed with server
// messages through its own handlers, the sends recorded by the send sink, a "storeview" on the
// scene for the buy panel, texts "T<id>" with their placeholders, and the clock at a time of day
// of the harness's pinned zone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "shop/shop.pb.h"
#include "tests/support/LogicMessages.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/features/store/MarketHUD.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace markettest {

using tresk::testsupport::ScreenTestHarness;

// Local midnight (eight hours east of UTC) of 2023-11-15.
inline constexpr long kMidnight = 1699977600;
// Values are added up without range checks; day counts whole days on, so clockAt(0, 0, 0, 1) is
// the following midnight, 1700064000.
inline long clockAt(int h, int m, int s, int day = 0) {
    return kMidnight + day * 86400L + h * 3600L + m * 60L + s;
}

// Register settings before openHud(): the tests read the parsed refresh points straight after
// opening.
inline void setting(int row, const std::string& value) {
    auto* r = new config::common::SvrGameConfig();
    r->Id = row;
    r->Value = value;
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
}

// prices holds one price per unit, split by bars: with "10|20" and sold at 1, the next unit costs
// 20.
inline pto::shop::Goods goods(int id, const std::string& prices, int limit, int sold, int moneyType = 2,
                              int itemId = 123) {
    pto::shop::Goods g;
    g.set_goodsid(id);
    g.set_goodsname("goods " + std::to_string(id));
    g.set_goodsitemid(itemId);
    g.set_moneytype(moneyType);
    g.set_buyprice(prices);
    g.set_limitnum(limit);
    g.set_sellnums(sold);
    return g;
}

// While it lives: item 700110, a skin of enhance card 4242, which the shop store sees as owned.
struct OwnedSkin : data::EnhanceNeighbour {
    static constexpr int kItem = 700110;
    OwnedSkin() {
        card.Id = 4242;
        auto* skin = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(kItem, "skin"));
        skin->Classification = {3, 12, 0, 0, 0};
        // The row borrows the card stored in this object; it does not get a copy.
        skin->Enhance = &card;
        // The neighbour found here is kept so the destructor can put it back; nested instances
        // must therefore end in reverse order.
        previous = data::Neighbour<data::EnhanceNeighbour>::swap(this);
    }
    ~OwnedSkin() override { data::Neighbour<data::EnhanceNeighbour>::swap(previous); }
    // Answers for card 4242 alone; a different id gets nullopt, meaning no pieces record.
    std::optional<data::OwnEnhancePieces> findEnhancePiecesByID(int id) override {
        if (id != card.Id) return std::nullopt;
        data::OwnEnhancePieces p;
        p.owned = got;
        return p;
    }
    // Cleared for a card the player gets only later.
    bool got = true;
    config::skill::EnhanceConfig card;
    data::EnhanceNeighbour* previous = nullptr;
};

// One step of the manual refresh's price list. Its position in the list is the number of refreshes
// already used.
struct Cost {
    int moneyType;
    int amount;
};

class MarketTest : public bagtest::BagTest {
protected:
    MarketTest() {
        for (int id : {201, 10703, 10708, 40200, 40201})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(450, "stock #1");
        tresk::testsupport::addUiText(451, "D#1 #2 #3");
        tresk::testsupport::addUiText(452, "H#1:#2:#3");
        tresk::testsupport::addUiText(453, "M#1:#2");
        tresk::testsupport::addUiText(454, "S#1");
        tresk::testsupport::addUiText(455, "need #1");
        tresk::testsupport::addUiText(470, "-#1%");
        tresk::testsupport::addUiText(10709, "left #1");
        // Drops a time manager left by an earlier test, so that one made later starts from the
        // clock set on the next line.
        CTimeMgr::destroyInstance();
        ScreenTestHarness::serverSeconds = clockAt(10, 0, 0);
        market().clear();
        market().init();
        previousSink = data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            // The message is a reference owned by the sender, so its bytes are kept. Partial
            // serialization also accepts a message with required fields unset.
            sent.push_back({id, m.SerializePartialAsString()});
        });
        // The store window the market's buy panel opens in (a stand-in).
        storeView = tresk::testsupport::holderOnScene(scene, "CStoreView", 200, MarketHUD::kStoreViewName);
    }
    ~MarketTest() override {
        data::LogicLink::setSendSink(previousSink);
        // The store is a static instance that lives on after the test, so its goods and handlers
        // are removed here; the next constructor calls init() again.
        market().clear();
        market().unregisterHandlers();
        CStoreDataInfoMgr::destroyInstance();
        CEnhanceMgr::destroyInstance();
        CTimeMgr::destroyInstance();
    }

    static MarketDataManager& market() { return MarketDataManager::s_Instance; }

    // With costs left empty the reply carries no refresh price. used is the number of manual
    // refreshes already made.
    static void openPrivate(const std::vector<pto::shop::Goods>& list, const std::vector<Cost>& costs = {},
                            int used = 0) {
        pto::shop::SOpenStore m;
        m.set_shoptype(pto::shop::ShopType_0);
        for (const auto& g : list) *m.add_goods() = g;
        for (const Cost& c : costs) {
            auto* r = m.add_hmrfstore();
            r->set_moneytype(c.moneyType);
            r->set_moneynums(c.amount);
        }
        m.set_curhmrftimes(used);
        tresk::testsupport::deliverEncoded(m);
    }
    // secondsLeft is a span, not a time of day, so set the clock before calling.
    static void openChicken(const std::vector<pto::shop::Goods>& current,
                            const std::vector<pto::shop::Goods>& next, uint32_t secondsLeft) {
        pto::shop::SOpenChickenShop m;
        for (const auto& g : current) *m.add_curtimeitems() = g;
        for (const auto& g : next) *m.add_nexttimeitems() = g;
        m.set_nextupdatetime(secondsLeft);
        tresk::testsupport::deliverEncoded(m);
    }

    MarketHUD* openHud(pto::shop::ShopType type, const std::string& layout = "",
                       engine::Node* parent = nullptr) {
        // As the store opens a shop page: shown on its type and layout, then added.
        MarketHUD* hud = tresk::testsupport::openedOnScene<MarketHUD>(
            parent != nullptr ? parent : storeView, MarketHUD::kClassName, 0,
            [](pto::shop::ShopType shop, const std::string& pageLayout) {
                MarketHUD* made = MarketHUD::create();
                if (made != nullptr) made->show(shop, pageLayout);
                return made;
            },
            type, layout);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed opening is
        // reported here and the pointer is still returned.
        EXPECT_TRUE(hud != nullptr && hud->getRoot() != nullptr);
        return hud;
    }
    // Gives null when there is no table or no cell at the index, so callers check it before going
    // on to a cell's children.
    static engine::Node* cell(MarketHUD* hud, long index) {
        engine::ui::TableViewCell* c =
            hud->getTable() != nullptr ? hud->getTable()->cellAtIndex(index) : nullptr;
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    }
    static std::string timeText(MarketHUD* hud) { return textAt(hud->getRoot(), "Root/Time"); }

    // Takes the matching messages out of the record: a second call returns just what was sent
    // since the first.
    template <class M>
    std::vector<M> sentOf() {
        return tresk::testsupport::takeSentOf<M>(sent);
    }

    struct Sent {
        int id;
        std::string bytes;
    };
    std::vector<Sent> sent;
    data::LogicLink::SendSink previousSink;
    engine::Node* storeView = nullptr;
};

}  // namespace markettest
