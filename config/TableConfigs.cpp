#include "config/TableConfigs.h"

#include "config/LoadWarnings.h"
#include "config/MalformedTables.h"

#include <algorithm>
#include <exception>

#include "engine/base/EncodingException.h"
#include "engine/base/Log.h"

namespace zeph::xconf {
namespace {

struct Registry {
    std::map<long, TableConfigs::Table> tables;
    std::map<long, std::string> names;
    // Records registered since the last second pass, per table in the order of their lines:
    // walking these is much cheaper than walking the whole tree.
    std::map<long, std::vector<IdConf*>> pending;
    // Duplicate lines and malformed records of this bootstrap, never visible, freed after the
    // second pass.
    std::vector<IdConf*> dropped;
    // Records replaced by a later bootstrap: never destroyed, since readers may hold them.
    std::vector<IdConf*> retired;
    // Links read by the running second pass, set at its end.
    struct PendingLink {
        void* slot;
        int id;
        TableConfigs::LinkAssign assign;
    };
    std::vector<PendingLink> links;
    bool deferring = false;
    uint64_t generation = 0;
};

// Allocated once and never destroyed, so records stay valid until the very end.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

std::map<long, TableConfigs::Table>& TableConfigs::typedIdMap() { return registry().tables; }

void TableConfigs::setTableName(long key, const char* name) { registry().names[key] = name; }

std::string TableConfigs::tableName(long key) {
    auto& names = registry().names;
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    return "table " + std::to_string(key);
}

TableConfigs::Slot TableConfigs::slot(long key) {
    Registry& r = registry();
    return Slot{r.tables[key], r.pending[key]};
}

void TableConfigs::registerConf(long key, IdConf* conf) { registerConf(key, slot(key), conf); }

void TableConfigs::registerConf(long key, const Slot& slot, IdConf* conf) {
    Table& table = slot.table;
    slot.pending.push_back(conf);
    // Lines usually come in ascending id order: then the record goes to the end at once.
    if (table.empty() || std::prev(table.end())->first < conf->Id) {
        table.emplace_hint(table.end(), conf->Id, conf);
        return;
    }
    auto it = table.find(conf->Id);
    if (it == table.end()) {
        table.emplace(conf->Id, conf);
        return;
    }
    IdConf* old = it->second;
    if (old->PendingLine != nullptr) {
        // Same bootstrap: the later line wins and the earlier one was never visible.
        const std::string table = tableName(key);
        if (shownWarning(table, "duplicate ids"))
            engine::log("%s line %d: duplicate id %d replaces line %d", table.c_str(),
                        conf->PendingLine ? conf->PendingLine->lineNo : 0, conf->Id, old->PendingLine->lineNo);
        conf->previous_ = old->previous_;
        old->PendingLine = nullptr;
        registry().dropped.push_back(old);
    } else {
        conf->previous_ = old;
        registry().retired.push_back(old);
    }
    it->second = conf;
}

bool TableConfigs::deferLink(void* slot, int id, LinkAssign assign) {
    Registry& r = registry();
    if (!r.deferring) return false;
    r.links.push_back({slot, id, assign});
    return true;
}

TableConfigs::ImmediateLinks::ImmediateLinks() : saved_(registry().deferring) {
    registry().deferring = false;
}

TableConfigs::ImmediateLinks::~ImmediateLinks() { registry().deferring = saved_; }

IdConf* TableConfigs::getConfById(long key, int id) {
    auto& tables = typedIdMap();
    auto t = tables.find(key);
    if (t == tables.end()) return nullptr;
    auto r = t->second.find(id);
    return r == t->second.end() ? nullptr : r->second;
}

TableConfigs::Table& TableConfigs::getTableConf_internal(long key) { return typedIdMap()[key]; }

std::vector<std::string>& malformedTables() {
    static std::vector<std::string> names;
    return names;
}

void noteMalformedTable(const std::string& name) {
    auto& names = malformedTables();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

FinishCounts TableConfigs::finishLoad() {
    Registry& r = registry();
    FinishCounts counts;
    // A record read early in the pass may link to one that turns out malformed later: links
    // are set once the registry holds exactly the records that loaded (or were kept).
    struct Deferring {
        Registry& r;
        explicit Deferring(Registry& reg) : r(reg) {
            r.links.clear();
            r.deferring = true;
        }
        ~Deferring() {
            r.deferring = false;
            r.links.clear();
            r.links.shrink_to_fit();
        }
    } deferring(r);
    for (auto& [key, pending] : r.pending) {
        // Ascending ids within the table, as the tree holds them.
        auto byId = [](const IdConf* a, const IdConf* b) { return a->Id < b->Id; };
        if (!std::is_sorted(pending.begin(), pending.end(), byId)) {
            std::stable_sort(pending.begin(), pending.end(), byId);
        }
        for (IdConf* rec : pending) {
            if (rec->PendingLine == nullptr) continue;  // a dropped duplicate
            const char* why = nullptr;
            try {
                rec->loadData();
            } catch (const dataformat::EncodingException&) {
                why =
                    rec->PendingLine->fault ? rec->PendingLine->fault : "record does not end on its line end";
            } catch (const std::exception&) {
                why = "load failed";
            }
            if (why == nullptr) {
                ++counts.loaded;
                continue;
            }
            ++counts.malformed;
            noteMalformedTable(tableName(key));
            IdConf* previous = rec->previous_;
            const std::string name = tableName(key);
            if (shownWarning(name, "malformed records"))
                engine::log("%s line %d id %d: malformed record (%s), %s", name.c_str(), rec->PendingLine->lineNo,
                            rec->Id, why, previous ? "earlier record kept" : "skipped");
            rec->PendingLine = nullptr;
            // No link reaches it (links are set after the pass); it goes once its own are set.
            r.dropped.push_back(rec);
            Table& table = r.tables[key];
            auto it = table.find(rec->Id);
            if (it == table.end() || it->second != rec) continue;
            if (previous != nullptr) {
                it->second = previous;  // it stays in `retired` too; releaseAllForTesting copes
            } else {
                table.erase(it);
            }
        }
    }
    r.deferring = false;
    for (const auto& link : r.links) link.assign(link.slot, link.id);
    r.pending.clear();
    for (IdConf* rec : r.dropped) delete rec;
    r.dropped.clear();
    flushWarnings();
    ++r.generation;
    return counts;
}

uint64_t TableConfigs::generation() { return registry().generation; }

namespace {
std::vector<void (*)()>& moduleResets() {
    static auto* resets = new std::vector<void (*)()>;
    return *resets;
}
}  // namespace

void TableConfigs::addModuleResetForTesting(void (*reset)()) { moduleResets().push_back(reset); }

void TableConfigs::resetModulesForTesting() {
    for (auto reset : moduleResets()) reset();
}

void TableConfigs::releaseAllForTesting() {
    Registry& r = registry();
    ++r.generation;
    std::vector<IdConf*> all = r.retired;
    all.insert(all.end(), r.dropped.begin(), r.dropped.end());
    for (auto& [key, table] : r.tables) {
        for (auto& [id, rec] : table) all.push_back(rec);
    }
    // A record put back after a malformed reload is both in a table and retired.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (IdConf* rec : all) delete rec;
    r.tables.clear();
    r.retired.clear();
    r.dropped.clear();
    r.pending.clear();
}

}  // namespace zeph::xconf
