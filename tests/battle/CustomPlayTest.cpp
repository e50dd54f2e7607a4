// Custom play: workshop parameters, data-editor values, the rule manager's levels and queries,
// the game-end rules, camp scores and area events, and editing, saving and loading the rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "CustomPlayFixture.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/DataEditorDataType.h"
#include "battle/match/StateDigest.h"
#include "battle/model/RandNum.h"
#include "config/hero/EntityRecords.h"

using namespace battletest;
using WM = LogicWorkshopMgr;

namespace {

// Takes the stored value as it is, with no scaling or choice lookup. A negative id is
// sign-extended to 64 bits, so -381 reads back as -381 when it is cut to an int.
pto::mapeditor::ParamData param(int id, int type, int value) {
    pto::mapeditor::ParamData p;
    p.set_id(static_cast<uint64_t>(static_cast<int64_t>(id)));
    p.set_type(static_cast<uint32_t>(type));
    p.set_value(value);
    return p;
}
}  // namespace

// ---------------------------------------------------------------- workshop parameters

TEST_F(CustomPlayTest, ValueTypesEnumsAndRepair) {
    // The type follows from the last three digits: 381 to 384 give 1 to 4, while 361 stays 361. A
    // negative id gives -1.
    const std::pair<int, int> types[] = {{50150382, 2}, {140361, 361}, {400000384, 4}, {-381, -1}, {50000381, 1}};
    for (auto [id, want] : types) EXPECT_EQ(WM::GetValueType(id), want) << id;

    addNumber(60000381, 1.5f, 3.0f, 2.0f);
    auto* e = addRow<cfgme::EnumTypeParamConfig>(60000382);
    for (const char* t : {"-4", "A1", "", "7"}) {
        auto c = std::make_unique<cfgme::EnumTypeParamConfig::EnumValueConfig>();
        c->Value = t;
        e->Choices.push_back(std::move(c));
    }
    e->DefaultIndex = 3;
    // A numeric text gives its own number, so index 0 is -4 and index 3 is 7. A text that is no
    // number, A1, gives 0. Indexes outside the four choices, 9 and -1, come back as themselves.
    const struct {
        int index, asInt;
        const char* asText;
    } enums[] = {{0, -4, "-4"}, {1, 0, "A1"}, {2, 2, ""}, {3, 7, "7"}, {9, 9, ""}, {-1, -1, ""}};
    for (const auto& c : enums) {
        const auto p = param(60000382, 1, c.index);
        EXPECT_EQ(WM::GetIntEnumValue(p), c.asInt) << c.index;
        EXPECT_EQ(WM::GetStringEnumValue(p), c.asText) << c.index;
    }
    EXPECT_EQ(WM::GetIntEnumValue(param(61000382, 1, 6)), 6);  // no row: the stored index

    // The number row allows 1.5 to 3.0, so 1000 is clamped to 300 and 100 is raised to 150. A
    // wrong type is set right and the value falls back to the default: 200 for the number, index 3
    // for the enum. An id without a row, a negative id, and a nested entry under a type other than
    // 8 are refused and left unchanged.
    const struct {
        int id, type, value;
        bool ok;
        int wantType, wantValue;
    } repairs[] = {
        {60000381, 3, 1000, true, 3, 300}, {60000381, 3, 100, true, 3, 150}, {60000381, 3, 200, true, 3, 200},
        {60000381, 1, 5, true, 3, 200},    {60000382, 1, 7, true, 1, 3},     {60000382, 3, 1, true, 1, 3},
        {60000382, 1, 2, true, 1, 2},      {61000381, 3, 5, false, 3, 5},    {-381, 3, 5, false, 3, 5},
        {kNestedPlay, 8, 0, true, 8, 0},   {kNestedPlay, 1, 0, false, 1, 0},
    };
    for (const auto& r : repairs) {
        // The repair edits its argument in place, so each case works on a fresh parameter.
        auto p = param(r.id, r.type, r.value);
        EXPECT_EQ(WM::CorrectedToValidValue(p), r.ok) << r.id << " " << r.value;
        EXPECT_EQ(static_cast<int>(p.type()), r.wantType) << r.id << " " << r.value;
        EXPECT_EQ(p.value(), r.wantValue) << r.id << " " << r.value;
    }
}

TEST_F(CustomPlayTest, DefaultsFollowVisibilityAndSavedValues) {
    // One message is reused for all the loads below, so a refused load also has to show what it
    // does to earlier content.
    pto::mapeditor::ParamData p;
    EXPECT_TRUE(WM::LoadDefaultParamData(&p, kTeamName, WM::PARAM_VISIBLE_PLAY_EDITOR, -1));
    EXPECT_EQ(p.strvalue(), "Team-1");
    EXPECT_TRUE(WM::LoadDefaultParamData(&p, kTeamName, WM::PARAM_VISIBLE_PLAY_EDITOR, 3));
    EXPECT_EQ(p.strvalue(), "Team3");
    EXPECT_EQ(p.type(), 7u);
    // A bool shown only in the map editor is neither defaulted nor loaded for the play editor.
    EXPECT_FALSE(WM::LoadDefaultParamData(&p, kHiddenBool, WM::PARAM_VISIBLE_PLAY_EDITOR, -1));
    // The message was filled by the calls before. An id of 0 shows that a refused load leaves no
    // stale parameter behind.
    EXPECT_EQ(p.id(), 0u);
    EXPECT_TRUE(WM::LoadDefaultParamData(&p, kHiddenBool, WM::PARAM_VISIBLE_MAP_EDITOR, -1));
    EXPECT_FALSE(WM::LoadDefaultParamData(nullptr, kHiddenBool, WM::PARAM_VISIBLE_MAP_EDITOR, -1));

    // A saved value that is out of range is repaired, a missing one defaulted.
    pto::mapeditor::DataInfo saved;
    *saved.add_paramlist() = param(LP::PARAM_COMPARE, 1, 99);
    cfgme::ParamConfig pc;
    pc.ParamId = LP::PARAM_COMPARE;
    EXPECT_TRUE(WM::LoadParamDataFromProtoData(&p, WM::PARAM_VISIBLE_PLAY_EDITOR, &pc, saved));
    // The saved index 99 lies beyond the 28 choices, so the row's default index, 5, takes its
    // place.
    EXPECT_EQ(p.value(), ch(0));
    pc.ParamId = kHiddenBool;
    EXPECT_FALSE(WM::LoadParamDataFromProtoData(&p, WM::PARAM_VISIBLE_PLAY_EDITOR, &pc, saved));
}

TEST_F(CustomPlayTest, RandomRoomReachesEveryWeightTheLastIncluded) {
    EXPECT_EQ(WM::RandomRoom(""), 0);
    // A single room is returned whatever its weight. Two rooms without weights, as in the 3|4
    // case, add up to a total of 0 and give 0.
    EXPECT_EQ(WM::RandomRoom("5"), 5);
    EXPECT_EQ(WM::RandomRoom("12:5"), 12);
    EXPECT_EQ(WM::RandomRoom("3|4"), 0);
    // The number of draws is checked as well as the result. In lockstep play one extra draw would
    // shift each random result after it.
    const int before = RandNum::Instance().drawCount();
    EXPECT_EQ(WM::RandomRoom("3:1|4:0"), 3);  // one unit of weight: no draw
    EXPECT_EQ(RandNum::Instance().drawCount(), before);
    EXPECT_EQ(WM::RandomRoom("3:0|4:0"), 0);

    // The fixed seed makes the counts repeatable and restarts the draw count, which the exact 400
    // below depends on. The weights add up to 6, so about 200, 133 and 67 hits are to be expected.
    RandNum::Instance().Initialize(777, false);
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) seen[WM::RandomRoom("7:3|9:2|11:1")] += 1;
    EXPECT_EQ(RandNum::Instance().drawCount(), 400);  // exactly one draw per call
    // Exactly three keys also proves that no call fell through to 0, which would have added a
    // fourth.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_GT(seen[11], 0);  // the last unit of weight wins too
    EXPECT_GT(seen[7], seen[11]);

    // The same seed gives the same rooms.
    std::vector<int> a, b;
    // Both runs start from the same seed, so equal lists mean the result depends on the generator
    // alone.
    RandNum::Instance().Initialize(5, false);
    for (int i = 0; i < 20; ++i) a.push_back(WM::RandomRoom("1:1|2:1|3:1"));
    RandNum::Instance().Initialize(5, false);
    for (int i = 0; i < 20; ++i) b.push_back(WM::RandomRoom("1:1|2:1|3:1"));
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------- data-editor values

TEST(DataEditorValues, ArraysInsertSetAndMirror) {
    using namespace DataEditorDataType;
    IntArrayData ia;
    EXPECT_EQ(ia.kind, DataObject::kArray);
    // Inserting past the end grows the array and fills the gap with zeros: index 3 in an empty
    // array gives 0, 0, 0, 7.
    EXPECT_TRUE(ia.InsertValue(3, 7));
    EXPECT_EQ(ia.values, (std::vector<int32_t>{0, 0, 0, 7}));
    ia.SetValue(std::vector<int>{4, 5});
    // An insert at an existing index overwrites and shifts nothing, so 4, 5 becomes 4, 9.
    EXPECT_TRUE(ia.InsertValue(1, 9));
    EXPECT_EQ(ia.values, (std::vector<int32_t>{4, 9}));
    // Setting by index never grows the array. With two elements, index 2 is already refused.
    EXPECT_FALSE(ia.SetValue(2, 1));
    EXPECT_FALSE(ia.InsertValue(-1, 1));

    FloatArrayData fa;
    // Floats are also kept as whole hundredths, cut towards zero: 0.125 becomes 12 and -1.999
    // becomes -199.
    fa.SetValue(std::vector<float>{0.125f, -1.999f});
    EXPECT_EQ(fa.values, (std::vector<int32_t>{12, -199}));
    // Integers given to a float array are taken as hundredths already, so 12 is mirrored as 0.12.
    fa.SetValue(std::vector<int>{12, -199});
    EXPECT_FLOAT_EQ(fa.floats[0], 0.12f);
    EXPECT_FLOAT_EQ(fa.floats[1], -1.99f);
    fa.SetValue(std::vector<float>{1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(fa.SetValue(5, 1.0f));
    EXPECT_EQ(fa.floats.size(), 3u);
    // Both lists have to grow together. Index 4 in a three-element array leaves a 0 at index 3 and
    // stores 0.5 as 50.
    EXPECT_TRUE(fa.InsertValue(4, 0.5f));
    EXPECT_EQ(fa.values, (std::vector<int32_t>{100, 200, 300, 0, 50}));
    EXPECT_FALSE(fa.InsertValue(-1, 1.0f));

    BoolArrayData ba;
    // The raw integer 2 stays in values while its mirror reads true, so values is not limited to 0
    // and 1. Setting the element as a bool, below, writes both lists.
    ba.SetValue(std::vector<int>{0, 2});
    EXPECT_EQ(ba.bools, (std::vector<bool>{false, true}));
    EXPECT_EQ(ba.values, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(ba.SetValue(1, false));
    EXPECT_EQ(ba.values, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(ba.InsertValue(-1, true));

    // The objects are created here only for their type code. The loop owns them and deletes each
    // one after its check.
    const std::pair<const DataObject*, int> codes[] = {{new IntData, 1},   {new IntArrayData, 2}, {new FloatData, 3},
                                                       {new FloatArrayData, 4}, {new BoolData, 5}, {new BoolArrayData, 6}};
    for (auto [o, code] : codes) {
        EXPECT_EQ(o->GetType(), code);
        delete o;
    }
    FloatData f;
    f.SetFloat(-0.5f);
    EXPECT_EQ(f.value, -50);
}

// ---------------------------------------------------------------- levels and queries

TEST_F(CustomPlayTest, FreshManagerMakesTheDefaultLevel) {
    mgr->ChangeLevel(1);  // beyond the end of an empty order
    EXPECT_TRUE(mgr->getLevels().empty());
    // An index equal to the size of the order appends a step. With no level to reuse, a default
    // one is made for it.
    mgr->ChangeLevel(0);
    ASSERT_EQ(mgr->getLevels().size(), 1u);
    EXPECT_EQ(mgr->getLevelOrder(), std::vector<int32_t>{0});
    EXPECT_EQ(mgr->getCurLevelIndex(), 0);
    const auto* d = mgr->curLevel()->playData.get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name(), "TestCustomPlay");
    ASSERT_EQ(d->classificationlist_size(), 4);  // one per play type, ascending
    EXPECT_EQ(d->classificationlist(0).id(), 10360u);
    // The team type was registered without constant plays, so its list starts empty. The rank type
    // has one, its settings entry, which brings five parameters.
    EXPECT_EQ(d->classificationlist(0).datalist_size(), 0);
    ASSERT_EQ(d->classificationlist(1).datalist_size(), 1);
    EXPECT_EQ(d->classificationlist(1).datalist(0).paramlist_size(), 5);
    EXPECT_EQ(mgr->GetConstPlayConfigCount(LP::PLAY_TYPE_RANK_RULE), 1);
    EXPECT_EQ(mgr->GetConstPlayConfigCount(99), 0);
    EXPECT_FALSE(mgr->curLevel()->isVictory);  // the default time-out result is not a victory

    // The order grows to two steps, both naming level 0. The tables still hold one level, so
    // leaving a level for itself must not drop its rules.
    mgr->ChangeLevel(1);  // one past the end repeats the last level
    EXPECT_EQ(mgr->getLevelOrder(), (std::vector<int32_t>{0, 0}));
    EXPECT_NE(mgr->curLevel()->playData, nullptr);  // same level: not reset
}

TEST_F(CustomPlayTest, ModeTimeLimitAndRankingOrder) {
    RuleDoc one;
    // One team together with victory settings puts the level in victory mode. The second document
    // has two teams and is not, and a null level counts as victory mode.
    one.team(0).rankSettings(1, -4, 0, 0).victorySettings(1);
    auto* level = play(one);
    EXPECT_TRUE(mgr->IsVictoryMode(level));
    RuleDoc two;
    two.team(0).team(0).rankSettings(1, -4, 0, 0);
    level = play(two);
    EXPECT_FALSE(mgr->IsVictoryMode(level));
    EXPECT_TRUE(mgr->IsVictoryMode(nullptr));

    // Constant time with 123.45 seconds in the settings of the level's mode.
    level->playData->mutable_classificationlist(1)->mutable_datalist(0)->mutable_paramlist(1)->set_value(12345);
    // The limit is read from position 1 of the rank settings and divided by 100. It was written
    // raw because RuleDoc takes whole numbers only.
    EXPECT_FLOAT_EQ(mgr->GetTimeLimit(level), 123.45f);
    // Entry 0 and parameter 0 address the mode. The value handed over is a choice index, so mode 2
    // is written as ch(2), which is 7.
    mgr->SetParamData(level, LP::PLAY_TYPE_RANK_RULE, 0, 0, ch(2));  // countdown
    EXPECT_EQ(mgr->GetTimeLimit(level), LP::CD_MODE_TIME_LIMIT);
    mgr->SetParamData(level, LP::PLAY_TYPE_RANK_RULE, 0, 0, ch(3));
    EXPECT_EQ(mgr->GetTimeLimit(level), LP::MAX_TIME_LIMIT);
    EXPECT_EQ(mgr->GetTimeLimit(nullptr), LP::MAX_TIME_LIMIT);

    // A null level yields the same order as the choice 1 set below, not the 0 of a freshly loaded
    // level.
    EXPECT_EQ(mgr->GetRankingOrder(nullptr), 0x10000000);
    EXPECT_EQ(mgr->GetRankingOrder(level), 0);  // the loaded default choice stands for 0
    mgr->SetParamData(level, LP::PLAY_TYPE_RANK_RULE, 0, 4, ch(1));
    EXPECT_EQ(mgr->GetRankingOrder(level), 0x10000000);

    // Without the rank mode the victory settings' limit is not used.
    RuleDoc victoryOnly;
    victoryOnly.team(0).entry(LP::PLAY_TYPE_VICTORY_RULE, LP::VICTORY_RULE_SETTING_ENTRY, {{LP::PARAM_TIME_LIMIT, 50}});
    level = play(victoryOnly);
    // Loading adds the rank settings even though the document names none. Clearing their
    // parameters leaves no mode to read, and the 50 seconds in the victory settings must then be
    // ignored.
    level->playData->mutable_classificationlist(1)->mutable_datalist(0)->clear_paramlist();
    EXPECT_EQ(mgr->GetTimeLimit(level), LP::MAX_TIME_LIMIT);
}

TEST_F(CustomPlayTest, CampInitialScoreAndReviveHooks) {
    RuleDoc doc;
    doc.team(0, 0, 7).team(0, 0, -3);
    play(doc);
    ASSERT_TRUE(MatchHooks::get().campInitialScore);
    // Camps count from 1 in the order of the team entries. Camp 0 and camp 3 have no entry here
    // and start at 0.
    EXPECT_EQ(MatchHooks::get().campInitialScore(1), 7);
    EXPECT_EQ(MatchHooks::get().campInitialScore(2), -3);
    EXPECT_EQ(MatchHooks::get().campInitialScore(3), 0);
    EXPECT_EQ(MatchHooks::get().campInitialScore(0), 0);
    EXPECT_FALSE(mgr->reviveFlag);
    // The hook sets the flag on the manager itself. CheckGameEndByKDAChange reads that flag later.
    MatchHooks::get().reviveUsed();
    EXPECT_TRUE(mgr->reviveFlag);
    mgr.reset();  // the hooks go with the manager
    EXPECT_FALSE(MatchHooks::get().campInitialScore);
    EXPECT_FALSE(BattleManager::hooks().logicPlayUpdate);
}

// ---------------------------------------------------------------- game-end rules

TEST_F(CustomPlayTest, VictoryConditionsAtTheirBoundaries) {
    // The arguments are player index, entity key and camp. The rule checks work on camps that have
    // records, so one is added first.
    addRecord(1, 501, 1);
    auto* roomEnd = count(ev().RoomEnd);
    RuleDoc doc;
    // The two conditions overlap on purpose: above 10 the battle is lost, above 20 it is won.
    doc.team(0).victorySettings(0).victoryCondition(1, LP::COMP_GREATER, 10, false).victoryCondition(1, LP::COMP_GREATER, 20, true);
    auto* level = play(doc);
    // Result 0 means no end, 1 a victory and 2 a defeat. A score of 10 is not greater than 10, so
    // nothing ends. At 21 both conditions hold and the victory wins, although it is listed second.
    const struct {
        int score, result;
    } cases[] = {{10, 0}, {11, 2}, {15, 2}, {20, 2}, {21, 1}, {25, 1}};
    for (const auto& c : cases) {
        pm().SetBasicCampScore(1, c.score);
        EXPECT_EQ(mgr->IsSatisfyGameEndVictoryRule(level), c.result) << c.score;
    }
    // A total of 15 + 0 meets the losing condition only. Adding an area score of 10 below lifts it
    // to 25, which wins.
    pm().SetBasicCampScore(1, 15);
    pm().SetAreaCampScore(1, 0);
    mgr->CheckGameEndByVictoryRule(level);
    EXPECT_EQ(roomEnd->count, 1);
    EXPECT_FALSE(level->isVictory);
    pm().SetAreaCampScore(1, 10);  // the total counts the area score
    mgr->CheckGameEndByVictoryRule(level);
    // A second check ends the room again, so the check itself keeps no memory of an earlier end.
    EXPECT_EQ(roomEnd->count, 2);
    EXPECT_TRUE(level->isVictory);

    // Every team (-4) and any team (-5); a threshold of 19.99 means 19.
    RuleDoc all;
    all.team(0).victoryCondition(-4, LP::COMP_GREATER_EQUAL, 0, true);
    // The document lists classifications in call order, so the victory rule is at index 1 here,
    // and its threshold is parameter 2. After loading, the same rule sits at index 3.
    all.level.mutable_classificationlist(1)->mutable_datalist(0)->mutable_paramlist(2)->set_value(1999);
    level = play(all);
    pm().SetAreaCampScore(1, 0);
    pm().SetBasicCampScore(1, 18);
    EXPECT_EQ(mgr->IsSatisfyGameEndVictoryRule(level), 0);
    pm().SetBasicCampScore(1, 19);
    EXPECT_EQ(mgr->IsSatisfyGameEndVictoryRule(level), 1);
}

TEST_F(CustomPlayTest, TeamComparisonsAnyAllAndSpecific) {
    CampInfo a, b;
    a.camp = 1;
    a.score.basicScore = 5;
    b.camp = 2;
    b.score.basicScore = 9;
    const std::vector<const CampInfo*> camps{&a, &b};
    // The camps score 5 and 9. Code 0 against 5 holds for the 9 alone, so any is true and all is
    // false. Code 3 against 5 holds for both. The unknown codes 6 and -1 satisfy no camp, so both
    // answers are false.
    const struct {
        int comp, t;
        bool any, all;
    } cases[] = {{0, 5, true, false}, {1, 9, true, false}, {2, 9, true, false}, {3, 5, true, true},
                 {4, 9, true, true},  {5, 5, true, false}, {6, 0, false, false}, {-1, 0, false, false}};
    for (const auto& c : cases) {
        std::vector<const CampInfo*> sat;
        EXPECT_EQ(LP::IsSatisfyGameEndRuleForAnyTeam(camps, c.comp, c.t, &sat), c.any) << c.comp;
        EXPECT_EQ(LP::IsSatisfyGameEndRuleForAllTeam(camps, c.comp, c.t, nullptr), c.all) << c.comp;
    }
    std::vector<const CampInfo*> sat;
    EXPECT_TRUE(LP::IsSatisfyGameEndRuleForAllTeam({}, 0, 0, &sat));  // all of nothing
    EXPECT_TRUE(sat.empty());
    // The scan must not stop at its first hit: 5 and 9 both exceed 4, and both camps are listed in
    // their given order.
    LP::IsSatisfyGameEndRuleForAnyTeam(camps, LP::COMP_GREATER, 4, &sat);
    EXPECT_EQ(sat, camps);
}

TEST_F(CustomPlayTest, RankRulesCombineAndEliminate) {
    // One player for each camp, with keys 601 to 605, gives five teams to rank.
    for (int camp = 1; camp <= 5; ++camp) addRecord(camp, 600 + camp, camp);
    auto* teamOut = count(ev().TeamOut);
    auto* roomEnd = count(ev().RoomEnd);
    RuleDoc doc;
    doc.team(0).team(0).team(0).team(0).team(0).rankSettings(1, -2, 1).rankCondition(1, LP::COMP_GREATER, 3).rankCondition(
        2, LP::COMP_GREATER, 3);
    auto* level = play(doc);
    // Camp 1 now has 4, above its threshold of 3, while camp 2 still has 0.
    pm().SetBasicCampScore(1, 4);
    std::vector<const CampInfo*> sat;
    EXPECT_FALSE(mgr->IsSatisfyGameEndRankRule(level, &sat));  // all needed, the second fails
    ASSERT_EQ(sat.size(), 1u);  // yet the first condition's camp is listed
    EXPECT_EQ(sat[0]->camp, 1);

    // Any suffices; a satisfied list (a, b, c) over five teams: c rank 3, b 4, a 5.
    mgr->SetParamData(level, LP::PLAY_TYPE_RANK_RULE, 0, 3, ch(0));
    // Entry 0 is the settings entry, so entry 2 is the second condition. Its target becomes -5,
    // any team, in place of camp 2.
    level->playData->mutable_classificationlist(1)->mutable_datalist(2)->mutable_paramlist(0)->set_value(ch(-5));
    pm().SetBasicCampScore(3, 5);
    pm().SetBasicCampScore(4, 6);
    std::vector<const CampInfo*> abc{pm().getCampInfo(1), pm().getCampInfo(3), pm().getCampInfo(4)};
    mgr->DoGameEnd(level, &abc);
    // Each event holds the camp first and its rank last. The camps go out from the back of the
    // list and take the bottom ranks of the five: camp 4 gets 3, camp 3 gets 4 and camp 1 gets 5.
    EXPECT_EQ(teamOut->ints, (std::vector<std::vector<int>>{{4, 0, 3}, {3, 0, 4}, {1, 0, 5}}));
    // The rank is also written to the camp's player record. Key 604 belongs to camp 4.
    EXPECT_EQ(pm().getPlayInfoByKey(604)->teamRank, 3);
    // Camps already out are not put out again, nor is a camp listed twice.
    std::vector<const CampInfo*> again{pm().getCampInfo(2), pm().getCampInfo(1), pm().getCampInfo(2)};
    // Cleared so that the comparison below sees the events of this call alone.
    teamOut->ints.clear();
    mgr->DoGameEnd(level, &again);
    EXPECT_EQ(teamOut->ints, (std::vector<std::vector<int>>{{2, 0, 5}}));

    // End action -4 ends the battle.
    mgr->SetParamData(level, LP::PLAY_TYPE_RANK_RULE, 0, 2, ch(-4));
    // Camps 3 and 4 still hold 5 and 6, above the threshold, but they are out. If the any-team
    // condition counted them, the room would end here.
    pm().SetBasicCampScore(1, 0);
    mgr->CheckGameEndByRankRule(level);
    EXPECT_EQ(roomEnd->count, 0);  // camp 5, the one left in, has 0
    // Camp 5 is still in, and its 9 exceeds 3. With any condition sufficient, that ends the room.
    pm().SetBasicCampScore(5, 9);
    mgr->CheckGameEndByRankRule(level);
    EXPECT_EQ(roomEnd->count, 1);
}

TEST_F(CustomPlayTest, KdaEliminationPutsEachCampOutOnce) {
    BattleManager* bm = makeMatchWorld(true, LP::kEditorMapType, R"({"V_I_ReLive": 11})");
    // The battle gets a plain pointer to the manager. It is set back to null at the end, before
    // TearDown destroys the manager.
    bm->setLogicPlayMgr(mgr.get());
    // The camp numbers have a gap at 4, and the rules name only two teams. The ranks must come
    // from the four camps that have players.
    for (int camp : {1, 2, 3, 5}) addRecord(camp, 700 + camp, camp);
    auto* teamOut = count(ev().TeamOut);
    RuleDoc doc;
    doc.team(0).team(0);
    play(doc);
    // Each camp has a single player, so these two deaths wipe out camps 2 and 5.
    pm().setPlayerLive(702, false);
    pm().setPlayerLive(705, false);
    mgr->CheckGameEndByKDAChange(false);  // map type 7: only when forced or revives are used
    EXPECT_TRUE(teamOut->ints.empty());
    mgr->CheckGameEndByKDAChange(true);
    // Both camps go out in one check. With four camps in play, the first gets rank 4 and the
    // second rank 3.
    EXPECT_EQ(teamOut->ints, (std::vector<std::vector<int>>{{2, 0, 4}, {5, 0, 3}}));
    mgr->CheckGameEndByKDAChange(true);  // the same camps are not put out twice
    EXPECT_EQ(teamOut->ints.size(), 2u);
    pm().setPlayerLive(701, false);
    // The flag lets an unforced check act. Camp 1 now goes out at rank 2, since camp 3 alone is
    // left.
    mgr->reviveFlag = true;
    mgr->CheckGameEndByKDAChange(false);
    EXPECT_EQ(teamOut->ints.back(), (std::vector<int>{1, 0, 2}));
    bm->setLogicPlayMgr(nullptr);
}

TEST_F(CustomPlayTest, AWipedOutCampsReviveOfferEndsOnItsOwnFrameUnlessARevivesComesFirst) {
    // Networked, so no AI seats fill the camps while the frames run.
    BattleManager* bm = makeMatchWorld(false, LP::kEditorMapType, R"({"V_I_ReLive": 11})");
    bm->setLogicPlayMgr(mgr.get());
    for (int camp : {1, 2}) addRecord(camp, 700 + camp, camp);
    auto* teamOut = count(ev().TeamOut);
    RuleDoc doc;
    doc.team(0).team(0);
    play(doc);
    // Steps the battle frame by frame, because an offer runs out inside updateSingleFrame and not
    // in the checks called by hand.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) bm->updateSingleFrame();
    };

    // Declined (no revive comes): the camp goes out on the offer's last frame, not before, and
    // a later check of the same wipe-out keeps that frame.
    pm().setPlayerLive(702, false);
    mgr->CheckGameEndByKDAChange(false);
    ASSERT_TRUE(mgr->hasReviveOffer(2));
    // Taken in the frame that made the offer, so it is the exact frame on which the offer must
    // end.
    const int end = bm->getFrameCount() + LP::kReviveOfferFrames;
    // The second check comes 100 frames into the offer. If it started the offer anew, the camp
    // would go out 100 frames late and the checks below would fail. This needs an offer longer
    // than 101 frames.
    frames(100);
    mgr->CheckGameEndByKDAChange(false);
    // Stops one frame short of the end, where the camp must still be in. The single frame after it
    // then decides.
    frames(end - bm->getFrameCount() - 1);
    EXPECT_TRUE(teamOut->ints.empty());
    frames(1);
    EXPECT_EQ(bm->getFrameCount(), end);
    ASSERT_EQ(teamOut->ints.size(), 1u);
    EXPECT_EQ(teamOut->ints[0][0], 2);
    EXPECT_FALSE(mgr->hasReviveOffer(2));

    // A revive the battle applies after the camp went out is refused: the player stays dead.
    BattleFieldController controller;
    // Builds one frame that carries a revive command for player index 2, the form in which
    // commands reach the battle.
    pto::battle::SFrameUpdate_Impl unit;
    unit.add_frames()->add_cmdrevive()->set_playerindex(2);
    controller.handleFrameUpdate(unit);
    EXPECT_FALSE(pm().getPlayInfoByIndex(2)->live);
    // The refused command must not raise the flag either, since a raised flag would let later
    // unforced checks put camps out at once.
    EXPECT_FALSE(mgr->reviveFlag);

    // Revived in time: the offer is dropped and the camp stays in.
    pm().setPlayerLive(701, false);
    mgr->CheckGameEndByKDAChange(false);
    ASSERT_TRUE(mgr->hasReviveOffer(1));
    // Goes to the last frame before the offer ends, the latest point at which a revive can still
    // save the camp.
    frames(LP::kReviveOfferFrames - 1);
    pto::battle::SFrameUpdate_Impl revive;
    revive.add_frames()->add_cmdrevive()->set_playerindex(1);
    controller.handleFrameUpdate(revive);
    EXPECT_TRUE(pm().getPlayInfoByIndex(1)->live);
    EXPECT_TRUE(mgr->reviveFlag);
    // Runs well past the old end frame to show that no leftover offer fires later. The one event
    // counted is still that of camp 2.
    frames(LP::kReviveOfferFrames);
    EXPECT_FALSE(mgr->hasReviveOffer(1));
    EXPECT_EQ(teamOut->ints.size(), 1u);

    // A camp of AI seats has nobody to take an offer: it stays as the rules always left it.
    mgr->reviveFlag = false;
    // The negative player index makes this an AI seat. It is the only member of camp 3, so its
    // death wipes the camp out.
    ASSERT_NE(addRecord(-3, 703, 3), nullptr);
    pm().setPlayerLive(703, false);
    mgr->CheckGameEndByKDAChange(false);
    EXPECT_FALSE(mgr->hasReviveOffer(3));
    frames(LP::kReviveOfferFrames);
    // No offer is made and no event follows either, even after a full offer's length of frames.
    EXPECT_EQ(teamOut->ints.size(), 1u);
    bm->setLogicPlayMgr(nullptr);
}

// ---------------------------------------------------------------- camp scores and area events

TEST_F(CustomPlayTest, DeathKillAndLostSourcesSetTheBasicScores) {
    // Three teams: sources 13 (others' deaths), 9 (camp 2 deaths), 5 (own kills).
    RuleDoc doc;
    doc.team(LP::SCORE_SOURCE_OTHER_DEATHS).team(9).team(LP::SCORE_SOURCE_TEAM_KILLS);
    auto* level = play(doc);
    addRecord(1, 801, 1)->deaths = 3;
    addRecord(2, 802, 2)->deaths = 5;
    addRecord(3, 803, 0)->deaths = 2;  // camp 0 is not counted
    addRecord(4, 804, 3)->kills = 6;
    // The basic scores are rebuilt from the player records. Camp 1 counts the 5 deaths of camp 2
    // and leaves out the 2 of camp 0. Camp 2 reads its own 5 deaths, and camp 3 its 6 kills.
    mgr->CalculateScoreByDeath(level);
    EXPECT_EQ(pm().getCampInfo(1)->score.basicScore, 5);
    EXPECT_EQ(pm().getCampInfo(2)->score.basicScore, 5);
    EXPECT_EQ(pm().getCampInfo(3)->score.basicScore, 6);

    // A source naming a camp the map does not have reads 0.
    RuleDoc single;
    single.team(9);
    level = play(single);
    // Starts at 77 so that the expected 0 proves the score was written, not merely left alone.
    pm().SetBasicCampScore(1, 77);
    mgr->CalculateScoreByDeath(level);
    EXPECT_EQ(pm().getCampInfo(1)->score.basicScore, 0);

    // Lost members: limits (1, 3, 5) with one living member each: lost (0, 2, 4);
    // team 1 counts the others' lost (6), team 2 its own living, team 3 its own lost.
    RuleDoc lost;
    lost.team(LP::SCORE_SOURCE_OTHER_LOST, 1).team(LP::SCORE_SOURCE_TEAM_ALIVE, 3).team(LP::SCORE_SOURCE_TEAM_LOST, 5);
    level = play(lost);
    // Loading copies each team's member limit into this list, in the order of the team entries.
    EXPECT_EQ(level->teamMemberMaxNum, (std::vector<int32_t>{1, 3, 5}));
    // The living members are the players 801, 802 and 804. The lost count is the limit minus the
    // living, so camp 1 gets the others' 2 + 4 and camp 3 gets 5 - 1.
    mgr->CalculateScoreByRevive(level);
    EXPECT_EQ(pm().getCampInfo(1)->score.basicScore, 6);
    EXPECT_EQ(pm().getCampInfo(2)->score.basicScore, 1);
    EXPECT_EQ(pm().getCampInfo(3)->score.basicScore, 4);
}

TEST_F(CustomPlayTest, EventDrivenSources) {
    RuleDoc doc;
    doc.team(LP::SCORE_SOURCE_BEST_MEMBER_SCORE).team(LP::SCORE_SOURCE_TEAMS_OUT).team(LP::SCORE_SOURCE_TOTAL_MEMBER_SCORE);
    play(doc);
    addRecord(1, 901, 1)->score = -5;
    addRecord(2, 902, 1)->score = -3;
    addRecord(3, 903, 3)->score = 4;
    addRecord(4, 904, 3)->score = 6;
    addRecord(5, 905, 2);
    // A score left over from before. The handler must replace it and not keep the larger of the
    // two.
    pm().SetBasicCampScore(1, 9);
    // The event names only the player's key. The manager finds the camp from the record and works
    // the score out again from all its members.
    HeroScoreChangeEventArgs s;
    s.entityKey = 901;
    ev().HeroScoreChange.FireEvent(s, true);
    EXPECT_EQ(pm().getCampInfo(1)->score.basicScore, 0);  // best of -5 and -3, from 0
    s.entityKey = 904;
    ev().HeroScoreChange.FireEvent(s, true);
    // The total of both members, 4 + 6, although the event names only player 904.
    EXPECT_EQ(pm().getCampInfo(3)->score.basicScore, 10);

    Int3Args out;
    // value1 is the camp that went out. Camp 2 gains a point for camp 1, and its own event leaves
    // it at 1.
    out.value1 = 1;
    ev().TeamOut.FireEvent(out, true);
    out.value1 = 2;  // its own going out does not count
    ev().TeamOut.FireEvent(out, true);
    EXPECT_EQ(pm().getCampInfo(2)->score.basicScore, 1);
    // Its source is the sum of member scores, so camps going out must not change it.
    EXPECT_EQ(pm().getCampInfo(3)->score.basicScore, 10);
}

TEST_F(CustomPlayTest, AreaEventsFireOnEntryAndExit) {
    BattleManager* bm = makeMatchWorld(true);
    auto* conf = const_cast<config::hero::EntityConfig*>(
        zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kHeroEntity));
    ASSERT_NE(conf, nullptr);
    // The mask is matched bit by bit with an entry's kinds. The value 2 fits the kinds 2 and 3 of
    // the first two entries but not the 1 of the third.
    conf->AreaEventMask = 2;
    Entity* h1 = addHero(bm, 1, b2Vec2(300.0f, 300.0f));
    Entity* h2 = addHero(bm, 2, b2Vec2(600.0f, 300.0f));
    ASSERT_TRUE(h1 && h2);
    // The records tie each hero's key to a camp. The area rules need them to know whose score to
    // change.
    addRecord(1, h1->getKey(), 1);
    addRecord(2, h2->getKey(), 2);
    RuleDoc doc;
    doc.team(0).team(0)
        .area(2, 4, LP::TRIGGERED_ENTER, 2, 3, 1, 1)     // camp 2 entering area 4: camp 1 gets 3
        .area(-5, 4, LP::TRIGGERED_LEAVE, 3, -2, -1, 0)  // anyone leaving: own camp -2
        .area(1, 4, LP::TRIGGERED_ENTER, 1, 50, -4, 1);  // kind mask does not match
    // In the document the area events are classification 1. This is the score of its second entry,
    // set raw to -2.5 because RuleDoc writes whole numbers only.
    doc.level.mutable_classificationlist(1)->mutable_datalist(1)->mutable_paramlist(4)->set_value(-250);
    auto* level = play(doc);

    EXPECT_FALSE(mgr->FindAreaEvent(level, *h1, 4, LP::TRIGGERED_ENTER, nullptr));  // filter camp 2
    EXPECT_TRUE(mgr->FindAreaEvent(level, *h2, 4, LP::TRIGGERED_ENTER, nullptr));
    // The battle asks through this hook and must get the same answer as the direct call. A
    // different area or trigger, checked below, finds no entry.
    EXPECT_TRUE(BattleManager::hooks().findAreaEvent(h2, 4, BattleWorldHooks::kAreaEnter));
    EXPECT_FALSE(mgr->FindAreaEvent(level, *h2, 5, LP::TRIGGERED_ENTER, nullptr));
    EXPECT_FALSE(mgr->FindAreaEvent(level, *h2, 4, LP::TRIGGERED_STAY, nullptr));

    // value1 is the area and value2 the key of the entity that crosses its border.
    Int2Args a;
    a.value1 = 4;
    a.value2 = h2->getKey();
    ev().AreaEnter.FireEvent(a, true);
    EXPECT_EQ(pm().getCampInfo(1)->score.areaScore, 3);
    ev().AreaLeave.FireEvent(a, true);
    EXPECT_EQ(pm().getCampInfo(2)->score.areaScore, -2);  // -2.5 truncated
    a.value2 = h1->getKey();
    ev().AreaLeave.FireEvent(a, true);
    // Camp 1 had 3 from the entry event and now pays 2 for its own hero leaving.
    EXPECT_EQ(pm().getCampInfo(1)->score.areaScore, 1);
}

// ---------------------------------------------------------------- editing, saving, loading

TEST_F(CustomPlayTest, LoadDropsStaleEntriesAndRepairsValues) {
    RuleDoc doc;
    doc.team(0).rankSettings(1, -2, 0).rankSettings(2, -4, 1).entry(LP::PLAY_TYPE_TEAM, 999361, {});
    // The table has choices 0 to 27, so index 400 names none of them.
    doc.level.mutable_classificationlist(0)->mutable_datalist(0)->mutable_paramlist(1)->set_value(400);  // beyond
    auto* cls = doc.level.add_classificationlist();
    cls->set_id(77360);  // no row: dropped
    cls->add_datalist()->set_id(kTeamEntry);
    auto* level = play(doc);
    const auto& d = *level->playData;
    // Loading always yields the four known types. The area and victory parts, which the document
    // lacks, are filled in, and the unknown 77360 adds none.
    ASSERT_EQ(d.classificationlist_size(), 4);
    ASSERT_EQ(d.classificationlist(0).datalist_size(), 1);
    const auto& team = d.classificationlist(0).datalist(0);
    ASSERT_EQ(team.paramlist_size(), 5);  // the map-editor-only bool is left out
    EXPECT_EQ(team.paramlist(1).value(), ch(0));  // repaired to the default choice
    EXPECT_EQ(team.paramlist(3).strvalue(), "Team-1");
    ASSERT_EQ(d.classificationlist(1).datalist_size(), 1);  // the second settings entry is dropped
    // The value 1 comes from the first settings entry. Had the second one won, this would read 2.
    EXPECT_EQ(LogicWorkshopMgr::GetIntEnumValue(d.classificationlist(1).datalist(0).paramlist(0)), 1);

    // A nested entry is rebuilt against its row; one nested too deep, or under a parameter
    // that holds no nested entry, is dropped.
    RuleDoc nested;
    nested.team(0);
    auto* team0 = nested.level.mutable_classificationlist(0)->mutable_datalist(0);
    // Appended as the document's fourth parameter, at index 3. Loading follows the order of the
    // table row, so it is found at index 4 below.
    auto* np = team0->add_paramlist();
    np->set_id(kNestedParam);
    np->set_type(8);
    np->mutable_subdata()->set_id(kNestedPlay);
    auto* stray = np->mutable_subdata()->add_paramlist();
    *stray = param(LP::PARAM_TIME_LIMIT, 3, 4200);
    stray->mutable_subdata()->set_id(kNestedPlay);  // a number holds no nested entry
    team0->mutable_paramlist(0)->mutable_subdata()->set_id(kNestedPlay);
    const auto& rebuilt = play(nested)->playData->classificationlist(0).datalist(0);
    EXPECT_FALSE(rebuilt.paramlist(0).has_subdata());
    ASSERT_TRUE(rebuilt.paramlist(4).has_subdata());
    ASSERT_EQ(rebuilt.paramlist(4).subdata().paramlist_size(), 1);
    // The saved 4200 has to survive the rebuild. A nested entry that was merely reset would show
    // the default 0.
    EXPECT_EQ(rebuilt.paramlist(4).subdata().paramlist(0).value(), 4200);
    EXPECT_FALSE(rebuilt.paramlist(4).subdata().paramlist(0).has_subdata());
}

TEST_F(CustomPlayTest, EditingEntriesAndParameters) {
    RuleDoc doc;
    doc.team(0).team(0).team(0);
    auto* level = play(doc);
    auto* c = LP::GetPlayTypeInfo(level->playData.get(), LP::PLAY_TYPE_TEAM);
    // Gives the three teams the values 100, 200 and 300, so that the checks can tell which one
    // moved.
    for (int i = 0; i < 3; ++i) c->mutable_datalist(i)->mutable_paramlist(0)->set_value(100 * (i + 1));
    mgr->DelPlayData(level, LP::PLAY_TYPE_TEAM, 0);
    ASSERT_EQ(c->datalist_size(), 2);
    // Deleting fills the gap with the last entry and does not shift the rest, so 100, 200, 300
    // becomes 300, 200. Entry indexes held from before a deletion may therefore name another team.
    EXPECT_EQ(c->datalist(0).paramlist(0).value(), 300);
    EXPECT_EQ(c->datalist(1).paramlist(0).value(), 200);
    mgr->DelPlayData(level, LP::PLAY_TYPE_TEAM, 2);  // out of range: nothing
    mgr->AddPlayData(level, LP::PLAY_TYPE_TEAM);
    ASSERT_EQ(c->datalist_size(), 3);
    // The new entry is the third, and its default name is numbered from 1.
    EXPECT_EQ(c->datalist(2).paramlist(3).strvalue(), "Team3");

    auto* changed = count(ev().PlayValueChange);
    // The C++ type of the argument picks the kind of parameter: float for a number, int for a
    // choice index, string for a text, bool for a nested entry. 1.237 is stored as 123, cut and
    // not rounded.
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 0, 1.237f);
    EXPECT_EQ(c->datalist(0).paramlist(0).value(), 123);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 0, -0.5f);
    EXPECT_EQ(c->datalist(0).paramlist(0).value(), -50);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 0, ch(3));  // wrong type: nothing
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 9, 1.0f);   // no such parameter
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, -1, 0, 1.0f);
    // Only the two accepted writes raised the event. The wrong type, the missing parameter and the
    // negative entry index were refused silently.
    EXPECT_EQ(changed->count, 2);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 1, ch(LP::SCORE_SOURCE_DAMAGE_DEALT));
    // Changing a source also refreshes the level's table of sources in use, without a reload.
    EXPECT_TRUE(level->scoreSourceUsed[LP::SCORE_SOURCE_DAMAGE_DEALT]);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 3, std::string("Reds"));
    EXPECT_EQ(c->datalist(0).paramlist(3).strvalue(), "Reds");

    // A nested entry switched on twice holds its parameters once.
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 4, true);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 4, true);
    ASSERT_TRUE(c->datalist(0).paramlist(4).has_subdata());
    // The nested play row has one parameter, the time limit. Two would mean that the second switch
    // appended its defaults again.
    EXPECT_EQ(c->datalist(0).paramlist(4).subdata().paramlist_size(), 1);
    mgr->SetParamData(level, LP::PLAY_TYPE_TEAM, 0, 4, false);
    EXPECT_FALSE(c->datalist(0).paramlist(4).has_subdata());

    mgr->ResetAllParamDataInOnePlay(level, LP::PLAY_TYPE_TEAM, 0);
    // A reset brings back the table defaults for the whole entry. The name is numbered by
    // position, so entry 0 gets Team1 in place of Reds.
    EXPECT_EQ(c->datalist(0).paramlist(3).strvalue(), "Team1");
    EXPECT_EQ(c->datalist(0).paramlist(0).value(), 0);

    LP::CopyParamDataValue(level->playData.get(), LP::PLAY_TYPE_TEAM, kTeamEntry, kTeamName, LP::PLAY_TYPE_TEAM,
                           kTeamEntry, LP::PARAM_TEAM_MAX_MEMBER_NUM);  // types differ: nothing
    EXPECT_EQ(c->datalist(0).paramlist(0).value(), 0);
}

TEST_F(CustomPlayTest, SaveLoadRoundTripsAfterChangeLevelAndWithPveLevels) {
    RuleDoc a, b;
    a.team(LP::SCORE_SOURCE_TEAM_KILLS, 4, 2).team(0).rankSettings(1, -4, 0, 90);
    a.level.set_name("first");
    b.victorySettings(0).victoryCondition(1, LP::COMP_GREATER, 5, true);
    b.level.set_name("second");
    pto::mapeditor::PlayEditorData data;
    *data.add_datalist() = a.level;
    *data.add_datalist() = b.level;
    auto* pve = data.add_datalist();
    pve->set_name("pve");
    // A level with this id is loaded without rules of its own. The manager keeps the id and marks
    // the level as still to be loaded.
    pve->set_pvelevelid(4242);
    for (uint32_t n : {0u, 1u, 2u, 9u}) data.add_levellist(n);  // 9 names no level: dropped
    mgr->LoadDataFromProto(data, 0);
    ASSERT_EQ(mgr->getLevels().size(), 3u);
    EXPECT_EQ(mgr->getLevelOrder(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(mgr->getLevels()[2]->playData, nullptr);
    EXPECT_TRUE(mgr->getLevels()[2]->pendingPveLoad);
    EXPECT_EQ(mgr->getLevels()[2]->pveLevelId, 4242);
    mgr->ChangeLevel(0);
    mgr->ChangeLevel(1);  // level 0's rules are dropped
    EXPECT_EQ(mgr->getLevels()[0]->playData, nullptr);

    pto::mapeditor::WorkshopData doc;
    // Saving has to work for a level whose live rules are gone. Level 0 has no playData at this
    // point, yet its name and its rules must reach the document.
    mgr->SaveDataToProto(&doc);
    const auto& saved = doc.playeditordata();
    ASSERT_EQ(saved.datalist_size(), 3);
    EXPECT_EQ(saved.datalist(0).name(), "first");
    EXPECT_EQ(saved.datalist(1).name(), "second");
    EXPECT_EQ(saved.datalist(2).pvelevelid(), 4242u);

    // A second manager that installs no hooks, so the global ones keep pointing at the fixture's
    // manager. Its queries are called directly.
    LogicPlayMgr again;
    again.Init();
    again.LoadDataFromProto(saved, 0);
    pto::mapeditor::WorkshopData doc2;
    again.SaveDataToProto(&doc2);
    // The serialized bytes are compared, so a field lost or reordered by loading and saving again
    // is noticed.
    EXPECT_EQ(doc2.SerializeAsString(), doc.SerializeAsString());
    again.LoadDataFromProto(saved, 0);  // a second document replaces the first's level order
    EXPECT_EQ(again.getLevelOrder(), (std::vector<int32_t>{0, 1, 2}));
    again.ChangeLevel(0);
    EXPECT_EQ(again.curLevel()->teamMemberMaxNum, (std::vector<int32_t>{4, 0}));
    // The initial score, the member limits and the 90 seconds all come from level 0, the one whose
    // live rules were dropped before saving.
    EXPECT_EQ(again.GetCampInitialScore(1), 2);
    EXPECT_EQ(again.GetTimeLimit(again.curLevel()), 90.0f);
    EXPECT_TRUE(again.curLevel()->scoreSourceUsed[LP::SCORE_SOURCE_TEAM_KILLS]);
}

// ---------------------------------------------------------------- lockstep

namespace {
// Frames 90, 180, ..., 900 of the custom-rule battle.
const char* const kRulesGolden[] = {
    "world=7c6f36c707457798 entities=cf131669fd23f15f physics=4d3fa7118dfe6acd states=b759982ec362a011 objects=cbf29ce484222325 skills=a58bc73582c8f7e1 heroes=c2186a5885e72035 area=4d25767f9dce13f5 match=4acfb8bcfbefa157 rules=eff08e3d299da3f1",
    "world=52b20b584df6e313 entities=90971b0fb157fc83 physics=b461ce4c4335949e states=b759982ec362a011 objects=cbf29ce484222325 skills=a58bc73582c8f7e1 heroes=c2186a5885e72035 area=4d25767f9dce13f5 match=bb7dc09e03a1009a rules=eff08e3d299da3f1",
    "world=4625183b6469ca8d entities=f824ab010211a851 physics=dd34018debf832f8 states=b68e4fe1e855d29e objects=cbf29ce484222325 skills=0c62b0989bc2d93a heroes=0cf6b701b87a57a2 area=4d25767f9dce13f5 match=6043c1f1703248f4 rules=eff08e3d299da3f1",
    "world=d6a29434917831fd entities=43b60fbfc6137fc0 physics=07b5448f00d35041 states=b68e4fe1e855d29e objects=cbf29ce484222325 skills=0c62b0989bc2d93a heroes=0cf6b701b87a57a2 area=4d25767f9dce13f5 match=54cf2f7b6c0811ed rules=eff08e3d299da3f1",
    "world=1260fa52abf637e3 entities=f1d15d04029d3eb3 physics=ee6ceaa71691e5c5 states=604f79999f98fb3c objects=cbf29ce484222325 skills=5b1f6589f1188cd8 heroes=59bd4b2965ac6e30 area=4d25767f9dce13f5 match=2162ed2e29b56da2 rules=eff08e3d299da3f1",
    "world=8219eaba01881f01 entities=e46771da0684ec1e physics=965240179bff64d4 states=6ad4f9f16d6b68b9 objects=cbf29ce484222325 skills=316a75f8618bf9f9 heroes=fe9a55d52afce8b5 area=4d25767f9dce13f5 match=8b7f92b82ba84152 rules=eff08e3d299da3f1",
    "world=090b8bdacc856b8f entities=e46771da0684ec1e physics=965240179bff64d4 states=6ad4f9f16d6b68b9 objects=cbf29ce484222325 skills=316a75f8618bf9f9 heroes=fe9a55d52afce8b5 area=4d25767f9dce13f5 match=ea41f965ecdfe140 rules=eff08e3d299da3f1",
    "world=b59805f1983f7803 entities=e46771da0684ec1e physics=965240179bff64d4 states=6ad4f9f16d6b68b9 objects=cbf29ce484222325 skills=316a75f8618bf9f9 heroes=fe9a55d52afce8b5 area=4d25767f9dce13f5 match=4abbbaae67841e5e rules=eff08e3d299da3f1",
    "world=e80b63faf9c1e9ba entities=e46771da0684ec1e physics=965240179bff64d4 states=6ad4f9f16d6b68b9 objects=cbf29ce484222325 skills=316a75f8618bf9f9 heroes=fe9a55d52afce8b5 area=4d25767f9dce13f5 match=ff2303da1c529714 rules=eff08e3d299da3f1",
    "world=b58128220e8d2a28 entities=e46771da0684ec1e physics=965240179bff64d4 states=6ad4f9f16d6b68b9 objects=cbf29ce484222325 skills=316a75f8618bf9f9 heroes=fe9a55d52afce8b5 area=4d25767f9dce13f5 match=1ad2d725b55d05f2 rules=eff08e3d299da3f1",
};
}  // namespace

// Runs a whole battle under custom rules and returns a state digest for every 90th frame. The test
// runs it twice in one process, so run has to leave no battle behind.
class CustomPlayBattle : public CustomPlayTest {
protected:
    // Four heroes of two camps wander a level-editor map whose rules score every second a
    // hero stays on the map (own camp +1, the other camp +2 for camp 2's entries) and put out
    // out each camp that reaches 25.
    std::vector<std::string> run(int* outs) {
        // The battle and the hero moves below draw from this one generator. It has to be seeded
        // before the world is made for the draws to repeat.
        RandNum::Instance().Initialize(4711, false);
        for (int id : {kHeroEntity, kFreeHero})
            const_cast<config::hero::EntityConfig*>(zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(id))
                ->AreaEventMask = 1;
        BattleManager* bm = makeMatchWorld(true, LP::kEditorMapType);
        // Every area query (the rules make none yet) walks the tree beside its answer.
        bm->treeOrder().setChecking(true);
        RuleDoc doc;
        // Team 1 starts with 3 points. Any camp that reaches 25 is put out under end action -2.
        // The area entries use kind 1 to match the mask set above.
        doc.team(LP::SCORE_SOURCE_TEAM_KILLS, 2, 3).team(LP::SCORE_SOURCE_TEAM_ALIVE, 2, 0)
            .rankSettings(1, -2, 0, 600).rankCondition(-5, LP::COMP_GREATER_EQUAL, 25)
            .area(1, -1, LP::TRIGGERED_STAY, 1, 1, -1, 0)
            .area(2, -1, LP::TRIGGERED_STAY, 1, 2, -1, 1)
            .area(-5, -1, LP::TRIGGERED_ENTER, 1, 1, 2, 0);
        auto* teamOut = count(ev().TeamOut);
        play(doc);
        // Connects the rules to the frame loop, so that updateSingleFrame drives them.
        bm->setLogicPlayMgr(mgr.get());
        std::vector<int> heroes;
        for (int i = 0; i < 4; ++i) {
            // Player indexes run from 1 to 4 and the camps alternate: 1, 2, 1, 2.
            PlayInfo* p = addPlayerWithHero(bm, i + 1, 1 + i % 2);
            if (p) heroes.push_back(p->common.key);
        }
        std::vector<std::string> digests;
        for (int f = 1; f <= 900; ++f) {
            // New moves are drawn on frames 1, 16, 31 and so on, before the frame is stepped, so
            // that they take effect in it.
            if (f % 15 == 1) {
                for (int key : heroes) {
                    Entity* h = bm->findEntityByKey(key);
                    // A hero that has gone makes no draws. The random sequence therefore depends
                    // on who is still there, and both runs have to agree on that too.
                    if (!h) continue;
                    int angle = 0, speed = 0;
                    // The angle is drawn before the speed. Swapping the two draws would change the
                    // moves and with them each digest that follows.
                    RandNum::Instance().__NextInt(0, 0, 360, &angle);
                    RandNum::Instance().__NextInt(0, 100, 300, &speed);
                    // Shifts the drawn 0 to 360 into -180 to 180.
                    h->setMove(angle - 180, static_cast<float>(speed));
                }
            }
            bm->updateSingleFrame();
            if (f % 90 == 0) digests.push_back(FormatDigest(ComputeStateDigest(*bm)));
        }
        *outs = static_cast<int>(teamOut->ints.size());
        EXPECT_EQ(bm->treeOrder().mismatches(), 0u) << "of " << bm->treeOrder().checks();
        // Detached before the battle is torn down, and the instance is then destroyed so that the
        // next run starts with a new world.
        bm->setLogicPlayMgr(nullptr);
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }
};

TEST_F(CustomPlayBattle, SameDigestsTwiceAndAgainstTheGoldenList) {
    int outs = 0;
    const std::vector<std::string> first = run(&outs);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_NE(first[0].find("rules="), std::string::npos);
    // Proves that the area rules really scored. Equal digests alone would also come from a battle
    // in which no rule ever fired.
    EXPECT_GT(pm().getCampInfo(1)->score.areaScore + pm().getCampInfo(2)->score.areaScore, 20);
    EXPECT_EQ(outs, 2);  // each camp reached 25 in turn and was put out once
    // Restarts the fixture by hand, so that the second run gets a new manager and tables. The
    // framework's own final TearDown pairs with this SetUp.
    TearDown();
    SetUp();
    // Blocks of 1 to 2000 bytes, kept alive during the second run, change where its objects land
    // in memory. A result that depended on addresses or their order would then differ.
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 500; ++i) junk.emplace_back(new char[1 + (i * 37) % 2000]);
    int outs2 = 0;
    const std::vector<std::string> second = run(&outs2);
    EXPECT_EQ(first, second);
    const std::size_t n = sizeof kRulesGolden / sizeof kRulesGolden[0];
    // The sizes are compared first, so the loop cannot read past the end of either list.
    bool same = n == first.size();
    for (std::size_t i = 0; same && i < n; ++i) same = first[i] == kRulesGolden[i];
    // On a mismatch the whole new list is printed in source form, before the ASSERT below can
    // leave the test.
    if (!same)
        for (const auto& d : first) std::printf("    \"%s\",\n", d.c_str());
    ASSERT_EQ(n, first.size());
    // Entry i belongs to frame (i + 1) * 90, so the first line that fails narrows the change to
    // the 90 frames before it.
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(first[i], kRulesGolden[i]) << "frame " << (i + 1) * 90;
}
