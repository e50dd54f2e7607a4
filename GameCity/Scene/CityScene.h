#pragma once

// The city hub's scene (type 5): handles the server's city messages while it runs, preloads,
// then makes the map layer and the HUD; every frame it sends the own player's moves through
// the throttle, moves the model, reads the stick and updates the map. Leaving undoes it all
// and ends the visit.

#include <memory>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Scene/CitySendThrottle.h"
#include "ui/common/NoticeDoor.h"
#include "ui/scene/CommonScene.h"

class CityHUDLayer;
class CityLayer;
class LoadingLayer;

enum city_resource_type { CityRes_Armature = 0, CityRes_Other = 1, CityRes_Layout = 2 };

struct city_resource_data {
    std::string path;
    city_resource_type type = CityRes_Other;
};

class CityScene : public CommonScene, public ICityEventHandler {
public:
    static constexpr int kPreloadPerFrame = 4;
    static constexpr int kPreloadEntries = 20;
    static constexpr const char* kPreloadLayout = "Gui/HpBar.csb";

    static CityScene* create();
    ~CityScene() override;
    const char* getKind() const override { return "CityScene"; }

    void onEnter() override;
    void onExit() override;
    void step(float dt) override;

    void loadCityPreRes();
    void updateCityPreload();
    void clearCityPreload();
    void addCityResource(const std::string& path, city_resource_type type);
    void initCityLayer();

    bool onSendCityMove(const CityEventArgs& args);
    bool onSendCityStop(const CityEventArgs& args);
    bool onSendCityPlayAction(const CityEventArgs& args);
    void setNewPtoBuffer(std::unique_ptr<google::protobuf::MessageLite> message, city_pto_type type);
    void trySendProtoBuffer(float dt);
    void updateStick();

    CityLayer* getCityLayer() const { return m_cityLayer; }
    CityHUDLayer* getHUDLayer() const { return m_hudLayer; }
    bool isPreloading() const { return m_preloading; }
    int preloadTotal() const { return m_preloadTotal; }
    int preloadDone() const { return m_preloadDone; }
    const CitySendThrottle& throttle() const { return m_throttle; }
    LoadingLayer* cityLoadingLayer() const;

    // The last stick direction sent, shared by every visit; -1 at rest.
    static int lastDirectionSent() { return s_lastDirection; }
    static void setLastDirectionSent(int dir) { s_lastDirection = dir; }

    CityScene();

private:
    // Sends through the logic connection; a refusal is only logged.
    static void sendPending(city_pto_type type, std::unique_ptr<google::protobuf::MessageLite> message);
    uint32_t nextNumber();

    static inline int s_lastDirection = -1;

    CityLayer* m_cityLayer = nullptr;
    CityHUDLayer* m_hudLayer = nullptr;
    bool m_preloading = false;
    std::vector<city_resource_data*> m_preloadList;
    int m_preloadTotal = 0;
    int m_preloadDone = 0;
    CitySendThrottle m_throttle;
    // The city's messages while the scene runs; closed when it is left.
    ui::common::NoticeDoor m_notices{this};
    struct ShadowCalls;
    friend struct CitySceneSeams;  // names the answer for the seam ledger
    std::unique_ptr<ShadowCalls> m_shadowCalls;
};
