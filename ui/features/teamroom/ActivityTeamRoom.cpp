#include "ui/features/teamroom/ActivityTeamRoom.h"

#include "config/activity/ActivityRecords.h"
#include "events/LogicEventSystem.h"
#include "ui/features/teamroom/ActivityRoomParts.h"

namespace {


using matchflow::find;

}  // namespace

ActivityTeamRoom::~ActivityTeamRoom() { ActivityTeamRoom::deinit(); }

bool ActivityTeamRoom::init() {
    if (!CreateTeamBase::init()) return false;
    // The room server's code tells the group's one search and room, whichever member or window
    // sent the request.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, [this](const LogicEventArgs& a) { processSErrorCode(a); });
    // A cancelled match hides the room (the lobby shows it again).
    // The group's search ended for every member, whoever cancelled it.
    m_notices.onStateEvent(&LogicEventSystem::MatchingCancel, [this](const LogicEventArgs&) { setVisible(false); });
    return true;
}

void ActivityTeamRoom::deinit() {}

void ActivityTeamRoom::drawRoom() {
    CreateTeamBase::drawRoom();
    onTaskInfoUpdate();
}

bool ActivityTeamRoom::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    CreateTeamBase::initLayer(open, layoutPath);
    if (rootNode == nullptr) return true;
    initChat(find(rootNode, "Root/Wnd/Chat"));
    initFriend(find(rootNode, "Root/Friend"));
    rooms::activity::addCoinBar(rootNode, 0, 2, 1);
    modeConfig = rooms::activity::modeConfigOf(rooms::activity::mapIdOf(open));
    if (modeConfig != nullptr) rooms::activity::showSeats(rootNode, modeConfig->TeamSize);
    matchflow::bind(rootNode, "Root/Wnd/Btn_Info", [this](engine::Ref* s, TouchType t) { onClickInfoButton(s, t); });
    drawActivityParts();
    scheduleUpdate();
    showDetailPanel(false, 1);
    openDrawn();
    m_tasksDoor.open();
    return true;
}

void ActivityTeamRoom::drawMembersFor3P(const pto::room::SGroupMemberInfo& members) {
    CreateTeamBase::drawMembersFor3P(members);
    rooms::activity::hideCellInfo(rootNode);
}

void ActivityTeamRoom::onClickInfoButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) rooms::activity::openRules(this, rulesId_);
}

bool ActivityTeamRoom::processSErrorCode(const LogicEventArgs& args) {
    return rooms::activity::matchingWindowOnCode(this, args);
}
