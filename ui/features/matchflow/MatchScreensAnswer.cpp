#include "ui/features/matchflow/MatchScreensAnswer.h"

#include "ui/features/matchflow/DifficultyHUD.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/features/matchflow/MatchSignUpHUD.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace matchflow {
namespace {

using ui::neighbours::WindowMakers;

// A window of another class (a test's stand-in) is refused rather than cast blindly.
class Answer : public ui::neighbours::MatchScreensCalls {
public:
    void closeMatchingView(engine::Node* view) override {
        if (auto* v = dynamic_cast<MatchingView*>(view))
            v->closeView();
        else if (view != nullptr)
            view->removeFromParentAndCleanup(true);
    }
    bool initGroupInvite(engine::Node* list) override {
        auto* g = dynamic_cast<GroupInvite*>(list);
        if (g == nullptr) return false;
        g->initLayer();
        return true;
    }
    void addInviteCell(engine::Node* list, const pto::room::SGroupInvite& invite) override {
        if (auto* g = dynamic_cast<GroupInvite*>(list)) g->addInviteCell(&invite);
    }
};

Answer g_answer;

}  // namespace

void installLobbyScreens() {
    // The difficulty window opens whole, shown.
    WindowMakers::installOpening<DifficultyHUD>([]() -> engine::Node* {
        DifficultyHUD* d = DifficultyHUD::create();
        if (d == nullptr) return nullptr;
        d->show();
        return d;
    });
    // The lobby's wait window of a group's search opens whole on its form and expected wait.
    WindowMakers::installOpening<MatchingView>(
        [](bool withReturn, int expected) -> engine::Node* { return MatchingView::createOn(withReturn, expected); });
    WindowMakers::install<GroupInvite>([]() -> engine::Node* { return GroupInvite::create(); });
    WindowMakers::install<MatchSignUpHUD>([]() -> engine::Node* { return MatchSignUpHUD::create(); });
    ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::install(&g_answer);
}

void uninstallLobbyScreens() {
    for (const char* name : {"DifficultyHUD", "MatchingView", "GroupInvite"}) WindowMakers::remove(name);
    ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::remove(&g_answer);
}

}  // namespace matchflow
