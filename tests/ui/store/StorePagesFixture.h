/*
 * Turns short C++ descriptions of a shop into the message the store reads and opens its pages on
 * it. A test fills a Shop with entries, discounts and adverts, shop() builds one SShopInfo from it
 * and delivers it, and recommendPage(), restrictionPage() or exchangePage() then opens the store
 * on one tab and returns the page. Show times are in milliseconds, on the scale ms() makes from
 * server seconds. The constructor supplies the pages' texts and the item behind kHero, which an
 * Entry uses unless told otherwise.
 */
#pragma once

// The store's recommend, limited-time and exchange pages on the buy road's bench: shop data as
// SShopInfo, SExchangeShopInfo and SExchangeShopChange frames, suggestion, discount and
// overflow entries with their show windows, piece cards in the enhance store, the store window
// opened on a page as the app opens it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "shop/shop.pb.h"
#include "tests/ui/store/StoreBuyFixture.h"
#include "ui/features/store/CNewStoreRecommendView.h"
#include "ui/features/store/NewStoreExchange.h"
#include "ui/features/store/NewStoreRestrictionView.h"

namespace storepagestest {

using storebuytest::kHero;
using storebuytest::kNoRecord;
using storebuytest::kStart;
using storebuytest::ms;

inline constexpr int kPiece = 110110;
inline constexpr int kCard = 5151;

// One commodity of the shop info message with what its entries carry.
struct Entry {
    int id;
    int item = kHero;
    int price = 100;
    // The largest uint32_t, so the default bought count of 0 stays far below it. A test that wants
    // a sold-out commodity sets both to the same small number, for example 3 and 3.
    uint32_t limit = 4294967295u;
    uint32_t bought = 0;
    uint32_t sortId = 1;
    // The suggestion or overflow entry's show window; nullopt leaves it out (0).
    std::optional<int64_t> showStart = int64_t{-1};
    // With -1 at both ends the window is open and the entry is shown; with both times left out it
    // counts as ended.
    std::optional<int64_t> showEnd = int64_t{-1};
    int refreshType = 1;
    int label = 0;
    uint32_t labelVar = 0;
    bool showValidTime = false;
};

// A discount names its commodity by id alone and carries no ordinary price, so the tests send the
// same id as a plain Entry too. With bought equal to most, say 10 and 10, no discount units are
// left.
struct DiscountEntry {
    int id;
    int price;
    int64_t start;
    int64_t end;
    uint32_t bought = 0;
    int32_t most = 10;
    uint32_t sortId = 1;
};

struct Advert {
    std::string url;
    // Unsigned, unlike the entries' times, so a test can send values from 2^63 upwards.
    uint64_t start;
    uint64_t end;
    std::string jump;
};

class StorePagesTest : public storebuytest::StoreBuyTest {
protected:
    StorePagesTest() {
        // Each text with the placeholders its page fills.
        for (int id : {40203, 40204, 40205, 40206}) tresk::testsupport::addUiText(id, std::to_string(id) + " #1/#2");
        for (int id : {40202, 40208, 40209, 454, 474}) tresk::testsupport::addUiText(id, std::to_string(id) + " #1");
        // Each text starts with its own id, so an assertion shows both which template the page
        // picked and what it filled in: text 473 given 1 and 1 reads "473 1 1".
        for (int id : {453, 473}) tresk::testsupport::addUiText(id, std::to_string(id) + " #1 #2");
        for (int id : {451, 452, 471, 472}) tresk::testsupport::addUiText(id, std::to_string(id) + " #1 #2 #3");
        tresk::testsupport::addUiText(40207, "40207");
        item(kHero, 2);
    }

    static pto::shop::SShopInfo::ShopMainInfo* mainInfo(pto::shop::SShopInfo& m, const Entry& e) {
        auto* i = m.add_maininfos();
        i->set_uid(static_cast<uint32_t>(e.id));
        // Item 0 and a negative price leave their fields out of the message altogether, which
        // gives a test a commodity without an item or without a price.
        if (e.item != 0) i->add_itemids(static_cast<uint32_t>(e.item));
        i->set_itemname("offer " + std::to_string(e.id));
        if (e.price >= 0) {
            auto* p = i->add_prize();
            p->set_moneytype(2);
            p->set_moneynums(e.price);
        }
        i->set_count(e.limit);
        i->set_boughtcount(e.bought);
        return i;
    }
    // A template because suggestion and overflow entries are different message types with the same
    // setters. The id goes in as uid and shopid alike, and mainInfo() uses it as uid too, which
    // ties the entry to its commodity.
    template <class Info>
    static void fillEntry(Info* s, const Entry& e) {
        s->set_uid(static_cast<uint32_t>(e.id));
        s->set_shopid(static_cast<uint32_t>(e.id));
        s->set_sortid(e.sortId);
        if (e.showStart) s->set_startstamp(*e.showStart);
        if (e.showEnd) s->set_endstamp(*e.showEnd);
        s->set_suggestlabel(static_cast<pto::shop::SUGGEST_LABEL>(e.label));
        s->set_labelvar(e.labelVar);
        s->set_showvalidtime(e.showValidTime);
    }

    struct Shop {
        std::vector<Entry> suggested = {};
        std::vector<Entry> overflow = {};
        std::vector<Entry> plain = {};  // commodities on no list
        std::vector<DiscountEntry> discounts = {};
        std::vector<Advert> adverts = {};
        std::optional<uint64_t> daily = std::nullopt;
        std::optional<uint64_t> weekly = std::nullopt;
        std::optional<uint64_t> monthly = std::nullopt;
    };
    // Suggested and overflow entries go in twice, as a commodity and on their list; plain ones
    // only as a commodity, discounts only on their list.
    static void shop(const Shop& s) {
        pto::shop::SShopInfo m;
        for (const Entry& e : s.suggested) {
            mainInfo(m, e);
            fillEntry(m.add_suggestinfos(), e);
        }
        for (const Entry& e : s.overflow) {
            mainInfo(m, e);
            auto* o = m.add_overflowinfos();
            fillEntry(o, e);
            o->set_refreshtype(static_cast<pto::shop::RefreshType>(e.refreshType));
        }
        for (const Entry& e : s.plain) mainInfo(m, e);
        for (const DiscountEntry& d : s.discounts) {
            auto* e = m.add_discountinfos();
            e->set_uid(static_cast<uint32_t>(d.id));
            e->set_shopid(static_cast<uint32_t>(d.id));
            auto* p = e->add_prize();
            p->set_moneytype(2);
            p->set_moneynums(d.price);
            e->set_startstamp(d.start);
            e->set_endstamp(d.end);
            e->set_buycount(d.bought);
            e->set_maxcount(d.most);
            e->set_sortid(d.sortId);
        }
        for (const Advert& a : s.adverts) {
            auto* p = m.add_activitypic();
            p->set_url(a.url);
            p->set_startstamp(a.start);
            p->set_endstamp(a.end);
            p->set_jumpvar(a.jump);
        }
        if (s.daily) m.set_overflowdailyrefreshtime(*s.daily);
        if (s.weekly) m.set_overflowweeklyrefreshtime(*s.weekly);
        if (s.monthly) m.set_overflowmonthlyrefreshtime(*s.monthly);
        tresk::testsupport::deliverEncoded(m);
    }

    // A piece item of card kCard with the player's record of it.
    SEnhanceInfoWithConfig& pieceCard(int own, int need, bool owned) {
        // One config object is shared by the registered table, the item's row and the player's
        // record, so all three lead to the same card. The row comes back const, hence the cast to
        // hang the card on it.
        auto* row = const_cast<config::item::BaseItemConfig*>(item(kPiece, 2, 3));
        auto* e = new config::skill::EnhanceConfig();
        e->Id = kCard;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), e);
        row->Enhance = e;
        SEnhanceInfoWithConfig& r = CEnhanceMgr::Instance()->records[kCard];
        r.config = e;
        r.ownPieces = own;
        r.needPieces = need;
        r.hasCard = owned;
        return r;
    }

    static int64_t nowMs() { return ms(tresk::testsupport::ScreenTestHarness::serverSeconds.load()); }

    // Null when the tab's page is absent or of another type, so a test checks the result before
    // using it.
    CNewStoreRecommendView* recommendPage(int openId = -1) {
        open(STORE_TAB_RECOMMEND, 0, openId);
        return dynamic_cast<CNewStoreRecommendView*>(page(STORE_TAB_RECOMMEND));
    }
    NewStoreRestrictionView* restrictionPage() {
        open(STORE_TAB_RESTRICTION);
        return dynamic_cast<NewStoreRestrictionView*>(page(STORE_TAB_RESTRICTION));
    }
    NewStoreExchange* exchangePage(int subTab = 0) {
        open(STORE_TAB_EXCHANGE, subTab);
        return dynamic_cast<NewStoreExchange*>(page(STORE_TAB_EXCHANGE));
    }
};

}  // namespace storepagestest
