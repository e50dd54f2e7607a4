// The ability window's rows: the table's source and delegate, the carried row, the tutorial
// hand, the tab red points, the filter menu's looks, the preview fading, the where-to-get view
// and the experience-card guide's steps.
#include <algorithm>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/sources/CDetectionDataInManager.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/EnhanceCards.h"

namespace {

using engine::Node;
using Record = SEnhanceInfoWithConfig;

// The filter number is the index. Entry 0 only fills the place, because filter 0 shows the menu's
// icon and no text.
constexpr int kFilterTexts[] = {0, 1557, 1558, 1559};
// The three fade values belong together: the span is 520 - 486 = 34, so changing one means
// changing another.
constexpr float kFadeFrom = 486.f;
constexpr float kFadeSpan = 34.f;
constexpr float kFadeFull = 520.f;

std::string slotName(const char* prefix, int i) { return prefix + std::to_string(i); }

// The icon's box in world space holds the point.
bool hits(Node* icon, const engine::Vec2& location) {
    if (icon == nullptr || icon->getParent() == nullptr) return false;
    // The bounding box is given in the parent's space, so its origin goes through the parent
    // before it is compared with a world-space touch.
    engine::Rect box = icon->getBoundingBox();
    box.origin = icon->getParent()->convertToWorldSpace(box.origin);
    return box.containsPoint(location);
}

// Every card icon of a row: the slots' and the carried groups'.
void disableIconTouches(Node* n) {
    // The walk goes through all descendants, so icons nested deeper, such as
    // Cell_5/Cell_1/Item/Icon, are reached as well. An icon counts only when its parent is named
    // "Item".
    for (Node* c : n->getChildren()) {
        if (c->getName() == "Icon" && c->getParent()->getName() == "Item") nodes::disableTouch(c);
        disableIconTouches(c);
    }
}

}  // namespace

// This overload gets no touch point, so it cannot tell which card of the row was meant. The
// overload with the touch does the picking.
void EnhancePanel::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

// Returns at most two icons, the slot's first and the carried card's second, and the caller clicks
// them in that order. A null cell gives an empty list.
std::vector<Node*> EnhancePanel::iconsAtTouch(engine::ui::TableViewCell* cell, const engine::Vec2& location) const {
    std::vector<Node*> hit;
    if (cell == nullptr) return hit;
    for (int i = 1; i <= m_columns; ++i) {
        // Visibility is not tested here, so a hidden slot's icon can be hit. That does no harm
        // only because tableCellAtIndex sets tag 0 on the icons of empty slots.
        Node* icon = cell->getChildByPath("Cell/Cell_" + std::to_string(i) + "/Item/Icon");
        if (hits(icon, location)) {
            hit.push_back(icon);
            break;
        }
    }
    // The carried pets are tested too: they may lie over the row's hidden slots.
    Node* carried = cell->getChildByPath("Cell/Cell_5");
    if (carried != nullptr && carried->isVisible()) {
        for (int i = 1; i <= 3; ++i) {
            Node* icon = carried->getChildByPath("Cell_" + std::to_string(i) + "/Item/Icon");
            if (hits(icon, location)) {
                hit.push_back(icon);
                break;
            }
        }
    }
    return hit;
}

void EnhancePanel::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (touch == nullptr) return;
    // Cleared before the clicks below, so no value left from an earlier touch reaches them.
    m_touchPicked = 0;
    // An empty slot's icon carries tag 0 and selects nothing.
    for (Node* icon : iconsAtTouch(cell, touch->getLocation())) onClickEnhanceItemButton(icon, TouchType::Ended);
}

engine::Size EnhancePanel::tableCellSizeForIndex(engine::ui::TableView*, long) { return m_cellSize; }

long EnhancePanel::numberOfCellsInTableView(engine::ui::TableView*) {
    const CardList* list = currentList();
    if (list == nullptr) return 0;
    // Rounds up, so a partly filled last row still counts: 10 cards in 4 columns give (10 + 3) / 4
    // = 3 rows. Zero columns give no rows and avoid the division.
    long rows = m_columns > 0 ? (static_cast<long>(list->size()) + m_columns - 1) / m_columns : 0;
    // The carried row pushes the cards down by one row in tableCellAtIndex. Without this extra row
    // the last cards would have no row to stand in.
    if (m_pageType == ENHANCE_PAGE_ABILITY) ++rows;
    return rows;
}

void EnhancePanel::scrollViewDidScroll(engine::ui::TableView*) {}
void EnhancePanel::scrollViewDidZoom(engine::ui::TableView*) {}

// A carried group of a row: `count` cards with their buttons; buttons after the first make that
// card the main one.
void EnhancePanel::fillCarriedGroup(Node* group, int type, int count, bool withButtons, bool pets) {
    // The list's order decides the places: carried[0] goes to Cell_1 and Btn_1, carried[1] to
    // Cell_2 and Btn_2. Places beyond the list's end are hidden.
    const std::vector<Record*> carried = store().GetChooseEnhanceInfos(type);
    for (int i = 0; i < count; ++i) {
        const bool has = static_cast<size_t>(i) < carried.size();
        Node* card = group->getChildByName(slotName("Cell_", i + 1));
        nodes::show(card, has);
        if (has && card != nullptr)
            storeview::SetEnhanceCardView(store(), card, carried[static_cast<size_t>(i)], false, false, false, false);
        Node* button = group->getChildByName(slotName("Btn_", i + 1));
        if (button == nullptr || !withButtons) continue;
        button->setVisible(has);
        // The tag is the zero-based position in the carried list, so Btn_2 carries 1.
        button->setTag(i);
        if (i >= 1) {
            auto f = pets ? &EnhancePanel::onClickChooseMainPetButton : &EnhancePanel::onClickChooseMainExpButton;
            nodes::bindTouch(button, [this, f](engine::Ref* s, TouchType t) { (this->*f)(s, t); });
        }
    }
}

// Draws one card and keeps the guide hand in step with it. Table cells are reused, so a slot may
// still hold the hand from the card it showed before; the hand must therefore be removed here as
// well as added.
void EnhancePanel::fillCardSlot(Node* slot, Record* card) {
    // The selection is remembered for each pair of tab and second tab, so the highlight follows
    // the tabs now open.
    const bool selected = card->config->Id == lastSelection(m_curTab, m_curSecondTab);
    storeview::SetEnhanceCardView(store(), slot, card, true, selected, true, true);
    Node* hand = slot->getChildByName("NewBieGuide_Hand");
    if (m_guideHand && card->config->Id == m_guideCellId) {
        // A hand that is already there is kept, so repeated draws of the guided card do not stack
        // several hands.
        if (hand == nullptr) {
            if (Node* h = HelpFunc::CreateUINode(kGuideHandLayout, true)) {
                h->setPosition(engine::Vec2(0, 0));
                slot->addChild(h, 999, "NewBieGuide_Hand");
            } else {
                engine::log("EnhancePanel: %s does not load; no guide hand", kGuideHandLayout);
            }
        }
    } else if (hand != nullptr) {
        hand->removeFromParentAndCleanup(true);
    }
}

engine::ui::TableViewCell* EnhancePanel::tableCellAtIndex(engine::ui::TableView* table, long r) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // Only a new cell gets the cloned row and the touch settings. Everything that depends on the
    // row number must be set on each call further down, because a dequeued cell still shows its
    // former row.
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        Node* source = at("Root/Pack/Cell");
        Node* row = source != nullptr ? source->clone() : nullptr;
        if (row != nullptr) {
            row->setPosition(engine::Vec2(0, 0));
            nodes::disableTouch(row);
            // The table picks a card by hit-testing the icons: an icon taking the touch itself
            // would keep it from the table, and a tap on a card would pick nothing.
            disableIconTouches(row);
            row->setVisible(true);
            cell->addChild(row, 1, "Cell");
        }
    }
    const CardList* list = currentList();
    Node* row = cell->getChildByName("Cell");
    // Without a list or a row layout the table still gets a valid, though unfilled, cell instead
    // of null.
    if (list == nullptr || row == nullptr) return cell;
    const bool ability = m_pageType == ENHANCE_PAGE_ABILITY;

    // The power-up page's fifth slot is a card slot, never the carried group.
    if (ability) {
        if (Node* pets = row->getChildByName("Cell_5")) {
            // Only the first row shows the group, and a reused cell may have been that row, so the
            // result is applied in both directions.
            const bool shown = r == 0 && m_curTab == kPetTab && petCarryLimit() > 1;
            pets->setVisible(shown);
            // Pets are given three places whatever their limit is, while the expressions below get
            // as many as their limit. Places without a carried card are hidden by
            // fillCarriedGroup.
            if (shown) fillCarriedGroup(pets, 105, 3, true, true);
        }
    }
    if (Node* expressions = row->getChildByName("Cell_6")) {
        const bool shown = ability && r == 0 && m_curTab == kExpressionTab && expressionCarryLimit() > 1;
        expressions->setVisible(shown);
        if (shown) fillCarriedGroup(expressions, 107, expressionCarryLimit(), true, false);
    }

    const long cards = static_cast<long>(list->size());
    // With a carried row and 4 columns, row 0 starts at -4, so its slots get -4 to -1 and are all
    // hidden; row 1 starts at card 0. Without a carried row, row 0 starts at card 0.
    const long first = m_columns * (hasCarriedRow() ? r - 1 : r);
    for (int i = 0; i < m_columns; ++i) {
        Node* slot = row->getChildByName(slotName("Cell_", i + 1));
        if (slot == nullptr) {
            engine::log("EnhancePanel: the row has no Cell_%d", i + 1);
            continue;
        }
        const long index = first + i;
        const bool shown = index >= 0 && index < cards;
        slot->setVisible(shown);
        if (!shown) {
            // An empty slot's icon selects nothing.
            if (Node* icon = slot->getChildByPath("Item/Icon")) icon->setTag(0);
            continue;
        }
        fillCardSlot(slot, (*list)[static_cast<size_t>(index)]);
    }
    return cell;
}

// Counts the cards whose lock flag is set, shows the number on the red point and returns it. At
// zero the point is hidden. A missing flag node or list also returns 0, without counting.
int EnhancePanel::showEnhanceNewFlag(Node* flag, const CardList* list) {
    if (flag == nullptr || list == nullptr) return 0;
    const int count = static_cast<int>(
        std::count_if(list->begin(), list->end(), [](const Record* r) { return CEnhanceMgr::getEnhanceLockFlag(r, true); }));
    flag->setVisible(count > 0);
    if (count > 0) nodes::setTextOf<engine::ui::Text>(flag->getChildByName("Num"), std::to_string(count));
    return count;
}

void EnhancePanel::setViewMenuButton(int filter) {
    for (int i = 0; i < 4; ++i) {
        Node* b = at(("Root/FilterView/Btn_" + std::to_string(i + 1)).c_str());
        if (b == nullptr) continue;
        // The chosen filter's button is the one that is not bright, and it shows Tag_2; the other
        // three show Tag_1.
        nodes::setBright(b, i != filter);
        nodes::show(b->getChildByName("Tag_1"), i != filter);
        nodes::show(b->getChildByName("Tag_2"), i == filter);
    }
    Node* menu = at("Root/Btn_Show");
    // As an unsigned number a negative filter becomes very large, so this one comparison rejects
    // both -1 and 4 and keeps the kFilterTexts index in range.
    if (menu == nullptr || static_cast<unsigned>(filter) > 3) return;
    nodes::show(menu->getChildByName("Icon"), filter == 0);
    Node* tag = menu->getChildByName("Tag");
    nodes::show(tag, filter != 0);
    if (filter != 0) nodes::setText(tag, nodes::text(kFilterTexts[filter]));
}

// Fades the preview of the carried cards as the list scrolls. It works only on the two tabs that
// can show a carried group, under the same limit of two or more.
void EnhancePanel::update(float) {
    Node* preview = nullptr;
    engine::ui::TableView* table = nullptr;
    if (m_curTab == kPetTab && petCarryLimit() >= 2) {
        preview = m_petPreview;
        table = m_petList;
    } else if (m_curTab == kExpressionTab && expressionCarryLimit() >= 2) {
        preview = m_expressionPreview;
        table = m_mainList;
    }
    if (preview == nullptr || table == nullptr) return;
    const float h = table->getContainerSize().height + table->getContentOffset().y;
    // The lower bound keeps the opacity from going below 0 before it is cast to eight bits, and
    // the test for kFadeFull keeps it from passing 255. A height of 500 gives 14 * 255 / 34 = 105.
    const float v = std::max(h, kFadeFrom);
    preview->setOpacity(v > kFadeFull ? 255 : static_cast<uint8_t>(static_cast<int>((v - kFadeFrom) * 255.f / kFadeSpan)));
}

const ui::neighbours::WindowPlace kJumpViewPlace =
    ui::neighbours::ownerPlace<EnhancePanel>("CJumpView", "CJumpView", 0);

// Opens the view with the ways to get the current card's piece item. Missing records end it
// silently; an item that is known but has no way gets a tip instead.
void EnhancePanel::autoOpenPetGetButton() {
    const Record* r = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (r == nullptr || r->config == nullptr || r->config->PieceItem == nullptr) return;
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(r->config->PieceItem->Id);
    if (item == nullptr || item->Jump == nullptr) return;
    // The detection data is asked only when the item's own list of ways is empty.
    const bool ways = !item->Jump->Ways.empty() || CDetectionDataInManager::itemInDataForJump(item->Id);
    if (!ways) {
        MessageTip::CreateTips(nodes::text(kTextNoWays));
        return;
    }
    // A view already open under this name goes first, so repeated calls do not pile up.
    removeChildByName(kJumpViewPlace.name, true);
    Node* view = ui::neighbours::WindowMakers::open(kJumpViewPlace.className, this, m_curEnhanceId, m_curTab == kPetTab,
                                                    false, -1);
    addSideWindow(view, kJumpViewPlace);
}

// Handles steps 7 and 8 and ignores other values. It returns true on each path, including a wrong
// argument type or a card that cannot be carried.
bool EnhancePanel::onClickByUserForExpCard(const LogicEventArgs& args) {
    const auto* step = dynamic_cast<const IntArgs*>(&args);
    if (step == nullptr) return true;
    if (step->value == 8) {
        // After the close this branch uses only the recharge data and the neighbours, not the
        // panel's own members, so it does not depend on the panel still being there.
        closePanel();
        if (!RechargeManager::s_Instance.m_rechargeData.gainFirstPay &&
            ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode() != nullptr)
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchFirstPay", 0);
    } else if (step->value == 7) {
        const Record* r = store().FindEnhanceInfoByID(m_curEnhanceId);
        if (r == nullptr) return true;
        if (r->info.opentype() == 3) {
            MessageTip::CreateTips(nodes::text(kTextRepairing));
            return true;
        }
        // The card may be carried at level 0 only during a running trial or while it is free for a
        // limited time.
        const bool trial = CTimeMgr::Instance()->GetCurTime() < r->info.validtime();
        if (r->info.level() == 0 && !trial && !r->limitFree) return true;
        // A refused send says so rather than looking carried.
        if (!store().ChooseEnhance(m_curEnhanceId, 0, false)) MessageTip::CreateTips(nodes::text(kTextNotSent));
    }
    return true;
}
