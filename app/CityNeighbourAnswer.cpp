#include <memory>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "app/Answers.h"
#include "data/LobbyNeighbours.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The lobby starts a city visit through the city manager.
class CityNeighbourAnswer : public data::CityNeighbour {
public:
    void init() override { CityManager::Instance()->init(); }
    void setMyPlayerId(const std::string& id) override { CityManager::Instance()->setMyPlayerId(id); }
    void processSCityEnterCity(const pto::city::SEnterCity& message) override {
        CityManager::Instance()->processSCityEnterCity(message);
    }
};

CityNeighbourAnswer g_city;

// The city event system the scene manager's first stage made; it lives to the shutdown.
std::unique_ptr<CityEventSystem>& ownedCityEvents() {
    static std::unique_ptr<CityEventSystem> events;
    return events;
}

}  // namespace

void installCityNeighbourAnswer() {
    korvo_util::Neighbour<data::CityNeighbour>::install(&g_city);
    SceneManager::Systems& sys = SceneManager::systems();
    sys.cityEventsStart = [] {
        if (CitySingleton<CityEventSystem>::ms_Singleton == nullptr) ownedCityEvents() = std::make_unique<CityEventSystem>();
    };
    // The handlers still registered are detached by the sets.
    sys.cityEventsShutdown = [] { ownedCityEvents().reset(); };
}

void uninstallCityNeighbourAnswer() {
    korvo_util::Neighbour<data::CityNeighbour>::remove(&g_city);
    SceneManager::Systems& sys = SceneManager::systems();
    sys.cityEventsStart = nullptr;
    sys.cityEventsShutdown = nullptr;
}

}  // namespace app
