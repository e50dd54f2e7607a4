#include "app/Answers.h"

#include "ui/features/profile/SpectatorHUD.h"
#include "ui/neighbours/LobbyModeCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

// The lobby's mode windows as it drives them; the live list is the one built so far.
class LobbyModeAnswer : public ui::neighbours::LobbyModeCalls {
public:
    bool showSpectator(engine::Node* hud) override {
        auto* live = dynamic_cast<SpectatorHUD*>(hud);
        if (live == nullptr) return false;
        live->show();
        return live->root() != nullptr;
    }
    void updateMatchOBList(engine::Node* hud) override {
        if (auto* live = dynamic_cast<SpectatorHUD*>(hud)) live->updateMatchOBList();
    }
};

LobbyModeAnswer g_lobbyModes;

}  // namespace

void installLobbyModeAnswer() { ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::install(&g_lobbyModes); }
void uninstallLobbyModeAnswer() { ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::remove(&g_lobbyModes); }

}  // namespace app
