#pragma once

// The enter-map window ("CustomMapInfo") between a room's map and the room: a workshop map (the
// version it was opened on, looked up in the workshop's index at each draw and press) with enter,
// download, collect and its detail page, or an official map with enter only. A workshop map the
// index no longer holds draws as gone and refuses its presses with a tip. Entering answers the
// invitation that opened it, or asks for the listed room's info and joins it on the answer
// (through the password keypad for a locked room).

#include <string>

#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/model/WorkshopMgr.h"

namespace config::fight {
struct GameOpenConfig;
}
namespace engine::ui {
class Slider;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

class CustomMapInfoHUD : public engine::Layer {
public:
    static constexpr const char* kChildName = "CustomMapInfo";
    static constexpr const char* kLayout = "Gui/GameLobby_EnterMapWnd.csb";
    static constexpr const char* kLayoutName = "EnterMapWnd";
    static constexpr const char* kStepKey = "CustomMapInfoStep";
    static constexpr int kUncollectedText = 100158;
    static constexpr int kCollectedText = 100159;
    static constexpr int kCollectLimitText = 100163;
    static constexpr int kDownloadLabelText = 100172;
    static constexpr int kDownloadDoneText = 100186;
    static constexpr int kDownloadFailedText = 100187;
    static constexpr int kRefusedText = 3004;
    static constexpr int kNoFileState = 3;
    static constexpr int kMapGoneText = 3502;
    // The password keypad of a locked listed room, on the scene.
    static constexpr const char* kKeypadName = "RoomPassward";
    static constexpr int kKeypadZOrder = 100;

    // Null when the layout does not load. A workshop map's window is opened on its version; an
    // official map's on none.
    static CustomMapInfoHUD* create(int roomId, const std::string& inviterUserId, WorkshopMgr::MapPick map = {});
    ~CustomMapInfoHUD() override;

    void UpdateCustomMapUI();
    void UpdateOfficialMapUI(const config::fight::GameOpenConfig* conf);
    void UpdateButtonForCustomMap(const pto::mapeditor::DetailMapInfo& map);
    void UpdateInfoForCustomMap(const pto::mapeditor::DetailMapInfo& map);
    void onClickCloseBtn(engine::Ref* sender);
    void onClickEnterRoomBtn(engine::Ref* sender);
    void onClickDownloadBtn(engine::Ref* sender);
    void onClickCollectBtn(engine::Ref* sender);
    void onClickInfoBtn(engine::Ref* sender);
    // The end of the download this window queued.
    void onOwnDownloadEnd(const LogicEventArgs& args);
    void update(float dt) override;
    // The running download's amount and bar.
    void drawProgress();
    void deInit();

    engine::Node* rootNode() const { return rootNode_; }
    int roomId() const { return roomId_; }
    const std::string& inviterUserId() const { return inviterUserId_; }
    const WorkshopMgr::MapPick& map() const { return map_; }
    // The map's address waits in the workshop's download list or is being downloaded: the store's,
    // so a window opened meanwhile shows the download too.
    bool isDownloading() const;

private:
    bool build();
    // The window's map as the index holds it now.
    WorkshopMgr::VersionView view() const;
    // The workshop map is no longer in the index: a tip, and true (the press is refused).
    bool refusedAsGone() const;
    void drawGone();
    // The answer to the room info this window asked for came: the join of the listed room, at
    // once or through the password keypad.
    void joinListedRoom();

    engine::Node* rootNode_ = nullptr;
    engine::Node* enterButton_ = nullptr;
    engine::Node* starButton_ = nullptr;
    engine::Node* downloadButton_ = nullptr;
    engine::Node* infoButton_ = nullptr;
    engine::Node* downloadNumText_ = nullptr;
    engine::ui::Slider* downloadBar_ = nullptr;
    engine::Node* downloadTagText_ = nullptr;
    int roomId_ = 0;
    std::string inviterUserId_;
    WorkshopMgr::MapPick map_;
    // The address of the download this window queued and waits for; empty for none.
    ui::common::Asker asker_{"CustomMapInfoHUD", this};
    // The size of the map being downloaded, for the amount received so far.
    uint32_t downloadSize_ = 0;
    // Draws the workshop map through UpdateCustomMapUI on the workshop's events, and on the own
    // role's: a map of the player's own offers no collect.
    ui::common::RedrawDoor redraw_{this, [this] { UpdateCustomMapUI(); },
                                   {&LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::WorkshopDownloadUpdate,
                                    &LogicEventSystem::RoleLevelInfoUpdate}};
};
