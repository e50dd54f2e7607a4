/*
 * Works out what a hero's next upgrade step costs, whether the player can pay it, and what to show
 * when not. upgradeCostOf reads the step from the tables, canAfford compares it with the items
 * owned, and pressAllowed combines both with the usability check before a press may go on. The
 * boxes lead to the store or to recharging and carry a condition that works out the shortage anew.
 * Requests to the server go through sendHeroUpgrade and askGuideStep, which log and show a text
 * when sending fails.
 */
#include "ui/features/hero/HeroUpgradeCost.h"

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "events/LogicEventSystem.h"
#include "engine/base/Log.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"

namespace herowindow {

// Fills the result step by step and returns it as far as it got, so a caller can tell a missing
// row from a missing level or material. A null hero gives an empty cost.
UpgradeCost upgradeCostOf(const HeroUpgradeInfo* hero, bool clampToLast) {
    UpgradeCost c;
    if (hero == nullptr) return c;
    c.row = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(hero->heroId);
    if (c.row == nullptr || hero->totalLv < 0) return c;
    const auto& levels = c.row->UpgradeLevels;
    // The next step sits at index totalLv + 1. At totalLv 4 that is entry 5; if the list has only
    // five entries, clamping falls back to entry 4, and without clamping the result has no level.
    size_t n = static_cast<size_t>(hero->totalLv) + 1;
    if (clampToLast && n >= levels.size() && !levels.empty()) n = levels.size() - 1;
    if (n >= levels.size() || levels[n] == nullptr) return c;
    c.level = levels[n]->Level;
    if (c.level == nullptr || c.level->Material == nullptr) return c;
    c.hasMaterial = true;
    c.item = c.level->Material->Item;
    c.count = c.level->Material->Count;
    return c;
}

int bootyPriceOf(const config::item::BaseItemConfig* item) { return item != nullptr ? item->Prices[3] : 0; }

bool canAfford(const UpgradeCost& cost, bool withBooty) {
    if (cost.item == nullptr) return false;
    const ItemManager& items = ItemManager::s_pItemManager;
    long long owned = items.getItemNum(cost.item->Id);
    const int price = bootyPriceOf(cost.item);
    // A price of 0 (or a broken negative one) buys nothing.
    if (withBooty && price > 0) owned += items.getBootyNum() / price;
    return owned >= cost.count;
}

bool heroUsable(const config::hero::HeroSelectConfig* row) {
    // A hero without a row or a linked card has nothing to check and counts as usable.
    if (row == nullptr || row->Enhance == nullptr) return true;
    return HeroUpgradeHUD::isUsable(CEnhanceMgr::Instance()->FindEnhanceInfoByID(row->Enhance->Id));
}

// Returns 0 when the hero has no card or the card has no piece item.
int cardItemOf(const config::hero::HeroSelectConfig* row) {
    if (row == nullptr || row->Enhance == nullptr || row->Enhance->PieceItem == nullptr) return 0;
    return row->Enhance->PieceItem->Id;
}

const config::skill::EnhanceLevelConfig* upgradeLevelAt(const config::hero::HeroSelectConfig* row, long n) {
    // The negative check comes before the cast, because a negative number cast to size_t would
    // become a huge index.
    if (row == nullptr || n < 0 || static_cast<size_t>(n) >= row->UpgradeLevels.size()) return nullptr;
    const auto& v = row->UpgradeLevels[static_cast<size_t>(n)];
    return v != nullptr ? v->Level : nullptr;
}

// Appends hidden rows tagged from 0 and gives each up to two progress timers at zero percent. The
// caller is left to show the rows and holders it needs. Rows are added to those already in the
// list, since nothing is cleared here.
void fillAwakenList(engine::ui::ListView* list, engine::ui::Widget* model, int cells) {
    if (list == nullptr || model == nullptr) return;
    list->setItemModel(model);
    for (int k = 0; k < cells; ++k) {
        list->pushBackDefaultItem();
        engine::ui::Widget* item = list->getItems().back();
        item->setVisible(false);
        item->setTag(k);
        engine::Node* run = nodes::child(item, "Skill_Run");
        for (int n = 1; n <= 2; ++n) {
            engine::Node* holder = nodes::child(run, "Progress_" + std::to_string(n));
            if (holder == nullptr) continue;
            holder->setVisible(false);
            engine::Node* image = nodes::child(holder, "Image_3");
            // The layout's own image is hidden and serves only as the source of the scale for the
            // timer that takes its place.
            nodes::show(image, false);
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("_Hero/Hero_Awaken_6.png");
            if (sprite == nullptr) continue;
            engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
            timer->setType(static_cast<engine::ProgressTimer::Type>(0));
            timer->setPercentage(0.f);
            const engine::Size& s = holder->getContentSize();
            timer->setPosition(engine::Vec2(s.width / 2, s.height / 2));
            if (image != nullptr) {
                timer->setScaleX(image->getScaleX());
                timer->setScaleY(image->getScaleY());
            }
            // The names "EXPBar1" and "EXPBar2" are how a timer can be found again under its
            // holder.
            holder->addChild(timer, 0, "EXPBar" + std::to_string(n));
        }
    }
}

// True means only that the request went out; the result arrives later as an event, which
// upgradeAsk matches to its hero.
bool sendHeroUpgrade(int heroId, bool canBuyMaterial) {
    pto::logic::CHeroUpgrade m;
    m.set_heroid(static_cast<uint32_t>(heroId));
    m.set_canbuymaterial(canBuyMaterial);
    if (data::LogicLink::send(m)) return true;
    engine::log("hero upgrade: the request for hero %d was not sent", heroId);
    toast(HeroUpgradeHUD::kTextNotSent);
    return false;
}

ui::common::AskKind<Int2Args>& upgradeAsk() {
    static ui::common::AskKind<Int2Args> kind(
        "a hero's upgrade", &LogicEventSystem::HeroUpgradeUpdate, [](const Int2Args& a) -> std::optional<ui::common::Answers> {
            // The event's signature has only the base type, so the cast picks out the upgrade
            // answers, and other arguments give no match. The hero id then ties an answer to the
            // request made for that hero.
            const auto* answer = dynamic_cast<const HeroUpgradeAnswerArgs*>(&a);
            if (answer == nullptr) return std::nullopt;
            return ui::common::Answers::of(answer->heroId);
        });
    return kind;
}

namespace {
ui::common::AskKind<UserGuideEventArgs>& guideAsk() {
    // This event is not matched by its content: the function ignores the arguments and gives the
    // same result for each one.
    static ui::common::AskKind<UserGuideEventArgs> kind(
        "the hero upgrade tutorial's step", &LogicEventSystem::UserGuideUpdate,
        [](const UserGuideEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}
}  // namespace

bool askGuideStep(ui::common::Asker& asker, int step, std::function<void()> reached) {
    // The built-in refusal text is switched off because this function shows its own below when the
    // step is not sent.
    const bool sent = guideAsk().ask(
        asker, step, [step] { return CUserGuideMgr::sendStep(step, pto::common::CUpdateGuideStep_GuideType_HERO_UPGRADE); },
        [reached = std::move(reached)](const UserGuideEventArgs&) { reached(); }, {.sayRefused = false});
    if (sent) return true;
    engine::log("hero upgrade: the tutorial step %d was not sent", step);
    toast(HeroUpgradeHUD::kTextNotSent);
    return false;
}

void openHeroStore(int firstTab, int secondTab, int item) {
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(firstTab, secondTab, item,
                                                                                          true);
}

namespace {

// The hero's next step still cannot be paid (with booty for a go-on run).
offerbox::StillShort stepShort(int heroId, bool goOn) {
    // The condition keeps the hero's id instead of a pointer and looks the hero up on each call,
    // so it sees the current level and items. A hero no longer found gives a cost without an item,
    // which canAfford refuses, so it still counts as short.
    return [heroId, goOn] {
        const UpgradeCost cost = upgradeCostOf(HeroUpgradeDataManager::s_Instance.findHero(heroId), false);
        return !cost.complete() || !canAfford(cost, goOn);
    };
}

}  // namespace

void boxNotUsable(engine::Node* owner, const config::hero::HeroSelectConfig* row) {
    // The item id is taken now for the store button, while usability is checked again whenever the
    // box evaluates its condition.
    const int item = cardItemOf(row);
    offerbox::opening(owner, nodes::text(kTextNotUsable), ui::neighbours::windows::kStore, [item] { openHeroStore(1, 0, item); },
                      [row] { return !heroUsable(row); });
}

void boxShortSingle(engine::Node* owner, int heroId, int itemId) {
    // A single upgrade counts only the items owned, so its box leads to the store page for the
    // missing item. The go-on box counts booty as well and therefore leads to recharging.
    offerbox::opening(owner, nodes::text(kTextShortSingle), ui::neighbours::windows::kStore, [itemId] { openHeroStore(1, 6, itemId); },
                      stepShort(heroId, false));
}

void boxShortGoOn(engine::Node* owner, int heroId) {
    offerbox::recharge(owner, nodes::text(kTextShortGoOn), stepShort(heroId, true));
}

// Runs its checks in a fixed order and stops at the first that fails, after showing one message or
// box. An unusable hero is thus reported before an incomplete cost, and a shortage comes last.
bool pressAllowed(engine::Node* owner, const HeroUpgradeInfo* hero, bool goOn) {
    const UpgradeCost cost = upgradeCostOf(hero, false);
    // A level can only be found for an existing hero, so passing this check also means the hero
    // pointer can be used further down.
    if (cost.level == nullptr) {
        MessageTip::CreateTips(kConfigError);
        return false;
    }
    if (!heroUsable(cost.row)) {
        boxNotUsable(owner, cost.row);
        return false;
    }
    if (!cost.complete()) {
        MessageTip::CreateTips(kConfigError);
        return false;
    }
    if (canAfford(cost, goOn)) return true;
    if (goOn)
        boxShortGoOn(owner, hero->heroId);
    else
        boxShortSingle(owner, hero->heroId, cost.item->Id);
    return false;
}

void toast(int textId) { MessageTip::CreateTips(nodes::text(textId)); }

}  // namespace herowindow
