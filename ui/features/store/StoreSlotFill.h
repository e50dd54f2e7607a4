#pragma once

// What the store's goods pages draw alike in a goods slot: the piece progress of a piece item's
// card, the corner label, the special background, and the opening of the buy dialog over the
// store window.

#include <cstdint>
#include <optional>
#include <string>

#include "data/shop/CStoreDataInfoMgr.h"

namespace config::item {
struct BaseItemConfig;
struct TreasureCaseFallingPreviewConfig;
}
namespace engine {
class Node;
class Touch;
namespace ui {
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace ui
}  // namespace engine

namespace storefill {

// Slots carry their offer's id plus this; below it a slot is empty.
inline constexpr int kTagBase = 10001;
inline constexpr int kDiscountLabelText = 470;

// The slot tag of an id, none when it would leave the int range.
std::optional<int> tagOf(int id);

// "State" and "Bar" of a "Count" node from the player's record of the item's card: an owned
// card full, else owned / needed; nothing without the card or its record.
void showCardPieces(engine::Node* count, const config::item::BaseItemConfig& item);

// The piece progress of a slot's "Count": hidden, then shown with the card's pieces for a piece
// item (class 3). False, with a log line under `page`, when an item id has no item row.
bool showPieceProgress(engine::Node* count, int itemId, const char* page);

// The corner label: 2 discount (its "Tag" with the value when there is one), 1 hot, 3 new, any
// other none; the hot and new pictures in the two Chinese languages. A discount without a value
// shows its "Tag" as `laid` (the slot as its layout has it) does: a reused slot keeps no value of
// the goods drawn in it before.
void showCornerLabel(engine::Node* slot, int label, std::optional<int64_t> value, const engine::Node* laid = nullptr);

// The vertical goods table in place of the page's "List" placeholder (emptied), loaded and
// added to `page`; the currency bar (kinds 4, 2, 1) at the page's top right unless it has one.
engine::ui::TableView* addGoodsTable(engine::Node* page, engine::ui::TableViewDataSource* source,
                                     engine::ui::TableViewDelegate* delegate);

// The row clone ("Cell") of a table cell, cloned from `model` (shown, untouchable) the first
// time; null without a model.
engine::Node* goodsRow(engine::ui::TableViewCell* cell, engine::Node* model);

// The tag of the first shown slot "Item_1".."Item_4" of a row whose "Back" holds the touch;
// the search stops at the first hidden slot. -1 when none.
int touchedSlotTag(engine::Node* row, const engine::Touch& touch);

// The player's amount of a money type: 1 booty, 2 coin, 3 dragon coin, 4 chicken coin; 0 else.
int64_t balanceOf(int moneyType);

// The last preview record, in table order, of a treasure case's item; null for none.
const config::item::TreasureCaseFallingPreviewConfig* treasurePreviewOf(const config::item::BaseItemConfig* item);

// True in the two Chinese languages (indices 0 and 2).
bool isChinese();

// The currency bar (kinds 4, 2, 1) at the page's top right, z 999, unless it has one.
void addCoinBar(engine::Node* page);

// Inside the show window at now: a bound of -1 is none, both ends count as shown.
bool inShowWindow(const Commodity& c, int64_t now);

// A commodity a page can list: an item, a normal price (and with `discounted` a discount
// price), and an id whose slot tag fits the int range; otherwise a log line under `page`.
bool listable(const Commodity& c, bool discounted, const char* page);

// A commodity's "Name", "Item" and "Cost" (the price in force at now, with the sold-out before
// owned marks) in a cell of the recommend or limited-time page.
void fillCommodityCell(engine::Node* cell, const Commodity& c, int64_t now);

// The sold-out and owned marks of a "Cost" node: sold out "Tag_back" and "Tag", owned
// "Tag_back" and "Tag_Get", otherwise "Icon" and "Num"; a node without `withBack` has no
// "Tag_back".
void showCostState(engine::Node* cost, bool soldOut, bool owned, bool withBack);

}  // namespace storefill
