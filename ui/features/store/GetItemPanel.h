#pragma once

// The reward list of one slot machine draw: a cell per reward (converted money with the coin
// animation, pieces with how far they are towards the whole item) and the extra reward beside
// it. It opens on the draw's number and lists the prizes the slot machine store keeps for it,
// so a list opened again on that number lists the same; once the store keeps that draw no more
// (a logout's clear) the list goes, telling the page. A piece's bar follows the bag while it is
// up. Closing tells the slot machine page (PanelClosed "GetItemPanel") and the currency bar
// (RewardPopupClosed with the coins and booty, when any) and uses the experience items.

#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/GetItemData.h"

class GetItemPanel : public engine::Layer {
public:
    static constexpr const char* kName = "GetItemPanel";
    static constexpr const char* kLayout = "Gui/Wnd_GetItem.csb";
    static constexpr const char* kCellLayout = "Gui/Wnd_GetItem_Cell.csb";
    static constexpr const char* kItemCellLayout = "Gui/ItemCell.csb";
    static constexpr int kMultipliedSound = 229;

    static GetItemPanel* create();
    // The prizes of the store's draw of that number, and `extraCount` of `extraItem` beside them
    // (none for item 0). False when the store no longer keeps that draw or the layout did not load.
    bool initLayer(int drawSerial, int extraItem, int extraCount, bool multiplied);
    // May rewrite entries of `rewards` (a conversion into another item shows that item); the
    // caller keeps the entries. False when the layout did not load.
    bool initLayer(const std::vector<GetItemData*>& rewards, const std::vector<GetItemData*>& extra,
                   bool multiplied);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void close();

    engine::Node* getRoot() const { return m_root; }
    int coinSum() const { return m_coins; }
    int bootySum() const { return m_booty; }

private:
    void fillCell(engine::Node* cell, GetItemData& entry, bool conversions);
    static void drawPieceBar(engine::Node* barPuzzle, int pieceId);
    void drawPieceBars();
    // The store dropped its draw: it goes, its page told, with no rewards announced.
    void closeGone();
    void tellPanelClosed();

    engine::Node* m_root = nullptr;
    int m_coins = 0;
    int m_booty = 0;
    bool m_closed = false;
    int m_draw = 0;  // the draw it lists (0: handed its entries)
    ui::common::NoticeDoor m_notices{this};
    // The bars of the pieces listed (each a node of this window) and the piece each measures.
    std::vector<std::pair<engine::Node*, int>> m_pieceBars;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPieceBars(); }, {&LogicEventSystem::ItemCountsChange}};
};
