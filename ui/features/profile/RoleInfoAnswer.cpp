#include "ui/features/profile/RoleInfoAnswer.h"

#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileCalls.h"

namespace profile {

namespace {

class ProfileAnswer : public ui::neighbours::ProfileCalls {
public:
    bool show(engine::Node* hud, bool own) override {
        auto* w = dynamic_cast<RoleInfoHUD*>(hud);
        if (w == nullptr) return false;
        w->show(own);
        return w->root() != nullptr;
    }
    bool showPlayer(engine::Node* hud, const std::string& userId) override {
        auto* w = dynamic_cast<RoleInfoHUD*>(hud);
        if (w == nullptr) return false;
        w->showPlayer(userId);
        return w->root() != nullptr;
    }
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
    ui::neighbours::WindowMakers::install<RoleInfoHUD>([]() -> engine::Node* { return RoleInfoHUD::create(); });
    ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::install(&g_profile);
}

void uninstallRoleInfoWindow() {
    ui::neighbours::WindowMakers::remove(RoleInfoHUD::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::remove(&g_profile);
}

}  // namespace profile
