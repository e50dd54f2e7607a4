// Server city messages into the city manager: the input is read as each of the six messages
// in turn, then frames run. Every player stays at a finite place inside the scene bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "city/city.pb.h"
#include "fuzz/FuzzSupport.h"
#include "tests/city/CityRecords.h"

namespace {

// The static's initializer runs on the first input only, so the scene, the hero and the event bus
// are built once and stay for the whole process, while init and deInit bracket each input.
void setUpOnce() {
    static const bool done = [] {
        citytest::addCityScene(8, 10, 6);
        citytest::addCityHero();
        static CityEventSystem bus;
        return true;
    }();
    (void)done;
}

template <class T>
void feed(const uint8_t* data, size_t size, void (CityManager::*process)(const T&)) {
    // Partial parsing accepts a message with required fields unset, so handlers also meet
    // half-filled messages. Bytes that don't decode as T skip its handler.
    T m;
    if (!m.ParsePartialFromArray(data, static_cast<int>(size))) return;
    (CityManager::Instance()->*process)(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > 65536) return 0;
    setUpOnce();
    CityManager* city = CityManager::Instance();
    city->init();
    city->setMyPlayerId("me");
    feed<pto::city::SEnterCity>(data, size, &CityManager::processSCityEnterCity);
    feed<pto::city::SPlayerEnter>(data, size, &CityManager::processSCityPlayerEnter);
    feed<pto::city::SMove>(data, size, &CityManager::processSCityMove);
    feed<pto::city::SStop>(data, size, &CityManager::processSCityStop);
    feed<pto::city::SAction>(data, size, &CityManager::processSCityPlayAction);
    // Ten long frames and twenty short ones, about 1.67 seconds in total.
    for (int f = 0; f < 30; ++f) city->update(f % 3 == 0 ? 0.1f : 1.0f / 30.0f);
    const auto& b = CitySceneManager::Instance()->GetSceneBoundPixelSize();
    for (const auto& [id, player] : city->players()) {
        const CityVec2 p = player->getPos();
        // This must come before the bounds test: comparisons with NaN are false, so a NaN position
        // would pass it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        if (p.x < b.minX || p.x > b.maxX || p.y < b.minY || p.y > b.maxY) std::abort();
    }
    // Leaving comes after the position check, so this message can't remove a player before it is
    // looked at.
    feed<pto::city::SPlayerLeave>(data, size, &CityManager::processSCityPlayerLeave);
    city->deInit();
    return 0;
}
