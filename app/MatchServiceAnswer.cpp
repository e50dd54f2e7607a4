#include "app/Answers.h"

#include "data/LobbyNeighbours.h"
#include "data/activity/ActivityModeManager.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "workshop/model/WorkshopMgr.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

// The scene half of the match flow windows' services: the local single game's start, the user
// status and the match start time; the rules window and the currency bar (booty and coins); the
// play editor's camp size and the activity game-open row of a map.
class MatchServiceAnswer : public ui::neighbours::MatchServiceCalls {
public:
    engine::Node* createCoinBar() override {
        CoinBar* bar = CoinBar::create();
        if (bar != nullptr) bar->show(COINBAR_NONE, COINBAR_BOOTY, COINBAR_COIN, true, false);
        return bar;
    }
    engine::Node* createRulerTips(const std::string& title, const std::string& desc) override {
        return ui::neighbours::openWindow<CommonRulerTipsView>(nullptr, [](const auto&... a) { return CommonRulerTipsView::createWithText(a...); }, title, desc);
    }
    void enterSingleGame() override {
        if (SceneManager* sm = SceneManager::Instance()) sm->enterSingleGame();
    }
    bool sendUpdateUserStatus(int status, int value) override {
        SceneManager* sm = SceneManager::Instance();
        return sm != nullptr && sm->sendUpdateUserStatus(status, value);
    }
    // The same hand-over the lobby's starts use.
    void setMatchStartTime(long seconds) override {
        korvo_util::Neighbour<data::BattleDataNeighbour>::get().setStartTime(seconds);
    }
    // The first camp's member limit of the workshop level the room plays.
    int playEditorCampSize() override {
        std::vector<WorkshopMgr::CampRule> camps;
        if (!WorkshopMgr::Instance().GetCurLevelCamps(camps)) return -1;
        return camps.empty() ? 0 : camps.front().size;
    }
    const config::activity::ActivityGameOpenConfig* gameOpenConfigByMapId(int mapId) override {
        return ActivityModeManager::s_Instance.getGameOpenConfigByMapId(mapId);
    }
};

MatchServiceAnswer g_matchService;

}  // namespace

void installMatchServiceAnswer() { ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::install(&g_matchService); }
void uninstallMatchServiceAnswer() { ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::remove(&g_matchService); }

}  // namespace app
