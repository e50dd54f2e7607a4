#pragma once

// The component picker of the mushroom-god window's mix page: the player's components four to
// a row in two sort orders, the details of the touched one, and on confirmation its uid through
// the event MixMushRoomGodSlotSelect (1 for the first part of a mix, 2 for the second). It has
// no layout of its own: it works in the subtree the window hands it, so it is a part of that
// window, drawn and pressed as the window's own nodes. The second part must be a free component
// of the first part's position, other than the first.
//
// Every list holds uids, looked up in the store when drawn, so a store that replaced its
// records while the picker is open or remembers a pick leaves nothing dangling.

#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/WindowPart.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

struct MushRoomGodItemData;

class MushRoomGodHUD_List : public engine::Layer,
                            public engine::WindowPart,
                            public ILogicEventHandler,
                            public engine::ui::TableViewDataSource,
                            public engine::ui::TableViewDelegate {
public:
    static constexpr int kPerRow = 4;

    static MushRoomGodHUD_List* create();
    MushRoomGodHUD_List() = default;
    const char* getKind() const override { return "MushRoomGodHUD_List"; }
    bool init() override { return engine::Layer::init(); }

    // Opens in `host` for the first part when `which` is 1, for the second otherwise.
    void show(engine::Node* host, int which);
    // A change of the store while it is shown: the lists as the store holds them now, in the
    // order picked, the pick kept while it is still listed.
    void redraw();
    void resetData(bool all);
    void hide();

    void updataMushRoomData();
    // true: score descending (option 1); false: ascending. Equal keys keep ascending uid.
    void sortData(bool descending);
    void initUI();
    void freshTableView(bool toTop);
    void updataShowPanel(const MushRoomGodItemData* component);
    // The record at a combined index; null outside the list or when the record is gone.
    const MushRoomGodItemData* getMushRoomGodItemDataByIdx(int idx) const;
    // The combined index of a uid; -1 when it is not listed.
    int getIndex(int uid) const;

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSort(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSlot(engine::Node* cell);

    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    bool isPickingFirst() const { return pickingFirst; }
    int getFirstPickUid() const { return firstPickUid; }
    int getFirstPickSlot() const { return firstPickSlot; }
    int getShownUid() const { return shownUid; }
    int getSelectedUid() const { return selectedUid; }
    int getRememberedFirstPick() const { return rememberedFirstPick; }
    // The uids the table lists, in order.
    std::vector<int> listedUids() const;
    engine::ui::TableView* getTableView() const { return tableView; }
    engine::Node* getRootNode() const { return rootNode; }

private:
    void markSortOption(int option);

    engine::Node* rootNode = nullptr;
    engine::Node* bagPanel = nullptr;
    engine::ui::TableView* tableView = nullptr;
    engine::Node* cellTemplate = nullptr;
    engine::Node* showPanel = nullptr;
    bool pickingFirst = true;
    int sortOption = 1;
    int firstPickSlot = -1;
    int firstPickUid = -1;
    int shownUid = -1;
    int selectedUid = -1;
    int rememberedFirstPick = -1;
    std::vector<int> inUseItems;
    std::vector<int> freeItems;
    std::vector<int> sameSlotItems;
};
