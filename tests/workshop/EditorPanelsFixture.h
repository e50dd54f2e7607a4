#pragma once

// The editor shell with its play and data panels, made by the app's own answer, over the
// workshop manager with a new current map and its open document, on a common scene (for the
// tips). Tables: data parameters of every kind on objects of four tabs (the five camps and an
// all-camps object on the camp tab), and two play types with constant and user entries whose
// plays hold numbers, a choice, a text and a switch with three sub-parameters.

#include <memory>
#include <string>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "testkit/AppWays.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "tests/workshop/MapEditorTables.h"
#include "tests/workshop/WorkshopFixture.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/ui/DataEditorUILayer.h"
#include "workshop/ui/PlayEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopEditorUILayer.h"
#include "tests/support/OpenedWindows.h"

namespace paneltest {

namespace cfg = config::mapeditor;
using workshoptables::addRow;
using Shell = WorkshopEditorUILayer;

// Data parameters.
constexpr int kSpeed = 9010381;  // V_F_Speed 0.5..10, default 2.5, two decimals
constexpr int kHp = 9020381;     // A_F_Hp 0..100, default 10
constexpr int kSide = 9030382;   // A_E_Side: left, middle, right; default 0
constexpr int kMode = 9040382;   // V_E_Mode: slow, fast; default 1
constexpr int kFog = 9050383;    // V_B_Fog, default off
constexpr int kAlive = 9060383;  // A_B_Alive, default on
constexpr int kNote = 9070384;   // a text: no row filler in the data editor
constexpr int kHidden = 9080381; // V_F_Hidden, map editor only
constexpr int kMany = 9300381;   // V_F_N0 .. V_F_N7 at kMany + k * 10000
// Data objects.
constexpr int kFirst = 9100350;     // tab 2: speed, mode, fog, note
constexpr int kSecond = 9110350;    // tab 2: speed
constexpr int kAllCamps = 9200350;  // tab 1, no camp: hp, side, alive
constexpr int kFive = 9400350;      // tab 3: five objects with speed, kFive + k * 10000
constexpr int kInvisible = 9500350; // tab 4: the hidden parameter only
constexpr int kLong = 9600350;      // tab 5: eight numbers
// Play parameters.
constexpr int kCount = 9110381;   // a number 0..1000, default 2.5
constexpr int kRate = 9120381;    // percent with decimals
constexpr int kKind = 9130382;    // a choice of three
constexpr int kName = 9140384;    // a text, "Rule" and the entry's number by default
constexpr int kSwitch = 9150361;  // a switch whose sub-entry is kSub
// Plays.
constexpr int kConstA = 9210361;  // "A #0", the count
constexpr int kConstB = 9220361;  // "B #0", the kind
constexpr int kConstC = 9230361;  // "C #0", the name
constexpr int kUser = 9240361;    // "User #0 #1", count and the switch
constexpr int kRankUser = 9250361;  // "Rank #0", the kind
constexpr int kSub = 9150361;     // the switch's own record: count, kind, name
constexpr int kLimitText = PlayEditorUILayer::kTeamLimitText;

inline cfg::ValueTypeParamConfig* number(int id, const char* key, float lo, float hi, float def, int mask) {
    auto* r = addRow<cfg::ValueTypeParamConfig>(id);
    r->Name = key;
    r->Key = key;
    r->Min = lo;
    r->Max = hi;
    r->Step = 0.5f;
    r->Default = def;
    r->VisibleMask = mask;
    r->DisplayScale = 1.0f;
    return r;
}

inline cfg::EnumTypeParamConfig* choice(int id, const char* key, std::vector<const char*> labels, int def, int mask) {
    auto* e = addRow<cfg::EnumTypeParamConfig>(id);
    e->Name = key;
    e->Key = key;
    e->VisibleMask = mask;
    e->DefaultIndex = def;
    int value = 10;
    for (const char* label : labels) {
        e->Choices.push_back(std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>());
        e->Choices.back()->Label = label;
        e->Choices.back()->Value = std::to_string(value);
        value += 10;
    }
    return e;
}

inline void sw(int id, const char* key, bool def) {
    auto* b = addRow<cfg::BoolTypeParamConfig>(id);
    b->Name = key;
    b->Key = key;
    b->VisibleMask = 2;
    b->Default = def;
}

inline void object(int id, int type, std::initializer_list<int> params) {
    auto* o = addRow<cfg::GlobalDataEditorConfig>(id);
    o->Name = "object " + std::to_string(id);
    o->DataType = type;
    for (int p : params) {
        o->Params.push_back(std::make_unique<cfg::ParamConfig>());
        o->Params.back()->ParamId = p;
    }
}

inline cfg::PlayEditorConfig* play(int id, const char* desc, std::vector<int> params) {
    auto* p = addRow<cfg::PlayEditorConfig>(id);
    p->Name = "play " + std::to_string(id);
    p->DescTemplate = desc;
    for (int param : params) {
        p->Params.push_back(std::make_unique<cfg::ParamConfig>());
        p->Params.back()->ParamId = param;
    }
    return p;
}

inline void registerPanelTables() {
    number(kSpeed, "V_F_Speed", 0.5f, 10.0f, 2.5f, 2)->IsDecimal = true;
    number(kHp, "A_F_Hp", 0.0f, 100.0f, 10.0f, 2);
    choice(kSide, "A_E_Side", {"left", "middle", "right"}, 0, 2);
    choice(kMode, "V_E_Mode", {"slow", "fast"}, 1, 2);
    sw(kFog, "V_B_Fog", false);
    sw(kAlive, "A_B_Alive", true);
    auto* note = addRow<cfg::TextTypeParamConfig>(kNote);
    note->Name = "Note";
    note->VisibleMask = 2;
    number(kHidden, "V_F_Hidden", 0.0f, 1.0f, 0.0f, 1);
    for (int k = 0; k < 8; ++k) {
        const std::string key = "V_F_N" + std::to_string(k);
        number(kMany + k * 10000, key.c_str(), 0.0f, 10.0f, 1.0f, 2);
    }
    object(kFirst, 2, {kSpeed, kMode, kFog, kNote});
    object(kSecond, 2, {kSpeed});
    for (int camp : DataEditorMgr::CAMP_DATA_EDITOR_CONFIG_ID)
        object(camp, DataEditorMgr::kCampDataType, {kHp, kSide, kAlive});
    object(kAllCamps, DataEditorMgr::kCampDataType, {kHp, kSide, kAlive});
    for (int k = 0; k < 5; ++k) object(kFive + k * 10000, 3, {kSpeed});
    object(kInvisible, 4, {kHidden});
    object(kLong, 5, {kMany, kMany + 10000, kMany + 20000, kMany + 30000, kMany + 40000, kMany + 50000,
                      kMany + 60000, kMany + 70000});

    number(kCount, "P_Count", 0.0f, 1000.0f, 2.5f, 4)->IsDecimal = true;
    auto* rate = number(kRate, "P_Rate", 0.0f, 1.0f, 0.5f, 4);
    rate->IsPercent = true;
    rate->IsDecimal = true;
    choice(kKind, "P_Kind", {"one", "two", "three"}, 0, 4);
    auto* name = addRow<cfg::TextTypeParamConfig>(kName);
    name->Name = "Name";
    name->VisibleMask = 4;
    name->DefaultText = "Rule";
    name->AppendIndex = true;
    name->MaxChars = 12;
    auto* a = play(kConstA, "A #0", {kCount});
    auto* b = play(kConstB, "B #0", {kKind});
    auto* c = play(kConstC, "C #0", {kName});
    play(kSub, "Sub #0 #1 #2", {kCount, kKind, kName});
    auto* user = play(kUser, "User #0 #1", {kCount, kSwitch});
    auto* rankUser = play(kRankUser, "Rank #0", {kKind});
    auto* team = addRow<cfg::PlayEditorClassificationConfig>(10360);
    for (auto* p : {a, b, c}) team->Plays.push_back(p);
    team->DefaultPlay = user;
    team->MutableParamDesc = "Add a team rule";
    auto* rank = addRow<cfg::PlayEditorClassificationConfig>(20360);
    rank->Plays.push_back(a);
    rank->DefaultPlay = rankUser;
    rank->MutableParamDesc = "Add a rank rule";
    tresk::testsupport::addUiText(kLimitText, "At most #1 rules");
}

class EditorPanels : public workshoptest::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        mapeditortables::registerTables();
        registerPanelTables();
        scene_ = uitest::TestCommonScene::create();
        harness_.runScene(scene_);
        init();
        workshop::installEditorPartsAnswer();
    }
    void TearDown() override {
        workshop::uninstallEditorPartsAnswer();
        WorkshopTest::TearDown();
    }
    Shell* openShell() {
        EXPECT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
        EXPECT_TRUE(mgr().InitGameData());
        // The editor scene makes its shell at its entry.
        shell_ = tresk::testsupport::openedOnScene<Shell>(scene_, "", 1, [] { return Shell::create(); });
        EXPECT_NE(shell_, nullptr);
        return shell_;
    }
    DataEditorUILayer* dataPanel() {
        if (shell_ == nullptr) openShell();
        tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabDataEditor); });
        return dynamic_cast<DataEditorUILayer*>(shell_->dataEditorPanel());
    }
    PlayEditorUILayer* playPanel() {
        if (shell_ == nullptr) openShell();
        tresk::testsupport::asPressOf(shell_, [&] { shell_->SelectTab(Shell::kTabPlayEditor); });
        return dynamic_cast<PlayEditorUILayer*>(shell_->playEditorPanel());
    }
    static DataEditorMgr& dataModel() { return *WorkshopMgr::Instance().m_pDataEditorMgr; }
    static LogicPlayMgr& playModel() { return *WorkshopMgr::Instance().m_pPlayEditorMgr->GetPlayMgr(); }

    // The "Cell" node of a table row, null when the row is not built.
    static engine::Node* rowOf(engine::ui::TableView* table, long row) {
        engine::ui::TableViewCell* cell = table != nullptr ? table->cellAtIndex(row) : nullptr;
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    static engine::Vec2 centreOf(const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void tapOn(const engine::Node* n) {
        ASSERT_NE(n, nullptr);
        harness_.tap(centreOf(n));
    }
    static std::string textAt(const engine::Node* n, const std::string& path) {
        return nodes::getText(nodes::child(n, path));
    }
    static engine::Color4B colourAt(const engine::Node* n, const std::string& path) {
        auto* t = nodes::childAs<engine::ui::Text>(n, path);
        return t != nullptr ? t->getTextColor() : engine::Color4B();
    }
    static bool shownAt(const engine::Node* n, const std::string& path) { return nodes::shown(nodes::child(n, path)); }
    // The value popup a panel opened, null when none is open.
    template <class Panel>
    static Panel* popupOf(engine::Node* parent) {
        return dynamic_cast<Panel*>(parent->getChildByName(ValueEditPanelBase::kChildName));
    }
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }

    uitest::TestCommonScene* scene_ = nullptr;
    Shell* shell_ = nullptr;
};

}  // namespace paneltest
