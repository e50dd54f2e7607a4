/*
 * Runs a slot machine page: it lays the store's prizes out as a ring of cells, sends a draw, and
 * moves a light round the ring until it lands on the won cells. The request goes out in doLottery,
 * the answer comes back to processSOpenSlotMachineResult, update drives the light through four
 * phases, and showGetItemPanel opens the reward list. Two flags carry the state: m_awaitingResult
 * covers the wait for the answer, while m_drawing locks the buttons until the reward list is due.
 * A refusal, a timeout or unusable reel tuning leaves the sequence early, yet still has to release
 * that lock.
 */
#include "ui/features/store/LotteryPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/shop/SlotMachineDraw.h"
#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/Value.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "data/notice/NoticeMgr.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/store/GetItemPanel.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

namespace {

// May be null, which is why lp_fireLotteryState tests it before firing.
LogicEventSystem* lp_events() { return Singleton<LogicEventSystem>::ms_Singleton; }
engine::Node* lp_mainScene() { return Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode(); }
const pto::recharge::SSlotMachineData* lp_storeData() {
    return Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineData();
}
const data::SlotMachineDraw* lp_lastDraw() { return Neighbour<ui::neighbours::StoreDataCalls>::get().lastSlotMachineDraw(); }

// Whether the store's last draw won that cell (on whichever machine it was drawn: the glow marks
// where the last draw landed until the next one).
bool lp_wonByLastDraw(int index) {
    // Positions count from 1 on the server's side and cells from 0 here, so position 5 is cell 4.
    // The subtraction is done wide, since the lowest int minus 1 would overflow.
    const data::SlotMachineDraw* last = lp_lastDraw();
    if (last == nullptr) return false;
    for (const data::SlotMachineDraw::Prize& prize : last->prizes)
        if (int64_t{prize.position} - 1 == index) return true;
    return false;
}
const BaseItemConfig* lp_itemRecord(int id) { return zeph::xconf::TableConfigs::get<BaseItemConfig>(id); }

// State 1 goes out when a draw locks the page and 0 when it unlocks. A new way of ending a draw
// has to fire the 0 as well, or listeners go on believing that a draw runs.
void lp_fireLotteryState(int state) {
    IntArgs args;
    args.value = state;
    if (LogicEventSystem* e = lp_events()) e->LotteryResult.FireEvent(args, true);
}

bool lp_ended(TouchEventType type) { return type == TouchEventType::Ended; }

float lp_numberOf(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() ? it->second.asFloat() : 0.f;
}
int lp_intOf(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() ? it->second.asInt() : 0;
}

// A draw of the slot machine, answered by its result once the lottery store kept the counts it
// brings; the oldest draw out takes it.
using DrawAnswer = MessageArgs<pto::recharge::SOpenSlotMachineResult>;
// One kind for all pages, built on first use. What belongs to a single page is told apart by the
// asker handed to ask and drop.
ui::common::AskKind<DrawAnswer>& lp_drawAsk() {
    static ui::common::AskKind<DrawAnswer> kind("a slot machine draw", &LogicEventSystem::StoreAnswer,
                                                [](const DrawAnswer&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

}  // namespace

LotteryPanel* LotteryPanel::create() { return engine::createObject<LotteryPanel>(); }

bool LotteryPanel::init() {
    if (!engine::Layer::init()) return false;
    // The won items' panel closed: the currency bar counts again.
    m_notices.onEvent(&LogicEventSystem::PanelClosed, [this](const LogicEventArgs& a) { onPanelClosed(a); });
    return true;
}

// The running sound is held only by its handle in m_runningSound, so it is stopped here while that
// handle still exists.
LotteryPanel::~LotteryPanel() {
    unscheduleUpdate();
    stopRunningSound();
}

bool LotteryPanel::IsCanDoLottery() {
    const pto::recharge::SSlotMachineData* data = lp_storeData();
    return data != nullptr && data->havefreesoltmachine() > 0;
}

// Null stands both for an index off the ring and for a cell without a prize.
const LotteryItemData* LotteryPanel::ringSlot(int index) const {
    return index >= 0 && index < kCellCount ? m_ring[index].get() : nullptr;
}

// The discount counts in tenths: a cost of 100 at discount 8 gives 100 * 5 * 8 * 0.1 = 400. The
// factor is slightly above 0.1, so the double product is about 400.000006; narrowing to float
// brings it back to 400 before the rounding up, which would otherwise give 401. Real fractions
// still round up: 15 at discount 9 is 67.5, so 68.
int LotteryPanel::fiveDrawCost(int oneCost, double discount) {
    const float cost = static_cast<float>(static_cast<double>(oneCost) * 5.0 * discount * 0.10000000149011612);
    // Server settings can put the product past an int; a plain cast of that is undefined.
    return korvo_util::saturatingToInt(std::ceil(cost));
}

// The five-draw cost derives from the single cost and the discount, so both are read before it.
// Called for each drawing of the machine and again at each press, so that a press is priced by the
// settings of that moment.
void LotteryPanel::readSettings() {
    m_ticketItem = data::serverSettingInt(kTicketSetting);
    m_oneCost = data::serverSettingInt(kOneCostSetting);
    const std::string* discount = data::serverSetting(kDiscountSetting);
    m_discount = discount != nullptr ? std::atof(discount->c_str()) : 0.0;
    m_fiveCost = fiveDrawCost(m_oneCost, m_discount);
    m_luckPerDraw = data::serverSettingInt(kLuckSetting);
    m_buyItem = data::serverSettingInt(kBuyItemSetting);
}

// Rebuilds the ring and the bonus list from nothing; without store data both stay empty. Bonus
// groups never enter the ring: their entries go to m_bonus with the server's position as it came,
// while ring entries keep the position counted from 0.
void LotteryPanel::buildRing(const pto::recharge::SSlotMachineData* held) {
    for (auto& slot : m_ring) slot.reset();
    m_bonus.clear();
    if (held == nullptr) return;
    for (const auto& group : held->slotmachineconfig()) {
        for (const auto& show : group.showitem()) {
            if (group.configtype() == kBonusConfigType) {
                if (lp_itemRecord(show.itemid()) != nullptr)
                    m_bonus.push_back(std::make_unique<LotteryItemData>(
                        LotteryItemData{show.itemid(), show.itemnums(), show.showpos(), kBonusConfigType}));
                continue;
            }
            // Read wide: the server's position may be any int.
            const int64_t wide = int64_t{show.showpos()} - 1;
            if (wide < 0 || wide >= kCellCount) {
                engine::log("LotteryPanel: prize %d at position %d is off the ring; skipped", show.itemid(),
                            show.showpos());
                continue;
            }
            const int pos = static_cast<int>(wide);
            // Several entries for one position share a cell: the first known item keeps its id and
            // config type, and later ones only add their count. Counts of 10 and 5 at position 3
            // show as 15 in cell 2. The sum is taken wide and held to the range of the count.
            if (m_ring[pos] != nullptr) {
                const int64_t sum = int64_t{m_ring[pos]->count} + show.itemnums();
                m_ring[pos]->count = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
            } else if (lp_itemRecord(show.itemid()) != nullptr) {
                // An item without a record is left out, so its cell stays empty unless a later
                // entry for the same position has a known item.
                m_ring[pos] = std::make_unique<LotteryItemData>(
                    LotteryItemData{show.itemid(), show.itemnums(), pos, group.configtype()});
            }
        }
    }
}

std::string LotteryPanel::backPath(int back) { return "Root/Back_" + std::to_string(back + 1); }

engine::Node* LotteryPanel::cell(int index) const {
    return nodes::child(m_root, "Root/Wnd/Items/Cell_" + std::to_string(index + 1));
}

// Gives a cell its look and records it in m_cellLook, which fillCells compares against. The node's
// tag repeats the part the running light needs: 1 for a won cell, which lotteryAnimStep must not
// relight, 0 for plain or lit, and the invalid tag for a cell left as the layout has it.
void LotteryPanel::playCell(int index, CellLook look) {
    engine::Node* c = cell(index);
    if (c == nullptr) return;
    m_cellLook[index] = look;
    // The earlier timeline is still an action of this node; without the stop, a looping glow would
    // go on beside the new animation.
    c->stopAllActions();
    if (look == CellLook::Layout) {
        c->setTag(engine::Node::kInvalidTag);
        return;
    }
    // These names select animations inside the cell's timeline and have to match it letter for
    // letter.
    const char* animation = look == CellLook::Won ? "Active" : look == CellLook::Lit ? "Light" : "Nomal";
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kCellTimeline)) {
        c->runAction(t);
        // Only the won glow loops; the lit and plain animations play once.
        t->play(animation, look == CellLook::Won);
    }
    c->setTag(look == CellLook::Won ? 1 : 0);
}

// Brings the cells in line with m_ring, so buildRing has to run first when the store's data
// changed. It is also what puts the lights out after a draw, which works only once lightsRun() no
// longer holds.
void LotteryPanel::fillCells() {
    for (int i = 0; i < kCellCount; ++i) {
        engine::Node* c = cell(i);
        if (c == nullptr) continue;
        const bool filled = m_ring[i] != nullptr;
        // Otherwise as on a page opened now: an empty cell as the layout has it, the cells the
        // store's last draw won glowing, whatever this page drew before. A running draw keeps the
        // lights of the cells with a prize; one a change emptied meanwhile holds nothing to light.
        if (!filled || !lightsRun()) {
            const CellLook look = !filled ? CellLook::Layout : lp_wonByLastDraw(i) ? CellLook::Won : CellLook::Plain;
            // Playing a look again would restart its animation, so a cell that already has the
            // right one is left alone.
            if (look != m_cellLook[i]) playCell(i, look);
        }
        engine::Node* item = nodes::child(c, "Root/Item");
        if (!filled) {
            // As the layout has it, whatever the cell showed while it held a prize.
            if (item != nullptr) item->removeChildByName("ItemCell", true);
            for (int b = 0; b < 3; ++b) nodes::showAt(c, backPath(b), m_layoutBacks[i][b]);
            continue;
        }
        // The background depends on the place in the ring, not on the prize: cells 4, 7 and 12
        // take the second, cell 15 the third and the others the first.
        const bool second = i == 4 || i == 7 || i == 12;
        const bool third = i == 15;
        nodes::showAt(c, backPath(0), !second && !third);
        nodes::showAt(c, backPath(1), second);
        nodes::showAt(c, backPath(2), third);
        storeview::setItemView(ItemManager::s_pItemManager, item, m_ring[i]->itemId, m_ring[i]->count, true);
    }
}

// The free-draw button takes the place of the paid single draw while free draws remain. The luck
// number uses m_luckPerDraw, so readSettings has to come before this call.
void LotteryPanel::refreshCounts(int freeDraws, int openTimes, int cycleTimes) {
    nodes::showAt(m_root, "Root/Wnd/Btn_1", freeDraws <= 0);
    nodes::showAt(m_root, "Root/Wnd/Btn_VIP", freeDraws > 0);
    nodes::setTextAt(m_root, "Root/Wnd/Luck/Num", std::to_string(int64_t{openTimes} * m_luckPerDraw));
    // No cycle length: an empty meter rather than a division by zero. Counts far out of
    // proportion give a share past what an int holds: held to its range before the cast (the
    // slider keeps its own bounds).
    const double share = cycleTimes != 0 ? openTimes * 100.0 / cycleTimes : 0.0;
    // For example, 3 openings in a cycle of 20 give a share of 15.0 and a meter at 15 percent.
    const int percent = static_cast<int>(std::clamp(share, double{INT_MIN}, double{INT_MAX}));
    if (auto* pool = nodes::childAs<engine::ui::Slider>(m_root, "Root/Wnd/Luck/Pool")) pool->setPercent(percent);
}

// Builds the page once; a second call, or a call before the store has its data, returns false and
// changes nothing. A layout path marks the page as part of the store, which adds the broadcast
// line and the animated rules tip; an empty path loads the page's own layout.
bool LotteryPanel::initLayer(std::string layoutPath) {
    if (lp_storeData() == nullptr || m_root != nullptr) return false;
    if (!layoutPath.empty()) {
        m_root = engine::LayoutLoader::createNode(layoutPath);
        m_inStore = m_root != nullptr;
    } else {
        m_root = HelpFunc::CreateUINode(kLayout, true);
    }
    if (m_root == nullptr) {
        engine::log("LotteryPanel: %s did not load", layoutPath.empty() ? kLayout : layoutPath.c_str());
        return false;
    }
    if (m_inStore) {
        drawBroadcast();
        schedule([this](float dt) { UpdateHRLSlotNotice(dt); }, kNoticeInterval, "UpdateHRLSlotNotice");
    }
    addChild(m_root, 0, kName);
    // The page starts hidden. While it is hidden, UpdateHRLSlotNotice takes no lines from the
    // channel.
    setVisible(false);
    // Recorded before the first filling of the cells: once fillCells has switched the backgrounds,
    // the layout's own choice could no longer be read, and an emptied cell could not go back to
    // it.
    for (int i = 0; i < kCellCount; ++i)
        for (int b = 0; b < 3; ++b) m_layoutBacks[i][b] = nodes::shown(nodes::child(cell(i), backPath(b)));
    // The luck meter only shows the store's count: a drag would move it off that count until
    // the next change redrew it.
    if (auto* pool = nodes::childAs<engine::ui::Slider>(m_root, "Root/Wnd/Luck/Pool")) pool->setTouchEnabled(false);

    if (engine::Node* root = nodes::child(m_root, "Root")) {
        if (CoinBar* bar = CoinBar::create()) {
            bar->show(static_cast<COINBAR_TYPE>(5), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(1), true,
                      false);
            const engine::Size& size = root->getContentSize();
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, 999, "CoinBar");
            m_coinBar = bar;
        }
    }
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_1", [this](engine::Ref* s, TouchEventType t) { onClickLottery1(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_2", [this](engine::Ref* s, TouchEventType t) { onClickLottery5(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_VIP",
                       [this](engine::Ref* s, TouchEventType t) { onClickLotteryVIP(s, t); });
    // The last lit index starts one before cell 0, so the first step of the light begins its fill
    // at cell 0.
    m_iPrevIndex = -1;
    m_iCurrIndex = 0;
    for (int k = 1; k <= 3; ++k) {
        engine::Node* neon = nodes::child(m_root, "Root/Neon_" + std::to_string(k));
        engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/SlotMachine_Neon_" + std::to_string(k) + ".csb");
        if (neon == nullptr || t == nullptr) continue;
        neon->runAction(t);
        t->play("Loop", true);
    }
    // The device offers no advertising.
    nodes::showAt(m_root, "Root/Ad", false);
    if (auto* skip = nodes::childAs<engine::ui::CheckBox>(m_root, "Root/Check_Skip")) {
        skip->addEventListener([this](engine::Ref*, engine::ui::CheckBox::EventType t) {
            onClickSkip(t == engine::ui::CheckBox::EventType::Selected);
        });
        skip->setSelected(m_skip);
    }
    nodes::bindTouchAt(m_root, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::setTextAt(m_root, "Root/Btn_Rule/Tips/Text", nodes::text(kRuleText));
    nodes::showAt(m_root, "Root/Btn_Rule/Tips", false);
    nodes::bindTouchAt(m_root, "Root/Btn_Rule", [this](engine::Ref* s, TouchEventType t) { onClickRuleButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Btn_Rule/Tips/Space",
                       [this](engine::Ref* s, TouchEventType t) { onClickRuleShowButton(s, t); });
    // Comes after the backgrounds are recorded and the controls are set up, so that a redraw finds
    // the page complete.
    m_redraw.open();
    return true;
}

// Redraws the page from the store. The order matters: the ring before the cells that show it, and
// the settings before the counts and costs that use them. Without store data the ring is empty and
// the counts are 0.
void LotteryPanel::drawMachine() {
    if (m_root == nullptr) return;
    const pto::recharge::SSlotMachineData* held = lp_storeData();
    buildRing(held);
    fillCells();
    readSettings();
    if (held != nullptr)
        refreshCounts(held->havefreesoltmachine(), held->curopentimes(), held->cycletimes());
    else
        refreshCounts(0, 0, 0);
    nodes::setTextAt(m_root, "Root/Wnd/Btn_1/Cost", std::to_string(m_oneCost));
    nodes::setTextAt(m_root, "Root/Wnd/Btn_2/Cost", std::to_string(m_fiveCost));
    std::string tips1, tips5;
    // Only the first bonus entry is announced, the same one that showGetItemPanel hands to the
    // reward list. A bonus of 3 reads as 3 on the single draw and 15 on the five draws.
    if (!m_bonus.empty()) {
        const BaseItemConfig* bonusItem = lp_itemRecord(m_bonus.front()->itemId);
        const std::string name = bonusItem != nullptr ? bonusItem->Name : "";
        const std::string text = nodes::text(kBonusTipText);
        tips1 = TextFormatUtil::getSingleton()->formatText(text, name, m_bonus.front()->count);
        // Counted wide: five times the server's count may lie past an int.
        tips5 = TextFormatUtil::getSingleton()->formatText(text, name, int64_t{m_bonus.front()->count} * 5);
    }
    nodes::setTextAt(m_root, "Root/Wnd/Btn_1/Tips", tips1);
    nodes::setTextAt(m_root, "Root/Wnd/Btn_2/Tips", tips5);
    refreshDoubelReward();
}

void LotteryPanel::refreshDoubelReward() {
    nodes::showAt(m_root, "Root/Wnd/Icon_Anniversary", ActivityDataManager::Instance()->isDoubleRewardOpen(3));
}

void LotteryPanel::onClickLottery1(engine::Ref*, TouchEventType type) {
    if (lp_ended(type) && !m_drawing) doLottery(1);
}
void LotteryPanel::onClickLottery5(engine::Ref*, TouchEventType type) {
    if (lp_ended(type) && !m_drawing) doLottery(5);
}
// The kind -1 marks the free draw: doLottery sends it as one draw and skips the ticket check.
void LotteryPanel::onClickLotteryVIP(engine::Ref*, TouchEventType type) {
    if (lp_ended(type) && !m_drawing) doLottery(-1);
}
// The page stays while a draw runs, so the answer and the reel still find it.
void LotteryPanel::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (lp_ended(type) && !m_drawing) removeFromParentAndCleanup(true);
}

void LotteryPanel::onClickRuleButton(engine::Ref*, TouchEventType type) {
    if (!lp_ended(type)) return;
    engine::Node* tips = nodes::child(m_root, "Root/Btn_Rule/Tips");
    if (tips == nullptr) return;
    tips->setVisible(true);
    // The opening animation belongs to the store's layout; elsewhere the tip just appears.
    if (!m_inStore) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kStoreTimeline)) {
        tips->runAction(t);
        t->play("s_out_gz", false);
    }
}

void LotteryPanel::onClickRuleShowButton(engine::Ref*, TouchEventType type) {
    if (lp_ended(type)) nodes::showAt(m_root, "Root/Btn_Rule/Tips", false);
}

// Offers the ticket item when the tickets do not cover a draw. The dialog hangs on the store's
// node in the running scene, so without that node nothing opens.
void LotteryPanel::openBuyDialog(int need, int owned, bool fiveDraws) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::Node* store = scene != nullptr ? scene->getChildByName("storeview") : nullptr;
    if (store == nullptr) return;
    const BaseItemConfig* offered = m_buyItem != 0 ? lp_itemRecord(m_buyItem) : nullptr;
    if (offered == nullptr) {
        engine::log("LotteryPanel: no ticket item to offer (setting %d); no purchase dialog", kBuyItemSetting);
        return;
    }
    // At most one purchase dialog hangs on the store: an earlier one goes before the new one is
    // made.
    store->removeChildByName(kBuyDialogName, true);
    // The count to buy is preset for five draws the tickets owned fall short of; a one-draw cost
    // of 0 gives no count to preset.
    const bool preset = fiveDraws && m_oneCost > 0;
    // Division rounded up, counted in single-draw costs: with 450 needed, 120 owned and a single
    // cost of 100, (450 - 120 + 99) / 100 = 4. Callers come here only with fewer tickets than
    // needed, so the result is at least 1 when preset.
    const int64_t missing = preset ? (int64_t{need} - owned + m_oneCost - 1) / m_oneCost : 0;
    BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
        this,
        [](int itemId, bool presetCount, int64_t count) -> BuyConform* {
            BuyConform* made = BuyConform::create();
            const BaseItemConfig* item = lp_itemRecord(itemId);
            if (made == nullptr || item == nullptr || !made->initLayerWithBuyMushroomInfo(item, 0)) return nullptr;
            // The smaller of the two counts is chosen while still wide, so a huge shortfall is cut
            // to the dialog's maximum before the cast.
            if (presetCount) made->setBuyCount(static_cast<int>(std::min<int64_t>(count, made->getMaxCount())));
            return made;
        },
        m_buyItem, preset, missing);
    if (dialog == nullptr) return;
    // Above the store's pages.
    store->addChild(dialog, 10, kBuyDialogName);
}

// Takes 1 or 5 for paid draws and -1 for the free one; any other kind returns without effect.
// Tickets are only compared here, not taken away. The page locks after the request has gone out,
// so each return above that point leaves it usable.
void LotteryPanel::doLottery(int kind) {
    if (m_drawing) return;
    // The machine and its costs as the stores hold them at the press.
    const pto::recharge::SSlotMachineData* held = lp_storeData();
    if (held == nullptr) return;
    readSettings();
    const int owned = ItemManager::s_pItemManager.getItemNum(m_ticketItem);
    int draws = 1;
    int need = 0;
    if (kind == 5) {
        draws = 5;
        need = m_fiveCost;
    } else if (kind == 1) {
        need = m_oneCost;
    } else if (kind != -1) {
        return;
    }
    if (kind != -1 && owned < need) {
        openBuyDialog(need, owned, kind == 5);
        return;
    }
    pto::recharge::COpenSlotMachine open;
    open.set_opentimes(draws);
    open.set_slotmachineplanid(held->slotmachineplanid());
    // Only a draw that went out locks the page; a refused one changes nothing.
    if (!lp_drawAsk().ask(
            m_asker, {}, open,
            [this](const DrawAnswer& a) {
                if (a.message != nullptr) processSOpenSlotMachineResult(*a.message);
            },
            // A closed connection brings no result: the page unlocks.
            {.ended = [this] { giveUpDraw(); }, .keepEarlier = true, .sayRefused = false})) {
        MessageTip::CreateTips(nodes::text(kRefusedTip));
        return;
    }
    // A cell without a prize stays as the layout has it.
    for (int i = 0; i < kCellCount; ++i)
        if (m_ring[i] != nullptr) playCell(i, CellLook::Lit);
    data::StoreSlots::sceneManager().playSoundEffect(kDrawSound);
    // Kept for showGetItemPanel, which multiplies the bonus by the number of draws made.
    m_drawCount = draws;
    m_drawing = true;
    m_awaitingResult = true;
    // If neither a result nor the end of the connection comes, this timer unlocks the page.
    // Whoever clears m_awaitingResult also removes it, so that it cannot reach a later draw.
    scheduleOnce([this](float) { giveUpDraw(); }, kDrawTimeout, kDrawTimeoutKey);
    lp_fireLotteryState(1);
}

// Ends a draw that has no result to show. The flags go down before fillCells, which leaves filled
// cells untouched while lightsRun() holds.
void LotteryPanel::endDraw() {
    m_drawing = false;
    m_awaitingResult = false;
    unschedule(kDrawTimeoutKey);
    // The lights out: the cells as the store holds them.
    fillCells();
    lp_fireLotteryState(0);
}

// Reached from the timeout as well as from a closed connection. Whichever comes second finds
// m_awaitingResult already cleared and returns, so the tip shows once.
void LotteryPanel::giveUpDraw() {
    if (!m_awaitingResult) return;
    // A result that comes after all brings only its counts.
    lp_drawAsk().drop(m_asker);
    engine::log("LotteryPanel: no result for the draw; unlocked");
    endDraw();
    MessageTip::CreateTips(nodes::text(kRefusedTip));
}

// Acts only on the draw this page still waits for. A refused opening unlocks the page at once; an
// accepted one ends the waiting but leaves m_drawing set until the result has been shown.
void LotteryPanel::processSOpenSlotMachineResult(const pto::recharge::SOpenSlotMachineResult& result) {
    const bool drawRuns = m_awaitingResult;
    if (!result.openresult()) {
        if (drawRuns) endDraw();
        return;
    }
    if (drawRuns) {
        m_awaitingResult = false;
        unschedule(kDrawTimeoutKey);
    }
    // The counts it brings are the store's (drawn on its change).
    if (drawRuns) {
        m_result.clear();
        m_multiplied = false;
        // The currency bar stands still from here, so it does not give away the winnings while the
        // light runs. It resumes when the reward list closes, or at once if that list cannot open.
        if (auto* bar = dynamic_cast<CoinBar*>(m_coinBar)) bar->setUpdateView(false);
        releaseItems();
        for (const auto& show : result.showitem()) {
            const int64_t index = int64_t{show.showpos()} - 1;
            if (index < 0 || index >= kCellCount) {
                // The light could never land there.
                engine::log("LotteryPanel: won position %d is off the ring; dropped", show.showpos());
            } else {
                m_result.push_back(static_cast<int>(index));
                // One won cell of config type 2 or higher marks the whole draw as multiplied.
                if (m_ring[index] != nullptr && m_ring[index]->configType >= 2) m_multiplied = true;
            }
        }
        // The store kept it (it answers the draw once it has): the reward list opens on its number.
        const data::SlotMachineDraw* kept = lp_lastDraw();
        // Serial 0 stands for no kept draw, the same value releaseItems sets.
        m_wonDraw = kept != nullptr ? kept->serial : 0;
        // Descending, so that back() is the lowest won cell and pop_back moves on to the next in
        // the light's direction. Positions 4, 10 and 4 become 9, 3, 3: the light lands on cell 3,
        // runs a full lap to land there again, then goes on to cell 9.
        korvo_util::sort(m_result.begin(), m_result.end(), [](int a, int b) { return a >= b; });
        if (m_result.empty())
            showLotteyResultDirectly();
        else if (m_skip)
            showLotteyResultDirectly();
        else
            playLotteryAnim();
    }
}

// A key absent from the file reads as 0; reelCanLand then decides whether the reel can run with
// it.
LotteryPanel::ReelParams LotteryPanel::readReelParams(const std::string& path) {
    const engine::ValueMap map = engine::PropertyList::getValueMapFromFile(path);
    ReelParams p;
    p.totalAnimRound = lp_intOf(map, "TotalAnimRound");
    p.intervalDis = lp_numberOf(map, "IntervalDis");
    p.count1 = lp_intOf(map, "Count1");
    p.count3 = lp_intOf(map, "Count3");
    p.v01 = lp_numberOf(map, "v01");
    p.a1 = lp_numberOf(map, "a1");
    p.v2 = lp_numberOf(map, "v2");
    p.v03 = lp_numberOf(map, "v03");
    p.a3 = lp_numberOf(map, "a3");
    p.v4 = lp_numberOf(map, "v4");
    p.s4 = lp_numberOf(map, "s4");
    return p;
}

// Rejects tuning with which some phase could never finish, and writes the reason only on failure.
// It does not catch every case: a v01 of 10 with an a1 of -100 passes, though the light soon turns
// back. The frame limit and the range check in update end such runs.
bool LotteryPanel::reelCanLand(const ReelParams& p, size_t wonCells, std::string& why) {
    for (float v : {p.intervalDis, p.v01, p.a1, p.v2, p.v03, p.a3, p.v4, p.s4})
        if (!std::isfinite(v)) {
            why = "a value that is not a number";
            return false;
        }
    if (p.intervalDis <= 0.f) {
        why = "IntervalDis is not above 0";
        return false;
    }
    if (p.count1 > 0 && p.v01 <= 0.f && p.a1 <= 0.f) {
        why = "the speeding-up phase never advances";
        return false;
    }
    if (p.v2 <= 0.f) {
        why = "the cruising speed is not above 0";
        return false;
    }
    if (wonCells > 1 && p.v4 <= 0.f) {
        why = "the speed between landings is not above 0";
        return false;
    }
    // Keeps the cell totals computed in playLotteryAnim well inside an int.
    if (std::abs(p.totalAnimRound) > 1000 || std::abs(p.count1) > 16000 || std::abs(p.count3) > 16000) {
        why = "more cells than a reel runs";
        return false;
    }
    return true;
}

void LotteryPanel::playLotteryAnim() {
    m_params = readReelParams(kReelFile);
    std::string why;
    if (m_result.empty() || !reelCanLand(m_params, m_result.size(), why)) {
        engine::log("LotteryPanel: the reel cannot land (%s); showing the result", why.c_str());
        showLotteyResultDirectly();
        return;
    }
    const double interval = m_params.intervalDis;
    m_round = 0;
    // The light starts where the last draw left it, not at cell 0.
    m_startCell = m_iCurrIndex;
    // Cells count on over the laps. On a ring of 16 with the lowest won cell 3 and 2 rounds, the
    // first landing is at 3 + 32 = 35.
    m_totalCells = m_result.back() + kCellCount * m_params.totalAnimRound;
    // Distances at which the phases change. With an interval of 10, start cell 2 and count1 5,
    // speeding up runs from 20 to 70; with a total of 35 and count3 5, slowing down begins at 300.
    m_d0 = m_startCell * interval;
    m_d1 = (m_startCell + m_params.count1) * interval;
    m_d3 = (m_totalCells - m_params.count3) * interval;
    m_position = 0.0;
    m_prevPosition = 0.0;
    m_phase = 1;
    m_phaseClock = 0.f;
    // A negative timer means no pause; from 0 upwards it holds the seconds paused so far.
    m_pauseTimer = -1.f;
    m_reelFrames = 0;
    m_reelRunning = true;
    scheduleUpdate();
    playRunningSound(kSpeedUpSound);
}

void LotteryPanel::playRunningSound(int sound) {
    // One running sound at a time: the one before is stopped first.
    stopRunningSound();
    m_runningSound = data::StoreSlots::sceneManager().playSoundEffect(sound);
}

void LotteryPanel::stopRunningSound() {
    // The handle -1 stands for no running sound.
    if (m_runningSound != -1) data::StoreSlots::sceneManager().stopSoundEffect(m_runningSound);
    m_runningSound = -1;
}

// Moves the light along one distance that grows over the laps: speeding up, cruising, slowing
// down, then going from landing to landing. The phase clock restarts at each change because each
// formula counts time from its own phase's start.
void LotteryPanel::update(float dt) {
    if (!m_reelRunning) return;
    if (++m_reelFrames > kMaxReelFrames) {
        engine::log("LotteryPanel: the reel ran %d frames without landing; showing the result", kMaxReelFrames);
        stopRunningSound();
        showLotteyResultDirectly();
        return;
    }
    m_phaseClock += dt;
    const double t = m_phaseClock;
    switch (m_phase) {
        case 1:
            // Start plus speed times time plus half the acceleration times time squared: with v01
            // 100 and a1 200, half a second adds 50 + 25 = 75.
            if (m_position < m_d1) m_position = m_d0 + m_params.v01 * t + t * (t * m_params.a1 * 0.5);
            if (m_position >= m_d1) {
                // The overshoot is cut back to the boundary, so the next phase starts at the same
                // distance at any frame rate.
                m_position = m_d1;
                m_phase = 2;
                m_phaseClock = 0.f;
                engine::log("step 1 -> step 2\n");
                playRunningSound(kCruiseSound);
            }
            break;
        case 2:
            if (m_position < m_d3) m_position = m_d1 + m_params.v2 * t;
            if (m_position >= m_d3) {
                m_position = m_d3;
                m_phase = 3;
                m_phaseClock = 0.f;
                engine::log("step 2 -> step 3\n");
                playRunningSound(kSlowDownSound);
            }
            break;
        case 3: {
            const double tau = std::max(0.0, t);
            // With v03 100 and a3 -50 this curve peaks after 2 seconds and then falls. From there
            // the light creeps on by 0.1 a frame, until lotteryAnimStep finds the landing cell.
            const double next = m_d3 + m_params.v03 * tau + tau * (tau * m_params.a3 * 0.5);
            // Slowing never stops the light before it lands.
            m_position = next > m_prevPosition ? next : m_prevPosition + 0.1;
            break;
        }
        default:
            // Phase 4: the light rests s4 seconds on a landed cell, then moves on at v4. The
            // cruising sound returns only if another won cell is still to come.
            if (m_pauseTimer >= 0.f) {
                m_pauseTimer += dt;
                if (m_pauseTimer >= m_params.s4) {
                    m_pauseTimer = -1.f;
                    if (!m_result.empty()) playRunningSound(kCruiseSound);
                }
            } else {
                m_position += m_params.v4 * dt;
            }
            break;
    }
    m_prevPosition = m_position;
    // The comparison below is negated so that a value that is not a number ends the run too.
    // Whatever passes is under 1e9 in size and fits the int it is cast to.
    const double cells = m_position / m_params.intervalDis;
    // Either way: tuning that runs the light backwards drives it far below the ring too.
    if (!(std::fabs(cells) < 1e9)) {
        engine::log("LotteryPanel: the reel ran off its range; showing the result");
        stopRunningSound();
        showLotteyResultDirectly();
        return;
    }
    const int n = static_cast<int>(cells);
    if (n != m_iCurrIndex) lotteryAnimStep(n);
}

// Turns the running cell count into a ring index and a lap, decides whether the light lands, and
// lights what it passed. On a ring of 16, n of 35 is cell 3 in lap 2; the double remainder keeps a
// negative n on the ring, so -1 is cell 15.
void LotteryPanel::lotteryAnimStep(int n) {
    const int cellIndex = ((n % kCellCount) + kCellCount) % kCellCount;
    const int round = n / kCellCount;
    // After the first lap n differs from the ring index in every frame, so update calls this even
    // when the light has not moved; this return absorbs those calls.
    if (cellIndex == m_iCurrIndex) return;
    m_iCurrIndex = cellIndex;
    m_round = round;
    bool landing = false;
    if (m_phase == 4) {
        // All won cells have had their landing, so the first step after the last pause ends the
        // run.
        if (m_result.empty()) {
            stopRunningSound();
            showLotteyResultDirectly();
            return;
        }
        if (cellIndex == m_result.back()) {
            m_result.pop_back();
            m_pauseTimer = 0.f;
            scheduleOnce([this](float) { playRunningSound(kLandingSound); }, kLandingSoundDelay, kLandingKey);
            landing = true;
        }
    } else if (round > m_params.totalAnimRound ||
               (round == m_params.totalAnimRound && cellIndex >= m_result.back())) {
        // The light is set onto the won cell even if the frame jumped past it: with cell 3 due in
        // lap 2 on a ring of 16, n of 37 still lands on 3.
        m_round = m_params.totalAnimRound;
        m_iCurrIndex = m_result.back();
        // With more cells to come the first is taken off and phase 4 begins; a single won cell
        // goes straight to the result.
        if (m_result.size() >= 2) {
            m_result.pop_back();
            m_pauseTimer = 0.f;
            m_phase = 4;
        } else {
            showLotteyResultDirectly();
        }
        playRunningSound(kLandingSound);
        landing = true;
    }
    engine::log("lotteryAnimStep:%d, %d, %d, %d\n", n, m_iPrevIndex, m_iCurrIndex, m_round);
    // Light every cell passed since the last one lit; a won cell keeps its glow.
    int index = m_iPrevIndex;
    // Walks from the cell after the last lit one to the current one, across the end of the ring:
    // from 14 to 1 on 16 cells it visits 15, 0 and 1. The guard limits it to one lap.
    for (int guard = 0; guard < kCellCount; ++guard) {
        index = (index + 1) % kCellCount;
        engine::log("index:%d, m_iPrevIndex:%d, m_iCurrIndex:%d\n", index, m_iPrevIndex, m_iCurrIndex);
        engine::Node* c = cell(index);
        if (c != nullptr && c->getTag() != 1 && m_ring[index] != nullptr) {
            playCell(index, landing && index == m_iCurrIndex ? CellLook::Won : CellLook::Lit);
        }
        if (index == m_iCurrIndex) break;
    }
    m_iPrevIndex = m_iCurrIndex;
}

// Common end of a draw with a result, whether the reel landed, was skipped or broke off. The reel
// flag falls before the cells are refilled, while m_drawing stays set through the delay, so no new
// draw starts before the reward list opens.
void LotteryPanel::showLotteyResultDirectly() {
    m_reelRunning = false;
    unscheduleUpdate();
    // The won cells glow as the store's draw has them; a cell landed on glows on.
    fillCells();
    scheduleOnce(
        [this](float) {
            m_drawing = false;
            lp_fireLotteryState(0);
            showGetItemPanel();
        },
        kResultDelay, kLandingKey);
}

// Opens the reward list for the draw with serial m_wonDraw. Five draws with a bonus of 3 hand over
// 15 extra items; without a bonus both the item and the count are 0.
void LotteryPanel::showGetItemPanel() {
    // The bonus of every draw made, counted wide and held to what an entry's count holds.
    const int extraItem = m_bonus.empty() ? 0 : m_bonus.front()->itemId;
    const int64_t extraWide = m_bonus.empty() ? 0 : int64_t{m_drawCount} * m_bonus.front()->count;
    const int extraCount = static_cast<int>(std::clamp<int64_t>(extraWide, INT32_MIN, INT32_MAX));
    engine::Node* scene = lp_mainScene();
    GetItemPanel* panel =
        scene != nullptr
            ? ui::neighbours::openWindow<GetItemPanel>(
                  this,
                  [](int draw, int item, int count, bool multiplied) -> GetItemPanel* {
                      GetItemPanel* made = GetItemPanel::create();
                      return made != nullptr && made->initLayer(draw, item, count, multiplied) ? made : nullptr;
                  },
                  m_wonDraw, extraItem, extraCount, m_multiplied)
            : nullptr;
    if (panel == nullptr) {
        // Nothing will close a list that is not shown: the currency bar runs again now.
        if (auto* bar = dynamic_cast<CoinBar*>(m_coinBar)) bar->setUpdateView(true);
        return;
    }
    // A list still open from an earlier draw gives way, so the scene holds one under this name.
    scene->removeChildByName(GetItemPanel::kName, true);
    scene->addChild(panel, 200, GetItemPanel::kName);
}

// The event comes for other panels too, so only the reward list's name lets the currency bar run
// again.
bool LotteryPanel::onPanelClosed(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const StringArgs*>(&args);
    if (a != nullptr && a->text == GetItemPanel::kName)
        if (auto* bar = dynamic_cast<CoinBar*>(m_coinBar)) bar->setUpdateView(true);
    return true;
}

void LotteryPanel::releaseItems() { m_wonDraw = 0; }

// Moves the broadcast on by one line per interval, but only while the page and its parent are
// visible. With an empty queue it returns early, and the last line stays on show.
void LotteryPanel::UpdateHRLSlotNotice(float) {
    if (!isVisible() || getParent() == nullptr || !getParent()->isVisible()) return;
    NoticeMgr* notices = NoticeMgr::getInstance();
    if (notices == nullptr || notices->getContentList(kNoticeChannel).empty()) return;
    notices->popFrontContent(kNoticeChannel);
    drawBroadcast();
}

// The line the channel shows now, as the notice store keeps it: a panel opened later shows it too.
void LotteryPanel::drawBroadcast() {
    NoticeMgr* notices = NoticeMgr::getInstance();
    nodes::setTextAt(m_root, "Root/Broadcast/Tag", notices != nullptr ? notices->getCurNotice(kNoticeChannel).text : std::string());
}
