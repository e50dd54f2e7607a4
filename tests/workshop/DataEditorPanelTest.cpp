// The data editor panel inside the editor shell, over the open document's data model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/LogicEventArgs.h"
#include "testkit/AppWays.h"
#include "events/LogicEventSystem.h"
#include "engine/WindowRecord.h"
#include "tests/workshop/EditorPanelsFixture.h"
#include "ui/neighbours/WindowOpening.h"
#include "workshop/ui/ValueEditPanels.h"

namespace paneltest {
namespace {

using Data = DataEditorUILayer;

class DataPanel : public EditorPanels {
protected:
    // The object icon in slot 1..4 of a row of the object list.
    static engine::Node* iconAt(Data* panel, long row, int slot) {
        return nodes::child(rowOf(panel->objectTable(), row), "Cell_" + std::to_string(slot) + "/Item/Icon");
    }
    // The popup a row opened, answered as its OK would: closed, then its result broadcast.
    static void answerNumber(Data* panel, long row, float v) {
        tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(rowOf(panel->infoTable(), row), engine::ui::TouchEventType::Ended); });
        if (auto* popup = popupOf<NumberValueEditPanel>(panel)) tresk::testsupport::asPressOf(popup, [&] { popup->close(); });
        fireNumber(v);
    }
    static void answerChoice(Data* panel, long row, int index) {
        tresk::testsupport::asPressOf(panel, [&] { panel->onClickEnumVar(rowOf(panel->infoTable(), row), engine::ui::TouchEventType::Ended); });
        if (auto* popup = popupOf<EnumValueEditPanel>(panel)) tresk::testsupport::asPressOf(popup, [&] { popup->close(); });
        fireChoice(index);
    }
    static void fireNumber(float v) {
        FloatArgs a;
        a.value = v;
        events()->NumberValueEditComplete.FireEvent(a, true);
    }
    static void fireChoice(int index) {
        IntArrayArgs a;
        a.values = {index};
        events()->EnumValueEditComplete.FireEvent(a, true);
    }
    DataEditorMgr::LevelData* level() { return dataModel().curLevel(); }
    void openTab(Data* panel, int tab) { panel->onClickPage(panel->tabButton(tab), engine::ui::TouchEventType::Ended); }
    // Selects the object at a place of the current tab's list through a tap on its icon.
    void tapObject(Data* panel, long row, int slot) { tapOn(iconAt(panel, row, slot)); }
};

TEST_F(DataPanel, OpensOnTabTwoWithItsFirstObjectShown) {
    Data* panel = dataPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), shell_);
    EXPECT_TRUE(shell_->IsDataEditorUILayerActive());
    EXPECT_EQ(panel->currentTab(), 2);
    EXPECT_EQ(panel->selectedId(), kFirst);
    EXPECT_EQ(panel->campIndex(), -1);
    EXPECT_FALSE(shownAt(panel->rootNode(), "Root/Empty"));
    EXPECT_TRUE(panel->infoTable()->isVisible());
    EXPECT_EQ(textAt(panel->rootNode(), "Root/Info/Title"), "object " + std::to_string(kFirst));
    EXPECT_FALSE(panel->tabButton(2)->isBright());
    EXPECT_TRUE(panel->tabButton(3)->isBright());
    // Speed, mode, fog and the note: the note has no filler and draws an empty row.
    ASSERT_EQ(panel->rows().size(), 4u);
    EXPECT_EQ(panel->rows()[1].kind, 1);
    EXPECT_EQ(panel->rows()[3].kind, 1);
    EXPECT_EQ(panel->rows()[0].kind, 2);
    engine::Node* speed = rowOf(panel->infoTable(), 0);
    EXPECT_EQ(textAt(speed, "Change/Value"), "2.50");
    EXPECT_EQ(colourAt(speed, "Tag"), Shell::NORMAL_COLOR);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 1), "Change/Value"), "fast");
    engine::Node* fog = rowOf(panel->infoTable(), 2);
    EXPECT_FALSE(shownAt(fog, "Change"));
    EXPECT_TRUE(shownAt(fog, "Check"));
    engine::Node* note = rowOf(panel->infoTable(), 3);
    EXPECT_FALSE(shownAt(note, "Change"));
    EXPECT_FALSE(shownAt(note, "Check"));
    EXPECT_EQ(textAt(note, "Tag"), "");
    EXPECT_EQ(harness_.logs.count("has no row of its kind"), 1);
    // A tap on the note opens nothing.
    tapOn(note);
    EXPECT_EQ(panel->getChildByName(ValueEditPanelBase::kChildName), nullptr);
}

TEST_F(DataPanel, ObjectListsFillFourToARow) {
    Data* panel = dataPanel();
    struct Case {
        int tab;
        long rows;
        int lastRowSlots;
        bool empty;  // the empty state stays: nothing to select
    };
    const Case cases[] = {
        {3, 2, 1, false},  // five objects
        {1, 2, 2, false},  // the five camps and the all-camps object
        {2, 1, 2, false},
        {4, 0, 0, true},   // only a parameter the data editor hides
        {6, 0, 0, true},   // nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        openTab(panel, c.tab);
        EXPECT_EQ(panel->currentTab(), c.tab);
        EXPECT_EQ(panel->numberOfCellsInTableView(panel->objectTable()), c.rows);
        EXPECT_EQ(shownAt(panel->rootNode(), "Root/Empty"), c.empty);
        EXPECT_EQ(panel->infoTable()->isVisible(), !c.empty);
        EXPECT_EQ(panel->selectedId() == 0, c.empty);
        if (c.rows == 0) continue;
        engine::Node* last = rowOf(panel->objectTable(), c.rows - 1);
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_EQ(shownAt(last, "Cell_" + std::to_string(slot)), slot <= c.lastRowSlots) << slot;
    }
    // Another table than the panel's two gets nothing.
    auto* other = engine::ui::TableView::create(panel, engine::Size(10, 10));
    EXPECT_EQ(panel->numberOfCellsInTableView(other), 0);
    EXPECT_EQ(panel->tableCellSizeForIndex(other, 0).height, 0.f);
}

TEST_F(DataPanel, ATapOnAnIconSelectsItsObject) {
    Data* panel = dataPanel();
    tapObject(panel, 0, 2);
    EXPECT_EQ(panel->selectedId(), kSecond);
    EXPECT_TRUE(shownAt(rowOf(panel->objectTable(), 0), "Cell_2/Select"));
    EXPECT_FALSE(shownAt(rowOf(panel->objectTable(), 0), "Cell_1/Select"));
    EXPECT_EQ(panel->rows().size(), 1u);
}

TEST_F(DataPanel, CampObjectsShowAndEditTheirOwnElement) {
    Data* panel = dataPanel();
    openTab(panel, 1);
    // The third camp sits in row 0, slot 3.
    tapObject(panel, 0, 3);
    ASSERT_EQ(panel->selectedId(), DataEditorMgr::CAMP_DATA_EDITOR_CONFIG_ID[2]);
    EXPECT_EQ(panel->campIndex(), 2);
    dataModel().SetDataValueOfArray(level(), "A_F_Hp", 2, 42.0f, true);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "42");
    EXPECT_EQ(colourAt(rowOf(panel->infoTable(), 0), "Change/Value"), Shell::CHANGE_COLOR);
    // Edits reach that element alone: a number, a choice, a switch.
    answerNumber(panel, 0, 7.0f);
    answerChoice(panel, 1, 2);
    tapOn(rowOf(panel->infoTable(), 2));
    const auto& hp = dataModel().GetDataValue_FloatArray(level(), "A_F_Hp");
    const auto& side = dataModel().GetDataValue_IntArray(level(), "A_E_Side");
    const auto& alive = dataModel().GetDataValue_BoolArray(level(), "A_B_Alive");
    EXPECT_EQ(hp, (std::vector<float>{10, 10, 7, 10, 10}));
    EXPECT_EQ(side, (std::vector<int32_t>{0, 0, 2, 0, 0}));
    EXPECT_EQ(alive, (std::vector<bool>{true, true, false, true, true}));

    // The all-camps object (row 1, slot 2) shows element 0 and writes all five.
    tapObject(panel, 1, 2);
    ASSERT_EQ(panel->selectedId(), kAllCamps);
    EXPECT_EQ(panel->campIndex(), Data::kAllCamps);
    dataModel().SetDataValueOfArray(level(), "A_F_Hp", 0, 3.0f, true);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "3");
    answerNumber(panel, 0, 9.0f);
    tapOn(rowOf(panel->infoTable(), 2));
    EXPECT_EQ(dataModel().GetDataValue_FloatArray(level(), "A_F_Hp"), std::vector<float>(5, 9.0f));
    // Element 0 was on: the tap turns every camp off.
    EXPECT_EQ(dataModel().GetDataValue_BoolArray(level(), "A_B_Alive"), std::vector<bool>(5, false));
}

TEST_F(DataPanel, ASwitchRowTogglesWithoutAPopup) {
    Data* panel = dataPanel();
    engine::Node* fog = rowOf(panel->infoTable(), 2);
    tapOn(fog);
    EXPECT_TRUE(dataModel().GetDataValue_Bool(level(), "V_B_Fog"));
    EXPECT_EQ(panel->getChildByName(ValueEditPanelBase::kChildName), nullptr);
    EXPECT_EQ(panel->editedKey(), "V_B_Fog");
    fog = rowOf(panel->infoTable(), 2);
    EXPECT_TRUE(nodes::childAs<engine::ui::CheckBox>(fog, "Check")->isSelected());
    EXPECT_EQ(colourAt(fog, "Tag"), Shell::CHANGE_COLOR);
    tapOn(fog);
    EXPECT_FALSE(dataModel().GetDataValue_Bool(level(), "V_B_Fog"));
}

// A logout lets the workshop's editors go while the editor scene runs out its frame: a row's
// switch tapped and a number answered after it find no editor, never the freed one.
TEST_F(DataPanel, AfterALogoutTheRowsFindNoEditor) {
    Data* panel = dataPanel();
    engine::Node* fog = rowOf(panel->infoTable(), 2);
    ASSERT_NE(fog, nullptr);
    mgr().Deinit();
    ASSERT_EQ(WorkshopMgr::Instance().m_pDataEditorMgr, nullptr);
    tapOn(fog);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(rowOf(panel->infoTable(), 0), engine::ui::TouchEventType::Ended); });
    answerNumber(panel, 0, 3.f);
    harness_.frames(2);
    // Nothing was edited: no popup, no edited key, the switch as it was, the rows unchanged.
    EXPECT_EQ(panel->getChildByName(ValueEditPanelBase::kChildName), nullptr);
    EXPECT_EQ(panel->editedKey(), "");
    fog = rowOf(panel->infoTable(), 2);
    ASSERT_NE(fog, nullptr);
    EXPECT_FALSE(nodes::childAs<engine::ui::CheckBox>(fog, "Check")->isSelected());
    EXPECT_EQ(colourAt(fog, "Tag"), Shell::NORMAL_COLOR);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "2.50");
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->objectTable()), 0) << "no object of the freed editor";
}

// A value popup opens on its parameter's record and the value it starts from, so a copy made
// from its opening's record starts where it did, even after the value changed under it.
TEST_F(DataPanel, AValuePopupsCopyOpensOnTheSameRecordAndStartingValue) {
    Data* panel = dataPanel();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(rowOf(panel->infoTable(), 0), engine::ui::TouchEventType::Ended); });
    auto* number = popupOf<NumberValueEditPanel>(panel);
    ASSERT_NE(number, nullptr);
    const engine::WindowRecord* record = number->windowRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->className, "NumberValueEditPanel");
    ASSERT_EQ(record->arguments.size(), 3u);
    EXPECT_EQ(record->arguments[2].text(), std::to_string(2.5));
    dataModel().SetDataValue(level(), "V_F_Speed", 4.0f, false);
    engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
        "NumberValueEditPanel", [&] { return ui::neighbours::WindowClasses::again(*record, panel); }));
    auto* again = dynamic_cast<NumberValueEditPanel*>(copy.get());
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->readField(), number->readField());
    tresk::testsupport::asPressOf(number, [&] { number->close(); });

    tresk::testsupport::asPressOf(panel, [&] { panel->onClickEnumVar(rowOf(panel->infoTable(), 1), engine::ui::TouchEventType::Ended); });
    auto* list = popupOf<EnumValueEditPanel>(panel);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->windowRecord(), nullptr);
    engine::RefPtr<engine::Node> listCopy(tresk::testsupport::asOpeningOf(
        "EnumValueEditPanel", [&] { return ui::neighbours::WindowClasses::again(*list->windowRecord(), panel); }));
    auto* listAgain = dynamic_cast<EnumValueEditPanel*>(listCopy.get());
    ASSERT_NE(listAgain, nullptr);
    EXPECT_EQ(listAgain->selected(), list->selected());
    tresk::testsupport::asPressOf(list, [&] { list->close(); });
}

TEST_F(DataPanel, AMissingKeyShowsEmptyInTheChangeColourAndNeverThrows) {
    Data* panel = dataPanel();
    dataModel().DeleteDataValue(level(), "V_F_Speed");
    dataModel().DeleteDataValue(level(), "V_E_Mode");
    dataModel().DeleteDataValue(level(), "V_B_Fog");
    // Any change event redraws the rows, whose getters now throw inside the fill.
    events()->DataEditorValueChange.FireEvent(LogicEventArgs(), true);
    engine::Node* speed = rowOf(panel->infoTable(), 0);
    EXPECT_EQ(textAt(speed, "Change/Value"), "");
    EXPECT_EQ(colourAt(speed, "Change/Value"), Shell::CHANGE_COLOR);
    EXPECT_EQ(colourAt(speed, "Tag"), Shell::CHANGE_COLOR);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 1), "Change/Value"), "");
    EXPECT_EQ(colourAt(rowOf(panel->infoTable(), 2), "Tag"), Shell::CHANGE_COLOR);

    // The number popup starts at the minimum, the choice popup without a selection.
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(speed, engine::ui::TouchEventType::Ended); });
    auto* number = popupOf<NumberValueEditPanel>(panel);
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->readField(), 0.5f);
    tresk::testsupport::asPressOf(number, [&] { number->close(); });
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickEnumVar(rowOf(panel->infoTable(), 1), engine::ui::TouchEventType::Ended); });
    auto* list = popupOf<EnumValueEditPanel>(panel);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->selected().empty());
    tresk::testsupport::asPressOf(list, [&] { list->close(); });

    // A result for another key redraws the rows that still throw.
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickEnumVar(rowOf(panel->infoTable(), 1), engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(popupOf<EnumValueEditPanel>(panel), [&] { popupOf<EnumValueEditPanel>(panel)->close(); });
    fireChoice(0);
    EXPECT_EQ(dataModel().GetDataValue_Int(level(), "V_E_Mode"), 0);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "");
    // A camp element the model lacks reads as missing too.
    openTab(panel, 1);
    dataModel().DeleteDataValue(level(), "A_F_Hp");
    events()->DataEditorValueChange.FireEvent(LogicEventArgs(), true);
    answerNumber(panel, 0, 5.0f);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "");
}

TEST_F(DataPanel, AChangeKeepsTheScrollColoursTheRowAndCountsTheTab) {
    Data* panel = dataPanel();
    openTab(panel, 5);
    ASSERT_EQ(panel->selectedId(), kLong);
    engine::ui::TableView* info = panel->infoTable();
    ASSERT_GT(info->getContainerSize().height, info->getViewSize().height);
    // Scrolled to the bottom, away from the top the table opens at.
    const engine::Vec2 scrolled(0, 0);
    info->setContentOffset(scrolled);
    EXPECT_EQ(panel->tabPoint(5)->isVisible(), false);
    // The last row is on screen after the scroll.
    answerNumber(panel, 7, 4.0f);
    EXPECT_EQ(info->getContentOffset().y, scrolled.y);
    EXPECT_EQ(colourAt(rowOf(info, 7), "Change/Value"), Shell::CHANGE_COLOR);
    EXPECT_EQ(colourAt(rowOf(info, 6), "Change/Value"), Shell::NORMAL_COLOR);
    EXPECT_TRUE(panel->tabPoint(5)->isVisible());
    EXPECT_EQ(panel->tabNum(5)->getString(), "1");
    EXPECT_TRUE(shownAt(rowOf(panel->objectTable(), 0), "Cell_1/ChgTag"));

    // Two changed objects on tab 3.
    openTab(panel, 3);
    tapObject(panel, 0, 1);
    answerNumber(panel, 0, 6.0f);
    // The five objects share the speed key: all five differ now.
    EXPECT_EQ(panel->tabNum(3)->getString(), "5");
    // Only the open tab follows at once; the others wait for the next full update.
    EXPECT_FALSE(panel->tabPoint(2)->isVisible());
    panel->UpdateAllTabChangedFlag();
    EXPECT_EQ(panel->tabNum(2)->getString(), "2");
    EXPECT_TRUE(panel->tabPoint(2)->isVisible());
}

TEST_F(DataPanel, AResultWhileAnotherTabShowsIsIgnored) {
    Data* panel = dataPanel();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(rowOf(panel->infoTable(), 0), engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabSettings); });
    fireNumber(8.0f);
    EXPECT_FLOAT_EQ(dataModel().GetDataValue_Float(level(), "V_F_Speed"), 2.5f);
    tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabDataEditor); });
    fireNumber(8.0f);
    EXPECT_FLOAT_EQ(dataModel().GetDataValue_Float(level(), "V_F_Speed"), 8.0f);
}

TEST_F(DataPanel, ResetRestoresTheObjectsDefaults) {
    Data* panel = dataPanel();
    dataModel().SetDataValue(level(), "V_F_Speed", 9.0f, true);
    dataModel().SetDataValue(level(), "V_B_Fog", true, true);
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "9.00");
    tapOn(nodes::child(panel->rootNode(), "Root/Info/Btn_Reset"));
    EXPECT_FLOAT_EQ(dataModel().GetDataValue_Float(level(), "V_F_Speed"), 2.5f);
    EXPECT_FALSE(dataModel().GetDataValue_Bool(level(), "V_B_Fog"));
    EXPECT_EQ(textAt(rowOf(panel->infoTable(), 0), "Change/Value"), "2.50");
    EXPECT_FALSE(panel->tabPoint(2)->isVisible());
}

TEST_F(DataPanel, CloseHidesThePanelUntilTheShellShowsItAgain) {
    Data* panel = dataPanel();
    tapOn(nodes::child(panel->rootNode(), "Root/Btn_Close"));
    EXPECT_FALSE(panel->isVisible());
    tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabMapEditor); });
    tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabDataEditor); });
    EXPECT_EQ(dataPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
}

}  // namespace
}  // namespace paneltest
