#pragma once

// The lobby's list of incoming team invitations: one row per invitation the team store lists
// (drawn from it at each change, pressed on the record it holds at the press), with accept and
// refuse, folding into a badge, and a refuse panel with preset or typed reasons.

#include <memory>
#include <string>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace pto::room {
class SGroupInvite;
}

// An invitation as the rows read it, made from the team store's record at each read.
struct SInviteInfo {
    int32_t groupId = 0;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    SMapInfo mapInfo;
    std::string inviterName;
    std::string inviterId;
    int32_t nationalFlag = 0;
    int32_t fightLevel = 0;
    int32_t fightStar = 0;
    int32_t sex = 0;
    int32_t groupMatchArea = 0;
    int32_t vipLevel = 0;
    bool frozen = false;
};

class GroupInvite : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/TeamInvite.csb";
    static constexpr const char* kChildName = "GroupInvite";
    static constexpr float kRowHeight = 80.f;
    static constexpr float kScrollHeight = 250.f;
    static constexpr float kHeaderHeight = 66.f;
    static constexpr int kScrollFromRows = 4;

    // Made whole, autoreleased: it draws the invitations the team store lists, so it opens on
    // nothing and nothing sets it up after.
    static GroupInvite* create();
    GroupInvite() = default;

    // Lists the invitation in the team store (one per inviter); false for one naming no map.
    bool addInviteCell(const pto::room::SGroupInvite* msg);
    // The one draw: a row per invitation the team store lists, the heads as downloaded. Never
    // acts.
    void loadInviteCells();
    void onClickMinButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickAcceptButton(engine::Ref* sender, matchflow::TouchType type);
    // Answers the inviter's invitation as the store lists it now.
    void acceptInvite(const std::string& inviterId);
    void onClickOpenRefusePanelButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickCloseRefusePanelButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickOpenRefuseReasonListButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickCloseRefuseReasonListButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickReasonTextButton(engine::Ref* sender, matchflow::TouchType type);
    void setReplayTextField(int index);
    void onClickRefuseWithMessageButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickRefuseWithoutMessageButton(engine::Ref* sender, matchflow::TouchType type);

    // List height for a number of rows: 80 each up to three, 250 from four on.
    static float listHeight(size_t rows);

    engine::Node* getRootNode() const { return rootNode; }
    bool isExpanded() const { return expanded; }
    // The invitations listed now, as the rows read them.
    std::vector<SInviteInfo> getInvites() const;

private:
    void initLayer();
    void closeReasonList();
    // The inviter the refuse panel was opened for, while the store lists his invitation to the
    // same group; empty otherwise.
    std::string panelInviter() const;
    // Takes the inviter's invitation off the list, and the window down when none is left.
    void removeInvite(const std::string& inviterId, bool afterRefusal);

    engine::Node* rootNode = nullptr;
    bool expanded = true;
    // The invitations listed, and a player's photo downloaded, show in the rows.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { loadInviteCells(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::TeamInvitesChange,
                                     &LogicEventSystem::CustomHeadIconDownload}};
};
