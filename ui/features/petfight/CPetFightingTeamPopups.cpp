/*
 * Runs the two popups over the pet team screen. CPetFightingPowerInfo shows the parts of a team's
 * power and their total, choosing the team afresh at each draw. CPetFightingConfirmWnd shows the
 * price of the next position and, on Yes, works out the price row and the shortages again before
 * it asks its parent for the unlock. Both draw through a redraw door opened in initLayer, once the
 * layout is loaded.
 */
#include "ui/features/petfight/CPetFightingTeamPopups.h"

#include <utility>

#include "config/TableConfigs.h"
#include "config/petfight/PetFightRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

}  // namespace

// --- the power breakdown

CPetFightingPowerInfo* CPetFightingPowerInfo::create() {
    return engine::createObject<CPetFightingPowerInfo>();
}

bool CPetFightingPowerInfo::initLayer(int shown, int teamInUse) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // Both values are set before the door opens, because drawParts reads them through shownTeam.
    team = shown;
    inUseAtOpening = teamInUse;
    nodes::bindTouchAt(rootNode, "Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    m_redraw.open();
    return true;
}

// Opened on team 2 while team 0 is in use, it shows 2. Once the model's team in use becomes 1 and
// team 1 exists, it shows 1; if the use goes back to 0, it shows 2 again.
int CPetFightingPowerInfo::shownTeam() const {
    const CPetFightingModel& m = *CPetFightingModel::Instance();
    return m.UseTeamIdx != inUseAtOpening && m.team(m.UseTeamIdx) != nullptr ? m.UseTeamIdx : team;
}

void CPetFightingPowerInfo::drawParts() {
    const OneArrayInfo* t = CPetFightingModel::Instance()->team(shownTeam());
    // Each part is cut towards zero; the total is the sum of the cut parts, the skin part aside.
    const int hero = t != nullptr ? korvo_util::saturatingToInt(t->heroHp) : 0;
    const int pet = t != nullptr ? korvo_util::saturatingToInt(t->petHp) : 0;
    const int god = t != nullptr ? korvo_util::saturatingToInt(t->mushroomGodHp) : 0;
    nodes::setTextAt(rootNode, "Root/Power_4/Num_4", std::to_string(god));
    nodes::setTextAt(rootNode, "Root/Power_3/Num_3", std::to_string(hero));
    nodes::setTextAt(rootNode, "Root/Power_2/Num_2", std::to_string(pet));
    // The first operand is widened so that the sum of three ints cannot overflow. Parts of 10.9,
    // 20.9 and 5.9 show as 10, 20 and 5 with a total of 35, not the 37 that cutting the sum would
    // give.
    nodes::setTextAt(rootNode, "Root/Power_1/Num_1", std::to_string(static_cast<int64_t>(hero) + pet + god));
}

void CPetFightingPowerInfo::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// --- the position unlock confirmation

CPetFightingConfirmWnd* CPetFightingConfirmWnd::create() {
    return engine::createObject<CPetFightingConfirmWnd>();
}

CPetFightingConfirmWnd::Enough CPetFightingConfirmWnd::enoughFor(int rowId) {
    // Both flags start true, so a missing row or cost counts as enough; onClickSure checks for the
    // row itself first. Owning exactly the price is enough.
    Enough enough;
    const auto* row = zeph::xconf::TableConfigs::get<config::petfight::PetFightPositionUnlock>(rowId);
    if (row == nullptr) return enough;
    const auto& costs = row->Costs;
    if (!costs.empty() && costs[0] != nullptr) enough.coins = ItemManager::s_pItemManager.getCoinNum() >= costs[0]->Count;
    if (costs.size() > 1 && costs[1] != nullptr)
        enough.item = ItemManager::s_pItemManager.getItemNum(kUnlockItem) >= costs[1]->Count;
    return enough;
}

int CPetFightingConfirmWnd::nextRowId() {
    // With 3 positions open this gives 3 * 10000 + 10337 = 40337.
    return CPetFightingModel::Instance()->getPetUnlockSiteCount() * 10000 + kRowBase;
}

bool CPetFightingConfirmWnd::initLayer() {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_No", [this](engine::Ref* s, Phase t) { onClickCancel(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, Phase t) { onClickSure(s, t); });
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingConfirmWnd::drawUnlock() {
    const int count = CPetFightingModel::Instance()->getPetUnlockSiteCount();
    // These texts stay empty when the row or a cost is missing, so the window still draws.
    std::string coinName, coinAmount, itemName, itemAmount;
    if (const auto* row = zeph::xconf::TableConfigs::get<config::petfight::PetFightPositionUnlock>(nextRowId())) {
        const auto& costs = row->Costs;
        if (!costs.empty() && costs[0] != nullptr) {
            coinName = costs[0]->Item != nullptr ? costs[0]->Item->Name : std::string();
            coinAmount = std::to_string(costs[0]->Count);
        }
        if (costs.size() > 1 && costs[1] != nullptr) {
            itemName = costs[1]->Item != nullptr ? costs[1]->Item->Name : std::string();
            itemAmount = std::to_string(costs[1]->Count);
        }
    }
    // Coin/Num shows the owned amount of the unlock item, not the coins.
    nodes::setTextAt(rootNode, "Root/Wnd/Coin/Num",
                     std::to_string(ItemManager::s_pItemManager.getItemNum(kUnlockItem)));
    // The values have to stay in the order kTextUnlock expects: coin name and amount, item name
    // and amount, then the count of open positions.
    nodes::setTextAt(rootNode, "Root/Wnd/Tips",
                     TextFormatUtil::getSingleton()->formatTextList(
                         nodes::text(kTextUnlock), {coinName, coinAmount, itemName, itemAmount, std::to_string(count)}));
}

void CPetFightingConfirmWnd::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

void CPetFightingConfirmWnd::onClickCancel(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// Short coins leave the window open for another press; the other outcomes remove it. The checks
// run in the order row, coins, item, then the request, and the first that fails ends the press.
void CPetFightingConfirmWnd::onClickSure(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // The row and the shortages are the stores' at the press, whatever they held at the
    // opening; coins are reported first.
    const int unlockRowId = nextRowId();
    if (zeph::xconf::TableConfigs::get<config::petfight::PetFightPositionUnlock>(unlockRowId) == nullptr) {
        engine::log("CPetFightingConfirmWnd: no price row %d for the next position; nothing sent", unlockRowId);
        removeFromParentAndCleanup(true);
        return;
    }
    const Enough enough = enoughFor(unlockRowId);
    if (!enough.coins) {
        MessageTip::CreateTips(nodes::text(kTextCoinsShort));
        return;
    }
    if (!enough.item) {
        // The box outlives this window, which goes at once: the window that opened it owns it.
        // Its Yes only opens the store on the item, while the item is still short.
        const int row = unlockRowId;
        // An empty answer means the item is still short; a text gives the reason the box no longer
        // applies. The lambda takes the row by value and calls a static method, so it needs
        // nothing of this window.
        const BoxRecheck stillShort([row]() -> std::string {
            return enoughFor(row).item ? "the item came meanwhile: nothing is short" : "";
        });
        // The box is set up before the window is removed, as getParent() would no longer give the
        // opener afterwards.
        PopBoxesManager::Instance()->showConfirmBox(
            BoxSubject::opening(getParent(), ui::neighbours::windows::kStore, stillShort),
            nodes::text(kTextItemShort).c_str(),
            [] {
                ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(
                    1, 6, kUnlockItem, true);
            },
            nullptr);
        removeFromParentAndCleanup(true);
        return;
    }
    // A parent that is not an Owner is handled like a refusal: logged and shown as a tip. The
    // parent has to be read before the removal below.
    auto* owner = dynamic_cast<Owner*>(getParent());
    if (owner == nullptr || !owner->askUnlock(unlockRowId)) {
        engine::log("CPetFightingConfirmWnd: the unlock of row %d was not sent", unlockRowId);
        MessageTip::CreateTips(nodes::text(kTextRefused));
    }
    removeFromParentAndCleanup(true);
}
