// The reward list of a draw: the cells it shows for money, other items and pieces, the entries
// it rewrites, and what its closing announces (before the window is gone).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/rewards/RewardRows.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/features/store/GetItemPanel.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/Neighbour.h"

namespace getitempaneltest {

using config::item::BaseItemConfig;

// Ids the constructor registers rows for, next to the money ids. A test that needs another item
// must add its row before it opens the list.
constexpr int kCard = 710110;
constexpr int kPiece = 720110;
constexpr int kHero = 730110;
constexpr int kStory = 740110;

using rewardrows::childrenOf;
using rewardrows::itemRow;

// Records the effect ids in playing order and lets a test choose the scene type before it opens
// the list.
class Sounds : public data::SceneManagerSlot {
public:
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { played.push_back(id); return -1; }
    int currentSceneType() override { return sceneType; }
    std::vector<int> played;
    int sceneType = -1;
};

// The lobby's item details the hot buttons open.
class Details : public ui::neighbours::LobbyJumpCalls {
public:
    void openItemDetail(int itemId) override { opened.push_back(itemId); }
    std::vector<int> opened;
};

// The fixture is itself the event handler, so the same pointer that registers the callbacks in the
// constructor removes them in the destructor.
class GetItemPanelTest : public ::testing::Test, public ILogicEventHandler {
protected:
    GetItemPanelTest() {
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sounds);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(&details);
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        // The suffix is worked out while the event is being handled, so "(open)" shows that the
        // window was still a child of the scene at that moment.
        e->PanelClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            fired.push_back("panel " + static_cast<const StringArgs&>(a).text + (onScene() ? " (open)" : ""));
            return true;
        });
        // Joins the three sums into one string, such as "reward 150 7 0 (open)", so that one
        // vector comparison checks values, order and timing together.
        e->RewardPopupClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int3Args&>(a);
            fired.push_back("reward " + std::to_string(v.value1) + " " + std::to_string(v.value2) + " " +
                            std::to_string(v.value3) + (onScene() ? " (open)" : ""));
            return true;
        });
        for (int id : {ItemManager::kCoin, ItemManager::kBooty, ItemManager::kDragonCoin}) itemRow(id, 11);
        itemRow(kCard, 4);
        itemRow(kStory, 8);
        // The hero row has to exist before the piece row, which points to it as its ComposeTarget.
        // The pointer is kept so that need() can change the recipe later.
        hero = itemRow(kHero, 4);
        itemRow(kPiece, 3)->ComposeTarget = hero;
        // The default recipe count, which gives the "/10" in the expected bar texts.
        need(10);
    }
    // The event system, the slots, the bag and the tables are shared by the whole process, so
    // whatever the constructor or a test put there is taken out again before the next test.
    ~GetItemPanelTest() override {
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        e->PanelClosed.UnRegisterCallback(engine::doors::key(), this);
        e->RewardPopupClosed.UnRegisterCallback(engine::doors::key(), this);
        // The slots point at the members sounds and details, which are destroyed after this body,
        // so they must be emptied here.
        korvo_util::Neighbour<data::SceneManagerSlot>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        ItemManager::s_pItemManager.m_items.clear();
        engine::Director::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // The count is set on the hero, not on the piece: a piece reaches it through ComposeTarget.
    // Call it before open() for the list to be built with it.
    void need(int count) { rewardrows::setRecipe(hero, count); }
    // The panel gets pointers into the caller's vector, so a rewritten entry can be read back from
    // rewards. Keep that vector alive and unresized while the window is up. extra is a copy, so
    // changes to its entries can't be seen by the test.
    GetItemPanel* open(std::vector<GetItemData>& rewards, std::vector<GetItemData> extra = {}, bool multiplied = false) {
        std::vector<GetItemData*> r, x;
        for (auto& e : rewards) r.push_back(&e);
        for (auto& e : extra) x.push_back(&e);
        // As the lottery opens it: opened bare, handed the rewards, then added.
        panel = tresk::testsupport::asSceneEntry([&] {
            GetItemPanel* made = ui::neighbours::openWindow<GetItemPanel>(scene, [] { return GetItemPanel::create(); });
            // EXPECT rather than ASSERT, because a fatal assertion can't be used in a lambda that
            // returns a value. That is why made is checked again below.
            EXPECT_TRUE(made != nullptr && made->initLayer(r, x, multiplied));
            // onScene() looks the window up by this name.
            if (made != nullptr) scene->addChild(made, 200, GetItemPanel::kName);
            return made;
        });
        return panel;
    }
    bool onScene() const { return scene->getChildByName(GetItemPanel::kName) != nullptr; }
    engine::Node* cell(size_t i) const {
        auto* list = panel->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Items");
        return list != nullptr && i < list->getItems().size() ? list->getItems()[i] : nullptr;
    }
    static std::string textAt(engine::Node* n, const char* path) {
        auto* t = n != nullptr ? n->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    // False means hidden or absent alike, so a test that expects false does not prove that the
    // node exists.
    static bool shown(engine::Node* n, const char* path) {
        engine::Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        return c != nullptr && c->isVisible();
    }
    // A negative x stands for the centre of the node. Otherwise the point is in the node's own
    // coordinates, and it is converted to world space for the tap.
    void tapAt(const char* path, engine::Vec2 inside = {-1, -1}) {
        engine::Node* n = panel->getRoot()->getChildByPath(path);
        ASSERT_NE(n, nullptr) << path;
        const engine::Size& s = n->getContentSize();
        if (inside.x < 0) inside = engine::Vec2(s.width / 2, s.height / 2);
        h.tap(n->convertToWorldSpace(inside));
    }

    tresk::testsupport::ScreenTestHarness h;
    engine::Scene* scene = nullptr;
    Sounds sounds;
    Details details;
    BaseItemConfig* hero = nullptr;
    GetItemPanel* panel = nullptr;
    std::vector<std::string> fired;
};

TEST_F(GetItemPanelTest, ADuplicateIntoDragonCoinsShowsTheDrawnItemWithTheCoinAnimation) {
    // An entry reads item, count, converted item, converted count: one card that became 30 dragon
    // coins. The cell shows the 1 and the coin part the 30.
    std::vector<GetItemData> rewards{{kCard, 1, ItemManager::kDragonCoin, 30}};
    open(rewards);
    engine::Node* c = cell(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rewards[0].itemId, kCard) << "a money conversion keeps the entry";
    EXPECT_TRUE(shown(c, "CastToCoin"));
    EXPECT_FALSE(shown(c, "BarPuzzle"));
    EXPECT_EQ(textAt(c, "CastToCoin/Num"), "30");
    EXPECT_EQ(textAt(c, "Item/Cell/Num"), "1");
    engine::Node* item = c->getChildByName("Item");
    ASSERT_EQ(childrenOf<engine::SkeletonAnimation>(item), 1);
    // The particles are due between 0.8 and 0.95 seconds: none after the first step, two after the
    // second.
    h.step(0.8f);
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(item), 0);
    h.step(0.15f);
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(item), 2);
}

TEST_F(GetItemPanelTest, EntriesAreRewrittenOrMeasuredByWhatTheyBecame) {
    struct Case {
        const char* what;
        GetItemData entry;
        int owned;
        GetItemData after;
        std::string num, state;
        bool bar;
        float percent;
    };
    // A conversion into a non-money item overwrites the entry: one card turned into two kStory
    // becomes {kStory, 2} with no conversion left. The bar measures the bag alone, so with 6 owned
    // and 3 drawn it reads 6/10, not 9/10. With 12 owned the text keeps 12/10 while the bar stops
    // at 100 percent.
    for (const Case& c :
         {Case{"into another item", {kCard, 1, kStory, 2}, 0, {kStory, 2, 0, 0}, "2", "", false, 0},
          Case{"a plain item", {kStory, 1, 0, 0}, 0, {kStory, 1, 0, 0}, "1", "", false, 0},
          Case{"twelve pieces of ten", {kPiece, 3, 0, 0}, 12, {kPiece, 3, 0, 0}, "3", "12/10", true, 100},
          Case{"six pieces of ten", {kPiece, 3, 0, 0}, 6, {kPiece, 3, 0, 0}, "3", "6/10", true, 60}}) {
        SCOPED_TRACE(c.what);
        // Set before opening, and in every round, so the count of the previous case does not carry
        // over.
        ItemManager::s_pItemManager.m_items[kPiece] = std::make_unique<Item>(kPiece, c.owned);
        std::vector<GetItemData> rewards{c.entry};
        open(rewards);
        EXPECT_EQ(rewards[0].itemId, c.after.itemId);
        EXPECT_EQ(rewards[0].count, c.after.count);
        EXPECT_EQ(rewards[0].convertedId, 0);
        EXPECT_EQ(textAt(cell(0), "Item/Cell/Num"), c.num);
        EXPECT_FALSE(shown(cell(0), "CastToCoin"));
        EXPECT_EQ(shown(cell(0), "BarPuzzle"), c.bar);
        if (c.bar) {
            EXPECT_EQ(textAt(cell(0), "BarPuzzle/State"), c.state);
            EXPECT_FLOAT_EQ(cell(0)->getChildByPathAs<engine::ui::LoadingBar>("BarPuzzle/Bar")->getPercent(), c.percent);
        }
        tresk::testsupport::closeAsPress(panel);
    }
}

// In the lobby an entry's hot button asks the lobby for that item's detail; elsewhere it is
// bound to nothing.
TEST_F(GetItemPanelTest, TheHotButtonAsksTheLobbyForTheItemsDetail) {
    // The second entry is the one tapped, so getting kCard shows that the button belongs to its
    // own cell and not to the first.
    std::vector<GetItemData> rewards{{kStory, 1, 0, 0}, {kCard, 2, 0, 0}};
    auto tapHot = [&] {
        engine::Node* hot = cell(1)->getChildByPath("Item/Cell/Btn_Hot");
        ASSERT_NE(hot, nullptr);
        // Forced visible so that the tap tests what the button is bound to, whatever visibility
        // the panel gave it.
        hot->setVisible(true);
        h.tap(hot->convertToWorldSpace(engine::Vec2(hot->getContentSize().width / 2, hot->getContentSize().height / 2)));
    };
    sounds.sceneType = data::kSceneLobby;
    open(rewards);
    EXPECT_TRUE(shown(cell(1), "Item/Cell/Btn_Hot"));
    tapHot();
    EXPECT_EQ(details.opened, std::vector<int>{kCard});
    tresk::testsupport::closeAsPress(panel);

    sounds.sceneType = data::kSceneBattle;
    open(rewards);
    tapHot();
    // The record is not cleared between the two lists, so a single kCard means that the second tap
    // added nothing.
    EXPECT_EQ(details.opened, std::vector<int>{kCard});
}

TEST_F(GetItemPanelTest, APieceWithoutARecipeCountShowsNoBar) {
    // Replaces the constructor's 10 before the list is built. With a count of 0 there is nothing
    // to measure the pieces against.
    need(0);
    std::vector<GetItemData> rewards{{kPiece, 3, 0, 0}};
    open(rewards);
    EXPECT_FALSE(shown(cell(0), "BarPuzzle"));
}

// A piece's bar follows the bag while the list is up, as a list opened then measures it.
TEST_F(GetItemPanelTest, APiecesBarFollowsTheBagWhileTheListIsUp) {
    ItemManager::s_pItemManager.m_items[kPiece] = std::make_unique<Item>(kPiece, 6);
    std::vector<GetItemData> rewards{{kStory, 1, 0, 0}, {kPiece, 3, 0, 0}};
    open(rewards);
    EXPECT_EQ(textAt(cell(1), "BarPuzzle/State"), "6/10");
    pto::backpack::SSynItem sync;
    auto* info = sync.add_info();
    info->set_itemid(kPiece);
    // The synced number is the new total, not an addition: 6 becomes 9, so the bar reads 9/10 and
    // 90 percent.
    info->set_itemnum(9);
    tresk::testsupport::asHandlingOf("a bag sync", [&] { ItemManager::s_pItemManager.processSSynItem(sync); });
    EXPECT_EQ(textAt(cell(1), "BarPuzzle/State"), "9/10");
    EXPECT_FLOAT_EQ(cell(1)->getChildByPathAs<engine::ui::LoadingBar>("BarPuzzle/Bar")->getPercent(), 90);
    EXPECT_FALSE(shown(cell(0), "BarPuzzle"));
}

TEST_F(GetItemPanelTest, ClosingAnnouncesTheSumsWhileTheWindowIsStillOpen) {
    struct Case {
        const char* what;
        std::vector<GetItemData> rewards, extra;
        std::vector<std::string> fired;
    };
    // Coins add up across plain and converted entries, 100 + 50 = 150, and the 7 booty comes from
    // the extra list. Without either, no reward event is expected at all, rather than one with
    // zeros.
    for (const Case& c : {Case{"coins as item and as conversion",
                               {{ItemManager::kCoin, 100, 0, 0}, {kCard, 1, ItemManager::kCoin, 50}},
                               {{ItemManager::kBooty, 7, 0, 0}},
                               {"panel GetItemPanel (open)", "reward 150 7 0 (open)"}},
                          Case{"no coins or booty", {{kStory, 1, 0, 0}}, {}, {"panel GetItemPanel (open)"}}}) {
        SCOPED_TRACE(c.what);
        for (const char* how : {"close button", "back key", "tap"}) {
            SCOPED_TRACE(how);
            // A fresh copy for each round, because the case is const and open() hands out pointers
            // through which entries can be rewritten.
            std::vector<GetItemData> rewards = c.rewards;
            open(rewards, c.extra);
            // Cleared after opening, so that only what the closing itself fires is compared.
            fired.clear();
            if (std::string(how) == "close button") tapAt("Root/Wnd/Btn_Close");
            if (std::string(how) == "back key") h.key(engine::KeyCode::Back);
            // A point near the origin of Root instead of its centre, where the default tap would
            // land.
            if (std::string(how) == "tap") tapAt("Root", {20, 20});
            // The comparison covers order too: the panel event comes before the reward event.
            EXPECT_EQ(fired, c.fired);
            EXPECT_FALSE(onScene());
        }
    }
}

TEST_F(GetItemPanelTest, TheExtraRewardAndTheMultiplierSound) {
    std::vector<GetItemData> rewards{{kStory, 1, 0, 0}};
    open(rewards);
    EXPECT_FALSE(shown(panel->getRoot(), "Root/GetItem"));
    EXPECT_TRUE(sounds.played.empty());
    tresk::testsupport::closeAsPress(panel);
    // Two extras are passed but the cell shows the first, 4 and not 9. The sound list was still
    // empty after the first opening, so the comparison below also proves that the sound played
    // exactly once.
    open(rewards, {{kCard, 4, 0, 0}, {kStory, 9, 0, 0}}, true);
    EXPECT_TRUE(shown(panel->getRoot(), "Root/GetItem"));
    EXPECT_EQ(textAt(panel->getRoot(), "Root/GetItem/Cell/Item/Cell/Num"), "4");
    EXPECT_FALSE(shown(panel->getRoot(), "Root/GetItem/Cell/CastToCoin"));
    EXPECT_EQ(sounds.played, std::vector<int>{GetItemPanel::kMultipliedSound});
}

}  // namespace getitempaneltest
