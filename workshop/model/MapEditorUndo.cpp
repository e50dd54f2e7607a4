// The map editor's history: the five record classes and the manager's list of them.

#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "util/SaturatingCast.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"

using engine::Vec2;

namespace {

// Asks the workshop manager afresh at each call, so a record gets the editor held at the moment it
// is built or copied.
MapEditorMgr* heldEditor() { return WorkshopMgr::Instance().m_pMapEditorMgr; }

int unitOf(float v) { return korvo_util::saturatingToInt(v); }

// The layer an entity of that config id takes; -1 when the config is gone.
int layerOfId(uint64_t id) {
    // The config is looked up at replay time, not stored in the record. Layer 0 is a real layer,
    // which is why callers test for a negative result.
    const auto* c = MapEditorMgr::EntityConfigOf(id);
    return c == nullptr ? -1 : c->Layer;
}

}  // namespace

// The owner is a borrowed pointer that records never delete. It can be null, so each redo and undo
// tests it first.
OperationRecord_Base::OperationRecord_Base(int type) : m_iType(type), m_pOwner(heldEditor()) {}

// ---- brush

OperationRecord_BrushEntity::OperationRecord_BrushEntity(int entityConfigId, const Vec2& pos,
                                                         const pto::mapeditor::MapEditor_EntityInfo* replaced)
    : OperationRecord_BaseWithPos(kBrush, pos), m_iEntityConfigId(entityConfigId) {
    // A null argument means the brush replaced nothing, and undo then clears the slot instead of
    // putting a unit back.
    if (replaced != nullptr) m_pReplaced = std::make_unique<pto::mapeditor::MapEditor_EntityInfo>(*replaced);
}

OperationRecord_BrushEntity::OperationRecord_BrushEntity(const OperationRecord_BrushEntity& other)
    : OperationRecord_BaseWithPos(other), m_iEntityConfigId(other.m_iEntityConfigId) {
    // The base copy brought over the source's owner; this swaps it for the editor held now.
    m_pOwner = heldEditor();
    if (other.m_pReplaced) m_pReplaced = std::make_unique<pto::mapeditor::MapEditor_EntityInfo>(*other.m_pReplaced);
}

// Replay places the entity by config id alone. The record names no level, so it acts on whichever
// one is current when it runs.
void OperationRecord_BrushEntity::RedoOperation() {
    if (m_pOwner == nullptr) return;
    m_pOwner->SetMapUnitData(m_pOwner->GetCurLevel(), unitOf(m_pos.x), unitOf(m_pos.y), m_iEntityConfigId, true);
}

void OperationRecord_BrushEntity::UndoOperation() {
    if (m_pOwner == nullptr) return;
    // Widening through int64 keeps the sign: an id of -1 becomes 2^64 - 1, which is beyond int32
    // and so has no config, giving layer -1 and an undo that changes nothing.
    const int layer = layerOfId(static_cast<uint64_t>(static_cast<int64_t>(m_iEntityConfigId)));
    if (layer < 0) return;
    auto* level = m_pOwner->GetCurLevel();
    if (m_pReplaced)
        m_pOwner->SetMapUnitData(level, unitOf(m_pos.x), unitOf(m_pos.y), *m_pReplaced, true);
    else
        m_pOwner->ClearMapUnitData(level, layer, unitOf(m_pos.x), unitOf(m_pos.y));
}

// ---- batch brush

OperationRecord_BatchBrushEntity::OperationRecord_BatchBrushEntity(int entityConfigId)
    : OperationRecord_Base(kBatchBrush), m_iEntityConfigId(entityConfigId) {}

OperationRecord_BatchBrushEntity::OperationRecord_BatchBrushEntity(const OperationRecord_BatchBrushEntity& other)
    : OperationRecord_Base(other),
      m_iEntityConfigId(other.m_iEntityConfigId),
      m_vecPos(other.m_vecPos),
      m_vecReplaced(other.m_vecReplaced) {
    m_pOwner = heldEditor();
}

void OperationRecord_BatchBrushEntity::RedoOperation() {
    if (m_pOwner == nullptr) return;
    for (const Vec2& p : m_vecPos)
        m_pOwner->SetMapUnitData(m_pOwner->GetCurLevel(), unitOf(p.x), unitOf(p.y), m_iEntityConfigId, true);
}

void OperationRecord_BatchBrushEntity::UndoOperation() {
    if (m_pOwner == nullptr) return;
    const int layer = layerOfId(static_cast<uint64_t>(static_cast<int64_t>(m_iEntityConfigId)));
    if (layer < 0) return;
    auto* level = m_pOwner->GetCurLevel();
    // Clear every painted cell first, then restore. In the other order, clearing would remove a
    // restored unit that sits on the same layer.
    for (const Vec2& p : m_vecPos) m_pOwner->ClearMapUnitData(level, layer, unitOf(p.x), unitOf(p.y));
    for (const UnitData& u : m_vecReplaced)
        m_pOwner->SetMapUnitData(level, unitOf(u.pos.x), unitOf(u.pos.y), u.entityInfo, true);
}

// ---- erase

OperationRecord_EraseEntity::OperationRecord_EraseEntity(const pto::mapeditor::MapEditor_EntityInfo& erased,
                                                         const Vec2& pos)
    : OperationRecord_BaseWithPos(kErase, pos), m_pErased(std::make_unique<pto::mapeditor::MapEditor_EntityInfo>(erased)) {}

// The source's m_pErased is dereferenced unchecked; both constructors fill it, and it must stay
// filled.
OperationRecord_EraseEntity::OperationRecord_EraseEntity(const OperationRecord_EraseEntity& other)
    : OperationRecord_BaseWithPos(other),
      m_pErased(std::make_unique<pto::mapeditor::MapEditor_EntityInfo>(*other.m_pErased)) {
    m_pOwner = heldEditor();
}

void OperationRecord_EraseEntity::RedoOperation() {
    if (m_pOwner == nullptr) return;
    // The layer comes from the erased unit's own id, so redo empties just that slot and leaves the
    // cell's other layers alone.
    const int layer = layerOfId(m_pErased->id());
    if (layer < 0) return;
    m_pOwner->ClearMapUnitData(m_pOwner->GetCurLevel(), layer, unitOf(m_pos.x), unitOf(m_pos.y));
}

void OperationRecord_EraseEntity::UndoOperation() {
    if (m_pOwner == nullptr) return;
    m_pOwner->SetMapUnitData(m_pOwner->GetCurLevel(), unitOf(m_pos.x), unitOf(m_pos.y), *m_pErased, true);
}

// ---- clear map

OperationRecord_ClearMap::OperationRecord_ClearMap() : OperationRecord_Base(kClearMap) {}

void OperationRecord_ClearMap::RedoOperation() {
    if (m_pOwner == nullptr) return;
    m_pOwner->ClearLevelData(m_pOwner->GetCurLevel(), true);
}

// Puts the snapshot back unit by unit with its stored attributes, without clearing the level
// beforehand.
void OperationRecord_ClearMap::UndoOperation() {
    if (m_pOwner == nullptr) return;
    for (const UnitData& u : m_vecUnits)
        m_pOwner->SetMapUnitData(m_pOwner->GetCurLevel(), unitOf(u.pos.x), unitOf(u.pos.y), u.entityInfo, true);
}

// ---- the manager's history

void MapEditorMgr::RecordOperation(const OperationRecord_Base* record) {
    if (record == nullptr) return;
    // Drops the undone records, since a new edit ends their redo. With five records and a position
    // of 3, the last two go and the new one lands at index 3.
    m_vecOperationRecord.resize(static_cast<std::size_t>(m_iRecordPos));
    std::unique_ptr<OperationRecord_Base> copy;
    // m_iType selects the cast, so it must match the record's real class.
    switch (record->m_iType) {
    case OperationRecord_Base::kBrush:
        copy = std::make_unique<OperationRecord_BrushEntity>(*static_cast<const OperationRecord_BrushEntity*>(record));
        break;
    case OperationRecord_Base::kBatchBrush:
        copy = std::make_unique<OperationRecord_BatchBrushEntity>(
            *static_cast<const OperationRecord_BatchBrushEntity*>(record));
        break;
    case OperationRecord_Base::kErase:
        copy = std::make_unique<OperationRecord_EraseEntity>(*static_cast<const OperationRecord_EraseEntity*>(record));
        break;
    case OperationRecord_Base::kClearMap: {
        // Only the owner is taken from the record handed in; its unit list is ignored and the
        // snapshot is read from the current level. A clear must therefore be recorded while the
        // units are still there.
        auto clear = std::make_unique<OperationRecord_ClearMap>();
        clear->m_pOwner = record->m_pOwner;
        GenerateMapDataForClearMapRecord(clear.get());
        copy = std::move(clear);
        break;
    }
    default:
        return;
    }
    m_vecOperationRecord.push_back(std::move(copy));
    ++m_iRecordPos;
    if (m_vecOperationRecord.size() > kMaxOperationRecords) {
        m_vecOperationRecord.erase(m_vecOperationRecord.begin());
        // The position moves down with the list: at 257 records both drop to 256. Otherwise the
        // next Undo would index past the end.
        --m_iRecordPos;
    }
}

void MapEditorMgr::Undo() {
    if (m_iRecordPos <= 0 || m_vecOperationRecord.empty()) return;
    // m_iRecordPos counts the applied records, so after the decrement it is the index of the
    // newest one. From 3, undo reverts index 2 and keeps it in the list for Redo.
    --m_iRecordPos;
    m_vecOperationRecord[static_cast<std::size_t>(m_iRecordPos)]->UndoOperation();
}

void MapEditorMgr::Redo() {
    if (m_iRecordPos >= static_cast<int>(m_vecOperationRecord.size())) return;
    ++m_iRecordPos;
    // The position is already raised, hence the minus one: going from 2 to 3 replays index 2.
    m_vecOperationRecord[static_cast<std::size_t>(m_iRecordPos - 1)]->RedoOperation();
}

void MapEditorMgr::ClearOperationRecord() {
    while (!m_vecOperationRecord.empty()) m_vecOperationRecord.pop_back();
    // Must go back to zero with the list, or the resize in RecordOperation would grow it with null
    // records.
    m_iRecordPos = 0;
}

// Appends a copy of each filled slot, cell by cell and layers upward. Without a current level the
// record stays empty, and its undo does nothing.
void MapEditorMgr::GenerateMapDataForClearMapRecord(OperationRecord_ClearMap* record) const {
    LevelData* level = GetCurLevel();
    if (record == nullptr || level == nullptr) return;
    for (int y = 0; y < level->height; ++y)
        for (int x = 0; x < level->width; ++x)
            for (int layer = 0; layer < kLayerNum; ++layer)
                if (const auto& slot = level->slot(layer, x, y))
                    record->AddUnitData({Vec2(static_cast<float>(x), static_cast<float>(y)), slot->entityInfo});
}
