#pragma once

// The bounds of the city scene, from its scene record: every city position stays inside them.

namespace config::map {
struct SceneInitConfig;
}

class CitySceneManager {
public:
    static constexpr int kPixelsPerUnit = 64;

    struct UnitBound {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    struct PixelBound {
        float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    };
    struct WorldPos {
        float x = 0.0f, y = 0.0f;
    };

    // Inline: every step of every avatar clamps to the bounds.
    static CitySceneManager* Instance() {
        if (s_instance == nullptr) s_instance = new CitySceneManager();
        return s_instance;
    }
    static void destroyInstance();

    // A missing record is reported ("InitCityScene") and leaves the bounds as they were.
    void InitCityScene(int sceneId);
    void InitCitySceneBoundData();
    // The centre of a unit cell.
    static WorldPos UnitToWorldPosition(int ux, int uy);
    const UnitBound& GetSceneBoundUnitSize() const { return m_unitBound; }
    const PixelBound& GetSceneBoundPixelSize() const { return m_pixelBound; }

    const config::map::SceneInitConfig* sceneConfig() const { return m_sceneConfig; }
    int blockSize() const { return m_blockSize; }
    int blocksAcross() const { return m_blocksAcross; }
    int blocksDown() const { return m_blocksDown; }
    int unitWidth() const { return m_unitWidth; }
    int unitHeight() const { return m_unitHeight; }

private:
    static inline CitySceneManager* s_instance = nullptr;

    const config::map::SceneInitConfig* m_sceneConfig = nullptr;
    int m_blockSize = 0;
    int m_blocksAcross = 0;
    int m_blocksDown = 0;
    int m_unitWidth = 0;
    int m_unitHeight = 0;
    UnitBound m_unitBound;
    PixelBound m_pixelBound;
};
