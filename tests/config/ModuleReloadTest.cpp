#include <gtest/gtest.h>

#include <string>

#include "config/InitConfigData.h"
#include "config/ai/AIRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "tests/config/ConfigTestUtil.h"

// A reader may keep a pointer into a module's list across a reload (a language switch runs the
// bootstrap again); the entry it points at must still be readable afterwards (ASan build).
TEST(ModuleReload, EntriesFromAnEarlierLoadStayValid) {
    configtest::ScratchRoot scratch;
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    engine::setCurrentLanguage(0);
    ASSERT_TRUE(InitConfigData::init());
    ASSERT_FALSE(config::ai::AIModule::iAIScore.empty());
    const config::ai::AITypeConfig* kept = config::ai::AIModule::iAIScore.front().get();
    ASSERT_NE(kept, nullptr);
    const int score = kept->Score;

    engine::setCurrentLanguage(1);
    ASSERT_TRUE(InitConfigData::init());
    ASSERT_FALSE(config::ai::AIModule::iAIScore.empty());
    EXPECT_NE(config::ai::AIModule::iAIScore.front().get(), kept);  // a fresh list
    EXPECT_EQ(kept->Score, score);                                  // the old entry is intact
}
