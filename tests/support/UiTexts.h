#pragma once

// A UI text row for a test, as the text table would hold it: the text of that id until the
// tables are released.

#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"

namespace tresk::testsupport {

inline void addUiText(int id, const std::string& text) {
    auto* row = new config::common::TipsModule();
    row->Id = id * 10000 + 180;
    row->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), row);
}

}  // namespace tresk::testsupport
