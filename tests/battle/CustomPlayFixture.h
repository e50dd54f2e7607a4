/*
 * Fills the workshop tables in memory, writes rule levels in their stored form and feeds them to a
 * LogicPlayMgr. registerRuleTables adds parameter rows and play rows before the classifications,
 * because addClassification looks the play rows up by id and keeps the pointers. RuleDoc collects
 * entries into one level and relies on the choice layout that addEnum builds, since ch turns a
 * wanted integer into its index there. playRules wraps such a level into a document, loads it and
 * makes it current, in that order. CustomPlayTest ties these together around one manager for each
 * test.
 */
#pragma once

// Workshop rule tables and rule documents for the custom-play tests: the four play types with
// their settings entries and added entries, and a builder for levels whose parameters are
// written as the editor writes them (enum choices by index, numbers x 100).

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MatchFixture.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "mapeditor/mapeditor.pb.h"

namespace battletest {

namespace cfgme = config::mapeditor;
using LP = LogicPlayMgr;

inline constexpr int kTeamEntry = 120361;
inline constexpr int kRankCondition = 150361;
inline constexpr int kAreaEntry = 170361;
inline constexpr int kVictoryCondition = 180361;
inline constexpr int kNestedParam = 190361;  // a nested entry as a parameter of the team entry
// The same number serves as the parameter id inside the team entry and as the id of the play row
// that this parameter opens.
inline constexpr int kNestedPlay = 190361;
inline constexpr int kTeamName = 50020384;
inline constexpr int kHiddenBool = 50000383;

// Choices whose value texts are -5..22 at indexes 0..27: index i stands for i - 5.
inline int ch(int value) { return value + 5; }

// Limits and default are in plain units, while stored parameter values are times 100. The default
// mask 7 includes both bits used singly below: 1 for the map editor and 4 for the play editor.
inline void addNumber(int id, float min = -100000.0f, float max = 100000.0f, float def = 0.0f, int mask = 7) {
    auto* r = addRow<cfgme::ValueTypeParamConfig>(id);
    r->Min = min;
    r->Max = max;
    r->Default = def;
    r->VisibleMask = mask;
}

// defIndex is a choice index, not a value: the default 0 stands for -5. A caller that wants the
// value 0 passes ch(0), which is 5.
inline void addEnum(int id, int defIndex = 0, int mask = 7) {
    auto* r = addRow<cfgme::EnumTypeParamConfig>(id);
    // This range must stay in step with ch. If it started at another number, each value written
    // through ch would name the wrong choice.
    for (int v = -5; v <= 22; ++v) {
        auto c = std::make_unique<cfgme::EnumTypeParamConfig::EnumValueConfig>();
        c->Value = std::to_string(v);
        r->Choices.push_back(std::move(c));
    }
    r->DefaultIndex = defIndex;
    r->VisibleMask = mask;
}

// The order of params matters, because the tests address a loaded parameter by its position in the
// entry.
inline cfgme::PlayEditorConfig* addPlay(int id, std::initializer_list<int> params) {
    auto* p = addRow<cfgme::PlayEditorConfig>(id);
    for (int pid : params) {
        auto pc = std::make_unique<cfgme::ParamConfig>();
        pc->ParamId = pid;
        p->Params.push_back(std::move(pc));
    }
    return p;
}

// The play rows must already exist. constPlays are the entries a level holds from the start, and
// addPlayId names the entry that is added on request.
inline void addClassification(int id, std::initializer_list<int> constPlays, int addPlayId) {
    auto* c = addRow<cfgme::PlayEditorClassificationConfig>(id);
    for (int p : constPlays) c->Plays.push_back(zeph::xconf::TableConfigs::get<cfgme::PlayEditorConfig>(p));
    c->DefaultPlay = zeph::xconf::TableConfigs::get<cfgme::PlayEditorConfig>(addPlayId);
}

inline void registerRuleTables() {
    for (int id : {LP::PARAM_TEAM_MAX_MEMBER_NUM, LP::PARAM_TEAM_INITIAL_SCORE, LP::PARAM_TIME_LIMIT,
                   LP::PARAM_COMPARE_VALUE, LP::PARAM_AREA_SCORE})
        addNumber(id);
    for (int id : {LP::PARAM_TEAM_SCORE_SOURCE, LP::PARAM_RANK_MODE, LP::PARAM_RANK_END_ACTION, LP::PARAM_RANK_COMBINE,
                   LP::PARAM_RANKING_ORDER, LP::PARAM_RANK_TARGET_CAMP, LP::PARAM_VICTORY_TARGET_CAMP,
                   LP::PARAM_COMPARE, LP::PARAM_VICTORY_RESULT, LP::PARAM_TIMEOUT_RESULT, LP::PARAM_AREA_CAMP,
                   LP::PARAM_AREA_INDEX, LP::PARAM_AREA_TRIGGER, LP::PARAM_AREA_ENTITY_KINDS,
                   LP::PARAM_AREA_SCORE_TARGET, LP::PARAM_AREA_EFFECT})
        addEnum(id, ch(0));
    auto* text = addRow<cfgme::TextTypeParamConfig>(kTeamName);
    text->VisibleMask = 4;
    // With AppendIndex set, the entry's index is joined to the default text, so index 3 gives
    // Team3 and index -1 gives Team-1.
    text->DefaultText = "Team";
    text->AppendIndex = true;
    addRow<cfgme::BoolTypeParamConfig>(kHiddenBool)->VisibleMask = 1;  // map editor only
    addPlay(kNestedPlay, {LP::PARAM_TIME_LIMIT});
    // Once loaded for the play editor, the entry loses kHiddenBool. The name then sits at position
    // 3 and the nested parameter at position 4, not 5.
    addPlay(kTeamEntry, {LP::PARAM_TEAM_MAX_MEMBER_NUM, LP::PARAM_TEAM_SCORE_SOURCE, LP::PARAM_TEAM_INITIAL_SCORE,
                         kTeamName, kHiddenBool, kNestedParam});
    addPlay(LP::RANK_RULE_SETTING_ENTRY, {LP::PARAM_RANK_MODE, LP::PARAM_TIME_LIMIT, LP::PARAM_RANK_END_ACTION,
                                          LP::PARAM_RANK_COMBINE, LP::PARAM_RANKING_ORDER});
    addPlay(kRankCondition, {LP::PARAM_RANK_TARGET_CAMP, LP::PARAM_COMPARE, LP::PARAM_COMPARE_VALUE});
    addPlay(kAreaEntry, {LP::PARAM_AREA_CAMP, LP::PARAM_AREA_INDEX, LP::PARAM_AREA_TRIGGER,
                         LP::PARAM_AREA_ENTITY_KINDS, LP::PARAM_AREA_SCORE, LP::PARAM_AREA_SCORE_TARGET,
                         LP::PARAM_AREA_EFFECT});
    addPlay(LP::VICTORY_RULE_SETTING_ENTRY, {LP::PARAM_TIME_LIMIT, LP::PARAM_TIMEOUT_RESULT});
    addPlay(kVictoryCondition,
            {LP::PARAM_VICTORY_TARGET_CAMP, LP::PARAM_COMPARE, LP::PARAM_COMPARE_VALUE, LP::PARAM_VICTORY_RESULT});
    addClassification(LP::PLAY_TYPE_TEAM, {}, kTeamEntry);
    addClassification(LP::PLAY_TYPE_RANK_RULE, {LP::RANK_RULE_SETTING_ENTRY}, kRankCondition);
    addClassification(LP::PLAY_TYPE_AREA_EVENT, {}, kAreaEntry);
    addClassification(LP::PLAY_TYPE_VICTORY_RULE, {LP::VICTORY_RULE_SETTING_ENTRY}, kVictoryCondition);
}

// A rule document written field by field: entry(type, id, {{param, value}, ...}), where an
// enum value is the wanted integer (stored as its choice index) and a number is x 100.
class RuleDoc {
public:
    using Params = std::initializer_list<std::pair<int, int>>;
    // Repeated calls with one type append to the same classification, which is created on first
    // use. Without that search two teams would land in two blocks of the same id. Returning the
    // document allows chained calls.
    RuleDoc& entry(int type, int id, Params params) {
        pto::mapeditor::PlayEditor_ClassificationInfo* c = nullptr;
        for (auto& x : *level.mutable_classificationlist())
            if (x.id() == static_cast<uint64_t>(type)) c = &x;
        if (!c) {
            c = level.add_classificationlist();
            c->set_id(static_cast<uint64_t>(type));
        }
        auto* e = c->add_datalist();
        e->set_id(static_cast<uint64_t>(id));
        for (auto [pid, v] : params) {
            auto* p = e->add_paramlist();
            p->set_id(static_cast<uint64_t>(pid));
            // The id decides the stored form, and whatever is not an enum is written as a number.
            // A score source of 5 is stored as index 10, and a threshold of 10 as 1000. Enum
            // values have to lie in -5 to 22.
            if (LogicWorkshopMgr::GetValueType(pid) == LogicWorkshopMgr::VALUE_TYPE_ENUM) {
                p->set_type(LogicWorkshopMgr::PARAM_DATA_ENUM);
                p->set_value(ch(v));
            } else {
                p->set_type(LogicWorkshopMgr::PARAM_DATA_VALUE);
                p->set_value(v * 100);
            }
        }
        return *this;
    }
    // Each call adds one team, and camps are numbered from 1 in call order.
    RuleDoc& team(int source, int maxMembers = 0, int initial = 0) {
        return entry(LP::PLAY_TYPE_TEAM, kTeamEntry,
                     {{LP::PARAM_TEAM_MAX_MEMBER_NUM, maxMembers},
                      {LP::PARAM_TEAM_SCORE_SOURCE, source},
                      {LP::PARAM_TEAM_INITIAL_SCORE, initial}});
    }
    // The time limit is in whole seconds. The ranking order is not written, so loading fills in
    // its default choice.
    RuleDoc& rankSettings(int mode, int endAction, int combine, int timeLimit = 0) {
        return entry(LP::PLAY_TYPE_RANK_RULE, LP::RANK_RULE_SETTING_ENTRY,
                     {{LP::PARAM_RANK_MODE, mode},
                      {LP::PARAM_TIME_LIMIT, timeLimit},
                      {LP::PARAM_RANK_END_ACTION, endAction},
                      {LP::PARAM_RANK_COMBINE, combine}});
    }
    RuleDoc& rankCondition(int target, int comp, int threshold) {
        return entry(LP::PLAY_TYPE_RANK_RULE, kRankCondition,
                     {{LP::PARAM_RANK_TARGET_CAMP, target}, {LP::PARAM_COMPARE, comp}, {LP::PARAM_COMPARE_VALUE, threshold}});
    }
    RuleDoc& victorySettings(int timeoutResult) {
        return entry(LP::PLAY_TYPE_VICTORY_RULE, LP::VICTORY_RULE_SETTING_ENTRY, {{LP::PARAM_TIMEOUT_RESULT, timeoutResult}});
    }
    RuleDoc& victoryCondition(int target, int comp, int threshold, bool victory) {
        return entry(LP::PLAY_TYPE_VICTORY_RULE, kVictoryCondition,
                     {{LP::PARAM_VICTORY_TARGET_CAMP, target},
                      {LP::PARAM_COMPARE, comp},
                      {LP::PARAM_COMPARE_VALUE, threshold},
                      {LP::PARAM_VICTORY_RESULT, victory ? 1 : 0}});
    }
    RuleDoc& area(int camp, int index, int trigger, int kinds, int score, int target, int effect) {
        return entry(LP::PLAY_TYPE_AREA_EVENT, kAreaEntry,
                     {{LP::PARAM_AREA_CAMP, camp},
                      {LP::PARAM_AREA_INDEX, index},
                      {LP::PARAM_AREA_TRIGGER, trigger},
                      {LP::PARAM_AREA_ENTITY_KINDS, kinds},
                      {LP::PARAM_AREA_SCORE, score},
                      {LP::PARAM_AREA_SCORE_TARGET, target},
                      {LP::PARAM_AREA_EFFECT, effect}});
    }
    // Public so that a test can overwrite raw values that entry cannot express, such as 1999 for
    // 19.99.
    pto::mapeditor::PlayEditorLevelData level;
};

// Loads one level of these rules into the manager and makes it current.
inline LogicPlayMgr::LevelData* playRules(LogicPlayMgr& mgr, const RuleDoc& doc) {
    pto::mapeditor::PlayEditorData data;
    *data.add_datalist() = doc.level;
    // The level order needs this entry: it puts the document's single level, index 0, at step 0,
    // which ChangeLevel(0) then opens.
    data.add_levellist(0);
    mgr.LoadDataFromProto(data, 0);
    mgr.ChangeLevel(0);
    return mgr.curLevel();
}

// Two teams of the default entries: the rules a level map plays by.
inline RuleDoc twoTeams() {
    RuleDoc doc;
    doc.team(0).team(0);
    return doc;
}

class CustomPlayTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        registerRuleTables();
        mgr = std::make_unique<LogicPlayMgr>();
        mgr->Init();
        // The hooks are global, so battle code reaches this manager through them until it is
        // destroyed.
        mgr->installHooks();
    }
    void TearDown() override {
        // The manager goes first because its destruction also removes its hooks. A test may have
        // reset it already, and a second reset does nothing.
        mgr.reset();
        MatchTest::TearDown();
    }
    // Loads one level of these rules and makes it current.
    LogicPlayMgr::LevelData* play(const RuleDoc& doc) { return playRules(*mgr, doc); }
    std::unique_ptr<LogicPlayMgr> mgr;
};

}  // namespace battletest
