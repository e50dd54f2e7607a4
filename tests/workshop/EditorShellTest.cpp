// The editor shell's row fillers, stick step and tabs, and the map settings panel inside a
// shell, over the workshop manager with a current map and its open document.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "testkit/AppWays.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/workshop/MapEditorTables.h"
#include "tests/workshop/WorkshopFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopConfigHUD.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

namespace {

namespace cfg = config::mapeditor;
namespace fs = std::filesystem;
using engine::ui::TouchEventType;
using workshoptables::addRow;
using Shell = WorkshopEditorUILayer;

constexpr int kVersionEnum = 100000382;  // the module version type's list, eight entries

// A parameter cell as the panels' row template has it, under "Cell" or bare.
engine::Node* cell(bool wrapped = true) {
    engine::Node* row = engine::Node::create();
    auto* change = engine::ui::Button::create();
    change->addChild(engine::ui::Text::create(), 0, "Value");
    change->addChild(engine::ui::ImageView::create(), 0, "Icon");
    row->addChild(change, 0, "Change");
    row->addChild(engine::ui::CheckBox::create(), 0, "Check");
    row->addChild(engine::ui::Text::create(), 0, "Tag");
    // The number, choice, switch and sub-data fillers are tested on the wrapped form and the text
    // filler on the bare one, so a change to either layout must keep the names "Change", "Check"
    // and "Tag" below it.
    if (!wrapped) return row;
    engine::Node* c = engine::Node::create();
    c->addChild(row, 0, "Cell");
    return c;
}
// Works on wrapped cells only, because it puts "Cell/" before the path. The text cases look their
// nodes up directly.
engine::Node* part(engine::Node* c, const std::string& path) { return c->getChildByPath("Cell/" + path); }
engine::Color4B colourOf(engine::Node* n) { return static_cast<engine::ui::Text*>(n)->getTextColor(); }

pto::mapeditor::ParamData param(int id, int value, const std::string& text = "") {
    pto::mapeditor::ParamData p;
    p.set_id(static_cast<uint64_t>(id));
    p.set_value(value);
    // An empty text leaves the field unset rather than set to an empty string, so number, choice
    // and switch parameters carry no text at all.
    if (!text.empty()) p.set_strvalue(text);
    return p;
}

// A settings row as the layout has it: its button, value text and image.
engine::Node* settingsRow(int type) {
    engine::Node* row = engine::Node::create();
    auto* button = engine::ui::Button::create();
    // The tag carries the row's type. UpdateEnumBtn and UpdateTextBtn are handed just the row and
    // the new value, so this is where they can learn which record applies.
    button->setTag(type);
    row->addChild(button, 0, "Btn_Hot");
    row->addChild(engine::ui::Text::create(), 0, "Value");
    row->addChild(engine::ui::ImageView::create(), 0, "Icon");
    return row;
}

// The map view and the map editor panel as the shell sees them.
struct StickView : WorkshopEditorMapView {
    // Keeps each call in order instead of the last value, so a direction sent twice shows up as an
    // extra entry.
    std::vector<int> directions;
    void setScrollDirection(int degrees) override { directions.push_back(degrees); }
};
// Stands in for the maker of the map editor panel. It has to be installed before a shell is
// opened, because the shell asks for its panel while opening; the tests read the result straight
// after openShell.
struct Parts : workshop::EditorPartsCalls {
    WorkshopEditorPanel* makeMapEditorPanel(ui::neighbours::OpenedIn<MapEditorUILayer>) override {
        made = ui::neighbours::openWindow<WorkshopEditorPanel>(
            nullptr, [] { return engine::createObject<WorkshopEditorPanel>(); });
        return made;
    }
    // Null until a shell has asked for its panel, which lets a test tell "never asked" from
    // "made".
    WorkshopEditorPanel* made = nullptr;
};

// The map-size dialog's maker.
struct SizeDialogs : ui::neighbours::WorkshopScreensCalls {
    engine::Node* makeCreateCustomMap(int width, int height, bool fromEditor) override {
        // The flag is stored as 1 or 0 so that a whole call compares as one list: width 12, height
        // 10 from the editor becomes {12, 10, 1}.
        asked.push_back({width, height, fromEditor ? 1 : 0});
        // The node is returned without a name. The settings panel gives it kResizeName, which the
        // resize test later counts.
        return engine::Node::create();
    }
    std::vector<std::vector<int>> asked;
};

// Gives each test the parameter tables, a running scene and an initialised manager, but no shell.
// A test installs its fakes first and then calls openShell, with or without an open document.
class EditorShell : public workshoptest::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        mapeditortables::registerTables();
        // Labels are "v0" to "v7", so a drawn label shows directly which index was used.
        auto* versions = addRow<cfg::EnumTypeParamConfig>(kVersionEnum);
        for (int i = 0; i < 8; ++i) {
            auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
            c->Label = "v" + std::to_string(i);
            versions->Choices.push_back(std::move(c));
        }
        // Neither the first nor the last entry, so a fallback to the default ("v5") can't be
        // mistaken for a fallback to index 0 or for clamping to the end.
        versions->DefaultIndex = 5;
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
        init();
        // The last direction sent is static and outlives a shell. Without this reset, a direction
        // left by one test could make the next test's first update look like a repeat or a change.
        Shell::s_iStickDirection = Shell::kStickIdle;
    }
    // The tests install pointers to their own local fakes. Both are cleared here so that no later
    // test calls an object that is gone.
    void TearDown() override {
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
        workshop::EditorParts::install(nullptr);
        WorkshopTest::TearDown();
    }
    // A shell on the scene; with `document`, over a new current map with its document open.
    Shell* openShell(bool document = true, WorkshopEditorMapView* view = nullptr) {
        // The map info comes first and the game data, which opens the document, second. Passing
        // false skips both, but a map info the test has set up itself stays in use, as in the
        // cover tip test.
        if (document) {
            EXPECT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
            EXPECT_TRUE(mgr().InitGameData());
        }
        // The map view is the shell's neighbour in the scene, as the editor scene places it.
        if (view != nullptr) scene_->addChild(view, 0);
        Shell* shell =
            tresk::testsupport::openedOnScene<Shell>(scene_, "", 1, [] { return Shell::create(); });
        EXPECT_NE(shell, nullptr);
        return shell;
    }
    // The settings panel is reached through its tab, as a user would reach it, so the returned
    // pointer is read after the switch and not before.
    static WorkshopConfigHUD* settings(Shell* shell) {
        tresk::testsupport::asPressOf(shell, [&] { shell->SelectTab(Shell::kTabSettings); });
        return shell->settingsPanel();
    }
    // Returns void because the fatal assertion needs it. A failure leaves this helper but not the
    // calling test, so callers check for the popup themselves.
    static void press(WorkshopConfigHUD* hud, int type) {
        auto* button = hud->row(type) != nullptr ? hud->row(type)->getChildByName("Btn_Hot") : nullptr;
        ASSERT_NE(button, nullptr);
        // Types 2, 3 and 4 are the name, the description and the detailed description, which open
        // a text popup. The other types pressed here open a list.
        if (type == 2 || type == 3 || type == 4)
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickTextBtn(button, TouchEventType::Ended); });
        else
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickEnumBtn(button, TouchEventType::Ended); });
    }
    // The row must be bound: a type whose row is null would be dereferenced here.
    static std::string valueOf(WorkshopConfigHUD* hud, int type) {
        return nodes::getText(hud->row(type)->getChildByName("Value"));
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(EditorShell, TheRowFillersDrawEachKindWithItsColours) {
    auto* number = addRow<cfg::ValueTypeParamConfig>(20000381);
    number->Name = "Speed";
    // Parameter values are whole hundredths. With this default, 350 reads "3.50" and counts as
    // unchanged, while 400 reads "4.00" and counts as changed.
    number->Default = 3.5f;
    number->IsDecimal = true;
    number->DisplayScale = 1.f;
    auto* choice = addRow<cfg::EnumTypeParamConfig>(20000382);
    choice->Name = "Side";
    for (const char* label : {"left", "right"}) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Label = label;
        choice->Choices.push_back(std::move(c));
    }
    addRow<cfg::BoolTypeParamConfig>(20000383)->Name = "Fog";
    auto* team = addRow<cfg::TextTypeParamConfig>(20000384);
    team->Name = "Team name";
    team->DefaultText = "Team";
    // The default text becomes "Team" plus the index, so index 1 expects "Team1". The title record
    // below leaves this off and its default ignores the index.
    team->AppendIndex = true;
    auto* title = addRow<cfg::TextTypeParamConfig>(20010384);
    title->Name = "Title";
    title->DefaultText = "Hello";
    addRow<cfg::PlayEditorConfig>(20000361)->Name = "Rule";

    const engine::Color4B N = Shell::NORMAL_COLOR;
    const engine::Color4B C = Shell::CHANGE_COLOR;
    // Presence of the sub-data ticks the box, not the value, which stays 0 in both sub-data cases.
    // The colour stays normal even when ticked, unlike a switch that is on.
    pto::mapeditor::ParamData withSub = param(20000361, 0);
    withSub.mutable_subdata()->set_id(1);
    struct Case {
        const char* what;
        void (*fill)(const pto::mapeditor::ParamData&, engine::Node*);
        pto::mapeditor::ParamData p;
        const char* value;  // null: a check box instead
        bool checked;
        engine::Color4B colour;
    };
    // Index 7 lies outside the two labels: the filler draws an empty text in the changed colour
    // and does not fall back to the default label, as the settings panel's list rows do.
    const Case cases[] = {
        {"number at its default", &Shell::initNumberVar, param(20000381, 350), "3.50", false, N},
        {"number changed", &Shell::initNumberVar, param(20000381, 400), "4.00", false, C},
        {"choice at its default", &Shell::initEnumVar, param(20000382, 0), "left", false, N},
        {"choice changed", &Shell::initEnumVar, param(20000382, 1), "right", false, C},
        {"choice outside its list", &Shell::initEnumVar, param(20000382, 7), "", false, C},
        {"switch off", &Shell::initBoolVar, param(20000383, 0), nullptr, false, N},
        {"switch on", &Shell::initBoolVar, param(20000383, 1), nullptr, true, C},
        {"sub-data absent", &Shell::initSubDataVar, param(20000361, 0), nullptr, false, N},
        {"sub-data present", &Shell::initSubDataVar, withSub, nullptr, true, N},
    };
    // Each case gets a fresh cell, since a filler hides one of the two controls and a reused cell
    // would carry that over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* n = cell();
        c.fill(c.p, n);
        EXPECT_FALSE(nodes::getText(part(n, "Tag")).empty());
        // Exactly one control may stay visible: the button for a number or a choice, the check box
        // for a switch or sub-data.
        EXPECT_EQ(part(n, "Change")->isVisible(), c.value != nullptr);
        EXPECT_EQ(part(n, "Check")->isVisible(), c.value == nullptr);
        if (c.value != nullptr) {
            EXPECT_EQ(nodes::getText(part(n, "Change/Value")), c.value);
            EXPECT_FALSE(part(n, "Change/Icon")->isVisible());
            EXPECT_EQ(colourOf(part(n, "Change/Value")), c.colour);
        } else {
            EXPECT_EQ(static_cast<engine::ui::CheckBox*>(part(n, "Check"))->isSelected(), c.checked);
        }
        EXPECT_EQ(colourOf(part(n, "Tag")), c.colour);
    }

    // The play editor's selected row 0 (index 1) names its team "Team1" by default.
    struct TextCase {
        int id;
        const char* text;
        int maxLength;
        // An index of -1 is appended as an unsigned 32-bit number, so the default to match is
        // "Team4294967295".
        int index;
        const char* shown;
        engine::Color4B colour;
    };
    // Plain "Team" at index 1 counts as changed because the default there is "Team1". "Hello
    // there" with a limit of 5 keeps its first five characters and gains six dots; the colour is
    // judged on the full text, not on the cut one.
    for (const TextCase& c : {TextCase{20000384, "Team1", 20, 1, "Team1", N}, TextCase{20000384, "Team", 20, 1, "Team", C},
                              TextCase{20000384, "Team4294967295", 20, -1, "Team4294967295", N},
                              TextCase{20010384, "Hello", 20, 1, "Hello", N},
                              TextCase{20010384, "Hello there", 5, -1, "Hello......", C}}) {
        SCOPED_TRACE(c.text);
        engine::Node* n = cell(false);
        Shell::initTextVar(param(c.id, 0, c.text), n, c.maxLength, c.index);
        EXPECT_EQ(nodes::getText(n->getChildByPath("Change/Value")), c.shown);
        EXPECT_EQ(colourOf(n->getChildByName("Tag")), c.colour);
    }

    // Without a record nothing is drawn.
    engine::Node* n = cell();
    Shell::initNumberVar(param(99990381, 5), n);
    Shell::initEnumVar(param(99990382, 5), n);
    // This id has a record, so the call tests the missing node alone.
    Shell::initNumberVar(param(20000381, 5), nullptr);
    EXPECT_TRUE(nodes::getText(part(n, "Tag")).empty());
    // Fresh nodes are visible, so both controls still showing proves that the fillers returned
    // before touching the cell.
    EXPECT_TRUE(part(n, "Change")->isVisible());
    EXPECT_TRUE(part(n, "Check")->isVisible());
}

TEST_F(EditorShell, TheStickReachesTheMapViewOncePerNewDirection) {
    struct Case {
        bool idle;
        float angle;
        int code;
    };
    // Angles are radians and one turn has 90 codes: 0 gives 89 and half a turn gives 44, which is
    // 45 lower. A negative angle wraps, so -0.5 gives 83, and idle gives -1 whatever the angle.
    for (const Case& c : {Case{false, 0.f, 89}, Case{false, 3.1415927f, 44}, Case{false, -0.5f, 83},
                          Case{false, 1.f, 14}, Case{false, 6.2f, 88}, Case{true, 1.f, -1}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(Shell::StickDirectionCode(c.idle, c.angle), c.code);
    }

    Parts parts;
    // Must come before openShell, or the shell would not get its panel from this fake.
    workshop::EditorParts::swap(&parts);
    // Opened as the editor scene opens its map view on entering.
    engine::RefPtr<StickView> view(tresk::testsupport::asSceneEntry([] {
        return ui::neighbours::openWindow<StickView>(nullptr,
                                                     [] { return engine::createObject<StickView>(); });
    }));
    Shell* shell = openShell(false, view.get());
    ASSERT_NE(parts.made, nullptr);
    EXPECT_EQ(shell->mapEditorPanel(), parts.made);
    EXPECT_EQ(parts.made->m_pOwner, shell);
    EXPECT_TRUE(shell->IsMapEditorUILayerActive());
    EXPECT_FALSE(shell->IsPlayEditorUILayerActive());
    shell->UpdateStick();  // idle, as the memory starts
    EXPECT_TRUE(view->directions.empty());
    // The shell reads the stick from these two panel fields, so setting them stands for moving it.
    parts.made->m_bStickIdle = false;
    parts.made->m_fStickAngle = -0.5f;
    shell->UpdateStick();
    // A frame with the same angle must add nothing; a second 332 in the list would mean that the
    // memory of the last direction is not kept.
    shell->update(1.f / 30);
    parts.made->m_bStickIdle = true;
    shell->UpdateStick();
    // The map view receives the code times four: 83 becomes 332 and the idle code -1 becomes -4.
    // Returning to idle is sent too, once.
    EXPECT_EQ(view->directions, (std::vector<int>{332, -4}));
}

TEST_F(EditorShell, EverySwitchSavesAndShowsOnePanel) {
    Parts parts;
    workshop::EditorParts::swap(&parts);
    Shell* shell = openShell();
    WorkshopEditorPanel* map = parts.made;
    ASSERT_NE(map, nullptr);
    for (int tab = 0; tab < Shell::kTabCount; ++tab) {
        SCOPED_TRACE(tab);
        tresk::testsupport::asPressOf(shell, [&] { shell->SelectTab(tab); });
        EXPECT_EQ(shell->currentTab(), tab);
        // The current tab's button is the one that is not bright.
        for (int i = 0; i < Shell::kTabCount; ++i) EXPECT_EQ(shell->tabButton(i)->isBright(), i != tab);
        // The map tab offers closing, every other tab offers going back to the map.
        EXPECT_EQ(shell->closeButton()->isVisible(), tab == 0);
        EXPECT_EQ(shell->backButton()->isVisible(), tab != 0);
    }
    // SetTab only marks a tab: nothing is saved, opened or hidden.
    shell->SetTab(1);
    EXPECT_EQ(shell->currentTab(), 1);
    EXPECT_FALSE(shell->tabButton(1)->isBright());
    EXPECT_TRUE(shell->tabButton(3)->isBright());
    EXPECT_TRUE(shell->settingsPanel()->isVisible());
    // An index outside the tabs is ignored and the mark stays on tab 1.
    shell->SetTab(9);
    EXPECT_EQ(shell->currentTab(), 1);
    // The play and data tabs open nothing until their panels exist.
    EXPECT_EQ(shell->playEditorPanel(), nullptr);
    EXPECT_EQ(shell->activePanel(), shell->settingsPanel());
    EXPECT_FALSE(map->isVisible());

    const std::string doc = mgr().GetCurMapLocalFileName();
    ASSERT_TRUE(has(doc));
    // The write time is moved back an hour so that a save made moments later shows even where the
    // file system keeps coarse times.
    const auto old = fs::last_write_time(folder() / doc) - std::chrono::hours(1);
    fs::last_write_time(folder() / doc, old);
    // Unlike SetTab, SelectTab with an index that is no tab still hides the shown panel and swaps
    // close for back, while the current tab and the active panel stay as they were.
    tresk::testsupport::asPressOf(shell, [&] { shell->SelectTab(5); });
    EXPECT_FALSE(shell->settingsPanel()->isVisible());
    EXPECT_EQ(shell->activePanel(), shell->settingsPanel());
    EXPECT_FALSE(shell->closeButton()->isVisible());
    EXPECT_TRUE(shell->backButton()->isVisible());
    EXPECT_EQ(shell->currentTab(), 1);
    EXPECT_EQ(fs::last_write_time(folder() / doc), old);  // nothing changed: nothing written
    // Changes the document in memory, so the next switch has something to write. The switch before
    // left the file's time alone because nothing differed.
    mgr().m_pMapEditorMgr->GetCurLevel()->name = "Renamed";
    tresk::testsupport::asPressOf(shell, [&] { shell->onClickBack(nullptr, TouchEventType::Ended); });
    EXPECT_NE(fs::last_write_time(folder() / doc), old);
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(shell->IsMapEditorUILayerActive());
    tresk::testsupport::asPressOf(shell, [&] { shell->onClickTab(shell->tabButton(2), TouchEventType::Ended); });
    EXPECT_EQ(shell->currentTab(), 2);

    // The event switches tabs without a button press, here from tab 2 to tab 1.
    events()->MapEditorPlayTab.FireEvent(LogicEventArgs());
    EXPECT_EQ(shell->currentTab(), 1);
}

TEST_F(EditorShell, RowsAreBoundOnlyWhereTheirValueCanBeRead) {
    WorkshopConfigHUD* plain = settings(openShell(false));
    ASSERT_NE(plain, nullptr);
    // These rows show values held by the manager itself, so they are bound without an open
    // document. Rows 10 to 12 show the level's music, gab and mushrooms and need one.
    for (int type : {0, 2, 3, 4, 5}) EXPECT_NE(plain->row(type), nullptr) << type;
    for (int type : {1, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(plain->row(type), nullptr) << type;
    // Without a map editor model the level's rows still open their lists.
    engine::Node* music = plain->page(1)->getChildByPath("SetBgm/Btn_Hot");
    tresk::testsupport::asPressOf(plain, [&] { plain->onClickEnumBtn(music, TouchEventType::Ended); });
    EXPECT_NE(plain->getChildByName(ValueEditPanelBase::kChildName), nullptr);
    // The pressed type is remembered even for a row that is not bound.
    EXPECT_EQ(plain->editedType(), 10);

    WorkshopConfigHUD* full = settings(openShell());
    for (int type : {10, 11, 12}) EXPECT_NE(full->row(type), nullptr) << type;
    EXPECT_EQ(full->currentTab(), 0);
    EXPECT_TRUE(full->page(0)->isVisible());
    tresk::testsupport::asPressOf(full, [&] { full->onClickTab(full->tabButton(1), TouchEventType::Ended); });
    EXPECT_TRUE(full->page(1)->isVisible());
    EXPECT_FALSE(full->page(0)->isVisible());
    EXPECT_TRUE(full->tabButton(0)->isBright());
    EXPECT_FALSE(full->tabButton(1)->isBright());
}

TEST_F(EditorShell, AListRowShowsUpToThreeValuesAndTheDefaultForOneOutsideTheList) {
    struct Case {
        std::vector<int> indices;
        const char* text;
    };
    // Index 99 is outside the eight labels and draws the default "v5". A negative index draws
    // nothing but still uses one of the three places, so {-1, 4, 99, 2} gives "v4, v5" and never
    // reaches 2.
    for (const Case& c : {Case{{1}, "v1"}, Case{{1, 4}, "v1, v4"}, Case{{1, 4, 6}, "v1, v4, v6"},
                          Case{{1, 4, 6, 2}, "v1, v4, v6......"}, Case{{1, 99}, "v1, v5"}, Case{{99}, "v5"},
                          Case{{-1, 4, 99, 2}, "v4, v5"}}) {
        SCOPED_TRACE(c.text);
        engine::Node* row = settingsRow(WorkshopMgr::kUpdateModVersionType);
        WorkshopConfigBase::UpdateEnumBtn(row, c.indices);
        EXPECT_EQ(nodes::getText(row->getChildByName("Value")), c.text);
    }
    engine::Node* row = settingsRow(WorkshopMgr::kUpdateModVersionType);
    nodes::setText(row->getChildByName("Value"), "kept");
    // An empty list leaves the old text standing instead of clearing it, and a null row is
    // ignored.
    WorkshopConfigBase::UpdateEnumBtn(row, {});
    WorkshopConfigBase::UpdateEnumBtn(nullptr, {1});
    WorkshopConfigBase::UpdateTextBtn(row, "text");  // a list row has no text record
    EXPECT_EQ(nodes::getText(row->getChildByName("Value")), "kept");
}

TEST_F(EditorShell, EachCompletionGoesThroughItsWriter) {
    Shell* shell = openShell();
    WorkshopConfigHUD* hud = settings(shell);
    MapEditorMgr::LevelData* level = mgr().m_pMapEditorMgr->GetCurLevel();
    ASSERT_NE(level, nullptr);
    level->bgmIndex = 0;  // the table's only playable music is entry 1
    // Styles are a choice of several, as the shipped table has them.
    const_cast<cfg::EnumTypeParamConfig*>(zeph::xconf::TableConfigs::get<cfg::EnumTypeParamConfig>(
                                              WorkshopMgr::kMapStyleEnumParam))
        ->MaxSelect = 4;
    struct Case {
        int type;
        std::vector<int> pick;
        std::string text;
    };
    // Types 0, 5, 10, 11 and 12 take list picks for the cover, style, music, gab and mushrooms.
    // Each case runs the full path: press the row, edit the popup, confirm, and let the completion
    // reach the writer for that type.
    for (const Case& c : {Case{0, {4}, ""}, Case{5, {0, 2}, ""}, Case{10, {1}, ""}, Case{11, {1}, ""}, Case{12, {0}, ""},
                          Case{2, {}, "Fresh"}, Case{3, {}, "About it"}, Case{4, {}, "Win"}}) {
        SCOPED_TRACE(c.type);
        press(hud, c.type);
        engine::Node* popup = hud->getChildByName(ValueEditPanelBase::kChildName);
        ASSERT_NE(popup, nullptr);
        // The popup's own class decides how it is filled in, so a row that opens the wrong kind
        // fails at the text cast or at the checks after the loop.
        if (auto* list = dynamic_cast<EnumValueEditPanel*>(popup)) {
            for (int i : c.pick) list->addSelectedValue(i, false);
            tresk::testsupport::asPressOf(list, [&] { list->onClickOK_impl(nullptr, TouchEventType::Ended); });
        } else {
            auto* text = dynamic_cast<TextValueEditPanel*>(popup);
            ASSERT_NE(text, nullptr);
            text->field()->setString(c.text);
            tresk::testsupport::asPressOf(text, [&] { text->onClickOK_impl(nullptr, TouchEventType::Ended); });
        }
        // The popup must be gone before the next case, since the next lookup uses the same child
        // name and could find the old one.
        EXPECT_EQ(hud->getChildByName(ValueEditPanelBase::kChildName), nullptr);
        EXPECT_EQ(hud->editedType(), c.type);
    }
    EXPECT_EQ(mgr().GetCurMapCoverId(), 4);
    EXPECT_EQ(valueOf(hud, 0), "cover4");
    // The style is a bit mask: picks 0 and 2 set bits 1 and 4. Masking the result leaves any style
    // that was already selected out of the check.
    EXPECT_EQ(mgr().GetCurMapStyle() & (1 | 4), 1 | 4);
    EXPECT_EQ(level->bgmIndex, 1);
    EXPECT_EQ(level->gabIndex, 1);
    EXPECT_EQ(level->mushrooms, (std::vector<int>{0}));
    EXPECT_EQ(mgr().GetCurMapName(), "Fresh");
    EXPECT_EQ(valueOf(hud, 2), "Fresh");
    EXPECT_EQ(mgr().GetCurMapDesc(), "About it");
    EXPECT_EQ(mgr().GetCurMapDetailDesc(), "Win");

    // The model's own change reaches the level's row.
    nodes::setText(hud->row(12)->getChildByName("Value"), "stale");
    mgr().m_pMapEditorMgr->SetMushroomEnumIndexList(level, {1});
    EXPECT_NE(valueOf(hud, 12), "stale");

    // A completion while another tab shows is not the settings panel's.
    tresk::testsupport::asPressOf(shell, [&] { shell->SelectTab(Shell::kTabDataEditor); });
    StringArgs typed;
    typed.text = "Other";
    events()->TextValueEditComplete.FireEvent(typed);
    EXPECT_EQ(mgr().GetCurMapName(), "Fresh");
}

TEST_F(EditorShell, RowsDrawTheCurrentMapOnEachDataUpdateWhateverItCarries) {
    WorkshopConfigHUD* hud = settings(openShell());
    // The store's own changes fire the update after their write.
    mgr().SetCurMapName("Told");
    EXPECT_EQ(valueOf(hud, 2), "Told");
    mgr().SetCurMapCoverId(3);
    EXPECT_EQ(valueOf(hud, 0), "cover3");
    // An update whose record says otherwise (or names no row) still draws what the map holds.
    auto fire = [](int type, int value, const std::string& text) {
        UpdateCreativeWorkshopDataEventArgs a;
        a.value1 = type;
        a.value2 = value;
        a.text = text;
        events()->WorkshopDataUpdate.FireEvent(engine::doors::key(), a);
    };
    // Two types that have rows and two that have none. The record's value 5 and text "Stale" would
    // show up in a row if the panel copied them instead of reading the manager.
    for (int type : {int{WorkshopMgr::kUpdateMapName}, int{WorkshopMgr::kUpdateCover}, -1, 17}) {
        SCOPED_TRACE(type);
        fire(type, 5, "Stale");
        EXPECT_EQ(valueOf(hud, 2), "Told");
        EXPECT_EQ(valueOf(hud, 0), "cover3");
    }
}

TEST_F(EditorShell, TheResizeButtonOpensOneMapSizeDialogWithTheLevelsSize) {
    SizeDialogs dialogs;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&dialogs);
    WorkshopConfigHUD* plain = settings(openShell(false));
    tresk::testsupport::asPressOf(plain, [&] { plain->onClickResetSize(nullptr, TouchEventType::Ended); });
    WorkshopConfigHUD* hud = settings(openShell());
    MapEditorMgr::LevelData* level = mgr().m_pMapEditorMgr->GetCurLevel();
    // Width and height differ so that swapped arguments would be noticed.
    level->BlockNumX = 12;
    level->BlockNumY = 10;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickResetSize(nullptr, TouchEventType::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickResetSize(nullptr, TouchEventType::Ended); });
    const int slot = mgr().m_pMapEditorMgr->m_iCurSlot;
    // A slot without a level behind it, to see which size is asked for then. The real slot is put
    // back afterwards.
    mgr().m_pMapEditorMgr->m_iCurSlot = 99;
    // A touch that only begins opens nothing; if it did, a second {0, 0, 1} would be recorded.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickResetSize(nullptr, TouchEventType::Began); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickResetSize(nullptr, TouchEventType::Ended); });
    mgr().m_pMapEditorMgr->m_iCurSlot = slot;
    // With no document the size asked for is 8 by 8, and with a slot that has no level it is 0 by
    // 0. Repeated presses ask for a new dialog each time.
    EXPECT_EQ(dialogs.asked, (std::vector<std::vector<int>>{{8, 8, 1}, {12, 10, 1}, {12, 10, 1}, {0, 0, 1}}));
    // Three dialogs were made for this panel, yet just one child may carry the name, so dialogs do
    // not pile up.
    int shown = 0;
    for (engine::Node* child : hud->getChildren()) shown += child->getName() == WorkshopConfigHUD::kResizeName;
    EXPECT_EQ(shown, 1);
}

TEST_F(EditorShell, TheCoverTipShowsOnlyAnApprovedCustomCover) {
    struct Case {
        uint64_t id;
        const char* url;
        bool use;
        uint32_t audit;
        bool tip;
    };
    int n = 0;
    // The first case meets all four conditions: a nonzero id, a URL, the use flag and audit status
    // 1. Each later case breaks exactly one of them, so a failure points at the condition that was
    // dropped.
    for (const Case& c : {Case{5, "https://x/c.png", true, 1, true}, Case{0, "https://x/c.png", true, 1, false},
                          Case{5, "", true, 1, false}, Case{5, "https://x/c.png", false, 1, false},
                          Case{5, "https://x/c.png", true, 2, false}}) {
        SCOPED_TRACE(n++);
        // Drops the map info of the case before, so each case starts from a new one.
        mgr().DeinitCurMapInfo();
        ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
        mgr().m_pCurMapInfo->set_mapid(c.id);
        mgr().m_pCurMapInfo->set_iconurl(c.url);
        mgr().m_pCurMapInfo->set_useiconurl(c.use);
        mgr().m_pCurMapInfo->set_iconauditstatus(c.audit);
        // The fields are set before the panel opens, which then draws the tip from them. No
        // document is opened, as that would replace this map info with a new one.
        WorkshopConfigHUD* hud = settings(openShell(false));
        engine::Node* tip = hud->page(0)->getChildByPath("SetIcon/Tip");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->isVisible(), c.tip);
    }
}

}  // namespace
