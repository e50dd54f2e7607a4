/*
 * Fills a table with one row per stage that the pet model reports as open, and turns a tap on a
 * row's button into a stage page. Stage ids go from the model through synItems into a sorted list;
 * setCell joins each id to its config record and reads limits and counts from the model at drawing
 * time. The row's index, kept as the button's tag, leads a tap back to that list. Full redraws
 * rebuild the list before reloading the table, while a closed result only updates the rows in
 * place.
 */
#include "ui/features/petfight/CPetFightingActiveStage.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "util/KorvoSort.h"

using Phase = engine::ui::TouchEventType;
using config::petfight::PetFightPveActiveStage;

namespace {

CPetFightingModel& stagesModel() { return *CPetFightingModel::Instance(); }

// The challenges left: the limit less those used, worked out wide and never below 0.
int challengesLeft(int limit, int64_t used) {
    // Both operands are 64-bit before the subtraction, so a large used count can't overflow int.
    // Limit 3 with 1 used gives 2; limit 3 with 5 used gives 0, not -2.
    return static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(limit) - used));
}

}  // namespace

CPetFightingActiveStage* CPetFightingActiveStage::create() {
    return engine::createObject<CPetFightingActiveStage>();
}

// The handlers are registered before initLayer has loaded anything, so what they call has to cope
// with a null rootNode and tableView.
CPetFightingActiveStage::CPetFightingActiveStage() {
    // What the other pet windows tell it.
    m_notices.onEvent(&LogicEventSystem::PetFightingResultClosed,
                      [this](const LogicEventArgs&) { onPetFightingResultClosed(); });
    m_notices.onEvent(&LogicEventSystem::SelectPlayerClosed,
                      [this](const LogicEventArgs&) { onPetFightingSelectPlayerClosed(); });
}

// Returns false, with nothing bound, when the layout doesn't load. The buff id is only stored
// here, to be handed to the stage page on a challenge.
bool CPetFightingActiveStage::initLayer(int buff) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    buffItemId = buff;
    synItems();
    nodes::bindTouchAt(rootNode, "Root/Btn_Close", this, &CPetFightingActiveStage::onClickCloseButton);
    nodes::bindTouchAt(rootNode, "Root/Head/Btn_Rule", this, &CPetFightingActiveStage::onClickRulerButton);
    engine::Node* row = nodes::child(rootNode, "Root/Active/Cell");
    nodes::show(row, false);
    // The layout's own row stays hidden and serves as the template; its size becomes the size of
    // every table cell.
    if (row != nullptr) cellSize = row->getContentSize();
    if ((tableView = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Active/List"), this, this))) {
        tableView->setTag(1);
        tableView->setTouchEnabled(true);
    }
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingActiveStage::drawStages() {
    if (rootNode == nullptr) return;
    synItems();
    freshTableView(true);
}

// Replaces the stage list but only adds to the records, which are pointers into the config table
// and not owned here. Row indices refer to the list as last built, so a table reload must follow
// any later call.
void CPetFightingActiveStage::synItems() {
    const std::set<int32_t> open = stagesModel().getMushGodOpenStages();
    stages.assign(open.begin(), open.end());
    korvo_util::sort(stages.begin(), stages.end(), [](int a, int b) { return a < b; });
    // The record of the smaller id wins a stage key; records are never dropped.
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(PetFightPveActiveStage::runtime_typeid())) {
        // The cast relies on the table having been requested by this same record type.
        const auto* r = static_cast<const PetFightPveActiveStage*>(conf);
        if (r != nullptr) records.emplace(r->StageId, r);
    }
}

engine::ui::TableViewCell* CPetFightingActiveStage::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell =
        ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Active/Cell"), "Cell");
    engine::Node* row = cell->getChildByName("Cell");
    const bool shown = idx >= 0 && idx < static_cast<long>(stages.size());
    // The copy comes from the hidden template, so a valid row has to be shown explicitly; an index
    // outside the list gets a hidden one.
    nodes::show(row, shown);
    if (shown) {
        setCell(row, static_cast<int>(idx));
        if (engine::Node* button = nodes::child(row, "Btn")) {
            button->setTag(static_cast<int>(idx));
            nodes::bindTouch(button, this, &CPetFightingActiveStage::onClickChallengeButton);
        }
    }
    return cell;
}

void CPetFightingActiveStage::setCell(engine::Node* node, int index) {
    if (node == nullptr || index < 0 || index >= static_cast<int>(stages.size())) return;
    const int stage = stages[static_cast<size_t>(index)];
    auto it = records.find(stage);
    // Without a config record the row keeps whatever it already displays.
    if (it == records.end() || it->second == nullptr) return;
    const PetFightPveActiveStage* r = it->second;
    nodes::setTextAt(node, "Tag_1", r->Tag1);
    nodes::setTextAt(node, "Tag_2", r->Tag2);
    nodes::loadFrame(nodes::child(node, "Img"), r->Picture);
    nodes::loadFrame(nodes::child(node, "Di"), r->Background);

    engine::Node* count = nodes::child(node, "Count_1/Count");
    engine::Node* label = nodes::child(node, "Count_1/Tag");
    if (count == nullptr || label == nullptr) return;
    CPetFightingModel& m = stagesModel();
    const int limit = m.getMushGodOpenStageMaxTimes(stage);
    // A limit of -1 means unlimited, and both the count and its label are hidden.
    const bool limited = limit != -1;
    count->setVisible(limited);
    label->setVisible(limited);
    if (!limited) return;
    const MushGodStageInfo data = m.getMushGodStageData(stage);
    int64_t used = 0;
    // Stage data with an id of at least 1 supplies its own daily count. Otherwise the first row,
    // which holds the smallest stage id, uses the model's PvP count, and other rows count 0 used.
    // Limit 5 with 2 used reads "3/5".
    if (data.stageId >= 1)
        used = data.dailyNum;
    else if (index == 0)
        used = m.DailyMushroomGodPvpNum;
    nodes::setText(count, std::to_string(challengesLeft(limit, used)) + "/" + std::to_string(limit));
}

void CPetFightingActiveStage::freshTableView(bool reload) {
    if (tableView == nullptr) return;
    if (reload) {
        tableView->reloadData();
        return;
    }
    // Only rows that currently have a cell are redrawn; the others get fresh numbers when
    // tableCellAtIndex builds them.
    for (long r = 0; r < static_cast<long>(stages.size()); ++r)
        if (tableView->cellAtIndex(r) != nullptr) tableView->updateCellAtIndex(r);
}

const ui::neighbours::WindowPlace kPagePlace = ui::neighbours::ownerPlace<CPetFightingActiveStage>(
    CPetFightingActiveStage::kPageName, CPetFightingActiveStage::kPageName, 0);

void CPetFightingActiveStage::onClickChallengeButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int index = nodes::tagOf(sender);
    if (index < 0 || index >= static_cast<int>(stages.size())) return;
    const int stage = stages[static_cast<size_t>(index)];
    CPetFightingModel& m = stagesModel();
    // The list may be older than the model's state, so the stage is checked again at the tap. A
    // closed one takes the same path as the page's closing notice: redraw, then tip.
    if (!m.checkOpenStageLegitimacy(stage)) {
        onPetFightingSelectPlayerClosed();
        return;
    }
    const MushGodStageInfo data = m.getMushGodStageData(stage);
    const int limit = m.getMushGodOpenStageMaxTimes(stage);
    // The comparison is strict: with a limit of 3, a daily count of 2 passes and 3 is refused.
    const bool allowed = data.stageId == -1 || limit == -1 || static_cast<int64_t>(data.dailyNum) < limit;
    if (!allowed) {
        MessageTip::CreateTips(nodes::text(kTextNoneLeft));
        return;
    }
    // Removing by name first keeps a second tap from stacking two pages. If the maker returns
    // null, nothing is added.
    removeChildByName(kPagePlace.name, true);
    if (engine::Node* page = ui::neighbours::WindowMakers::open(kPagePlace.className, this, stage, buffItemId))
        addChild(page, kPagePlace.z, kPagePlace.name);
}

void CPetFightingActiveStage::onClickRulerButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeChildByName("CommonRulerTipsView", true);
    // A window of its own over the stages: its Space and the back key close it.
    if (engine::Node* rules = ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(kRuleId))
        addChild(rules, 0, "CommonRulerTipsView");
}

void CPetFightingActiveStage::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

void CPetFightingActiveStage::onPetFightingSelectPlayerClosed() {
    if (rootNode == nullptr) return;
    m_redraw.redraw();
    MessageTip::CreateTips(nodes::text(kTextStageClosed));
}

// The set of open stages isn't read again here; setCell fetches the counts anew, so updating the
// existing rows is enough.
void CPetFightingActiveStage::onPetFightingResultClosed() { freshTableView(false); }
