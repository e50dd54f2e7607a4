#include "app/Answers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

class ActivityRoomAnswer : public ui::neighbours::ActivityRoomCalls {
public:
    engine::Node* createCoinBar(int a, int b, int c) override {
        CoinBar* bar = CoinBar::create();
        if (bar != nullptr)
            bar->show(static_cast<COINBAR_TYPE>(a), static_cast<COINBAR_TYPE>(b),
                      static_cast<COINBAR_TYPE>(c), true, false);
        return bar;
    }
};

ActivityRoomAnswer g_activityRoom;

}  // namespace

void installActivityRoomAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::install(&g_activityRoom);
}
void uninstallActivityRoomAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::remove(&g_activityRoom);
}

}  // namespace app
