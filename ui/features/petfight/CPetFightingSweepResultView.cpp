/*
 * Shows the rewards of the last sweep as a list of passes and lets the player sweep again or
 * continue. Each draw goes through drawView, which compares the store's reply number with the one
 * the rows were built from: a new reply runs synItems, _refreshUI and the _playAction chain, while
 * drawTag runs at every draw because the bag can change without a new reply. The buttons raise
 * events or open the egg result window, and that window's own continue comes back as an event that
 * closes this view.
 */
#include "ui/features/petfight/CPetFightingSweepResultView.h"

#include <algorithm>
#include <string>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Asks by event only and changes nothing in the view. The rows change once the store holds a reply
// with another number and drawView runs.
void fireSweepRequest(int passes) {
    IntArgs a;
    a.value = passes;
    ui::common::fireUi(&LogicEventSystem::SweepRequest, a);
}

}  // namespace

CPetFightingSweepResultView* CPetFightingSweepResultView::create() {
    return engine::createObject<CPetFightingSweepResultView>();
}

// Subscribed from construction, so the egg window can close this view without holding a pointer to
// it.
CPetFightingSweepResultView::CPetFightingSweepResultView() {
    m_notices.onEvent(&LogicEventSystem::PetEggContinue, [this](const LogicEventArgs&) { onClickCloseSweepView(); });
}

// Balances the retain in initLayer. The pointer is still null when the layout or the timeline
// failed to load.
CPetFightingSweepResultView::~CPetFightingSweepResultView() {
    if (cellTimeline != nullptr) cellTimeline->release();
}

void CPetFightingSweepResultView::onClickCloseSweepView() {
    // Fired from the egg result window's own button: this view, and that window with it, stay
    // alive until the frame ends.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

// The ids, the list with its row model and the cell timeline are all set before the redraw door
// opens, since drawView reads every one of them. Only a missing layout makes it fail; a missing
// list, cell or timeline is tolerated by the null checks further down.
bool CPetFightingSweepResultView::initLayer(int configId, int target, int wanted, uint32_t sweepSerial) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    stageConfigId = configId;
    targetItemId = target;
    targetItemNum = wanted;
    openedSerial = sweepSerial;

    list = nodes::childAs<engine::ui::ListView>(rootNode, "Root/Wnd/List");
    cellTemplate = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Wnd/Cell");
    if (list != nullptr && cellTemplate != nullptr) list->setItemModel(cellTemplate);
    nodes::show(cellTemplate, false);

    nodes::bindTouchAt(rootNode, "Root/Btn/Btn/Btn_1", [this](engine::Ref* s, Phase t) { onClickContinueButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn/Btn/Btn_2", [this](engine::Ref* s, Phase t) { onClickSweepButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn/Btn/Btn_3", [this](engine::Ref* s, Phase t) { onClickSweepButton5(s, t); });

    cellTimeline = engine::LayoutLoader::createTimeline(kCellLayout);
    if (cellTimeline != nullptr) cellTimeline->retain();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(t);
        t->play("Birth", false);
    }
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { onClickContinueButton(nullptr, Phase::Ended); });
    return true;
}

// The result points into the store's reply, so use it at once and don't keep it. Example: after
// the converted items of reply 4 were shown, this gives null until drawView has built the rows of
// reply 5.
const pto::backpack::SOptItemNotice* CPetFightingSweepResultView::getNotice() const {
    const pto::logic::SPetFightPveSweep* sweep = CPetFightingModel::Instance()->lastSweep();
    if (sweep == nullptr || eggShownSerial == rowsSerial) return nullptr;
    return &sweep->notice();
}

void CPetFightingSweepResultView::drawView() {
    const CPetFightingModel& store = *CPetFightingModel::Instance();
    // rowsBuilt forces the first build even when the store's number equals the initial 0. Without
    // a reply, the default message gives an empty list.
    if (!rowsBuilt || store.sweepSerial() != rowsSerial) {
        rowsBuilt = true;
        rowsSerial = store.sweepSerial();
        const pto::logic::SPetFightPveSweep* sweep = store.lastSweep();
        synItems(sweep != nullptr ? *sweep : pto::logic::SPetFightPveSweep::default_instance());
        _refreshUI();
    }
    drawTag();
}

// The comparison answers true both ways for two target entries, which std::sort does not allow, so
// don't swap the sort function without changing the comparison.
void CPetFightingSweepResultView::sortPass(std::vector<StItem2>& pass) {
    // One-sided on purpose: every target entry counts as before anything, so each jumps to the front.
    korvo_util::sort(pass.begin(), pass.end(),
                     [](const StItem2& left, const StItem2&) { return left.itemId == left.targetItemId; });
}

// Starts from zero each time, so targetGained covers this reply alone, summed over all its passes.
// With target 7 and passes {5 x1, 7 x2} and {7 x3}, it ends at 5 and the first pass is listed as
// 7, 5. Each entry carries the target id because the comparison in sortPass captures nothing.
void CPetFightingSweepResultView::synItems(const pto::logic::SPetFightPveSweep& sweep) {
    passes.clear();
    targetGained = 0;
    for (const auto& group : sweep.prize()) {
        std::vector<StItem2> pass;
        pass.reserve(static_cast<size_t>(group.prize_size()));
        for (const auto& entry : group.prize()) {
            StItem2 item{static_cast<int32_t>(entry.itemid()), targetItemId, entry.itemnum()};
            if (item.itemId == targetItemId) targetGained += item.count;
            pass.push_back(item);
        }
        sortPass(pass);
        passes.push_back(std::move(pass));
    }
}

// All rows are created hidden and filled first; _playAction then reveals them one by one from
// index 0.
void CPetFightingSweepResultView::_refreshUI() {
    if (list != nullptr) {
        list->removeAllItems();
        for (size_t i = 0; i < passes.size(); ++i) {
            list->pushBackDefaultItem();
            engine::ui::Widget* row = list->getItem(list->getItems().size() - 1);
            if (row == nullptr) continue;
            row->setVisible(false);
            _setCell1(row->getChildByName("Cell_1"), static_cast<int>(i), passes[i]);
        }
        nextRow = 0;
        _playAction();
    }
}

// With 10 wanted and 7 in the bag, 3 remain and the tag shows. At exactly 10 it shows only if this
// reply brought some of the target or is the one the view opened with. With no target, the wanted
// count of -1 puts the remainder below zero, which hides the tag.
void CPetFightingSweepResultView::drawTag() {
    engine::Node* tag = nodes::child(rootNode, "Root/Btn/Tag");
    if (tag == nullptr) return;
    // What the target still lacks, by the bag now. Reached, it is told by the reply that reached
    // it (or the first one shown), not again by later ones.
    const int64_t remaining = int64_t{targetItemNum} - ItemManager::s_pItemManager.getItemNum(targetItemId);
    const bool told = remaining > 0 || targetGained > 0 || rowsSerial == openedSerial;
    if (remaining < 0 || !told) {
        tag->setVisible(false);
        return;
    }
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(targetItemId);
    tag->setVisible(true);
    nodes::setText(tag, TextFormatUtil::getSingleton()->formatText(
                            nodes::text(kTextTarget), static_cast<int>(passes.size()),
                            item != nullptr ? item->Name : std::string(), targetGained, remaining));
}

// Slots count from 1 and items from 0. Three items fill slots 1 to 3 and hide slot 4; items past
// the fourth are not drawn, so sortPass must have run first to keep the target among those shown.
void CPetFightingSweepResultView::_setCell1(engine::Node* node, int index, const std::vector<StItem2>& items) {
    if (node == nullptr) return;
    nodes::setTextAt(node, "Cell/Count",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextPass), index + 1));
    for (int k = 1; k <= kItemsPerPass; ++k) {
        engine::Node* slot = nodes::child(node, "Cell/Cell_" + std::to_string(k));
        if (slot == nullptr) continue;
        const bool shown = static_cast<int>(items.size()) >= k;
        slot->setVisible(shown);
        if (!shown) continue;
        const StItem2& item = items[static_cast<size_t>(k - 1)];
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot->getChildByName("Item"), item.itemId, item.count,
                                   true, false, false);
    }
}

// Reveals one row and lets the end of its animation call this again for the next. With three
// passes nextRow goes 0, 1, 2, 3 and the bounds check ends the chain; at its initial -1 nothing
// plays.
void CPetFightingSweepResultView::_playAction() {
    if (list == nullptr || nextRow < 0 || nextRow >= static_cast<int>(passes.size()) ||
        nextRow >= static_cast<int>(list->getItems().size()))
        return;
    engine::ui::Widget* row = list->getItem(static_cast<size_t>(nextRow));
    // Advanced before anything plays, so that the next call, direct or from the last frame, takes
    // the following row.
    ++nextRow;
    if (row == nullptr) return;
    row->setVisible(true);
    engine::Node* cell = row->getChildByName("Cell_1");
    // With nothing to animate, the row simply appears and the chain moves on at once.
    if (cell == nullptr || cellTimeline == nullptr) {
        _playAction();
        return;
    }
    engine::Timeline* t = cellTimeline->clone();
    cell->runAction(t);
    t->setLastFrameCallFunc([this] { _playAction(); });
    t->gotoFrameAndPause(0);
    t->play("in", false);
}

// Also the back key's path, which passes a null sender. If the reply has converted items, the
// first press opens the egg window and marks the reply as shown, even if that window could not be
// made, so a second press closes.
void CPetFightingSweepResultView::onClickContinueButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const pto::backpack::SOptItemNotice* notice = getNotice();
    if (notice != nullptr && notice->convitemlist_size() > 0) {
        showPetEggResult();
        // Its converted items were shown: the next continue closes.
        eggShownSerial = rowsSerial;
        return;
    }
    removeFromParentAndCleanup(true);
}

// Any earlier egg window is removed first, so that at most one child bears this name.
void CPetFightingSweepResultView::showPetEggResult() {
    removeChildByName(kEggResultName, true);
    engine::Node* result = ui::neighbours::WindowMakers::open(kEggResultName, this, rowsSerial);
    if (result == nullptr) return;
    addChild(result, 0, kEggResultName);
}

void CPetFightingSweepResultView::onClickSweepButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) fireSweepRequest(1);
}

void CPetFightingSweepResultView::onClickSweepButton5(engine::Ref*, Phase type) {
    if (type == Phase::Ended) fireSweepRequest(5);
}

// Walks the conversion tree depth first and stops at the first hit. An id without a config row
// does not count, and an entry with neither direct nor nested items gives false.
bool CPetFightingSweepResultView::hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& entry) {
    const bool direct = std::any_of(entry.desitemlist().begin(), entry.desitemlist().end(), [](const auto& d) {
        const auto* row =
            zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(static_cast<int>(d.itemid()));
        return row != nullptr && row->Classification[0] != kPieceItemType;
    });
    return direct || std::any_of(entry.convitem().begin(), entry.convitem().end(),
                                 [](const auto& nested) { return hasConvItem(nested); });
}
