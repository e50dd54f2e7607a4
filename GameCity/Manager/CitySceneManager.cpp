/*
 * Turns a scene record into the size of the city, first in units and then in pixels. InitCityScene
 * multiplies the block counts by the block size, and InitCitySceneBoundData spreads the two
 * products into the bounds that CityLayer frames with its border.
 */
#include "GameCity/Manager/CitySceneManager.h"

#include <cstdint>
#include <limits>

#include "GameCity/CityUtils/CityAssert.h"
#include "config/TableConfigs.h"
#include "config/map/MapRecords.h"
#include "engine/base/Log.h"

namespace {


// A record's product beyond int would wrap into a negative bound; hold it at the limit.
int saturatingProduct(int a, int b) {
    // Widened before the multiply, because int times int would overflow first: 65536 * 65536 is
    // 4294967296 here and comes back as 2147483647.
    const int64_t p = static_cast<int64_t>(a) * b;
    if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (p < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(p);
}

}  // namespace

void CitySceneManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void CitySceneManager::InitCityScene(int sceneId) {
    const auto* record = zeph::xconf::TableConfigs::get<config::map::SceneInitConfig>(sceneId);
    if (record == nullptr) {
        CITY_ASSERT("GameCity/Manager/CitySceneManager", "InitCityScene");
        engine::log("CitySceneManager::InitCityScene: no scene record %d", sceneId);
        return;
    }
    m_sceneConfig = record;
    m_blockSize = record->BlockSizeMax;
    m_blocksAcross = record->BlocksAcrossMax;
    m_blocksDown = record->BlocksDownMax;
    m_unitWidth = saturatingProduct(m_blocksAcross, m_blockSize);
    m_unitHeight = saturatingProduct(m_blockSize, m_blocksDown);
    InitCitySceneBoundData();
}

void CitySceneManager::InitCitySceneBoundData() {
    // Both bounds start at 0, so the maximum is also the size: 10 blocks of 8 units give maxX 80
    // in units and 5120 in pixels.
    m_unitBound = UnitBound{0, m_unitWidth, 0, m_unitHeight};
    m_pixelBound = PixelBound{0.0f, static_cast<float>(m_unitWidth) * kPixelsPerUnit, 0.0f,
                              static_cast<float>(m_unitHeight) * kPixelsPerUnit};
}

CitySceneManager::WorldPos CitySceneManager::UnitToWorldPosition(int ux, int uy) {
    // The half moves from the cell's corner to its middle: cell 3 gives 3.5 * 64 = 224.
    return WorldPos{(static_cast<float>(ux) + 0.5f) * kPixelsPerUnit, (static_cast<float>(uy) + 0.5f) * kPixelsPerUnit};
}
