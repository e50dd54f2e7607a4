#pragma once

#include <cstdint>

// One owned item: its id and how many of it the player has.
class Item {
public:
    Item() = default;
    Item(int32_t id, int32_t count) : itemId(id), itemNum(count) {}
    int32_t itemId = 0;
    int32_t itemNum = 0;
};
