#pragma once

// The custom room list the room lobby shows: pages of it asked with filters or a search text,
// quick join into a workshop map's rooms, and the join answer the window that asked for a listed
// room's info sends (through its password keypad for a locked room).

#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "room/room.pb.h"

namespace pto::room2 {
class SRoomInfo;
}

class RoomMgr {
public:
    // The all-values of the team and official filters; the map style's comes from the workshop.
    static constexpr int kTeamCombineAll = 7;
    static constexpr int kOfficialAll = 3;
    static constexpr const char* kOpenMicKey = "STRING_OPEN_MIC";
    static constexpr int kTextNotSent = 3004;

    // Constructed and registered on first use.
    static RoomMgr* Instance();

    RoomMgr() = default;
    ~RoomMgr();
    RoomMgr(const RoomMgr&) = delete;
    RoomMgr& operator=(const RoomMgr&) = delete;

    bool Init();
    void Deinit();

    // Both are answered by the room list's update, here at once for a filter that matches
    // nothing; false when nothing will answer (a refused send, an empty search text).
    bool requestRoomList(pto::room::RoomListType type, int page, bool hideInBattle, bool withFriends, int mapStyle,
                         int teamCombine, int official);
    bool searchRoom(const std::string& text, int page, bool hideInBattle, int mapStyle, int teamCombine, int official);
    void clearRoomList();
    // Logout: the whole last list message goes, the search text included; an open room lobby
    // empties its tables on the RoomListUpdate this fires.
    void clear();
    // The logout's clear emptied the list and no list came since.
    bool cleared() const { return m_cleared; }
    bool quickStart(pto::room::RoomListType type, bool withFriends, uint64_t mapId, int mapVersion);

    void processSRoomList(const pto::room::SRoomList& message);
    void processSRoomInfo(const pto::room2::SRoomInfo& message);
    // The first listed room of that group id; null when the list does not hold it.
    const pto::room::_RoomInfo* listedRoom(uint32_t groupId) const;
    // The join answer for a room (its password only when the room has one); a send the
    // connection refuses shows the network tip.
    void sendJoin(uint32_t groupId, uint64_t mapId, const std::string* password);

    // The last room list.
    const pto::room::SRoomList& roomList() const { return m_roomList; }
    pto::room::SRoomList& roomList() { return m_roomList; }

    // The text room requests carry in `Version`.
    static std::string matchVersion();
    static bool openMic();

private:
    pto::room::SRoomList m_roomList;
    bool m_cleared = false;
    std::vector<data::LogicLink::Registration> m_handlers;
};
