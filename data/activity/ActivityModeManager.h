#pragma once

// The activity game mode currently offered (the first open row of the activity game-open
// table), and the row of a map.

namespace config::activity {
struct ActivityGameOpenConfig;
}

class ActivityModeManager {
public:
    static ActivityModeManager s_Instance;

    void init();
    void clear() { m_current = nullptr; }
    // Searches again while none is remembered.
    const config::activity::ActivityGameOpenConfig* getGameOpenConfig();
    const config::activity::ActivityGameOpenConfig* getGameOpenConfigByMapId(int mapId) const;

private:
    const config::activity::ActivityGameOpenConfig* m_current = nullptr;
};
