#pragma once

// The shop's slot machine data: the last SSlotMachineData from the server, with the counts each
// draw's result brings, read by the shop's slot machine page and the lobby's lottery red point.
// Every change of it (new data, a draw's counts, the clear) fires SlotMachineChange; arriving
// data with the machine open answers the store window's ask for it. Its show items are marked as
// slot machine goods (shop type 4) in the shop data. The last draws the server answered are kept
// by number (a change too), so a page and a prize window drawn later show the draw they were
// drawn on.

#include <cstddef>
#include <deque>
#include <memory>

#include "data/LogicLink.h"
#include "data/shop/SlotMachineDraw.h"
#include "recharge/recharge.pb.h"

class LotteryDataManager {
public:
    static constexpr int kSlotMachineShopType = 4;

    // Draws kept: more than can be shown at once.
    static constexpr size_t kKeptDraws = 8;

    static LotteryDataManager s_Instance;

    ~LotteryDataManager();
    void init();
    void unregisterHandlers();
    void clear();

    void processSSlotMachineData(const pto::recharge::SSlotMachineData& message);
    // A draw's result: the counts it brings, its items' notice and the lobby's point, then the
    // answer to the draw that asked for it.
    void processSOpenSlotMachineResult(const pto::recharge::SOpenSlotMachineResult& message);

    // Null until the data arrived.
    const pto::recharge::SSlotMachineData* data() const { return m_data.get(); }
    // The draw of that number while it is kept; null otherwise.
    const ::data::SlotMachineDraw* draw(int serial) const;
    // Null before the session's first draw.
    const ::data::SlotMachineDraw* lastDraw() const { return m_draws.empty() ? nullptr : &m_draws.back(); }

private:
    std::unique_ptr<pto::recharge::SSlotMachineData> m_data;
    std::deque<::data::SlotMachineDraw> m_draws;
    int m_drawSerial = 0;
    data::LogicLink::Registration m_handler;
    data::LogicLink::Registration m_resultHandler;
};
