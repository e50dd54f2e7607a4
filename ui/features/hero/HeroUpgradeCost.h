#pragma once

// What the hero window's upgrade page and the awaken line share: the cost of a hero's next
// upgrade step, the two affordability rules, the usable-hero test and the request sender.

#include "events/LogicEventArgs.h"
#include "ui/common/Ask.h"

namespace config::hero {
struct HeroSelectConfig;
}
namespace config::item {
struct BaseItemConfig;
}
namespace config::skill {
struct EnhanceLevelConfig;
}
struct HeroUpgradeInfo;
namespace engine {
class Node;
}
namespace engine::ui {
class ListView;
class Widget;
}

namespace herowindow {

inline constexpr int kTextBusy = 6012;
inline constexpr int kTextShortSingle = 10221;
inline constexpr int kTextNotUsable = 10222;
inline constexpr int kTextGoOn = 10223;
inline constexpr int kTextShortGoOn = 217;
inline constexpr int kSoundSent = 340;
inline constexpr const char* kConfigError = "config error";

struct UpgradeCost {
    const config::hero::HeroSelectConfig* row = nullptr;
    // The level entry's link; null when the entry or its link is missing.
    const config::skill::EnhanceLevelConfig* level = nullptr;
    const config::item::BaseItemConfig* item = nullptr;
    int count = 0;
    bool hasMaterial = false;
    // Every link is there: an attempt can be paid.
    bool complete() const { return level != nullptr && hasMaterial && item != nullptr; }
};

// The step to `totalLv` + 1; with `clampToLast` the last entry at the last level (what the
// material bars show). A negative level has no step.
UpgradeCost upgradeCostOf(const HeroUpgradeInfo* hero, bool clampToLast);
// Booty for one unit of the material; 0 when it cannot be bought.
int bootyPriceOf(const config::item::BaseItemConfig* item);
// Owned count, plus what booty buys when `withBooty`, against the step's count.
bool canAfford(const UpgradeCost& cost, bool withBooty);
// A row linking a card needs the card playable; a row without one always is.
bool heroUsable(const config::hero::HeroSelectConfig* row);
// The item that grants the row's card; 0 without one.
int cardItemOf(const config::hero::HeroSelectConfig* row);
// The level entry n's link, null when the entry or its link is missing.
const config::skill::EnhanceLevelConfig* upgradeLevelAt(const config::hero::HeroSelectConfig* row, long n);
// Pushes `cells` hidden items of `model` into the awaken list, each tagged with its step and
// with the two radial gauges "EXPBar1" and "EXPBar2" in its "Skill_Run" holders.
void fillAwakenList(engine::ui::ListView* list, engine::ui::Widget* model, int cells);
// Sends CHeroUpgrade; a refused send logs and shows tip 3004.
bool sendHeroUpgrade(int heroId, bool canBuyMaterial);
// A hero's upgrade attempt, which the upgrade page and the awaken line ask; its answer names the
// hero, a list sync's update none.
ui::common::AskKind<Int2Args>& upgradeAsk();
// The store on its tabs with an item to show (-1 none).
void openHeroStore(int firstTab, int secondTab, int item);
// The boxes of a refused press, owned by the window pressed: 10222 to the card in the store,
// 10221 to the material in the store, 217 to the recharge page. Each Yes acts only while the
// card is still unplayable or the hero's step still unpaid.
void boxNotUsable(engine::Node* owner, const config::hero::HeroSelectConfig* row);
void boxShortSingle(engine::Node* owner, int heroId, int itemId);
void boxShortGoOn(engine::Node* owner, int heroId);
// The checks of a press before its request, in order: the next step ("config error"), the
// card (box 10222), the material and its item ("config error"), the count (box 10221, or 217
// for a go-on attempt, which counts booty). True when the attempt may be sent.
bool pressAllowed(engine::Node* owner, const HeroUpgradeInfo* hero, bool goOn);
// The toast of a text id.
void toast(int textId);

}  // namespace herowindow
