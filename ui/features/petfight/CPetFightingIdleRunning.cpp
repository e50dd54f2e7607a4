// The running half of the hub: the stage states, the per-frame update, the stage table, the
// battles and searches, and the event handlers. The states are complete; the rest keeps the
// hub standing (an empty cell, handlers that change nothing) until the running half lands.

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/clock/CTimeMgr.h"
#include "ui/features/petfight/CPetFightingIdle.h"

int CPetFightingIdle::getCellState(int index) {
    const PetFightingCheckpoint& p = progressStage;
    if (currentMap == p.map) return index > p.stage ? 1 : index == selectedStage ? 0 : 2;
    if (currentMap == p.map + 1 && p.stage == kCells) return index == selectedStage ? 0 : 1;
    if (currentMap < p.map) return index == selectedStage ? 0 : 2;
    return 0;
}

int CPetFightingIdle::getBarState() {
    const PetFightingCheckpoint c{currentMap, selectedStage + 1, currentDifficulty, 0};
    if (c.samePlace(stayStage) && stayStamp > 0) return 2;
    if (c.samePlace(searchStage) && searchStartStamp >= 1) {
        const auto* stage = zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(model().getHurdlesConfigId(c));
        const int64_t seconds = stage != nullptr ? stage->BarSeconds : 0;
        return (CTimeMgr::Instance()->GetCurTime() - searchStartStamp) / 1000 <= seconds ? 1 : 0;
    }
    const PetFightingCheckpoint& p = progressStage;
    const bool next = (currentMap == p.map && selectedStage == p.stage) ||
                      (currentMap == p.map + 1 && p.stage == kCells && selectedStage == 0);
    return next ? 0 : 2;
}

void CPetFightingIdle::update(float) {}
void CPetFightingIdle::openStayingCheckUi(SweepPara, int) {}
void CPetFightingIdle::openPetFightingStayConfirmView(int, int, bool, bool, bool, SweepPara) {}
void CPetFightingIdle::updateTaskRedPoint() {}
void CPetFightingIdle::searchNextHurdles() {}
void CPetFightingIdle::onClickBattleButton(engine::Ref*, engine::ui::TouchEventType) {}
void CPetFightingIdle::onProcessPveBalance(const pto::logic::SPetFightPveBalance&) {}
void CPetFightingIdle::onProcessMushGodPvpBalance(const pto::logic::SPetFightMushroomGodPvpBalance&) {}

bool CPetFightingIdle::onPetFightDataChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEArrayedChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEConfirmStay(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEStageDiffChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEBuffIndex(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEGuideStep(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEGuideStepForCreate(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPetFightingResultClosed(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVETaskUpdate(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEOpenMapEvent(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onCloseGetItemsViewEvent(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPVEPrizeListChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPetLevelChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPetStepChanged(const LogicEventArgs&) { return true; }
bool CPetFightingIdle::onPetFightingAdEvent(const LogicEventArgs&) { return true; }

engine::Size CPetFightingIdle::cellSizeForTable(engine::ui::TableView*) { return cellSize; }
long CPetFightingIdle::numberOfCellsInTableView(engine::ui::TableView*) { return kCells; }
engine::ui::TableViewCell* CPetFightingIdle::tableCellAtIndex(engine::ui::TableView* table, long) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    return cell != nullptr ? cell : engine::ui::TableViewCell::create();
}
void CPetFightingIdle::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) {}
