// The editor's module window over the real editors and their module folders: modules written
// by the window's export pages, listed, selected, imported and deleted; files that are not a
// module of their kind; names that would leave the folder; the combine gesture's road.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "engine/WindowPart.h"
#include "testkit/AppWays.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/workshop/EditorTables.h"
#include "tests/workshop/MapEditorFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/screens/ModHUD.h"

namespace mapeditortest {
namespace {

using Screens = ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>;

// Drives one real ModHUD under a real scene. Exports, imports and some cancels close the window
// and a new opening replaces it, so the helpers look it up afresh on each call instead of storing
// it.
class ModHUDTest : public MapEditorTest {
protected:
    // The base SetUp comes first because the workshop folder is read from WorkshopMgr right after
    // it. The links are installed and the scene run only once both editors are in place.
    void SetUp() override {
        MapEditorTest::SetUp();
        // The map editor's module folder is under the fixture's workshop folder; the play and
        // data editors get theirs there too.
        const std::string ws = WorkshopMgr::Instance().m_strWorkshopDir;
        // Each editor gets its folder, module files and level 0 through a local pointer. Ownership
        // then moves to WorkshopMgr and the locals are null, so later code has to reach the
        // editors through the manager.
        auto play = std::make_unique<PlayEditorMgr>();
        play->Init(ws);
        editortables::useModuleFiles(*play);
        play->ChangeLevel(0);
        auto data = std::make_unique<DataEditorMgr>();
        data->Init(ws);
        editortables::useModuleFiles(*data);
        data->ChangeLevel(0);
        WorkshopMgr::Instance().m_pPlayEditorMgr = std::move(play);
        WorkshopMgr::Instance().m_pDataEditorMgr = std::move(data);
        app::installLinks();
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
    }
    // Undoes SetUp from the end: the director is reset while the links and both editors still
    // exist, then the links go, then the editors, and the base fixture last.
    void TearDown() override {
        engine::Director::getInstance().reset();
        app::uninstallLinks();
        WorkshopMgr::Instance().m_pPlayEditorMgr.reset();
        WorkshopMgr::Instance().m_pDataEditorMgr.reset();
        MapEditorTest::TearDown();
    }

    // Null both when no child has the name and when the child with that name is of another type,
    // which is how the tests read "closed". The pointer is not owning, so it must not be used
    // after a step that closes the window.
    ModHUD* window() const { return dynamic_cast<ModHUD*>(scene_->getChildByName(ModHUD::kChildName)); }
    // The editor's module button.
    ModHUD* openList() {
        tresk::testsupport::asPressOf(std::string("MapEditorUILayer"), [&] { Screens::get().openModuleList(scene_); });
        return window();
    }
    // The map's combine gesture over (2, 3)-(5, 5).
    void combine() {
        tresk::testsupport::asPressOf(std::string("MapEditorLayer"), [&] { Screens::get().openCombineModule(scene_, 2, 3, 5, 5); });
    }
    // Needs an open window, as do the helpers built on it; a test that may have closed the window
    // reopens it first.
    engine::Node* at(const std::string& path) const { return nodes::child(window()->rootNode, path); }
    // Kind k's button of the module list page.
    void listButton(int kind, int button) {
        // Kinds count from 0 and cells from 1: kind 2 with button 1 looks up
        // "Root/Page/Page_1/Cell_3/Btn_1". Button 1 is import and any other number goes to the
        // export handler, so the list page must be the one in use.
        ModHUD* w = window();
        engine::Node* b = at("Root/Page/Page_1/Cell_" + std::to_string(kind + 1) + "/Btn_" + std::to_string(button));
        ASSERT_NE(b, nullptr);
        // The button node is the handler's only argument, so it is also what tells the window
        // which kind was pressed.
        tresk::testsupport::asPressOf(w, [&] {
            if (button == 1) w->onClickImportBtn_ModHUD(b);
            else w->onClickExportBtn_ModHUD(b);
        });
    }
    // The export page filled and confirmed.
    void exportAs(const std::string& name, const std::string& desc) {
        // Both fields are filled before the confirm. An accepted name closes the window, so
        // window() may be null on return; a refused one leaves it open for another try.
        tresk::testsupport::asPressOf(window()->nameField, [&] { window()->nameField->setString(name); });
        tresk::testsupport::asPressOf(window()->introduceField, [&] { window()->introduceField->setString(desc); });
        tresk::testsupport::asPressOf(window(), [&] { window()->onClickExportBtn_ConfirmHUD(nullptr); });
    }
    // A touch at the middle of row i's touch area (or just off it).
    void touchRow(long i, bool inside = true) {
        // The assertions here end only this helper, not the calling test, so a row without a cell
        // is reported and the test goes on without the touch.
        ModHUD* w = window();
        engine::ui::TableViewCell* cell = w->modTableView->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        engine::Node* back = nodes::child(cell, "Cell/Back");
        ASSERT_NE(back, nullptr);
        const engine::Size s = back->getContentSize();
        engine::Touch touch;
        // The point is taken in the touch area's own space and then converted to world space. With
        // an area of 100 by 40 the inside touch lands at (50, 20) and the outside one at (105,
        // 20), five units past the right edge.
        touch.setTouchInfo(1, back->convertToWorldSpace(inside ? engine::Vec2(s.width / 2, s.height / 2)
                                                               : engine::Vec2(s.width + 5, s.height / 2)));
        // The handler is called directly with the same cell in both cases, so only the touch
        // position can make the difference between a hit and a miss.
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->modTableView, cell, &touch); });
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> out;
        ModHUD* w = window();
        for (long i = 0; i < w->numberOfCellsInTableView(w->modTableView); ++i) {
            engine::ui::TableViewCell* cell = w->modTableView->cellAtIndex(i);
            // A row without a cell still adds an entry, so the result keeps one name per row and a
            // comparison shows which row failed.
            out.push_back(cell != nullptr ? nodes::getText(nodes::child(cell, "Cell/Name")) : "<no cell>");
        }
        return out;
    }
    std::string introduce() const { return window()->introduceText->getString(); }
    // Takes a path of several parts as well, such as "DataMod/good", since it is simply joined to
    // the workshop folder.
    fs::path folderOf(const char* sub) const { return root_ / "ws" / sub; }
    bool pageShown(int page) const { return nodes::shown(at("Root/Page/Page_" + std::to_string(page))); }

    tresk::testsupport::ScreenTestHarness harness_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(ModHUDTest, PlayAndDataModulesGoOutThroughTheExportPageAndBackThroughTheImportPage) {
    struct Kind {
        int kind;
        const char* folder;
    };
    // Play goes first and data second, each with a newly opened window. That is why the
    // introduction can be expected empty before the first touch of each pass.
    for (const Kind k : {Kind{ModHUD::MOD_TYPE_PLAY, "PlayMod"}, Kind{ModHUD::MOD_TYPE_DATA, "DataMod"}}) {
        SCOPED_TRACE(k.folder);
        ASSERT_NE(openList(), nullptr);
        EXPECT_TRUE(pageShown(1));
        listButton(k.kind, 2);
        EXPECT_TRUE(pageShown(3));
        EXPECT_FALSE(pageShown(1));
        exportAs("first", "the first module");
        EXPECT_EQ(window(), nullptr) << "an export closes the window";
        openList();
        listButton(k.kind, 2);
        exportAs("second", "the second module");
        EXPECT_TRUE(fs::exists(folderOf(k.folder) / "first"));
        EXPECT_TRUE(fs::exists(folderOf(k.folder) / "second"));

        openList();
        listButton(k.kind, 1);
        EXPECT_TRUE(pageShown(2));
        // Sorted before comparing, so the test does not depend on the order in which the folder is
        // listed.
        std::vector<std::string> names = rowNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(nodes::getText(nodes::child(window()->modTableView->cellAtIndex(0), "Cell/Num")), "0");
        // A reference into the window's own list, valid only while this window lives; it is not
        // used after the import below closes the window.
        const auto& listed = k.kind == ModHUD::MOD_TYPE_PLAY ? window()->playModNames : window()->dataModNames;
        // With two modules this is 0 or 1, so 1 - firstRow is the other row: if "second" is listed
        // first, firstRow is 1 and the later touch goes to row 0.
        const long firstRow = static_cast<long>(std::find(listed.begin(), listed.end(), "first") - listed.begin());
        touchRow(firstRow, false);  // beside the row's touch area: nothing
        EXPECT_EQ(introduce(), "");
        touchRow(firstRow);
        EXPECT_EQ(introduce(), "the first module");
        touchRow(1 - firstRow);  // the first selection is released for the second
        EXPECT_EQ(introduce(), "the second module");
        // Back and another kind listed: the introduction stays; the selection is kept.
        tresk::testsupport::asPressOf(window(), [&] { window()->onClickCancelBtn_ImportHUD(nullptr); });
        EXPECT_TRUE(pageShown(1));
        // On the first pass nothing has been exported to the other kind's folder yet; on the
        // second it holds two modules. The introduction has to survive both.
        listButton(k.kind == ModHUD::MOD_TYPE_PLAY ? ModHUD::MOD_TYPE_DATA : ModHUD::MOD_TYPE_PLAY, 1);
        EXPECT_EQ(introduce(), "the second module");
        tresk::testsupport::asPressOf(window(), [&] { window()->onClickCancelBtn_ImportHUD(nullptr); });
        listButton(k.kind, 1);
        // No row is touched after coming back to this kind, so the import can only work from the
        // selection made before the page was left.
        tresk::testsupport::asPressOf(window(), [&] { window()->onClickImportBtn_ImportHUD(nullptr); });
        EXPECT_EQ(window(), nullptr);
    }
    // The play rules and data values imported are the second modules'.
    const LogicPlayMgr::LevelData* rules = WorkshopMgr::Instance().m_pPlayEditorMgr->GetPlayMgr()->curLevel();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->playData, nullptr);
    EXPECT_EQ(rules->playData->desc(), "the second module");
}

TEST_F(ModHUDTest, FilesThatAreNotAModuleOfTheirKindAreNotSelected) {
    fs::create_directories(folderOf("DataMod"));
    pto::mapeditor::PlayEditorLevelData play;
    play.set_name("play");
    play.set_desc("a play module");
    // A well-formed file written the same way as the good one, but holding the play message in the
    // data folder: only its kind is wrong.
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(folderOf("DataMod/other-kind").c_str(), &play));
    pto::mapeditor::DataEditorLevelData data;
    data.set_name("good");
    data.set_desc("a data module");
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(folderOf("DataMod/good").c_str(), &data));
    std::string framed;
    {
        std::ifstream in(folderOf("DataMod/good"), std::ios::binary);
        framed.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, closed at the end of the statement, so the half file is on disk
    // before the window reads the folder. The same holds for the two files after it.
    std::ofstream(folderOf("DataMod/truncated"), std::ios::binary) << framed.substr(0, framed.size() / 2);
    // The length is given because the literal ends in a zero byte; built from the pointer alone
    // the string would stop after four bytes.
    std::ofstream(folderOf("DataMod/wrong-id"), std::ios::binary) << std::string("\x7f\xff\xff\x01\x00", 5);
    std::ofstream(folderOf("DataMod/empty"), std::ios::binary);

    openList();
    listButton(ModHUD::MOD_TYPE_DATA, 1);
    const std::vector<std::string> names = window()->dataModNames;
    // Listing goes by the files present, not by their content: all five get a row, and the bad
    // ones are turned away only when touched.
    ASSERT_EQ(names.size(), 5u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        touchRow(static_cast<long>(i));
        if (names[i] == "good") {
            EXPECT_EQ(introduce(), "a data module");
            ASSERT_NE(window()->selectedDataMod, nullptr);
        } else {
            // The rows come in folder order, so a bad file may follow "good"; its touch must then
            // clear the earlier selection too. The introduction may keep the good module's text,
            // hence the looser check on it.
            EXPECT_EQ(window()->selectedDataMod, nullptr);
            EXPECT_NE(introduce(), "a play module");
        }
    }
}

TEST_F(ModHUDTest, AnEmptyFolderListsNothingAndItsButtonsOnlyClose) {
    openList();
    listButton(ModHUD::MOD_TYPE_PLAY, 1);
    EXPECT_EQ(window()->numberOfCellsInTableView(window()->modTableView), 0);
    // With nothing selected, delete leaves the window open, while import further down closes it
    // even without a selection.
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickDeleteBtn_ImportHUD(nullptr); });
    EXPECT_NE(window(), nullptr);
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickCancelBtn_ImportHUD(nullptr); });
    EXPECT_TRUE(pageShown(1));
    // A combined entity import with no row selected leaves the map as it is.
    mgr().SetMapUnitData(level(), 2, 2, kGrassA, false);
    listButton(ModHUD::MOD_TYPE_COMBINED_ENTITY, 1);
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickImportBtn_ImportHUD(nullptr); });
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(idAt(3, 2, 2), kGrassA);
}

TEST_F(ModHUDTest, DeleteRemovesOnlyAListedFileOfTheModulesOwnName) {
    fs::create_directories(folderOf("PlayMod"));
    // The file name and the name inside the module are set separately, so a test file can disagree
    // with itself. The description repeats the file name.
    auto put = [&](const std::string& file, const std::string& name) {
        pto::mapeditor::PlayEditorLevelData m;
        m.set_name(name);
        m.set_desc(file);
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile(folderOf(("PlayMod/" + file).c_str()).c_str(), &m));
    };
    put("renamed", "other-name");
    // Joined to the module folder, this name leads to "x" in the workshop folder, where a file is
    // placed below to show whether a delete ever reaches it.
    put("escape", "../x");
    put("kept", "kept");
    put("gone", "gone");
    std::ofstream(root_ / "ws" / "x") << "outside the folder";
    std::ofstream(root_ / "ws" / "other-name") << "beside the folder";

    openList();
    listButton(ModHUD::MOD_TYPE_PLAY, 1);
    // Searches the current list on each call because a delete shifts the rows. A name that is not
    // listed gives the list's size, one past the last row.
    auto rowOf = [&](const std::string& file) {
        const auto& names = window()->playModNames;
        return static_cast<long>(std::find(names.begin(), names.end(), file) - names.begin());
    };
    for (const char* file : {"renamed", "escape"}) {
        SCOPED_TRACE(file);
        touchRow(rowOf(file));
        // Both odd modules can be selected, so it is the delete itself that refuses them, and the
        // list keeps its four rows.
        ASSERT_NE(window()->selectedPlayMod, nullptr);
        tresk::testsupport::asPressOf(window(), [&] { window()->onClickDeleteBtn_ImportHUD(nullptr); });
        EXPECT_TRUE(fs::exists(folderOf("PlayMod") / file));
        EXPECT_EQ(window()->playModNames.size(), 4u);
    }
    EXPECT_TRUE(fs::exists(root_ / "ws" / "x"));
    EXPECT_TRUE(fs::exists(root_ / "ws" / "other-name"));
    touchRow(rowOf("gone"));
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickDeleteBtn_ImportHUD(nullptr); });
    EXPECT_FALSE(fs::exists(folderOf("PlayMod") / "gone"));
    // The selection must go with the file, or a second press would act on a module that no longer
    // exists.
    EXPECT_EQ(window()->selectedPlayMod, nullptr);
    EXPECT_EQ(window()->playModNames.size(), 3u);
    EXPECT_EQ(window()->numberOfCellsInTableView(window()->modTableView), 3);
    EXPECT_TRUE(fs::exists(folderOf("PlayMod") / "kept"));
}

TEST_F(ModHUDTest, TheCombineGesturesRoadWritesImportsAndDeletesACombinedEntity) {
    // Both cells lie inside the gesture's area (2, 3)-(5, 5), which is why the exported entity
    // holds two objects.
    mgr().SetMapUnitData(level(), 4, 5, kGrassA, false);
    mgr().SetMapUnitData(level(), 2, 3, kTower, false);
    // Cancel closes the window: the gesture's export page has no list to go back to.
    combine();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(pageShown(3));
    EXPECT_EQ(window()->modType, ModHUD::MOD_TYPE_COMBINED_ENTITY);
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickCancelBtn_ConfirmHUD(nullptr); });
    EXPECT_EQ(window(), nullptr);

    // Names that are no plain file name keep the page open and add nothing.
    combine();
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
        SCOPED_TRACE(bad);
        exportAs(bad, "refused");
        // Asserted rather than expected because the next name is typed into this same window.
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(mgr().m_vecCombinedEntity.empty());
    }
    exportAs("house", "a tower and grass");
    EXPECT_EQ(window(), nullptr);
    ASSERT_EQ(mgr().m_vecCombinedEntity.size(), 1u);
    EXPECT_EQ(mgr().m_vecCombinedEntity[0]->specifiedobjectlist_size(), 2);

    // The module list page's export writes the entities held; the window stays on the page.
    openList();
    // Unlike play and data, this kind has no name left to ask for here, so the press writes the
    // files at once and page 3 is not shown.
    listButton(ModHUD::MOD_TYPE_COMBINED_ENTITY, 2);
    EXPECT_TRUE(pageShown(1));
    EXPECT_TRUE(fs::exists(folderOf("CombinedEntity") / "house"));
    listButton(ModHUD::MOD_TYPE_COMBINED_ENTITY, 1);
    ASSERT_EQ(rowNames(), std::vector<std::string>{"house"});
    touchRow(0);
    EXPECT_EQ(introduce(), "a tower and grass");
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickImportBtn_ImportHUD(nullptr); });
    // The map was emptied and the entity stamped with its corner at (0, 0).
    EXPECT_EQ(idAt(3, 4, 5), 0);
    // The export's lowest corner (2, 3) became (0, 0): the tower moved there, and the grass from
    // (4, 5) to (4 - 2, 5 - 3) = (2, 2).
    EXPECT_EQ(idAt(7, 0, 0), kTower);
    EXPECT_EQ(idAt(3, 2, 2), kGrassA);

    openList();
    listButton(ModHUD::MOD_TYPE_COMBINED_ENTITY, 1);
    touchRow(0);
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickDeleteBtn_ImportHUD(nullptr); });
    EXPECT_FALSE(fs::exists(folderOf("CombinedEntity") / "house"));
    // Deleting a combined entity takes it out of the map editor's held list as well as off the
    // disk; otherwise the next export from the list page would write it again.
    EXPECT_TRUE(mgr().m_vecCombinedEntity.empty());
}

TEST_F(ModHUDTest, AnEntityBeyondTheMapImportsOnlyItsCellsOnTheMap) {
    fs::create_directories(folderOf("CombinedEntity"));
    pto::mapeditor::MapEditor_CombinedEntity m;
    m.set_name("wide");
    // One object on the map and one far beyond it; the second must be skipped without stopping the
    // import of the first.
    for (uint32_t x : {1u, 100000u}) {
        auto* o = m.add_specifiedobjectlist();
        o->set_unitposx(x);
        o->set_unitposy(1);
        *o->add_entitylist() = info(kTower);
    }
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(folderOf("CombinedEntity/wide").c_str(), &m));
    openList();
    listButton(ModHUD::MOD_TYPE_COMBINED_ENTITY, 1);
    touchRow(0);
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickImportBtn_ImportHUD(nullptr); });
    // The tower lands at (1, 1) as stored, not at (0, 0): the import uses the file's positions
    // unchanged, so the shift to the corner belongs to the export.
    EXPECT_EQ(idAt(7, 1, 1), kTower);
}

TEST_F(ModHUDTest, TheBackKeyClosesAndAWindowReplacesTheOlderOne) {
    ModHUD* first = openList();
    ASSERT_NE(first, nullptr);
    // The second opening takes the first window out of the scene. This reference keeps it alive,
    // so its parent can still be read and its address cannot be reused by the new window.
    engine::RefPtr<ModHUD> keep(first);
    ModHUD* second = openList();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    // Another child under the name is no module window and stays.
    engine::Node* other = engine::Node::create();
    engine::Node* holder = engine::ScenePartNode::create();  // a root of the scene
    scene_->addChild(holder);
    holder->addChild(other, 0, ModHUD::kChildName);
    // Opens under the holder, where the name is already taken by a plain node. The scene's own
    // window is untouched, since window() looks only at the scene's direct children.
    ModHUD* added = tresk::testsupport::asOpeningOf("ModHUD", [&] { return ModHUD::Open(holder); });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(other->getParent(), holder);
    // Closed before the back key is tried, so the scene's own window is the one left to answer it.
    tresk::testsupport::closeAsPress(added);

    // The introduction of the last module stays when another kind is listed.
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickImportBtn_ModHUD(nullptr); });  // no kind: nothing
    EXPECT_TRUE(pageShown(1));
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace mapeditortest
