/*
 * Keeps named, typed values for each data level of a map and moves them between the map document,
 * PvE level files and the config tables. A load parses the saved entries, turns enum values into
 * choice indexes, fills in defaults and drops keys the parameter tables don't know; a save turns
 * the indexes back. Map levels reach data levels through levelIndex_, and ChangeLevel selects the
 * one curLevel returns, so it has to follow a document load. Setters raise a change event on
 * request, and the last methods compare stored values with table defaults.
 */
#include "battle/match/DataEditorMgr.h"

#include <algorithm>
#include <cstdint>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "engine/base/FileOps.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicEventSystem.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/HelpFuncText.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;
namespace dt = DataEditorDataType;

namespace {

// Must match what GetType returns in the DataEditorDataType classes: valueOf and lookup compare
// these codes before a static_cast, and the same numbers are written to the document as each
// value's type.
enum ValueKind { kInt = 1, kIntArray = 2, kFloat = 3, kFloatArray = 4, kBool = 5, kBoolArray = 6 };

template <class Row>
const zeph::xconf::TableConfigs::Table& rowsOf() {
    return TableConfigs::getTableConf_internal(Row::runtime_typeid());
}

std::string prefix(const std::string& key) { return key.substr(0, 2); }
// True for a parameter that gets no default: its visible bit is off and its key starts with
// neither A_ nor V_. With the bit off, V_x still gets a default while Speed does not.
bool hiddenAndUnmarked(int mask, const std::string& key) {
    return (mask & DataEditorMgr::kDataEditorVisible) == 0 && prefix(key) != "A_" && prefix(key) != "V_";
}
float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

[[noreturn]] void missing(const char* getter, const std::string& key) {
    throw DataEditorMgr::GetDataValueException(std::string("DataEditorManager::") + getter + " Can not find key: " + key);
}

}  // namespace

// Builds lookups that point into the table rows, so those rows must outlive the manager.
// paramKeys_ gathers the keys of the three parameter tables and decides what CleanUnusedData
// keeps.
DataEditorMgr::DataEditorMgr() {
    for (int type = 0; type <= 6; ++type) objectsByType_[type];
    for (const auto& [id, conf] : rowsOf<cfg::GlobalDataEditorConfig>()) {
        const auto* r = static_cast<const cfg::GlobalDataEditorConfig*>(conf);
        objectsByType_[r->DataType].push_back(r);
    }
    for (const auto& [id, conf] : rowsOf<cfg::EnumTypeParamConfig>()) {
        const auto* r = static_cast<const cfg::EnumTypeParamConfig*>(conf);
        enumsByKey_[r->Key] = r;  // a later row of the same key wins
        paramKeys_.insert(r->Key);
    }
    for (const auto& [id, conf] : rowsOf<cfg::ValueTypeParamConfig>())
        paramKeys_.insert(static_cast<const cfg::ValueTypeParamConfig*>(conf)->Key);
    for (const auto& [id, conf] : rowsOf<cfg::BoolTypeParamConfig>())
        paramKeys_.insert(static_cast<const cfg::BoolTypeParamConfig*>(conf)->Key);
}

DataEditorMgr::~DataEditorMgr() = default;

void DataEditorMgr::fireChanged() const {
    LogicEventArgs a;
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->DataEditorValueChange.FireEvent(a, true);
}

// The position in the id list is the element index used in per-camp arrays; -1 means the object is
// not one of the five.
int DataEditorMgr::GetCampIndex(int id) {
    for (int i = 0; i < 5; ++i)
        if (CAMP_DATA_EDITOR_CONFIG_ID[i] == id) return i;
    return -1;
}

// Null until ChangeLevel has run after a load, and when a map level names a data level that isn't
// there. A returned pointer survives growth of levels_ but not a document load.
DataEditorMgr::LevelData* DataEditorMgr::curLevel() const {
    return current_ >= 0 && static_cast<std::size_t>(current_) < levels_.size()
               ? levels_[static_cast<std::size_t>(current_)].get()
               : nullptr;
}

// ---------------------------------------------------------------- values

template <class T>
T* DataEditorMgr::valueOf(LevelData* level, const std::string& key, int type, bool replace) {
    // The type code has to match exactly: a BoolData isn't accepted as kInt although it derives
    // from IntData. T and type must name the same class, since the cast rests on the code alone.
    // With replace off a miss changes nothing; with it on, a fresh zero or empty object takes the
    // key.
    auto it = level->values.find(key);
    if (it != level->values.end() && it->second->GetType() == type) return static_cast<T*>(it->second.get());
    if (!replace) return nullptr;
    auto made = std::make_unique<T>();
    T* raw = made.get();
    // raw stays valid because the move passes ownership without moving the object. Whatever was
    // under the key is destroyed, along with references the array getters gave out.
    level->values[key] = std::move(made);  // an object of another type goes
    return raw;
}

// The argument type decides the stored type, so an int written to a key that held a float replaces
// the FloatData. When writing several values, pass fire as false and announce them once at the
// end, as ResetDataObject does.
void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, int v, bool fire) {
    if (!level) return;
    valueOf<dt::IntData>(level, key, kInt, true)->value = v;
    if (fire) fireChanged();
}

void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, float v, bool fire) {
    if (!level) return;
    valueOf<dt::FloatData>(level, key, kFloat, true)->SetFloat(v);
    if (fire) fireChanged();
}

void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, bool v, bool fire) {
    if (!level) return;
    valueOf<dt::BoolData>(level, key, kBool, true)->value = v ? 1 : 0;
    if (fire) fireChanged();
}

void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, const std::vector<int>& v, bool fire) {
    if (!level) return;
    valueOf<dt::IntArrayData>(level, key, kIntArray, true)->SetValue(v);
    if (fire) fireChanged();
}

void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, const std::vector<float>& v, bool fire) {
    if (!level) return;
    valueOf<dt::FloatArrayData>(level, key, kFloatArray, true)->SetValue(v);
    if (fire) fireChanged();
}

void DataEditorMgr::SetDataValue(LevelData* level, const std::string& key, const std::vector<bool>& v, bool fire) {
    if (!level) return;
    valueOf<dt::BoolArrayData>(level, key, kBoolArray, true)->SetValue(v);
    if (fire) fireChanged();
}

// Changes an element that is already there. A null level, an absent key, another stored type or an
// index out of range leaves the data as it was and raises no event.
void DataEditorMgr::SetDataValueOfArray(LevelData* level, const std::string& key, int index, int v, bool fire) {
    dt::IntArrayData* a = level ? valueOf<dt::IntArrayData>(level, key, kIntArray, false) : nullptr;
    if (a && a->SetValue(index, v) && fire) fireChanged();
}

void DataEditorMgr::SetDataValueOfArray(LevelData* level, const std::string& key, int index, bool v, bool fire) {
    dt::BoolArrayData* a = level ? valueOf<dt::BoolArrayData>(level, key, kBoolArray, false) : nullptr;
    if (a && a->SetValue(index, v) && fire) fireChanged();
}

void DataEditorMgr::SetDataValueOfArray(LevelData* level, const std::string& key, int index, float v, bool fire) {
    dt::FloatArrayData* a = level ? valueOf<dt::FloatArrayData>(level, key, kFloatArray, false) : nullptr;
    if (a && a->SetValue(index, v) && fire) fireChanged();
}

// Unlike SetDataValueOfArray, creates the array if needed and grows it to reach index: writing 7
// at index 2 of an empty array gives 0, 0, 7. An existing element is overwritten, not pushed back.
void DataEditorMgr::SetDataValueToArray(LevelData* level, const std::string& key, int index, int v, bool fire) {
    if (!level) return;
    if (valueOf<dt::IntArrayData>(level, key, kIntArray, true)->InsertValue(index, v) && fire) fireChanged();
}

void DataEditorMgr::SetDataValueToArray(LevelData* level, const std::string& key, int index, bool v, bool fire) {
    if (!level) return;
    if (valueOf<dt::BoolArrayData>(level, key, kBoolArray, true)->InsertValue(index, v) && fire) fireChanged();
}

void DataEditorMgr::SetDataValueToArray(LevelData* level, const std::string& key, int index, float v, bool fire) {
    if (!level) return;
    if (valueOf<dt::FloatArrayData>(level, key, kFloatArray, true)->InsertValue(index, v) && fire) fireChanged();
}

void DataEditorMgr::DeleteDataValue(LevelData* level, const std::string& key) {
    if (level) level->values.erase(key);
}

namespace {
const dt::DataObject* lookup(const DataEditorMgr::LevelData* level, const std::string& key, int type) {
    if (!level) return nullptr;
    auto it = level->values.find(key);
    return it != level->values.end() && it->second->GetType() == type ? it->second.get() : nullptr;
}
}  // namespace

// For an enum parameter of a loaded level this is the choice index, not the choice's value. The
// getters throw rather than return a default, so a caller unsure of the key has to catch.
int DataEditorMgr::GetDataValue_Int(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kInt);
    if (!v) missing("GetDataValue_Int", key);
    return static_cast<const dt::IntData*>(v)->value;
}

float DataEditorMgr::GetDataValue_Float(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kFloat);
    if (!v) missing("GetDataValue_Float", key);
    return static_cast<const dt::FloatData*>(v)->GetFloat();
}

bool DataEditorMgr::GetDataValue_Bool(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kBool);
    if (!v) missing("GetDataValue_Bool", key);
    return static_cast<const dt::BoolData*>(v)->value != 0;
}

// The reference points into the level's own object and lasts until the key is deleted, replaced by
// another type, or the level is reloaded or cleared.
const std::vector<int32_t>& DataEditorMgr::GetDataValue_IntArray(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kIntArray);
    if (!v) missing("GetDataValue_IntArray", key);
    return static_cast<const dt::IntArrayData*>(v)->values;
}

const std::vector<float>& DataEditorMgr::GetDataValue_FloatArray(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kFloatArray);
    if (!v) missing("GetDataValue_FloatArray", key);
    return static_cast<const dt::FloatArrayData*>(v)->floats;
}

const std::vector<bool>& DataEditorMgr::GetDataValue_BoolArray(const LevelData* level, const std::string& key) const {
    const auto* v = lookup(level, key, kBoolArray);
    if (!v) missing("GetDataValue_BoolArray", key);
    return static_cast<const dt::BoolArrayData*>(v)->bools;
}

// ---------------------------------------------------------------- choices

bool DataEditorMgr::choiceValue(const cfg::EnumTypeParamConfig& row, int index, int* out) {
    // Turns a choice index into the number the document stores, read from the choice's text. A
    // null choice counts as 0; outside the choices out isn't touched and the result is false.
    if (index < 0 || static_cast<std::size_t>(index) >= row.Choices.size()) return false;
    const auto& c = row.Choices[static_cast<std::size_t>(index)];
    *out = c ? util::textToInt(c->Value) : 0;
    return true;
}

// Inverse of choiceValue: with choice values 10, 20, 30, a stored 20 gives index 1. The first
// match wins when two choices share a value, and a value no choice has falls back to DefaultIndex.
int DataEditorMgr::choiceIndex(const cfg::EnumTypeParamConfig& row, int value) {
    for (std::size_t i = 0; i < row.Choices.size(); ++i) {
        int v = 0;
        if (choiceValue(row, static_cast<int>(i), &v) && v == value) return static_cast<int>(i);
    }
    return row.DefaultIndex;
}

// Switches enum entries from document values to choice indexes, in place, so it must run just once
// per load. With choice values 1 and 2, a document 2 becomes index 1; a second pass would take
// that 1 for a value and turn it into index 0.
void DataEditorMgr::TransformEnumValue(LevelData* level) {
    if (!level) return;
    for (auto& [key, obj] : level->values) {
        auto e = enumsByKey_.find(key);
        if (e == enumsByKey_.end()) continue;
        const cfg::EnumTypeParamConfig& row = *e->second;
        if (obj->kind == dt::DataObject::kSingle) {
            auto* v = static_cast<dt::IntData*>(obj.get());
            v->value = choiceIndex(row, v->value);
            continue;
        }
        auto* a = static_cast<dt::IntArrayData*>(obj.get());
        if (a->values.empty()) continue;
        std::vector<int> idx;
        for (int32_t v : a->values) idx.push_back(choiceIndex(row, v));
        // Through the object's own setter, so a float or bool mirror stays in step.
        if (auto* f = dynamic_cast<dt::FloatArrayData*>(a))
            f->SetValue(idx);
        else if (auto* b = dynamic_cast<dt::BoolArrayData*>(a))
            b->SetValue(idx);
        else
            a->SetValue(idx);
    }
}

void DataEditorMgr::CleanUnusedData(LevelData* level) {
    if (!level) return;
    std::erase_if(level->values, [this](const auto& kv) { return paramKeys_.count(kv.first) == 0; });
}

// ---------------------------------------------------------------- defaults

void DataEditorMgr::defaultSingle(LevelData* level, int id) {
    // For a visible parameter a stored value of the right type survives; a hidden one whose key
    // starts with A_ or V_ goes back to its default on each load. A value of another type counts
    // as absent and is replaced.
    switch (LogicWorkshopMgr::GetValueType(id)) {
        case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
            const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            if (const auto* v = static_cast<const dt::FloatData*>(lookup(level, r->Key, kFloat))) {
                // With limits 0 to 10 a stored 12 becomes 10 and, if the parameter is visible,
                // stays so. A hidden one goes on to the write below and ends with the default.
                SetDataValue(level, r->Key, clampTo(v->GetFloat(), r->Min, r->Max), false);
                if (r->VisibleMask & kDataEditorVisible) return;
            }
            SetDataValue(level, r->Key, r->Default, false);
            return;
        }
        case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
            const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            if ((r->VisibleMask & kDataEditorVisible) && lookup(level, r->Key, kInt)) return;
            // DefaultIndex is already a choice index, the form TransformEnumValue has given the
            // loaded enums, so it is stored unconverted.
            SetDataValue(level, r->Key, static_cast<int>(r->DefaultIndex), false);
            return;
        }
        case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
            const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            if ((r->VisibleMask & kDataEditorVisible) && lookup(level, r->Key, kBool)) return;
            // The cast picks the bool overload; an integer argument would store an IntData, which
            // GetDataValue_Bool doesn't find.
            SetDataValue(level, r->Key, static_cast<bool>(r->Default), false);
            return;
        }
        default: return;
    }
}

void DataEditorMgr::defaultArray(LevelData* level, int id, int camp) {
    // Per-camp form of defaultSingle: camp is the element index in an array shared by the camp
    // objects. The same visibility rule decides, but here the element has to exist too, not just
    // the key.
    switch (LogicWorkshopMgr::GetValueType(id)) {
        case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
            const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            const auto* a = static_cast<const dt::FloatArrayData*>(lookup(level, r->Key, kFloatArray));
            if (a && camp >= 0 && static_cast<std::size_t>(camp) < a->floats.size()) {
                const float v = a->floats[static_cast<std::size_t>(camp)];
                SetDataValueToArray(level, r->Key, camp, clampTo(v, r->Min, r->Max), true);
                if (r->VisibleMask & kDataEditorVisible) return;
            }
            SetDataValueToArray(level, r->Key, camp, r->Default, true);
            return;
        }
        case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
            const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            const auto* a = static_cast<const dt::IntArrayData*>(lookup(level, r->Key, kIntArray));
            if ((r->VisibleMask & kDataEditorVisible) && a && camp >= 0 && static_cast<std::size_t>(camp) < a->values.size())
                return;
            SetDataValueToArray(level, r->Key, camp, static_cast<int>(r->DefaultIndex), true);
            return;
        }
        case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
            const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
            if (!r || hiddenAndUnmarked(r->VisibleMask, r->Key)) return;
            const auto* a = static_cast<const dt::BoolArrayData*>(lookup(level, r->Key, kBoolArray));
            if ((r->VisibleMask & kDataEditorVisible) && a && camp >= 0 && static_cast<std::size_t>(camp) < a->bools.size())
                return;
            SetDataValueToArray(level, r->Key, camp, static_cast<bool>(r->Default), true);
            return;
        }
        default: return;
    }
}

namespace {
// The pointer leads into the config row. A non-null result also proves that the row exists, which
// ResetDataObject relies on when it reads the default without a check.
const std::string* keyOf(int id) {
    switch (LogicWorkshopMgr::GetValueType(id)) {
        case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
            const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
            return r ? &r->Key : nullptr;
        }
        case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
            const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
            return r ? &r->Key : nullptr;
        }
        case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
            const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
            return r ? &r->Key : nullptr;
        }
        default: return nullptr;
    }
}
}  // namespace

void DataEditorMgr::LoadDefaultData(LevelData* level) {
    if (!level) return;
    for (const auto& [oid, conf] : rowsOf<cfg::GlobalDataEditorConfig>()) {
        const auto* object = static_cast<const cfg::GlobalDataEditorConfig*>(conf);
        for (const auto& p : object->Params) {
            if (!p) continue;
            const int id = p->ParamId;
            const int kind = LogicWorkshopMgr::GetValueType(id);
            if (kind < LogicWorkshopMgr::VALUE_TYPE_NUMBER || kind > LogicWorkshopMgr::VALUE_TYPE_BOOL) continue;
            if (object->DataType != kCampDataType) {
                defaultSingle(level, id);
                continue;
            }
            // In a camp object, a key starting with A holds one element per camp, at the camp's
            // index, and other keys hold one value shared by the camps.
            const std::string* key = keyOf(id);
            if (!key) continue;
            if (!key->empty() && (*key)[0] == 'A')
                defaultArray(level, id, GetCampIndex(oid));
            else
                defaultSingle(level, id);
        }
    }
}

// ---------------------------------------------------------------- documents

void DataEditorMgr::LoadLevelDataFromProto(LevelData* level, const pto::mapeditor::DataEditorLevelData& saved) {
    if (!level) return;
    // Old values go first, so nothing from an earlier load mixes in. If the document repeats a
    // key, its last entry wins.
    level->values.clear();
    for (const auto& d : saved.datalist()) {
        std::unique_ptr<dt::DataObject> obj;
        const std::vector<int> list(d.arrayvalue().begin(), d.arrayvalue().end());
        switch (d.type()) {
            case kInt: {
                auto v = std::make_unique<dt::IntData>();
                v->value = d.value();
                obj = std::move(v);
                break;
            }
            case kFloat: {
                auto v = std::make_unique<dt::FloatData>();
                // The document already holds hundredths, so 125 goes in as it is and reads as
                // 1.25; SetFloat would scale it again to 12500.
                v->value = d.value();
                obj = std::move(v);
                break;
            }
            case kBool: {
                auto v = std::make_unique<dt::BoolData>();
                v->value = d.value();
                obj = std::move(v);
                break;
            }
            case kIntArray: {
                auto v = std::make_unique<dt::IntArrayData>();
                v->SetValue(list);
                obj = std::move(v);
                break;
            }
            case kFloatArray: {
                auto v = std::make_unique<dt::FloatArrayData>();
                v->SetValue(list);
                obj = std::move(v);
                break;
            }
            case kBoolArray: {
                auto v = std::make_unique<dt::BoolArrayData>();
                v->SetValue(list);
                obj = std::move(v);
                break;
            }
            default:
                LogicLogInterface::Log("DataEditorMgr: value \"%s\" of type %u skipped", d.key().c_str(), d.type());
                // Continues the loop over the entries, so no null object gets into the map; later
                // code dereferences the stored objects without a check.
                continue;
        }
        level->values[d.key()] = std::move(obj);
    }
    // The order matters. The enum step needs document values, while LoadDefaultData writes indexes
    // and takes stored enums for indexes, so defaults come second. The keys they add are from the
    // parameter tables and so pass the cleanup.
    TransformEnumValue(level);
    LoadDefaultData(level);
    CleanUnusedData(level);
}

void DataEditorMgr::LoadDataFromProto(LevelData* level, const pto::mapeditor::DataEditorLevelData& saved, bool) {
    LoadLevelDataFromProto(level, saved);
    fireChanged();
}

// Reads the integer form of each value, so floats go out as hundredths, and turns enum indexes
// back into choice values: index 1 of 10, 20, 30 is written as 20. Entries are appended to those
// out already holds.
void DataEditorMgr::SaveLevelToProto(const LevelData* level, pto::mapeditor::DataEditorLevelData* out) const {
    if (!level || !out) return;
    out->set_name(level->name);
    out->set_desc(std::string());
    for (const auto& [key, obj] : level->values) {
        auto* d = out->add_datalist();
        d->set_type(static_cast<uint32_t>(obj->GetType()));
        d->set_key(key);
        auto e = enumsByKey_.find(key);
        const cfg::EnumTypeParamConfig* row = e == enumsByKey_.end() ? nullptr : e->second;
        int v = 0;
        if (obj->kind == dt::DataObject::kSingle) {
            const int32_t stored = static_cast<const dt::IntData*>(obj.get())->value;
            if (!row)
                d->set_value(stored);
            else if (choiceValue(*row, stored, &v))
                d->set_value(v);  // an index outside the choices leaves Value unset
            continue;
        }
        for (int32_t stored : static_cast<const dt::IntArrayData*>(obj.get())->values) {
            if (!row)
                d->add_arrayvalue(stored);
            else if (choiceValue(*row, stored, &v))
                d->add_arrayvalue(v);
        }
    }
}

void DataEditorMgr::SaveCurLvlToProto(pto::mapeditor::DataEditorLevelData* out) const { SaveLevelToProto(curLevel(), out); }

// Replaces the whole document state and fires no event for it. No level is current afterwards
// until ChangeLevel is called, and level pointers taken earlier are dead.
bool DataEditorMgr::LoadDataFromProto(const pto::mapeditor::DataEditorData& data) {
    levels_.clear();
    levelIndex_.clear();
    current_ = -1;
    for (const auto& saved : data.datalist()) {
        auto level = std::make_unique<LevelData>();
        if (saved.has_pvelevelid() && saved.pvelevelid() != 0) {
            // A PvE level isn't parsed here; its id is kept and ChangeLevel reads its file on
            // entry. An id that comes out of the casts negative isn't marked for reading.
            level->pveLevelId = static_cast<int32_t>(static_cast<uint32_t>(saved.pvelevelid()));
            level->reloadPending = level->pveLevelId > 0;
        } else {
            LoadLevelDataFromProto(level.get(), saved);
        }
        levels_.push_back(std::move(level));
    }
    // The position is the map level, the content an index into levels_, which is checked only when
    // ChangeLevel uses it.
    for (uint32_t i : data.levellist()) levelIndex_.push_back(static_cast<int32_t>(i));
    return true;
}

void DataEditorMgr::SaveDataToProto(pto::mapeditor::WorkshopData* doc) const {
    if (!doc || (levels_.empty() && levelIndex_.empty())) return;
    pto::mapeditor::DataEditorData* d = doc->mutable_dataeditordata();
    for (const auto& level : levels_) SaveLevelToProto(level.get(), d->add_datalist());
    for (int32_t i : levelIndex_) d->add_levellist(static_cast<uint32_t>(i));
}

bool DataEditorMgr::LoadLevelDataFromConfig(LevelData* level, int pveLevelId) {
    if (!level) return false;
    const auto* row = TableConfigs::get<config::fight::PVELevelConfig>(pveLevelId);
    if (!row) {
        LogicLogInterface::Log("DataEditorMgr: PvE level %d has no row; its data is not loaded", pveLevelId);
        return false;
    }
    // Both failures return before LoadLevelDataFromProto clears the level, so its values stay as
    // they were. Without a reader installed the file counts as unreadable.
    std::unique_ptr<pto::mapeditor::DataEditorLevelData> saved = readLevelFile_ ? readLevelFile_(row->DataFile) : nullptr;
    if (!saved) {
        LogicLogInterface::Log("DataEditorMgr: data file \"%s\" of PvE level %d cannot be read", row->DataFile.c_str(),
                               pveLevelId);
        return false;
    }
    LoadLevelDataFromProto(level, *saved);
    return true;
}

void DataEditorMgr::ChangeLevel(int mapLevel) {
    // A map level is either known or the next new one. With levelIndex_ {0, 1}, map level 2 makes
    // it {0, 1, 1} and selects data level 1; map level 3 is refused and the current level stays.
    if (mapLevel < 0 || static_cast<std::size_t>(mapLevel) > levelIndex_.size()) return;
    if (static_cast<std::size_t>(mapLevel) == levelIndex_.size()) {
        if (!levelIndex_.empty()) {
            levelIndex_.push_back(levelIndex_.back());  // a new map level shares the last data level
        } else {
            // The very first map level: a data level is built from table defaults unless one
            // exists, and index 0 names it either way.
            if (levels_.empty()) {
                levels_.push_back(std::make_unique<LevelData>());
                LoadDefaultData(levels_.back().get());
            }
            levelIndex_.push_back(0);
        }
    }
    const int n = levelIndex_[static_cast<std::size_t>(mapLevel)];
    // Only a PvE level is emptied: it is read again from its file when entered. A level of
    // the document keeps its values, or the next save would write it empty.
    if (LevelData* left = curLevel(); left && current_ != n && left->pveLevelId >= 1) {
        // Reached only when the data level really changes, so moving between map levels that share
        // one keeps its values.
        left->values.clear();
        left->name = kDefaultLevelName;
        left->reloadPending = true;
    }
    // Set even if the data level doesn't exist; curLevel then gives null, and calls that go
    // through it can't reach the level just left.
    current_ = n;
    LevelData* level = curLevel();
    if (!level) {
        LogicLogInterface::Log("DataEditorMgr: map level %d names data level %d, which does not exist", mapLevel, n);
        return;
    }
    if (level->pveLevelId >= 1 && level->reloadPending) {
        LoadLevelDataFromConfig(level, level->pveLevelId);
        // Cleared whatever the read returned, so the file is read again only after the level has
        // been left and entered anew.
        level->reloadPending = false;
    }
}

// ---------------------------------------------------------------- editor panels

void DataEditorMgr::Init(const std::string& workshopFolder) {
    // Without a workshop folder there is no module folder: nothing is exported.
    moduleFolder_ = workshopFolder.empty() ? std::string() : workshopFolder + kModuleFolderName;
    if (!moduleFolder_.empty() && !engine::FileOps::createDirectory(moduleFolder_))
        LogicLogInterface::Log("DataEditorMgr: cannot create %s", moduleFolder_.c_str());
}

bool DataEditorMgr::ExportLevelData(const std::string& name, const std::string& desc) {
    const std::string path = LogicWorkshopMgr::ModuleFilePath(moduleFolder_, name, "DataEditorMgr");
    if (path.empty()) return true;
    pto::mapeditor::DataEditorLevelData out;
    SaveCurLvlToProto(&out);
    // Has to follow SaveCurLvlToProto, which sets the level's own name and an empty description.
    // With no current level the message carries just these two fields.
    out.set_name(name);
    out.set_desc(desc);
    if (!writeLevelFile_ || !writeLevelFile_(path, out))
        LogicLogInterface::Log("DataEditorMgr: module \"%s\" not written", name.c_str());
    return true;
}

// Writes the default of each parameter over whatever is stored, visible or not, and raises one
// event at the end instead of one per value.
void DataEditorMgr::ResetDataObject(LevelData* level, int dataObjectId) {
    const auto* object = TableConfigs::get<cfg::GlobalDataEditorConfig>(dataObjectId);
    if (!object || !level) return;
    const int camp = GetCampIndex(dataObjectId);
    for (const auto& p : object->Params) {
        const std::string* key = p ? keyOf(p->ParamId) : nullptr;
        if (!key) continue;
        // Same test as in LoadDefaultData; if the two disagreed, a reset would replace a per-camp
        // array by a single value and lose the other camps' elements.
        const bool array = object->DataType == kCampDataType && !key->empty() && (*key)[0] == 'A';
        switch (LogicWorkshopMgr::GetValueType(p->ParamId)) {
            case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
                const float v = TableConfigs::get<cfg::ValueTypeParamConfig>(p->ParamId)->Default;
                array ? SetDataValueToArray(level, *key, camp, v, false) : SetDataValue(level, *key, v, false);
                break;
            }
            case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
                const int v = TableConfigs::get<cfg::EnumTypeParamConfig>(p->ParamId)->DefaultIndex;
                array ? SetDataValueToArray(level, *key, camp, v, false) : SetDataValue(level, *key, v, false);
                break;
            }
            case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
                const bool v = static_cast<bool>(TableConfigs::get<cfg::BoolTypeParamConfig>(p->ParamId)->Default);
                array ? SetDataValueToArray(level, *key, camp, v, false) : SetDataValue(level, *key, v, false);
                break;
            }
            default: break;  // keyOf names no other kind
        }
    }
    fireChanged();
}

namespace {
// Whether the single value (camp < 0) or array element differs from def; a missing element
// is unchanged.
template <class V, class Single, class Array, class Same>
bool differs(int camp, const V& def, Single single, Array array, Same same) {
    // single and array are called only in the branch that needs them, so a getter can throw only
    // for the form in question. With a default of 5 and stored {5, 8}, camp 1 gives true, while
    // camp 4 is past the end and gives false.
    if (camp < 0) return !same(single(), def);
    const auto& a = array();
    const std::size_t i = camp >= DataEditorMgr::kAllCampsIndex ? 0 : static_cast<std::size_t>(camp);
    return i < a.size() && !same(static_cast<V>(a[i]), def);
}
}  // namespace

bool DataEditorMgr::IsChangedParam(const LevelData* level, int paramId, int campIndex) const {
    const auto equal = [](auto a, auto b) { return a == b; };
    // The getters throw for a null level, an absent key or another stored type; each of these
    // counts as unchanged, as does a parameter without a config row.
    try {
        switch (LogicWorkshopMgr::GetValueType(paramId)) {
            case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
                const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(paramId);
                return r && differs(
                                campIndex, r->Default, [&] { return GetDataValue_Float(level, r->Key); },
                                [&]() -> const auto& { return GetDataValue_FloatArray(level, r->Key); },
                                [](float a, float b) { return HelpFuncText::IsEqual(a, b); });
            }
            case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
                const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(paramId);
                // Both sides are choice indexes, so the choices' values aren't looked at.
                return r && differs(
                                campIndex, static_cast<int32_t>(r->DefaultIndex),
                                [&] { return GetDataValue_Int(level, r->Key); },
                                [&]() -> const auto& { return GetDataValue_IntArray(level, r->Key); }, equal);
            }
            case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
                const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(paramId);
                return r && differs(
                                campIndex, static_cast<bool>(r->Default), [&] { return GetDataValue_Bool(level, r->Key); },
                                [&]() -> const auto& { return GetDataValue_BoolArray(level, r->Key); }, equal);
            }
            default: return false;
        }
    } catch (const GetDataValueException&) {
        return false;  // no value of the parameter's type: nothing to differ
    }
}

bool DataEditorMgr::IsChangedDataObject(const LevelData* level, int dataObjectId) const {
    const auto* object = TableConfigs::get<cfg::GlobalDataEditorConfig>(dataObjectId);
    if (!object) return false;
    int camp = -1;
    if (object->DataType == kCampDataType) {
        camp = GetCampIndex(dataObjectId);
        // A camp object outside the five has no element of its own and is compared through element
        // 0.
        if (camp < 0) camp = kAllCampsIndex;
    }
    for (const auto& p : object->Params)
        if (p && IsChangedParam(level, p->ParamId, camp)) return true;
    return false;
}

// Counts objects, not parameters: one with three changed parameters adds 1. An unknown type gives
// 0.
int DataEditorMgr::GetChangedDataObjectNum(const LevelData* level, int dataType) const {
    auto it = objectsByType_.find(dataType);
    if (it == objectsByType_.end()) return 0;
    int n = 0;
    for (const auto* object : it->second)
        if (IsChangedDataObject(level, object->Id)) ++n;
    return n;
}

// Collects the config rows of objects with at least one visible parameter; the caller doesn't own
// them. A type without an entry returns before the clear, so out keeps its content.
void DataEditorMgr::GetVisibleDataObjectsInfo(int dataType, std::vector<const cfg::GlobalDataEditorConfig*>& out) const {
    auto it = objectsByType_.find(dataType);
    if (it == objectsByType_.end()) return;
    out.clear();
    std::vector<const cfg::ParamConfig*> shown;
    for (const auto* object : it->second) {
        // shown is reused across objects, so entries left from one would make the next look
        // visible.
        shown.clear();
        LogicWorkshopMgr::GetDataObjectVisibleParamList(object->Id, LogicWorkshopMgr::PARAM_VISIBLE_DATA_EDITOR, shown);
        if (!shown.empty()) out.push_back(object);
    }
}
