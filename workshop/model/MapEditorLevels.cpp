// The map editor's levels: slots and the level list, switching, new levels, the level-wide
// choices and the saved form of a level in a map document. Saved levels come from other
// players, so everything read is bounded before it sizes a loop or a grid.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "battle/model/CBattleSceneManager.h"
#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"

namespace cfg = config::mapeditor;
using zeph::xconf::TableConfigs;

using engine::Vec2;

namespace {

// Limits for grids read from documents. The unit limit applies to the block size alone and again
// to block size times block count.
constexpr int kMaxUnitsASide = CBattleSceneManager::kMaxCells;
constexpr int kMaxBlocksASide = CBattleSceneManager::kFlagKeyFactor;

const cfg::EnumTypeParamConfig* enumRecord(int id) { return TableConfigs::get<cfg::EnumTypeParamConfig>(id); }

// Gives 0 when the list is missing. The index is not checked against the list here; choiceValue
// does that when a setter uses it.
int defaultIndexOf(int enumId) {
    const auto* r = enumRecord(enumId);
    return r == nullptr ? 0 : r->DefaultIndex;
}

// The record id a choice stands for; none for an index outside the value list or a value
// the table left out.
std::optional<int> choiceValue(int enumId, int index) {
    const auto* r = enumRecord(enumId);
    if (r == nullptr || index < 0 || index >= static_cast<int>(r->Choices.size())) return std::nullopt;
    const auto& choice = r->Choices[static_cast<std::size_t>(index)];
    if (choice == nullptr) {
        engine::log("MapEditorMgr: choice %d of list %d has no value; not taken", index, enumId);
        return std::nullopt;
    }
    return util::textToInt(choice->Value);
}

// The reverse of choiceValue: finds the position of a record id among the choices. In a list of
// 101 and 205, id 205 gives 1. An id that is not listed gives 0, the same as the first choice, so
// callers cannot tell the two apart.
int indexOfValue(int enumId, int id) {
    const auto* r = enumRecord(enumId);
    if (r == nullptr) return 0;
    for (std::size_t i = 0; i < r->Choices.size(); ++i)
        if (r->Choices[i] != nullptr && util::textToInt(r->Choices[i]->Value) == id) return static_cast<int>(i);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- the level record

void MapEditorMgr::LevelData::ReleaseMemory() {
    units.clear();
    // Clearing a vector keeps its capacity, so the memory is only given up by asking for it. The
    // width, height and stride are not changed here; ClearData sets them to 0.
    units.shrink_to_fit();
    bgPos.reset();
    refPoint.reset();
    blockFlags.clear();
}

// Puts a level back to its starting values and drops its units. With keepPveLevel the level id
// survives and the level is marked for reloading, which is how ChangeLevel unloads a PvE level and
// later rebuilds it.
void MapEditorMgr::LevelData::ClearData(bool keepPveLevel) {
    for (auto& u : units) u.reset();
    ReleaseMemory();
    tileMapFile = "TileMaps/4_text.tmx";
    borderPlist = "character/other/beach/grasswall_0010.plist";
    borderFramePrefix = "grass__";
    name = "TestCustomMap";
    desc.clear();
    BlockSize = 4;
    BlockNumX = 8;
    BlockNumY = 8;
    textureWidth = textureHeight = scaledTextureWidth = scaledTextureHeight = 0;
    // With width and height at 0, loops over the grid do nothing until initLevelData sizes it
    // again.
    width = height = layerStride = 0;
    mushrooms.clear();
    gabIndex = bgmIndex = 0;
    bornPointNum = 0;
    if (keepPveLevel) {
        reloadPending = true;
    } else {
        pveLevelId = 0;
        reloadPending = false;
    }
}

// ---------------------------------------------------------------- levels

void MapEditorMgr::ChangeLevel(int index) {
    // An index equal to the list's length is allowed and adds an entry; anything beyond it is
    // ignored.
    if (index < 0 || index > static_cast<int>(m_vecLevelList.size())) return;
    if (index == static_cast<int>(m_vecLevelList.size())) {
        if (m_vecLevelList.empty()) {
            if (m_vecLevel.empty()) m_vecLevel.emplace_back(CreateEmptyLevel());
            m_vecLevelList.push_back(0);
        } else {
            // The new entry repeats the last slot, so both positions show the same level. With the
            // list 0, 1, asking for index 2 makes it 0, 1, 1 and leads to slot 1.
            m_vecLevelList.push_back(m_vecLevelList.back());
        }
    }
    const int next = m_vecLevelList[static_cast<std::size_t>(index)];
    // Compares slots, not list positions: moving between two entries with the same slot keeps the
    // history, the selection and the loaded units. The clean-up must run before m_iCurSlot
    // changes, as GetCurLevel has to return the old level here.
    if (next != m_iCurSlot) {
        // The history acts on the current level: records of the old one must not reach the new.
        ClearOperationRecord();
        // The selected cell is the old level's.
        ClearSelection();
        // Only a PvE level can be rebuilt; a player's level stays loaded so it is saved whole.
        if (LevelData* old = GetCurLevel(); old != nullptr && old->pveLevelId > 0) old->ClearData(true);
    }
    m_iCurSlot = next;
    LevelData* cur = GetCurLevel();
    // Serves PvE levels unloaded by an earlier switch and those LoadDataFromProto only marked, so
    // a PvE map is built when it is first entered.
    if (cur != nullptr && cur->pveLevelId > 0 && cur->reloadPending) {
        LoadLevelDataFromConfig(cur, cur->pveLevelId);
        cur->reloadPending = false;
    }
}

// Returns a new level that the caller owns. The ground and music indices are written directly
// rather than through their setters, so no change event is fired and the tile map and border names
// keep their initial values.
MapEditorMgr::LevelData* MapEditorMgr::CreateEmptyLevel() {
    auto* level = new LevelData();
    ResetMapSize(level);
    level->gabIndex = defaultIndexOf(kGabEnum);
    level->bgmIndex = defaultIndexOf(kBgmEnum);
    level->mushrooms.clear();
    AddMushroomEnumIndex(level, defaultIndexOf(kMushroomEnum));
    return level;
}

// Gives the level the block counts kept in the settings and empties it. The entity key counter and
// the operation history start over too, so this is not a plain resize.
void MapEditorMgr::ResetMapSize(LevelData* level) {
    if (level == nullptr) return;
    auto& settings = engine::UserDefault::getInstance();
    const int w = settings.getIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 0);
    const int h = settings.getIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 0);
    // A missing setting reads as 0 and so falls to the default like any value out of range. Each
    // side is judged by itself: a good width is kept beside a bad height.
    level->BlockNumX = w >= 1 && w <= kPersistedBlocksMax ? w : kDefaultBlockNum;
    level->BlockNumY = h >= 1 && h <= kPersistedBlocksMax ? h : kDefaultBlockNum;
    // The keys were built with the old BlockNumX and would point to other blocks in the new grid.
    level->blockFlags.clear();
    MapUnitData::s_EntityKeyCounter = 0;
    ClearOperationRecord();
    initLevelData(level);
}

// Derives the grid from the block numbers and empties it. It must run after any change of
// BlockSize, BlockNumX or BlockNumY and before units are placed. The block flags are left to the
// caller.
void MapEditorMgr::initLevelData(LevelData* level) {
    if (level == nullptr) return;
    for (auto& u : level->units) u.reset();
    level->bornPointNum = 0;
    level->width = level->BlockSize * level->BlockNumX;
    level->height = level->BlockSize * level->BlockNumY;
    // The stride is the number of units in one layer, and the layers lie one after another. Blocks
    // of 4 in an 8 by 8 grid give 32 units a side and a stride of 1024; with 21 layers that makes
    // 21504 slots.
    level->layerStride = level->width * level->height;
    const std::size_t need = static_cast<std::size_t>(level->layerStride) * kLayerNum;
    // The vector only grows here. After a change to a smaller grid it holds more slots than are in
    // use, so its size says nothing about the grid.
    if (need > level->units.size()) level->units.resize(need);
}

// ---------------------------------------------------------------- choices

void MapEditorMgr::SetGABEnumIndex(LevelData* level, int index) {
    // The index is resolved to a record before anything is written, so a bad index leaves the
    // level as it was and fires no event.
    const auto id = choiceValue(kGabEnum, index);
    if (!id) return;
    const auto* r = TableConfigs::get<cfg::GroundAndBorderConfig>(*id);
    if (r == nullptr || level == nullptr) return;
    level->gabIndex = index;
    // The names are copied beside the index and the event comes last, so a listener already finds
    // the new ground and border in the level.
    level->tileMapFile = r->TileMap;
    level->borderPlist = r->BorderPlist;
    level->borderFramePrefix = r->BorderFramePrefix;
    if (auto* bus = events()) bus->GABConfigChange.FireEvent(engine::doors::key(), LogicEventArgs{});
}

// Takes the index only if it leads to an existing music record. Unlike the ground, nothing but the
// index is stored.
void MapEditorMgr::SetBGMEnumIndex(LevelData* level, int index) {
    const auto id = choiceValue(kBgmEnum, index);
    if (!id || TableConfigs::get<cfg::BGMConfig>(*id) == nullptr || level == nullptr) return;
    level->bgmIndex = index;
    if (auto* bus = events()) bus->BGMConfigChange.FireEvent(engine::doors::key(), LogicEventArgs{});
}

// Appends a valid choice and skips a bad one without a word. Repeated indices are kept. No event
// is fired, so a caller that changes a level on show has to do it, as SetMushroomEnumIndexList
// does.
void MapEditorMgr::AddMushroomEnumIndex(LevelData* level, int index) {
    const auto id = choiceValue(kMushroomEnum, index);
    if (!id || TableConfigs::get<config::hero::MushroomConfig>(*id) == nullptr || level == nullptr) return;
    level->mushrooms.push_back(index);
}

// Replaces the whole list and fires one event at the end instead of one per entry. An empty
// argument changes nothing, but a list of only invalid indices leaves the level without any.
void MapEditorMgr::SetMushroomEnumIndexList(LevelData* level, const std::vector<int>& indices) {
    if (level == nullptr || indices.empty()) return;
    level->mushrooms.clear();
    for (int i : indices) AddMushroomEnumIndex(level, i);
    fireMushroomChanged();
}

void MapEditorMgr::fireMushroomChanged() const {
    if (auto* bus = events()) bus->MushroomConfigChange.FireEvent(engine::doors::key(), LogicEventArgs{});
}

int MapEditorMgr::GetGABEnumIndexByGABConfig(int groundAndBorderId) { return indexOfValue(kGabEnum, groundAndBorderId); }

int MapEditorMgr::GetBGMEnumIndexByBGMConfig(int bgmId) { return indexOfValue(kBgmEnum, bgmId); }

void MapEditorMgr::SetBgPos(LevelData* level, float x, float y) {
    if (level == nullptr) return;
    level->bgPos = Vec2(x, y);
}

// ---------------------------------------------------------------- the saved form

void MapEditorMgr::SaveDataToProto(pto::mapeditor::WorkshopData* document) const {
    if (document == nullptr) return;
    // A reused document must not keep the levels of an earlier save beside these.
    pto::mapeditor::MapEditorData* data = document->mutable_mapeditordata();
    data->Clear();
    // Levels are written in slot order, because the level list that follows names them by
    // position. A slot that appears twice in the list is still written once.
    for (const auto& level : m_vecLevel) SaveLevelToProto(level.get(), data->add_datalist());
    for (int32_t slot : m_vecLevelList) data->add_levellist(static_cast<uint32_t>(slot));
    for (const auto& module : m_vecCombinedEntity) *data->add_combinedentitylist() = *module;
}

// Writes a level in two forms: area markers become rectangles per area, everything else becomes
// one object per occupied unit. InitMapBlock reads both back. A null level leaves the message as
// it was, not cleared.
void MapEditorMgr::SaveLevelToProto(LevelData* level, pto::mapeditor::MapEditorLevelData* out) const {
    if (level == nullptr || out == nullptr) return;
    // A reused message starts empty: its old entities must not stay beside these.
    out->Clear();
    out->set_name(level->name);
    out->set_desc(level->desc);
    out->set_blocksize(static_cast<uint32_t>(level->BlockSize));
    out->set_blocknumx(static_cast<uint32_t>(level->BlockNumX));
    out->set_blocknumy(static_cast<uint32_t>(level->BlockNumY));
    for (int32_t m : level->mushrooms) out->add_mushrooms(static_cast<uint32_t>(m));
    out->set_gabconfig(static_cast<uint32_t>(level->gabIndex));
    out->set_bgmconfig(static_cast<uint32_t>(level->bgmIndex));
    // An unset background position is saved as (0, 0), so after loading it is set to that point
    // rather than unset.
    out->set_bgposx(level->bgPos ? std::trunc(level->bgPos->x) : 0.f);
    out->set_bgposy(level->bgPos ? std::trunc(level->bgPos->y) : 0.f);

    // Horizontal runs of markers, kept per area id. The scan goes row by row and left to right, so
    // each list is sorted by y, then x; both joining the runs and building the rectangles depend
    // on that order.
    std::map<int, std::vector<AreaLine>> areas;
    const int s = level->BlockSize;
    // A slot's entities mostly repeat one kind per layer: remember the last config of each.
    std::array<std::pair<uint64_t, const EntityConfig*>, kLayerNum> last{};
    auto* objects = out->mutable_specifiedobjectlist();
    for (int y = 0; y < level->height; ++y)
        for (int x = 0; x < level->width; ++x) {
            pto::mapeditor::MapEditor_SpecifiedObject* object = nullptr;
            for (int layer = 0; layer < kLayerNum; ++layer) {
                const auto& slot = level->slot(layer, x, y);
                if (!slot) continue;
                const EntityInfo& info = slot->entityInfo;
                auto& seen = last[static_cast<std::size_t>(layer)];
                // A null config is not remembered, so an id without a record is looked up again at
                // each unit.
                if (seen.second == nullptr || seen.first != info.id()) seen = {info.id(), EntityConfigOf(info.id())};
                const EntityConfig* c = seen.second;
                // Markers of the area group are saved by position alone; their entity info does
                // not go into the object list.
                if (c != nullptr && c->GroupId == kAreaGroup) {
                    // The division drops the last four digits: id 8030001 gives 803, and so area
                    // 3. InitMapBlock goes the other way, from the area id to the marker.
                    auto& runs = areas[c->Id / 10000 - 800];
                    // A marker right next to the last run in the same row lengthens it, otherwise
                    // it starts a new run. Markers at x 4, 5, 6 and 8 make a run of 3 from 4 and a
                    // run of 1 from 8.
                    if (!runs.empty() && static_cast<int>(runs.back().y) == y &&
                        static_cast<int>(runs.back().x) + runs.back().length == x)
                        ++runs.back().length;
                    else
                        runs.push_back({static_cast<float>(x), static_cast<float>(y), 1});
                } else if (info.id() != 0) {
                    // The object is made when the first entity to save turns up, so empty units
                    // and those with only area markers add none.
                    if (object == nullptr) {
                        object = objects->Add();
                        // With blocks of 4 units, x 13 is saved as block 3, unit 1;
                        // InitSpecifiedBlock puts it together again as 3 * 4 + 1.
                        object->set_blockposx(static_cast<uint32_t>(x / s));
                        object->set_blockposy(static_cast<uint32_t>(y / s));
                        object->set_unitposx(static_cast<uint32_t>(x % s));
                        object->set_unitposy(static_cast<uint32_t>(y % s));
                    }
                    *object->add_entitylist() = info;
                }
            }
        }

    // Runs into rectangles that grow downwards while the next row's first run there matches.
    for (auto& [area, runs] : areas) {
        std::size_t first = 0;  // runs before it are used
        std::vector<bool> used(runs.size(), false);
        while (first < runs.size()) {
            // Each round starts a rectangle from the first unused run and tries to extend it down,
            // one row at a time. Every run ends up in exactly one rectangle, so the markers are
            // covered without overlap.
            const AreaLine r = runs[first];
            used[first] = true;
            const int startX = static_cast<int>(r.x);
            const int endX = startX + r.length - 1;
            int endY = static_cast<int>(r.y);
            for (std::size_t i = first + 1; i < runs.size(); ++i) {
                if (used[i]) continue;
                const AreaLine& n = runs[i];
                if (static_cast<int>(n.y) != endY + 1) continue;
                // Only the first unused run of the next row is tried. If it starts elsewhere or
                // has another length, the rectangle ends here, even if a later run in that row
                // would fit. This can cost extra rectangles but loses no marker.
                if (static_cast<int>(n.x) != startX || n.length != endX - startX + 1) break;
                // Runs of length 3 at x 4 in rows 2 and 3 become one rectangle from (4, 2) to (6,
                // 3). With endY moved on, the other runs of this row are passed over and row 4 is
                // looked for next.
                endY = static_cast<int>(n.y);
                used[i] = true;
            }
            auto* rect = out->add_arealist();
            rect->set_areaid(static_cast<uint32_t>(area));
            rect->set_startx(static_cast<uint32_t>(startX));
            rect->set_starty(static_cast<uint32_t>(r.y));
            rect->set_endx(static_cast<uint32_t>(endX));
            rect->set_endy(static_cast<uint32_t>(endY));
            while (first < runs.size() && used[first]) ++first;
        }
    }
}

// Replaces everything the editor holds with the document's content. Bad entries are logged and
// turned into empty levels rather than failing the load, so the result is always true.
bool MapEditorMgr::LoadDataFromProto(const pto::mapeditor::MapEditorData& data) {
    m_vecLevel.clear();
    m_vecLevelList.clear();
    m_vecCombinedEntity.clear();
    m_mapSavedEntityInfo.clear();
    MapUnitData::s_EntityKeyCounter = 0;
    ClearOperationRecord();
    ResetEditing();
    // Limits the units of all levels together, on top of the limit for each grid. The check comes
    // before a level is loaded, so the last one may go past the budget. PvE levels cost nothing,
    // as they are only marked here.
    int64_t budget = kMaxDocumentUnits;
    for (const auto& entry : data.datalist()) {
        auto level = std::make_unique<LevelData>();
        if (entry.has_pvelevelid() && entry.pvelevelid() != 0) {
            if (entry.pvelevelid() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                engine::log("MapEditorMgr::LoadDataFromProto: PvE level id %llu out of range; an empty level",
                            static_cast<unsigned long long>(entry.pvelevelid()));
            } else {
                level->pveLevelId = static_cast<int32_t>(entry.pvelevelid());
                level->reloadPending = level->pveLevelId > 0;
            }
        } else if (budget <= 0) {
            engine::log("MapEditorMgr::LoadDataFromProto: level %zu is past the document's %lld units; left empty",
                        m_vecLevel.size(), static_cast<long long>(kMaxDocumentUnits));
        } else {
            LoadLevelDataFromProto(level.get(), entry);
            budget -= static_cast<int64_t>(level->width) * level->height;
        }
        // Every entry adds a level, even an empty one, because the level list refers to levels by
        // position; leaving one out would shift all that follow.
        m_vecLevel.push_back(std::move(level));
    }
    for (uint32_t slot : data.levellist()) m_vecLevelList.push_back(DocInt(slot));
    for (const auto& module : data.combinedentitylist())
        m_vecCombinedEntity.push_back(std::make_unique<pto::mapeditor::MapEditor_CombinedEntity>(module));
    for (auto& module : m_vecCombinedEntity)
        for (auto& object : *module->mutable_specifiedobjectlist())
            for (auto& info : *object.mutable_entitylist()) {
                // Each module entity goes through a temporary unit and is replaced by what that
                // unit holds, so modules carry entities in the same form as placed units.
                MapUnitData tmp;
                EntityInfoToMapUnitData(info, &tmp);
                info = tmp.entityInfo;
            }
    return true;
}

// Fills a level from a message, for documents and generated PvE maps alike. The order matters:
// grid size first, then empty units, then the choices, then the entities.
bool MapEditorMgr::LoadLevelDataFromProto(LevelData* level, const pto::mapeditor::MapEditorLevelData& in) {
    if (level == nullptr) return false;
    if (!in.name().empty()) level->name = in.name();
    if (!in.desc().empty()) level->desc = in.desc();

    // The battle's grid bounds hold for a level from another player too.
    int size = level->BlockSize, numX = level->BlockNumX, numY = level->BlockNumY;
    // Takes a document number only if it lies between 1 and the limit; otherwise the level's
    // present value stays. A 0 is logged only when the field was really set.
    auto take = [](bool has, uint32_t v, int limit, int& into, const char* what) {
        if (v == 0) {
            if (has) engine::log("MapEditorLevelData: %s 0; kept %d", what, into);
            return;
        }
        if (v > static_cast<uint32_t>(limit)) {
            engine::log("MapEditorLevelData: %s %u above %d; kept %d", what, v, limit, into);
            return;
        }
        into = static_cast<int>(v);
    };
    take(in.has_blocknumx(), in.blocknumx(), kMaxBlocksASide, numX, "BlockNumX");
    take(in.has_blocknumy(), in.blocknumy(), kMaxBlocksASide, numY, "BlockNumY");
    take(in.has_blocksize(), in.blocksize(), kMaxUnitsASide, size, "BlockSize");
    // The three numbers are taken or refused together. Each may be within its limit while the
    // product is not, and mixing new with old ones would give a grid nobody asked for.
    if (size * numX > kMaxUnitsASide || size * numY > kMaxUnitsASide) {
        engine::log("MapEditorLevelData: a grid of %d by %d units is above %d; kept %d by %d",
                    size * numX, size * numY, kMaxUnitsASide, level->BlockSize * level->BlockNumX,
                    level->BlockSize * level->BlockNumY);
    } else {
        level->BlockSize = size;
        level->BlockNumX = numX;
        level->BlockNumY = numY;
    }

    if (!std::isfinite(in.bgposx()) || !std::isfinite(in.bgposy()))
        engine::log("MapEditorLevelData: background position (%g, %g) is not finite", in.bgposx(), in.bgposy());
    if (!std::isfinite(in.bgposx()) || !std::isfinite(in.bgposy()))
        engine::log("MapEditorLevelData: background position (%g, %g) is not finite", in.bgposx(), in.bgposy());
    // Passing through int leaves whole numbers, in line with the cut made by SaveLevelToProto.
    level->bgPos = Vec2(static_cast<float>(korvo_util::saturatingToInt(in.bgposx())),
                        static_cast<float>(korvo_util::saturatingToInt(in.bgposy())));
    // Flags left from earlier content would keep random blocks out of places that are now empty.
    level->blockFlags.clear();
    initLevelData(level);
    // The ground and music setters check the index and fire their change events during a load too.
    // An index they refuse leaves the value the level already had.
    SetGABEnumIndex(level, DocInt(in.gabconfig()));
    if (in.mushrooms_size() > 0) {
        for (uint32_t m : in.mushrooms()) AddMushroomEnumIndex(level, DocInt(m));
    } else {
        level->mushrooms.clear();
        AddMushroomEnumIndex(level, defaultIndexOf(kMushroomEnum));
    }
    SetBGMEnumIndex(level, DocInt(in.bgmconfig()));
    InitMapBlock(level, &in);
    return true;
}

// Specified objects come first because they flag their blocks, random objects then fill unflagged
// blocks, and area markers are laid over the result without touching the flags.
void MapEditorMgr::InitMapBlock(LevelData* level, const pto::mapeditor::MapEditorLevelData* in) {
    if (level == nullptr || in == nullptr) return;
    for (const auto& object : in->specifiedobjectlist()) InitSpecifiedBlock(level, object);
    if (in->randomobjectlist_size() > 0) {
        const std::vector<pto::mapeditor::MapEditor_RandomObject> objects(in->randomobjectlist().begin(),
                                                                          in->randomobjectlist().end());
        const int64_t free = static_cast<int64_t>(level->BlockNumX) * level->BlockNumY - in->specifiedobjectlist_size();
        InitRandomBlock(level, &objects, static_cast<int>(free < 0 ? 0 : free));
    }
    // Rectangles from the last: a unit's layer takes the last marker that covers it, and each
    // slot is written once however many rectangles a document stacks on it.
    constexpr int64_t kMaxAreaId = (std::numeric_limits<int32_t>::max() - kAreaMarkerBase) / 10000;
    std::vector<bool> claimed(static_cast<std::size_t>(level->layerStride) * kLayerNum, false);
    for (int i = in->arealist_size() - 1; i >= 0; --i) {
        const auto& area = in->arealist(i);
        // The limit is the largest id whose marker still fits in 32 bits, so the multiplication
        // below cannot overflow.
        if (area.areaid() > kMaxAreaId) {
            engine::log("MapEditorMgr::InitMapBlock: area id %u names no marker; skipped", area.areaid());
            continue;
        }
        const int marker = static_cast<int>(area.areaid()) * 10000 + kAreaMarkerBase;
        const EntityConfig* c = EntityConfigOf(static_cast<uint64_t>(marker));
        if (c == nullptr) continue;
        // Clipped to the grid first: the ends are whatever the document says.
        const int64_t x1 = std::min<int64_t>(area.endx(), level->width - 1);
        const int64_t y1 = std::min<int64_t>(area.endy(), level->height - 1);
        if (area.endx() > x1 || area.endy() > y1)
            engine::log("MapEditorMgr::InitMapBlock: area %u ends at (%u, %u), clipped to the grid", area.areaid(),
                        area.endx(), area.endy());
        for (int64_t y = area.starty(); y <= y1; ++y)
            for (int64_t x = area.startx(); x <= x1; ++x) {
                // The same number for the same unit and layer, whatever rectangle it comes from:
                // at width 32 and stride 1024, unit (5, 2) on layer 3 is 5 + 64 + 3072 = 3141.
                const auto at = static_cast<std::size_t>(x + y * level->width + c->Layer * level->layerStride);
                if (claimed[at]) continue;
                claimed[at] = true;
                SetMapUnitData(level, static_cast<int>(x), static_cast<int>(y), marker, false);
            }
    }
}

// Builds a PvE level as a message and loads it like a document, so the same limits and checks
// apply. The rooms are picked anew at each call. False means a null level or an unknown id, and
// the level is then unchanged.
bool MapEditorMgr::LoadLevelDataFromConfig(LevelData* level, int pveLevelId) {
    if (level == nullptr) return false;
    const auto* record = TableConfigs::get<config::fight::PVELevelConfig>(pveLevelId);
    if (record == nullptr) return false;
    pto::mapeditor::MapEditorLevelData generated;
    GeneratePVEMapData(record, &generated);
    // The message carries the name of the temporary level it was built from, so the record's name
    // replaces it before loading.
    generated.set_name(record->Name);
    LoadLevelDataFromProto(level, generated);
    return true;
}

// Without a current level the message is left untouched, so a reused one keeps its earlier
// content.
void MapEditorMgr::SaveCurLvlToProto(pto::mapeditor::MapEditorLevelData* out) const {
    if (out == nullptr) return;
    SaveLevelToProto(GetCurLevel(), out);
}
