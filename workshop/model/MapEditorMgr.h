#pragma once

// The model of the map grid editor: levels of units with 21 layer slots each, the catalogue of
// placeable entities, their attributes, view coordinates, undo and redo, modules, specified and
// random blocks, generated PvE maps and the saved form of each level. Main thread only; the
// views follow it through the map-unit events.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"
#include "events/LogicEventSet.h"
#include "mapeditor/mapeditor.pb.h"

namespace pto::mapeditor {
class MapEditor_EntityInfo;
class MapEditor_CombinedEntity;
class MapEditor_SpecifiedObject;
class MapEditor_RandomObject;
class MapEditorLevelData;
class MapEditorData;
class WorkshopData;
class DataInfo;
}  // namespace pto::mapeditor
namespace config::mapeditor {
struct MapEditorEntityConfig;
struct GlobalDataEditorConfig;
}  // namespace config::mapeditor
namespace config::fight {
struct PVELevelConfig;
}

class OperationRecord_Base;
class OperationRecord_ClearMap;

class MapEditorMgr : public ILogicEventHandler {
public:
    using EntityInfo = pto::mapeditor::MapEditor_EntityInfo;
    using EntityConfig = config::mapeditor::MapEditorEntityConfig;
    using Vec2 = engine::Vec2;

    static constexpr int kLayerNum = 21;
    static constexpr int kBornPointId = 1000340;
    static constexpr int kAreaGroup = 7;
    // Marker config id = area id * 10000 + this.
    static constexpr int kAreaMarkerBase = 8000340;
    static constexpr int kAlwaysChangedParam = 200000382;
    static constexpr int kGabEnum = 100040382;
    static constexpr int kBgmEnum = 100030382;
    static constexpr int kMushroomEnum = 100050382;
    static constexpr int kPersistedBlocksMax = 15;
    static constexpr int kDefaultBlockNum = 8;
    // PvE maps: up to nine rooms of 13 by 13 units in a 3 by 3 grid.
    static constexpr int kRoomNum = 9;
    static constexpr int kRoomSize = 13;
    // The oldest edits are dropped beyond this many.
    static constexpr std::size_t kMaxOperationRecords = 256;
    // The units the explicit levels of one document may hold together (eight of the largest
    // grids); a level past it stays empty, so a small hostile document cannot ask for gigabytes.
    static constexpr int64_t kMaxDocumentUnits = 8 * 200 * 200;

    struct MapUnitData {
        MapUnitData();
        ~MapUnitData();
        MapUnitData(const MapUnitData&) = delete;
        MapUnitData& operator=(const MapUnitData&) = delete;

        EntityInfo entityInfo;
        uint64_t key = 0;
        static uint64_t s_EntityKeyCounter;
    };

    // One horizontal run of an area's markers while a level is saved.
    struct AreaLine {
        float x = 0.f;
        float y = 0.f;
        int32_t length = 0;
    };

    struct LevelData {
        LevelData();
        ~LevelData();
        LevelData(const LevelData&) = delete;
        LevelData& operator=(const LevelData&) = delete;

        void ClearData(bool keepPveLevel);
        void ReleaseMemory();
        // Slot (x, y, layer), unchecked.
        std::unique_ptr<MapUnitData>& slot(int layer, int x, int y) {
            return units[static_cast<std::size_t>(x + y * width + layer * layerStride)];
        }
        bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

        std::string tileMapFile = "TileMaps/4_text.tmx";
        std::string borderPlist = "character/other/beach/grasswall_0010.plist";
        std::string borderFramePrefix = "grass__";
        std::vector<std::unique_ptr<MapUnitData>> units;
        std::string name = "TestCustomMap";
        std::string desc;
        int32_t BlockSize = 4;
        int32_t BlockNumX = 8;
        int32_t BlockNumY = 8;
        int32_t textureWidth = 0;
        int32_t textureHeight = 0;
        int32_t scaledTextureWidth = 0;
        int32_t scaledTextureHeight = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t layerStride = 0;
        std::vector<int32_t> mushrooms;
        int32_t gabIndex = 0;
        int32_t bgmIndex = 0;
        // Where the map view's background stands (the saved form keeps whole pixels).
        std::optional<Vec2> bgPos;
        // The point the map view's reference lines go through: the unit placed or selected last.
        std::optional<Vec2> refPoint;
        int32_t pveLevelId = 0;
        bool reloadPending = false;
        std::set<int32_t> blockFlags;
        int32_t bornPointNum = 0;
    };

    static int32_t s_iUnitPixelSize;
    static const std::string EMPTY_STR;

    MapEditorMgr();
    ~MapEditorMgr() override;
    MapEditorMgr(const MapEditorMgr&) = delete;
    MapEditorMgr& operator=(const MapEditorMgr&) = delete;

    void Init();
    // The tool, palette and selection an editor opens on: the brush, the first entity of the
    // first type, nothing selected.
    void ResetEditing();
    void ClearSelection() { m_iSelectedX = m_iSelectedY = m_iSelectedLayer = -1; }

    // The level of the current slot, or null.
    LevelData* GetCurLevel() const;

    // ---- units
    MapUnitData* GetMapUnitData(LevelData* level, int layer, int x, int y) const;
    void GetMapUnitData(LevelData* level, int x, int y, std::vector<MapUnitData*>& out) const;
    MapUnitData* GetMapUnitDataByIndex(LevelData* level, int x, int y, int n) const;
    int GetEntityNumOfUnit(LevelData* level, int x, int y) const;
    int GetTopLogicLayerOfUnit(LevelData* level, int x, int y) const;
    int GetBottomLogicLayerOfUnit(LevelData* level, int x, int y) const;
    int GetTopLogicLayerOfBlock(LevelData* level, int bx, int by) const;
    bool IsTranslucent(LevelData* level, int x, int y) const;
    bool SetMapUnitData(LevelData* level, int x, int y, const EntityInfo& info, bool notify);
    bool SetMapUnitData(LevelData* level, int x, int y, int entityConfigId, bool notify);
    void ClearMapUnitData(LevelData* level, int layer, int x, int y);
    void ClearLevelData(LevelData* level, bool notify);
    void EntityInfoToMapUnitData(const EntityInfo& src, MapUnitData* unit) const;
    static void MapUnitDataToEntityInfo(const MapUnitData& unit, EntityInfo* out);

    // ---- attributes
    void SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, float value);
    void SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, int value);
    void SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, bool value);
    void SetMapUnitDataAttri(LevelData* level, int layer, int x, int y, int paramIndex, const std::string& value);
    void ResetMapUnitDataAllAttri(LevelData* level, int layer, int x, int y);
    void SaveEntityInfo(const EntityInfo& info);
    static bool IsChangedAttribute(const EntityInfo& info);
    static bool LoadEntityAttriFromProtoData_NewScheme(pto::mapeditor::DataInfo* out, const pto::mapeditor::DataInfo& src);
    static bool LoadEntityAttriFromProtoData_OldScheme(pto::mapeditor::DataInfo* out, const pto::mapeditor::DataInfo& src);
    static bool LoadEntityAttriFromConfigData_NewScheme(pto::mapeditor::DataInfo* out, const EntityConfig& config);
    static bool LoadEntityAttriFromConfigData_OldScheme(pto::mapeditor::DataInfo* out,
                                                        const config::mapeditor::GlobalDataEditorConfig& config);

    // ---- catalogue
    int GetGroupSize(int group) const;
    int GetEntityIndexInGroup(int group, int entityConfigId) const;
    const EntityConfig* GetNextEntityConfigInGroup(int group, int entityConfigId) const;
    int GetIndexByEntityId(int entityConfigId) const;
    // The config of an entity id as the model takes it: none beyond int32 or for a layer
    // outside the slots.
    static const EntityConfig* EntityConfigOf(uint64_t id);
    // A document's unsigned number as an int32, saturated.
    static int32_t DocInt(uint64_t v) {
        return v > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(v);
    }

    // ---- coordinates
    float SetUnitPixelSize(LevelData* level, int px);
    float SetScale(LevelData* level, int percent);
    // The zoom as the panel's slider set it (several percents give one scale), else the scale's.
    int ZoomPercent() const;
    void SetTextureSize(LevelData* level, int width, int height);
    void GetSceneBound(LevelData* level, int* x0, int* y0, int* x1, int* y1) const;
    Vec2 UnitToWorldPosition(LevelData* level, int x, int y) const;
    Vec2 WorldToUnitPosition(LevelData* level, float vx, float vy) const;

    // ---- undo and redo
    void RecordOperation(const OperationRecord_Base* record);
    void Undo();
    void Redo();
    void ClearOperationRecord();
    void GenerateMapDataForClearMapRecord(OperationRecord_ClearMap* record) const;

    // ---- levels and the saved form
    void ChangeLevel(int index);
    LevelData* CreateEmptyLevel();
    void ResetMapSize(LevelData* level);
    void initLevelData(LevelData* level);
    void SetGABEnumIndex(LevelData* level, int index);
    void SetBGMEnumIndex(LevelData* level, int index);
    void AddMushroomEnumIndex(LevelData* level, int index);
    void SetMushroomEnumIndexList(LevelData* level, const std::vector<int>& indices);
    static int GetGABEnumIndexByGABConfig(int groundAndBorderId);
    static int GetBGMEnumIndexByBGMConfig(int bgmId);
    void SetBgPos(LevelData* level, float x, float y);
    void SaveDataToProto(pto::mapeditor::WorkshopData* document) const;
    bool LoadDataFromProto(const pto::mapeditor::MapEditorData& data);
    void SaveLevelToProto(LevelData* level, pto::mapeditor::MapEditorLevelData* out) const;
    bool LoadLevelDataFromProto(LevelData* level, const pto::mapeditor::MapEditorLevelData& in);
    void InitMapBlock(LevelData* level, const pto::mapeditor::MapEditorLevelData* in);
    bool LoadLevelDataFromConfig(LevelData* level, int pveLevelId);
    void SaveCurLvlToProto(pto::mapeditor::MapEditorLevelData* out) const;

    // ---- modules, block flags, random blocks and generated maps
    void AddCombinedEntity(const std::string& name, const std::string& desc, int x0, int y0, int x1, int y1);
    void DelCombinedEntity(const std::string& name);
    void ExportCombinedEntity() const;
    void SetCombinedEntity(int x, int y, const pto::mapeditor::MapEditor_CombinedEntity* module);
    void SetMapFlagWithBlockPos(LevelData* level, int bx, int by, bool flag);
    void SetMapFlagWithUnitPos(LevelData* level, int x, int y, bool flag);
    void InitSpecifiedBlock(LevelData* level, const pto::mapeditor::MapEditor_SpecifiedObject& object);
    void InitRandomBlock(LevelData* level, const std::vector<pto::mapeditor::MapEditor_RandomObject>* objects,
                         int freeBlocks);
    void InitRandomUnitInRandomBlock(LevelData* level, const pto::mapeditor::MapEditor_RandomObject& object, int bx,
                                     int by);
    static void GeneratePVEMapData(const config::fight::PVELevelConfig* record,
                                   pto::mapeditor::MapEditorLevelData* out);

    // ---- members, in the order of the model's description
    std::string m_strModuleDir;
    std::vector<std::unique_ptr<LevelData>> m_vecLevel;
    int32_t m_iCurSlot = -1;
    std::vector<int32_t> m_vecLevelList;
    std::vector<std::unique_ptr<pto::mapeditor::MapEditor_CombinedEntity>> m_vecCombinedEntity;
    float m_fScale = 1.f;
    std::optional<int32_t> m_zoomPercent;
    int32_t m_iBrushEntityId = 0;
    // The tool the editor's map panels show and its map view paints with (brush 0, eraser 1,
    // select 2, combine 3): the editor's, so every panel of it, and one opened again, shows it.
    int32_t m_iEditTool = 0;
    // The tool whose panels the map panels show: a combine keeps those of the tool before it.
    int32_t m_iPanelTool = 0;
    // The palette's tab (an entity type) and the entity whose tips window shows (0: none); the
    // brush above is the palette's pick. The editor's, as the tool is.
    int32_t m_iPaletteType = 0;
    int32_t m_iTipsEntityId = 0;
    // The palette row at the left edge once its tab opened or a pick from outside it (the born
    // point, the brush coming back) scrolled to it; the player's own scrolling is the panel's.
    int32_t m_iPaletteRow = 0;
    // The stick's scroll direction in degrees (negative: still), as the shell last told a map
    // view: the editor's, so a view opened while the map scrolls scrolls on with it.
    int32_t m_iScrollDirection = -1;
    // The cell the select tool picked and the layer of its unit whose attributes show (-1: none).
    int32_t m_iSelectedX = -1;
    int32_t m_iSelectedY = -1;
    int32_t m_iSelectedLayer = -1;
    std::vector<std::unique_ptr<OperationRecord_Base>> m_vecOperationRecord;
    int32_t m_iRecordPos = 0;
    std::map<int, std::vector<const EntityConfig*>> m_mapTypeList;
    std::map<int, std::vector<const EntityConfig*>> m_mapGroupList;
    std::map<int, std::unique_ptr<EntityInfo>> m_mapSavedEntityInfo;

private:
    void buildCatalogue();
    // EntityInfoToMapUnitData with the config at hand.
    static void fillUnit(const EntityInfo& src, const EntityConfig& config, EntityInfo& info);
    template <class Apply>
    void setAttri(LevelData* level, int layer, int x, int y, int paramIndex, int type, Apply apply);
    void fireMushroomChanged() const;
};
