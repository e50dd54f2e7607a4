/*
 * Stores named parameters, each an int or an int array, and resolves references to them. init
 * fills the name map from a JSON object or a serialized level document; a name stored again
 * replaces the earlier value, so successive calls layer one source over another. Resolving a
 * reference turns literals and array elements into shared constants, so callers always get
 * pointers owned by the manager. Those pointers end with the manager, at deinit, or when their
 * name is stored again.
 */
#include "mapinfo/ParseValueMgr.h"

#include <cstdlib>

#include "config/skill/SkillValues.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/JsonValue.h"

const SParseValueInfo SParseValueInfo::ParseValueEmpty{};

namespace {
EntityCampReader g_campReader = nullptr;

int leadingInt(const std::string& s, std::size_t from = 0, std::size_t to = std::string::npos) {
    return config::skill::ParseValue::LeadingInt(s, from, to);
}
}  // namespace

void setEntityCampReader(EntityCampReader reader) { g_campReader = reader; }

SParseValueInfo::SParseValueInfo(const cJSON* item) {
    if (!item) return;
    // An item that is neither a number nor an array, such as a string, stays kEmpty, yet init
    // still stores it under its name.
    if (cJSON_IsNumber(item)) {
        kind = kInt;
        value = korvo_util::jsonNumberToInt(item);
    } else if (cJSON_IsArray(item)) {
        kind = kArray;
        array = std::make_unique<std::vector<int>>();
        // Every element takes a place whatever its type, so the third one stays the value of camp
        // 3.
        for (const cJSON* e = item->child; e; e = e->next) array->push_back(korvo_util::jsonNumberToInt(e));
    }
}

SParseValueInfo SParseValueInfo::makeInt(int v) {
    SParseValueInfo p;
    p.kind = kInt;
    p.value = v;
    return p;
}

SParseValueInfo SParseValueInfo::makeArray(std::vector<int> values) {
    SParseValueInfo p;
    p.kind = kArray;
    p.array = std::make_unique<std::vector<int>>(std::move(values));
    return p;
}

// With the array {10, 20, 30}, camp 2 reads index 1 and gives 20, while camps 0 and 4 give 0. A
// plain int ignores the camp.
int SParseValueInfo::GetValueForCamp(int camp) const {
    if (kind == kInt) return value;
    if (kind == kArray && array && camp >= 1 && camp <= static_cast<int>(array->size()))
        return (*array)[static_cast<std::size_t>(camp - 1)];
    return 0;
}

int SParseValueInfo::arrayValue(const Entity* entity) const {
    if (kind != kArray || !entity) return 0;
    return GetValueForCamp(g_campReader ? g_campReader(entity) : 0);
}

void ParseValueMgr::store(const std::string& name, std::unique_ptr<SParseValueInfo> v) {
    values_[name] = std::move(v);
}

void ParseValueMgr::init(const std::string& text, bool isJson) {
    if (text.empty()) return;
    if (isJson) {
        korvo_util::JsonDoc doc = korvo_util::jsonParse(text);
        if (!doc) {
            engine::log("map parameters: JSON text does not parse; no parameters added");
            return;
        }
        if (!cJSON_IsObject(doc.get())) {
            engine::log("map parameters: JSON root is not an object; no parameters added");
            return;
        }
        for (const cJSON* m = doc->child; m; m = m->next) {
            if (!m->string) continue;
            const std::string name = m->string;
            store(name, std::make_unique<SParseValueInfo>(m));
            // SParseValueInfo has no string kind, so the path is kept beside the map. A member of
            // this name that is not a string empties it.
            if (name == "V_T_MapPath") mapPath_ = (cJSON_IsString(m) && m->valuestring) ? m->valuestring : "";
        }
        return;
    }
    pto::mapeditor::DataEditorLevelData level;
    if (!level.ParseFromString(text)) {
        engine::log("map parameters: level data does not parse; no parameters added");
        return;
    }
    for (const auto& d : level.datalist()) {
        const uint32_t t = d.type();
        // Types 1, 3 and 5 carry a single value and 2, 4 and 6 an array. Entries of other types
        // are skipped.
        if (t == 1 || t == 3 || t == 5) {
            store(d.key(), std::make_unique<SParseValueInfo>(SParseValueInfo::makeInt(d.value())));
        } else if (t == 2 || t == 4 || t == 6) {
            store(d.key(), std::make_unique<SParseValueInfo>(SParseValueInfo::makeArray(
                               std::vector<int>(d.arrayvalue().begin(), d.arrayvalue().end()))));
        }
    }
    // Done after the loop because the two entries may come in either order. A relive value of 30
    // forces an existing revive count to 0; a missing count is not added.
    auto relive = values_.find("V_I_ReLive");
    auto count = values_.find("V_I_Value_ReviveCount");
    if (relive != values_.end() && count != values_.end() && relive->second->kind == SParseValueInfo::kInt &&
        relive->second->value == 30)
        count->second = std::make_unique<SParseValueInfo>(SParseValueInfo::makeInt(0));
}

void ParseValueMgr::deinit() {
    values_.clear();
    constants_.clear();
}

const SParseValueInfo* ParseValueMgr::GetParseValue(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : it->second.get();
}

// A missing parameter, or one that is not a plain int, counts as off.
bool ParseValueMgr::GetIsCampDiff() const {
    static const std::string kName = "V_I_Bool_CampDiff";
    const SParseValueInfo* v = GetParseValue(kName);
    return v && v->kind == SParseValueInfo::kInt && v->value != 0;
}

// Makes one object per distinct number on first use. It sits behind a unique_ptr, so its address
// holds while other constants are added.
const SParseValueInfo* ParseValueMgr::constant(int n) {
    auto& slot = constants_[n];
    if (!slot) slot = std::make_unique<SParseValueInfo>(SParseValueInfo::makeInt(n));
    return slot.get();
}

// Kind 1 is a literal and Kind 2 a parameter name, which may index an array. For "A_X[2]" with A_X
// = {5, 7, 9}, open is 3 and close is 5, the base name is "A_X", i is 2 and the result is the
// constant 7.
const SParseValueInfo* ParseValueMgr::GetParseValue(const config::skill::ParseValue* pv, int campIndex) {
    if (!pv) return nullptr;
    if (pv->Kind == 1) return constant(pv->LiteralRead ? pv->Literal : leadingInt(pv->Value));
    if (pv->Kind != 2) return nullptr;
    const std::string& name = pv->Value;
    if (name.empty() || name[0] != 'A') return GetParseValue(name);
    const std::size_t open = name.rfind('[');
    const std::size_t close = name.rfind(']');
    // Without brackets the whole array is returned, and the camp is chosen later by GetValue.
    if (open == std::string::npos && close == std::string::npos) return GetParseValue(name);
    if (open == std::string::npos || close == std::string::npos || open < 1 || open >= close) return nullptr;
    const SParseValueInfo* base = GetParseValue(name.substr(0, open));
    if (!base || base->kind != SParseValueInfo::kArray || !base->array) return nullptr;
    const int length = static_cast<int>(base->array->size());
    int i;
    // With camp difference on, the caller's camp replaces the written index: camp 3 reads element
    // 3, and camp 5 of a three-element array falls back to element 1. Passing -1 keeps the written
    // index.
    if (GetIsCampDiff() && campIndex != -1) {
        i = (campIndex < 1 || campIndex > length) ? 1 : campIndex;
    } else {
        i = leadingInt(name, open + 1, close);
        if (i < 1) return nullptr;
    }
    // Also catches an empty array, where the fallback index 1 is already past the end.
    if (i > length) return nullptr;
    return constant((*base->array)[static_cast<std::size_t>(i - 1)]);
}
