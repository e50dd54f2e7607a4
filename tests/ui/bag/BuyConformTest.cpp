/*
 * Drives the BuyConform dialog through taps, held presses, events and server messages, and checks
 * its texts, its count, the requests it sends and when it closes. The base fixture supplies a
 * priced item, a fresh card store and helpers to open the dialog and read sent messages; the
 * derived one adds a card with 4 of 10 pieces and counts close events. Tests set balances or the
 * card first, open the dialog by id, then tap widgets by path. The event helpers leave the balance
 * and the card store alone, so those are changed before an event is fired.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "backpack/backpack.pb.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/LogicLink.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "config/TableConfigs.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"

namespace buyconformtest {

using bagtest::itemRow;
using engine::ui::TouchEventType;

// The default `gem` row uses this id, and the purchase tests expect it back as goodsid in the
// request.
constexpr int kGem = 700110;
constexpr int kPiece = 610110;
constexpr int kHero = 620110;
// Several cases and expected log lines spell this id out as 4242, so they have to change together
// with it.
constexpr int kCard = 4242;
// A price in currency 2 is weighed against the ItemManager::kCoin balance and one in currency 1
// against kBooty. Any other currency, such as the 3 used below, gives a maximum of 1.
constexpr int kCoinMoney = 2;
constexpr int kBootyMoney = 1;

// Holds the item under test, the card record and the count of markers sent. A test that needs
// another price or item replaces `gem` before calling openItem, because the dialog is opened on
// gem->Id.
class BuyConformTest : public bagtest::BagTest {
protected:
    // The card store is a singleton, so it is destroyed here to keep one test's records out of the
    // next.
    ~BuyConformTest() override { CEnhanceMgr::destroyInstance(); }
    // A card store of the test's own: the dialog finds its card there, by id.
    static CEnhanceMgr* freshStore() {
        // Dropping the current instance first means Instance() hands back a store without records
        // from earlier use. The `store` member is initialised from this call.
        CEnhanceMgr::destroyInstance();
        return CEnhanceMgr::Instance();
    }
    // As the bag and the coin bar open it: on the item's id, its opening animation and the mode.
    BuyConform* openItem(int mode, int animation = 0) {
        // The opener below looks the row up again by id, so the table must hold exactly `gem`. A
        // test that reuses an id would get the row registered first, and this check reports it.
        EXPECT_EQ((zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(gem->Id)), gem);
        BuyConform* d = tresk::testsupport::openedOnScene<BuyConform>(
            scene, BuyConform::kName, 200,
            [](int itemId, int opening, int buyMode) -> BuyConform* {
                BuyConform* made = BuyConform::create();
                const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
                if (made == nullptr || item == nullptr) return nullptr;
                // The mushroom mode has an initialiser of its own that takes no mode; the other
                // modes share one and pass their number through.
                const bool ok = buyMode == BuyConform::BuyItem_Mushroom
                                    ? made->initLayerWithBuyMushroomInfo(item, opening)
                                    : made->initLayerWithBuyItem(item, opening, static_cast<BuyConform::BuyItem>(buyMode));
                return ok ? made : nullptr;
            },
            gem->Id, animation, mode);
        EXPECT_NE(d, nullptr);
        return d;
    }
    // As the ability window opens it: whole on the card's id, under `parent`.
    BuyConform* openEnhance(int cardId, engine::Node* parent) {
        // Only the id is handed over. The dialog looks the record up in the card store itself, so
        // the record must be there before this call.
        BuyConform* d = tresk::testsupport::openedOnScene<BuyConform>(
            parent, BuyConform::kName, 200,
            [](int id) -> BuyConform* {
                BuyConform* made = BuyConform::create();
                return made != nullptr && made->initLayerWithEnhanceId(id) ? made : nullptr;
            },
            cardId);
        EXPECT_NE(d, nullptr);
        return d;
    }
    BuyConform* openEnhance() { return openEnhance(card.config->Id, scene); }
    // Whatever was sent before it has reached the server once this marker has.
    void flush() {
        // The marker is the test's own word, sent as a press of no scene sends one.
        const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
        // Messages arrive in the order they were sent, so once the marker is there, an empty list
        // of some other request proves that none was sent. Without it such a check could simply
        // run too early.
        ASSERT_TRUE(data::LogicLink::send(pto::recharge::CSlotMachineData()));
        // The wait is for the total number of markers in this test: the second flush waits for
        // two. Only flush may send this message type, or the total no longer matches.
        ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::recharge::CSlotMachineData>(), ++flushes));
    }
    template <class M>
    std::vector<M> sent() {
        // The list grows over the whole test and is not emptied by reading. Loops therefore keep
        // running totals or look at back() for the newest request.
        return h.sentOf<M>(data::LogicLink::idOf<M>());
    }
    // Links a card to its piece item and to the item composed from the pieces, at 10 coins a
    // piece. Call it once per test: its ids are fixed, and a table keeps the first row of an id.
    // EnhancePieces already calls it in its constructor, so tests there edit `card` directly.
    void setUpCard(int owned, int needed) {
        // itemRow returns a const row that is already in the table. The cast lets the test fill
        // further fields in place, so that lookups by id see them too.
        auto* target = const_cast<config::item::BaseItemConfig*>(itemRow(kHero, "Hero"));
        auto* piece =
            const_cast<config::item::BaseItemConfig*>(itemRow(kPiece, "Hero piece", kCoinMoney, 10));
        // This link is where the compose request gets its target: buying pieces of kPiece asks for
        // kHero.
        piece->ComposeTarget = target;
        enhanceRow = new config::skill::EnhanceConfig();
        enhanceRow->Id = kCard;
        enhanceRow->SortOrder = 1;
        enhanceRow->ListState = 1;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), enhanceRow);
        card.config = enhanceRow;
        card.pieceItem = piece;
        card.ownPieces = owned;
        card.needPieces = needed;
    }
    // Announces a piece count without touching the card store. The dialog works from the record in
    // the store, so set card.ownPieces before calling this.
    static void pieces(int itemId, int count) {
        Int2Args a;
        a.value1 = itemId;
        a.value2 = count;
        events()->PiecesInfoUpdate.FireEvent(engine::doors::key(), a);
    }
    // Announces a card level in the same way; neither hasCard nor any other field of the record
    // changes here.
    static void enhanced(int enhanceId, int level) {
        EnhanceInfoUpdateEventArgs a;
        a.configId = enhanceId;
        a.value1 = level;
        events()->EnhanceInfoUpdate.FireEvent(engine::doors::key(), a);
    }
    // Names the currency that changed but carries no amount, so the new balance has to be set
    // beforehand.
    static void moneyChanged() {
        Int2Args a;
        a.value1 = kCoinMoney;
        events()->CurrencyUpdate.FireEvent(engine::doors::key(), a);
    }

    const config::item::BaseItemConfig* gem = itemRow(kGem, "Gem", kCoinMoney, 100);
    config::skill::EnhanceConfig* enhanceRow = nullptr;
    // Must stay declared above `card`: members are initialised in order of declaration, and `card`
    // binds to a record inside this store.
    CEnhanceMgr* store = freshStore();
    // A reference into the store, so edits to `card` are what the dialog reads. It is valid only
    // while that record exists: after an erase or a full sync it must not be used, and tests that
    // go that far copy it first.
    SEnhanceInfoWithConfig& card = store->records[kCard];
    size_t flushes = 0;
};

TEST_F(BuyConformTest, TheMaximumComesFromTheBalanceOfCoinOrBootyOnly) {
    // The maximum is the balance divided by the price, rounded down: 250 / 100 gives 2 and 50 /
    // 100 gives 0. A price of 0 cannot divide and gives 1. The count shown starts at 1 even when
    // the maximum is 0, and isMoneyEnough is what tells the two situations apart.
    struct Case {
        const char* what;
        int currency, price, coins, booty;
        int max;
    };
    int rowId = 800110;  // a row per case: a table keeps the first row of an id
    for (const Case c :
         {Case{"coins 250, price 100", kCoinMoney, 100, 250, 0, 2},
          Case{"booty 250, price 100", kBootyMoney, 100, 0, 250, 2},
          Case{"below one unit", kCoinMoney, 100, 50, 0, 0}, Case{"priced 0", kCoinMoney, 0, 250, 0, 1},
          Case{"another currency", 3, 100, 0, 0, 1}}) {
        SCOPED_TRACE(c.what);
        // The id grows before it is used, so the cases run on 810110, 820110 and so on, each with
        // its own currency and price.
        gem = itemRow(rowId += 10000, "Gem", c.currency, c.price);
        setBalance(ItemManager::kCoin, c.coins);
        setBalance(ItemManager::kBooty, c.booty);
        BuyConform* d = openItem(3);
        EXPECT_EQ(d->getMaxCount(), c.max);
        EXPECT_EQ(d->getBuyCount(), 1);
        EXPECT_EQ(d->isMoneyEnough(), c.max >= 1);
        tresk::testsupport::closeAsPress(d);
    }
}

// A change of the balance draws the dialog as one opened now with the same presses would show
// it: the count chosen stays as far as the balance pays for it, the price with it.
TEST_F(BuyConformTest, ABalanceChangeKeepsTheCountWithinWhatItPaysFor) {
    struct Case {
        int balance;
        int max, count;
        const char* price;
    };
    setBalance(ItemManager::kCoin, 1000);
    BuyConform* d = openItem(3);
    engine::Node* r = d->getRoot();
    d->setBuyCount(4);
    // The steps run on one open dialog, so each starts from the count the last one left. At 300
    // the count falls from 4 to 3, and a return to 1000 does not bring the 4 back. At 50 nothing
    // can be paid for, yet the count stays at 1 and the price shows one unit.
    for (const Case c : {Case{900, 9, 4, "400"}, Case{300, 3, 3, "300"}, Case{1000, 10, 3, "300"},
                         Case{50, 0, 1, "100"}, Case{500, 5, 1, "100"}}) {
        SCOPED_TRACE(c.balance);
        setBalance(ItemManager::kCoin, c.balance);
        moneyChanged();
        EXPECT_EQ(d->getMaxCount(), c.max);
        EXPECT_EQ(d->getBuyCount(), c.count);
        EXPECT_EQ(textAt(r, "Wnd/SelectNum/Num"), std::to_string(c.count));
        EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), c.price);
        EXPECT_EQ(d->isMoneyEnough(), c.max >= 1);
    }
}

TEST_F(BuyConformTest, CountButtonsStayWithinOneAndTheMaximum) {
    // With a price of 100 this gives a maximum of 2, so one tap on Btn_Max reaches it and the next
    // plus has nowhere to go.
    setBalance(ItemManager::kCoin, 250);
    BuyConform* d = openItem(3);
    engine::Node* r = d->getRoot();
    tap(r, "Wnd/SelectNum/Btn_D");
    EXPECT_EQ(d->getBuyCount(), 1) << "Del at 1";
    tap(r, "Wnd/SelectNum/Btn_Max");
    EXPECT_EQ(d->getBuyCount(), 2);
    EXPECT_EQ(textAt(r, "Wnd/SelectNum/Num"), "2");
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "200");
    tap(r, "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(d->getBuyCount(), 2) << "Add beyond the maximum";
    tap(r, "Wnd/SelectNum/Btn_D");
    EXPECT_EQ(d->getBuyCount(), 1);
}

// A balance at the int's end with a price of 1: plus at the maximum, held or tapped, keeps the
// count there instead of wrapping it negative, and Buy sends the count shown.
TEST_F(BuyConformTest, PlusAtAMaximumAtTheIntsEndStaysThere) {
    struct Case {
        const char* what;
        int start;
        int frames;  // of a held plus before its release; 0 taps it
        int count;
    };
    const int top = INT32_MAX;
    const Case cases[] = {
        {"a tap at the maximum", top, 0, top},
        {"a tap one short", top - 1, 0, top},
        {"held at the maximum", top, 100, top},
        {"held from five short", top - 5, 100, top},
    };
    gem = itemRow(720110, "Cheap gem", kCoinMoney, 1);
    setBalance(ItemManager::kCoin, top);
    ASSERT_TRUE(h.connect());
    size_t sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuyConform* d = openItem(3);
        engine::Node* r = d->getRoot();
        ASSERT_EQ(d->getMaxCount(), top);
        d->setBuyCount(c.start);
        // With 0 frames in between, down and up make a tap, and the step comes from the release
        // alone.
        down(r, "Wnd/SelectNum/Btn_U");
        h.frames(c.frames);
        up(r, "Wnd/SelectNum/Btn_U");
        EXPECT_EQ(d->getBuyCount(), c.count);
        EXPECT_EQ(textAt(r, "Wnd/SelectNum/Num"), std::to_string(c.count));
        EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), std::to_string(c.count));
        tap(r, "Wnd/Btn_Buy");
        // Waits for the total over all cases, since earlier purchases stay in the record. The
        // accepted purchase in mode 3 also closes the dialog, so the loop does not close it.
        ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::shop::CBuyGoods>(), ++sends));
        EXPECT_EQ(sent<pto::shop::CBuyGoods>().back().buynums(), c.count);
    }
}

TEST_F(BuyConformTest, SetBuyCountTakesOnlyOneToTheMaximum) {
    setBalance(ItemManager::kCoin, 500);
    BuyConform* d = openItem(3);
    // A value outside the range is ignored, not clamped: with a maximum of 5, setting 6 leaves the
    // count at 1 instead of raising it to 5. The dialog is shared by the pairs, so the
    // out-of-range ones come first, while the count is still 1.
    for (auto [given, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-2, 1}, {6, 1}, {5, 5}, {3, 3}}) {
        d->setBuyCount(given);
        EXPECT_EQ(d->getBuyCount(), kept) << given;
        EXPECT_EQ(textAt(d->getRoot(), "Wnd/SelectNum/Num"), std::to_string(kept));
    }
}

TEST_F(BuyConformTest, HoldingSpeedsUpByFramesAndTheReleaseStepsOnce) {
    // A price of 1 makes the maximum equal to the balance of 9999, which leaves room for the fast
    // steps to run without being cut off.
    gem = itemRow(710110, "Cheap gem", kCoinMoney, 1);
    setBalance(ItemManager::kCoin, 9999);
    BuyConform* d = openItem(3);
    engine::Node* r = d->getRoot();
    down(r, "Wnd/SelectNum/Btn_U");
    h.frames(100);
    // The products add up to 220, so the count goes from 1 to 221 after 100 frames held. The
    // release then adds one more step, giving 222, and the idle frames afterwards prove that the
    // repeat has stopped.
    EXPECT_EQ(d->getBuyCount(), 1 + 20 * 1 + 40 * 2 + 20 * 6);
    up(r, "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(d->getBuyCount(), 222);
    h.frames(10);
    EXPECT_EQ(d->getBuyCount(), 222);

    d->setBuyCount(5000);
    down(r, "Wnd/SelectNum/Btn_D");
    h.frames(100);
    EXPECT_EQ(d->getBuyCount(), 5000 - 220);
    // Released outside the button, the press counts as cancelled. The 220 steps already taken
    // stay, but the single step of a normal release is left out.
    upOutside(r, "Wnd/SelectNum/Btn_D");
    EXPECT_EQ(d->getBuyCount(), 4780) << "a cancelled press takes no release step";
    h.frames(10);
    EXPECT_EQ(d->getBuyCount(), 4780);

    // Near the maximum the +4 that would pass it is skipped, the single steps still reach it.
    d->setBuyCount(9990);
    // Only 9 units are left here, fewer than the 85 frames would add elsewhere.
    down(r, "Wnd/SelectNum/Btn_U");
    h.frames(85);
    EXPECT_EQ(d->getBuyCount(), 9999);
    up(r, "Wnd/SelectNum/Btn_U");
}

TEST_F(BuyConformTest, BelowOneUnitThePressAsksForARechargeOrTheStore) {
    setBalance(ItemManager::kCoin, 50);
    ASSERT_TRUE(h.connect());
    for (int mode : {3, 1, 0}) {
        SCOPED_TRACE(mode);
        // Tips and boxes outlive the dialog that raised them. Clearing both here makes the empty
        // strings expected below mean that this mode raised nothing of that kind.
        MessageTip::deinit();
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
        BuyConform* d = openItem(mode);
        engine::Node* r = d->getRoot();
        tap(r, "Wnd/SelectNum/Btn_U");
        tap(r, "Wnd/SelectNum/Btn_Max");
        EXPECT_EQ(d->getBuyCount(), 1);
        // The button stays enabled although not even one unit can be paid for, because pressing it
        // is how the player gets the recharge question or the store offer.
        EXPECT_TRUE(usable(r, "Wnd/Btn_Buy"));
        tap(r, "Wnd/Btn_Buy");
        EXPECT_EQ(confirmText(), mode == 1 ? "" : "T217");
        // Without a coin package or refresh in the store the store offer is a toast.
        EXPECT_EQ(tipText(), mode == 1 ? "T10011" : "");
        EXPECT_TRUE(onScene(d));
        tresk::testsupport::closeAsPress(d);
    }
    // The marker goes out after all three modes, so the two empty lists below cover every press in
    // the loop.
    flush();
    EXPECT_TRUE(sent<pto::shop::CBuyGoods>().empty());
    EXPECT_TRUE(sent<pto::recharge::CBuyMushroom>().empty());
}

TEST_F(BuyConformTest, EachModeHasItsTextsRequestAndShopType) {
    // One row per mode. Mode 0 sends a mushroom request and stays open; modes 1 to 6 send a goods
    // request with the shop type given and close; mode 7 has no texts, sends nothing and stays
    // open.
    struct Case {
        int mode;
        std::string title, tips;
        int shopType;  // -1: a mushroom purchase, 0: nothing sent
        bool closes;
    };
    const std::vector<Case> cases = {
        {0, "T10807", "T10808", -1, false},       {1, "T93502", "T93503", 3, true},
        {2, "T93504", "T93505", 3, true},         {3, "T10823", "T10824", 3, true},
        {4, "T10828 Gem", "T10829 Gem", 4, true}, {5, "T10828 Gem", "T10830 Gem", 4, true},
        {6, "T10807", "T82002 Gem", 3, true},     {7, "", "", 0, false},
    };
    setBalance(ItemManager::kCoin, 1000);
    ASSERT_TRUE(h.connect());
    size_t goods = 0, mushrooms = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BuyConform* d = openItem(c.mode);
        engine::Node* r = d->getRoot();
        EXPECT_EQ(r->getName(), c.mode == 0 ? "BuyConform" : "BuyPetGem");
        EXPECT_EQ(textAt(r, "Wnd/Title"), c.title);
        EXPECT_EQ(textAt(r, "Wnd/Tips"), c.tips);
        // Two steps up from 1 make 3, the amount expected in whichever request the mode sends.
        tap(r, "Wnd/SelectNum/Btn_U");
        tap(r, "Wnd/SelectNum/Btn_U");
        tap(r, "Wnd/Btn_Buy");
        EXPECT_EQ(onScene(d), !c.closes);
        flush();
        if (c.shopType > 0) {
            auto bought = sent<pto::shop::CBuyGoods>();
            ASSERT_EQ(bought.size(), ++goods);
            EXPECT_EQ(bought.back().shoptype(), c.shopType);
            EXPECT_EQ(bought.back().goodsid(), kGem);
            EXPECT_EQ(bought.back().buynums(), 3);
        }
        if (c.shopType == -1) {
            auto bought = sent<pto::recharge::CBuyMushroom>();
            ASSERT_EQ(bought.size(), ++mushrooms);
            EXPECT_EQ(bought.back().mushroomnums(), 3);
            // The dialog stays for another purchase: the balance's change keeps the count chosen.
            setBalance(ItemManager::kCoin, 700);
            // At 700 coins and a price of 100 the maximum becomes 7, which leaves the chosen 3
            // alone. The balance then goes back to 1000 for the modes that follow.
            moneyChanged();
            EXPECT_EQ(d->getBuyCount(), 3);
            EXPECT_EQ(d->getMaxCount(), 7);
            setBalance(ItemManager::kCoin, 1000);
        }
        // Both totals are compared in every mode, so a mode that also sent the other kind of
        // request, or mode 7 sending anything, would fail here.
        EXPECT_EQ(sent<pto::shop::CBuyGoods>().size(), goods);
        EXPECT_EQ(sent<pto::recharge::CBuyMushroom>().size(), mushrooms);
        if (onScene(d)) tresk::testsupport::closeAsPress(d);
    }
}

TEST_F(BuyConformTest, ARefusedSendShowsTheTipAndKeepsTheDialog) {
    // There is no h.connect() in this test, and that is what makes each send fail. The money
    // suffices, so the tip comes from the send and not from a lack of coins.
    setBalance(ItemManager::kCoin, 1000);
    for (int mode : {0, 3, 5}) {
        SCOPED_TRACE(mode);
        MessageTip::deinit();
        BuyConform* d = openItem(mode);
        tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
        tap(d->getRoot(), "Wnd/Btn_Buy");
        EXPECT_EQ(tipText(), "T3004");
        EXPECT_TRUE(onScene(d));
        EXPECT_EQ(d->getBuyCount(), 2);
        tresk::testsupport::closeAsPress(d);
    }
    // Repeats the check for a card purchase, which sends a compose request instead of a goods
    // request.
    setUpCard(4, 10);
    MessageTip::deinit();
    BuyConform* d = openEnhance();
    tap(d->getRoot(), "Wnd/Btn_Buy");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(onScene(d));
}

TEST_F(BuyConformTest, APackShowsItsFirstTwoItemsTimesTheCount) {
    using config::item::FallingGroupCombineConfig;
    using config::item::ItemFallingBagConfig;
    // Registers a row under its own concrete type, taken from the pointer passed in, so one helper
    // serves both the group and the bag tables.
    auto registered = [](auto* row) {
        zeph::xconf::TableConfigs::registerConf(std::remove_pointer_t<decltype(row)>::runtime_typeid(), row);
        return row;
    };
    auto* group = registered(new FallingGroupCombineConfig());
    group->Id = 77;
    for (auto [id, item, amount] : std::vector<std::tuple<int, int, int>>{{1, 11110, 5}, {2, 12110, 30}}) {
        auto* bag = registered(new ItemFallingBagConfig());
        bag->Id = id;
        bag->Drop = std::make_unique<ItemFallingBagConfig::FallingItemConfig>();
        // The first value is the item id and the third the amount for one pack, 5 and 30 here. The
        // rows registered by itemRow supply the names shown.
        bag->Drop->Values = {item, 0, amount, 0, 0};
        group->Entries.push_back(std::make_unique<FallingGroupCombineConfig::ItemFallingGroupConfig>());
        group->Entries.back()->Bag = bag;
        itemRow(item, item == 11110 ? "Gold" : "Key");
    }
    auto* pack = const_cast<config::item::BaseItemConfig*>(itemRow(900110, "Pack", kCoinMoney, 100));
    pack->DropGroups.push_back(group);
    // openItem opens whatever `gem` points to, so the pack takes its place.
    gem = pack;
    setBalance(ItemManager::kCoin, 1000);
    BuyConform* d = openItem(6);
    engine::Node* r = d->getRoot();
    EXPECT_FALSE(shownAt(r, "Wnd/Card"));
    EXPECT_TRUE(shownAt(r, "Wnd/BuyGold"));
    EXPECT_EQ(textAt(r, "Wnd/BuyGold/Card_1/Name"), "Gold");
    EXPECT_EQ(textAt(r, "Wnd/BuyGold/Card_2/Name"), "Key");
    tap(r, "Wnd/SelectNum/Btn_U");
    tap(r, "Wnd/SelectNum/Btn_U");
    // The count is 3 after two taps, so the amounts are 5 * 3 = 15 and 30 * 3 = 90.
    EXPECT_EQ(textAt(r, "Wnd/BuyGold/Card_1/Num"), "15");
    EXPECT_EQ(textAt(r, "Wnd/BuyGold/Card_2/Num"), "90");
}

TEST_F(BuyConformTest, TheShippedLayoutHasEveryWidgetTheDialogsUse) {
    // Loads the layout on its own, without a dialog, so a renamed or dropped widget is reported by
    // its path.
    engine::Node* root = HelpFunc::CreateUINode(BuyConform::kLayout, true);
    ASSERT_NE(root, nullptr);
    for (const char* path : {"Wnd/Title",
                             "Wnd/Tips",
                             "Wnd/Btn_Close",
                             "Wnd/Btn_Buy",
                             "Wnd/SelectNum/Num",
                             "Wnd/SelectNum/Btn_U",
                             "Wnd/SelectNum/Btn_D",
                             "Wnd/SelectNum/Btn_Max",
                             "Wnd/Card",
                             "Wnd/Card/Bar",
                             "Wnd/Card/Bar/Num",
                             "Wnd/Card/Item",
                             "Wnd/Card/Item/Num",
                             "Wnd/Card/Name",
                             "Wnd/BuyGold",
                             "Wnd/BuyGold/Card_1/Name",
                             "Wnd/BuyGold/Card_1/Icon",
                             "Wnd/BuyGold/Card_1/Num",
                             "Wnd/BuyGold/Card_2/Name",
                             "Wnd/BuyGold/Card_2/Icon",
                             "Wnd/BuyGold/Card_2/Num",
                             "Wnd/BuyGold/Icon_Anniversary"})
        EXPECT_NE(root->getChildByPath(path), nullptr) << path;
    // Finding the node is not enough: the bar has to be a Slider, because the progress is read
    // from it as a percentage.
    EXPECT_NE(dynamic_cast<engine::ui::Slider*>(root->getChildByPath("Wnd/Card/Bar")), nullptr);
}

TEST_F(BuyConformTest, TheAnniversaryIconShowsOnlyInModeTwo) {
    setBalance(ItemManager::kCoin, 1000);
    // The same answers serve both modes, so the difference in the icon can come only from the
    // mode.
    struct Stores : ui::neighbours::LobbyStoreCalls {
        bool isDoubleRewardOpen(int type) override { return type == 2; }
    } stores;
    ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::swap(&stores);
    for (auto [mode, shown] : std::vector<std::pair<int, bool>>{{2, true}, {3, false}}) {
        BuyConform* d = openItem(mode, 1);
        EXPECT_EQ(shownAt(d->getRoot(), "Wnd/BuyGold/Icon_Anniversary"), shown) << mode;
        tresk::testsupport::closeAsPress(d);
    }
    // `stores` lives on this function's stack, so it must be taken out before the test returns, or
    // later calls would go through a dangling pointer.
    ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::install(nullptr);
}

// Starts each test with 4 of 10 pieces owned, 10 coins a piece and 1000 coins, so 6 pieces are
// left to buy. `closed` counts the PanelClosed events that name this dialog; other panels are
// ignored.
class EnhancePieces : public BuyConformTest {
protected:
    EnhancePieces() {
        setUpCard(4, 10);
        setBalance(ItemManager::kCoin, 1000);
        closed = 0;
        events()->PanelClosed.RegisterCallback(engine::doors::key(), &listener, [this](const LogicEventArgs& a) {
            const auto* s = dynamic_cast<const StringArgs*>(&a);
            if (s != nullptr && s->text == "BuyConform") ++closed;
            return true;
        });
    }
    // The callback captures `this`, so it has to be unregistered before the fixture goes away.
    ~EnhancePieces() override { events()->PanelClosed.UnRegisterCallback(engine::doors::key(), &listener); }

    ILogicEventHandler listener;
    int closed = 0;
};

TEST_F(EnhancePieces, TheMissingPiecesAreBoughtAsACompose) {
    ASSERT_TRUE(h.connect());
    BuyConform* d = openEnhance();
    engine::Node* r = d->getRoot();
    // For a card the maximum is what it still needs, 10 - 4 = 6. The bar counts the chosen pieces
    // as if already owned: 4 + 1 shows 5/10 at the start and 4 + 6 shows 10/10 at the maximum, for
    // 6 * 10 = 60 coins.
    EXPECT_EQ(d->getMaxCount(), 6);
    EXPECT_EQ(textAt(r, "Wnd/Title"), "T231");
    EXPECT_FALSE(shownAt(r, "Wnd/BuyGold"));
    EXPECT_EQ(textAt(r, "Wnd/Card/Bar/Num"), "5/10");
    tap(r, "Wnd/SelectNum/Btn_Max");
    EXPECT_EQ(textAt(r, "Wnd/Card/Bar/Num"), "10/10");
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "60");
    tap(r, "Wnd/Btn_Buy");
    flush();
    auto composes = sent<pto::backpack::CComposeItem>();
    ASSERT_EQ(composes.size(), 1u);
    EXPECT_EQ(composes[0].composeitemid(), static_cast<uint32_t>(kHero));
    // One hero is composed however many pieces are bought; the bought amount travels in
    // buyfragmentnums.
    EXPECT_EQ(composes[0].composeitemnum(), 1);
    EXPECT_EQ(composes[0].composesrcitemid(), kPiece);
    EXPECT_EQ(composes[0].buyfragmentnums(), 6);
    EXPECT_TRUE(onScene(d)) << "the inventory events close it";
}

TEST_F(EnhancePieces, ShortOfCoinsThePressAsksForARecharge) {
    // One piece for 10 coins could be paid for, two for 20 cannot. The question therefore also
    // proves that the plus was accepted: the maximum for a card follows the pieces, not the
    // balance, and the money is checked only at the press.
    setBalance(ItemManager::kCoin, 15);
    ASSERT_TRUE(h.connect());
    BuyConform* d = openEnhance();
    tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
    tap(d->getRoot(), "Wnd/Btn_Buy");
    EXPECT_EQ(confirmText(), "T217");
    flush();
    EXPECT_TRUE(sent<pto::backpack::CComposeItem>().empty());
}

// The pieces and card events redraw the dialog; only the answer to its own purchase closes it,
// once nothing is left to buy. A piece count or a card level that changed otherwise (another
// window's purchase, a reconnect's sync) leaves it open.
TEST_F(EnhancePieces, PieceAndLevelEventsRefreshOrCloseLater) {
    ASSERT_TRUE(h.connect());
    // `bought` tells whether this dialog sent a request before the event, and `piecesEvent` picks
    // the pieces event over the level event. `id` is the item or the card, depending on that
    // choice.
    struct Case {
        const char* what;
        bool bought;
        bool piecesEvent;
        int id, level, ownedAfter;
        bool closes;
    };
    for (const Case c :
         {Case{"pieces of another item", true, true, 999110, 0, 10, false},
          Case{"more pieces, still short", true, true, kPiece, 0, 7, false},
          Case{"its own purchase completes the pieces", true, true, kPiece, 0, 10, true},
          Case{"pieces completed, nobody here asked", false, true, kPiece, 0, 10, false},
          Case{"another card's level", false, false, 1, 1, 4, false}, Case{"level 0", false, false, 4242, 0, 4, false},
          Case{"level 1, nobody here asked", false, false, 4242, 1, 4, false}}) {
        SCOPED_TRACE(c.what);
        card.ownPieces = 4;
        closed = 0;
        BuyConform* d = openEnhance();
        // Three of the six pieces, so a later drop in the pieces left can be seen in the count.
        d->setBuyCount(3);
        if (c.bought) tap(d->getRoot(), "Wnd/Btn_Buy");
        // The record changes before the event because the dialog counts from the store. With 7
        // owned, 3 are left and the count stays at 3; with 10 owned none are left and it falls to
        // 1, even when the event names another item.
        card.ownPieces = c.ownedAfter;
        if (c.piecesEvent)
            pieces(c.id, c.ownedAfter);
        else
            enhanced(c.id, c.level);
        // The count chosen stays within the pieces the store now leaves to buy, whichever event
        // brought the change.
        EXPECT_EQ(d->getBuyCount(), std::max(1, std::min(3, 10 - c.ownedAfter)));
        EXPECT_TRUE(onScene(d));
        // The close is delayed: the dialog must still be there after two frames and be gone after
        // four, so it goes between 1/15 s and 2/15 s after the event.
        h.frames(2);  // 1/15 s
        EXPECT_TRUE(onScene(d));
        h.frames(2);
        EXPECT_EQ(onScene(d), !c.closes);
        h.frames(1);  // the removal is collected at the frame's end
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        if (onScene(d)) tresk::testsupport::closeAsPress(d);
        h.frames(1);
        // Closed by itself or by the test, the dialog must report its closing exactly once.
        EXPECT_EQ(closed, 1);
        // A purchase left unanswered would take the next case's answer: the connection ends it.
        h.disconnect();
        ASSERT_TRUE(h.connect());
    }
}

TEST_F(EnhancePieces, AnOwnedCardOrCompletePiecesBuyNothing) {
    ASSERT_TRUE(h.connect());
    // An owned card has nothing to buy even at 4 pieces, and 12 of 10 pieces must give a maximum
    // of 0 rather than -2.
    for (auto [owned, pieces] : std::vector<std::pair<bool, int>>{{true, 4}, {false, 10}, {false, 12}}) {
        SCOPED_TRACE(pieces);
        card.hasCard = owned;
        card.ownPieces = pieces;
        BuyConform* d = openEnhance();
        EXPECT_EQ(d->getMaxCount(), 0);
        EXPECT_EQ(d->getBuyCount(), 1);
        EXPECT_FALSE(usable(d->getRoot(), "Wnd/Btn_Buy"));
        tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
        // Calls the handler directly, since the disabled button would not pass a tap on. The
        // handler has to refuse by itself, which the empty list of requests confirms.
        tresk::testsupport::asPressOf(d, [&] { d->onClickPurchaseButton(nullptr, TouchEventType::Ended); });
        EXPECT_EQ(d->getBuyCount(), 1);
        tresk::testsupport::closeAsPress(d);
    }
    flush();
    EXPECT_TRUE(sent<pto::backpack::CComposeItem>().empty());
}

// The pieces shown are the count to buy plus those owned, counted past an int's end.
TEST_F(EnhancePieces, ThePiecesShownCountPastAnIntsEnd) {
    struct Case {
        int owned;
        const char* shown;
        int percent;
    };
    // The count is 1 in each case, so INT32_MAX owned shows 2147483648, one more than an int can
    // hold. The percentage stops at 100: 11 of 10 does not show as 110.
    for (const Case c : {Case{4, "5/10", 50}, Case{10, "11/10", 100}, Case{INT32_MAX, "2147483648/10", 100},
                         Case{INT32_MAX - 1, "2147483647/10", 100}}) {
        SCOPED_TRACE(c.owned);
        card.ownPieces = c.owned;
        BuyConform* d = openEnhance();
        EXPECT_EQ(textAt(d->getRoot(), "Wnd/Card/Bar/Num"), c.shown);
        auto* bar = dynamic_cast<engine::ui::Slider*>(d->getRoot()->getChildByPath("Wnd/Card/Bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), c.percent);
        tresk::testsupport::closeAsPress(d);
    }
}

TEST_F(EnhancePieces, OpeningAgainKeepsOneRootAndOneBackKeyListener) {
    BuyConform* d = openItem(3);
    h.step();
    const size_t listeners = engine::Director::getInstance().getEventDispatcher().getListenerCount();
    // Runs the initialiser a second time on the same open dialog. The old root and the old
    // listener have to be replaced; a second listener would show in the count compared below.
    EXPECT_TRUE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithBuyItem(gem, 0, BuyConform::BuyItem_3); }));
    h.step();
    EXPECT_EQ(engine::Director::getInstance().getEventDispatcher().getListenerCount(), listeners);
    int roots = 0;
    for (engine::Node* c : d->getChildren())
        roots += c->getName() == "BuyPetGem" || c->getName() == "BuyConform";
    EXPECT_EQ(roots, 1);
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(onScene(d));
    h.step();
    EXPECT_EQ(closed, 1);
}

TEST_F(EnhancePieces, ADialogOpenedAgainForAnItemForgetsTheCard) {
    BuyConform* d = openEnhance();
    EXPECT_TRUE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithBuyItem(gem, 0, BuyConform::BuyItem_3); }));
    // 1000 coins at 100 each allow 10. If the card were still remembered, the events below would
    // find no pieces left to buy and bring this 5 down to 1.
    d->setBuyCount(5);
    card.ownPieces = 10;
    pieces(kPiece, 10);
    enhanced(4242, 1);
    // Longer than the four frames within which an answered card purchase closes the dialog.
    h.frames(5);
    EXPECT_TRUE(onScene(d));
    EXPECT_EQ(d->getBuyCount(), 5);
    EXPECT_EQ(d->getConfigType(), BuyConform::kConfigItem);
}

TEST_F(EnhancePieces, TheBackKeyClosesOnlyAShownDialog) {
    // The window the dialog opens in (a stand-in), hidden by a press as a covering one hides it.
    engine::Node* holder = tresk::testsupport::holderOnScene(scene, "EnhancePanel");
    ASSERT_NE(holder, nullptr);
    BuyConform* d = openEnhance(card.config->Id, holder);
    ASSERT_NE(d, nullptr);
    // Only the parent is hidden while the dialog keeps its own visible flag, so the key handling
    // has to take the ancestors into account.
    tresk::testsupport::asPressOf(holder, [&] { holder->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(d->getParent(), holder);
    tresk::testsupport::asPressOf(holder, [&] { holder->setVisible(true); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(EnhancePieces, ALayoutWithoutTheOptionalWidgetsStillWorks) {
    // Replaces the search paths before opening, so both dialogs below load their layout from the
    // fixture folder.
    engine::FileUtils::getInstance().setSearchPaths({std::string(TRESK_FIXTURES) + "/ui/bag_bare"});
    BuyConform* d = openEnhance();
    tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(d->getBuyCount(), 2);
    // Called directly as well, since the redraw is what touches the optional widgets. The item
    // dialog then takes the same route through the other initialiser.
    d->freshCountView();
    BuyConform* item = openItem(2);
    tap(item->getRoot(), "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(item->getBuyCount(), 2);
}

// The card store replaces every record on a full sync (the ability window asks for one when a
// trial ends, with this dialog open over it): the dialog holds the card's id and finds the new
// record, or closes when the card is gone.
TEST_F(EnhancePieces, AFullCardSyncWhileOpenIsReadAgainOrClosesTheDialog) {
    // The piece item as the tables have it, so that the sync builds the card again from the bag.
    auto* piece = const_cast<config::item::BaseItemConfig*>(card.pieceItem);
    auto* target = const_cast<config::item::BaseItemConfig*>(piece->ComposeTarget);
    target->Compose = std::make_unique<config::item::BaseItemConfig::ComposeItemConfig>();
    target->Compose->Cells.push_back(std::make_unique<config::item::BaseItemConfig::ComposeCell>());
    // The amount needed comes from this cell when the sync builds the record, so it matches the 10
    // set up by hand.
    target->Compose->Cells.back()->Count = 10;
    ASSERT_TRUE(h.connect());
    auto syncFrame = [this] {
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::logic::SSyncEnhanceInfo>(), pto::logic::SSyncEnhanceInfo()));
        h.handleAll();
    };
    // `card` names the store's record only until the first sync replaces it.
    const SEnhanceInfoWithConfig before = card;
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the card is built again" : "the card is gone");
        piece->Classification[0] = 3;
        // Decides whether the sync builds the card again: with the link to its row the record
        // comes back, without it the card is gone afterwards.
        piece->Enhance = kept ? enhanceRow : nullptr;
        setBalance(kPiece, 7);
        store->records[kCard] = before;  // 4 of 10 pieces
        closed = 0;
        h.logs.clear();
        BuyConform* d = openEnhance(kCard, scene);
        ASSERT_NE(d, nullptr);
        // Allowed under the old record, which leaves 6 to buy, but too many for the new one. This
        // is what makes the cut to 3 visible.
        d->setBuyCount(5);
        syncFrame();
        if (!kept) {
            // The sync is drawn, not answered: the dialog stays until its next press finds the
            // card gone.
            ASSERT_TRUE(onScene(d));
            tap(d->getRoot(), "Wnd/Btn_Buy");
            EXPECT_FALSE(onScene(d));
            EXPECT_TRUE(h.logs.contains("enhance card 4242 is gone from the card store"));
            h.step();
            EXPECT_EQ(closed, 1);
            continue;
        }
        ASSERT_TRUE(onScene(d));
        // The new record holds the 7 pieces of the bag: 3 left to buy, the count brought within them.
        EXPECT_EQ(d->getMaxCount(), 3);
        EXPECT_EQ(d->getBuyCount(), 3);
        tap(d->getRoot(), "Wnd/SelectNum/Btn_Max");
        EXPECT_EQ(textAt(d->getRoot(), "Wnd/Card/Bar/Num"), "10/10");
        tap(d->getRoot(), "Wnd/Btn_Buy");
        flush();
        auto composes = sent<pto::backpack::CComposeItem>();
        // The pass that keeps the card runs first and is the only one that sends, so a single
        // request is expected in the whole list.
        ASSERT_EQ(composes.size(), 1u);
        EXPECT_EQ(composes[0].buyfragmentnums(), 3);
        tresk::testsupport::closeAsPress(d);
        h.step();
    }
}

TEST_F(EnhancePieces, ACardGoneWithoutAnEventClosesTheDialogAtTheNextPress) {
    ASSERT_TRUE(h.connect());
    // Taken before the erase below, because `card` refers to the erased record from then on and
    // the id is needed once more at the end.
    const SEnhanceInfoWithConfig stranger = card;
    BuyConform* d = openEnhance();
    tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
    store->records.erase(kCard);  // a logout's clear fires nothing
    // The plus works on the count alone and does not notice that the card is gone, so it still
    // goes from 2 to 3. The Buy press looks the card up, closes the dialog and sends nothing.
    tap(d->getRoot(), "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(d->getBuyCount(), 3);
    tap(d->getRoot(), "Wnd/Btn_Buy");
    EXPECT_FALSE(onScene(d));
    EXPECT_TRUE(h.logs.contains("enhance card 4242 is gone from the card store (buy)"));
    flush();
    EXPECT_TRUE(sent<pto::backpack::CComposeItem>().empty());
    // A card that the store does not hold opens nothing.
    BuyConform* other = BuyConform::create();
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return other->initLayerWithEnhanceId(stranger.config->Id); }));
    EXPECT_EQ(other->getRoot(), nullptr);
}

TEST_F(EnhancePieces, ANullRecordOrAMissingLayoutOpensNothing) {
    BuyConform* d = BuyConform::create();
    // The store holds only the record for kCard, so id 0 finds none. The two null items that
    // follow must be refused the same way, with false instead of a crash.
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithEnhanceId(0); }));
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithBuyItem(nullptr, 0, BuyConform::BuyItem_1); }));
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithBuyMushroomInfo(nullptr, 0); }));
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::FileUtils::getInstance().setResourceRoot(h.scratchDir().string());
    // The card itself is valid here, so the refusal can come only from the layout that cannot be
    // found. No root is left behind, and the log names the file.
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("BuyConform", [&] { return d->initLayerWithEnhanceId(card.config->Id); }));
    EXPECT_EQ(d->getRoot(), nullptr);
    EXPECT_TRUE(h.logs.contains("Gui/Wnd_BuyItems.csb did not load"));
}

}  // namespace buyconformtest
