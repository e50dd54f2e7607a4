#pragma once

// What the room and custom-map lobby asks of the workshop, creative-player and chat stores
// and of the windows it opens, until they land; the default answers are a closed workshop
// that does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
class WorkshopMainUILayer;
namespace pto::mapeditor {
class DetailMapInfo;
class SSendSubscribePublishInfo;
class SubscribeInfo;
}

namespace ui::neighbours {

class RoomLobbyCalls {
public:
    virtual ~RoomLobbyCalls() = default;
    virtual bool workshopOpen() { SEAM_DEFAULT(); return false; }
    // A workshop profile (the own, or the player of that id) and its map lists; a refusal is
    // told with a tip and answered false.
    virtual bool sendCustomMapInfo(int type, const std::string& key) { SEAM_DEFAULT(); return false; }
    // False when the connection refused the request.
    virtual bool requestSubscribePublishInfo(int page) { SEAM_DEFAULT(); return false; }
    virtual void setChatRoot(engine::Node* node, int kind) { SEAM_DEFAULT(); }
    // The workshop hall under the lobby, opened in the window handed in; null when it cannot be
    // made.
    virtual engine::Node* makeWorkshopHall(OpenedIn<WorkshopMainUILayer> in) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // The create-room window, added to the main scene by the callee.
    virtual void openCreateRoom(int roomType, uint64_t mapId) { SEAM_DEFAULT(); }
    // The display names of the map styles set in the mask, in index order; false when the
    // style table is missing.
    // The scene manager's pending-return marker (3 opens the workshop at once, 2 brings the
    // lobby back after watching a match).
    virtual int lobbyReturnTarget() { SEAM_DEFAULT(); return 0; }
    virtual void setLobbyReturnTarget(int target) { SEAM_DEFAULT(); }
    // The enter window of a waiting room: on an official map (configured; the callee adds it to
    // the lobby as "CustomMapInfo") or a workshop map.
    virtual void openOfficialMapInfo(engine::Node* lobby, int groupId, int mapId) { SEAM_DEFAULT(); }
    virtual void openCustomMapInfo(int groupId, uint64_t mapId, int version) { SEAM_DEFAULT(); }
    virtual bool mapStyleNames(int mask, std::vector<std::string>& names) { SEAM_DEFAULT(); return false; }
    // The cover painter (custom cover icons): a map's cover, or a cover by icon index and URL.
    virtual void paintMapCover(engine::Node* image, const pto::mapeditor::DetailMapInfo& map) {
        SEAM_DEFAULT();
    }
    virtual void paintCover(engine::Node* image, int icon, bool useUrl, const std::string& url, int auditStatus,
                            bool approvedOnly) { SEAM_DEFAULT(); }
    // How long ago a map was last played, written into the node.
    virtual void writeLastPlayed(engine::Node* node, uint32_t lastPlayTime) { SEAM_DEFAULT(); }
    // The map detail window: whether one is open on the main scene, and opening one under the
    // lobby for the workshop's current map.
    virtual bool mapDetailOpen() { SEAM_DEFAULT(); return false; }
    virtual void openMapDetail(engine::Node* lobby) { SEAM_DEFAULT(); }
    // Fetches a map's info, then opens its detail window under the lobby (the main scene's wait).
    virtual void openMapDetailById(uint64_t mapId, engine::Node* lobby) { SEAM_DEFAULT(); }
    // The creative-player store: the held feed of subscribed authors (null before any) and the
    // subscribed authors.
    virtual const pto::mapeditor::SSendSubscribePublishInfo* subscribeFeed() {
        SEAM_DEFAULT();
        return nullptr;
    }
    virtual void subscribedAuthors(std::vector<pto::mapeditor::SubscribeInfo>& out) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
