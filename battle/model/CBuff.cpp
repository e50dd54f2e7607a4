/*
 * Turns the loaded buff rows into tables that can be indexed directly, and works out each buff's
 * exclusion mask on demand. A lookup that finds its kind's table empty comes here, builds that one
 * table and answers from it. Buffs keep a pointer to their row's group list and read it late, so
 * the rows must outlive the tables, and ClearTables has to run before rows are replaced.
 */
#include "battle/model/CBuff.h"

#include <cmath>
#include <memory>

#include "config/TableConfigs.h"
#include "config/skill/BuffRecords.h"
#include "events/LogicLog.h"

using zeph::xconf::TableConfigs;

namespace {

// Two ids with the same id / 10000 share an entry and the later row replaces the earlier: 120000
// and 120010 both land at 12. Indexes without a row stay null.
template <class Row>
void build(std::vector<std::unique_ptr<CBuff>>& t) {
    const auto& rows = TableConfigs::getTableConf_internal(Row::runtime_typeid());
    if (rows.empty()) return;
    const int last = rows.rbegin()->first / 10000;
    if (last < 0) return;
    t.resize(static_cast<std::size_t>(last) + 1);
    for (const auto& [id, rec] : rows) {
        if (id < 0) continue;
        t[static_cast<std::size_t>(id / 10000)] = std::make_unique<CBuff>(static_cast<const Row*>(rec));
    }
}

}  // namespace

CBuff::CBuff(int id, const std::vector<int>* groups, int slot) : id_(id), groups_(groups), slot_(slot) {}
CBuff::CBuff(const config::skill::BuffConfig* row) : CBuff(row->Id, &row->Teams, kNoSlot) {}
CBuff::CBuff(const config::skill::InsideBuffConfig* row) : CBuff(row->Id, &row->Teams, row->StateType) {}

CBuff::Table CBuff::s_tables[3];

// A kind without rows leaves its table empty, so each lookup of it comes back here and tries
// again.
CBuff* CBuff::lookUpBuilding(int kind, int id) {
    Table& t = s_tables[kind];
    if (kind == 0) build<config::skill::BuffConfig>(t);
    if (kind == 1) build<config::skill::InsideBuffConfig>(t);
    if (kind == 2) build<config::skill::HighFrequencyBuffConfig>(t);
    const std::size_t i = static_cast<std::size_t>(id / 10000);
    return i < t.size() ? t[i].get() : nullptr;
}

void CBuff::ClearTables() {
    for (Table& t : s_tables) t.clear();
    ++s_generation;
}

// Groups 1 and 3 give 1 + 4 = 5. Group 3 listed twice gives 4 + 4 = 8, the same mask as group 4
// alone.
int64_t CBuff::readMask() {
    uint64_t sum = 0;  // unsigned: a group listed twice may carry into the sign bit
    for (int g : *groups_) {
        if (g <= 0) continue;
        if (g > kMaxGroup) {
            LogicLogInterface::Log("CBuff %d: group %d is past the mask's %d bits, held at %d", id_, g, kMaxGroup,
                                   kMaxGroup);
            g = kMaxGroup;
        }
        sum += static_cast<uint64_t>(std::ldexp(1.0, g - 1));
    }
    mask_ = static_cast<int64_t>(sum);
    maskRead_ = true;
    return mask_;
}
