// The achievement window as the lobby opens it through the application's makers and feature
// calls, over a real logic connection (a loopback server) or none (refused sends).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppLinks.h"
#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "engine/ui/Text.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/AchievementRows.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/features/tasks/AchievementHUD.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace achievementhudtest {

using config::achieve::AchievementAwardConfig;
using config::achieve::AchievementConfig;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

// The table's key puts the text id in front of a fixed ending: id 9000 is registered as row
// 90000180. The row stays in the table until the tables are released, which the fixture does in
// TearDown.
void text(int id, const std::string& t) {
    auto* r = new config::common::TipsModule;
    r->Id = id * 10000 + 180;
    r->Text = t;
    TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}
using achievementrows::achievement;
using achievementrows::award;
pto::assign::AchieveInfo record(int id, int value = 1) {
    pto::assign::AchieveInfo a;
    a.set_achieveid(id);
    a.set_reachedvalue(value);
    // Milliseconds since 1970: 1600000000000 falls on 13 September 2020, 12:26 UTC, which the date
    // label test reads as "2020.9.13". Being near noon, it gives the same day in time zones from
    // UTC-12 to UTC+11.
    a.set_firstreachedtime(1600000000000);
    return a;
}

// Each test fills the store by handing it a sync message directly, opens the window as a press of
// the scene, and reads the result from the node tree by path. A loopback connection is needed just
// by the tests that look at sent claims; without connect() a send is refused.
class AchievementHUDTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        // "#1" is the place the window fills with a number, so level 3 reads "Lv3" and the reward
        // line "Next 2". Text 3004 is the tip for a refused send.
        text(9000, "Lv#1");
        text(9001, "Next #1");
        text(3004, "T3004");
        // Kinds 1 to 7 of one id each (1 to 7); kind 8 of ids 81, 82; kind 9 of ids 91 (its
        // progress from id 1's record) and 92 (no link).
        const AchievementConfig* first = achievement(1, 1, 1);
        for (int id = 2; id <= 7; ++id) achievement(id, id, 1);
        // The higher weight is the better tier: in kind 8, id 81 (weight 2) ranks above id 82
        // (weight 1), although both belong to one entry of the list.
        achievement(81, 8, 2);
        achievement(82, 8, 1);
        achievement(91, 9, 2, first);
        achievement(92, 9, 1);
        // Thresholds 100 to 500 under ids 10163 to 50163. A score of 150 has passed the first
        // threshold and stands at level 2; 450 has passed four and stands at level 5.
        for (int level = 1; level <= 5; ++level) award(level, level * 100);
        // Comes after the rows, since the store is set up from the tables. A test that replaces
        // the rows has to call init() again.
        store().init();
        SceneManager::destroyInstance();
        // Installs the makers and feature calls that open() goes through, so it has to come before
        // any window is made.
        app::installLinks();
        scene = uitest::TestCommonScene::create();
        h->runScene(scene);
    }
    // Goes from the windows down to what they use: the scene's children leave while the links and
    // the store are still there, as a closing window clears the store's new marks. The store is a
    // static object, so handlers or records left in it would reach the next test. The tables go
    // last, after the window and store built from their rows.
    void TearDown() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        MessageTip::deinit();
        app::uninstallLinks();
        store().unregisterHandlers();
        store().clear();
        SceneManager::destroyInstance();
        h.reset();
        TableConfigs::releaseAllForTesting();
    }
    static AchievementDataManager& store() { return AchievementDataManager::s_Instance; }
    // Hands the message straight to the store's handler, so no connection is needed. `received` is
    // the id of the last award taken, such as 30163 for level 3, or 0 for none; `newGet` lists the
    // ids to be marked new and may repeat one.
    void sync(std::vector<pto::assign::AchieveInfo> records, int score, int received, std::vector<int> newGet = {}) {
        pto::assign::SSyncAchieveInfo m;
        for (const auto& r : records) *m.add_achieveinfo() = r;
        m.set_achievescore(score);
        m.set_receiveawardid(received);
        for (int id : newGet) m.add_newget(id);
        tresk::testsupport::asHandlingOf("SSyncAchieveInfo", [&] { store().processSSyncAchieveInfo(m); });
    }
    // The window as the lobby opens it: made by class name, set up by the feature calls, in the
    // press of the lobby's button.
    AchievementHUD* open() {
        // Held until open() returns, so the making, the adding to the scene and the setup all
        // count as acts of one press.
        const auto press = tresk::testsupport::pressOf(scene);
        engine::Node* made = ui::neighbours::WindowMakers::make(AchievementHUD::kClassName);
        auto* hud = dynamic_cast<AchievementHUD*>(made);
        EXPECT_NE(hud, nullptr);
        // EXPECT_NE lets the function go on, and ASSERT_NE cannot be used in a function that
        // returns a value. So null is handed back here, and the callers assert on it.
        if (hud == nullptr) return nullptr;
        // The class name is also the node's name: the tests look the window up by it to close it
        // or to see that it has gone.
        scene->addChild(hud, 100, AchievementHUD::kClassName);
        EXPECT_TRUE(ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(
            AchievementHUD::kClassName, hud, 0));
        return hud;
    }
    // Passes a null node on as null, so lookups can be chained from a row or window that may be
    // missing.
    static engine::Node* at(engine::Node* n, const std::string& path) { return n ? n->getChildByPath(path) : nullptr; }
    static std::string textAt(engine::Node* n, const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(at(n, path));
        return t != nullptr ? t->getString() : "<none>";
    }
    static bool shownAt(engine::Node* n, const std::string& path) {
        engine::Node* c = at(n, path);
        // False for a hidden node and for a missing one alike, so a mistyped path also satisfies
        // an EXPECT_FALSE on it.
        return c != nullptr && c->isVisible();
    }
    static void press(engine::Node* n, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(n, path));
        // A failed assertion here leaves press() alone; the calling test runs on.
        ASSERT_NE(w, nullptr) << path;
        // The listener is called directly with both halves of a touch, each in a press of its own,
        // so neither the position on screen nor hit testing plays a part.
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Ended); });
    }
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    engine::Node* rowCell(AchievementHUD* hud, long row) {
        engine::ui::TableViewCell* cell = hud->table()->cellAtIndex(row);
        // The drawn row is the "Cell" child of the table's cell and holds up to three entries,
        // Cell_1 to Cell_3. Null when the table has no cell for that row.
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    std::vector<int> claims(size_t count) {
        const int id = data::LogicLink::idOf<pto::assign::CAchievePrize>();
        // The frames arrive at the server some time after the press, so wait for `count` of them
        // before reading. All claims there by then are returned in order, so a surplus one that
        // has arrived makes the comparison fail too.
        h->waitForSent(id, count);
        std::vector<int> out;
        for (const auto& m : h->sentOf<pto::assign::CAchievePrize>(id)) out.push_back(m.achawardid());
        return out;
    }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    // Not owned here: the harness runs the scene, and the pointer is not to be used once TearDown
    // has reset the harness.
    uitest::TestCommonScene* scene = nullptr;
};

TEST_F(AchievementHUDTest, SevenEntriesFillThreeRows) {
    // Seven kinds of one id each, five of them reached.
    TableConfigs::releaseAllForTesting();
    // Replaces SetUp's rows, whose kinds 8 and 9 would add two more entries to the list.
    for (int id = 1; id <= 7; ++id) achievement(id, id, 1);
    award(1, 100);
    store().init();
    sync({record(1), record(2), record(3), record(4), record(5)}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    // Three entries to a row: 7 entries take two full rows and a third with one entry, so just
    // Cell_1 of the last row is shown.
    EXPECT_EQ(hud->numberOfCellsInTableView(hud->table()), 3);
    engine::Node* last = rowCell(hud, 2);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(shownAt(last, "Cell_1"));
    EXPECT_FALSE(shownAt(last, "Cell_2"));
    EXPECT_FALSE(shownAt(last, "Cell_3"));
    // The first row holds reached entries, the last row's one an open entry.
    EXPECT_TRUE(shownAt(rowCell(hud, 0), "Cell_1/Get"));
    // Reached entries come first: kinds 1 to 5 fill the first five places, then the open kinds 6
    // and 7, which leaves an open one alone in the last row.
    EXPECT_TRUE(shownAt(last, "Cell_1/Notget"));
    EXPECT_EQ(textAt(rowCell(hud, 0), "Cell_1/Date"), "2020.9.13");
}

TEST_F(AchievementHUDTest, ClaimButtonOffersTheNextLevelAward) {
    ASSERT_TRUE(h->connect());
    struct Case {
        int score, received;
        bool shown;
        int claim;
        const char* reward;
    };
    // The reward text follows the award on offer, not the score's level: the award of level 1
    // reads "Next 2" both at score 0, where it cannot be claimed yet, and at 150, where it can.
    // With 30163 received, the award on offer is level 4's, 40163, and reads "Next 5".
    const Case cases[] = {
        {0, 0, false, 0, "Next 2"},         // level 1, nothing to claim
        {150, 0, true, 10163, "Next 2"},    // level 2: the award of level 1
        {450, 30163, true, 40163, "Next 5"},  // level 5: the award of level 4
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        sync({}, c.score, c.received);
        AchievementHUD* hud = open();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(shownAt(hud->layout(), "Root/Achievement/Btn_Get"), c.shown);
        EXPECT_EQ(textAt(hud->layout(), "Root/Achievement/Reward"), c.reward);
        if (c.shown) {
            press(hud->layout(), "Root/Achievement/Btn_Get");
            expected.push_back(c.claim);
        }
        // Closed before the next case, so that each case reads a newly made window and a lookup by
        // class name finds one window.
        tresk::testsupport::closeAsPress(scene->getChildByName(AchievementHUD::kClassName));
    }
    // Checked once for all cases: 10163, then 40163. The first claim gets no answer in between,
    // yet the later window still sends its own.
    EXPECT_EQ(claims(expected.size()), expected);
}

// A claim waits for its own answer: a second press while it is out sends nothing, and a list
// sync coming first is not taken for it; the prize answer is (one that names no award answers
// the oldest claim and keeps the award received), so the award can be claimed again.
TEST_F(AchievementHUDTest, AClaimEndsOnlyOnItsOwnAnswer) {
    ASSERT_TRUE(h->connect());
    sync({}, 150, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    const int id = data::LogicLink::idOf<pto::assign::CAchievePrize>();
    size_t markers = 0;
    const auto pressAndCount = [&] {
        press(hud->layout(), "Root/Achievement/Btn_Get");
        // A marker sent after the press: once it is there, any claim of the press is too. The
        // marker is the test's own word, sent as a press of no scene sends one.
        {
            const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
            EXPECT_TRUE(RoleInfoManager::s_Instance.sendGetRoleInfo("zz-marker"));
        }
        // The wait is for the total sent so far, hence the growing count: waiting for one marker
        // each time would return at once from the second press on, before its frames are in.
        h->waitForSent(data::LogicLink::idOf<pto::common::CGetRoleInfo>(), ++markers);
        return h->sentFrames(id).size();
    };
    EXPECT_EQ(pressAndCount(), 1u);
    EXPECT_EQ(pressAndCount(), 1u);
    sync({}, 150, 0);
    // Still one: the list sync has left the claim waiting, though it shows the award as not
    // received.
    EXPECT_EQ(pressAndCount(), 1u);
    tresk::testsupport::asHandlingOf("SAchievePrize", [&] { store().processSAchievePrize(pto::assign::SAchievePrize()); });
    EXPECT_EQ(pressAndCount(), 2u);
    EXPECT_EQ(claims(2), (std::vector<int>{10163, 10163}));
}

TEST_F(AchievementHUDTest, RefusedClaimShowsTheNetworkTip) {
    // No connect() in this test, so the claim's send is refused. Score 150 is there to make the
    // claim button usable.
    sync({}, 150, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    press(hud->layout(), "Root/Achievement/Btn_Get");
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(AchievementHUDTest, DetailOfTwoTiersPutsTheBestInTheLastCell) {
    sync({record(81)}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->showDetailWindow(8); });
    engine::Node* d = hud->detail();
    ASSERT_NE(d, nullptr);
    // The number of tiers picks the layout: kind 8 has two ids, so Detail_2 is shown and the
    // layouts for one and three stay hidden.
    EXPECT_FALSE(shownAt(d, "Root/Detail_1"));
    EXPECT_TRUE(shownAt(d, "Root/Detail_2"));
    EXPECT_FALSE(shownAt(d, "Root/Detail_3"));
    // Cells run from the lowest tier to the best: id 81, weight 2, stands in Cell_2 and id 82 in
    // Cell_1. The window's title also takes the best tier's name.
    EXPECT_EQ(textAt(d, "Root/Detail_2/Cell_2/Name"), "A81");
    EXPECT_TRUE(shownAt(d, "Root/Detail_2/Cell_2/icon_0/Cell_1/Icon_Back/Icon_Back_3"));
    EXPECT_TRUE(shownAt(d, "Root/Detail_2/Cell_2/Finish"));
    EXPECT_EQ(textAt(d, "Root/Detail_2/Cell_1/Name"), "A82");
    EXPECT_TRUE(shownAt(d, "Root/Detail_2/Cell_1/icon_0/Cell_1/Icon_Back/Icon_Back_2"));
    EXPECT_EQ(textAt(d, "Root/Name/Name"), "A81");
    // A kind the store does not know closes the detail window.
    tresk::testsupport::asPressOf(hud, [&] { hud->showDetailWindow(42); });
    // The detail window is hidden and not removed, so `d` can still be read here.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(tipText(), "no config data");
}

TEST_F(AchievementHUDTest, OpenTierWithoutLinkShowsNoProgressOfItsNeighbour) {
    sync({record(1, 5)}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->showDetailWindow(9); });
    // Id 91 takes its progress from id 1's record, value 5 of target 10. Id 92 has no link and no
    // record, so it has to read 0 and not the 5 of the cell beside it.
    EXPECT_EQ(textAt(hud->detail(), "Root/Detail_2/Cell_2/Jindu"), "5/10");
    EXPECT_EQ(textAt(hud->detail(), "Root/Detail_2/Cell_1/Jindu"), "0/10");
}

TEST_F(AchievementHUDTest, NewMarkGoesWhenTheWindowCloses) {
    // Id 3 is reported new twice, and one close must still clear it. As the one reached entry,
    // kind 3 moves to the first cell, where the mark is looked for.
    sync({record(3)}, 0, 0, {3, 3});
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(shownAt(rowCell(hud, 0), "Cell_1/New"));
    EXPECT_EQ(textAt(rowCell(hud, 0), "Cell_1/Name"), "A3");
    press(hud->layout(), "Root/Btn_Close");
    EXPECT_EQ(scene->getChildByName(AchievementHUD::kClassName), nullptr);
    EXPECT_TRUE(store().newIds().empty());
    AchievementHUD* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(shownAt(rowCell(again, 0), "Cell_1/New"));
}

TEST_F(AchievementHUDTest, OneBackPressClosesOneWindow) {
    sync({record(81)}, 0, 0, {81});
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->showDetailWindow(8); });
    h->key(engine::KeyCode::Back);
    // The first back press is used up by the detail window. `hud` may still be read here; after
    // the second press it has left the scene, so the check goes through the scene instead.
    EXPECT_FALSE(hud->detail()->isVisible());
    EXPECT_NE(scene->getChildByName(AchievementHUD::kClassName), nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(AchievementHUD::kClassName), nullptr);
    EXPECT_TRUE(store().newIds().empty());
}

TEST_F(AchievementHUDTest, LobbyRefreshRedrawsTheOpenWindow) {
    sync({}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(shownAt(hud->layout(), "Root/Achievement/Btn_Get"));
    sync({}, 250, 0);
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().refreshPanel(AchievementHUD::kClassName, hud);
    EXPECT_TRUE(shownAt(hud->layout(), "Root/Achievement/Btn_Get"));
    // 250 has passed the thresholds 100 and 200 but not 300, which makes level 3.
    EXPECT_EQ(textAt(hud->layout(), "Root/Achievement/Level/Tag"), "Lv3");
}

TEST_F(AchievementHUDTest, AwardEntriesWithoutAFallingItemToastAndKeepTheirCell) {
    using config::item::FallingGroupCombineConfig;
    using config::item::ItemFallingBagConfig;
    auto* withDrop = new ItemFallingBagConfig;
    withDrop->Id = 1;
    withDrop->Drop = std::make_unique<ItemFallingBagConfig::FallingItemConfig>();
    withDrop->Drop->Values = {800110, 0, 4, 0, 0};
    TableConfigs::registerConf(ItemFallingBagConfig::runtime_typeid(), withDrop);
    auto* noDrop = new ItemFallingBagConfig;
    noDrop->Id = 2;
    TableConfigs::registerConf(ItemFallingBagConfig::runtime_typeid(), noDrop);
    auto* group = new FallingGroupCombineConfig;
    group->Id = 5;
    // A good entry, a bag without its falling item, an entry without a bag.
    for (const ItemFallingBagConfig* bag : {static_cast<const ItemFallingBagConfig*>(withDrop),
                                            static_cast<const ItemFallingBagConfig*>(noDrop),
                                            static_cast<const ItemFallingBagConfig*>(nullptr)}) {
        group->Entries.push_back(std::make_unique<FallingGroupCombineConfig::ItemFallingGroupConfig>());
        group->Entries.back()->Bag = bag;
    }
    TableConfigs::registerConf(FallingGroupCombineConfig::runtime_typeid(), group);
    // award() registered this row without a group and the table hands it out as const, so it is
    // changed in place. This has to come before open(), whose first draw reads the group.
    const_cast<AchievementAwardConfig*>(TableConfigs::get<AchievementAwardConfig>(10163))->AwardGroup = group;

    sync({}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    engine::Node* level = at(hud->layout(), "Root/Achievement");
    EXPECT_NE(at(level, "Cell_1/ItemCell"), nullptr);
    // A broken entry keeps its slot visible but without an item, so the entries after it do not
    // move up. Slots beyond the group's three entries are hidden.
    for (const char* broken : {"Cell_2", "Cell_3"}) {
        EXPECT_TRUE(shownAt(level, broken)) << broken;
        EXPECT_EQ(at(level, std::string(broken) + "/ItemCell"), nullptr) << broken;
    }
    for (const char* unused : {"Cell_4", "Cell_5", "Cell_6"}) EXPECT_FALSE(shownAt(level, unused)) << unused;
    EXPECT_EQ(tipText(), "falling item config error!");
    // The store's later changes redraw the window and tell nothing: the player was told at opening.
    MessageTip::deinit();
    // Score 50 is still under 100, so the award of level 1 and its broken group are drawn again.
    // With the tip destroyed just before, a null instance shows that this redraw made no new one.
    sync({}, 50, 0, {1});
    EXPECT_EQ(MessageTip::getInstance(), nullptr);
    EXPECT_EQ(MessageTip::queuedCount(), 0u);
    EXPECT_NE(at(level, "Cell_1/ItemCell"), nullptr);
    EXPECT_EQ(at(level, "Cell_2/ItemCell"), nullptr);
    // The award taken, the next one has no group: no slot keeps the item drawn before.
    sync({}, 150, 10163);
    for (const char* cell : {"Cell_1", "Cell_2", "Cell_3"}) {
        EXPECT_FALSE(shownAt(level, cell)) << cell;
        EXPECT_EQ(at(level, std::string(cell) + "/ItemCell"), nullptr) << cell;
    }
}

TEST_F(AchievementHUDTest, TierEffectsGetTheirParticlesOnceAndShowThemForReachedTiers) {
    // Kind 1 reached at tier 1, kind 8 at tier 2 (its second id), kind 2 open.
    sync({record(1), record(82)}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    const std::vector<std::string> best = {"star", "quan", "glow1", "glow2", "dian"};
    const std::vector<std::string> better = {"star1", "quan1"};
    // Names of the particle children in child order. Comparing the whole list catches a missing,
    // doubled or reordered particle at once.
    auto names = [](engine::Node* effect) {
        std::vector<std::string> out;
        for (engine::Node* c : effect->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(c) != nullptr) out.push_back(c->getName());
        return out;
    };
    struct Case {
        const char* cell;
        bool bestShown, betterShown;
    } cases[] = {{"Cell_1", true, false}, {"Cell_2", false, true}, {"Cell_3", false, false}};
    // The first pass checks the drawing at opening, the second the redraw by updateAchievement()
    // at the end of the first. The child counts must not grow between them.
    for (int pass = 0; pass < 2; ++pass) {
        engine::Node* row = rowCell(hud, 0);
        ASSERT_NE(row, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.cell) + " pass " + std::to_string(pass));
            engine::Node* effects = at(row, std::string(c.cell) + "/Icon/Cell_1/Icon_effect");
            ASSERT_NE(effects, nullptr);
            // The layout's own children of the effect nodes are gone; each particle is made once.
            EXPECT_EQ(names(at(effects, "best")), best);
            EXPECT_EQ(names(at(effects, "better")), better);
            // Counts children of all types, so a leftover from the layout that is not a particle
            // system, and so not in names(), is noticed as well.
            EXPECT_EQ(at(effects, "best")->getChildrenCount(), best.size());
            EXPECT_EQ(shownAt(effects, "best"), c.bestShown);
            EXPECT_EQ(shownAt(effects, "better"), c.betterShown);
            auto* star = dynamic_cast<engine::ParticleSystem*>(at(effects, "best/star"));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getPositionType(), engine::ParticleSystem::PositionType::Relative);
            EXPECT_EQ(star->getPosition(), engine::Vec2(0, -5));
            if (c.bestShown) {
                EXPECT_TRUE(star->isActive());
            }
        }
        // Stopped everywhere, so the second pass shows the redraw restarting a shown tier's
        // particles, whichever recycled cell it draws into.
        for (long r = 0; r < hud->numberOfCellsInTableView(hud->table()); ++r)
            for (const char* c : {"Cell_1", "Cell_2", "Cell_3"})
                if (auto* star = dynamic_cast<engine::ParticleSystem*>(
                        at(rowCell(hud, r), std::string(c) + "/Icon/Cell_1/Icon_effect/best/star")))
                    star->stopSystem();
        hud->updateAchievement();
    }
}

TEST_F(AchievementHUDTest, CurrencyBarAndOwnHeadOnTheWindow) {
    // Answers the window's request for a currency bar with an empty node and notes the arguments,
    // which shows both what was asked and how often.
    struct Bars : ui::neighbours::ActivityRoomCalls {
        engine::Node* createCoinBar(int a, int b, int c) override {
            asked.push_back({a, b, c});
            return engine::Node::create();
        }
        std::vector<std::vector<int>> asked;
    } bars;
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&bars);
    auto* head = new config::item::HeadIconConfig;
    head->Id = 30111;
    head->Icon = "head_3.png";
    TableConfigs::registerConf(config::item::HeadIconConfig::runtime_typeid(), head);
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    // Undoes the test's changes even when an assertion returns early. Declared after `bars`, it is
    // destroyed first, so the neighbour no longer points at `bars` when that goes. The role info
    // lives in a static object and would carry the head icon into later tests.
    struct Restore {
        RoleInfo& self;
        ~Restore() {
            self.headIcon = 0;
            ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::install(nullptr);
        }
    } restore{self};
    self.headIcon = 3;

    sync({}, 0, 0);
    AchievementHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    hud->updateAchievement();
    // One request in spite of the extra updateAchievement(): the bar is made with the window, and
    // a redraw does not ask for another.
    EXPECT_EQ(bars.asked, (std::vector<std::vector<int>>{{3, 2, 1}}));
    engine::Node* root = at(hud->layout(), "Root");
    engine::Node* bar = at(root, "CoinBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), AchievementHUD::kCoinBarZOrder);
    // A position equal to the root's size puts the bar at the corner farthest from the root's
    // origin.
    EXPECT_EQ(bar->getPosition(), engine::Vec2(root->getContentSize().width, root->getContentSize().height));
    EXPECT_TRUE(shownAt(hud->layout(), "Root/Achievement/ImageView/Cell/Icon"));
    // Without an answer the window simply has no bar.
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::install(nullptr);
    tresk::testsupport::closeAsPress(scene->getChildByName(AchievementHUD::kClassName));
    AchievementHUD* plain = open();
    ASSERT_NE(plain, nullptr);
    // The window opens as usual with nobody answering the request, and no node named CoinBar is
    // added.
    EXPECT_EQ(at(plain->layout(), "Root/CoinBar"), nullptr);
}

}  // namespace achievementhudtest
