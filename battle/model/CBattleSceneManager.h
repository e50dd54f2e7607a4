#pragma once

// The battle map's layout before the world creates its entities: a grid of square blocks of
// unit cells, each cell holding per layer the units to create there. Layouts come from a scene
// record or from a workshop level; every random choice draws from RandNum with mark 0 so all
// clients build the same map. Workshop levels are downloaded documents: sizes, layers and
// counts beyond the model's limits are refused with a log line, never written out of bounds.

#include <box2d/box2d.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SParseValueInfo;
namespace config::map {
struct SceneInitConfig;
}
namespace pto::mapeditor {
class DataInfo;
class MapEditorLevelData;
class MapEditor_SpecifiedObject;
class MapEditor_RandomObject;
class MapEditor_AreaInfo;
}  // namespace pto::mapeditor

class CBattleSceneManager {
public:
    struct SUnitData {
        int entityId = 0;
        int level = 1;
        int camp = 101;
        std::shared_ptr<const pto::mapeditor::DataInfo> extra;  // never changed once made
    };
    struct SSpecifiedObject {
        int blockX = 0, blockY = 0, unitX = 0, unitY = 0;
        std::vector<SUnitData> units;
    };
    struct SRandomObject {
        int minBlockRate = 0, maxBlockRate = 0, minUnitNum = 0, maxUnitNum = 0;
        std::vector<SUnitData> units;
    };
    using UnitList = std::vector<SUnitData>;

    static constexpr int kLayers = 7;
    static constexpr int kMaxCells = 200;
    static constexpr int kFlagKeyFactor = 40;
    static constexpr int kCellSize = 64;
    static constexpr int kDefaultCamp = 101;
    static constexpr int kFixedScene = 240090;
    static constexpr int kCampParamId = 200000382;

    static CBattleSceneManager* Instance();
    static void destroyInstance();

    // Both return false (with a log line) when the map cannot be built: no scene record,
    // or sizes beyond the model's limits. The cells are left empty then. On success the
    // ground map's size is read from its file, so every client, with or without views,
    // places the grid on the same ground before the world is initialised.
    bool InitBattleScene(const SParseValueInfo* uids, int type, bool fixedScene);
    bool InitBattleScene(const pto::mapeditor::MapEditorLevelData& level);

    bool InitSceneWithId(int id);
    void SetMushroomPlans(const std::string& text);
    int RandomMapUid(int type);
    int RandomMapUid(const SParseValueInfo* uids);

    void InitMapBlock(const config::map::SceneInitConfig* record);
    void InitMapBlock(const pto::mapeditor::MapEditorLevelData* level);
    void InitSpecifiedBlock(int layoutId);
    void InitSpecifiedBlock(const pto::mapeditor::MapEditor_SpecifiedObject& obj);
    void InitSpecifiedBlock(const SSpecifiedObject& obj);
    void InitRandomBlock(const std::vector<int>* layoutIds, int freeBlocks);
    void InitRandomBlock(const std::vector<pto::mapeditor::MapEditor_RandomObject>* objects, int freeBlocks);
    void InitRandomBlock(const std::vector<SRandomObject>* objects, int freeBlocks);
    void InitRandomUnitInRandomBlock(const SRandomObject& obj, int blockX, int blockY);

    void SetBattleSceneData(int x, int y, const SUnitData& unit);
    // Inline: the world's start asks every cell and layer of the grid, nearly all of them empty.
    const UnitList* GetBattleSceneData(int layer, int x, int y) const {
        if (layer < 0 || layer >= kLayers || x < 0 || y < 0 || x >= unitNumX || y >= unitNumY || x >= kMaxCells ||
            y >= kMaxCells)
            return nullptr;
        const std::size_t cell = static_cast<std::size_t>(y) * kMaxCells + static_cast<std::size_t>(x);
        if (cell >= layerBits_.size() || !(layerBits_[cell] >> layer & 1u)) return nullptr;
        return placed(index(layer, x, y));
    }
    // f(layer, x, y, units) for every placed cell and layer inside the grid, in the order a
    // walk of GetBattleSceneData row by row, cell by cell, layer by layer finds them.
    template <class F>
    void forEachPlaced(F f) const {
        for (std::size_t k = 0; k < cells_.size(); ++k) {
            const std::size_t i = cells_[k].first;
            const int layer = static_cast<int>(i % kLayers);
            const int x = static_cast<int>(i / kLayers % kMaxCells);
            const int y = static_cast<int>(i / kLayers / kMaxCells);
            if (x < unitNumX && y < unitNumY) f(layer, x, y, *cells_[k].second);
        }
    }
    int GetTopLayerOfUnit(int x, int y) const;
    int GetTopLayerOfBlock(int blockX, int blockY) const;
    void SetMapFlag(int blockX, int blockY, bool on);
    bool GetMapFlag(int blockX, int blockY) const;

    std::pair<float, float> UnitToWorldPosition(int x, int y) const;
    std::pair<float, float> WorldToUnitPosition(float x, float y) const;
    void GetSceneBound(float& minX, float& minY, float& maxX, float& maxY) const;
    void GetSceneBound_temp(float& minX, float& minY, float& maxX, float& maxY) const;

    void ClearBattleSceneData();
    void ClearAreaList();

    // The ground map's pixel size; the views check the size they load against it.
    void setBackgroundSize(int width, int height) {
        bgWidth = width;
        bgHeight = height;
    }
    bool loadBackgroundSize();  // from groundMap through the map layer; false when unreadable

    // Sizes are set back to "not chosen" between battles.
    void resetSizes();

    const config::map::SceneInitConfig* sceneConfig = nullptr;
    std::string groundMap;
    std::string borderSheet;
    std::string borderFramePrefix;
    int blockSize = 0;
    int blockNumX = 0;
    int blockNumY = 0;
    int bgWidth = 0;
    int bgHeight = 0;
    int unitNumX = 0;
    int unitNumY = 0;
    bool fixedScene = false;
    std::vector<int> mushroomPlans;
    std::vector<std::string> bgmList;
    std::vector<std::map<int, int>> weightsByType;
    std::map<int, bool> blockFlags;
    std::list<std::unique_ptr<pto::mapeditor::MapEditor_AreaInfo>> areas;

    CBattleSceneManager();
    ~CBattleSceneManager();

private:
    bool sizesValid() const;
    // Row by row, a cell's layers side by side: the order of the placed cells is the grid's.
    static std::size_t index(int layer, int x, int y) {
        return (static_cast<std::size_t>(y) * kMaxCells + static_cast<std::size_t>(x)) * kLayers + static_cast<std::size_t>(layer);
    }
    std::pair<int, int> offset() const;
    const UnitList* placed(std::size_t i) const;

    // A map places a few dozen of its thousands of cells: only those are kept, sorted by index,
    // with a byte of layer bits a cell (grown to the last row placed) so that asking an empty
    // cell, as the world's walk over the grid mostly does, is one load.
    std::vector<std::pair<std::size_t, std::unique_ptr<UnitList>>> cells_;
    std::vector<uint8_t> layerBits_;
};

// Custom collision shapes: "x,y,x,y,..." cell pairs on a 41 x 41 grid centred on the body.
class CustomShapeUtils {
public:
    struct TileGroup {
        int x1, y1, x2, y2;
        bool operator==(const TileGroup&) const = default;
    };
    static constexpr int kLimit = 20;

    // False (with a log line, no groups) when a piece is not a number. Pairs outside
    // [-20, 20] are skipped with a log line.
    static bool LoadCustomShape(const std::string& text, std::vector<TileGroup>& groups);
    // The text's first character is not part of the list.
    static bool GenPolygonsForCustomShape(const std::string& text, float cellSize, std::vector<b2PolygonShape>& shapes);
};
