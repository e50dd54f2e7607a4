#pragma once

// The room creation window: an official or a workshop map, an optional numeric password and
// the create button. The request goes through the lobby; the room opens when the server
// answers. The workshop page is a table of two maps a row.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/features/rooms/RoomPassward.h"

namespace engine::ui {
class Button;
class Text;
class TextField;
}  // namespace engine::ui

class CreateRoomHUD : public engine::Layer,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate,
                      public ILogicEventHandler,
                      public RoomPassward::Owner {
public:
    using TouchType = engine::ui::TouchEventType;
    enum RoomType : int { Official = 0, Workshop = 1 };

    static constexpr const char* kLayout = "Gui/GameLobby_CreateGame_0.csb";
    static constexpr const char* kRootName = "CreateRoom";
    static constexpr const char* kKeypadName = "RoomPasswardHUD";
    static constexpr int kOfficialCells = 10;
    static constexpr int kTextHot = 100154;
    static constexpr int kTextAuthor = 100194;
    static constexpr int kTextVersion = 100152;
    static constexpr int kTextPasswordSet = 3501;

    static CreateRoomHUD* create() { return engine::createObject<CreateRoomHUD>(); }
    ~CreateRoomHUD() override;

    // Builds the window on a page; false (and nothing added) when the layout does not load.
    bool initLayer(RoomType type, uint64_t mapId);

    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickTab(engine::Ref* sender, TouchType type);
    void onClickRoomTypesButton(engine::Ref* sender, TouchType type);
    void onClickPasswordButton(engine::Ref* sender, TouchType type);
    // Its keypad confirmed: the password field shows the digits.
    void passwordChosen(const std::string& digits) override;
    void onClickCreateButton(engine::Ref* sender, TouchType type);

    void SelectOfficialMap(int index);
    void SelectCustomMap(engine::Node* slot);
    bool loadInfoPanel_OfficialMap(int mapId);
    bool loadInfoPanel_CustomMap();
    bool onMapIsOld(const LogicEventArgs& args);

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    engine::Node* getRootNode() const { return rootNode; }
    engine::ui::TableView* getWorkshopMapTable() const { return workshopMapTable; }
    engine::Node* getSelectedCell() const { return selectedCell; }
    int32_t getCurrentTab() const { return currentTab; }
    int32_t getSelectedIndex() const { return selectedIndex; }

private:
    void initBasicFrame();
    void initInfoPanel();
    void initOfficialPage();
    void initWorkshopPage();
    void showTab(int tab);
    void removeSelf();
    engine::Node* officialCell(int index) const;

    engine::Node* rootNode = nullptr;
    engine::Node* officialMapList = nullptr;
    engine::ui::Text* mapNameText = nullptr;
    engine::ui::Text* mapRuleText = nullptr;
    engine::ui::Text* mapIntroText = nullptr;
    engine::ui::TextField* passwordField = nullptr;
    engine::ui::Button* passwordEditButton = nullptr;
    engine::ui::Button* createButton = nullptr;
    engine::Node* officialPage = nullptr;
    engine::Node* workshopPage = nullptr;
    engine::ui::Button* tabButtons[2] = {nullptr, nullptr};
    engine::ui::TableView* workshopMapTable = nullptr;
    engine::Node* cellTemplate = nullptr;
    engine::Node* selectedCell = nullptr;
    int32_t currentTab = 0;
    int32_t selectedIndex = 0;
    // The workshop list can lose maps without the table being redrawn (a map info answer, a
    // download): each slot keeps the map id it was drawn with, and the selection is kept by id.
    std::map<int, uint64_t> slotMapIds;
    uint64_t selectedMapId = 0;
    bool workshopOpen = false;
    // Last, so it leaves first.
    ui::common::NoticeDoor m_notices{this};
};
