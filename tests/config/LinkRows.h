#pragma once

// Link targets for record tests: rows registered with only their id, so that a link
// field of a line under test resolves to a known pointer.

#include <gtest/gtest.h>

#include "config/TableConfigs.h"

namespace configtest {

template <class T>
const T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Drops the registered rows after each test.
class RecordTest : public ::testing::Test {
protected:
    void TearDown() override { zeph::xconf::TableConfigs::releaseAllForTesting(); }
};

}  // namespace configtest
