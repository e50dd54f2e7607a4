#pragma once

// The screen-jump dispatcher and the lobby's own openers, for windows below the lobby: a jump
// code with its parameter text opens the screen a tap on that lobby button would. The lobby
// answers while it exists; the default opens nothing.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyJumpCalls {
public:
    virtual ~LobbyJumpCalls() = default;
    // GuiJumpManager::jumpUIByType: node matters only to the codes that name a window.
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
    // GuiJumpManager::transformJumpTypeAndParas: a "type;parameters" text split; type 0 when
    // it reads as none.
    virtual int splitJumpText(const std::string& text, std::string& parameters) { SEAM_DEFAULT(); return 0; }
    // GuiJumpManager::jumpWebViewByUrl.
    virtual void jumpWebViewByUrl(const std::string& url, engine::Node* parent) { SEAM_DEFAULT(); }
    // Runs the lobby opener of that name ("touchPay", "touchFirstPay", ...) with a fresh button
    // of that tag, as a finished tap.
    virtual void touchOpener(const std::string& name, int tag) { SEAM_DEFAULT(); }
    // MainScene::openPetIdle: the pet fighting hub at a stage.
    virtual void openPetIdle(int map, int stage, int difficulty, bool flag, int sweepItem, int sweepCount,
                             bool openPrize) {
        SEAM_DEFAULT();
    }
    // Whether a lobby runs, and its direct child of that name (null without one).
    virtual bool lobbyRunning() { SEAM_DEFAULT(); return false; }
    virtual engine::Node* lobbyChild(const std::string& name) { SEAM_DEFAULT(); return nullptr; }
    // MainScene::playRechargeGiftAnimation, after a window over the lobby closes.
    virtual void playRechargeGiftAnimation() { SEAM_DEFAULT(); }
    // MainScene::openExpCardGuide: the experience card's guide, after the first chest opened.
    virtual void openExpCardGuide() { SEAM_DEFAULT(); }
    // MainScene::OpenActivityPanel: the activity panel on that page (-1 none, -100 second tab).
    virtual void openActivityPanel(int page) { SEAM_DEFAULT(); }
    // MainScene::openRechargePage: the recharge page (2 the recharge window, 3 the limited
    // gift) once its lists came for an ask of it.
    virtual void openRechargePage(int page) { SEAM_DEFAULT(); }
    // MainScene::onClickItemDetail: the item's detail popup over the lobby (nothing for an id
    // of 0 or less).
    virtual void openItemDetail(int itemId) { SEAM_DEFAULT(); }
    // MainScene::openRecharge: the lobby asks for the page's lists and opens it on their answer
    // (a box's Yes, which has no window of its own to ask); `fresh` asks even for lists held.
    virtual void openRecharge(int page, bool fresh) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
