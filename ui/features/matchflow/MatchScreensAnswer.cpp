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
    void closeMatchingView(engine::Node* view, const LogicEventArgs& end) override {
        if (auto* v = dynamic_cast<MatchingView*>(view))
            v->searchEnded(end);
        else if (view != nullptr)
            view->removeFromParentAndCleanup(true);
    }
};

Answer g_answer;

}  // namespace

void installLobbyScreens() {
    namespace kind = ui::neighbours::kind;
    // The difficulty window opens whole, shown.
    WindowMakers::installOpening<DifficultyHUD>([]() -> engine::Node* {
        DifficultyHUD* d = DifficultyHUD::create();
        if (d == nullptr) return nullptr;
        d->show();
        return d;
    });
    // The lobby's wait window of a group's search opens whole on its form and expected wait.
    WindowMakers::installOpening<MatchingView, kind::Plain, kind::ServerNumber>(
        [](bool withReturn, int expected) -> engine::Node* {
            return MatchingView::createOn(withReturn, expected);
        });
    // The invitation list draws the team store's invitations: it opens whole on nothing.
    WindowMakers::installOpening<GroupInvite>([]() -> engine::Node* { return GroupInvite::create(); });
    WindowMakers::install<MatchSignUpHUD>([]() -> engine::Node* { return MatchSignUpHUD::create(); });
    ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::install(&g_answer);
}

void uninstallLobbyScreens() {
    for (const char* name : {"DifficultyHUD", "MatchingView", "GroupInvite"}) WindowMakers::remove(name);
    ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::remove(&g_answer);
}

}  // namespace matchflow
