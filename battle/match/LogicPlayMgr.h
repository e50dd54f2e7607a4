#pragma once

// The play rules of a workshop map, one rule set per level, kept in their saved form. In the
// editor this is the editable model of the rules; in a battle it keeps the camp scores current
// from logic events and decides when and how the battle ends. Everything it does in a battle
// runs inside the logic frame on every client, so its walks are in list or ascending order.
//
// Its parts: LogicPlayMgr.cpp the rules in battle (levels, end rules, camp scores, area events)
// and the accessors; LogicPlayMgrEditor.cpp the editor's loading, saving and editing.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/LogicEventSet.h"

class Entity;
class LogicEventArgs;
struct CampInfo;
namespace pto::mapeditor {
class DataInfo;
class ParamData;
class PlayEditorData;
class PlayEditorLevelData;
class PlayEditor_ClassificationInfo;
class WorkshopData;
}  // namespace pto::mapeditor
namespace config::mapeditor {
struct PlayEditorConfig;
}

class LogicPlayMgr : public ILogicEventHandler {
public:
    enum PlayType {
        PLAY_TYPE_TEAM = 10360,
        PLAY_TYPE_RANK_RULE = 20360,
        PLAY_TYPE_AREA_EVENT = 30360,
        PLAY_TYPE_VICTORY_RULE = 40360,
    };
    enum CompParam {
        COMP_GREATER = 0,
        COMP_LESS = 1,
        COMP_EQUAL = 2,
        COMP_GREATER_EQUAL = 3,
        COMP_LESS_EQUAL = 4,
        COMP_NOT_EQUAL = 5,
    };
    enum TriggeredType { TRIGGERED_ENTER = 0, TRIGGERED_LEAVE = 1, TRIGGERED_STAY = 2 };
    enum ScoreSource {
        SCORE_SOURCE_BEST_MEMBER_SCORE = 1,
        SCORE_SOURCE_TOTAL_MEMBER_SCORE = 2,
        SCORE_SOURCE_CUSTOM_VALUE_9 = 3,
        SCORE_SOURCE_CUSTOM_VALUE_0 = 4,
        SCORE_SOURCE_TEAM_KILLS = 5,
        SCORE_SOURCE_TEAMS_OUT = 6,
        SCORE_SOURCE_TEAM_DEATHS = 7,
        SCORE_SOURCE_CAMP1_DEATHS = 8,
        SCORE_SOURCE_CAMP5_DEATHS = 12,
        SCORE_SOURCE_OTHER_DEATHS = 13,
        SCORE_SOURCE_TEAM_LOST = 14,
        SCORE_SOURCE_CAMP1_LOST = 15,
        SCORE_SOURCE_CAMP5_LOST = 19,
        SCORE_SOURCE_OTHER_LOST = 20,
        SCORE_SOURCE_TEAM_ALIVE = 21,
        SCORE_SOURCE_DAMAGE_DEALT = 22,
    };
    static constexpr int kScoreSourceCount = 23;

    static constexpr int RANK_RULE_SETTING_ENTRY = 140361;
    static constexpr int VICTORY_RULE_SETTING_ENTRY = 160361;
    static constexpr int PARAM_TEAM_MAX_MEMBER_NUM = 50000381;
    static constexpr int PARAM_TEAM_SCORE_SOURCE = 50000382;
    static constexpr int PARAM_TEAM_INITIAL_SCORE = 50010381;
    static constexpr int PARAM_RANK_MODE = 50150382;
    static constexpr int PARAM_TIME_LIMIT = 50040381;
    static constexpr int PARAM_RANK_END_ACTION = 50040382;
    static constexpr int PARAM_RANK_COMBINE = 50030382;
    static constexpr int PARAM_RANKING_ORDER = 50050382;
    static constexpr int PARAM_RANK_TARGET_CAMP = 50010382;
    static constexpr int PARAM_VICTORY_TARGET_CAMP = 50170382;
    static constexpr int PARAM_COMPARE = 50020382;
    static constexpr int PARAM_COMPARE_VALUE = 50030381;
    static constexpr int PARAM_VICTORY_RESULT = 50130382;
    static constexpr int PARAM_TIMEOUT_RESULT = 50140382;
    static constexpr int PARAM_AREA_CAMP = 50120382;
    static constexpr int PARAM_AREA_INDEX = 50080382;
    static constexpr int PARAM_AREA_TRIGGER = 50070382;
    static constexpr int PARAM_AREA_ENTITY_KINDS = 50100382;
    static constexpr int PARAM_AREA_SCORE = 50050381;
    static constexpr int PARAM_AREA_SCORE_TARGET = 50090382;
    static constexpr int PARAM_AREA_EFFECT = 50110382;

    static constexpr float MAX_TIME_LIMIT = 600.0f;
    static constexpr float CD_MODE_TIME_LIMIT = 86400.0f;
    static constexpr float AREA_STAY_EVENT_TRIGGER_INTERVAL = 1.0f;
    static constexpr int kAlwaysVictoryMap = 470223;
    static constexpr float kRuleQuietSeconds = 16.0f;
    static constexpr int kEditorMapType = 7;
    static constexpr uint32_t kAltRankingOrder = 0x10000000;
    static constexpr int kAreaMarkSkillOn = 370040020;
    static constexpr int kAreaMarkSkillOff = 370030020;
    // A level document from a download is hostile: more levels than this are dropped.
    static constexpr int kMaxLevels = 1024;
    // Nested entries deeper than this in a loaded document are dropped.
    static constexpr int kMaxNesting = 4;

    struct LevelData {
        LevelData();
        ~LevelData();
        std::unique_ptr<pto::mapeditor::PlayEditorLevelData> playData;
        std::vector<int32_t> teamMemberMaxNum;
        std::array<bool, kScoreSourceCount> scoreSourceUsed{};
        bool isVictory = false;
        int32_t countDownLeaderCamp = -1;
        int32_t pveLevelId = 0;
        bool pendingPveLoad = false;
        // The saved form of rules that are not loaded (a level left, or a PvE level), written
        // back as it came so a save never loses them.
        std::unique_ptr<pto::mapeditor::PlayEditorLevelData> keptData;
    };

    LogicPlayMgr();
    ~LogicPlayMgr() override;
    LogicPlayMgr(const LogicPlayMgr&) = delete;
    LogicPlayMgr& operator=(const LogicPlayMgr&) = delete;

    void Init();
    void InitConstPlayCounts();
    void ChangeLevel(int position);
    void Update();

    LevelData* curLevel() const;
    const std::vector<std::unique_ptr<LevelData>>& getLevels() const { return levels; }
    const std::vector<int32_t>& getLevelOrder() const { return levelOrder; }
    int getCurLevelIndex() const { return curLevelIndex; }
    bool reviveFlag = false;
    // On a level map, a camp left without a living member while the one revive is unused holds
    // a revive offer up to a logic frame: a revive applied in time keeps the camp in, otherwise
    // the offer ends and the forced end check runs. The end is the model's, so every client
    // reaches it on the same frame whether or not it shows the offer.
    // Nine seconds: a second before a dead hero's own restart check, so a declined offer ends
    // before that check could bring the hero back.
    static constexpr int kReviveOfferFrames = 270;
    std::map<int32_t, int32_t> reviveOffers;           // camp -> last logic frame of its offer
    bool hasReviveOffer(int camp) const { return reviveOffers.count(camp) != 0; }
    // The play shows an ad after its result screen.
    bool adAfterResult = false;

    // ---- Queries.
    bool IsVictoryMode(const LevelData* level) const;
    float GetTimeLimit(const LevelData* level) const;
    bool IsReachTimeLimit(const LevelData* level) const;
    int GetRankingOrder(const LevelData* level) const;
    int GetConstPlayConfigCount(int type) const;
    int GetMutablePlayConfigCount(const LevelData* level, int type) const;
    // The camp's initial score from its team entry, 0 without one.
    int GetCampInitialScore(int camp) const;

    // ---- Game-end rules.
    void CheckGameEndByVictoryRule(LevelData* level);
    int IsSatisfyGameEndVictoryRule(LevelData* level);
    void CheckGameEndByRankRule(LevelData* level);
    void CheckGameEndByRankRule_ConstTime(LevelData* level);
    void CheckGameEndByRankRule_CountDown(LevelData* level);
    bool IsSatisfyGameEndRankRule(LevelData* level, std::vector<const CampInfo*>* satisfied);
    static bool IsSatisfyGameEndRuleForAnyTeam(const std::vector<const CampInfo*>& camps, int comp, int threshold,
                                               std::vector<const CampInfo*>* satisfied);
    static bool IsSatisfyGameEndRuleForAllTeam(const std::vector<const CampInfo*>& camps, int comp, int threshold,
                                               std::vector<const CampInfo*>* satisfied);
    static bool IsSatisfyGameEndRuleForSpecificTeam(int score, int comp, int threshold);
    void DoGameEnd(LevelData* level, std::vector<const CampInfo*>* satisfied);
    void CheckGameEndByKDAChange(bool force);

    // ---- Camp scores and area events.
    int GetScoreSource(const LevelData* level, int camp) const;
    void InitScoreSource(LevelData* level);
    void InitTeamMemberMaxNumInfo(LevelData* level);
    void CalculateScoreByDeath(LevelData* level);
    void CalculateScoreByRevive(LevelData* level);
    bool FindAreaEvent(const LevelData* level, const Entity& entity, int areaIndex, int trigger,
                       std::vector<const pto::mapeditor::DataInfo*>* matches) const;
    void DoAreaEffect(LevelData* level, int areaIndex, int entityKey, int trigger);

    // ---- Loading, saving and editing.
    bool LoadLevelDataFromProto(LevelData* level, const pto::mapeditor::PlayEditorLevelData* saved, bool notify);
    bool LoadDataFromProto(const pto::mapeditor::PlayEditorData& data, int notify);
    void SaveDataToProto(pto::mapeditor::WorkshopData* doc) const;
    static bool LoadPlayDataFromProtoData(pto::mapeditor::DataInfo* out, const pto::mapeditor::DataInfo& saved, int);
    static bool LoadDefaultPlayData(pto::mapeditor::DataInfo* out, const config::mapeditor::PlayEditorConfig* config,
                                    int number);
    void AddPlayData(LevelData* level, int type);
    void DelPlayData(LevelData* level, int type, int entry);
    void SetParamData(LevelData* level, int type, int entry, int param, int enumIndex);
    void SetParamData(LevelData* level, int type, int entry, int param, bool on);
    void SetParamData(LevelData* level, int type, int entry, int param, float value);
    void SetParamData(LevelData* level, int type, int entry, int param, const std::string& text);
    // A parameter of the sub-entry of switch `param` (on), `sub` its place in the sub-entry.
    void SetSubParamData(LevelData* level, int type, int entry, int param, int sub, int enumIndex);
    void SetSubParamData(LevelData* level, int type, int entry, int param, int sub, bool on);
    void SetSubParamData(LevelData* level, int type, int entry, int param, int sub, float value);
    void SetSubParamData(LevelData* level, int type, int entry, int param, int sub, const std::string& text);
    void ResetAllParamDataInOnePlay(LevelData* level, int type, int entry);
    static void CopyParamDataValue(pto::mapeditor::PlayEditorLevelData* data, unsigned long srcType,
                                   unsigned long srcEntryId, unsigned long srcParamId, unsigned long dstType,
                                   unsigned long dstEntryId, unsigned long dstParamId);

    // ---- Accessors.
    static const pto::mapeditor::PlayEditor_ClassificationInfo* GetPlayTypeInfo(
        const pto::mapeditor::PlayEditorLevelData* data, int id);
    static pto::mapeditor::PlayEditor_ClassificationInfo* GetPlayTypeInfo(pto::mapeditor::PlayEditorLevelData* data,
                                                                          int id);
    static const pto::mapeditor::DataInfo* GetPlayData(const LevelData* level, int type, int entry);
    static pto::mapeditor::DataInfo* GetPlayData(LevelData* level, int type, int entry);
    static const pto::mapeditor::ParamData* GetParamData(const LevelData* level, int type, int entry, int paramId);
    static pto::mapeditor::ParamData* GetParamDataByIndex(LevelData* level, int type, int entry, int param);
    // Null unless `param` is a switch that is on and `sub` lies inside its sub-entry.
    static pto::mapeditor::ParamData* GetSubParamDataByIndex(LevelData* level, int type, int entry, int param, int sub);
    static const pto::mapeditor::ParamData* GetParamDataById(const LevelData* level, int type, int entryId,
                                                             int paramId);
    static const pto::mapeditor::DataInfo* GetPlayDataById(const pto::mapeditor::PlayEditor_ClassificationInfo* c,
                                                           int entryId);
    static pto::mapeditor::DataInfo* GetPlayDataById(pto::mapeditor::PlayEditor_ClassificationInfo* c, int entryId);
    static void GetMutablePlayDataById(const pto::mapeditor::PlayEditor_ClassificationInfo* c, int entryId,
                                       std::vector<const pto::mapeditor::DataInfo*>& out);

    // Puts this manager's rules into the match and the world hooks; the destructor takes them out.
    void installHooks();

private:
    bool inRankMode(const LevelData* level) const;
    bool onSpecialMap() const;
    int teamCount(const LevelData* level) const;
    void onTeamOut(const LogicEventArgs& a);
    void onKDAChange();
    void onHeroScoreChange(const LogicEventArgs& a);
    void onEntityCustomValueUpdate(const LogicEventArgs& a);
    void onHeroHurt(const LogicEventArgs& a);
    void onCountDownComplete();
    void firePlayValueChange() const;
    // One parameter written when it has the value's kind; false (untouched) otherwise.
    static bool writeParam(LevelData* level, pto::mapeditor::ParamData* p, int enumIndex);
    static bool writeParam(pto::mapeditor::ParamData* p, bool on, int number);
    static bool writeParam(pto::mapeditor::ParamData* p, float value);
    static bool writeParam(pto::mapeditor::ParamData* p, const std::string& text);
    // Revive types whose lives are counted by the living members alone.
    static bool countsOnlyTheLiving(int reviveType);
    bool hasPlayerSeat(int camp) const;
    void endReviveOffers();
    void registerEvents();
    void unregisterEvents();

    std::map<int32_t, int32_t> constPlayCounts;
    std::vector<std::unique_ptr<LevelData>> levels;
    int32_t curLevelIndex = -1;
    std::vector<int32_t> levelOrder;
    bool registered = false;
    bool hooksInstalled = false;
};
