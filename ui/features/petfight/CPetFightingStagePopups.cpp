/*
 * Fills two small stage popups from config rows and the pet fight model. The locked-stage popup
 * stores what it was opened with and then opens its redraw door; initUI looks the stage row up by
 * id each time it runs. The activity popup instead reads its activity once, while opening, and
 * does not follow later changes. In both, a missing record leaves layout content in place or hides
 * the loot, and only a missing layout makes initLayer fail.
 */
#include "ui/features/petfight/CPetFightingStagePopups.h"

#include <ctime>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/features/petfight/PetFightStagePower.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

// The local date of a stamp in seconds; empty when the local time cannot hold it or its year
// has more than the four digits the date text has room for.
std::string localDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // tm_year counts from 1900, so 8099, the year 9999, is the last one accepted. The null test
    // comes first because parts holds no date after a failed conversion.
    if (localtime_r(&t, &parts) == nullptr || parts.tm_year > 9999 - 1900) return {};
    char out[32];
    // The text is ten characters, such as 2024.03.05, well within the buffer; strftime returns its
    // length without the terminator.
    const size_t n = std::strftime(out, sizeof out, "%Y.%m.%d", &parts);
    return std::string(out, n);
}

}  // namespace

// --- the locked stage

CPetFightingUnlock* CPetFightingUnlock::create() { return engine::createObject<CPetFightingUnlock>(); }

bool CPetFightingUnlock::initLayer(int stageIndex, int configId, bool hide) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // Stored before the redraw door opens, because initUI reads the config id and the loot flag.
    index = stageIndex;
    stageConfigId = configId;
    hideLoot = hide;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingUnlock::initUI() {
    // This returns before the rule lines are set, so they keep the layout's text too.
    if (hideLoot) {
        nodes::showAt(rootNode, "Root/Wnd/Loot", false);
        return;
    }
    const auto* r = zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(stageConfigId);
    if (r == nullptr) {
        // Without the stage there is no power to tell and no loot to show.
        engine::log("%s: stage record %d does not exist; the loot is hidden", kClassName, stageConfigId);
        nodes::showAt(rootNode, "Root/Wnd/Loot", false);
        return;
    }
    engine::Node* rules = nodes::child(rootNode, "Root/Wnd/Rule");
    nodes::setTextAt(rules, "Rule_1", nodes::text(kTextRule1));
    nodes::setTextAt(rules, "Rule_2",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextRule2),
                                                                petfight::shownEnemyPower(r->HpNeeded)));
    // The rule lines are already filled here; without a stay prize only the loot slots are left as
    // laid out.
    if (r->StayPrize == nullptr) return;
    const auto& items = r->StayPrize->ShownItems;
    for (int k = 1; k <= kLootSlots; ++k) {
        engine::Node* node = nodes::child(rootNode, "Root/Wnd/Loot/Item_" + std::to_string(k));
        if (node == nullptr) continue;
        // The size test guards the access that follows it. A null entry at index 1 hides Item_2,
        // and later items are not moved up to fill the gap.
        const bool has = k <= static_cast<int>(items.size()) && items[k - 1] != nullptr;
        node->setVisible(has);
        if (has)
            storeview::setItemNodeView(ItemManager::s_pItemManager, node, items[k - 1]->Id, -1, true, false,
                                       true);
    }
}

void CPetFightingUnlock::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// --- the stay-prize activity

CPetFightingActivePrize* CPetFightingActivePrize::create() {
    return engine::createObject<CPetFightingActivePrize>();
}

std::string CPetFightingActivePrize::dateRange(int64_t startMs, int64_t endMs) {
    // Times are in milliseconds, and 999 or less would divide down to second 0 or earlier, so it
    // counts as no time set; 1000 is the smallest accepted.
    if (startMs <= 999 || endMs <= 999) return {};
    const std::string from = localDate(startMs / 1000);
    const std::string to = localDate(endMs / 1000);
    // One end that cannot be written drops the whole range, so half a range is never shown.
    if (from.empty() || to.empty()) return {};
    return from + "-" + to;
}

bool CPetFightingActivePrize::initLayer(int number) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    const PetFightActivity a = CPetFightingModel::Instance()->getPetFightingActivePrize(number);
    engine::Node* main = nodes::child(rootNode, "Root/Wnd/Main");
    const std::string dates = dateRange(a.startTime, a.endTime);
    // An empty range has two causes: times that are not set pass silently, while set times that
    // localDate rejects are logged. The 999 limit below repeats the one in dateRange and must
    // change with it. Either way the layout's own text stays.
    if (!dates.empty())
        nodes::setTextAt(main, "Time", dates);
    else if (a.startTime > 999 && a.endTime > 999)
        engine::log("%s: activity %d has times the local calendar cannot hold", kClassName, number);
    // Only the activity's first item is shown; 0 stands for an empty list and is still passed to
    // the cell.
    const int item = a.itemIds.empty() ? 0 : static_cast<int>(a.itemIds.front());
    if (engine::Node* cell = nodes::child(main, "Item"))
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, item, -1, false, false, false);
    // Tip and name need the item's row; without one both keep the layout's text.
    if (const auto* record = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(item)) {
        nodes::setTextAt(main, "Tips",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kTextTips), record->Name));
        nodes::setTextAt(main, "Name", record->Name);
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingActivePrize::onClickCloseButton(engine::Ref*, Phase type) {
    // Removal can destroy the popup, so nothing follows it.
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}
