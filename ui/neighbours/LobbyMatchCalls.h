#pragma once

// What the match flow windows ask of the main lobby scene: its button bar, the hero upgrade
// screen it may hold, accepting an invitation, opening a team room on a map, the match
// version, and its table of team-room makers. The default is no lobby: every call does
// nothing and every send reports false.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
namespace pto::room {
class SGroupOpen;
}

namespace ui::neighbours {

// One team-room window the lobby builds on the group-open event: `matches` picks the group by
// the map's room type and map type, `make` builds the window (initLayer run, autoreleased; null
// when it cannot). `handlesSearchCodes`: the window opens and closes its own wait window on the
// room error codes 0 and 16, so the lobby opens none while the window is up.
struct TeamRoomMaker {
    std::string name;
    std::function<bool(int roomType, int mapType)> matches;
    std::function<engine::Node*(const pto::room::SGroupOpen&)> make;
    int zOrder = 0;
    bool handlesSearchCodes = false;
};

// The room makers, in the order they were added; the lobby asks them before its own rooms.
inline std::vector<TeamRoomMaker>& teamRoomMakers() {
    static std::vector<TeamRoomMaker> makers;
    return makers;
}
// Adds the maker, replacing one of the same name.
inline void addTeamRoomMaker(TeamRoomMaker maker) {
    for (auto& m : teamRoomMakers())
        if (m.name == maker.name) {
            m = std::move(maker);
            return;
        }
    teamRoomMakers().push_back(std::move(maker));
}

class LobbyMatchCalls {
public:
    virtual ~LobbyMatchCalls() = default;
    // The running scene is the main lobby.
    virtual bool isLobbyScene() { return false; }
    // HeroUpgradeHUD::stopGoonUpgrade on the lobby's child "HeroUpgradeHUD", when it has one.
    virtual void stopHeroAutoUpgrade() {}
    virtual void showMoreBtnBar(bool show) {}
    // MainScene::AcceptMapInvite; false when an answer to the server was not queued.
    virtual bool acceptMapInvite(int kind, int groupId, const std::string& inviterId, int versionFlag,
                                 int64_t mapId, int version) {
        return false;
    }
    // MainScene::CreateGroupTeam on an official map with a password; false when not sent.
    virtual bool createGroupTeam(int mapId, const std::string& password) { return false; }
    // MainScene::getMatchVersion: the ini match version followed by 'a'.
    virtual std::string matchVersion() { return {}; }
};

}  // namespace ui::neighbours
