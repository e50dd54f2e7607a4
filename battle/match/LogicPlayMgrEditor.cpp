/*
 * Turns saved play editor documents into the rules of each level, applies the editor's changes to
 * them and writes them back. Loading walks the config tables rather than the document, so an entry
 * or parameter needs a config row to get in, and takes its saved value or the row's default. The
 * setters find a parameter by its index path, hand it to the writeParam overload for its type and
 * fire PlayValueChange if the write succeeds. A nested entry is switched on for as long as its
 * parameter has subdata. PvE levels are the exception: their saved form is kept aside and written
 * back.
 */
#include "battle/match/LogicPlayMgr.h"

#include <memory>
#include <string>

#include "battle/match/LogicPlayMgrParts.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "events/LogicLog.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;
using logic_play_detail::settingParam;
using logic_play_detail::wideId;
using pto::mapeditor::DataInfo;
using pto::mapeditor::ParamData;
using pto::mapeditor::PlayEditor_ClassificationInfo;
using pto::mapeditor::PlayEditorLevelData;
using WM = LogicWorkshopMgr;

// ---------------------------------------------------------------- loading and saving

bool LogicPlayMgr::LoadDefaultPlayData(DataInfo* out, const cfg::PlayEditorConfig* config, int number) {
    // Parameters are appended, so out must come in empty; a filled entry would end up with each
    // parameter twice. Parameters that are not visible in the play editor are skipped and the
    // result is still true. A nested entry's parameter starts without subdata, which means off.
    if (!out || !config) return false;
    out->set_id(wideId(config->Id));
    for (const auto& pc : config->Params) {
        if (!pc) continue;
        ParamData p;
        if (WM::LoadDefaultParamData(&p, pc->ParamId, WM::PARAM_VISIBLE_PLAY_EDITOR, number))
            *out->add_paramlist() = std::move(p);
    }
    return true;
}

namespace {

// A saved entry rebuilt against its row; a nested entry is rebuilt the same way, down to a
// bounded depth, so nothing of a downloaded document is kept unchecked.
bool rebuildEntry(DataInfo* out, const DataInfo& saved, int depth) {
    if (!out) return false;
    // out is wiped before saved is read, so the two must not be the same message. That is why the
    // nested call below builds into a local and moves it in afterwards.
    out->Clear();
    // Ids are stored sign-extended to 64 bits, and the low 32 bits give the config id back: -5 is
    // saved as 0xFFFFFFFFFFFFFFFB and reads as -5 again. An id without a row fails the entry, and
    // the caller then falls back to defaults or drops it.
    const auto* row = TableConfigs::get<cfg::PlayEditorConfig>(static_cast<int>(static_cast<uint32_t>(saved.id())));
    if (!row) return false;
    out->set_id(wideId(row->Id));
    for (const auto& pc : row->Params) {
        if (!pc) continue;
        ParamData p;
        if (!WM::LoadParamDataFromProtoData(&p, WM::PARAM_VISIBLE_PLAY_EDITOR, pc.get(), saved)) continue;
        // The parameter was copied together with its subdata, so the nested entry is still
        // unchecked here. The top entry has depth 0, so nested entries survive down to depth
        // kMaxNesting. A deeper one, one with an unknown id, or subdata on another type of
        // parameter is removed while the parameter itself stays.
        if (p.has_subdata()) {
            DataInfo nested;
            if (p.type() == WM::PARAM_DATA_PLAY_CONFIG && depth < LogicPlayMgr::kMaxNesting &&
                rebuildEntry(&nested, p.subdata(), depth + 1)) {
                *p.mutable_subdata() = std::move(nested);
            } else {
                LogicLogInterface::Log("LogicPlayMgr: nested entry of parameter %d dropped", pc->ParamId);
                p.clear_subdata();
            }
        }
        *out->add_paramlist() = std::move(p);
    }
    return true;
}

}  // namespace

bool LogicPlayMgr::LoadPlayDataFromProtoData(DataInfo* out, const DataInfo& saved, int) {
    return rebuildEntry(out, saved, 0);
}

bool LogicPlayMgr::LoadLevelDataFromProto(LevelData* level, const PlayEditorLevelData* saved, bool notify) {
    if (!level) return false;
    // Both earlier forms are released here, before saved is read, so saved must not point at this
    // level's own playData or keptData.
    level->playData = std::make_unique<PlayEditorLevelData>();
    level->keptData.reset();
    PlayEditorLevelData& d = *level->playData;
    d.set_name(saved ? saved->name() : std::string("TestCustomPlay"));
    d.set_desc(saved ? saved->desc() : std::string());
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(cfg::PlayEditorClassificationConfig::runtime_typeid())) {
        const auto* row = static_cast<const cfg::PlayEditorClassificationConfig*>(conf);
        auto* c = d.add_classificationlist();
        c->set_id(wideId(id));
        const PlayEditor_ClassificationInfo* from = saved ? GetPlayTypeInfo(saved, id) : nullptr;
        for (const cfg::PlayEditorConfig* pc : row->Plays) {
            if (!pc) continue;
            DataInfo e;
            // Fixed entries follow the order of the config row, not of the document. A saved entry
            // is preferred; if it is missing or cannot be rebuilt, the row's defaults take its
            // place.
            const DataInfo* s = GetPlayDataById(from, pc->Id);
            bool built = s && LoadPlayDataFromProtoData(&e, *s, 0);
            if (!built) {
                e.Clear();
                built = LoadDefaultPlayData(&e, pc, -1);
            }
            if (built) *c->add_datalist() = std::move(e);
        }
        if (from && from->datalist_size() > 0 && row->DefaultPlay) {
            // Entries of the DefaultPlay id can repeat, so all of them are taken, in saved order,
            // behind the fixed ones. With Plays {7}, DefaultPlay 9 and a saved list of 9, 7, 9 the
            // level gets 7, 9, 9. One that cannot be rebuilt is left out, with no default in its
            // place.
            for (const DataInfo& s : from->datalist()) {
                if (s.id() != wideId(row->DefaultPlay->Id)) continue;
                DataInfo e;
                if (LoadPlayDataFromProtoData(&e, s, 0)) *c->add_datalist() = std::move(e);
            }
        }
    }
    InitTeamMemberMaxNumInfo(level);
    InitScoreSource(level);
    // This reads the finished entries, so it has to stay below the loop. The comparison is with
    // the number in the chosen option's text, not with the option's index. Without the parameter
    // isVictory is true.
    const ParamData* timeout = settingParam(&d, PLAY_TYPE_VICTORY_RULE, VICTORY_RULE_SETTING_ENTRY, PARAM_TIMEOUT_RESULT);
    level->isVictory = !timeout || WM::GetIntEnumValue(*timeout) == 1;
    if (notify) firePlayValueChange();
    return true;
}

bool LogicPlayMgr::LoadDataFromProto(const pto::mapeditor::PlayEditorData& data, int notify) {
    // A second document replaces the first, its level order too.
    levels.clear();
    levelOrder.clear();
    int count = data.datalist_size();
    // Levels are cut from the end, so the indexes of those that remain do not shift.
    if (count > kMaxLevels) {
        LogicLogInterface::Log("LogicPlayMgr::LoadDataFromProto %d levels, only %d kept", count, kMaxLevels);
        count = kMaxLevels;
    }
    for (int i = 0; i < count; ++i) {
        const PlayEditorLevelData& saved = data.datalist(i);
        auto level = std::make_unique<LevelData>();
        if (saved.has_pvelevelid() && saved.pvelevelid() != 0) {
            level->pveLevelId = static_cast<int32_t>(static_cast<uint32_t>(saved.pvelevelid()));
            // A negative id is kept and saved again, but does not mark the level for loading.
            if (level->pveLevelId > 0) level->pendingPveLoad = true;
            // Its rules come from the PvE level; the saved form is written back as it came.
            level->keptData = std::make_unique<PlayEditorLevelData>(saved);
        } else {
            // With notify set, the event fires once for each level built here, not once for the
            // document.
            LoadLevelDataFromProto(level.get(), &saved, notify != 0);
        }
        levels.push_back(std::move(level));
    }
    // The order list holds zero-based indexes and is checked against the levels kept, not those in
    // the document: with 3 kept, 0 to 2 pass and 3 is dropped. The same index may appear more than
    // once.
    for (uint32_t n : data.levellist()) {
        if (n >= levels.size()) {
            LogicLogInterface::Log("LogicPlayMgr::LoadDataFromProto level order names level %u of %zu, dropped", n,
                                   levels.size());
            continue;
        }
        levelOrder.push_back(static_cast<int32_t>(n));
    }
    return true;
}

void LogicPlayMgr::SaveDataToProto(pto::mapeditor::WorkshopData* doc) const {
    if (!doc) return;
    // Levels and order are appended to what the document already holds. It must come in without
    // play editor data, or the order's indexes would point at the older levels.
    auto* out = doc->mutable_playeditordata();
    for (const auto& level : levels) {
        // Every level gets an element, even one without rules, so positions in the saved list keep
        // matching the indexes in levelOrder.
        auto* d = out->add_datalist();
        if (level->playData)
            d->CopyFrom(*level->playData);
        else if (level->keptData)
            d->CopyFrom(*level->keptData);
        // A PvE level keeps naming its PvE level, whichever form its rules are in.
        if (level->pveLevelId != 0) d->set_pvelevelid(static_cast<uint32_t>(level->pveLevelId));
    }
    for (int32_t n : levelOrder) out->add_levellist(static_cast<uint32_t>(n));
}

// ---------------------------------------------------------------- editing

void LogicPlayMgr::firePlayValueChange() const {
    // The arguments are left at their defaults, so listeners are not told which level or parameter
    // changed.
    LogicEventArgs a;
    if (auto* es = events()) es->PlayValueChange.FireEvent(a, true);
}

void LogicPlayMgr::AddPlayData(LevelData* level, int type) {
    if (!level || !level->playData) return;
    auto* c = GetPlayTypeInfo(level->playData.get(), type);
    const auto* row = TableConfigs::get<cfg::PlayEditorClassificationConfig>(type);
    if (!c || !row) return;
    DataInfo* e = c->add_datalist();
    // The size already includes the new entry, so the numbers start at 1 behind the constant
    // entries: with 2 constant entries and a size of 5 after adding, the new one gets 3.
    LoadDefaultPlayData(e, row->DefaultPlay, c->datalist_size() - GetConstPlayConfigCount(type));
}

void LogicPlayMgr::DelPlayData(LevelData* level, int type, int entry) {
    if (!level || !level->playData) return;
    auto* c = GetPlayTypeInfo(level->playData.get(), type);
    if (!c || entry < 0 || entry >= c->datalist_size()) return;
    // The last entry moves into the freed place, so order is not kept: deleting index 1 of A, B,
    // C, D leaves A, D, C. An index held for the last entry is stale afterwards.
    c->mutable_datalist()->SwapElements(entry, c->datalist_size() - 1);
    c->mutable_datalist()->RemoveLast();
}

ParamData* LogicPlayMgr::GetSubParamDataByIndex(LevelData* level, int type, int entry, int param, int sub) {
    ParamData* p = GetParamDataByIndex(level, type, entry, param);
    // A nested entry that is switched off has no parameters to reach, so the result is null and a
    // write through it does nothing.
    if (!p || p->type() != WM::PARAM_DATA_PLAY_CONFIG || !p->has_subdata()) return nullptr;
    DataInfo* s = p->mutable_subdata();
    if (sub < 0 || sub >= s->paramlist_size()) return nullptr;
    return s->mutable_paramlist(sub);
}

bool LogicPlayMgr::writeParam(LevelData* level, ParamData* p, int enumIndex) {
    if (!p || p->type() != WM::PARAM_DATA_ENUM) return false;
    p->set_value(enumIndex);
    // The score source is also recorded on the level, which therefore must not be null for this
    // parameter. The range check protects the array, because GetIntEnumValue returns whatever
    // number the option's text holds, or the raw index if there is no text. Marks are only set
    // here, so a source chosen earlier stays marked.
    if (p->id() == wideId(PARAM_TEAM_SCORE_SOURCE)) {
        const int s = WM::GetIntEnumValue(*p);
        if (s >= 0 && s < kScoreSourceCount) level->scoreSourceUsed[static_cast<std::size_t>(s)] = true;
    }
    return true;
}

bool LogicPlayMgr::writeParam(ParamData* p, bool on, int number) {
    if (!p || p->type() != WM::PARAM_DATA_PLAY_CONFIG) return false;
    if (on) {
        // Switching on an entry that is already on rebuilds its defaults instead of adding
        // them a second time.
        DataInfo* sub = p->mutable_subdata();
        sub->Clear();
        LoadDefaultPlayData(sub, TableConfigs::get<cfg::PlayEditorConfig>(static_cast<int>(static_cast<uint32_t>(p->id()))),
                            number);
    } else {
        // Removing the subdata is the switching off. The nested values are lost, and switching on
        // again starts from the defaults.
        p->clear_subdata();
    }
    return true;
}

bool LogicPlayMgr::writeParam(ParamData* p, float value) {
    if (!p || p->type() != WM::PARAM_DATA_VALUE) return false;
    // Numbers are stored as integers scaled by DECIMAL_RATIO. The conversion goes through the
    // helper because a plain cast of a float outside the int range is undefined.
    p->set_value(korvo_util::saturatingToInt(WM::DECIMAL_RATIO * value));
    return true;
}

bool LogicPlayMgr::writeParam(ParamData* p, const std::string& text) {
    if (!p || p->type() != WM::PARAM_DATA_TEXT) return false;
    p->set_strvalue(text);
    return true;
}

void LogicPlayMgr::SetParamData(LevelData* level, int type, int entry, int param, int enumIndex) {
    if (writeParam(level, GetParamDataByIndex(level, type, entry, param), enumIndex)) firePlayValueChange();
}

void LogicPlayMgr::SetParamData(LevelData* level, int type, int entry, int param, bool on) {
    // This gives an entry the number it got in AddPlayData: with 2 constant entries, index 4 gives
    // 4 - 2 + 1 = 3.
    if (writeParam(GetParamDataByIndex(level, type, entry, param), on, entry - GetConstPlayConfigCount(type) + 1))
        firePlayValueChange();
}

void LogicPlayMgr::SetParamData(LevelData* level, int type, int entry, int param, float value) {
    if (writeParam(GetParamDataByIndex(level, type, entry, param), value)) firePlayValueChange();
}

// Pass a real std::string: among these overloads a string literal would convert to bool and pick
// the switch instead.
void LogicPlayMgr::SetParamData(LevelData* level, int type, int entry, int param, const std::string& text) {
    if (writeParam(GetParamDataByIndex(level, type, entry, param), text)) firePlayValueChange();
}

void LogicPlayMgr::SetSubParamData(LevelData* level, int type, int entry, int param, int sub, int enumIndex) {
    if (writeParam(level, GetSubParamDataByIndex(level, type, entry, param, sub), enumIndex)) firePlayValueChange();
}

void LogicPlayMgr::SetSubParamData(LevelData* level, int type, int entry, int param, int sub, bool on) {
    // Nested texts are numbered after the outer entry, not after their own position.
    if (writeParam(GetSubParamDataByIndex(level, type, entry, param, sub), on, entry - GetConstPlayConfigCount(type) + 1))
        firePlayValueChange();
}

void LogicPlayMgr::SetSubParamData(LevelData* level, int type, int entry, int param, int sub, float value) {
    if (writeParam(GetSubParamDataByIndex(level, type, entry, param, sub), value)) firePlayValueChange();
}

void LogicPlayMgr::SetSubParamData(LevelData* level, int type, int entry, int param, int sub,
                                   const std::string& text) {
    if (writeParam(GetSubParamDataByIndex(level, type, entry, param, sub), text)) firePlayValueChange();
}

void LogicPlayMgr::ResetAllParamDataInOnePlay(LevelData* level, int type, int entry) {
    DataInfo* e = GetPlayData(level, type, entry);
    if (!e) return;
    // The row has to be found before Clear, which wipes the id it is looked up by. An entry with
    // an unknown id stays as it is, and no event fires.
    const auto* row = TableConfigs::get<cfg::PlayEditorConfig>(static_cast<int>(static_cast<uint32_t>(e->id())));
    if (!row) return;
    e->Clear();
    LoadDefaultPlayData(e, row, entry - GetConstPlayConfigCount(type) + 1);
    firePlayValueChange();
}

void LogicPlayMgr::CopyParamDataValue(PlayEditorLevelData* data, unsigned long srcType, unsigned long srcEntryId,
                                      unsigned long srcParamId, unsigned long dstType, unsigned long dstEntryId,
                                      unsigned long dstParamId) {
    if (!data || (srcType == dstType && srcEntryId == dstEntryId && srcParamId == dstParamId)) return;
    // The search stops at the first classification and the first entry with the wanted id; later
    // duplicates are not looked at.
    auto find = [data](unsigned long type, unsigned long entryId, unsigned long paramId) -> ParamData* {
        for (auto& c : *data->mutable_classificationlist()) {
            if (c.id() != type) continue;
            for (auto& e : *c.mutable_datalist()) {
                if (e.id() != entryId) continue;
                for (auto& p : *e.mutable_paramlist())
                    if (p.id() == paramId) return &p;
                return nullptr;
            }
            return nullptr;
        }
        return nullptr;
    };
    ParamData* src = find(srcType, srcEntryId, srcParamId);
    ParamData* dst = find(dstType, dstEntryId, dstParamId);
    if (!src || !dst || src->type() != dst->type()) return;
    // Only the value moves; the destination keeps its id and type. An enum is copied as an index,
    // so index 2 stays index 2 whatever text the destination's row has there. Types not named here
    // are left unchanged, and no event is fired.
    if (src->type() == WM::PARAM_DATA_ENUM || src->type() == WM::PARAM_DATA_VALUE)
        dst->set_value(src->value());
    else if (src->type() == WM::PARAM_DATA_TEXT)
        dst->set_strvalue(src->strvalue());
}
