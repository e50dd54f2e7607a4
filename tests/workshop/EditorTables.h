#pragma once

// The editor models' tiny tables, shared by their tests and fuzz target (no test framework
// here): data parameters with "V_" and "A_" keys (a number, a choice, a switch hidden from the
// data editor), a general object, the five camp objects, an all-camps object and two more on
// tab 2 (one of hidden parameters only); plays whose templates fill numbers, a choice, a text,
// a switch with a sub-entry and a thirteenth parameter, in two classifications with constant
// and user entries; two PvE records naming module files under one folder.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSet.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/WorkshopTables.h"

namespace editortables {

namespace cfg = config::mapeditor;

// Data parameters.
constexpr int kSpeed = 10381;   // V_F_Speed 0..10, default 2.5
constexpr int kDamage = 20381;  // A_F_Damage 0..5, default 1
constexpr int kMode = 30382;    // V_E_Mode: 10 "ten", 20 "twenty", 30 "thirty"; default index 1
constexpr int kAI = 40383;      // V_B_AI, hidden from the data editor, default on
constexpr int kAlive = 50383;   // A_B_Alive, default off
// Play parameters.
constexpr int kPlain = 60381;   // a number without flags
constexpr int kCount = 100381;  // another
constexpr int kRate = 70381;    // percent with decimals at scale 100
constexpr int kWords = 80384;   // a text
// Data objects.
constexpr int kGeneral = 7000350;     // tab 0: speed, mode, AI
constexpr int kAllCamps = 7100350;    // tab 1, no camp of its own: damage
constexpr int kHiddenOnly = 7200350;  // tab 2: AI only, so the data editor does not show it
constexpr int kTab2 = 7300350;        // tab 2: speed
// Plays.
constexpr int kKill = 110361;    // "Kill #0 in #1 s", two numbers without flags
constexpr int kChoice = 120361;  // "Mode #0", the choice
constexpr int kSwitch = 130361;  // "On: #0", a switch whose sub-entry is kSub
constexpr int kSub = 140361;     // "sub #0", a plain number
constexpr int kSay = 150361;     // "Say #0", a text
constexpr int kRated = 160361;   // "## ##0 #12 [#99999999999]", thirteen numbers
constexpr int kOffText = 20211;
// PvE levels.
constexpr int kPve = 5;
constexpr int kOtherPve = 6;

using workshoptables::addRow;

inline cfg::ValueTypeParamConfig* number(int id, const char* key, float lo, float hi, float def, int mask) {
    auto* r = addRow<cfg::ValueTypeParamConfig>(id);
    r->Key = key;
    r->Min = lo;
    r->Max = hi;
    r->Default = def;
    r->VisibleMask = mask;
    r->DisplayScale = 1.0f;
    return r;
}

inline void object(int id, int type, std::initializer_list<int> params) {
    auto* o = addRow<cfg::GlobalDataEditorConfig>(id);
    o->DataType = type;
    for (int p : params) {
        o->Params.push_back(std::make_unique<cfg::ParamConfig>());
        o->Params.back()->ParamId = p;
    }
}

inline cfg::PlayEditorConfig* play(int id, const char* desc, std::vector<int> params) {
    auto* p = addRow<cfg::PlayEditorConfig>(id);
    p->DescTemplate = desc;
    for (int param : params) {
        p->Params.push_back(std::make_unique<cfg::ParamConfig>());
        p->Params.back()->ParamId = param;
    }
    return p;
}

// Module files of the PvE levels live under `folder` (ending in "/").
inline void registerTables(const std::string& folder) {
    number(kSpeed, "V_F_Speed", 0.0f, 10.0f, 2.5f, 2);
    number(kDamage, "A_F_Damage", 0.0f, 5.0f, 1.0f, 2);
    auto* e = addRow<cfg::EnumTypeParamConfig>(kMode);
    e->Key = "V_E_Mode";
    e->VisibleMask = 2 | 4;
    e->DefaultIndex = 1;
    using Choice = std::pair<const char*, const char*>;
    for (const auto& [value, label] : {Choice{"10", "ten"}, Choice{"20", "twenty"}, Choice{"30", "thirty"}}) {
        e->Choices.push_back(std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>());
        e->Choices.back()->Value = value;
        e->Choices.back()->Label = label;
    }
    auto* ai = addRow<cfg::BoolTypeParamConfig>(kAI);
    ai->Key = "V_B_AI";
    ai->Default = true;
    auto* alive = addRow<cfg::BoolTypeParamConfig>(kAlive);
    alive->Key = "A_B_Alive";
    alive->VisibleMask = 2;
    number(kPlain, "P_Plain", 0.0f, 1000.0f, 5.0f, 4);
    number(kCount, "P_Count", 0.0f, 1000.0f, 60.0f, 4);
    auto* rate = number(kRate, "P_Rate", 0.0f, 1.0f, 0.5f, 4);
    rate->IsPercent = true;
    rate->IsDecimal = true;
    rate->DisplayScale = 100.0f;
    auto* words = addRow<cfg::TextTypeParamConfig>(kWords);
    words->VisibleMask = 4;
    words->DefaultText = "hi";

    object(kGeneral, 0, {kSpeed, kMode, kAI});
    for (int camp : DataEditorMgr::CAMP_DATA_EDITOR_CONFIG_ID) object(camp, DataEditorMgr::kCampDataType, {kDamage, kAlive});
    object(kAllCamps, DataEditorMgr::kCampDataType, {kDamage});
    object(kHiddenOnly, 2, {kAI});
    object(kTab2, 2, {kSpeed});

    auto* kill = play(kKill, "Kill #0 in #1 s", {kPlain, kCount});
    auto* choice = play(kChoice, "Mode #0", {kMode});
    auto* sw = play(kSwitch, "On: #0", {kSub});
    play(kSub, "sub #0", {kPlain});
    play(kSay, "Say #0", {kWords});
    play(kRated, "## ##0 #12 [#99999999999]", std::vector<int>(13, kPlain));
    addRow<config::common::TipsModule>(kOffText * 10000 + 180)->Text = "off";
    // Team settings hold constant entries; the rank rules a constant and the user entries.
    addRow<cfg::PlayEditorClassificationConfig>(10360)->Plays.push_back(kill);
    auto* rank = addRow<cfg::PlayEditorClassificationConfig>(20360);
    rank->Plays.push_back(choice);
    rank->DefaultPlay = sw;

    auto* pve = addRow<config::fight::PVELevelConfig>(kPve);
    pve->Name = "Stage 5";
    pve->PlayFile = folder + "5.play";
    pve->DataFile = folder + "5.data";
    auto* other = addRow<config::fight::PVELevelConfig>(kOtherPve);
    other->Name = "Stage 6";
    other->PlayFile = folder + "6.play";
    other->DataFile = folder + "6.data";
}

// Readers and writers over the framed module files, as the workshop installs them.
template <class Level, class Editor>
void useFramedFiles(Editor& editor) {
    editor.setLevelFileReader(
        [](const std::string& path) { return std::unique_ptr<Level>(FilePtoHelper::ReadPtoFromFile<Level>(path.c_str())); });
    editor.setLevelFileWriter(
        [](const std::string& path, const Level& level) { return FilePtoHelper::WritePtoToFile(path.c_str(), &level); });
}
inline void useModuleFiles(DataEditorMgr& data) { useFramedFiles<pto::mapeditor::DataEditorLevelData>(data); }
inline void useModuleFiles(PlayEditorMgr& play) { useFramedFiles<pto::mapeditor::PlayEditorLevelData>(play); }

// Counts the fires of one event set.
class ChangeCounter : public ILogicEventHandler {
public:
    explicit ChangeCounter(LogicEventSet& set) {
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++count;
            return true;
        });
    }
    int count = 0;
};

}  // namespace editortables
