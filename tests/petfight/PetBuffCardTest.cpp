// The buff card window on the team screen's bench: the bag filled by server frames from the
// loopback server, the cards drawn from the model's buff list.

#include "data/item/ItemManager.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/petfight/PetTeamFixture.h"
#include "ui/features/petfight/CPetFightingBuffCard.h"

namespace petteam {
namespace {

class BuffCardTest : public PetTeamTest {
protected:
    BuffCardTest() {
        for (int id = 91006; id <= 91010; ++id) tresk::testsupport::addUiText(id, "kind " + std::to_string(id));
        tresk::testsupport::addUiText(92003, "T92003");
        for (int i = 0; i < CPetFightingModel::kBuffCount; ++i) {
            // Each name and description carries the card's index, so a text read from the window
            // tells which card it was drawn for.
            auto* r = row<config::item::BaseItemConfig>(buffItem(i));
            r->Name = "card " + std::to_string(i);
            r->Description = "about " + std::to_string(i);
        }
        Singleton<LogicEventSystem>::ms_Singleton->PVEBuffIndex.RegisterCallback(engine::doors::key(), 
            &heard, [this](const LogicEventArgs& a) {
                const auto* args = dynamic_cast<const IntArgs*>(&a);
                // An event whose argument is not an IntArgs is recorded as -100, which makes the
                // comparison of fired fail instead of passing unnoticed.
                fired.push_back(args != nullptr ? args->value : -100);
                return true;
            });
    }
    static int buffItem(int index) { return model().buffItemIds[static_cast<size_t>(index)]; }
    // Goes through a server frame rather than setting the bag directly. A count of 0 still sends
    // an entry for the item.
    void owns(int index, int count) {
        pto::backpack::SSynItem m;
        auto* info = m.add_info();
        info->set_itemid(static_cast<uint32_t>(buffItem(index)));
        info->set_itemnum(static_cast<uint32_t>(count));
        serverSends(m);
    }
    CPetFightingBuffCard* openCards() {
        hub = petfightkit::hubStandIn(scene, 100);
        auto* w = tresk::testsupport::openedWholeOnScene<CPetFightingBuffCard>(
            hub, CPetFightingBuffCard::kClassName, 0);
        EXPECT_NE(w, nullptr);
        return w;
    }
    bool cardsOpen() const { return hub->getChildByName(CPetFightingBuffCard::kClassName) != nullptr; }
    static engine::Node* rowOf(CPetFightingBuffCard* w, long r) {
        engine::ui::TableViewCell* cell = w->getTable()->cellAtIndex(r);
        EXPECT_NE(cell, nullptr) << r;
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // A touch at a point of a row's card button (0.5, 0.5 its middle), or `between` the
    // buttons of cards k and k + 1.
    static void tap(CPetFightingBuffCard* w, long r, int k, bool between = false) {
        // The ASSERTs here leave only this helper, and the test that called it runs on.
        engine::ui::TableViewCell* cell = w->getTable()->cellAtIndex(r);
        ASSERT_NE(cell, nullptr);
        engine::Node* button = cell->getChildByPath("Cell/Card_" + std::to_string(k) + "/Btn");
        ASSERT_NE(button, nullptr);
        engine::Vec2 at = button->convertToWorldSpace(
            engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        // Averages the world positions of two neighbouring button middles. Card k + 1 must exist
        // in the row, so k is 1 or 2 here.
        if (between) {
            engine::Node* next = cell->getChildByPath("Cell/Card_" + std::to_string(k + 1) + "/Btn");
            ASSERT_NE(next, nullptr);
            at = (at + next->convertToWorldSpace(engine::Vec2(next->getContentSize().width / 2,
                                                              next->getContentSize().height / 2))) *
                 0.5f;
        }
        engine::Touch touch;
        touch.setTouchInfo(1, at);
        // Hands the touch straight to the window's table callback, so the window itself has to
        // work out from the touch point which card was hit.
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->getTable(), cell, &touch); });
    }
    static std::string info(CPetFightingBuffCard* w, const std::string& path) {
        return textOf(node(w->getRoot(), "Root/Wnd/Info/" + path));
    }
    static std::string frameOfIcon(CPetFightingBuffCard* w) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(node(w->getRoot(), "Root/Wnd/Info/Card/Icon"));
        return image != nullptr ? image->getTextureFile() : "";
    }
    // Scans every card instead of stopping at the first marked one, so a mark left behind on an
    // earlier card shows up as an extra index.
    static std::vector<int> marked(CPetFightingBuffCard* w) {
        std::vector<int> out;
        for (long r = 0; r < CPetFightingBuffCard::kRows; ++r)
            for (int k = 1; k <= 3; ++k)
                if (nodes::shown(rowOf(w, r)->getChildByPath("Card_" + std::to_string(k) + "/Select")))
                    out.push_back(static_cast<int>(r) * 3 + k - 1);
        return out;
    }

    // Handles no events itself: its address identifies the registration, and the destructor must
    // pass the same one to remove it.
    struct Listener : ILogicEventHandler {
    } heard;
    std::vector<int> fired;
    petfightkit::Frames frames{model().buffIcons};
    // The callback captures this fixture while the event system is a singleton, so it has to be
    // removed before fired and heard are destroyed.
    ~BuffCardTest() override { Singleton<LogicEventSystem>::ms_Singleton->PVEBuffIndex.UnRegisterCallback(engine::doors::key(), &heard); }
};

TEST_F(BuffCardTest, FiveRowsOfThreeCardsWithTheFirstSelected) {
    // Index 4 is row 1, second card (1 * 3 + 2 - 1), which is where the 7 is looked for below.
    owns(4, 7);
    CPetFightingBuffCard* w = openCards();
    ASSERT_EQ(w->numberOfCellsInTableView(w->getTable()), 5);
    for (long r = 0; r < 5; ++r) {
        engine::Node* row = rowOf(w, r);
        EXPECT_TRUE(nodes::shown(row));
        EXPECT_EQ(textOf(row->getChildByName("Tag_1")), "kind " + std::to_string(91006 + r));
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(row->getChildByPath("Card_" + std::to_string(k) + "/Btn")->getTag(), r * 3 + k - 1);
    }
    EXPECT_EQ(textOf(rowOf(w, 1)->getChildByPath("Card_2/Num")), "7");
    EXPECT_EQ(textOf(rowOf(w, 1)->getChildByPath("Card_1/Num")), "0");
    EXPECT_EQ(marked(w), std::vector<int>{0});
    EXPECT_EQ(info(w, "Name_1"), "card 0");
    // The name label used follows the card's column: index 0 is in the first column and shows
    // Name_1, index 10 is in the second and shows Name_2.
    EXPECT_TRUE(nodes::shown(node(w->getRoot(), "Root/Wnd/Info/Name_1")));
    EXPECT_FALSE(nodes::shown(node(w->getRoot(), "Root/Wnd/Info/Name_2")));
    EXPECT_EQ(info(w, "Flip/Tips"), "about 0");
    EXPECT_FALSE(nodes::shown(node(w->getRoot(), "Root/Wnd/Info/Card/Select")));
}

TEST_F(BuffCardTest, ATapSelectsTheCardUnderItAndATapBetweenCardsNothing) {
    CPetFightingBuffCard* w = openCards();
    tap(w, 3, 2);
    EXPECT_EQ(w->getSelected(), 10);
    EXPECT_EQ(marked(w), std::vector<int>{10});
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(nodes::shown(node(w->getRoot(), "Root/Wnd/Info/Name_" + std::to_string(k))), k == 2) << k;
    EXPECT_EQ(info(w, "Name_2"), "card 10");
    EXPECT_EQ(info(w, "Flip/Tips"), "about 10");
    EXPECT_EQ(frameOfIcon(w), "buff_icon_32.png");

    // The gaps lie in rows 0 and 4, away from selected card 10, so picking either neighbour of a
    // gap would change the selection.
    tap(w, 0, 1, true);
    tap(w, 4, 2, true);
    EXPECT_EQ(w->getSelected(), 10);
    EXPECT_EQ(marked(w), std::vector<int>{10});
    EXPECT_EQ(info(w, "Name_2"), "card 10");
}

TEST_F(BuffCardTest, UsingAnOwnedCardTellsTheHubAndCloses) {
    owns(14, 1);
    CPetFightingBuffCard* w = openCards();
    tap(w, 4, 3);
    press(node(w->getRoot(), "Root/Wnd/Info/Btn_Use"));
    // The event carries the card's index, not its item id, and is fired exactly once.
    EXPECT_EQ(fired, std::vector<int>{14});
    EXPECT_FALSE(cardsOpen());
    // The bag count is still 1: using the card here only announces the choice and takes nothing
    // from the bag.
    EXPECT_EQ(ItemManager::s_pItemManager.getItemNum(buffItem(14)), 1);
}

TEST_F(BuffCardTest, ACardNotOwnedIsRefusedAndTheWindowStays) {
    // The first card is selected on opening, so pressing use without a tap tries card 0, whose
    // count is 0.
    owns(0, 0);
    CPetFightingBuffCard* w = openCards();
    press(node(w->getRoot(), "Root/Wnd/Info/Btn_Use"));
    EXPECT_EQ(tip(), "T92003");
    EXPECT_TRUE(cardsOpen());
    EXPECT_TRUE(fired.empty());
}

TEST_F(BuffCardTest, ClosingChoosesNothing) {
    // Card 0 is owned and selected on opening, so a close that wrongly used it would fire an event
    // rather than be refused.
    owns(0, 3);
    for (bool key : {false, true}) {
        CPetFightingBuffCard* w = openCards();
        if (key)
            h.key(engine::KeyCode::Back);
        else
            press(node(w->getRoot(), "Root/Wnd/Btn_Close"));
        EXPECT_FALSE(cardsOpen()) << key;
    }
    // Checked after both rounds, as fired gathers events from the button's close and the Back
    // key's alike.
    EXPECT_TRUE(fired.empty());
}

}  // namespace
}  // namespace petteam
