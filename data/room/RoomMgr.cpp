/*
 * Keeps the last room list message and turns the lobby's wishes into requests. Asking for a list
 * or a search first empties the listed rooms, then either sends the request or, when a filter is
 * zero, answers at once with an empty list. Either way the lobby hears of the result through
 * RoomListUpdate. Server replies arrive through the handlers Init registers and either replace the
 * whole stored message or refresh one room inside it.
 */
#include "data/room/RoomMgr.h"

#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "net/ini/ReadIniConfig.h"
#include "room2/room2.pb.h"

namespace {

void fireRoomList(int page, int total, int type) {
    Int3Args args;
    args.value1 = page;
    args.value2 = total;
    args.value3 = type;
    data::fireEvent(&LogicEventSystem::RoomListUpdate, args);
}

// A filter of 0 can match nothing, so a single zero means an empty list. Negative values count as
// set here: (-1, 7, 3) passes and (-1, 7, 0) does not.
bool allSet(int a, int b, int c) { return a != 0 && b != 0 && c != 0; }

// Sends a player's request; one the connection refuses is logged and shows the network tip.
template <class T>
bool sendOrTip(const T& message, const char* what) {
    if (data::LogicLink::send(message)) return true;
    engine::log("RoomMgr: %s not sent", what);
    data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(RoomMgr::kTextNotSent));
    return false;
}

// A negative filter is widened to its all-value: -1 goes out as 7 for teamcombine and as 3 for
// official. Zeros are sorted out before by allSet.
void setFilters(pto::room::CRoomList& m, int mapStyle, int teamCombine, int official) {
    m.set_mapstyle(mapStyle < 0 ? data::Neighbour<data::WorkshopNeighbour>::get().mapStyleAll() : mapStyle);
    m.set_teamcombine(teamCombine < 0 ? RoomMgr::kTeamCombineAll : teamCombine);
    m.set_official(official < 0 ? RoomMgr::kOfficialAll : official);
}

}  // namespace

RoomMgr* RoomMgr::Instance() {
    static RoomMgr* instance = [] {
        auto* made = new RoomMgr();
        made->Init();
        return made;
    }();
    return instance;
}

RoomMgr::~RoomMgr() { Deinit(); }

// Deinit comes first so that a repeated Init does not register the handlers twice and process each
// reply twice.
bool RoomMgr::Init() {
    Deinit();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RoomMgr::processSRoomList));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RoomMgr::processSRoomInfo));
    return true;
}

void RoomMgr::Deinit() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    // Emptied so that a further Deinit, such as the destructor's, does not take off the same
    // registrations again.
    m_handlers.clear();
}

std::string RoomMgr::matchVersion() { return ReadIniConfig::MATCH_VERSION + "a"; }

bool RoomMgr::openMic() {
    return data::Neighbour<data::VoiceStateNeighbour>::get().isTalkingOpen() &&
           engine::UserDefault::getInstance().getBoolForKey(kOpenMicKey, false);
}

void RoomMgr::clear() {
    m_roomList.Clear();
    // Set before the event, so a listener that asks cleared() gets the new answer.
    m_cleared = true;
    fireRoomList(0, 0, 0);
}

// Drops the rooms, page and total only. Unlike clear(), it keeps the search text and filters and
// fires nothing.
void RoomMgr::clearRoomList() {
    m_roomList.clear_roomlist();
    m_roomList.set_page(0);
    m_roomList.set_allroomnum(0);
}

bool RoomMgr::requestRoomList(pto::room::RoomListType type, int page, bool hideInBattle, bool withFriends,
                              int mapStyle, int teamCombine, int official) {
    clearRoomList();
    if (allSet(mapStyle, teamCombine, official)) {
        pto::room::CRoomList m;
        m.set_type(type);
        m.set_page(static_cast<uint32_t>(page));
        // The wire flag has the opposite sense: hiding rooms in battle sends false.
        m.set_ingameroom(!hideInBattle);
        if (withFriends)
            for (const std::string& id : data::Neighbour<data::FriendListNeighbour>::get().mutualFriendIds())
                m.add_friends(id);
        setFilters(m, mapStyle, teamCombine, official);
        return sendOrTip(m, "room list request");
    }
    // Nothing is sent from here on. The stored message takes over the request's own filters, and
    // the earlier search text goes, so that readers of roomList() see what the empty list belongs
    // to.
    m_roomList.set_type(type);
    m_roomList.set_searchmsg("");
    m_roomList.set_mapstyle(mapStyle);
    m_roomList.set_teamcombine(teamCombine);
    m_roomList.set_official(official);
    m_roomList.set_mapid(0);
    m_cleared = false;
    fireRoomList(0, 0, 0);
    return true;
}

bool RoomMgr::searchRoom(const std::string& text, int page, bool hideInBattle, int mapStyle, int teamCombine,
                         int official) {
    // Checked before clearRoomList, so an empty text leaves the shown list as it was.
    if (text.empty()) return false;
    clearRoomList();
    if (allSet(mapStyle, teamCombine, official)) {
        pto::room::CRoomList m;
        m.set_searchmsg(text);
        m.set_page(static_cast<uint32_t>(page));
        m.set_ingameroom(!hideInBattle);
        setFilters(m, mapStyle, teamCombine, official);
        return sendOrTip(m, "room search");
    }
    m_roomList.set_searchmsg(text);
    m_roomList.set_mapstyle(mapStyle);
    m_roomList.set_teamcombine(teamCombine);
    m_roomList.set_official(official);
    m_roomList.set_mapid(0);
    m_cleared = false;
    fireRoomList(0, 0, 0);
    return true;
}

bool RoomMgr::quickStart(pto::room::RoomListType type, bool withFriends, uint64_t mapId, int mapVersion) {
    pto::room2::CQuickIn m;
    m.set_type(type);
    if (withFriends)
        for (const std::string& id : data::Neighbour<data::FriendListNeighbour>::get().mutualFriendIds())
            m.add_friends(id);
    m.set_mapid(mapId);
    m.set_version(matchVersion());
    m.set_openmic(openMic());
    m.set_mapversion(static_cast<uint32_t>(mapVersion));
    // Sent without sendOrTip: a refusal is neither logged nor shown here, and the caller learns of
    // it only by the false.
    return data::LogicLink::send(m);
}

void RoomMgr::processSRoomList(const pto::room::SRoomList& message) {
    m_roomList.CopyFrom(message);
    m_cleared = false;
    fireRoomList(static_cast<int>(message.page()), static_cast<int>(message.allroomnum()),
                 message.has_type() ? static_cast<int>(message.type()) : 0);
}

// Refreshes the room in place if it is listed; an unlisted one is not added. Both the event and
// the answer go out in either case.
void RoomMgr::processSRoomInfo(const pto::room2::SRoomInfo& message) {
    const pto::room::_RoomInfo& info = message.roominfo();
    pto::room::_RoomInfo* entry = nullptr;
    for (auto& room : *m_roomList.mutable_roomlist()) {
        if (room.groupid() == info.groupid()) {
            entry = &room;
            break;
        }
    }
    if (entry != nullptr) entry->CopyFrom(info);
    data::fireEvent(&LogicEventSystem::RoomInfoUpdate);
    // The window that asked for the room goes on to join it (its ask).
    data::fireAnswer(message);
}

// The pointer leads into m_roomList, so it must not be kept past the next list message or a clear.
const pto::room::_RoomInfo* RoomMgr::listedRoom(uint32_t groupId) const {
    for (const auto& room : m_roomList.roomlist())
        if (room.groupid() == groupId) return &room;
    return nullptr;
}

void RoomMgr::sendJoin(uint32_t groupId, uint64_t mapId, const std::string* password) {
    pto::room::CGroupAnswer m;
    m.set_accept(true);
    m.set_groupid(groupId);
    m.set_version(matchVersion());
    m.set_openmic(openMic());
    m.set_mapid(mapId);
    // Null leaves the field unset.
    if (password != nullptr) m.set_passwd(*password);
    sendOrTip(m, "room join");
}
