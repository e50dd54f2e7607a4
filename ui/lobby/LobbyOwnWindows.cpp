#include "ui/lobby/LobbyOwnWindows.h"

#include <functional>
#include <string>

#include "data/recharge/RechargeManager.h"
#include "data/vip/VIPDataMgr.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/SceneWindowMakers.h"

namespace lobby {

const OwnWindow kOwnWindows[5] = {{"TomorrowGiftView", "TomorrowGiftView"},
                                  {"VIPView", "VIPView"},
                                  {"TimelimitGift", "LimitRecharge"},
                                  {"UserGetMonthCard", "UserGetMonthCard"},
                                  {"VIPLevelUpView", "VIPLevelUpView"}};

void installOwnWindows(MainScene& lobby) {
    using ui::neighbours::SceneWindows;
    // Each runs what opens it in the app: a button's handler, or the popup an answer makes due
    // (its store's flag set as the answer sets it).
    const std::function<void()> openers[5] = {
        [&lobby] { lobby.touchTomorrowGift(nullptr, engine::ui::TouchEventType::Ended); },
        [&lobby] { lobby.touchVIPView(); },
        [&lobby] { lobby.openRechargePage(3); },
        [&lobby] {
            RechargeManager::s_Instance.m_monthCardWindowPending = true;
            lobby.showGetMonthCard();
        },
        [&lobby] {
            VIPDataMgr::Instance()->m_levelUp = true;
            lobby.showVIPLevelUpView();
        },
    };
    for (int i = 0; i < 5; ++i) {
        const std::string child = kOwnWindows[i].childName;
        const std::function<void()> run = openers[i];
        SceneWindows::install(kOwnWindows[i].className, [&lobby, child, run]() -> engine::Node* {
            run();
            return lobby.getChildByName(child);
        });
    }
}

void uninstallOwnWindows() {
    for (const OwnWindow& w : kOwnWindows) ui::neighbours::SceneWindows::uninstall(w.className);
}

}  // namespace lobby
