/*
 * Serves the room lobby's calls from the scene manager, the style table, the chat and workshop
 * stores and the workshop windows. The stores are looked up when a call comes in, and the one
 * answering object holds no state of its own. Windows that this code adds to the lobby itself
 * carry a child name, by which an earlier copy is removed before the new one is made. Requests
 * that need a map's info fetched first are handed to the main scene, which opens the window later.
 */
#include "app/RoomLobbyLinks.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "ui/common/MessageTip.h"
#include "data/text/TextConfigLoader.h"
#include "data/Neighbours.h"
#include "data/chat/CChatDataMgr.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/ChatStrip.h"
#include "util/TextNumber.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/CustomMapInfoHUD.h"
#include "workshop/screens/WorkshopMainUILayer.h"
#include "workshop/ui/CoverImages.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

constexpr int kMapStyleParam = 100060382;
// Text id of the tip shown when either of the two requests below could not be sent.
constexpr int kSendRefusedText = 3004;
// The window is added to the lobby under this name and found by it for removal, so both uses must
// share the constant.
constexpr const char* kCreateRoomName = "CreateRoomHUD";

// The map styles: each choice's value is its bit, written as a decimal number.
const config::mapeditor::EnumTypeParamConfig* styles() {
    return zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(kMapStyleParam);
}

class RoomLobbyAnswer : public ui::neighbours::RoomLobbyCalls {
public:
    bool workshopOpen() override { return WorkshopMgr::s_bIsOpenCreativeWorkshop; }
    int lobbyReturnTarget() override { return SceneManager::Instance()->m_iLobbyReturnTarget; }
    void setLobbyReturnTarget(int target) override { SceneManager::Instance()->m_iLobbyReturnTarget = target; }
    bool sendCustomMapInfo(int type, const std::string& key) override {
        // A refused send has already been reported to the player by the time false is returned, so
        // the caller need not show a tip of its own.
        if (WorkshopMgr::Instance().SendCustomMapInfoCmd(type, key)) return true;
        MessageTip::CreateTips(TextConfigLoader::s_pInstance.getTextByID(kSendRefusedText));
        return false;
    }
    // The room lobby's strip keeps its own tags (kind 1); kind 0 tags it like the lobby's.
    void setChatRoot(engine::Node* node, int kind) override {
        // Every kind other than 0 selects the strip's own tags, not just 1.
        storeview::SetChatRoot(*CChatDataMgr::Instance(), node, kind != 0);
    }
    // False means that the style table row is missing; a mask that matches no style still returns
    // true. Names are appended in the table's order and the caller's vector is not cleared first.
    bool mapStyleNames(int mask, std::vector<std::string>& names) override {
        const auto* rec = styles();
        if (rec == nullptr) return false;
        // With choices valued 1, 2 and 4, a mask of 5 adds the labels of the first and the third.
        for (const auto& c : rec->Choices)
            if (c != nullptr && (mask & util::textToInt(c->Value)) != 0) names.push_back(c->Label);
        return true;
    }
    void paintMapCover(engine::Node* image, const pto::mapeditor::DetailMapInfo& map) override {
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, image, &map, true);
    }
    void paintCover(engine::Node* image, int icon, bool useUrl, const std::string& url, int auditStatus,
                    bool approvedOnly) override {
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, image, icon, useUrl, url, auditStatus,
                                      approvedOnly);
    }
    bool requestSubscribePublishInfo(int page) override {
        if (creators().requestSubscribePublishInfo(page)) return true;
        MessageTip::CreateTips(TextConfigLoader::s_pInstance.getTextByID(kSendRefusedText));
        return false;
    }
    const pto::mapeditor::SSendSubscribePublishInfo* subscribeFeed() override {
        // The creator store keeps ownership, and the pointer is null while it holds no feed. Ask
        // again after a new request instead of keeping the pointer.
        return creators().m_pSubscribePublishInfo.get();
    }
    void subscribedAuthors(std::vector<pto::mapeditor::SubscribeInfo>& out) override {
        // The assignment replaces whatever the caller's list held, so nothing from an earlier call
        // is left in it.
        out = creators().m_vecOwnSubscribes;
    }
    bool mapDetailOpen() override {
        return CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth) != nullptr;
    }
    void openMapDetail(engine::Node* lobby) override { CustomMapDetailInfoHUD::Open(lobby); }
    // The main scene asks for the map's info and opens the page once it has arrived.
    void openMapDetailById(uint64_t mapId, engine::Node* lobby) override {
        // The cast gives null both when there is no main scene and when it is of another class;
        // the request is then dropped without a tip.
        if (auto* scene = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()))
            scene->readyToOpenCustomMapDetailInfoHud(mapId, lobby);
    }

    engine::Node* makeWorkshopHall(ui::neighbours::OpenedIn<WorkshopMainUILayer> in) override {
        return ui::neighbours::openWindow<WorkshopMainUILayer>(in.get(), [] { return WorkshopMainUILayer::create(); });
    }
    // The room creation window on its page (1 the workshop's) and map, on the lobby scene;
    // nothing without the lobby.
    void openCreateRoom(int roomType, uint64_t mapId) override {
        engine::Scene* lobby = SceneManager::Instance()->getMainScene();
        auto& make = ui::neighbours::RoomWindows::get().createRoomHUD;
        // Both conditions are tested before the lobby is touched, so a window already open stays
        // when there is no maker to build its replacement.
        if (lobby == nullptr || !make) return;
        // Removing the earlier window first means that a second call replaces it instead of
        // stacking another on top. If the maker then returns null, the lobby is left without one.
        lobby->removeChildByName(kCreateRoomName, true);
        if (engine::Node* hud = make(nullptr, roomType, mapId))
            lobby->addChild(hud, 0, kCreateRoomName);
    }
    void writeLastPlayed(engine::Node* node, uint32_t lastPlayTime) override {
        WorkshopMainUILayer::InitLastPlayedUIData(node, lastPlayTime);
    }
    void openOfficialMapInfo(engine::Node* lobby, int groupId, int mapId) override {
        if (lobby == nullptr) return;
        // The old window goes before the new one is created, since both use the same child name.
        lobby->removeChildByName(CustomMapInfoHUD::kChildName, true);
        // Opened on the room and the map's row id; the row is the table's own.
        CustomMapInfoHUD* window = ui::neighbours::openWindow<CustomMapInfoHUD>(
            lobby,
            [](int group, int map) {
                // The window is created for the group with an empty key, then filled from the
                // official map's table row. The two ids arrive as arguments passed on by
                // openWindow, so the lambda captures nothing.
                CustomMapInfoHUD* made = CustomMapInfoHUD::create(group, "");
                if (made != nullptr)
                    made->UpdateOfficialMapUI(zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(map));
                return made;
            },
            groupId, mapId);
        // A failed creation ends here with the lobby unchanged apart from the removal above.
        if (window == nullptr) return;
        lobby->addChild(window, 0, CustomMapInfoHUD::kChildName);
    }
    // A listed room's workshop map: its window at once when the map is in the index, otherwise
    // once the main scene has its info.
    void openCustomMapInfo(int groupId, uint64_t mapId, int version) override {
        const data::WorkshopMapPick map{mapId, false, version};
        // A null version means that the index does not hold this pick, which sends the call to the
        // main scene. That later route names the map by its id and the group, without the version
        // number.
        if (WorkshopMgr::Instance().View(map).version() != nullptr) {
            MainScene::OpenCustomMapInfoHud(groupId, "", map, nullptr);
            return;
        }
        if (auto* scene = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()))
            scene->readyToOpenCustomMapInfoHud(mapId, groupId, "");
    }

private:
    static CreativePlayerInfoMgr& creators() { return CreativePlayerInfoMgr::Instance(); }
};

// Has static storage, so the address given out at install stays valid until the program shuts down
// and is never deleted by the slot's users.
RoomLobbyAnswer g_roomLobby;

}  // namespace

void installRoomLobbyLinks() {
    ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::install(&g_roomLobby);
}

void uninstallRoomLobbyLinks() {
    ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::remove(&g_roomLobby);
}

}  // namespace app
