#pragma once

// The workshop's owner of a document's play rules: it creates the one rule manager, switches
// its level with the editors, reads a PvE level's rules from that level's play file each
// time the level is entered, and hands the manager to a running battle. The battle does not
// reach files: whoever opens documents installs the reader of play files.

#include <functional>
#include <memory>
#include <string>

#include "battle/match/LogicPlayMgr.h"

namespace pto::mapeditor {
class PlayEditorData;
class PlayEditorLevelData;
}  // namespace pto::mapeditor

class PlayEditorMgr {
public:
    // The level in a play file, or null when the file is missing or does not parse.
    using LevelFileReader = std::function<std::unique_ptr<pto::mapeditor::PlayEditorLevelData>(const std::string& path)>;

    PlayEditorMgr();
    ~PlayEditorMgr();
    PlayEditorMgr(const PlayEditorMgr&) = delete;
    PlayEditorMgr& operator=(const PlayEditorMgr&) = delete;

    void Init();
    bool LoadDataFromProto(const pto::mapeditor::PlayEditorData& data);
    void ChangeLevel(int position);
    // The rules of a PvE level from the play file its row names, into the current level;
    // false (the level unchanged) without the row, the file or a current level.
    bool LoadLevelDataFromConfig(int pveLevelId, bool unused);
    bool ImportLevelData(const pto::mapeditor::PlayEditorLevelData& data);
    // Rank-rule changes go to the victory rules while the current level is in victory mode.
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, int enumIndex);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, bool on);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, float value);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, const std::string& text);
    // The running battle plays by these rules from now on (nothing without a battle).
    void InitBattleMgr();

    LogicPlayMgr* GetPlayMgr() const { return playMgr_.get(); }
    void setLevelFileReader(LevelFileReader r) { readLevelFile_ = std::move(r); }

private:
    LogicPlayMgr::PlayType editedType(LogicPlayMgr::PlayType type) const;

    std::unique_ptr<LogicPlayMgr> playMgr_;
    LevelFileReader readLevelFile_;
};
