#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/IdConf.h"

namespace zeph::xconf {

// Counts of one second pass.
struct FinishCounts {
    int loaded = 0;     // records whose fields were read
    int malformed = 0;  // records skipped because their line did not read cleanly
};

// The registry of every table record, by type key and id. A type key is the table's index
// in the table list, so tables and the second pass run in the same order on every run.
class TableConfigs {
public:
    using Table = std::map<int, IdConf*>;

    // Sets the table's entry for the record's id. An entry of the same bootstrap with that
    // id is a duplicate line: it is dropped (with a log line). A record of an earlier
    // bootstrap stays allocated, so pointers taken to it stay valid.
    static void registerConf(long key, IdConf* conf);
    // The same with the key's table already at hand (the splitter's loop).
    struct Slot {
        Table& table;
        std::vector<IdConf*>& pending;
    };
    static Slot slot(long key);
    static void registerConf(long key, const Slot& slot, IdConf* conf);

    // The record, or null; never creates anything and never allocates.
    static IdConf* getConfById(long key, int id);
    template <class T>
    static const T* get(int id) {
        return static_cast<const T*>(getConfById(T::runtime_typeid(), id));
    }

    // The table of a key, in ascending id order; an empty table when none was loaded.
    static Table& getTableConf_internal(long key);

    // Second pass over every record that still has a pending line, tables in key order and
    // records in id order. A malformed record is logged (table, line, id) and skipped: the
    // record of an earlier bootstrap is put back, or the id is left without a record.
    static FinishCounts finishLoad();
    // Counts the second passes and the releases: a caller that kept this number knows the
    // registry is the one it left while the number stays the same.
    static uint64_t generation();

    // While the second pass runs, keeps a link read into `slot` to be resolved at its end,
    // once malformed records are out of the registry, and returns true; outside it, false.
    // The slot must stay where it is until then (a record's field, list entry or nested
    // record, never a temporary).
    using LinkAssign = void (*)(void* slot, int id);
    static bool deferLink(void* slot, int id, LinkAssign assign);
    // Links read while it lives resolve at once: for values a load reads only to drop them.
    class ImmediateLinks {
    public:
        ImmediateLinks();
        ~ImmediateLinks();
        ImmediateLinks(const ImmediateLinks&) = delete;
        ImmediateLinks& operator=(const ImmediateLinks&) = delete;

    private:
        bool saved_;
    };

    // Name used in log lines: the table's file name, set by its splitter.
    static void setTableName(long key, const char* name);
    static std::string tableName(long key);

    // Drops every record, the retired ones too. Only for programs that load many unrelated
    // data sets in one process (tests, fuzzing); the game never calls it.
    static void releaseAllForTesting();
    // Sets every module member that a module load has written back to its empty value and
    // frees the values that reloads parked. For the same programs; the game never calls it.
    static void resetModulesForTesting();
    static void addModuleResetForTesting(void (*reset)());

private:
    static std::map<long, Table>& typedIdMap();
};

}  // namespace zeph::xconf
