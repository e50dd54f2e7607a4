#pragma once

// The lobby's team panel (new layout): the own hero and the team's members in three cells with
// their hero models, ready and start, the entertainment and quit buttons, the current game mode
// with its rules, and the two fight-reward jewel boxes. A controller, not a node: it works on the
// children of the lobby's "Root/Team/Hero_Info" and is owned by the lobby. It reacts to group
// messages only while the group is a main-scene system game.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "data/LogicLink.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "events/LogicEventSet.h"
#include "mapinfo/SMapInfo.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowPlaces.h"

namespace engine {
class Node;
class Ref;
namespace ui {
class Text;
enum class TouchEventType;
}  // namespace ui
}  // namespace engine
namespace pto::room {
class SGroupOpen;
class SGroupMemberInfo;
class MemberInfo;
}  // namespace pto::room
namespace pto::room2 {
class SGroupInfo;
class SSwitchMap;
}  // namespace pto::room2
namespace config::activity {
struct ActivityGameOpenConfig;
}
struct JewelBoxData;

class CreateTeamComponentView : public ui::neighbours::TeamPanel {
public:
    enum PLAYER_STATE {
        PLAYER_STATE_MEMBER_OTHER = 0,
        PLAYER_STATE_CAPTAIN = 1,
        PLAYER_STATE_MEMBER_READY = 2,
        PLAYER_STATE_MEMBER_NOT_READY = 3,
        PLAYER_STATE_SOLO = 4,
    };
    enum PLAY_BTN_STATE { PLAY_BTN_READY = 1, PLAY_BTN_CANCEL_READY = 2, PLAY_BTN_START = 3 };
    enum ENTERTAINMENT_BTN_STATE { ENTERTAINMENT_BTN_SHOW = 1, ENTERTAINMENT_BTN_QUIT_TEAM = 2 };

    // A press within this many server milliseconds of the last group message acts on that group.
    static constexpr int64_t kGroupAliveMs = 899999;
    static constexpr int kTextLinking = 319;
    static constexpr int kTextReadyBlocker = 110003;
    static constexpr int kTextNewMember = 40362;
    static constexpr int kTextScoreMode1 = 697;
    static constexpr int kTextScoreMode4 = 700;
    static constexpr int kTextBox1Empty = 110005;
    static constexpr int kTextBox2Empty = 110006;
    static constexpr int kFallbackHero = 10010170;
    static constexpr int kPedestalType = 150;
    static constexpr int kVipModelA = 14660080;
    static constexpr int kPlacementRow = 10300240;
    static constexpr int kVipSetARow = 10330240;
    static constexpr int kVipSetBRow = 10340240;
    static constexpr int kSwitchCooldownRow = 12100240;
    static constexpr int kBox2KeysRow = 1040240;
    // Without the camp size parameter a map takes a full team.
    static constexpr int kDefaultMemberLimit = 3;
    static constexpr int kUnthreeMaxMembers = 12;
    static constexpr int kHeroScreenJump = 3000;
    static constexpr int kAdShareType = 112;
    static constexpr int kAdPlacement = 2;
    static constexpr float kBoxAnimDelay = 1.2f;
    static constexpr float kBoxAnimBar = 0.5f;
    static constexpr float kBoxTipSeconds = 1.f;
    static constexpr float kTapSlop = 20.f;
    static constexpr const char* kTimelines = "Gui/Hero_Team.csb";

    CreateTeamComponentView();
    explicit CreateTeamComponentView(bool threePlayer);
    ~CreateTeamComponentView() override;

    // The lobby's calls.
    void initLayer(engine::Node* container) override;
    void groupOpenCallback() override;
    void resetInitView() override;
    void resetTeamExistTime() override { teamExistTime = 0; }
    void setNewSelectHeroFlag(bool flag) override { newSelectHeroFlag = flag; }
    void updateSelfModel(bool force) override { setHeroModel(force); }
    void updateSelfGroupUpdate() override { SendCGroupUpdate(groupId); }
    void showYulePoint(bool show) override;
    void freshSelfInfo() override;
    void playGame() override;
    // Binds the boxes' presses and draws them.
    void initBox() override;
    void updateBoxRestTime(float dt) override;

    // Group messages and events.
    void initUIForPto(const pto::room::SGroupOpen& open);
    bool onGroupOpen(const LogicEventArgs& args);
    bool onGroupMemberInfo(const LogicEventArgs& args);
    bool onQuitGroupRoom(const LogicEventArgs& args);
    void processSGroupInfo(const pto::room2::SGroupInfo& message);
    void processSSwitchMap(const pto::room2::SSwitchMap& message);
    void checkOpenGroupUp();
    void showPlayerBtnState();
    void setGameModeInfo();
    void setPlayBtnState(int state);
    void setEntertainmentBtnState(int state);
    void setSpaceShow(bool show);
    void syncMapType(int mapType);
    void freshPartyForSelf();
    // Sends CSetReadyStatus; false (and the not-sent tip) when refused.
    static bool SendReadyStatus(bool ready);
    bool SendCGroupUpdate(int32_t id);
    bool CheckEquipUpdate(engine::Node* node) const;
    bool CheckAndSendCGroupUpdate(engine::Node* node, int32_t id);

    // Presses.
    void onClickPlayBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickModeInfo(engine::Ref* sender, engine::ui::TouchEventType type);

    // Hero models.
    void initModelData();
    void setHeroModel(bool force);
    void setHeroModel(int slot, int skinId, int vipLevel, bool vipFrozen, int pedestalId, bool force);
    void UpdateModelFor3P(int slot, const pto::room::MemberInfo* member);
    void setMainModel(int enhanceId);
    void openHeroHud();
    void showSwitchModel(bool show);
    void onClickMainModelLeftBtn();
    void onClickMainModelRightBtn();
    // The own hero model and its cards as the stores hold them.
    void drawOwnModel();
    bool onCloseEnhancePanel(const LogicEventArgs& args);
    // The member's ids by the member rule.
    static int getCarryHeroEnhanceId(const pto::room::MemberInfo& member);
    static int getCarryHeroSkinEnhanceId(const pto::room::MemberInfo& member);
    static int getFoundationEnhanceId(const pto::room::MemberInfo& member);

    // Jewel boxes.
    void updateBoxView(engine::Node* box, const JewelBoxData& data);
    void updateJewelBoxResetTime(engine::ui::Text* text, const JewelBoxData& data);
    void onClickJewelBox(const JewelBoxData& data);
    bool showADMessageBox(const JewelBoxData& data);
    bool sendOpenJewelBox(const JewelBoxData& data);
    void onClickOpenBox(engine::Ref* sender, engine::ui::TouchEventType type);

    // Member cells.
    void initPlayerInfoLayerFor3P();
    void onGroupMemberInfoFor3P(const pto::room::SGroupMemberInfo& message);
    void setPlayerNodeShow(int slot, bool show);
    int GetMaxMemberCount() const;
    void showDetailPanel(bool show, int index);

    // What tests and the lobby read.
    engine::Node* getRootNode() const { return rootNode; }
    int getPlayerState() const { return playerState; }
    int getModeType() const { return modeType; }
    int getPendingAction() const { return pendingAction; }
    int32_t getGroupId() const { return groupId; }
    int64_t getTeamExistTime() const { return teamExistTime; }
    const std::string& getCellUserId(int slot) const { return cellUserIds.at(static_cast<size_t>(slot)); }
    engine::Node* getSlotModel(int slot) const { return slotModels.at(static_cast<size_t>(slot)); }
    const std::map<int32_t, int32_t>& getDefaultMapByType() const { return defaultMapByType; }
    const std::map<int32_t, const config::activity::ActivityGameOpenConfig*>& getModeConfigByType() const {
        return modeConfigByType;
    }
    engine::Node* getOwnEquipNode() const { return ownEquipNode; }
    struct Placement {
        bool present = false;
        int x = 0, y = 0, scalePercent = 100;
    };
    const Placement& getSlotPlacement(int slot) const { return slotPlacement.at(static_cast<size_t>(slot)); }
    struct VipPlacement {
        int x = 0, y = 0, z = 0, scalePercent = 100;
    };
    const VipPlacement& getVipPlacement(int set) const { return vipPetPos.at(static_cast<size_t>(set)); }
    int getSwitchCooldown() const { return switchCooldown; }
    bool getNewSelectHeroFlag() const { return newSelectHeroFlag; }

    // The one draw: what the panel shows from the stores.
    void drawPanel();

private:
    engine::Node* node(const std::string& path) const;
    void openDoors();
    void bindBoxes();
    void bindButtons();
    void bindPress(const std::string& path, bool feedback, std::function<void(engine::Ref*)> action);
    void buildTables();
    void applyMapInfo(const pto::room::SGroupOpen* open, const pto::room::SGroupMemberInfo* list);
    void runPending();
    void openLobbyWindow(engine::Node* window, const char* name, int z);
    void openLobbyWindow(engine::Node* window, const ui::neighbours::WindowPlace& place);
    static engine::Node* lobby();
    void fillCell(int slot, engine::Node* cell, const pto::room::MemberInfo* member, bool locked);
    void fillEnhanceCards(engine::Node* equip, const pto::room::MemberInfo& member);
    void closeAllBars();
    // The own cell's two enhance cards (the "Player/Equip" part of the own-cell refresh).
    void freshOwnCards();
    void onCellPress(engine::Node* pressed, int which);
    void switchHero(int step);
    engine::Node* modelOf(int slot) const;

    engine::Node* rootNode = nullptr;
    engine::Node* ownEquipNode = nullptr;
    SMapInfo mapInfo;
    int32_t groupId = -1;
    int32_t showGroupId = 0;
    std::string groupPassword;
    int32_t memberCount = 0;
    std::string captainUserId;
    std::array<std::string, 12> cellUserIds;
    bool selfIsCaptain = false;
    int32_t groupMatchArea = -1;
    bool isThreePlayer;
    int32_t modeType = 0;
    int32_t pendingAction = 0;
    int playerState = PLAYER_STATE_SOLO;
    std::map<int32_t, int32_t> positionToSlot;
    std::map<int32_t, int32_t> slotToPosition;
    int64_t teamExistTime = 0;
    std::map<int32_t, const config::activity::ActivityGameOpenConfig*> modeConfigByType;
    std::map<int32_t, int32_t> defaultMapByType;

    // Hero models.
    engine::Node* outlineNode = nullptr;
    std::array<engine::Node*, 3> slotModels{};
    std::array<int, 3> slotCompanions{};  // the VIP companion each slot's model was built with
    std::array<Placement, 3> slotPlacement{};
    std::array<VipPlacement, 2> vipPetPos{};
    int32_t switchCooldown = 0;
    int64_t lastSwitchTime = 0;
    bool newSelectHeroFlag = false;

    // Its requests, and their waits, end with the room.
    ui::common::Asker m_asker{"CreateTeamComponentView"};
    // The container the doors belong to, held while they are open; last, so they leave first.
    engine::RefPtr<engine::Node> m_holder;
    std::optional<ui::common::RedrawDoor> m_redraw;
    std::optional<ui::common::NoticeDoor> m_notices;
};
