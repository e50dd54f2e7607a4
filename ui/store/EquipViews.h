#pragma once

// Fillers of the equipment store: an equipment cell and the detail panel of one piece. Nothing
// for a null node or piece or a piece without its row.

#include <functional>

#include "config/equip/EquipRecords.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
namespace pto::equip {
class EquipmentInfo;
}
class EquiDataMgr;

namespace storeview {

// A base property at level offset `x` (the level less one) on the curve of exponent `growth`
// (in 1/100000) up to the level cap `cap`; a cap of 1 or less gives the value at the cap.
double attributeValue(const config::equip::EquipBaseConfig::BasePropertyConfig& p, int growth, double x, int cap);

void setEquipNodeView(const EquiDataMgr& equips, engine::Node* cell, const pto::equip::EquipmentInfo* piece,
                      std::function<void(engine::Ref*)> onClick, bool showWorn);
void showEquipDetailInfo(const EquiDataMgr& equips, engine::Node* panel, const pto::equip::EquipmentInfo* piece);

}  // namespace storeview
