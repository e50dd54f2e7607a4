/*
 * Shows where an item, or the piece item of a card, can be obtained, and takes the player there.
 * The item's configured ways are gathered into groups by kind, checked against the detection data,
 * given a state and sorted; the main table draws one row per group, and the stage table draws the
 * ways of the group selected in it. A button carries its row's position as a tag, so a click finds
 * its way through the current groups and runs the action of its kind. A redraw repeats the
 * gathering and must find the selected group again. Confirmation boxes can outlive the view, so
 * they reach it through a weak handle.
 */
#include "ui/features/growup/CJumpView.h"

#include <algorithm>
#include <limits>
#include <set>

#include "assign/assign.pb.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/sources/CDetectionDataInManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "mapinfo/SMapInfo.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PveStageCalls.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

using Phase = engine::ui::TouchEventType;
using config::item::BaseItemConfig;
using config::item::ItemJumpGroupConfig;
using config::item::ItemJumpType;
using zeph::xconf::TableConfigs;

constexpr int kJvPetFightTasks = 5;  // the pet fighting tasks
constexpr int kJvTaskTaken = 3;
// The lowest load state at which the achievement store is asked about the item; below it checkData
// shows the achievement way as available.
constexpr int kJvAchievementLoaded = 2;

// Way kinds.
enum JvKind : int {
    // These values are compared with the JumpType of the way records, so they must match the
    // configuration. The shop kinds 0 to 5 must also stay next to each other, because checkData
    // walks them as one range from the first to the last.
    kJvShopRecommend = 0,
    kJvShopBuy = 1,
    kJvShopGambling = 2,
    kJvShopMushroom = 3,
    kJvShopChicken = 4,
    kJvShopGoldRoom = 5,
    kJvActivities = 6,
    kJvGrowupTasks = 7,
    kJvGrowupLevels = 8,
    kJvAchievements = 9,
    kJvFirstPay = 10,
    kJvJewelBox = 11,
    kJvSevenDay = 12,
    kJvStageDrop = 13,
    kJvStagePrize = 14,
    kJvCheckpoint = 15,
    kJvPetEgg = 16,
    kJvMushroomGod = 17,
    kJvPveMap = 18,
};

ui::neighbours::LobbyJumpCalls& jvLobby() { return ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get(); }
ui::neighbours::JumpTargetCalls& jvTargets() {
    return ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::get();
}
ui::neighbours::PveStageCalls& jvPve() { return ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::get(); }
void jvOpenStore(int first, int second, int goods, bool flag) {
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(first, second, goods, flag);
}
void jvJump(int code) { jvLobby().jumpUIByType(code, std::string(), nullptr); }

// A way parameter as the C library reads it; 0 outside 32 bits.
int jvInt(const std::string& text) { return util::textToInt32OrZero(text); }

// The view behind a confirmation's handle: null once it went or was taken off its parent.
CJumpView* jvAlive(const std::weak_ptr<CJumpView*>& handle) {
    std::shared_ptr<CJumpView*> view = handle.lock();
    if (view == nullptr || *view == nullptr || (*view)->getParent() == nullptr) return nullptr;
    return *view;
}

// The callers read the pair as the map reached and the stage reached at that difficulty. A stage
// of 0 counts as nothing reached on that map.
std::pair<int, int> jvProgress(int difficulty) {
    return data::Neighbour<data::PetFightingNeighbour>::get().getHurdlesProgress(difficulty);
}

bool jvShopSells(int kind, int item) {
    switch (kind) {
        case kJvShopRecommend: return CDetectionDataInManager::itemInDataForShopRecomment(item);
        case kJvShopBuy: return CDetectionDataInManager::itemInDataForShopBuy(item);
        case kJvShopGambling: return CDetectionDataInManager::itemInDataForShopGambling(item);
        case kJvShopMushroom: return CDetectionDataInManager::itemInDataForShopMushroom(item);
        case kJvShopChicken: return CDetectionDataInManager::itemInDataForShopChicken(item);
        case kJvShopGoldRoom: return CDetectionDataInManager::itemInDataForShopGoldRoom(item);
        default: return false;
    }
}

// The store's second-level tab of an item's own kind.
int jvStoreTab(int item) {
    // Used for the buy tab only. An item without a record, or with a classification not listed
    // here, falls back to tab 2.
    const auto* row = TableConfigs::get<BaseItemConfig>(item);
    if (row == nullptr) return 2;
    switch (row->Classification[0]) {
        case 2: return 0;
        case 14: return 5;
        case 15: return 4;
        case 16: return 2;
        case 18: return 1;
        default: return 2;
    }
}

// The PvE map entry's position led by that map id; 0 when none.
size_t jvPvePosition(const std::vector<std::vector<int>>& entries, int mapId) {
    // Position 0 means both the first entry and an unknown map id. Callers treat it as having no
    // predecessor to pass, and test for it before they read the entry at i - 1.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].empty() && entries[i][0] == mapId) return i;
    return 0;
}

bool jvPvePassed(const std::vector<int>& entry) {
    // An empty entry has no map id to ask about and counts as not passed, so the entry after it
    // stays locked.
    if (entry.empty()) return false;
    return jvPve().passMaxLevel(entry[0]) >= jvPve().maxLevel(entry[0]);
}

}  // namespace

CJumpView* CJumpView::create() { return engine::createObject<CJumpView>(); }

CJumpView::CJumpView() : m_handle(std::make_shared<CJumpView*>(this)) {
    // The flag is static and so shared by all views. It is cleared here so that a split made for
    // an earlier item does not change how this view computes its group states.
    staticIsImproveView = false;
}

// The confirmation callbacks keep a weak pointer to this slot. Emptying it makes jvAlive answer
// null even if something still holds a locked copy of the handle at this moment.
CJumpView::~CJumpView() { *m_handle = nullptr; }

bool CJumpView::initLayer(int id, bool pieceCounter, bool isItem, int extra) {
    m_id = id;
    m_pieceCounter = pieceCounter;
    m_isItem = isItem;
    m_extra = extra;
    m_layout = HelpFunc::CreateUINode(kLayout, true);
    // Whatever else fails, the view its caller adds can be closed.
    ui::common::addBackKeyListener(this, [this] { close(); });
    if (m_layout == nullptr) {
        engine::log("CJumpView: %s is missing\n", kLayout);
        return false;
    }
    addChild(m_layout, 0, kClassName);
    nodes::bindTouchAt(m_layout, "Root/Wnd/Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    if (!isItem) {
        const SEnhanceInfoWithConfig* card = CEnhanceMgr::Instance()->FindEnhanceInfoByID(id);
        // The card's own record comes first; the table is asked for a card the store does not
        // know. Without a piece item there is nothing to look up ways for, so the opening fails.
        const config::skill::EnhanceConfig* config =
            card != nullptr ? card->config : TableConfigs::get<config::skill::EnhanceConfig>(id);
        if (config == nullptr || config->PieceItem == nullptr) {
            engine::log("CJumpView: card %d has no piece item\n", id);
            return false;
        }
        m_itemId = config->PieceItem->Id;
    } else {
        m_itemId = id;
        nodes::showAt(m_layout, "Root/Wnd/Main/Count", false);
    }
    // The gathering comes before the ask because checkData, called inside it, decides whether the
    // achievement list is needed. It also comes before the tables are made, since they read the
    // groups as soon as they load.
    synItems();
    askAchievements();
    nodes::bindTouchAt(m_layout, "Root/Wnd/PetPVE/Btn_Close",
                       [this](engine::Ref* s, Phase t) { onClickPVECloseButton(s, t); });
    m_mainTemplate = nodes::child(m_layout, "Root/Wnd/Main/Cell");
    m_stageTemplate = nodes::child(m_layout, "Root/Wnd/PetPVE/Cell");
    nodes::show(m_mainTemplate, false);
    nodes::show(m_stageTemplate, false);
    // The sizes and templates must be set before replaceList, which loads its table at once and so
    // calls back for cell sizes and rows.
    if (m_mainTemplate != nullptr) m_mainCellSize = m_mainTemplate->getContentSize();
    if (m_stageTemplate != nullptr) m_stageCellSize = m_stageTemplate->getContentSize();
    m_mainTable = replaceList("Root/Wnd/Main", kMainTable);
    m_stageTable = replaceList("Root/Wnd/PetPVE", kStageTable);
    switchOpenTabview(1);
    refreshInfo();
    if (m_mainTable != nullptr) m_mainTable->reloadData();
    // Opened last, when the groups, templates and tables that a redraw works on are in place.
    m_redraw.open();
    return true;
}

// Puts a table view where the layout has its static list, with the same size, position and draw
// order, and hides the list. Returns null when the layout has no such list, which is why users of
// the two tables test them first.
engine::ui::TableView* CJumpView::replaceList(const std::string& part, int tag) {
    engine::Node* holder = nodes::child(m_layout, part);
    engine::Node* list = nodes::child(holder, "List");
    if (list == nullptr) return nullptr;
    list->removeAllChildren();
    engine::ui::TableView* table = engine::ui::TableView::create(this, list->getContentSize());
    table->setDelegate(this);
    // The tag is how the shared data source methods tell the main table from the stage table, so
    // it must be set before the table loads.
    table->setTag(tag);
    table->setAnchorPoint(engine::Vec2(0, 0));
    table->setPosition(list->getPosition());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    list->setVisible(false);
    holder->addChild(table, list->getLocalZOrder());
    table->reloadData();
    return table;
}

// --- gathering

void CJumpView::synItems() {
    // Rebuilds everything from the configuration, so it can be run again at any time. The states
    // must be computed by checkData before the sorts, because both comparisons read them.
    m_groups.clear();
    if (const auto* item = TableConfigs::get<BaseItemConfig>(m_itemId); item != nullptr && item->Jump != nullptr) {
        for (const auto& entry : item->Jump->Ways)
            if (entry) addJumpItemToV2JumpTypeCells(entry->Group, entry->Enabled, false);
    }
    checkData();
    korvo_util::sort(m_groups.begin(), m_groups.end(), &CJumpView::staticLessOpenedOutForFirst);
    for (Group& g : m_groups) {
        auto& cells = std::get<2>(g);
        if (cells.size() > 1) korvo_util::sort(cells.begin(), cells.end(), &CJumpView::staticLessOpenedOutForSecond);
    }
    // From here on checkData can no longer raise the request for the achievement list, so later
    // gatherings send nothing.
    m_firstSync = false;
}

void CJumpView::addJumpItemToV2JumpTypeCells(const ItemJumpGroupConfig* way, bool jumpable, bool atFront) {
    if (way == nullptr) return;
    const auto kind = static_cast<ItemJumpType>(way->JumpType);
    const JumpCellData cell{way->Id, jumpable, true, NotComputed};
    // Ways of one kind share a group. With kinds 13, 1, 13 in the configuration the result is two
    // groups: 13 with two cells, then 1 with one. The position asked for with atFront matters only
    // when a new group is made.
    for (Group& g : m_groups) {
        if (std::get<0>(g) == kind) {
            std::get<2>(g).push_back(cell);
            return;
        }
    }
    Group g{kind, NotComputed, {cell}};
    if (atFront) m_groups.insert(m_groups.begin(), std::move(g));
    else m_groups.push_back(std::move(g));
}

// Asked once, from the first gathering only: a redraw never sends.
void CJumpView::askAchievements() {
    if (!m_askAchievements) return;
    m_askAchievements = false;
    pto::assign::CGetAchieveInfo m;
    m.set_openui(false);
    // Its own ask, reacting to nothing: its answer is not taken for a wait another window holds.
    // A refusal is told (tip 3004): the ways' states stay as the store held them.
    if (!ui::common::achievementListAsk().ask(m_asker, {}, m, nullptr))
        engine::log("CJumpView: CGetAchieveInfo was not sent\n");
}

// Works in steps that depend on their order: mark the configured ways, add ways for sources the
// configuration does not list, split a lone checkpoint group, then compute the states of what is
// left.
void CJumpView::checkData() {
    const int item = m_itemId;
    // Holds the shops that sell the item and have not yet been matched to a configured way. What
    // remains after the loop gets a way of its own.
    std::set<int> shops;
    for (int kind = kJvShopRecommend; kind <= kJvShopGoldRoom; ++kind)
        if (jvShopSells(kind, item)) shops.insert(kind);
    bool petEgg = CDetectionDataInManager::itemInDataForPetEgg(item);
    for (Group& g : m_groups) {
        for (JumpCellData& cell : std::get<2>(g)) {
            const ItemJumpGroupConfig* way = wayRecord(cell.wayId);
            const int kind = static_cast<int>(std::get<0>(g));
            switch (kind) {
                case kJvShopRecommend:
                case kJvShopBuy:
                case kJvShopGambling:
                case kJvShopMushroom:
                case kJvShopChicken:
                case kJvShopGoldRoom:
                    // Erasing returns 1 the first time and 0 afterwards, so one way per shop kind
                    // becomes available. If the shop sells the item and two ways name it, the
                    // first is available and the second is not.
                    cell.available = shops.erase(kind) != 0;
                    break;
                case kJvGrowupTasks: cell.available = CDetectionDataInManager::itemInDataForAssignTask(item, 2); break;
                case kJvGrowupLevels: cell.available = CDetectionDataInManager::itemInDataForAssignTask(item, 0); break;
                case kJvAchievements:
                    if (AchievementDataManager::s_Instance.loadState < kJvAchievementLoaded) {
                        // Open until the store has loaded (asked once, at the opening); its load
                        // draws the view again.
                        if (m_firstSync) m_askAchievements = true;
                        cell.available = true;
                    } else {
                        cell.available = CDetectionDataInManager::itemInDataForAchievement(item);
                    }
                    break;
                case kJvFirstPay: cell.available = CDetectionDataInManager::itemInDataForFirstPay(item); break;
                case kJvJewelBox: cell.available = CDetectionDataInManager::itemInDataForJewelBox(item); break;
                case kJvSevenDay: cell.available = CDetectionDataInManager::itemInDataForSevenDay(item); break;
                case kJvCheckpoint:
                    cell.available = way != nullptr &&
                                     CDetectionDataInManager::checkpointInPVELegitimacy(
                                         item, jvInt(way->JumpParam1), jvInt(way->JumpParam2),
                                         static_cast<pto::logic::PET_FIGHT_DIFFICULT>(jvInt(way->JumpParam3)));
                    break;
                case kJvPetEgg:
                    // Works like the shop set: the first pet egg way takes the flag, a second one
                    // finds it false, and a flag still true after the loop adds a way.
                    cell.available = petEgg;
                    petEgg = false;
                    break;
                // Kinds without a check here keep the availability their cell was created with.
                default: break;
            }
        }
    }
    // Each added way goes to the front, so later additions end up before earlier ones. With the
    // pet egg and shops 0 and 1 left over, the groups begin 1, 0, 16. A kind without a group
    // record adds nothing, as addJumpItemToV2JumpTypeCells ignores null.
    auto addWay = [this](int kind) {
        const int id = ItemManager::s_pItemManager.getItemJumpGroupConfig(static_cast<ItemJumpType>(kind));
        addJumpItemToV2JumpTypeCells(wayRecord(id), true, true);
    };
    if (petEgg) addWay(kJvPetEgg);
    for (int kind : shops) addWay(kind);
    // When checkpoints are the only kind, one expandable row would hide the whole list behind a
    // second click. Each checkpoint becomes a group of its own instead, so three checkpoints give
    // three rows. The flag tells checkStateForFirst to use the state of the single cell.
    if (m_groups.size() == 1 && static_cast<int>(std::get<0>(m_groups[0])) == kJvCheckpoint) {
        staticIsImproveView = true;
        // A copy, not a reference: clearing the groups on the next step destroys the cells that
        // are being split.
        const std::vector<JumpCellData> cells = std::get<2>(m_groups[0]);
        m_groups.clear();
        for (const JumpCellData& c : cells) m_groups.emplace_back(static_cast<ItemJumpType>(kJvCheckpoint), NotComputed, std::vector{c});
    }
    for (Group& g : m_groups) {
        // The cells come before their group, because checkStateForFirst reads the first cell's
        // state when the checkpoints were split.
        for (JumpCellData& cell : std::get<2>(g)) cell.state = checkStateForSecond(cell);
        std::get<1>(g) = checkStateForFirst(g);
    }
}

// Gives the state of a main table row. Several ways need the stage list, so they are expandable
// whatever their own states are. Stage drops and prizes are expandable even with a single way,
// because their progress state is shown on the stage row and not on the group.
CJumpView::JumpItemUIType CJumpView::checkStateForFirst(Group& group) {
    auto& cells = std::get<2>(group);
    if (staticIsImproveView) return cells.empty() ? Unavailable : cells.front().state;
    if (cells.size() > 1) return Expandable;
    if (cells.empty()) return Unavailable;
    const int kind = static_cast<int>(std::get<0>(group));
    if (kind == kJvStageDrop || kind == kJvStagePrize) return Expandable;
    return checkJumpTypeCellOpen(cells.front()) ? Go : Unavailable;
}

CJumpView::JumpItemUIType CJumpView::checkStateForSecond(JumpCellData& cell) {
    const ItemJumpGroupConfig* way = wayRecord(cell.wayId);
    if (way == nullptr || !checkJumpTypeCellOpen(cell)) return Unavailable;
    const int kind = way->JumpType;
    if (kind != kJvStageDrop && kind != kJvStagePrize) return Go;
    const int map = jvInt(way->JumpParam1);
    const int difficulty = jvInt(way->JumpParam2);
    const auto [reachedMap, reachedStage] = jvProgress(difficulty);
    // A map is ahead when the player has not reached it, or has reached it without a stage. For
    // map 3, progress (2, 5) and (3, 0) give Ahead, while (3, 1) and (4, 0) go on to the prize
    // check or to Go.
    if (reachedMap < map || (reachedMap == map && reachedStage == 0)) return Ahead;
    if (kind == kJvStagePrize && checkJumpTypeCellHasPrized(map, difficulty)) return Done;
    return Go;
}

// Tells whether a pet fighting task of this map and difficulty, whose first reward is this item or
// a fragment of it, has already been taken. Rewards after the first are not looked at.
bool CJumpView::checkJumpTypeCellHasPrized(int map, int difficulty) {
    const auto& tasks = AssignTaskDataManager::s_pInstance.getAssignTasksByType(kJvPetFightTasks);
    if (m_taskCache.empty()) {
        for (size_t i = 0; i < tasks.size(); ++i) {
            const auto& params = tasks[i].params;
            // The key is the first parameter divided by 1000 and the second as it stands, so
            // parameters 3004 and 2 are filed under map 3, difficulty 2. Tasks without exactly two
            // parameters are left out.
            if (params.size() == 2) m_taskCache[{params[0] / 1000, params[1]}].push_back(static_cast<int>(i));
        }
    }
    auto it = m_taskCache.find({map, difficulty});
    if (it == m_taskCache.end()) return false;
    for (int i : it->second) {
        // The cache holds positions in the task list, not the tasks themselves. redrawWays empties
        // it before each new gathering, and this test skips a position the list no longer has.
        if (i < 0 || static_cast<size_t>(i) >= tasks.size()) continue;
        const AssignTaskData& t = tasks[static_cast<size_t>(i)];
        if (!t.rewards.empty() && ItemManager::isSameItemOrFragment(t.rewards.front().itemId, m_itemId) &&
            t.status == kJvTaskTaken)
            return true;
    }
    return false;
}

// Puts Go before Ahead, Ahead before Done, and Unavailable after every other computed state. A
// state that is not computed yet gives no order against anything.
bool CJumpView::staticLessOpenedOutForFirst(const Group& a, const Group& b) {
    const JumpItemUIType sa = std::get<1>(a);
    const JumpItemUIType sb = std::get<1>(b);
    if (sa == NotComputed || sb == NotComputed) return false;
    if (sb == Unavailable && sa != Unavailable) return true;
    if (sa == Go && sb == Ahead) return true;
    if (sb == Done && (sa == Go || sa == Ahead)) return true;
    return false;
}

bool CJumpView::staticLessOpenedOutForSecond(const JumpCellData& a, const JumpCellData& b) {
    // Compares the numeric values of the states, so the order in which that enum is declared is
    // the order of the stage list. Equal states fall back to the way id, which keeps rows from
    // changing places between redraws.
    if (a.state != b.state) return a.state < b.state;
    return a.wayId < b.wayId;
}

const ItemJumpGroupConfig* CJumpView::wayRecord(int wayId) const {
    return wayId != 0 ? TableConfigs::get<ItemJumpGroupConfig>(wayId) : nullptr;
}

// --- header and lists

void CJumpView::showCounter(int held, int needed) {
    nodes::showAt(m_layout, "Root/Wnd/Main/Count", true);
    nodes::setTextAt(m_layout, "Root/Wnd/Main/Count/State", std::to_string(held) + "/" + std::to_string(needed));
    // Nothing needed counts as full rather than a division by zero.
    int64_t percent = needed > 0 ? static_cast<int64_t>(held) * 100 / needed : 100;
    // Only the bar is limited; the text keeps the real numbers. With 30 of 80 the bar stands at
    // 37, and with 120 of 80 it stands at 100 while the text reads 120/80. The product is taken in
    // 64 bits so that a large count does not overflow.
    percent = std::clamp<int64_t>(percent, 0, 100);
    if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(m_layout, "Root/Wnd/Main/Count/Bar"))
        bar->setPercent(static_cast<float>(percent));
}

void CJumpView::refreshInfo() {
    if (m_layout == nullptr) return;
    storeview::setSimpleItemNode(ItemManager::s_pItemManager, nodes::child(m_layout, "Root/Wnd/Main/icon"), m_itemId);
    if (const auto* item = TableConfigs::get<BaseItemConfig>(m_itemId)) {
        nodes::setTextAt(m_layout, "Root/Wnd/Main/Name", item->Name);
        nodes::setTextAt(m_layout, "Root/Wnd/Main/Tips", item->Description);
    }
    // An item has no piece counter; initLayer has already hidden it. Everything below is for
    // cards.
    if (m_isItem) return;
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    const SEnhanceInfoWithConfig* card = store->FindEnhanceInfoByID(m_id);
    // No record of the card at all: nothing to count.
    if (card == nullptr || card->config == nullptr) {
        nodes::showAt(m_layout, "Root/Wnd/Main/Count", false);
        return;
    }
    // Without the card the counter shows the pieces needed to get it. With the card it can show
    // the pieces for the next upgrade instead, under the conditions further down.
    if (!card->hasCard) {
        showCounter(card->ownPieces, card->needPieces);
        return;
    }
    const auto& levels = card->config->Levels;
    const size_t level = card->info.level();
    // The level is limited to the last row, so level 12 with 10 rows reads row 9. The test for an
    // empty list must come first, as size() - 1 would wrap around on it.
    const bool hasEntry = !levels.empty() && levels[std::min(level, levels.size() - 1)] != nullptr;
    if (!hasEntry) return;
    if (!m_pieceCounter) {
        nodes::showAt(m_layout, "Root/Wnd/Main/Count", false);
        return;
    }
    const bool siteOpen = CEnhanceMgr::getEnhanceSiteLevel(card, 1, false) < kSiteLevelCap;
    const bool expired = CTimeMgr::Instance()->GetCurTime() >= card->info.validtime();
    // Upgrade costs are shown for a card above level 0 that still has site levels to gain or whose
    // validity time has been reached. If neither holds, or the store answers with state 1, the
    // counter is hidden.
    if (level > 0 && (siteOpen || expired)) {
        const CEnhanceMgr::UpCost cost = store->getPetEnhanceUpNeedPieces(card);
        if (cost.state != 1) {
            showCounter(cost.heldPieces, cost.needPieces);
            return;
        }
    }
    nodes::showAt(m_layout, "Root/Wnd/Main/Count", false);
}

void CJumpView::refreshUI() {
    refreshInfo();
    if (m_mainTable != nullptr) m_mainTable->reloadData();
}

void CJumpView::redrawWays() {
    if (m_layout == nullptr) return;
    const bool grouped = m_selectedGroup >= 0 && static_cast<size_t>(m_selectedGroup) < m_groups.size();
    // The kind is copied before synItems clears the groups, since it is what finds the selected
    // group again afterwards.
    const ItemJumpType kind = grouped ? std::get<0>(m_groups[static_cast<size_t>(m_selectedGroup)]) : ItemJumpType{};
    // The cached task positions and the shared split flag belong to the previous gathering. If the
    // cache stayed filled, checkJumpTypeCellHasPrized would not build it again from the present
    // task list.
    m_taskCache.clear();
    staticIsImproveView = false;
    synItems();
    // The groups may come in another order: the stage list follows its group.
    if (grouped) {
        // If the stage drop group moves from position 2 to 0, the selection follows it to 0. If
        // the kind is gone the selection stays at -1 and the stage list becomes empty.
        m_selectedGroup = -1;
        for (size_t i = 0; i < m_groups.size(); ++i) {
            if (std::get<0>(m_groups[i]) != kind) continue;
            m_selectedGroup = static_cast<int>(i);
            break;
        }
    }
    refreshUI();
    // Both tables must load again, because the tags of their buttons are positions in the lists
    // that were just rebuilt.
    if (m_stageTable != nullptr) m_stageTable->reloadData();
}

void CJumpView::switchOpenTabview(int which) {
    if (which != 1 && which != 2) return;
    nodes::showAt(m_layout, "Root/Wnd/Main", which == 1);
    nodes::showAt(m_layout, "Root/Wnd/PetPVE", which == 2);
}

std::string CJumpView::getDiffTips(int difficulty) {
    switch (difficulty) {
        case 1: return nodes::text(94022);
        case 2: return nodes::text(94023);
        case 3: return nodes::text(94024);
        default: return "";
    }
}

engine::Size CJumpView::tableCellSizeForIndex(engine::ui::TableView* table, long) {
    return table != nullptr && table->getTag() == kStageTable ? m_stageCellSize : m_mainCellSize;
}

long CJumpView::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    if (table->getTag() == kMainTable) return static_cast<long>(m_groups.size());
    // The stage table is loaded before any group has been selected, and can be loaded after the
    // selected group went away. Both cases give an empty list.
    if (m_selectedGroup < 0 || static_cast<size_t>(m_selectedGroup) >= m_groups.size()) return 0;
    return static_cast<long>(std::get<2>(m_groups[static_cast<size_t>(m_selectedGroup)]).size());
}

engine::ui::TableViewCell* CJumpView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    const bool main = table->getTag() == kMainTable;
    // A reused cell still carries the row it showed before. That row is replaced by a fresh copy
    // of the template, so texts, visibility and button tags of another way do not carry over.
    cell->removeChildByName("Cell", true);
    engine::Node* templ = main ? m_mainTemplate : m_stageTemplate;
    engine::Node* row = templ != nullptr ? templ->clone() : nullptr;
    if (row == nullptr) return cell;
    row->setVisible(true);
    row->setPosition(engine::Vec2(0, 0));
    nodes::disableTouch(row);
    cell->addChild(row, 0, "Cell");
    const auto i = static_cast<size_t>(idx);
    if (main) {
        if (i < m_groups.size()) setCell(row, m_groups[i], static_cast<int>(idx));
    } else if (m_selectedGroup >= 0 && static_cast<size_t>(m_selectedGroup) < m_groups.size()) {
        const auto& cells = std::get<2>(m_groups[static_cast<size_t>(m_selectedGroup)]);
        if (i < cells.size()) setCell(row, cells[i], cells[i].state, static_cast<int>(idx));
    }
    return cell;
}

void CJumpView::setCell(engine::Node* node, const Group& group, int index) {
    const auto& cells = std::get<2>(group);
    if (cells.empty()) return;
    // The row shows the first way's icon and title but the state of the whole group. A group of
    // three ways whose first is unavailable is therefore still drawn as expandable.
    setCell(node, cells.front(), std::get<1>(group), index);
}

void CJumpView::setCell(engine::Node* node, const JumpCellData& cell, JumpItemUIType state, int index) {
    const ItemJumpGroupConfig* way = wayRecord(cell.wayId);
    // A missing record keeps the template's look.
    if (node == nullptr || way == nullptr) return;
    engine::Node* one = nodes::child(node, "Cell_1");
    engine::Node* two = nodes::child(node, "Cell_2");
    const int kind = way->JumpType;
    nodes::loadFrame(nodes::child(one, "Icon"), way->Icon);
    nodes::loadFrame(nodes::child(two, "Icon"), way->Icon);
    std::string title = way->Name;
    // The title of these two kinds is a format that takes the difficulty's name and the map. An
    // expandable row replaces it below with a general text, since it stands for the group and not
    // for one stage.
    if (kind == kJvStageDrop || kind == kJvStagePrize)
        title = TextFormatUtil::getSingleton()->formatText(title, getDiffTips(jvInt(way->JumpParam2)), way->JumpParam1);
    nodes::setTextAt(one, "Tips", title);
    nodes::setTextAt(two, "Tips", title);
    nodes::setTextAt(one, "Tips_2/Tips", title);
    engine::Node* go = nodes::child(one, "Btn_Go");
    engine::Node* detail = nodes::child(one, "Btn_Detail");
    // States 0 to 2 use the first part with its button; 3, 4 and any other value the second.
    const bool first = state == Go || state == Ahead || state == Expandable;
    nodes::show(one, first);
    nodes::show(two, !first);
    if (!first) {
        nodes::showAt(two, "State_1", state == Done);
        nodes::showAt(two, "State_2", state != Done);
    } else {
        nodes::showAt(one, "Tips", state != Ahead);
        nodes::showAt(one, "Tips_2", state == Ahead);
        const bool expand = state == Expandable;
        engine::Node* button = expand ? detail : go;
        nodes::show(go, !expand);
        nodes::show(detail, expand);
        // The click handlers know the row by this tag alone: a group position in the main table, a
        // cell position in the stage table.
        if (button != nullptr) button->setTag(index);
        if (expand) {
            nodes::bindTouch(detail, [this](engine::Ref* s, Phase t) { onClickWatchButton(s, t); });
            if (kind == kJvStageDrop) nodes::setTextAt(one, "Tips", nodes::text(kTextDropDetails));
            if (kind == kJvStagePrize) nodes::setTextAt(one, "Tips", nodes::text(kTextPrizeDetails));
        } else {
            nodes::bindTouch(go, [this](engine::Ref* s, Phase t) { onClickGoButton(s, t); });
        }
    }
    if (kind == kJvPveMap) {
        const std::vector<std::vector<int>> entries = jvPve().mapEntries();
        const size_t i = jvPvePosition(entries, jvInt(way->JumpParam2));
        // A map opens when the one before it in the entries has been passed, so the first entry
        // has no such condition. A locked map gets the hint texts, but its state is unchanged and
        // its button still works; runPveMapWay then offers another map.
        if (i > 0 && !jvPvePassed(entries[i - 1])) {
            nodes::showAt(one, "Tips", false);
            nodes::showAt(one, "Tips_2", true);
            nodes::showAt(one, "Tips_2/Tips_1", true);
        }
    }
}

// --- buttons

void CJumpView::close() {
    // The flag is set before the removal so that a second call does nothing, even one made while
    // the view is being removed. Removal can destroy the view, so a caller that goes on using it
    // must hold a reference.
    if (m_closed) return;
    m_closed = true;
    removeFromParentAndCleanup(true);
}

void CJumpView::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == Phase::Ended) close();
}

void CJumpView::onClickPVECloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // Must change together with the visible page, because onClickGoButton uses it to decide which
    // list a tag refers to.
    m_mainShown = true;
    switchOpenTabview(1);
    if (m_mainTable != nullptr) m_mainTable->reloadData();
}

void CJumpView::onClickWatchButton(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The group is selected before the stage table loads, as its row count and rows come from the
    // selection. The tag is a group position here: checkStateForSecond does not give Expandable,
    // so stage rows have no detail button.
    m_selectedGroup = nodes::tagOf(sender);
    m_mainShown = false;
    switchOpenTabview(2);
    if (m_stageTable != nullptr) m_stageTable->reloadData();
}

void CJumpView::onClickGoButton(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    const int tag = nodes::tagOf(sender);
    int wayId = 0;
    JumpItemUIType state = Go;
    // The same tag means a group on the main page and a way inside the selected group on the stage
    // page. A tag outside the present list leaves the way id at 0, which has no record, and the
    // click does nothing.
    if (m_mainShown) {
        if (tag >= 0 && static_cast<size_t>(tag) < m_groups.size()) {
            m_selectedGroup = tag;
            const Group& g = m_groups[static_cast<size_t>(tag)];
            if (!std::get<2>(g).empty()) {
                wayId = std::get<2>(g).front().wayId;
                state = std::get<1>(g);
            }
        }
    } else {
        m_selectedStage = tag;
        if (m_selectedGroup >= 0 && static_cast<size_t>(m_selectedGroup) < m_groups.size()) {
            const auto& cells = std::get<2>(m_groups[static_cast<size_t>(m_selectedGroup)]);
            if (tag >= 0 && static_cast<size_t>(tag) < cells.size()) {
                wayId = cells[static_cast<size_t>(tag)].wayId;
                state = cells[static_cast<size_t>(tag)].state;
            }
        }
    }
    const ItemJumpGroupConfig* way = wayRecord(wayId);
    if (way == nullptr) return;
    // Held over the action: closing may drop the last other reference.
    engine::RefPtr<CJumpView> keep(this);
    runWay(*way, state);
}

void CJumpView::tip(int textId, const std::string& text) {
    engine::log("CJumpView tip %d\n", textId);
    MessageTip::CreateTips(text);
}

bool CJumpView::petFightOpen() {
    CEnhanceMgr* enhance = CEnhanceMgr::Instance();
    if (enhance->petFightCanOpen()) return true;
    tip(kTextPetsNeeded,
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextPetsNeeded), enhance->petFightOpenCount));
    return false;
}

// Leaving the switch with break closes the view; a return keeps it open, because the jump was
// refused, waits for a confirmation or does its own closing. A new kind has to choose between the
// two.
void CJumpView::runWay(const ItemJumpGroupConfig& way, JumpItemUIType state) {
    const int item = m_itemId;
    const int p1 = jvInt(way.JumpParam1);
    const int p2 = jvInt(way.JumpParam2);
    const int p3 = jvInt(way.JumpParam3);
    LogicEventSystem* bus = events();
    switch (way.JumpType) {
        case kJvShopRecommend: jvOpenStore(0, 0, item, true); break;
        case kJvShopBuy: jvOpenStore(1, jvStoreTab(item), item, true); break;
        case kJvShopGambling: jvOpenStore(2, 2, -1, true); break;
        case kJvShopMushroom: jvOpenStore(4, 0, -1, true); break;
        case kJvShopChicken: jvOpenStore(4, 1, -1, true); break;
        case kJvShopGoldRoom: jvOpenStore(5, 0, item, true); break;
        case kJvActivities: jvJump(11000); break;
        case kJvGrowupTasks: {
            if (!jvLobby().lobbyRunning()) return;
            if (bus != nullptr) bus->JumpGo.FireEvent(LogicEventArgs());
            jvLobby().touchOpener("touchGrowup", 0);
            if (engine::Node* growup = jvLobby().lobbyChild("GrowupHUD")) jvTargets().growupTab(growup, 1);
            break;
        }
        case kJvGrowupLevels:
            if (!jvLobby().lobbyRunning()) return;
            if (bus != nullptr) bus->JumpGo.FireEvent(LogicEventArgs());
            jvLobby().touchOpener("touchGrowupToLevel", 0);
            break;
        case kJvAchievements: jvJump(4000); break;
        case kJvFirstPay: jvJump(16000); break;
        case kJvJewelBox:
            if (!jvLobby().lobbyRunning()) return;
            jvLobby().touchOpener("onClickJewelBox", 0);
            break;
        case kJvSevenDay: jvJump(12000); break;
        case kJvStageDrop:
        case kJvStagePrize:
            // False means that pet fighting is not open or that a confirmation was shown. In both
            // cases the view stays, and on a Yes confirmAheadWay closes it.
            if (!runPetFightWay(way, p1, p2, state)) return;
            break;
        case kJvCheckpoint: {
            if (!petFightOpen()) return;
            if (jvLobby().lobbyRunning()) {
                if (bus != nullptr && bus->JumpGoNotice != nullptr) bus->JumpGoNotice->FireEvent(LogicEventArgs());
                jvLobby().openPetIdle(p1, p2, p3, true, item, m_extra, false);
            }
            break;
        }
        case kJvPetEgg: jvJump(31000); break;
        case kJvMushroomGod:
            if (jvLobby().lobbyRunning()) {
                jvLobby().touchOpener("touchPetIdle", 0);
                // Looked up after the opener was touched, because the hub is expected to be a
                // child of the lobby by then. If it is not there, only this last step is skipped
                // and the view still closes.
                if (engine::Node* hub = jvLobby().lobbyChild("CPetFightingIdleView")) jvTargets().openMushGod(hub);
            }
            break;
        case kJvPveMap: runPveMapWay(p2); return;
        default:
            if (way.JumpType < 0) return;
            break;  // kinds above 18: no action, the view still closes
    }
    close();
}

bool CJumpView::runPetFightWay(const ItemJumpGroupConfig&, int map, int difficulty, JumpItemUIType state) {
    if (!petFightOpen()) return false;
    // A stage that is not ahead opens directly at stage 1 of its map, and true lets runWay close
    // the view. An ahead one needs the player's consent first.
    if (state != Ahead) {
        jvLobby().openPetIdle(map, 1, difficulty, false, -1, -1, false);
        return true;
    }
    // The Yes only opens a window, while pet fighting is open.
    std::weak_ptr<CJumpView*> handle = m_handle;
    PopBoxesManager::Instance()->showConfirmBox(
        {this, []() -> std::string { return CEnhanceMgr::Instance()->petFightCanOpen() ? "" : "pet fighting is not open"; }},
        nodes::text(kTextAheadConfirm).c_str(),
        [handle, map, difficulty]() {
            // The view went, or was taken off, before the choice: nothing opens.
            if (CJumpView* view = jvAlive(handle)) view->confirmAheadWay(map, difficulty);
        },
        nullptr);
    return false;
}

void CJumpView::confirmAheadWay(int map, int difficulty) {
    engine::RefPtr<CJumpView> keep(this);
    // The progress is read again, since it may have moved on while the box was open.
    const auto [reachedMap, reachedStage] = jvProgress(difficulty);
    // With nothing reached at this difficulty, the player is told so and taken to the map reached
    // at difficulty 1. Otherwise the furthest stage is opened: asking for map 7 with progress (4,
    // 3) at difficulty 2 opens map 4, stage 3, and the tip names map 7.
    if (reachedStage == 0) {
        if (difficulty == 2) tip(kTextNoStageNormal, nodes::text(kTextNoStageNormal));
        if (difficulty == 3) tip(kTextNoStageHard, nodes::text(kTextNoStageHard));
        const auto first = jvProgress(1);
        jvLobby().openPetIdle(first.first, 1, 1, false, -1, -1, false);
    } else {
        jvLobby().openPetIdle(reachedMap, reachedStage, difficulty, false, -1, -1, false);
        tip(kTextAheadOpened,
            TextFormatUtil::getSingleton()->formatText(nodes::text(kTextAheadOpened), getDiffTips(difficulty), map));
    }
    close();
}

void CJumpView::runPveMapWay(int mapId) {
    const std::vector<std::vector<int>> entries = jvPve().mapEntries();
    const size_t i = jvPvePosition(entries, mapId);
    if (i == 0 || jvPvePassed(entries[i - 1])) {
        openWorldMapAt(static_cast<int>(i));
        return;
    }
    size_t j = 0;
    // Looks backwards for the nearest passed map. With position 5 asked for and 0 to 2 passed, j
    // becomes 2. Stopping at 1 keeps the unsigned counter from wrapping below 0, and position 0 is
    // the answer when nothing later is passed.
    for (size_t k = i - 1; k >= 1; --k) {
        if (jvPvePassed(entries[k])) {
            j = k;
            break;
        }
    }
    // The Yes opens the last map passed while the one asked for is still locked.
    std::weak_ptr<CJumpView*> handle = m_handle;
    // Finds the map again by its id, as the entries and the progress may differ by the time the
    // player answers. An empty text means the map is still locked and the offer still holds.
    const auto stillLocked = [mapId]() -> std::string {
        const std::vector<std::vector<int>> now = jvPve().mapEntries();
        const size_t at = jvPvePosition(now, mapId);
        return at == 0 || jvPvePassed(now[at - 1]) ? "the map is open now" : "";
    };
    PopBoxesManager::Instance()->showConfirmBox(
        {this, stillLocked}, nodes::text(kTextPveLockedConfirm).c_str(),
        [handle, j, mapId]() {
            CJumpView* view = jvAlive(handle);
            if (view == nullptr) return;
            // openWorldMapAt closes the view, which could drop the last reference, and the tip
            // after it still goes through the view.
            engine::RefPtr<CJumpView> keep(view);
            view->openWorldMapAt(static_cast<int>(j));
            view->tip(kTextPveOpenedBefore, TextFormatUtil::getSingleton()->formatText(
                                                nodes::text(kTextPveOpenedBefore), SMapInfo(mapId).GetMapName()));
        },
        nullptr);
}

void CJumpView::openWorldMapAt(int position) {
    // The world map is opened first and then looked up among the lobby's children to select the
    // position. The view closes even if that child is not found.
    jvLobby().touchOpener("touchPVEMainBtn", 0);
    if (engine::Node* map = jvLobby().lobbyChild("WorldMapView")) jvTargets().selectWorldMap(map, position);
    close();
}
