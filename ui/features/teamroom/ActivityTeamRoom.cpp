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
    if (auto* e = events()) {
        e->TeamErrorCode.RegisterCallback(this, [this](const LogicEventArgs& a) { return processSErrorCode(a); });
        e->MatchingCancel.RegisterCallback(this, [this](const LogicEventArgs&) {
            setVisible(false);
            return true;
        });
        e->TaskInfoUpdate.RegisterCallback(this, [this](const LogicEventArgs&) {
            onTaskInfoUpdate();
            return true;
        });
    }
    return true;
}

void ActivityTeamRoom::deinit() {
    if (auto* e = events()) {
        e->TeamErrorCode.UnRegisterCallback(this);
        e->SetBetItem.UnRegisterCallback(this);
        e->MatchingCancel.UnRegisterCallback(this);
        e->TaskInfoUpdate.UnRegisterCallback(this);
    }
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
    return true;
}

bool ActivityTeamRoom::onGroupMemberInfoFor3P(const LogicEventArgs& args) {
    CreateTeamBase::onGroupMemberInfoFor3P(args);
    rooms::activity::hideCellInfo(rootNode);
    return true;
}

void ActivityTeamRoom::onClickInfoButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) rooms::activity::openRules(this, rulesId_);
}

bool ActivityTeamRoom::processSErrorCode(const LogicEventArgs& args) {
    return rooms::activity::matchingWindowOnCode(this, args);
}
