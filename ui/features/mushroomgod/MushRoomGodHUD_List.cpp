/*
 * Fills a four-column table from the component store and turns a touch on it into a picked part of
 * a mix. Opening notes which part is wanted, rebuilds the uid lists from the store and only then
 * draws, because the table callbacks read those lists by index. A touch sets the selection and
 * fills the details panel; confirming sends the shown uid out as an event and closes. The slot and
 * uid of a confirmed first part stay behind and decide what the next opening for the second part
 * lists.
 */
#include "ui/features/mushroomgod/MushRoomGodHUD_List.h"

#include <algorithm>
#include <string>

#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/UiEvents.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/mushroomgod/MushRoomGodRecords.h"
#include "util/KorvoSort.h"

using engine::ui::TableView;
using engine::ui::TableViewCell;
using engine::ui::TouchEventType;
using mushroomgod::ended;
using mushroomgod::recordOf;

namespace {


// The option in force is disabled as well as dimmed, so it cannot be pressed a second time, and
// Tag_1 and Tag_2 swap to match.
void setOptionButton(engine::Node* button, bool active) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) {
        w->setEnabled(!active);
        w->setTouchEnabled(!active);
    }
    HelpFunc::SetButtonBright(button, !active);
    nodes::showAt(button, "Tag_1", !active);
    nodes::showAt(button, "Tag_2", active);
}

}  // namespace

MushRoomGodHUD_List* MushRoomGodHUD_List::create() { return engine::createObject<MushRoomGodHUD_List>(); }

// The selection is dropped before anything else, so a component shown in an earlier opening cannot
// be confirmed in this one. The buttons are bound only while rootNode is null: after that a host
// passed in is not looked at, and no handler is bound twice.
void MushRoomGodHUD_List::show(engine::Node* host, int which) {
    pickingFirst = which == 1;
    selectedUid = -1;
    shownUid = -1;
    if (rootNode == nullptr) {
        if (host == nullptr) {
            engine::log("MushRoomGodHUD_List: no host to open in");
            return;
        }
        rootNode = host;
        rootNode->setVisible(true);
        auto bind = [this](const std::string& path, void (MushRoomGodHUD_List::*handler)(engine::Ref*, TouchEventType)) {
            nodes::bindTouchAt(rootNode, path, [this, handler](engine::Ref* s, TouchEventType t) { (this->*handler)(s, t); });
        };
        bind("Root/Wnd/Btn_Close", &MushRoomGodHUD_List::onClickBack);
        bind("Root/Wnd/But_Yes", &MushRoomGodHUD_List::onClickSure);
        bind("Root/Wnd/Btn_Show", &MushRoomGodHUD_List::onClickShow);
        if (engine::Node* filter = nodes::child(rootNode, "Root/Wnd/FilterView")) {
            filter->setVisible(false);
            if (auto* w = dynamic_cast<engine::ui::Widget*>(filter)) w->setTouchEnabled(true);
            // A tap that lands on the filter view itself closes it and leaves the order as it was.
            nodes::bindTouch(filter, [filter](engine::Ref*, TouchEventType t) {
                if (ended(t)) filter->setVisible(false);
            });
            for (int tag : {1, 2}) {
                engine::Node* b = filter->getChildByName("Btn_" + std::to_string(tag));
                if (b == nullptr) continue;
                // The tag carries the option number: markSortOption compares it and onClickSort
                // reads it back from the sender.
                b->setTag(tag);
                nodes::bindTouch(b, [this](engine::Ref* s, TouchEventType t) { onClickSort(s, t); });
            }
        }
        ui::common::addBackKeyListener(rootNode, [this] { hide(); });
    }
    updataMushRoomData();
    initUI();
}

// With all false the confirmed first part survives, so another second part can be picked for it at
// once. With all true its slot and uid go as well, together with the remembered pick, and the next
// opening for the first part preselects nothing.
void MushRoomGodHUD_List::resetData(bool all) {
    pickingFirst = true;
    shownUid = -1;
    if (!all) return;
    firstPickSlot = -1;
    firstPickUid = -1;
    rememberedFirstPick = -1;
}

void MushRoomGodHUD_List::hide() { nodes::show(rootNode, false); }

// Builds all three lists whichever part is being picked. It leaves them in descending order, so a
// caller that wants the ascending one has to sort again afterwards, as redraw does.
void MushRoomGodHUD_List::updataMushRoomData() {
    inUseItems.clear();
    freeItems.clear();
    sameSlotItems.clear();
    for (const auto& [uid, record] : mushroomgod::store().items) (record.inUse ? inUseItems : freeItems).push_back(uid);
    for (int uid : mushroomgod::store().getUidVecBySoltId(firstPickSlot, false))
        if (uid != firstPickUid && recordOf(uid) != nullptr) sameSlotItems.push_back(uid);
    // Ties keep ascending uid whatever order the store hands the position's uids in.
    std::sort(sameSlotItems.begin(), sameSlotItems.end());
    sortData(true);
}

// Score decides, and in the free and same-position lists an equal score falls back to the lower
// slot in either direction. Scores 80, 95, 80 at slots 3, 1, 2 come out descending as 95, then 80
// of slot 2, then 80 of slot 3. In-use and free uids are sorted apart, so in-use components stay
// ahead even of a free one with a higher score.
void MushRoomGodHUD_List::sortData(bool descending) {
    auto sortList = [descending](std::vector<int>& list, bool byPosition) {
        // A record gone since the lists were built is listed no more.
        list.erase(std::remove_if(list.begin(), list.end(), [](int uid) { return recordOf(uid) == nullptr; }), list.end());
        // The comparator reads both records without a null check, which holds because the erase
        // above left only uids the store still has.
        korvo_util::sort(list.begin(), list.end(), [descending, byPosition](int a, int b) {
            const MushRoomGodItemData* x = recordOf(a);
            const MushRoomGodItemData* y = recordOf(b);
            if (x->score != y->score) return descending ? x->score > y->score : x->score < y->score;
            return byPosition && x->slot < y->slot;
        });
    };
    sortList(inUseItems, false);
    sortList(freeItems, true);
    sortList(sameSlotItems, true);
}

// Walks Btn_1, Btn_2 and on until a name is missing, so the buttons have to be numbered without a
// gap.
void MushRoomGodHUD_List::markSortOption(int option) {
    engine::Node* filter = nodes::child(rootNode, "Root/Wnd/FilterView");
    for (int t = 1;; ++t) {
        engine::Node* b = nodes::child(filter, "Btn_" + std::to_string(t));
        if (b == nullptr) break;
        setOptionButton(b, b->getTag() == option);
    }
}

void MushRoomGodHUD_List::initUI() {
    if (rootNode == nullptr) return;
    rootNode->setVisible(true);
    nodes::showAt(rootNode, "Root/Wnd/FilterView", false);
    // Every opening starts in the default order, the one updataMushRoomData left.
    markSortOption(1);
    sortOption = 1;
    // The nodes and the table are looked up or built once and kept. The template stays hidden
    // because tableCellAtIndex draws with copies of it.
    if (bagPanel == nullptr) {
        bagPanel = nodes::child(rootNode, "Root/Wnd/Panel_Bbackpack");
        cellTemplate = nodes::child(bagPanel, "Cell");
        nodes::show(cellTemplate, false);
        tableView = ui::common::tableInPlaceOf(nodes::child(bagPanel, "List"), this, this);
        showPanel = nodes::child(rootNode, "Root/Wnd/Panel_Show");
    }
    nodes::show(showPanel, false);
    freshTableView(true);
    if (pickingFirst && rememberedFirstPick >= 0) {
        // Brings the remembered pick back along the same path as a touch, using an unattached
        // button whose tag carries the index. If that uid is no longer listed, getIndex gives -1,
        // onClickSlot finds no record and the memory is cleared.
        auto* probe = engine::ui::Button::create();
        probe->setTag(getIndex(rememberedFirstPick));
        onClickSlot(probe);
    }
}

// In-use uids come first, then the free ones. getMushRoomGodItemDataByIdx has to follow the same
// order, since getIndex searches this list and its result is used as an index there.
std::vector<int> MushRoomGodHUD_List::listedUids() const {
    if (!pickingFirst) return sameSlotItems;
    std::vector<int> out = inUseItems;
    out.insert(out.end(), freeItems.begin(), freeItems.end());
    return out;
}

const MushRoomGodItemData* MushRoomGodHUD_List::getMushRoomGodItemDataByIdx(int idx) const {
    if (idx < 0) return nullptr;
    const auto i = static_cast<size_t>(idx);
    if (!pickingFirst) return i < sameSlotItems.size() ? recordOf(sameSlotItems[i]) : nullptr;
    if (i < inUseItems.size()) return recordOf(inUseItems[i]);
    // With 3 in use and 5 free, index 4 lies past the first list and becomes freeItems[1]; index 8
    // gives 8 - 3 = 5, one past the free list, and so null.
    return i - inUseItems.size() < freeItems.size() ? recordOf(freeItems[i - inUseItems.size()]) : nullptr;
}

int MushRoomGodHUD_List::getIndex(int uid) const {
    if (uid < 0) return -1;
    const std::vector<int> listed = listedUids();
    auto it = std::find(listed.begin(), listed.end(), uid);
    return it != listed.end() ? static_cast<int>(it - listed.begin()) : -1;
}

// --- the table

long MushRoomGodHUD_List::numberOfCellsInTableView(TableView*) {
    const size_t n = pickingFirst ? inUseItems.size() + freeItems.size() : sameSlotItems.size();
    // Rounds up so that a partly filled last row counts: 8 components give 2 rows, 9 give (9 + 3)
    // / 4 = 3, none gives 0.
    return static_cast<long>((n + kPerRow - 1) / kPerRow);
}

engine::Size MushRoomGodHUD_List::tableCellSizeForIndex(TableView*, long) {
    return cellTemplate != nullptr ? cellTemplate->getContentSize() : engine::Size();
}

TableViewCell* MushRoomGodHUD_List::tableCellAtIndex(TableView* table, long row) {
    TableViewCell* cell = ui::common::cellWithCopyOf(table, cellTemplate, "Cell");
    for (int k = 1; k <= kPerRow; ++k) {
        engine::Node* item = cell->getChildByPath("Cell/Cell_" + std::to_string(k));
        if (item == nullptr) continue;
        // Places count from 1 and indices from 0: the third place of row 2 is 2 * 4 + 3 - 1 = 10.
        // The tag is what onClickSlot later turns back into a component.
        const long idx = row * kPerRow + k - 1;
        item->setTag(static_cast<int>(idx));
        const MushRoomGodItemData* c = getMushRoomGodItemDataByIdx(static_cast<int>(idx));
        nodes::showAt(item, "Select", c != nullptr && selectedUid >= 0 && c->uid == selectedUid);
        item->setVisible(c != nullptr);
        if (c == nullptr) continue;
        nodes::loadFrame(item->getChildByName("Icon"), c->icon);
        nodes::showAt(item, "Use", c->inUse);
        for (int j = 1;; ++j) {
            engine::Node* back = item->getChildByPath("Back/Back_" + std::to_string(j));
            engine::Node* frame = item->getChildByPath("Quality/Quality_" + std::to_string(j));
            // Stops only when both nodes are missing, so the backs and the frames may differ in
            // number.
            if (back == nullptr && frame == nullptr) break;
            nodes::show(back, j == c->grade);
            nodes::show(frame, j == c->grade);
        }
    }
    return cell;
}

void MushRoomGodHUD_List::tableCellTouched(TableView*, TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (int k = 1; k <= kPerRow; ++k) {
        const std::string path = "Cell/Cell_" + std::to_string(k);
        engine::Node* icon = cell->getChildByPath(path + "/Icon");
        engine::Node* item = cell->getChildByPath(path);
        if (icon == nullptr || item == nullptr || icon->getParent() == nullptr) continue;
        // The bounding box is in the space of the icon's parent while the touch is in world space,
        // so the origin is converted before the test. Places past the end of the list are
        // invisible and are passed over.
        engine::Rect box = icon->getBoundingBox();
        box.origin = icon->getParent()->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touch->getLocation()) || !item->isVisible()) continue;
        onClickSlot(item);
        return;
    }
}

// Only the tag is used to find the component, which is why initUI can pass a bare button. The
// first part is remembered at the touch, not at the confirmation. The reload redraws the Select
// marks from selectedUid, which removes the mark of the previous pick, and keeps the table from
// jumping to the top.
void MushRoomGodHUD_List::onClickSlot(engine::Node* cell) {
    const MushRoomGodItemData* c = getMushRoomGodItemDataByIdx(cell != nullptr ? cell->getTag() : -1);
    selectedUid = c != nullptr ? c->uid : -1;
    if (pickingFirst) rememberedFirstPick = selectedUid;
    nodes::showAt(cell, "Select", true);
    updataShowPanel(c);
    freshTableView(false);
}

// Does nothing while hidden, as the next show rebuilds the lists anyway. A selection that is no
// longer listed is dropped, even if its component still exists but has left the list being shown,
// and the details panel closes with it.
void MushRoomGodHUD_List::redraw() {
    if (rootNode == nullptr || !rootNode->isVisible() || tableView == nullptr) return;
    updataMushRoomData();
    if (sortOption != 1) sortData(false);
    if (getIndex(selectedUid) < 0) selectedUid = -1;
    if (const MushRoomGodItemData* c = recordOf(shownUid); c != nullptr && c->uid == selectedUid) {
        updataShowPanel(c);
    } else if (selectedUid < 0) {
        shownUid = -1;
        nodes::show(showPanel, false);
    }
    freshTableView(false);
}

void MushRoomGodHUD_List::freshTableView(bool toTop) { ui::common::reloadTable(tableView, toTop); }

void MushRoomGodHUD_List::updataShowPanel(const MushRoomGodItemData* c) {
    if (c == nullptr || showPanel == nullptr) return;
    shownUid = c->uid;
    showPanel->setVisible(true);
    nodes::loadFrame(nodes::child(showPanel, "Info/Icon"), c->icon);
    nodes::setTextAt(showPanel, "Info/Name", c->name);
    nodes::setTextAt(showPanel, "Info/Count/Num", std::to_string(c->score));
    MushRoomGodHUD::updateSkillPanel(showPanel->getChildByName("Skill"), c);
}

// --- the buttons

void MushRoomGodHUD_List::onClickBack(engine::Ref*, TouchEventType type) {
    if (ended(type)) hide();
}

void MushRoomGodHUD_List::onClickShow(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    engine::Node* filter = nodes::child(rootNode, "Root/Wnd/FilterView");
    nodes::show(filter, !nodes::shown(filter));
}

void MushRoomGodHUD_List::onClickSort(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int option = nodes::tagOf(sender);
    nodes::showAt(rootNode, "Root/Wnd/FilterView", false);
    markSortOption(option);
    sortOption = option;
    sortData(option == 1);
    freshTableView(true);
    if (const MushRoomGodItemData* c = recordOf(selectedUid)) updataShowPanel(c);
}

// The slot and uid of a first part are stored before the event is fired, so a handler that reads
// them finds the new pick. With no component shown nothing is fired and the picker just closes.
void MushRoomGodHUD_List::onClickSure(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (pickingFirst) {
        if (const MushRoomGodItemData* c = recordOf(selectedUid)) {
            firstPickSlot = c->slot;
            firstPickUid = c->uid;
        }
    }
    // A component gone from the store since it was shown is no choice, and the player is told.
    if (shownUid >= 0 && ui::common::confirmHolds(this, [this]() -> std::string {
            return recordOf(shownUid) != nullptr ? "" : "the component shown is no longer held: nothing is chosen";
        })) {
        Int2Args args;
        args.value1 = pickingFirst ? 1 : 2;
        args.value2 = shownUid;
        ui::common::fireUi(&LogicEventSystem::MixMushRoomGodSlotSelect, args);
    }
    hide();
}
