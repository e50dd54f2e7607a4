#pragma once

// The city's world layer: the tiled map framed by its border, the blob and projected shadow
// layers, seven depth-sorted layer nodes, one player view per player present (by user id) and
// the camera that keeps the own avatar in the middle of the screen. Players come and go only
// through the city bus.

#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Map/fast_map.h"
#include "engine/Node.h"
#include "ui/neighbours/WindowOpening.h"

class CityHUDLayer;
class CityPlayer;
class CityViewPlayer;
class HeroShadow;
class LayerNode;
namespace engine {
class Sprite;
class SpriteBatchNode;
class TiledMap;
}  // namespace engine

class CityLayer : public engine::Layer, public ui::neighbours::WindowPart, public ICityEventHandler {
public:
    static constexpr int kLayerCount = 7;
    static constexpr int kMapTag = 1;
    static constexpr int kBorderFrames = 11;
    static constexpr int kBatchCapacity = 29;
    static constexpr float kBorderScale = 2.02f;
    static constexpr int kReservedViews = 100;
    static constexpr const char* kShadowPicture = "shadow.png";

    static CityLayer* create();
    ~CityLayer() override;
    const char* getKind() const override { return "CityLayer"; }

    void initCityMap();
    void initCityViewPlayer();
    void update(float dt) override;
    bool onCityEnterPlayer(const CityEventArgs& args);
    bool onCityLeavePlayer(const CityEventArgs& args);
    void addCityViewCallback(const std::string& userId, const CityPlayer* player, CityViewPlayer* view);
    void setBodyShadowVisible(bool on);
    void deInit();

    void setHUDLayer(CityHUDLayer* hud) { m_hud = hud; }
    engine::TiledMap* getCityMap() const { return m_cityMap; }
    engine::SpriteBatchNode* getBorderBatch() const { return m_borderBatch; }
    const std::vector<engine::Sprite*>& getBorderSprites() const { return m_borderSprites; }
    engine::SpriteBatchNode* getBlobShadowBatch() const { return m_blobShadowBatch; }
    HeroShadow* getHeroShadowNode() const { return m_heroShadowNode; }
    LayerNode* getLayerNode(int i) const { return i >= 0 && i < kLayerCount ? m_layerNodes[i] : nullptr; }
    CityViewPlayer* getOwnView() const { return m_ownView; }
    fast_map<std::string, CityViewPlayer*>& views() { return m_views; }

    CityLayer() : m_views(kReservedViews) {}
    // The engine's create step: registers on the city events, builds the map, announces the
    // players already present.
    bool init() override;

private:
    void buildBorder(const std::string& sheet, const std::string& prefix);
    void addBorderSprite(const std::string& frame, float ux, float uy, float scaleX);

    engine::TiledMap* m_cityMap = nullptr;
    engine::SpriteBatchNode* m_borderBatch = nullptr;
    std::vector<engine::Sprite*> m_borderSprites;
    engine::SpriteBatchNode* m_blobShadowBatch = nullptr;
    HeroShadow* m_heroShadowNode = nullptr;
    LayerNode* m_layerNodes[kLayerCount] = {};
    CityViewPlayer* m_ownView = nullptr;
    CityHUDLayer* m_hud = nullptr;
    fast_map<std::string, CityViewPlayer*> m_views;
};
