// The star-protection card window of the team rooms and the card rules of the battle result.

#include "room/room.pb.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/ui/season/SeasonFixture.h"
#include "ui/features/season/CSaveStarCardNewView.h"
#include "ui/features/store/NewItemHUD.h"
#include "tests/support/RecordCopy.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "testkit/AppWays.h"

namespace seasontest {
namespace {

constexpr int kCard = CSaveStarCardNewView::kCardItem;

class StarCardWindow : public SeasonTest {
protected:
    // The window as a team room opens it, on the scene under its name.
    CSaveStarCardNewView* open(bool useMode, bool canUse, bool buyOnly) {
        // The call only makes the view; putting it on the scene under its name is left to the
        // caller, which this helper plays.
        engine::Node* made = tresk::testsupport::asPressOf(scene, [&] {
            return Neighbour<ui::neighbours::TeamRoomCalls>::get().createSaveStarCardView(scene, useMode, canUse, buyOnly);
        });
        auto* view = dynamic_cast<CSaveStarCardNewView*>(made);
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure and each test asserts on the returned pointer.
        EXPECT_NE(view, nullptr);
        if (view != nullptr) scene->addChild(view, 0, CSaveStarCardNewView::kName);
        return view;
    }
    // The card sold by its own item record at `price` diamonds, `maxBuy` at once.
    static config::item::BaseItemConfig* cardRow(int price, int maxBuy = 10) {
        auto* row = configrows::row<config::item::BaseItemConfig>(kCard);
        // The price sits in the fourth entry, and `Param16` is what the window reads as the
        // largest count to buy at once.
        row->Prices = {0, 0, 1, price, 0};
        row->Param16 = maxBuy;
        return row;
    }
    // A store commodity for the card; with `discount` its discount price is in force.
    static void sell(int commodity, int moneyType, int price, bool discount) {
        // Adds to the store without removing an earlier commodity, so a test that sells more than
        // once clears the store in between.
        Commodity c;
        c.id = commodity;
        c.itemIds = {kCard};
        c.prices = {{moneyType, price}};
        if (discount) {
            // The discount is half the price, so 40 becomes 20. The span from 0 to INT64_MAX keeps
            // it in force whatever the clock says.
            c.discountPrices = {{moneyType, price / 2}};
            c.discountStart = 0;
            c.discountEnd = INT64_MAX;
            c.discountLimit = 5;
        }
        // Both entries are needed: the commodity itself, and the link that leads from the card to
        // it.
        CStoreDataInfoMgr::Instance()->m_commodities.push_back(c);
        CStoreDataInfoMgr::Instance()->m_itemToCommodity[kCard] = commodity;
    }
    // The count starts at 1, so raise(view, 4) ends at 5 as long as the maximum allows it.
    static void raise(CSaveStarCardNewView* view, int times) {
        for (int i = 0; i < times; ++i) pressAt(view->root(), "Root/Wnd/BuyCard/SelectNum/Btn_R");
    }
    // Gives the label and not just its string, because the tests also read its colour. Null when
    // the node is missing or of another class.
    static engine::ui::Text* priceLabel(CSaveStarCardNewView* view) {
        return dynamic_cast<engine::ui::Text*>(at(view->root(), "Root/Wnd/BuyCard/Btn_Buy/Num"));
    }
};

TEST_F(StarCardWindow, OpeningsShowThePanelOfTheFlagsWithTheOwnedCount) {
    struct Case {
        bool canUse;
        int owned;
        bool toUse;
        std::string path;
        std::string text;
        std::string hidden;
    };
    // In text 11523 the first place carries the owned count, 3 here, while the other two read 2
    // and 3 whatever the count. With no card text 11524 is shown instead, and in the last case the
    // whole ToBuy part is hidden.
    const std::vector<Case> cases = {
        {false, 0, false, "ToBuy/Tips_2", "11524:#1,#2,#3", "ToBuy/Tips_1"},
        {false, 3, false, "ToBuy/Tips_1", "11523:3,2,3", "ToBuy/Tips_2"},
        {true, 3, true, "ToUse/Tips", "11523:3,2,3", "ToBuy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " with " + std::to_string(c.owned));
        own(kCard, c.owned);
        CSaveStarCardNewView* view = open(true, c.canUse, false);
        ASSERT_NE(view, nullptr);
        engine::Node* use = at(view->root(), "Root/Wnd/UseCard");
        EXPECT_TRUE(shownAt(view->root(), "Root/Wnd/UseCard"));
        EXPECT_FALSE(shownAt(view->root(), "Root/Wnd/BuyCard"));
        EXPECT_EQ(shownAt(use, "ToUse"), c.toUse);
        EXPECT_EQ(shownAt(use, "ToBuy"), !c.toUse);
        EXPECT_EQ(textAt(use, c.path), c.text);
        EXPECT_FALSE(shownAt(use, c.hidden));
        // Each case opens a window under the same name, so the last one has to go before the next
        // is opened.
        tresk::testsupport::closeAsPress(scene->getChildByName(CSaveStarCardNewView::kName));
    }
}

TEST_F(StarCardWindow, PriceLineIsCountTimesUnitPriceRedWhenDiamondsFallShort) {
    cardRow(20);
    // The two values sit on either side of the cost: 5 cards at 20 make 100, so 99 diamonds fall
    // one short and 100 are just enough.
    for (int diamonds : {99, 100}) {
        SCOPED_TRACE(diamonds);
        booty(diamonds);
        CSaveStarCardNewView* view = open(true, false, false);
        ASSERT_NE(view, nullptr);
        pressAt(view->root(), "Root/Wnd/UseCard/ToBuy/Btn_Buy");
        EXPECT_TRUE(shownAt(view->root(), "Root/Wnd/BuyCard"));
        EXPECT_EQ(textAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy/Num"), "20");
        raise(view, 4);
        ASSERT_NE(priceLabel(view), nullptr);
        EXPECT_EQ(priceLabel(view)->getString(), "100");
        const engine::Color4B colour = priceLabel(view)->getTextColor();
        // Red is told from white by the green part alone, 0 or 255, as the red part is 255 in
        // both.
        EXPECT_EQ(colour.g, diamonds < 100 ? 0 : 255);
        EXPECT_EQ(colour.r, 255);
        EXPECT_EQ(textAt(view->root(), "Root/Wnd/Coin/Num"), std::to_string(diamonds));
        tresk::testsupport::closeAsPress(scene->getChildByName(CSaveStarCardNewView::kName));
    }
}

// The window is drawn whole on each change: cards gained while it shows "none" show their
// count, and diamonds gained turn the price of the count chosen white, the count kept.
TEST_F(StarCardWindow, CardsAndDiamondsGainedWhileUpRedrawTheWholePanel) {
    own(kCard, 0);
    cardRow(20);
    booty(50);
    CSaveStarCardNewView* view = open(true, false, false);
    ASSERT_NE(view, nullptr);
    engine::Node* use = at(view->root(), "Root/Wnd/UseCard");
    EXPECT_TRUE(shownAt(use, "ToBuy/Tips_2"));
    // Changing the store tells the window nothing; the event on the next line is what makes it
    // draw again.
    own(kCard, 3);
    data::fireEvent(&LogicEventSystem::SaveStarCardCountChange);
    EXPECT_FALSE(shownAt(use, "ToBuy/Tips_2"));
    EXPECT_EQ(textAt(use, "ToBuy/Tips_1"), "11523:3,2,3");

    pressAt(view->root(), "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    raise(view, 4);
    ASSERT_NE(priceLabel(view), nullptr);
    // The five chosen cards cost 100 and only 50 diamonds are held, so the price is red until the
    // gain below.
    EXPECT_EQ(priceLabel(view)->getTextColor().g, 0);
    booty(100);
    data::fireEvent(&LogicEventSystem::CurrencyUpdate);
    EXPECT_EQ(priceLabel(view)->getString(), "100");
    EXPECT_EQ(priceLabel(view)->getTextColor().g, 255);
    EXPECT_EQ(textAt(view->root(), "Root/Wnd/Coin/Num"), "100");
    // The bag emptied (a logout's clear) tells no currency apart: the count follows it all the same.
    tresk::testsupport::asSessionClear([] { ItemManager::s_pItemManager.clear(); });
    EXPECT_EQ(textAt(view->root(), "Root/Wnd/Coin/Num"), "0");
}

// A maximum of 0 in the item record still leaves a count of 1 to buy.
TEST_F(StarCardWindow, MaximumBelowOneIsReadAsOne) {
    cardRow(20, 0);
    CSaveStarCardNewView* view = open(false, false, false);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->countBar(), nullptr);
    // With both ends at 1 the bar has no room to move, and the count stays valid for a purchase.
    EXPECT_EQ(view->countBar()->getMinimum(), 1);
    EXPECT_EQ(view->countBar()->getMaximum(), 1);
    EXPECT_EQ(view->countBar()->getValue(), 1);
}

// The cost is 64-bit: 3 cards at a price near the int limit are far more than any holding.
TEST_F(StarCardWindow, CostBeyondAnIntIsStillTooMuch) {
    cardRow(1000000000, 10);
    booty(2000000000);
    ASSERT_TRUE(h->connect());
    CSaveStarCardNewView* view = open(false, false, false);
    ASSERT_NE(view, nullptr);
    // Two presses make 3 cards, so the cost is 3000000000, past the 32-bit limit of 2147483647.
    // Cut to 32 bits it would be -1294967296, which is below the 2000000000 held and would pass as
    // affordable.
    raise(view, 2);
    EXPECT_EQ(priceLabel(view)->getString(), "3000000000");
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(confirmText(), "217:#1,#2,#3");
}

TEST_F(StarCardWindow, TooFewDiamondsAskToRechargeAndBuyNothing) {
    cardRow(20);
    // One card costs 20, so 10 diamonds are too few even at the lowest count. The connection is
    // up, so a missing server cannot be what stops the purchase.
    booty(10);
    ASSERT_TRUE(h->connect());
    CSaveStarCardNewView* view = open(false, false, false);
    ASSERT_NE(view, nullptr);
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(confirmText(), "217:#1,#2,#3");
    // The sure button's handler is called directly with an ended touch, as if the player had
    // agreed to recharge.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(),
                                  [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    // The recharge store asks for its lists when it opens.
    ASSERT_FALSE(sent<pto::recharge::CGetRechargeFields>().empty());
    EXPECT_EQ(sentCountOf<pto::shop::CBuyBaseItem>(), 0);
    EXPECT_EQ(sentCountOf<pto::shop::CBuyShop>(), 0);
    EXPECT_TRUE(onScene(view));
}

TEST_F(StarCardWindow, EachPriceKindBuysItsOwnWay) {
    struct Case {
        const char* name;
        int commodity;  // 0: no store commodity
        bool discount;
        bool itemRow;
        // These two are totals since the test began, not sends of the case itself, because one
        // connection serves all the cases. "item" therefore still expects the 2 shop messages of
        // the cases before it.
        int shopSends;
        int itemSends;
    };
    const std::vector<Case> cases = {
        {"normal", 77, false, true, 1, 0},
        {"discount", 78, true, true, 2, 0},
        {"item", 0, false, true, 2, 1},
        {"none", 0, false, false, 2, 1},
    };
    booty(1000);
    ASSERT_TRUE(h->connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the tables removes the card row of the case before, so "none" really finds no
        // price. The texts go with them and are registered again below. The commodity store is
        // cleared as well, or "item" would still find commodity 78.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        activitytest::registerTexts({3004, 217, 10717, 11523, 11524});
        CStoreDataInfoMgr::Instance()->Clear();
        CStoreDataInfoMgr::Instance()->m_itemToCommodity.clear();
        if (c.itemRow) cardRow(20);
        if (c.commodity != 0) sell(c.commodity, 2, 40, c.discount);
        CSaveStarCardNewView* view = open(false, false, false);
        ASSERT_NE(view, nullptr);
        // From a count of 1, two presses give the 3 that the messages are checked for below.
        if (c.itemRow) raise(view, 2);
        pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
        // Waits for the server to have every message, so that an unchanged total means nothing was
        // sent and not that it is still on its way.
        flush();
        EXPECT_EQ(sentCountOf<pto::shop::CBuyShop>(), c.shopSends);
        EXPECT_EQ(sentCountOf<pto::shop::CBuyBaseItem>(), c.itemSends);
        EXPECT_TRUE(onScene(view)) << "the window stays open";
        tresk::testsupport::closeAsPress(scene->getChildByName(CSaveStarCardNewView::kName));
    }
    const auto shops = sent<pto::shop::CBuyShop>();
    ASSERT_EQ(shops.size(), 2u);
    // The messages come in sending order: commodity 77 at its normal price, then 78 with its
    // discount. The discount flag must be present in both, also where it is false.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shops[i].shopid(), i == 0 ? 77u : 78u);
        EXPECT_TRUE(shops[i].has_usediscount());
        EXPECT_EQ(shops[i].usediscount(), i == 1);
        EXPECT_EQ(shops[i].moneytype(), 2u);
        ASSERT_TRUE(shops[i].has_count());
        EXPECT_EQ(shops[i].count(), 3u);
    }
    const auto bought = sent<pto::shop::CBuyBaseItem>();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].itemid(), static_cast<uint32_t>(kCard));
    EXPECT_EQ(bought[0].count(), 3u);
}

TEST_F(StarCardWindow, RefusedPurchaseShowsTheNetworkTip) {
    cardRow(20);
    booty(100);
    // There is no connect() in this test, so the purchase is affordable but cannot be sent. The
    // window tells the player and stays open for another try.
    CSaveStarCardNewView* view = open(false, false, false);
    ASSERT_NE(view, nullptr);
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_TRUE(onScene(view));
}

TEST_F(StarCardWindow, PriceKindChangedSinceOpeningRefusesAndCloses) {
    cardRow(20);
    booty(100);
    ASSERT_TRUE(h->connect());
    CSaveStarCardNewView* view = open(false, false, false);
    ASSERT_NE(view, nullptr);
    // The window opened on the item record's price, and now a store commodity takes over. Its
    // price is also 20, so the kind of price alone has changed, and that is enough to refuse.
    sell(90, 2, 20, false);
    // The press closes the window, so the reference keeps its memory from being reused before its
    // address is looked up on the scene.
    engine::RefPtr<engine::Node> keep(view);
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(tipText(), "10717:#1,#2,#3");
    EXPECT_FALSE(onScene(view));
    flush();
    EXPECT_EQ(sentCountOf<pto::shop::CBuyShop>(), 0);
}

// The count redraws whatever changed it; only the answer to the window's own purchase switches it
// to the use panel and closes it: a count change nobody here asked for (a card won elsewhere, a
// reconnect's sync) leaves it open.
TEST_F(StarCardWindow, ItsOwnPurchaseSwitchesToUseAndClosesHalfASecondLater) {
    cardRow(20);
    booty(100);
    ASSERT_TRUE(h->connect());
    CSaveStarCardNewView* view = open(false, true, false);
    ASSERT_NE(view, nullptr);
    // Stands for a card that came from elsewhere: the text follows the count, but the window stays
    // on its buy panel.
    own(kCard, 1);
    data::fireEvent(&LogicEventSystem::SaveStarCardCountChange);
    EXPECT_FALSE(view->useMode());
    EXPECT_EQ(textAt(view->root(), "Root/Wnd/BuyCard/Tips"), "11523:1,2,3");
    // Longer than the half second after which a purchase closes the window, so a close started by
    // mistake would show here.
    run(0.6f);
    EXPECT_TRUE(onScene(view)) << "nobody asked";
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Buy");
    flush();
    ASSERT_EQ(sentCountOf<pto::shop::CBuyBaseItem>(), 1);
    // The same event as before, but this time it follows the window's own purchase and is taken as
    // the answer to it.
    own(kCard, 2);
    data::fireEvent(&LogicEventSystem::SaveStarCardCountChange);
    EXPECT_TRUE(view->useMode());
    EXPECT_EQ(textAt(view->root(), "Root/Wnd/BuyCard/Tips"), "11523:2,2,3");
    // The two runs bracket the delay: still open after 0.4 seconds, gone after 0.6.
    run(0.4f);
    EXPECT_TRUE(onScene(view));
    run(0.2f);
    // Looked up by name because the window may already be destroyed, and `view` must not be used
    // from here on.
    EXPECT_EQ(child<CSaveStarCardNewView>(CSaveStarCardNewView::kName), nullptr);
}

TEST_F(StarCardWindow, UsingACardSwitchesTheRoomAndCloses) {
    own(kCard, 1);
    ASSERT_TRUE(h->connect());
    CSaveStarCardNewView* view = open(true, true, false);
    ASSERT_NE(view, nullptr);
    pressAt(view->root(), "Root/Wnd/UseCard/ToUse/Btn_Use");
    // A use that was sent has four effects, all checked here: the flag in the store, the switch
    // event, the closed window and one message that carries a true value.
    EXPECT_TRUE(ItemManager::s_pItemManager.m_protectStarCard);
    EXPECT_EQ(fired, std::vector<std::string>{"switch"});
    EXPECT_EQ(child<CSaveStarCardNewView>(CSaveStarCardNewView::kName), nullptr);
    const auto uses = sent<pto::room::CSelProtectStarCard>();
    ASSERT_EQ(uses.size(), 1u);
    ASSERT_TRUE(uses[0].has_usestarcard());
    EXPECT_TRUE(uses[0].usestarcard());
}

// Without a connection nothing of the use happens: no flag, no switch, the window stays.
TEST_F(StarCardWindow, RefusedUseChangesNothing) {
    own(kCard, 1);
    CSaveStarCardNewView* view = open(true, true, false);
    ASSERT_NE(view, nullptr);
    // The press meets no connection. Setting the flag before knowing that the message went out
    // would leave the client believing in a protection the server never heard of.
    pressAt(view->root(), "Root/Wnd/UseCard/ToUse/Btn_Use");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_FALSE(ItemManager::s_pItemManager.m_protectStarCard);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(onScene(view));
}

TEST_F(StarCardWindow, BuyOnlyHasNoRechargeAndCancelCloses) {
    cardRow(20);
    CSaveStarCardNewView* view = open(false, false, true);
    ASSERT_NE(view, nullptr);
    auto* add = dynamic_cast<engine::ui::Widget*>(at(view->root(), "Root/Wnd/Coin/Btn_Add"));
    ASSERT_NE(add, nullptr);
    // Being disabled and dimmed is not enough: the button must have no listener either, so nothing
    // can lead from here to the recharge store.
    EXPECT_FALSE(add->isTouchEnabled());
    EXPECT_FALSE(add->isBright());
    EXPECT_FALSE(add->getTouchEventListener());
    engine::RefPtr<engine::Node> keep(view);
    // A window opened only for buying has no use panel to go back to, so cancel closes it.
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Cancel");
    EXPECT_FALSE(onScene(view));
}

TEST_F(StarCardWindow, CancelOutsideBuyOnlyReturnsToTheUsePanel) {
    cardRow(20);
    CSaveStarCardNewView* view = open(true, false, false);
    ASSERT_NE(view, nullptr);
    pressAt(view->root(), "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    // Three presses raise the count to 4; the check at the end expects it back at 1 after the
    // cancel.
    raise(view, 3);
    pressAt(view->root(), "Root/Wnd/BuyCard/Btn_Cancel");
    EXPECT_TRUE(onScene(view));
    EXPECT_TRUE(view->useMode());
    EXPECT_TRUE(shownAt(view->root(), "Root/Wnd/UseCard"));
    EXPECT_EQ(view->countBar()->getValue(), 1);
}

TEST_F(StarCardWindow, GainedCardsShowOnTheParent) {
    CSaveStarCardNewView* view = open(true, false, false);
    ASSERT_NE(view, nullptr);
    Int2Args gain;
    // The first value is the item gained and the second how many.
    gain.value1 = kCard;
    gain.value2 = 2;
    data::fireEvent(&LogicEventSystem::ProtectStarCardGain, gain);
    // Found among the scene's children and not below the view, so the gain does not depend on the
    // card window staying open.
    auto* gained = child<NewItemHUD>(CSaveStarCardNewView::kGainName);
    ASSERT_NE(gained, nullptr);
    // Set up in its opening: a copy made again from the record shows the same gain.
    tresk::testsupport::expectCopyDrawsAsWindow(gained, view);
}

TEST_F(StarCardWindow, BackKeyCloses) {
    CSaveStarCardNewView* view = open(true, false, false);
    ASSERT_NE(view, nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(child<CSaveStarCardNewView>(CSaveStarCardNewView::kName), nullptr);
}

TEST_F(StarCardWindow, RulesPopupClosesByEitherButtonAndTheBackKey) {
    // Each way gets a popup of its own, and the check at the end of a turn also makes sure the
    // name is free for the next one.
    for (const char* way : {"Root/Wnd/Btn_Close", "Root/Wnd/Btn_Ok", "back"}) {
        SCOPED_TRACE(way);
        engine::Node* made = tresk::testsupport::asPressOf(
            scene, [] { return Neighbour<ui::neighbours::BattleResultCalls>::get().createSaveStarCardRule(nullptr); });
        auto* rules = dynamic_cast<CSaveStarCardNewRule*>(made);
        ASSERT_NE(rules, nullptr);
        scene->addChild(rules, 0, CSaveStarCardNewRule::kName);
        ASSERT_NE(rules->getChildByName("csavestarcardviewrule"), nullptr);
        // Wrapped in a string so that the characters are compared; two plain pointers would be
        // compared by address.
        if (std::string(way) == "back")
            h->key(engine::KeyCode::Back);
        else
            pressAt(rules->root(), way);
        EXPECT_EQ(child<CSaveStarCardNewRule>(CSaveStarCardNewRule::kName), nullptr);
    }
}

}  // namespace
}  // namespace seasontest
