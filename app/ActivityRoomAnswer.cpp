// The activity rooms' calls up to the lobby: the currency bar, the battle-royale shop window and
// the screen-jump dispatcher.

#include "app/Answers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

using ActivityRoomSlot = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>;

// The interface speaks in plain integers and engine nodes, and the conversion to the lobby's own
// enums and window types happens here. The enum casts are unchecked, so callers must pass valid
// values.
class ActivityRoomAnswer : public ui::neighbours::ActivityRoomCalls {
public:
    engine::Node* createCoinBar(int a, int b, int c) override {
        CoinBar* bar = CoinBar::create();
        // A failed creation is passed on as null, so the caller has to test the result before
        // adding it.
        if (bar != nullptr)
            bar->show(static_cast<COINBAR_TYPE>(a), static_cast<COINBAR_TYPE>(b),
                      static_cast<COINBAR_TYPE>(c), true, false);
        return bar;
    }
    void openNewStorePublic(int firstTab, int secondTab, int item, bool flag) override {
        NewStore::openNewStorePublic(firstTab, secondTab, item, flag);
    }
    // Creation is left to openWindow, which receives a factory instead of a finished window.
    engine::Node* createMarketHUD() override { return ui::neighbours::openWindow<MarketHUD>(nullptr, [] { return MarketHUD::create(); }); }
    void showMarketHUD(engine::Node* hud, int kind, const std::string& text) override {
        // The room holds the window as a plain node; null or a node of another type fails the cast
        // and the call does nothing.
        if (auto* market = dynamic_cast<MarketHUD*>(hud)) market->show(static_cast<pto::shop::ShopType>(kind), text);
    }
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override {
        GuiJumpManager::jumpUIByType(code, parameter, node);
    }
};

ActivityRoomAnswer g_activityRoomAnswer;

}  // namespace

void installActivityRoomAnswer() { ActivityRoomSlot::install(&g_activityRoomAnswer); }
void uninstallActivityRoomAnswer() { ActivityRoomSlot::remove(&g_activityRoomAnswer); }

}  // namespace app
