/*
 * Checks ElasticListView, which keeps tab buttons and their fold-out contents as entries of one
 * engine list. The fixture puts a real ListView inside a window on the scene and hands it to the
 * view; tests add tabs, click them and read the order back from the entries' names. Tabs have
 * capital names and contents small ones, so {"A", "a", "B"} reads as A open and B closed. The
 * view's own insertion count is checked beside the list, because the two can differ once tabs have
 * been clicked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ui/ElasticListView.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::Widget;

class ElasticListViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* scene = startCommonScene();
        list = engine::ui::ListView::create();
        list->setContentSize(engine::Size(400.f, 700.f));
        // Inside the window that holds the list (a stand-in).
        engine::Node* window = tresk::testsupport::holderOnScene(scene, "ListWindow");
        ASSERT_NE(window, nullptr);
        window->addChild(list);
        view.m_listView = list;
    }
    // The view lets go of its items while the list and its buttons still stand; the scene goes
    // down after that.
    void TearDown() override {
        view.clear();
        UiTest::TearDown();
    }
    // Gives the button the two children, "Open" and "Close", whose visibility openMark and
    // closeMark read. Automatic sizing is switched off first so that the size set next is kept.
    Button* tab(const std::string& name) {
        auto* b = Button::create();
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(engine::Size(400.f, 40.f));
        b->setName(name);
        auto* open = engine::Node::create();
        open->setName("Open");
        b->addChild(open);
        auto* close = engine::Node::create();
        close->setName("Close");
        b->addChild(close);
        return b;
    }
    Layout* content(const std::string& name) {
        auto* l = Layout::create();
        l->setContentSize(engine::Size(400.f, 100.f));
        l->setName(name);
        return l;
    }
    // The list's entries by name, in order.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (Widget* w : list->getItems()) out.push_back(w->getName());
        return out;
    }
    // The forced update comes first so that the list has placed its entries before the tap goes to
    // the button.
    void click(Button* b) {
        view.forceUpdate();
        tapNode(b);
    }
    static bool openMark(Button* b) { return b->getChildByName("Open")->isVisible(); }
    static bool closeMark(Button* b) { return b->getChildByName("Close")->isVisible(); }

    engine::ui::ListView* list = nullptr;
    ElasticListView view;
};

TEST_F(ElasticListViewTest, OpeningOneTabClosesTheOther) {
    Button* a = tab("A");
    Button* b = tab("B");
    view.addItem(a, content("a"), true);
    view.addItem(b, content("b"), false);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "a", "B"}));
    // Three entries went in: A, its open content a, and B. The folded b is held by its item but is
    // not in the list, so it does not count.
    EXPECT_EQ(view.m_insertCount, 3);
    EXPECT_TRUE(openMark(a));
    EXPECT_FALSE(closeMark(a));
    EXPECT_FALSE(openMark(b));
    EXPECT_TRUE(closeMark(b));

    click(b);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "b"}));
    EXPECT_FALSE(view.m_items[0]->m_expanded);
    EXPECT_TRUE(view.m_items[1]->m_expanded);
    EXPECT_TRUE(closeMark(a));
    EXPECT_TRUE(openMark(b));

    click(b);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(view.m_items[1]->m_expanded);

    // A content taken out by a click comes back on the next, alive through the item's reference.
    click(a);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "a", "B"}));
    click(a);
    click(a);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "a", "B"}));
    // The very same node must come back, not a rebuilt one.
    EXPECT_EQ(list->getItem(1), view.m_items[0]->m_content);
}

TEST_F(ElasticListViewTest, AddItemInsertsAtItsOwnCount) {
    Button* a = tab("A");
    view.addItem(a, content("a"), false);
    click(a);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "a"}));
    // Clicks do not move the insertion point: the next tab goes in at 1, before "a".
    view.addItem(tab("B"), content("b"), true);
    // The count was 1, for A added folded; B and b make it 3. The list holds four entries, as the
    // "a" put in by a click was never counted.
    EXPECT_EQ(view.m_insertCount, 3);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "b", "a"}));

    view.flodAllTabs();
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));
    for (const auto& item : view.m_items) EXPECT_FALSE(item->m_expanded);

    view.setVisible(false);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(a->isVisible());
    // Content b was folded away and is not in the list, so the view has to hide it through its
    // item.
    EXPECT_FALSE(view.m_items[1]->m_content->isVisible());
}

TEST_F(ElasticListViewTest, ClearedItemsLeaveTheListAndItsButtonsHarmless) {
    Button* a = tab("A");
    view.addItem(a, content("a"), false);
    view.addItem(tab("B"), content("b"), false);
    view.clear();
    EXPECT_EQ(view.m_insertCount, 0);
    EXPECT_TRUE(view.m_items.empty());
    // clear forgets the items and zeroes the count but leaves the entries in the list;
    // removeAllItem below empties the list as well.
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));
    click(a);  // the button no longer reaches the destroyed item
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));

    view.addItem(tab("C"), content("c"), true);
    // With the count back at 0, the new tab and its content go in front of the entries left
    // behind.
    EXPECT_EQ(entries(), (std::vector<std::string>{"C", "c", "A", "B"}));
    view.removeAllItem();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_TRUE(view.m_items.empty());
    EXPECT_EQ(view.m_insertCount, 0);
}

TEST_F(ElasticListViewTest, NoListViewNoClicks) {
    Button* a = tab("A");
    view.addItem(a, content("a"), false);
    view.m_listView = nullptr;
    view.m_items[0]->onClickTab(a);
    // Without a list the click must leave the state as it was, or item and list would disagree
    // later.
    EXPECT_FALSE(view.m_items[0]->m_expanded);
    view.flodAllTabs();
    // Put back so that TearDown clears the view with its list in place.
    view.m_listView = list;
}

}  // namespace
