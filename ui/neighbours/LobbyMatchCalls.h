#pragma once

// What the match flow windows ask of the main lobby scene: its button bar, the hero upgrade
// screen it may hold, accepting an invitation, opening a team room on a map and the match
// version. Room windows register in `RoomMakers` (TeamRoomCalls.h). The default is no lobby:
// every call does nothing and every send reports false.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/Seams.h"

namespace engine {
class Node;
}
namespace engine::ui {
enum class TouchEventType;
}
namespace pto::room {
class SGroupOpen;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

namespace ui::neighbours {

class LobbyMatchCalls {
public:
    virtual ~LobbyMatchCalls() = default;
    // The running scene is the main lobby.
    virtual bool isLobbyScene() { SEAM_DEFAULT(); return false; }
    // HeroUpgradeHUD::stopGoonUpgrade on the lobby's child "HeroUpgradeHUD", when it has one.
    virtual void stopHeroAutoUpgrade() { SEAM_DEFAULT(); }
    virtual void showMoreBtnBar(bool show) { SEAM_DEFAULT(); }
    // MainScene::AcceptMapInvite; false when an answer to the server was not queued.
    virtual bool acceptMapInvite(int kind, int groupId, const std::string& inviterId, int versionFlag,
                                 int64_t mapId, int version) {
                                     SEAM_DEFAULT();
        return false;
    }
    // MainScene::CreateGroupTeam on an official map with a password; false when not sent.
    virtual bool createGroupTeam(int mapId, const std::string& password) { SEAM_DEFAULT(); return false; }
    // MainScene::CreateGroupTeam on a workshop map (a copy goes out as the custom map); false
    // when not sent.
    virtual bool createGroupTeamCustom(const pto::mapeditor::DetailMapInfo& map, const std::string& password) {
        SEAM_DEFAULT();
        return false;
    }
    // MainScene::readyToOpenCustomMapDetailInfoHud: fetch the map's info and open its detail
    // window under `parent` once it arrives.
    virtual void readyToOpenCustomMapDetailInfoHud(uint64_t mapId, engine::Node* parent) { SEAM_DEFAULT(); }
    // MainScene::getMatchVersion: the ini match version followed by 'a'.
    virtual std::string matchVersion() { SEAM_DEFAULT(); return {}; }
    // The running lobby scene, where its windows are added; null outside the lobby.
    virtual engine::Node* lobbyNode() { SEAM_DEFAULT(); return nullptr; }
    // The anniversary event runs, as the activity store judged its opening state.
    virtual bool anniversaryRunning() { SEAM_DEFAULT(); return false; }
    // The server asked for the anniversary fight report in this run (MainScene::m_bIsOpenReportTab).
    virtual bool anniversaryReportAsked() { SEAM_DEFAULT(); return false; }
    // The lobby's bar-button feedback (MainScene::scaleBarButtonMax, Min, Reset).
    virtual void scaleBarButtonMax(engine::Node* button) { SEAM_DEFAULT(); }
    virtual void scaleBarButtonMin(engine::Node* button) { SEAM_DEFAULT(); }
    virtual void scaleBarButtonReset(engine::Node* button) { SEAM_DEFAULT(); }
    // MainScene::touchGlobalChat on the running lobby with a touch-ended event.
    virtual void touchGlobalChat(engine::Node* sender) { SEAM_DEFAULT(); }
    // MainScene::touchChat on the running lobby (the chat button's feedback and opening).
    virtual void touchChat(engine::Node* sender, engine::ui::TouchEventType type) { SEAM_DEFAULT(); }
    // MainScene::pushPiecesGetAnims and pushReadStoryGetTipsHUD: what a closing reward popup
    // hands the lobby to show after it.
    virtual void pushPiecesGetAnims(int itemId) { SEAM_DEFAULT(); }
    virtual void pushReadStoryGetTipsHUD(int storyId) { SEAM_DEFAULT(); }
    // MainScene::touchPetIdle on the running lobby as a touch end: opens the pet fighting hub.
    virtual void touchPetIdle() { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
