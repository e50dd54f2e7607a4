#pragma once

// Table rows made in memory for the store benchmarks; the caller releases them with
// TableConfigs::releaseAllForTesting.

#include "config/TableConfigs.h"

namespace benchrows {

template <class T>
T* row(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

}  // namespace benchrows
