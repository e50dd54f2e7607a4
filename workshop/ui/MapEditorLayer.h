#pragma once

// The editor's map view: the current level's tile map framed by a beach border, one recycled
// entity view per placed entity in seven draw layers, scrolling with the panel's stick, and the
// touch tools (brush, eraser, select, combine) turned into undoable edits of the model.

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/view/GameLayer.h"
#include "engine/EventListener.h"
#include "engine/Types.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/ui/EditorPartsCalls.h"

namespace engine {
class Event;
class SpriteBatchNode;
class Touch;
}  // namespace engine
class LayerNode;
class MapEditorMgr;
class MapEditorViewEntity;
class OperationRecord_BatchBrushEntity;

class MapEditorLayer : public WorkshopEditorMapView {
public:
    static constexpr float MOVE_SPEED = 500.f;
    static constexpr int kDrawLayerNum = 7;
    static constexpr int kBackgroundTag = 1;
    static constexpr float kBeachScale = 2.02f;
    static constexpr float kRefLineRadius = 32.f;
    enum TmpEntityType { TMP_BRUSH = 0, TMP_COMBINE = 1 };

    static MapEditorLayer* create();
    MapEditorLayer();
    ~MapEditorLayer() override;
    const char* getKind() const override { return "MapEditorLayer"; }

    bool init() override;
    void deInit() override;
    void update(float dt) override;
    void ReloadMap() override;
    void setScrollDirection(int degrees) override;

    MapEditorViewEntity* getViewEntityByKey(uint64_t key) const;
    void createEntity(int entityConfigId, uint64_t key, const engine::Vec2& pos, bool translucent, float = 0.f);
    void destroyEntity(uint64_t key);
    void destroyAllEntity();
    void createTmpEntity(const engine::Vec2& pos, TmpEntityType type);
    void destroyTmpEntity(TmpEntityType type);
    void initBackground();
    void GenerateBeach();
    void GenerateBgForShare();
    void GenerateMap();
    void GenerateNonBuildArea();
    // The lines through `pos`, kept in the editor model as the point they go through.
    void GenerateRefLines(const engine::Vec2& pos);
    void checkBackgroundPos(engine::Vec2& pos) const;
    void DeleteMapUnitData(const engine::Vec2& unit);
    void BatchBrushOneEntity(int layer, int x, int y, int entityConfigId, OperationRecord_BatchBrushEntity* record);
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_bTouchEnabled; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onTouchMoved_Brush();
    void onTouchMoved_Combine();
    void onTouchMoved_Eraser() { DeleteMapUnitData(m_lastUnit); }
    void onTouchEnded_Brush();
    void onTouchEnded_Eraser() { DeleteMapUnitData(m_endUnit); }
    void onTouchEnded_Select();
    void onTouchEnded_Combine();

    // The border around the scene bound (x0, y0, x1, y1), in units: an outer ring 6 units out and
    // an inner one 2 units out, the right side mirrored, frame 07 never.
    static std::vector<BeachPiece> beachPieces(int x0, int y0, int x1, int y1);

    engine::Node* background() const { return m_pBackground; }
    engine::SpriteBatchNode* beachBatch() const { return m_pBeachBatch; }
    LayerNode* drawLayer(int i) const { return i >= 0 && i < kDrawLayerNum ? m_drawLayers[static_cast<size_t>(i)] : nullptr; }
    const std::vector<std::pair<uint64_t, MapEditorViewEntity*>>& views() const { return m_views; }
    MapEditorViewEntity* selectedView() const { return m_pSelectedView; }
    size_t pooledCount(int32_t poolKey) const;
    const std::vector<MapEditorViewEntity*>& activePreviews(TmpEntityType t) const { return m_tmpActive[t]; }
    const float* scrollBounds() const { return m_bounds; }
    int scrollDirection() const;
    bool isReady() const { return m_bReady; }

private:
    bool onSetUnit(const LogicEventArgs& a);
    bool onClearUnit(const LogicEventArgs& a);
    bool onSelectTool(const LogicEventArgs& a);
    bool onSelectEntity(const LogicEventArgs& a);
    bool onResetSize(const LogicEventArgs& a);
    bool onSwitchRefLines(const LogicEventArgs& a);
    void recycle(MapEditorViewEntity* view);
    void clearSelection();
    void makeDrawLayers();
    void clampToBounds(engine::Vec2& p) const;
    // The scroll bounds from the current level and the zoom the model holds now.
    void readBounds();
    engine::Vec2 unitOf(const engine::Vec2& screen) const;
    // The panel's tool through the editor scene and its shell; -1 when one is missing.
    int currentTool() const;
    void previewRect(TmpEntityType type);
    // The reference lines as the editor model holds them: through its point (the unit placed or
    // selected last, else the last unit of the map), while the workshop shows them.
    void drawRefLines();
    std::optional<engine::Vec2> refPoint() const;

    engine::Node* m_pBackground = nullptr;
    engine::SpriteBatchNode* m_pBeachBatch = nullptr;
    engine::Node* m_pShareBackground = nullptr;
    std::vector<std::pair<uint64_t, MapEditorViewEntity*>> m_views;
    MapEditorViewEntity* m_pSelectedView = nullptr;
    LayerNode* m_drawLayers[kDrawLayerNum] = {};
    std::map<int32_t, std::list<MapEditorViewEntity*>> m_pool;
    std::vector<MapEditorViewEntity*> m_tmpActive[2];
    std::vector<MapEditorViewEntity*> m_tmpIdle[2];
    // The workshop's editor as it is now: a logout frees it while the scene still runs out its
    // frame, so it is never kept.
    static MapEditorMgr* model();
    bool m_bReady = false;
    float m_bounds[4] = {0.f, 0.f, 0.f, 0.f};
    bool m_bTouchEnabled = false;
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    engine::Vec2 m_beginPos, m_curPos, m_endPos;
    engine::Vec2 m_beginUnit, m_lastUnit, m_endUnit;
    bool m_bTouchActive = false;
    // The whole map from the editor model's current level.
    void drawMap();
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_mapDoor{this, [this] { drawMap(); }, {&LogicEventSystem::GABConfigChange}};
};
