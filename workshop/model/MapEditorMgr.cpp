/*
 * Keeps the data side of the map editor: a catalogue of placeable entity configs, the units in
 * each level's grid, their attributes, and the conversion between grid cells and world positions.
 * A cell holds at most one unit per layer, and a unit's layer comes from its config. Placing goes
 * from a config id through a saved or fresh EntityInfo to fillUnit, which rebuilds the attribute
 * list from config before events go out. Attribute edits flow back into m_mapSavedEntityInfo, so
 * the next unit placed by the same config id starts with them. Scale and unit pixel size are
 * shared by all levels, and the scaled texture sizes depend on them.
 */
#include "workshop/model/MapEditorMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/KorvoSort.h"
#include "util/SaturatingCast.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"

namespace cfg = config::mapeditor;
using zeph::xconf::TableConfigs;
using pto::mapeditor::DataInfo;
using pto::mapeditor::ParamData;

// Source of unit keys. The constructor increments before it reads, so the first unit after a reset
// gets key 1 and 0 is not handed out until the counter wraps.
uint64_t MapEditorMgr::MapUnitData::s_EntityKeyCounter = 0;
// Static, so it outlives a manager: a manager constructed later derives its scale from the size
// last set here.
int32_t MapEditorMgr::s_iUnitPixelSize = 64;
const std::string MapEditorMgr::EMPTY_STR;

MapEditorMgr::MapUnitData::MapUnitData() : key(++s_EntityKeyCounter) {}
MapEditorMgr::MapUnitData::~MapUnitData() = default;

MapEditorMgr::LevelData::LevelData() = default;
MapEditorMgr::LevelData::~LevelData() { ReleaseMemory(); }

using engine::Vec2;

namespace {

// Pixel size of a cell at scale 1. A unit size of 32 therefore means scale 0.5.
constexpr float kViewUnit = 64.f;

int layerOf(const MapEditorMgr::EntityConfig& c) { return c.Layer; }

// Guards the layer index before it reaches LevelData::slot; EntityConfigOf applies the same test
// to configs.
bool layerInRange(int layer) { return layer >= 0 && layer < MapEditorMgr::kLayerNum; }

// Does nothing when there is no event system, so callers can fire without checking first. The
// member pointer picks which event set of the bus receives the arguments.
void fire(StoreEventSet LogicEventSystem::*set, const LogicEventArgs& args) {
    if (auto* bus = events()) (bus->*set).FireEvent(engine::doors::key(), args);
}

// The map-editor visible parameter's record of any kind: (visibility mask, exists).
std::pair<int, bool> visibilityOf(int id) {
    switch (LogicWorkshopMgr::GetValueType(id)) {
    case LogicWorkshopMgr::VALUE_TYPE_NUMBER:
        if (const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id)) return {r->VisibleMask, true};
        break;
    case LogicWorkshopMgr::VALUE_TYPE_ENUM:
        if (const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id)) return {r->VisibleMask, true};
        break;
    case LogicWorkshopMgr::VALUE_TYPE_BOOL:
        if (const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id)) return {r->VisibleMask, true};
        break;
    case LogicWorkshopMgr::VALUE_TYPE_TEXT:
        if (const auto* r = TableConfigs::get<cfg::TextTypeParamConfig>(id)) return {r->VisibleMask, true};
        break;
    default:
        break;
    }
    return {0, false};
}

// Tells whether a stored parameter differs from its config default. A parameter that has no
// record, is hidden from the map editor, carries another id or has an unexpected data type counts
// as unchanged. The record lookups in the switch need no null check, because visibilityOf has
// already found the same record.
bool paramChanged(int id, const ParamData& p) {
    const auto [mask, exists] = visibilityOf(id);
    if (!exists || (mask & LogicWorkshopMgr::PARAM_VISIBLE_MAP_EDITOR) == 0) return false;
    // Widening through int64_t keeps the sign, so a negative id becomes a huge unsigned value (-1
    // becomes 2^64 - 1) and matches a stored id written with the same cast.
    if (p.id() != static_cast<uint64_t>(static_cast<int64_t>(id))) return false;
    switch (LogicWorkshopMgr::GetValueType(id)) {
    case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
        const auto* r = TableConfigs::get<cfg::ValueTypeParamConfig>(id);
        // Numbers are stored as integers scaled by DECIMAL_RATIO, so the default is scaled and
        // saturated the same way before comparing.
        return p.type() == LogicWorkshopMgr::PARAM_DATA_VALUE &&
               p.value() != korvo_util::saturatingToInt(r->Default * LogicWorkshopMgr::DECIMAL_RATIO);
    }
    case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
        // Checked ahead of the type and value tests: a visible parameter with this id counts as
        // changed even when it holds its default.
        if (id == MapEditorMgr::kAlwaysChangedParam) return true;
        const auto* r = TableConfigs::get<cfg::EnumTypeParamConfig>(id);
        return p.type() == LogicWorkshopMgr::PARAM_DATA_ENUM && p.value() != r->DefaultIndex;
    }
    case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
        const auto* r = TableConfigs::get<cfg::BoolTypeParamConfig>(id);
        return p.type() == LogicWorkshopMgr::PARAM_DATA_BOOL && (p.value() != 0) != r->Default;
    }
    case LogicWorkshopMgr::VALUE_TYPE_TEXT: {
        const auto* r = TableConfigs::get<cfg::TextTypeParamConfig>(id);
        return p.type() == LogicWorkshopMgr::PARAM_DATA_TEXT && p.strvalue() != r->DefaultText;
    }
    default:
        return false;
    }
}

// Rebuilds a parameter list in config order, taking values from src. An entry is added first so
// the loader has something to write into, then removed again if the loader refuses it. The list is
// appended to, not cleared, so callers must pass an empty one, and out must not be src.
template <class Params>
bool loadFromProto(DataInfo* out, const DataInfo& src, int id, const Params& params) {
    out->set_id(static_cast<uint64_t>(static_cast<int64_t>(id)));
    auto* list = out->mutable_paramlist();
    list->Reserve(static_cast<int>(params.size()));
    for (const auto& param : params)
        if (!LogicWorkshopMgr::LoadParamDataFromProtoData(list->Add(), LogicWorkshopMgr::PARAM_VISIBLE_MAP_EDITOR,
                                                          param.get(), src))
            list->RemoveLast();
    return true;
}

// Same add-then-remove pattern as loadFromProto, but the values come from config defaults and the
// target is cleared here.
template <class Params>
bool loadDefaults(DataInfo* out, int id, const Params& params) {
    out->Clear();
    out->set_id(static_cast<uint64_t>(static_cast<int64_t>(id)));
    auto* list = out->mutable_paramlist();
    for (const auto& param : params)
        if (!LogicWorkshopMgr::LoadDefaultParamData(list->Add(), param->ParamId, LogicWorkshopMgr::PARAM_VISIBLE_MAP_EDITOR,
                                                    -1))
            list->RemoveLast();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

MapEditorMgr::MapEditorMgr() {
    // Must run before ResetEditing, which takes the initial brush from the type 0 list built here.
    buildCatalogue();
    ResetEditing();
    MapUnitData::s_EntityKeyCounter = 0;
    // Sizes under 6 are ignored, the same lower limit that SetUnitPixelSize applies, and m_fScale
    // then keeps its initial value.
    if (s_iUnitPixelSize >= 6) m_fScale = static_cast<float>(s_iUnitPixelSize) / kViewUnit;
}

// Operation records are popped one by one from the back, newest first, and are gone before the
// levels are destroyed. Resetting the counter lets the next manager number its units from 1 again.
MapEditorMgr::~MapEditorMgr() {
    m_mapSavedEntityInfo.clear();
    MapUnitData::s_EntityKeyCounter = 0;
    while (!m_vecOperationRecord.empty()) m_vecOperationRecord.pop_back();
    m_vecLevel.clear();
    m_vecCombinedEntity.clear();
}

// Derives the module folder from the workshop folder. An empty m_strModuleDir afterwards means
// that no workshop folder was set; a failed directory creation is logged and the path is kept.
void MapEditorMgr::Init() {
    const std::string& dir = WorkshopMgr::Instance().m_strWorkshopDir;
    if (dir.empty()) {
        m_strModuleDir.clear();
        engine::log("MapEditorMgr::Init: no workshop folder; modules are not exported");
        return;
    }
    // Appended without a separator, so the workshop folder has to end with one already.
    m_strModuleDir = dir + "CombinedEntity/";
    if (!engine::FileOps::createDirectory(m_strModuleDir))
        engine::log("MapEditorMgr::Init: cannot create %s", m_strModuleDir.c_str());
}

void MapEditorMgr::ResetEditing() {
    m_iEditTool = 0;
    m_iPanelTool = 0;
    m_iPaletteType = 0;
    m_iTipsEntityId = 0;
    m_iPaletteRow = 0;
    auto first = m_mapTypeList.find(0);
    // The brush falls back to id 0 when type 0 has no entries.
    m_iBrushEntityId = first != m_mapTypeList.end() && !first->second.empty() ? first->second.front()->Id : 0;
    ClearSelection();
}

// Returns null for a slot outside m_vecLevel. The level stays owned by the vector, so the pointer
// is valid only as long as that entry is.
MapEditorMgr::LevelData* MapEditorMgr::GetCurLevel() const {
    if (m_iCurSlot < 0 || m_iCurSlot >= static_cast<int>(m_vecLevel.size())) return nullptr;
    return m_vecLevel[static_cast<std::size_t>(m_iCurSlot)].get();
}

// ---------------------------------------------------------------- catalogue

const MapEditorMgr::EntityConfig* MapEditorMgr::EntityConfigOf(uint64_t id) {
    // Range check before narrowing: without it an id of 2^32 + 1 would be cut to 1 and find an
    // unrelated config. Negative ints widened through int64_t land above the limit too and are
    // refused here.
    if (id > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    const auto* c = TableConfigs::get<cfg::MapEditorEntityConfig>(static_cast<int>(id));
    // A config with a bad layer is treated as absent, so code that got its config from here can
    // index slots by its layer without another check.
    if (c == nullptr || !layerInRange(layerOf(*c))) return nullptr;
    return c;
}

// Fills m_mapTypeList, the entries per entity type, and m_mapGroupList, the members per group.
// Consecutive rows sharing a positive GroupId form one run and take a single place in the type
// list. If all entities exist, rows with GroupId 0, 7, 7, 0 give three type entries and two
// members in group 7.
void MapEditorMgr::buildCatalogue() {
    // Indexing creates the entry, so types 0 to 4 have a list even when no config belongs to them.
    for (int type = 0; type <= 4; ++type) m_mapTypeList[type];
    std::vector<const EntityConfig*> rows;
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(cfg::MapEditorEntityConfig::runtime_typeid())) {
        const auto* c = static_cast<const EntityConfig*>(conf);
        if (!layerInRange(c->Layer)) {
            engine::log("MapEditorMgr: entity config %d has layer %d outside 0 to %d; left out", id, c->Layer,
                        kLayerNum - 1);
            continue;
        }
        rows.push_back(c);
    }
    auto byOrderInGroup = [](const EntityConfig* a, const EntityConfig* b) { return a->GroupOrder < b->GroupOrder; };
    auto byOrderInType = [](const EntityConfig* a, const EntityConfig* b) { return a->SortOrder < b->SortOrder; };
    for (std::size_t i = 0; i < rows.size();) {
        const EntityConfig* c = rows[i];
        if (TableConfigs::get<config::hero::EntityConfig>(c->EntityId) == nullptr) {
            ++i;
            continue;
        }
        if (c->GroupId > 0) {
            std::size_t end = i + 1;
            while (end < rows.size() && rows[end]->GroupId == c->GroupId) ++end;
            std::vector<const EntityConfig*> run(rows.begin() + static_cast<std::ptrdiff_t>(i),
                                                 rows.begin() + static_cast<std::ptrdiff_t>(end));
            // Only the copied run is sorted; rows keeps its order, which the outer loop still
            // relies on to find the next run.
            korvo_util::sort(run.begin(), run.end(), byOrderInGroup);
            auto& group = m_mapGroupList[c->GroupId];
            // Appends instead of assigning, because a group id can turn up again in a later,
            // separate run.
            group.insert(group.end(), run.begin(), run.end());
            m_mapTypeList[c->EntityType].push_back(c);
            i = end;
        } else {
            m_mapTypeList[c->EntityType].push_back(c);
            ++i;
        }
    }
    for (auto& [type, list] : m_mapTypeList) korvo_util::sort(list.begin(), list.end(), byOrderInType);
}

int MapEditorMgr::GetGroupSize(int group) const {
    auto it = m_mapGroupList.find(group);
    return it == m_mapGroupList.end() ? 0 : static_cast<int>(it->second.size());
}

int MapEditorMgr::GetEntityIndexInGroup(int group, int entityConfigId) const {
    auto it = m_mapGroupList.find(group);
    if (it == m_mapGroupList.end()) return -1;
    for (std::size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i]->Id == entityConfigId) return static_cast<int>(i);
    return -1;
}

// Steps through a group cyclically. In a group of three, index 2 leads to (2 + 1) % 3 = 0, and a
// group of one returns its own member. An index of 0 or more proves that the group exists and is
// not empty, so at() cannot throw and the modulus is not zero.
const MapEditorMgr::EntityConfig* MapEditorMgr::GetNextEntityConfigInGroup(int group, int entityConfigId) const {
    const int i = GetEntityIndexInGroup(group, entityConfigId);
    if (i < 0) return nullptr;
    const auto& list = m_mapGroupList.at(group);
    return list[(static_cast<std::size_t>(i) + 1) % list.size()];
}

int MapEditorMgr::GetIndexByEntityId(int entityConfigId) const {
    const auto* c = TableConfigs::get<cfg::MapEditorEntityConfig>(entityConfigId);
    if (c == nullptr) return -1;
    auto type = m_mapTypeList.find(c->EntityType);
    if (type == m_mapTypeList.end()) return -1;
    const EntityConfig* wanted = c;
    if (c->GroupId > 0) {
        auto group = m_mapGroupList.find(c->GroupId);
        if (group == m_mapGroupList.end() || group->second.empty()) return -1;
        wanted = group->second.front();
    }
    for (std::size_t i = 0; i < type->second.size(); ++i)
        if (type->second[i] == wanted) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- units

MapEditorMgr::MapUnitData* MapEditorMgr::GetMapUnitData(LevelData* level, int layer, int x, int y) const {
    if (level == nullptr || !level->inGrid(x, y) || !layerInRange(layer)) return nullptr;
    return level->slot(layer, x, y).get();
}

// Appends to out from the lowest layer up and leaves what is already there, so a caller that
// reuses the vector has to clear it.
void MapEditorMgr::GetMapUnitData(LevelData* level, int x, int y, std::vector<MapUnitData*>& out) const {
    if (level == nullptr || !level->inGrid(x, y)) return;
    for (int layer = 0; layer < kLayerNum; ++layer)
        if (auto* u = level->slot(layer, x, y).get()) out.push_back(u);
}

// Here n counts occupied layers from the bottom, not layer numbers. If the lowest layer is empty
// and the next two are filled, n = 0 gives the lower of those two. The decrement runs only for a
// filled slot, thanks to the short-circuit.
MapEditorMgr::MapUnitData* MapEditorMgr::GetMapUnitDataByIndex(LevelData* level, int x, int y, int n) const {
    if (level == nullptr || !level->inGrid(x, y) || n < 0) return nullptr;
    for (int layer = 0; layer < kLayerNum; ++layer)
        if (auto* u = level->slot(layer, x, y).get(); u != nullptr && n-- == 0) return u;
    return nullptr;
}

int MapEditorMgr::GetEntityNumOfUnit(LevelData* level, int x, int y) const {
    if (level == nullptr || !level->inGrid(x, y)) return 0;
    int n = 0;
    for (int layer = 0; layer < kLayerNum; ++layer) n += level->slot(layer, x, y) ? 1 : 0;
    return n;
}

int MapEditorMgr::GetTopLogicLayerOfUnit(LevelData* level, int x, int y) const {
    if (level == nullptr || !level->inGrid(x, y)) return -1;
    for (int layer = kLayerNum - 1; layer >= 0; --layer)
        if (level->slot(layer, x, y)) return layer;
    return -1;
}

int MapEditorMgr::GetBottomLogicLayerOfUnit(LevelData* level, int x, int y) const {
    if (level == nullptr || !level->inGrid(x, y)) return -1;
    for (int layer = 0; layer < kLayerNum; ++layer)
        if (level->slot(layer, x, y)) return layer;
    return -1;
}

// Highest occupied layer among the cells of one block, or -1 if the block is empty. With a
// BlockSize of 10, block 2 covers cells 20 to 29. Cells of an edge block that lie past the grid
// yield -1 and so leave the maximum alone.
int MapEditorMgr::GetTopLogicLayerOfBlock(LevelData* level, int bx, int by) const {
    if (level == nullptr || bx < 0 || by < 0 || bx >= level->BlockNumX || by >= level->BlockNumY) return -1;
    int top = -1;
    const int s = level->BlockSize;
    for (int y = by * s; y < (by + 1) * s; ++y)
        for (int x = bx * s; x < (bx + 1) * s; ++x) top = std::max(top, GetTopLogicLayerOfUnit(level, x, y));
    return top;
}

// Two units in the cell are enough, whichever layers they are on. SetMapUnitData uses the same
// threshold when it decides on opacity.
bool MapEditorMgr::IsTranslucent(LevelData* level, int x, int y) const { return GetEntityNumOfUnit(level, x, y) >= 2; }

// Places a unit built from info on the layer its config names, replacing the occupant of that
// layer. Returns false, with nothing changed, when the cell is off the grid or the config is
// unusable. The notify flag covers the events for the new unit; removing an occupant goes through
// ClearMapUnitData, which fires its own.
bool MapEditorMgr::SetMapUnitData(LevelData* level, int x, int y, const EntityInfo& info, bool notify) {
    if (level == nullptr || !level->inGrid(x, y)) return false;
    const EntityConfig* c = EntityConfigOf(info.id());
    if (c == nullptr) return false;
    // Counted before the old unit is cleared. When one born point replaces another, the count goes
    // up by one here and down by one in ClearMapUnitData, so it ends where it began.
    if (c->Id == kBornPointId) ++level->bornPointNum;
    const int layer = layerOf(*c);
    if (level->slot(layer, x, y)) ClearMapUnitData(level, layer, x, y);
    auto& slot = level->slot(layer, x, y);
    slot = std::make_unique<MapUnitData>();
    MapUnitData* unit = slot.get();
    fillUnit(info, *c, unit->entityInfo);
    if (notify) {
        // The new unit is already in its slot, so it is included: a result of 2 means one other
        // unit shares the cell.
        const bool translucent = GetEntityNumOfUnit(level, x, y) >= 2;
        const Vec2 pos = UnitToWorldPosition(level, x, y);
        SetMapUnitDataEventArgs set;
        // This cast loses nothing, because EntityConfigOf refused ids above the int32_t maximum.
        set.unitValue = static_cast<int32_t>(unit->entityInfo.id());
        set.unitData = unit;
        set.value1 = korvo_util::saturatingToInt(pos.x);
        set.value2 = korvo_util::saturatingToInt(pos.y);
        set.flag = translucent;
        fire(&LogicEventSystem::MapUnitDataSet, set);
        if (translucent) {
            EntityChangeOpacityEventArgs op;
            op.unitValue = unit->key;
            op.value1 = x;
            op.value2 = y;
            op.opacity = 100;
            fire(&LogicEventSystem::EntityChangeOpacity, op);
        }
    }
    return true;
}

// Prefers the attributes last saved for this config id. Otherwise it builds an EntityInfo whose
// attribute list carries just an id, which sends fillUnit down its has_attrilist branch. A config
// with neither own parameters nor a DataObject gets no list at all.
bool MapEditorMgr::SetMapUnitData(LevelData* level, int x, int y, int entityConfigId, bool notify) {
    if (auto it = m_mapSavedEntityInfo.find(entityConfigId); it != m_mapSavedEntityInfo.end())
        return SetMapUnitData(level, x, y, *it->second, notify);
    const EntityConfig* c = EntityConfigOf(static_cast<uint64_t>(static_cast<int64_t>(entityConfigId)));
    if (c == nullptr) return false;
    EntityInfo info;
    info.set_id(static_cast<uint64_t>(entityConfigId));
    if (c->UseOwnParams)
        info.mutable_attrilist()->set_id(static_cast<uint64_t>(c->Id));
    else if (c->DataObject != nullptr)
        info.mutable_attrilist()->set_id(static_cast<uint64_t>(static_cast<int64_t>(c->DataObject->Id)));
    return SetMapUnitData(level, x, y, info, notify);
}

// Takes one unit off the grid and does nothing if the slot is empty. This is where bornPointNum
// goes down for a single removal, so slots should be emptied through here to keep the count right.
void MapEditorMgr::ClearMapUnitData(LevelData* level, int layer, int x, int y) {
    if (level == nullptr || !level->inGrid(x, y) || !layerInRange(layer)) return;
    auto& slot = level->slot(layer, x, y);
    if (!slot) return;
    if (slot->entityInfo.id() == static_cast<uint64_t>(kBornPointId)) --level->bornPointNum;
    // Out of its slot before the fire, deleted after it: handlers see the new state and a live record.
    std::unique_ptr<MapUnitData> removed = std::move(slot);
    // Copied now because the opacity event below is sent after the record has been deleted.
    const uint64_t key = removed->key;
    ClearMapUnitDataEventArgs clear;
    clear.unitData = removed.get();
    fire(&LogicEventSystem::MapUnitDataClear, clear);
    removed.reset();
    // With one unit or none left the cell is no longer translucent, so opacity returns from the
    // 100 set on placement to 255.
    if (GetEntityNumOfUnit(level, x, y) <= 1) {
        EntityChangeOpacityEventArgs op;
        op.unitValue = key;
        op.value1 = x;
        op.value2 = y;
        op.opacity = 255;
        fire(&LogicEventSystem::EntityChangeOpacity, op);
    }
}

// Empties all layers of a level. Each slot is vacated before its event fires and the record is
// deleted afterwards, as in ClearMapUnitData, but no opacity events are sent.
void MapEditorMgr::ClearLevelData(LevelData* level, bool notify) {
    if (level == nullptr) return;
    // The loop is bounded both by the part of units that the layers occupy and by the vector's
    // real size, so a level whose storage is not allocated yet is handled.
    const std::size_t used = static_cast<std::size_t>(level->layerStride) * kLayerNum;
    for (std::size_t i = 0; i < used && i < level->units.size(); ++i) {
        auto& slot = level->units[i];
        if (!slot) continue;
        std::unique_ptr<MapUnitData> removed = std::move(slot);
        if (notify) {
            ClearMapUnitDataEventArgs clear;
            clear.unitData = removed.get();
            fire(&LogicEventSystem::MapUnitDataClear, clear);
        }
    }
    // Set to zero in one go, since the loop above does not count born points down one at a time.
    level->bornPointNum = 0;
}

void MapEditorMgr::EntityInfoToMapUnitData(const EntityInfo& src, MapUnitData* unit) const {
    if (unit == nullptr) return;
    if (const EntityConfig* c = EntityConfigOf(src.id())) fillUnit(src, *c, unit->entityInfo);
}

// Writes src into info with the attribute list rebuilt from config instead of copied, so its
// entries follow the config's parameters. A source list supplies the values; without one, config
// defaults are used, or the list is removed when the config defines no parameters.
void MapEditorMgr::fillUnit(const EntityInfo& src, const EntityConfig& c, EntityInfo& info) {
    // When both names refer to one object, clearing the target list would wipe the source before
    // it is read, so the work is redone from a copy.
    if (&src == &info) {
        const EntityInfo copy = src;
        fillUnit(copy, c, info);
        return;
    }
    info.set_id(src.id());
    if (src.has_attrilist()) {
        DataInfo* out = info.mutable_attrilist();
        // If the owner id below finds no config, the list stays present but empty.
        out->Clear();
        if (c.UseOwnParams) {
            // The attribute list names its own entity config, usually this one.
            const uint64_t owner = src.attrilist().id();
            const EntityConfig* of = owner == static_cast<uint64_t>(c.Id) ? &c : EntityConfigOf(owner);
            if (of != nullptr) loadFromProto(out, src.attrilist(), of->Id, of->Params);
        } else if (src.attrilist().id() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            if (const auto* g = TableConfigs::get<cfg::GlobalDataEditorConfig>(static_cast<int>(src.attrilist().id())))
                loadFromProto(out, src.attrilist(), g->Id, g->Params);
        }
        return;
    }
    if (!c.UseOwnParams && c.DataObject != nullptr)
        LoadEntityAttriFromConfigData_OldScheme(info.mutable_attrilist(), *c.DataObject);
    else if (c.UseOwnParams && !c.Params.empty())
        LoadEntityAttriFromConfigData_NewScheme(info.mutable_attrilist(), c);
    else
        info.clear_attrilist();
}

void MapEditorMgr::MapUnitDataToEntityInfo(const MapUnitData& unit, EntityInfo* out) {
    if (out == nullptr) return;
    out->Clear();
    out->CopyFrom(unit.entityInfo);
}

// ---------------------------------------------------------------- attributes

template <class Apply>
void MapEditorMgr::setAttri(LevelData* level, int layer, int x, int y, int paramIndex, int type, Apply apply) {
    MapUnitData* unit = GetMapUnitData(level, layer, x, y);
    if (unit == nullptr) return;
    // This creates the list if the unit has none; it is then empty, so the index check that
    // follows rejects any index.
    DataInfo* list = unit->entityInfo.mutable_attrilist();
    if (paramIndex < 0 || paramIndex >= list->paramlist_size()) return;
    ParamData* p = list->mutable_paramlist(paramIndex);
    if (p->type() != static_cast<uint32_t>(type)) return;
    apply(*p);
    // Saved per config id, not per unit: the next placement by that id copies these values, while
    // units already on the map keep theirs.
    SaveEntityInfo(unit->entityInfo);
    fire(&LogicEventSystem::MapUnitAttriChange, LogicEventArgs{});
}

void MapEditorMgr::SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, float value) {
    setAttri(level, layer, x, y, paramIndex, LogicWorkshopMgr::PARAM_DATA_VALUE, [value](ParamData& p) {
        // Stored as a scaled integer; saturation keeps a very large input from overflowing the
        // int.
        p.set_value(korvo_util::saturatingToInt(value * LogicWorkshopMgr::DECIMAL_RATIO));
    });
}

void MapEditorMgr::SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, int value) {
    setAttri(level, layer, x, y, paramIndex, LogicWorkshopMgr::PARAM_DATA_ENUM,
             [value](ParamData& p) { p.set_value(value); });
}

void MapEditorMgr::SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, bool value) {
    setAttri(level, layer, x, y, paramIndex, LogicWorkshopMgr::PARAM_DATA_BOOL,
             [value](ParamData& p) { p.set_value(value ? 1 : 0); });
}

void MapEditorMgr::SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex,
                                       const std::string& value) {
    setAttri(level, layer, x, y, paramIndex, LogicWorkshopMgr::PARAM_DATA_TEXT,
             [&value](ParamData& p) { p.set_strvalue(value); });
}

void MapEditorMgr::ResetMapUnitDataAllAttri(LevelData* level, int layer, int x, int y) {
    MapUnitData* unit = GetMapUnitData(level, layer, x, y);
    if (unit == nullptr) return;
    // Parameters are rewritten in place, so the list keeps its length and order. Ids that do not
    // fit an int are skipped, since narrowing could turn them into some other parameter's id.
    for (ParamData& p : *unit->entityInfo.mutable_attrilist()->mutable_paramlist()) {
        const uint64_t id = p.id();
        if (id > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) continue;
        LogicWorkshopMgr::LoadDefaultParamData(&p, static_cast<int>(id), LogicWorkshopMgr::PARAM_VISIBLE_MAP_EDITOR, -1);
    }
    fire(&LogicEventSystem::MapUnitAttriChange, LogicEventArgs{});
}

// Keeps a private copy only while something differs from the defaults. Once the values are back at
// their defaults the entry is erased, and later placements start from config again.
void MapEditorMgr::SaveEntityInfo(const EntityInfo& info) {
    if (info.id() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return;
    const int id = static_cast<int>(info.id());
    if (IsChangedAttribute(info))
        m_mapSavedEntityInfo[id] = std::make_unique<EntityInfo>(info);
    else
        m_mapSavedEntityInfo.erase(id);
}

// Compares the stored list with the config it should belong to. A list whose id names a different
// owner counts as unchanged, and the comparison ends at the shorter of the two lists.
bool MapEditorMgr::IsChangedAttribute(const EntityInfo& info) {
    const EntityConfig* c = EntityConfigOf(info.id());
    if (c == nullptr) return false;
    const DataInfo& attri = info.attrilist();
    std::vector<int> params;
    if (c->UseOwnParams) {
        if (attri.id() != static_cast<uint64_t>(c->Id)) return false;
        for (const auto& p : c->Params) params.push_back(p->ParamId);
    } else {
        if (c->DataObject == nullptr || attri.id() != static_cast<uint64_t>(static_cast<int64_t>(c->DataObject->Id)))
            return false;
        for (const auto& p : c->DataObject->Params) params.push_back(p->ParamId);
    }
    for (std::size_t i = 0; i < params.size() && i < static_cast<std::size_t>(attri.paramlist_size()); ++i)
        if (paramChanged(params[i], attri.paramlist(static_cast<int>(i)))) return true;
    return false;
}

// Here src.id() is an entity config id, while in the old scheme it is a GlobalDataEditorConfig id.
// Both clear out before reading src, so the two must be separate messages, and both leave out
// empty when they return false after that point.
bool MapEditorMgr::LoadEntityAttriFromProtoData_NewScheme(DataInfo* out, const DataInfo& src) {
    if (out == nullptr) return false;
    out->Clear();
    const EntityConfig* c = EntityConfigOf(src.id());
    if (c == nullptr) return false;
    return loadFromProto(out, src, c->Id, c->Params);
}

bool MapEditorMgr::LoadEntityAttriFromProtoData_OldScheme(DataInfo* out, const DataInfo& src) {
    if (out == nullptr) return false;
    out->Clear();
    if (src.id() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    const auto* g = TableConfigs::get<cfg::GlobalDataEditorConfig>(static_cast<int>(src.id()));
    if (g == nullptr) return false;
    return loadFromProto(out, src, g->Id, g->Params);
}

bool MapEditorMgr::LoadEntityAttriFromConfigData_NewScheme(DataInfo* out, const EntityConfig& config) {
    if (out == nullptr) return false;
    return loadDefaults(out, config.Id, config.Params);
}

bool MapEditorMgr::LoadEntityAttriFromConfigData_OldScheme(DataInfo* out, const cfg::GlobalDataEditorConfig& config) {
    if (out == nullptr) return false;
    return loadDefaults(out, config.Id, config.Params);
}

// ---------------------------------------------------------------- coordinates

float MapEditorMgr::SetUnitPixelSize(LevelData* level, int px) {
    if (px < 6) return m_fScale;
    // A directly set pixel size makes the remembered percentage stale, so ZoomPercent goes back to
    // computing it from the scale.
    m_zoomPercent.reset();
    s_iUnitPixelSize = px;
    m_fScale = static_cast<float>(px) / kViewUnit;
    if (level != nullptr) {
        level->scaledTextureWidth = korvo_util::saturatingToInt(m_fScale * static_cast<float>(level->textureWidth));
        level->scaledTextureHeight = korvo_util::saturatingToInt(m_fScale * static_cast<float>(level->textureHeight));
    }
    return m_fScale;
}

float MapEditorMgr::SetScale(LevelData* level, int percent) {
    // Maps 0 percent to 6 pixels and 100 percent to 64, which is scale 1; 50 percent gives 29 + 6
    // = 35. The 64-bit product cannot overflow for any int percentage.
    const int64_t px = static_cast<int64_t>(percent) * 58 / 100 + 6;
    if (px < 6 || px > std::numeric_limits<int32_t>::max()) return m_fScale;
    SetUnitPixelSize(level, static_cast<int>(px));
    // Has to follow SetUnitPixelSize, which resets it. The percentage is stored because it cannot
    // be recovered from the size: 0 and 1 percent both give 6 pixels, and 50 percent gives a scale
    // of about 0.55.
    m_zoomPercent = percent;
    return m_fScale;
}

int MapEditorMgr::ZoomPercent() const {
    return m_zoomPercent ? *m_zoomPercent : korvo_util::saturatingToInt(m_fScale * 100.f);
}

void MapEditorMgr::SetTextureSize(LevelData* level, int width, int height) {
    if (level == nullptr || width < 1 || height < 1) return;
    level->textureWidth = width;
    level->textureHeight = height;
    // Recomputed here because gridOffset reads the scaled sizes, not the raw ones.
    level->scaledTextureWidth = korvo_util::saturatingToInt(m_fScale * static_cast<float>(width));
    level->scaledTextureHeight = korvo_util::saturatingToInt(m_fScale * static_cast<float>(height));
}

namespace {

// Number of cells between the texture's edge and the grid when the grid is centred on it. A scaled
// width of 1280 with 64-pixel cells holds 20 cells, so a grid 10 wide starts at (20 - 10) * 0.5 =
// 5. A grid larger than the texture gives a negative offset.
std::pair<int, int> gridOffset(const MapEditorMgr::LevelData& level) {
    const float px = static_cast<float>(MapEditorMgr::s_iUnitPixelSize);
    const int offX = korvo_util::saturatingToInt(
        (static_cast<float>(level.scaledTextureWidth) / px - static_cast<float>(level.width)) * 0.5f);
    const int offY = korvo_util::saturatingToInt(
        (static_cast<float>(level.scaledTextureHeight) / px - static_cast<float>(level.height)) * 0.5f);
    return {offX, offY};
}

bool hasGeometry(const MapEditorMgr::LevelData* level) {
    return level != nullptr && level->scaledTextureWidth > 0 && level->scaledTextureHeight > 0 && level->width > 0 &&
           level->height > 0;
}

}  // namespace

// The upper bounds are exclusive: offset 5 and width 10 give 5 and 15. Null output pointers are
// skipped, and a null level leaves the outputs untouched.
void MapEditorMgr::GetSceneBound(LevelData* level, int* x0, int* y0, int* x1, int* y1) const {
    if (level == nullptr) return;
    const auto [offX, offY] = gridOffset(*level);
    if (x0) *x0 = offX;
    if (y0) *y0 = offY;
    if (x1) *x1 = offX + level->width;
    if (y1) *y1 = offY + level->height;
}

Vec2 MapEditorMgr::UnitToWorldPosition(LevelData* level, int x, int y) const {
    if (!hasGeometry(level)) return {};
    const auto [offX, offY] = gridOffset(*level);
    const float px = static_cast<float>(s_iUnitPixelSize);
    // Adding 0.5 aims at the cell's centre, and dividing by the scale takes the zoom out again.
    // With offset 5, cell 0 lies at 64 * 5.5 / 1 = 352, and at 32 pixels and scale 0.5 it is still
    // 352.
    return {px * (static_cast<float>(x + offX) + 0.5f) / m_fScale, px * (static_cast<float>(y + offY) + 0.5f) / m_fScale};
}

// Inverse of UnitToWorldPosition: at scale 1 with offset 5, 352 / 64 = 5 in integer division,
// minus 5 gives cell 0. The result is not clamped, so 1000 gives cell 10, which is outside a grid
// 10 wide; callers need a grid check before using it.
Vec2 MapEditorMgr::WorldToUnitPosition(LevelData* level, float vx, float vy) const {
    if (!hasGeometry(level)) return {};
    const auto [offX, offY] = gridOffset(*level);
    const int px = s_iUnitPixelSize;
    const int ux = korvo_util::saturatingToInt(m_fScale * vx) / px - offX;
    const int uy = korvo_util::saturatingToInt(m_fScale * vy) / px - offY;
    return {static_cast<float>(ux), static_cast<float>(uy)};
}
