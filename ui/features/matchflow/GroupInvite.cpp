/*
 * Draws the invitations held by CTeamMgr and answers them. The store is the single source:
 * addInviteCell and removeInvite change it, its change event brings loadInviteCells back through
 * the redraw door, and the window keeps no list of its own. Buttons carry the inviter's id as a
 * string tag, and a press looks the record up again, so a row gone stale finds nothing to accept.
 * The refuse panel remembers its invitation in the tags of its Name node and the chosen reason in
 * the tag of its text field. Once the store is empty after a removal, the window takes itself
 * down.
 */
#include "ui/features/matchflow/GroupInvite.h"

#include <algorithm>
#include <cstring>

#include "data/Neighbours.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/ForbiddenWord.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/HelpFuncText.h"
#include "util/TextFormatUtil.h"

namespace {

constexpr int kTextHeader = 684;
constexpr int kTextOtherArea = 40106;
// Reasons are addressed by index, 0 and 1 here, and CTeamMgr::GetRefuseReason turns an index into
// a text id.
constexpr int kReasonCount = 2;
constexpr size_t kVersionBuffer = 256;
constexpr const char* kOpenMicKey = "STRING_OPEN_MIC";

ui::neighbours::LobbyMatchCalls& lobby() { return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get(); }

// Leaves inviterId alone; infoOf sets it. A field added to SInviteInfo has to be copied here to
// reach the rows and the refuse panel.
void copyFrom(SInviteInfo& info, const pto::room::SGroupInvite& m) {
    info.groupId = static_cast<int32_t>(m.groupid());
    info.headIcon = m.headicon();
    info.customHeadIcon = m.customheadicon();
    info.mapInfo.SetMapInfo(m.mapinfo());
    info.inviterName = m.invitername();
    info.nationalFlag = m.nationalflag();
    info.fightLevel = static_cast<int32_t>(m.fightlevel());
    info.fightStar = static_cast<int32_t>(m.fightstar());
    info.sex = static_cast<int32_t>(m.sex());
    info.groupMatchArea = static_cast<int32_t>(m.groupmatcharea());
    info.vipLevel = static_cast<int32_t>(m.viplevel());
    info.frozen = m.frozen();
}

SInviteInfo infoOf(const pto::room::SGroupInvite& m) {
    SInviteInfo info;
    info.inviterId = m.inviterid();
    copyFrom(info, m);
    return info;
}

// The record belongs to the store, so callers copy it with infoOf before doing anything that could
// change the list. An empty id gives null without asking the store.
const pto::room::SGroupInvite* listed(const std::string& inviterId) {
    return inviterId.empty() ? nullptr : CTeamMgr::Instance()->invitationOf(inviterId);
}

// A sender that is not a node gives an empty id, which listed() turns into null, so the press ends
// quietly.
std::string inviterOf(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    return button != nullptr ? button->getStringTag() : std::string();
}

void fillHead(engine::Node* head, const SInviteInfo& info) {
    if (head == nullptr) return;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, info.headIcon, info.inviterId,
                           info.customHeadIcon, 1, false, info.vipLevel, info.frozen);
}

// The own member record of an answer to an invitation.
void fillOwnMember(pto::room::MemberInfo& m) {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    m.set_userid(self.userId);
    m.set_nickname(self.nickName);
    m.set_headicon(self.headIcon);
    m.set_sex(self.sex);
    m.set_iscaptain(false);
    m.set_fightlevel(self.fightLevel);
    m.set_fightstar(self.fightStar);
    m.set_nationalflag(self.nationalFlag);
    m.set_customheadicon(self.customHeadIcon);
    m.set_officialverify(self.certified);
}

}  // namespace

using matchflow::find;
using matchflow::text;
using matchflow::TouchType;

// Three rows need 240 and fit under the fixed 250; four would need 320, so from there the height
// stops growing and the list scrolls.
float GroupInvite::listHeight(size_t rows) {
    if (rows == 0) return 0.f;
    if (rows < kScrollFromRows) return kRowHeight * static_cast<float>(rows);
    return kScrollHeight;
}

// A layout that fails to load still gives a non-null layer, with a null root and its redraw door
// unopened.
GroupInvite* GroupInvite::create() {
    GroupInvite* list = engine::createObject<GroupInvite>();
    if (list != nullptr) list->initLayer();
    return list;
}

void GroupInvite::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("GroupInvite: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, kChildName);
    auto fold = [this](engine::Ref* s, TouchType t) { onClickMinButton(s, t); };
    matchflow::bind(rootNode, "Root/Push/Head", fold);
    matchflow::bind(rootNode, "Root/Hide/Head", fold);
    matchflow::setVisible(rootNode, "Root/Hide", !expanded);

    engine::Node* refuse = find(rootNode, "Root/Refuse");
    if (refuse != nullptr) {
        refuse->setVisible(false);
        // The back key closes just the panel here; the invitation stays listed and unanswered.
        ui::common::addBackKeyListener(refuse, [refuse] { refuse->setVisible(false); });
    }
    matchflow::bind(refuse, "Wnd/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseRefusePanelButton(s, t); });
    matchflow::bind(refuse, "Wnd/Feedback/Btn_Switch",
                    [this](engine::Ref* s, TouchType t) { onClickOpenRefuseReasonListButton(s, t); });
    matchflow::bind(refuse, "Wnd/Feedback/Space",
                    [this](engine::Ref* s, TouchType t) { onClickCloseRefuseReasonListButton(s, t); });
    matchflow::bind(refuse, "Wnd/Btn_Enter", [this](engine::Ref* s, TouchType t) { onClickRefuseWithMessageButton(s, t); });
    matchflow::bind(refuse, "Wnd/Btn_Catlike",
                    [this](engine::Ref* s, TouchType t) { onClickRefuseWithoutMessageButton(s, t); });

    engine::Node* reasons = find(refuse, "Wnd/Feedback/Switch");
    if (reasons != nullptr) reasons->setVisible(false);
    auto* reasonList = find<engine::ui::ListView>(reasons, "List");
    // The cell in the layout serves as the template. It is hidden so that it does not show as an
    // extra row, and each row made from it is made visible explicitly.
    if (auto* model = find<engine::ui::Widget>(refuse, "Wnd/Feedback/Switch/Cell"); model != nullptr && reasonList != nullptr) {
        model->setVisible(false);
        reasonList->setItemModel(model);
        for (int i = 0; i < kReasonCount; ++i) {
            reasonList->pushBackDefaultItem();
            engine::ui::Widget* row = reasonList->getItem(reasonList->getItems().size() - 1);
            if (row == nullptr) continue;
            row->setVisible(true);
            matchflow::setText(row, "Tag", text(CTeamMgr::GetRefuseReason(i)));
            if (auto* hot = find<engine::ui::Widget>(row, "Btn_Hot")) {
                // This is the reason's index, not its text id: onClickReasonTextButton hands it to
                // setReplayTextField, which does the conversion.
                hot->setTag(i);
                hot->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickReasonTextButton(s, t); });
            }
        }
    }
    // Preselects the first reason, so the field's tag holds a valid reason id even if the player
    // never opens the list.
    setReplayTextField(0);
    // Opened after the tree is built, because the draw looks its nodes up under rootNode.
    m_redraw.open();
    // Acts only while the list shows (its container and the panel visible), so a closed list
    // lets the back key through to the windows below.
    if (reasonList != nullptr) ui::common::addBackKeyListener(reasonList, [this] { closeReasonList(); });
}

// False means just one thing, an invitation without a map. A null message has nothing to list and
// counts as handled, so it returns true.
bool GroupInvite::addInviteCell(const pto::room::SGroupInvite* msg) {
    if (msg == nullptr) return true;
    // An invitation that names no map cannot be joined: its answer would ask for map 0, which no
    // answer names.
    if (SMapInfo(msg->mapinfo()).mapId == 0) {
        engine::log("GroupInvite: the invitation of %s names no map; not listed", msg->inviterid().c_str());
        return false;
    }
    // The store's change draws the rows.
    CTeamMgr::Instance()->listInvitation(*msg);
    return true;
}

std::vector<SInviteInfo> GroupInvite::getInvites() const {
    std::vector<SInviteInfo> out;
    for (const auto& m : CTeamMgr::Instance()->invitations()) out.push_back(infoOf(m));
    return out;
}

// Rebuilds all rows from a fresh copy of the store's list instead of patching them, so additions,
// removals and rewritten rows need no separate handling. It must not change the store, whose
// change event triggers this very draw.
void GroupInvite::loadInviteCells() {
    auto* list = find<engine::ui::ListView>(rootNode, "Root/Push/List");
    auto* model = find<engine::ui::Widget>(rootNode, "Root/Push/Cell");
    if (model != nullptr) model->setVisible(false);
    const std::vector<SInviteInfo> invites = getInvites();
    if (list != nullptr) {
        // Without this the rows of the previous draw would stay above the new ones.
        list->removeAllItems();
        if (model != nullptr) list->setItemModel(model);
        for (const auto& info : invites) {
            list->pushBackDefaultItem();
            engine::ui::Widget* row = list->getItem(list->getItems().size() - 1);
            if (row == nullptr) continue;
            row->setVisible(true);
            matchflow::setText(row, "Name", RoleInfoManager::getSimpleName(info.inviterName));
            matchflow::setText(row, "Mode", info.mapInfo.GetMapName());
            fillHead(find(row, "Head"), info);
            // The presses find the invitation by its inviter, as the store lists it then.
            if (auto* no = find<engine::ui::Widget>(row, "Btn_No")) {
                no->setStringTag(info.inviterId);
                no->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickOpenRefusePanelButton(s, t); });
            }
            if (auto* yes = find<engine::ui::Widget>(row, "Btn_Yes")) {
                yes->setStringTag(info.inviterId);
                yes->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickAcceptButton(s, t); });
            }
        }
    }
    const float h = listHeight(invites.size());
    engine::Node* push = find(rootNode, "Root/Push");
    if (list != nullptr) {
        list->setContentSize({list->getContentSize().width, h});
        // A redraw may come while the window is folded, so visibility follows the flag and a new
        // invitation does not unfold it.
        list->setVisible(expanded);
        list->doLayout();
    }
    if (push != nullptr) {
        // The panel is the list plus its header: two rows give 160 for the list and 226 for the
        // panel.
        push->setContentSize({push->getContentSize().width, h + kHeaderHeight});
        push->setVisible(expanded);
    }
    // One count feeds both the folded badge and the header, so the two agree.
    const std::string count = std::to_string(invites.size());
    matchflow::setText(rootNode, "Root/Hide/Point/Num", count);
    matchflow::setText(push, "Head/Tag", TextFormatUtil::getSingleton()->formatText(text(kTextHeader), count));
}

// Folds or unfolds without rebuilding the rows, which are kept up to date by the redraw. The sizes
// follow the same formulas as in loadInviteCells; a change to one belongs in the other too.
void GroupInvite::onClickMinButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    expanded = !expanded;
    const float h = listHeight(CTeamMgr::Instance()->invitations().size());
    engine::Node* push = find(rootNode, "Root/Push");
    if (push != nullptr) {
        push->setContentSize({push->getContentSize().width, h + kHeaderHeight});
        push->setVisible(expanded);
    }
    if (auto* list = find<engine::ui::ListView>(rootNode, "Root/Push/List")) {
        list->setContentSize({list->getContentSize().width, h});
        list->setVisible(expanded);
        list->doLayout();
    }
    matchflow::setVisible(rootNode, "Root/Hide", !expanded);
    matchflow::setVisible(push, "Head/Icon_1", !expanded);
    matchflow::setVisible(push, "Head/Icon_0", expanded);
}

// Accepts at once when the invitation's match area is the player's own, and asks for confirmation
// otherwise. The lobby is tidied first, even if the invitation turns out to be gone.
void GroupInvite::onClickAcceptButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    if (lobby().isLobbyScene()) {
        lobby().stopHeroAutoUpgrade();
        lobby().showMoreBtnBar(false);
    }
    const std::string inviter = inviterOf(sender);
    const pto::room::SGroupInvite* record = listed(inviter);
    if (record == nullptr) return;
    // A copy, since the checks and the box text below should not depend on the store's record
    // staying in place.
    const SInviteInfo info = infoOf(*record);
    if (info.groupMatchArea == QuaryDataManager::s_Instance.m_iMatchArea) {
        acceptInvite(inviter);
        return;
    }
    // The answer looks the invitation up again by its inviter, and one no longer listed (a
    // team room opened, say) is not answered. A second invitation of the inviter rewrites his
    // row: the box asked about the group it named, not the new one. A workshop map's invitation
    // is not answered at once: its Yes opens the map's window.
    const int group = info.groupId;
    // An empty string means the question still stands; other text says why it does not. If the box
    // asked about group 12 and the inviter has since invited to group 15, the lookup finds a row
    // but the groups differ. Inviter and group are captured by value because the locals are gone
    // by the time the box is answered.
    std::function<std::string()> recheck = [inviter, group]() -> std::string {
        const pto::room::SGroupInvite* now = listed(inviter);
        if (now == nullptr) return "the invitation is no longer listed";
        return static_cast<int32_t>(now->groupid()) == group ? "" : "the inviter's row names another group now";
    };
    PopBoxesManager::Instance()->showConfirmBox(
        info.mapInfo.kind == SMapInfo::kCustom
            ? BoxSubject::opening(this, ui::neighbours::windows::kCustomMapInfo, recheck)
            : BoxSubject{this, "groupid", std::to_string(group), recheck},
        text(kTextOtherArea).c_str(), [this, inviter] { acceptInvite(inviter); }, nullptr);
}

// Runs straight from a press or later from the confirm box, hence the fresh lookup; an invitation
// no longer listed is dropped without a message.
void GroupInvite::acceptInvite(const std::string& inviterId) {
    const pto::room::SGroupInvite* record = listed(inviterId);
    if (record == nullptr) return;
    const SInviteInfo info = infoOf(*record);
    // These values go out for a map without detail info; with it, both are replaced by the map's
    // own.
    int versionFlag = 1;
    int version = 0;
    if (const auto* detail = info.mapInfo.detailMapInfo.get()) {
        versionFlag = static_cast<int>(detail->versionflag());
        version = static_cast<int>(detail->version());
    }
    const bool sent = lobby().acceptMapInvite(info.mapInfo.kind, info.groupId, info.inviterId, versionFlag,
                                              static_cast<int64_t>(info.mapInfo.mapId), version);
    if (!sent) {
        // The answer never left: the invitation stays to be answered again.
        matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    // Comes last because it may take the window down. False leaves the refuse panel as it is,
    // since no refusal was made.
    removeInvite(inviterId, false);
}

// Fills the refuse panel from the store's record at the time of the press. The reason list starts
// folded, whatever state the panel was last left in.
void GroupInvite::onClickOpenRefusePanelButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::Node* refuse = find(rootNode, "Root/Refuse");
    if (refuse == nullptr) return;
    refuse->setVisible(true);
    matchflow::setVisible(refuse, "Wnd/Feedback/Switch", false);
    matchflow::setVisible(refuse, "Wnd/Feedback/Space", false);
    if (const pto::room::SGroupInvite* record = listed(inviterOf(sender))) {
        const SInviteInfo one = infoOf(*record);
        const SInviteInfo* info = &one;
        engine::Node* player = find(refuse, "Wnd/Player");
        if (engine::Node* name = find(player, "Name")) {
            matchflow::setText(player, "Name", info->inviterName);
            // These two tags are the panel's memory of whom and which group it is about. The
            // refusal is addressed from them, and panelInviter compares them with the store.
            name->setStringTag(info->inviterId);
            name->setTag(info->groupId);
        }
        fillHead(find(player, "Head"), *info);
        if (engine::Node* rank = find(player, "Rank"))
            storeview::setFightLevel(RoleInfoManager::s_Instance, rank, info->fightLevel, info->fightStar, 1,
                                     RoleInfoManager::kKeepColor, false);
        // Zero picks sex_0.png and every other value sex_1.png, so an unexpected number still
        // shows an icon.
        if (auto* sex = find<engine::ui::ImageView>(player, "Sex"))
            sex->loadTexture(info->sex == 0 ? "sex_0.png" : "sex_1.png", engine::ui::TextureResType::Plist);
        if (engine::Node* flag = find(player, "Flag"))
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, info->nationalFlag);
    }
    if (lobby().isLobbyScene()) lobby().showMoreBtnBar(false);
}

void GroupInvite::onClickCloseRefusePanelButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    matchflow::setVisible(rootNode, "Root/Refuse", false);
}

// The list and the Space area are shown together: a tap on Space closes the list again. The
// button's changed brightness marks the open state, and closeReasonList reverses all three.
void GroupInvite::onClickOpenRefuseReasonListButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    matchflow::setVisible(rootNode, "Root/Refuse/Wnd/Feedback/Switch", true);
    matchflow::setVisible(rootNode, "Root/Refuse/Wnd/Feedback/Space", true);
    if (engine::Node* b = find(rootNode, "Root/Refuse/Wnd/Feedback/Btn_Switch")) HelpFunc::SetButtonBright(b, false);
}

// Shared by a tap on Space, the choice of a reason and the back key, so each way out leaves the
// same state.
void GroupInvite::closeReasonList() {
    matchflow::setVisible(rootNode, "Root/Refuse/Wnd/Feedback/Switch", false);
    matchflow::setVisible(rootNode, "Root/Refuse/Wnd/Feedback/Space", false);
    if (engine::Node* b = find(rootNode, "Root/Refuse/Wnd/Feedback/Btn_Switch")) HelpFunc::SetButtonBright(b, true);
}

void GroupInvite::onClickCloseRefuseReasonListButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    closeReasonList();
}

void GroupInvite::onClickReasonTextButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    setReplayTextField(button->getTag());
    closeReasonList();
}

// Takes a reason index and sets up the field for it. The text is emptied so that the reason shows
// as a placeholder, and the tag keeps its text id for the refusal to send. Picking a reason
// therefore discards what was typed before.
void GroupInvite::setReplayTextField(int index) {
    auto* field = find<engine::ui::TextField>(rootNode, "Root/Refuse/Wnd/Feedback/Field");
    if (field == nullptr) return;
    field->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    field->setString("");
    const int id = CTeamMgr::GetRefuseReason(index);
    field->setPlaceHolder(text(id));
    field->setTag(id);
}

// Checks the group as well as the inviter. If the panel was opened for group 12 and the inviter's
// row now names 15, the result is empty, and the newer invitation is not removed by a refusal of
// the older one.
std::string GroupInvite::panelInviter() const {
    engine::Node* name = find(rootNode, "Root/Refuse/Wnd/Player/Name");
    if (name == nullptr) return {};
    const pto::room::SGroupInvite* record = listed(name->getStringTag());
    return record != nullptr && static_cast<int32_t>(record->groupid()) == name->getTag() ? record->inviterid()
                                                                                         : std::string();
}

// Builds the refusal from the panel's own tags, so it answers the invitation the player was
// looking at, even if the store has changed since. The store is consulted just for the removal
// afterwards.
void GroupInvite::onClickRefuseWithMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::Node* name = find(rootNode, "Root/Refuse/Wnd/Player/Name");
    if (name == nullptr) {
        // Without the Name node there is no inviter to answer. The empty id removes nothing from
        // the store, but the panel still closes.
        removeInvite({}, true);
        return;
    }
    pto::room::CGroupAnswer answer;
    answer.set_accept(false);
    answer.set_inviteuserid(name->getStringTag());
    answer.set_groupid(static_cast<uint32_t>(name->getTag()));
    std::string version = lobby().matchVersion();
    // Keeps the version to 255 characters, one short of the buffer size: a string of 300 is cut to
    // 255, while one of 255 goes out whole.
    if (version.size() >= kVersionBuffer) version.resize(kVersionBuffer - 1);
    answer.set_version(version);
    fillOwnMember(*answer.mutable_memberinfo());
    if (auto* field = find<engine::ui::TextField>(rootNode, "Root/Refuse/Wnd/Feedback/Field")) {
        // What the player typed goes out masked and no longer than a recruit message.
        std::string typed = HelpFuncText::SubString(field->getString().c_str(), 0,
                                                    static_cast<unsigned>(CustomInviteMsgHUD::configuredLimit()));
        // Masking works on the text already cut to the limit, and the emptiness test follows both
        // steps, so it judges what would really be sent.
        ForbiddenWord::m_Instance.Transfer(typed);
        // One or the other is sent: typed text wins, and an empty field falls back to the id of
        // the reason shown as its placeholder.
        if (typed.empty())
            answer.set_rejectreasonid(static_cast<uint32_t>(field->getTag()));
        else
            answer.set_rejectreasoncontent(typed);
    }
    // The microphone is reported open only if the voice state says so and the saved setting is on;
    // a setting never saved counts as off.
    answer.set_openmic(data::Neighbour<data::VoiceStateNeighbour>::get().isTalkingOpen() &&
                       engine::UserDefault::getInstance().getBoolForKey(kOpenMicKey, false));
    // After a failed send the panel, the typed text and the invitation all stay, so the player can
    // press again.
    if (!matchflow::sendOrTip(answer)) return;
    removeInvite(panelInviter(), true);
}

// Takes the invitation off the list without building an answer message here. If the inviter's row
// has moved on to another group, panelInviter is empty and just the panel closes.
void GroupInvite::onClickRefuseWithoutMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    removeInvite(panelInviter(), true);
}

// Common end of accepting and refusing. An empty id skips the drop, yet the check for an empty
// store still runs, so a window with nothing left to show closes either way.
void GroupInvite::removeInvite(const std::string& inviterId, bool afterRefusal) {
    // The store's change draws the rows left.
    if (!inviterId.empty()) CTeamMgr::Instance()->dropInvitation(inviterId);
    if (CTeamMgr::Instance()->invitations().empty()) {
        // Leaving the parent may release the last reference, so this one keeps the object alive
        // until the return.
        engine::RefPtr<GroupInvite> keep(this);
        removeFromParentAndCleanup(true);
        return;
    }
    // Reached while other invitations remain: a refusal closes its panel and returns the player to
    // the list.
    if (afterRefusal) matchflow::setVisible(rootNode, "Root/Refuse", false);
}

