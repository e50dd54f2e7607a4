// The play editor panel inside the editor shell, over the open document's play model; and a
// session through the shell that edits both panels and finds the edits in the saved document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/LogicEventArgs.h"
#include "testkit/AppWays.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/workshop/EditorPanelsFixture.h"
#include "workshop/ui/ValueEditPanels.h"

namespace paneltest {
namespace {

using Play = PlayEditorUILayer;
using pto::mapeditor::DataInfo;
using pto::mapeditor::ParamData;

class PlayPanel : public EditorPanels {
protected:
    LogicPlayMgr::LevelData* level() { return playModel().curLevel(); }
    // The entry the model holds at an index of a play type, null when none.
    const DataInfo* entryAt(int type, int index) { return LogicPlayMgr::GetPlayData(level(), type, index); }
    int userCount(int type) { return playModel().GetMutablePlayConfigCount(level(), type); }
    // `n` user entries added to a play type through the model, then the tab shown again.
    void addUsers(Play* panel, int type, int n) {
        for (int i = 0; i < n; ++i) playModel().AddPlayData(level(), type);
        tresk::testsupport::asPressOf(panel, [&] { panel->onClickPage(panel->tabButton(Play::PlayTypeToTabIndex(type)), engine::ui::TouchEventType::Ended); });
    }
    static engine::Node* entryRow(Play* panel, long row) { return rowOf(panel->entryTable(), row); }
    static engine::ui::TableViewCell* paramCell(Play* panel, long row) { return panel->paramTable()->cellAtIndex(row); }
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
    static void fireText(const std::string& text) {
        StringArgs a;
        a.text = text;
        events()->TextValueEditComplete.FireEvent(a, true);
    }
    // Ticks or unticks the switch of a parameter row as a tap on it does.
    void tapRow(Play* panel, long row) { tapOn(nodes::child(paramCell(panel, row), "Cell")); }
    static std::vector<std::pair<int, int>> rowShape(Play* panel) {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : panel->rows()) out.push_back({r.depth, r.kind});
        return out;
    }
};

TEST_F(PlayPanel, WithoutUserEntriesTheAddRowLeadsAndNothingIsSelected) {
    Play* panel = playPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(shell_->IsPlayEditorUILayerActive());
    EXPECT_EQ(panel->currentPlayType(), 10360);
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->entryTable()), 4);
    EXPECT_EQ(panel->getDataObjectCellType(0), 2);
    EXPECT_EQ(textAt(entryRow(panel, 0), "Text"), "Add a team rule");
    EXPECT_EQ(textAt(entryRow(panel, 1), "Text"), "A 2.50");
    EXPECT_EQ(panel->selectedRow(), -1);
    EXPECT_TRUE(shownAt(panel->rootNode(), "Root/Empty"));
    EXPECT_FALSE(panel->paramTable()->isVisible());
    EXPECT_FALSE(panel->tabButton(0)->isBright());
    EXPECT_TRUE(panel->tabButton(1)->isBright());
}

// A logout lets the workshop's editors go while the editor scene runs out its frame: an entry
// added and a number answered after it find no editor, never the freed one.
TEST_F(PlayPanel, AfterALogoutTheEntriesFindNoEditor) {
    Play* panel = playPanel();
    ASSERT_NE(panel, nullptr);
    mgr().Deinit();
    ASSERT_EQ(WorkshopMgr::Instance().m_pPlayEditorMgr, nullptr);
    tapOn(entryRow(panel, 0));
    fireNumber(3.f);
    harness_.frames(2);
    // Nothing was added or selected: the rows as they were, no parameters shown.
    EXPECT_EQ(panel->selectedRow(), -1);
    EXPECT_EQ(textAt(entryRow(panel, 0), "Text"), "Add a team rule");
    EXPECT_EQ(textAt(entryRow(panel, 1), "Text"), "A 2.50");
    EXPECT_FALSE(panel->paramTable()->isVisible());
}

TEST_F(PlayPanel, UserEntriesComeFirstThenTheAddRowThenTheConstantOnes) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 2);
    struct Case {
        int row;
        int type;
        int index;
    };
    const Case cases[] = {{0, 1, 3}, {1, 1, 4}, {2, 2, -1}, {3, 0, 0}, {4, 0, 1}, {5, 0, 2}};
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->entryTable()), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(panel->getDataObjectCellType(c.row), c.type);
        EXPECT_EQ(panel->CellIndexToEditorDataIndex(c.row), c.index);
        engine::Node* row = entryRow(panel, c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getChildByName("Btn_Del") != nullptr, c.type == 1);
        EXPECT_EQ(row->getChildByName("Select") != nullptr, c.type != 2);
        if (c.index >= 0) {
            EXPECT_EQ(textAt(row, "Text"),
                      WorkshopMgr::Instance().m_pPlayEditorMgr->GetPlayConfigDesc(*entryAt(10360, c.index)));
        }
    }
    // Row 0 is an entry now: it is selected on the tab's opening.
    EXPECT_EQ(panel->selectedRow(), 0);
    EXPECT_TRUE(shownAt(entryRow(panel, 0), "Select"));
    EXPECT_FALSE(shownAt(panel->rootNode(), "Root/Empty"));
    EXPECT_EQ(textAt(panel->rootNode(), "Root/Info/Title"), "play " + std::to_string(kUser));
    EXPECT_EQ(panel->previewText()->getString(), textAt(entryRow(panel, 0), "Text"));
}

TEST_F(PlayPanel, TheTeamTypeTakesFiveUserEntries) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 4);
    // The add row follows the four entries.
    tapOn(entryRow(panel, 4));
    EXPECT_EQ(userCount(10360), 5);
    EXPECT_EQ(tipText(), "");
    // The add row has scrolled out of view: added as its tap adds.
    tresk::testsupport::asPressOf(panel, [&] { panel->AddDataObject(); });
    EXPECT_EQ(userCount(10360), 5);
    EXPECT_EQ(tipText(), "At most 5 rules");
    // The rank rules have no limit.
    addUsers(panel, 20360, 0);
    ASSERT_EQ(panel->effectivePlayType(), 20360);
    for (int i = 0; i < 6; ++i) tresk::testsupport::asPressOf(panel, [&] { panel->AddDataObject(); });
    EXPECT_EQ(userCount(20360), 6);
}

TEST_F(PlayPanel, DeletingTheSelectedRowEmptiesThePanelAndSelectsRowZeroAgain) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 3);
    panel->SelectDataObject(entryRow(panel, 1));
    ASSERT_EQ(panel->selectedRow(), 1);
    // Another row: the selection keeps its row.
    panel->DelDataObject(2);
    EXPECT_EQ(userCount(10360), 2);
    EXPECT_EQ(panel->selectedRow(), 1);
    EXPECT_TRUE(shownAt(entryRow(panel, 1), "Select"));
    EXPECT_FALSE(shownAt(entryRow(panel, 0), "Select"));
    // The selected one: empty, then row 0 selected by the reload.
    panel->DelDataObject(1);
    EXPECT_EQ(userCount(10360), 1);
    EXPECT_EQ(panel->selectedRow(), 0);
    EXPECT_TRUE(shownAt(entryRow(panel, 0), "Select"));
    // The last user entry: row 0 is the add row and the panel stays empty.
    panel->DelDataObject(0);
    EXPECT_EQ(userCount(10360), 0);
    EXPECT_EQ(panel->selectedRow(), -1);
    EXPECT_TRUE(shownAt(panel->rootNode(), "Root/Empty"));
}

TEST_F(PlayPanel, TheRankTabFollowsTheVictoryModeAtEachAccess) {
    Play* panel = playPanel();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickPage(panel->tabButton(1), engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(panel->currentPlayType(), 20360);
    // Fewer than two teams: the victory rules.
    EXPECT_EQ(panel->effectivePlayType(), 40360);
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->entryTable()), 2);
    playModel().AddPlayData(level(), 10360);
    playModel().AddPlayData(level(), 10360);
    EXPECT_EQ(panel->effectivePlayType(), 20360);
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->entryTable()), 2);
    tresk::testsupport::asPressOf(panel, [&] { panel->AddDataObject(); });
    EXPECT_EQ(userCount(20360), 1);
    EXPECT_EQ(textAt(entryRow(panel, 1), "Text"), "Add a rank rule");
    playModel().DelPlayData(level(), 10360, 4);
    EXPECT_EQ(panel->effectivePlayType(), 40360);
    EXPECT_EQ(panel->CellIndexToEditorDataIndex(1), 0);
}

TEST_F(PlayPanel, TouchesSelectAndDeleteByWhereTheyLand) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 2);
    // A user entry's text selects it.
    tapOn(nodes::child(entryRow(panel, 1), "Text"));
    EXPECT_EQ(panel->selectedRow(), 1);
    // A constant entry anywhere: its icon.
    tapOn(nodes::child(entryRow(panel, 4), "Icon"));
    EXPECT_EQ(panel->selectedRow(), 4);
    EXPECT_EQ(textAt(panel->rootNode(), "Root/Info/Title"), "play " + std::to_string(kConstB));
    // A user entry's delete button deletes it.
    tapOn(nodes::child(entryRow(panel, 0), "Btn_Del"));
    EXPECT_EQ(userCount(10360), 1);
    EXPECT_EQ(panel->selectedRow(), 4);
}

TEST_F(PlayPanel, ASwitchAddsAndRemovesItsSubParameterRows) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 1);
    ASSERT_EQ(panel->selectedRow(), 0);
    using Shape = std::vector<std::pair<int, int>>;
    EXPECT_EQ(rowShape(panel), (Shape{{1, 2}, {1, 2}}));
    tapRow(panel, 1);
    EXPECT_EQ(rowShape(panel), (Shape{{1, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 1}}));
    const ParamData* sw = LogicPlayMgr::GetParamDataByIndex(level(), 10360, 3, 1);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(sw->has_subdata());
    EXPECT_EQ(sw->subdata().paramlist_size(), 3);
    // The depth-2 rows draw from the arrow templates.
    EXPECT_NE(nodes::child(paramCell(panel, 2), "Cell/_Arrow"), nullptr);
    EXPECT_EQ(nodes::child(paramCell(panel, 1), "Cell/_Arrow"), nullptr);
    EXPECT_TRUE(nodes::childAs<engine::ui::CheckBox>(paramCell(panel, 1), "Cell/Check")->isSelected());
    EXPECT_EQ(textAt(paramCell(panel, 4), "Cell/Change/Value"), "Rule1");
    tapRow(panel, 1);
    EXPECT_EQ(rowShape(panel), (Shape{{1, 2}, {1, 2}}));
    EXPECT_FALSE(LogicPlayMgr::GetParamDataByIndex(level(), 10360, 3, 1)->has_subdata());
}

TEST_F(PlayPanel, NumbersOpenAtTheirStoredValueAndEditsReachTheirOwnParameter) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 1);
    ASSERT_EQ(LogicPlayMgr::GetParamDataByIndex(level(), 10360, 3, 0)->value(), 250);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(paramCell(panel, 0), engine::ui::TouchEventType::Ended); });
    auto* number = popupOf<NumberValueEditPanel>(panel);
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->readField(), 2.5f);
    tresk::testsupport::asPressOf(number, [&] { number->close(); });
    fireNumber(4.0f);
    EXPECT_EQ(LogicPlayMgr::GetParamDataByIndex(level(), 10360, 3, 0)->value(), 400);
    EXPECT_EQ(panel->previewText()->getString(),
              WorkshopMgr::Instance().m_pPlayEditorMgr->GetPlayConfigDesc(*entryAt(10360, 3)));
    EXPECT_EQ(panel->previewText()->getString().rfind("User 4.00 ", 0), 0u);

    // The sub-entry's rows edit the sub-entry and nothing of the entry's own list.
    tresk::testsupport::asPressOf(panel, [&] { panel->onCheckBoolVar(paramCell(panel, 1), engine::ui::CheckBox::EventType::Selected); });
    const DataInfo before = *entryAt(10360, 3);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(paramCell(panel, 2), engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(popupOf<NumberValueEditPanel>(panel), [&] { popupOf<NumberValueEditPanel>(panel)->close(); });
    fireNumber(7.5f);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickEnumVar(paramCell(panel, 3), engine::ui::TouchEventType::Ended); });
    auto* list = popupOf<EnumValueEditPanel>(panel);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selected(), std::list<int>{0});
    tresk::testsupport::asPressOf(list, [&] { list->close(); });
    fireChoice(2);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickTextVar(paramCell(panel, 4), engine::ui::TouchEventType::Ended); });
    auto* text = popupOf<TextValueEditPanel>(panel);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->field()->getString(), "Rule1");
    tresk::testsupport::asPressOf(text, [&] { text->close(); });
    fireText("Go");
    const DataInfo& after = *entryAt(10360, 3);
    EXPECT_EQ(after.paramlist(0).value(), before.paramlist(0).value());
    const DataInfo& sub = after.paramlist(1).subdata();
    EXPECT_EQ(sub.paramlist(0).value(), 750);
    EXPECT_EQ(sub.paramlist(1).value(), 2);
    EXPECT_EQ(sub.paramlist(2).strvalue(), "Go");
    EXPECT_EQ(textAt(paramCell(panel, 2), "Cell/Change/Value"), "7.50");
    EXPECT_EQ(textAt(paramCell(panel, 3), "Cell/Change/Value"), "three");
    EXPECT_EQ(panel->editedRow(), 4);

    // A result while another tab shows changes nothing.
    tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabSettings); });
    fireText("Away");
    EXPECT_EQ(entryAt(10360, 3)->paramlist(1).subdata().paramlist(2).strvalue(), "Go");
}

TEST_F(PlayPanel, RowsLookTheirParameterUpAfterTheEntryMovesOrResets) {
    Play* panel = playPanel();
    addUsers(panel, 10360, 2);
    panel->SelectDataObject(entryRow(panel, 0));
    tresk::testsupport::asPressOf(panel, [&] { panel->onCheckBoolVar(paramCell(panel, 1), engine::ui::CheckBox::EventType::Selected); });
    ASSERT_EQ(panel->rows().size(), 5u);
    ASSERT_NE(panel->GetParamData(4), nullptr);
    // The model drops the selected entry behind the panel's back: its rows find nothing or
    // the entry that took its place, never freed memory.
    playModel().DelPlayData(level(), 10360, 3);
    events()->PlayValueChange.FireEvent(LogicEventArgs(), true);
    for (long row = 0; row < 5; ++row) {
        panel->tableCellAtIndex(panel->paramTable(), row);
        tresk::testsupport::asPressOf(panel, [&] { panel->onClickNumberVar(paramCell(panel, row), engine::ui::TouchEventType::Ended); });
        if (auto* popup = popupOf<NumberValueEditPanel>(panel)) tresk::testsupport::asPressOf(popup, [&] { popup->close(); });
    }
    EXPECT_EQ(panel->GetParamData(2), nullptr);
    fireNumber(3.0f);

    // A reset turns the switch off: the rows follow the defaults.
    addUsers(panel, 10360, 1);
    panel->SelectDataObject(entryRow(panel, 0));
    tresk::testsupport::asPressOf(panel, [&] { panel->onCheckBoolVar(paramCell(panel, 1), engine::ui::CheckBox::EventType::Selected); });
    ASSERT_EQ(panel->rows().size(), 5u);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickReset(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(panel->rows().size(), 2u);
    EXPECT_EQ(panel->GetParamData(2), nullptr);
    EXPECT_FALSE(entryAt(10360, 3)->paramlist(1).has_subdata());
}

TEST_F(PlayPanel, ASessionEditsACampAndARuleAndTheSavedDocumentHoldsBoth) {
    // Through the shell's tabs, as the player goes.
    Play* play = playPanel();
    tapOn(entryRow(play, 0));  // the add row
    ASSERT_EQ(userCount(10360), 1);
    tresk::testsupport::asPressOf(play, [&] { play->onClickNumberVar(paramCell(play, 0), engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(popupOf<NumberValueEditPanel>(play), [&] { popupOf<NumberValueEditPanel>(play)->close(); });
    fireNumber(12.0f);

    DataEditorUILayer* data = dataPanel();
    tresk::testsupport::asPressOf(data, [&] { data->onClickPage(data->tabButton(1), engine::ui::TouchEventType::Ended); });
    tapOn(nodes::child(rowOf(data->objectTable(), 0), "Cell_2/Item/Icon"));
    ASSERT_EQ(data->campIndex(), 1);
    tresk::testsupport::asPressOf(data, [&] { data->onClickNumberVar(rowOf(data->infoTable(), 0), engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(popupOf<NumberValueEditPanel>(data), [&] { popupOf<NumberValueEditPanel>(data)->close(); });
    fireNumber(55.0f);
    // Switching tabs saves the document.
    tapOn(shell_->tabButton(Shell::kTabMapEditor));
    ASSERT_EQ(shell_->currentTab(), Shell::kTabMapEditor);

    auto saved = readRecord<pto::mapeditor::WorkshopData>(mgr().GetCurMapLocalFileName());
    ASSERT_NE(saved, nullptr);
    bool camp = false;
    for (const auto& level : saved->dataeditordata().datalist())
        for (const auto& v : level.datalist())
            if (v.key() == "A_F_Hp" && v.arrayvalue_size() == 5)
                camp = v.arrayvalue(1) == 5500 && v.arrayvalue(0) == 1000;
    EXPECT_TRUE(camp);
    bool rule = false;
    for (const auto& level : saved->playeditordata().datalist())
        for (const auto& c : level.classificationlist())
            if (c.id() == 10360 && c.datalist_size() == 4)
                rule = c.datalist(3).id() == static_cast<uint64_t>(kUser) && c.datalist(3).paramlist(0).value() == 1200;
    EXPECT_TRUE(rule);
}

}  // namespace
}  // namespace paneltest
