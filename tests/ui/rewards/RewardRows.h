#pragma once

// Item rows made in code for the reward popups' tests, and a count of a node's children of one
// kind (skeletons, particles).

#include <memory>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "engine/Node.h"

namespace rewardrows {

// Type and sub-type as the record's first two integers, quality 1.
inline config::item::BaseItemConfig* itemRow(int id, int type, int subType = 0) {
    auto* r = new config::item::BaseItemConfig();
    r->Id = id;
    r->Name = "item " + std::to_string(id);
    r->Classification = {type, subType, 0, 1, 0};
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
    return r;
}

// The recipe whose first cell needs `count` pieces.
inline void setRecipe(config::item::BaseItemConfig* target, int count) {
    target->Compose = std::make_unique<config::item::BaseItemConfig::ComposeItemConfig>();
    auto cell = std::make_unique<config::item::BaseItemConfig::ComposeCell>();
    cell->Count = count;
    target->Compose->Cells.push_back(std::move(cell));
}

template <class T>
int childrenOf(const engine::Node* n) {
    int found = 0;
    if (n != nullptr)
        for (engine::Node* c : n->getChildren()) found += dynamic_cast<T*>(c) != nullptr;
    return found;
}

}  // namespace rewardrows
