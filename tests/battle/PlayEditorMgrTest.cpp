// The workshop's owner of the play rules: PvE levels read from their play files on every
// entry, rank-rule edits redirected in victory mode, and the hand-over to a battle.

#include <map>
#include <memory>
#include <string>

#include "CustomPlayFixture.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/fight/PveRecords.h"

using namespace battletest;

namespace {

constexpr int kPveLevel = 31;

class PlayEditorMgrTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        registerRuleTables();
        auto* pve = addRow<config::fight::PVELevelConfig>(kPveLevel);
        pve->Name = "Stage 31";
        pve->PlayFile = "pve/31.play";
        addRow<config::fight::PVELevelConfig>(kPveLevel + 1)->PlayFile = "pve/missing.play";
        files["pve/31.play"] = RuleDoc().team(1).team(1).level;  // two teams: rank mode
        editor = std::make_unique<PlayEditorMgr>();
        editor->setLevelFileReader([this](const std::string& path) {
            reads[path] += 1;
            auto it = files.find(path);
            return it == files.end() ? nullptr : std::make_unique<pto::mapeditor::PlayEditorLevelData>(it->second);
        });
        editor->Init();
    }
    void TearDown() override {
        editor.reset();
        MatchTest::TearDown();
    }
    // A document of a workshop level (0) and PvE levels (1, 2) in that order.
    void loadDocument() {
        pto::mapeditor::PlayEditorData doc;
        *doc.add_datalist() = RuleDoc().team(1).victorySettings(0).level;
        doc.add_datalist()->set_pvelevelid(kPveLevel);
        doc.add_datalist()->set_pvelevelid(kPveLevel + 1);
        for (int i : {0, 1, 2}) doc.add_levellist(static_cast<uint32_t>(i));
        ASSERT_TRUE(editor->LoadDataFromProto(doc));
    }
    std::map<std::string, pto::mapeditor::PlayEditorLevelData> files;
    std::map<std::string, int> reads;
    std::unique_ptr<PlayEditorMgr> editor;
};

TEST_F(PlayEditorMgrTest, APveLevelIsReadFromItsFileOnEveryEntry) {
    loadDocument();
    LogicPlayMgr* rules = editor->GetPlayMgr();
    editor->ChangeLevel(0);
    EXPECT_TRUE(reads.empty());  // a workshop level is never read from a file
    editor->ChangeLevel(1);
    LogicPlayMgr::LevelData* pve = rules->curLevel();
    ASSERT_NE(pve, nullptr);
    ASSERT_NE(pve->playData, nullptr);
    EXPECT_EQ(pve->playData->name(), "Stage 31");
    EXPECT_EQ(rules->GetMutablePlayConfigCount(pve, LP::PLAY_TYPE_TEAM), 2);
    EXPECT_FALSE(pve->pendingPveLoad);
    editor->ChangeLevel(0);
    EXPECT_TRUE(pve->pendingPveLoad);  // left: dropped until entered again
    editor->ChangeLevel(1);
    EXPECT_EQ(reads["pve/31.play"], 2);
    ASSERT_NE(pve->playData, nullptr);

    // A level whose file is missing, or whose row is, stays as it was.
    editor->ChangeLevel(2);
    EXPECT_EQ(reads["pve/missing.play"], 1);
    EXPECT_EQ(rules->curLevel()->playData, nullptr);
    EXPECT_FALSE(editor->LoadLevelDataFromConfig(999, false));
}

TEST_F(PlayEditorMgrTest, RankRuleEditsGoToTheVictoryRulesInVictoryMode) {
    loadDocument();
    editor->ChangeLevel(0);  // one team: victory mode
    LogicPlayMgr* rules = editor->GetPlayMgr();
    LogicPlayMgr::LevelData* level = rules->curLevel();
    ASSERT_TRUE(rules->IsVictoryMode(level));
    editor->SetParamData(LP::PLAY_TYPE_RANK_RULE, 0, 1, 7);  // the settings' time-out result
    EXPECT_EQ(LP::GetParamDataByIndex(level, LP::PLAY_TYPE_VICTORY_RULE, 0, 1)->value(), 7);

    // Imported rules with two teams are in rank mode: the same edit stays with the rank rules.
    ASSERT_TRUE(editor->ImportLevelData(RuleDoc().team(1).team(1).rankSettings(0, 0, 0).level));
    level = rules->curLevel();
    ASSERT_FALSE(rules->IsVictoryMode(level));
    editor->SetParamData(LP::PLAY_TYPE_RANK_RULE, 0, 0, 7);
    EXPECT_EQ(LP::GetParamDataByIndex(level, LP::PLAY_TYPE_RANK_RULE, 0, 0)->value(), 7);
}

TEST_F(PlayEditorMgrTest, TheBattleHoldsTheRulesUntilTheirOwnerGoes) {
    BattleManager* bm = makeMatchWorld(true, LP::kEditorMapType);
    auto owner = std::make_unique<PlayEditorMgr>();
    owner->Init();
    owner->InitBattleMgr();
    EXPECT_EQ(bm->getLogicPlayMgr(), owner->GetPlayMgr());
    ASSERT_TRUE(MatchHooks::get().reviveUsed);
    MatchHooks::get().reviveUsed();
    EXPECT_TRUE(owner->GetPlayMgr()->reviveFlag);
    owner.reset();
    EXPECT_EQ(bm->getLogicPlayMgr(), nullptr);
    EXPECT_FALSE(MatchHooks::get().reviveUsed);
}

}  // namespace
