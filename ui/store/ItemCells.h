#pragma once

// Fillers that draw items and prices on any screen's nodes from the item store. Null nodes do
// nothing.

#include <cstdint>

#include "config/shop/ShopRecords.h"

namespace engine {
class Node;
}
class ItemManager;

namespace storeview {

// Reads the shared item cell template once; the fillers that need it call it themselves.
void loadItemCell();
// Counts are 64-bit so a server's uint32 or wider count shows whole; a negative one hides the number.
void setItemNodeView(const ItemManager& items, engine::Node* node, int itemId, int64_t count, bool showDetail,
                     bool grey, bool petDetail);
// A clone of the item cell, scaled into the target; the number shows from 2 up.
void setItemView(const ItemManager& items, engine::Node* target, int itemId, int64_t count, bool showDetail);
void setSimpleItemNode(const ItemManager& items, engine::Node* node, int itemId);
void setMoneyView(const ItemManager& items, engine::Node* node, config::shop::MoneyType type, int price,
                  bool checkOwned);
void setItemMoneyView(const ItemManager& items, engine::Node* node, int priceItemId, int price, bool checkOwned);

}  // namespace storeview
