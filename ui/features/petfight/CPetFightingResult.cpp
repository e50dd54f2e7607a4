/*
 * Drives both end-of-battle windows from their own copy of the battle result, taken in initLayer
 * before anything is drawn from it. In the win window the reward table pulls its rows from that
 * copy through the data source callbacks, and closing announces the same rewards. In the fail
 * window fillCells picks a stage row by battle kind and leaves an item id in each go button's tag,
 * which onClickJumpButton reads back to choose where to lead. Both set their closed flag and then
 * end in closeWindow, after which the window may no longer exist.
 */
#include "ui/features/petfight/CPetFightingResult.h"

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

// The CardClass for which a go button opens the enhance panel; classes 2 and 3 lead to a hero
// instead.
constexpr int kPetClass = 105;

void playOpening(engine::Node* root, const char* layout) {
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        // The timeline has to run as an action on the root before play can move the nodes. Without
        // a timeline the window just shows as laid out.
        root->runAction(t);
        t->play("animation0", false);
    }
}

// The close steps both windows share. The playback's answer to the event removes its view
// and this window with it, so the window is kept alive until the steps are done and removes
// itself only when it is still in the tree.
void closeWindow(engine::Node* window, int value) {
    window->retain();
    // Without an event system only the event is skipped; the mushroom-god steps and the removal
    // still run.
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
        IntArgs args;
        args.value = value;
        e->PetFightingResultClosed.FireEvent(args, true);
    }
    MushRoomGodItemDataManager* mush = MushRoomGodItemDataManager::Instance();
    // The hold is lifted before the ask, so showMushGodComb runs with it already off.
    mush->holdCombShow = false;
    mush->showMushGodComb();
    if (window->getParent() != nullptr) window->removeFromParentAndCleanup(true);
    // This may free the window, so callers make closeWindow their last step and touch no member
    // afterwards.
    window->release();
}

}  // namespace

// --- the win window

CPetFightingResult* CPetFightingResult::create() { return engine::createObject<CPetFightingResult>(); }

bool CPetFightingResult::initLayer(int rounds, const PetFightingBattleResult& r) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // Copied before the table is built, because the row count and the cells are read from
    // result.rewards.
    result = r;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::showAt(rootNode, "Root/Wnd/Title/Win_1", false);
    // Win_2 carries the title for either outcome, so only its text depends on the flag.
    nodes::setTextAt(rootNode, "Root/Wnd/Title/Win_2", nodes::text(result.bWin ? kTextWin : kTextNoWin));
    nodes::setTextAt(rootNode, "Root/Wnd/Round",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextRounds), rounds));
    // Figures from the server: a value out of range shows the limit, not undefined behaviour.
    nodes::setTextAt(rootNode, "Root/Wnd/Num_1", std::to_string(korvo_util::saturatingToInt(result.fMaxHurt)));
    nodes::setTextAt(rootNode, "Root/Wnd/Num_2", std::to_string(korvo_util::saturatingToInt(result.fOverHurt)));
    nodes::showAt(rootNode, "Root/Wnd/Rank", false);
    cellTemplate = nodes::child(rootNode, "Root/Wnd/Cell");
    if (cellTemplate != nullptr) {
        cellTemplate->setVisible(false);
        // cellSizeForTable hands out rowSize, so the size is taken from the hidden template before
        // the table loads.
        rowSize = cellTemplate->getContentSize();
    }
    table = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Wnd/List"), this, this);
    if (table != nullptr) {
        table->setTag(0);
        table->setDirection(engine::ui::TableView::Direction::Horizontal);
        table->reloadData();
    }
    playOpening(rootNode, kLayout);
    // The back key poses as a finished touch, since the handler ignores every other phase.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(this, Phase::Ended); });
    return true;
}

int CPetFightingResult::closeValue() const {
    // The kind is tested before the flag: a won map stage gives 1 and a lost one 0, but a won
    // mushroom-god stage still gives -2.
    if (result.battleKind != kPetBattleMapStage) return -2;
    return result.bWin ? 1 : 0;
}

engine::ui::TableViewCell* CPetFightingResult::tableCellAtIndex(engine::ui::TableView* t, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(t, cellTemplate, "Cell");
    // With three rewards, indexes 0 to 2 are filled, while -1 or 3 returns a hidden cell rather
    // than none. Visibility is set either way, so a cell hidden once shows again when it gets a
    // reward.
    const bool has = idx >= 0 && idx < static_cast<long>(result.rewards.size());
    cell->setVisible(has);
    if (!has) return cell;
    const PetFightingBattleResult::RewardInfo& reward = result.rewards[static_cast<size_t>(idx)];
    storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(cell, "Cell/Item"), reward.itemId,
                               reward.count, true, false, false);
    nodes::setTextAt(cell, "Cell/Num", std::to_string(reward.count));
    return cell;
}

void CPetFightingResult::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || closed) return;
    // Set before the notice and the event go out, so a second press, or a listener that leads back
    // here, cannot announce the rewards twice.
    closed = true;
    if (!result.rewards.empty()) {
        pto::backpack::SOptItemNotice notice;
        // Each reward gets its own entry; two with the same item id are not merged.
        for (const auto& reward : result.rewards) {
            auto* item = notice.add_itemlist();
            item->set_itemid(static_cast<uint32_t>(reward.itemId));
            item->set_itemnums(static_cast<uint32_t>(reward.count));
        }
        // Sent before closeWindow, because the result goes away with the window.
        ItemManager::s_pItemManager.clientShowItem(notice);
    }
    closeWindow(this, closeValue());
}

// --- the fail window

CPetFightingResultFailed* CPetFightingResultFailed::create() {
    return engine::createObject<CPetFightingResultFailed>();
}

bool CPetFightingResultFailed::initLayer(int, const PetFightingBattleResult& r, const PetFightingCheckpoint& c) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // fillCells reads both the result and the checkpoint, so they are stored first.
    result = r;
    checkpoint = c;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    fillCells();
    playOpening(rootNode, kLayout);
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(this, Phase::Ended); });
    return true;
}

void CPetFightingResultFailed::fillCells() {
    auto cell = [this](int n) { return nodes::child(rootNode, "Root/Wnd/Cell_" + std::to_string(n)); };
    // This kind has no stage to recommend items from, so the cells and their tag are hidden.
    if (result.battleKind == kPetBattleMushGodPvp) {
        for (int n = 1; n <= kCells; ++n) nodes::show(cell(n), false);
        nodes::showAt(rootNode, "Root/Wnd/_Back/_Tag", false);
        return;
    }
    CPetFightingModel& model = *CPetFightingModel::Instance();
    const config::petfight::AbstractPveStageConfig* stage = nullptr;
    // The two stage kinds keep their rows in different tables, each with its own id lookup from
    // the checkpoint; the shared base type lets the rest treat them alike.
    if (result.battleKind == kPetBattleMapStage)
        stage = zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(model.getHurdlesConfigId(checkpoint));
    else if (result.battleKind == kPetBattleMushGodStage)
        stage = zeph::xconf::TableConfigs::get<config::petfight::MushroomGodPveStageConfig>(
            model.getMushGodHurdlesConfigId(checkpoint));
    // Reached for any other battle kind as well as for a missing row.
    if (stage == nullptr) {
        engine::log("%s: no stage row for kind %d; the cells stay as laid out", kClassName, result.battleKind);
        return;
    }
    const auto& items = stage->PrizeItems;
    for (int n = 1; n <= kCells; ++n) {
        engine::Node* c = cell(n);
        if (c == nullptr) continue;
        // Cells count from 1 and items from 0: with two items, Cell_1 and Cell_2 take items[0] and
        // items[1], and Cell_3 and Cell_4 are hidden.
        if (n > static_cast<int>(items.size())) {
            c->setVisible(false);
            continue;
        }
        const config::item::BaseItemConfig* item = items[static_cast<size_t>(n - 1)];
        if (item == nullptr) continue;
        storeview::setItemNodeView(ItemManager::s_pItemManager, c->getChildByName("Item"), item->Id, -1, true, false,
                                   false);
        nodes::setText(c->getChildByName("Name"), item->Name);
        nodes::setText(c->getChildByName("Tips"), item->Description);
        if (engine::Node* go = c->getChildByName("Button_1")) {
            // The tag is how the shared handler learns which item was pressed; it must stay the
            // item's id.
            go->setTag(item->Id);
            nodes::bindTouch(go, [this](engine::Ref* s, Phase t) { onClickJumpButton(s, t); });
        }
    }
}

int CPetFightingResultFailed::heroRowOf(int enhanceId) {
    int found = 0;
    // The scan has no early exit, so when two rows match, the one the table yields later wins.
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        // The cast holds because the table was asked for by this same type.
        const auto* r = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (r != nullptr && r->Enabled && r->Entity != nullptr && r->Enhance != nullptr && r->Enhance->Id == enhanceId)
            found = id;
    }
    return found;
}

void CPetFightingResultFailed::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}

void CPetFightingResultFailed::onClickJumpButton(engine::Ref* sender, Phase type) {
    // close has its own check, but without this one a press after closing would still jump.
    if (type != Phase::Ended || closed) return;
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(nodes::tagOf(sender));
    const config::skill::EnhanceConfig* enhance = item != nullptr ? item->Enhance : nullptr;
    if (enhance != nullptr) {
        if (enhance->CardClass == 2 || enhance->CardClass == 3) {
            ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(
                kHeroJump, std::to_string(heroRowOf(enhance->Id)), nullptr);
        } else if (enhance->CardClass == kPetClass) {
            EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 2, 0, enhance->Id);
        }
    }
    // Runs whether or not a jump was made, so an item without an enhance, or of another class,
    // just closes the window.
    close();
}

void CPetFightingResultFailed::close() {
    if (closed) return;
    // Set first, since the event fired by closeWindow can lead back here.
    closed = true;
    // A lost battle closes with the win flag, 0.
    closeWindow(this, result.bWin ? 1 : 0);
}
