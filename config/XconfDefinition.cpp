/*
 * Routes each config file, by its index in the name list, to the splitter or module reader its
 * package registered. init comes first, then load for each file, then finishLoad. load splits a
 * table file at once but only parks a module file; finishLoad reads the record fields before the
 * modules, so that module links find the final rows. load takes over its buffer whichever path the
 * file takes.
 */
#include "config/XconfDefinition.h"

#include "config/MalformedTables.h"

#include <array>

#include "config/Packages.h"
#include "engine/base/Log.h"

namespace config {
namespace {

struct Entry {
    TableDispatch::SplitFn split = nullptr;
    TableDispatch::ModuleFn module = nullptr;
};

using EntryTable = std::array<Entry, XconfFileName::kCount>;

EntryTable buildEntries();

// Built on first use, once per process. Registration must not call back into this function, since
// the static is still being initialised then.
const EntryTable& entries() {
    static const EntryTable table = buildEntries();
    return table;
}

// Non-null only while buildEntries runs; add ignores calls at other times.
EntryTable* g_building = nullptr;

EntryTable buildEntries() {
    EntryTable table{};
    g_building = &table;
    TableDispatch d;
    registerAllPackages(d);
    g_building = nullptr;
    return table;
}

// Gives -1 for an unknown name, which the index overloads turn away as out of range.
int indexOfName(const std::string& name) {
    for (int i = 0; i < XconfFileName::kCount; ++i) {
        if (name == XconfFileName::kNames[i]) return i;
    }
    return -1;
}

}  // namespace

void TableDispatch::add(long index, SplitFn split, ModuleFn module) {
    if (g_building == nullptr || index < 0 || index >= XconfFileName::kCount) return;
    Entry& e = (*g_building)[static_cast<size_t>(index)];
    if (e.split != nullptr || e.module != nullptr) {
        engine::log("%s: declared by two record classes, the first one kept", XconfFileName::kNames[index]);
        return;
    }
    e.split = split;
    e.module = module;
}

std::map<int, std::pair<unsigned char*, int>> XconfDefinition::_module_data;
DefinitionCounts XconfDefinition::counts_;

void XconfDefinition::init() {
    entries();
    zeph::xconf::Loader::init();
    counts_ = DefinitionCounts{};
}

bool XconfDefinition::isBuilt(const std::string& name) { return isBuilt(indexOfName(name)); }

bool XconfDefinition::isBuilt(int index) {
    if (index < 0 || index >= XconfFileName::kCount) return false;
    const Entry& e = entries()[static_cast<size_t>(index)];
    return e.split != nullptr || e.module != nullptr;
}

void XconfDefinition::load(const std::string& name, unsigned char* data, int size) {
    load(indexOfName(name), data, size);
}

void XconfDefinition::load(int i, unsigned char* data, int size) {
    if (i < 0 || i >= XconfFileName::kCount) {
        delete[] data;
        return;
    }
    const Entry& e = entries()[static_cast<size_t>(i)];
    if (e.split != nullptr) {
        const zeph::xconf::SplitCounts c = e.split(data, size);
        ++counts_.tables;
        counts_.records += c.records;
        counts_.emptyLines += c.empty;
        counts_.malformed += c.malformed;
    } else if (e.module != nullptr) {
        // The first file for an index finds {nullptr, 0} here, and delete[] of null does nothing.
        auto& slot = _module_data[i];
        delete[] slot.first;  // the same module handed twice: the later file wins
        slot = {data, size};
    } else {
        engine::log("%s: no record class yet, table skipped", XconfFileName::kNames[i]);
        delete[] data;
    }
}

zeph::xconf::FinishCounts XconfDefinition::finishLoad() {
    // Once this returns, deferLink no longer holds links back, so those a module reads resolve at
    // once.
    zeph::xconf::FinishCounts result = zeph::xconf::TableConfigs::finishLoad();
    for (auto& [index, file] : _module_data) {
        zeph::xconf::DataLine line(file.first, file.second, 0);
        line.lineNo = 1;
        entries()[static_cast<size_t>(index)].module(line);
        if (line.malformed()) {
            engine::log("%s: malformed module file (%s), values kept", XconfFileName::kNames[index],
                        line.fault);
            // This total mixes records and module files: 2 malformed records and 1 malformed
            // module give 3. counts_.malformed counts lines with unreadable ids instead.
            ++result.malformed;
            zeph::xconf::noteMalformedTable(XconfFileName::kNames[index]);
        } else {
            ++counts_.modules;
        }
        delete[] file.first;
    }
    _module_data.clear();
    zeph::xconf::Loader::cleanup();
    return result;
}

}  // namespace config
