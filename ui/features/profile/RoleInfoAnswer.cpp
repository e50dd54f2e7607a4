#include "ui/features/profile/RoleInfoAnswer.h"

#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileCalls.h"

namespace profile {

namespace {

class ProfileAnswer : public ui::neighbours::ProfileCalls {
public:
    // The window draws what the stores hold of the player it shows, whichever role changed.
    void updateHUD(engine::Node* hud, bool) override {
        if (auto* w = dynamic_cast<RoleInfoHUD*>(hud)) w->updateHUD();
    }
    void openAntiAddiction(engine::Node* hud, bool flag) override {
        if (auto* w = dynamic_cast<RoleInfoHUD*>(hud)) w->openAntiAddiction(flag);
    }
};

ProfileAnswer g_profile;

}  // namespace

void installRoleInfoWindow() {
    namespace kind = ui::neighbours::kind;
    // Opened whole: on the own player (whether the lobby's header opened it), or on another
    // player by id, whose card the role store keeps.
    ui::neighbours::WindowMakers::installOpening<RoleInfoHUD>([](bool own) -> engine::Node* {
        RoleInfoHUD* w = RoleInfoHUD::create();
        if (w == nullptr) return nullptr;
        w->show(own);
        return w->root() != nullptr ? w : nullptr;
    });
    ui::neighbours::WindowMakers::installOpening<RoleInfoHUD, kind::PlayerId>(
        [](const std::string& userId) -> engine::Node* {
            RoleInfoHUD* w = RoleInfoHUD::create();
            if (w == nullptr) return nullptr;
            w->showPlayer(userId);
            return w->root() != nullptr ? w : nullptr;
        });
    ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::install(&g_profile);
}

void uninstallRoleInfoWindow() {
    ui::neighbours::WindowMakers::remove(RoleInfoHUD::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::remove(&g_profile);
}

}  // namespace profile
