// Windows that draw a store, each the real window open on a test scene: the store changes the
// way a reconnect's sync or a list sent anew changes it, fires its event, and the whole of what
// the window draws of the store is checked against the store again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "assign/assign.pb.h"
#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/StoreEvents.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/activity/LTDDataMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/ui/Text.h"
#include "guild/guild.pb.h"
#include "room/room.pb.h"
#include "shop/shop.pb.h"
#include "tests/support/LogicMessages.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/ui/AchievementRows.h"
#include "tests/ui/UiFixture.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/common/MessageTip.h"
#include "ui/features/anniversary/LTDPanel.h"
#include "ui/features/profile/RenameCardView.h"
#include "ui/features/profile/SpectatorHUD.h"
#include "ui/features/season/CSaveStarCardNewView.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/store/CNewStoreGoldHouseView.h"
#include "ui/features/tasks/AchievementHUD.h"
#include "ui/scene/SceneManager.h"

namespace drawnwholestoresb {

using config::achieve::AchievementConfig;
using zeph::xconf::TableConfigs;

// Passes a null node through, so textAt and shownAt can be chained onto a lookup that failed; the
// test then reports a wrong text or a false flag instead of crashing.
engine::Node* at(engine::Node* n, const std::string& path) { return n != nullptr ? n->getChildByPath(path) : nullptr; }
std::string textAt(engine::Node* n, const std::string& path) {
    auto* t = dynamic_cast<engine::ui::Text*>(at(n, path));
    return t != nullptr ? t->getString() : "<none>";
}
// A missing node counts as not shown, so a false result alone does not prove that the node exists.
bool shownAt(engine::Node* n, const std::string& path) {
    engine::Node* c = at(n, path);
    return c != nullptr && c->isVisible();
}
// Asks the table's data source for the row count instead of counting built cells, because a table
// need not hold a cell for a row out of sight. A null table gives -1, which no real count equals.
long rowsOf(engine::ui::TableView* table) {
    return table != nullptr ? table->getDataSource()->numberOfCellsInTableView(table) : -1;
}
// Registers one interface text under the key id * 10000 + 180; uiText(9000, ...) is stored as
// 90000180. A lookup with another ending would not find it.
void uiText(int id, const std::string& t) {
    auto* r = new config::common::TipsModule;
    r->Id = id * 10000 + 180;
    r->Text = t;
    TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

// One window: how it opens, the change of its store with the event, and what it must draw then.
struct Case {
    // Used both as the trace label and as the window name handed to asOpeningOf.
    const char* window;
    // Puts the store in its starting state, opens the window and returns the node that
    // drawsTheStore receives later. A null result stops the whole run at its ASSERT.
    std::function<engine::Node*()> open;
    // Must leave the store different from what open set up, and must cause the event itself,
    // either by a delivered message or by firing it.
    std::function<void()> change;
    // An ASSERT that fails in here returns from this function alone; run then still closes the
    // window and goes on with the next case.
    std::function<void(engine::Node*)> drawsTheStore;
};

// Holds the harness, the scene and the clean-up list shared by the cases. Windows are opened
// through add and taken through open, change and check by run.
class DrawnWhole : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        // Drops an instance left from before, so the scene created below is not mixed with one of
        // an earlier test.
        SceneManager::destroyInstance();
        app::installLinks();
        scene = uitest::TestCommonScene::create();
        h->runScene(scene);
    }
    // The order matters: the windows leave the scene while the links and stores still stand, then
    // the stores are emptied, and the config tables are released last, after the harness is gone.
    void TearDown() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        MessageTip::deinit();
        app::uninstallLinks();
        // Runs what the test body registered. gtest calls TearDown after a failed ASSERT too, so
        // the singletons do not carry their data into the next test.
        for (auto& clear : clears) clear();
        SceneManager::destroyInstance();
        h.reset();
        TableConfigs::releaseAllForTesting();
    }
    // Opened bare through the one opening, as its opener opens it, and set up by the case.
    template <class W>
    W* add() {
        // Creation happens inside the maker passed to openWindow, so that the window is built
        // within its opening and not before it.
        W* window = ui::neighbours::openWindow<W>(scene, [] { return W::create(); });
        // The name "Window" is the one run looks up to close the window; a case that added its
        // window under another name would leave it open.
        if (window != nullptr) scene->addChild(window, 10, "Window");
        return window;
    }
    // Takes the cases one after another on a single scene: open, change the store, check, close.
    // The stores are not reset in between, so each case sets up the data it needs in its own open.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window);
            // Opened as its opener opens it, in its opening.
            engine::Node* w = tresk::testsupport::asOpeningOf(c.window, [&] { return c.open(); });
            ASSERT_NE(w, nullptr);
            c.change();
            c.drawsTheStore(w);
            // Closed before the next case opens, since each window is added under the same name
            // and the lookup must find the current one.
            tresk::testsupport::closeAsPress(scene->getChildByName("Window"));
        }
    }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    uitest::TestCommonScene* scene = nullptr;
    // Filled by the test body after it has set up the stores, so a test that touches none has
    // nothing to undo.
    std::vector<std::function<void()>> clears;
};

// --- the achievement window

using achievementrows::achievement;
// Sends a sync with one achievement record, id 1. The progress is a total and not a step: a first
// call with 1 followed by one with 5 must show 5 of 10.
void achievementSync(int score, int received, int progressOfOne) {
    pto::assign::SSyncAchieveInfo m;
    auto* one = m.add_achieveinfo();
    one->set_achieveid(1);
    one->set_reachedvalue(progressOfOne);
    one->set_firstreachedtime(1600000000000);
    m.set_achievescore(score);
    m.set_receiveawardid(received);
    tresk::testsupport::deliverEncoded(m);
}

void achievementTables() {
    uiText(9000, "Lv#1");
    uiText(9001, "Next #1");
    // Kind 1 of id 1; kind 9 of ids 91 (its progress from id 1's record) and 92.
    const AchievementConfig* first = achievement(1, 1, 1);
    achievement(91, 9, 2, first);
    achievement(92, 9, 1);
    // Level n is registered with n * 100, giving 100 to 500. A score of 250 lies above 200 and
    // below 300, which is why the test expects level 3 and the bar text "250/300".
    for (int level = 1; level <= 5; ++level) achievementrows::award(level, level * 100);
}

// --- the other windows

pto::room::SMatchObListResponse liveList(int matches) {
    pto::room::SMatchObListResponse m;
    for (int i = 0; i < matches; ++i) {
        auto* o = m.add_obinfo();
        o->mutable_playerinfo()->set_userid("p" + std::to_string(i));
        o->mutable_playerinfo()->set_matchid(100 + i);
    }
    return m;
}

// The item id is derived from the goods id, so goods 3 sells item 900003 and no two goods of a
// list share an item. The name is what the test reads back from the cells.
pto::shop::Goods goldGoods(int id, const std::string& name) {
    pto::shop::Goods g;
    g.set_goodsid(id);
    g.set_goodsname(name);
    g.set_goodsitemid(900000 + id);
    g.set_buyprice("10");
    g.set_moneytype(2);
    g.set_limitnum(0);
    return g;
}
// Delivers the goods as one shop message. The gold house case relies on a second message replacing
// the first list, not adding to it.
void goldHouseList(const std::vector<pto::shop::Goods>& goods) {
    pto::shop::SOpenStore m;
    m.set_shoptype(pto::shop::ShopType_2);
    for (const auto& g : goods) *m.add_goods() = g;
    tresk::testsupport::deliverEncoded(m);
}

// A store commodity selling `item` at `price` diamonds, replacing any before.
void sell(int item, int price) {
    CStoreDataInfoMgr& shop = *CStoreDataInfoMgr::Instance();
    shop.m_commodities.clear();
    Commodity c;
    c.id = 77;
    c.itemIds = {item};
    c.prices = {{2, price}};
    shop.m_commodities.push_back(c);
    shop.m_itemToCommodity[item] = c.id;
}
// The item's own row: up to ten bought at once.
void buyableRow(int item) {
    auto* r = new config::item::BaseItemConfig;
    r->Id = item;
    r->Param16 = 10;
    r->Prices = {0, 0, 2, 1, 10};
    TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
}
// The count bar raised by `times` steps.
void raise(engine::Node* root, int times) {
    auto* plus = dynamic_cast<engine::ui::Widget*>(at(root, "Root/Wnd/BuyCard/SelectNum/Btn_R"));
    ASSERT_NE(plus, nullptr);
    for (int i = 0; i < times; ++i) {
        tresk::testsupport::asPressOf(plus, [&] { plus->getTouchEventListener()(plus, engine::ui::TouchEventType::Began); });
        tresk::testsupport::asPressOf(plus, [&] { plus->getTouchEventListener()(plus, engine::ui::TouchEventType::Ended); });
    }
}

// Both guilds of the case carry id 77, so the second message is a change of the same guild. The
// member list gives the first number of "4/30" and totalcount the second.
pto::guild::PBGuildInfo guild(const std::string& name, int members) {
    pto::guild::PBGuildInfo g;
    g.set_guildid(77);
    g.mutable_baseinfo()->set_name(name);
    g.mutable_baseinfo()->set_declaration("about " + name);
    g.mutable_levelinfo()->set_level(1);
    g.mutable_levelinfo()->set_totalcount(30);
    for (int i = 0; i < members; ++i) g.add_memberlist()->mutable_baseinfo()->set_userid("m" + std::to_string(i));
    return g;
}
void guildInfo(const pto::guild::PBGuildInfo& g) {
    pto::guild::SGuildInfoResponse m;
    *m.mutable_guildinfo() = g;
    tresk::testsupport::deliverEncoded(m);
}

// Sends the winners of draw 7 in the order of the names; the user id is the name with a "u" before
// it, so "amy" becomes "uamy".
void winners(const std::vector<std::string>& names) {
    pto::activity::SLimitDrawInfo m;
    m.set_limitdrawid(7);
    for (const std::string& n : names) {
        auto* u = m.mutable_winuser()->mutable_alllevelwinuser()->Add();
        u->set_userid("u" + n);
        u->set_nickname(n);
    }
    tresk::testsupport::deliverEncoded(m);
}

TEST_F(DrawnWhole, EachWindowRedrawsWhatItDrawsOfItsStoreOnTheStoresEvent) {
    achievementTables();
    AchievementDataManager::s_Instance.init();
    SpectatorInfoManager::s_Instance.init();
    MarketDataManager::s_Instance.init();
    ClanDataManager::s_Instance.init();
    LTDDataMgr::s_Instance.Init();
    // Registered straight after the set-up, before any ASSERT can end the body. Handlers come off
    // before each clear, so a store being emptied no longer listens to messages.
    clears.push_back([] {
        AchievementDataManager::s_Instance.unregisterHandlers();
        AchievementDataManager::s_Instance.clear();
        SpectatorInfoManager::s_Instance.unregisterHandlers();
        SpectatorInfoManager::s_Instance.clear();
        MarketDataManager::s_Instance.unregisterHandlers();
        MarketDataManager::s_Instance.clear();
        ClanDataManager::s_Instance.unregisterHandlers();
        ClanDataManager::s_Instance.clear();
        LTDDataMgr::s_Instance.Deinit();
        LTDDataMgr::s_Instance.Clear();
        // This store had no init above; sell wrote to its two containers by hand, so they are
        // emptied by hand.
        CStoreDataInfoMgr::Instance()->m_commodities.clear();
        CStoreDataInfoMgr::Instance()->m_itemToCommodity.clear();
    });
    const std::vector<Case> cases = {
        {"AchievementHUD",
         [this] {
             achievementSync(0, 0, 1);
             AchievementHUD* hud = add<AchievementHUD>();
             hud->show();
             // Kind 9 is opened because its achievement 91 takes its progress from record 1. The
             // sync must therefore redraw the detail window as well as the main one.
             hud->showDetailWindow(9);
             return hud;
         },
         // A reconnect's sync: a higher score, and more progress on the linked record.
         [] { achievementSync(250, 0, 5); },
         [](engine::Node* w) {
             auto* hud = dynamic_cast<AchievementHUD*>(w);
             ASSERT_NE(hud, nullptr);
             const AchievementDataManager& store = AchievementDataManager::s_Instance;
             EXPECT_EQ(store.level, 3);
             EXPECT_EQ(textAt(hud->layout(), "Root/Achievement/Level/Tag"), "Lv3");
             EXPECT_EQ(textAt(hud->layout(), "Root/Achievement/Bar_Back/Bar/Exp"), "250/300");
             EXPECT_TRUE(shownAt(hud->layout(), "Root/Achievement/Btn_Get"));
             // Three achievements share a row and a partly filled row counts: with 4 entries, (4 +
             // 2) / 3 gives 2 rows.
             EXPECT_EQ(hud->numberOfCellsInTableView(hud->table()),
                       static_cast<long>((store.awarded().size() + store.loss().size() + 2) / 3));
             // The open detail of kind 9 shows the linked progress now held.
             EXPECT_EQ(textAt(hud->detail(), "Root/Detail_2/Cell_2/Jindu"), "5/10");
         }},
        {"SpectatorHUD",
         [this] {
             tresk::testsupport::deliverEncoded(liveList(3));
             SpectatorHUD* hud = add<SpectatorHUD>();
             hud->show();
             return hud;
         },
         // A list sent anew that no tab of this window asked for.
         [] { tresk::testsupport::deliverEncoded(liveList(5)); },
         [](engine::Node* w) {
             auto* hud = dynamic_cast<SpectatorHUD*>(w);
             ASSERT_NE(hud, nullptr);
             // The store now holds 5 matches, yet the window must keep the 3 it opened with,
             // because the new list answers no request of its own.
             EXPECT_EQ(hud->rowCount(), 3);
             EXPECT_EQ(rowsOf(hud->table()), 3);
         }},
        {"GuildMainHUD",
         [this] {
             guildInfo(guild("Old", 2));
             GuildMainHUD* hud = add<GuildMainHUD>();
             hud->show();
             return hud;
         },
         [] { guildInfo(guild("New", 4)); },
         [](engine::Node* w) {
             auto* hud = dynamic_cast<GuildMainHUD*>(w);
             ASSERT_NE(hud, nullptr);
             engine::Node* root = hud->getChildByName(GuildMainHUD::kClassName);
             EXPECT_EQ(textAt(root, "Root/Guild_Main/Info/Title/Tag"), "New");
             EXPECT_EQ(textAt(root, "Root/Guild_Main/Info/GuildTxt/Txt"), "about New");
             // The guild's name is drawn on two pages of the window; checking both catches a
             // redraw that reaches just the first.
             EXPECT_EQ(textAt(root, "Root/Guild_Info/Info/Title/Tag"), "New");
             EXPECT_EQ(textAt(root, "Root/Guild_Main/MemberNum/Num"), "4/30");
         }},
        {"CNewStoreGoldHouseView",
         [this] {
             goldHouseList({goldGoods(1, "one"), goldGoods(2, "two")});
             CNewStoreGoldHouseView* page = add<CNewStoreGoldHouseView>();
             page->initLayer(0, -1);
             return page;
         },
         [] { goldHouseList({goldGoods(3, "three"), goldGoods(4, "four"), goldGoods(5, "five"), goldGoods(6, "six"),
                             goldGoods(7, "seven")}); },
         [](engine::Node* w) {
             auto* page = dynamic_cast<CNewStoreGoldHouseView*>(w);
             ASSERT_NE(page, nullptr);
             const auto& goods = MarketDataManager::s_Instance.m_goldHouseGoods;
             // Five and not seven: the two goods sent before the opening must be gone.
             ASSERT_EQ(goods.size(), 5u);
             EXPECT_EQ(rowsOf(page->getTable()), 2);
             for (size_t i = 0; i < goods.size(); ++i) {
                 // Four goods share a row. Good number 4, the fifth, sits in row 4 / 4 = 1 at slot
                 // 4 % 4 + 1 = 1, that is "Cell/Item_1" of the second row.
                 engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(static_cast<long>(i / 4));
                 ASSERT_NE(cell, nullptr);
                 EXPECT_EQ(textAt(cell, "Cell/Item_" + std::to_string(i % 4 + 1) + "/Name"), goods[i].goodsname());
             }
         }},
        {"CSaveStarCardNewView",
         [this] {
             buyableRow(CSaveStarCardNewView::kCardItem);
             sell(CSaveStarCardNewView::kCardItem, 20);
             CSaveStarCardNewView* view = add<CSaveStarCardNewView>();
             view->initLayer(false, false, false);
             // Moves the count off its first value before the price changes, so that a redraw
             // which resets the bar is noticed.
             raise(view->root(), 2);
             return view;
         },
         // A shop sync with another price for the card.
         [] {
             sell(CSaveStarCardNewView::kCardItem, 30);
             data::fireEvent(&LogicEventSystem::StoreDataChange);
         },
         [](engine::Node* w) {
             auto* view = dynamic_cast<CSaveStarCardNewView*>(w);
             ASSERT_NE(view, nullptr);
             ASSERT_NE(view->countBar(), nullptr);
             // The chosen count must survive the price change: 3 cards at the new price of 30 make
             // the 90 checked next, where the old price of 20 would give 60.
             EXPECT_EQ(view->countBar()->getValue(), 3);
             EXPECT_EQ(textAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy/Num"), "90");
         }},
        {"RenameCardView",
         [this] {
             buyableRow(RenameCardView::kRenameCardItem);
             sell(RenameCardView::kRenameCardItem, 20);
             RenameCardView* view = add<RenameCardView>();
             view->initLayer(false, false, "old", "new", false);
             // The same steps as for the other card window, but the root is found by its name
             // here.
             raise(view->getChildByName(RenameCardView::kRootName), 2);
             return view;
         },
         [] {
             sell(RenameCardView::kRenameCardItem, 30);
             data::fireEvent(&LogicEventSystem::StoreDataChange);
         },
         [](engine::Node* w) {
             auto* view = dynamic_cast<RenameCardView*>(w);
             ASSERT_NE(view, nullptr);
             ASSERT_NE(view->bar(), nullptr);
             // Count kept and price renewed: 3 * 30 = 90.
             EXPECT_EQ(view->bar()->getValue(), 3);
             EXPECT_EQ(textAt(view->getChildByName(RenameCardView::kRootName), "Root/Wnd/BuyCard/Btn_Buy/Num"), "90");
         }},
        {"LTDWinnerWnd",
         [this] {
             winners({"amy", "bob"});
             return add<LTDWinnerWnd>();
         },
         [] { winners({"cat", "dan", "eve"}); },
         [](engine::Node* w) {
             auto* wnd = dynamic_cast<LTDWinnerWnd*>(w);
             ASSERT_NE(wnd, nullptr);
             const auto& users = LTDDataMgr::s_Instance.userCells();
             EXPECT_EQ(rowsOf(wnd->table()), static_cast<long>(users.size()));
             for (size_t i = 0; i < users.size(); ++i) {
                 engine::ui::TableViewCell* cell = wnd->table()->cellAtIndex(static_cast<long>(i));
                 ASSERT_NE(cell, nullptr);
                 // An entry without a user still takes a row, so it counts in the row check above
                 // but has no name to compare.
                 if (users[i]->user != nullptr) {
                     EXPECT_EQ(textAt(cell, "Cell/Name"), users[i]->user->nickname());
                 }
             }
         }},
    };
    run(cases);
}

}  // namespace drawnwholestoresb
