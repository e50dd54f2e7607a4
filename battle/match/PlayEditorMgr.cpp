#include "battle/match/PlayEditorMgr.h"

#include "battle/match/BattleManager.h"
#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "events/LogicLog.h"
#include "mapeditor/mapeditor.pb.h"

PlayEditorMgr::PlayEditorMgr() : playMgr_(std::make_unique<LogicPlayMgr>()) {}

PlayEditorMgr::~PlayEditorMgr() {
    // A battle still holding the rules must not reach them once they are gone.
    if (BattleManager* bm = BattleManager::Instance(); bm && playMgr_ && bm->getLogicPlayMgr() == playMgr_.get())
        bm->setLogicPlayMgr(nullptr);
}

void PlayEditorMgr::Init() {
    if (playMgr_) playMgr_->Init();
}

bool PlayEditorMgr::LoadDataFromProto(const pto::mapeditor::PlayEditorData& data) {
    if (!playMgr_) return false;
    playMgr_->LoadDataFromProto(data, -1);
    return true;
}

void PlayEditorMgr::ChangeLevel(int position) {
    if (!playMgr_) return;
    playMgr_->ChangeLevel(position);
    LogicPlayMgr::LevelData* level = playMgr_->curLevel();
    // A PvE level's rules are read again from its file every time it is entered.
    if (!level || level->pveLevelId <= 0) return;
    LoadLevelDataFromConfig(level->pveLevelId, false);
    level->pendingPveLoad = false;
}

bool PlayEditorMgr::LoadLevelDataFromConfig(int pveLevelId, bool) {
    LogicPlayMgr::LevelData* level = playMgr_ ? playMgr_->curLevel() : nullptr;
    if (!level) return false;
    const auto* row = zeph::xconf::TableConfigs::get<config::fight::PVELevelConfig>(pveLevelId);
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
    data->set_name(row->Name);
    playMgr_->LoadLevelDataFromProto(level, data.get(), true);
    return true;
}

bool PlayEditorMgr::ImportLevelData(const pto::mapeditor::PlayEditorLevelData& data) {
    if (!playMgr_) return false;
    playMgr_->LoadLevelDataFromProto(playMgr_->curLevel(), &data, true);
    return true;
}

LogicPlayMgr::PlayType PlayEditorMgr::editedType(LogicPlayMgr::PlayType type) const {
    if (type == LogicPlayMgr::PLAY_TYPE_RANK_RULE && playMgr_->IsVictoryMode(playMgr_->curLevel()))
        return LogicPlayMgr::PLAY_TYPE_VICTORY_RULE;
    return type;
}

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

void PlayEditorMgr::InitBattleMgr() {
    BattleManager* bm = BattleManager::Instance();
    if (!bm || !playMgr_) return;
    bm->setLogicPlayMgr(playMgr_.get());
    playMgr_->installHooks();
}
