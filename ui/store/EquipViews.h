#pragma once

// Fillers of the equipment store: an equipment cell and the detail panel of one piece. Nothing
// for a null node or piece or a piece without its row.

#include <functional>

namespace engine {
class Node;
class Ref;
}  // namespace engine
namespace pto::equip {
class EquipmentInfo;
}
class EquiDataMgr;

namespace storeview {

void setEquipNodeView(const EquiDataMgr& equips, engine::Node* cell, const pto::equip::EquipmentInfo* piece,
                      std::function<void(engine::Ref*)> onClick, bool showWorn);
void showEquipDetailInfo(const EquiDataMgr& equips, engine::Node* panel, const pto::equip::EquipmentInfo* piece);

}  // namespace storeview
