#include <gtest/gtest.h>

#include <string>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/XconfFileName.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "tests/config/ConfigTestUtil.h"

// The whole table list loads from the sample resource root into typed records: every table
// and every module file, none skipped and none malformed, and again after a language switch;
// the records of the first load stay readable after the second.

namespace {

using configtest::LogCapture;
using configtest::ScratchRoot;

TEST(FullTableList, AllTablesAndModulesLoadThenLoadAgainInAnotherLanguage) {
    ScratchRoot scratch;  // restores the root, the language and the registry afterwards
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    const config::mapeditor::EnumTypeParamConfig* first = nullptr;
    for (int language : {0, 1}) {
        engine::setCurrentLanguage(language);
        LogCapture log;
        ASSERT_TRUE(InitConfigData::init()) << log.all();
        const ConfigLoadReport& r = InitConfigData::lastReport();
        EXPECT_EQ(r.language, language);
        EXPECT_EQ(r.tables, 228) << log.all();
        EXPECT_EQ(r.modules, 9) << log.all();
        EXPECT_EQ(r.tables + r.modules, XconfFileName::kCount);
        EXPECT_EQ(r.malformed, 0) << log.all();
        EXPECT_EQ(r.missing, 0) << log.all();
        EXPECT_EQ(r.withoutClass, 0) << log.all();
        EXPECT_GE(r.records, r.tables);  // at least one row per table
        if (first == nullptr) {
            first = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(100030382);
            ASSERT_NE(first, nullptr);
        }
    }
    EXPECT_NE(zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(100030382), first);
    ASSERT_FALSE(first->Choices.empty());
    EXPECT_FALSE(first->Choices[0]->Value.empty());
}

}  // namespace
