#pragma once

// The workshop's owner of a document's play rules: it creates the one rule manager, switches
// its level with the editors, reads a PvE level's rules from that level's play file each
// time the level is entered, and hands the manager to a running battle. The battle does not
// reach files: whoever opens documents installs the reader of play files.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "battle/match/LogicPlayMgr.h"

namespace pto::mapeditor {
class DataInfo;
class PlayEditorData;
class PlayEditorLevelData;
}  // namespace pto::mapeditor

class PlayEditorMgr {
public:
    // The level in a play file, or null when the file is missing or does not parse.
    using LevelFileReader = std::function<std::unique_ptr<pto::mapeditor::PlayEditorLevelData>(const std::string& path)>;
    // Writes one level as a play module file; false when it could not.
    using LevelFileWriter = std::function<bool(const std::string& path, const pto::mapeditor::PlayEditorLevelData&)>;
    static constexpr const char* kModuleFolderName = "PlayMod/";
    // The UI text of a switch entry without its sub-entry.
    static constexpr int kNoSubDataText = 20211;
    // A description is a template filled with values that may be other players' text, and a
    // text is scanned again after its first character: these bound what one entry can make.
    static constexpr int kMaxDescDepth = 8;
    static constexpr std::size_t kMaxDescLength = 4096;
    static constexpr int kMaxDescReplacements = 256;

    PlayEditorMgr();
    ~PlayEditorMgr();
    PlayEditorMgr(const PlayEditorMgr&) = delete;
    PlayEditorMgr& operator=(const PlayEditorMgr&) = delete;

    // The module folder, made here: the workshop folder followed by "PlayMod/" (none without
    // a workshop folder).
    void Init(const std::string& workshopFolder = std::string());
    const std::string& moduleFolder() const { return moduleFolder_; }
    bool LoadDataFromProto(const pto::mapeditor::PlayEditorData& data);
    void ChangeLevel(int position);
    // The rules of a PvE level from the play file its row names, into the current level;
    // false (the level unchanged) without the row, the file or a current level.
    bool LoadLevelDataFromConfig(int pveLevelId, bool unused);
    bool ImportLevelData(const pto::mapeditor::PlayEditorLevelData& data);
    // The current level's rules, named `name` and described by `desc`, as a module in the
    // module folder (only Name and Desc without a current level). A name that is not a plain
    // file name writes nothing. False only without the rule manager.
    bool ExportLevelData(const std::string& name, const std::string& desc);
    // The entry's one-line description: its play's template with "##" as "#" and "#<n>" as
    // the value of parameter n. A token nothing can fill stays as it is; sub-entries deeper
    // than kMaxDescDepth say nothing.
    std::string GetPlayConfigDesc(const pto::mapeditor::DataInfo& entry) const;
    // Rank-rule changes go to the victory rules while the current level is in victory mode.
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, int enumIndex);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, bool on);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, float value);
    void SetParamData(LogicPlayMgr::PlayType type, int entry, int param, const std::string& text);
    // A parameter of the sub-entry of switch `param`, `sub` its place there; the same rule.
    void SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, int enumIndex);
    void SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, bool on);
    void SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, float value);
    void SetSubParamData(LogicPlayMgr::PlayType type, int entry, int param, int sub, const std::string& text);
    // The running battle plays by these rules from now on (nothing without a battle).
    void InitBattleMgr();

    LogicPlayMgr* GetPlayMgr() const { return playMgr_.get(); }
    void setLevelFileReader(LevelFileReader r) { readLevelFile_ = std::move(r); }
    void setLevelFileWriter(LevelFileWriter w) { writeLevelFile_ = std::move(w); }

private:
    LogicPlayMgr::PlayType editedType(LogicPlayMgr::PlayType type) const;

    struct DescBudget;
    static std::string describe(const pto::mapeditor::DataInfo& entry, int depth, DescBudget& budget);

    std::unique_ptr<LogicPlayMgr> playMgr_;
    std::string moduleFolder_;
    LevelFileReader readLevelFile_;
    LevelFileWriter writeLevelFile_;
};
