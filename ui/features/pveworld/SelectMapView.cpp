/*
 * Lets the player swipe through map groups and enter one. initLayer() copies the groups, fills the
 * card list and schedules a jump to the starting card. From then on update() reads the list's
 * scroll offset each frame, scales the cards near the focus and sets the focused index and map id,
 * from which refreshInfo() redraws the panel. The offset is thus the source of the selection: a
 * drag or a snap moves the list and the index follows.
 */
#include "ui/features/pveworld/SelectMapView.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/ScrollView.h"
#include "mapinfo/ParseValueMgr.h"
#include "mapinfo/SMapInfo.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/features/pveworld/PveWorldTouch.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

constexpr const char* kLevelCountParam = "V_I_Value_MaxLevel";
constexpr const char* kRewardParam = "A_I_Reward";
// refreshInfo() shows one of these panels and hides the other. "Unlock" serves the real groups,
// even one not open yet; "Locked" serves an index outside them, such as the closing card's.
constexpr const char* kUnlock = "Root/Wnd/Info/Unlock";
constexpr const char* kLocked = "Root/Wnd/Info/Locked";

const config::fight::GameOpenConfig* openRow(int64_t mapId) {
    return zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(mapId));
}

}  // namespace

SelectMapView* SelectMapView::create() { return engine::createObject<SelectMapView>(); }

bool SelectMapView::initLayer(int index, std::function<void(unsigned long)> callback) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSpriteSheet);
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root != nullptr)
        addChild(m_root, 0, kClassName);
    else
        engine::log("SelectMapView: %s is missing", kLayout);

    // Set before synItems(), which derives the current map id from it.
    m_currentIndex = index;
    // Kept apart from m_currentIndex: update() may run before the delayed jump, read offset 0 and
    // set the current index to 0, while gotoScrollIndex() still needs the requested one.
    m_initialIndex = index;
    m_chosenIndex = static_cast<uint64_t>(static_cast<int64_t>(index));
    m_callback = std::move(callback);
    synItems();

    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Top/Btn_Close"), [this](engine::Ref*) { onClickCloseButton(); });
    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/Info/Unlock/Btn"), [this](engine::Ref*) { onClickInButton(); });

    m_rewardList = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Info/Unlock/Reward/List");
    m_rewardTemplate = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Info/Unlock/Reward/Cell");
    if (m_rewardList != nullptr && m_rewardTemplate != nullptr) {
        m_rewardList->setItemModel(m_rewardTemplate);
        m_rewardTemplate->setVisible(false);
    }

    m_cardList = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Select/List");
    m_cardTemplate = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Select/Cell");
    if (m_cardList != nullptr && m_cardTemplate != nullptr) {
        m_cardWidth = m_cardTemplate->getContentSize().width;
        if (m_cardWidth <= 0.f) engine::log("SelectMapView: the card template has no width; the carousel steps by 1");
        m_cardList->setClippingEnabled(true);
        // Without inertia the list rests where the finger leaves it, so the snap started on touch
        // end has no other motion to fight.
        m_cardList->setInertiaScrollEnabled(false);
        m_cardList->setItemModel(m_cardTemplate);
        m_cardTemplate->setVisible(false);
        if (engine::Node* parent = m_cardList->getParent()) {
            m_touchAnchor = engine::Node::create();
            parent->addChild(m_touchAnchor);
            m_touchListener = engine::EventListenerTouchOneByOne::create();
            // The list needs the same touches to scroll, so they are not swallowed. onTouchBegan
            // returns true because only a claimed touch brings the ended and cancelled calls that
            // start the snap.
            m_touchListener->setSwallowTouches(false);
            m_touchListener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
                stopScrollAnima();
                return true;
            };
            m_touchListener->onTouchEnded = [this](engine::Touch*, engine::Event*) { startScrollAnima(); };
            m_touchListener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { startScrollAnima(); };
            m_touchListener->setEnabled(false);
            engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
                m_touchListener, m_touchAnchor);
            scheduleOnce(
                [this](float) {
                    if (m_touchListener != nullptr) m_touchListener->setEnabled(true);
                },
                0.f, "enableTouch");
        }
    }

    refreshInfo();
    refreshListView();
    scheduleOnce([this](float) { gotoScrollIndex(); }, kJumpDelay, "gotoScrollIndex");
    scheduleUpdate();
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    return true;
}

// Counts are cached by map id, so a repeated call reads map data for new ids only. A map without
// the level-count parameter is stored as 0. The current map becomes the first id of the current
// group, or 0 when the index is out of range or the group is empty.
void SelectMapView::synItems() {
    m_stageGroups = CPveStageDataMgr::Instance()->m_stageGroups;
    for (const auto& group : m_stageGroups) {
        for (int id : group) {
            const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
            if (m_levelCounts.count(key) != 0) continue;
            const SMapInfo map(id);
            const SParseValueInfo* v = map.GetParseValue(kLevelCountParam);
            m_levelCounts.emplace(key, static_cast<uint32_t>(v != nullptr ? v->GetValue(nullptr) : 0));
        }
    }
    if (m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_stageGroups.size() &&
        !m_stageGroups[static_cast<size_t>(m_currentIndex)].empty())
        m_currentMapId = m_stageGroups[static_cast<size_t>(m_currentIndex)][0];
    else
        m_currentMapId = 0;
}

void SelectMapView::refreshUI() {
    refreshInfo();
    refreshListView();
}

int SelectMapView::getMapIdForMaxLevel(unsigned long mapId) {
    const auto it = m_levelCounts.find(static_cast<uint64_t>(mapId));
    return it != m_levelCounts.end() ? static_cast<int>(it->second) : 0;
}

// A group opens once the first map of the previous group is passed to its full level count: with
// 30 levels there, a passed level of 30 opens it and 29 does not. The first group is open from the
// start, and so is one whose predecessor is empty.
bool SelectMapView::checkUnlock() {
    if (m_currentIndex <= 0) return true;
    if (static_cast<size_t>(m_currentIndex) >= m_stageGroups.size()) return false;
    const auto& previous = m_stageGroups[static_cast<size_t>(m_currentIndex) - 1];
    if (previous.empty()) return true;
    const uint64_t p = static_cast<uint64_t>(static_cast<int64_t>(previous[0]));
    const auto it = m_levelCounts.find(p);
    if (it == m_levelCounts.end()) return true;
    return CPveStageDataMgr::Instance()->getMapIdForPassMaxLevel(p) >= static_cast<int>(it->second);
}

// The parameter can hold a list or a single number; the number comes back as a list of one. A
// missing parameter or another kind gives an empty list, with which setList() just clears the row.
std::vector<int> SelectMapView::syncRewardData() {
    const SMapInfo map(static_cast<int>(m_currentMapId));
    const SParseValueInfo* v = map.GetParseValue(kRewardParam);
    if (v == nullptr) return {};
    if (v->kind == SParseValueInfo::kArray && v->array) return *v->array;
    if (v->kind == SParseValueInfo::kInt) return {v->value};
    return {};
}

void SelectMapView::setList(engine::ui::ListView*& list, std::vector<int> itemIds) {
    if (list == nullptr) return;
    list->removeAllItems();
    if (list->getItemModel() == nullptr) return;
    for (int id : itemIds) {
        list->pushBackDefaultItem();
        engine::ui::Widget* cell = list->getItem(list->getItems().size() - 1);
        if (cell == nullptr) continue;
        cell->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(cell, "Item"), id, -1, true, false,
                                   false);
    }
}

void SelectMapView::refreshInfo() {
    engine::Node* unlock = nodes::child(m_root, kUnlock);
    engine::Node* locked = nodes::child(m_root, kLocked);
    if (unlock == nullptr || locked == nullptr) return;
    // The closing card has index m_stageGroups.size(), so it ends up here, with no group data to
    // read.
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_stageGroups.size()) {
        unlock->setVisible(false);
        locked->setVisible(true);
        return;
    }
    unlock->setVisible(true);
    locked->setVisible(false);
    const auto* row = openRow(m_currentMapId);
    if (row == nullptr) return;
    nodes::setTextAt(unlock, "Name", SMapInfo(static_cast<int>(m_currentMapId)).GetMapName());
    nodes::setTextAt(unlock, "Introduction", row->Introduction);
    nodes::setTextAt(unlock, "Progress",
                     TextFormatUtil::getSingleton()->formatText(
                         nodes::text(kTextLevelCount),
                         getMapIdForMaxLevel(static_cast<unsigned long>(static_cast<uint64_t>(m_currentMapId)))));
    setList(m_rewardList, syncRewardData());
    const bool open = checkUnlock();
    nodes::showAt(unlock, "Btn", open);
    nodes::showAt(unlock, "Text", !open);
}

// Builds 8 items for 5 groups: group 0 is item 1 and the closing card is item 6. update(),
// startScrollAnima() and gotoScrollIndex() count on this shift by one, so an item added or dropped
// here moves the focus.
void SelectMapView::refreshListView() {
    if (m_cardList == nullptr) return;
    m_cardList->removeAllItems();
    if (m_cardList->getItemModel() == nullptr) return;
    auto append = [this]() -> engine::ui::Widget* {
        m_cardList->pushBackDefaultItem();
        return m_cardList->getItem(m_cardList->getItems().size() - 1);
    };
    append();
    for (const auto& group : m_stageGroups) {
        engine::ui::Widget* card = append();
        if (card == nullptr) continue;
        card->setVisible(true);
        const auto* row = group.empty() ? nullptr : openRow(group[0]);
        engine::Node* back = nodes::child(card, "Back");
        if (back != nullptr && row != nullptr) nodes::loadFrame(back, row->MapIcon);
    }
    if (engine::ui::Widget* closing = append()) {
        closing->setVisible(true);
        nodes::loadFrame(nodes::child(closing, "Back"), kClosingCardFrame);
    }
    append();
    const auto& items = m_cardList->getItems();
    if (!items.empty()) {
        items.front()->setVisible(false);
        items.back()->setVisible(false);
    }
}

// The offset splits into d whole cards and a remainder f. With w = 200 and x = -450, d is 2 and f
// is 0.25, so item 3 gets 0.75 * 0.3 + 0.7 = 0.925, item 4 gets 0.775 and the others 0.7.
void SelectMapView::update(float) {
    if (m_cardList == nullptr) return;
    const float x = m_cardList->getInnerContainerPosition().x;
    const float w = step();
    const long d = std::lround(-x / w);
    const float f = (-x - static_cast<float>(d) * w) / w;
    const auto& items = m_cardList->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        float scale = kRestScale;
        if (static_cast<long>(i) == d + 1) scale = (1.f - f) * kScaleRange + kRestScale;
        if (static_cast<long>(i) == d + 2) scale = f * kScaleRange + kRestScale;
        items[i]->setScale(scale);
    }
    // Pulling the list past its left end makes d negative, which still counts as index 0. The
    // return below keeps the panel from being rebuilt every frame.
    const long g = d > 0 ? d : 0;
    if (g == m_currentIndex) return;
    const long groups = static_cast<long>(m_stageGroups.size());
    if (g < groups) {
        m_currentIndex = static_cast<int>(g);
        m_chosenIndex = static_cast<uint64_t>(g);
        const auto& group = m_stageGroups[static_cast<size_t>(g)];
        m_currentMapId = group.empty() ? 0 : group[0];
        refreshInfo();
    } else if (g == groups) {
        // m_chosenIndex is left alone: the closing card is no group, so the last focused group
        // stays the chosen one.
        m_currentIndex = static_cast<int>(g);
        m_currentMapId = 0;
        refreshInfo();
    }
}

// Slides to the card update() last put in focus: index 2 at width 200 gives x = -400. The list
// runs the action on behalf of its inner container, so stopAllActions() on the list ends it.
void SelectMapView::startScrollAnima() {
    stopScrollAnima();
    if (m_cardList == nullptr) return;
    const engine::Vec2 to(-static_cast<float>(m_currentIndex) * step(), 0.f);
    m_cardList->runAction(engine::TargetedAction::create(m_cardList->getInnerContainer(),
                                                         engine::MoveTo::create(kSnapSeconds, to)));
}

void SelectMapView::stopScrollAnima() {
    if (m_cardList != nullptr) m_cardList->stopAllActions();
}

// The default callback looks for the map at the moment of the choice, climbing the parents to the
// nearest WorldMapView. An index above INT32_MAX, such as a wrapped -1, is handed over as -1.
bool SelectMapView::initLayer(int index) {
    return initLayer(index, [this](unsigned long group) {
        for (engine::Node* n = getParent(); n != nullptr; n = n->getParent())
            if (auto* map = dynamic_cast<WorldMapView*>(n)) {
                map->resetSelectMap(group > static_cast<unsigned long>(INT32_MAX) ? -1 : static_cast<int>(group));
                return;
            }
        engine::log("SelectMapView: no world map holds the selection; the choice of group %lu goes nowhere", group);
    });
}

void SelectMapView::gotoScrollIndex() {
    if (m_cardList == nullptr) return;
    // The cards laid out first, so the inner container has its full width.
    m_cardList->doLayout();
    // With k cards in view, n - k steps span 0 to 100 percent. For 8 items, 3 in view and starting
    // index 2, the jump goes to 2 * 100 / 5 = 40 percent, which is two card widths. When all cards
    // fit there is nothing to scroll.
    const long k = static_cast<long>(m_cardList->getContentSize().width / step());
    const long n = static_cast<long>(m_cardList->getItems().size());
    if (n - k <= 0) return;
    const double percent = static_cast<double>(m_initialIndex) * 100.0 / static_cast<double>(n - k);
    m_cardList->jumpToPercentHorizontal(static_cast<float>(percent));
}

void SelectMapView::onClickInButton() {
    // Called before the removal, since the default callback finds the world map through
    // getParent(). The removal comes last because it may free this object.
    if (m_callback) m_callback(static_cast<unsigned long>(m_chosenIndex));
    removeFromParentAndCleanup(true);
}

void SelectMapView::onClickCloseButton() { removeFromParentAndCleanup(true); }
