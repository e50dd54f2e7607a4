#pragma once

// The lobby's answer to the screen-jump seam: the dispatcher, the web page window and the
// lobby's own openers for the windows below it. Installed by the lobby on enter, removed on
// exit.

#include "ui/neighbours/LobbyJumpCalls.h"

class MainScene;

namespace lobby {

class LobbyJumpAnswer : public ui::neighbours::LobbyJumpCalls {
public:
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override;
    int splitJumpText(const std::string& text, std::string& parameters) override;
    void jumpWebViewByUrl(const std::string& url, engine::Node* parent) override;
    void touchOpener(const std::string& name, int tag) override;
    void openPetIdle(int map, int stage, int difficulty, bool flag, int sweepItem, int sweepCount,
                     bool openPrize) override;
    bool lobbyRunning() override;
    engine::Node* lobbyChild(const std::string& name) override;
    void playRechargeGiftAnimation() override;
    void openExpCardGuide() override;
    void openActivityPanel(int page) override;
    void openRechargePage(int page) override;
    void openRecharge(int page, bool fresh) override;
    void openItemDetail(int itemId) override;
};

void installLobbyJumpAnswer();
void uninstallLobbyJumpAnswer();

}  // namespace lobby
