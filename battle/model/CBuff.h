#pragma once

// The battle's read-only view of a buff row: its id, its exclusion groups and, for the
// built-in hero states, the fixed slot it occupies. The three tables (plain, inside, high
// frequency) are built on the first lookup after the rows are loaded.

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // a negative id, an index outside the table or an empty entry. Inline: asked on every
    // state a skill adds.
    static CBuff* GetBuffById(int id) {
        if (id < 0) return nullptr;
        const int kind = id % 10;
        if (kind > 2) return nullptr;
        const Table& t = s_tables[kind];
        if (t.empty()) return lookUpBuilding(kind, id);
        const std::size_t i = static_cast<std::size_t>(id / 10000);
        return i < t.size() ? t[i].get() : nullptr;
    }
    // Drops the tables; the next lookup builds them from the rows then loaded.
    static void ClearTables();
    // Changes whenever the tables are dropped: a buff found before then is gone.
    static unsigned TableGeneration() { return s_generation; }

    // The exclusion mask: bit g - 1 for each group g (a group listed twice adds twice).
    int64_t GetTeam() { return maskRead_ || !groups_ ? mask_ : readMask(); }
    // GetTeam() is 0 without a read.
    bool NoTeam() const { return (maskRead_ || !groups_) && mask_ == 0; }
    int getId() const { return id_; }
    int getSlot() const { return slot_; }

private:
    using Table = std::vector<std::unique_ptr<CBuff>>;
    // By kind, indexed by id / 10000; built from the rows on the first lookup of the kind.
    static Table s_tables[3];
    static inline unsigned s_generation = 1;
    static CBuff* lookUpBuilding(int kind, int id);

    int id_;
    const std::vector<int>* groups_;
    int slot_;
    int64_t mask_ = 0;
    bool maskRead_ = false;  // the groups are summed on the first ask
    int64_t readMask();
};
