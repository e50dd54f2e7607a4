/*
 * Draws the battle pass window: the reward table, the highlighted reward beside it, the task
 * lists, the box and the countdowns. syncData copies level, passes and tasks from the battle pass
 * store, and the drawing methods work mainly on those copies, so it has to run before them. Table
 * cells, taps and the highlighted panel all get their content from battlepass::getData, which
 * keeps what is drawn and what a tap does in step. Claims go to the server and do not change the
 * copies here. The purchase, level-up, ranking, rules and super box windows are opened as named
 * children, so that a repeated opening replaces the earlier one.
 */
#include "ui/features/battlepass/CBattlePassView.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TouchHit.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/battlepass/BattlePassRules.h"
#include "ui/features/battlepass/CBattlePassSuperBoxView.h"
#include "ui/features/battlepass/CBuyLevelView.h"
#include "ui/features/battlepass/CBuyPassView.h"
#include "ui/features/battlepass/CLevelUpView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using nodes::child;

namespace {

constexpr const char* kPassTitle = "Root/Wnd/Page/Level/Title";
constexpr const char* kPassMiddle = "Root/Wnd/Page/Level/Reward/Middle";
constexpr const char* kPassSpecial = "Root/Wnd/Page/Level/Reward/Right/Cell";
constexpr const char* kPassLock = "Root/Wnd/Page/Level/Reward/Left/Special/Lock";
constexpr const char* kPassQuest = "Root/Wnd/Page/Quest";
// Must stay equal to the column count that getData takes the index modulo by, or cells would show
// another column's reward.
constexpr int kPassCellsPerLine = 3;
constexpr int kPassTextWeekExp = 190502;
constexpr int kPassTextLine = 190505;
constexpr int kPassTextSpecial = 190506;
constexpr int kPassTextBoxConfirm = 190500;
constexpr int kPassTextBoxOpened = 190501;
constexpr int kPassTextWeekLeft = 190503;
constexpr int kPassTextSeasonLeft = 190504;
constexpr int kPassTextLastLevel = 190514;
constexpr int kPassTextRewardTimes = 10827;

CBattlePassDataMgr& passStore() { return *CBattlePassDataMgr::Instance(); }

// Reacts to the end of a touch and ignores the other touch events, so one tap runs `fn` once.
void onPassEnded(engine::Node* n, std::function<void(engine::Ref*)> fn) {
    nodes::bindTouch(n, [fn = std::move(fn)](engine::Ref* s, TouchEventType t) {
        if (t == TouchEventType::Ended) fn(s);
    });
}

// Replaces the named child of `parent` by `window`.
void replacePassChild(engine::Node* parent, engine::Node* window, const char* name) {
    // Called after the new window has been made, so a failed opening leaves the old child in
    // place.
    if (engine::Node* old = parent->getChildByName(name)) old->removeFromParentAndCleanup(true);
    parent->addChild(window, 0, name);
}

// The children are named "1" to "6"; a quality outside that range hides all six.
void showPassQuality(engine::Node* cell, int quality) {
    engine::Node* q = child(cell, "Quality");
    if (q == nullptr) return;
    for (int k = 1; k <= 6; ++k) nodes::showAt(q, std::to_string(k), k == quality);
}

}  // namespace

CBattlePassView* CBattlePassView::create() { return engine::createObject<CBattlePassView>(); }

// Ticks once a second to keep the two countdowns moving; the destructor removes it by the same
// key.
CBattlePassView::CBattlePassView() { schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimerKey); }

CBattlePassView::~CBattlePassView() {
    unschedule(kTimerKey);
    if (timeline != nullptr) timeline->release();
}

bool CBattlePassView::initLayer() {
    // Loads the store's data first, as the table's cell count and the starting line depend on it.
    initData();
    initTableLayer(kLayout);
    if (m_pRoot == nullptr) return true;
    engine::Node* line = child(m_pRoot, std::string(kPassMiddle) + "/Cell");
    engine::Node* first = child(line, "Cell_1");
    engine::Node* second = child(line, "Cell_2");
    // Remembers the layout's two x positions, because setCell moves a cell between them. Both
    // nodes must exist, or neither value is taken.
    if (first != nullptr && second != nullptr) {
        cell2X = second->getPositionX();
        cell1X = first->getPositionX();
    }
    bindButtons();
    taskList = nodes::childAs<engine::ui::ListView>(m_pRoot, std::string(kPassQuest) + "/List");
    taskCellTemplate = nodes::childAs<engine::ui::Widget>(m_pRoot, std::string(kPassQuest) + "/Cell");
    // The layout's own task cell serves as the model for the list's items. It is hidden itself,
    // and setList makes the copies visible.
    if (taskList != nullptr && taskCellTemplate != nullptr) taskList->setItemModel(taskCellTemplate);
    nodes::show(taskCellTemplate, false);
    if ((timeline = engine::LayoutLoader::createTimeline(kLayout)) != nullptr) {
        // Kept beyond this call for playBoxAnim; released in the destructor.
        timeline->retain();
        m_pRoot->runAction(timeline);
    }
    seasonTimeText = child(m_pRoot, "Root/Wnd/Page/Level/Info/Time");
    weekTimeText = child(m_pRoot, std::string(kPassQuest) + "/Tips_Time_Week");
    expRedPoint = child(m_pRoot, std::string(kPassTitle) + "/GetExp/Point");
    // The experience bar shows the pass's experience: a tap must not move it.
    nodes::disableTouch(child(m_pRoot, std::string(kPassTitle) + "/Exp"));
    if (engine::Node* root = child(m_pRoot, "Root")) {
        CoinBar* bar = CoinBar::create();
        bar->show(COINBAR_NONE, COINBAR_BOOTY, COINBAR_COIN, true, false);
        const engine::Size& size = root->getContentSize();
        // Anchors the coin bar at the corner given by the root's full width and height; the order
        // of 999 draws it above the page.
        bar->setPosition(engine::Vec2(size.width, size.height));
        root->addChild(bar, 999, "CoinBar");
    }
    // One table, with the Middle node as its panel and three reward cells to a line.
    initTableView({{kPassMiddle, 0, 0, kPassCellsPerLine}});
    setTab(LevelTab);
    // Starts with the first highlighted level above 0; scrolling moves it on from there.
    setSpecielReward(0);
    m_redraw.open();
    // The level is the server's: the line it names is counted wide, and one past the table's
    // index range is no line (the table then stays at its start).
    const int64_t firstCell = (int64_t{level} - 1) * kPassCellsPerLine;
    // Level 8 gives cell 21, the first of its line. Level 0 gives -3 and is skipped.
    if (firstCell >= 0 && firstCell <= UINT32_MAX) navigateTableviewCell(0, static_cast<uint32_t>(firstCell));
    ui::common::addBackKeyListener(this, [this] { closeSelf(); });
    return true;
}

void CBattlePassView::closeSelf() { removeFromParentAndCleanup(true); }

// Redraws the whole window from the store. syncData comes first because the steps after it read
// its copies. The current task tab is applied again to rebuild its list, and updateTime runs at
// once so the countdowns do not wait for the next tick.
void CBattlePassView::drawPass() {
    syncData();
    setInfo();
    freshTableView(0, false);
    drawSpecialReward();
    setTaskTab(taskTab);
    playBoxAnim();
    updateTime(0.f);
}

// The size is tested first, so a store that has no passes yet counts as not owned.
bool CBattlePassView::passTwoOwned() const {
    return passInfos.size() >= 3 && passInfos[CBattlePassDataMgr::kAdvancedPass].unlocked;
}

void CBattlePassView::bindButtons() {
    onPassEnded(child(m_pRoot, "Root/Wnd/Top/Btn_Close"), [this](engine::Ref*) { closeSelf(); });
    onPassEnded(child(m_pRoot, "Root/Wnd/TabBar/Btn_Exchange"), [](engine::Ref*) {
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(kExchangeJump, "", nullptr);
    });
    onPassEnded(child(m_pRoot, "Root/Wnd/TabBar/Btn_RankList"), [this](engine::Ref*) {
        // The old ranking goes before the new one is opened, unlike replacePassChild, so a failed
        // opening leaves none on screen.
        if (engine::Node* old = getChildByName(kRankingName)) old->removeFromParentAndCleanup(true);
        RankingListHUD* ranking = ui::neighbours::openWindow<RankingListHUD>(
            this,
            [](int page) {
                // openWindow gets a factory here; a null from create is passed on, and the caller
                // then adds nothing.
                RankingListHUD* r = RankingListHUD::create();
                if (r != nullptr) r->showOn(page);
                return r;
            },
            kRankingPage);
        if (ranking == nullptr) return;
        addChild(ranking, 0, kRankingName);
    });
    onPassEnded(child(m_pRoot, "Root/Wnd/Info"), [this](engine::Ref*) {
        CommonRulerTipsView* rules = ui::neighbours::openWindow<CommonRulerTipsView>(
            this, [](int rule) { return CommonRulerTipsView::createWithRule(rule); }, kRuleId);
        if (rules == nullptr) return;
        replacePassChild(this, rules, kRulesName);
    });
    onPassEnded(child(m_pRoot, std::string(kPassTitle) + "/GetExp"), [this](engine::Ref*) { setTab(TaskTab); });
    onPassEnded(child(m_pRoot, std::string(kPassQuest) + "/Btn_Close"), [this](engine::Ref*) { setTab(LevelTab); });
    for (int k = 1; k <= 2; ++k) {
        engine::Node* tab = child(m_pRoot, std::string(kPassQuest) + "/Tab_" + std::to_string(k));
        if (tab == nullptr) continue;
        // The tag carries the tab number to the handler: Tab_1 is 0, the week tasks, and Tab_2 is
        // 1, the lasting tasks.
        tab->setTag(k - 1);
        onPassEnded(tab, [this](engine::Ref* s) { setTaskTab(nodes::tagOf(s)); });
    }
    onPassEnded(child(m_pRoot, std::string(kPassTitle) + "/GetLevel"), [this](engine::Ref*) { onClickGetLevel(); });
    onPassEnded(child(m_pRoot, "Root/Wnd/Page/Level/Btn"), [this](engine::Ref*) { openBuyBattlePassView(); });
    onPassEnded(child(m_pRoot, kPassLock), [this](engine::Ref*) { openBuyBattlePassView(); });
    // A pure preview: with claimable false the open button stays hidden, so the zero index and
    // level are not sent.
    onPassEnded(child(m_pRoot, "Root/Wnd/Page/Level/Show/Btn"), [this](engine::Ref*) { openSuperBoxView(false, 0, 0); });
    onPassEnded(child(m_pRoot, std::string(kPassQuest) + "/Btn_Box"), [this](engine::Ref*) { onClickBox(); });
}

void CBattlePassView::initData() { syncData(); }

// Takes copies rather than references, so table, taps and panel agree with one another until the
// next call, even if the store changes in between.
void CBattlePassView::syncData() {
    const CBattlePassDataMgr& s = passStore();
    level = s.level;
    passInfos = s.passInfos;
    fineRewardLevels = s.fineRewardLevels;
    weekTasks = s.weekTasks;
    lastingTasks = s.lastingTasks;
    // One entry for the one table. The longer of the two reward lists sets the lines: 50 levels
    // give 150 cells, and a shorter list leaves cells that setCell hides.
    m_ItemCounts.assign(1, static_cast<uint32_t>(kPassCellsPerLine * battlepass::longestRewards(passInfos)));
}

// Experience, weekly experience and the red point are read from the store directly; level and
// ownership come from the copies.
void CBattlePassView::setInfo() {
    const CBattlePassDataMgr& s = passStore();
    engine::Node* title = child(m_pRoot, kPassTitle);
    if (auto* exp = nodes::childAs<engine::ui::Slider>(title, "Exp")) {
        int percent = 0;
        // A maximum below 1 would divide by zero or give a negative share, so any experience then
        // counts as a full bar. Otherwise 250 of 1000 gives 25.
        if (s.maxExp < 1)
            percent = s.curExp > 0 ? 100 : 0;
        else
            // Held to an int: far more experience than the level needs wrapped into an empty bar.
            percent = data::clampToInt32(static_cast<int64_t>(s.curExp) * 100 / s.maxExp);
        exp->setPercent(percent);
    }
    nodes::setTextAt(title, "Exp/Exp", std::to_string(s.curExp) + "/" + std::to_string(s.maxExp < 1 ? 0 : s.maxExp));
    nodes::setTextAt(title, "Icon/Num", std::to_string(level));
    // The purchase button, the showcase and the lock are switched when the store holds exactly
    // three entries; with another count they keep their present state.
    if (passInfos.size() == 3) {
        const bool owned = passTwoOwned();
        nodes::showAt(m_pRoot, "Root/Wnd/Page/Level/Btn", !owned);
        nodes::showAt(m_pRoot, "Root/Wnd/Page/Level/Show", owned);
        nodes::showAt(m_pRoot, kPassLock, !owned);
    }
    nodes::setTextAt(m_pRoot, std::string(kPassQuest) + "/Tips_EXP_Week",
                     activities::textOf(kPassTextWeekExp, s.curWeekExp, s.maxWeekExp));
    nodes::show(expRedPoint, s.showRedPoint());
}

// The level page and the task page exclude each other. This changes visibility alone and redraws
// nothing.
void CBattlePassView::setTab(int tab) {
    nodes::showAt(m_pRoot, "Root/Wnd/Page/Level", tab == LevelTab);
    nodes::showAt(m_pRoot, kPassQuest, tab == TaskTab);
}

void CBattlePassView::setCellForLine(engine::Node* cell, TableViewSign, long line) {
    nodes::showAt(cell, "Cell/Star", line < level);
    nodes::setTextAt(cell, "Cell/Dec", activities::textOf(kPassTextLine, line + 1));
}

// Sets visibility and contents on every call, since a table cell may have shown another line
// before. A position of 0 leaves x alone; 1 and 2 move the cell to the x values noted in
// initLayer.
void CBattlePassView::setCell(engine::Node* item, TableViewSign, long line, uint32_t index) {
    if (item == nullptr) return;
    const battlepass::RewardCell data = battlepass::getData(passInfos, level, line, index);
    if (data.itemId < 1) {
        item->setVisible(false);
        return;
    }
    item->setVisible(true);
    if (data.position == 2)
        item->setPositionX(cell2X);
    else if (data.position == 1)
        item->setPositionX(cell1X);
    const auto column = static_cast<int32_t>(index % kPassCellsPerLine);
    // Matches on line and column, not on the item, so two cells with the same item are not both
    // marked.
    const bool selected = selectedCell.first == line && selectedCell.second == column;
    setItemNodeView(item, data.itemId, data.itemNum, data.reachable, selected, data.rewarded, data.claimable);
}

// Paints one reward cell for both the table and the highlighted panel. An item of neither kind, or
// without a table row, leaves the previous icon and name, while the count and the state marks are
// still updated.
void CBattlePassView::setItemNodeView(engine::Node* cell, int32_t itemId, int32_t count, bool reachable, bool selected,
                                      bool rewarded, bool claimable) {
    // Cleared first because a cell may still show the mark of an earlier item; Type comes back
    // below if the new item has a small icon.
    nodes::showAt(cell, "Type", false);
    nodes::showAt(cell, "Super", false);
    if (engine::Node* num = child(cell, "Num")) {
        // Zero is still written as "0"; a negative count hides the number.
        num->setVisible(count >= 0);
        if (count >= 0) nodes::setText(num, std::to_string(count));
    }
    using zeph::xconf::TableConfigs;
    // The last four digits of the id choose the table: 101330110 leaves 110 and is looked up as a
    // base item, while an id ending in 0111 is a head icon.
    const int kind = itemId % 10000;
    if (kind == 111) {
        if (const auto* head = TableConfigs::get<config::item::HeadIconConfig>(itemId)) {
            if (!head->FrameLayout.empty()) nodes::loadFrame(child(cell, "Back"), head->FrameLayout);
            nodes::loadFrame(child(cell, "Icon"), head->Icon);
            nodes::showAt(cell, "Icon", true);
            showPassQuality(cell, head->Classification[2]);
            nodes::showAt(cell, "Grade", false);
            nodes::setTextAt(cell, "Name", head->Name);
        }
    } else if (kind == 110) {
        if (const auto* row = TableConfigs::get<config::item::BaseItemConfig>(itemId)) {
            nodes::loadFrame(child(cell, "Icon"), row->Icon);
            nodes::showAt(cell, "Icon", true);
            showPassQuality(cell, row->Classification[3]);
            nodes::showAt(cell, "Grade", false);
            nodes::setTextAt(cell, "Name", row->Name);
            if (!row->SmallIcon.empty()) {
                nodes::loadFrame(child(cell, "Type"), row->SmallIcon);
                nodes::showAt(cell, "Type", true);
            }
        }
    }
    nodes::showAt(cell, "Btn_Hot", false);
    // The marks are set independently: a reward that is reachable and already taken shows Got,
    // without Locked or Receivable.
    nodes::showAt(cell, "Locked", !reachable);
    nodes::showAt(cell, "Selected", selected);
    nodes::showAt(cell, "Got", rewarded);
    nodes::showAt(cell, "Receivable", claimable);
}

// Finds the reward cell under the touch and acts on it: the super box opens its own window, a
// claimable reward is claimed, and anything else opens the item's detail.
void CBattlePassView::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (table == nullptr || cell == nullptr || touch == nullptr) return;
    // The table cell's tag is its line, and the tag of a reward cell inside it is the index that
    // getData takes.
    const long line = cell->getTag();
    engine::Node* hit = nullptr;
    for (int k = 1; k <= kPassCellsPerLine && hit == nullptr; ++k) {
        engine::Node* item = cell->getChildByPath("Cell/Cell_" + std::to_string(k));
        // Hidden cells are passed over, since a visible one can have been moved to the same x.
        if (item == nullptr || !item->isVisible()) continue;
        if (nodes::touchInBox(item->getChildByName("Back"), touch)) hit = item;
    }
    if (hit == nullptr) return;
    const auto index = static_cast<uint32_t>(hit->getTag());
    // Worked out afresh from the same copies that setCell uses, so the tap acts on the state that
    // was drawn.
    const battlepass::RewardCell data = battlepass::getData(passInfos, level, line, index);
    const auto column = static_cast<int32_t>(index % kPassCellsPerLine);
    if (data.itemId >= 1) {
        const int32_t passIndex = column == 0 ? CBattlePassDataMgr::kNormalPass : CBattlePassDataMgr::kAdvancedPass;
        // Tested before claimable: a claimable super box is not claimed here but through the open
        // button of its window.
        if (data.itemId == battlepass::kSuperBoxItem) {
            openSuperBoxView(data.claimable, passIndex, data.rewardLevel);
        } else if (data.claimable) {
            pto::activity::CGetBattlePassLevelReward claim;
            claim.set_index(static_cast<pto::activity::BattlePassIndex>(passIndex));
            claim.set_level(static_cast<uint32_t>(data.rewardLevel));
            activities::sendOrTip(claim, kClassName, "CGetBattlePassLevelReward");
        } else {
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openItemDetail(data.itemId);
        }
        // Also set when the tap sent a claim; the refresh below moves the Selected mark.
        selectedCell = {static_cast<int32_t>(line), column};
    }
    freshTableView(0, false);
}

void CBattlePassView::scrollViewDidScroll(engine::ui::TableView* table) {
    if (table == nullptr || m_CellSizes.empty() || m_CellSizes[0].width <= 0.f) return;
    const float ends = (table->getViewSize().width - table->getContentOffset().x) / m_CellSizes[0].width;
    setSpecielReward(ends < 0.f ? 0 : static_cast<int32_t>(ends));
}

void CBattlePassView::setSpecielReward(int32_t x) {
    if (fineRewardLevels.empty()) return;
    const int32_t shown = battlepass::specialLevelFor(fineRewardLevels, x);
    // Scrolling calls this over and over; the panel is redrawn just when the highlighted level
    // changes.
    if (shown == shownSpecialLevel) return;
    shownSpecialLevel = shown;
    drawSpecialReward();
}

// Looks the shown level up again with one less: 20 searches above 19 and finds 20 if it is still
// in the list, or the next one above it if not. Before anything was shown, this yields the first
// highlighted level.
void CBattlePassView::drawSpecialReward() {
    engine::Node* panel = child(m_pRoot, kPassSpecial);
    if (panel == nullptr) return;
    // The level the scroll shows, again on the pass as the store holds it now.
    if (!fineRewardLevels.empty())
        shownSpecialLevel = battlepass::specialLevelFor(fineRewardLevels, shownSpecialLevel - 1);
    const int32_t shown = shownSpecialLevel;
    nodes::setTextAt(panel, "Dec",
                     fineRewardLevels.empty() ? std::string() : activities::textOf(kPassTextSpecial, shown));
    const long line = shown < 1 ? 0 : shown - 1;
    for (uint32_t column = 0; column < 3; ++column) {
        engine::Node* item = child(panel, "Cell_" + std::to_string(column + 1));
        if (item == nullptr) continue;
        const battlepass::RewardCell data = battlepass::getData(passInfos, level, line, column);
        if (fineRewardLevels.empty() || data.itemId < 1) {
            item->setVisible(false);
            continue;
        }
        item->setVisible(true);
        // The panel's cells are not marked as selected, and data.position is ignored, so they keep
        // their layout places.
        setItemNodeView(item, data.itemId, data.itemNum, data.reachable, false, data.rewarded, data.claimable);
    }
}

void CBattlePassView::setTaskTab(int32_t tab) {
    // The chosen tab's button is the one that is not bright.
    for (int k = 0; k < 2; ++k)
        nodes::setBright(child(m_pRoot, std::string(kPassQuest) + "/Tab_" + std::to_string(k + 1)), tab != k);
    // Stored before setList, which picks the week or the lasting tasks by it; updateTime uses it
    // for the caption at its next run.
    taskTab = tab;
    setList();
}

void CBattlePassView::setList() {
    if (taskList == nullptr) return;
    // The list is rebuilt from nothing, so finished or removed tasks leave no cell behind.
    taskList->removeAllItems();
    const auto& tasks = taskTab == 0 ? weekTasks : lastingTasks;
    for (const auto& task : tasks) {
        taskList->pushBackDefaultItem();
        // The item just appended is the last one; it is fetched back because the push returns
        // nothing used here.
        engine::ui::Widget* cell = taskList->getItem(taskList->getItems().size() - 1);
        if (cell == nullptr) continue;
        cell->setVisible(true);
        setListCell(cell, task);
    }
}

// Shows one of three states: progress 3 of 5 shows Go; 5 of 5 with a reward still available shows
// Get; 5 of 5 with the reward times used up shows Finish.
void CBattlePassView::setListCell(engine::Node* cell, const pto::activity::TaskInfo& task) {
    const auto& record = task.task();
    nodes::setTextAt(cell, "Title", record.subtitle());
    nodes::setTextAt(cell, "Txt", record.realcontent());
    const auto p = static_cast<int32_t>(task.progress());
    const auto v = static_cast<int32_t>(record.subactivityvalue());
    const std::string progress = std::to_string(p) + "/" + std::to_string(v);
    nodes::setTextAt(cell, "Num", progress);
    nodes::setTextAt(cell, "Num_Finish", progress);
    nodes::showAt(cell, "Num", p < v);
    nodes::showAt(cell, "Num_Finish", p >= v);
    nodes::setTextAt(cell, "Times", activities::textOf(kPassTextRewardTimes, task.rewardtimes()));
    int64_t prize = 0;
    // The amounts of all prize items are added into the one number the cell has room for.
    for (const auto& item : record.prizeitem()) prize += item.itemnum();
    nodes::setTextAt(cell, "_Img/Num", std::to_string(prize));
    const bool getable = p >= v && task.rewardtimes() < record.avliabletimes();
    engine::Node* go = child(cell, "Btn_Go");
    engine::Node* get = child(cell, "Btn_Get");
    nodes::show(go, p < v);
    nodes::show(get, p >= v && getable);
    nodes::showAt(cell, "Finish", p >= v && !getable);
    // The Go handler keeps its own copy, because `task` refers into a vector that the next
    // syncData replaces.
    const pto::activity::SDynamicSubActivityConfig copy = record;
    if (go != nullptr) {
        go->setTag(1);
        onPassEnded(go, [this, copy](engine::Ref*) {
            if (copy.functype() != 0) return;
            // Copied to a local first: removing the window may free it together with this handler
            // and its captured data.
            const std::string target = copy.subcontent();
            removeFromParentAndCleanup(true);
            ActivityPanel::gotoUI(target);
        });
    }
    if (get != nullptr) {
        get->setTag(2);
        // The id alone is captured, so this handler does not depend on the task record either.
        const uint32_t task = copy.uid();
        onPassEnded(get, [this, task](engine::Ref*) { claimTask(task); });
    }
}

// Sends the claim under the task's id and waits for the store's change event rather than for a
// reply of its own.
void CBattlePassView::claimTask(uint32_t taskId) {
    pto::activity::CBattlePassTaskReward claim;
    claim.set_taskid(taskId);
    // The pass's next sync answers the claim: a level it raised shows the level-up popup.
    static ui::common::AskKind<LogicEventArgs> claimAsk(
        "a pass task's reward", &LogicEventSystem::BattlePassInfoChange,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    // Read before sending, to be compared when the event arrives. Going from 7 to 8 shows the
    // popup; an unchanged level, or one below 1 beforehand, does not.
    const int32_t before = passStore().level;
    // sayRefused is off since the log and the toast below already report a claim that was not
    // sent.
    if (claimAsk.ask(m_asker, static_cast<int64_t>(taskId), claim,
                     [this, before](const LogicEventArgs&) {
                         if (before >= 1 && passStore().level > before) showLevelUp();
                     },
                     {.sayRefused = false}))
        return;
    engine::log("%s: CBattlePassTaskReward not sent, the logic connection refused it\n", kClassName);
    activities::toastId(activities::kTipNotSent);
}

void CBattlePassView::showLevelUp() {
    CLevelUpView* popup = ui::neighbours::openWindow<CLevelUpView>(this, [] {
        CLevelUpView* w = CLevelUpView::create();
        if (w != nullptr) w->initLayer();
        return w;
    });
    if (popup == nullptr) return;
    replacePassChild(this, popup, kLevelUpName);
}

// With the second pass owned the box opens at once; otherwise a confirmation first offers the
// purchase, quoting the normal pass's box item count.
void CBattlePassView::onClickBox() {
    const int32_t b = passInfos.size() >= 2 ? passInfos[CBattlePassDataMgr::kNormalPass].boxItemNum : 0;
    // Captures nothing, so it can be handed to the confirm box without depending on this window
    // still being alive. It reads boxOpened when it runs, not when the question was asked.
    auto openOrTip = [] {
        if (!passStore().boxOpened)
            activities::sendOrTip(pto::activity::CRewardBattlePassBox(), kClassName, "CRewardBattlePassBox");
        else
            activities::toastId(kPassTextBoxOpened);
    };
    // Owners have nothing to buy, so they skip the question.
    if (passTwoOwned()) {
        openOrTip();
        return;
    }
    // The Yes only opens the purchase window, while the second pass is still not owned; the No
    // opens the box as the button would.
    PopBoxesManager::Instance()->showConfirmBox(
        BoxSubject::opening(this, CBuyPassView::kClassName,
                            [this]() -> std::string { return passTwoOwned() ? "the second pass is owned now" : ""; }),
        activities::textOf(kPassTextBoxConfirm, b).c_str(), [this] { openBuyBattlePassView(); }, openOrTip);
}

// Ownership picks both the box picture and the animation. Once the box is opened the timeline is
// paused.
void CBattlePassView::playBoxAnim() {
    const bool owned = passTwoOwned();
    nodes::showAt(m_pRoot, std::string(kPassQuest) + "/Btn_Box/Img_Box", !owned);
    nodes::showAt(m_pRoot, std::string(kPassQuest) + "/Btn_Box/Img_Box_Special", owned);
    if (timeline == nullptr) return;
    if (passStore().boxOpened)
        timeline->pause();
    else
        timeline->play(owned ? "animation1" : "animation0", true);
}

void CBattlePassView::updateTime(float) {
    const CBattlePassDataMgr& s = passStore();
    // The clock value is divided by 1000 to match the store's end times in seconds.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    // Held at 0 because getshowTime gives an empty text for a negative time; a finished season
    // reads as zero seconds.
    const std::string season = battlepass::getshowTime(std::max<int64_t>(s.endTime - now, 0));
    nodes::setText(seasonTimeText, season);
    // The lasting tasks run until the season ends, so their tab reuses the season's text; the week
    // tab counts down to its own end.
    if (taskTab == 1)
        nodes::setText(weekTimeText, activities::textOf(kPassTextSeasonLeft, season));
    else
        nodes::setText(weekTimeText,
                       activities::textOf(kPassTextWeekLeft, battlepass::getshowTime(std::max<int64_t>(s.weekTaskEndTime - now, 0))));
}

void CBattlePassView::onClickGetLevel() {
    // At least 1 even without rewards, the same floor levelsLeft uses, so the button and the
    // purchase window agree on the last level.
    const auto highest = static_cast<int64_t>(std::max<size_t>(1, battlepass::longestRewards(passInfos)));
    // Compares the store's present level, not the copy. With 50 lines, level 49 opens the purchase
    // and level 50 shows the toast.
    if (passStore().level < highest) {
        CBuyLevelView* buy = ui::neighbours::openWindow<CBuyLevelView>(this, [] {
            CBuyLevelView* made = CBuyLevelView::create();
            if (made != nullptr) made->initLayer();
            return made;
        });
        if (buy == nullptr) return;
        replacePassChild(this, buy, kBuyLevelName);
    } else {
        activities::toastId(kPassTextLastLevel);
    }
}

// Reached from the purchase button, the lock and the box's confirmation; the window is swapped in
// after it was made successfully.
void CBattlePassView::openBuyBattlePassView() {
    CBuyPassView* buy = ui::neighbours::openWindow<CBuyPassView>(this, [] {
        CBuyPassView* made = CBuyPassView::create();
        if (made != nullptr) made->initLayer(false);
        return made;
    });
    if (buy == nullptr) return;
    replacePassChild(this, buy, kBuyPassName);
}

void CBattlePassView::openSuperBoxView(bool claimable, int32_t passIndex, int32_t lv) {
    // The old box is removed before the new one is created, so that two are not children of this
    // window at once.
    if (engine::Node* old = getChildByName(kSuperBoxName)) old->removeFromParentAndCleanup(true);
    CBattlePassSuperBoxView* box = ui::neighbours::openWindow<CBattlePassSuperBoxView>(
        this,
        [](bool canOpen, int32_t index, int32_t level) {
            CBattlePassSuperBoxView* made = CBattlePassSuperBoxView::create();
            // The reward's claimable state becomes canOpen, and index and level are what the box
            // later sends in its claim.
            if (made != nullptr) made->initLayer(canOpen, battlepass::kSuperBoxItem, index, level);
            return made;
        },
        claimable, passIndex, lv);
    if (box == nullptr) return;
    addChild(box, 0, kSuperBoxName);
}
