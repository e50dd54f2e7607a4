/*
 * Runs the screen where the player opens equipment boxes. A draw button's tag is the open type
 * sent to the server; the answer's notice is kept while the box's skeleton plays, and the
 * skeleton's events start the particle burst and at last the item popups. Costs, countdowns, drops
 * and odds come from the PvE store and are drawn again through the redraw door, while a timer
 * moves the countdowns until both free draws are back. initLayer has to come first, since it finds
 * the nodes that the other methods draw on.
 */
#include "ui/features/pveworld/MallView.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/pveworld/PveWorldTouch.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

namespace {

constexpr const char* kGuardKey = "CanLottery";
constexpr const char* kRefreshKey = "updateSysPlan";

CPveStageDataMgr& mallStore() { return *CPveStageDataMgr::Instance(); }
// Divides the clock's milliseconds down to seconds, the unit the free times are compared in.
int64_t mallNow() { return CTimeMgr::Instance()->GetCurTime() / 1000; }

// The moment a box's free single draw comes back: a missing cool-down setting counts as 0,
// as a missing plan counts from time 0.
int64_t freeTimeOf(int openType) {
    // Without a free time from the store, the last free opening itself is the limit: if that was
    // at 5000, the draw is free from 5001 on.
    const std::optional<int64_t> t = mallStore().boxFreeTime(openType);
    return t ? *t : static_cast<int64_t>(mallStore().boxPlan(openType).lastfreeopentime());
}

std::string countdownText(int64_t left) {
    // The cut comes before the cast, so a wait too long for an int shows the largest int, not a
    // wrapped or negative time.
    return CTimeMgr::TimeToHMS(static_cast<int>(std::min<int64_t>(left, std::numeric_limits<int>::max())));
}

engine::SkeletonAnimation* boxSpine(int box) {
    const std::string base = "Spine/baoxiang" + std::to_string(box);
    return engine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.f);
}

}  // namespace

MallView* MallView::create() { return engine::createObject<MallView>(); }

MallView::MallView() {
    // Read once per mall, so an open mall keeps the same threshold for its popups even if the
    // setting changes.
    m_qualityThreshold = data::serverSettingInt(kQualitySetting, kDefaultQuality);
}

// Also returns true when the layout is missing: the back key listener is already in place, so the
// empty layer can be closed. The redraw door stays shut in that case.
bool MallView::initLayer() {
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("MallView: %s is missing", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);

    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Top/Btn_Close"),
                           [this](engine::Ref*) { onClickCloseButton(); });
    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Introduction/Close"),
                           [this](engine::Ref*) { onClickRewardViewButton(); });
    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Box_1/Btn_Info"),
                           [this](engine::Ref*) { onClickBoxInfoButton1(); });
    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Box_2/Btn_Info"),
                           [this](engine::Ref*) { onClickBoxInfoButton2(); });
    // The number is the open type: 1 and 2 are the single and ten draw of the first box, 3 and 4
    // those of the second. onClickLotteryDraw reads it back from the tag, so the numbers must
    // match the server's types.
    const std::pair<const char*, int> draws[] = {{"Root/Wnd/Box_1/Btn_One", 1},
                                                 {"Root/Wnd/Box_1/Btn_Ten", 2},
                                                 {"Root/Wnd/Box_2/Btn_One", 3},
                                                 {"Root/Wnd/Box_2/Btn_Ten", 4}};
    for (const auto& [path, tag] : draws) {
        auto* button = nodes::childAs<engine::ui::Widget>(m_root, path);
        if (button == nullptr) continue;
        button->setTag(tag);
        button->addClickEventListener([this](engine::Ref* s) { onClickLotteryDraw(s); });
    }

    for (const char* path : {"Root/Wnd/Box_2/Lucky", "Root/Wnd/Box_2/Tips_4", "Root/Wnd/Box_2/Tips_2"})
        nodes::showAt(m_root, path, false);
    // The layout's sample row is only a pattern: it stays hidden, its size becomes the size of
    // every table row, and tableCellAtIndex hands it over to be copied.
    m_cellTemplate = nodes::child(m_root, "Root/Wnd/Introduction/Cell");
    if (m_cellTemplate != nullptr) {
        m_cellTemplate->setVisible(false);
        m_cellSize = m_cellTemplate->getContentSize();
    }
    if (engine::Node* list = nodes::child(m_root, "Root/Wnd/Introduction/List")) {
        // The mall is both data source and delegate of the table, so the row methods below answer
        // for it.
        m_table = ui::common::tableInPlaceOf(list, this, this);
        if (m_table != nullptr) m_table->setTag(1);
    }

    if (engine::Node* root = nodes::child(m_root, "Root")) {
        m_coinBar = CoinBar::create();
        if (m_coinBar != nullptr) {
            m_coinBar->show(COINBAR_CUBE, COINBAR_BOOTY, COINBAR_COIN, true, false);
            const engine::Size& size = root->getContentSize();
            m_coinBar->setPosition({size.width - 110, size.height});
            root->addChild(m_coinBar, 999, "CoinBar");
        }
    }

    m_openBox = nodes::child(m_root, "Root/Open_Box");
    nodes::show(m_openBox, false);
    // A box without its anchor or skeleton leaves its pointer null, and playBoxAnim then returns
    // before opening the overlay. Both skeletons report to the same listener, since only one box
    // is shown opening at a time.
    for (int box = 1; box <= 2; ++box) {
        engine::Node* anchor = nodes::child(m_openBox, "Node_" + std::to_string(box));
        engine::SkeletonAnimation* spine = anchor != nullptr ? boxSpine(box) : nullptr;
        if (spine == nullptr) continue;
        anchor->setVisible(false);
        spine->setPosition({0, 0});
        anchor->addChild(spine);
        spine->setEventListener(
            [this](engine::TrackEntry*, const engine::SkeletonEvent& ev) { onBoxAnimationEvent(ev.name); });
        (box == 1 ? m_spine1 : m_spine2) = spine;
    }
    for (int k = 1; k <= kParticles; ++k) {
        auto* p = dynamic_cast<engine::ParticleSystem*>(
            nodes::child(m_openBox, "Particle/effect_" + std::to_string(k)));
        // A missing effect keeps its place as null, so effect_3 is at index 2 whether or not the
        // others exist.
        m_particles[k - 1] = p;
        nodes::show(p, false);
    }

    initRuleTip();
    // Opened last, so that a redraw finds the table, the labels and the rule text already set up.
    m_redraw.open();
    return true;
}

// Draws both boxes from one reading of the clock, then decides whether the timer is still needed.
// With now at 100, free1 at 90 and free3 at 160, the first box shows its free tip, the second
// counts down from 60, and the timer goes on. It is also called by the redraw door, outside the
// timer.
void MallView::updateSysPlan(float) {
    if (m_root == nullptr) return;
    const CPveStageDataMgr& store = mallStore();
    const int64_t now = mallNow();
    const int64_t free1 = freeTimeOf(1);
    const int64_t free3 = freeTimeOf(3);
    auto num = [&store](int type) { return std::to_string(store.boxPlan(type).consumeitemnums()); };

    engine::Node* box1 = nodes::child(m_root, "Root/Wnd/Box_1");
    // The price of the single draw shows only while that draw is not free. The node names differ
    // between the boxes: the single draw's price is Cost_2 here but Cost_1 in the second box.
    nodes::showAt(box1, "Cost_2", now < free1);
    nodes::setTextAt(box1, "Cost_2/Num", num(1));
    nodes::showAt(box1, "Tips_1", now < free1);
    if (now < free1) nodes::setTextAt(box1, "Tips_1", countdownText(free1 - now));
    // Both comparisons are strict, so in the second when now equals free1 neither the countdown
    // nor the free tip shows. The next tick settles it, and onClickLotteryDraw uses the same
    // strict test.
    nodes::showAt(box1, "Tips_2", free1 < now);
    nodes::setTextAt(box1, "Cost/Num", num(2));

    engine::Node* box2 = nodes::child(m_root, "Root/Wnd/Box_2");
    nodes::showAt(box2, "Cost_1", now < free3);
    nodes::setTextAt(box2, "Cost_1/Num", num(3));
    nodes::showAt(box2, "Tips_3", free3 < now);
    nodes::showAt(box2, "Tips_1", now < free3);
    if (now < free3) nodes::setTextAt(box2, "Tips_1", countdownText(free3 - now));
    nodes::setTextAt(box2, "Cost_2/Num", num(4));
    nodes::showAt(box2, "Lucky", !store.m_boxTip.empty());
    nodes::setTextAt(box2, "Lucky/Text", store.m_boxTip);

    // The timer stops only when both free times have passed. A later redraw can start it again,
    // for instance after a free draw has moved its time ahead; the isScheduled check keeps a
    // running timer from being restarted by each redraw.
    if (free1 < now && free3 < now)
        unschedule(kRefreshKey);
    else if (!isScheduled(kRefreshKey))
        schedule([this](float dt) { updateSysPlan(dt); }, kRefreshInterval, kRefreshKey);
}

// Checks run in order: a valid tag, then the price, then the guard. A player who is short of the
// item is therefore led to the coin bar even while the guard is on, and nothing is sent.
void MallView::onClickLotteryDraw(engine::Ref* sender) {
    const int t = nodes::tagOf(sender);
    if (t < 1 || t > 4) {
        engine::log("MallView: draw button tag %d is no open type", t);
        return;
    }
    const pto::shop::EquipBoxPlan& plan = mallStore().boxPlan(t);
    const int owned = ItemManager::s_pItemManager.getItemNum(plan.consumeitemid());
    // Only the single draws, types 1 and 3, can be free; a ten draw needs its full price whatever
    // the clock says.
    const bool free = (t == 1 || t == 3) && freeTimeOf(t) < mallNow();
    if (owned < plan.consumeitemnums() && !free) {
        // The coin bar knows its entries by type, so the plan's item id is translated; an id that
        // is neither of the two becomes COINBAR_NONE.
        const COINBAR_TYPE type = plan.consumeitemid() == kCubeItem    ? COINBAR_CUBE
                                  : plan.consumeitemid() == kBootyItem ? COINBAR_BOOTY
                                                                       : COINBAR_NONE;
        if (m_coinBar != nullptr) m_coinBar->showBuyOneItem(type);
        return;
    }
    if (!m_canDraw) return;
    pto::shop::COpenEquipBox m;
    m.set_opentype(static_cast<pto::shop::EquipBoxOpenType>(t));
    // The opening's result names its open type; it plays on the mall that asked for it.
    static ui::common::AskKind<pto::shop::SOpenEquipBoxResult> openAsk(
        "an equipment box's opening", ui::common::AskKind<pto::shop::SOpenEquipBoxResult>::FromMessage{},
        [](const pto::shop::SOpenEquipBoxResult& r) {
            return std::optional(ui::common::Answers::of(static_cast<int64_t>(r.opentype())));
        });
    if (!openAsk.ask(
            m_asker, t, [&m] { return data::LogicLink::send(m); },
            [this](const pto::shop::SOpenEquipBoxResult& r) { processSOpenEquipBoxResult(r); },
            {.keepEarlier = true, .sayRefused = false})) {
        // Nothing went out: no guard, so the player can try again at once.
        MessageTip::CreateTips(nodes::text(kTextRefusedSend));
        return;
    }
    // Set only after the request went out. The guard lifts after kDrawGuard seconds whether or not
    // an answer has come, so it spaces out presses and does not wait for the server.
    m_canDraw = false;
    scheduleOnce([this](float) { m_canDraw = true; }, kDrawGuard, kGuardKey);
}

void MallView::processSOpenEquipBoxResult(const pto::shop::SOpenEquipBoxResult& m) {
    // Kept until the animation's end event, when showGetItem reads it. An answer without a notice
    // stores an empty one, so the items of the previous opening are not shown again.
    m_lastNotice = m.has_notice() ? m.notice() : pto::backpack::SOptItemNotice();
    playBoxAnim(m.opentype());
}

// Types 1 and 2 play the first box, 3 and 4 the second; another type, or a box whose skeleton did
// not load, opens nothing. Only the chosen box's anchor is made visible.
void MallView::playBoxAnim(int openType) {
    engine::SkeletonAnimation* spine = openType == 1 || openType == 2   ? m_spine1
                                       : openType == 3 || openType == 4 ? m_spine2
                                                                        : nullptr;
    if (spine == nullptr) return;
    nodes::show(m_openBox, true);
    nodes::showAt(m_openBox, "Node_1", spine == m_spine1);
    nodes::showAt(m_openBox, "Node_2", spine == m_spine2);
    spine->setAnimation(0, "open", false);
}

// Steps are timed by event names inside the skeleton's data, so these strings must match it.
void MallView::onBoxAnimationEvent(const std::string& event) {
    if (event == "baoxiang_02") {
        for (engine::ParticleSystem* p : m_particles) {
            if (p == nullptr) continue;
            p->setVisible(true);
            // The effects are reused for each opening, so they have to be restarted as well as
            // shown.
            p->resetSystem();
        }
        data::StoreSlots::sceneManager().playSoundEffect(kSoundBurst);
    } else if (event == "end2") {
        // The overlay is put away before the popups come, so they do not appear over an opened
        // box.
        nodes::show(m_openBox, false);
        for (engine::ParticleSystem* p : m_particles) nodes::show(p, false);
        showGetItem();
    }
}

// The general item popup gets the whole notice; the loop then picks the equipment that earns a
// popup of its own. A null record is tested first, which keeps the Classification reads after it
// valid.
void MallView::showGetItem() {
    ItemManager::s_pItemManager.clientShowItem(m_lastNotice);
    int queued = 0;
    for (const auto& item : m_lastNotice.itemlist()) {
        const int id = static_cast<int>(item.itemid());
        const auto* record = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
        if (record == nullptr || record->Classification[0] != kEquipmentType ||
            record->Classification[3] < m_qualityThreshold)
            continue;
        const int count = static_cast<int>(item.itemnums());
        // One popup per piece, not per entry: an entry of 3 pieces queues 3. The limit counts
        // across all entries, so 48 pieces followed by 5 more queue 50 and the return drops the
        // last 3.
        for (int n = 0; n < count; ++n) {
            if (queued == kMaxEquipPopups) {
                engine::log("MallView: more than %d equipment popups in one opening; the rest are not shown",
                            kMaxEquipPopups);
                return;
            }
            ++queued;
            mallStore().showEquipGet(id, true);
        }
    }
}

// --- the drop list

void MallView::showDrops(int openType) {
    // Set before drawDrops, which reads it. It stays set after the list is hidden, so later
    // redraws keep the hidden list up to date.
    m_dropsType = openType;
    showIntroduction(true);
    drawDrops();
}

// The drops of the box shown, from the store as it is now.
void MallView::drawDrops() {
    // A redraw can come before any info button was pressed; there is no box to list yet.
    if (m_dropsType == 0) return;
    m_shownDrops.clear();
    for (const auto& item : mallStore().boxDropItems(m_dropsType)) m_shownDrops.push_back(item.itemid());
    freshTableView(true);
}

void MallView::onClickBoxInfoButton1() { showDrops(1); }
void MallView::onClickBoxInfoButton2() { showDrops(3); }
void MallView::onClickRewardViewButton() { showIntroduction(false); }
void MallView::showIntroduction(bool visible) { nodes::showAt(m_root, "Root/Wnd/Introduction", visible); }

// With reload the table is asked for its rows anew, needed when their number may have changed.
// Without it only the cells now in the container are refilled in place.
void MallView::freshTableView(bool reload) {
    if (m_table == nullptr) return;
    if (reload) {
        ui::common::reloadTable(m_table, true);
        return;
    }
    for (engine::Node* child : m_table->getContainer()->getChildren())
        if (auto* cell = dynamic_cast<engine::ui::TableViewCell*>(child)) fillRow(cell, cell->getIdx());
}

long MallView::numberOfCellsInTableView(engine::ui::TableView*) {
    // Rounds up to whole rows: 11 drops give (11 + 4) / 5 = 3 rows, and no drops give 4 / 5 = 0.
    return static_cast<long>((m_shownDrops.size() + kRowItems - 1) / kRowItems);
}

engine::Size MallView::tableCellSizeForIndex(engine::ui::TableView*, long) { return m_cellSize; }

engine::ui::TableViewCell* MallView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, m_cellTemplate, "Cell");
    fillRow(cell, idx);
    return cell;
}

void MallView::fillRow(engine::Node* row, long idx) {
    engine::Node* cell = row != nullptr ? row->getChildByName("Cell") : nullptr;
    if (cell == nullptr) return;
    for (int k = 1; k <= kRowItems; ++k) {
        engine::Node* slot = cell->getChildByName("Item_" + std::to_string(k));
        if (slot == nullptr) continue;
        // Row and slot make one running index: row 2, slot 1 is 2 * 5 + 0 = 10. With 11 drops that
        // slot is filled and the other four of the row are hidden.
        const size_t i = static_cast<size_t>(idx) * kRowItems + static_cast<size_t>(k - 1);
        // Set both ways, because a row filled before may have hidden slots that are needed now, or
        // the reverse.
        slot->setVisible(i < m_shownDrops.size());
        if (i < m_shownDrops.size())
            storeview::setItemNodeView(ItemManager::s_pItemManager, slot, m_shownDrops[i], -1, true, false,
                                       false);
    }
}

// --- rules, badge, closing

void MallView::initRuleTip() {
    engine::Node* rule = nodes::child(m_root, "Root/Wnd/Btn_Rule");
    engine::Node* tips = rule != nullptr ? rule->getChildByName("Tips") : nullptr;
    if (tips == nullptr) return;
    tips->setVisible(false);
    drawRuleTip();
    // The handler holds the bare tips pointer; tips is a child of the button that carries the
    // handler. A fresh timeline is made for each showing.
    pveworld::onTouchEnded(rule, [tips](engine::Ref*) {
        tips->setVisible(true);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            tips->runAction(t);
            t->play("animation0", false);
        }
    });
    pveworld::onTouchEnded(tips->getChildByName("Space"), [tips](engine::Ref*) { tips->setVisible(false); });
}

// The odds as the box plans give them now: they come with every new set of plans.
void MallView::drawRuleTip() {
    nodes::setTextAt(m_root, "Root/Wnd/Btn_Rule/Tips/ScrollView/Text", mallStore().boxPlan(4).dropprobdesc());
}

void MallView::refreshDoubelReward() {
    nodes::showAt(m_root, "Root/Wnd/Icon_Anniversary",
                  ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(
                      kDoubleRewardType));
}

void MallView::onClickCloseButton() { removeFromParent(); }
