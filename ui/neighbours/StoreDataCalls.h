#pragma once

// The slot machine data store as the store window reads it: the latest slot machine data the
// server sent, with the counts of each draw's result, and the last draws by number
// (SlotMachineChange tells of every change). The default holds none, so the slot machine page
// asks the server and waits.

#include "util/Seams.h"

namespace pto::recharge {
class SSlotMachineData;
}
namespace data {
struct SlotMachineDraw;
}

namespace ui::neighbours {

class StoreDataCalls {
public:
    virtual ~StoreDataCalls() = default;
    // Null until slot machine data arrived.
    virtual const pto::recharge::SSlotMachineData* slotMachineData() { SEAM_DEFAULT(); return nullptr; }
    // The draw of that number while the store keeps it; null otherwise.
    virtual const data::SlotMachineDraw* slotMachineDraw(int serial) { SEAM_DEFAULT(); return nullptr; }
    // The last draw the server answered; null before the first.
    virtual const data::SlotMachineDraw* lastSlotMachineDraw() { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
