#pragma once

// Table rows made in memory for tests, benchmarks and fuzz targets: a row registered with only
// its id, for the caller to fill; TableConfigs::releaseAllForTesting frees them.

#include "config/TableConfigs.h"

namespace configrows {

template <class T>
T* row(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

}  // namespace configrows
