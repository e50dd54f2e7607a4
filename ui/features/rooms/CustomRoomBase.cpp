/*
 * Runs the controls that two room windows have in common, asking the deriving room for its layout
 * root, captaincy and password at each use instead of storing them. Presses on the shuffle,
 * password and swap controls send requests; the shuffle switch, ready buttons and password line
 * move when the room calls showShuffleMode and drawRoomInfo with what it has learnt.
 * openCustomRoomLayer has to run first, since it binds the buttons and puts the switch into the
 * known "off" state that showShuffleMode compares against. Between calls only the last swap
 * asker's id, the keypad and a stopped flag are kept here.
 */
#include "ui/features/rooms/CustomRoomBase.h"

#include "data/StoreSlots.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/Controls.h"
#include "room/room.pb.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/features/teamroom/TeamRoomComms.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

using matchflow::find;

std::string roomFormatted(int id, const std::string& a) { return TextFormatUtil::getSingleton()->formatText(matchflow::text(id), a); }

}  // namespace

// The id alone decides, by a case-sensitive prefix: "AI_7" is an AI member, "AI" and "ai_7" are
// not. removeMember relies on this to choose which request to send.
bool CustomRoomBase::isAI(const std::string& id) { return id.size() >= 3 && id.compare(0, 3, "AI_") == 0; }

const std::string& CustomRoomBase::selfId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

void CustomRoomBase::setFrame(engine::Node* n, const char* name) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(n)) image->loadTexture(name, engine::ui::TextureResType::Plist);
}

void CustomRoomBase::drawMember(engine::Node* player, const pto::room::MemberInfo& m, bool aiHead) {
    const bool ai = isAI(m.userid());
    engine::Node* head = find(player, "Head");
    // With `aiHead` false an AI member takes the second branch and gets its head from the
    // message's own icon fields, like a person.
    if (ai && aiHead)
        setFrame(head, kAiHead);
    else if (head != nullptr)
        storeview::setHeadIcon(
            RoleInfoManager::s_Instance, head, m.headicon(), std::string(), m.customheadicon(), 1, false,
            m.has_viplevel() ? static_cast<int>(m.viplevel()) : 0, m.has_frozen() && m.frozen());
    matchflow::setText(player, "Name", ai ? matchflow::text(kTextAiName) : RoleInfoManager::getSimpleName(m.nickname()));
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, find(player, "Flag"),
                                  ai ? 0 : m.nationalflag());
}

void CustomRoomBase::stopCustomRoom() {
    // The flag makes a second call do nothing.
    if (customRoomStopped) return;
    customRoomStopped = true;
    // The keypad lives on the lobby scene and may outlast the room: it must not call back.
    if (keypad) keypad->detach();
    // Gives up this room's reference only; nothing here takes the keypad off the scene.
    keypad.reset();
}

void CustomRoomBase::openCustomRoomLayer(TeamRoomComms& comms, uint32_t shownRoomId) {
    using TouchType = matchflow::TouchType;
    engine::Node* root = customRoomRoot();
    matchflow::bind(root, "Root/Wnd/Btn_Unready", [](engine::Ref*, TouchType t) {
        if (t == TouchType::Ended) CreateTeamBase::SendReadyStatus(false);
    });
    matchflow::bind(root, "Root/Wnd/Btn_Ready", [](engine::Ref*, TouchType t) {
        if (t == TouchType::Ended) CreateTeamBase::SendReadyStatus(true);
    });
    if (engine::Node* effect = find(root, "Root/Wnd/Btn_Ready/Effect"))
        if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(CreateTeamBase::kReadyEffect)) {
            effect->runAction(timeline);
            timeline->play("Loop", true);
        }
    comms.initChat(find(root, "Root/Wnd/Chat"));
    comms.initFriend(find(root, "Root/Wnd/Friend"));
    // The handler holds a bare `this`, so the layout must not deliver touches after the room
    // object is gone.
    matchflow::bind(root, "Root/Wnd/Btn_Switch", [this](engine::Ref* s, TouchType t) { onClickShuffleModeButton(s, t); });
    setShuffleSwitch(false);
    matchflow::bind(root, "Root/Wnd/RoomInfo/Btn_Edit", [this](engine::Ref* s, TouchType t) { onClickPasswordButton(s, t); });
    // Hidden until drawRoomInfo learns whether this player is the captain.
    nodes::showAt(root, "Root/Wnd/RoomInfo/Btn_Edit", false);
    matchflow::setText(root, "Root/Wnd/RoomInfo/Id", roomFormatted(kTextRoomId, std::to_string(shownRoomId)));
}

void CustomRoomBase::drawRoomInfo(int32_t selfReadyStatus, bool listHasPassword) {
    engine::Node* root = customRoomRoot();
    const bool captain = customRoomSelfIsCaptain();
    const std::string& password = *customRoomPassword();
    // Status 0 shows Btn_Unready and other values show Btn_Ready, so a non-captain with status 1
    // sees Btn_Ready. The captain sees neither.
    nodes::showAt(root, "Root/Wnd/Btn_Ready", !captain && selfReadyStatus != 0);
    nodes::showAt(root, "Root/Wnd/Btn_Unready", !captain && selfReadyStatus == 0);
    nodes::showAt(root, "Root/Wnd/RoomInfo", true);
    if (listHasPassword) matchflow::setText(root, "Root/Wnd/RoomInfo/Password", roomFormatted(kTextPassword, password));
    // Runs after the line above on purpose: an empty password replaces whatever that line wrote.
    // When the list carries no password but the stored one is not empty, neither line writes and
    // the label keeps its text.
    if (password.empty()) matchflow::setText(root, "Root/Wnd/RoomInfo/Password", matchflow::text(kTextNoPassword));
    nodes::showAt(root, "Root/Wnd/RoomInfo/Btn_Edit", captain);
}

void CustomRoomBase::showShuffleMode(bool shuffle) {
    engine::Node* sw = find(customRoomRoot(), "Root/Wnd/Btn_Switch");
    if (sw == nullptr) return;
    // The tag still holds the state shown before, so it must be compared before setShuffleSwitch
    // overwrites it. Going from tag 0 to `shuffle` true gives tip 326 and sound 188; a second list
    // with true is silent. As the layer opens with the switch off, the first list of a room
    // already shuffling also gives the tip.
    if ((sw->getTag() != 0) != shuffle) {
        matchflow::tipText(shuffle ? kTextShuffleOn : kTextShuffleOff);
        data::StoreSlots::sceneManager().playSoundEffect(shuffle ? kSoundShuffleOn : kSoundShuffleOff);
    }
    setShuffleSwitch(shuffle);
}

void CustomRoomBase::setShuffleSwitch(bool on) {
    engine::Node* sw = find(customRoomRoot(), "Root/Wnd/Btn_Switch");
    if (sw == nullptr) return;
    // The tag is the switch's only record of its state; the click handler and showShuffleMode both
    // read it back.
    sw->setTag(on ? 1 : 0);
    nodes::showAt(sw, "On", on);
    nodes::showAt(sw, "Off", !on);
}

void CustomRoomBase::onClickShuffleModeButton(engine::Ref*, matchflow::TouchType type) {
    if (type != matchflow::TouchType::Ended) return;
    if (!customRoomSelfIsCaptain()) {
        matchflow::tipText(kTextNotCaptain);
        return;
    }
    engine::Node* sw = find(customRoomRoot(), "Root/Wnd/Btn_Switch");
    pto::room::CShuffleMode m;
    // Asks for the opposite of what is shown: tag 0 sends true, tag 1 sends false, and a layout
    // without the switch sends true. The switch itself does not move here; it waits for
    // showShuffleMode.
    m.set_shufflemode(sw == nullptr || sw->getTag() == 0);
    matchflow::sendOrTip(m);
}

void CustomRoomBase::onClickPasswordButton(engine::Ref*, matchflow::TouchType type) {
    // The member goes in by reference so that an earlier keypad can be detached and the new one
    // stored in its place.
    if (type == matchflow::TouchType::Ended) openRoomPasswordKeypad(keypad);
}

void CustomRoomBase::passwordChosen(const std::string& digits) {
    const std::string* current = customRoomPassword();
    if (current != nullptr && digits == *current) return;
    pto::room::CChangeRoom m;
    // An empty entry leaves the field unset instead of sending an empty string. With "1234" as the
    // current password, typing "1234" has already returned above, while confirming no digits sends
    // the message without passwd.
    if (!digits.empty()) m.set_passwd(digits);
    matchflow::sendOrTip(m);
}

void CustomRoomBase::processSChangePos(const pto::room::SChangePos& m) {
    // The notice can carry the player's own request, which needs no answer from them.
    if (m.changesrcid() == selfId()) return;
    // Stored before the window is looked up, so the id is known even when the layout has no
    // SwapWnd. A later request overwrites it, and the answer then goes to the latest asker.
    pendingSwapRequesterId = m.changesrcid();
    engine::Node* swap = find(customRoomRoot(), "Root/SwapWnd");
    if (swap == nullptr) return;
    swap->setVisible(true);
    matchflow::setText(swap, "Wnd/Name", m.changesrcname());
    if (engine::Node* head = find(swap, "Wnd/Head"))
        storeview::setHeadIcon(
            RoleInfoManager::s_Instance, head, m.changesrcheadicon(), std::string(), m.changecustomheadicon(),
            1, false, m.has_viplevel() ? static_cast<int>(m.viplevel()) : 0, m.has_frozen() && m.frozen());
    matchflow::bind(swap, "Wnd/Btn_Yes", [this](engine::Ref* s, matchflow::TouchType t) { onClickAcceptChangePosButton(s, t); });
    matchflow::bind(swap, "Wnd/Btn_No", [this](engine::Ref* s, matchflow::TouchType t) { onClickRefuseChangePosButton(s, t); });
}

void CustomRoomBase::answerSwap(bool accept) {
    // A swap is with a member of the room: one who left since asking has no place to swap.
    const std::string requester = pendingSwapRequesterId;
    // Only an acceptance is checked; a refusal goes straight to sending. The callback returns an
    // empty string while the asker is still listed and a reason otherwise, and a missing member
    // list counts as having left. When the check fails the window closes and no answer is sent.
    if (accept && !ui::common::confirmHolds(customRoomRoot(), [requester]() -> std::string {
            const pto::room::SGroupMemberInfo* room = CTeamMgr::Instance()->getSGroupMemberInfo();
            if (room != nullptr)
                for (const auto& member : room->members())
                    if (member.userid() == requester) return "";
            return "the member who asked to swap has left the room";
        })) {
        nodes::showAt(customRoomRoot(), "Root/SwapWnd", false);
        return;
    }
    pto::room::CChangePosAnswer m;
    m.set_accept(accept);
    m.set_changesrcid(pendingSwapRequesterId);
    // The window closes only if the answer went out, so after a failed send the player can press
    // again.
    if (matchflow::sendOrTip(m)) nodes::showAt(customRoomRoot(), "Root/SwapWnd", false);
}

void CustomRoomBase::onClickAcceptChangePosButton(engine::Ref*, matchflow::TouchType type) {
    if (type == matchflow::TouchType::Ended) answerSwap(true);
}

void CustomRoomBase::onClickRefuseChangePosButton(engine::Ref*, matchflow::TouchType type) {
    if (type == matchflow::TouchType::Ended) answerSwap(false);
}

bool CustomRoomBase::requestPosition(int position) {
    pto::room::CChangePos m;
    // The field is unsigned: -1 would go out as 4294967295, so callers must pass a position of 0
    // or more.
    m.set_pos(static_cast<uint32_t>(position));
    return matchflow::sendOrTip(m);
}

bool CustomRoomBase::sendAIRequest(int team, bool add) {
    pto::room::CTeamAddAI m;
    m.set_teamindex(static_cast<uint32_t>(team));
    m.set_aitype(static_cast<pto::room::AIType>(kAiType));
    // One message serves both directions: true adds an AI member to the team, false takes one
    // away.
    m.set_operation(add);
    return matchflow::sendOrTip(m);
}

void CustomRoomBase::removeMember(const std::string& id, int team) {
    if (isAI(id)) {
        // The team test also keeps a negative index from reaching the unsigned field in
        // sendAIRequest. An AI id returns here in either case and never becomes a CQuitGroup.
        if (customRoomSelfIsCaptain() && team >= 0) sendAIRequest(team, false);
        return;
    }
    pto::room::CQuitGroup m;
    // For the player's own id, or one shorter than two characters, the message names nobody: "7"
    // is sent without a userid, "71" with it.
    if (id.size() >= 2 && id != selfId()) m.set_userid(id);
    matchflow::sendOrTip(m);
}
