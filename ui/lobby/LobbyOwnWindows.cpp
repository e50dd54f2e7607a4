#include "ui/lobby/LobbyOwnWindows.h"

#include <cstdint>
#include <functional>
#include <string>

#include "data/recharge/RechargeManager.h"
#include "data/vip/VIPDataMgr.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/SceneWindowMakers.h"

namespace lobby {

const OwnWindow kOwnWindows[6] = {{"TomorrowGiftView", "TomorrowGiftView"}, {"VIPView", "VIPView"},
                                  {"TimelimitGift", "LimitRecharge"},        {"UserGetMonthCard", "UserGetMonthCard"},
                                  {"VIPLevelUpView", "VIPLevelUpView"},      {"CustomMapInfoHUD", "CustomMapInfo"}};

namespace {

// The workshop map and room the map card of a room invitation is opened on.
constexpr uint64_t kCardMap = 1;
constexpr int kCardRoom = 1;

}  // namespace

void installOwnWindows(MainScene& lobby) {
    using ui::neighbours::SceneWindows;
    // Each runs what opens it in the app: a button's handler, the popup an answer makes due (its
    // store's flag set as the answer sets it), or the invitation's ask for its map's details.
    const std::function<void()> openers[6] = {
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
        [&lobby] { lobby.readyToOpenCustomMapInfoHud(kCardMap, kCardRoom, ""); },
    };
    for (int i = 0; i < 6; ++i) {
        const std::string child = kOwnWindows[i].childName;
        SceneWindows::install(kOwnWindows[i].className, openers[i],
                              [&lobby, child]() -> engine::Node* { return lobby.getChildByName(child); });
    }
}

void uninstallOwnWindows() {
    for (const OwnWindow& w : kOwnWindows) ui::neighbours::SceneWindows::uninstall(w.className);
}

}  // namespace lobby
