#pragma once

// The lobby's list of incoming team invitations: one row per inviter with accept and refuse,
// folding into a badge, and a refuse panel with preset or typed reasons.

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

    static GroupInvite* create() { return engine::createObject<GroupInvite>(); }
    GroupInvite() = default;

    void initLayer();
    bool addInviteCell(const pto::room::SGroupInvite* msg);
    // The one draw: a row per invitation the window holds, the heads as downloaded. Never acts.
    void loadInviteCells();
    void onClickMinButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickAcceptButton(engine::Ref* sender, matchflow::TouchType type);
    void acceptInvite(SInviteInfo* info);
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
    const std::vector<std::unique_ptr<SInviteInfo>>& getInvites() const { return invites; }

private:
    void closeReasonList();
    // The record the refuse panel was opened for: same inviter and group, or null.
    SInviteInfo* panelRecord() const;
    // Deletes that record (by identity) and reloads, or removes the window when none is left.
    void removeInvite(const SInviteInfo* info, bool afterRefusal);

    engine::Node* rootNode = nullptr;
    bool expanded = true;
    std::vector<std::unique_ptr<SInviteInfo>> invites;
    // A player's photo downloaded shows in the rows.
    ui::common::RedrawDoor m_redraw{this, [this] { loadInviteCells(); }, {&LogicEventSystem::CustomHeadIconDownload}};
};
