/*
 * Builds the standard team room on top of CreateTeamBase and keeps its extra parts in step with
 * the stores. The maker creates the room and runs initLayer, which binds the buttons and then
 * opens the redraw doors; later store events come back through drawRoom, which reads the card
 * switch and count afresh. Room codes take a separate path, from the subscription made in init to
 * processSErrorCode, which opens or ends the wait window. Everything drawn hangs on rootNode, so
 * the drawing methods return early while it is null.
 */
#include "ui/features/teamroom/CreateTeam.h"

#include "config/Role/RewardRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/TextFormatUtil.h"

namespace {

using ui::neighbours::Neighbour;

ui::neighbours::TeamRoomCalls& calls() { return Neighbour<ui::neighbours::TeamRoomCalls>::get(); }
int cardsOwned() { return ItemManager::s_pItemManager.getItemNum(CreateTeam::kStarCardItem); }

}  // namespace

using matchflow::find;
using matchflow::text;

void CreateTeam::registerRoomMaker() {
    ui::neighbours::RoomMaker maker;
    maker.make = [](const pto::room::SGroupOpen& open, const std::string& layout) -> engine::Node* {
        // Checked before anything is created, so an open message for a group that has already
        // ended makes no room.
        if (TeamRoomComms::groupEnded("CreateTeam")) return nullptr;
        CreateTeam* room = create();
        if (room != nullptr) room->initLayer(&open, layout.empty() ? std::string(kLayout) : layout);
        return room;
    };
    maker.handlesMatchCodes = true;
    ui::neighbours::RoomMakers::install("CreateTeam", std::move(maker));
}

// Virtual dispatch in a destructor stops at this class, so the call names the version that really
// runs. A deinit that ran earlier does no harm, as resetting an empty pointer does nothing.
CreateTeam::~CreateTeam() { CreateTeam::deinit(); }

bool CreateTeam::init() {
    if (!CreateTeamBase::init()) return false;
    // The match search started or ended, for the captain's start or another member's.
    // The room server's code tells the group's one search and room, whichever member or window
    // sent the request.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, [this](const LogicEventArgs& a) { processSErrorCode(a); });
    return true;
}

void CreateTeam::deinit() {
    // This is the one strong reference, so dropping it expires the weak copy in the tutorial's
    // start handler, which then does nothing.
    alive_.reset();
}

bool CreateTeam::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    CreateTeamBase::initLayer(open, layoutPath);
    // Without a layout there is nothing to bind or draw, so the doors below stay closed, yet the
    // result is still true.
    if (rootNode == nullptr) return true;
    // While the tutorial's main step is below kFinished, the overlay is given its own start
    // handler for Btn_Play. The handler holds a raw `this`, so it may touch the room only after
    // the check on the weak token.
    if (CUserGuideMgr::Instance()->mainStep < CUserGuideMgr::kFinished)
        calls().setGameBeginFunc(
            [this, alive = std::weak_ptr<bool>(alive_)] {
                // The null sender and Ended imitate a finished tap on the start button, and the
                // qualified name goes straight to the base's handling.
                if (!alive.expired()) CreateTeamBase::onClickStartGameButton(nullptr, TouchType::Ended);
            },
            find(rootNode, "Root/Wnd/Btn_Play"));
    initChat(find(rootNode, "Root/Wnd/Chat"));
    initFriend(find(rootNode, "Root/Wnd/Friend"));
    scheduleUpdate();
    // A missing timeline costs only the opening animation; the bindings below still run.
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(timeline);
        timeline->play("Birth", false);
    }

    // These paths are lookup keys into the layout, so the spelling "SaveSatrCard" can change only
    // together with the layout's node names.
    matchflow::bind(rootNode, "Root/Wnd/SaveSatrCard/Icon", [this](engine::Ref* s, TouchType t) { onClickSaveStarButton(s, t); });
    matchflow::bind(rootNode, "Root/Wnd/SaveSatrCard/Btn_Switch",
                    [this](engine::Ref* s, TouchType t) { onClickSaveStarButtonSwitch(s, t); });

    // The visibility is set only when the button was found and bound: map type 6 shows it, any
    // other type hides it.
    if (matchflow::bind(rootNode, "Root/Wnd/Btn_Rule", [this](engine::Ref* s, TouchType t) { onClickRuleButton(s, t); }))
        matchflow::setVisible(rootNode, "Root/Wnd/Btn_Rule", mapInfo.GetMapType() == kCountdownMapType);

    // A second listener beside the base's: whichever hears the key first stops it, so the
    // room is left once.
    ui::common::addBackKeyListener(this, [this] { CreateTeamBase::onClickLeaveButton(nullptr, TouchType::Ended); });
    // The doors open last, so a redraw set off by a store event finds the layout loaded and the
    // handlers bound.
    openDrawn();
    m_ownPartsDoor.open();
    return true;
}

void CreateTeam::drawRoom() {
    CreateTeamBase::drawRoom();
    drawStarCard();
}

// The star-protection switch as the item store holds it (the role sync writes it too) and the
// cards owned.
void CreateTeam::drawStarCard() {
    if (rootNode == nullptr) return;
    matchflow::setText(rootNode, "Root/Wnd/SaveSatrCard/Num", std::to_string(cardsOwned()));
    showSaveStarCardButton(ItemManager::s_pItemManager.m_protectStarCard);
}

// On and Off are two separate nodes set to opposite states, so one shows at a time; a layout that
// lacks either is tolerated.
void CreateTeam::showSaveStarCardButton(bool on) {
    engine::Node* sw = find(rootNode, "Root/Wnd/SaveSatrCard/Btn_Switch");
    if (sw == nullptr) return;
    if (engine::Node* n = sw->getChildByName("On")) n->setVisible(on);
    if (engine::Node* n = sw->getChildByName("Off")) n->setVisible(!on);
}

void CreateTeam::openStarCardView(ui::neighbours::OpenedIn<CSaveStarCardNewView> in) {
    engine::Node* holder = in.get();
    if (holder == nullptr) return;
    // The open copy is removed first, so the name never stands for two card windows under one
    // holder.
    if (engine::Node* old = holder->getChildByName(kCardViewName)) old->removeFromParentAndCleanup(true);
    // A window of its own over the room: its own buttons and the back key close it.
    if (engine::Node* view = calls().createSaveStarCardView(in, true, false, false))
        holder->addChild(view, 0, kCardViewName);
}

void CreateTeam::switchStarCard(ui::neighbours::OpenedIn<CSaveStarCardNewView> holder, const std::function<void(bool)>& showSwitch) {
    ItemManager& items = ItemManager::s_pItemManager;
    pto::room::CSelProtectStarCard m;
    // The request carries the wanted state, the opposite of the stored one: with protection on, it
    // sends false.
    m.set_usestarcard(!items.m_protectStarCard);
    // The choice follows the server's copy: a refused request changes nothing here.
    if (!matchflow::sendOrTip(m)) return;
    // The store has not been flipped yet, so true here means the player is turning protection off.
    // Moving setProtectStarCard above this test would swap the two branches.
    if (items.m_protectStarCard) {
        matchflow::tipText(kTextCardOff);
        items.setProtectStarCard(false);
        showSwitch(false);
        return;
    }
    // With no card left the window opens, and the switch is still stored as on. showSwitch is not
    // called on this path; in this room the redraw is left to m_ownPartsDoor, which listens for
    // SaveStarCardSwitch.
    if (cardsOwned() < 1) openStarCardView(holder);
    items.setProtectStarCard(true);
}

void CreateTeam::onClickSaveStarButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) openStarCardView(this);
}

void CreateTeam::onClickSaveStarButtonSwitch(engine::Ref*, TouchType type) {
    // The passed state can be ignored because switchStarCard writes the item store before calling
    // back, and the redraw reads the switch from there.
    if (type == TouchType::Ended) switchStarCard(this, [this](bool) { redrawRoom(); });
}

void CreateTeam::onClickRuleButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Repeated taps replace the popup instead of stacking copies.
    if (engine::Node* old = getChildByName(kRulesName)) old->removeFromParentAndCleanup(true);
    if (engine::Node* view = calls().createRuleTips(kRulesId)) addChild(view, 0, kRulesName);
}

// The team's coin bonus, with the month card's share when the player holds one.
void CreateTeam::drawBuff(const pto::room::SGroupMemberInfo& m) {
    if (rootNode == nullptr) return;
    const int camp1 = mapInfo.GetInt("V_I_Value_Camp1Count");
    // The test is on the field's presence, not its value: a bonus sent as 0 still shows the strip,
    // while an absent one hides whatever an earlier draw left.
    matchflow::setVisible(rootNode, "Root/Wnd/Party/Buff", m.has_coinaddtion());
    if (!m.has_coinaddtion()) return;
    auto* fmt = TextFormatUtil::getSingleton();
    matchflow::setText(rootNode, "Root/Wnd/Party/Buff/Title", fmt->formatText(text(kTextBuffTitle), memberCount, camp1));
    if (find(rootNode, "Root/Wnd/Party/Buff/Info") == nullptr) return;
    const std::string bonus = std::to_string(m.coinaddtion()) + "%";
    // A bonus of 20 becomes "20%". With less than 1 left on the month card the line takes that
    // figure alone; otherwise the card's own rate follows as a second percentage.
    const std::string line = RechargeManager::s_Instance.getMonthCardLeftTime() < 1
                                 ? fmt->formatText(text(kTextBuffLine), bonus)
                                 : fmt->formatText(text(kTextBuffLineMonthCard), bonus,
                                                   std::to_string(config::Role::RewardModule::demonMonthCardRate) + "%");
    matchflow::setText(rootNode, "Root/Wnd/Party/Buff/Info", line);
}

void CreateTeam::drawMembers(const pto::room::SGroupMemberInfo& members) {
    CreateTeamBase::drawMembers(members);
    const pto::room::SGroupMemberInfo* m = &members;
    if (rootNode == nullptr) return;
    drawBuff(*m);
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // Both bounds are needed: with memberCount 3 and two entries in the message, the loop stops
    // after two instead of reading past the list.
    for (int i = 0; i < memberCount && i < m->members_size(); ++i) {
        const auto& member = m->members(i);
        const bool own = member.userid() == self;
        // The cell is chosen by the member's position, not by the index in the list, so the list's
        // order does not matter.
        engine::Node* equip = find(rootNode, "Root/Wnd/Party/Cell_" + std::to_string(member.position()) + "/Player/Equip");
        if (equip == nullptr) continue;
        if (own)
            if (engine::Node* cell3 = equip->getChildByName("Cell_3")) cell3->setVisible(false);
        auto* change = dynamic_cast<engine::ui::Button*>(equip->getChildByName("Btn_Change"));
        // The cast gives null both for a missing child and for one that is not a button;
        // selfMemberCard then keeps its earlier value.
        if (change == nullptr) continue;
        if (own) {
            change->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSwitchEquipButton(s, t); });
            change->setTag(static_cast<int>(member.position()));
            selfMemberCard = equip;
        }
        // Set both ways on every draw, since a cell that held the player's own card before may now
        // hold another member's.
        change->setVisible(own);
    }
}

bool CreateTeam::processSErrorCode(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const PointEventArgs*>(&args);
    // The pointer's type is taken on faith, so this handler belongs on TeamErrorCode alone, whose
    // payload is read as an SErrorCode.
    const auto* message = a != nullptr ? static_cast<const pto::room::SErrorCode*>(a->pointer) : nullptr;
    if (message == nullptr) return false;
    const int code = static_cast<int>(message->errorcode());
    if (code == kMatchStarted) {
        if (engine::Node* old = getChildByName(kMatchingName)) old->removeFromParentAndCleanup(true);
        // The expected wait is the fixed 60 here, not the value in the message. If no window can
        // be made, the code still counts as handled.
        if (MatchingView* wait = ui::neighbours::openWindow<MatchingView>(
                this, [](bool withReturn, int expected) { return MatchingView::createOn(withReturn, expected); }, false,
                kMatchingExpected))
            addChild(wait, 0, kMatchingName);
        return true;
    }
    if (code == kMatchCancelled) {
        // The window is told that the search ended and gets the event itself, rather than being
        // removed here; with none open there is nothing to do.
        if (auto* wait = dynamic_cast<MatchingView*>(getChildByName(kMatchingName))) wait->searchEnded(args);
        return true;
    }
    return false;
}
