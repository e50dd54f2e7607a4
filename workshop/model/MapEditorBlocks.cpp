// Filling a map level more than one unit at a time: modules (combined entities), block flags,
// the specified and random blocks of a saved level, and the generated maps of PvE stages.

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"
#include "util/HelpFuncText.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"

using zeph::xconf::TableConfigs;
using pto::mapeditor::MapEditor_CombinedEntity;
using pto::mapeditor::MapEditor_RandomObject;

using engine::Vec2;

namespace {

// The result starts at a, so a draw that leaves it unwritten still yields the lower bound. Callers
// treat b as a possible result: they pass n - 1, not n, when they want an index.
int draw(int a, int b) {
    int out = a;
    HelpFuncText::RandInt(a, b, out);
    return out;
}

// The entities of a list that decide a unit: the last one of each layer, in list order. The
// others would only be replaced within the same unit, so a long list costs no more than 21.
std::vector<const MapEditorMgr::EntityInfo*> lastOfEachLayer(
    const google::protobuf::RepeatedPtrField<MapEditorMgr::EntityInfo>& list) {
    // Holds, per layer, the list index of the last entity seen there, or -1 for none. Entities
    // without a config have no layer to go by and drop out here.
    std::array<int, MapEditorMgr::kLayerNum> last;
    last.fill(-1);
    for (int i = 0; i < list.size(); ++i)
        if (const auto* c = MapEditorMgr::EntityConfigOf(list.Get(i).id())) last[static_cast<std::size_t>(c->Layer)] = i;
    std::vector<int> picked;
    for (int i : last)
        if (i >= 0) picked.push_back(i);
    // The indices were gathered in layer order, and sorting puts them back in list order. With
    // entities on layers 5, 5, 2 the gathered indices are 2, 1 and the sorted ones 1, 2.
    std::sort(picked.begin(), picked.end());
    // The pointers refer into the caller's list, so they hold only as long as that list lives and
    // is not changed.
    std::vector<const MapEditorMgr::EntityInfo*> out;
    for (int i : picked) out.push_back(&list.Get(i));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- modules

void MapEditorMgr::AddCombinedEntity(const std::string& name, const std::string& desc, int x0, int y0, int x1, int y1) {
    LevelData* level = GetCurLevel();
    // The check takes (x0, y0) as the low corner and (x1, y1) as the high one, while the lines
    // below also accept swapped corners; that is why every unit is tested with inGrid again.
    if (level == nullptr || x0 < 0 || y0 < 0 || x1 >= level->width || y1 >= level->height) return;
    const int minX = std::min(x0, x1), maxX = std::max(x0, x1);
    const int minY = std::min(y0, y1), maxY = std::max(y0, y1);
    auto module = std::make_unique<MapEditor_CombinedEntity>();
    module->set_name(name);
    module->set_desc(desc);
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            if (!level->inGrid(x, y) || GetEntityNumOfUnit(level, x, y) == 0) continue;
            auto* object = module->add_specifiedobjectlist();
            // Positions are stored relative to the low corner, which lets SetCombinedEntity put
            // the module anywhere. From a rectangle (5, 3) to (7, 4), unit (6, 4) is stored as (1,
            // 1); placed at (10, 10) it lands on (11, 11).
            object->set_unitposx(static_cast<uint32_t>(x - minX));
            object->set_unitposy(static_cast<uint32_t>(y - minY));
            for (int layer = 0; layer < kLayerNum; ++layer)
                if (const auto& slot = level->slot(layer, x, y); slot && slot->entityInfo.id() != 0)
                    *object->add_entitylist() = slot->entityInfo;
        }
    // The module is added even when no unit in the rectangle held an entity, and names are not
    // compared with those already in the list.
    m_vecCombinedEntity.push_back(std::move(module));
}

// Removes the first module with this name. A second one of the same name stays, and an unknown
// name changes nothing.
void MapEditorMgr::DelCombinedEntity(const std::string& name) {
    auto it = std::find_if(m_vecCombinedEntity.begin(), m_vecCombinedEntity.end(),
                           [&](const auto& m) { return m->name() == name; });
    if (it != m_vecCombinedEntity.end()) m_vecCombinedEntity.erase(it);
}

// Writes one file per module and carries on after a failure, so one bad name or failed write does
// not hold back the others.
void MapEditorMgr::ExportCombinedEntity() const {
    if (m_strModuleDir.empty()) {
        if (!m_vecCombinedEntity.empty()) engine::log("MapEditorMgr::ExportCombinedEntity: no module folder");
        return;
    }
    for (const auto& module : m_vecCombinedEntity) {
        // Names come from documents and players: only a plain file name becomes a path.
        if (!WorkshopMgr::IsPlainFileName(module->name())) {
            engine::log("MapEditorMgr::ExportCombinedEntity: module \"%s\" is not a plain file name; not written",
                        module->name().c_str());
            continue;
        }
        // The folder and the name are joined as they are, so m_strModuleDir has to end with its
        // own separator.
        const std::string path = m_strModuleDir + module->name();
        if (!FilePtoHelper::WritePtoToFile(path.c_str(), module.get()))
            engine::log("MapEditorMgr::ExportCombinedEntity: %s was not written", path.c_str());
    }
}

// Places a module with its low corner at (x, y) in the current level. Units that fall outside the
// grid are left out one by one, so a module hanging over an edge is placed in part.
void MapEditorMgr::SetCombinedEntity(int x, int y, const MapEditor_CombinedEntity* module) {
    if (module == nullptr) return;
    LevelData* level = GetCurLevel();
    if (level == nullptr) return;
    for (const auto& object : module->specifiedobjectlist()) {
        // The offset is an unsigned 32-bit number from a document; adding in 64 bits keeps a huge
        // one from wrapping back into the grid.
        const int64_t ux = static_cast<int64_t>(x) + object.unitposx();
        const int64_t uy = static_cast<int64_t>(y) + object.unitposy();
        if (ux < 0 || uy < 0 || ux >= level->width || uy >= level->height) continue;
        for (const auto& entity : object.entitylist())
            SetMapUnitData(level, static_cast<int>(ux), static_cast<int>(uy), entity, true);
    }
}

// ---------------------------------------------------------------- block flags

void MapEditorMgr::SetMapFlagWithBlockPos(LevelData* level, int bx, int by, bool flag) {
    if (level == nullptr) return;
    // A block's key is its row-major index, so it depends on BlockNumX: in a grid 8 blocks wide,
    // block (3, 2) has key 19. Changing the grid's width makes the old keys meaningless, so the
    // set is cleared whenever the size is set.
    const int64_t index = static_cast<int64_t>(bx) + static_cast<int64_t>(by) * level->BlockNumX;
    if (index < std::numeric_limits<int32_t>::min() || index > std::numeric_limits<int32_t>::max()) return;
    if (flag) {
        level->blockFlags.insert(static_cast<int32_t>(index));
        return;
    }
    // Clearing is conditional: the flag stays while any unit of the block still holds an entity,
    // so removing one of several entities does not free the block.
    if (bx >= 0 && by >= 0 && bx < level->BlockNumX && by < level->BlockNumY) {
        const int s = level->BlockSize;
        for (int y = by * s; y < (by + 1) * s; ++y)
            for (int x = bx * s; x < (bx + 1) * s; ++x)
                if (GetEntityNumOfUnit(level, x, y) > 0) return;
    }
    level->blockFlags.erase(static_cast<int32_t>(index));
}

// Flags the block that holds a unit: with blocks of 4 units, unit (13, 6) belongs to block (3, 1).
// A block size of 0 goes to block (0, 0) instead of dividing by zero.
void MapEditorMgr::SetMapFlagWithUnitPos(LevelData* level, int x, int y, bool flag) {
    if (level == nullptr) return;
    const int s = level->BlockSize;
    if (s == 0)
        SetMapFlagWithBlockPos(level, 0, 0, flag);
    else
        SetMapFlagWithBlockPos(level, x / s, y / s, flag);
}

// ---------------------------------------------------------------- specified and random blocks

void MapEditorMgr::InitSpecifiedBlock(LevelData* level, const pto::mapeditor::MapEditor_SpecifiedObject& object) {
    if (level == nullptr) return;
    const uint32_t s = static_cast<uint32_t>(level->BlockSize);
    // The comparison is done unsigned and before any conversion to int, so a huge position cannot
    // turn negative and pass.
    if (object.blockposx() >= static_cast<uint32_t>(level->BlockNumX) ||
        object.blockposy() >= static_cast<uint32_t>(level->BlockNumY) || object.unitposx() >= s ||
        object.unitposy() >= s) {
        engine::log("MapEditorMgr::InitSpecifiedBlock: unit (%u, %u) of block (%u, %u) is outside the grid; skipped",
                    object.unitposx(), object.unitposy(), object.blockposx(), object.blockposy());
        return;
    }
    const int bx = static_cast<int>(object.blockposx()), by = static_cast<int>(object.blockposy());
    // The block is flagged before its entities are placed, and stays flagged even if none of them
    // has a config. InitRandomBlock then leaves it alone.
    SetMapFlagWithBlockPos(level, bx, by, true);
    // Block (2, 1) with unit (3, 0) and blocks of 4 units gives unit (11, 4) of the level.
    const int x = bx * level->BlockSize + static_cast<int>(object.unitposx());
    const int y = by * level->BlockSize + static_cast<int>(object.unitposy());
    for (const auto& entity : object.entitylist())
        if (!SetMapUnitData(level, x, y, entity, false))
            engine::log("MapEditorMgr::InitSpecifiedBlock: entity %llu has no config; skipped",
                        static_cast<unsigned long long>(entity.id()));
}

// Spreads the random objects over the blocks not yet flagged: draw a rate for each object, turn
// the rates into a list of block entries, shuffle it, then deal it out. The specified objects must
// be placed first, since their flags are what keeps their blocks out.
void MapEditorMgr::InitRandomBlock(LevelData* level, const std::vector<MapEditor_RandomObject>* objects,
                                   int freeBlocks) {
    if (level == nullptr || objects == nullptr) return;
    freeBlocks = std::max(freeBlocks, 0);
    std::vector<int> rates;
    int64_t sum = 0;
    const int64_t cells = static_cast<int64_t>(level->BlockSize) * level->BlockSize;
    for (const auto& o : *objects) {
        if (o.minblockrate() > o.maxblockrate() || o.maxblockrate() > 100 || o.minunitnum() > o.maxunitnum() ||
            o.maxunitnum() > cells)
            engine::log("MapEditorMgr::InitRandomBlock: an object asks rates %u-%u and %u-%u of %lld units; drawn as "
                        "bounded",
                        o.minblockrate(), o.maxblockrate(), o.minunitnum(), o.maxunitnum(),
                        static_cast<long long>(cells));
        rates.push_back(draw(DocInt(o.minblockrate()), DocInt(o.maxblockrate())));
        sum += rates.back();
    }
    // Rates count as percentages while they add up to less than 100, which leaves empty blocks;
    // from 100 on they are shares of their sum. This keeps each object's count within the free
    // blocks, whatever rate was drawn.
    const float d = sum < 100 ? 100.f : static_cast<float>(sum);
    // Entries are indices into the objects, -1 for an empty block.
    std::vector<int> blocks;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        // Adding 0.5 before the cut rounds to the nearest count. With 64 free blocks, rates 30 and
        // 20 give 19 and 13 entries and leave 32 empty; rates 100 and 50 are divided by 150 and
        // give 43 and 21.
        const float count = static_cast<float>(freeBlocks) * (static_cast<float>(rates[i]) / d) + 0.5f;
        const int64_t n = count > 0.f ? static_cast<int64_t>(count) : 0;
        blocks.insert(blocks.end(), static_cast<std::size_t>(n), static_cast<int>(i));
    }
    // Fills up only. Rounding can also give more entries than free blocks: 5 blocks shared by
    // three equal rates of 50 make 2 each, 6 in all. The dealing loop below stops at the last
    // block, so the surplus is not used.
    if (static_cast<int64_t>(blocks.size()) < freeBlocks) blocks.resize(static_cast<std::size_t>(freeBlocks), -1);
    const int n = static_cast<int>(blocks.size());
    // The entries are grouped by object up to here; dealt out unshuffled, the first object would
    // fill the top rows.
    for (int i = 0; i < n; ++i) std::swap(blocks[static_cast<std::size_t>(i)], blocks[static_cast<std::size_t>(draw(0, n - 1))]);
    int j = 0;
    for (int by = 0; by < level->BlockNumY && j < n; ++by)
        for (int bx = 0; bx < level->BlockNumX && j < n; ++bx) {
            // A flagged block is passed over without using up an entry. An entry of -1 uses its
            // block but does not flag it.
            if (level->blockFlags.count(bx + by * level->BlockNumX) != 0) continue;
            const int entry = blocks[static_cast<std::size_t>(j++)];
            if (entry >= 0 && (*objects)[static_cast<std::size_t>(entry)].entitylist_size() > 0)
                InitRandomUnitInRandomBlock(level, (*objects)[static_cast<std::size_t>(entry)], bx, by);
        }
}

// Fills one free block: draws how many units to use, shuffles the block's cells and puts the same
// entities on the first k of them.
void MapEditorMgr::InitRandomUnitInRandomBlock(LevelData* level, const MapEditor_RandomObject& object, int bx, int by) {
    if (level == nullptr || level->blockFlags.count(bx + by * level->BlockNumX) != 0) return;
    const int k = draw(DocInt(object.minunitnum()), DocInt(object.maxunitnum()));
    const int s = level->BlockSize;
    std::vector<int> cells(static_cast<std::size_t>(s * s));
    for (int i = 0; i < s * s; ++i) cells[static_cast<std::size_t>(i)] = i;
    // Working through a shuffled list of cells means no cell is picked twice, which separate draws
    // could not promise.
    for (int i = 0; i < s * s; ++i)
        std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(draw(0, s * s - 1))]);
    const auto entities = lastOfEachLayer(object.entitylist());
    // k comes from the document and may be larger than the block, so the cell count bounds the
    // loop as well.
    for (int i = 0; i < k && i < s * s; ++i) {
        const int p = cells[static_cast<std::size_t>(i)];
        // A cell number splits into column and row: with blocks of 4 units, cell 6 is column 2,
        // row 1.
        for (const auto* entity : entities) SetMapUnitData(level, bx * s + p % s, by * s + p / s, *entity, false);
    }
    SetMapFlagWithBlockPos(level, bx, by, true);
}

// ---------------------------------------------------------------- generated PvE maps

void MapEditorMgr::GeneratePVEMapData(const config::fight::PVELevelConfig* record,
                                      pto::mapeditor::MapEditorLevelData* out) {
    if (record == nullptr || out == nullptr) return;
    if (record->Rooms.size() > static_cast<std::size_t>(kRoomNum))
        engine::log("GeneratePVEMapData: %s lists %zu rooms; the first %d are used", record->Name.c_str(),
                    record->Rooms.size(), kRoomNum);
    // The rooms form rows of three, in list order. All are drawn and read before anything is
    // placed; a room without an id, a record or a readable file stays null and leaves its square
    // empty.
    const std::size_t rooms = std::min(record->Rooms.size(), static_cast<std::size_t>(kRoomNum));
    std::vector<std::unique_ptr<MapEditor_CombinedEntity>> modules(rooms);
    std::string trace, row;
    for (std::size_t i = 0; i < rooms; ++i) {
        const int id = LogicWorkshopMgr::RandomRoom(record->Rooms[i]);
        row += std::to_string(id) + "\t";
        if (i % 3 == 2) {
            trace += row + "\n";
            row.clear();
        }
        const auto* room = id >= 1 ? TableConfigs::get<config::fight::PVERandomRoomConfig>(id) : nullptr;
        if (room != nullptr)
            modules[i].reset(FilePtoHelper::ReadPtoFromFile<MapEditor_CombinedEntity>(room->RoomFile.c_str()));
    }
    engine::log("GeneratePVEMapData: %s\n%s%s", record->Name.c_str(), (trace + row).c_str(), row.empty() ? "" : "\n");

    // A separate manager builds the map, so the editor's own levels and list are not touched.
    MapEditorMgr maker;
    maker.Init();
    maker.ChangeLevel(0);
    LevelData* level = maker.GetCurLevel();
    for (std::size_t i = 0; i < rooms; ++i) {
        if (!modules[i]) continue;
        // Room 5 goes to column 2, row 1, so its units are shifted by two room sizes across and
        // one down.
        const int ox = static_cast<int>(i % 3) * kRoomSize, oy = static_cast<int>(i / 3) * kRoomSize;
        for (const auto& object : modules[i]->specifiedobjectlist()) {
            const int64_t x = ox + static_cast<int64_t>(object.unitposx());
            const int64_t y = oy + static_cast<int64_t>(object.unitposy());
            if (level == nullptr || x >= level->width || y >= level->height) continue;
            // Not announced: the views show the editor's level, never this short-lived one.
            for (const auto& entity : object.entitylist())
                maker.SetMapUnitData(level, static_cast<int>(x), static_cast<int>(y), entity, false);
        }
    }
    maker.SaveLevelToProto(level, out);
    // Ground and music come after SaveLevelToProto because it clears the message first. What is
    // stored is the index in the choice list, not the record's id, as the loader expects.
    if (record->Ground != nullptr) out->set_gabconfig(static_cast<uint32_t>(GetGABEnumIndexByGABConfig(record->Ground->Id)));
    if (record->Music != nullptr) out->set_bgmconfig(static_cast<uint32_t>(GetBGMEnumIndexByBGMConfig(record->Music->Id)));
}
