#include "app/Answers.h"

#include "battle/ui/BattleResult2.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ResultShareCalls.h"

namespace app {

namespace {

// The share choosers reach the result window that is current, when there is one.
class ResultShareAnswer : public ui::neighbours::ResultShareCalls {
public:
    void readyToShare(bool ready) override {
        if (BattleResult2* screen = BattleResult2::s_pInstance) screen->readyToShare(ready);
    }
    void shareScreenshot(int channel) override {
        if (BattleResult2* screen = BattleResult2::s_pInstance) screen->captureAndShare(true, channel);
    }
};

ResultShareAnswer g_resultShare;

}  // namespace

void installResultShareAnswer() { ui::neighbours::Neighbour<ui::neighbours::ResultShareCalls>::install(&g_resultShare); }
void uninstallResultShareAnswer() { ui::neighbours::Neighbour<ui::neighbours::ResultShareCalls>::remove(&g_resultShare); }

}  // namespace app
