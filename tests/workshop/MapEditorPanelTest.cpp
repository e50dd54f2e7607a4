// The map editor tab inside the running editor scene on a fixture map: tools, palette, themes,
// tips, test play, clear, save, undo, guide lines, modules, zoom, the stick and the attribute
// panel, with touches through the dispatcher and the frames stepped by hand.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/clock/CTimeMgr.h"
#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/WindowPart.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/WindowRecord.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "mapinfo/SMapInfo.h"
#include "net/ini/UpdateIniConfig.h"
#include "room/room.pb.h"
#include "session/FilePtoHelper.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/UiTexts.h"
#include "tests/workshop/MapEditorTables.h"
#include "tests/workshop/WorkshopFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopEditorScene.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

namespace {

namespace cfg = config::mapeditor;
namespace me = pto::mapeditor;
using Panel = MapEditorUILayer;
using engine::Vec2;
using workshoptables::addRow;
using Touch = engine::ui::TouchEventType;
namespace t = mapeditortables;

constexpr int kSwitchParam = 10000383, kTextParam = 10000384;
constexpr int kTeamEntry = 90361;
// Four attributes (number, choice, switch, text) and three (number, switch, text).
constexpr int kFourAttributes = 6040340, kThreeAttributes = 6050340;
constexpr const char* kIconA = "editor_grid.png";
constexpr const char* kIconB = "editor_select.png";

struct MapView : WorkshopEditorMapView {};

// The map view when the test wants one, and the panel as the app makes it.
struct MapPanelParts : workshop::EditorPartsCalls {
    WorkshopEditorMapView* makeMapView(ui::neighbours::OpenedIn<MapEditorLayer>) override {
        if (!withView) return nullptr;
        return ui::neighbours::openWindow<MapView>(nullptr, [] { return engine::createObject<MapView>(); });
    }
    WorkshopEditorPanel* makeMapEditorPanel(ui::neighbours::OpenedIn<MapEditorUILayer> in) override {
        return ui::neighbours::openWindow<MapEditorUILayer>(in.get(), [] { return MapEditorUILayer::create(); });
    }
    bool withView = true;
};

struct Screens : ui::neighbours::WorkshopScreensCalls {
    void openModuleList(engine::Node* parent) override { moduleLists.push_back(parent); }
    std::vector<engine::Node*> moduleLists;
};

struct GameStandIn : CommonScene, GameSceneEntry {
    const char* getKind() const override { return "GameStandIn"; }
    void setSingleMode(bool on) override { single = on; }
    bool single = false;
};

// What the panel fires, in order.
struct Fired : ILogicEventHandler {
    void watch() {
        LogicEventSystem* bus = events();
        bus->MapEditorToolSelect.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) { return note("tool"); });
        bus->MapEditorEntitySelect.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            const auto& at = static_cast<const Int3Args&>(a);
            return note("select " + std::to_string(at.value1) + "," + std::to_string(at.value2) + "," +
                        std::to_string(at.value3));
        });
        bus->RefLinesSwitch->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            return note(std::string("lines ") + (WorkshopMgr::Instance().m_bShowReferenceLines ? "on" : "off"));
        });
        bus->MapEditorPlay.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) { return note("no born point"); });
        bus->MapEditorPlayTab.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) { return note("no team"); });
        bus->MapUnitAttriChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) { return note("attributes"); });
    }
    bool note(const std::string& s) {
        seen.push_back(s);
        return true;
    }
    std::vector<std::string> seen;
};

// A row the shared tables registered, to give it the texts and icons these tests read.
template <class T>
T* rowOf(int id) {
    return const_cast<T*>(zeph::xconf::TableConfigs::get<T>(id));
}

Vec2 middleOf(const engine::Node* n) {
    const engine::Rect box = n->getWorldBoundingBox();
    return Vec2(box.getMidX(), box.getMidY());
}

std::string textOf(const engine::Node* n, const std::string& path = "") {
    return nodes::getText(path.empty() ? n : nodes::child(n, path));
}

class MapEditorPanel : public workshoptest::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        t::registerTables();
        // The group's first row in table order stands for it in the palette.
        auto* tree = rowOf<cfg::MapEditorEntityConfig>(t::kTreeA);
        tree->Name = "Tree";
        tree->Title = "Oak";
        tree->Icon = kIconA;
        tree->Tips = "A tall tree";
        rowOf<cfg::MapEditorEntityConfig>(t::kTreeB)->Icon = kIconB;
        auto* born = rowOf<cfg::MapEditorEntityConfig>(t::kBornPoint);
        born->Name = "Born point";
        born->Icon = kIconA;
        auto* number = rowOf<cfg::ValueTypeParamConfig>(t::kNumberParam);
        number->Name = "Speed";
        number->Desc = "How fast";
        number->IsDecimal = true;
        number->DisplayScale = 1.f;
        addRow<cfg::BoolTypeParamConfig>(kSwitchParam)->VisibleMask = 1;
        auto* text = addRow<cfg::TextTypeParamConfig>(kTextParam);
        text->VisibleMask = 1;
        text->DefaultText = "Sign";
        text->MaxChars = 10;
        for (auto [id, layer, params] :
             {std::tuple{kFourAttributes, 11, std::vector<int>{t::kNumberParam, t::kChoiceParam, kSwitchParam, kTextParam}},
              std::tuple{kThreeAttributes, 12, std::vector<int>{t::kNumberParam, kSwitchParam, kTextParam}}}) {
            auto* e = t::entity(id, layer, 4);
            e->UseOwnParams = true;
            e->Icon = kIconB;
            for (int p : params) t::param(e, p);
        }
        // Team rules without constant settings: every entry is a team.
        addRow<cfg::PlayEditorClassificationConfig>(LogicPlayMgr::PLAY_TYPE_TEAM)->DefaultPlay =
            addRow<cfg::PlayEditorConfig>(kTeamEntry);
        for (int id : {Panel::kNoBornPointText, Panel::kNoTeamText, Panel::kClearAskText, Panel::kSavedText,
                       Panel::kSaveFailedText})
            tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        // The unit size outlives an editor, as the zoom a player left does: each test starts at 100.
        MapEditorMgr::s_iUnitPixelSize = 64;
        init();
        ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));

        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_CreativeWorkshop, [] { return WorkshopEditorScene::create(); });
        SceneManager::setMaker(Scene_Game, [] { return engine::createObject<GameStandIn>(); });
        workshop::EditorParts::install(&parts_);
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(&screens_);
        app::installBattleDataNeighbourAnswer();
        fired_.watch();
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_CreativeWorkshop, nullptr);
        SceneManager::setMaker(Scene_Game, nullptr);
        app::uninstallBattleDataNeighbourAnswer();
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
        workshop::EditorParts::install(nullptr);
        UpdateIniConfig::WIN_PLATFORM = 0;
        WorkshopTest::TearDown();
    }

    // The editor scene entered as the app enters it; the map editor tab is its first tab.
    Panel* enter() {
        // The editor is entered by a press in the running scene.
        tresk::testsupport::asPressOf(harness_.runningScene(),
                                      [] { SceneManager::Instance()->enterCreativeWorkshopEditor(false); });
        harness_.step();
        scene_ = dynamic_cast<WorkshopEditorScene*>(harness_.runningScene());
        if (scene_ == nullptr || scene_->shell() == nullptr) return nullptr;
        panel_ = dynamic_cast<Panel*>(scene_->shell()->mapEditorPanel());
        fired_.seen.clear();
        return panel_;
    }
    MapEditorMgr* model() const { return mgr().m_pMapEditorMgr; }
    MapEditorMgr::LevelData* level() const { return model()->GetCurLevel(); }
    void tapOn(const engine::Node* n) {
        ASSERT_NE(n, nullptr);
        harness_.tap(middleOf(n));
    }
    engine::Node* button(const std::string& path) const { return panel_->rootNode()->getChildByPath("Root/" + path); }
    std::string lastTip() const {
        MessageTip* tip = MessageTip::getInstance();
        return tip != nullptr ? textOf(tip->getRoot(), "Root/Cell/Tips") : "";
    }
    // The live palette icon of a row.
    engine::Node* paletteIcon(long row) const {
        engine::ui::TableViewCell* cell = panel_->entityTable()->cellAtIndex(row);
        return cell != nullptr ? cell->getChildByPath("Cell/Item_1/Icon") : nullptr;
    }
    static bool marked(const engine::Node* icon) { return nodes::shown(nodes::child(icon->getParent(), "Select")); }
    const std::vector<const cfg::MapEditorEntityConfig*>& rows(int type) const { return model()->m_mapTypeList.at(type); }
    void paint(int entity, int x, int y) { ASSERT_TRUE(model()->SetMapUnitData(level(), x, y, entity, true)); }
    void giveTeams() {
        me::PlayEditorData doc;
        auto* teams = doc.add_datalist()->add_classificationlist();
        teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
        teams->add_datalist()->set_id(kTeamEntry);
        doc.add_levellist(0);
        ASSERT_TRUE(mgr().m_pPlayEditorMgr->LoadDataFromProto(doc));
        mgr().m_pPlayEditorMgr->ChangeLevel(0);
    }
    // The select tool on a cell, as the map view reports a tap there.
    void selectCell(int layer, int x, int y) {
        tapOn(panel_->toolBox(Panel::EDIT_TOOL_SELECT));
        Int3Args at;
        at.value1 = layer;
        at.value2 = x;
        at.value3 = y;
        events()->MapEditorEntitySelect.FireEvent(at);
    }
    engine::Node* slot(long row, int n) const {
        engine::ui::TableViewCell* cell = panel_->attriTable()->cellAtIndex(row);
        return cell != nullptr ? cell->getChildByPath("Cell/Cell_" + std::to_string(n)) : nullptr;
    }
    // Grass under a unit of three attributes at (4, 4), a unit of four at (5, 5).
    void paintStackedCells() {
        paint(t::kGrassA, 4, 4);
        paint(kThreeAttributes, 4, 4);
        paint(kFourAttributes, 5, 5);
    }
    // A second panel of the editor, made from the record of the first's opening, above it.
    Panel* openAgain(Panel* panel) {
        const engine::WindowRecord record = *panel->windowRecord();
        engine::Node* holder = engine::ScenePartNode::create();  // a part of the scene, as the lobby's layout is
        scene_->addChild(holder, 10);
        auto* made = dynamic_cast<Panel*>(tresk::testsupport::asOpeningOf(
            "MapEditorUILayer", [&] { return ui::neighbours::WindowClasses::again(record, panel->getParent()); }));
        if (made != nullptr) holder->addChild(made, panel->getLocalZOrder());
        return made;
    }
    const me::ParamData& attribute(int layer, int x, int y, int index) const {
        return model()->GetMapUnitData(level(), layer, x, y)->entityInfo.attrilist().paramlist(index);
    }

    MapPanelParts parts_;
    Screens screens_;
    Fired fired_;
    WorkshopEditorScene* scene_ = nullptr;
    Panel* panel_ = nullptr;
};

// The editor seeds the map's dice with the app's clock as it opens, never the machine's: a run whose
// clock is stepped (the monkey's) rolls the same numbers whenever it runs. What the entry's frame
// rolled meanwhile is not counted, so the number drawn next is one of the first the seed gives.
TEST_F(MapEditorPanel, TheEditorSeedsItsDiceFromTheAppsClock) {
    const CTimeMgr::DeviceClock before = CTimeMgr::setDeviceClock([](struct timeval* tv, void*) {
        tv->tv_sec = 1234567;
        tv->tv_usec = 0;
        return 0;
    });
    const auto seed = static_cast<unsigned>(CTimeMgr::Instance()->GetCurTime() / 1000);
    const bool entered = enter() != nullptr;
    const int next = std::rand();
    CTimeMgr::setDeviceClock(before);
    ASSERT_TRUE(entered);
    std::srand(seed);
    std::vector<int> first(64);
    for (int& n : first) n = std::rand();
    EXPECT_NE(std::find(first.begin(), first.end(), next), first.end()) << "the dice were seeded by another clock";
}

TEST_F(MapEditorPanel, EachToolShowsItsPanelsAndTheCheckedBoxStaysCheckedWithoutAnEvent) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentTool(), Panel::EDIT_TOOL_BRUSH);
    EXPECT_EQ(panel->rootNode()->getParent(), panel);
    EXPECT_EQ(scene_->shell()->activePanel(), panel);

    struct Step {
        Panel::EDIT_TOOL_TYPE tool;
        bool entityPanel, theme, attributes;
        std::vector<std::string> fired;
    };
    const Step steps[] = {
        {Panel::EDIT_TOOL_BRUSH, true, true, false, {}},  // already checked: nothing
        {Panel::EDIT_TOOL_ERASER, false, false, false, {"tool"}},
        {Panel::EDIT_TOOL_SELECT, false, false, true, {"select -1,-1,-1", "tool"}},
        {Panel::EDIT_TOOL_SELECT, false, false, true, {}},
        {Panel::EDIT_TOOL_COMBINE, false, false, true, {"tool"}},  // the panels stay as they were
        {Panel::EDIT_TOOL_BRUSH, true, true, false, {"tool"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tool);
        fired_.seen.clear();
        tapOn(panel->toolBox(s.tool));
        EXPECT_EQ(panel->currentTool(), s.tool);
        for (int i = 0; i < Panel::kToolCount; ++i) {
            engine::ui::CheckBox* box = panel->toolBox(i);
            EXPECT_EQ(box->isSelected(), i == s.tool) << i;
            EXPECT_EQ(nodes::shown(box->getChildByName("On")), i == s.tool) << i;
            EXPECT_EQ(nodes::shown(box->getChildByName("Sprite_1")), i == s.tool) << i;
            EXPECT_EQ(nodes::shown(box->getChildByName("Off")), i != s.tool) << i;
        }
        EXPECT_EQ(panel->entityPanel()->isVisible(), s.entityPanel);
        EXPECT_EQ(panel->themeStrip()->isVisible(), s.theme);
        EXPECT_EQ(panel->attriPanel()->isVisible(), s.attributes);
        EXPECT_EQ(fired_.seen, s.fired);
    }
}

TEST_F(MapEditorPanel, ThePaletteListsEachTypeAndSelectsTheFirstEntityOfATab) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    engine::Node* tabs = panel->entityPanel();
    for (int type = Panel::kEntityTypeCount - 1; type >= 0; --type) {
        SCOPED_TRACE(type);
        tapOn(tabs->getChildByName("Tab_" + std::to_string(type + 1)));
        EXPECT_EQ(panel->currentEntityType(), type);
        EXPECT_EQ(panel->entityTable()->getContainerSize().width,
                  static_cast<float>(rows(type).size()) * 100.f);
        for (int i = 0; i < Panel::kEntityTypeCount; ++i)
            EXPECT_EQ(static_cast<engine::ui::Widget*>(tabs->getChildByName("Tab_" + std::to_string(i + 1)))->isBright(),
                      i != type);
        if (rows(type).empty()) continue;
        EXPECT_EQ(panel->chosenEntityId(), rows(type).front()->Id);
        EXPECT_EQ(model()->m_iBrushEntityId, rows(type).front()->Id);
        ASSERT_NE(paletteIcon(0), nullptr);
        EXPECT_TRUE(marked(paletteIcon(0)));
        EXPECT_EQ(panel->selectedIcon(), paletteIcon(0));
    }

    // A tap on another icon moves the marker.
    ASSERT_GE(rows(1).size(), 2u);
    tapOn(tabs->getChildByName("Tab_2"));
    tapOn(paletteIcon(1));
    EXPECT_EQ(panel->chosenEntityId(), rows(1)[1]->Id);
    EXPECT_TRUE(marked(paletteIcon(1)));
    EXPECT_FALSE(marked(paletteIcon(0)));
}

TEST_F(MapEditorPanel, TheThemeStripCountsTheGroupWrapsAndFillsTheTipsWindow) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    engine::Node* theme = panel->themeStrip();
    panel->SelectEntityInEntityPanel(t::kTreeA);
    EXPECT_EQ(panel->currentEntityType(), 2);
    EXPECT_EQ(textOf(theme, "Name"), "Oak");
    EXPECT_EQ(textOf(theme, "Type"), "Tree");
    EXPECT_EQ(textOf(theme, "Btn_Switch/Tag"), "2/3");
    EXPECT_EQ(static_cast<engine::ui::ImageView*>(theme->getChildByPath("Item/Icon"))->getTextureFile(), kIconA);

    // The group in its order, wrapping from the last to the first; the palette icon follows.
    const int order[] = {t::kTreeC, t::kTreeB, t::kTreeA};
    const char* counters[] = {"3/3", "1/3", "2/3"};
    for (int i = 0; i < 3; ++i) {
        tapOn(theme->getChildByName("Btn_Switch"));
        EXPECT_EQ(panel->chosenEntityId(), order[i]);
        EXPECT_EQ(model()->m_iBrushEntityId, order[i]);
        EXPECT_EQ(textOf(theme, "Btn_Switch/Tag"), counters[i]);
        EXPECT_EQ(theme->getChildByName("Btn_Info")->getTag(), order[i]);
        ASSERT_NE(panel->selectedIcon(), nullptr);
        EXPECT_EQ(panel->selectedIcon()->getTag(), order[i]);
    }

    // The tips window shows what the strip shows; an id that names no entity changes nothing.
    tapOn(theme->getChildByName("Btn_Info"));
    engine::Node* tips = panel->tipsWindow();
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(textOf(tips, "Name"), "Oak");
    EXPECT_EQ(textOf(tips, "Tips"), "A tall tree");
    panel->updateTipsWnd(424242);
    EXPECT_EQ(textOf(tips, "Name"), "Oak");
    tapOn(tips->getChildByName("Btn_Close"));
    EXPECT_FALSE(tips->isVisible());

    // An entity outside any group: "0/0", no type line, and no next theme.
    panel->SelectEntityInEntityPanel(t::kRock);
    EXPECT_EQ(textOf(theme, "Btn_Switch/Tag"), "0/0");
    EXPECT_EQ(textOf(theme, "Type"), "");
    tapOn(theme->getChildByName("Btn_Switch"));
    EXPECT_EQ(panel->chosenEntityId(), t::kRock);
    panel->SelectEntityInEntityPanel(424242);
    EXPECT_EQ(panel->chosenEntityId(), t::kRock);
}

TEST_F(MapEditorPanel, TestPlayNeedsABornPointAndATeamThenStartsASingleGameOfTheLevel) {
    struct Case {
        const char* what;
        bool bornPoint, team;
    };
    for (const Case& c : {Case{"no born point", false, true}, Case{"no team", true, false}, Case{"playable", true, true}}) {
        SCOPED_TRACE(c.what);
        Panel* panel = enter();
        ASSERT_NE(panel, nullptr);
        if (c.bornPoint) paint(t::kBornPoint, 2, 2);
        if (c.team) giveTeams();
        tapOn(panel->toolBox(Panel::EDIT_TOOL_SELECT));
        fired_.seen.clear();
        auto& role = RoleInfoManager::s_Instance;
        role.m_difficulty = 3;
        role.m_needPrepare = role.m_watching = true;
        role.addTeamMember("mate");
        BattleDataManager::Instance().setBattleStartTime(0);
        const auto file = folder() / mgr().GetCurMapLocalFileName();
        std::filesystem::remove(file);

        EXPECT_EQ(mgr().IsAvailableCurMapData(), c.bornPoint && c.team);
        tapOn(button("Node_LT/Btn_Test"));
        if (!c.bornPoint) {
            EXPECT_EQ(lastTip(), "text 100182");
            EXPECT_EQ(fired_.seen.front(), "no born point");
            EXPECT_EQ(panel->currentTool(), Panel::EDIT_TOOL_BRUSH);
            EXPECT_EQ(panel->currentEntityType(), 0);
            EXPECT_EQ(panel->chosenEntityId(), t::kBornPoint);
            const int row = model()->GetIndexByEntityId(t::kBornPoint);
            EXPECT_EQ(panel->entityTable()->getContentOffset().x, -100.f * static_cast<float>(row));
            EXPECT_EQ(scene_->shell()->currentTab(), WorkshopEditorUILayer::kTabMapEditor);
        } else if (!c.team) {
            EXPECT_EQ(lastTip(), "text 100183");
            EXPECT_EQ(fired_.seen, (std::vector<std::string>{"no team"}));
            EXPECT_EQ(scene_->shell()->currentTab(), WorkshopEditorUILayer::kTabPlayEditor);
            EXPECT_EQ(panel->currentTool(), Panel::EDIT_TOOL_SELECT);
        } else {
            me::DataEditorLevelData expected;
            mgr().m_pDataEditorMgr->SaveCurLvlToProto(&expected);
            std::unique_ptr<me::WorkshopData> saved(FilePtoHelper::ReadPtoFromFile<me::WorkshopData>(file.c_str()));
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(role.m_mapInfo.customData, expected.SerializeAsString());
            EXPECT_EQ(role.m_mapInfo.kind, SMapInfo(expected.SerializeAsString(), true).kind);
            EXPECT_TRUE(role.m_teamMembers.empty());
            EXPECT_FALSE(role.m_needPrepare);
            EXPECT_FALSE(role.m_watching);
            EXPECT_EQ(role.m_difficulty, 0);
            EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(),
                      static_cast<int32_t>(tresk::testsupport::ScreenTestHarness::serverSeconds.load()));
            harness_.step();
            auto* game = dynamic_cast<GameStandIn*>(harness_.runningScene());
            ASSERT_NE(game, nullptr);
            EXPECT_TRUE(game->single);
        }
        if (c.bornPoint && c.team) {
            EXPECT_TRUE(std::filesystem::exists(file));
        }
        role.clearTeamMember();
        engine::Director::getInstance().reset();
        MessageTip::deinit();
        SceneManager::destroyInstance();
    }
}

// A test play and a match in a workshop room give the battle the same kind of map: a custom
// map (kind 2) carrying the data editor's level; only the test play's room flag is set.
TEST_F(MapEditorPanel, TestPlayGivesTheBattleTheMapKindOfAWorkshopRoom) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paint(t::kBornPoint, 2, 2);
    giveTeams();
    auto& role = RoleInfoManager::s_Instance;
    tapOn(button("Node_LT/Btn_Test"));
    const SMapInfo testPlay = role.m_mapInfo;
    ASSERT_FALSE(testPlay.customData.empty());

    // What the match start of a workshop room stores: the room's map and the same level.
    pto::room::MapInfo room;
    room.mutable_custommapinfo()->set_mapid(880);
    role.setMapInfo(room, testPlay.customData);
    const SMapInfo workshopRoom = role.m_mapInfo;

    struct Read {
        int kind, mapType, roomType;
        bool roomFlag;
        std::string data;
    };
    auto readByTheBattle = [](const SMapInfo& map) {
        BattleManager::InitData init;
        init.mapInfo = &map;
        BattleManager::create(init);
        const SMapInfo& m = BattleManager::ConstInstance()->getMapInfo();
        Read r{m.kind, m.GetMapType(), m.GetRoomType(), m.roomFlag, m.customData};
        BattleManager::destroyInstance();
        return r;
    };
    const Read test = readByTheBattle(testPlay);
    const Read real = readByTheBattle(workshopRoom);
    EXPECT_EQ(test.kind, SMapInfo::kCustom);
    EXPECT_EQ(test.kind, real.kind);
    EXPECT_EQ(test.mapType, real.mapType);
    EXPECT_EQ(test.roomType, real.roomType);
    EXPECT_EQ(test.data, real.data);
    EXPECT_TRUE(test.roomFlag);
    EXPECT_FALSE(real.roomFlag);

    role.m_mapInfo.Clear();
    engine::Director::getInstance().reset();
    MessageTip::deinit();
    SceneManager::destroyInstance();
}

TEST_F(MapEditorPanel, ClearAsksFirstAndCanBeUndoneSaveWritesOnlyAChangeAndTheOtherButtons) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paint(t::kBornPoint, 1, 1);
    paint(t::kRock, 2, 3);
    paint(t::kGrassA, 2, 3);

    // Cancelling keeps everything.
    tapOn(button("Node_LT/Btn_Empty"));
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips")->getString(), "text 100184");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, Touch::Ended); });
    harness_.frames(2);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 2, 3), 2);
    EXPECT_TRUE(model()->m_vecOperationRecord.empty());

    tapOn(button("Node_LT/Btn_Empty"));
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, Touch::Ended); });
    harness_.frames(2);
    ASSERT_EQ(model()->m_vecOperationRecord.size(), 1u);
    EXPECT_EQ(model()->m_vecOperationRecord[0]->m_iType, OperationRecord_Base::kClearMap);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 1, 1), 0);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 2, 3), 0);
    tapOn(button("Node_RB/Btn_Undo"));
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 1, 1), 1);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 2, 3), 2);
    tapOn(button("Node_RB/Btn_Redo"));
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 2, 3), 0);
    tapOn(button("Node_RB/Btn_Undo"));

    // Save writes the changed document and shows its tip; a second save finds nothing new.
    const auto file = folder() / mgr().GetCurMapLocalFileName();
    const std::string before = workshoptest::readAll(file);
    tapOn(button("Node_LT/Btn_Save"));
    EXPECT_EQ(lastTip(), "text 100189");
    const std::string saved = workshoptest::readAll(file);
    EXPECT_NE(saved, before);
    const auto stamp = std::filesystem::last_write_time(file);
    tapOn(button("Node_LT/Btn_Save"));
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
    EXPECT_EQ(workshoptest::readAll(file), saved);

    // A document that cannot be written (its temporary file and a new name both blocked) is
    // not reported as saved: the tip says it was not written.
    paint(t::kRock, 4, 4);
    MessageTip::deinit();
    const auto pid = std::to_string(::getpid());
    workshoptest::g_now += 10;
    std::filesystem::create_directories(file.string() + ".tmp" + pid);
    std::filesystem::create_directories(folder() / std::to_string(workshoptest::g_now));
    tapOn(button("Node_LT/Btn_Save"));
    EXPECT_EQ(lastTip(), "text 40410");
    EXPECT_EQ(workshoptest::readAll(file), saved);
    std::filesystem::remove_all(file.string() + ".tmp" + pid);
    std::filesystem::remove_all(folder() / std::to_string(workshoptest::g_now));

    // Guide lines follow the box; the module button opens the list form over this layer.
    fired_.seen.clear();
    tapOn(button("Node_RT/Btn_GuideLine"));
    tapOn(button("Node_RT/Btn_GuideLine"));
    EXPECT_EQ(fired_.seen, (std::vector<std::string>{"lines on", "lines off"}));
    tapOn(button("Node_RT/Btn_Mod"));
    EXPECT_EQ(screens_.moduleLists, (std::vector<engine::Node*>{panel}));
}

TEST_F(MapEditorPanel, ZoomKeepsItsRangeShowsItsTipAndNeedsTheEditorScene) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(scene_->mapView(), nullptr);
    engine::ui::Slider* slider = panel->zoomSlider();
    engine::Node* tip = panel->zoomTip();
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_EQ(textOf(tip, "Tag"), "100%");
    EXPECT_FALSE(tip->isVisible());

    // Zooming in at 100 stays at 100 but still shows the tip for one second.
    tapOn(button("Node_MB/Zoom/Btn_UP"));
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_TRUE(tip->isVisible());
    for (int i = 0; i < 29; ++i) harness_.step(1.f / 30.f);
    EXPECT_TRUE(tip->isVisible());
    harness_.step(2.f / 30.f);
    EXPECT_FALSE(tip->isVisible());
    tapOn(button("Node_MB/Zoom/Btn_Down"));
    EXPECT_EQ(slider->getPercent(), 99);
    EXPECT_EQ(textOf(tip, "Tag"), "99%");
    EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, 99 * 58 / 100 + 6);
    EXPECT_FLOAT_EQ(scene_->mapView()->getScale(), model()->m_fScale);

    // The slider's ends: 6 and 64 pixel units; a touch shows the tip while it lasts.
    const engine::Rect bar = slider->getWorldBoundingBox();
    auto& input = engine::Director::getInstance().getEventDispatcher();
    input.touchBegan(3, Vec2(bar.getMinX() + 0.5f, bar.getMidY()));
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, 6);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(panel->zoomCountingDown());
    input.touchMoved(3, Vec2(bar.getMaxX() - 0.5f, bar.getMidY()));
    EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, 64);
    EXPECT_EQ(textOf(tip, "Tag"), "100%");
    input.touchEnded(3, Vec2(bar.getMaxX() - 0.5f, bar.getMidY()));
    EXPECT_FALSE(tip->isVisible());
}

// The zoom the slider set is the editor model's: a panel opened again shows the same percent,
// which the scale alone does not give back (99 and 98 make one unit size).
TEST_F(MapEditorPanel, APanelOpenedAgainShowsTheZoomTheSliderSet) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    for (int down = 1; down <= 4; ++down) {
        tapOn(button("Node_MB/Zoom/Btn_Down"));
        const int percent = 100 - down;
        ASSERT_EQ(panel->zoomSlider()->getPercent(), percent);
        const engine::RefPtr<engine::Node> copy(
            tresk::testsupport::asOpeningOf("MapEditorUILayer", [] { return MapEditorUILayer::create(); }));
        auto* again = dynamic_cast<Panel*>(copy.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->zoomSlider()->getPercent(), percent);
        EXPECT_EQ(textOf(again->zoomTip(), "Tag"), std::to_string(percent) + "%");
    }
}

// The tip's second is the panel's own clock: a panel made again from the record of its opening,
// which no shell holds, takes its tip down as the shell's does.
TEST_F(MapEditorPanel, APanelMadeAgainFromItsRecordTakesItsZoomTipDownAlone) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isWindowRoot());
    const engine::WindowRecord record = *panel->windowRecord();
    auto* again = dynamic_cast<Panel*>(tresk::testsupport::asOpeningOf(
        "MapEditorUILayer", [&] { return ui::neighbours::WindowClasses::again(record, panel->getParent()); }));
    ASSERT_NE(again, nullptr);
    scene_->addChild(again, 10);
    panel_ = again;
    tapOn(button("Node_MB/Zoom/Btn_Down"));
    EXPECT_EQ(again->zoomSlider()->getPercent(), 99);
    EXPECT_TRUE(again->zoomTip()->isVisible());
    for (int i = 0; i < 31; ++i) harness_.step(1.f / 30.f);
    EXPECT_FALSE(again->zoomTip()->isVisible());
    EXPECT_FALSE(again->zoomCountingDown());
}

// The zoom is the editor model's: two panels of one editor draw the one zoom at their next frame,
// and a zoom button steps from the zoom the model holds at the press, whichever panel set it.
TEST_F(MapEditorPanel, TwoPanelsOfOneEditorDrawItsOneZoom) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    const engine::WindowRecord record = *panel->windowRecord();
    auto* again = dynamic_cast<Panel*>(tresk::testsupport::asOpeningOf(
        "MapEditorUILayer", [&] { return ui::neighbours::WindowClasses::again(record, panel->getParent()); }));
    ASSERT_NE(again, nullptr);
    scene_->addChild(again, 10);
    struct Case {
        Panel* pressed;
        int percent;
    };
    const Case cases[] = {{again, 99}, {panel, 98}, {again, 97}};
    for (const Case& c : cases) {
        panel_ = c.pressed;
        tapOn(button("Node_MB/Zoom/Btn_Down"));
        harness_.step();
        for (Panel* p : {panel, again}) {
            EXPECT_EQ(p->zoomSlider()->getPercent(), c.percent) << (p == panel ? "the first" : "the second");
            EXPECT_EQ(textOf(p->zoomTip(), "Tag"), std::to_string(c.percent) + "%");
        }
    }
}

// The tool is the editor model's: two panels of one editor show the one tool and its panels at
// their next frame, whichever panel chose it, and a panel opened again opens on it.
TEST_F(MapEditorPanel, TwoPanelsOfOneEditorDrawItsOneTool) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    const engine::WindowRecord record = *panel->windowRecord();
    auto openAgain = [&] {
        auto* made = dynamic_cast<Panel*>(tresk::testsupport::asOpeningOf(
            "MapEditorUILayer", [&] { return ui::neighbours::WindowClasses::again(record, panel->getParent()); }));
        if (made != nullptr) scene_->addChild(made, 10);
        return made;
    };
    Panel* again = openAgain();
    ASSERT_NE(again, nullptr);
    struct Case {
        Panel* pressed;
        Panel::EDIT_TOOL_TYPE tool;
        bool entityPanel, attributes;
    };
    const Case cases[] = {{again, Panel::EDIT_TOOL_SELECT, false, true},
                          {panel, Panel::EDIT_TOOL_ERASER, false, false},
                          {again, Panel::EDIT_TOOL_BRUSH, true, false},
                          {panel, Panel::EDIT_TOOL_SELECT, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        tapOn(c.pressed->toolBox(c.tool));
        harness_.step();
        for (Panel* p : {panel, again}) {
            SCOPED_TRACE(p == panel ? "the first" : "the second");
            EXPECT_EQ(p->currentTool(), c.tool);
            for (int i = 0; i < Panel::kToolCount; ++i) EXPECT_EQ(p->toolBox(i)->isSelected(), i == c.tool) << i;
            EXPECT_EQ(p->entityPanel()->isVisible(), c.entityPanel);
            EXPECT_EQ(p->attriPanel()->isVisible(), c.attributes);
        }
    }
    Panel* third = openAgain();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->currentTool(), Panel::EDIT_TOOL_SELECT);
    EXPECT_TRUE(third->toolBox(Panel::EDIT_TOOL_SELECT)->isSelected());
    EXPECT_FALSE(third->toolBox(Panel::EDIT_TOOL_BRUSH)->isSelected());
    EXPECT_TRUE(third->attriPanel()->isVisible());
    EXPECT_FALSE(third->entityPanel()->isVisible());
}

// The palette's tab and pick, its tips window and the selected cell are the editor model's: after
// a change made in either of two panels of one editor, both draw the same at their next frame,
// and a copy opened then draws as they do. Each panel kept its own, so a copy opened on the
// first tab with nothing selected, and the other panel went on showing what it had.
TEST_F(MapEditorPanel, TwoPanelsAndACopyDrawOneSelectionAndPalette) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paintStackedCells();
    Panel* again = openAgain(panel);
    ASSERT_NE(again, nullptr);
    auto in = [](Panel* p, const std::function<void()>& act) { tresk::testsupport::asPressOf(p, act); };
    auto selectAt = [](int layer, int x, int y) {
        Int3Args at;
        at.value1 = layer;
        at.value2 = x;
        at.value3 = y;
        events()->MapEditorEntitySelect.FireEvent(at);
    };
    auto tab = [](Panel* p, int i) { return p->entityPanel()->getChildByName("Tab_" + std::to_string(i + 1)); };
    // The tree tab's first row belongs to a group: the theme switch moves on in it.
    const cfg::MapEditorEntityConfig* trees = rows(2).front();
    ASSERT_GT(trees->GroupId, 0);
    const int nextTree = model()->GetNextEntityConfigInGroup(trees->GroupId, trees->Id)->Id;
    struct Step {
        const char* what;
        std::function<void()> act;
        int type, chosen;
        bool tips;
        // An icon in the list the tool's panel shows stands for the pick.
        bool icon = true;
    };
    const Step steps[] = {
        {"a tab in the second", [&] { in(again, [&] { again->onClickSubEntityPage(tab(again, 2), Touch::Ended); }); }, 2,
         rows(2).front()->Id, false},
        {"the theme switched in the first",
         [&] { in(panel, [&] { panel->onClickSwitchTheme(nullptr, Touch::Ended); }); }, 2, nextTree, false},
        {"its tips in the second", [&] { in(again, [&] { again->onClickEntityInfo(nullptr, Touch::Ended); }); }, 2, nextTree, true},
        {"another tab's second icon in the first",
         [&] {
             in(panel, [&] { panel->onClickSubEntityPage(tab(panel, 1), Touch::Ended); });
             in(panel, [&] { panel->SelectEntityInEntityPanel(paletteIcon(1)); });
         },
         1, rows(1)[1]->Id, true},
        {"the tips closed and the select tool in the second",
         [&] {
             in(again, [&] { again->onClickCloseTipsWnd(nullptr, Touch::Ended); });
             in(again, [&] { again->onSelectTool_impl(Panel::EDIT_TOOL_SELECT); });
         },
         1, rows(1)[1]->Id, false},
        {"a cell of two units picked on the map", [&] { selectAt(3, 4, 4); }, 1, t::kGrassA, false},
        {"its upper unit through the first's selector",
         [&] {
             engine::ui::TableViewCell* second = panel->selectorTable()->cellAtIndex(1);
             ASSERT_NE(second, nullptr);
             in(panel, [&] { panel->SelectEntityInEntityPanel(second->getChildByPath("Cell/Icon")); });
             selectAt(12, 4, 4);
         },
         1, kThreeAttributes, false},
        {"the combine tool in the first", [&] { in(panel, [&] { panel->onSelectTool_impl(Panel::EDIT_TOOL_COMBINE); }); },
         1, kThreeAttributes, false},
        {"the selected unit erased", [&] { model()->ClearMapUnitData(level(), 12, 4, 4); }, 1, kThreeAttributes, false, false},
        {"the brush in the second", [&] { in(again, [&] { again->onSelectTool_impl(Panel::EDIT_TOOL_BRUSH); }); }, 4,
         kThreeAttributes, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        harness_.step();
        for (Panel* p : {panel, again}) {
            SCOPED_TRACE(p == panel ? "the first" : "the second");
            EXPECT_EQ(p->currentEntityType(), s.type);
            EXPECT_EQ(p->chosenEntityId(), s.chosen);
            EXPECT_EQ(p->tipsWindow()->isVisible(), s.tips);
            if (!s.icon) continue;
            ASSERT_NE(p->selectedIcon(), nullptr);
            EXPECT_EQ(p->selectedIcon()->getTag(), s.chosen);
            EXPECT_TRUE(marked(p->selectedIcon()));
        }
        const auto diffs =
            tresk::testkit::compareDrawn(tresk::testkit::drawnOf(panel), tresk::testkit::drawnOf(again), {});
        for (const auto& d : diffs) ADD_FAILURE() << d.path << ": the first '" << d.aged << "', the second '" << d.fresh << "'";
        tresk::testsupport::expectCopyDrawsAsWindow(panel, panel->getParent());
    }
}

TEST_F(MapEditorPanel, ZoomOutsideAMapViewDoesNothing) {
    parts_.withView = false;
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    tapOn(button("Node_MB/Zoom/Btn_Down"));
    EXPECT_EQ(panel->zoomSlider()->getPercent(), 100);
    EXPECT_FALSE(panel->zoomTip()->isVisible());
    const int before = MapEditorMgr::s_iUnitPixelSize;
    panel->zoomSlider()->setPercent(10);
    panel->onSlideSlider(panel->zoomSlider(), engine::ui::Slider::EventType::PercentChanged);
    EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, before);
}

TEST_F(MapEditorPanel, TheStickPointsFromItsBaseAndKeepsGoingWhenReleasedAtTheEdge) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    auto& input = engine::Director::getInstance().getEventDispatcher();
    engine::Node* base = panel->stickBase();
    const Vec2 rest = base->getPosition();
    const Vec2 centre = panel->stickRoot()->convertToWorldSpace(rest);
    EXPECT_TRUE(panel->stickRoot()->isVisible());
    EXPECT_FALSE(panel->stickArrow()->isVisible());

    // Fixed (the default): the base stays; straight up is +90 degrees.
    input.touchBegan(1, centre + Vec2(0, 50));
    EXPECT_EQ(base->getPosition(), rest);
    EXPECT_FALSE(panel->m_bStickIdle);
    EXPECT_NEAR(panel->m_fStickAngle, 3.1415927f / 2, 1e-5);
    EXPECT_TRUE(panel->stickArrow()->isVisible());
    EXPECT_NEAR(panel->stickArrow()->getRotation(), -90.f, 1e-3);
    // A second finger is refused while the first owns the stick.
    input.touchBegan(2, centre);
    EXPECT_TRUE(harness_.logs.contains("MapEditorUILayer::onTouchBegan false m_iCurTouchID == -1"));
    input.touchMoved(1, centre + Vec2(0, -300));
    EXPECT_NEAR(panel->m_fStickAngle, -3.1415927f / 2, 1e-5);
    EXPECT_NEAR(panel->stickKnob()->getPosition().y, rest.y - 80.f, 1e-3);  // held on the rim
    // On the centre itself there is no direction: the last one stays.
    input.touchMoved(1, centre);
    EXPECT_NEAR(panel->m_fStickAngle, -3.1415927f / 2, 1e-5);
    EXPECT_FALSE(panel->m_bStickIdle);
    input.touchEnded(1, centre + Vec2(30, 0));
    EXPECT_TRUE(panel->m_bStickIdle);
    EXPECT_EQ(panel->m_fStickAngle, 0.f);
    EXPECT_FALSE(panel->stickArrow()->isVisible());
    EXPECT_EQ(panel->stickTouchId(), -1);

    // Released within 20 points of the left edge: the direction stays until the next touch.
    input.touchBegan(4, centre + Vec2(-50, 0));
    input.touchMoved(4, Vec2(10, centre.y));
    input.touchEnded(4, Vec2(10, centre.y));
    EXPECT_EQ(panel->stickTouchId(), -1);
    EXPECT_TRUE(panel->stickTouching());
    EXPECT_FALSE(panel->m_bStickIdle);
    EXPECT_NEAR(std::fabs(panel->m_fStickAngle), 3.1415927f, 1e-5);
    input.touchBegan(5, centre + Vec2(40, 0));
    EXPECT_NEAR(panel->m_fStickAngle, 0.f, 1e-5);
    input.touchEnded(5, centre + Vec2(40, 0));

    // Free: the base jumps to the touch, held inside its range.
    engine::UserDefault::getInstance().setBoolForKey("isFixedRocker", false);
    const float radius = base->getContentSize().width / 2;
    const engine::Size area = panel->stickRoot()->getContentSize();
    const Vec2 origin = panel->stickRoot()->convertToWorldSpace(Vec2());
    input.touchBegan(6, origin + Vec2(area.width - 1, area.height - 1));
    EXPECT_EQ(base->getPosition(), Vec2(area.width - 20 - radius, area.height - 20 - radius));
    input.touchEnded(6, origin + Vec2(area.width - 1, area.height - 1));
    EXPECT_EQ(base->getPosition(), rest);
    input.touchBegan(7, origin + Vec2(150, 150));
    EXPECT_EQ(base->getPosition(), Vec2(150, 150));
    EXPECT_TRUE(panel->m_bStickIdle || panel->m_fStickAngle == 0.f);  // on the centre: no direction yet
    input.touchEnded(7, origin + Vec2(150, 150));
    input.touchBegan(8, origin + Vec2(2, 2));
    EXPECT_EQ(base->getPosition(), Vec2(20 + radius, 20 + radius));
    input.touchEnded(8, origin + Vec2(50, 50));
    // Far outside its area the stick takes no touch.
    harness_.logs.clear();
    input.touchBegan(9, Vec2(1000, 600));
    EXPECT_TRUE(harness_.logs.contains("MapEditorUILayer::onTouchBegan false bb.containsPoint(nsp)"));
    EXPECT_EQ(panel->stickTouchId(), -1);
    input.touchEnded(9, Vec2(1000, 600));
}

TEST_F(MapEditorPanel, TheStickIsHiddenOnTheDesktopPlatform) {
    UpdateIniConfig::WIN_PLATFORM = 2;
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->stickRoot()->isVisible());
}

TEST_F(MapEditorPanel, TheAttributePanelShowsTheSelectedUnitTwoAttributesARow) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paintStackedCells();

    // An empty cell, a unit without attributes, a unit with three.
    selectCell(0, 7, 7);
    EXPECT_EQ(panel->panelState(), Panel::ATTRI_PANEL_NO_SELECTION);
    engine::Node* empty = panel->attriPanel()->getChildByName("Empty");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->getChildByName("Tips_2")->isVisible());
    EXPECT_FALSE(empty->getChildByName("Tips")->isVisible());
    EXPECT_EQ(panel->attriTable()->getUsedCellCount(), 0u);
    selectCell(3, 4, 4);
    EXPECT_EQ(panel->panelState(), Panel::ATTRI_PANEL_NO_ATTRIBUTE);
    EXPECT_TRUE(empty->getChildByName("Tips")->isVisible());
    EXPECT_FALSE(empty->getChildByName("Tips_2")->isVisible());
    // Both units of the cell are in the selector, the bottom one selected.
    EXPECT_EQ(panel->selectorTable()->getUsedCellCount(), 2u);
    EXPECT_EQ(panel->chosenEntityId(), t::kGrassA);

    // The other unit of the same cell through the selector: only the attribute list reloads.
    engine::ui::TableViewCell* second = panel->selectorTable()->cellAtIndex(1);
    ASSERT_NE(second, nullptr);
    fired_.seen.clear();
    tapOn(second->getChildByPath("Cell/Icon"));
    EXPECT_EQ(fired_.seen, (std::vector<std::string>{"select 12,4,4"}));
    EXPECT_EQ(panel->selectorTable()->cellAtIndex(1), second);
    EXPECT_TRUE(marked(second->getChildByPath("Cell/Icon")));
    EXPECT_EQ(panel->chosenEntityId(), kThreeAttributes);
    EXPECT_EQ(model()->m_iBrushEntityId, kThreeAttributes);
    EXPECT_EQ(panel->panelState(), Panel::ATTRI_PANEL_ATTRIBUTES);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->attriTable()), 2);
    ASSERT_NE(slot(1, 1), nullptr);
    EXPECT_TRUE(slot(0, 1)->isVisible());
    EXPECT_TRUE(slot(0, 2)->isVisible());
    EXPECT_TRUE(slot(1, 1)->isVisible());
    EXPECT_FALSE(slot(1, 2)->isVisible());
    EXPECT_EQ(slot(1, 1)->getTag(), 2);
    EXPECT_EQ(textOf(slot(0, 1), "Tag"), "Speed");

    // The switch toggles in place on every tap, without a popup.
    for (int expected : {1, 0}) {
        tapOn(slot(0, 2));
        EXPECT_EQ(attribute(12, 4, 4, 1).value(), expected);
        EXPECT_EQ(panel->getChildByName(ValueEditPanelBase::kChildName), nullptr);
        EXPECT_EQ(static_cast<engine::ui::CheckBox*>(slot(0, 2)->getChildByName("Check"))->isSelected(), expected == 1);
    }

    // The number popup carries the attribute's record and value; its result lands here.
    tapOn(slot(0, 1));
    auto* popup = dynamic_cast<NumberValueEditPanel*>(panel->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(panel->editedAttribute(), 0);
    EXPECT_FLOAT_EQ(popup->readField(), 2.5f);
    EXPECT_EQ(textOf(popup, "ValueEditPanel/Root/Wnd/Title"), "Speed");
    EXPECT_EQ(textOf(popup, "ValueEditPanel/Root/Wnd/Tips"), "How fast");
    popup->field()->setString("7.25");
    tresk::testsupport::asPressOf(popup, [&] { popup->onClickOK_impl(nullptr, Touch::Ended); });
    EXPECT_EQ(attribute(12, 4, 4, 0).value(), 725);
    EXPECT_EQ(textOf(slot(0, 1), "Change/Value"), "7.25");

    // A result while another tab shows is not the map's.
    tresk::testsupport::asPressOf(scene_->shell(), [&] { scene_->shell()->SelectTab(WorkshopEditorUILayer::kTabSettings); });
    FloatArgs late;
    late.value = 1.f;
    events()->NumberValueEditComplete.FireEvent(late);
    EXPECT_EQ(attribute(12, 4, 4, 0).value(), 725);
    tresk::testsupport::asPressOf(scene_->shell(), [&] { scene_->shell()->SelectTab(WorkshopEditorUILayer::kTabMapEditor); });

    // The text popup, then reset brings every attribute back.
    tapOn(slot(1, 1));
    auto* text = dynamic_cast<TextValueEditPanel*>(panel->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(text, nullptr);
    text->field()->setString("Hello");
    tresk::testsupport::asPressOf(text, [&] { text->onClickOK_impl(nullptr, Touch::Ended); });
    EXPECT_EQ(attribute(12, 4, 4, 2).strvalue(), "Hello");
    tapOn(panel->attriPanel()->getChildByName("Btn_Reset"));
    EXPECT_EQ(attribute(12, 4, 4, 0).value(), 250);
    EXPECT_EQ(attribute(12, 4, 4, 2).strvalue(), "Sign");
    tapOn(panel->attriPanel()->getChildByName("Btn_Advanced"));  // does nothing
}

TEST_F(MapEditorPanel, TheChoicePopupAndAnEmptyChoiceWriteOnlyAChoice) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paint(kFourAttributes, 5, 5);
    selectCell(11, 5, 5);
    ASSERT_NE(slot(0, 2), nullptr);
    tapOn(slot(0, 2));
    auto* popup = dynamic_cast<EnumValueEditPanel*>(panel->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->selected(), (std::list<int>{0}));
    EXPECT_EQ(popup->defaults(), (std::list<int>{0}));
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->table()), 3);
    IntArrayArgs none;
    events()->EnumValueEditComplete.FireEvent(none);
    EXPECT_EQ(attribute(11, 5, 5, 1).value(), 0);
    IntArrayArgs two;
    two.values = {2};
    events()->EnumValueEditComplete.FireEvent(two);
    EXPECT_EQ(attribute(11, 5, 5, 1).value(), 2);
}

TEST_F(MapEditorPanel, AChangeInALongListKeepsTheTopRowsInPlace) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paint(kFourAttributes, 5, 5);
    selectCell(11, 5, 5);
    engine::ui::TableView* table = panel->attriTable();
    // A view shorter than the two rows, showing the top.
    table->setViewSize(engine::Size(460, 90));
    table->reloadData();
    table->setContentOffset(Vec2(0, 90 - table->getContainerSize().height), false);
    const float top = table->getContentOffset().y;
    tapOn(slot(1, 1));  // the second row's first attribute is a switch
    EXPECT_EQ(table->getContentOffset().y, top);
}

TEST_F(MapEditorPanel, TheSelectedUnitMayBeUndoneErasedOrRepaintedWhileItsAttributesShow) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    paint(kFourAttributes, 5, 5);
    selectCell(11, 5, 5);
    tapOn(slot(0, 1));
    ASSERT_NE(panel->getChildByName(ValueEditPanelBase::kChildName), nullptr);
    ASSERT_NE(panel->GetParamData(0), nullptr);

    // Erased: the result finds no unit and writes nothing.
    model()->ClearMapUnitData(level(), 11, 5, 5);
    EXPECT_EQ(panel->GetParamData(0), nullptr);
    FloatArgs value;
    value.value = 9.f;
    events()->NumberValueEditComplete.FireEvent(value);
    EXPECT_EQ(model()->GetMapUnitData(level(), 11, 5, 5), nullptr);

    // Repainted: the result reaches the new unit.
    paint(kFourAttributes, 5, 5);
    events()->NumberValueEditComplete.FireEvent(value);
    EXPECT_EQ(attribute(11, 5, 5, 0).value(), 900);

    // Undone through its record: gone again, and a switch tap on the stale row writes nothing.
    OperationRecord_EraseEntity erase(model()->GetMapUnitData(level(), 11, 5, 5)->entityInfo, Vec2(5, 5));
    model()->RecordOperation(&erase);
    model()->ClearMapUnitData(level(), 11, 5, 5);
    model()->Undo();
    ASSERT_NE(model()->GetMapUnitData(level(), 11, 5, 5), nullptr);
    model()->Redo();
    EXPECT_EQ(model()->GetMapUnitData(level(), 11, 5, 5), nullptr);
    tapOn(slot(1, 1));
    events()->NumberValueEditComplete.FireEvent(value);
    EXPECT_EQ(model()->GetMapUnitData(level(), 11, 5, 5), nullptr);
}

TEST_F(MapEditorPanel, APaletteReloadAfterSelectingAnIconLeavesNoDanglingIcon) {
    Panel* panel = enter();
    ASSERT_NE(panel, nullptr);
    tapOn(panel->entityPanel()->getChildByName("Tab_3"));
    ASSERT_NE(paletteIcon(0), nullptr);
    tapOn(paletteIcon(0));
    // The tab reopens its list: every cell is recycled and the selection forgotten.
    tapOn(panel->entityPanel()->getChildByName("Tab_2"));
    tapOn(panel->entityPanel()->getChildByName("Tab_3"));
    engine::Node* selected = panel->selectedIcon();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected, paletteIcon(0));
    tapOn(panel->themeStrip()->getChildByName("Btn_Switch"));
    EXPECT_EQ(panel->selectedIcon(), paletteIcon(0));
    panel->SelectEntityInEntityPanel(t::kRock);
    ASSERT_NE(panel->selectedIcon(), nullptr);
    EXPECT_EQ(panel->selectedIcon()->getTag(), t::kRock);
}

}  // namespace
