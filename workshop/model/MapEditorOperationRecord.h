#pragma once

// One edit of the map editor's history: it can replay and revert itself through the unit
// operations of its owner's current level. The tools build one and hand it to
// MapEditorMgr::RecordOperation, which keeps its own copy.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Types.h"
#include "mapeditor/mapeditor.pb.h"

class MapEditorMgr;

class OperationRecord_Base {
public:
    using Vec2 = engine::Vec2;
    enum Type { kBrush = 0, kBatchBrush = 1, kErase = 2, kClearMap = 3 };

    struct UnitData {
        Vec2 pos;
        pto::mapeditor::MapEditor_EntityInfo entityInfo;
    };

    virtual ~OperationRecord_Base() = default;
    virtual void RedoOperation() = 0;
    virtual void UndoOperation() = 0;

    int32_t m_iType = -1;
    // The map editor the workshop manager holds when the record is made; may be null.
    MapEditorMgr* m_pOwner = nullptr;

protected:
    explicit OperationRecord_Base(int type);
    OperationRecord_Base(const OperationRecord_Base&) = default;
    OperationRecord_Base& operator=(const OperationRecord_Base&) = default;
};

class OperationRecord_BaseWithPos : public OperationRecord_Base {
public:
    Vec2 m_pos;

protected:
    OperationRecord_BaseWithPos(int type, const Vec2& pos) : OperationRecord_Base(type), m_pos(pos) {}
    OperationRecord_BaseWithPos(const OperationRecord_BaseWithPos&) = default;
};

class OperationRecord_BrushEntity : public OperationRecord_BaseWithPos {
public:
    OperationRecord_BrushEntity(int entityConfigId, const Vec2& pos, const pto::mapeditor::MapEditor_EntityInfo* replaced);
    OperationRecord_BrushEntity(const OperationRecord_BrushEntity& other);
    void RedoOperation() override;
    void UndoOperation() override;

    int32_t m_iEntityConfigId = 0;
    std::unique_ptr<pto::mapeditor::MapEditor_EntityInfo> m_pReplaced;
};

class OperationRecord_BatchBrushEntity : public OperationRecord_Base {
public:
    explicit OperationRecord_BatchBrushEntity(int entityConfigId);
    OperationRecord_BatchBrushEntity(const OperationRecord_BatchBrushEntity& other);
    void AddPos(const Vec2& pos) { m_vecPos.push_back(pos); }
    void AddReplacedPos(const pto::mapeditor::MapEditor_EntityInfo& info, const Vec2& pos) {
        m_vecReplaced.push_back({pos, info});
    }
    void RedoOperation() override;
    void UndoOperation() override;

    int32_t m_iEntityConfigId = 0;
    std::vector<Vec2> m_vecPos;
    std::vector<UnitData> m_vecReplaced;
};

class OperationRecord_EraseEntity : public OperationRecord_BaseWithPos {
public:
    OperationRecord_EraseEntity(const pto::mapeditor::MapEditor_EntityInfo& erased, const Vec2& pos);
    OperationRecord_EraseEntity(const OperationRecord_EraseEntity& other);
    void RedoOperation() override;
    void UndoOperation() override;

    std::unique_ptr<pto::mapeditor::MapEditor_EntityInfo> m_pErased;
};

class OperationRecord_ClearMap : public OperationRecord_Base {
public:
    OperationRecord_ClearMap();
    // Member-wise: the copy keeps its source's owner.
    OperationRecord_ClearMap(const OperationRecord_ClearMap&) = default;
    void AddUnitData(const UnitData& unit) { m_vecUnits.push_back(unit); }
    void RedoOperation() override;
    void UndoOperation() override;

    std::vector<UnitData> m_vecUnits;
};
