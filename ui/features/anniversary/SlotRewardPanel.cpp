/*
 * Draws a board of prize cells, sends a paid draw and runs a light round the cells to the one the
 * result names. A draw goes from doSlotReward to onSlotRewardResult and playSlotRewardAnim, then
 * frame by frame through update and SlotRewardAnimStep to showLotteyResultDirectly, which after a
 * delay frees the board and shows the gain. m_busy blocks drawing and closing for that whole span,
 * while m_waiting covers the wait for the answer. Positions from the server start at 1, indices
 * into m_cells and m_slots at 0. A light that cannot land or runs too long falls back to showing
 * the result at once.
 */
#include "ui/features/anniversary/SlotRewardPanel.h"

#include <algorithm>
#include <cmath>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "data/notice/NoticeMgr.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/neighbours/WindowOpening.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;

namespace {

ActivityDataManager& srp_activities() { return *ActivityDataManager::Instance(); }
// Null for an id without a record, which the callers test.
const BaseItemConfig* srp_item(int id) { return zeph::xconf::TableConfigs::get<BaseItemConfig>(id); }
engine::Node* srp_mainScene() { return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode(); }

}  // namespace

SlotRewardPanel* SlotRewardPanel::create() { return engine::createObject<SlotRewardPanel>(); }

// Builds no nodes; that is left to initLayer, which takes the layout and reports failure through
// its own return value.
bool SlotRewardPanel::init() {
    if (!engine::Layer::init()) return false;
    return true;
}

// Besides the timers, a spin sound that is still playing is stopped here, or it would outlast the
// panel.
SlotRewardPanel::~SlotRewardPanel() {
    unscheduleUpdate();
    unschedule("updateTime");
    stopSound();
}

// Null both for an index off the board and for a position without a prize, so callers need a
// single test.
const SlotRewardItemData* SlotRewardPanel::slot(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_slots.size() ? m_slots[index].get() : nullptr;
}

const pto::shop::SGetCellPrizeDrawInfo* SlotRewardPanel::info() const { return srp_activities().cellPrizeDrawInfo(); }

// An empty path selects the panel's own layout. False means that the layout did not load or that
// the store has no draw info; in the second case the root is already attached, but its buttons and
// timers are not.
bool SlotRewardPanel::initLayer(const std::string& layoutPath) {
    m_root = !layoutPath.empty() ? engine::LayoutLoader::createNode(layoutPath) : HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SlotRewardPanel: %s did not load", layoutPath.empty() ? kLayout : layoutPath.c_str());
        return false;
    }
    addChild(m_root, 0, kRootName);
    if (info() == nullptr) return false;

    nodes::bindTouchAt(m_root, "Root/Wnd/Buy/Btn_Buy", [this](engine::Ref* s, TouchEventType t) { onClickSlotReward(s, t); });
    if (auto* rules = nodes::childAs<engine::ui::Button>(m_root, "Root/Wnd/Info"))
        rules->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickRulerButton(s, t); });
    // With the previous index one before cell 0, the first run of lightCells starts at cell 0.
    // When the light first moves to index 1, cells 0 and 1 both flash.
    m_prevIndex = -1;
    m_currIndex = 0;
    // Looked up before the redraw opens, so that a board drawn from then on finds its cells. Index
    // 0 is the node Cell_1.
    for (int i = 0; i < kCells; ++i) m_cells[i] = nodes::child(m_root, "Root/Wnd/Reward/Cell_" + std::to_string(i + 1));
    m_redraw.open();
    drawBroadcast();
    schedule([this](float dt) { UpdateHRLSlotNotice(dt); }, kNoticeInterval, "UpdateHRLSlotNotice");
    nodes::bindTouchAt(m_root, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    if (engine::Node* root = nodes::child(m_root, "Root")) {
        if (CoinBar* bar = CoinBar::create()) {
            bar->show(static_cast<COINBAR_TYPE>(1), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(14), true,
                      false);
            const engine::Size& size = root->getContentSize();
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, 999, "CoinBar");
            m_coinBar = bar;
        }
    }
    // Drawn once by hand, because the timer's first tick comes a second later.
    updateTime(0.f);
    schedule([this](float dt) { updateTime(dt); }, 1.f, "updateTime");
    return true;
}

// Rebuilds m_slots from the store's info and then draws each cell from its slot. It may run during
// a draw, so it leaves the animation of filled cells alone while m_busy is set.
void SlotRewardPanel::drawBoard() {
    const pto::shop::SGetCellPrizeDrawInfo* held = info();
    m_slots.clear();
    // Leaves kCells null pointers; the positions no prize claims stay null and are drawn empty.
    m_slots.resize(kCells);
    if (held != nullptr) {
        for (const auto& prize : held->allprize()) {
            const BaseItemConfig* record = srp_item(static_cast<int>(prize.itemid()));
            const int pos = static_cast<int>(prize.showpos());
            // A prize needs an item record and a position from 1 to kCells. One that fails is
            // logged and left out, and the rest of the board is still drawn.
            if (record == nullptr || pos < 1 || pos > kCells) {
                engine::log("SlotRewardPanel: prize %u at position %u is not on the board", prize.itemid(), prize.showpos());
                continue;
            }
            // If two prizes name the same position, the first one sent keeps it.
            if (m_slots[pos - 1] != nullptr) continue;
            m_slots[pos - 1] = std::make_unique<SlotRewardItemData>(
                SlotRewardItemData{static_cast<int32_t>(prize.itemid()), record->Description,
                                   prize.itemnum(), pos, static_cast<int32_t>(prize.grandtype()),
                                   prize.havedrop()});
        }
    }
    for (int i = 0; i < kCells; ++i) {
        engine::Node* c = m_cells[i];
        if (c == nullptr) continue;
        const SlotRewardItemData* s = slot(i);
        // An empty cell is drawn empty whatever it held before, as a board opened now draws it.
        const bool second = i == 4 || i == 7;
        // The fifth and eighth cells, indices 4 and 7, use the second background and the others
        // the first.
        nodes::showAt(c, "Root/Back_1", s != nullptr && !second);
        nodes::showAt(c, "Root/Back_2", s != nullptr && second);
        nodes::showAt(c, "Root/Back_3", false);
        nodes::showAt(c, "Root/Got", s != nullptr && s->won);
        nodes::showAt(c, "Root/Item", s != nullptr);
        engine::Node* item = nodes::child(c, "Root/Item");
        if (s != nullptr) {
            storeview::setItemView(ItemManager::s_pItemManager, item, s->itemId, s->count, true);
            // A cell filled since the board opened rests as one filled then; the light's cells
            // are left to it.
            if (!m_busy && c->getTag() == engine::Node::kInvalidTag) playCell(i, kCellLayout, "Nomal", false, 0);
        } else {
            if (item != nullptr) item->removeChildByName("ItemCell", true);
            // No glow nor light mark on a cell with nothing to win.
            c->setTag(engine::Node::kInvalidTag);
        }
    }
    nodes::setTextAt(m_root, "Root/Wnd/Title", held != nullptr ? held->title() : std::string());
    // Comes last, so that the mark of the latest draw result is put on top of what the board info
    // said about its cell.
    updateCostInfo();
}

// The price depends on how many prizes have been won. With three costs listed, no win takes the
// first and two wins the third; five wins are clamped to the third as well. On false, item and
// count are left untouched.
bool SlotRewardPanel::nextCost(int& item, int& count) const {
    const pto::shop::SGetCellPrizeDrawInfo* held = info();
    if (held == nullptr || held->prizedrawconsume_size() == 0) return false;
    const int won = srp_activities().getSlotRewardCount();
    const int last = held->prizedrawconsume_size() - 1;
    const auto& entry = held->prizedrawconsume(std::clamp(won, 0, last));
    item = static_cast<int>(entry.itemid());
    count = static_cast<int>(entry.itemnum());
    return true;
}

// Keeps the price in m_costItem and m_costCount, which doSlotReward and IsCanDoSlotReward compare
// with the items owned. It must therefore run after a win or a new info.
void SlotRewardPanel::updateCostInfo() {
    const pto::shop::SGetCellPrizeDrawInfo* held = info();
    if (held == nullptr) return;
    // An info without costs asks none, whatever an earlier one asked.
    if (!nextCost(m_costItem, m_costCount)) m_costItem = m_costCount = 0;
    nodes::setTextAt(m_root, "Root/Wnd/Buy/Btn_Buy/Cost/Num", std::to_string(m_costCount));
    // The result carries its own won flag, so the cell can be marked without waiting for a new
    // board info.
    if (const pto::shop::SDrawCellPrize* result = srp_activities().cellPrizeResult()) {
        const int pos = static_cast<int>(result->prize().showpos());
        if (pos >= 1 && pos <= kCells) nodes::showAt(m_cells[pos - 1], "Root/Got", result->prize().havedrop());
    }
    // Both ways: a later board with prizes left offers the draw again.
    const bool allWon = srp_activities().getSlotRewardCount() >= held->allprize_size();
    nodes::showAt(m_root, "Root/Wnd/Buy/Btn_Buy", !allWon);
    nodes::showAt(m_root, "Root/Wnd/Buy/All", allWon);
}

bool SlotRewardPanel::IsCanDoSlotReward() const {
    return info() != nullptr && ItemManager::s_pItemManager.getItemNum(m_costItem) >= m_costCount;
}

void SlotRewardPanel::updateTime(float) {
    const pto::shop::SGetCellPrizeDrawInfo* held = info();
    if (held == nullptr) return;
    const int64_t now = CTimeMgr::Instance()->GetTimeStamp(nullptr);
    nodes::setTextAt(m_root, "Root/Wnd/Time",
                     CTimeMgr::getCountDownTime(static_cast<long>(now), static_cast<long>(data::toInt64(held->endtime())), true));
}

void SlotRewardPanel::UpdateHRLSlotNotice(float) {
    // Nothing is taken from the channel while the panel or its parent is hidden, so a notice is
    // not used up unseen.
    if (!isVisible() || getParent() == nullptr || !getParent()->isVisible()) return;
    NoticeMgr* notices = NoticeMgr::getInstance();
    if (notices == nullptr || notices->getContentList(kNoticeChannel).empty()) return;
    // Popped before drawing, because drawBroadcast shows the channel's current notice and not the
    // head of the list.
    notices->popFrontContent(kNoticeChannel);
    drawBroadcast();
}

// The line the channel shows now, as the notice store keeps it: a panel opened later shows it too.
void SlotRewardPanel::drawBroadcast() {
    NoticeMgr* notices = NoticeMgr::getInstance();
    nodes::setTextAt(m_root, "Root/Broadcast/Tag", notices != nullptr ? notices->getCurNotice(kNoticeChannel).text : std::string());
}

void SlotRewardPanel::onClickSlotReward(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && !m_busy) doSlotReward(1);
}

// Ignored during a draw, so the panel stays up until its result has been shown.
void SlotRewardPanel::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && !m_busy) removeFromParentAndCleanup(true);
}

void SlotRewardPanel::onClickRulerButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Removes a rules view that is still open, so repeated taps do not stack several.
    removeChildByName(CommonRulerTipsView::kRootName, true);
    CommonRulerTipsView* rules = ui::neighbours::openWindow<CommonRulerTipsView>(
        this, [](int rule) { return CommonRulerTipsView::createWithRule(rule); }, kRulesId);
    if (rules == nullptr) return;
    addChild(rules, 0, CommonRulerTipsView::kRootName);
}

// The tag records what the cell is doing: 1 for a steady glow that lightCells must not disturb, 0
// for anything else played. A cell at kInvalidTag counts as not yet played, and drawBoard gives it
// the resting animation.
void SlotRewardPanel::playCell(int index, const char* layout, const char* animation, bool loop, int tag) {
    engine::Node* c = cell(index);
    if (c == nullptr) return;
    // Without this the last timeline would keep running on the cell beside the new one.
    c->stopAllActions();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        c->runAction(t);
        t->play(animation, loop);
    }
    c->setTag(tag);
}

// Either offers to buy the missing item or sends the draw. The board is locked after the send has
// succeeded, not before.
void SlotRewardPanel::doSlotReward(int times) {
    if (info() == nullptr || m_busy) return;
    if (times == 1 && m_coinBar != nullptr && ItemManager::s_pItemManager.getItemNum(m_costItem) < m_costCount) {
        const BaseItemConfig* record = srp_item(kBuyItem);
        engine::Node* scene = srp_mainScene();
        if (record == nullptr || scene == nullptr) return;
        // A purchase dialog that is already open is filled again instead of getting a second one
        // on top.
        if (auto* open = dynamic_cast<BuyConform*>(scene->getChildByName(BuyConform::kName))) {
            open->initLayerWithBuyItem(record, 0, BuyConform::BuyItem_6);
            return;
        }
        BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
            this,
            [](int itemId) -> BuyConform* {
                BuyConform* made = BuyConform::create();
                if (const BaseItemConfig* item = srp_item(itemId); made != nullptr && item != nullptr)
                    made->initLayerWithBuyItem(item, 1, BuyConform::BuyItem_6);
                return made;
            },
            kBuyItem);
        if (dialog == nullptr) return;
        // Added to the lobby scene under its fixed name, which is how the lookup above finds it at
        // the next tap.
        scene->addChild(dialog, 200, BuyConform::kName);
        return;
    }
    // Only a draw that went out holds the board; a refused one changes nothing. Its result names
    // nothing: the oldest draw out takes it, and a panel closed before it uses it up.
    static ui::common::AskKind<LogicEventArgs> drawAsk(
        "the cell draw", &LogicEventSystem::DrawCellPrize,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    // The ask is told not to report a refusal itself, because the tip below does so.
    if (!drawAsk.ask(m_asker, {}, [] { return srp_activities().sendCDrawCellPrize(); },
                     [this](const LogicEventArgs& a) { onSlotRewardResult(a); }, {.sayRefused = false})) {
        MessageTip::CreateTips(nodes::text(kRefusedTip));
        return;
    }
    // Setting the tags to 0 also clears the glow of the previous win; lightCells would otherwise
    // skip that cell in this run.
    for (int i = 0; i < kCells; ++i) playCell(i, kLightLayout, "Light", false, 0);
    data::StoreSlots::sceneManager().playSoundEffect(kDrawSound);
    m_busy = true;
    m_waiting = true;
    // Frees the board if no answer arrives, since m_busy would otherwise keep both the draw and
    // the close button dead.
    scheduleOnce([this](float) { giveUpWaiting(); }, kResultTimeout, kResultTimeoutKey);
}

// Does nothing once a result has come. Otherwise the filled cells return to rest and the board can
// be used again.
void SlotRewardPanel::giveUpWaiting() {
    if (!m_waiting) return;
    engine::log("SlotRewardPanel: no draw result within %.0f s; the board is free again", kResultTimeout);
    for (int i = 0; i < kCells; ++i)
        if (slot(i) != nullptr) playCell(i, kCellLayout, "Nomal", false, 0);
    endDraw();
}

// Shared end of a draw that timed out and of one that was shown. The timer is cancelled here too,
// so it cannot fire into a later draw.
void SlotRewardPanel::endDraw() {
    m_waiting = false;
    unschedule(kResultTimeoutKey);
    m_busy = false;
}

// Takes the prize from the store and not from the event's arguments. If the store has no result,
// the wait is left as it is and its timeout frees the board.
bool SlotRewardPanel::onSlotRewardResult(const LogicEventArgs&) {
    const pto::shop::SDrawCellPrize* result = srp_activities().cellPrizeResult();
    if (result == nullptr || info() == nullptr) return true;
    // The timeout has to go before the light starts, or it could free the board in the middle of
    // the run.
    m_waiting = false;
    unschedule(kResultTimeoutKey);
    // A result that comes after the wait was given up holds the board again until it is shown.
    m_busy = true;
    const auto& prize = result->prize();
    // Both lists describe the current draw alone: m_results the cells to light, m_gains the items
    // to show at the end.
    m_results.clear();
    m_gains.clear();
    if (auto* bar = dynamic_cast<CoinBar*>(m_coinBar)) bar->setUpdateView(true);
    // Position 1 becomes index 0. A position of 0 becomes -1, which playSlotRewardAnim rejects as
    // off the board.
    m_results.push_back(static_cast<int>(prize.showpos()) - 1);
    m_gains.push_back(std::make_unique<GetItemData>(
        GetItemData{static_cast<int32_t>(prize.itemid()), static_cast<int32_t>(prize.itemnum()), 0, 0}));
    engine::log("m_iResult:%d\n", static_cast<int>(prize.showpos()));
    engine::log("SOptItemNotice_Item:%d, %d\n", static_cast<int>(prize.itemid()), static_cast<int>(prize.itemnum()));
    playSlotRewardAnim();
    return true;
}

// Lays out the light's path as a distance: speed up over count1 cells, cruise, then slow down over
// the last count3 cells. If the parameters or the target do not allow that, the result is shown
// without a run.
void SlotRewardPanel::playSlotRewardAnim() {
    m_params = LotteryPanel::readReelParams(kSpinFile);
    std::string why;
    const int target = m_results.empty() ? -1 : m_results.back();
    if (target < 0 || target >= kCells) {
        why = "the result is off the board";
    } else if (LotteryPanel::reelCanLand(m_params, 1, why)) {
        why.clear();
    }
    if (!why.empty()) {
        engine::log("SlotRewardPanel: the light cannot reach the result (%s); showing it", why.c_str());
        stopSound();
        showLotteyResultDirectly();
        return;
    }
    const double d = m_params.intervalDis;
    m_target = target;
    m_round = 0;
    m_phase = 1;
    m_elapsed = 0.0;
    m_phaseStart = 0.0;
    m_distance = 0.0;
    m_prevDistance = 0.0;
    m_spinFrames = 0;
    // Counts cells through the full rounds. Taking 10 cells, target 3 and 2 rounds, it is 23; with
    // count3 at 5 and an interval of 100, slowing down begins at distance 1800.
    const int endCount = target + kCells * m_params.totalAnimRound;
    m_start1 = m_currIndex * d;
    m_end1 = (m_currIndex + m_params.count1) * d;
    m_start3 = (endCount - m_params.count3) * d;
    m_spinning = true;
    scheduleUpdate();
    switchSound(kSpeedUpSound);
}

// Keeps to one sound at a time, as m_sound has room for a single handle.
void SlotRewardPanel::switchSound(int sound) {
    stopSound();
    m_sound = data::StoreSlots::sceneManager().playSoundEffect(sound);
}

// A handle of -1 means nothing is playing, so calling this twice does no harm.
void SlotRewardPanel::stopSound() {
    if (m_sound != -1) data::StoreSlots::sceneManager().stopSoundEffect(m_sound);
    m_sound = -1;
}

// Turns the time since the current phase began into a distance, and the distance into a cell
// count.
void SlotRewardPanel::update(float dt) {
    if (!m_spinning) return;
    // Bounds the run by frames, so parameters that never bring the light home still end with the
    // result shown and the board freed.
    if (++m_spinFrames > kMaxSpinFrames) {
        engine::log("SlotRewardPanel: the light ran %d frames without arriving; showing the result", kMaxSpinFrames);
        stopSound();
        showLotteyResultDirectly();
        return;
    }
    m_elapsed += dt;
    const double t = m_elapsed - m_phaseStart;
    switch (m_phase) {
        case 1:
            // Start plus speed times time plus half the acceleration times time squared: from 0
            // with v01 at 100 and a1 at 200, half a second gives 50 + 25 = 75.
            m_distance = m_start1 + m_params.v01 * t + m_params.a1 * t * t / 2;
            if (m_distance >= m_end1) {
                // The distance is pulled back to the boundary and the phase clock restarts there,
                // so the next formula continues from exactly this point however long the frame
                // was.
                m_distance = m_end1;
                m_phase = 2;
                m_phaseStart = m_elapsed;
                switchSound(kCruiseSound);
            }
            break;
        case 2:
            m_distance = m_end1 + m_params.v2 * t;
            if (m_distance >= m_start3) {
                m_distance = m_start3;
                m_phase = 3;
                m_phaseStart = m_elapsed;
                switchSound(kSlowDownSound);
            }
            break;
        default: {
            const double tau = std::max(0.0, t);
            m_distance = m_start3 + m_params.v03 * tau + m_params.a3 * tau * tau / 2;
            // Slowing down never stops the light before it arrives.
            if (m_distance <= m_prevDistance) m_distance = m_prevDistance + 0.1;
            break;
        }
    }
    m_prevDistance = m_distance;
    const double cells = m_distance / m_params.intervalDis;
    // An interval of zero makes the quotient infinite or not a number, and converting that or a
    // value beyond int's range is undefined. The run ends here before the cast.
    if (!std::isfinite(cells) || std::abs(cells) > 1e9) {
        engine::log("SlotRewardPanel: the light ran off its range; showing the result");
        stopSound();
        showLotteyResultDirectly();
        return;
    }
    const int count = static_cast<int>(cells);
    // The count grows over the rounds while m_currIndex stays within the board, so from the second
    // round on they differ even on the same cell; SlotRewardAnimStep compares the wrapped index.
    if (count != m_currIndex) SlotRewardAnimStep(count);
}

void SlotRewardPanel::SlotRewardAnimStep(int count) {
    // Adding kCells before the second remainder keeps a negative count on the board: with 10
    // cells, -1 becomes 9.
    const int index = ((count % kCells) + kCells) % kCells;
    const int round = count / kCells;
    if (index == m_currIndex) return;
    m_currIndex = index;
    m_round = round;
    const int rounds = m_params.totalAnimRound;
    // A long frame can jump over the target, so passing it counts as arriving. With 10 cells,
    // target 3 and 2 rounds, a step from 22 to 25 arrives, and the index is set back from 5 to 3.
    const bool arrival = round > rounds || (round == rounds && index >= m_target);
    if (arrival) {
        m_round = rounds;
        m_currIndex = m_target;
        // Must come before lightCells: it puts the other cells to rest, which would wipe out the
        // flashes of the last cells passed. The target already glows by then and lightCells leaves
        // it.
        showLotteyResultDirectly();
        switchSound(kArrivalSound);
    }
    engine::log("SlotRewardAnimStep:%d, %d, %d, %d\n", count, m_prevIndex, m_currIndex, m_round);
    lightCells(arrival);
}

// Every cell passed since the last one lit flashes once; on arrival the target glows. A cell
// already glowing (tag 1) keeps its glow.
void SlotRewardPanel::lightCells(bool arrival) {
    int index = m_prevIndex;
    // The guard limits the walk to one lap. On a board of 10, going from 7 to 1 lights 8, 9, 0 and
    // 1.
    for (int guard = 0; guard < kCells; ++guard) {
        index = (index + 1) % kCells;
        engine::log("index:%d, m_iPrevIndex:%d, m_iCurrIndex:%d\n", index, m_prevIndex, m_currIndex);
        engine::Node* c = cell(index);
        if (c != nullptr && c->getTag() != 1) {
            if (arrival && index == m_currIndex)
                playCell(index, kLightLayout, "Active", true, 1);
            else
                playCell(index, kLightLayout, "Light", false, 0);
        }
        if (index == m_currIndex) break;
    }
    // The next walk starts after this cell, so no passed cell is lit twice or left out.
    m_prevIndex = m_currIndex;
}

// Ends the run from any state, whether the light arrived or gave up. A result off the board
// matches no index, so nothing glows, but the gain is still shown.
void SlotRewardPanel::showLotteyResultDirectly() {
    for (int i = 0; i < kCells; ++i) {
        engine::Node* c = cell(i);
        if (c == nullptr) continue;
        const bool won = std::find(m_results.begin(), m_results.end(), i) != m_results.end();
        if (won) {
            // A cell that glows already is not played again, which would restart its animation.
            if (c->getTag() != 1) playCell(i, kLightLayout, "Active", true, 1);
        } else {
            playCell(i, kLightLayout, "Nomal", false, 0);
        }
    }
    m_spinning = false;
    unscheduleUpdate();
    // Leaves the glow on view for a moment. m_busy stays set until then, so no new draw can
    // replace m_gains before they are shown.
    scheduleOnce(
        [this](float) {
            endDraw();
            showGetItemPanel();
        },
        kGainDelay, kGainKey);
}

// Packs the gains into the notice message that the item store can display, then refreshes the won
// mark, the next price and the draw button.
void SlotRewardPanel::showGetItemPanel() {
    pto::backpack::SOptItemNotice notice;
    for (const auto& gain : m_gains) {
        auto* item = notice.add_itemlist();
        item->set_itemid(static_cast<uint32_t>(gain->itemId));
        item->set_itemnums(static_cast<uint32_t>(gain->count));
    }
    ItemManager::s_pItemManager.clientShowItem(notice);
    updateCostInfo();
}
