// The rename card window opened by the profile editor for a new name, over the app's links:
// the use and buy pages from the bag, the purchase by price kind as the server decodes it,
// the booty check, the card count closing it, and using a card sending the editor's change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/clock/CTimeMgr.h"
#include "engine/ui/Text.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/app/ProfileEditFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/CreateRole.h"
#include "ui/features/profile/RenameCardView.h"

namespace renamecard {

using profileedit::kBooty;
using profileedit::kCard;
using profileedit::kCoin;
using profilelinks::idOf;

// The uid of the goods, not the item's id: the store purchase is expected to carry it back as its
// shopid, while a purchase at the item's own price names kCard.
constexpr int kShop = 77;

// Filled by position in the tests, as money type, price, discount: {2, 100, false} is a coin price
// of 100 without a discount.
struct Offer {
    int moneyType = 1;
    int price = 100;  // below 0: no price at all
    bool discount = false;
};

class RenameCard : public profileedit::ProfileEdit {
protected:
    // The editor with a new name typed and confirmed: the window it opens.
    RenameCardView* openForNewName(const std::string& name = "Newbie") {
        // Confirming a changed name sends nothing by itself. The editor stays open beneath and
        // puts the rename window up as its own child, which is where window() looks for it.
        CreateRole* e = openEditor();
        type("Root/Wnd/Name/Input", name);
        release(at(e->root(), "Root/Wnd/Btn_Ok"));
        return window();
    }
    RenameCardView* window() {
        // Gives null when the editor is gone as well as when it has no such child, so the same
        // call serves to check that the window closed.
        return editor() != nullptr ? dynamic_cast<RenameCardView*>(editor()->getChildByName(RenameCardView::kClassName))
                                   : nullptr;
    }
    // The store sells the card as goods kShop.
    void storeSells(const Offer& o) {
        pto::shop::SShopInfo m;
        auto* e = m.add_maininfos();
        e->set_uid(kShop);
        e->add_itemids(kCard);
        e->set_itemname("card");
        // A negative price leaves the goods listed but without a price entry, the state that
        // AStoreKindWithoutAPriceIsNotSold needs. A price of 0 would still add an entry.
        if (o.price >= 0) {
            auto* p = e->add_prize();
            p->set_moneytype(o.moneyType);
            p->set_moneynums(o.price);
        }
        e->set_count(99);
        e->set_boughtcount(0);
        // The discount carries the same uid as the goods and half the price, so an offer of 100
        // becomes 50.
        if (o.discount) {
            auto* d = m.add_discountinfos();
            d->set_uid(kShop);
            d->set_shopid(kShop);
            auto* p = d->add_prize();
            p->set_moneytype(o.moneyType);
            p->set_moneynums(o.price / 2);
            // The period is laid around the game clock's present, 1,000 before it to 3,600,000
            // after it, so that the discount is running when the window works out its price kind.
            const int64_t now = CTimeMgr::Instance()->GetCurTime();
            d->set_startstamp(now - 1000);
            d->set_endstamp(now + 3600 * 1000);
            d->set_buycount(0);
            d->set_maxcount(5);
        }
        serverSends(m);
    }
    // A press may close the window, and w is a plain pointer. After such a press the tests ask
    // window() again instead of using w.
    void press(RenameCardView* w, const std::string& path) { release(at(w->root(), path)); }
    std::string cost(RenameCardView* w) { return textAt(w->root(), "Root/Wnd/BuyCard/Btn_Buy/Num"); }
    // Compares with opaque red exactly. A missing label gives false too.
    bool costIsRed(RenameCardView* w) {
        auto* t = nodes::childAs<engine::ui::Text>(w->root(), "Root/Wnd/BuyCard/Btn_Buy/Num");
        return t != nullptr && t->getTextColor() == engine::Color4B(255, 0, 0, 255);
    }
    // The box can exist while it is hidden, so both the pointer and its visibility are asked.
    bool confirmShown() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr && box->isVisible();
    }
};

TEST_F(RenameCard, WithoutACardOnlyTheBuyChoiceShows) {
    enterWithRole();
    bag({{kBooty, 250}});
    RenameCardView* w = openForNewName();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->root()->getName(), "RenameCardview");
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/UseCard"));
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/BuyCard"));
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/UseCard/ToBuy"));
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/UseCard/ToUse"));
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Coin/Num"), "250");
    // The text of the use half is filled in although that half is hidden here; it names the role's
    // present name and the one typed.
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/UseCard/ToUse/Tips_3"), "Hero to Newbie");
    // The bar runs from one card up to the purchase limit of the card's row. RenameCardNoLimit
    // sets that limit to 0 and gets a bar of 1 to 1.
    EXPECT_EQ(w->bar()->getMinimum(), 1);
    EXPECT_EQ(w->bar()->getMaximum(), 5);
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
}

// The name is typed with spaces around it and must leave without them. The window closes as soon
// as the change is sent, while the editor stays up for the server's answer.
TEST_F(RenameCard, UsingACardSendsTheEditorsChangeAndCloses) {
    enterWithRole();
    bag({{kCard, 2}});
    RenameCardView* w = openForNewName("  Newbie ");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/UseCard/ToUse"));
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/UseCard/ToBuy"));
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/UseCard/ToUse/Tips_1"), "T11800 2");
    press(w, "Root/Wnd/UseCard/ToUse/Btn_Sure");
    EXPECT_EQ(lastTip(), "T11802");
    EXPECT_EQ(window(), nullptr);
    ASSERT_NE(editor(), nullptr);
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].nickename(), "Newbie");
    // The message is the editor's whole change, so sex and age go along with the name.
    EXPECT_TRUE(sent[0].has_sex());
    EXPECT_TRUE(sent[0].has_age());
}

TEST_F(RenameCard, ACardBoughtThenUsedSendsTheNewName) {
    enterWithRole();
    bag({{kBooty, 300}});
    RenameCardView* w = openForNewName("Newbie");
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    auto bought = sent<pto::shop::CBuyBaseItem>(1);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].count(), 1u);
    // The server delivers the card; the window goes, the editor stays with the name.
    bag({{kCard, 1}, {kBooty, 200}});
    // Half a second lies between 12 and 18 frames, as
    // ItsOwnPurchaseClosesHalfASecondLaterAndLeavesTheEditor brackets it, so 18 are enough for the
    // window to close.
    h->frames(18);
    EXPECT_EQ(window(), nullptr);
    ASSERT_NE(editor(), nullptr);
    // The name is not typed again: the editor kept it, and confirming now finds a card, so the new
    // window starts on its use half.
    release(at(editor()->root(), "Root/Wnd/Btn_Ok"));
    w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/UseCard/ToUse"));
    press(w, "Root/Wnd/UseCard/ToUse/Btn_Sure");
    auto sent = changes();
    // One change over the whole path: neither opening the window twice nor buying the card sent
    // one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].nickename(), "Newbie");
    pto::common::SChange yes;
    yes.set_ok(true);
    serverSends(yes);
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(RenameCard, ARefusedUseShowsTheRefusalAndStays) {
    enterWithRole();
    bag({{kCard, 1}});
    RenameCardView* w = openForNewName();
    ASSERT_NE(w, nullptr);
    // The connection goes after the window is up, so that just the sending fails. The window has
    // to stay, or the player would lose the way to try again.
    h->disconnect();
    press(w, "Root/Wnd/UseCard/ToUse/Btn_Sure");
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(window(), w);
}

TEST_F(RenameCard, ACostAboveTheBootyIsRedAndAsksForARecharge) {
    enterWithRole();
    bag({{kBooty, 250}});
    RenameCardView* w = openForNewName();
    ASSERT_NE(w, nullptr);
    // With no goods in the store the item's own price holds, which is kind 3.
    EXPECT_EQ(w->priceKind(), 3);
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/UseCard"));
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/BuyCard"));
    EXPECT_EQ(cost(w), "100");
    EXPECT_FALSE(costIsRed(w));
    // Two steps take the bar from 1 to 3, so the cost becomes 3 x 100 = 300, above the 250 owned.
    // At one card the cost of 100 was still covered and not red.
    press(w, "Root/Wnd/BuyCard/SelectNum/Btn_R");
    press(w, "Root/Wnd/BuyCard/SelectNum/Btn_R");
    EXPECT_EQ(w->bar()->getValue(), 3);
    EXPECT_EQ(cost(w), "300");
    EXPECT_TRUE(costIsRed(w));
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_TRUE(confirmShown());
    EXPECT_EQ(textAt(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Tips"), "T217");
    // The sure handler is called directly rather than tapped, so asPressOf supplies the press that
    // it would otherwise run under.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] {
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] {
            PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, profilelinks::Touch::Ended);
        });
    });
    // The marker goes out behind whatever the press sent, so a count of zero below means that
    // nothing was sent and not that it is still on its way.
    marker();
    EXPECT_EQ(sentCount<pto::shop::CBuyBaseItem>(), 0u);
    EXPECT_EQ(sentCount<pto::shop::CBuyShop>(), 0u);
    EXPECT_GE(sentCount<pto::recharge::CGetRechargeFields>(), 1u);
    // Cancel goes back to the use page with the bar at one.
    press(w, "Root/Wnd/BuyCard/Btn_Cancel");
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/UseCard"));
    // The amount of 3 chosen before is dropped with the page, so coming back to buy starts from
    // one card.
    EXPECT_EQ(w->bar()->getValue(), 1);
}

TEST_F(RenameCard, TheBuyButtonSendsByPriceKind) {
    struct Case {
        const char* what;
        bool stocked;  // the store sells it; otherwise the item's own price
        bool discount;
        int kind;
    };
    // The order of the rows matters: what storeSells puts in the store is not taken out again, so
    // the row at the item's own price has to come first.
    const std::vector<Case> cases = {
        {"own price", false, false, 3},
        {"store price", true, false, 1},
        {"store discount", true, true, 2},
    };
    enterWithRole();
    bag({{kBooty, 1000}});
    // The sent messages add up over the rows, so each row is checked against the totals left by
    // the row before.
    size_t shopsSoFar = 0;
    size_t itemsSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stocked) storeSells({1, 100, c.discount});
        RenameCardView* w = openForNewName();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->priceKind(), c.kind);
        press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
        // Two cards instead of the starting one, so that the count in the message is seen to come
        // from the bar. The cost of 200 stays within the 1000 owned, and no recharge is asked.
        press(w, "Root/Wnd/BuyCard/SelectNum/Btn_R");
        press(w, "Root/Wnd/BuyCard/Btn_Buy");
        EXPECT_FALSE(confirmShown());
        marker();
        const auto shops = sent<pto::shop::CBuyShop>();
        const auto items = sent<pto::shop::CBuyBaseItem>();
        if (c.kind == 3) {
            ASSERT_EQ(items.size(), itemsSoFar + 1);
            EXPECT_EQ(items.back().itemid(), static_cast<uint32_t>(kCard));
            EXPECT_EQ(items.back().count(), 2u);
            EXPECT_EQ(shops.size(), shopsSoFar);
        } else {
            ASSERT_EQ(shops.size(), shopsSoFar + 1);
            EXPECT_EQ(shops.back().shopid(), static_cast<uint32_t>(kShop));
            EXPECT_EQ(shops.back().usediscount(), c.kind == 2);
            EXPECT_EQ(shops.back().moneytype(), 1u);
            EXPECT_EQ(shops.back().count(), 2u);
            EXPECT_FALSE(shops.back().has_guid());
            EXPECT_EQ(items.size(), itemsSoFar);
        }
        shopsSoFar = shops.size();
        itemsSoFar = items.size();
        // The purchase stays open until the card count changes.
        EXPECT_EQ(window(), w);
        // The window is a child of the editor and goes with it, so the next row starts from a new
        // editor.
        tresk::testsupport::closeAsPress(editor());
    }
}

TEST_F(RenameCard, APriceKindThatChangedClosesWithATip) {
    enterWithRole();
    bag({{kBooty, 1000}});
    RenameCardView* w = openForNewName();
    ASSERT_EQ(w->priceKind(), 3);
    // The store begins to sell the card after the window was opened at the item's own price. The
    // kind is looked at again on buying, and as it is no longer 3 the window closes instead of
    // sending a purchase at a price the player did not see.
    storeSells({1, 100, false});
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(lastTip(), "T10717");
    EXPECT_EQ(window(), nullptr);
    EXPECT_NE(editor(), nullptr);
    marker();
    EXPECT_EQ(sentCount<pto::shop::CBuyShop>(), 0u);
}

// A card count change redraws the owned count; only the answer to the window's own purchase
// closes it half a second later: a card that came otherwise (a reconnect's sync, a reward)
// leaves it open on the buy page.
TEST_F(RenameCard, ItsOwnPurchaseClosesHalfASecondLaterAndLeavesTheEditor) {
    enterWithRole();
    bag({{kBooty, 1000}});
    RenameCardView* w = openForNewName();
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    // A card that arrives before anything was bought changes the count in the text and leaves the
    // page as it is.
    bag({{kCard, 1}});
    EXPECT_FALSE(w->onUsePage());
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/BuyCard/Tips"), "T11800 1");
    h->frames(18);
    EXPECT_EQ(window(), w) << "nobody asked";
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    ASSERT_EQ(sent<pto::shop::CBuyBaseItem>(1).size(), 1u);
    bag({{kCard, 2}});
    EXPECT_EQ(window(), w);
    // The answer switches to the use page at once. The window itself goes later: it is still up
    // after 12 frames and gone after 18.
    EXPECT_TRUE(w->onUsePage());
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/BuyCard/Tips"), "T11800 2");
    h->frames(12);
    EXPECT_EQ(window(), w);
    h->frames(6);
    EXPECT_EQ(window(), nullptr);
    EXPECT_NE(editor(), nullptr);
}

// A purchase whose answer went with the connection: the reconnect's item sync lists the same
// counts and closes nothing, nor does a card that comes later. A purchase of a window closed
// since: its late answer leaves the window opened after it, for another name, as it is.
TEST_F(RenameCard, OnlyItsOwnPurchasesAnswerClosesIt) {
    enterWithRole();
    bag({{kBooty, 1000}});
    RenameCardView* w = openForNewName();
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    ASSERT_EQ(sent<pto::shop::CBuyBaseItem>(1).size(), 1u);
    h->disconnect();
    ASSERT_TRUE(h->connect());
    // The sync names the card with a count of 0, the count it had before, so it is not taken for a
    // delivery.
    bag({{kBooty, 1000}, {kCard, 0}});
    h->frames(18);
    EXPECT_EQ(window(), w) << "the sync changed no count";
    // Now the count does change, from 0 to 1, but the purchase was forgotten with the connection,
    // so the window stays and keeps its buy page.
    bag({{kCard, 1}});
    h->frames(18);
    ASSERT_EQ(window(), w) << "its purchase went with the connection";
    EXPECT_FALSE(w->onUsePage());

    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    ASSERT_EQ(sent<pto::shop::CBuyBaseItem>(2).size(), 2u);
    // Closed while the second purchase is still unanswered. The card that comes below belongs to
    // this window, and the next one has bought nothing.
    press(w, "Root/Wnd/Btn_Close");
    ASSERT_EQ(window(), nullptr);
    type("Root/Wnd/Name/Input", "Other");
    release(at(editor()->root(), "Root/Wnd/Btn_Ok"));
    RenameCardView* again = window();
    ASSERT_NE(again, nullptr);
    bag({{kCard, 2}});
    h->frames(18);
    EXPECT_EQ(window(), again) << "the closed window's answer";
}

TEST_F(RenameCard, MoneyChangesRefreshTheBooty) {
    enterWithRole();
    bag({{kBooty, 10}});
    RenameCardView* w = openForNewName();
    bag({{kBooty, 40}});
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Coin/Num"), "40");
}

TEST_F(RenameCard, TheCostIsComparedWithTheMoneyOfItsPrice) {
    enterWithRole();
    // Coins enough, no booty at all: the coin price is affordable.
    bag({{kCoin, 500}});
    // The price is in money type 2, coins. 500 coins cover the 100, while a comparison with the
    // booty, of which there is none, would turn the cost red and ask for a recharge.
    storeSells({2, 100, false});
    RenameCardView* w = openForNewName();
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    EXPECT_FALSE(costIsRed(w));
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_FALSE(confirmShown());
    auto shops = sent<pto::shop::CBuyShop>(1);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0].moneytype(), 2u);
}

TEST_F(RenameCard, AStoreKindWithoutAPriceIsNotSold) {
    enterWithRole();
    bag({{kBooty, 1000}});
    storeSells({1, -1, false});
    RenameCardView* w = openForNewName();
    // The goods are listed, so the item's own price does not step in for the missing one: the kind
    // is 0, the cost reads 0, and buying neither sends nor closes.
    EXPECT_EQ(w->priceKind(), 0);
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    EXPECT_EQ(cost(w), "0");
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(window(), w);
    marker();
    EXPECT_EQ(sentCount<pto::shop::CBuyShop>(), 0u);
    EXPECT_EQ(sentCount<pto::shop::CBuyBaseItem>(), 0u);
}

TEST_F(RenameCard, ARefusedBuyShowsTheRefusal) {
    enterWithRole();
    bag({{kBooty, 1000}});
    RenameCardView* w = openForNewName();
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    h->disconnect();
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    EXPECT_EQ(lastTip(), "T3004");
}

// The card's row is missing: not sold at all, and no limit to read.
class RenameCardUnlisted : public RenameCard {
protected:
    // Set once the base constructors have run, so the fixture can read the flag no earlier than
    // its set-up or the test itself.
    RenameCardUnlisted() { cardRow = false; }
};

TEST_F(RenameCardUnlisted, NothingIsSoldAndTheBarStaysAtOne) {
    enterWithRole();
    bag({{kBooty, 1000}});
    RenameCardView* w = openForNewName();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->priceKind(), 0);
    EXPECT_EQ(w->bar()->getMinimum(), 1);
    // Without a row there is no limit, and the bar falls back to 1 to 1 instead of an empty range.
    EXPECT_EQ(w->bar()->getMaximum(), 1);
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    press(w, "Root/Wnd/BuyCard/Btn_Buy");
    marker();
    EXPECT_EQ(sentCount<pto::shop::CBuyShop>(), 0u);
    EXPECT_EQ(sentCount<pto::shop::CBuyBaseItem>(), 0u);
}

class RenameCardNoLimit : public RenameCard {
protected:
    RenameCardNoLimit() { cardLimit = 0; }
};

// A limit of 0 is raised to 1, so the top of the bar does not fall below its bottom and the value
// stays at 1 on the buy page.
TEST_F(RenameCardNoLimit, APurchaseLimitBelowOneGivesABarOfOne) {
    enterWithRole();
    RenameCardView* w = openForNewName();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bar()->getMinimum(), 1);
    EXPECT_EQ(w->bar()->getMaximum(), 1);
    press(w, "Root/Wnd/UseCard/ToBuy/Btn_Buy");
    EXPECT_EQ(w->bar()->getValue(), 1);
}

}  // namespace renamecard
