/*
 * Reads, checks, defaults and formats the typed parameters that workshop and play editor documents
 * are made of. The id alone decides a parameter's kind, through GetValueType, and the kind decides
 * which config table holds its row. LoadParamDataFromProtoData ties this together: it tests
 * visibility, copies the saved parameter, has it corrected and falls back to the row's default.
 * Numbers are held as integers scaled by DECIMAL_RATIO, enums as indexes into the row's Choices.
 * The other functions are helpers for room picks, map styles, display text and module paths.
 */
#include "battle/match/LogicWorkshopMgr.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicLog.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/HelpFuncText.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;

namespace {

// Undoes the sign extension used when ids are stored, so negative config ids survive the round
// trip.
int lowId(uint64_t id) { return static_cast<int>(static_cast<uint32_t>(id)); }

int scaled(float number) { return korvo_util::saturatingToInt(number * LogicWorkshopMgr::DECIMAL_RATIO); }

// The result points into the config row and is not a copy. It is null for an index out of range
// and for an empty slot in Choices.
const std::string* enumText(const cfg::EnumTypeParamConfig& row, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= row.Choices.size()) return nullptr;
    const auto& choice = row.Choices[static_cast<std::size_t>(index)];
    return choice ? &choice->Value : nullptr;
}

}  // namespace

// The kind sits in the last four digits: 100010382 gives 382, then 2, and 100000384 gives 384,
// then 4. A negative id gives a remainder of zero or below.
int LogicWorkshopMgr::GetValueType(int id) { return (id % 10000) % 380; }

// Returns the number written in the chosen option's text. With options "10", "20", "30" the index
// 1 gives 20. Without a row, an option or a text the raw index comes back, so index 7 gives 7, and
// the caller cannot tell the two cases apart.
int LogicWorkshopMgr::GetIntEnumValue(const pto::mapeditor::ParamData& p) {
    const auto* row = TableConfigs::get<cfg::EnumTypeParamConfig>(lowId(p.id()));
    if (!row) return p.value();
    const std::string* t = enumText(*row, p.value());
    if (!t || t->empty()) return p.value();
    return util::textToInt(*t);
}

std::string LogicWorkshopMgr::GetStringEnumValue(const pto::mapeditor::ParamData& p) {
    const auto* row = TableConfigs::get<cfg::EnumTypeParamConfig>(lowId(p.id()));
    if (!row) return {};
    const std::string* t = enumText(*row, p.value());
    return t ? *t : std::string();
}

// Reverses the scaling done on storing. A float holds integers exactly only up to 16777216, so
// larger stored values may come back rounded.
float LogicWorkshopMgr::GetNumberValue(const pto::mapeditor::ParamData& p) {
    return static_cast<float>(p.value()) / DECIMAL_RATIO;
}

const pto::mapeditor::ParamData* LogicWorkshopMgr::GetParamData(const pto::mapeditor::DataInfo& entry, int id) {
    // The id is widened with its sign, as it is when stored; a plain unsigned 32-bit widening
    // would never match a negative id. The first match wins.
    const uint64_t want = static_cast<uint64_t>(static_cast<int64_t>(id));
    for (const auto& p : entry.paramlist())
        if (p.id() == want) return &p;
    return nullptr;
}

pto::mapeditor::ParamData* LogicWorkshopMgr::GetParamData(pto::mapeditor::DataInfo* entry, int id) {
    if (!entry) return nullptr;
    const uint64_t want = static_cast<uint64_t>(static_cast<int64_t>(id));
    for (auto& p : *entry->mutable_paramlist())
        if (p.id() == want) return &p;
    return nullptr;
}

// One shared bit between the row's VisibleMask and vis is enough. A nested entry has no mask and
// is visible if its row exists. The same choice by kind is made in CorrectedToValidValue and
// LoadDefaultParamData, so a new kind has to be added to all three.
bool LogicWorkshopMgr::IsVisibleParam(const cfg::ParamConfig& config, ParamVisibility vis) {
    const int id = config.ParamId;
    const int v = static_cast<int>(vis);
    switch (GetValueType(id)) {
    case VALUE_TYPE_NUMBER: {
        const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
        return r && (r->VisibleMask & v) != 0;
    }
    case VALUE_TYPE_ENUM: {
        const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
        return r && (r->VisibleMask & v) != 0;
    }
    case VALUE_TYPE_BOOL: {
        const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
        return r && (r->VisibleMask & v) != 0;
    }
    case VALUE_TYPE_TEXT: {
        const auto* r = TableConfigs::get<cfg::TextTypeParamConfig>(id);
        return r && (r->VisibleMask & v) != 0;
    }
    case VALUE_TYPE_PLAY_CONFIG:
        return TableConfigs::get<cfg::PlayEditorConfig>(id) != nullptr;
    default:
        return false;
    }
}

// Repairs p in place where it can. False means that it cannot be used, and
// LoadParamDataFromProtoData then replaces it with the default.
bool LogicWorkshopMgr::CorrectedToValidValue(pto::mapeditor::ParamData& p) {
    const int id = lowId(p.id());
    switch (GetValueType(id)) {
    case VALUE_TYPE_NUMBER: {
        const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
        if (!r) return false;
        if (p.type() == PARAM_DATA_VALUE) {
            // The limits are scaled first because the stored value is: with a Max of 10, a stored
            // 12 * DECIMAL_RATIO becomes 10 * DECIMAL_RATIO. A value saved under another type has
            // no comparable unit, so it is replaced by the default instead of clamped.
            const int lo = scaled(r->Min), hi = scaled(r->Max);
            if (p.value() < lo)
                p.set_value(lo);
            else if (p.value() > hi)
                p.set_value(hi);
        } else {
            p.set_type(PARAM_DATA_VALUE);
            p.set_value(scaled(r->Default));
        }
        return true;
    }
    case VALUE_TYPE_ENUM: {
        const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
        if (!r) return false;
        // An index can outlive its option when a row's Choices get shorter: with 3 options, a
        // saved 3 goes back to DefaultIndex.
        const bool inRange = p.value() >= 0 && static_cast<std::size_t>(p.value()) < r->Choices.size();
        if (p.type() != PARAM_DATA_ENUM || !inRange) {
            p.set_type(PARAM_DATA_ENUM);
            p.set_value(r->DefaultIndex);
        }
        return true;
    }
    case VALUE_TYPE_BOOL:
        return TableConfigs::get<cfg::BoolTypeParamConfig>(id) != nullptr;
    case VALUE_TYPE_TEXT:
        return TableConfigs::get<cfg::TextTypeParamConfig>(id) != nullptr;
    case VALUE_TYPE_PLAY_CONFIG:
        // A wrong type is not patched here. The refusal leads to a fresh default without subdata,
        // which is a nested entry switched off.
        return TableConfigs::get<cfg::PlayEditorConfig>(id) != nullptr && p.type() == PARAM_DATA_PLAY_CONFIG;
    default:
        return false;
    }
}

bool LogicWorkshopMgr::LoadDefaultParamData(pto::mapeditor::ParamData* p, int id, ParamVisibility vis, int number) {
    if (!p) return false;
    // Each failing path returns before anything is set, so after false p is empty and holds
    // nothing from its earlier use.
    p->Clear();
    const int v = static_cast<int>(vis);
    const uint64_t wid = static_cast<uint64_t>(static_cast<int64_t>(id));
    switch (GetValueType(id)) {
    case VALUE_TYPE_NUMBER: {
        const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
        if (!r || (r->VisibleMask & v) == 0) return false;
        p->set_id(wid);
        p->set_type(PARAM_DATA_VALUE);
        p->set_value(scaled(r->Default));
        return true;
    }
    case VALUE_TYPE_ENUM: {
        const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
        if (!r || (r->VisibleMask & v) == 0) return false;
        p->set_id(wid);
        p->set_type(PARAM_DATA_ENUM);
        p->set_value(r->DefaultIndex);
        return true;
    }
    case VALUE_TYPE_BOOL: {
        const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
        if (!r || (r->VisibleMask & v) == 0) return false;
        p->set_id(wid);
        p->set_type(PARAM_DATA_BOOL);
        p->set_value(r->Default ? 1 : 0);
        return true;
    }
    case VALUE_TYPE_TEXT: {
        const auto* r = TableConfigs::get<cfg::TextTypeParamConfig>(id);
        if (!r || (r->VisibleMask & v) == 0) return false;
        p->set_id(wid);
        p->set_type(PARAM_DATA_TEXT);
        std::string text = r->DefaultText;
        // The number follows the text directly: "Team" with number 3 becomes "Team3".
        if (r->AppendIndex) text += std::to_string(number);
        p->set_strvalue(text);
        return true;
    }
    case VALUE_TYPE_PLAY_CONFIG:
        if (!TableConfigs::get<cfg::PlayEditorConfig>(id)) return false;
        p->set_id(wid);
        p->set_type(PARAM_DATA_PLAY_CONFIG);
        return true;
    default:
        return false;
    }
}

bool LogicWorkshopMgr::LoadParamDataFromProtoData(pto::mapeditor::ParamData* out, ParamVisibility vis,
                                                  const cfg::ParamConfig* config,
                                                  const pto::mapeditor::DataInfo& saved) {
    if (!out || !config || !IsVisibleParam(*config, vis)) return false;
    if (const auto* found = GetParamData(saved, config->ParamId)) {
        // The copy brings any subdata along unchecked, so a caller that accepts nested entries has
        // to check those itself. If the correction fails, LoadDefaultParamData clears the copy
        // before filling it.
        out->CopyFrom(*found);
        if (CorrectedToValidValue(*out)) return true;
    }
    return LoadDefaultParamData(out, config->ParamId, vis, -1);
}

// Picks a room from a list such as "101:3|102:1", where the second number is the weight. The total
// is 4; draws 1 to 3 give 101 and draw 4 gives 102. A single piece is read as a plain room number
// without a draw. The result is 0 for an empty list or when no weight reaches the draw, as with
// "101:0|102:0".
int LogicWorkshopMgr::RandomRoom(const std::string& rooms) {
    if (rooms.empty()) return 0;
    std::vector<std::string> pieces;
    HelpFuncText::split(rooms, "|", pieces);
    if (pieces.size() == 1) return util::textToInt(pieces[0]);
    std::vector<std::pair<int, int>> pairs;  // room, weight
    for (const std::string& piece : pieces) {
        std::vector<std::string> parts;
        HelpFuncText::split(piece, ":", parts);
        // A piece without a weight is skipped, not given a weight of 1.
        if (parts.size() < 2) continue;
        pairs.emplace_back(util::textToInt(parts[0]), util::textToInt(parts[1]));
    }
    // The sum is unsigned because overflow then wraps, while signed overflow would be undefined. A
    // total that ends up negative as an int is handled like one of at most 1.
    uint32_t total = 0;
    for (const auto& pr : pairs) total += static_cast<uint32_t>(pr.second);
    const int totalInt = static_cast<int>(total);
    // The draw covers [1, total] so every unit of weight, the last included, can win; a total
    // of at most 1 leaves one possible draw and takes no step.
    int draw = 1;
    // The upper bound is exclusive, hence the plus one, which is left out at INT32_MAX because it
    // would overflow.
    if (totalInt > 1)
        RandNum::Instance().__NextInt(kRoomDrawMark, 1, totalInt == INT32_MAX ? totalInt : totalInt + 1, &draw);
    int64_t sum = 0;
    for (const auto& pr : pairs) {
        // The running sum is 64 bits wide, so adding up large weights cannot overflow. A weight of
        // 0 never wins, as it does not raise the sum.
        sum += pr.second;
        if (sum >= draw) return pr.first;
    }
    return 0;
}

int LogicWorkshopMgr::GetParamConfigId(int updateType) {
    // By update type: the cover, the module's id, the map's texts, the styles, the module's
    // texts and version type, the level's music, ground and mushrooms, four unused, then the
    // ranking's switch, name and counted wins.
    static constexpr int kIds[] = {100010382, 100020382, 100000384, 100010384, 100020384, 100060382, 100030384,
                                   100040384, 100050384, 100000382, 100030382, 100040382, 100050382, 0,
                                   0,         0,         0,         200000383, 400000384, 300000382};
    constexpr int n = static_cast<int>(sizeof(kIds) / sizeof(kIds[0]));
    // The position in the table is the update type, so a new id goes at the end or into an unused
    // slot; inserting one would shift all later types. 0 answers both an unused slot and a type
    // out of range.
    return updateType >= 0 && updateType < n ? kIds[updateType] : 0;
}

void LogicWorkshopMgr::ParseMapStyleAsEnumIndex(std::vector<int>& out, int mask) {
    out.clear();
    if (mask < 1) return;
    const auto* row = TableConfigs::get<cfg::EnumTypeParamConfig>(kMapStyleEnumParam);
    if (!row) return;
    for (std::size_t i = 0; i < row->Choices.size(); ++i) {
        const auto& c = row->Choices[i];
        // Each option's text holds a bit mask, while the result lists option indexes: mask 5
        // against options 1, 2, 4 gives 0 and 2.
        if (c && (util::textToInt(c->Value) & mask) != 0) out.push_back(static_cast<int>(i));
    }
}

void LogicWorkshopMgr::GetDataObjectVisibleParamList(int configId, ParamVisibility vis,
                                                     std::vector<const cfg::ParamConfig*>& out) {
    const auto* object = TableConfigs::get<cfg::GlobalDataEditorConfig>(configId);
    if (!object) return;
    // An unknown configId returns before this point and leaves out as the caller passed it. The
    // collected pointers belong to the config tables.
    out.clear();
    for (const auto& p : object->Params)
        if (p && IsVisibleParam(*p, vis)) out.push_back(p.get());
}

// Gives the option's Label, whereas GetStringEnumValue gives its Value.
std::string LogicWorkshopMgr::TranslateEnumValue(int index, const cfg::EnumTypeParamConfig* record) {
    if (!record || index < 0 || static_cast<std::size_t>(index) >= record->Choices.size()) return {};
    const auto& c = record->Choices[static_cast<std::size_t>(index)];
    return c ? c->Label : std::string();
}

std::string LogicWorkshopMgr::GetDisplayStr(float value, bool decimals, bool percent, bool sign, float scale) {
    // percent only adds the sign; a fraction needs scale for the conversion: 0.25 with scale 100,
    // percent and decimals gives "25.00%".
    if (!HelpFuncText::IsEqual(scale, 1.0f)) value = value * scale;
    const char* plus = sign && value > 0 ? "+" : "";
    const char* pct = percent ? "%" : "";
    // The widest float with two decimals is 39 digits and a few more characters.
    char buf[96];
    if (decimals)
        std::snprintf(buf, sizeof buf, "%s%.2f%s", plus, static_cast<double>(value), pct);
    else
        std::snprintf(buf, sizeof buf, "%s%d%s", plus, korvo_util::saturatingToInt(value >= 0 ? value + 0.5f : value - 0.5f),
                      pct);
    return buf;
}

bool LogicWorkshopMgr::IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // The explicit length 3 keeps the null character in the set; without it the string would end
    // before that character.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string LogicWorkshopMgr::ModuleFilePath(const std::string& folder, const std::string& name, const char* owner) {
    if (!IsPlainFileName(name)) {
        LogicLogInterface::Log("%s: module name \"%s\" is not a file name; nothing exported", owner, name.c_str());
        return {};
    }
    if (folder.empty()) {
        LogicLogInterface::Log("%s: no module folder; module \"%s\" not exported", owner, name.c_str());
        return {};
    }
    // No separator is added, so folder must already end in one: "mods/" and "a.bin" give
    // "mods/a.bin". An empty result means failure.
    return folder + name;
}
