/*
 * Owns the custom-play rules and stands between the editor and them: it loads levels from protos
 * or play files, passes parameter edits to the current level, lends the rules to the battle and
 * writes a level out as a module. Edits go through editedType(), which may redirect them, and then
 * to whatever level is current at that moment. Init() has to run before an export, since it sets
 * the module folder. Separately, describe() turns an entry into readable text by filling the "#n"
 * tokens of its template.
 */
#include "battle/match/PlayEditorMgr.h"

#include <cctype>
#include <climits>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "engine/base/FileOps.h"
#include "config/common/CommonRecords.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicLog.h"
#include "mapeditor/mapeditor.pb.h"

using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;

PlayEditorMgr::PlayEditorMgr() : playMgr_(std::make_unique<LogicPlayMgr>()) {}

// Only this object's own rules are withdrawn; if the battle has since been given others, they stay
// in place.
PlayEditorMgr::~PlayEditorMgr() {
    // A battle still holding the rules must not reach them once they are gone.
    if (BattleManager* bm = BattleManager::Instance(); bm && playMgr_ && bm->getLogicPlayMgr() == playMgr_.get())
        bm->setLogicPlayMgr(nullptr);
}

// The two parts of the path are joined as they stand, so any separator must already be in one of
// them. An empty workshop folder leaves the module folder empty, and exports then write nothing.
void PlayEditorMgr::Init(const std::string& workshopFolder) {
    if (!playMgr_) return;
    playMgr_->Init();
    moduleFolder_ = workshopFolder.empty() ? std::string() : workshopFolder + kModuleFolderName;
    if (!moduleFolder_.empty() && !engine::FileOps::createDirectory(moduleFolder_))
        LogicLogInterface::Log("PlayEditorMgr: cannot create %s", moduleFolder_.c_str());
}

bool PlayEditorMgr::LoadDataFromProto(const pto::mapeditor::PlayEditorData& data) {
    if (!playMgr_) return false;
    playMgr_->LoadDataFromProto(data, -1);
    return true;
}

// The switch comes first because both curLevel() and LoadLevelDataFromConfig() work on the level
// that is current, which must be the new one by then.
void PlayEditorMgr::ChangeLevel(int position) {
    if (!playMgr_) return;
    playMgr_->ChangeLevel(position);
    LogicPlayMgr::LevelData* level = playMgr_->curLevel();
    // A PvE level's rules are read again from its file every time it is entered.
    if (!level || level->pveLevelId <= 0) return;
    LoadLevelDataFromConfig(level->pveLevelId, false);
    level->pendingPveLoad = false;
}

// Loads into the current level, not one named by the id. With no current level, no table row or no
// readable file it returns false before the level is touched.
bool PlayEditorMgr::LoadLevelDataFromConfig(int pveLevelId, bool) {
    LogicPlayMgr::LevelData* level = playMgr_ ? playMgr_->curLevel() : nullptr;
    if (!level) return false;
    const auto* row = TableConfigs::get<config::fight::PVELevelConfig>(pveLevelId);
    if (!row) {
        LogicLogInterface::Log("PlayEditorMgr: PvE level %d has no row; its rules are not loaded", pveLevelId);
        return false;
    }
    std::unique_ptr<pto::mapeditor::PlayEditorLevelData> data = readLevelFile_ ? readLevelFile_(row->PlayFile) : nullptr;
    if (!data) {
        LogicLogInterface::Log("PlayEditorMgr: play file \"%s\" of PvE level %d cannot be read", row->PlayFile.c_str(),
                               pveLevelId);
        return false;
    }
    // The table's name replaces whatever name the play file carries.
    data->set_name(row->Name);
    playMgr_->LoadLevelDataFromProto(level, data.get(), true);
    return true;
}

bool PlayEditorMgr::ImportLevelData(const pto::mapeditor::PlayEditorLevelData& data) {
    if (!playMgr_) return false;
    playMgr_->LoadLevelDataFromProto(playMgr_->curLevel(), &data, true);
    return true;
}

// The rank rule and the victory rule share one way in: in victory mode an edit addressed to the
// rank rule lands in the victory rule, and other types pass unchanged. playMgr_ is used unchecked,
// so callers test it first.
LogicPlayMgr::PlayType PlayEditorMgr::editedType(LogicPlayMgr::PlayType type) const {
    if (type == LogicPlayMgr::PLAY_TYPE_RANK_RULE && playMgr_->IsVictoryMode(playMgr_->curLevel()))
        return LogicPlayMgr::PLAY_TYPE_VICTORY_RULE;
    return type;
}

// The type of the last argument picks the kind of parameter: 1 is a choice index, true a switch,
// 1.0f a number. Text must be passed as a std::string, because a bare literal converts to bool
// first and would pick that overload.
void PlayEditorMgr::SetParamData(LogicPlayMgr::PlayType type, int entry, int param, int enumIndex) {
    if (playMgr_) playMgr_->SetParamData(playMgr_->curLevel(), editedType(type), entry, param, enumIndex);
}

void PlayEditorMgr::SetParamData(LogicPlayMgr::PlayType type, int entry, int param, bool on) {
    if (playMgr_) playMgr_->SetParamData(playMgr_->curLevel(), editedType(type), entry, param, on);
}

void PlayEditorMgr::SetParamData(LogicPlayMgr::PlayType type, int entry, int param, float value) {
    if (playMgr_) playMgr_->SetParamData(playMgr_->curLevel(), editedType(type), entry, param, value);
}

void PlayEditorMgr::SetParamData(LogicPlayMgr::PlayType type, int entry, int param, const std::string& text) {
    if (playMgr_) playMgr_->SetParamData(playMgr_->curLevel(), editedType(type), entry, param, text);
}

// Works as SetParamData() does, including the redirect and the choice by argument type, with one
// more index for the parameter inside the sub-entry.
void PlayEditorMgr::SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, int enumIndex) {
    if (playMgr_) playMgr_->SetSubParamData(playMgr_->curLevel(), editedType(type), entry, param, sub, enumIndex);
}

void PlayEditorMgr::SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, bool on) {
    if (playMgr_) playMgr_->SetSubParamData(playMgr_->curLevel(), editedType(type), entry, param, sub, on);
}

void PlayEditorMgr::SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, float value) {
    if (playMgr_) playMgr_->SetSubParamData(playMgr_->curLevel(), editedType(type), entry, param, sub, value);
}

void PlayEditorMgr::SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub,
                                    const std::string& text) {
    if (playMgr_) playMgr_->SetSubParamData(playMgr_->curLevel(), editedType(type), entry, param, sub, text);
}

// The battle gets a plain pointer while ownership stays here, which is why the destructor has to
// take it back.
void PlayEditorMgr::InitBattleMgr() {
    BattleManager* bm = BattleManager::Instance();
    if (!bm || !playMgr_) return;
    bm->setLogicPlayMgr(playMgr_.get());
    playMgr_->installHooks();
}

bool PlayEditorMgr::ExportLevelData(const std::string& name, const std::string& desc) {
    if (!playMgr_) return false;
    const std::string path = LogicWorkshopMgr::ModuleFilePath(moduleFolder_, name, "PlayEditorMgr");
    if (path.empty()) return true;
    LogicPlayMgr::LevelData* level = playMgr_->curLevel();
    pto::mapeditor::PlayEditorLevelData bare;
    // The name and description are written into the level's own data, so an export also renames
    // the current level. With no data to export, an empty module is written under that name.
    pto::mapeditor::PlayEditorLevelData* data = level && level->playData ? level->playData.get() : &bare;
    data->set_name(name);
    data->set_desc(desc);
    if (!writeLevelFile_ || !writeLevelFile_(path, *data))
        LogicLogInterface::Log("PlayEditorMgr: module \"%s\" not written", name.c_str());
    return true;
}

// What the descriptions of one entry and its sub-entries may still do.
struct PlayEditorMgr::DescBudget {
    int replacements = kMaxDescReplacements;
};

std::string PlayEditorMgr::GetPlayConfigDesc(const pto::mapeditor::DataInfo& entry) const {
    // One budget serves the whole tree by reference, so nested entries draw on the same count
    // instead of each getting a full one.
    DescBudget budget;
    return describe(entry, 0, budget);
}

namespace {

// Keeps the low half of a 64-bit id, which is the table's row number: 0x100000005 gives 5.
int low32(uint64_t id) { return static_cast<int>(static_cast<uint32_t>(id)); }

// The UI text of a text id, as the text loader finds it (row = id * 10000 + 180).
std::string tipsText(int id) {
    // Multiplied as unsigned because signed overflow would be undefined. Text id 12 gives row
    // 120180; a row that does not exist yields a single space.
    const auto row = static_cast<int32_t>(static_cast<uint32_t>(id) * 10000u + 180u);
    const auto* rec = TableConfigs::get<config::common::TipsModule>(row);
    return rec ? rec->Text : std::string(" ");
}

}  // namespace

std::string PlayEditorMgr::describe(const pto::mapeditor::DataInfo& entry, int depth, DescBudget& budget) {
    const auto* play = TableConfigs::get<cfg::PlayEditorConfig>(low32(entry.id()));
    if (!play) return {};
    std::string text = play->DescTemplate;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#' || i + 1 >= text.size()) continue;
        if (text[i + 1] == '#') {
            // Of "##" one "#" stays, and the loop steps past it, so "##5" ends up as the plain
            // text "#5" and not as a token.
            text.erase(i, 1);
            continue;
        }
        std::size_t end = i + 1;
        // Wider than int so that the digit loop can run just past INT_MAX and stop there without
        // overflowing.
        long long n = 0;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && n <= INT_MAX)
            n = n * 10 + (text[end++] - '0');
        // Not a token, or a number no list can reach: the "#" stays.
        if (end == i + 1 || n > INT_MAX || n >= entry.paramlist_size()) continue;
        const pto::mapeditor::ParamData& p = entry.paramlist(static_cast<int>(n));
        std::string value;
        bool filled = false;
        switch (p.type()) {
            case LogicWorkshopMgr::PARAM_DATA_ENUM: {
                // The choice list comes from the play's own record at the same position, while the
                // stored value is only an index into it. Both lists must therefore line up; a gap
                // leaves the token standing.
                if (static_cast<std::size_t>(n) >= play->Params.size() || !play->Params[static_cast<std::size_t>(n)]) break;
                const auto* e = TableConfigs::get<cfg::EnumTypeParamConfig>(play->Params[static_cast<std::size_t>(n)]->ParamId);
                if (!e) break;
                value = LogicWorkshopMgr::TranslateEnumValue(p.value(), e);
                filled = true;
                break;
            }
            case LogicWorkshopMgr::PARAM_DATA_VALUE: {
                const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(low32(p.id()));
                if (!r) break;
                value = LogicWorkshopMgr::GetDisplayStr(LogicWorkshopMgr::GetNumberValue(p), r->IsDecimal, r->IsPercent,
                                                        r->ShowSign, r->DisplayScale);
                filled = true;
                break;
            }
            case LogicWorkshopMgr::PARAM_DATA_TEXT:
                value = p.strvalue();
                filled = true;
                break;
            case LogicWorkshopMgr::PARAM_DATA_PLAY_CONFIG:
                if (!p.has_subdata()) {
                    value = tipsText(kNoSubDataText);
                    filled = true;
                } else {
                    // Beyond the depth limit the sub-entry says nothing: a token left standing
                    // there would be read again, and filled, by every entry above it.
                    if (depth + 1 < kMaxDescDepth) value = describe(p.subdata(), depth + 1, budget);
                    filled = true;
                }
                break;
            default: break;
        }
        if (!filled) continue;
        const std::size_t tokenLength = end - i;
        // Checks the length the text would have: 100 characters with a 2-character token and a
        // 10-character value make 108. Once a limit is hit, the remaining tokens stay unfilled.
        if (budget.replacements <= 0 || text.size() - tokenLength + value.size() > kMaxDescLength) {
            LogicLogInterface::Log("PlayEditorMgr: description of play %d cut at its limits", play->Id);
            break;
        }
        --budget.replacements;
        // The scan goes on inside the inserted text, from its second character. A text parameter 0
        // of "a#0" would thus refill itself, giving "aa#0" and so on, and only the budget and the
        // length limit end that.
        text.replace(i, tokenLength, value);
    }
    return text;
}
