#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/LoadWarnings.h"
#include "config/TableConfigs.h"
#include "config/XconfDefinition.h"
#include "config/XconfFileName.h"
#include "config/common/CommonRecords.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using config::common::ExtraModule;
using config::common::SvrGameConfig;
using config::common::TipsModule;
using configtest::LogCapture;
using configtest::ScratchRoot;
using zeph::xconf::TableConfigs;

std::string tipText(int n) {
    const TipsModule* t = TableConfigs::get<TipsModule>(n * 10000 + 180);
    return t ? t->Text : "<none>";
}

class Bootstrap : public ::testing::Test {
protected:
    Bootstrap() {
        root.table("config.common.TipsModule", "10180 5 Hello \n20180 4 Bye! \n");
        root.table("config.common.ExtraModule", "4 60 100 200 400 \n");
        root.write("ConfigData/_English/dict_en.txt", "10180 7 Hello/1 \n");
        root.write("ConfigData/_Vietnamese/dict_vn.txt", "10180 8 Xin chao \n20180 8 Tam biet \n");
    }
    ScratchRoot root;
};

TEST(TableList, NamesAndIndices) {
    EXPECT_EQ(XconfFileName::GetXconfNum(), 237);
    EXPECT_STREQ(XconfFileName::GetXconfFileNameAt(0), "config.hero.EntityConfig");
    EXPECT_STREQ(XconfFileName::GetXconfFileNameAt(99), "config.common.TipsModule");
    EXPECT_STREQ(XconfFileName::GetXconfFileNameAt(236), "config.vip.VipConfig");
    EXPECT_EQ(XconfFileName::GetXconfFileNameAt(237), nullptr);
    EXPECT_EQ(XconfFileName::GetXconfFileNameAt(-1), nullptr);
    int modules = 0;
    for (int i = 0; i < XconfFileName::kCount; ++i) {
        modules += XconfFileName::isModule(XconfFileName::kNames[i]);
        EXPECT_EQ(XconfFileName::indexOf(XconfFileName::kNames[i]), i) << "names are unique";
    }
    EXPECT_EQ(modules, 9);
    EXPECT_FALSE(XconfFileName::isModule("config.common.TipsModule"));
    static_assert(TipsModule::runtime_typeid() == 99);
    static_assert(ExtraModule::runtime_typeid() == 98);
}

TEST_F(Bootstrap, LanguagesPickTheirDictionary) {
    const struct {
        int language;
        const char* path;
        const char* tip1;
    } cases[] = {
        {0, "ConfigData/", "Hello"},
        {1, "ConfigData/_English/dict_en.txt", "Hello/1"},
        {5, "ConfigData/_Vietnamese/dict_vn.txt", "Xin chao"},
        {12, "ConfigData/_Japanese/dict_jp.txt", "Hello"},  // no such file: the tables' texts
        {13, "ConfigData/", "Hello"},
        {-1, "ConfigData/", "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        engine::setCurrentLanguage(c.language);
        EXPECT_STREQ(GetConfigSearchPath(), c.path);
        EXPECT_TRUE(InitConfigData::init());
        EXPECT_EQ(tipText(1), c.tip1);
        EXPECT_EQ(tipText(2), c.language == 5 ? "Tam biet" : "Bye!");
    }
}

TEST_F(Bootstrap, ASecondBootstrapReplacesTextsAndKeepsOldRecords) {
    engine::setCurrentLanguage(5);
    ASSERT_TRUE(InitConfigData::init());
    const TipsModule* vietnamese = TableConfigs::get<TipsModule>(10180);
    ASSERT_NE(vietnamese, nullptr);
    engine::setCurrentLanguage(1);
    ASSERT_TRUE(InitConfigData::init());
    EXPECT_EQ(tipText(1), "Hello/1");
    EXPECT_EQ(tipText(2), "Bye!");
    EXPECT_EQ(vietnamese->Text, "Xin chao");  // a pointer taken before still reads the old text
}

TEST_F(Bootstrap, TipsModuleIsATableAndExtraModuleAModule) {
    ASSERT_TRUE(InitConfigData::init());
    EXPECT_EQ(TableConfigs::getTableConf_internal(TipsModule::runtime_typeid()).size(), 2u);
    EXPECT_EQ(ExtraModule::iPingLevel, (std::vector<int>{60, 100, 200, 400}));
    EXPECT_TRUE(TableConfigs::getTableConf_internal(ExtraModule::runtime_typeid()).empty());
    const ConfigLoadReport& r = InitConfigData::lastReport();
    EXPECT_EQ(r.tables, 1);
    EXPECT_EQ(r.modules, 1);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.missing, 235);
}

TEST_F(Bootstrap, AMissingTableStaysEmptyWhileOthersLoad) {
    ASSERT_TRUE(InitConfigData::init());
    EXPECT_EQ(TableConfigs::get<SvrGameConfig>(50000240), nullptr);
    EXPECT_TRUE(TableConfigs::getTableConf_internal(SvrGameConfig::runtime_typeid()).empty());
    EXPECT_EQ(tipText(1), "Hello");
}

TEST_F(Bootstrap, MalformedRecordsAreReportedAndTheRestLoads) {
    root.table("config.common.SvrGameConfig", "50000240 1 5 - \n60000240 1 6 \n70000240 1 7 - \n");
    root.table("config.common.ExtraModule", "9 60 \n");  // count beyond the file
    ExtraModule::iPingLevel = {1, 2, 3, 4};
    LogCapture log;
    EXPECT_FALSE(InitConfigData::init());
    EXPECT_TRUE(log.contains("config.common.SvrGameConfig line 2 id 60000240: malformed record"))
        << log.all();
    EXPECT_TRUE(log.contains("config.common.ExtraModule: malformed module file")) << log.all();
    EXPECT_EQ(InitConfigData::lastReport().malformed, 2);
    ASSERT_NE(TableConfigs::get<SvrGameConfig>(70000240), nullptr);
    EXPECT_EQ(TableConfigs::get<SvrGameConfig>(70000240)->Value, "7");
    EXPECT_EQ(TableConfigs::get<SvrGameConfig>(60000240), nullptr);
    EXPECT_EQ(ExtraModule::iPingLevel, (std::vector<int>{1, 2, 3, 4}));  // a bad file changes nothing
    EXPECT_EQ(tipText(2), "Bye!");
}

// A table of junk logs a few of its faults of each kind, then how many more, not one line each.
TEST_F(Bootstrap, RepeatedWarningsOfATableAreFoldedAfterTheFirstFew) {
    std::string rows;
    for (int k = 1; k <= 12; ++k) rows += std::to_string(k) + "0000240 1 6 \n";  // each lacks its last field
    rows += "99999999999 1 5 - \n10000240 1 5 - \n10000240 1 5 - \n";        // a bad id, a duplicate id
    root.table("config.common.SvrGameConfig", rows);
    for (int run = 0; run < 2; ++run) {
        LogCapture log;
        EXPECT_FALSE(InitConfigData::init());
        int shown = 0;
        for (const std::string& l : log.lines) shown += l.find(": malformed record (") != std::string::npos;
        EXPECT_EQ(shown, zeph::xconf::kWarningsShownPerKind) << log.all();
        // Twelve malformed, the first of them replaced by a duplicate's good line.
        EXPECT_TRUE(log.contains("config.common.SvrGameConfig: 6 more malformed records like those above, not shown"))
            << log.all();
        // Kinds below the limit are shown whole and not summed up.
        EXPECT_TRUE(log.contains("malformed id")) << log.all();
        EXPECT_TRUE(log.contains("duplicate id 10000240")) << log.all();
        EXPECT_FALSE(log.contains("more malformed ids")) << log.all();
        EXPECT_EQ(InitConfigData::lastReport().malformed, 12);
    }
}

// A table file past the bound is refused before it is read: named in the report, not missing.
TEST_F(Bootstrap, ATableLargerThanTheBoundIsRefusedUnread) {
    root.table("config.common.SvrGameConfig", "50000240 1 5 - \n");
    // Holes: the file takes no disk, and a read of it would take the memory it names.
    std::filesystem::resize_file(root.root / "ConfigData/config.common.SvrGameConfig.txt", InitConfigData::kMaxFileBytes + 1);
    LogCapture log;
    EXPECT_FALSE(InitConfigData::init());
    const ConfigLoadReport& r = InitConfigData::lastReport();
    EXPECT_EQ(r.oversized, std::vector<std::string>{"config.common.SvrGameConfig (33554433 bytes)"});
    EXPECT_EQ(std::count(r.missingTables.begin(), r.missingTables.end(), "config.common.SvrGameConfig"), 0);
    EXPECT_EQ(r.malformed, 0);
    EXPECT_TRUE(log.contains("33554433 bytes, more than a table file may be (at most 33554432): not read")) << log.all();
    EXPECT_EQ(tipText(1), "Hello");  // the others load
}

// A load of the files the last one read, unchanged, is no load; any change of them is.
TEST_F(Bootstrap, TheSameFilesUnchangedAreNotLoadedTwice) {
    engine::setCurrentLanguage(0);
    ASSERT_TRUE(InitConfigData::init());
    const struct {
        const char* change;
        std::function<void()> make;
        bool loads;
        const char* tip1;
    } cases[] = {
        {"nothing", [] {}, false, "Hello"},
        // Japanese has no dictionary here: it reads what language 0 read.
        {"a language without a dictionary file", [] { engine::setCurrentLanguage(12); }, false, "Hello"},
        {"a language with one", [] { engine::setCurrentLanguage(1); }, true, "Hello/1"},
        {"a table rewritten", [this] { root.table("config.common.TipsModule", "10180 5 Howdy \n20180 4 Bye! \n"); },
         true, "Hello/1"},
        {"a table that appears", [this] { root.table("config.common.SvrGameConfig", "50000240 1 5 - \n"); }, true,
         "Hello/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const TipsModule* before = TableConfigs::get<TipsModule>(10180);
        c.make();
        EXPECT_TRUE(InitConfigData::initUnlessLoaded());
        const TipsModule* after = TableConfigs::get<TipsModule>(10180);
        ASSERT_NE(after, nullptr);
        // A load makes new records; none keeps the old ones.
        EXPECT_EQ(after != before, c.loads);
        EXPECT_EQ(after->Text, c.tip1);
        EXPECT_EQ(InitConfigData::lastReport().language, engine::getCurrentLanguage());
    }
    // Records dropped since are loaded again, the same files or not.
    TableConfigs::releaseAllForTesting();
    EXPECT_TRUE(InitConfigData::initUnlessLoaded());
    EXPECT_NE(TableConfigs::get<TipsModule>(10180), nullptr);
}

TEST_F(Bootstrap, ATableWithoutItsClassIsSkippedWithOneLogLine) {
    // Any table of the list whose class no package has built yet.
    std::string name;
    for (int i = 0; i < XconfFileName::kCount && name.empty(); ++i) {
        const char* n = XconfFileName::kNames[i];
        if (!XconfFileName::isModule(n) && !config::XconfDefinition::isBuilt(n)) name = n;
    }
    if (name.empty()) GTEST_SKIP() << "every table of the list has its class";
    root.table(name, "1 2 3 \n");
    LogCapture log;
    EXPECT_TRUE(InitConfigData::init());
    int lines = 0;
    for (const auto& l : log.lines) lines += l.find(name) != std::string::npos;
    EXPECT_EQ(lines, 1) << log.all();
    EXPECT_EQ(InitConfigData::lastReport().withoutClass, 1);
    EXPECT_EQ(tipText(1), "Hello");
}

TEST(SampleData, TheWholeTableListLoadsFromTheResourceRoot) {
    ScratchRoot scratch;  // restores the root and the registry afterwards
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    engine::setCurrentLanguage(0);
    LogCapture log;
    EXPECT_TRUE(InitConfigData::init()) << log.all();
    const ConfigLoadReport& r = InitConfigData::lastReport();
    EXPECT_EQ(r.malformed, 0);
    EXPECT_GT(r.tables, 0);
    EXPECT_GT(r.records, 0);
    EXPECT_EQ(r.withoutClass, 0) << "every sample file has its record class";
    // Every table whose class is built has its sample file.
    for (int i = 0; i < XconfFileName::kCount; ++i) {
        const char* name = XconfFileName::kNames[i];
        if (!config::XconfDefinition::isBuilt(name)) continue;
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(std::string("ConfigData/") + name + ".txt"))
            << name;
    }
}

}  // namespace
