#pragma once

// The battle's world layer: the tiled map with its beach border, one view per battle object
// in a key-sorted registry (item views pooled by config id), the logic events turned into
// view calls, and the camera that keeps the followed hero at the screen centre. It reads the
// model and never changes it. A part of the battle scene, no window: the scene adds it straight
// to itself under the HUD.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/WindowPart.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "util/Seams.h"

class Entity;
class HeroShadow;
class LayerNode;
class ForceBatchNode;
class ViewEntity;
namespace engine {
class Sprite;
class TiledMap;
}  // namespace engine
namespace config::skill {
struct FunctionChangeColor;
}
namespace pto::mapeditor {
class MapEditorLevelData;
}
struct SParseValueInfo;

extern engine::Color4B g_stHitEffectColor;

// The battle HUD (battle/ui/UILayer.h): the map size, minimap points, weight and PvE damage go to it.
class UILayer;

// What the layer asks of the battle scene and the match above it.
class GameLayerLinks {
public:
    virtual ~GameLayerLinks() = default;
    // The game scene looks for the own hero again.
    virtual void resetInitSelf() { SEAM_DEFAULT(); }
    virtual void changePlayerView(int key) { SEAM_DEFAULT(); }
    // The own hero's key (-1 none) and the hero keys of its camp, in any order.
    virtual int ownHeroKey() const { SEAM_DEFAULT(); return -1; }
    virtual std::vector<int> ownCampHeroKeys() const { SEAM_DEFAULT(); return {}; }
    // Watching a battle or a replay, and the spectated seat's hero (-1 none).
    virtual bool isWatching() const { SEAM_DEFAULT(); return false; }
    // Spectating a live match (not a replay or an observer seat).
    virtual bool isSpectating() const { SEAM_DEFAULT(); return false; }
    virtual int spectatedHeroKey() const { SEAM_DEFAULT(); return -1; }
    // The map's maximum skill count (score levels at or above it show experience).
    virtual int maxSkillNum() const { SEAM_DEFAULT(); return 0; }
};

// One piece of the beach border: frame number, centre in tiles, scale.
struct BeachPiece {
    int frame = 0;
    float x = 0.f, y = 0.f;
    float scaleX = 2.02f, scaleY = 2.02f;
    bool operator==(const BeachPiece&) const = default;
};

// The two rings of border pieces around (l, b, r, t) in tiles with margin m, in creation order.
std::vector<BeachPiece> beachPattern(float l, float b, float r, float t, int m);

// The sound row of a kill streak (1 first blood, -1 a streak ended).
int continueKillSound(int count);

// What the beach needs from the battle scene and the map.
struct BeachInputs {
    std::string sheetPath;     // a ".plist" sheet
    std::string framePrefix;
    float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;  // tiles
    int prepareDuration = 0;
    int mapKind = 0;
    int mapType = 0;
};

class GameLayer : public engine::Node, public engine::ScenePart, public ILogicEventHandler {
public:
    static constexpr int kRegistryReserve = 5000;
    static constexpr float kTile = 64.f;
    static constexpr int kMaskFollowTag = 7301;
    static constexpr int kStreakSoundMany = 370081, kStreakSoundFirst = 430081, kStreakSoundEnd = 440081;

    static GameLayer* create();
    GameLayer();
    ~GameLayer() override;
    const char* getKind() const override { return "GameLayer"; }
    bool init() override;
    void update(float dt) override;

    void setLinks(GameLayerLinks* links) { links_ = links; }
    void setUILayer(UILayer* ui) { uiLayer = ui; }

    // --- map ---
    // Builds the map from a tiled map file; `modelMapSize` is the size the battle read from the
    // map file's header (a mismatch is logged, the model is never written).
    bool initBackground(const std::string& tmxFile, engine::Size modelMapSize);
    void GenerateBeach(const BeachInputs& in);
    // The world rectangle the HUD's square minimaps show (left, bottom, right, top): the laid-out
    // map and its beach border; none before the map is laid out.
    const std::optional<std::array<float, 4>>& squareMapBounds() const { return squareMapBounds_; }
    void initMap_Common();
    // Lays the battle scene out from the static tables (or a map-editor level), then builds
    // the map nodes over it; false when the scene cannot be laid out or its map not built.
    bool initRandomMap(const SParseValueInfo* sceneList, int mapType, bool fixedScene);
    bool initCustomMap(const pto::mapeditor::MapEditorLevelData& level);
    // The map nodes over the scene the battle manager holds: background, beach, common nodes.
    // A scene that lays the battle out itself (before its first logic frame) calls this alone.
    bool buildMapNodes();
    void removeReadyIsland();
    // A looping 2D armature of the file's base name in an empty wrapper; null for an empty
    // path, one without a "." after a "/", or an armature that cannot be made.
    engine::Node* CreateArmatrueNode(const char* path) const;
    void setBodyShadowVisible(bool v);
    void deInit();

    // --- views ---
    ViewEntity* getViewEntityByKey(int key) const;
    void setMainHeroKey(int key);
    void addBloodBars();
    int getMainHeroKey() const { return mainHeroKey; }

    // Loads the process-wide settings the views read (also part of init).
    static void loadSettings();

    // Registry order (for tests and the HUD).
    const std::vector<std::pair<int, ViewEntity*>>& registry() const { return viewRegistry; }

    engine::TiledMap* tiledMap = nullptr;
    engine::Node* shadowBatch = nullptr;
    HeroShadow* heroShadow = nullptr;
    engine::Node* mushroomBatch = nullptr;
    LayerNode* layerNodes[7] = {};
    LayerNode* mushroomLayer = nullptr;
    engine::Node* beachBatch = nullptr;
    engine::Node* readyIslandBatch = nullptr;
    ForceBatchNode* barBatchNode = nullptr;
    engine::Node* barLineLayer = nullptr;
    engine::Node* battleBatch = nullptr;
    engine::Sprite* maskSprite = nullptr;
    std::vector<engine::Sprite*> beachSprites;
    UILayer* uiLayer = nullptr;
    ViewEntity* selfView = nullptr;
    int mainHeroKey = -1;
    ViewEntity* demonView = nullptr;
    std::vector<std::pair<int, ViewEntity*>> viewRegistry;
    std::vector<ViewEntity*> leftoverViews;
    std::map<int, ViewEntity*> mushroomViews;
    std::map<int, engine::Node*> mistViews, moveEdgeViews;
    std::map<int, std::vector<ViewEntity*>> viewPool;
    std::vector<HeroChangeColorEventArgs> deferredColorEvents;

    // Keeps the registry sorted; an equal key goes after the ones already there, except that a
    // key at or below the first goes in front.
    void insertView(int key, ViewEntity* v);

private:
    std::optional<std::array<float, 4>> squareMapBounds_;
    void subscribe();
    void eraseView(int key);
    LayerNode* layerFor(const ViewEntity* v) const;
    void layBorder(engine::Node* batch, const std::vector<BeachPiece>& pieces, const std::string& prefix);

    bool onEntityCreate(const LogicEventArgs& a);
    bool onEntityDestroy(const LogicEventArgs& a);
    bool onMushroomCreate(const LogicEventArgs& a);
    bool onMushroomDestroy(const LogicEventArgs& a);
    bool onCustomObjectDestroy(const LogicEventArgs& a);
    bool onCustomObjectCreate(const LogicEventArgs& a);
    bool onLevelUpByKey(const LogicEventArgs& a);
    bool onHeroExpChange(const LogicEventArgs& a);
    bool onHeroScoreChange(const LogicEventArgs& a);
    bool onContinueKill(const LogicEventArgs& a);
    bool onHeroDamaged(const LogicEventArgs& a);
    bool onDemonChanged(const LogicEventArgs& a);
    bool onHeroChangeColor(const LogicEventArgs& a);
    bool onEntityFunc(const LogicEventArgs& a);

    GameLayerLinks defaultLinks_;
    GameLayerLinks* links_ = &defaultLinks_;
    // The default hurt flash the views read through g_DefaultHurtChangeColorConfig.
    std::unique_ptr<config::skill::FunctionChangeColor> hurtColor_;
    std::vector<engine::Sprite*> islandSprites_;
    // What the mushroom, mist and border views read of their logic objects, by (kind, key);
    // kind 3 is a mushroom.
    std::map<std::pair<int, int>, std::shared_ptr<void>> sources_;
};
