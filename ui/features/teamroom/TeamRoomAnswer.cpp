/*
 * Offers the team rooms' operations to other windows through one stateless object that passes each
 * call on to the room base class, a view or another neighbour. installTeamRooms registers two room
 * makers and then publishes the object; uninstallTeamRooms takes all three out again. The
 * window-creating calls hand openWindow a factory together with its arguments.
 */
#include "ui/features/teamroom/TeamRoomAnswer.h"

#include <algorithm>
#include <vector>

#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/season/CSaveStarCardNewView.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/features/teamroom/CreateTeamActivity.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace teamroom {
namespace {

struct Answer : ui::neighbours::TeamRoomCalls {
    // The real panel once its layer installed the maker, else the do-nothing one.
    ui::neighbours::TeamPanel* createTeamPanel() override {
        const auto& maker = ui::neighbours::teamPanelMaker();
        return maker ? maker() : new ui::neighbours::TeamPanel();
    }
    bool checkAndSendCGroupUpdate(engine::Node* equipNode, int groupId) override {
        return CreateTeamBase::CheckAndSendCGroupUpdate(equipNode, static_cast<uint32_t>(groupId));
    }
    bool sendReadyStatus(bool ready) override { return CreateTeamBase::SendReadyStatus(ready); }
    // The play editor's current level, as the workshop answers the custom rooms: its first
    // team's member limit.
    int playLevelFirstTeamMax() override {
        std::vector<ui::neighbours::CampRule> camps;
        // Zero stands for both cases without a limit to report: the neighbour gave no answer, or
        // it gave an empty list.
        if (!ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::get().camps(camps) || camps.empty()) return 0;
        // A negative size is reported as 0, so callers can treat the result as a count.
        return std::max(0, camps.front().size);
    }
    engine::Node* createRuleTips(int ruleId) override {
        return ui::neighbours::openWindow<CommonRulerTipsView>(
            nullptr,
            [](int rule) {
                // The view is laid out inside the factory, so openWindow receives it already
                // filled. A failed create is passed on as null without calling initLayer.
                CommonRulerTipsView* view = CommonRulerTipsView::create();
                if (view != nullptr) view->initLayer(rule);
                return view;
            },
            ruleId);
    }
    engine::Node* createSaveStarCardView(ui::neighbours::OpenedIn<CSaveStarCardNewView> in, bool useMode, bool canUse,
                                         bool buyOnly) override {
        return ui::neighbours::openWindow<CSaveStarCardNewView>(
            in.get(),
            [](bool use, bool can, bool buy) {
                // The three parameters are the values listed after the lambda, in that order. All
                // are bool, so swapping two would still compile.
                CSaveStarCardNewView* view = CSaveStarCardNewView::create();
                if (view != nullptr) view->initLayer(use, can, buy);
                return view;
            },
            useMode, canUse, buyOnly);
    }
    engine::Node* createRuleTipsWithText(const std::string& title, const std::string& description) override {
        return ui::neighbours::openWindow<CommonRulerTipsView>(
            nullptr,
            [](const std::string& t, const std::string& d) { return CommonRulerTipsView::createWithText(t, d); },
            title, description);
    }
    // The overlay lives above this layer: the lobby's guide calls reach it.
    bool setGameBeginFunc(std::function<void()> onStart, engine::Node* startButton) override {
        // An empty function has to be refused before it is wrapped: the lambda below would count
        // as a valid callback and throw std::bad_function_call when invoked.
        if (!onStart) return false;
        return ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::get().setGameBeginFunc(
            [onStart = std::move(onStart)](engine::Ref*, engine::ui::TouchEventType) { onStart(); }, startButton);
    }
};

// Installed by address, so it has to live as long as it is registered; static storage covers that.
Answer g_answer;

}  // namespace

void installTeamRooms() {
    CreateTeam::registerRoomMaker();
    CreateTeamActivity::registerRoomMaker();
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::install(&g_answer);
}

void uninstallTeamRooms() {
    // These names are the keys the makers are removed by, and they have to stay in step with the
    // two registrations in installTeamRooms.
    ui::neighbours::RoomMakers::remove("CreateTeam");
    ui::neighbours::RoomMakers::remove("CreateTeamActivity");
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::remove(&g_answer);
}

}  // namespace teamroom
