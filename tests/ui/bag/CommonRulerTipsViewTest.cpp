/*
 * Drives the bag's rules popup through a scene and checks which table row a key reaches, what
 * texts end up in the layout, and which input closes it. A test usually registers rows first, then
 * opens the popup on a key, reads title and description back from the node tree, and sends touches
 * or keys. The rows must be in place before opening, because the view takes its texts from them as
 * it is initialised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/common/CommonRecords.h"
#include "engine/EventListener.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/features/bag/CommonRulerTipsView.h"

namespace rulespopuptest {

// The two open overloads differ in how the view is built: one goes through createWithRule, the
// other through create followed by initLayer with a text argument. A string literal as second
// argument picks the latter, since it cannot convert to a node pointer.
class RulesPopup : public bagtest::BagTest {
protected:
    static void rulesRow(int id, const std::string& title, const std::string& content) {
        auto* r = new config::common::CommonRulerTips();
        r->Id = id;
        r->Title = title;
        r->Content = content;
        zeph::xconf::TableConfigs::registerConf(config::common::CommonRulerTips::runtime_typeid(), r);
    }
    CommonRulerTipsView* open(int id, engine::Node* parent = nullptr) {
        // As the rooms open it, on the rule's key.
        CommonRulerTipsView* v = tresk::testsupport::openedOnScene<CommonRulerTipsView>(
            parent != nullptr ? parent : scene, "CommonRulerTipsView", 0,
            [](int rule) { return CommonRulerTipsView::createWithRule(rule); }, id);
        // A non-fatal check, because gtest's ASSERT macros only compile in functions returning
        // void. A null view is therefore still returned to the test.
        EXPECT_NE(v, nullptr);
        return v;
    }
    // On the row of the key as given and the text its "#1" takes.
    CommonRulerTipsView* open(int id, const std::string& text) {
        CommonRulerTipsView* v = tresk::testsupport::openedOnScene<CommonRulerTipsView>(
            scene, "CommonRulerTipsView", 0,
            [](int rule, const std::string& arg) {
                CommonRulerTipsView* view = CommonRulerTipsView::create();
                if (view != nullptr) view->initLayer(rule, arg);
                return view;
            },
            id, text);
        EXPECT_NE(v, nullptr);
        return v;
    }
    // Reads the text from the layout node, so a test sees what is displayed and not just what the
    // setter was given.
    static std::string title(CommonRulerTipsView* v) {
        return textAt(v->getRoot(), CommonRulerTipsView::kTitlePath);
    }
    static std::string description(CommonRulerTipsView* v) {
        return textAt(v->getRoot(), CommonRulerTipsView::kDescriptionPath);
    }
};

TEST_F(RulesPopup, AShortKeyOrAFullRowIdReachTheRow) {
    rulesRow(10186, "Mode one", "Win three rounds");
    rulesRow(186, "Zero", "-");
    rulesRow(-29814, "Negative", "-");
    rulesRow(3010186, "Bets", "Stake #1 coins");
    struct Case {
        int id;
        int64_t row;
        const char* title;
    };
    // A short key k maps to k * 10000 + 186: 1 gives 10186, 301 gives 3010186 and -3 gives -30000
    // + 186 = -29814. Keys that already are row ids, such as 10186, come back unchanged. 5186 also
    // ends in 186 but lies below 10000, so it lands on row 186, the same row as key 0, and not on
    // 51860186.
    for (const Case c : {Case{1, 10186, "Mode one"}, Case{10186, 10186, "Mode one"}, Case{5186, 186, "Zero"},
                         Case{0, 186, "Zero"}, Case{-3, -29814, "Negative"}, Case{301, 3010186, "Bets"},
                         Case{3010186, 3010186, "Bets"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommonRulerTipsView::rowIdFor(c.id), c.row);
        CommonRulerTipsView* v = open(c.id);
        EXPECT_EQ(title(v), c.title);
        // Closed in each pass so that popups do not pile up on the scene.
        tresk::testsupport::closeAsPress(v);
    }
    CommonRulerTipsView* v = open(1);
    EXPECT_EQ(description(v), "Win three rounds");
}

TEST_F(RulesPopup, TheTextArgumentFillsTheRowOfTheKeyAsGiven) {
    rulesRow(3010186, "Bets", "Stake #1 coins");
    CommonRulerTipsView* v = open(301, "500");
    EXPECT_EQ(title(v), "Bets");
    EXPECT_EQ(description(v), "Stake 500 coins");
}

// Row ids past the int range have no row; an id computed narrow would have wrapped onto one.
TEST_F(RulesPopup, AHugeIdHasNoRow) {
    // The braces widen the first factor before multiplying; 300000 * 10000 is 3000000000, which
    // overflows a 32-bit int.
    const int64_t wide = int64_t{300000} * 10000 + 186;
    // Plants a decoy where a truncated id would land: 3000000186 - 4294967296 = -1294967110. If
    // the lookup narrowed the id, the title would read "Wrapped".
    rulesRow(static_cast<int>(static_cast<uint32_t>(wide)), "Wrapped", "Wrapped");
    EXPECT_EQ(CommonRulerTipsView::rowIdFor(300000), wide);
    EXPECT_EQ(CommonRulerTipsView::rowOf(wide), nullptr);
    CommonRulerTipsView* v = open(300000);
    EXPECT_EQ(title(v), "Rules") << "the layout's own text";
    // Runs initLayer again on the popup already open, this time with a text argument. It must cope
    // with the absent row too, leaving the description empty and logging the full 64-bit id.
    tresk::testsupport::asOpeningOf("CommonRulerTipsView", [&] { return v->initLayer(300000, std::string("x")); });
    EXPECT_EQ(description(v), "");
    EXPECT_TRUE(h.logs.contains("rules row 3000000186 is out of range"));

    // The last key whose row fits.
    rulesRow(2147480186, "Edge", "-");
    // 214748 * 10000 + 186 = 2147480186, just under the int limit of 2147483647. The next key
    // gives 2147490186, which is past it.
    CommonRulerTipsView* edge = open(214748);
    EXPECT_EQ(title(edge), "Edge");
    EXPECT_EQ(CommonRulerTipsView::rowOf(int64_t{214749} * 10000 + 186), nullptr);
}

TEST_F(RulesPopup, AMissingRowKeepsTheLayoutsTexts) {
    // Key 77 leads to row 770186, which this test does not register. The popup must still open,
    // and its setters must keep working.
    CommonRulerTipsView* v = open(77);
    EXPECT_EQ(title(v), "Rules");
    EXPECT_EQ(description(v), "");
    v->setTitle("Set later");
    v->setDes("By the caller");
    EXPECT_EQ(title(v), "Set later");
    EXPECT_EQ(description(v), "By the caller");
}

TEST_F(RulesPopup, OnlyAReleaseOnTheSpaceCloses) {
    rulesRow(10186, "Mode one", "Win three rounds");
    CommonRulerTipsView* v = open(1);
    tap(v->getRoot(), "Root/Wnd");  // the window covers the middle of the space
    EXPECT_TRUE(onScene(v));
    const engine::Vec2 corner(20, 20);  // the space, outside the window
    // A press alone must not close the popup, and neither must a release that ends outside the
    // space. Only the press and release at the same corner further down does.
    dispatcher().touchBegan(1, corner);
    EXPECT_TRUE(onScene(v));
    upOutside(v->getRoot(), "Root/Space");
    EXPECT_TRUE(onScene(v));
    dispatcher().touchBegan(1, corner);
    dispatcher().touchEnded(1, corner);
    EXPECT_FALSE(onScene(v));
}

TEST_F(RulesPopup, TheBackKeyClosesAShownPopupAndIsConsumed) {
    int below = 0;
    auto* behind = engine::EventListenerKeyboard::create();
    // Counts the key releases that get past the popup, which shows whether it consumed the key.
    behind->onKeyReleased = [&below](engine::KeyCode, engine::Event*) { ++below; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(behind, 1);

    // The window the popup opens in (a stand-in), hidden by a press as a covering one hides it.
    engine::Node* panel = tresk::testsupport::holderOnScene(scene, "CreateTeam");
    ASSERT_NE(panel, nullptr);
    CommonRulerTipsView* v = open(1, panel);
    // While the panel is hidden, the popup must ignore the key and let it through: it stays
    // attached and the count goes to 1. Once the panel is shown again, the same key removes the
    // popup and the count stays at 1.
    tresk::testsupport::asPressOf(panel, [&] { panel->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(v->getParent(), panel) << "hidden with its panel";
    EXPECT_EQ(below, 1);
    tresk::testsupport::asPressOf(panel, [&] { panel->setVisible(true); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(below, 1) << "consumed";
    // The listener's callback holds a reference to the local counter, so it has to go before the
    // test returns.
    engine::Director::getInstance().getEventDispatcher().removeEventListener(behind);
}

TEST_F(RulesPopup, ALayoutWithoutTitleOrTextStillOpensAndCloses) {
    rulesRow(10186, "Mode one", "Win three rounds");
    // Must come before open, since the layout is looked up through the search paths when the view
    // is built.
    engine::FileUtils::getInstance().setSearchPaths({std::string(TRESK_FIXTURES) + "/ui/bag_bare"});
    CommonRulerTipsView* v = open(1);
    ASSERT_NE(v->getRoot(), nullptr);
    // These calls have no expectation of their own; the test requires that they get through
    // without the title and description nodes, and that a tap on the space still closes the popup
    // afterwards.
    v->setTitle("x");
    v->setDes("y");
    tresk::testsupport::asOpeningOf("CommonRulerTipsView", [&] { return v->initLayer(1, std::string("z")); });
    tap(v->getRoot(), "Root/Space");
    EXPECT_FALSE(onScene(v));
}

}  // namespace rulespopuptest
