/*
 * Drives an item store with server messages and checks what comes out: the events it fires and
 * their order, the records and flags it keeps, the requests it sends and the windows it opens. The
 * fixture writes the config tables, loads them, initialises the store and puts a recorder on its
 * events; sync then packs ids and counts into one item message and delivers it. recorder.take()
 * hands back the events since the last take and empties the list, so a step that checks exact
 * events needs earlier ones taken first. Scene type and lobby visibility have to be set before the
 * delivery they are meant to affect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "config/InitConfigData.h"
#include "data/item/ItemManager.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using storetest::itemRow;
using storetest::kFragment;
using storetest::kHero;
using storetest::settingRow;
using Events = std::vector<std::string>;

// These ids tie the table rows, the settings and the expectations together. kLottery and
// kAnniversary are also written as text in the SvrGameConfig rows, so a change here has to be made
// there too.
constexpr int kEnhancePiece = 700110;
constexpr int kRedItem = 800110;
constexpr int kPlainItem = 810110;
constexpr int kLottery = 777110;
constexpr int kAnniversary = 888110;

// GoogleTest builds a new fixture for each test, and the store is a member of it, so records,
// marks and pending gifts don't carry over from one test to the next.
class ItemStore : public storetest::StoreTest {
protected:
    ItemStore() {
        // The fifth argument is true for 40110, kEnhancePiece, kRedItem and 900010110, the rows
        // expected to fire RedPoint. The second argument is the number getNewItemCount filters by;
        // in the event table of the first test, the rows with 1 there are the ones that fire
        // Consume. Id 999110 has no row, and several tests rely on that.
        root.table("config.item.BaseItemConfig",
                   itemRow(20110, 1, 3) + itemRow(10110, 1, 3) + itemRow(40110, 1, 3, 0, true) + itemRow(50110, 1, 3) +
                       itemRow(30110, 1, 3) + itemRow(1910110, 1, 3) + itemRow(1920110, 1, 3) +
                       itemRow(330110, 1, 3) + itemRow(600720110, 1, 3) + itemRow(910440110, 1, 3) +
                       itemRow(910560110, 1, 3) + itemRow(kEnhancePiece, 3, 5, 0, true) +
                       itemRow(kRedItem, 2, 5, 0, true) + itemRow(kPlainItem, 2, 5) +
                       itemRow(900010110, 2, 5, 0, true) + itemRow(240110, 1, 24) + itemRow(370110, 1, 37) +
                       itemRow(kLottery, 1, 5) + itemRow(kAnniversary, 2, 5) + itemRow(420110, 2, 42) +
                       itemRow(kFragment, 3, 5) + itemRow(kHero, 5, 16, 6, false, "@ 1 @ 610110 10 0 0") +
                       itemRow(630110, 5, 16, 5, false, "@ 0 0 0") + itemRow(1110110, 1, 5, 0, false, "x", "Exp card"));
        // The values must stay equal to kLottery and kAnniversary: the last checks of the clear
        // test compare the store's two setting ids with those constants.
        root.table("config.common.SvrGameConfig", settingRow(3550240, "777110") + settingRow(6820240, "888110"));
        // Type 4 has two rows, with 30 listed before 10, and the lookup is expected to give 10, so
        // the row listed first is not the one that wins.
        root.table("config.item.ItemJumpGroupConfig",
                   "30 - - - 4 - - - \n10 - - - 4 - - - \n20 - - - 7 - - - \n");
        // The tables have to be written before this load, and the load has to come before the
        // store's init, or the store would start without its rows and settings. EXPECT is used
        // because an ASSERT macro cannot return from a constructor; a failed load is reported and
        // the test still runs.
        EXPECT_TRUE(InitConfigData::init());
        store.init();
        auto int2 = storetest::int2;
        // The downcasts are unchecked, so each formatter may be paired only with an event that
        // passes exactly that argument type.
        auto count = [](const LogicEventArgs& a) { return std::to_string(static_cast<const UpdateMushroomEventArgs&>(a).count); };
        auto skill = [](const LogicEventArgs& a) { return std::to_string(static_cast<const UpdateSkillPointEventArgs&>(a).count); };
        // The text is the label the expectations use. With a formatter the values follow in
        // brackets, as in "Money(1,5)"; without one the bare label is recorded.
        recorder.watch(events.EnhanceInfoUpdate, "EnhanceInfo");
        recorder.watch(events.PiecesInfoUpdate, "Pieces", int2);
        recorder.watch(events.CurrencyUpdate, "Money", int2);
        recorder.watch(events.MushroomCountUpdate, "Mushroom", count);
        recorder.watch(events.SkillPointUpdate, "SkillPoint", skill);
        recorder.watch(events.BagItemCountChange, "RedPoint", int2);
        recorder.watch(events.BagRedPointUpdate, "BagNew");
        recorder.watch(events.ItemCountsChange, "Counts");
        recorder.watch(events.SaveStarCardCountChange, "SaveStar");
        recorder.watch(events.ProtectStarCardGain, "NotShown", int2);
        recorder.watch(events.ChickenKeyCount, "Item900010110");
        recorder.watch(events.ExpMushCount, "Item910440110", storetest::int1);
        recorder.watch(events.SweepCountChange, "Item910560110");
        recorder.watch(events.BekonGemCount, "Gem");
        recorder.watch(events.BekonJadeCount, "Jade");
        recorder.watch(events.RenameCardCountChange, "Rename");
        recorder.watch(events.CubeCountChange, "Item330110");
        recorder.watch(events.EquipMaterialChange, "Consume");
        recorder.watch(events.SlotRewardCount, "Item600720110");
        // Writes the six values in the order the event carries them, so two swapped values show up
        // as a different string.
        recorder.watch(events.ProtectStarCardUsed, "StarCardUsed", [](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int6Args&>(a);
            return std::to_string(v.value1) + "," + std::to_string(v.value2) + "," + std::to_string(v.value3) + "," +
                   std::to_string(v.value4) + "," + std::to_string(v.value5) + "," + std::to_string(v.value6);
        });
    }
    // All pairs travel in one message, which matters for events expected once per message, such as
    // Counts. Call it once for each item when their events must be told apart.
    void sync(std::vector<std::pair<uint32_t, uint32_t>> items, int showNew = -1) {
        pto::backpack::SSynItem m;
        for (auto [id, n] : items) {
            auto* i = m.add_info();
            i->set_itemid(id);
            i->set_itemnum(n);
        }
        // With -1 the field stays unset, which is not the same as false: an unset flag leaves a
        // red point item unseen, while false marks it as seen.
        if (showNew >= 0) m.set_shownewitem(showNew == 1);
        deliver(m);
    }
    ItemManager store;
};

TEST_F(ItemStore, EachSyncedItemFiresTheEventsOfItsKind) {
    sceneManager.sceneType = 2;  // no lobby: no lobby calls
    // The function returns a reference, so the assignment itself switches the lobby off for what
    // follows.
    storetest::lobbyShown() = false;
    struct Case {
        uint32_t id, count;
        Events events;
    };
    // The lists are compared as a whole, so order counts: an item's own events come first, then
    // BagNew, then Counts. For {20110, 5} the first entry is money type 1 with count 5. The order
    // of RedPoint also differs by kind: it comes before Money for 40110 but after Pieces for
    // kEnhancePiece.
    const Case cases[] = {
        {20110, 5, {"Money(1,5)", "Consume", "BagNew", "Counts"}},
        {10110, 6, {"Money(2,6)", "Consume", "BagNew", "Counts"}},
        {40110, 7, {"RedPoint(40110,7)", "Money(3,7)", "Consume", "BagNew", "Counts"}},
        {50110, 8, {"Money(4,8)", "Consume", "BagNew", "Counts"}},
        {30110, 9, {"SkillPoint(9)", "Consume", "BagNew", "Counts"}},
        {1910110, 1, {"Gem", "Consume", "BagNew", "Counts"}},
        {1920110, 1, {"Jade", "Consume", "BagNew", "Counts"}},
        {330110, 1, {"Item330110", "Consume", "BagNew", "Counts"}},
        {600720110, 1, {"Item600720110", "Consume", "BagNew", "Counts"}},
        {910440110, 4, {"Item910440110(4)", "Consume", "BagNew", "Counts"}},
        {910560110, 1, {"Item910560110", "Consume", "BagNew", "Counts"}},
        {kLottery, 3, {"Mushroom(3)", "Consume", "BagNew", "Counts"}},
        {kEnhancePiece, 2, {"EnhanceInfo", "Pieces(700110,2)", "RedPoint(700110,2)", "BagNew", "Counts"}},
        {kRedItem, 1, {"RedPoint(800110,1)", "BagNew", "Counts"}},
        {900010110, 1, {"RedPoint(900010110,1)", "Item900010110", "BagNew", "Counts"}},
        {240110, 1, {"Consume", "SaveStar", "BagNew", "Counts"}},
        {370110, 1, {"Consume", "Rename", "BagNew", "Counts"}},
        {kAnniversary, 1, {"BagNew", "Counts"}},
        {999110, 5, {}},  // no row: nothing stored, nothing changed
    };
    // The store is not emptied between cases. Each id appears once, so each sync is a change from
    // nothing, and the counts are all still there for the checks after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        sync({{c.id, c.count}});
        EXPECT_EQ(recorder.take(), c.events);
    }
    EXPECT_EQ(store.getBootyNum(), 5);
    EXPECT_EQ(store.getCoinNum(), 6);
    EXPECT_EQ(store.getDragonNum(), 7);
    EXPECT_EQ(store.getChickenNum(), 8);
    EXPECT_EQ(store.getSkillPointNum(), 9);
    EXPECT_EQ(store.getBekonGemNum(), 1);
    EXPECT_EQ(store.getItemNum(999110), 0);
    // getItemNum gives 0 both for an absent item and for a zero-count record; looking into m_items
    // tells the two apart.
    EXPECT_EQ(store.m_items.count(999110), 0u);
    EXPECT_TRUE(store.m_anniversaryItemOwned);
    EXPECT_EQ(store.m_consumeItems.count(20110), 1u);
    EXPECT_EQ(store.m_consumeItems.count(kRedItem), 0u);

    // Refresh flag after the items.
    pto::backpack::SSynItem refresh;
    refresh.set_isrefreshenhance(true);
    // The message has no items, so neither BagNew nor Counts is expected, just the one refresh.
    deliver(refresh);
    EXPECT_EQ(recorder.take(), Events{"EnhanceInfo"});
}

// A reconnect's sync lists every item: the ones whose count stayed fire nothing and call nothing
// of the lobby, so no window redraws or takes them for a purchase of its own; one that changed
// still fires its own events, and the message one change of the counts after all of them.
TEST_F(ItemStore, ASyncFiresOnlyForCountsThatChanged) {
    const std::vector<std::pair<uint32_t, uint32_t>> all = {
        {240110, 2}, {370110, 1}, {kEnhancePiece, 4}, {kRedItem, 1}, {10110, 50}, {kLottery, 2}, {kAnniversary, 1}};
    // Fills the store from nothing. Its events are not looked at; the take after the next sync
    // removes them.
    sync(all);
    sync(all, 0);  // the new marks seen: that much changed
    EXPECT_EQ(recorder.take().back(), "BagNew");
    // Drops the calls made while the store was filling, so that the loop sees those of the
    // repeated syncs alone.
    lobby.calls.clear();
    // Runs through the three forms of the flag, unset, false and true. The marks were already seen
    // in the sync before, so none of the three has anything left to change.
    for (int showNew : {-1, 0, 1}) {
        SCOPED_TRACE(showNew);
        sync(all, showNew);
        EXPECT_EQ(recorder.take(), Events{});
        EXPECT_EQ(lobby.calls, std::vector<std::string>{});
    }
    sync({{240110, 3}, {370110, 1}});
    // Count 2 became 3 for 240110, while 370110 stayed at 1. Had the unchanged item been handled
    // too, Rename would be in the list.
    EXPECT_EQ(recorder.take(), (Events{"Consume", "SaveStar", "BagNew", "Counts"}));
    EXPECT_EQ(lobby.calls, std::vector<std::string>{});
}

// A zero count has two outcomes. For an item never owned it makes a record with 0, and for an
// owned one it removes the record. m_consumeItems holds pointers, so an entry has to leave it no
// later than its record is destroyed.
TEST_F(ItemStore, ZeroCountsKeepOrDropRecordsAndNoPointerOutlivesItsRecord) {
    sync({{20110, 0}});  // an item never owned: a zero-count entry is made
    EXPECT_EQ(store.m_items.count(20110), 1u);
    EXPECT_EQ(store.getBootyNum(), 0);
    sync({{240110, 3}, {kAnniversary, 2}});
    // Stops the test if the entry is missing, because its removal further down would then prove
    // nothing.
    ASSERT_EQ(store.m_consumeItems.count(240110), 1u);
    EXPECT_TRUE(store.m_anniversaryItemOwned);
    recorder.take();

    // A listener that reads the consume items while the count-0 events are delivered.
    std::vector<int> seenCounts;
    struct Reader : ILogicEventHandler {};
    Reader reader;
    // This event fires for 240110, so the listener runs in the middle of that item's removal and
    // follows every pointer still in m_consumeItems. A stale one would be read right here.
    events.SaveStarCardCountChange.RegisterCallback(engine::doors::key(), &reader, [&](const LogicEventArgs&) {
        for (const auto& [id, item] : store.m_consumeItems) seenCounts.push_back(item->itemNum);
        return true;
    });
    sync({{240110, 0}, {kAnniversary, 0}});
    EXPECT_EQ(store.m_items.count(240110), 0u);
    EXPECT_EQ(store.m_consumeItems.count(240110), 0u);
    EXPECT_FALSE(store.m_anniversaryItemOwned);
    // One value means 240110 had already left the list when its event went out. If it were still
    // listed with count 0, the result would be two zeros.
    EXPECT_EQ(seenCounts, std::vector<int>{0});  // only the booty's zero entry; never freed memory
    // Two items changed, so BagNew is expected twice, while Counts closes the message once.
    EXPECT_EQ(recorder.take(), (Events{"Consume", "SaveStar", "BagNew", "BagNew", "Counts"}));
}

// What the lobby's points and the anniversary hub draw of these items they read on the counts'
// event: the store calls no window.
TEST_F(ItemStore, LotteryAndAnniversaryItemsTellTheirCountsByTheEvent) {
    sync({{kLottery, 1}});
    EXPECT_EQ(recorder.take().back(), "Counts");
    sync({{kAnniversary, 1}, {kPlainItem, 1}});
    EXPECT_EQ(recorder.take().back(), "Counts");
    EXPECT_TRUE(store.m_anniversaryItemOwned);
    EXPECT_TRUE(lobby.calls.empty());
    // A count of 0 has to clear the owned flag as well as the record.
    sync({{kAnniversary, 0}});
    EXPECT_FALSE(store.m_anniversaryItemOwned);
}

TEST_F(ItemStore, NewMarksAndTheirCount) {
    // kPlainItem has no red point and adds no mark, which leaves the marks of kRedItem and
    // kEnhancePiece.
    sync({{kRedItem, 1}, {kEnhancePiece, 1}, {kPlainItem, 1}});
    EXPECT_EQ(store.getNewItemCount(-1), 1);  // two marks, less the dragon coin the server has not synced
    // Asking for one kind takes nothing off for the dragon coin: 2 finds kRedItem and 3 finds
    // kEnhancePiece. The deduction shows in the total asked for with -1.
    EXPECT_EQ(store.getNewItemCount(2), 1);
    EXPECT_EQ(store.getNewItemCount(3), 1);
    EXPECT_FALSE(store.checkItemIn(kRedItem));

    recorder.take();
    sync({{kRedItem, 2}}, 0);  // not shown as new: marked as seen
    EXPECT_TRUE(store.checkItemIn(kRedItem));
    EXPECT_EQ(store.getNewItemCount(2), 0);
    sync({{kPlainItem, 2}}, 0);  // no red point: not marked
    EXPECT_FALSE(store.checkItemIn(kPlainItem));
    sync({{kRedItem, 0}}, 0);  // gone: the mark goes too, so a later gain shows as new
    EXPECT_FALSE(store.checkItemIn(kRedItem));

    store.changeBagItem(true, kEnhancePiece);
    // The second add of the same id must not make a second entry, or a single removal would leave
    // the item marked as seen.
    store.changeBagItem(true, kEnhancePiece);
    // Here the id is accepted although its row has no red point; that condition applies to the
    // marking done by a sync, not to this call.
    store.changeBagItem(true, kPlainItem);
    EXPECT_EQ(store.m_seenItems, (std::vector<int>{kEnhancePiece, kPlainItem}));
    // Removing an id that was never added changes nothing.
    store.changeBagItem(false, 12345);
    store.changeBagItem(false, kEnhancePiece);
    EXPECT_EQ(store.m_seenItems, std::vector<int>{kPlainItem});
    recorder.take();

    // Only an unseen dragon coin with nothing: no mark, never below 0.
    ItemManager other;
    // Puts the record in directly, without init or a sync, so that the dragon coin is the one item
    // in the store.
    other.m_items.emplace(40110, std::make_unique<Item>(40110, 0));
    EXPECT_EQ(other.getNewItemCount(-1), 0);
    EXPECT_EQ(other.getNewItemCount(1), 0);
    other.m_items[40110]->itemNum = 1;
    // With one coin owned its own mark counts and nothing is taken off, so the total is 1 and not
    // 1 - 1 = 0.
    EXPECT_EQ(other.getNewItemCount(-1), 1);
}

// Covers the static lookups that translate between item ids and money types, match heroes with
// their fragments and read names, along with the jump group lookup of the store.
TEST_F(ItemStore, MoneyTypesAndFragments) {
    using config::shop::MoneyType;
    // An id outside the five currencies gives type 0. That includes 100990110, although type 6
    // leads to it in the table below, so the two directions are not exact inverses.
    const std::pair<int, int> byId[] = {{20110, 1}, {10110, 2}, {40110, 3}, {50110, 4}, {30110, 5}, {100990110, 0}, {0, 0}};
    for (auto [id, type] : byId) EXPECT_EQ(ItemManager::getMoneyTypeById(id), MoneyType(type)) << id;
    for (auto [id, type] : byId) EXPECT_EQ(ItemManager::getCurrencyType(id), MoneyType(type)) << id;
    // Types without an item give -1 rather than 0, at both ends of the range: 0 and 7.
    const std::pair<int, int> byType[] = {{1, 20110}, {2, 10110}, {3, 40110}, {4, 50110}, {5, 30110}, {6, 100990110}, {0, -1}, {7, -1}};
    for (auto [type, id] : byType) EXPECT_EQ(ItemManager::getItemIdForMoneyType(MoneyType(type)), id) << type;

    struct Case {
        int a, b;
        bool same;
    };
    // Equal ids are not enough for a match: 630110 and 999110 each fail against themselves. A hero
    // and its fragment match in either order.
    const Case cases[] = {
        {kHero, kHero, true},         {kHero, kFragment, true},  {kFragment, kHero, true},
        {kFragment, kFragment, true}, {630110, 630110, false},   {kHero, kRedItem, false},
        {kRedItem, kHero, false},     {999110, 999110, false},   {kHero, 999110, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemManager::isSameItemOrFragment(c.a, c.b), c.same) << c.a << " " << c.b;

    EXPECT_EQ(ItemManager::getItemName(1110110), "Exp card");
    // An id with no row gives an empty name instead of failing.
    EXPECT_EQ(ItemManager::getItemName(1110111), "");
    EXPECT_EQ(ItemManager::getItemName(1110112), "");
    EXPECT_EQ(store.getItemJumpGroupConfig(config::item::ItemJumpType(4)), 10);
    EXPECT_EQ(store.getItemJumpGroupConfig(config::item::ItemJumpType(7)), 20);
    // No row has type 9, and the answer for that is 0.
    EXPECT_EQ(store.getItemJumpGroupConfig(config::item::ItemJumpType(9)), 0);
}

TEST_F(ItemStore, RequestsGoOutAsTheirBytes) {
    // useAllExpItem takes its amount from the store, so this 4 is the number expected in the
    // request below.
    sync({{1110110, 4}});
    // Each from its button in the bag.
    auto press = [](auto ask) { tresk::testsupport::asPressOf(std::string("CBagView"), ask); };
    press([this] { store.useAllExpItem(); });
    // Id 5 has no row and was never synced, yet the request is expected to go out: useItem leaves
    // that decision to the server.
    press([this] { store.useItem(5, 2); });
    press([this] { store.ComposeItem(kHero, 1, 0, 0); });
    press([this] { store.ComposeItem(630110, 2, kFragment, 3); });
    // Taking the messages of one type also removes them from sent, which is why sent can be
    // expected empty once both types are taken.
    auto uses = takeSent<pto::backpack::CUseItem>();
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].info().itemid(), 1110110u);
    EXPECT_EQ(uses[0].info().itemnum(), 4u);
    EXPECT_FALSE(uses[0].has_heroid());
    EXPECT_EQ(uses[1].info().itemid(), 5u);
    auto composes = takeSent<pto::backpack::CComposeItem>();
    ASSERT_EQ(composes.size(), 2u);
    // Comparing the whole byte string also proves that the two zero arguments added no fields.
    EXPECT_EQ(composes[0].SerializeAsString(), std::string("\x08\xce\xec\x25\x10\x01", 6));
    EXPECT_FALSE(composes[0].has_composesrcitemid());
    EXPECT_FALSE(composes[0].has_buyfragmentnums());
    EXPECT_EQ(composes[1].composesrcitemid(), kFragment);
    EXPECT_EQ(composes[1].buyfragmentnums(), 3);
    // The source id is sent without a source amount; the number to buy travels in its own field.
    EXPECT_FALSE(composes[1].has_composesrcitemnum());
    EXPECT_EQ(sceneManager.tracked, (std::vector<std::string>{"S-pet_1", "A-pet_1"}));
    EXPECT_TRUE(sent.empty());

    ItemManager empty;
    press([&empty] { empty.useAllExpItem(); });  // nothing to use
    EXPECT_TRUE(sent.empty());
}

TEST_F(ItemStore, NoticesShowByScene) {
    pto::backpack::SOptItemNotice notice;
    notice.set_opttype(3);
    // The message owns this entry. The pointer is kept so that the item id can be changed later
    // without building a new notice.
    auto* one = notice.add_itemlist();
    one->set_itemid(600010110);
    one->set_itemnums(2);

    // Stands in for the battle scene, which shows the popup over its result.
    notices.hear<data::ItemsGainedNotice>([this](const data::ItemsGainedNotice&) {
        if (sceneManager.sceneType != data::kSceneBattle || battle.getChild("BattleResult") == nullptr) return false;
        battle.addChild(views.make("GetItemsCommon"), 600, "GetItemsCommon");
        return true;
    });
    deliver(notice);  // lobby: a popup, reused by the next notice
    deliver(notice);
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"GetItemsCommon", 600}}));
    // The popup is made once and updated for each of the two notices, which matches the single
    // child in the lobby.
    EXPECT_EQ(views.made, (std::vector<std::string>{"GetItemsCommon", "updateLayer", "updateLayer"}));
    views.made.clear();

    sceneManager.sceneType = 4;  // battle without its result: not shown
    deliver(notice);
    EXPECT_EQ(recorder.take(), Events{"NotShown(600010110,2)"});
    // The hearer looks for a child of this name, so from here on the same notice is shown in
    // battle.
    battle.scene->addChild(engine::Node::create(), 0, "BattleResult");
    deliver(notice);
    EXPECT_EQ(battle.children().back(), (std::pair<std::string, int>{"GetItemsCommon", 600}));
    EXPECT_EQ(recorder.take(), Events{});

    sceneManager.sceneType = 7;
    one->set_itemid(5);  // another single item: nothing
    deliver(notice);
    store.clientShowItem(notice);
    notice.set_opttype(15);  // ignored even in the lobby
    sceneManager.sceneType = 3;
    // Forgets the popups made so far, so the checks below cover the notice with type 15 alone.
    views.made.clear();
    deliver(notice);
    store.clientShowItem(notice);
    EXPECT_TRUE(views.made.empty());
    EXPECT_EQ(recorder.take(), Events{});
}

// The gift is stored when it arrives and shown when showBackGiftLayer finds someone to show it.
// The pending flag and the stored notice go together: both stay while nobody can show the gift,
// and both are reset once it is shown.
TEST_F(ItemStore, BackGiftWaitsForTheLobbyAndStarCards) {
    pto::logic::SBackGift gift;
    gift.set_offlinedays(9);
    gift.mutable_notice()->set_opttype(1);
    storetest::lobbyShown() = false;
    deliver(gift);
    store.showBackGiftLayer();  // no lobby: kept
    EXPECT_TRUE(store.m_backGiftPending);
    storetest::lobbyShown() = true;
    store.showBackGiftLayer();
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"BackGiftLayer", 500}}));
    EXPECT_EQ(views.made, std::vector<std::string>{"PlayerBackGift(9)"});
    EXPECT_FALSE(store.m_backGiftPending);
    EXPECT_EQ(store.m_backGiftNotice, nullptr);
    store.showBackGiftLayer();  // nothing pending: nothing new
    EXPECT_EQ(lobby.children().size(), 1u);

    // Whoever hears it shows it, not the lobby: with none shown, a hearer takes the gift.
    storetest::lobbyShown() = false;
    int taken = 0;
    notices.hear<data::BackGiftNotice>([&taken](const data::BackGiftNotice& n) {
        taken += n.offlineDays;
        return true;
    });
    gift.set_offlinedays(4);
    deliver(gift);
    store.showBackGiftLayer();
    // The hearer adds up the days, so 4 means it heard the second gift exactly once; a repeat
    // would give 8, and the first gift would add 9.
    EXPECT_EQ(taken, 4);
    EXPECT_FALSE(store.m_backGiftPending);
    EXPECT_EQ(store.m_backGiftNotice, nullptr);
    storetest::lobbyShown() = true;

    // The six numbers all differ, so a mix-up shows. The event carries old level and star, new
    // level and star, then the old and new points, which turns 1 to 6 into 1,2,4,5,3,6.
    pto::room::SUseProtectStarCard card;
    card.set_oldfightlvl(1);
    card.set_oldfightstar(2);
    card.set_oldpropoint(3);
    card.set_newfightlvl(4);
    card.set_newfightstar(5);
    card.set_newpropoint(6);
    deliver(card);
    EXPECT_EQ(recorder.take(), Events{"StarCardUsed(1,2,4,5,3,6)"});
}

TEST_F(ItemStore, ClearEmptiesTheAccountAndKeepsTheSettings) {
    sync({{20110, 5}, {kRedItem, 1}, {kAnniversary, 1}});
    store.changeBagItem(true, kRedItem);
    // The result is dropped. The lookup is made so that m_jumpGroups has been used before clear is
    // expected to leave it empty.
    store.getItemJumpGroupConfig(config::item::ItemJumpType(4));
    pto::logic::SBackGift gift;
    gift.set_offlinedays(2);
    gift.mutable_notice()->set_opttype(1);
    deliver(gift);
    store.m_protectStarCard = true;
    store.clear();
    EXPECT_TRUE(store.m_items.empty());
    EXPECT_TRUE(store.m_consumeItems.empty());
    EXPECT_TRUE(store.m_seenItems.empty());
    EXPECT_TRUE(store.m_jumpGroups.empty());
    EXPECT_FALSE(store.m_anniversaryItemOwned);
    EXPECT_FALSE(store.m_backGiftPending);
    EXPECT_EQ(store.m_backGiftNotice, nullptr);
    EXPECT_FALSE(store.m_protectStarCard);
    // The two setting ids come from the config and not from the account, so they have to survive
    // the clear.
    EXPECT_EQ(store.m_lotteryItemId, kLottery);
    EXPECT_EQ(store.m_anniversaryItemId, kAnniversary);
}

TEST_F(ItemStore, OutOfRangeIdsAreLoggedAndSkipped) {
    configtest::LogCapture log;
    sync({{20110, 4}});
    // One message mixes a count too large for an int, an id too large for an int and a good item.
    // The first is capped, the second skipped, and the third must still be stored, so one bad
    // entry cannot end the loop.
    sync({{20110, 3000000000u}, {3000000000u, 1}, {10110, 2}});
    EXPECT_EQ(store.getBootyNum(), INT32_MAX);  // the count holds at the top, the entry is kept
    EXPECT_EQ(store.getCoinNum(), 2);
    // Converted to int the id wraps to -1294967296; this makes sure no record was stored under
    // that key.
    EXPECT_EQ(store.m_items.count(static_cast<int>(3000000000u)), 0u);
    EXPECT_TRUE(log.contains("out of range"));
}

TEST_F(ItemStore, CountsPastAnIntHoldAtItsTop) {
    sceneManager.sceneType = 2;
    storetest::lobbyShown() = false;
    struct Case {
        uint32_t count;
        int want;
    };
    // The values sit on both sides of the limit: 2147483647 is the largest that fits an int,
    // 2147483648 the first that doesn't, and 4294967295 the largest the message can carry.
    const Case cases[] = {
        {7, 7},
        {2147483647u, INT32_MAX},
        {2147483648u, INT32_MAX},
        {3000000000u, INT32_MAX},
        {4294967295u, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Goes back to 4 before each case. Without it, a capped count would follow another capped
        // count, nothing would change and no event would fire.
        sync({{10110, 4}});
        recorder.take();
        sync({{10110, c.count}});
        EXPECT_EQ(store.getCoinNum(), c.want);
        // A wrapped count would be negative, -1 for 4294967295, and the player would seem unable
        // to pay. The starting 4 fails this check too, so a sync that was ignored is noticed.
        EXPECT_GE(store.getCoinNum(), 5);  // "has enough?" for a price of 5
        EXPECT_EQ(recorder.take(), (Events{"Money(2," + std::to_string(c.want) + ")", "Consume", "BagNew", "Counts"}));
    }
}

}  // namespace
