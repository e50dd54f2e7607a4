#pragma once

// A UI text row for a test, as the text table would hold it: the text of that id until the
// tables are released; and the text the floating tip shows.

#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/ui/Text.h"
#include "ui/common/MessageTip.h"

namespace tresk::testsupport {

inline void addUiText(int id, const std::string& text) {
    auto* row = new config::common::TipsModule();
    row->Id = id * 10000 + 180;
    row->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), row);
}

// The floating tip's text, "" when none was made.
inline std::string shownTip() {
    MessageTip* tip = MessageTip::getInstance();
    if (tip == nullptr || tip->getRoot() == nullptr) return "";
    auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
    return label != nullptr ? label->getString() : "";
}

}  // namespace tresk::testsupport
