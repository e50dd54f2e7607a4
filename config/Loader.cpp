#include "config/Loader.h"

#include "config/TableConfigs.h"
#include "config/LoadWarnings.h"
#include "engine/base/Log.h"

namespace zeph::xconf {

std::vector<unsigned char*>* Loader::_data_cache = nullptr;
std::deque<DataLine>* Loader::_lines = nullptr;

void Loader::init() {
    if (_data_cache == nullptr) _data_cache = new std::vector<unsigned char*>;
    if (_lines == nullptr) _lines = new std::deque<DataLine>;
}

void Loader::cleanup() {
    delete _lines;
    _lines = nullptr;
    if (_data_cache == nullptr) return;
    for (unsigned char* buf : *_data_cache) delete[] buf;
    delete _data_cache;
    _data_cache = nullptr;
}

SplitCounts Loader::split(long key, Factory make, unsigned char* data, int size) {
    init();
    _data_cache->push_back(data);
    SplitCounts counts;
    const TableConfigs::Slot slot = TableConfigs::slot(key);
    counts.empty = forEachLine(data, size, [&](const DataLine& measured) {
        // The line is measured before the id is read, so an id never runs into the next line.
        IdConf* rec = make();
        DataLine& line = _lines->emplace_back(measured);
        rec->init(&line);
        if (line.malformed()) {
            // An unreadable id must not replace the record that really has the id it read as.
            const std::string table = TableConfigs::tableName(key);
            if (shownWarning(table, "malformed ids"))
                engine::log("%s line %d: malformed id (%s), skipped", table.c_str(), line.lineNo, line.fault);
            rec->PendingLine = nullptr;
            delete rec;
            ++counts.malformed;
            return;
        }
        TableConfigs::registerConf(key, slot, rec);
        ++counts.records;
    });
    return counts;
}

}  // namespace zeph::xconf
