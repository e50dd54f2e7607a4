// The items-gained popup as the app opens it: item notices arrive as server frames, the item
// store's handler hands them to the store views installed at start-up, which open the real
// popup on the running lobby and feed it every later notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/rewards/RewardRows.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/store/FirstPayHUD.h"
#include "ui/features/store/GetItemsCommon.h"
#include "ui/features/store/ItemDetail.h"
#include "ui/features/store/JewelBox.h"
#include "ui/features/store/NewKey.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "tests/support/OpenedWindows.h"

namespace rewardpopuptest {

using config::item::BaseItemConfig;
using pto::backpack::SOptItemNotice;

constexpr int kCard = 710110;       // a card item (type 4)
// The fixture makes kHero the compose target of this item, which is where a pieces bar finds how
// many pieces are needed.
constexpr int kPiece = 720110;      // its piece (type 3)
constexpr int kHero = 730110;       // what the pieces compose
constexpr int kStory = 740110;      // a story item (type 8)
constexpr int kCoins = ItemManager::kCoin;
constexpr int kDragon = ItemManager::kDragonCoin;
constexpr int kBooty = ItemManager::kBooty;

using rewardrows::childrenOf;
using rewardrows::itemRow;
using rewardrows::setRecipe;

// One conversion: the item that was a duplicate, and the id and count pairs it turned into.
// Conv{kCard, 1, {{kCoins, 500}}} is one card turned into 500 coins.
struct Conv {
    int src, srcCount;
    std::vector<std::pair<int, int>> des;
};

// Builds the frame the server sends: plain gains in the item list, conversions beside them.
// Conversions inside conversions are not covered; the test of deep nesting builds those by hand.
SOptItemNotice notice(std::vector<std::pair<int, int>> items, std::vector<Conv> convs = {}) {
    SOptItemNotice n;
    n.set_opttype(1);
    for (auto [id, count] : items) {
        auto* i = n.add_itemlist();
        i->set_itemid(static_cast<uint32_t>(id));
        // A negative count wraps in the unsigned field: -5 travels as 4294967291 and is -5 again
        // once read as an int. The tests of losses and of the int's edges depend on this.
        i->set_itemnums(static_cast<uint32_t>(count));
    }
    for (const Conv& c : convs) {
        auto* conv = n.add_convitemlist();
        conv->mutable_srcitem()->set_itemid(static_cast<uint32_t>(c.src));
        conv->mutable_srcitem()->set_itemnums(static_cast<uint32_t>(c.srcCount));
        for (auto [id, count] : c.des) {
            auto* d = conv->add_desitemlist();
            d->set_itemid(static_cast<uint32_t>(id));
            d->set_itemnums(static_cast<uint32_t>(count));
        }
    }
    return n;
}

// Stands in for the scene manager: it reports the lobby as the current scene and keeps the sounds
// asked for, in order, instead of playing them. The using line keeps the other overloads visible,
// which the override would hide.
class LobbyScene : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return data::kSceneLobby; }
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { sounds.push_back(id); return -1; }
    std::vector<int> sounds;
};

// Notes what the popup hands to the lobby on closing. Pieces and stories go into one list, so a
// test can check the order between the two kinds as well.
class RecordingLobbyCalls : public ui::neighbours::LobbyMatchCalls {
public:
    bool isLobbyScene() override { return true; }
    void pushPiecesGetAnims(int id) override { handed.push_back("piece " + std::to_string(id)); }
    void pushReadStoryGetTipsHUD(int id) override { handed.push_back("story " + std::to_string(id)); }
    std::vector<std::string> handed;
};

// Runs the real links, item store and lobby notices on a harness scene. Just the scene manager
// slot and the lobby's match calls are replaced, and the events that closing windows fire are kept
// as texts in one list, so their order can be compared.
class RewardPopupLinks : public ::testing::Test, public ILogicEventHandler {
protected:
    RewardPopupLinks() {
        // A scene manager left by an earlier test is dropped before the links are installed, so
        // nothing here starts on its state.
        SceneManager::destroyInstance();
        app::installLinks();
        EXPECT_TRUE(h.connect());
        ItemManager::s_pItemManager.init();
        // The scene has to exist before the lobby listens for store notices, since the popups are
        // opened on it.
        scene = engine::createObject<CommonScene>();
        h.runScene(scene);
        // The popups the stores post open on the scene as on the lobby.
        lobby::hearStoreNotices(*scene);
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneManager);
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobbyCalls);
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        // The callbacks keep this object, so the destructor takes them out before anything else.
        // The text reads "closed", then the three values of the event in order, such as "closed 30
        // 4 0".
        e->RewardPopupClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int3Args&>(a);
            fired.push_back("closed " + std::to_string(v.value1) + " " + std::to_string(v.value2) + " " +
                            std::to_string(v.value3));
            return true;
        });
        e->ExpMushGain.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            fired.push_back("mush " + std::to_string(static_cast<const IntArgs&>(a).value));
            return true;
        });
        e->PanelClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            fired.push_back("panel " + static_cast<const StringArgs&>(a).text);
            return true;
        });
        e->GetItemsViewClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            fired.push_back("advanced");
            return true;
        });
        // Rows for the items used below: an id without a row gets an empty cell in the popup. The
        // types matter too, since 4 and 8 are told apart from 11 by the popup, the banner and the
        // chest preview.
        itemRow(kCoins, 11);
        itemRow(kDragon, 11);
        itemRow(kBooty, 11);
        itemRow(kCard, 4);
        itemRow(kStory, 8);
        itemRow(rewards::kExpMushItem, 11);
        hero = itemRow(kHero, 4);
        // Ten pieces compose the hero unless a test sets another number on the same row, which the
        // piece reaches through its compose target.
        setRecipe(hero, 10);
        itemRow(kPiece, 3)->ComposeTarget = hero;
    }
    ~RewardPopupLinks() override {
        // The event system outlives the test, so its callbacks on this object have to go first.
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        for (LogicEventSet* s : {&e->RewardPopupClosed, &e->ExpMushGain, &e->GetItemsViewClosed, &e->PanelClosed})
            s->UnRegisterCallback(engine::doors::key(), this);
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::install(nullptr);
        korvo_util::Neighbour<data::SceneManagerSlot>::install(nullptr);
        lobby::stopStoreNotices(*scene);
        ItemManager::s_pItemManager.unregisterHandlers();
        // The item store is static: what own() and the syncs put in it would otherwise count in
        // the next test.
        ItemManager::s_pItemManager.m_items.clear();
        app::uninstallLinks();
        MessageTip::deinit();
        engine::Director::getInstance().reset();
        // The rows are released after the links and the scene are gone, as windows and stores read
        // them. The pointer to the hero's row is dead from here on.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        SceneManager::destroyInstance();
    }

    // Delivers the notice as a server frame and gives it two frames to reach the popup. A failed
    // assertion here leaves just this helper, and the test itself goes on.
    void send(const SOptItemNotice& n) {
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<SOptItemNotice>(), n));
        h.frames(2);
    }
    // Counts by type over the scene's children, so a second popup opened by mistake shows up,
    // where popup() would find a single one by name.
    size_t popups() const {
        size_t n = 0;
        for (engine::Node* c : scene->getChildren()) n += dynamic_cast<GetItemsCommon*>(c) != nullptr;
        return n;
    }
    GetItemsCommon* popup() const { return dynamic_cast<GetItemsCommon*>(scene->getChildByName("GetItemsCommon")); }
    // Null without a popup, without a list or past the end. It follows the page: on page 1 the
    // cells are gains, on page 2 conversions.
    engine::ui::Widget* cell(size_t i) const {
        GetItemsCommon* p = popup();
        return p != nullptr && p->list() != nullptr && i < p->list()->getItems().size() ? p->list()->getItems()[i]
                                                                                          : nullptr;
    }
    size_t cells() const {
        GetItemsCommon* p = popup();
        return p != nullptr && p->list() != nullptr ? p->list()->getItems().size() : 0;
    }
    static std::string textAt(engine::Node* n, const char* path) {
        auto* t = n != nullptr ? n->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    static std::string nodesText(engine::Node* n, const char* path) {
        engine::Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        return c != nullptr ? nodes::getText(c) : "<none>";
    }
    // A missing bar gives -1, which no fill between 0 and 100 can be mistaken for.
    static float percentAt(engine::Node* n, const char* path) {
        auto* b = n != nullptr ? n->getChildByPathAs<engine::ui::LoadingBar>(path) : nullptr;
        return b != nullptr ? b->getPercent() : -1.f;
    }
    // Touches the middle of the node in world coordinates, so the tap goes through the scene's own
    // touch handling and not straight to a handler.
    void tapAt(const char* path) {
        engine::Node* n = popup() != nullptr ? popup()->getRoot()->getChildByPath(path) : nullptr;
        ASSERT_NE(n, nullptr) << path;
        const engine::Size& s = n->getContentSize();
        h.tap(n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    // A corner of the whole-screen area, away from the list.
    void tapSpace() {
        engine::Node* n = popup() != nullptr ? popup()->getRoot()->getChildByPath("Root/Space") : nullptr;
        ASSERT_NE(n, nullptr);
        h.tap(n->convertToWorldSpace(engine::Vec2(10, 10)));
    }
    size_t useItemSends() {
        // Whatever went before has reached the server once a later marker has.
        {
            // The marker is the test's own word, sent as a press of no scene sends one.
            const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
            EXPECT_TRUE(data::LogicLink::send(pto::recharge::CSlotMachineData()));
        }
        // The harness keeps the frames of the whole test, so a second call has to wait for the
        // second marker; the first would already be there and prove nothing.
        EXPECT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::recharge::CSlotMachineData>(), ++markers));
        // The number is the total since the test began, not since the last call.
        return h.sentFrames(data::LogicLink::idOf<pto::backpack::CUseItem>()).size();
    }
    // Writes the bag directly, without a server frame, so nothing that is already open hears of
    // it. An earlier count of the same id is replaced.
    static void own(int id, int n) { ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, n); }

    tresk::testsupport::ScreenTestHarness h;
    CommonScene* scene = nullptr;
    LobbyScene sceneManager;
    RecordingLobbyCalls lobbyCalls;
    BaseItemConfig* hero = nullptr;
    std::vector<std::string> fired;
    size_t markers = 0;
};

TEST_F(RewardPopupLinks, ADuplicateIntoMoneyPassesPageOneAndShowsTheCoinAnimation) {
    struct Case {
        int money;
        const char* skeleton;
    };
    for (const Case c : {Case{kCoins, "Spine/JinBi"}, Case{kDragon, "Spine/LongBi"}}) {
        SCOPED_TRACE(c.skeleton);
        // Closing the popup of the first row adds events of its own, which would spoil the count
        // of "advanced" in the second.
        fired.clear();
        send(notice({}, {Conv{kCard, 1, {{c.money, 500}}}}));
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->getLocalZOrder(), 600);
        h.step(0.02f);
        // An empty page 1 passes by itself.
        ASSERT_EQ(popup()->page(), 2);
        // Passing an empty page fires the same event as passing it by hand, and fires it once.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "advanced"), 1);
        fired.clear();
        ASSERT_EQ(cells(), 1u);
        engine::Node* item = cell(0)->getChildByName("Item");
        EXPECT_EQ(cell(0)->getName(), std::to_string(kCard));  // the source item
        // The cell keeps the name of the card that was converted, while its tag and the text carry
        // the amount of money it became.
        EXPECT_EQ(cell(0)->getTag(), 500);
        EXPECT_TRUE(cell(0)->getChildByName("CastToCoin")->isVisible());
        EXPECT_EQ(textAt(cell(0), "CastToCoin/Num"), "500");
        EXPECT_EQ(childrenOf<engine::SkeletonAnimation>(item), 1);
        // The particles come late: none after 0.85 seconds, both after a further 0.1. The sound is
        // asked for by then too.
        h.step(0.85f);
        EXPECT_EQ(childrenOf<engine::ParticleSystem>(item), 0);
        h.step(0.1f);
        EXPECT_EQ(childrenOf<engine::ParticleSystem>(item), 2);
        EXPECT_EQ(sceneManager.sounds.back(), 404);
        tapAt("Root/Wnd/Btn_Ok");
        EXPECT_EQ(popup(), nullptr);
    }
}

// The bag already holds the gain when the notice comes, so the bar starts at what was owned before
// it: (8 - 3) / 10 is 50 percent and 8 / 10 is 80.
TEST_F(RewardPopupLinks, PiecesFillTheirBarAfterAPauseAndCloseWithoutPageTwo) {
    struct Case {
        const char* what;
        int owned, gained, need;
        std::string text;
        float from, to;
        bool bar;
    };
    for (const Case& c : {Case{"from 50 to 80", 8, 3, 10, "8/10", 50, 80, true},
                         Case{"capped", 15, 3, 10, "15/10", 100, 100, true},
                         Case{"no recipe count", 8, 3, 0, "8/0", 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        setRecipe(hero, c.need);
        own(kPiece, c.owned);
        send(notice({}, {Conv{kCard, 1, {{kPiece, c.gained}}}}));
        ASSERT_EQ(cells(), 1u);
        engine::Node* bar = cell(0)->getChildByName("BarPuzzle");
        // Unlike a conversion into money, the cell is named for the pieces gained and not for the
        // card they came from.
        EXPECT_EQ(cell(0)->getName(), std::to_string(kPiece));
        EXPECT_EQ(bar->isVisible(), c.bar);
        EXPECT_EQ(textAt(bar, "Num"), c.text);
        if (c.bar) {
            EXPECT_FLOAT_EQ(percentAt(bar, "Bar"), c.from);
            EXPECT_FLOAT_EQ(percentAt(bar, "Add"), c.to);
            h.step(0.45f);
            EXPECT_FLOAT_EQ(percentAt(bar, "Bar"), c.from);
            h.step(0.55f);  // half of the fill
            // One second after the start the pause is over and half of the fill is done, about 65
            // on the way from 50 to 80. The margin of 2 allows for the frames that send() ran.
            EXPECT_NEAR(percentAt(bar, "Bar"), (c.from + c.to) / 2, 2.f);
            h.step(0.6f);
            EXPECT_FLOAT_EQ(percentAt(bar, "Bar"), c.to);
        }
        fired.clear();
        tapAt("Root/Wnd/Btn_Ok");
        EXPECT_EQ(popup(), nullptr) << "no conversion for page 2";
        // Pieces belong to page 1 although they come as a conversion, so nothing is left for page
        // 2 and one press both passes the page and closes. None of the three sums counts pieces,
        // hence the zeros.
        EXPECT_EQ(fired, (std::vector<std::string>{"advanced", "closed 0 0 0"}));
    }
}

// The bar measures what the bag holds now: a sync, or a reconnect's bag emptied then filled
// again, while the popup is up shows as on a popup opened then.
TEST_F(RewardPopupLinks, APiecesBarFollowsTheBagWhilePageOneIsUp) {
    setRecipe(hero, 10);
    own(kPiece, 5);
    // The story takes the first cell, so the pieces are the second one, and the list must keep
    // that order while the bar is redrawn.
    send(notice({{kStory, 1}}, {Conv{kCard, 1, {{kPiece, 3}}}}));
    ASSERT_EQ(cells(), 2u);
    EXPECT_EQ(textAt(cell(1)->getChildByName("BarPuzzle"), "Num"), "5/10");
    struct Step {
        const char* what;
        int owned;
        std::string text;
        float to;
    };
    // The share is taken from the synced count alone: 9 of 10 is 90, an empty bag 0, and 8 of 10
    // is 80 again. The gain of 3 is not added on top.
    for (const Step& s : {Step{"a sync", 9, "9/10", 90}, Step{"the bag emptied", 0, "0/10", 0},
                          Step{"filled again", 8, "8/10", 80}}) {
        SCOPED_TRACE(s.what);
        pto::backpack::SSynItem sync;
        auto* info = sync.add_info();
        info->set_itemid(kPiece);
        info->set_itemnum(static_cast<uint32_t>(s.owned));
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::backpack::SSynItem>(), sync));
        h.frames(2);
        // A sync redraws the cell in place. It adds no cell and does not move the popup off page
        // 1.
        ASSERT_EQ(cells(), 2u);
        EXPECT_EQ(popup()->page(), 1);
        engine::Node* bar = cell(1)->getChildByName("BarPuzzle");
        EXPECT_EQ(textAt(bar, "Num"), s.text);
        EXPECT_FLOAT_EQ(percentAt(bar, "Add"), s.to);
        // 1.6 seconds is the whole run of pause and fill that the test above goes through in three
        // steps.
        h.step(1.6f);
        EXPECT_FLOAT_EQ(percentAt(bar, "Bar"), s.to);
        EXPECT_EQ(popup()->gains().pieceIds, std::vector<int>{kPiece}) << "the gain counts once";
    }
}

TEST_F(RewardPopupLinks, LaterNoticesGoToTheOpenPopupAndTheGainsAreSums) {
    send(notice({{kCoins, 100}, {kStory, 1}}));
    // The coins are in the list already, so just the booty adds a cell. The coin cell goes on
    // showing 100, while the gains hold the sum of 100 + 50.
    send(notice({{kCoins, 50}, {kBooty, 7}}));
    ASSERT_EQ(popups(), 1u) << "one popup";
    ASSERT_EQ(cells(), 3u);
    EXPECT_EQ(cell(0)->getName(), std::to_string(kCoins));
    EXPECT_EQ(textAt(cell(0), "Item/Num"), "100");
    // A negative count shows its size, without a bar, and still counts.
    send(notice({{kPiece, -5}}));
    ASSERT_EQ(cells(), 4u);
    EXPECT_EQ(textAt(cell(3), "Item/Num"), "5");
    EXPECT_FALSE(cell(3)->getChildByName("BarPuzzle")->isVisible());
    // An id of neither family: an empty cell.
    send(notice({{123456, 1}}));
    ASSERT_EQ(cells(), 5u);
    EXPECT_EQ(cell(4)->getStringTag(), "");
    EXPECT_EQ(popup()->gains().coins, 150);
    EXPECT_EQ(popup()->gains().booty, 7);
}

TEST_F(RewardPopupLinks, CountsAtAnIntsEdgesShowTheirSizeAndTheGainsHoldAtTheTop) {
    struct Case {
        int id, count;
        const char* text;
    };
    // The size of INT32_MIN is 2147483648, one more than an int can hold, so the popup cannot get
    // it by negating the count as an int.
    const Case cases[] = {{kCard, INT32_MAX, "2147483647"}, {kStory, -INT32_MAX, "2147483647"}, {kHero, INT32_MIN, "2147483648"}};
    // Three notices with three different ids, so the cells come out in the order of the table and
    // can be compared by index.
    for (const Case& c : cases) send(notice({{c.id, c.count}}));
    ASSERT_EQ(cells(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].count);
        engine::Node* num = cell(i) != nullptr ? cell(i)->getChildByPath("Item/Num") : nullptr;
        ASSERT_NE(num, nullptr);
        EXPECT_TRUE(num->isVisible());
        EXPECT_EQ(textAt(cell(i), "Item/Num"), cases[i].text);
    }
    // Two gains near the top are held there, and two losses at the bottom.
    send(notice({{kCoins, 2000000000}, {kBooty, -2000000000}}));
    send(notice({{kCoins, 2000000000}, {kBooty, -2000000000}}));
    EXPECT_EQ(popup()->gains().coins, INT32_MAX);
    EXPECT_EQ(popup()->gains().booty, INT32_MIN);
}

TEST_F(RewardPopupLinks, TheListWidthStopsAt800) {
    // A cell is 80 wide: 9 cells take 720, 10 take 800, and 12 would need 960 but are held at 800.
    for (auto [n, width] : std::vector<std::pair<int, float>>{{1, 80}, {9, 720}, {10, 800}, {12, 800}}) {
        std::vector<std::pair<int, int>> items;
        // The ids are 10000 apart, giving 810110, 820110 and so on, so the items are distinct and
        // do not fall into one cell.
        for (int i = 0; i < n; ++i) items.emplace_back(810110 + i * 10000, 1);
        for (auto [id, count] : items) itemRow(id, 4);
        send(notice(items));
        ASSERT_NE(popup(), nullptr);
        EXPECT_FLOAT_EQ(popup()->list()->getContentSize().width, width) << n << " cells";
        // Closed after each row, as a notice sent to an open popup would add to its cells.
        tresk::testsupport::closeAsPress(scene->getChildByName("GetItemsCommon"));
    }
}

TEST_F(RewardPopupLinks, ANoticeOnPageTwoAppendsItsConversions) {
    send(notice({{kStory, 1}}, {Conv{kCard, 1, {{kCoins, 10}}}}));
    tapAt("Root/Wnd/Btn_Ok");
    ASSERT_EQ(popup()->page(), 2);
    ASSERT_EQ(cells(), 1u);
    // The story in this notice gets no cell, since page 2 lists conversions; the card turned into
    // dragon coins is appended to the one already there.
    send(notice({{kStory, 1}}, {Conv{kHero, 1, {{kDragon, 20}}}}));
    ASSERT_EQ(cells(), 2u);
    EXPECT_EQ(cell(1)->getName(), std::to_string(kHero));
    EXPECT_EQ(cell(1)->getStringTag(), "3");
}

// Page 1 passed by itself while it was empty: items that come later are shown on it, as a
// popup opened now shows them (the player passing it keeps page 2, as the test above shows).
TEST_F(RewardPopupLinks, ItemsAfterAnEmptyPageOnePassedByItselfAreShownOnItAsOnAPopupOpenedNow) {
    send(notice({}, {Conv{kCard, 1, {{kCoins, 500}}}}));
    h.step(0.02f);
    ASSERT_EQ(popup()->page(), 2);
    // The title of page 2 is kept so that the checks below can tell that the heading went back
    // with the page, and not the cells alone.
    const std::string conversionsTitle = nodesText(popup()->getRoot(), "Root/_Title/_Tag");
    send(notice({{kStory, 1}}));
    ASSERT_EQ(popup()->page(), 1);
    ASSERT_EQ(cells(), 1u);
    EXPECT_EQ(cell(0)->getName(), std::to_string(kStory));
    // A second popup is made from the record of the open one, which is what a window opened again
    // starts from. Both have to agree on page and title.
    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf("GetItemsCommon", [&] {
        return ui::neighbours::WindowClasses::again(*popup()->windowRecord(), scene);
    }));
    auto* again = dynamic_cast<GetItemsCommon*>(made.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->page(), 1);
    EXPECT_EQ(nodesText(again->getRoot(), "Root/_Title/_Tag"), nodesText(popup()->getRoot(), "Root/_Title/_Tag"));
    EXPECT_NE(nodesText(popup()->getRoot(), "Root/_Title/_Tag"), conversionsTitle);
    // Passed by the player now, the conversions follow.
    tapAt("Root/Wnd/Btn_Ok");
    EXPECT_EQ(popup()->page(), 2);
}

TEST_F(RewardPopupLinks, APopupOpenedAgainShowsEveryGainNotSeenThroughOnEachPage) {
    // Takes the name and string tag of each cell in order, so two popups are equal when they show
    // the same items in the same sequence.
    auto cellsOf = [](const GetItemsCommon* p) {
        std::vector<std::pair<std::string, std::string>> out;
        for (engine::ui::Widget* c : p->list()->getItems()) out.emplace_back(c->getName(), c->getStringTag());
        return out;
    };
    // Two notices that overlap in the coins. The record has to cover both, so that a popup made
    // from it does not start from the last notice alone.
    send(notice({{kCoins, 100}, {kStory, 1}}, {Conv{kCard, 1, {{kCoins, 10}}}}));
    send(notice({{kCoins, 50}, {kBooty, 7}}, {Conv{kHero, 1, {{kDragon, 20}}}}));
    ASSERT_NE(popup(), nullptr);
    ASSERT_NE(popup()->windowRecord(), nullptr);
    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf("GetItemsCommon", [&] {
        return ui::neighbours::WindowClasses::again(*popup()->windowRecord(), scene);
    }));
    auto* again = dynamic_cast<GetItemsCommon*>(made.get());
    ASSERT_NE(again, nullptr);
    // Both notices' cells, the coins once with both gains summed, as on the popup the notices reached.
    ASSERT_EQ(cellsOf(again), cellsOf(popup()));
    // Four gains in three cells, because the coins came twice.
    EXPECT_EQ(cells(), 3u);
    EXPECT_EQ(again->gains().coins, 150);
    EXPECT_EQ(again->gains().booty, 7);
    // Page 2: the conversions of every notice, not the last one's alone.
    tapAt("Root/Wnd/Btn_Ok");
    // The copy is confirmed by a direct call, since the tap above went to the popup that popup()
    // finds.
    tresk::testsupport::asPressOf(again, [&] { again->confirm(); });
    ASSERT_EQ(popup()->page(), 2);
    ASSERT_EQ(again->page(), 2);
    ASSERT_EQ(cells(), 2u);
    EXPECT_EQ(cellsOf(again), cellsOf(popup()));
    EXPECT_EQ(again->gains().coins, popup()->gains().coins);
    // Seen through, the gains are the item store's no longer: the next popup shows its own alone.
    tapAt("Root/Wnd/Btn_Ok");
    ASSERT_EQ(popup(), nullptr);
    EXPECT_TRUE(ItemManager::s_pItemManager.unshownGains().empty());
    // An item that was part of the earlier gains comes again: a store that still held them would
    // show the old cells beside it.
    send(notice({{kBooty, 3}}));
    ASSERT_EQ(cells(), 1u);
    EXPECT_EQ(cell(0)->getName(), std::to_string(kBooty));
}

TEST_F(RewardPopupLinks, TheSpaceAnswersAfterTwoSecondsTheButtonAndBackKeyAtOnce) {
    send(notice({{kStory, 1}}, {Conv{kCard, 1, {{kCoins, 10}}}}));
    // The tap comes before the two seconds are over and must not pass the page, so a touch meant
    // for the screen beneath does not skip the gains.
    tapSpace();
    EXPECT_EQ(popup()->page(), 1) << "the space is still hidden";
    h.step(2.f);
    tapSpace();
    EXPECT_EQ(popup()->page(), 2);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);

    // A new popup, with no waiting this time: the back key passes page 1 while the space is still
    // hidden.
    send(notice({{kStory, 1}}, {Conv{kCard, 1, {{kCoins, 10}}}}));
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(popup()->page(), 2);
}

TEST_F(RewardPopupLinks, ClosingHandsOverAndAnnouncesOnce) {
    // The bag holds kExpItem here and in the test of the lobby torn down. Closing by the button is
    // expected to send one CUseItem; being taken down with the scene sends none.
    own(ItemManager::kExpItem, 3);
    own(kPiece, 2);
    send(notice({{kCoins, 30}, {kStory, 1}, {kBooty, 4}, {rewards::kExpMushItem, 6}},
                {Conv{kCard, 1, {{kPiece, 2}}}}));
    fired.clear();
    tapAt("Root/Wnd/Btn_Ok");
    EXPECT_EQ(popup(), nullptr);
    // The pieces are handed over before the story, though the story came in the item list and the
    // pieces as a conversion.
    EXPECT_EQ(lobbyCalls.handed, (std::vector<std::string>{"piece " + std::to_string(kPiece),
                                                           "story " + std::to_string(kStory)}));
    // The page passed comes first, then the sums of 30 coins and 4 booty, and the mushrooms last
    // as an event of their own.
    EXPECT_EQ(fired, (std::vector<std::string>{"advanced", "closed 30 4 0", "mush 6"}));
    EXPECT_EQ(useItemSends(), 1u);
}

TEST_F(RewardPopupLinks, ALobbyTornDownWithThePopupOpenFiresAndSendsNothing) {
    own(ItemManager::kExpItem, 3);
    send(notice({{kCoins, 30}}));
    ASSERT_NE(popup(), nullptr);
    fired.clear();
    // Replacing the scene takes the popup away without its closing path, so there is no event, no
    // handover and no item used.
    h.runScene(engine::createObject<CommonScene>());
    h.frames(2);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(lobbyCalls.handed.empty());
    EXPECT_EQ(useItemSends(), 0u);
}

TEST_F(RewardPopupLinks, DeeplyNestedConversionsAreSkippedWithALogLine) {
    SOptItemNotice n = notice({});
    auto* conv = n.add_convitemlist();
    // Each turn fills one level and then steps into a conversion nested inside it, which makes 20
    // filled levels and an empty one at the bottom.
    for (int i = 0; i < 20; ++i) {
        conv->mutable_srcitem()->set_itemid(kCard);
        conv->mutable_srcitem()->set_itemnums(1);
        auto* des = conv->add_desitemlist();
        des->set_itemid(kCoins);
        des->set_itemnums(1);
        conv = conv->add_convitem();
    }
    send(n);
    h.step(0.02f);
    ASSERT_NE(popup(), nullptr);
    // The levels down to the limit still give their cells, and the rest are dropped with a line in
    // the log instead of failing the whole notice.
    EXPECT_EQ(cells(), static_cast<size_t>(rewards::kMaxConvDepth));
    EXPECT_TRUE(h.logs.contains("nested deeper"));
}

// The lobby opens the tooltip by class name, as its item cells' handler does.
ItemDetail* openTooltip(engine::Node* on, int itemId) {
    return tresk::testsupport::asPressOf(on, [&] {
        return dynamic_cast<ItemDetail*>(
            lobby::addWindow(on, "ItemDetail", "ItemDetail", 999, lobby::panelInit("ItemDetail", itemId)));
    });
}

// Counts by type, because both tooltips carry the same name and a lookup by name gives one of
// them.
int tooltipsOn(engine::Node* scene) {
    int n = 0;
    for (engine::Node* c : scene->getChildren()) n += dynamic_cast<ItemDetail*>(c) != nullptr;
    return n;
}

TEST_F(RewardPopupLinks, TheTooltipNamesItemsAndHeadIconsAndKeepsTheLayoutForOthers) {
    auto* head = new config::item::HeadIconConfig();
    head->Id = 50111;
    head->Name = "Crown";
    head->Tips = "A head frame";
    zeph::xconf::TableConfigs::registerConf(config::item::HeadIconConfig::runtime_typeid(), head);
    struct Case {
        int id;
        std::string title, tips;
    };
    // Two ids with a row and two without: for the latter the texts that the layout came with,
    // "Item" and "Description", are left standing. The card's row has a name but no tips, which
    // empties the second text.
    for (const Case& c : {Case{kCard, "item " + std::to_string(kCard), ""}, Case{50111, "Crown", "A head frame"},
                          Case{123456, "Item", "Description"}, Case{990110, "Item", "Description"}}) {
        SCOPED_TRACE(c.id);
        ItemDetail* tip = openTooltip(scene, c.id);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(textAt(tip->getRoot(), "Wnd/Title"), c.title);
        EXPECT_EQ(textAt(tip->getRoot(), "Wnd/Main/Tips"), c.tips);
        tresk::testsupport::closeAsPress(tip);
    }
}

TEST_F(RewardPopupLinks, TheBackKeyClosesTheUpperOfTwoTooltips) {
    ItemDetail* lower = openTooltip(scene, kCard);
    ItemDetail* upper = openTooltip(scene, kStory);
    ASSERT_NE(upper, nullptr);
    ASSERT_EQ(tooltipsOn(scene), 2);
    h.key(engine::KeyCode::Back);
    ASSERT_EQ(tooltipsOn(scene), 1);
    // The pointer is compared and not just the name, which both tooltips share: the one opened
    // first has to be the one left.
    EXPECT_EQ(scene->getChildByName("ItemDetail"), lower);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(tooltipsOn(scene), 0);
}

TEST_F(RewardPopupLinks, AFreeTextTooltipWithoutIconShowsNoBadges) {
    // As the season window opens it, on its texts.
    ItemDetail* tip = tresk::testsupport::openedOnScene<ItemDetail>(
        scene, "ItemDetail", 999,
        [](const std::string& heading, const std::string& body, const std::string& image) -> ItemDetail* {
            ItemDetail* made = ItemDetail::create();
            // A window whose filling fails is given back as null, so the assertion after the
            // opening catches that as well as a failed creation.
            return made != nullptr && made->initLayerWithUserInfo(heading, body, image) ? made : nullptr;
        },
        "Season", "Reach the top", "");
    ASSERT_NE(tip, nullptr);
    engine::Node* item = tip->getRoot()->getChildByPath("Wnd/Main/Item");
    // A free text describes no item, so each badge of the item cell has to be switched off, or the
    // layout's placeholders would show.
    for (const char* badge : {"Icon", "Super", "Type", "Num", "Btn_Hot", "Grade", "Back", "Quality/3"})
        EXPECT_FALSE(item->getChildByPath(badge)->isVisible()) << badge;
    EXPECT_EQ(textAt(tip->getRoot(), "Wnd/Title"), "Season");
    EXPECT_EQ(textAt(tip->getRoot(), "Wnd/Main/Tips"), "Reach the top");
}

// The lobby's three banners, opened whole by class name on their arguments as the lobby does.
NewKey* openKeys(engine::Node* on, int count) {
    // The lobby shows the banner at the items' notice.
    return tresk::testsupport::asNoticeTo(on->windowName(), [&] {
        // The class is NewKey but the node is named NewJewelBoxKey, so lookups on the scene use
        // the second name while the closing event below reports the first.
        return dynamic_cast<NewKey*>(lobby::addWindowOn(on, "NewKey", "NewJewelBoxKey", 400, count));
    });
}
// The guild flag decides the node's name as well as the banner's behaviour: GuildReward keeps it
// apart from the plain reward, which is named NewKey.
NewKey* openReward(engine::Node* on, int itemId, int count, bool guild) {
    return tresk::testsupport::asNoticeTo(on->windowName(), [&] {
        return dynamic_cast<NewKey*>(lobby::addWindowOn(on, "NewKey", guild ? "GuildReward" : "NewKey", 400, itemId, count, guild));
    });
}

TEST_F(RewardPopupLinks, TheKeyBannerShowsItsEffectsInTurnAndClosesOnTheBackKey) {
    NewKey* banner = openKeys(scene, 3);
    ASSERT_NE(banner, nullptr);
    engine::Node* root = banner->getRoot();
    EXPECT_TRUE(root->getChildByPath("Root/Num")->isVisible());
    EXPECT_EQ(nodesText(root, "Root/Num"), "x3");
    EXPECT_TRUE(root->getChildByPath("Root/Item/Key")->isVisible());
    EXPECT_FALSE(root->getChildByPath("Root/Item/Item")->isVisible());
    EXPECT_EQ(sceneManager.sounds, std::vector<int>{NewKey::kSound});
    // Opened whole on its count: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(banner, scene);
    // The effects are checked on both sides of their start: the particles begin between 0.35 and
    // 0.45 seconds, and the halo between 0.45 and 0.65.
    h.step(0.35f);
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(root->getChildByPath("Root/Item")), 0);
    h.step(0.1f);
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(root->getChildByPath("Root/Item")), 1);
    EXPECT_EQ(childrenOf<engine::SkeletonAnimation>(root->getChildByPath("Root/Halo")), 0);
    h.step(0.2f);
    EXPECT_EQ(childrenOf<engine::SkeletonAnimation>(root->getChildByPath("Root/Halo")), 1);
    fired.clear();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("NewJewelBoxKey"), nullptr);
    EXPECT_EQ(fired, std::vector<std::string>{"panel NewKey"});
}

TEST_F(RewardPopupLinks, TheRewardBannerShowsTheCountAndTheCellOfTheItemsKind) {
    // An item of type 5 is shown in the card cell just like one of type 4, while the story of type
    // 8 takes the plain item cell.
    itemRow(750110, 5);
    struct Case {
        int item, count;
        bool num;
        const char* shown;
        const char* hidden;
    };
    // The number is left out for a single item: the story is tried with 1 and with 5 to show both
    // sides.
    for (const Case c : {Case{kStory, 1, false, "Root/Item/Item", "Root/Item/Card"},
                         Case{kStory, 5, true, "Root/Item/Item", "Root/Item/Card"},
                         Case{kCard, 2, true, "Root/Item/Card", "Root/Item/Item"},
                         Case{750110, 2, true, "Root/Item/Card", "Root/Item/Item"}}) {
        SCOPED_TRACE(std::to_string(c.item) + " x" + std::to_string(c.count));
        NewKey* banner = openReward(scene, c.item, c.count, false);
        ASSERT_NE(banner, nullptr);
        engine::Node* root = banner->getRoot();
        EXPECT_EQ(root->getChildByPath("Root/Num")->isVisible(), c.num);
        if (c.num) {
            EXPECT_EQ(nodesText(root, "Root/Num"), "x" + std::to_string(c.count));
        }
        EXPECT_TRUE(root->getChildByPath(c.shown)->isVisible());
        EXPECT_FALSE(root->getChildByPath(c.hidden)->isVisible());
        EXPECT_FALSE(root->getChildByPath("Root/Item/Key")->isVisible());
        tresk::testsupport::closeAsPress(banner);
    }
}

TEST_F(RewardPopupLinks, AGuildRewardIgnoresTheBackKeyAndClosesAsGuildReward) {
    NewKey* banner = openReward(scene, kStory, 2, true);
    ASSERT_NE(banner, nullptr);
    fired.clear();
    // The back key leaves a guild reward in place; the tap on the space below is what closes it,
    // and the event then names GuildReward instead of NewKey.
    h.key(engine::KeyCode::Back);
    EXPECT_NE(scene->getChildByName("GuildReward"), nullptr);
    engine::Node* space = banner->getRoot()->getChildByPath("Root/Space");
    h.tap(space->convertToWorldSpace(engine::Vec2(10, 10)));
    EXPECT_EQ(scene->getChildByName("GuildReward"), nullptr);
    EXPECT_EQ(fired, std::vector<std::string>{"panel GuildReward"});
}

// The gift item of the server setting, its first drop group holding one bag per count (a count
// of 0 leaves the bag without its item).
void giftRows(const std::vector<int>& counts) {
    auto* setting = new config::common::SvrGameConfig();
    setting->Id = FirstPayHUD::kGiftSetting;
    setting->Value = "880110";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), setting);
    auto* group = new config::item::FallingGroupCombineConfig();
    group->Id = 1;
    zeph::xconf::TableConfigs::registerConf(config::item::FallingGroupCombineConfig::runtime_typeid(), group);
    int bagId = 100;
    for (int count : counts) {
        auto* bag = new config::item::ItemFallingBagConfig();
        bag->Id = ++bagId;
        if (count > 0) {
            bag->Drop = std::make_unique<config::item::ItemFallingBagConfig::FallingItemConfig>();
            // The order is item, weight, count; the preview test fills the same row with a weight
            // of 0 to keep an item out.
            bag->Drop->Values = {kStory, 1, count, 0, 0};
        }
        zeph::xconf::TableConfigs::registerConf(config::item::ItemFallingBagConfig::runtime_typeid(), bag);
        auto entry = std::make_unique<config::item::FallingGroupCombineConfig::ItemFallingGroupConfig>();
        entry->Bag = bag;
        group->Entries.push_back(std::move(entry));
    }
    itemRow(880110, 6)->DropGroups.push_back(group);
}

// Opened through openWindow, which leaves a single window when it is called again, where the
// tooltips opened through addWindow pile up.
FirstPayHUD* openGift(engine::Node* on) {
    // The lobby's first-recharge button.
    return tresk::testsupport::asPressOf(on, [&] {
        return dynamic_cast<FirstPayHUD*>(
            lobby::openWindow(on, "FirstPayHUD", "FirstPayHUD", 0, lobby::panelInit("FirstPayHUD")));
    });
}

TEST_F(RewardPopupLinks, TheFirstRechargeGiftFillsASlotPerEntryAndFlagsABrokenOne) {
    // Four entries, the second without an item. It must not stop the entries after it.
    giftRows({3, 0, 5, 7});
    FirstPayHUD* gift = openGift(scene);
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(gift->getChildByName("FirstPayHUD"), nullptr) << "the name the lobby's gift animation looks for";
    engine::Node* wnd = gift->getRoot()->getChildByPath("Root/Wnd");
    // The broken entry keeps its slot, visible but without a number, so the later ones stay in the
    // place of their entry: 5 in the third slot, 7 in the fourth.
    const std::vector<std::string> nums{"3", "", "5", "7"};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        engine::Node* slot = wnd->getChildByName("Item_" + std::to_string(n));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->isVisible(), n <= 4);
        if (n <= 4) {
            EXPECT_EQ(nodesText(slot, "Num"), nums[static_cast<size_t>(n - 1)]);
        }
    }
    engine::Node* tip = scene->getChildByName("MessageTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textAt(tip, "MessageTip/Root/Cell/Tips"), "falling item config error!");
    // A second tap on the lobby's button replaces the window.
    FirstPayHUD* again = openGift(scene);
    ASSERT_NE(again, nullptr);
    int windows = 0;
    for (engine::Node* c : scene->getChildren()) windows += dynamic_cast<FirstPayHUD*>(c) != nullptr;
    EXPECT_EQ(windows, 1);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("FirstPayHUD"), nullptr);
}

// The chest window on the lobby, with the key costs "2|3|5" and the role store's handlers.
class JewelBoxLinks : public RewardPopupLinks {
protected:
    JewelBoxLinks() {
        // The role store is static, so counts left by another test are cleared before its handlers
        // are registered.
        RoleInfoManager::s_Instance.clear();
        RoleInfoManager::s_Instance.init();
        auto* costs = new config::common::SvrGameConfig();
        costs->Id = RoleInfoManager::kJewelBoxKeysSetting;
        costs->Value = "2|3|5";
        zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), costs);
        tresk::testsupport::addUiText(3004, "not sent");
        tresk::testsupport::addUiText(10210, "Cards");
        tresk::testsupport::addUiText(10214, "Stories");
    }
    ~JewelBoxLinks() override {
        // This destructor runs before the base one, so the role store lets go of its handlers
        // while the links are still installed.
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.clear();
    }
    // The tests write the counts straight into the store before opening the chest, which reads
    // them when it is opened.
    static JewelBoxData& box() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }
    JewelBox* openChest() {
        // The lobby's chest button.
        return tresk::testsupport::asPressOf(scene, [this] {
            return dynamic_cast<JewelBox*>(
                lobby::openWindow(scene, "JewelBox", "JewelBox", 300, lobby::panelInit("JewelBox")));
        });
    }
    // The button has to take touches and look lit, so both states are asked; a missing button
    // counts as not openable.
    static bool openable(JewelBox* chest) {
        auto* b = chest->getRoot()->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Main/Btn_Open");
        return b != nullptr && b->isEnabled() && b->isBright();
    }
    static std::string chestAnimation(JewelBox* chest) {
        engine::TrackEntry* e = chest->chest() != nullptr ? chest->chest()->getCurrent(0) : nullptr;
        return e != nullptr ? e->animation : "<none>";
    }
    // A touch at the middle of the button, so a disabled button is really tried and has to ignore
    // it by itself.
    void tapOpen(JewelBox* chest) {
        engine::Node* b = chest->getRoot()->getChildByPath("Root/Wnd/Main/Btn_Open");
        const engine::Size& size = b->getContentSize();
        h.tap(b->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
};

// The keys are a total from which past openings are taken off. With 7 keys and one opening at 2, 5
// are left for the second at 3; with 4 keys just 2 are left.
TEST_F(JewelBoxLinks, TheButtonFollowsTheKeysAndTheChestTheOpeningsLeft) {
    struct Case {
        const char* what;
        int keys, opened, limit;
        bool openable;
        const char* idle;
    };
    const int most = 2147483647;
    for (const Case& c : {Case{"7 keys, 1 opened: 5 left of 3 needed", 7, 1, 5, true, "idle_jump"},
                          Case{"4 keys, 1 opened", 4, 1, 5, false, "idle"},
                          Case{"a fourth opening costs 3", 13, 3, 5, true, "idle_jump"},
                          Case{"one key short of the fourth", 12, 3, 5, false, "idle"},
                          Case{"the limit reached", 13, 3, 3, true, "idle_opened"},
                          Case{"the largest counts", most, most, most, false, "idle_opened"}}) {
        SCOPED_TRACE(c.what);
        box().boxKeyNums = c.keys;
        box().openBoxTimes = c.opened;
        box().openBoxLimit = c.limit;
        JewelBox* chest = openChest();
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(openable(chest), c.openable);
        h.step(1.1f);  // past the birth
        EXPECT_EQ(chestAnimation(chest), c.idle);
    }
}

TEST_F(JewelBoxLinks, OpeningSendsOnceWaitsForTheResultAndClosesWithItsRewardPopup) {
    // Enough keys for two more openings: after the first two, at 2 + 3, 15 are left for the third
    // at 5, so the button can come back once the result is in.
    box().boxKeyNums = 20;
    box().openBoxTimes = 1;
    box().openBoxLimit = 5;
    JewelBox* chest = openChest();
    ASSERT_TRUE(openable(chest));
    tapOpen(chest);
    tapOpen(chest);  // a double tap opens one chest
    EXPECT_EQ(chestAnimation(chest), "open");
    // The button is off from the tap until the result, which is what makes the second tap send
    // nothing.
    EXPECT_FALSE(openable(chest));
    useItemSends();  // everything sent has arrived
    const auto sent = h.sentOf<pto::common::COpenJewelBox>(data::LogicLink::idOf<pto::common::COpenJewelBox>());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jewelboxtype(), 1);
    EXPECT_EQ(sent[0].version(), 2);

    pto::common::SOpenJewelBoxResult result;
    *result.mutable_openret() = notice({{kStory, 1}});
    result.set_totalopentimes(2);
    ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::common::SOpenJewelBoxResult>(), result));
    h.frames(2);
    EXPECT_TRUE(openable(chest)) << "re-evaluated by the result";
    ASSERT_NE(popup(), nullptr) << "the reward shows in the items-gained popup";
    tapAt("Root/Wnd/Btn_Ok");
    // The chest does not go within the popup's closing event but in the next step, so it is still
    // there at once and gone after 0.02 seconds.
    EXPECT_NE(scene->getChildByName("JewelBox"), nullptr);
    h.step(0.02f);
    EXPECT_EQ(scene->getChildByName("JewelBox"), nullptr);
}

// The experience card's guide follows the player's very first chest only when it answers the
// chest window's own opening: the same first result with no opening asked, a later opening, or
// the first while the team room is up lead nowhere.
TEST_F(JewelBoxLinks, TheFirstChestOpensTheGuideOnlyForTheChestWindowThatOpenedIt) {
    struct Guides : ui::neighbours::LobbyJumpCalls {
        engine::Node* scene = nullptr;
        int opened = 0;
        engine::Node* lobbyChild(const std::string& name) override { return scene->getChildByName(name); }
        void openExpCardGuide() override { ++opened; }
    } guides;
    guides.scene = scene;
    auto* before = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&guides);
    auto result = [](int total) {
        pto::common::SOpenJewelBoxResult r;
        r.set_totalopentimes(total);
        r.set_jewelboxtype(1);
        *r.mutable_openret() = notice({{kStory, 1}});
        return r;
    };
    struct Case {
        const char* what;
        bool asked;
        int total;
        bool teamRoom;
        int guides;
    };
    // Each of the first three rows breaks one condition of the last: the opening was not asked
    // for, the total is not 1, or the team room is up.
    for (const Case& c : {Case{"unasked", false, 1, false, 0}, Case{"a later opening", true, 2, false, 0},
                          Case{"over the team room", true, 1, true, 0}, Case{"the chest's own first", true, 1, false, 1}}) {
        SCOPED_TRACE(c.what);
        guides.opened = 0;
        box().boxKeyNums = 20;
        box().openBoxTimes = 0;
        box().openBoxLimit = 5;
        JewelBox* chest = openChest();
        ASSERT_NE(chest, nullptr);
        // The birth of the chest has to be over before the tap.
        h.step(1.1f);
        if (c.teamRoom) {
            ASSERT_NE(tresk::testsupport::holderOnScene(scene, "CreateTeam", 0, "CreateTeam"), nullptr);
        }
        if (c.asked) {
            tapOpen(chest);
            ASSERT_TRUE(chest->isOpening());
        }
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::common::SOpenJewelBoxResult>(), result(c.total)));
        h.frames(2);
        EXPECT_EQ(guides.opened, c.guides);
        // The next row needs an empty scene: a team room left over would keep the guide shut, and
        // an open popup would swallow the next notice.
        tresk::testsupport::closeAsPress(scene->getChildByName("CreateTeam"));
        tresk::testsupport::closeAsPress(scene->getChildByName("GetItemsCommon"));
        tresk::testsupport::closeAsPress(scene->getChildByName("JewelBox"));
        h.step(0.02f);
    }
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(before);
}

// Only the popup of its own chest closes the chest window: another window's reward popup that
// closes while it is up, before any opening, leaves it there.
TEST_F(JewelBoxLinks, ARewardPopupClosingBeforeAnyOpeningLeavesTheChestUp) {
    box().boxKeyNums = 20;
    box().openBoxLimit = 5;
    ASSERT_NE(openChest(), nullptr);
    Int3Args closed;
    // Fires the event that a reward popup sends on closing, without a popup and without an opening
    // asked for. The step after it gives the chest the time in which it would otherwise close.
    Singleton<LogicEventSystem>::ms_Singleton->RewardPopupClosed.FireEvent(closed, true);
    h.step(0.02f);
    EXPECT_NE(scene->getChildByName("JewelBox"), nullptr);
}

TEST_F(JewelBoxLinks, ARefusedOpenShowsTheTipAndKeepsTheChest) {
    box().boxKeyNums = 20;
    box().openBoxLimit = 5;
    JewelBox* chest = openChest();
    h.step(1.1f);
    h.disconnect();
    tapOpen(chest);
    // The chest goes on with its idle animation instead of staying in "open", and the button is
    // lit again, as no result will come for a request that was not sent.
    EXPECT_EQ(chestAnimation(chest), "idle_jump");
    EXPECT_TRUE(openable(chest));
    engine::Node* tip = scene->getChildByName("MessageTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textAt(tip, "MessageTip/Root/Cell/Tips"), "not sent");
}

TEST_F(JewelBoxLinks, AnOpeningWhoseConnectionClosedBeforeItsResultCanBeTriedAgain) {
    box().boxKeyNums = 20;
    box().openBoxLimit = 5;
    JewelBox* chest = openChest();
    h.step(1.1f);
    const int id = data::LogicLink::idOf<pto::common::COpenJewelBox>();
    tapOpen(chest);
    // Waits until the request has reached the server, so that it is the answer that is lost here
    // and not the request, as in the test above.
    ASSERT_TRUE(h.waitForSent(id));
    EXPECT_FALSE(openable(chest));
    // The result went with the connection; the client connects again.
    h.disconnect();
    ASSERT_TRUE(h.connect());
    // The button comes back without a result. If the window went on waiting for the lost one, the
    // chest could not be opened until the window was closed.
    EXPECT_TRUE(openable(chest));
    tapOpen(chest);
    EXPECT_TRUE(h.waitForSent(id, 2));
}

TEST_F(JewelBoxLinks, ThePreviewGroupsTheBandsDropsByTypeInRowsOfSeven) {
    // Level 4 falls into the second of the two bands below, 4 to 9. The first, 0 to 3, has no drop
    // group, so choosing the wrong one would leave the list empty.
    box().obtainSegLevel = 4;
    auto* group = new config::item::FallingGroupCombineConfig();
    group->Id = 7;
    zeph::xconf::TableConfigs::registerConf(config::item::FallingGroupCombineConfig::runtime_typeid(), group);
    int bagId = 500;
    // Registers a bag under the shared name "chest". The group has a single entry, yet the preview
    // shows the items of the other bags of that name too.
    auto bagRow = [&](int item, int weight) {
        auto* bag = new config::item::ItemFallingBagConfig();
        bag->Id = ++bagId;
        bag->BagName = "chest";
        bag->Drop = std::make_unique<config::item::ItemFallingBagConfig::FallingItemConfig>();
        bag->Drop->Values = {item, weight, 1, 0, 0};
        zeph::xconf::TableConfigs::registerConf(config::item::ItemFallingBagConfig::runtime_typeid(), bag);
        return bag;
    };
    // Twelve items of type 4 and three of type 8, enough for the first type to run over a row of
    // seven.
    for (int i = 0; i < 12; ++i) bagRow(itemRow(900110 + i * 10000, 4)->Id, 1);
    for (int i = 0; i < 3; ++i) bagRow(itemRow(2900110 + i * 10000, 8)->Id, 1);
    bagRow(kCard, 0);  // weight 0: not in the preview
    auto entry = std::make_unique<config::item::FallingGroupCombineConfig::ItemFallingGroupConfig>();
    // This bag repeats the item of the first one. The item still gets one cell, since the cards
    // fill exactly 7 + 5 places.
    entry->Bag = bagRow(900110, 1);  // the entry's own bag names the key item
    group->Entries.push_back(std::move(entry));
    for (auto [id, from, to] : std::vector<std::tuple<int, int, int>>{{1, 0, 3}, {2, 4, 9}}) {
        auto* row = new config::common::JewelBoxConfig();
        row->Id = id;
        row->MinSegLevel = from;
        row->MaxSegLevel = to;
        auto drop = std::make_unique<config::common::JewelBoxConfig::ItemDropTypeVal>();
        drop->DropGroup = id == 2 ? group : nullptr;
        row->DropList1.push_back(std::move(drop));
        zeph::xconf::TableConfigs::registerConf(config::common::JewelBoxConfig::runtime_typeid(), row);
    }
    JewelBox* chest = openChest();
    auto* list = chest->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/List");
    ASSERT_NE(list, nullptr);
    // Twelve cards take two rows and three stories one: a new type starts a row of its own and
    // does not fill up the last one.
    ASSERT_EQ(list->getItems().size(), 3u);
    auto rowAt = [&](size_t i) { return list->getItems()[i]; };
    EXPECT_EQ(textAt(rowAt(0), "Cell_2/Type"), "Cards");
    // The heading stands on the first row of a type. The row that continues it hides the heading
    // and is shorter by kShorterRow.
    EXPECT_FALSE(rowAt(1)->getChildByPath("Cell_2/Type")->isVisible());
    EXPECT_FLOAT_EQ(rowAt(1)->getContentSize().height, rowAt(0)->getContentSize().height - JewelBox::kShorterRow);
    EXPECT_EQ(textAt(rowAt(2), "Cell_2/Type"), "Stories");
    EXPECT_TRUE(rowAt(1)->getChildByPath("Cell_1/Item_5")->isVisible());   // 12 = 7 + 5
    EXPECT_FALSE(rowAt(1)->getChildByPath("Cell_1/Item_6")->isVisible());
    EXPECT_FALSE(rowAt(2)->getChildByPath("Cell_1/Item_4")->isVisible());  // 3 stories
}

}  // namespace rewardpopuptest
