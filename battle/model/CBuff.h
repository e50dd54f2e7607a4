#pragma once

// The battle's read-only view of a buff row: its id, its exclusion groups and, for the
// built-in hero states, the fixed slot it occupies. The three tables (plain, inside, high
// frequency) are built on the first lookup after the rows are loaded.

#include <cstdint>
#include <vector>

namespace config::skill {
struct BuffConfig;
struct InsideBuffConfig;
}  // namespace config::skill

class CBuff {
public:
    static constexpr int kNoSlot = 10;
    // Group numbers above this one would shift past an int64; they are held here.
    static constexpr int kMaxGroup = 63;

    CBuff(int id, const std::vector<int>* groups, int slot);
    explicit CBuff(const config::skill::BuffConfig* row);
    explicit CBuff(const config::skill::InsideBuffConfig* row);

    // By the id's last digit: 0 plain, 1 inside, 2 high frequency; null for any other digit,
    // a negative id, an index outside the table or an empty entry.
    static CBuff* GetBuffById(int id);
    // Drops the tables; the next lookup builds them from the rows then loaded.
    static void ClearTables();

    // The exclusion mask: bit g - 1 for each group g (a group listed twice adds twice).
    int64_t GetTeam();
    int getId() const { return id_; }
    int getSlot() const { return slot_; }

private:
    int id_;
    const std::vector<int>* groups_;
    int slot_;
    int64_t mask_ = 0;
};
