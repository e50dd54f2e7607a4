#include "config/TableConfigs.h"

#include <exception>

#include "engine/base/EncodingException.h"
#include "engine/base/Log.h"

namespace zeph::xconf {
namespace {

struct Registry {
    std::map<long, TableConfigs::Table> tables;
    std::map<long, std::string> names;
    // Records replaced by a later bootstrap: never destroyed, since readers may hold them.
    std::vector<IdConf*> retired;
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

void TableConfigs::registerConf(long key, IdConf* conf) {
    Table& table = typedIdMap()[key];
    // Lines usually come in ascending id order, so try the end first.
    auto it = table.empty() ? table.end() : std::prev(table.end());
    if (it == table.end() || it->first != conf->Id) it = table.find(conf->Id);
    if (it == table.end()) {
        table.emplace_hint(table.end(), conf->Id, conf);
        return;
    }
    IdConf* old = it->second;
    if (old->PendingLine != nullptr) {
        // Same bootstrap: the later line wins and the earlier one was never visible.
        engine::log("%s line %d: duplicate id %d replaces line %d", tableName(key).c_str(),
                    conf->PendingLine ? conf->PendingLine->lineNo : 0, conf->Id, old->PendingLine->lineNo);
        conf->previous_ = old->previous_;
        delete old;
    } else {
        conf->previous_ = old;
        registry().retired.push_back(old);
    }
    it->second = conf;
}

IdConf* TableConfigs::getConfById(long key, int id) {
    auto& tables = typedIdMap();
    auto t = tables.find(key);
    if (t == tables.end()) return nullptr;
    auto r = t->second.find(id);
    return r == t->second.end() ? nullptr : r->second;
}

TableConfigs::Table& TableConfigs::getTableConf_internal(long key) { return typedIdMap()[key]; }

FinishCounts TableConfigs::finishLoad() {
    FinishCounts counts;
    for (auto& [key, table] : typedIdMap()) {
        for (auto it = table.begin(); it != table.end();) {
            IdConf* rec = it->second;
            if (rec == nullptr || rec->PendingLine == nullptr) {
                ++it;
                continue;
            }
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
                ++it;
                continue;
            }
            ++counts.malformed;
            IdConf* previous = rec->previous_;
            engine::log("%s line %d id %d: malformed record (%s), %s", tableName(key).c_str(),
                        rec->PendingLine->lineNo, rec->Id, why, previous ? "earlier record kept" : "skipped");
            delete rec->PendingLine;
            rec->PendingLine = nullptr;
            // Records loaded before it may already link to it: keep it allocated.
            Registry& r = registry();
            r.retired.push_back(rec);
            if (previous != nullptr) {
                std::erase(r.retired, previous);
                it->second = previous;
                ++it;
            } else {
                it = table.erase(it);
            }
        }
    }
    return counts;
}

void TableConfigs::releaseAllForTesting() {
    Registry& r = registry();
    for (auto& [key, table] : r.tables) {
        for (auto& [id, rec] : table) delete rec;
    }
    for (IdConf* rec : r.retired) delete rec;
    r.tables.clear();
    r.retired.clear();
}

}  // namespace zeph::xconf
