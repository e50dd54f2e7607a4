#pragma once

// Link targets for record tests: rows registered by id alone, so that a hand-written line's
// links can be checked against the very rows they must resolve to.

#include <gtest/gtest.h>

#include "config/TableConfigs.h"

namespace configtest {

template <class T>
const T* plant(int id) {
    auto* row = new T();
    row->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), row);
    return row;
}

// Drops the planted rows after each test.
class RecordTest : public ::testing::Test {
protected:
    ~RecordTest() override { zeph::xconf::TableConfigs::releaseAllForTesting(); }
};

}  // namespace configtest
