#pragma once

// The bag's spent experience cards: items of small type 21 whose card has reached the level the
// item raises it to, so the bag offers only to sell them. Read from the stores at each call.

#include <vector>

#include "data/item/Item.h"

namespace bag {

// Whether the item is a spent experience card, by the bag's and the cards' stores now.
bool isSpentCard(int itemId);
// The spent cards the bag shows now (listed in the bag, held at least once), by ascending id,
// with their counts.
std::vector<Item> spentCards();

}  // namespace bag
