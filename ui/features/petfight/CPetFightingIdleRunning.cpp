// The running half of the hub: the stage states, the per-frame update (loot, experience and
// gold, the reset countdown, two red points), the stage table, the battles and searches, the
// battle results and the event handlers.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/task/AssignTaskData.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "session/LogicNet.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TouchHit.h"
#include "ui/features/petfight/CPetFightingMap.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/PetFightBattleAsks.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

// These two ids matter only to updateResetTime, which compares them with resetPriceA to pick the
// icon frame. Any other id leaves the icon as it was.
constexpr int kIdleCoinA = 20110;
constexpr int kIdleCoinB = 10110;
// Cells are numbered from 0, so 25 cells end at index 24; stage numbers are one higher.
constexpr int kIdleLastIndex = CPetFightingIdle::kCells - 1;

// The paths the per-frame refreshes look up, made once so that a frame allocates no path.
const std::string kLootInfoPath = "Root/Preview/Loot_Info";
const std::string kLootMarkPath = "Root/Panel_Box/Btn/FileNode_Loot";
const std::string kLootNumPath = "Root/Preview/Loot_Info/Num";
const std::string kLootTimePath = "Root/Preview/Loot_Info/Time";
const std::string kLootSliderPath = "Root/Preview/Loot_Info/Slider_1";
const std::string kIdleBoxPath = "Root/Panel_Box";
const std::string kResetTimePath = "Root/Preview/Bar/Time";
const std::string kResetCostPath = "Root/Preview/Bar/Btn_Battle/Cost";
const std::string kBattleTagPath = "Root/Preview/Bar/Btn_Battle/Tag";
const std::string kMushGodPointPath = "Root/Preview/Btn_Loot/Point";

// A number the enum does not know falls back to difficulty 1, so a message is never given an
// undefined enum value.
pto::logic::PET_FIGHT_DIFFICULT idleDifficulty(int d) {
    return pto::logic::PET_FIGHT_DIFFICULT_IsValid(d) ? static_cast<pto::logic::PET_FIGHT_DIFFICULT>(d)
                                                      : pto::logic::PET_FIGHT_DIFFICULT_1;
}

// The map goes into stageid and the stage into substageid. Negative numbers are raised to 0 before
// the cast, since -1 would otherwise become 4294967295.
void idlePutStage(pto::logic::PetFightPveStage* s, int map, int stage, int difficulty) {
    s->set_stageid(static_cast<uint32_t>(std::max(map, 0)));
    s->set_substageid(static_cast<uint32_t>(std::max(stage, 0)));
    s->set_difficult(idleDifficulty(difficulty));
}

// Null passes through, so a failed table lookup can be handed straight in and the caller checks
// one result only.
const config::petfight::PveStageStayPrize* idleStayPrize(const config::petfight::PveStageConfig* stage) {
    return stage != nullptr ? stage->StayPrize : nullptr;
}

void idleTipRefused() { MessageTip::CreateTips(nodes::text(CPetFightingIdle::kTextRefused)); }

// Returns null, with a log line, when an event carries another argument type. The cast is on a
// pointer, so a mismatch does not throw.
template <class A>
const A* idleArgs(const LogicEventArgs& args, const char* event) {
    const auto* a = dynamic_cast<const A*>(&args);
    if (a == nullptr) engine::log("CPetFightingIdle: %s came with the wrong arguments; ignored", event);
    return a;
}

// The hub's own windows, each at the place it adds it.
const ui::neighbours::WindowPlace kStayCheckPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingStayCheck", "CPetFightingStayCheck", 0);
const ui::neighbours::WindowPlace kUnlockPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingUnlock", "CPetFightingUnlock", 0);
const ui::neighbours::WindowPlace kNextMapPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingNextMap", "CPetFightingNextMap", 0);
// Placed at kViewZ, while the hub's other windows here sit at 0, so the playback is drawn over
// them.
const ui::neighbours::WindowPlace kViewPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingView", "CPetFightingView", CPetFightingIdle::kViewZ);

}  // namespace

namespace petfight {

// A battle's result names nothing of its request; the connection answers in order. Whoever
// takes it, the result is the pet fight store's first, which the playback draws.
ui::common::AskKind<pto::logic::SPetFightPveBalance>& battleAsk() {
    // The static is built on the first call and shared by every later one. The reply has to be
    // kept here because openBattleView ignores the message and passes on only the store's
    // battleSerial.
    static ui::common::AskKind<pto::logic::SPetFightPveBalance> kind(
        "a pet battle", ui::common::AskKind<pto::logic::SPetFightPveBalance>::FromMessage{},
        [](const pto::logic::SPetFightPveBalance& reply) {
            CPetFightingModel::Instance()->keepBattle(reply);
            return std::optional(ui::common::Answers::nothing());
        });
    return kind;
}

ui::common::AskKind<pto::logic::SPetFightMushroomGodPvpBalance>& duelAsk() {
    // Works as battleAsk does, but with its own message type, so a duel's reply cannot be taken
    // for a stage battle's.
    static ui::common::AskKind<pto::logic::SPetFightMushroomGodPvpBalance> kind(
        "a mushroom god duel", ui::common::AskKind<pto::logic::SPetFightMushroomGodPvpBalance>::FromMessage{},
        [](const pto::logic::SPetFightMushroomGodPvpBalance& reply) {
            CPetFightingModel::Instance()->keepBattle(reply);
            return std::optional(ui::common::Answers::nothing());
        });
    return kind;
}

}  // namespace petfight

// --- states

int CPetFightingIdle::getCellState(int index) {
    // Returns 0 for the selected cell, 1 for a locked one and 2 for one that is open but not
    // selected. Progress counts stages from 1 and cells from 0, so on the progress map index
    // p.stage is the next stage to win. With p.stage 5, cells 0 to 4 are behind the player, cell 5
    // is next and cells 6 and up are locked, even if selected.
    const PetFightingCheckpoint& p = progressStage;
    if (currentMap == p.map) return index > p.stage ? 1 : index == selectedStage ? 0 : 2;
    // Once the progress map is finished, the map after it shows one usable cell, the selected one.
    // The sum is made in 64 bits so that the largest map number cannot overflow.
    if (currentMap == int64_t{p.map} + 1 && p.stage == kCells) return index == selectedStage ? 0 : 1;
    if (currentMap < p.map) return index == selectedStage ? 0 : 2;
    return 0;
}

// Returns 0 when a battle may start, 1 while the search still runs and 2 otherwise.
// onClickBattleButton goes on only while barState is 0.
int CPetFightingIdle::getBarState() {
    const PetFightingCheckpoint c{currentMap, selectedStage + 1, currentDifficulty, 0};
    // The stay is tested before the search, so a stage that is both counts as staying.
    if (c.samePlace(stayStage) && stayStamp > 0) return 2;
    if (c.samePlace(searchStage) && searchStartStamp >= 1) {
        const auto* stage = TableConfigs::get<config::petfight::PveStageConfig>(model().getHurdlesConfigId(c));
        const int64_t seconds = stage != nullptr ? stage->BarSeconds : 0;
        // Stamps are in milliseconds and the division drops the fraction. With BarSeconds 30, an
        // elapsed 30.9 s still gives 1 and 31 s gives 0. With no stage record the limit is 0, so
        // the search counts as over after one second.
        return (CTimeMgr::Instance()->GetCurTime() - searchStartStamp) / 1000 <= seconds ? 1 : 0;
    }
    const PetFightingCheckpoint& p = progressStage;
    // selectedStage counts from 0 and p.stage from 1, so equality means the stage after the
    // progress: with p.stage 7, cell 7 is stage 8. After stage 25 the next one is cell 0 of the
    // following map.
    const bool next = (currentMap == p.map && selectedStage == p.stage) ||
                      (currentMap == int64_t{p.map} + 1 && p.stage == kCells && selectedStage == 0);
    return next ? 0 : 2;
}

// --- every frame

void CPetFightingIdle::update(float dt) {
    if (backgroundA != nullptr && backgroundB != nullptr) {
        // Both halves move by a fixed step per frame, not scaled by dt, so the scroll speed
        // follows the frame rate. A half that reaches the limit is put back at backgroundResetX.
        for (engine::Vec2* pos : {&backgroundPosA, &backgroundPosB}) {
            pos->x -= kScrollStep;
            if (pos->x <= backgroundLimitX) pos->x = backgroundResetX;
        }
        backgroundA->setPosition(backgroundPosA);
        backgroundB->setPosition(backgroundPosB);
    }
    updateSceneBar(dt);
    // Has to run before updateStayingExp, which reads the stayStage and stayStamp that this call
    // copies from the store.
    updateStayingFlag(dt);
    updateResetTime(dt);
    updateStayingExp(dt);
    updateActiveStageRedPoint(dt);
    updateMushRoomGodRedPoint(dt);
}

void CPetFightingIdle::updateStayingFlag(float) {
    CPetFightingModel& m = model();
    stayStage = m.PveStayStage;
    stayStamp = m.PveStayStamp;
    const int64_t elapsed = (CTimeMgr::Instance()->GetCurTime() - stayStamp) / 1000;
    // Without a stamp, elapsed is the whole clock value and means nothing, so the stamp is tested
    // first. The cap at INT32_MAX comes before the cast to int.
    stayingSeconds = stayStamp < 1 || elapsed < 1 ? 0 : static_cast<int>(std::min<int64_t>(elapsed, INT32_MAX));
    engine::Node* info = nodes::child(rootNode, kLootInfoPath);
    engine::Node* mark = nodes::child(rootNode, kLootMarkPath);
    // With no stay both nodes are hidden and showLoot is skipped, so their texts are not refreshed
    // while they are out of sight.
    if (stayStamp < 1) {
        nodes::show(info, false);
        nodes::show(mark, false);
        return;
    }
    nodes::show(info, true);
    // A stamp later than the current clock gives a negative time, which is counted as 0 here.
    showLoot(std::max<int64_t>(elapsed, 0));
    nodes::show(mark, lootCount >= 1);
}

void CPetFightingIdle::showLoot(int64_t elapsed) {
    // The cap as the stores give it now: a month card, the island or the VIP level bought since
    // the hub came up raises it, as on a hub opened now.
    lootCap = CPetFightingModel::getPrizeMaxCount();
    // A stage no stay prize is known for counts no box: never the count of the stage before.
    lootCount = 0;
    int64_t left = 0;
    double percent = 0;
    const auto* prize = idleStayPrize(
        TableConfigs::get<config::petfight::PveStageConfig>(model().getHurdlesConfigId(stayStage)));
    if (prize != nullptr) {
        // Each finished interval is taken off the elapsed time and counts one box. With intervals
        // 600, 1200 and 1800, a cap of 3 and 1000 s elapsed, the first is counted and 400 s
        // remain. The display then reads 1/3, 00:13:20 left (1200 - 400 = 800 s), and the slider
        // is at 33.
        const std::vector<int32_t>& intervals = prize->BoxSeconds;
        int64_t rest = elapsed;
        int counted = 0;
        for (int32_t v : intervals) {
            // An interval of 0 (or less) is over as soon as it starts.
            if (v <= 0) {
                ++counted;
            } else if (v < rest) {
                ++counted;
                rest -= v;
            }
        }
        // The shown count never passes the cap, however many intervals are over.
        lootCount = std::min(counted, lootCap);
        if (counted < lootCap) {
            const size_t next = static_cast<size_t>(counted);
            // A list shorter than the cap, all of it counted: nothing more to wait for.
            const int64_t w = next < intervals.size() ? intervals[next] : 0;
            if (w > 0) {
                // The comparison in the loop is strict, so an interval that has just been filled
                // is not counted yet. At 600 s of a 600 s interval this gives 0 left and 100
                // percent, and the box is counted a second later.
                left = std::max<int64_t>(w - rest, 0);
                percent = static_cast<double>(rest) * 100.0 / static_cast<double>(w);
            } else {
                percent = 100;
            }
        } else if (counted == lootCap) {
            percent = 100;
        }
    }
    char time[32];
    // Hours are not wrapped into days: 90000 s is written as 25:00:00. The 64-bit format macros
    // match the type of left.
    std::snprintf(time, sizeof time, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, left / 3600, left % 3600 / 60, left % 60);
    char count[32];
    std::snprintf(count, sizeof count, "%d/%d", lootCount, lootCap);
    nodes::setTextAt(rootNode, kLootNumPath, count);
    nodes::setTextAt(rootNode, kLootTimePath, time);
    if (auto* slider = nodes::childAs<engine::ui::Slider>(rootNode, kLootSliderPath))
        // Held at the int range: after a skipped long interval the remainder may pass a short one by far.
        slider->setPercent(korvo_util::saturatingToInt(percent));
}

void CPetFightingIdle::updateStayingExp(float) {
    engine::Node* box = nodes::child(rootNode, kIdleBoxPath);
    engine::Node* gold = nodes::child(box, "Gold");
    engine::Node* exp = nodes::child(box, "Exp");
    // All three nodes are needed; if the layout lacks one, shownExp and shownGold keep their last
    // values.
    if (box == nullptr || gold == nullptr || exp == nullptr) return;
    // The box is hidden only when both the stage and the stamp are unset; either one alone keeps
    // it visible.
    if (stayStage.stage <= 0 && stayStamp <= 0) {
        box->setVisible(false);
        return;
    }
    box->setVisible(true);
    CPetFightingModel& m = model();
    const auto* prize = idleStayPrize(
        TableConfigs::get<config::petfight::PveStageConfig>(m.getHurdlesConfigId(stayStage)));
    // With no prize known for the stage nothing accrues: the extras the server holds are drawn,
    // never what the stage before accrued.
    const int32_t expPerHour = prize != nullptr ? prize->ExpPerHour : 0;
    const int32_t goldPerHour = prize != nullptr ? prize->GoldPerHour : 0;
    const int64_t elapsed = (CTimeMgr::Instance()->GetCurTime() - m.PetExpStamp) / 1000;
    // Time is counted from PetExpStamp, not from the start of the stay, and stops at the longest
    // staying time. The inner max keeps the upper bound from falling below 0, since std::clamp is
    // undefined when its bounds are reversed.
    const int64_t t = std::clamp<int64_t>(elapsed, 0, std::max(m.getMaxStayingTime(), 0));
    // The product is formed in 64 bits: a long stay at a high rate passes 32 bits.
    auto accrued = [t](int32_t perHour, float rate) {
        const int64_t product = t * static_cast<int64_t>(perHour);
        // Rates are per hour and t is in seconds. For 1800 s at 120 per hour and a rate of 1.5
        // this is 216000 * 1.5 / 3600 = 90. The fraction is dropped, not rounded.
        return static_cast<int64_t>(std::trunc(static_cast<double>(product) * rate / 3600.0));
    };
    // The extras and the accrued part are added in 64 bits and only the sum is brought into the
    // int range, so a large total stops at the limit instead of wrapping.
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    shownExp = clampInt(m.PetExpExtraNum + accrued(expPerHour, expRate));
    shownGold = clampInt(m.GoldExtraNum + accrued(goldPerHour, goldRate));
    if (engine::Node* n = nodes::child(exp, "Num")) nodes::setText(n, std::to_string(shownExp));
    if (engine::Node* n = nodes::child(gold, "Num")) nodes::setText(n, std::to_string(shownGold));
}

void CPetFightingIdle::updateResetTime(float) {
    engine::Node* time = nodes::child(rootNode, kResetTimePath);
    engine::Node* cost = nodes::child(rootNode, kResetCostPath);
    engine::Node* tag = nodes::child(rootNode, kBattleTagPath);
    CPetFightingModel& m = model();
    const CPetFightingModel::ResetTableInfo reset = m.getPetFightingResetTableInfo();
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // The countdown and price are shown only while the losses bar the stage: the refresh time has
    // not passed and loseNum has reached loseLimit. With a limit of 3, two losses still show the
    // plain battle tag.
    if (m.RefreshStamp < now || m.loseNum < reset.loseLimit) {
        nodes::show(time, false);
        nodes::show(cost, false);
        nodes::show(tag, true);
        return;
    }
    nodes::show(time, true);
    // The early return above ensures that the stamp is not behind the clock. 125000 ms gives 125
    // s, shown as 02:05.
    const int64_t s = std::max<int64_t>((m.RefreshStamp - now) / 1000, 0);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
    nodes::setTextAt(time, "Tag", TextFormatUtil::getSingleton()->formatText(nodes::text(kTextResetIn), std::string(clock)));
    nodes::show(cost, true);
    nodes::show(tag, false);
    // resetPriceB is the amount to pay, while resetPriceA serves below as an id that selects the
    // icon.
    nodes::setTextAt(cost, "Num", std::to_string(reset.resetPriceB));
    if (reset.resetPriceA == kIdleCoinA) nodes::loadFrame(nodes::child(time, "Icon"), "coin_2.png");
    if (reset.resetPriceA == kIdleCoinB) nodes::loadFrame(nodes::child(time, "Icon"), "coin_1.png");
}

void CPetFightingIdle::updateActiveStageRedPoint(float) {
    // The point is optional in the layout, and without it the stages are not examined.
    if (activeStageRedPoint == nullptr) return;
    CPetFightingModel& m = model();
    bool triesLeft = false;
    // One stage with tries left is enough to show the point, so the loop stops at the first. With
    // no active stages the point is hidden.
    for (const auto* stage : activeStages) {
        const int s = stage->StageId;
        const int most = m.getMushGodOpenStageMaxTimes(s);
        // Stage 0 is counted by the store's daily duel number and has no lookup of a per-stage
        // record here.
        if (s == 0) {
            triesLeft = m.DailyMushroomGodPvpNum < most;
        } else if (most == -1) {
            // For the other stages a limit of -1 means no limit, so no record is needed to decide.
            triesLeft = true;
        } else {
            const MushGodStageInfo record = m.getMushGodStageData(s);
            // A record whose stageId is -1 stands for a stage with no record yet: nothing is used
            // up, and any limit above 0 leaves a try.
            triesLeft = record.stageId == -1 ? most > 0 : record.dailyNum < most;
        }
        if (triesLeft) break;
    }
    activeStageRedPoint->setVisible(triesLeft);
}

void CPetFightingIdle::updateMushRoomGodRedPoint(float) {
    nodes::showAt(rootNode, kMushGodPointPath, !MushRoomGodItemDataManager::Instance()->redPointUids.empty());
}

// --- the stage table

engine::Size CPetFightingIdle::cellSizeForTable(engine::ui::TableView*) { return cellSize; }
long CPetFightingIdle::numberOfCellsInTableView(engine::ui::TableView*) { return kCells; }

engine::ui::TableViewCell* CPetFightingIdle::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    // A cell that has scrolled out is reused where the table has one. Such a cell already holds
    // its body, so the template is cloned only when no child named Cell is found.
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* body = cell->getChildByName("Cell");
    if (body == nullptr) {
        const engine::Node* templ = nodes::child(rootNode, "Root/Level/Cell");
        // Without the template the cell is returned bare. tableCellTouched finds no body in it and
        // ignores the touch.
        if (templ == nullptr) return cell;
        body = templ->clone();
        body->setPosition(engine::Vec2(0, 0));
        // The clone's own widgets are kept from taking touches, since the choice of a stage is
        // made in tableCellTouched.
        nodes::disableTouch(body);
        cell->addChild(body, 1, "Cell");
    }
    body->setVisible(idx >= 0 && idx < kCells);
    if (idx < 0 || idx >= kCells) return cell;
    const int i = static_cast<int>(idx);
    engine::Node* normal = nodes::child(body, "Normal");
    engine::Node* active = nodes::child(body, "Active");
    engine::Node* locked = nodes::child(body, "Locked");
    // tableCellTouched reads the stage back from this tag. It has to be set at each draw, because
    // a reused cell still carries the index it had before.
    if (normal != nullptr) normal->setTag(i);
    // Called at each draw, so the animation of a reused cell starts over; addCellAnim takes the
    // old one out first.
    addCellAnim(false, active);
    const PetFightingCheckpoint c{currentMap, i + 1, currentDifficulty, 0};
    const int state = getCellState(i);
    // Every node of a cell is set whatever its state: a cell the table reuses shows nothing of
    // the stage it drew before.
    nodes::show(normal, state != 1);
    nodes::showAt(normal, "Select", state == 0);
    nodes::setTextAt(normal, "Num", std::to_string(currentMap) + "-" + std::to_string(i + 1));
    nodes::show(locked, state == 1);
    // The stay mark needs an unlocked cell as well as the staying stage. The reward point below
    // does not look at the cell's state.
    nodes::show(active, state != 1 && c.samePlace(stayStage));
    nodes::showAt(body, "Point", model().inUnReceivePrizeList(c));
    return cell;
}

void CPetFightingIdle::addCellAnim(bool, engine::Node* active) {
    if (active == nullptr) return;
    // Removing by name keeps at most one animation on the node, however often the cell is drawn.
    active->removeChildByName("addAnim", true);
    engine::Node* anim = engine::LayoutLoader::createNode(kCellAnimLayout);
    if (anim == nullptr) return;
    const engine::Size& size = active->getContentSize();
    anim->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    anim->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    // The animation node is added even when no timeline can be made; it then simply stands still.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kCellAnimLayout)) {
        anim->runAction(t);
        t->play("animation0", true);
    }
    active->addChild(anim, 10, "addAnim");
}

void CPetFightingIdle::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    engine::Node* body = cell->getChildByName("Cell");
    if (body == nullptr || !body->isVisible()) return;
    engine::Node* normal = body->getChildByName("Normal");
    // The touch has to land on the Normal node itself, not merely somewhere in the table's cell.
    if (!nodes::touchInBox(normal, touch)) return;
    const int i = normal->getTag();
    if (i < 0 || i > kIdleLastIndex) return;
    stageAction(i, SweepPara{});
}

// Lets another caller take the same path as a touch on the cell, with an item to sweep for. The
// index refers to the map and difficulty the hub shows now.
void CPetFightingIdle::openStayingCheckUi(SweepPara para, int index) {
    if (index < 0 || index > kIdleLastIndex) return;
    stageAction(index, para);
}

// getCellState decides the path, and a locked cell can only open the unlock popup. The selection
// moves here only when a search is sent; a popup leaves it alone, and a stay confirmed there comes
// back through onPVEConfirmStay.
void CPetFightingIdle::stageAction(int i, SweepPara para) {
    const PetFightingCheckpoint c{currentMap, i + 1, currentDifficulty, 0};
    const int id = model().getHurdlesConfigId(c);
    const PetFightingCheckpoint& p = progressStage;
    switch (getCellState(i)) {
        case 2:
            // This is the next stage to win while another cell is selected, since a selected cell
            // would have state 0. It is searched at once, without a popup.
            if (currentMap == p.map && i == p.stage && currentDifficulty == p.difficulty) {
                // The selection changes only after the send was accepted, so a refused one leaves
                // the hub on its former stage.
                if (!sendCurSearchData()) {
                    idleTipRefused();
                    return;
                }
                m_asked.reset();
                // From here on later draws keep this choice instead of choosing as a newly opened
                // hub would.
                m_playerChose = true;
                selectedStage = i;
                targetStage = c;
                return;
            }
            openPetFightingStayConfirmView(i, id, true, false, para);
            return;
        case 1:
            openPetFightingUnlockConfirmView(i, id);
            return;
        default:
            // Which actions the popup shows; whether it offers the stay is the store's rule.
            if (c.samePlace(stayStage)) {
                // The staying stage shows its actions only with a stamp set, and a stage that is
                // merely being searched shows none. For other stages barState decides: 0, ready
                // for battle, hides them.
                const bool staying = stayStamp != 0;
                openPetFightingStayConfirmView(i, id, staying, false, para);
            } else if (c.samePlace(searchStage)) {
                openPetFightingStayConfirmView(i, id, false, false, para);
            } else {
                openPetFightingStayConfirmView(i, id, barState != 0, false, para);
            }
            return;
    }
}

void CPetFightingIdle::openPetFightingStayConfirmView(int index, int stageConfigId, bool showActions, bool,
                                                      SweepPara para) {
    // The unnamed bool parameter is not used; the window is given false in its place whatever the
    // caller passed.
    openWindow(kStayCheckPlace, index, stageConfigId, showActions, false, para.targetItemId, para.targetItemNum);
}

void CPetFightingIdle::openPetFightingUnlockConfirmView(int index, int stageConfigId) {
    openWindow(kUnlockPlace, index, stageConfigId, false);
}

// --- battles and searches

void CPetFightingIdle::onClickBattleButton(engine::Ref*, Phase type) {
    // The sender is not read, which lets guideStep call this with null and the end phase.
    if (type != Phase::Ended || barState != 0) return;
    CPetFightingModel& m = model();
    const OneArrayInfo* team = m.team(usedTeamIndex);
    if (team == nullptr) {
        engine::log("CPetFightingIdle: no team at index %d; no battle", usedTeamIndex);
        return;
    }
    const auto* stage = TableConfigs::get<config::petfight::PveStageConfig>(
        m.getHurdlesConfigId({currentMap, selectedStage + 1, currentDifficulty, 0}));
    const int v = PetWeaponDataManager::Instance()->getWeaponConfigValueForType(kWeaponPowerType, -1, true);
    // The weapon value lowers the needed HP by percent: 10000 with a value of 15 becomes 8500. The
    // product is formed in double, so it cannot overflow an int. A stage with no record requires
    // 0.
    const double required = stage != nullptr ? static_cast<double>(stage->HpNeeded) * (100 - v) / 100.0 : 0.0;
    if (team->hp < required) {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(
            nodes::text(kTextTooWeak), static_cast<long long>(std::trunc(required))));
        return;
    }
    const CPetFightingModel::ResetTableInfo reset = m.getPetFightingResetTableInfo();
    // Either a passed refresh time or losses below the limit lets the player go on. Only when
    // neither holds is the paid reset offered.
    if (CTimeMgr::Instance()->GetCurTime() >= m.RefreshStamp || m.loseNum < reset.loseLimit) {
        if (!sendDataToSever()) idleTipRefused();
        return;
    }
    // The reset names no record: the box re-checks why it asked, that the losses still bar
    // the stage (a refresh or a reset meanwhile lifts them).
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "", "",
         []() -> std::string {
             CPetFightingModel& now = model();
             const bool barred = CTimeMgr::Instance()->GetCurTime() < now.RefreshStamp &&
                                 now.loseNum >= now.getPetFightingResetTableInfo().loseLimit;
             return barred ? "" : "the lost battles no longer bar the stage";
         }},
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextResetConfirm), reset.resetPriceB).c_str(),
        [] {
            // Confirming sends only the reset. No battle is started here, so the player has to
            // press the button again.
            if (!LogicNet::Instance()->SendCmd(new pto::logic::CResetPetFightPveLoseNum())) {
                engine::log("CPetFightingIdle: the lost-battle reset was not sent");
                idleTipRefused();
            }
        },
        nullptr);
}

bool CPetFightingIdle::sendDataToSever() {
    const PetFightingCheckpoint c{currentMap, selectedStage + 1, currentDifficulty, 0};
    // A battle can be asked for only on the stage being searched; on any other stage the search is
    // sent instead. A true result therefore means that something was sent, not that a battle
    // began.
    if (!searchStage.samePlace(c)) return sendCurSearchData();
    CPetFightingModel& m = model();
    auto* msg = new pto::logic::CStartPetFightPve();
    msg->set_arrayidx(static_cast<uint32_t>(std::max(usedTeamIndex, 0)));
    idlePutStage(msg->mutable_stage(), c.map, c.stage, c.difficulty);
    // The buff is checked against the items held at this moment, so one that has been used up
    // since it was chosen is left out.
    if (buffItemId > 0 && ItemManager::s_pItemManager.getItemNum(buffItemId) >= 1)
        msg->add_usebuffitems(static_cast<uint32_t>(buffItemId));
    // The ask's own refusal message is turned off because onClickBattleButton shows the tip when
    // this returns false.
    if (!petfight::battleAsk().ask(
            m_asker, {}, [msg] { return LogicNet::Instance()->SendCmd(msg); },
            [this](const pto::logic::SPetFightPveBalance& b) { processSPetFightPveBalance(b); }, {.sayRefused = false})) {
        engine::log("CPetFightingIdle: the battle on %d-%d was not sent", c.map, c.stage);
        return false;
    }
    // Set only after the send was accepted, so a refused battle is not recorded as requested.
    m.battleRequested = true;
    m.lastBattleStage = c;
    return true;
}

// The request carries the difficulty but neither map nor stage. No tip is shown here: stageAction
// and onClickBattleButton show one on failure, while searchNextHurdles goes on silently.
bool CPetFightingIdle::sendCurSearchData() {
    auto* msg = new pto::logic::CPetFightSearch();
    msg->set_start(true);
    msg->set_diff(idleDifficulty(currentDifficulty));
    if (LogicNet::Instance()->SendCmd(msg)) return true;
    engine::log("CPetFightingIdle: the search at difficulty %d was not sent", currentDifficulty);
    return false;
}

bool CPetFightingIdle::nextOnProgressMap() {
    const PetFightingCheckpoint p = model().getHurdlesProgress(currentDifficulty);
    // progressStage is refreshed even when the method returns false, and searchNextHurdles relies
    // on that for its second case.
    progressStage = p;
    if (currentDifficulty != p.difficulty || currentMap != p.map || p.stage >= kCells) return false;
    // With stage 7 as the progress, cell 7 is selected and stage 8 becomes the target. The two
    // must stay one apart. At 25 the map has no next stage, which is why the check above returns
    // first.
    selectedStage = p.stage;
    targetStage = {currentMap, p.stage + 1, p.difficulty, 0};
    return true;
}

void CPetFightingIdle::searchNextHurdles() {
    if (nextOnProgressMap()) {
        // A search already under way on the target is not sent again.
        if (!searchStage.samePlace(targetStage)) sendCurSearchData();
        freshTableView(false);
        return;
    }
    const PetFightingCheckpoint& p = progressStage;
    if (currentDifficulty != p.difficulty) return;
    // The progress map is finished and the hub stands on the first cell of the following map, so
    // the stage to compare with the running search is 1.
    if (currentMap == int64_t{p.map} + 1 && p.stage == kCells && selectedStage == 0) {
        if (!searchStage.samePlace({currentMap, 1, p.difficulty, 0})) sendCurSearchData();
    }
}

// --- battle results

bool CPetFightingIdle::openBattleView() {
    // The old playback goes first, so two results in a row leave one window. The serial tells the
    // new one which stored battle it was opened for.
    removeChildByName(kViewPlace.name, true);
    engine::Node* w =
        ui::neighbours::WindowMakers::open(kViewPlace.className, this, CPetFightingModel::Instance()->battleSerial());
    if (w == nullptr) {
        engine::log("CPetFightingIdle: no battle playback to show the result");
        return false;
    }
    addChild(w, kViewPlace.z, kViewPlace.name);
    return true;
}

CPetFightingIdle* CPetFightingIdle::hubOf(engine::Node* page) {
    // The walk starts at the page itself, so passing a hub returns that hub. With nested hubs the
    // nearest would win.
    for (engine::Node* n = page; n != nullptr; n = n->getParent())
        if (auto* hub = dynamic_cast<CPetFightingIdle*>(n)) return hub;
    return nullptr;
}

void CPetFightingIdle::processSPetFightPveBalance(const pto::logic::SPetFightPveBalance&) {
    // Without a running scene nothing is played back, but the store has already kept the result.
    if (engine::Director::getInstance().getRunningScene() == nullptr) return;
    openBattleView();
    // Newly combined mushroom gods wait for the playback.
    MushRoomGodItemDataManager::Instance()->holdCombShow = true;
    data::StoreSlots::sceneManager().trackEvent("PetFight_3", "");
}

void CPetFightingIdle::processSPetFightMushroomGodPvpBalance(const pto::logic::SPetFightMushroomGodPvpBalance&) {
    if (engine::Director::getInstance().getRunningScene() == nullptr) return;
    openBattleView();
}

// --- the level-reward tasks

void CPetFightingIdle::updateTaskRedPoint() {
    const AssignTaskData* firstReady = nullptr;
    const AssignTaskData* running = nullptr;
    const AssignTaskData* collected = nullptr;
    int ready = 0;
    for (const AssignTaskData& task : AssignTaskDataManager::s_pInstance.getAssignTasksByType(kLevelRewardTasks)) {
        // The first parameter holds the map in its thousands: 3025 belongs to map 3. The second is
        // the difficulty. The size is tested first, so a task with fewer parameters is skipped
        // before they are read.
        if (task.params.size() != 2 || task.params[0] / 1000 != currentMap || task.params[1] != currentDifficulty)
            continue;
        // The first ready and the first running task are kept, but of the collected ones the last.
        if (task.status == 2 && ready++ == 0) firstReady = &task;
        if (task.status == 1 && running == nullptr) running = &task;
        if (task.status == 3) collected = &task;
    }
    auto firstItem = [](const AssignTaskData* t) { return t != nullptr && !t->rewards.empty() ? t->rewards.front().itemId : -1; };
    engine::Node* button = nodes::child(rootNode, "Root/Preview/Btn_Reward");
    engine::Node* item = nodes::child(button, "Item");
    engine::Node* tag = nodes::child(button, "Tag");
    nodes::showAt(button, "Icon", false);
    nodes::show(item, true);
    nodes::showAt(button, "Point", ready > 0);
    nodes::showAt(button, "Ani_1", ready > 0);
    // A reward ready to take goes before a running task, and a collected one is shown only when
    // there is neither. With none of them the item id is -1 and the text is empty.
    const AssignTaskData* shown = ready > 0 ? firstReady : running != nullptr ? running : collected;
    storeview::setItemNodeView(ItemManager::s_pItemManager, item, firstItem(shown), -1, false, false, false);
    if (ready > 0)
        nodes::setText(tag, nodes::text(kTextRewardReady));
    else
        nodes::setText(tag, shown != nullptr ? shown->title : std::string());
}

// --- events

bool CPetFightingIdle::onPVEConfirmStay(const LogicEventArgs& args) {
    const auto* a = idleArgs<IntArgs>(args, "the stay confirmation");
    if (a == nullptr) return true;
    const int index = a->value;
    if (index < 0 || index > kIdleLastIndex) {
        engine::log("CPetFightingIdle: stay on cell %d ignored", index);
        return true;
    }
    auto* msg = new pto::logic::CPetFightStayPve();
    idlePutStage(msg->mutable_stage(), currentMap, index + 1, currentDifficulty);
    // Nothing of the selection has changed yet at this point, so a refused send needs no undoing.
    if (!LogicNet::Instance()->SendCmd(msg)) {
        engine::log("CPetFightingIdle: the stay on %d-%d was not sent", currentMap, index + 1);
        idleTipRefused();
        return true;
    }
    m_asked.reset();
    m_playerChose = true;
    selectedStage = index;
    targetStage = {currentMap, index + 1, currentDifficulty, 0};
    return true;
}

bool CPetFightingIdle::onPVEStageDiffChanged(const LogicEventArgs& args) {
    const auto* a = idleArgs<Int2Args>(args, "the map choice");
    if (a == nullptr) return true;
    // Difficulties run from 1 to 3. The map has only a lower bound here.
    if (a->value1 < 1 || a->value2 < 1 || a->value2 > 3) {
        engine::log("CPetFightingIdle: map %d at difficulty %d ignored", a->value1, a->value2);
        return true;
    }
    chooseMap(a->value1, a->value2);
    return true;
}

void CPetFightingIdle::chooseMap(int map, int difficulty) {
    // The count numbers the choices, so that meaningNow can later tell one that was taken over
    // from one that still stands.
    ++m_mapPicks;
    m_pickedMap = map;
    m_pickedDifficulty = difficulty;
    // meaningOfPress compares this frame with the current one, so the choice explains a press only
    // until the frame ends.
    m_pickFrame = engine::Director::getInstance().getTotalFrames();
    currentMap = map;
    currentDifficulty = difficulty;
    // The player's own choice: the stage the hub was asked for is left.
    m_asked.reset();
    m_playerChose = true;
    // Steps made on another map mean nothing on this one.
    m_steps = TableSteps{};
    // The map, the difficulty and the cleared steps must be in place before these calls, since the
    // cells are drawn from them. The search comes last: it may move the selection to the next
    // stage and draws the table again if it does.
    refreshStageData(true);
    initBackGround();
    freshTableView(false);
    updateTaskRedPoint();
    searchNextHurdles();
}

namespace {
constexpr const char* kMapMeaning = "map ";
constexpr const char* kNoMap = "none";
}  // namespace

std::string CPetFightingIdle::meaningOfPress(const engine::Node* widget) const {
    // The chooser is gone with its press: a press with no widget left, in the frame of a choice,
    // made it.
    if (widget != nullptr || m_mapPicks == 0 || m_pickFrame != engine::Director::getInstance().getTotalFrames())
        return "";
    // The second choice, of map 5 at difficulty 1, reads "map 2 5 1".
    return kMapMeaning + std::to_string(m_mapPicks) + " " + std::to_string(m_pickedMap) + " " +
           std::to_string(m_pickedDifficulty);
}

std::string CPetFightingIdle::meaningNow(const std::string& meaning) const {
    // Finding the prefix at position 0 is a starts-with test; other meanings are returned
    // unchanged.
    if (meaning.rfind(kMapMeaning, 0) != 0) return meaning;
    std::istringstream in(meaning.substr(std::string(kMapMeaning).size()));
    int number = 0;
    if (!(in >> number)) return meaning;
    // With one choice taken over, "map 1 5 1" becomes "map 1 none" while "map 2 5 1" stays as it
    // is.
    if (number > m_mapPicksTakenFrom) return meaning;
    return kMapMeaning + std::to_string(number) + " " + kNoMap;
}

bool CPetFightingIdle::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kMapMeaning, 0) != 0) return false;
    std::istringstream in(meaning.substr(std::string(kMapMeaning).size()));
    int number = 0;
    std::string first;
    // The word after the number is read as text because it may be "none" instead of a map. The
    // number itself is not used further here.
    if (!(in >> number >> first)) return false;
    // As the chooser does once it chose: it goes.
    removeChildByName(CPetFightingMap::kClassName, true);
    if (first == kNoMap) {
        // The choice a moved stay or search took the hub from: the player chose, and the hub
        // shows what one opened then shows.
        m_asked.reset();
        m_playerChose = true;
        // Has to be cleared before scrollToCell, which shifts the offset by these steps.
        m_steps = TableSteps{};
        scrollToCell(chooseAsOpened());
        initBackGround();
        m_redraw.redraw();
        return true;
    }
    int difficulty = 0;
    // atoi gives 0 for a word that is not a number, and the lower bound on the next line then
    // rejects it.
    const int map = std::atoi(first.c_str());
    if (!(in >> difficulty) || map < 1 || difficulty < 1 || difficulty > 3) return false;
    chooseMap(map, difficulty);
    return true;
}

bool CPetFightingIdle::onPVEBuffIndex(const LogicEventArgs& args) {
    const auto* a = idleArgs<IntArgs>(args, "the buff card choice");
    if (a == nullptr) return true;
    const int index = a->value;
    const std::vector<int32_t>& ids = model().buffItemIds;
    // The index is held against both the fixed count and the list's real length, as the list may
    // be shorter. Outside them the buff chosen before stays.
    if (index >= 0 && index < CPetFightingModel::kBuffCount && static_cast<size_t>(index) < ids.size())
        buffItemId = ids[static_cast<size_t>(index)];
    engine::Node* card = nodes::child(rootNode, "Root/Preview/Btn_Buff/Card");
    nodes::show(card, true);
    if (card != nullptr) storeview::setCellItem(model(), card, index, false, false);
    return true;
}

void CPetFightingIdle::guideStep(int step) {
    if (step == kGuideTeamStep) onClickTeamButton(nullptr, Phase::Ended);
    if (step == kGuideBattleStep) onClickBattleButton(nullptr, Phase::Ended);
    // Looked up after the buttons ran, so a team window that step 2 has just opened is also told
    // step 2.
    if (auto* team = dynamic_cast<CPetFightingNewArrayed*>(getChildByName(CPetFightingNewArrayed::kClassName)))
        team->guideStep(step);
}

bool CPetFightingIdle::onPetFightingResultClosed(const LogicEventArgs& args) {
    const auto* a = idleArgs<IntArgs>(args, "the result close");
    if (a == nullptr) return true;
    // A buff lasts for one battle: it is cleared whatever the result was, and the next battle
    // carries none unless the player chooses again.
    buffItemId = 0;
    nodes::showAt(rootNode, "Root/Preview/Btn_Buff/Card", false);
    if (a->value == 1) {
        searchNextHurdles();
        // searchNextHurdles has just read the progress anew, so this sees the battle that was won.
        const PetFightingCheckpoint& p = progressStage;
        // Stage 25 was the last of this map and a further map is open. The window for it is only
        // noted here and opens in onCloseGetItemsViewEvent, after the items view has closed.
        if (currentMap == p.map && currentDifficulty == p.difficulty && p.stage == kCells &&
            currentMap < model().getMapOpenCount())
            openNextMapOnItemsClosed = true;
    }
    // With cell 7 selected, cell 6 becomes the first visible one, before the player's own steps
    // are added, so the stage before the chosen one stays in view.
    scrollToCell(selectedStage);
    return true;
}

bool CPetFightingIdle::onPVETaskClosed(const LogicEventArgs&) {
    updateTaskRedPoint();
    return true;
}

bool CPetFightingIdle::onPVEOpenMapEvent(const LogicEventArgs&) {
    // Takes the same path as a press of the map button, with no sender.
    onClickMapButton(nullptr, Phase::Ended);
    return true;
}

bool CPetFightingIdle::onCloseGetItemsViewEvent(const LogicEventArgs&) {
    if (openNextMapOnItemsClosed) {
        const int map = currentMap + 1, difficulty = currentDifficulty;
        openWindow(kNextMapPlace, map, difficulty);
        nodes::showAt(rootNode, "Root/Preview/Btn_Map/Point", true);
    }
    // Cleared on every close, so the next map is offered once for each time the flag was raised.
    openNextMapOnItemsClosed = false;
    return true;
}
