#include "app/Answers.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using LobbyStoreSlot = ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>;

// The lobby's red points and guides as far as the landed stores answer them (the card store
// and the hero upgrade store); the other stores extend this class when they land.
class LobbyStoreAnswer : public ui::neighbours::LobbyStoreCalls {
public:
    int enhanceNewCount(int type) override {
        return CEnhanceMgr::getEnhanceNewCount(CEnhanceMgr::Instance()->GetEnhanceInfosByType(type));
    }
    bool enhanceRedPointFlag() override { return CEnhanceMgr::Instance()->collectRedPoint; }
    bool firstHeroTotalLevel(int& level) override {
        const auto& heroes = HeroUpgradeDataManager::s_Instance.heroes;
        if (heroes.empty()) return false;
        level = heroes.begin()->second.totalLv;
        return true;
    }
};

LobbyStoreAnswer g_lobbyStoreAnswer;

}  // namespace

void installLobbyStoreAnswer() { LobbyStoreSlot::install(&g_lobbyStoreAnswer); }
void uninstallLobbyStoreAnswer() { LobbyStoreSlot::remove(&g_lobbyStoreAnswer); }

}  // namespace app
