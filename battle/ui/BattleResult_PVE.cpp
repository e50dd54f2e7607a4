/*
 * Builds the PvE result window hidden, then reveals it from a per-frame check and keeps it in step
 * with the stored match summary. init() creates the nodes and starts update(), and initLayer()
 * supplies the match id that each summary lookup uses. The capture callback raises one flag and a
 * timer another; update() reads them with the store and sets m_shown. Until m_shown is set,
 * drawing does nothing and the loot list is empty. The loot table keeps no copy of the items: its
 * callbacks read them afresh through getLoot().
 */
#include "battle/ui/BattleResult_PVE.h"

#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "net/Message.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

using resultui::child;
using resultui::show;

namespace {

constexpr const char* kPveLayoutFile = "Gui/World_GameOver.csb";

// Null when there is no battle manager, so callers test the result before reading the level or ad
// settings.
LogicPlayMgr* rules() {
    BattleManager* b = BattleManager::Instance();
    return b != nullptr ? b->getLogicPlayMgr() : nullptr;
}

// The first part of "a:b" as an integer; 0 for anything that is not exactly two parts.
int tripleOf(const std::string& value) {
    // "3:7" gives 3, while "3" and "3:7:1" both give 0.
    const size_t colon = value.find(':');
    if (colon == std::string::npos || value.find(':', colon + 1) != std::string::npos) return 0;
    return util::textToInt(value.substr(0, colon));
}

}  // namespace

BattleResult_PVE::~BattleResult_PVE() {
    unscheduleUpdate();
    // The table goes with the children, after this object: it must not ask it for rows.
    if (m_lootTable != nullptr) {
        m_lootTable->setDataSource(nullptr);
        m_lootTable->setDelegate(nullptr);
    }
}

bool BattleResult_PVE::init() {
    // Calls the engine layer's init directly; the result screens' shared set-up runs in InitUI()
    // through initBaseLayer().
    if (!engine::Layer::init()) return false;
    InitUI();
    for (auto* b : m_shareButtons) b->setVisible(true);
    scheduleUpdate();
    return true;
}

// The id is stored before the door opens, because a draw looks the summary up by it. False means
// the layout did not load; init() still returns true in that case.
bool BattleResult_PVE::initLayer(uint64_t matchId) {
    m_matchId = matchId;
    m_redraw.open();
    return m_layout != nullptr;
}

engine::Node* BattleResult_PVE::wnd() const { return child(m_layout, "Root/Wnd"); }

const pto::common::SSyncGameOverInfo* BattleResult_PVE::summary() const {
    return RoleInfoManager::s_Instance.matchSummary(m_matchId);
}

void BattleResult_PVE::InitUI() {
    if (!initBaseLayer(SCREEN_SHOT_NAME)) return;
    m_layout = HelpFunc::CreateUINode(kPveLayoutFile, true);
    if (m_layout == nullptr) {
        engine::log("BattleResult_PVE: %s did not load", kPveLayoutFile);
        return;
    }
    addChild(m_layout, 0, "BattleResult_PVE");
    initShareBtn(m_layout, "Root/Btn_Share");
    initImgQR(m_layout, "Root/QR");
    initScreenshot(m_layout);
    if (auto* close = dynamic_cast<engine::ui::Widget*>(child(m_layout, "Root/Btn_Close")))
        close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickHomeButton(s, t); });
    if (engine::Node* window = wnd()) {
        if (engine::Node* round = window->getChildByName("Round")) {
            // With a workshop level number of 12 and a stored m_pveLevel of 3, the text shows 9.
            const int reached = scene().workshopLevelNumber() - RoleInfoManager::s_Instance.m_pveLevel;
            resultui::setText(round, TextFormatUtil::getSingleton()->formatText(resultui::text(kRoundText), reached));
        }
        // List only lends its size and position to the table created below, and Cell is the
        // template its rows are cloned from, so both are hidden.
        engine::Node* list = window->getChildByName("List");
        show(list, false);
        show(window->getChildByName("Cell"), false);
        if (list != nullptr) list->removeAllChildren();
        m_lootTable = engine::ui::TableView::create(this, list != nullptr ? list->getContentSize() : engine::Size());
        m_lootTable->setDirection(engine::ui::TableView::Direction::Vertical);
        m_lootTable->setAnchorPoint(engine::Vec2(0.f, 0.f));
        m_lootTable->setIgnoreAnchorPointForPosition(false);
        if (list != nullptr) m_lootTable->setPosition(list->getPosition());
        m_lootTable->setDelegate(this);
        m_lootTable->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        window->addChild(m_lootTable);
    }
    if (scene().hasGameScene()) {
        scene().setViewUpdateScale(0.1f);
        scene().hudBattleEndSetting();
    }
    // Stays hidden until update() finds the screenshot done and the summary present or overdue.
    m_layout->setVisible(false);
    makeScreenStatic(nullptr, 0);
    // The back key takes the close button's path, passed as a finished touch without a sender.
    ui::common::addBackKeyListener(this, [this] { onClickHomeButton(nullptr, TouchEventType::Ended); });
}

// The store's notice of the summary draws it (its door); the window's wait for it reads the store.
void BattleResult_PVE::processSSyncGameOverInfo(pto::Message*, zeph::net::PtoWatcher*) {}

void BattleResult_PVE::onCaptureScreenSuccess(engine::Node* node, int rank) {
    BattleResultBase::onCaptureScreenSuccess(node, rank);
    m_screenshotDone = true;
    // A summary that never comes must not keep the window, and its close button, away.
    scheduleOnce([this](float) { m_summaryOverdue = true; }, kSummaryFallback, "summaryFallback");
    if (const LogicPlayMgr* play = rules(); play != nullptr && play->adAfterResult)
        ui::neighbours::BattleResults::get().playAds(kAdShareType, kAdPlacement);
}

// Clearing m_screenshotDone makes the reveal run once per capture, although update() is called
// each frame.
void BattleResult_PVE::update(float) {
    if (!m_screenshotDone || m_layout == nullptr || (summary() == nullptr && !m_summaryOverdue)) return;
    m_screenshotDone = false;
    unschedule("summaryFallback");
    m_layout->setVisible(true);
    // Must be set before the redraw below, since drawSummary() and getLoot() both check it.
    m_shown = true;
    bool win = false;
    if (const LogicPlayMgr* play = rules()) {
        const int index = play->getCurLevelIndex();
        const auto& levels = play->getLevels();
        if (index >= 0 && static_cast<size_t>(index) < levels.size() && levels[static_cast<size_t>(index)] != nullptr) {
            const LogicPlayMgr::LevelData* level = levels[static_cast<size_t>(index)].get();
            // The result counts as lost unless the current level exists, its mode can be won and
            // it is marked as a victory. A missing battle or an index out of range also leaves the
            // lose title.
            win = play->IsVictoryMode(level) && level->isVictory;
        }
    }
    ShowTitle(win);
    m_redraw.redraw();
}

void BattleResult_PVE::ShowTitle(bool win) {
    for (const char* path : {"Root/Sprite_9", "Root/Sprite_7", "Particle_10", "Root/Wnd/Title_Win"})
        show(child(m_layout, path), win);
    show(child(m_layout, "Root/Wnd/Title_Lose"), !win);
    // The timeline comes from the same layout file as the nodes it moves, and plays once without
    // looping.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kPveLayoutFile)) {
        m_layout->runAction(t);
        t->play(win ? "animation0" : "animation1", false);
    }
}

// Without a summary the triple mark keeps its state, but the table still reloads and shows no
// rows.
void BattleResult_PVE::drawSummary() {
    if (!m_shown || m_layout == nullptr) return;
    const pto::common::SSyncGameOverInfo* info = summary();
    if (engine::Node* triple = child(m_layout, "Tripple_bouns"); triple != nullptr && info != nullptr) {
        const auto* setting = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kTripleSetting);
        // A setting of "2:50" gives 2, so the mark shows only when the summary's magnification is
        // also 2.
        const int value = setting != nullptr ? tripleOf(setting->Value) : 0;
        // A setting of 0 (or a malformed one) names no multiplier: the mark needs a real one.
        triple->setVisible(value > 0 && value == info->awardmagnification());
    }
    if (m_lootTable != nullptr) m_lootTable->reloadData();
}

// Flattens the item lists of all loot awards in the server's order. An item id that occurs twice
// stays as two entries, and other award types are skipped.
std::vector<std::pair<int, int64_t>> BattleResult_PVE::getLoot() const {
    std::vector<std::pair<int, int64_t>> loot;
    const pto::common::SSyncGameOverInfo* info = m_shown ? summary() : nullptr;
    if (info == nullptr) return loot;
    for (const auto& award : info->awardinfolist()) {
        if (award.awardtype() != kLootAward) continue;
        for (const auto& item : award.iteminfo()) loot.emplace_back(static_cast<int>(item.itemid()), item.itemnum());
    }
    return loot;
}

long BattleResult_PVE::numberOfCellsInTableView(engine::ui::TableView*) {
    // Rounds up: 11 items give (11 + 4) / 5 = 3 rows, and no items give 4 / 5 = 0.
    return static_cast<long>((getLoot().size() + kItemsPerRow - 1) / kItemsPerRow);
}

engine::Size BattleResult_PVE::tableCellSizeForIndex(engine::ui::TableView*, long) {
    // The hidden template stays in the window because it sets the size of each row here and is
    // cloned for new cells.
    engine::Node* cell = child(wnd(), "Cell");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* BattleResult_PVE::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (auto* model = dynamic_cast<engine::ui::Widget*>(child(wnd(), "Cell"))) {
            engine::ui::Widget* row = model->clone();
            row->setPosition(0.f, 0.f);
            row->setTouchEnabled(false);
            // The template is hidden, so its clone has to be made visible.
            row->setVisible(true);
            cell->addChild(row, 1, "Cell");
        }
    }
    const std::vector<std::pair<int, int64_t>> loot = getLoot();
    for (int k = 0; k < kItemsPerRow; ++k) {
        engine::Node* slot = cell->getChildByPath("Cell/Item_" + std::to_string(k + 1));
        if (slot == nullptr) continue;
        // Row 2, slot 3 maps to entry 2 * 5 + 3 = 13. With 12 items that row shows entries 10 and
        // 11 and hides its other three slots.
        const long at = idx * kItemsPerRow + k;
        if (at < 0 || static_cast<size_t>(at) >= loot.size()) {
            slot->setVisible(false);
            continue;
        }
        // A reused cell may have hidden this slot for an earlier, shorter row, so visibility is
        // set both ways on each pass.
        slot->setVisible(true);
        slot->setTag(static_cast<int>(at));
        const auto& [id, count] = loot[static_cast<size_t>(at)];
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, id, count, false, false, false);
    }
    return cell;
}
