/*
 * Shows an island's level beside the bonuses it has reached and a scrolling table of the levels.
 * setLevelInfo stores the owner, builds the table once and opens the redraw door, which runs
 * drawLevels. That method takes the level from the island store into islandLevel, and the table
 * cells, the bonus list and the scroll position are all worked out from this field, so it has to
 * be set before any of them is refreshed.
 */
#include "ui/features/enhance/island/WeaponIslandLevelInfoView.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using config::pet::PetWeaponLevelConfig;

// The row count stands for the number of levels: the table has one cell for each, from level 1 up
// to this count.
long levelRows() {
    return static_cast<long>(
        zeph::xconf::TableConfigs::getTableConf_internal(PetWeaponLevelConfig::runtime_typeid()).size());
}

// Two rows give the same bonus: one group and class, or, without a group, one class (and for
// class 1 one target too).
bool sameBonus(const PetWeaponLevelConfig& a, const PetWeaponLevelConfig& b) {
    if (a.BonusGroup != 0) return b.BonusGroup == a.BonusGroup && b.SpecClassType == a.SpecClassType;
    // Class 1 rows aimed at targets 5 and 6 are two bonuses; rows of class 2 with the same targets
    // count as one.
    return b.BonusGroup == 0 && b.SpecClassType == a.SpecClassType &&
           (a.SpecClassType != 1 || b.SpecTarget == a.SpecTarget);
}

}  // namespace

WeaponIslandLevelInfoView* WeaponIslandLevelInfoView::create() {
    return engine::createObject<WeaponIslandLevelInfoView>();
}

WeaponIslandLevelInfoView::~WeaponIslandLevelInfoView() {
    // The table outlives nothing of ours, but it must not call back into a half-destroyed view.
    if (levelTable != nullptr) {
        levelTable->setDataSource(nullptr);
        levelTable->setDelegate(nullptr);
    }
}

bool WeaponIslandLevelInfoView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("WeaponIslandLevelInfoView: %s is missing", kLayout);
        // The view is still created without its layout; rootNode, levelInfoNode and levelTable
        // then stay null, which the methods below have to allow for.
        return true;
    }
    addChild(rootNode);
    levelInfoNode = nodes::child(rootNode, "Root/LevelInfo");
    mineLevelNode = nodes::child(rootNode, "Root/MineLevel");
    if (auto* close = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Btn_Close"))
        close->addClickEventListener([this](engine::Ref*) {
            // The button belongs to the view being removed and its click is still running, so the
            // removal waits for the scheduler.
            scheduleOnce([this](float) { removeFromParent(); }, 0.f, "close");
        });
    return true;
}

void WeaponIslandLevelInfoView::setLevelInfo(const std::string& owner) {
    islandOwner = owner;
    initLevelInfTableView();
    m_redraw.open();
    // drawLevels scrolls only when the level differs from the last one drawn; this call also
    // brings the table back to the level when the window is set again at the same one.
    updateLevelTableViewOffset();
}

void WeaponIslandLevelInfoView::drawLevels() {
    PetWeaponDataManager& data = *PetWeaponDataManager::Instance();
    // The other player's island by its owner, as the store holds it; one it no longer holds
    // (a logout emptied it), or an owner the role store names the own player now, is the own
    // island, as the island screen then shows.
    const bool own = islandOwner.empty() || islandOwner == RoleInfoManager::s_Instance.m_selfInfo.userId;
    const auto* other = own ? nullptr : data.shownIsland(islandOwner);
    std::string owner;
    if (other == nullptr) {
        islandLevel = data.getWeaponIslandLevel();
        owner = RoleInfoManager::s_Instance.m_selfInfo.nickName;
    } else {
        // The record's level is unsigned: 3000000000 would turn negative as an int, so it is held
        // at 2147483647.
        islandLevel = static_cast<int>(std::min<uint32_t>(other->level(), INT32_MAX));
        owner = other->userinfo().nickname();
    }
    // A level changed since the last draw scrolls the table to it again, as the window opens.
    const bool moved = islandLevel != drawnLevel;
    drawnLevel = islandLevel;
    nodes::setTextAt(mineLevelNode, "Level_Back/Tag", std::to_string(islandLevel));
    nodes::setTextAt(mineLevelNode, "Title", RoleInfoManager::getSimpleName(owner));
    // The cells compare their index with islandLevel, so the reload has to come after it is set,
    // or the highlight would show the former level.
    if (levelTable != nullptr) levelTable->reloadData();
    if (moved) updateLevelTableViewOffset();
    initAddtionReaction();
}

void WeaponIslandLevelInfoView::initLevelInfTableView() {
    // The layout's "List" is only a placeholder that lends the table its size, anchor and
    // position. The table is made once, and later calls keep it.
    if (levelTable == nullptr) {
        engine::Node* list = nodes::child(levelInfoNode, "List");
        if (list == nullptr) return;
        list->setVisible(false);
        nodes::showAt(levelInfoNode, "Cell_1", false);
        levelTable = engine::ui::TableView::create(this, list->getContentSize());
        levelTable->setDelegate(this);
        levelTable->setDirection(engine::ui::TableView::Direction::Vertical);
        levelTable->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        // The anchor point copied from the list counts towards the position only when it is not
        // ignored.
        levelTable->setIgnoreAnchorPointForPosition(false);
        levelTable->setAnchorPoint(list->getAnchorPoint());
        levelTable->setPosition(list->getPosition());
        levelInfoNode->addChild(levelTable);
    }
}

long WeaponIslandLevelInfoView::numberOfCellsInTableView(engine::ui::TableView*) { return levelRows(); }

// The hidden template gives one size for all cells; updateLevelTableViewOffset reckons with the
// same height, so the two must stay in step.
engine::Size WeaponIslandLevelInfoView::cellSizeForTable(engine::ui::TableView*) {
    engine::Node* cell = nodes::child(levelInfoNode, "Cell_1");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* WeaponIslandLevelInfoView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    // A reused cell still holds the row of its former level, so every text, icon, colour and line
    // below is set in both cases, reached or not.
    engine::Node* row = cell->getChildByName("LevelInfoCell");
    if (row == nullptr) {
        engine::Node* tmpl = nodes::child(levelInfoNode, "Cell_1");
        row = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (row == nullptr) return cell;
        row->setAnchorPoint({0, 0});
        row->setPosition({0, 0});
        cell->addChild(row, 0, "LevelInfoCell");
    }
    // The template is hidden, and its clone starts out hidden too.
    row->setVisible(true);
    const long level = idx + 1;
    const PetWeaponLevelConfig* conf = islandpets::levelRow(level);
    // Cell 0 is level 1: on an island of level 3, cells 0 to 2 are reached and cell 3, level 4, is
    // not.
    const bool reached = idx < islandLevel;
    engine::Node* tips = row->getChildByName("Tips");
    engine::Node* tips2 = row->getChildByName("Tips_2");
    // A level without its row has nothing to say.
    nodes::setText(tips, conf != nullptr ? TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevel),
                                                                                    static_cast<int>(level))
                                         : std::string());
    nodes::setText(tips2, conf != nullptr ? conf->Description : std::string());
    nodes::showAt(row, "Icon_1", reached);
    nodes::showAt(row, "Icon_2", !reached);
    const engine::Color4B text = reached ? engine::Color4B(75, 217, 255, 255) : engine::Color4B(104, 138, 217, 255);
    for (engine::Node* t : {tips, tips2})
        if (auto* label = dynamic_cast<engine::ui::Text*>(t)) label->setTextColor(text);
    engine::Node* line = row->getChildByName("_Line");
    if (auto* panel = dynamic_cast<engine::ui::Layout*>(line))
        panel->setBackGroundColor(reached ? engine::Color3B(0, 178, 255) : engine::Color3B(104, 138, 217));
    // The separator is left out under the last level.
    nodes::show(line, level != numberOfCellsInTableView(table));
    return cell;
}

// Walks down from the highest level, so the first row met of a bonus is its highest, and lower
// rows with the same bonus are dropped. Say levels 1 and 3 share a bonus of group 1 and level 2 is
// of group 2: 3 is kept, 2 goes in front of it, 1 is dropped, and the sort by group gives 3, 2.
void WeaponIslandLevelInfoView::initAddtionReaction() {
    std::vector<const PetWeaponLevelConfig*> kept;
    // From the highest level with a row, not from the level the server sent: that may be 2^31.
    for (int64_t n = std::min<int64_t>(islandLevel, islandpets::topLevel()); n >= 1; --n) {
        const PetWeaponLevelConfig* conf = islandpets::levelRow(n);
        if (conf == nullptr) continue;
        const bool listed =
            std::any_of(kept.begin(), kept.end(), [conf](const PetWeaponLevelConfig* k) { return sameBonus(*conf, *k); });
        if (!listed) kept.insert(kept.begin(), conf);
    }
    // Inserting at the front left the rows in rising level order; a stable sort keeps that order
    // within each group.
    std::stable_sort(kept.begin(), kept.end(), [](const PetWeaponLevelConfig* a, const PetWeaponLevelConfig* b) {
        return a->BonusGroup < b->BonusGroup;
    });
    auto* list = nodes::childAs<engine::ui::ListView>(mineLevelNode, "List");
    auto* cell = nodes::childAs<engine::ui::Widget>(mineLevelNode, "Cell");
    if (list != nullptr && cell != nullptr) {
        list->removeAllItems();
        // Copies take over the template's visibility, so it is shown while they are made and
        // hidden again afterwards.
        cell->setVisible(true);
        for (const PetWeaponLevelConfig* conf : kept) {
            engine::ui::Widget* copy = cell->clone();
            nodes::setText(copy->getChildByName("Tips"), conf->Description);
            list->pushBackCustomItem(copy);
        }
    }
    nodes::show(cell, false);
    nodes::showAt(mineLevelNode, "Empty", islandLevel < 1);
}

// Scrolls so that about half a view of rows stands above the island's level. With a view of 600,
// cells of 100, 30 rows and level 10, half is 3 and k is 7, so y is 600 - 100 * 23 = -1700 and
// level 8 is the first row in view.
void WeaponIslandLevelInfoView::updateLevelTableViewOffset() {
    engine::Node* list = nodes::child(levelInfoNode, "List");
    engine::Node* cell = nodes::child(levelInfoNode, "Cell_1");
    if (levelTable == nullptr || list == nullptr || cell == nullptr) return;
    const float viewHeight = list->getContentSize().height;
    const float cellHeight = cell->getContentSize().height;
    // A cell without height gives no place to scroll to.
    if (!(cellHeight > 0.f)) return;
    const int64_t rows = levelRows();
    const int64_t half = korvo_util::saturatingToInt(viewHeight / cellHeight * 0.5f);
    const int64_t top = islandLevel - half > 0 ? islandLevel - half : 0;
    // With fewer rows than half a view, rows - half is negative and becomes huge as unsigned, so
    // top is taken: 2 rows and a half of 3 at level 2 give k = 0.
    const int64_t k =
        static_cast<uint64_t>(top) < static_cast<uint64_t>(rows - half) ? top : rows - half;
    // Within the table's range, as its next reload holds it: a table shorter than its view
    // starts at its top, a longer one is never scrolled past either end.
    const float y = viewHeight - cellHeight * static_cast<float>(rows - k);
    const float lowest = levelTable->minContainerOffset().y;
    levelTable->setContentOffset({0, lowest > 0.f ? lowest : std::clamp(y, lowest, 0.f)}, false);
}
