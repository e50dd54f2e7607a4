/*
 * Builds a map's description from an id, a room message, custom data or another instance, and
 * answers questions about its type and rules. The parameters are loaded in layers, custom data
 * first and the official row's JSON second, so the row wins where both set a name. CheckMapType
 * derives the kind from the row and the parameters, so it has to run after both are in place;
 * copying takes the other's kind as it is.
 */
#include "mapinfo/SMapInfo.h"

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "mapeditor/mapeditor.pb.h"
#include "room/room.pb.h"

using zeph::xconf::TableConfigs;

namespace {
const config::fight::GameOpenConfig* rowOf(int id) { return TableConfigs::get<config::fight::GameOpenConfig>(id); }
}  // namespace

// Can return null even for a nonzero id, if a table reload dropped the row, so each use tests the
// result.
const config::fight::GameOpenConfig* SMapInfo::gameOpenConfig() const {
    return gameOpenId != 0 ? rowOf(gameOpenId) : nullptr;
}

// An id without a row is stored as 0, so a row that appears in a later reload is not seen until
// this runs again.
void SMapInfo::takeRow(int id) { gameOpenId = rowOf(id) != nullptr ? id : 0; }

SMapInfo::SMapInfo() = default;
// Defined here because destroying detailMapInfo needs the complete message type, which the header
// only declares.
SMapInfo::~SMapInfo() = default;

SMapInfo::SMapInfo(int id) : mapId(id) {
    takeRow(id);
    // Without a row parseValues stays null, and the lookups then treat every parameter as missing.
    if (gameOpenConfig()) {
        parseValues = std::make_unique<ParseValueMgr>();
        parseValues->init(gameOpenConfig()->MapParams, true);
    }
    CheckMapType();
}

// gameOpenId is still 0 here, so only the custom data is loaded and CheckMapType settles on
// kCustom.
SMapInfo::SMapInfo(const std::string& data, bool flag) : kind(kCustom), roomFlag(flag) { SetCustomMapData(data); }

SMapInfo::SMapInfo(const pto::room::MapInfo& m) { SetMapInfo(m); }

SMapInfo::SMapInfo(const SMapInfo& other) { SetMapInfo(other); }

SMapInfo& SMapInfo::operator=(const SMapInfo& other) {
    if (this != &other) SetMapInfo(other);
    return *this;
}

void SMapInfo::SetMapInfo(const pto::room::MapInfo& m) {
    // Clearing first keeps nothing of the former map. A message with neither part then ends with
    // id 0, no parameters and kind kCustom.
    Clear();
    if (m.has_systemmapinfo()) {
        const auto& s = m.systemmapinfo();
        mapId = static_cast<int>(static_cast<uint32_t>(s.mapid()));
        aiList.assign(s.ailist().begin(), s.ailist().end());
        takeRow(mapId);
        parseValues = std::make_unique<ParseValueMgr>();
        if (gameOpenConfig()) parseValues->init(gameOpenConfig()->MapParams, true);
    } else if (m.has_custommapinfo()) {
        mapId = static_cast<int>(static_cast<uint32_t>(m.custommapinfo().mapid()));
        detailMapInfo = std::make_unique<pto::mapeditor::DetailMapInfo>(m.custommapinfo());
    }
    CheckMapType();
}

void SMapInfo::SetMapInfo(const SMapInfo& other) {
    if (this == &other) return;
    kind = other.kind;
    mapId = other.mapId;
    customData = other.customData;
    aiList = other.aiList;
    detailMapInfo = other.detailMapInfo ? std::make_unique<pto::mapeditor::DetailMapInfo>(*other.detailMapInfo) : nullptr;
    takeRow(mapId);
    // ParseValueMgr cannot be copied, so the parameters are parsed again. Pointers obtained from
    // the former manager end here.
    parseValues = std::make_unique<ParseValueMgr>();
    parseValues->init(customData, false);
    if (gameOpenConfig()) parseValues->init(gameOpenConfig()->MapParams, true);
    roomFlag = other.roomFlag;
}

void SMapInfo::SetCustomMapData(const std::string& data) {
    customData = data;
    // A new manager, so that names found only in the former custom data do not linger.
    parseValues = std::make_unique<ParseValueMgr>();
    parseValues->init(data, false);
    if (gameOpenConfig()) parseValues->init(gameOpenConfig()->MapParams, true);
    CheckMapType();
}

void SMapInfo::Clear() {
    kind = kOfficial;
    mapId = 0;
    customData.clear();
    gameOpenId = 0;
    aiList.clear();
    parseValues.reset();
    detailMapInfo.reset();
    roomFlag = false;
}

void SMapInfo::CheckMapType() {
    // Tested first, so a map path makes the kind kMapFile even when there is an official row of
    // another type.
    if ((gameOpenConfig() && gameOpenConfig()->MapType == 7) || (parseValues && !parseValues->mapPath().empty()))
        kind = kMapFile;
    else
        kind = gameOpenConfig() ? kOfficial : kCustom;
}

const SParseValueInfo* SMapInfo::GetParseValue(const std::string& name) const {
    if (!parseValues) return &SParseValueInfo::ParseValueEmpty;
    const SParseValueInfo* v = parseValues->GetParseValue(name);
    return v ? v : &SParseValueInfo::ParseValueEmpty;
}

const SParseValueInfo* SMapInfo::GetParseValue(const config::skill::ParseValue* pv, int campIndex) const {
    if (!parseValues) return &SParseValueInfo::ParseValueEmpty;
    const SParseValueInfo* v = parseValues->GetParseValue(pv, campIndex);
    return v ? v : &SParseValueInfo::ParseValueEmpty;
}

std::string SMapInfo::GetMapName() const {
    // Only a custom map with its detail message carries its own name; the others take theirs from
    // the tips table.
    if (kind == kCustom && detailMapInfo) return detailMapInfo->mapname();
    const SParseValueInfo* n = GetParseValue("V_S_Name");
    // A V_S_Name of 3 selects row 30180; without an int there, row 180 is used.
    const int row = n->kind == SParseValueInfo::kInt ? n->value * 10000 + 180 : 180;
    const auto* tip = TableConfigs::get<config::common::TipsModule>(row);
    return tip ? tip->Text : std::string();
}

int SMapInfo::GetMapType() const { return gameOpenConfig() ? gameOpenConfig()->MapType : 101; }

int SMapInfo::GetRoomType() const {
    // Decided before the row is asked. For the other kinds the row gives the room type, or 1
    // stands in when there is none.
    if (kind == kCustom) return 3;
    return gameOpenConfig() ? gameOpenConfig()->RoomType : 1;
}

namespace {
// The names are built once: the world step asks some of them every frame.
int valueOr(const ParseValueMgr* mgr, const std::string& name, int absent) {
    if (!mgr) return absent;
    // Asks the manager directly, because SMapInfo's own lookup returns the shared empty value and
    // would hide that a name is missing. Only a missing name takes the default; one stored as an
    // array or as empty gives 0.
    const SParseValueInfo* v = mgr->GetParseValue(name);
    if (!v) return absent;
    return v->kind == SParseValueInfo::kInt ? v->value : 0;
}
}  // namespace

int SMapInfo::GetReviveType() const {
    static const std::string kName = "V_I_ReLive";
    // The -1 lets callers tell a missing setting from a stored 0.
    return valueOr(parseValues.get(), kName, -1);
}

int SMapInfo::GetMaxSkillNum() const {
    // The default is 8 for map type 7 and 4 otherwise. A stored parameter overrides it, even with
    // 0.
    const int def = (gameOpenConfig() && gameOpenConfig()->MapType == 7) ? 8 : 4;
    static const std::string kName = "V_I_Value_MaxSkillsCap";
    return valueOr(parseValues.get(), kName, def);
}

int SMapInfo::GetDemonScore() const {
    static const std::string kName = "V_I_DemonKing_Score";
    return valueOr(parseValues.get(), kName, 320);
}
