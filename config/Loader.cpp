#include "config/Loader.h"

#include "config/TableConfigs.h"

namespace zeph::xconf {

std::vector<unsigned char*>* Loader::_data_cache = nullptr;

void Loader::init() {
    if (_data_cache == nullptr) _data_cache = new std::vector<unsigned char*>;
}

void Loader::cleanup() {
    if (_data_cache == nullptr) return;
    for (unsigned char* buf : *_data_cache) delete[] buf;
    delete _data_cache;
    _data_cache = nullptr;
}

SplitCounts Loader::split(long key, Factory make, unsigned char* data, int size) {
    init();
    _data_cache->push_back(data);
    SplitCounts counts;
    counts.empty = forEachLine(data, size, [&](const DataLine& measured) {
        // The line is measured before the id is read, so an id never runs into the next line.
        IdConf* rec = make();
        rec->init(new DataLine(measured));
        TableConfigs::registerConf(key, rec);
        ++counts.records;
    });
    return counts;
}

}  // namespace zeph::xconf
