/*
 * Lets the player pick the look of one pet from a horizontal table, with the pet's own look first
 * and its skins after it. drawSkins rebuilds the list of ids and both indices from the card store
 * and repaints; a touch changes only the selection; OK sends the choice and closes the window.
 * wornIndex and selectedIndex are positions in entries and hold only until the next rebuild, so
 * chosenId_ carries the player's choice across it. Records are looked up by id at each use, which
 * is why a missing one is handled throughout.
 */
#include "ui/features/pets/CPetSkin.h"

#include <algorithm>
#include <string>

#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/store/PetFightWidgets.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"

namespace {

// A record alone is not ownership: the card must be held and its level must be above 0. The cell
// marks, the buttons and the OK check all use this one rule.
bool ownedLook(const SEnhanceInfoWithConfig* r) { return r != nullptr && r->hasCard && r->info.level() > 0; }

const SEnhanceInfoWithConfig* lookRecord(int id) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
}

}  // namespace

CPetSkin* CPetSkin::create() { return engine::createObject<CPetSkin>(); }

// Gives null for an index outside the list as well as for a look the store has no record of, so
// callers make one check.
const SEnhanceInfoWithConfig* CPetSkin::entryRecord(int i) const {
    if (i < 0 || i >= static_cast<int>(entries.size())) return nullptr;
    return lookRecord(entries[static_cast<size_t>(i)]);
}

bool CPetSkin::initLayer(int pet) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetSkin: %s does not load; no chooser", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    // Set before the redraw door opens, because drawSkins builds the list from it.
    petId = pet;

    using engine::Ref;
    using engine::ui::TouchEventType;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", [this](Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Equip", [this](Ref* s, TouchEventType t) { onClickOkButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Get", [this](Ref* s, TouchEventType t) { onClickGetButton(s, t); });

    engine::Node* preview = rootNode->getChildByPath("Root/Wnd/Preview");
    engine::Node* cellTemplate = preview != nullptr ? preview->getChildByName("Cell") : nullptr;
    engine::Node* list = preview != nullptr ? preview->getChildByName("List") : nullptr;
    if (cellTemplate != nullptr) {
        // The layout's cell serves only as the pattern that tableCellAtIndex hands to rowCell, so
        // it stays hidden itself. Its size is kept for tableCellSizeForIndex.
        cellTemplate->setVisible(false);
        cellSize = cellTemplate->getContentSize();
    }
    // The layout's list is a placeholder: it gives the table its size and position, and the table
    // is then added beside it under the preview. Without it the window still opens, with its
    // buttons but no rows.
    if (list != nullptr) {
        list->removeAllChildren();
        tableView = engine::ui::TableView::create(this, list->getContentSize());
        tableView->setTag(0);
        tableView->setDirection(engine::ui::TableView::Direction::Horizontal);
        tableView->setAnchorPoint(engine::Vec2(0, 0));
        tableView->setIgnoreAnchorPointForPosition(false);
        tableView->setPosition(list->getPosition());
        tableView->setDelegate(this);
        tableView->reloadData();
        preview->addChild(tableView);
        tableView->reloadData();
    } else {
        engine::log("CPetSkin: no Root/Wnd/Preview/List; the looks are not listed");
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
    // Opened after the table exists, so that a draw has something to reload.
    m_redraw.open();
    return true;
}

void CPetSkin::drawSkins() {
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    const SEnhanceInfoWithConfig* own = store->FindEnhanceInfoByID(petId);
    // Index 0 is the pet's own look even when the store has no record of it, so the list has at
    // least one entry after each rebuild.
    entries.assign(1, petId);
    if (own != nullptr) {
        // A skin without a record is left out, so it can be neither listed nor selected.
        for (int skin : store->getPetSkins(petId))
            if (store->FindEnhanceInfoByID(skin) != nullptr) entries.push_back(skin);
    }
    // With entries 10, 11, 12, a worn skin of 12 gives index 2. A worn skin of 0, or one that is
    // not listed, gives index 0 if the pet is owned and stays at -1 if not.
    wornIndex = -1;
    const int worn = own != nullptr ? static_cast<int>(own->info.wearskin()) : 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (worn != 0 && entries[i] == worn) wornIndex = static_cast<int>(i);
    if (wornIndex < 0 && ownedLook(own)) wornIndex = 0;
    // The look the player chose stays chosen while the store lists it; else the worn one as the
    // store holds it now, or the own, as a chooser opened now selects.
    const auto chosen = std::find(entries.begin(), entries.end(), chosenId_);
    // With the same entries, a chosen 11 stays selected at index 1 even if 12 is worn. With no
    // choice made, the worn index is used, and -1 becomes 0 so that the selection stays inside the
    // list.
    selectedIndex = chosenId_ != 0 && chosen != entries.end() ? static_cast<int>(chosen - entries.begin())
                                                              : std::max(wornIndex, 0);
    refreshUI();
}

long CPetSkin::numberOfCellsInTableView(engine::ui::TableView*) { return static_cast<long>(entries.size()); }

engine::Size CPetSkin::tableCellSizeForIndex(engine::ui::TableView*, long) { return cellSize; }

engine::ui::TableViewCell* CPetSkin::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* cellTemplate = rootNode->getChildByPath("Root/Wnd/Preview/Cell");
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, cellTemplate, row);
    // Without a row node the cell is returned undrawn.
    if (row != nullptr) {
        row->setLocalZOrder(1);
        drawCell(row, static_cast<int>(idx));
    }
    return cell;
}

// Runs both for cells the table asks for and for repaints of live ones, so each mark is set on or
// off explicitly and nothing is left from an earlier draw.
void CPetSkin::drawCell(engine::Node* row, int i) {
    row->setVisible(i < static_cast<int>(entries.size()));
    const SEnhanceInfoWithConfig* r = entryRecord(i);
    // The tag is how tableCellTouched learns which entry a row stands for.
    row->setTag(i);
    nodes::show(row->getChildByName("Select"), i == selectedIndex);
    // A record the store dropped while the window is open shows as locked.
    const bool locked = !ownedLook(r);
    nodes::show(row->getChildByName("Locked"), locked);
    nodes::show(row->getChildByName("Use"), !locked && i == wornIndex);
    // The name and the model are the card's: a look without a record (a store cleared) still
    // shows them, locked.
    const config::skill::EnhanceConfig* card =
        r != nullptr && r->config != nullptr ? r->config
        : i >= 0 && i < static_cast<int>(entries.size())
            ? zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(entries[static_cast<size_t>(i)])
            : nullptr;
    // The marks above are already set by now; only the name and the model need the card's table
    // row.
    if (card == nullptr) return;
    nodes::setText(row->getChildByName("Name"), card->Name);
    createPetArmatrueNode(card->Model != nullptr ? card->Model->BodyPath : std::string(), row->getChildByName("Model"));
}

void CPetSkin::createPetArmatrueNode(std::string path, engine::Node* holder) {
    if (holder == nullptr || path.empty()) return;
    engine::Node* model = storeview::makePetArmature(path);
    if (model == nullptr) return;
    // drawCell runs again on the same row at every selection, so the old model is taken out by
    // name to keep one per holder. This happens only after the new one was made.
    holder->removeChildByName("Model", true);
    holder->addChild(model, 0, "Model");
    model->setPosition(holder->getContentSize().width / 2, 0);
}

void CPetSkin::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || touch == nullptr || !row->isVisible() || row->getParent() == nullptr) return;
    engine::Rect box = row->getBoundingBox();
    // The bounding box is in the parent's space and the touch is in world space, so the origin is
    // converted before the two are compared. A touch in the cell but outside the row selects
    // nothing.
    box.origin = row->getParent()->convertToWorldSpace(box.origin);
    if (!box.containsPoint(touch->getLocation())) return;
    if (row->getTag() >= 0 && row->getTag() < static_cast<int>(entries.size())) {
        selectedIndex = row->getTag();
        // The id is kept beside the index because a store update can move the look to another
        // position; drawSkins finds it again by id.
        chosenId_ = entries[static_cast<size_t>(selectedIndex)];
    }
    // Only the marks and the buttons change with a selection, so live cells are redrawn in place
    // without a reload.
    freshTableView(false);
}

// One button shows at a time: equip for an owned look, get for one that is not. An index outside
// the list leaves both as they were.
void CPetSkin::showButton() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(entries.size())) return;
    const bool owned = ownedLook(entryRecord(selectedIndex));
    nodes::showAt(rootNode, "Root/Wnd/Btn_Equip", owned);
    nodes::showAt(rootNode, "Root/Wnd/Btn_Get", !owned);
}

void CPetSkin::refreshUI() {
    if (tableView != nullptr) tableView->reloadData();
    showButton();
}

void CPetSkin::freshTableView(bool reload) {
    if (tableView != nullptr) {
        if (reload) {
            tableView->reloadData();
        } else {
            // The table has no cell for a row that is scrolled out, so those are skipped;
            // tableCellAtIndex draws them with the current indices when the table asks for them.
            for (long i = 0; i < static_cast<long>(entries.size()); ++i)
                if (engine::ui::TableViewCell* cell = tableView->cellAtIndex(i))
                    if (engine::Node* row = cell->getChildByName("Cell")) drawCell(row, static_cast<int>(i));
        }
    }
    showButton();
}

void CPetSkin::onClickOkButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // The test is on the pet itself, not on the selected look: without the pet no look can be put
    // on, not even an owned skin.
    if (!ownedLook(lookRecord(petId))) {
        MessageTip::CreateTips(nodes::text(kNotOwnedText));
        return;
    }
    // OK on the look already worn sends nothing and leaves the window open.
    if (selectedIndex == wornIndex || selectedIndex < 0 || selectedIndex >= static_cast<int>(entries.size())) return;
    const SEnhanceInfoWithConfig* chosen = entryRecord(selectedIndex);
    if (chosen == nullptr || chosen->config == nullptr) return;
    bool sent = true;
    // A skin is put on by its own id. The pet's own look has no request of its own: it comes back
    // by taking the worn skin off, so with skin 12 worn the message carries uid 12 and choosed
    // false. When no skin is worn, sent stays true and the window just closes.
    if (selectedIndex != 0) {
        sent = CEnhanceMgr::Instance()->ChooseEnhance(chosen->config->Id, 0, false);
    } else {
        const SEnhanceInfoWithConfig* worn = wornIndex >= 1 ? entryRecord(wornIndex) : nullptr;
        if (worn != nullptr && worn->config != nullptr) {
            pto::logic::CChooseEnhance m;
            m.set_uid(static_cast<uint32_t>(worn->config->Id));
            m.set_choosed(false);
            sent = data::LogicLink::send(m);
        }
    }
    // The closing is the success display: a refused send keeps the window for another try.
    if (!sent) {
        MessageTip::CreateTips(nodes::text(kNotSentText));
        return;
    }
    close();
}

void CPetSkin::onClickGetButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    using ui::neighbours::Neighbour;
    engine::Node* lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    if (lobby == nullptr) return;
    // The opener runs before the lookup below, because the pet view is searched for by name among
    // the lobby's children. If it is not there, this window stays open.
    Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchPetIdle", 0);
    engine::Node* hub = lobby->getChildByName("CPetFightingIdleView");
    if (hub == nullptr) return;
    Neighbour<ui::neighbours::PetCalls>::get().openPetGrowupUiOf(hub, petId);
    // Comes last, since petId is still read for the call before it.
    close();
}

void CPetSkin::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void CPetSkin::close() {
    // close() is called from this window's own button and back-key handlers; the reference keeps
    // the object alive until the removal has returned.
    engine::RefPtr<CPetSkin> keep(this);
    removeFromParentAndCleanup(true);
}
