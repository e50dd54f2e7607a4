// The two recharge package popups on the screen bench: the package's contents from its first
// drop group, the overflow product's price, orders as the server decodes them, one order per
// tap burst, and closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/store/RechargeFixture.h"
#include "ui/features/store/RechargePackageView.h"

namespace rechargetest {
namespace {

using engine::Node;

constexpr int kPackage = 700110;
constexpr int kBare = 710110;  // no drop group
constexpr int kGift = 5;       // the overflow gift of product 80

// An item row whose first drop group is `combine` and whose description is `about`.
std::string packageRow(int id, int combine, const std::string& about) {
    std::string row = storetest::itemRow(id, 2, 5, 0, false, "x", "Package");
    row.replace(row.find(" - - - - "), 9, " - - - " + storetest::str(about) + " ");
    if (combine != 0) row.replace(row.find("x 0 0 0 0 0"), 11, "x 0 0 0 1 " + std::to_string(combine) + " 0");
    return row;
}

class RechargePackage : public RechargeTest {
protected:
    void tables() override {
        root.table("config.item.BaseItemConfig", packageRow(kPackage, 50, "Only this week") + packageRow(kBare, 0, "") +
                                                     storetest::itemRow(640110, 2, 5, 0, false, "x", "Gem") +
                                                     storetest::itemRow(650110, 2, 5, 0, false, "x", "Key"));
        // Three entries; the second's bag has no record.
        root.table("config.item.FallingGroupCombineConfig", "50 - 3 @ 60 0 0 @ 69 0 0 @ 61 0 0 \n");
        root.table("config.item.ItemFallingBagConfig", "60 4 gift @ 640110 1 3 0 0 \n61 3 box @ 650110 1 7 0 0 \n");
    }
    void serveOverflow() { serveProducts({{1, 1}, {80, 8, 1200, 2, 0, 0, "", kGift}}); }

    template <class View>
    // As the lobby opens a package popup, in its opening.
    View* open(int item, int overflow) {
        View* view = tresk::testsupport::openedOnScene<View>(
            scene, View::kClassName, 100,
            [](int itemId, int overflowId) -> View* {
                View* v = View::create();
                if (v != nullptr) v->initView(itemId, overflowId);
                return v;
            },
            item, overflow);
        EXPECT_NE(view, nullptr);
        return view;
    }
    void buy(RechargePackageView* v) { press(v->getRoot()->getChildByPath("Root/Wnd/Cost/Btn_Buy")); }
};

TEST_F(RechargePackage, TheContentsPriceAndTagOfTheLimitedPackage) {
    serveOverflow();
    RestrictionView* v = open<RestrictionView>(kPackage, kGift);
    ASSERT_NE(v->getRoot(), nullptr);
    EXPECT_EQ(v->getChildByName("RestrictionView"), v->getRoot());
    auto* list = v->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Show/List");
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_FALSE(v->getRoot()->getChildByPath("Root/Wnd/Show/Cell")->isVisible());
    for (auto* cell : list->getItems()) EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(textOf(list->getItem(0), "Name"), "Gem");
    EXPECT_EQ(textOf(list->getItem(0), "Icon/Num"), "3");
    EXPECT_EQ(textOf(list->getItem(1), "Name"), "");  // left as the template has it
    EXPECT_EQ(textOf(list->getItem(2), "Name"), "Key");
    EXPECT_EQ(textOf(list->getItem(2), "Icon/Num"), "7");
    EXPECT_EQ(tipText(), "falling item config error!");
    EXPECT_EQ(textOf(v->getRoot(), "Root/Wnd/Tag"), "Only this week");
    EXPECT_EQ(textOf(v->getRoot(), "Root/Wnd/Cost/Num"), "$12.00");
    EXPECT_EQ(v->getOverflowId(), kGift);
}

TEST_F(RechargePackage, BothPopupsOpenWithTheLimitedPackagesAnimation) {
    serveOverflow();
    struct Case {
        RechargePackageView* view;
        const char* rootName;
        std::string tag;  // the layout's own text, or none
    };
    const std::vector<Case> cases = {
        {open<RestrictionView>(999110, kGift), "RestrictionView", "Limited offer"},  // no item record
        {open<Recharge_HeroExpView>(kPackage, kGift), "MasteryPackage", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootName);
        ASSERT_NE(c.view->getRoot(), nullptr);
        EXPECT_EQ(c.view->getChildByName(c.rootName), c.view->getRoot());
        auto* t = dynamic_cast<engine::Timeline*>(c.view->getRoot()->getActionByTag(engine::Node::kInvalidTag));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getCurrentAnimation(), "Birth");
        EXPECT_TRUE(t->isPlaying());
        EXPECT_EQ(textOf(c.view->getRoot(), "Root/Wnd/Tag"), c.tag);
    }
    // Without an item record, or without a drop group, the contents stay empty.
    for (RechargePackageView* v : {cases[0].view, static_cast<RechargePackageView*>(open<RestrictionView>(kBare, kGift))}) {
        auto* list = v->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Show/List");
        EXPECT_TRUE(list->getItems().empty());
    }
}

TEST_F(RechargePackage, BuyingOrdersTheOverflowProductOncePerTapBurst) {
    serveOverflow();
    SceneManager::Instance()->setIsVisitor(true);
    RestrictionView* v = open<RestrictionView>(kPackage, kGift);
    buy(v);
    buy(v);
    h.frames(30);
    buy(v);
    auto all = orders(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].productid(), 80);
    EXPECT_EQ(all[0].price(), 1200);
    EXPECT_EQ(all[0].sdkmemo(), "@1200");  // the memo of an empty name
    EXPECT_FALSE(all[0].bindaccount());
    EXPECT_FALSE(all[0].has_ip());
    EXPECT_EQ(v->getParent(), scene);  // buying does not close it
    // Once the pause is over a tap orders again.
    seconds(RechargePackageView::kBuyPause);
    buy(v);
    EXPECT_EQ(orders(2).size(), 2u);

    // A refused order shows the tip and starts no pause.
    h.disconnect();
    seconds(RechargePackageView::kBuyPause);
    buy(v);
    EXPECT_EQ(tipText(), kRefused);
    EXPECT_FALSE(v->isScheduled(RechargePackageView::kBuyPauseKey));
}

TEST_F(RechargePackage, WithoutAnOverflowProductThePriceStaysAndBuyDoesNothing) {
    serveProducts({{1, 1}, {80, 8, 1200, 2, 0, 0, "", kGift}});
    Recharge_HeroExpView* v = open<Recharge_HeroExpView>(kPackage, kGift + 1);
    EXPECT_EQ(textOf(v->getRoot(), "Root/Wnd/Cost/Num"), "--");
    buy(v);
    h.frames(2);
    EXPECT_EQ(orderCount(), 0u);
}

TEST_F(RechargePackage, CloseButtonBackdropAndBackKeyRemoveAVisiblePopup) {
    serveOverflow();
    struct Case {
        const char* what;
        std::function<void(RechargePackageView*)> close;
    };
    const std::vector<Case> cases = {
        {"close button", [](RechargePackageView* v) { press(v->getRoot()->getChildByPath("Root/Wnd/Btn_Close")); }},
        {"backdrop", [](RechargePackageView* v) { pressCorner(v->getRoot()->getChildByPath("Root/Space")); }},
        {"back key", [this](RechargePackageView*) { h.key(engine::KeyCode::Back); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RefPtr<RechargePackageView> v(open<Recharge_HeroExpView>(kPackage, kGift));
        c.close(v.get());
        EXPECT_EQ(v->getParent(), nullptr);
    }
    // A hidden one keeps out of the key's way.
    engine::RefPtr<RechargePackageView> hidden(open<RestrictionView>(kPackage, kGift));
    tresk::testsupport::asPressOf(hidden.get(), [&hidden] { hidden->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(hidden->getParent(), scene);
}

}  // namespace
}  // namespace rechargetest
