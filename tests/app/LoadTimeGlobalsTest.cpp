/*
 * Checks the values that globals and singletons hold at the start, reading their members directly.
 * The first test looks at objects that need no set-up, next to one QuaryDataManager built on the
 * spot. The second asks for a SceneManager between two destroyInstance calls, so its checks don't
 * depend on what ran before.
 */
#include <gtest/gtest.h>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/CustomTimer.h"
#include "data/country/QuaryDataManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "ui/scene/SceneManager.h"

namespace {

// The starting state the owners rely on, of the globals built so far.
TEST(LoadTimeGlobals, StartValuesOfTheGlobalsThatExist) {
    const QuaryDataManager fresh;
    EXPECT_EQ(fresh.m_iMatchArea, -1);

    EXPECT_EQ(FMODAudioEngine::kBankNames.size(), 11u);
    EXPECT_STREQ(FMODAudioEngine::kBankNames.front(), "Master Bank.bank");
    EXPECT_STREQ(FMODAudioEngine::kBankNames.back(), "Voice Sound.bank");

    const SParseValueInfo& empty = SParseValueInfo::ParseValueEmpty;
    EXPECT_EQ(empty.kind, SParseValueInfo::kEmpty);
    EXPECT_EQ(empty.value, 0);
    EXPECT_EQ(empty.array, nullptr);

    EXPECT_TRUE(CustomTimer::s_Instance.IsDone());
    EXPECT_FALSE(CustomTimer::s_Instance.IsFrozen());
}

TEST(LoadTimeGlobals, TheSceneManagerStartsFromItsInitialFields) {
    // Flags changed through an earlier instance would fail the checks below, so it goes first; the
    // call at the end leaves none behind.
    SceneManager::destroyInstance();
    SceneManager* sm = SceneManager::Instance();
    EXPECT_EQ(sm->getSceneType(), 0);
    EXPECT_EQ(sm->getCurrentScene(), nullptr);
    EXPECT_TRUE(sm->m_bEnterLobbyFlag);
    EXPECT_TRUE(sm->m_flags.musicOn);
    EXPECT_TRUE(sm->m_flags.soundEffectOn);
    EXPECT_TRUE(sm->m_bIsVisitor);
    EXPECT_FALSE(sm->m_bMicOpen);
    EXPECT_FALSE(sm->m_flags.autoSelectSkill);
    EXPECT_TRUE(sm->m_flags.showFlag);
    EXPECT_TRUE(sm->m_strBGMName.empty());
    EXPECT_EQ(sm->m_iLobbyReturnTarget, 0);
    SceneManager::destroyInstance();
}

}  // namespace
