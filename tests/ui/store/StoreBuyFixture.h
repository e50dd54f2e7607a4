/*
 * Feeds shop data to the stores, opens a store page on it and taps its slots, so that tests can
 * read back what the page and the buy dialog show. A test usually sets item rows and the clock,
 * sends the shop frames, opens a page with buyPage or goldPage and then works through slot,
 * tapSlot and dialog. The clock is a static value shared by all tests, which is why the
 * constructor resets it. Lookups give null when the view, page or cell isn't there.
 */
#pragma once

// The store's buy road bench: the store window's bench with the real buy and gold-house pages
// installed as the app installs them, shop data fed as SShopInfo, SBuyShop and SOpenStore
// frames through the stores' handlers, the server clock moved between building and tapping,
// item rows of chosen types, taps on a slot's "Back" as the table view reports them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Event.h"
#include "engine/base/Language.h"
#include "shop/shop.pb.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/store/MallFixture.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/CNewStoreBuyView.h"
#include "ui/features/store/CNewStoreGoldHouseView.h"
#include "ui/features/store/StoreScreensAnswer.h"
#include "testkit/AppWays.h"

namespace storebuytest {

using tresk::testsupport::ScreenTestHarness;

// Server seconds at which the tests start.
inline constexpr long kStart = 1700000000;
// Item ids the three benches share.
inline constexpr int kHero = 100110, kSkin = 200110, kNoRecord = 990110;

// Widens before multiplying: kStart becomes 1700000000000, which would overflow where long has 32
// bits.
inline constexpr int64_t ms(long seconds) { return int64_t{seconds} * 1000; }

// One main entry of the shop frame; id is also what a Discount or Label uses to point at it. Item
// 0 sends no item id, and a negative price sends no price entry, while price 0 is sent as a real
// price.
struct Offer {
    int id;
    int item;
    int price;
    int moneyType = 2;
    uint32_t limit = 4294967295u;  // -1 on the wire: no limit
    uint32_t bought = 0;
    uint32_t sortId = 0;
};

// A price cut for the offer with the same id. Start and end go into the frame unchanged, so a test
// converts seconds with ms first.
struct Discount {
    int id;
    int price;
    int64_t start;
    int64_t end;
    // Left empty, the two counts are not set in the frame at all, which differs from setting them
    // to 0.
    std::optional<uint32_t> bought = std::nullopt;
    std::optional<int32_t> most = std::nullopt;
};

struct Label {
    int id;
    int label;
    uint32_t value = 0;
    std::string bgPic = "";
};

// Holds no data of its own: all it adds is set-up, frame builders and lookups on top of the store
// window's bench.
class StoreBuyTest : public malltest::MallTest {
protected:
    StoreBuyTest() {
        // Each text carries its own id, "T201" for 201, so a test can tell which one a label took.
        // The texts with #1 below have a slot for a value instead.
        for (int id : {201, 2503, 10704, 10708, 10716, 10717}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(450, "stock #1");
        tresk::testsupport::addUiText(455, "need #1");
        tresk::testsupport::addUiText(470, "-#1%");
        tresk::testsupport::addUiText(10705, "level #1");
        ScreenTestHarness::serverSeconds = kStart;
        CStoreDataInfoMgr::Instance();
        storescreens::installStoreScreens();
        engine::setCurrentLanguage(1);
    }
    // The view leaves the scene and a step runs before the screens are uninstalled, so no open
    // store page outlives the screens it came from. The base bench is still alive at this point,
    // so its scene and harness can be used.
    ~StoreBuyTest() override {
        if (scene != nullptr)
            tresk::testsupport::asSceneLeave([this] { scene->removeChildByName(CStoreView::kName, true); });
        h.step();
        storescreens::uninstallStoreScreens();
        engine::setCurrentLanguage(0);
    }

    // Moves only the clock value; no frame runs, so an open page notices when it next reads the
    // time.
    static void at(long seconds) { ScreenTestHarness::serverSeconds = seconds; }

    // An item row of an item type (its second type number), class (first) and listing flag.
    static const config::item::BaseItemConfig* item(int id, int type, int klass = 0, bool listed = false) {
        auto* row = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(id, "item " + std::to_string(id)));
        // The class comes first in the row though it follows the type in the arguments:
        // item(kSkin, 5, 2) stores {2, 5, 0, 0, 0}.
        row->Classification = {klass, type, 0, 0, 0};
        row->Param12 = listed;
        row->Description = "about " + std::to_string(id);
        return row;
    }

    // Sends all three lists in a single frame. Offer{7, kHero, 100} becomes uid 7 named "offer 7"
    // with item 100110, price 100 in money type 2 and no limit.
    static void shopInfo(const std::vector<Offer>& offers, const std::vector<Discount>& discounts = {},
                         const std::vector<Label>& labels = {}) {
        pto::shop::SShopInfo m;
        for (const Offer& o : offers) {
            auto* e = m.add_maininfos();
            e->set_uid(static_cast<uint32_t>(o.id));
            if (o.item != 0) e->add_itemids(static_cast<uint32_t>(o.item));
            e->set_itemname("offer " + std::to_string(o.id));
            if (o.price >= 0) {
                auto* p = e->add_prize();
                p->set_moneytype(o.moneyType);
                p->set_moneynums(o.price);
            }
            e->set_count(o.limit);
            e->set_boughtcount(o.bought);
            e->set_sortid(o.sortId);
        }
        for (const Discount& d : discounts) {
            auto* e = m.add_discountinfos();
            e->set_uid(static_cast<uint32_t>(d.id));
            // The discount takes the offer's id both as its own uid and as the shop id it refers
            // to, so an offer can have one distinct discount id here.
            e->set_shopid(static_cast<uint32_t>(d.id));
            auto* p = e->add_prize();
            p->set_moneytype(2);
            p->set_moneynums(d.price);
            e->set_startstamp(d.start);
            e->set_endstamp(d.end);
            if (d.bought) e->set_buycount(*d.bought);
            if (d.most) e->set_maxcount(*d.most);
        }
        for (const Label& l : labels) {
            auto* e = m.add_suggestinfos();
            e->set_uid(static_cast<uint32_t>(l.id));
            e->set_shopid(static_cast<uint32_t>(l.id));
            e->set_sortid(1);
            e->set_suggestlabel(static_cast<pto::shop::SUGGEST_LABEL>(l.label));
            e->set_labelvar(l.value);
            e->set_bgpic(l.bgPic);
        }
        tresk::testsupport::deliverEncoded(m);
    }
    // Plays the server's answer to a purchase, with separate counts for the offer and for its
    // discount.
    static void bought(int id, uint32_t count, uint32_t discountCount) {
        pto::shop::SBuyShop m;
        m.set_shopid(static_cast<uint32_t>(id));
        m.set_boughtcount(count);
        m.set_discountboughtcount(discountCount);
        tresk::testsupport::deliverEncoded(m);
    }
    static void goldHouse(const std::vector<pto::shop::Goods>& list) {
        pto::shop::SOpenStore m;
        m.set_shoptype(pto::shop::ShopType_2);
        for (const auto& g : list) *m.add_goods() = g;
        m.set_nextrefreshtime(0);
        tresk::testsupport::deliverEncoded(m);
    }

    // Opens the window on the buy tab and returns its page, or null if the window didn't open or
    // the content is of another type. The page belongs to the view, so the pointer is good only
    // while the store is open.
    CNewStoreBuyView* buyPage(int tab = 0, int openId = -1) {
        open(STORE_TAB_BUY, tab, openId);
        return dynamic_cast<CNewStoreBuyView*>(view() != nullptr ? view()->pageContent(STORE_TAB_BUY) : nullptr);
    }
    CNewStoreGoldHouseView* goldPage(int itemId = -1) {
        open(STORE_TAB_GOLD_HOUSE, 0, itemId, true);
        return dynamic_cast<CNewStoreGoldHouseView*>(view() != nullptr ? view()->pageContent(STORE_TAB_GOLD_HOUSE)
                                                                       : nullptr);
    }
    // Looked up afresh on each call, so it gives null again once the dialog has left the view.
    CNewStoreBuyItemView* dialog() const {
        return view() != nullptr ? dynamic_cast<CNewStoreBuyItemView*>(view()->getChildByName(CNewStoreBuyItemView::kName))
                                 : nullptr;
    }
    // Counts the dialogs by name, as dialog() alone couldn't show that a double tap opened two.
    int dialogs() const {
        int n = 0;
        if (view() != nullptr)
            for (engine::Node* c : view()->getChildren()) n += c->getName() == CNewStoreBuyItemView::kName;
        return n;
    }

    // Slot n (1 to 4) of a row of a page's table.
    template <class Page>
    static engine::Node* slot(Page* page, long row, int n) {
        // A table cell is a whole row of four slots, so slot 3 of row 0 is "Cell/Item_3" in cell
        // 0.
        engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(row);
        return cell != nullptr ? cell->getChildByPath("Cell/Item_" + std::to_string(n)) : nullptr;
    }
    template <class Page>
    static long rows(Page* page) {
        // Asks the page as the table's data source, so it counts rows that have no cell at the
        // moment too.
        return page->numberOfCellsInTableView(page->getTable());
    }
    // A touch on the middle of a slot's "Back", reported as the table view reports it.
    template <class Page>
    static void tapSlot(Page* page, long row, int n) {
        engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(row);
        // A failed check here leaves only this function, not the calling test, which goes on
        // without the tap.
        ASSERT_NE(cell, nullptr);
        engine::Node* back = cell->getChildByPath("Cell/Item_" + std::to_string(n) + "/Back");
        ASSERT_NE(back, nullptr);
        const engine::Size& s = back->getContentSize();
        engine::Touch touch;
        // The touch needs a world position: the cell names just the row, so the point is all that
        // tells the page which of the four slots was hit.
        touch.setTouchInfo(1, back->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
        tresk::testsupport::asPressOf(cell, [&] { page->tableCellTouched(page->getTable(), cell, &touch); });
    }
    static std::string price(engine::Node* slot) { return textAt(slot, "Cost/Num"); }

    // A copy, so a list taken before a tap can be compared with one taken after it.
    std::vector<std::string> tracked() const { return sceneCalls.tracked; }
};

}  // namespace storebuytest
