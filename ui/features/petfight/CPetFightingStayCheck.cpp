/*
 * Fills and drives the popup of one open stage, from which the player can stay, sweep once or five
 * times, or go to the ticket store. initLayer stores the stage and the sweep target, binds the
 * buttons and opens the redraw door, after which initUI fills the window from the stage record and
 * the stores. Presses and outside sweep requests meet in the same handlers, which check the
 * tickets and hand over to sendSweep. The reply goes through sweepAsk into the pet fight store
 * before showSweepResult opens a view on it. Stage record, tickets and stay rule are looked up at
 * each use, so a draw and a later press may judge differently.
 */
#include "ui/features/petfight/CPetFightingStayCheck.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/features/petfight/PetFightStagePower.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

// Counted afresh at each call, so the label, the press checks and the condition of the offer box
// see the tickets held at that moment and not those of the last draw.
int ownedTickets() { return ItemManager::s_pItemManager.getItemNum(CPetFightingStayCheck::kTicketItem); }

// A stage's sweep; its reply names no stage, so the oldest sweep out takes it, and a popup closed
// before its reply uses the reply up. Whoever takes it, the reply is the pet fight store's first.
using SweepAsk = ui::common::AskKind<pto::logic::SPetFightPveSweep>;
// One kind shared by all popups of this class. It is a function static, so the queue of sweeps
// still out lives on when a popup closes, which matching replies by age depends on.
SweepAsk& sweepAsk() {
    static SweepAsk kind("a stage's sweep", SweepAsk::FromMessage{}, [](const pto::logic::SPetFightPveSweep& reply) {
        CPetFightingModel::Instance()->keepSweep(reply);
        return std::optional(ui::common::Answers::nothing());
    });
    return kind;
}

void openTicketStore() {
    Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(
        4, 0, CPetFightingStayCheck::kTicketItem, true);
}

}  // namespace

CPetFightingStayCheck* CPetFightingStayCheck::create() {
    return engine::createObject<CPetFightingStayCheck>();
}

// An outside sweep request reaches this popup through the notice bound here; onClickSweepEvent
// turns it into one of the two button presses.
CPetFightingStayCheck::CPetFightingStayCheck() {
    m_notices.onEvent(&LogicEventSystem::SweepRequest, [this](const LogicEventArgs& a) { onClickSweepEvent(a); });
}

// Looked up by id at each call and null when the table has no such record. Callers test for that
// before they read a field.
const config::petfight::PveStageConfig* CPetFightingStayCheck::stage() const {
    return zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(stageConfigId);
}

// Returns false before any stage data is set when the layout does not load. With showActions false
// the stay and both sweep buttons are hidden, while the close and ticket store buttons stay.
bool CPetFightingStayCheck::initLayer(int stageIndex, int configId, bool showActions, bool, SweepPara para) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    index = stageIndex;
    stageConfigId = configId;
    sweepTarget = para;

    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    engine::Node* yes = nodes::child(rootNode, "Root/Wnd/Btn_Yes");
    nodes::bindTouch(yes, [this](engine::Ref* s, Phase t) { onClickYesButton(s, t); });
    nodes::show(yes, showActions);
    engine::Node* once = nodes::child(rootNode, "Root/Wnd/Btn_Mop_Up");
    nodes::bindTouch(once, [this](engine::Ref* s, Phase t) { onClickSweepButton(s, t); });
    nodes::show(once, showActions);
    engine::Node* five = nodes::child(rootNode, "Root/Wnd/Btn_Mop_Up_2");
    nodes::bindTouch(five, [this](engine::Ref* s, Phase t) { onClickSweepButton5(s, t); });
    nodes::show(five, showActions);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Mop_Up/Btn",
                       [this](engine::Ref* s, Phase t) { onClickAddSweepButton(s, t); });
    // Must be read before the redraw door opens: drawStay writes the disabled text over this same
    // label, and a later read could take that text for the layout's own.
    stayTag = nodes::getText(nodes::child(yes, "Tag"));
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Works from the record and the activity alone, without a popup. With activity items 7 and 8 on a
// matching stage and shown items 8 and 9, the list is 7 and 8 from the activity, then 9 from the
// stay prize. A stage without a stay prize gives an empty list even while an activity matches it.
std::vector<CPetFightingStayCheck::LootEntry> CPetFightingStayCheck::lootList(
    const config::petfight::PveStageConfig& r) {
    std::vector<LootEntry> out;
    if (r.StayPrize == nullptr) return out;
    const PetFightActivity activity = CPetFightingModel::Instance()->inPetFightingActive();
    if (activity.number != -1) {
        // An entry's map or stage of 0 stands for every one; its difficulty plays no part.
        const bool matches = std::any_of(activity.stages.begin(), activity.stages.end(), [&r](const auto& s) {
            return (s.map == 0 || s.map == r.StageId) && (s.stage == 0 || s.stage == r.SubStageId);
        });
        if (matches)
            for (uint32_t id : activity.itemIds) out.push_back({static_cast<int>(id), true});
    }
    // Null entries are skipped. The comparison looks at activity entries alone, so an item that
    // stands twice in ShownItems and not in the activity is listed twice.
    for (const auto* item : r.StayPrize->ShownItems) {
        if (item == nullptr) continue;
        const bool listed = std::any_of(out.begin(), out.end(), [item](const LootEntry& e) {
            return e.fromActivity && e.itemId == item->Id;
        });
        if (!listed) out.push_back({item->Id, false});
    }
    return out;
}

// A missing record counts as a refusal, which greys the button and stops the press in the same way
// as a refusal by the store.
std::string CPetFightingStayCheck::whyNoStay() const {
    const config::petfight::PveStageConfig* r = stage();
    if (r == nullptr) return "the stage has no record";
    return CPetFightingModel::Instance()->whyNoStay({r->StageId, r->SubStageId, r->Difficulty, 0});
}

// Sets brightness, touch and tag on each draw, in both directions, so a button greyed by an
// earlier draw comes back with its own tag once the store allows the stay.
void CPetFightingStayCheck::drawStay() {
    engine::Node* yes = nodes::child(rootNode, "Root/Wnd/Btn_Yes");
    auto* button = dynamic_cast<engine::ui::Widget*>(yes);
    if (button == nullptr) return;
    const bool offered = whyNoStay().empty();
    HelpFunc::SetButtonBright(yes, offered);
    button->setTouchEnabled(offered);
    nodes::setTextAt(yes, "Tag", offered ? stayTag : nodes::text(kTextStayDisabled));
}

// Runs again on each redraw, so it has to undo what an earlier draw left. The tickets and the stay
// button come first because they can be drawn without a stage record; the rest needs one.
void CPetFightingStayCheck::initUI() {
    showTicketCount();
    drawStay();
    const config::petfight::PveStageConfig* r = stage();
    if (r == nullptr) {
        engine::log("%s: stage record %d does not exist; nothing filled", kClassName, stageConfigId);
        return;
    }
    nodes::setTextAt(rootNode, "Root/Wnd/Loot_2/Item_1/Num", std::to_string(r->Param21));
    nodes::setTextAt(rootNode, "Root/Wnd/Loot_2/Item_2/Num", std::to_string(r->Param20));

    if (r->StayPrize != nullptr) {
        const std::vector<LootEntry> loot = lootList(*r);
        // The layout numbers its slots from 1, the list from 0. Two entries fill Item_1 and Item_2
        // and hide the other two; of six entries the first four show, and since activity items
        // lead the list, they are the last to be cut. A slot in use is made visible again because
        // an earlier, shorter list may have hidden it.
        for (int k = 1; k <= kLootSlots; ++k) {
            engine::Node* node = nodes::child(rootNode, "Root/Wnd/Loot_1/Item_" + std::to_string(k));
            if (node == nullptr) continue;
            if (k > static_cast<int>(loot.size())) {
                node->setVisible(false);
                continue;
            }
            const LootEntry& e = loot[k - 1];
            node->setVisible(true);
            storeview::setItemNodeView(ItemManager::s_pItemManager, node, e.itemId, -1, true, false, true);
            nodes::showAt(node, "Tag", e.fromActivity);
        }
    }

    engine::Node* enemy = nodes::child(rootNode, "Root/Wnd/Enemy");
    if (engine::Node* icon = nodes::child(enemy, "Icon"); icon != nullptr && r->Pet != nullptr) {
        storeview::setHeroIcon(icon, CEnhanceMgr::Instance()->FindEnhanceInfoByID(r->Pet->Id), false);
        nodes::showAt(icon, "Item/Star", false);
    }
    nodes::setTextAt(enemy, "Name", r->Name);
    nodes::setTextAt(enemy, "Info", r->Param4);
    nodes::setTextAt(enemy, "Power",
                     nodes::text(kTextPower) + std::to_string(petfight::shownEnemyPower(r->HpNeeded)));

    if (r->StayPrize != nullptr) {
        // Fills one hourly cell, number and icon. The rate passes through weaponRaised, so it
        // depends on the island's weapon as well as the record, which is why WeaponIslandTip is
        // among the events that redraw the popup.
        auto perHour = [this](const char* path, int perHourValue, int weaponType, int item) {
            engine::Node* cell = nodes::child(rootNode, path);
            if (cell == nullptr) return;
            nodes::setTextAt(
                cell, "Num",
                TextFormatUtil::getSingleton()->formatText(nodes::text(kTextPerHour),
                                                           petfight::weaponRaised(perHourValue, weaponType)));
            if (engine::Node* icon = cell->getChildByName("Icon"))
                storeview::setItemNodeView(ItemManager::s_pItemManager, icon, item, -1, true, false, false);
        };
        perHour("Root/Wnd/Loot_3/Gold", r->StayPrize->GoldPerHour, petfight::kWeaponGold, kCoinItem);
        perHour("Root/Wnd/Loot_3/Exp", r->StayPrize->ExpPerHour, petfight::kWeaponExp, kExpItem);
    }
}

void CPetFightingStayCheck::showTicketCount() {
    nodes::setTextAt(rootNode, "Root/Wnd/Mop_Up/Num", std::to_string(ownedTickets()));
}

// A touch reports several phases to its handler. Acting on Ended alone, here and in the other
// handlers, makes one press count once.
void CPetFightingStayCheck::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// Sends the hub's index of the stage, not its config id. The event goes out before the popup is
// removed, and release comes last because it may drop the final reference; no member may be
// touched after it.
void CPetFightingStayCheck::onClickYesButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Judged again at the press: a sync, a stay or a search since the draw may refuse it.
    if (!ui::common::confirmHolds(this, [this] { return whyNoStay(); })) return;
    // Kept alive across the event: a handler may replace this popup.
    retain();
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
        IntArgs a;
        a.value = index;
        e->PVEConfirmStay.FireEvent(a, true);
    }
    removeFromParentAndCleanup(true);
    release();
}

void CPetFightingStayCheck::onClickAddSweepButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) openTicketStore();
}

// The condition holds while the tickets are still short: with 3 owned and 5 needed it is true, and
// after 2 more it turns false. The count is captured by value because the condition can be asked
// after this call has returned.
void CPetFightingStayCheck::showNoTicketsBox(int needed) {
    offerbox::opening(this, nodes::text(kTextNoTickets), ui::neighbours::windows::kStore, [] { openTicketStore(); },
                      [needed] { return ownedTickets() < needed; });
}

// Sends num passes of the stage. A targetMissing of 0 leaves both target fields unset, which makes
// it a plain sweep.
void CPetFightingStayCheck::sendSweep(const config::petfight::PveStageConfig& r, int num, int targetMissing) {
    // The cast to the message's enum further down would take any integer, so the record's
    // difficulty is checked against the enum first.
    if (!pto::logic::PET_FIGHT_DIFFICULT_IsValid(r.Difficulty)) {
        engine::log("%s: stage %d has difficulty %d, which no sweep can name; not sent", kClassName, r.Id,
                    r.Difficulty);
        return;
    }
    pto::logic::CPetFightPveSweep m;
    auto* s = m.mutable_stage();
    s->set_stageid(static_cast<uint32_t>(r.StageId));
    s->set_substageid(static_cast<uint32_t>(r.SubStageId));
    s->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(r.Difficulty));
    m.set_num(static_cast<uint32_t>(num));
    // What is sent is the gap, not the goal: a target of 40 with 33 owned sends 7. Being above 0
    // here, the number survives the cast to unsigned.
    if (targetMissing > 0) {
        m.set_targetitemid(static_cast<uint32_t>(sweepTarget.targetItemId));
        m.set_targetitemnum(static_cast<uint32_t>(targetMissing));
    }
    // The callback ignores the message because the store has kept it by then. The ask's own
    // refusal notice is switched off, as the branch below tells the player itself.
    if (!sweepAsk().ask(m_asker, stageConfigId, m,
                        [this](const pto::logic::SPetFightPveSweep&) { showSweepResult(); },
                        {.sayRefused = false})) {
        engine::log("%s: the sweep of stage %d was not sent", kClassName, r.Id);
        MessageTip::CreateTips(nodes::text(kTextRefused));
    }
}

// Passes 0 as the missing number even when the popup has a sweep target, so a single sweep never
// names it.
void CPetFightingStayCheck::onClickSweepButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (ownedTickets() < 1) {
        showNoTicketsBox(1);
        return;
    }
    if (const config::petfight::PveStageConfig* r = stage()) sendSweep(*r, 1, 0);
}

// With 2 tickets and 7 of the target missing, the sweep goes out for 5 passes with target number
// 7. With 2 tickets and no target, the box for 5 tickets opens instead. Without a ticket the box
// opens in both cases, asking for 1 or 5.
void CPetFightingStayCheck::onClickSweepButton5(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int tickets = ownedTickets();
    // Stays 0 when either half of the target is -1. A target already reached gives 0 or less, and
    // both count as no target below.
    int missing = 0;
    if (sweepTarget.targetItemId != -1 && sweepTarget.targetItemNum != -1)
        missing = sweepTarget.targetItemNum - ItemManager::s_pItemManager.getItemNum(sweepTarget.targetItemId);
    // A missing target sweeps toward it with whatever tickets there are; else five are needed.
    const int needed = missing > 0 ? 1 : 5;
    if (tickets < 1) {
        showNoTicketsBox(needed);
        return;
    }
    const config::petfight::PveStageConfig* r = stage();
    if (r == nullptr) return;
    if (missing > 0) {
        sendSweep(*r, 5, missing);
        return;
    }
    if (tickets >= 5)
        sendSweep(*r, 5, 0);
    else
        showNoTicketsBox(needed);
}

// Goes through the button handlers so that an outside request meets the same ticket checks. They
// ignore the sender, so null will do, but they need the Ended phase to act. Counts other than 1
// and 5 do nothing.
void CPetFightingStayCheck::onClickSweepEvent(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    if (a == nullptr) {
        engine::log("%s: a sweep request without a count; ignored", kClassName);
        return;
    }
    if (a->value == 5)
        onClickSweepButton5(nullptr, Phase::Ended);
    else if (a->value == 1)
        onClickSweepButton(nullptr, Phase::Ended);
}

// The same name serves as class name for the maker and as child name, and showSweepResult both
// searches and adds by it. If the two uses differed, a second view could be stacked on the first.
const ui::neighbours::WindowPlace kSweepResultPlace = ui::neighbours::ownerPlace<CPetFightingStayCheck>(
    CPetFightingStayCheck::kResultName, CPetFightingStayCheck::kResultName, 0);

void CPetFightingStayCheck::showSweepResult() {
    // A view up draws the store's new reply itself.
    if (getChildByName(kSweepResultPlace.name) != nullptr) return;
    // The serial is read after keepSweep has run, so it belongs to the reply just stored. The
    // maker may return null, and then the popup stays as it was.
    engine::Node* view =
        ui::neighbours::WindowMakers::open(kSweepResultPlace.className, this, stageConfigId, sweepTarget.targetItemId,
                                           sweepTarget.targetItemNum, CPetFightingModel::Instance()->sweepSerial());
    if (view != nullptr) addChild(view, kSweepResultPlace.z, kSweepResultPlace.name);
}
