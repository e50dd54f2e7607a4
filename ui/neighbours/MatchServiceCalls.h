#pragma once

// Services of subsystems not built yet that the match flow windows call: the activity mode
// records, the currency bar and rules window of the purchase dialogs, the workshop's play
// editor, and the steps of a local single game kept outside the scene manager. The default
// finds no record, makes no window and does nothing.

#include <string>

#include "util/Seams.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}
namespace engine {
class Node;
}

namespace ui::neighbours {

class MatchServiceCalls {
public:
    virtual ~MatchServiceCalls() = default;
    // ActivityModeManager::getGameOpenConfigByMapId.
    virtual const config::activity::ActivityGameOpenConfig* gameOpenConfigByMapId(int mapId) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // A new, autoreleased CoinBar after CoinBar::show(types, true, false), or null.
    virtual engine::Node* createCoinBar() { SEAM_DEFAULT(); return nullptr; }
    // A new, autoreleased CommonRulerTipsView with initLayer(0), title and description, or null.
    virtual engine::Node* createRulerTips(const std::string& title, const std::string& desc) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // The camp size of the workshop play editor's current level; -1 without a loaded editor.
    virtual int playEditorCampSize() { SEAM_DEFAULT(); return -1; }
    // The single game's start: SceneManager::enterSingleGame, the user status, the match start time.
    virtual void enterSingleGame() { SEAM_DEFAULT(); }
    // SceneManager::sendUpdateUserStatus; false when not sent.
    virtual bool sendUpdateUserStatus(int status, int value) { SEAM_DEFAULT(); return false; }
    virtual void setMatchStartTime(long seconds) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
