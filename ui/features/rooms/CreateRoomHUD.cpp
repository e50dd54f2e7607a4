/*
 * Builds the room creation window from its layout and turns the player's choice into one create
 * request to the lobby. initLayer sets up the frame, info panel and both pages, then shows a tab;
 * from there taps drive the selection. The two tabs share selectedCell and selectedIndex: on the
 * official tab the index counts layout cells, on the workshop tab it is a place in the server map
 * list. For a workshop map the selection also makes it the workshop's current map, and both the
 * info panel and the create request read that current map. Picking therefore has to succeed before
 * creating can.
 */
#include "ui/features/rooms/CreateRoomHUD.h"

#include <algorithm>

#include "mapinfo/SMapInfo.h"
#include "config/fight/GameModeRecords.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/features/rooms/RoomPassward.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using korvo_util::Neighbour;
using matchflow::find;
using engine::ui::Text;

data::WorkshopNeighbour& workshop() { return Neighbour<data::WorkshopNeighbour>::get(); }
ui::neighbours::LobbyMatchCalls& lobby() { return Neighbour<ui::neighbours::LobbyMatchCalls>::get(); }
ui::neighbours::WorkshopScreensCalls& screens() { return Neighbour<ui::neighbours::WorkshopScreensCalls>::get(); }

std::string formatted(int textId, const std::string& value) {
    return TextFormatUtil::getSingleton()->formatText(matchflow::text(textId), value);
}

// Accepts a null cell and a cell without a "Select" child, so callers need not check, and touches
// visibility only when it really changes.
void showSelect(engine::Node* cell, bool on) {
    engine::Node* select = cell != nullptr ? cell->getChildByName("Select") : nullptr;
    if (select != nullptr && select->isVisible() != on) select->setVisible(on);
}

// Searches the time manager's list of open maps, so an empty list means no official map counts as
// open and onClickCreateButton sends nothing for one.
bool mapIsOpen(int mapId) {
    const CTimeMgr* time = CTimeMgr::Instance();
    return std::any_of(time->mapOpenInfos.begin(), time->mapOpenInfos.end(),
                       [mapId](const SOpenInfo& o) { return o.mapId == mapId; });
}

}  // namespace

// Balances the retain in initWorkshopPage, the one place that sets cellTemplate; it stays null
// when that page was not built.
CreateRoomHUD::~CreateRoomHUD() {
    if (cellTemplate != nullptr) cellTemplate->release();
}

// The order matters: workshopOpen is read by initBasicFrame and initWorkshopPage, and
// selectedIndex has to be set before the workshop table is filled, because tableCellAtIndex picks
// the slot to mark from it.
bool CreateRoomHUD::initLayer(RoomType type, uint64_t mapId) {
    workshopOpen = workshop().isOpenCreativeWorkshop();
    if (!workshopOpen) type = Official;
    if (type == Workshop && mapId != 0) selectedIndex = workshop().GetSrvMapIndexById(mapId);
    workshop().DeinitCurMapInfo();
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CreateRoomHUD: %s does not load\n", kLayout);
        return false;
    }
    addChild(rootNode, 0, kRootName);
    initBasicFrame();
    initInfoPanel();
    initOfficialPage();
    initWorkshopPage();
    showTab(type);
    // Runs after initWorkshopPage, which may already have written workshop texts or blanks into
    // the shared info panel; selecting the first official map puts its own texts there.
    if (type == Official) {
        SelectOfficialMap(0);
    } else if (mapId != 0 && workshopMapTable != nullptr && cellTemplate != nullptr) {
        // A map not listed (index -1) gives a negative row: the top, as for index 0.
        const engine::Vec2 offset = workshopMapTable->getContentOffset();
        const float row = cellTemplate->getContentSize().height;
        // Two maps share a row, so integer division gives the row: index 5 is in row 2, and with
        // rows 100 high the offset becomes the minimum offset plus 200. The minimum offset shows
        // the top of the list, and adding to it scrolls down.
        const int rows = std::max(selectedIndex, 0) / 2;
        workshopMapTable->setContentOffset({offset.x, workshopMapTable->minContainerOffset().y + row * static_cast<float>(rows)},
                                           false);
    }
    // The server's word that the chosen workshop map is out of date: its details open.
    m_notices.onEvent(&LogicEventSystem::MapIsOld, [this](const LogicEventArgs& a) { onMapIsOld(a); });
    return true;
}

void CreateRoomHUD::initBasicFrame() {
    matchflow::bind(rootNode, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    nodes::disableTouch(find(rootNode, "Root/Space"));
    nodes::disableTouch(find(rootNode, "Root/Maps/TabBar"));
    for (int i = 0; i < 2; ++i) {
        auto* tab = find<engine::ui::Button>(rootNode, "Root/Maps/TabBar/Tab_" + std::to_string(i + 1));
        tabButtons[i] = tab;
        if (tab == nullptr) continue;
        // The tag carries the zero-based tab number that onClickTab reads back, while the layout
        // names count from one: "Tab_1" has tag 0.
        tab->setTag(i);
        tab->setEnabled(true);
        tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTab(s, t); });
    }
    if (!workshopOpen && tabButtons[1] != nullptr) tabButtons[1]->setVisible(false);
    ui::common::addBackKeyListener(this, [this] { removeSelf(); });
}

void CreateRoomHUD::initInfoPanel() {
    mapNameText = find<engine::ui::Text>(rootNode, "Root/Info/Name");
    mapRuleText = find<engine::ui::Text>(rootNode, "Root/Info/Rule");
    mapIntroText = find<engine::ui::Text>(rootNode, "Root/Info/Introduction");
    passwordField = find<engine::ui::TextField>(rootNode, "Root/Info/Password/TextField");
    passwordEditButton = find<engine::ui::Button>(rootNode, "Root/Info/Password/Btn_Edit");
    if (passwordEditButton != nullptr)
        passwordEditButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickPasswordButton(s, t); });
    createButton = find<engine::ui::Button>(rootNode, "Root/Info/Btn_Create");
    if (createButton != nullptr)
        createButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickCreateButton(s, t); });
}

// Layout names count from one, so index 0 is "Cell_1". Gives null for a missing list or cell;
// callers skip or stop on that.
engine::Node* CreateRoomHUD::officialCell(int index) const {
    return officialMapList != nullptr ? officialMapList->getChildByName("Cell_" + std::to_string(index + 1)) : nullptr;
}

void CreateRoomHUD::initOfficialPage() {
    officialPage = find(rootNode, "Root/Maps/Page_1");
    officialMapList = find(officialPage, "List");
    for (int i = 0; i < kOfficialCells; ++i) {
        engine::Node* cell = officialCell(i);
        if (cell == nullptr) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(cell))
            w->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickRoomTypesButton(s, t); });
        if (engine::Node* select = cell->getChildByName("Select")) {
            select->setVisible(false);
            // The position goes on the "Select" child because the cell's own tag is already in
            // use: SelectOfficialMap and onClickCreateButton read it as the map id.
            select->setTag(i);
        }
    }
}

// Each early return leaves workshopMapTable and cellTemplate null, which is why the other methods
// test them before use.
void CreateRoomHUD::initWorkshopPage() {
    workshopPage = find(rootNode, "Root/Maps/Page_2");
    if (workshopPage == nullptr) return;
    if (!workshopOpen) {
        workshopPage->setVisible(false);
        return;
    }
    engine::Node* list = workshopPage->getChildByName("List");
    engine::Node* cell = workshopPage->getChildByName("Cell");
    if (list == nullptr || cell == nullptr) {
        engine::log("CreateRoomHUD: the workshop page lacks its list or row\n");
        return;
    }
    // The layout's list is only a placeholder: it is hidden, and the table created below takes
    // over its size, anchor and position.
    list->setVisible(false);
    if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) lv->removeAllItems();
    for (const char* slot : {"Cell_1/Select", "Cell_2/Select"})
        if (engine::Node* select = cell->getChildByPath(slot)) select->setVisible(false);
    cell->setVisible(false);
    cellTemplate = cell;
    // Every new table row is cloned from this node, so the window holds its own reference until
    // the destructor, whatever happens to the page.
    cellTemplate->retain();
    workshopMapTable = engine::ui::TableView::create(this, list->getContentSize());
    workshopMapTable->setDelegate(this);
    workshopMapTable->setTag(0);
    workshopMapTable->setDirection(engine::ui::TableView::Direction::Vertical);
    // Makes the anchor point count in positioning, so that the anchor and position copied from the
    // list put the table in the same spot.
    workshopMapTable->setIgnoreAnchorPointForPosition(false);
    workshopMapTable->setAnchorPoint(list->getAnchorPoint());
    workshopMapTable->setPosition(list->getPosition());
    workshopMapTable->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    workshopMapTable->setTouchEnabled(true);
    workshopPage->addChild(workshopMapTable);
    // Needs cellTemplate to be set already, since the row size and the row clones both come from
    // it.
    workshopMapTable->reloadData();
    // With no maps there is no slot to select, so nothing else would refresh the info panel.
    if (workshop().srvMapCount() <= 0) loadInfoPanel_CustomMap();
}

// Switches only the visible page, the tab looks and currentTab; choosing a map on the new page is
// left to the caller. An unknown tab or one without a button changes nothing.
void CreateRoomHUD::showTab(int tab) {
    if (tab != 0 && tab != 1) return;
    if (tabButtons[tab] == nullptr) return;
    currentTab = tab;
    // The bright tab is the one not chosen.
    if (tabButtons[0] != nullptr) tabButtons[0]->setBright(tab != 0);
    if (tabButtons[1] != nullptr) tabButtons[1]->setBright(tab != 1);
    if (officialPage != nullptr) officialPage->setVisible(tab == 0);
    if (workshopPage != nullptr) workshopPage->setVisible(tab == 1);
}

void CreateRoomHUD::removeSelf() {
    // Holds a reference during the removal, since the parent's may be the last one and the window
    // would otherwise be destroyed inside its own method. It can be destroyed when this method
    // returns, so callers must not use members afterwards.
    engine::RefPtr<CreateRoomHUD> keep(this);
    removeFromParentAndCleanup(true);
}

void CreateRoomHUD::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf();
}

void CreateRoomHUD::onClickTab(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const int tab = button->getTag();
    if (tab == currentTab || (tab != 0 && tab != 1) || tabButtons[tab] == nullptr) return;
    showTab(tab);
    // Cleared before the page is refilled: with no map id kept and index 0, tableCellAtIndex
    // selects the first workshop map. A stale id would be looked for instead. Tapping the tab
    // already shown returns earlier and keeps the selection.
    selectedCell = nullptr;
    selectedIndex = 0;
    selectedMapId = 0;
    if (tab == 1) {
        if (workshopMapTable != nullptr) workshopMapTable->reloadData();
        if (workshop().srvMapCount() <= 0) loadInfoPanel_CustomMap();
    } else {
        SelectOfficialMap(0);
    }
}

void CreateRoomHUD::onClickRoomTypesButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* cell = dynamic_cast<engine::Node*>(sender);
    engine::Node* select = cell != nullptr ? cell->getChildByName("Select") : nullptr;
    if (select != nullptr) SelectOfficialMap(select->getTag());
}

// Visits all cells so that the old mark goes out as the new one comes on. If the wanted cell is
// missing, every mark ends up hidden but selectedIndex, selectedCell and the panel keep their
// earlier values.
void CreateRoomHUD::SelectOfficialMap(int index) {
    engine::Node* chosen = nullptr;
    for (int i = 0; i < kOfficialCells; ++i) {
        engine::Node* cell = officialCell(i);
        if (cell == nullptr) continue;
        showSelect(cell, i == index);
        if (i == index) chosen = cell;
    }
    if (chosen == nullptr) return;
    if (engine::Node* select = chosen->getChildByName("Select")) selectedIndex = select->getTag();
    selectedCell = chosen;
    loadInfoPanel_OfficialMap(chosen->getTag());
}

// A map without an open config leaves the panel's texts as they were and returns false.
bool CreateRoomHUD::loadInfoPanel_OfficialMap(int mapId) {
    SMapInfo map(mapId);
    if (map.gameOpenConfig() == nullptr) return false;
    if (mapNameText != nullptr) mapNameText->setString(map.GetMapName());
    if (mapRuleText != nullptr) mapRuleText->setString(map.gameOpenConfig()->Rule2);
    if (mapIntroText != nullptr) mapIntroText->setString(map.gameOpenConfig()->Introduction);
    return true;
}

// Shows the workshop's current map, not a list entry, so InitCurMapInfo has to come first. Without
// a current map it blanks the three texts and returns false.
bool CreateRoomHUD::loadInfoPanel_CustomMap() {
    pto::mapeditor::DetailMapInfo map;
    const bool has = workshop().GetCurMapData(map);
    if (mapNameText != nullptr) mapNameText->setString(has ? map.mapname() : std::string());
    if (mapRuleText != nullptr) mapRuleText->setString(has ? map.rule() : std::string());
    if (mapIntroText != nullptr) mapIntroText->setString(has ? map.mapdesc() : std::string());
    return has;
}

engine::Size CreateRoomHUD::cellSizeForTable(engine::ui::TableView*) {
    return cellTemplate != nullptr ? cellTemplate->getContentSize() : engine::Size();
}

long CreateRoomHUD::numberOfCellsInTableView(engine::ui::TableView*) {
    const int count = std::max(workshop().srvMapCount(), 0);
    // Rounds up so that an odd last map gets a row: 5 maps give 3 rows, 0 maps give none.
    return (static_cast<long>(count) + 1) / 2;
}

// Table cells are reused for other rows, so the clone is made once and found again by its name
// "Cell", while visibility, mark and texts of both slots are set on each call.
engine::ui::TableViewCell* CreateRoomHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr && cellTemplate != nullptr) {
        auto* tmpl = dynamic_cast<engine::ui::Widget*>(cellTemplate);
        row = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (row != nullptr) {
            row->setPosition({0, 0});
            nodes::disableTouch(row);
            row->setVisible(true);
            cell->addChild(row, 1, "Cell");
        }
    }
    if (row == nullptr) return cell;
    const int count = workshop().srvMapCount();
    for (int j = 1; j <= 2; ++j) {
        // Row 2 holds list indexes 4 and 5. With 5 maps index 5 is past the end, so the second
        // slot is hidden.
        const int i = static_cast<int>(idx) * 2 + j - 1;
        engine::Node* slot = row->getChildByName("Cell_" + std::to_string(j));
        if (slot == nullptr) continue;
        slot->setVisible(i < count);
        nodes::disableTouch(slot);
        // Forgets the map last drawn at this index before reading the new one, so an index past
        // the end or without details keeps no old id that a tap could select.
        slotMapIds.erase(i);
        if (i >= count) continue;
        pto::mapeditor::DetailMapInfo map;
        bool selected = false;
        if (workshop().srvMapDetail(i, map)) {
            slot->setTag(i);
            slotMapIds[i] = map.mapid();
            // Once a map is chosen its id decides, so the mark follows it when the list shifts: a
            // map that moves from index 3 to 2 is marked at 2. Before any choice the index
            // decides, as on opening or after a tab change.
            selected = selectedMapId != 0 ? map.mapid() == selectedMapId : i == selectedIndex;
            nodes::setTextOfAt<Text>(slot, "Hot", formatted(kTextHot, std::to_string(map.interest())));
            if (engine::Node* icon = slot->getChildByName("Icon")) screens().setCustomCoverImage(icon, map, true);
            nodes::setTextOfAt<Text>(slot, "Name", map.mapname());
            nodes::setTextOfAt<Text>(slot, "Author", formatted(kTextAuthor, map.authorinfo().authorname()));
            nodes::setTextOfAt<Text>(slot, "Version", formatted(kTextVersion, std::to_string(map.version())));
            if (engine::Node* last = slot->getChildByName("LastPlayed")) screens().initLastPlayedText(last, map.lastplaytime());
        }
        // Goes through the full selection so that selectedCell points at the node now showing the
        // map. It relies on the tag and slotMapIds entry set above. The other branch clears a mark
        // left over from the reused cell's earlier row.
        if (selected)
            SelectCustomMap(slot);
        else
            showSelect(slot, false);
    }
    return cell;
}

void CreateRoomHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (const char* name : {"Cell/Cell_1", "Cell/Cell_2"}) {
        engine::Node* slot = cell->getChildByPath(name);
        // The empty half of an odd last row is hidden but still has bounds, so it must not take
        // the tap.
        if (slot == nullptr || !slot->isVisible()) continue;
        if (slot->getWorldBoundingBox().containsPoint(touch->getLocation())) {
            SelectCustomMap(slot);
            return;
        }
    }
}

// Goes from the slot's tag to the map id it was drawn with, then to that map's present index. The
// selection fields change only after every step has succeeded, so a failure keeps the previous
// one.
void CreateRoomHUD::SelectCustomMap(engine::Node* slot) {
    if (slot == nullptr) return;
    const auto shown = slotMapIds.find(slot->getTag());
    if (shown == slotMapIds.end()) return;
    // The map the slot shows, wherever the list moved it; nothing once the list dropped it.
    const uint64_t mapId = shown->second;
    const int i = workshop().GetSrvMapIndexById(mapId);
    if (i < 0) return;
    // Redrawing calls this again for the chosen slot; when its mark is still visible there is
    // nothing to do, and the current map is not set up anew. A hidden mark lets the selection run
    // again and restore it.
    if (mapId == selectedMapId && slot == selectedCell) {
        engine::Node* select = slot->getChildByName("Select");
        if (select == nullptr || select->isVisible()) return;
    }
    if (!workshop().InitCurMapInfo(i)) return;
    if (!loadInfoPanel_CustomMap()) return;
    // Hide first, then show: the old and new slot can be the same reused node, and the opposite
    // order would leave it unmarked.
    if (selectedCell != nullptr) showSelect(selectedCell, false);
    showSelect(slot, true);
    selectedCell = slot;
    selectedIndex = i;
    selectedMapId = mapId;
}

void CreateRoomHUD::onClickPasswordButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Removes a keypad that is still open, so repeated taps do not stack several under the same
    // name.
    removeChildByName(kKeypadName, true);
    // The keypad is this window's child: it hands the digits to this window alone.
    RoomPassward* keypad = ui::neighbours::openWindow<RoomPassward>(
        this,
        [](RoomPassward::Use use) -> RoomPassward* {
            RoomPassward* made = RoomPassward::create();
            return made != nullptr && made->initLayer(use) ? made : nullptr;
        },
        RoomPassward::Use::Field);
    if (keypad != nullptr) addChild(keypad, 0, kKeypadName);
}

// The text field is the only place the password is kept; onClickCreateButton reads it from there,
// and without the field the password is empty.
void CreateRoomHUD::passwordChosen(const std::string& digits) {
    matchflow::tipText(kTextPasswordSet);
    if (passwordField != nullptr) passwordField->setString(digits);
}

void CreateRoomHUD::onClickCreateButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const std::string password = passwordField != nullptr ? passwordField->getString() : std::string();
    bool sent = false;
    if (currentTab == 1) {
        pto::mapeditor::DetailMapInfo map;
        // Sends the current map set by SelectCustomMap rather than looking up selectedIndex, so a
        // list that has shifted since does not change which map is requested.
        if (!lobby().isLobbyScene() || !workshop().GetCurMapData(map)) return;
        sent = lobby().createGroupTeamCustom(map, password);
    } else {
        engine::Node* cell = officialCell(selectedIndex);
        if (cell == nullptr) return;
        const int mapId = cell->getTag();
        // Openness is checked only here: a closed official map can be selected and read about, but
        // the button then does nothing and the window stays.
        if (!mapIsOpen(mapId) || !lobby().isLobbyScene()) return;
        sent = lobby().createGroupTeam(mapId, password);
    }
    // A refused request leaves the window open with the not-sent tip.
    if (!sent) {
        matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    removeSelf();
}

bool CreateRoomHUD::onMapIsOld(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    if (a == nullptr) return false;
    // Goes through 32 unsigned bits so that a negative value is not sign-extended: -2 becomes
    // 4294967294, not 18446744073709551614.
    const auto m = static_cast<uint64_t>(static_cast<uint32_t>(a->value));
    // The details window opens at once if the map is already current or can be made current by its
    // id, and fresh map info is requested after that. Otherwise the lobby is handed the id and
    // this window to open the details.
    if (workshop().currentMapId() == m || workshop().InitCurMapInfoByMapId(m, 0)) {
        screens().openCustomMapDetailInfo(this);
        workshop().SendGetMapInfoCmd(m, 0);
    } else {
        lobby().readyToOpenCustomMapDetailInfoHud(m, this);
    }
    return false;
}
