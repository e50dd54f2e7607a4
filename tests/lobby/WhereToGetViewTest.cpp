// The where-to-get view over fixture item, way and group records, in the real lobby: the ways
// it gathers and orders, the rows it shows, and the screens its go buttons open through the
// lobby's doubles.

#include <functional>
#include <limits>

#include "assign/assign.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/ActFaults.h"
#include "common/common.pb.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "tests/lobby/FeatureDoubles.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/StandInOpenings.h"
#include "ui/features/growup/CJumpView.h"
#include "ui/features/growup/GrowupAnswer.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/PveStageCalls.h"
#include "util/KorvoSort.h"
#include "tests/support/OpenedWindows.h"
#include "data/text/MissingTexts.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"

namespace lobbytest {
namespace {

using config::item::ItemJumpType;
using WtgView = CJumpView;

// The view as the app's opening makes it: whole on its arguments, or none when it does not lay out.
constexpr auto makeWtg = [](int id, bool pieceCounter, bool byItem, int needed) -> WtgView* {
    // The RefPtr holds the view while initLayer runs and lets go on return, so the caller gets a
    // plain pointer that carries no reference of its own. A refused layout comes back as null, the
    // same answer as a failed create.
    WtgView* made = WtgView::create();
    if (made == nullptr) return nullptr;
    const engine::RefPtr<WtgView> keep(made);
    return made->initLayer(id, pieceCounter, byItem, needed) ? made : nullptr;
};

// Cases that need one item per kind add the kind to this id, so kind 16 uses 7000126. wtgAddCard
// registers its piece under the next id, 7000111, so keep that one free.
constexpr int kWtgItem = 7000110;

// Double for the pet fight hub. It reports the hub as openable and records each opening as a line
// of text, so a test can compare the exact arguments a go button passed on.
struct WtgHub : ui::neighbours::PetCalls {
    std::vector<std::string> opened;
    bool petFightCanOpen() override { return true; }
    // The hub opens whole on its arguments: a stand-in notes them here.
    static inline WtgHub* bench = nullptr;
    // The opening doubles are lambdas with no capture, so they reach the fixture's hub through the
    // static pointer. With no bench set nothing is recorded, but a layer still comes back and the
    // opening succeeds.
    static engine::Node* noted(const std::string& c) {
        if (bench != nullptr) bench->opened.push_back(c);
        return engine::Layer::create();
    }
    // Both ways of opening the hub are replaced under one class name and told apart by their
    // parameters: the short one leaves just "hub", the long one "hub" and its six arguments. A
    // bool prints as 0 or 1, so "hub 3 4 1 1 7000110 12" reads map 3, stage 4, difficulty 1, flag
    // set, then the two trailing numbers.
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        using std::to_string;
        installStandInOpening<"CPetFightingIdle">([](bool) { return noted("hub"); });
        installStandInOpening<"CPetFightingIdle">([](int map, int stage, int difficulty, bool flag, int s1, int s2) {
            return noted("hub " + to_string(map) + " " + to_string(stage) + " " + to_string(difficulty) + " " +
                         to_string(flag) + " " + to_string(s1) + " " + to_string(s2));
        });
    }
};

// The progress a test sets by difficulty. The lookup uses find, so asking for a difficulty that
// was not set answers map 0, stage 0 and leaves the table as the test wrote it.
struct WtgProgress : data::PetFightingNeighbour {
    std::map<int, std::pair<int, int>> reached;  // difficulty -> (map, stage)
    std::pair<int, int> getHurdlesProgress(int difficulty) override {
        auto it = reached.find(difficulty);
        return it != reached.end() ? it->second : std::pair<int, int>{0, 0};
    }
};

// Pet egg items are handed out for type 2 alone; any other type gets an empty list, so a view
// asking with the wrong type finds no eggs.
struct WtgEggs : data::LotteryNeighbour {
    std::vector<int> items;
    std::vector<int> petEggPlanItems(int type) override { return type == 2 ? items : std::vector<int>{}; }
};

// The world map's entries and levels. The first number of an entry is its map id, the key used in
// levels, and the entry's index is the position the world map is opened at. A map without levels
// reads as 0 passed of 0, since operator[] adds an empty pair for it.
struct WtgWorld : ui::neighbours::PveStageCalls {
    std::vector<std::vector<int>> entries;
    std::map<int, std::pair<int, int>> levels;  // map -> (passed, highest)
    std::vector<std::vector<int>> mapEntries() override { return entries; }
    int passMaxLevel(int map) override { return levels[map].first; }
    int maxLevel(int map) override { return levels[map].second; }
};

// Records the steps that would act on other windows, in call order and as text, and does nothing
// else. The node passed in is ignored.
struct WtgTargets : ui::neighbours::JumpTargetCalls {
    std::vector<std::string> calls;
    void growupTab(engine::Node*, int tab) override { calls.push_back("growup tab " + std::to_string(tab)); }
    void selectWorldMap(engine::Node*, int position) override { calls.push_back("world map " + std::to_string(position)); }
    void openMushGod(engine::Node*) override { calls.push_back("mushroom gods"); }
};

// Fixture that puts doubles in for the neighbours the view asks and empties the stores it reads,
// so a test sees just the ways, goods and progress it sets itself. The doubles are members, so
// they live through SetUp, the test body and TearDown.
class WhereToGetTest : public FeaturesTest {
protected:
    void SetUp() override {
        // The base fixture comes up first and, in TearDown, goes down last, so the doubles and
        // store resets here happen within its lifetime.
        FeaturesTest::SetUp();
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::swap(&hub);
        ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::swap(&world);
        ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::swap(&targets);
        korvo_util::Neighbour<data::PetFightingNeighbour>::swap(&progress);
        korvo_util::Neighbour<data::LotteryNeighbour>::swap(&eggs);
        ui::neighbours::WindowMakers::install("WorldMapView", [] { return static_cast<engine::Node*>(engine::Layer::create()); });
        WtgHub::bench = &hub;
        WtgHub::installStandIns();
        ItemManager::s_pItemManager.clear();
        MarketDataManager::s_Instance.m_chickenCurGoods.clear();
        MarketDataManager::s_Instance.m_marketGoods.clear();
        // The tests about the achievement request set this back to 0 before they open the view;
        // the others run with 2 throughout.
        AchievementDataManager::s_Instance.loadState = 2;
        CEnhanceMgr::destroyInstance();
        // The manager has just been destroyed, so this call makes a new one. An open count of 0
        // leaves the pet fight unlocked with no pets owned; the locked case raises it to 3.
        CEnhanceMgr::Instance()->petFightOpenCount = 0;
        // The texts the view looks up by id, kept short so that expectations can name them. The #1
        // and #2 marks are where values get filled in: 94023 is the word for difficulty 2, which
        // makes a stage row read "way 131 Normal 3".
        for (auto [id, t] : std::initializer_list<std::pair<int, const char*>>{
                 {1228, "drops"}, {91001, "no normal stage"}, {98003, "ahead?"}, {98004, "#1 map #2"},
                 {98007, "locked?"}, {98008, "opened before #1"}, {94022, "Easy"}, {94023, "Normal"},
                 {191103, "needs #1 pets"}})
            addText(id, t);
    }
    void TearDown() override {
        for (const char* cls : {"CPetFightingIdle", "WorldMapView"}) ui::neighbours::WindowMakers::remove(cls);
        // The hub is destroyed with the fixture after this, so the static pointer must not go on
        // naming it into the next test.
        WtgHub::bench = nullptr;
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::install(nullptr);
        korvo_util::Neighbour<data::PetFightingNeighbour>::install(nullptr);
        korvo_util::Neighbour<data::LotteryNeighbour>::install(nullptr);
        ItemManager::s_pItemManager.clear();
        MarketDataManager::s_Instance.m_chickenCurGoods.clear();
        MarketDataManager::s_Instance.m_marketGoods.clear();
        AchievementDataManager::s_Instance.loadState = 0;
        CStoreDataInfoMgr::Instance()->m_commodities.clear();
        // Some tests swap in a WtgTasks that is local to their body. Clearing it here for every
        // test means none of them has to undo it, even when an ASSERT returns early.
        korvo_util::Neighbour<data::TaskNeighbour>::install(nullptr);
        CEnhanceMgr::destroyInstance();
        // This flag is static and opening with a needed count of 12 turns it on, so without the
        // reset it would carry over into the next test.
        WtgView::staticIsImproveView = false;
        FeaturesTest::TearDown();
    }

    // A way record: kind and its three parameters.
    static const config::item::ItemJumpGroupConfig* way(int id, int kind, const std::string& p1 = "",
                                                         const std::string& p2 = "", const std::string& p3 = "") {
        auto* r = new config::item::ItemJumpGroupConfig();
        r->Id = id;
        // The name carries both marks so that a row's text shows which values were filled in. For
        // way 131 with map 3 at difficulty 2, #1 becomes the difficulty's word and #2 the map.
        r->Name = "way " + std::to_string(id) + " #1 #2";
        r->Icon = "way.png";
        r->JumpType = kind;
        r->JumpParam1 = p1;
        r->JumpParam2 = p2;
        r->JumpParam3 = p3;
        zeph::xconf::TableConfigs::registerConf(config::item::ItemJumpGroupConfig::runtime_typeid(), r);
        return r;
    }
    // An item of a kind with its way list (way id, jumpable).
    static config::item::BaseItemConfig* item(int id, int kind, std::vector<std::pair<int, bool>> ways) {
        // Ways are looked up in the config table while the item is built, so each way() has to be
        // registered before the item that lists it. Calling this again with the same id is how the
        // loops give one item a new way list.
        auto* jump = new config::item::ItemJumpConfig();
        jump->Id = id;
        for (auto [w, on] : ways) {
            auto cell = std::make_unique<config::item::ItemJumpConfig::JumpTypeCell>();
            // The cell points at the way record found in the table instead of making one, so items
            // that list the same way id share its record.
            cell->Group = zeph::xconf::TableConfigs::get<config::item::ItemJumpGroupConfig>(w);
            cell->Enabled = on;
            jump->Ways.push_back(std::move(cell));
        }
        zeph::xconf::TableConfigs::registerConf(config::item::ItemJumpConfig::runtime_typeid(), jump);
        auto* r = new config::item::BaseItemConfig();
        r->Id = id;
        r->Name = "Item";
        r->Description = "What it is";
        // The first number is the item's kind. For a way of kind 1 it decides which store tab
        // opens, as StoreTabFollowsTheItemKind checks.
        r->Classification = {kind, 0, 0, 1, 0};
        r->Jump = jump;
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        return r;
    }
    // The view of an item, added to the lobby.
    // Opened on the lobby's entry, on its arguments: whole, or nothing when it does not lay out.
    WtgView* open(int id, bool pieceCounter = false, bool isItem = true, int extra = -1) {
        // Enters the lobby on first use, so a test that must be connected or set up a store
        // beforehand does that before calling this. The result is also kept in ok, and extra
        // reaches initLayer as the needed count, with -1 for none given.
        if (lobby() == nullptr) enter();
        WtgView* v = tresk::testsupport::openedOnScene<WtgView>(
            lobby(), WtgView::kClassName, 0,
            makeWtg,
            id, pieceCounter, isItem, extra);
        ok = v != nullptr;
        return v;
    }
    // Looks in the lobby alone and needs one to exist. The battle scene test searches its own
    // scene for the view instead.
    bool isOpen() { return lobby()->getChildByName(WtgView::kClassName) != nullptr; }
    // Picks the main list or the stage list and answers null when that table was not built or
    // holds no such cell, which lets shownAt and textAt be called on it directly.
    static engine::Node* row(WtgView* v, int i, bool main = true) {
        engine::ui::TableView* t = main ? v->mainTable() : v->stageTable();
        engine::ui::TableViewCell* c = t != nullptr ? t->cellAtIndex(i) : nullptr;
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    }
    // A missing node and a hidden one both give false. An EXPECT_FALSE on a path therefore also
    // passes if the path is misspelt, so copy paths from a check that expects true.
    static bool shownAt(engine::Node* n, const std::string& path) {
        engine::Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        return c != nullptr && c->isVisible();
    }
    static std::string textAt(engine::Node* n, const std::string& path) {
        return n != nullptr ? nodes::getText(n->getChildByPath(path)) : "<none>";
    }
    static void go(WtgView* v, int i, bool main = true) {
        // The handler is called directly with the row's button, inside a press of the view, as a
        // real touch would be. The row must exist, for row()'s null is not checked here; tests
        // that are unsure assert on the row first.
        tresk::testsupport::asPressOf(v, [&] { v->onClickGoButton(row(v, i, main)->getChildByPath("Cell_1/Btn_Go"), kEnded); });
    }
    // Kinds in the order the view holds its groups, so comparing the whole vector checks both what
    // was gathered and how it was sorted.
    static std::vector<int> kinds(WtgView* v) {
        std::vector<int> out;
        for (const auto& g : v->groups()) out.push_back(static_cast<int>(std::get<0>(g)));
        return out;
    }
    // States of the ways inside one group, in their sorted order. The index must name an existing
    // group, so check kinds() first where the count is in doubt.
    static std::vector<int> wayStates(WtgView* v, size_t group) {
        std::vector<int> out;
        for (const auto& c : std::get<2>(v->groups()[group])) out.push_back(c.state);
        return out;
    }
    void sellInChickenShop(int id) {
        pto::shop::Goods g;
        g.set_goodsitemid(id);
        MarketDataManager::s_Instance.m_chickenCurGoods.push_back(g);
    }
    // Tips are read from the log, in the order they were raised. The 14 is the length of
    // "CJumpView tip ", so atoi starts on the id: "CJumpView tip 98008" gives 98008. Comparing the
    // whole vector also proves that no other tip was raised.
    std::vector<int> viewTips() {
        std::vector<int> out;
        for (const auto& l : h->logs.lines) {
            const auto p = l.find("CJumpView tip ");
            if (p != std::string::npos) out.push_back(std::atoi(l.c_str() + p + 14));
        }
        return out;
    }
    // Presses the sure button of the shared confirm box. The box must have been made already, so
    // tests assert confirmShown() first.
    static void confirm() { tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, kEnded); }); }
    // The box belongs to the manager, not to the view, so it can be absent or present but hidden;
    // both count as not shown.
    static bool confirmShown() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr && box->isVisible();
    }

    WtgHub hub;
    WtgWorld world;
    WtgTargets targets;
    WtgProgress progress;
    WtgEggs eggs;
    bool ok = false;
};

TEST_F(WhereToGetTest, AShopSellingTheItemIsAddedOnTopAndOpensTheStore) {
    way(601, 6);
    // Way 404 is registered but not listed by the item. The view has to find it through the shop's
    // goods, and the expected order {4, 6} shows it placed above the listed way.
    way(404, 4);
    item(kWtgItem, 2, {{601, true}});
    sellInChickenShop(kWtgItem);
    WtgView* v = open(kWtgItem);
    ASSERT_TRUE(ok);
    EXPECT_EQ(kinds(v), (std::vector<int>{4, 6}));
    EXPECT_EQ(textAt(v->layout(), "Root/Wnd/Main/Name"), "Item");
    EXPECT_FALSE(shownAt(v->layout(), "Root/Wnd/Main/Count"));  // an item has no piece counter
    ASSERT_NE(row(v, 0), nullptr);
    EXPECT_TRUE(shownAt(row(v, 0), "Cell_1/Btn_Go"));
    go(v, 0);
    EXPECT_TRUE(features.has("store 4 1 -1 1"));
    EXPECT_FALSE(isOpen());
}

// Two ways of one kind fold into a single expandable group, in which the first way is open and the
// second unavailable. For kind 16 the ways are 1601 and 1602 and the egg plan holds item 7000126;
// for kind 3 the item is on sale in the market goods.
TEST_F(WhereToGetTest, OnlyTheFirstWayOfAKindOffersIt) {
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c : {Case{"pet eggs", 16}, Case{"mushroom shop", 3}}) {
        SCOPED_TRACE(c.name);
        way(c.kind * 100 + 1, c.kind);
        way(c.kind * 100 + 2, c.kind);
        item(kWtgItem + c.kind, 2, {{c.kind * 100 + 1, true}, {c.kind * 100 + 2, true}});
        eggs.items.clear();
        MarketDataManager::s_Instance.m_marketGoods.clear();
        if (c.kind == 16) {
            eggs.items = {kWtgItem + c.kind};
        } else {
            pto::shop::Goods g;
            g.set_goodsitemid(kWtgItem + c.kind);
            MarketDataManager::s_Instance.m_marketGoods = {g};
        }
        WtgView* v = open(kWtgItem + c.kind);
        ASSERT_EQ(kinds(v), std::vector<int>{c.kind});  // nothing added: the kind was listed
        EXPECT_EQ(std::get<1>(v->groups()[0]), WtgView::Expandable);
        EXPECT_EQ(wayStates(v, 0), (std::vector<int>{WtgView::Go, WtgView::Unavailable}));
        // Each case opens under the same class name in the same lobby, so the view is closed
        // before the next one is made.
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(WhereToGetTest, ALoneCheckpointGroupShowsOneRowPerWay) {
    // Progress at difficulty 1 stands at map 5, stage 3, so all three ways count as reached: 2-1
    // and 3-4 lie on earlier maps, whatever their stage, and 5-3 is exactly the stage reached.
    progress.reached[1] = {5, 3};
    way(151, 15, "2", "1", "1");
    way(152, 15, "3", "4", "1");
    way(153, 15, "5", "3", "1");
    item(kWtgItem, 2, {{151, true}, {152, true}, {153, true}});
    WtgView* v = open(kWtgItem, false, true, 12);
    EXPECT_TRUE(WtgView::staticIsImproveView);
    // A single group of kind 15 is split into one group per way, so each gets its own main row
    // with a go button and no detail step. Without the split this would be {15}.
    ASSERT_EQ(kinds(v), (std::vector<int>{15, 15, 15}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shownAt(row(v, i), "Cell_1/Btn_Go"));
        EXPECT_FALSE(shownAt(row(v, i), "Cell_1/Btn_Detail"));
    }
    go(v, 1);
    // Row 1 is way 152: map 3, stage 4, difficulty 1. The last two numbers are the item and the
    // needed count of 12 passed to open(); the other hub openings in these tests end in -1 -1.
    EXPECT_EQ(hub.opened, std::vector<std::string>{"hub 3 4 1 1 7000110 12"});
    EXPECT_FALSE(isOpen());
}

TEST_F(WhereToGetTest, AStageDropWayExpandsIntoItsStages) {
    progress.reached[2] = {4, 1};
    // For kind 13 the first parameter is the map and the second the difficulty, so this is map 3
    // at difficulty 2. With progress at map 4 the stage is already reached and opens without a
    // question.
    way(131, 13, "3", "2");
    item(kWtgItem, 2, {{131, true}});
    WtgView* v = open(kWtgItem);
    ASSERT_EQ(kinds(v), std::vector<int>{13});
    EXPECT_EQ(std::get<1>(v->groups()[0]), WtgView::Expandable);
    engine::Node* r = row(v, 0);
    EXPECT_TRUE(shownAt(r, "Cell_1/Btn_Detail"));
    EXPECT_FALSE(shownAt(r, "Cell_1/Btn_Go"));
    EXPECT_EQ(textAt(r, "Cell_1/Tips"), "drops");
    // The detail button swaps the main list for the stage list within the same view. From here on
    // rows are read with main set to false.
    tresk::testsupport::asPressOf(v, [&] { v->onClickWatchButton(r->getChildByPath("Cell_1/Btn_Detail"), kEnded); });
    EXPECT_FALSE(v->mainListShown());
    EXPECT_TRUE(shownAt(v->layout(), "Root/Wnd/PetPVE"));
    ASSERT_NE(row(v, 0, false), nullptr);
    EXPECT_EQ(textAt(row(v, 0, false), "Cell_1/Tips"), "way 131 Normal 3");
    go(v, 0, false);
    EXPECT_EQ(hub.opened, std::vector<std::string>{"hub 3 1 2 0 -1 -1"});
    EXPECT_FALSE(isOpen());
}

TEST_F(WhereToGetTest, AStageAheadOfTheProgressAsksFirst) {
    struct Case {
        std::pair<int, int> reached;
        int state;
    };
    way(131, 13, "3", "2");
    item(kWtgItem, 2, {{131, true}});
    // The way needs map 3. Progress 2-9 is ahead, because the map is compared first and stage 9
    // does not help; 3-0 is ahead, as no stage of map 3 is reached; 3-1 is the first that opens;
    // 4-0 opens because the map is already past.
    for (const Case& c : {Case{{2, 9}, WtgView::Ahead}, Case{{3, 0}, WtgView::Ahead}, Case{{3, 1}, WtgView::Go}, Case{{4, 0}, WtgView::Go}}) {
        SCOPED_TRACE(std::to_string(c.reached.first) + "," + std::to_string(c.reached.second));
        progress.reached[2] = c.reached;
        WtgView* v = open(kWtgItem);
        EXPECT_EQ(wayStates(v, 0), std::vector<int>{c.state});
        tresk::testsupport::closeAsPress(v);
    }
    // No stage at difficulty 2: the tip, and the hub at the difficulty-1 progress.
    progress.reached[2] = {3, 0};
    // The fallback uses the map from this progress but not its stage: 6-4 leads to "hub 6 1 1 0 -1
    // -1", map 6, stage 1, difficulty 1.
    progress.reached[1] = {6, 4};
    WtgView* v = open(kWtgItem);
    tresk::testsupport::asPressOf(v, [&] { v->onClickWatchButton(row(v, 0)->getChildByPath("Cell_1/Btn_Detail"), kEnded); });
    EXPECT_TRUE(shownAt(row(v, 0, false), "Cell_1/Tips_2"));
    go(v, 0, false);
    // Until the player confirms, nothing may open and the view has to stay; the tip, the hub and
    // the closing all come after the confirmation.
    EXPECT_TRUE(hub.opened.empty());
    ASSERT_TRUE(confirmShown());
    EXPECT_TRUE(isOpen());
    confirm();
    EXPECT_EQ(viewTips(), std::vector<int>{91001});
    EXPECT_EQ(hub.opened, std::vector<std::string>{"hub 6 1 1 0 -1 -1"});
    EXPECT_FALSE(isOpen());
}

// The pet fight's progress moved, or the tasks sent anew, while the view is up: its ways are
// worked out again and drawn, the stage list still on its group.
TEST_F(WhereToGetTest, TheWaysAreWorkedOutAgainOnTheStoresEvents) {
    way(131, 13, "3", "2");
    item(kWtgItem, 2, {{131, true}});
    // Pointers to members let one body run for both events. Each must bring the new ways in by
    // itself, so the view is opened afresh and put back to a stage that is ahead, 2-9, at the
    // start of each round.
    for (StoreEventSet LogicEventSystem::*set : {&LogicEventSystem::PVEArrayedChange, &LogicEventSystem::TaskInfoUpdate}) {
        progress.reached[2] = {2, 9};
        WtgView* v = open(kWtgItem);
        tresk::testsupport::asPressOf(v, [&] { v->onClickWatchButton(row(v, 0)->getChildByPath("Cell_1/Btn_Detail"), kEnded); });
        ASSERT_EQ(wayStates(v, 0), std::vector<int>{WtgView::Ahead});
        progress.reached[2] = {4, 0};
        (Singleton<LogicEventSystem>::ms_Singleton->*set).FireEvent(engine::doors::key(), LogicEventArgs());
        EXPECT_EQ(wayStates(v, 0), std::vector<int>{WtgView::Go});
        // The redraw must not throw the player back to the main list; the stage list stays up and
        // its row is rebuilt from the new state.
        EXPECT_FALSE(v->mainListShown());
        ASSERT_NE(row(v, 0, false), nullptr);
        EXPECT_EQ(textAt(row(v, 0, false), "Cell_1/Tips"), "way 131 Normal 3");
        go(v, 0, false);
        EXPECT_FALSE(confirmShown()) << "a stage no longer ahead asks nothing";
        EXPECT_FALSE(isOpen());
        // The hub keeps its record for the whole test, so it is emptied before the second event's
        // round.
        hub.opened.clear();
    }
}

// The shops are a store of their own: one that starts selling the item while the view is up
// is offered as a view opened then offers it.
TEST_F(WhereToGetTest, AShopThatStartsSellingTheItemWhileTheViewIsUpIsOfferedOnItsChange) {
    way(101, 1);  // the store's own way
    way(404, 4);
    item(kWtgItem, 2, {{404, true}});
    WtgView* v = open(kWtgItem);
    ASSERT_TRUE(ok);
    EXPECT_EQ(kinds(v), (std::vector<int>{4}));
    // A commodity counts as selling the item when its itemIds list holds it. Way 101 is not on the
    // item's own list, so it can appear only through this store entry.
    Commodity sold;
    sold.id = 1;
    sold.itemIds = {kWtgItem};
    CStoreDataInfoMgr::Instance()->m_commodities = {sold};
    data::fireEvent(&LogicEventSystem::StoreDataChange);
    ASSERT_EQ(kinds(v), (std::vector<int>{1, 4}));
    // The slot machine's data tells its own change: it redraws the ways too.
    CStoreDataInfoMgr::Instance()->m_commodities.clear();
    // The store was changed without firing its own event, so only this event can explain the way's
    // disappearance. The lines below check the opposite direction, with the way coming back.
    data::fireEvent(&LogicEventSystem::SlotMachineChange);
    ASSERT_EQ(kinds(v), (std::vector<int>{4}));
    CStoreDataInfoMgr::Instance()->m_commodities = {sold};
    data::fireEvent(&LogicEventSystem::SlotMachineChange);
    ASSERT_EQ(kinds(v), (std::vector<int>{1, 4}));
    go(v, 0);
    EXPECT_EQ(features.calls, std::vector<std::string>{"store 1 0 " + std::to_string(kWtgItem) + " 1"});
}

// The confirm box stays up after its view has closed, so its callback can run late. Both confirmed
// kinds are tried: a stage ahead of the progress, and a map behind one not passed. Neither may
// open a window once the view is gone.
TEST_F(WhereToGetTest, AConfirmationOutlivingItsViewOpensNothing) {
    progress.reached[2] = {2, 9};
    way(131, 13, "3", "2");
    world.entries = {{10}, {20}};
    // Map 10 is passed to level 1 of 5, so map 20 after it is locked and its go button asks first.
    world.levels = {{10, {1, 5}}};
    way(181, 18, "", "20");
    for (bool keepAlive : {true, false}) {
        SCOPED_TRACE(keepAlive);
        for (int wayId : {131, 181}) {
            item(kWtgItem, 2, {{wayId, true}});
            WtgView* v = open(kWtgItem);
            // With a reference held, the view object still exists but is off the scene; without
            // one, nothing in the test keeps it. The late confirmation must open nothing in either
            // state, so testing for a live pointer alone would not do.
            engine::RefPtr<WtgView> held(keepAlive ? v : nullptr);
            if (wayId == 131) {
                tresk::testsupport::asPressOf(v, [&] { v->onClickWatchButton(row(v, 0)->getChildByPath("Cell_1/Btn_Detail"), kEnded); });
                go(v, 0, false);
            } else {
                go(v, 0);
            }
            ASSERT_TRUE(confirmShown());
            tresk::testsupport::closeAsPress(v);
            h->step();
            confirm();
            EXPECT_TRUE(hub.opened.empty());
            EXPECT_TRUE(targets.calls.empty());
            EXPECT_EQ(lobby()->getChildByName("WorldMapView"), nullptr);
        }
    }
}

TEST_F(WhereToGetTest, StoreTabFollowsTheItemKind) {
    way(101, 1);
    struct Case {
        int kind;
        int tab;
    };
    // Each case gives an item kind and the tab expected for it; kinds 16 and 7 share tab 2. For
    // kind 14 the expected call is "store 1 5 7000124 1": way kind 1, tab 5, then the item.
    for (const Case& c : {Case{18, 1}, Case{2, 0}, Case{14, 5}, Case{15, 4}, Case{16, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.kind);
        features.calls.clear();
        item(kWtgItem + c.kind, c.kind, {{101, true}});
        Commodity sold;
        sold.id = 1;
        sold.itemIds = {kWtgItem + c.kind};
        CStoreDataInfoMgr::Instance()->m_commodities = {sold};
        WtgView* v = open(kWtgItem + c.kind);
        tresk::testsupport::asPressOf(v, [&] { v->onClickGoButton(nullptr, kEnded); });  // no tag: nothing
        EXPECT_TRUE(features.calls.empty());
        go(v, 0);
        EXPECT_EQ(features.calls, std::vector<std::string>{"store 1 " + std::to_string(c.tab) + " " +
                                                           std::to_string(kWtgItem + c.kind) + " 1"});
    }
}

TEST_F(WhereToGetTest, PveMapWaysOpenTheWorldMapAtTheirPlace) {
    world.entries = {{10, 1}, {20, 1}, {30, 1}, {40, 1}};
    // Pairs are levels passed and highest level. Maps 10 and 20 are complete, 30 stands at 2 of 5
    // and 40 is untouched. Map 30 opens because 20 before it is complete, while map 40 is locked
    // by the unfinished 30.
    world.levels = {{10, {5, 5}}, {20, {5, 5}}, {30, {2, 5}}, {40, {0, 5}}};
    way(181, 18, "", "10");
    way(182, 18, "", "30");
    way(183, 18, "", "40");
    // The first entry and one after a passed map open at once.
    for (auto [wayId, position] : {std::pair{181, 0}, std::pair{182, 2}}) {
        targets.calls.clear();
        item(kWtgItem, 2, {{wayId, true}});
        WtgView* v = open(kWtgItem);
        EXPECT_FALSE(shownAt(row(v, 0), "Cell_1/Tips_2"));
        go(v, 0);
        EXPECT_FALSE(confirmShown());
        EXPECT_EQ(targets.calls, std::vector<std::string>{"world map " + std::to_string(position)});
        EXPECT_FALSE(isOpen());
        // The world map the go button opened stays in the lobby, so it is closed before the next
        // way opens another under the same name.
        tresk::testsupport::closeAsPress(lobby()->getChildByName("WorldMapView"));
    }
    // After a map not passed: locked, confirmed, opened at the last map passed before it.
    targets.calls.clear();
    item(kWtgItem, 2, {{183, true}});
    WtgView* v = open(kWtgItem);
    EXPECT_TRUE(shownAt(row(v, 0), "Cell_1/Tips_2/Tips_1"));
    go(v, 0);
    ASSERT_TRUE(confirmShown());
    EXPECT_TRUE(targets.calls.empty());
    confirm();
    // Position 1 is map 20, the last complete one before map 40. Map 30, at position 2, is skipped
    // even though it can be entered, since it is not finished.
    EXPECT_EQ(targets.calls, std::vector<std::string>{"world map 1"});
    EXPECT_TRUE(h->logs.contains("CJumpView tip 98008"));
    EXPECT_FALSE(isOpen());
}

// Gives the same reward items for assigned task types 0 and 2 and none for the others. Tests
// create it locally and swap it in.
struct WtgTasks : data::TaskNeighbour {
    std::vector<int> items;
    std::vector<int> getAssignTaskRewardItems(int type) override {
        return type == 0 || type == 2 ? items : std::vector<int>{};
    }
};

// Deriving from ILogicEventHandler lets the counter be passed as the owner of its own callback on
// the event.
struct JumpGoCount : ILogicEventHandler {
    int fired = 0;
};

TEST_F(WhereToGetTest, LobbyWaysOpenTheirWindowThenClose) {
    WtgTasks tasks;
    tasks.items = {kWtgItem};
    korvo_util::Neighbour<data::TaskNeighbour>::swap(&tasks);
    JumpGoCount closeRequests;
    // Counts how often JumpGo fires. The count is set to 0 before each way, so kinds 7 and 8 must
    // fire it exactly once and kind 17 not at all.
    Singleton<LogicEventSystem>::ms_Singleton->JumpGo.RegisterCallback(engine::doors::key(), &closeRequests, [&](const LogicEventArgs&) {
        ++closeRequests.fired;
        return true;
    });
    way(701, 7);
    way(801, 8);
    way(1701, 17);
    struct Case {
        int wayId;
        const char* target;   // the step on a window not built, or empty
        const char* feature;  // the feature window opened, or empty
        int closeRequests;    // the enhance panel is asked to close first
    };
    for (const Case& c : {Case{701, "growup tab 1", "GrowupHUD -1", 1}, Case{801, "", "GrowupHUD 2", 1},
                          Case{1701, "mushroom gods", "", 0}}) {
        SCOPED_TRACE(c.wayId);
        targets.calls.clear();
        features.calls.clear();
        closeRequests.fired = 0;
        item(kWtgItem, 2, {{c.wayId, true}});
        WtgView* v = open(kWtgItem);
        go(v, 0);
        EXPECT_EQ(targets.calls.empty() ? std::string() : targets.calls.front(), c.target);
        // An empty feature string means nothing is checked here for that case; the window step
        // above is compared in each case, and there an empty string demands that no step was
        // recorded.
        EXPECT_TRUE(*c.feature == 0 || features.has(c.feature)) << c.feature;
        EXPECT_EQ(closeRequests.fired, c.closeRequests);
        EXPECT_FALSE(isOpen());
    }
}

// The same go buttons pressed in a battle scene. A way of kind 7 leaves the view up, while those
// of kinds 15 and 17 close it, and none of them reaches the hub or another window.
TEST_F(WhereToGetTest, OutsideTheLobbyLobbyWaysStayOpenAndPetWaysClose) {
    WtgTasks tasks;
    tasks.items = {kWtgItem};
    korvo_util::Neighbour<data::TaskNeighbour>::swap(&tasks);
    // Progress is past way 151's stage 2-1, so a locked or unreached stage cannot be the reason
    // that the hub does not open.
    progress.reached[1] = {5, 3};
    way(701, 7);
    way(151, 15, "2", "1", "1");
    way(1701, 17);
    enter();
    pressLobby([] { SceneManager::Instance()->enterGameScene(true); });
    // The scene change needs a frame to take hold before the running scene is read and the lobby
    // is seen to be gone.
    h->step();
    engine::Scene* battle = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(lobby(), nullptr);
    for (auto [wayId, staysOpen] : {std::pair{701, true}, std::pair{151, false}, std::pair{1701, false}}) {
        SCOPED_TRACE(wayId);
        item(kWtgItem, 2, {{wayId, true}});
        // The fixture's open() would enter the lobby again, as there is none, so the view is
        // opened on the battle scene directly.
        WtgView* v = tresk::testsupport::openedInPressOf<WtgView>(
            battle, battle, WtgView::kClassName, 0,
            makeWtg,
            kWtgItem, false, true, -1);
        ASSERT_NE(v, nullptr);
        go(v, 0);
        EXPECT_EQ(battle->getChildByName(WtgView::kClassName) != nullptr, staysOpen);
        tresk::testsupport::closeAsPress(battle->getChildByName(WtgView::kClassName));
    }
    EXPECT_TRUE(hub.opened.empty());
    EXPECT_TRUE(targets.calls.empty());
}

TEST_F(WhereToGetTest, TheAchievementStoreIsAskedOnceWhenEmpty) {
    AchievementDataManager::s_Instance.loadState = 0;
    way(901, 9);
    way(902, 9);
    item(kWtgItem, 2, {{901, true}, {902, true}});
    // Refused while offline: the player is told it was not sent, the ways stay open.
    WtgView* offline = open(kWtgItem);
    EXPECT_TRUE(h->logs.contains("CGetAchieveInfo was not sent"));
    MessageTip* tip = MessageTip::getInstance();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(nodes::getText(tip->getChildByPath("MessageTip/Root/Cell/Tips")),
              texts::tipText(ui::common::AskKindBase::kRefusedText));
    EXPECT_EQ(wayStates(offline, 0), (std::vector<int>{WtgView::Go, WtgView::Go}));
    tresk::testsupport::closeAsPress(offline);
    // The connection is made only after the refused attempt, so the request counted below comes
    // from the second view alone.
    ASSERT_TRUE(h->connect());
    WtgView* v = open(kWtgItem);
    EXPECT_EQ(wayStates(v, 0), (std::vector<int>{WtgView::Go, WtgView::Go}));  // open until the store says
    ASSERT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>()));
    h->step();
    const auto sent = h->sentOf<pto::assign::CGetAchieveInfo>(idOf<pto::assign::CGetAchieveInfo>());
    // Two ways of kind 9 are listed, yet one request goes out. Asking once per way would make this
    // 2.
    ASSERT_EQ(sent.size(), 1u);
    // The field has to be sent explicitly as false, not just left at its default, so its presence
    // is checked as well as its value.
    EXPECT_TRUE(sent[0].has_openui());
    EXPECT_FALSE(sent[0].openui());
    // Its callback on the achievement event only answers.
    IntArgs a;
    Singleton<LogicEventSystem>::ms_Singleton->OpenAchievement.FireEvent(engine::doors::key(), a);
    EXPECT_TRUE(isOpen());
    // A redraw on a store's event, the store still empty, asks nothing again: counted once the
    // server has a request sent after it.
    Singleton<LogicEventSystem>::ms_Singleton->TaskInfoUpdate.FireEvent(engine::doors::key(), a);
    // The role requests already sent are counted first, so the wait below ends on the marker and
    // not on an earlier one. A second achievement request would have been sent ahead of the marker
    // and so be seen by the final count.
    const size_t roles = h->sentFrames(idOf<pto::common::CGetRoleInfo>()).size();
    {
        const auto marker = markerPress();
        ASSERT_TRUE(RoleInfoManager::s_Instance.sendGetRoleInfo("zz-marker"));
    }
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CGetRoleInfo>(), roles + 1));
    EXPECT_EQ(h->sentFrames(idOf<pto::assign::CGetAchieveInfo>()).size(), 1u);
}

// The profile button and a where-to-get view refresh the achievements without opening them. The
// view's refresh is its own: its answer, come while the achievement button waits, is the view's
// and opens nothing; the button's own answer, the next, opens the window. The profile button's
// is the lobby's, as the achievement button's: pressed while the refresh is out, the button sends
// nothing more, and the one answer opens the window.
TEST_F(WhereToGetTest, AnAchievementRefreshsAnswerIsNotTakenForTheAchievementButtonsOwn) {
    way(901, 9);
    item(kWtgItem, 2, {{901, true}});
    const struct {
        const char* name;
        std::function<void()> refresh;
        bool lobbys;  // the refresh is the lobby's own ask
    } refreshes[] = {
        {"the profile button", [this] { pressLobby([this] { lobby()->touchRoleInfo(nullptr, engine::ui::TouchEventType::Ended); }); }, true},
        {"a where-to-get view", [this] { open(kWtgItem); }, false},
    };
    ASSERT_TRUE(h->connect());
    enter();
    ASSERT_NE(lobby(), nullptr);
    // Running total of achievement requests over both cases. The profile button's case sends 1 and
    // the achievement button adds none; the view's case sends the 2nd and the button its own 3rd,
    // so the final check expects 1, then 3.
    size_t sent = 0;
    for (const auto& c : refreshes) {
        SCOPED_TRACE(c.name);
        AchievementDataManager::s_Instance.loadState = 0;
        stores.achievementState = 0;
        c.refresh();
        ASSERT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>(), ++sent));
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchAchievemtnt(nullptr, engine::ui::TouchEventType::Ended); });
        const pto::assign::SSyncAchieveInfo answer;
        if (!c.lobbys) {
            ASSERT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>(), ++sent));
            // Only the view's case has two requests out. This first answer belongs to the view's
            // refresh and must leave the window shut; the same empty answer, processed again
            // below, is the one that opens it.
            AchievementDataManager::s_Instance.processSSyncAchieveInfo(answer);
            EXPECT_EQ(lobby()->getChildByName("AchievementHUD"), nullptr);
        }
        AchievementDataManager::s_Instance.processSSyncAchieveInfo(answer);
        EXPECT_NE(lobby()->getChildByName("AchievementHUD"), nullptr);
        EXPECT_EQ(h->sentFrames(idOf<pto::assign::CGetAchieveInfo>()).size(), sent);
        for (const char* w : {"AchievementHUD", "RoleInfo", WtgView::kClassName}) tresk::testsupport::closeAsPress(lobby()->getChildByName(w));
    }
}

TEST_F(WhereToGetTest, TheBackKeyClosesOnlyAShownView) {
    item(kWtgItem, 2, {});
    WtgView* v = open(kWtgItem);
    // The reference keeps v usable for setVisible(true) below even if the first Back had closed
    // the view, so a failure shows as a failed check and not as a crash. The item lists no ways,
    // and the view opens all the same.
    engine::RefPtr<WtgView> held(v);
    tresk::testsupport::asPressOf(v, [v] { v->setVisible(false); });
    h->key(engine::KeyCode::Back);
    EXPECT_TRUE(isOpen());
    v->setVisible(true);
    h->key(engine::KeyCode::Back);
    EXPECT_FALSE(isOpen());
}

// An enhance card of the store: owned or not, its level, site 1's level and valid time.
SEnhanceInfoWithConfig& wtgAddCard(int id, bool owned, int level, int site1, int64_t validTime) {
    auto* piece = new config::item::BaseItemConfig();
    piece->Id = kWtgItem + 1;
    piece->Name = "Piece";
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), piece);
    auto* lv = new config::skill::EnhanceLevelConfig();
    lv->Id = id * 10 + 1;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceLevelConfig::runtime_typeid(), lv);
    auto* config = new config::skill::EnhanceConfig();
    config->Id = id;
    config->PieceItem = piece;
    config->Levels = {lv};
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), config);
    SEnhanceInfoWithConfig& r = CEnhanceMgr::Instance()->records[id];
    r.config = config;
    r.pieceItem = piece;
    r.hasCard = owned;
    r.ownPieces = 3;
    r.needPieces = 10;
    r.info.set_level(static_cast<uint32_t>(level));
    r.info.set_validtime(validTime);
    // Sites are added in order, so index 1 of the list is site 1, which later tests rely on when
    // they change attacheffect(1). Site 0 stays at level 1 and only site 1 takes the caller's
    // level.
    for (int s = 0; s < 2; ++s) {
        auto* e = r.info.add_attacheffect();
        e->set_site(s);
        e->set_sitelevel(s == 1 ? site1 : 1);
    }
    return r;
}

TEST_F(WhereToGetTest, TheCardCounterShowsThePiecesThatMatter) {
    // Half the largest value is far in the future and still leaves room for adding to it without
    // overflow. The case past its time uses 1 instead.
    const int64_t later = std::numeric_limits<int64_t>::max() / 2;
    struct Case {
        const char* name;
        bool owned;
        int level;
        int site1;
        int64_t validTime;
        bool pieceCounter;
        const char* counter;  // null: hidden
    };
    // In these cases a card not owned shows its record's 3/10 with or without the piece counter
    // asked for. An owned card needs the counter asked for and a level above 0; then site 1 below
    // 10, or a valid time already past, brings up 0/0.
    const Case cases[] = {
        {"owned, site below 10", true, 1, 3, later, true, "0/0"},
        {"owned, site at 10", true, 1, 10, later, true, nullptr},
        {"owned, site at 10, past its time", true, 1, 10, 1, true, "0/0"},
        {"owned, level 0", true, 0, 3, later, true, nullptr},
        {"not owned", false, 0, 0, 0, true, "3/10"},
        {"not owned, no piece counter", false, 0, 0, 0, false, "3/10"},
        {"owned, no piece counter", true, 1, 3, later, false, nullptr},
    };
    enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, because wtgAddCard appends its two sites to the record: on
        // a reused record the old sites would come first and hide the new levels. The open count
        // has to be set again with it.
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->petFightOpenCount = 0;
        wtgAddCard(5000170, c.owned, c.level, c.site1, c.validTime);
        WtgView* v = open(5000170, c.pieceCounter, false);
        ASSERT_TRUE(ok);
        // The view was opened on the card's id, but what it shows is the card's piece, 7000111.
        EXPECT_EQ(v->shownItem(), kWtgItem + 1);
        EXPECT_EQ(shownAt(v->layout(), "Root/Wnd/Main/Count"), c.counter != nullptr);
        if (c.counter != nullptr) {
            EXPECT_EQ(textAt(v->layout(), "Root/Wnd/Main/Count/State"), c.counter);
        }
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(WhereToGetTest, TheCardCounterFollowsTheCardStoresEvent) {
    // Pieces gained while the view is open (a piece notice, a reconnect's card sync), then the
    // card itself made: the counter shows the store at each event.
    enter();
    CEnhanceMgr::destroyInstance();
    CEnhanceMgr::Instance()->petFightOpenCount = 0;
    SEnhanceInfoWithConfig& card = wtgAddCard(5000170, false, 0, 0, 0);
    WtgView* v = open(5000170, true, false);
    ASSERT_TRUE(ok);
    ASSERT_EQ(textAt(v->layout(), "Root/Wnd/Main/Count/State"), "3/10");
    // The record is changed in place, which the view cannot notice by itself; the counter moves
    // from 3/10 to 7/10 only through the event fired next.
    card.ownPieces = 7;
    Singleton<LogicEventSystem>::ms_Singleton->EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
    EXPECT_EQ(textAt(v->layout(), "Root/Wnd/Main/Count/State"), "7/10");
    // The bag's change counts too (its clear at a logout, a piece used elsewhere).
    card.ownPieces = 4;
    data::fireEvent(&LogicEventSystem::ItemCountsChange);
    EXPECT_EQ(textAt(v->layout(), "Root/Wnd/Main/Count/State"), "4/10");
    card.hasCard = true;
    card.info.set_level(1);
    card.info.mutable_attacheffect(1)->set_sitelevel(10);
    // The time must lie ahead for the counter to go away: with site 1 at 10 but the time past, the
    // table in the test above expects 0/0 to be shown.
    card.info.set_validtime(std::numeric_limits<int64_t>::max() / 2);
    Singleton<LogicEventSystem>::ms_Singleton->EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
    EXPECT_FALSE(shownAt(v->layout(), "Root/Wnd/Main/Count")) << "a card at its top site counts no pieces";
    tresk::testsupport::closeAsPress(v);
}

// Opened as its callers open it, whole on the card's id and its counter, the view made again
// from its record draws as it does after the card store changed under it.
TEST_F(WhereToGetTest, AViewsCopyMadeFromItsRecordDrawsAsTheViewAfterTheCardsChange) {
    enter();
    CEnhanceMgr::destroyInstance();
    CEnhanceMgr::Instance()->petFightOpenCount = 0;
    SEnhanceInfoWithConfig& card = wtgAddCard(5000170, false, 0, 0, 0);
    // Registers the growup windows' makers, so that WindowMakers::open can make the view by its
    // class name with the arguments its callers pass. They are taken out again at the end, after
    // the view is closed.
    growup::installGrowupWindows();
    auto* v = dynamic_cast<WtgView*>(tresk::testsupport::asPressOf(lobby(), [&] {
        return ui::neighbours::WindowMakers::open(WtgView::kClassName, lobby(), 5000170, true, false, -1);
    }));
    ASSERT_NE(v, nullptr);
    // The maker returns the view without a parent, so it is added here under its class name,
    // before the copy is compared with it.
    lobby()->addChild(v, 0, WtgView::kClassName);
    tresk::testsupport::expectCopyDrawsAsWindow(v, lobby());
    card.ownPieces = 7;
    Singleton<LogicEventSystem>::ms_Singleton->EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
    // The copy is compared at three points: as opened, after pieces were gained, and after the
    // card was completed and its counter hidden. A value that was drawn but not kept in the record
    // would show up at the second or third.
    tresk::testsupport::expectCopyDrawsAsWindow(v, lobby());
    card.hasCard = true;
    card.info.set_level(1);
    card.info.mutable_attacheffect(1)->set_sitelevel(10);
    card.info.set_validtime(std::numeric_limits<int64_t>::max() / 2);
    Singleton<LogicEventSystem>::ms_Singleton->EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
    tresk::testsupport::expectCopyDrawsAsWindow(v, lobby());
    tresk::testsupport::closeAsPress(v);
    growup::uninstallGrowupWindows();
}

TEST_F(WhereToGetTest, ACardWithoutPieceItemStillCloses) {
    // The config has no PieceItem, so the view has no item to show. initLayer answers false, with
    // no groups and no table, but the layout and its close button are there.
    auto* config = new config::skill::EnhanceConfig();
    config->Id = 6000170;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), config);
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton);
        // The app opens none on such a card; one laid out anyway still closes.
        const tresk::testsupport::AllowUnopened bare("a view the opening refuses to make, built by hand");
        if (lobby() == nullptr) enter();
        // The view is built by hand because makeWtg, which open() goes through, turns a false from
        // initLayer into null and would leave nothing to close.
        WtgView* v = WtgView::create();
        EXPECT_FALSE(tresk::testsupport::asOpeningOf("WtgView", [&] { return v->initLayer(6000170, true, false, -1); }));
        lobby()->addChild(v, 0, WtgView::kClassName);
        EXPECT_TRUE(v->groups().empty());
        EXPECT_EQ(v->mainTable(), nullptr);
        if (byButton) tresk::testsupport::asPressOf(v, [&] { v->onClickCloseButton(v->layout()->getChildByPath("Root/Wnd/Btn_Close"), kEnded); });
        else h->key(engine::KeyCode::Back);
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(WhereToGetTest, LockedPetFightingTipsAndStaysOpen) {
    CEnhanceMgr::Instance()->petFightOpenCount = 3;
    // Progress covers the stage, so the missing pets are the one thing left to stop the go button.
    // It then gives the tip and keeps the view open, without a confirm box leading on to the hub.
    progress.reached[1] = {5, 3};
    way(151, 15, "2", "1", "1");
    item(kWtgItem, 2, {{151, true}});
    WtgView* v = open(kWtgItem);
    go(v, 0);
    EXPECT_EQ(viewTips(), std::vector<int>{191103});
    EXPECT_TRUE(hub.opened.empty());
    EXPECT_TRUE(isOpen());
}

// These need no lobby or stores, as both comparisons are static and work on the values passed in,
// so this is a plain TEST.
TEST(WhereToGetOrder, GroupsFollowTheInsertionSortOfTheirRowStates) {
    struct Case {
        std::vector<int> states;
        std::vector<int> sorted;
    };
    // A total order would put state 0 first; this comparison leaves it where the sort finds it.
    for (const Case& c : {Case{{2, 0, 1}, {1, 2, 0}}, Case{{3, 0, 1}, {1, 3, 0}}, Case{{0, 4, 1}, {0, 1, 4}},
                          Case{{4, 3, 2, 1}, {1, 2, 3, 4}}, Case{{5, 1, 4}, {5, 1, 4}}, Case{{4, 0}, {0, 4}}}) {
        std::vector<WtgView::Group> groups;
        // All groups share one kind and have empty way lists, so their row state is the only thing
        // that can order them.
        for (int s : c.states) groups.emplace_back(ItemJumpType(6), static_cast<WtgView::JumpItemUIType>(s), std::vector<WtgView::JumpCellData>{});
        // The sort's own steps are part of the result: {2, 0, 1} ends with 0 behind 1, while {0,
        // 4, 1} ends with 0 ahead of it. Such a comparison is not the strict weak ordering
        // std::sort requires, so replacing the sort could change the order of the rows.
        korvo_util::sort(groups.begin(), groups.end(), &WtgView::staticLessOpenedOutForFirst);
        std::vector<int> got;
        for (const auto& g : groups) got.push_back(std::get<1>(g));
        EXPECT_EQ(got, c.sorted);
    }
    // Within a group the state decides first and the leading number second: b with 10 comes before
    // a with 20, both Go, but d comes after a although its 5 is lowest, because it is Done. A way
    // is never less than itself.
    WtgView::JumpCellData a{20, true, true, WtgView::Go}, b{10, true, true, WtgView::Go}, d{5, true, true, WtgView::Done};
    EXPECT_TRUE(WtgView::staticLessOpenedOutForSecond(b, a));
    EXPECT_TRUE(WtgView::staticLessOpenedOutForSecond(a, d));
    EXPECT_FALSE(WtgView::staticLessOpenedOutForSecond(a, a));
}

}  // namespace
}  // namespace lobbytest
