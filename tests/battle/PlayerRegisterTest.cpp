// The player and camp register: records and counters, kills, streaks, combos and map-script
// reports, rankings and team standing, and the carry-over of heroes between levels.

#include <algorithm>
#include <functional>

#include "MatchFixture.h"
#include "config/resource/ResourceRecords.h"
#include "room2/room2.pb.h"

using namespace battletest;

TEST_F(MatchTest, RegistryCountersAndReplacement) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    addPlayerWithHero(bm, 2, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pm().getCampCount(), 2);
    EXPECT_EQ(pm().getTeamCount(), 2);
    EXPECT_EQ(pm().getPlayerNumByCamp(1), 1);
    EXPECT_NE(BattleDataManager::Instance().getBattleData(1), nullptr);

    // An alive seat is not replaced, not even its counters move.
    addRecord(1, 999, 3);
    EXPECT_EQ(pm().getPlayInfoByIndex(1), a);
    EXPECT_EQ(pm().getPlayerNumByCamp(3), 0);
    EXPECT_EQ(pm().getCampCount(), 2);

    // A dead seat is replaced by the new record; the counters stay balanced.
    a->kills = 4;
    pm().setPlayerLive(a->common.key, false);
    PlayInfo* b = addRecord(1, 999, 3);
    EXPECT_EQ(b->kills, 0);
    EXPECT_EQ(pm().getPlayInfoByKey(999), b);
    EXPECT_EQ(pm().getPlayerNumByCamp(1), 0);
    EXPECT_EQ(pm().getPlayerNumByCamp(3), 1);
    EXPECT_EQ(pm().getCampCount(), 2);  // camp 1 gone, camp 3 in
    EXPECT_EQ(pm().getAllInfos().size(), 2u);

    // A camp outside 0..101 is refused (the arrays have 102 entries).
    addRecord(7, 1000, 102);
    addRecord(8, 1001, -1);
    EXPECT_EQ(pm().getPlayInfoByIndex(7), nullptr);
    EXPECT_EQ(pm().getPlayInfoByIndex(8), nullptr);

    // AI seats count down from -2, and start again after clear.
    PlayInfo::DataForInit d;
    d.common.key = 2000;
    d.common.camp = 2;
    pm().addAIPlayer(d, 3);
    d.common.key = 2001;
    pm().addAIPlayer(d, 0);
    EXPECT_EQ(pm().findIndexByKey(2000), -2);
    EXPECT_EQ(pm().findIndexByKey(2001), -3);
    EXPECT_EQ(pm().getPlayInfoByIndex(-2)->aiType, 3);
    pm().clear();
    d.common.key = 2002;
    pm().addAIPlayer(d, 0);
    EXPECT_EQ(pm().findIndexByKey(2002), -2);
    // A player a frame seated where the next AI seats are keeps the seat: the AI players go
    // past it.
    PlayInfo* low = addRecord(-3, 3000, 1);
    ASSERT_NE(low, nullptr);
    d.common.key = 2003;
    pm().addAIPlayer(d, 0);
    d.common.key = 2004;
    pm().addAIPlayer(d, 0);
    EXPECT_EQ(pm().getPlayInfoByIndex(-3), low);
    EXPECT_EQ(pm().findIndexByKey(3000), -3);
    EXPECT_EQ(pm().findIndexByKey(2003), -4);
    EXPECT_EQ(pm().findIndexByKey(2004), -5);
    EXPECT_EQ(pm().getAllInfos().size(), 4u);
    pm().removePlayerByKey(3000);
    pm().removePlayerByKey(2003);
    pm().removePlayerByKey(2004);

    // Removal by key fires the player-list change and drops the statistics.
    auto* list = count(ev().NormalRankingChange);
    pm().removePlayerByKey(2002);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(BattleDataManager::Instance().getBattleData(-2), nullptr);
    EXPECT_EQ(pm().getPlayerNumByCamp(2), 0);
}

// The players' pass walks the seat list kept beside byIndex: it must follow every change of
// the register, AI seats (negative) and replaced seats included.
TEST_F(MatchTest, SeatListFollowsEveryChangeOfTheRegister) {
    BattleManager* bm = makeMatchWorld(true);
    auto matches = [] {
        const auto& m = pm().getByIndex();
        const std::vector<std::pair<int32_t, PlayInfo*>> want(m.begin(), m.end());
        return pm().getSeatOrder() == want;
    };
    PlayInfo::DataForInit ai;
    ai.common.camp = 2;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"players", [this, bm] {
             addPlayerWithHero(bm, 3, 1);
             addPlayerWithHero(bm, 1, 2);
         }},
        {"ai seats", [&ai] {
             ai.common.key = 2000;
             pm().addAIPlayer(ai, 1);
             ai.common.key = 2001;
             pm().addAIPlayer(ai, 0);
         }},
        {"dead seat replaced", [] {
             PlayInfo* p = pm().getPlayInfoByIndex(3);
             pm().setPlayerLive(p->common.key, false);
             addRecord(3, 999, 1);
         }},
        {"removed by key", [] { pm().removePlayerByKey(2000); }},
        {"seat between", [] { addRecord(2, 998, 2); }},
        {"cleared", [] { pm().clear(); }},
        {"after clear", [] { addRecord(5, 997, 1); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_TRUE(matches()) << name;
    }
    EXPECT_EQ(pm().getSeatOrder().size(), 1u);
}

// The hit path reads a player's statistics from a table of key to statistics; it must answer
// what the seat lookup answers after every change of the register or of the statistics.
TEST_F(MatchTest, StatisticsByKeyFollowEveryChangeOfPlayersAndSeats) {
    BattleManager* bm = makeMatchWorld(true);
    BattleDataManager& stats = BattleDataManager::Instance();
    std::vector<int> probes = {-1, 0, 997, 998, 999, 2000, 2001};
    auto matches = [&probes] {
        for (const auto& [key, p] : pm().getByKey()) probes.push_back(key);
        for (int key : probes) {
            const PlayInfo* p = pm().getPlayInfoByKey(key);
            BattleData* want = p ? BattleDataManager::Instance().getBattleData(p->common.seatIndex) : nullptr;
            if (pm().getBattleDataByKey(key) != want) return false;
        }
        return true;
    };
    PlayInfo::DataForInit ai;
    ai.common.camp = 2;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"players", [this, bm, &probes] {
             probes.push_back(addPlayerWithHero(bm, 3, 1)->common.key);
             probes.push_back(addPlayerWithHero(bm, 1, 2)->common.key);
         }},
        {"ai seats", [&ai] {
             ai.common.key = 2000;
             pm().addAIPlayer(ai, 1);
             ai.common.key = 2001;
             pm().addAIPlayer(ai, 0);
         }},
        {"dead seat replaced under a new key", [] {
             PlayInfo* p = pm().getPlayInfoByIndex(3);
             pm().setPlayerLive(p->common.key, false);
             addRecord(3, 999, 1);
         }},
        {"removed by key", [] { pm().removePlayerByKey(2000); }},
        {"a seat's statistics dropped", [&stats] { stats.delPlayer(1); }},
        {"and made again", [&stats] { stats.addPlayer(1); }},
        {"statistics of a seat with no player", [&stats] { stats.addPlayer(42); }},
        {"statistics cleared", [&stats] { stats.clearAll(); }},
        {"player joins with no statistics left", [] { addRecord(2, 998, 2); }},
        {"register cleared", [] { pm().clear(); }},
        {"after clear", [] { addRecord(5, 997, 1); }},
        {"statistics re-made for the seat", [&stats] {
             stats.delPlayer(5);
             stats.addPlayer(5);
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_TRUE(matches()) << name;
    }
    // The last step gave seat 5 new statistics; the table hands out the new ones.
    BattleData* now = pm().getBattleDataByKey(997);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, stats.getBattleData(5));
}

TEST_F(MatchTest, CampScoresScoresAndLookups) {
    BattleManager* bm = makeMatchWorld(true);
    addRecord(1, 10, 1);
    auto* changes = count(ev().CampScoreChange);
    for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
    pm().SetBasicCampScore(1, 0);  // the current value: nothing
    EXPECT_EQ(changes->count, 0);
    EXPECT_EQ(pm().getCampInfo(1)->score.changeFrame, 0);
    pm().AddBasicCampScore(1, 0);  // adding 0 still stamps and fires
    EXPECT_EQ(changes->count, 1);
    EXPECT_EQ(pm().getCampInfo(1)->score.changeFrame, 3);
    pm().SetAreaCampScore(1, 7);
    EXPECT_EQ(pm().getCampInfo(1)->total(), 7);
    pm().SetBasicCampScore(200, 5);  // outside the camps: ignored
    EXPECT_EQ(changes->count, 2);

    // A higher score adds to the gained total; a lower one does not.
    pm().setPlayScoreByKey(10, 50);
    pm().setPlayScoreByKey(10, 30);
    const BattleData* b = BattleDataManager::Instance().getBattleData(1);
    EXPECT_EQ(b->scoreGained, 50);
    EXPECT_EQ(b->maxScore, 50);
    EXPECT_EQ(pm().getPlayInfoByKey(10)->score, 30);
    EXPECT_EQ(pm().getPlayInfoByKey(10)->displayScore, 30);

    // The lowest positive seat other than the excluded one sends the logs of a dropped player.
    addRecord(2, 20, 1);
    addRecord(3, 30, 2);
    EXPECT_FALSE(pm().CanSendLogInfo(3, 2));
    pm().removePlayerByKey(10);
    addRecord(0, 5, 2);
    EXPECT_TRUE(pm().CanSendLogInfo(3, 2));
    pm().setVoiceMemberId(3, 1, 2);
    EXPECT_EQ(pm().getPlayerIndexByVoiceMemberId(1, 2), 3);
    EXPECT_EQ(pm().getPlayerIndexByVoiceMemberId(102, 0), 0);
}

TEST_F(MatchTest, KillsStreaksFirstBloodAndShutDown) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* k = addPlayerWithHero(bm, 1, 1);
    PlayInfo* v = addPlayerWithHero(bm, 2, 2);
    PlayInfo* w = addPlayerWithHero(bm, 3, 2);
    for (int i = 0; i < 600; ++i) bm->updateSingleFrame();  // 20 s of battle time
    auto* streaks = count(ev().ContinueKill);
    auto* notices = count(ev().FoeChange);
    const float now = bm->getLogicTime();

    // The battle's first kill: first blood, a streak of 1 and the first victim's skill.
    pm().onKDAChange(k->common.key, v->common.key);
    EXPECT_TRUE(k->firstBlood);
    EXPECT_EQ(k->killStreak, 1);
    EXPECT_EQ(k->maxKillStreak, 0);
    ASSERT_EQ(streaks->ints.size(), 1u);
    EXPECT_EQ(streaks->ints[0], (std::vector<int>{k->common.key, 1}));
    EXPECT_EQ(v->deaths, 1);
    EXPECT_EQ(v->lastKillerKey, k->common.key);
    EXPECT_EQ(notices->ints.back(), (std::vector<int>{k->common.key, v->common.key, 0}));
    EXPECT_EQ(pm().getScoreByCamp(1), 1);

    // Within 15 s the streak goes on; beyond it a new one starts.
    k->lastKillTime = now - 14.9f;
    pm().onKDAChange(k->common.key, w->common.key);
    EXPECT_EQ(k->killStreak, 2);
    EXPECT_EQ(k->maxKillStreak, 2);
    k->lastKillTime = now - 15.2f;
    pm().onKDAChange(k->common.key, w->common.key);
    EXPECT_EQ(k->killStreak, 1);
    EXPECT_EQ(k->maxKillStreak, 2);
    EXPECT_FALSE(w->firstBlood);

    // Revenge: the victim kills its last killer back.
    streaks->ints.clear();
    pm().onKDAChange(v->common.key, k->common.key);
    EXPECT_EQ(notices->ints.back(), (std::vector<int>{v->common.key, k->common.key, 1}));
    EXPECT_EQ(v->lastKillerKey, -1);

    // A victim on a streak of 3 is shut down after the killer's own streak event.
    k->killStreak = 3;
    v->lastKillTime = bm->getLogicTime();
    pm().onKDAChange(v->common.key, k->common.key);
    ASSERT_GE(streaks->ints.size(), 2u);
    EXPECT_EQ(streaks->ints[streaks->ints.size() - 2][1], 2);
    EXPECT_EQ(streaks->ints.back(), (std::vector<int>{v->common.key, -1}));
    EXPECT_EQ(k->killStreak, 0);
}

TEST_F(MatchTest, HeroKillsCountByTheVictimsRealHeroId) {
    auto* look = addRow<config::resource::HeroResourceConfig>(900080);
    look->OwnerId = 9;
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* k = addPlayerWithHero(bm, 1, 1);
    PlayInfo* plain = addPlayerWithHero(bm, 2, 2);  // its row has no look: no hero id
    const_cast<config::hero::HeroConfig*>(zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(100))->Resource = look;
    PlayInfo* v = addPlayerWithHero(bm, 3, 2);
    pm().onKDAChange(k->common.key, plain->common.key);
    pm().onKDAChange(k->common.key, v->common.key);
    pm().onKDAChange(k->common.key, v->common.key);
    EXPECT_EQ(k->kills, 3);
    EXPECT_EQ(k->heroKills, (std::map<int32_t, int32_t>{{9, 2}}));
}

TEST_F(MatchTest, SelfKillsTeamKillsAndSummons) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    PlayInfo* mate = addPlayerWithHero(bm, 2, 1);
    auto* notices = count(ev().FoeChange);
    Entity::DataForInit d;
    d.configId = kHeroEntity;
    d.position = b2Vec2(800.0f, 800.0f);
    d.camp = 1;
    d.summoner = a->common.key;
    Entity* summon = bm->createEntity(d);
    ASSERT_NE(summon, nullptr);

    // Killed by its own summon: a self-kill, no kill, no camp kill.
    pm().onKDAChange(summon->getKey(), a->common.key);
    EXPECT_EQ(a->kills, 0);
    EXPECT_EQ(BattleDataManager::Instance().getBattleData(1)->selfKills, 1);
    EXPECT_EQ(pm().getScoreByCamp(1), 0);

    // A teammate's kill: a kill and a team kill, notice (0, 0, 0), no revenge mark.
    pm().onKDAChange(a->common.key, mate->common.key);
    EXPECT_EQ(a->kills, 1);
    EXPECT_EQ(a->teamKills, 1);
    EXPECT_EQ(mate->lastKillerKey, -1);
    EXPECT_EQ(notices->ints.back(), (std::vector<int>{0, 0, 0}));

    // A summon's kill credits its summoner's record but not the camp's count.
    PlayInfo* foe = addPlayerWithHero(bm, 3, 2);
    const int campKills = pm().getScoreByCamp(1);
    pm().onKDAChange(summon->getKey(), foe->common.key);
    EXPECT_EQ(a->kills, 2);
    EXPECT_EQ(pm().getScoreByCamp(1), campKills);
}

TEST_F(MatchTest, EliminationRanksTheLastCamps) {
    // End type 0: camps are eliminated when no member may revive; no revives.
    BattleManager* bm = makeMatchWorld(true, 2, R"({"V_I_Enum_EndType":0,"V_I_Value_ReviveCount":0})");
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    PlayInfo* b = addPlayerWithHero(bm, 2, 2);
    auto* outs = count(ev().TeamOut);
    ASSERT_TRUE(bm->getRankingFlags() & 1u);
    pm().setPlayerLive(b->common.key, false);
    pm().onKDAChange(a->common.key, b->common.key);
    // Camp 2 is out with rank (alive camps after this death) + 1 = 2, and camp 1 wins.
    ASSERT_EQ(outs->ints.size(), 2u);
    EXPECT_EQ(outs->ints[0], (std::vector<int>{2, b->common.key, 2}));
    EXPECT_EQ(outs->ints[1], (std::vector<int>{1, a->common.key, 1}));
    EXPECT_EQ(b->teamRank, 2);
    EXPECT_EQ(a->teamRank, 1);
    EXPECT_TRUE(pm().getCampInfo(2)->out);
}

TEST_F(MatchTest, KillLimitEndsTheBattle) {
    // End type 1: a camp's deaths are limited to 2.
    BattleManager* bm = makeMatchWorld(true, 2, R"({"V_I_Enum_EndType":1,"V_I_Value_MaxKillCount":2})");
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    PlayInfo* b = addPlayerWithHero(bm, 2, 2);
    auto* ends = count(ev().KDAGameEnd);
    pm().onKDAChange(a->common.key, b->common.key);
    EXPECT_EQ(ends->count, 0);
    pm().onKDAChange(a->common.key, b->common.key);
    ASSERT_EQ(ends->count, 1);
    EXPECT_EQ(ends->ints[0][0], 2);
    EXPECT_EQ(b->rankPenalty, -1);
}

TEST_F(MatchTest, MapScriptReportsAndCombos) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    bm->updateSingleFrame();  // a combo hit at battle time 0 would read as no combo
    auto* combos = count(ev().ComboChange);
    auto* camps = count(ev().CampScoreChange);
    auto fire = [&](int key, const std::string& text) {
        EntityFunctionEventArgs e;
        e.entityKey = key;
        e.eventId = 1020;
        e.param = text;
        ev().EntityFunctionLogic.FireEvent(e, true);
    };
    fire(a->common.key,
         R"({"data":[{"chest":2,"goal":1,"rune_path":"a/b","pet":3,"other":9},{"chest":1,"own_goal":4}]})");
    EXPECT_EQ(a->chests, 3);
    EXPECT_EQ(a->goals, 1);
    EXPECT_EQ(a->ownGoals, 4);
    EXPECT_EQ(a->runePath, "a/b");
    fire(a->common.key, R"({"camp_data":[{"score_add":5},{"score_set":2}]})");
    EXPECT_EQ(pm().getCampInfo(1)->score.basicScore, 2);
    EXPECT_EQ(camps->count, 1);
    // Broken texts change nothing.
    for (const char* bad : {"", "{", "[1,2]", R"({"data":5})", R"({"data":[1,"x"]})"})
        fire(a->common.key, bad);
    EXPECT_EQ(a->chests, 3);

    // Combo hits 1..8: points 0, 2, 3, ... 8 and one eight-combo.
    const int expected[] = {0, 2, 3, 4, 5, 6, 7, 8};
    for (int hit = 0; hit < 8; ++hit) {
        fire(a->common.key, R"({"data":[{"combotips":9}]})");
        EXPECT_EQ(a->comboPoints, expected[hit]) << "hit " << hit + 1;
    }
    EXPECT_EQ(a->eightCombos, 1);
    EXPECT_EQ(a->maxCombo, 8);
    EXPECT_EQ(combos->count, 7);
    pm().breakCombo(a->common.key);
    EXPECT_EQ(combos->ints.back(), (std::vector<int>{0, 0, 0, a->common.key}));
    pm().breakCombo(a->common.key);  // no running combo: nothing
    EXPECT_EQ(combos->count, 8);
    // The frame step breaks a combo whose last hit lies more than 2 s back.
    fire(a->common.key, R"({"data":[{"combotips":1}]})");
    for (int i = 0; i < 59; ++i) bm->updateSingleFrame();
    EXPECT_EQ(a->combo, 1);
    for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
    EXPECT_EQ(a->combo, 0);
}

// The frame step looks at every seat, not only the first: a combo of the second breaks, and a
// seat whose statistics are gone is passed over.
TEST_F(MatchTest, FrameStepBreaksCombosOfEverySeatWithStatistics) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* first = addPlayerWithHero(bm, 1, 1);
    PlayInfo* second = addPlayerWithHero(bm, 2, 2);
    PlayInfo* untracked = addPlayerWithHero(bm, 3, 3);
    BattleDataManager::Instance().delPlayer(3);
    bm->findEntityByKey(first->common.key)->setScore(50);
    bm->updateSingleFrame();
    ASSERT_EQ(first->common.rank, 1);
    ASSERT_NE(second->common.rank, 1);
    for (PlayInfo* p : {second, untracked}) {
        EntityFunctionEventArgs e;
        e.entityKey = p->common.key;
        e.eventId = 1020;
        e.param = R"({"data":[{"combotips":1}]})";
        ev().EntityFunctionLogic.FireEvent(e, true);
        ASSERT_EQ(p->combo, 1);
    }
    for (int i = 0; i < 62; ++i) bm->updateSingleFrame();
    EXPECT_EQ(second->combo, 0);
    EXPECT_EQ(untracked->combo, 1);
    EXPECT_EQ(first->common.rank, 1);
}

TEST_F(MatchTest, RankingsByScoreKillsAndCampScore) {
    // Ranking type 2: by kill count.
    BattleManager* bm = makeMatchWorld(true, 2, R"({"V_I_Enum_RankingType":2})");
    PlayInfo* a = addRecord(1, 10, 1);
    PlayInfo* b = addRecord(2, 20, 2);
    PlayInfo* c = addRecord(3, 30, 1);
    a->kills = 1;
    b->kills = 5;
    c->kills = 9;
    c->left = true;
    pm().sortAllInfos();
    EXPECT_EQ(pm().getAllInfos()[0], b);
    EXPECT_EQ(pm().getAllInfos()[2], c);  // the leaver is last whatever its kills
    EXPECT_EQ(b->common.rank, 1);
    EXPECT_EQ(a->teamRank, 2);
    EXPECT_EQ(c->teamRank, 2);
    EXPECT_EQ(pm().getCampRanks().at(2), 1);
    (void)bm;
}

TEST_F(MatchTest, RankingsByScoreKeepTiesAndCampsByTotals) {
    makeMatchWorld(true, 2, R"({"V_I_Value_ReviveCount":-1})");
    PlayInfo* a = addRecord(1, 10, 1);
    PlayInfo* b = addRecord(2, 20, 2);
    PlayInfo* c = addRecord(3, 30, 3);
    a->score = b->score = c->score = 5;
    pm().sortAllInfos();
    EXPECT_EQ(pm().getAllInfos(), (std::vector<PlayInfo*>{a, b, c}));
    c->kills = 1;
    pm().sortAllInfos();
    EXPECT_EQ(pm().getAllInfos(), (std::vector<PlayInfo*>{c, a, b}));

    // Equal totals and equal frames: the comparison is true on equality, so the order reverses.
    std::vector<const CampInfo*> list;
    pm().getAvailableCampInfoList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->camp, 3);
    EXPECT_EQ(list[2]->camp, 1);
    pm().SetBasicCampScore(1, 4);
    pm().getAvailableCampInfoList(list);
    EXPECT_EQ(list[0]->camp, 1);

    // A draw needs every camp equal.
    pm().SetBasicCampScore(2, 4);
    EXPECT_FALSE(pm().isDogfall());
    pm().SetBasicCampScore(3, 4);
    EXPECT_TRUE(pm().isDogfall());
    // Unlimited revives: every camp with a record lives, whatever its deaths.
    a->deaths = 10;
    pm().setPlayerLive(10, false);
    EXPECT_EQ(pm().getAliveTeamNum(), 3);
}

TEST_F(MatchTest, RankingSortsAgainWheneverAKeyItReadsChanged) {
    // Every pass gives what a fresh stable sort of the list it starts from gives: a pass
    // after no change keeps the list, one after any change of a key, a rank written from
    // outside or a change of players must not.
    makeMatchWorld(true, 2, R"({"V_I_Enum_RankingType":2})");
    PlayInfo* a = addRecord(1, 10, 1);
    PlayInfo* b = addRecord(2, 20, 2);
    PlayInfo* c = addRecord(3, 30, 1);
    a->kills = 3;
    b->kills = 2;
    c->kills = 1;
    pm().sortAllInfos();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"kills", [&] { c->kills = 4; }},                  // c a b
        {"kills tie", [&] { b->kills = 3; }},              // c a b
        {"score", [&] { b->score = 5; }},                  // c b a
        {"left", [&] { c->left = true; }},                 // b a c
        {"rank penalty", [&] { a->rankPenalty = 1; }},     // a b c
        {"team rank", [&] { pm().setTeamRank(1, 9); }},    // a b c, camp 1's rank back to 1
        {"joined", [&] { addRecord(4, 40, 3)->kills = 9; }},  // a d b c
        {"left the match", [&] { pm().removePlayerByKey(20); }},
        {"nothing again", [] {}},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        std::vector<PlayInfo*> want = pm().getAllInfos();
        std::stable_sort(want.begin(), want.end(), &PlayerInfoManager::sortByKillCount);
        pm().sortAllInfos();
        EXPECT_EQ(pm().getAllInfos(), want);
        for (std::size_t r = 0; r < want.size(); ++r) {
            EXPECT_EQ(want[r]->common.rank, static_cast<int>(r + 1));
            EXPECT_EQ(want[r]->teamRank, pm().getCampRanks().at(want[r]->common.camp));
        }
    }
    EXPECT_EQ(pm().getAllInfos(), (std::vector<PlayInfo*>{a, pm().getPlayInfoByKey(40), c}));
    EXPECT_EQ(pm().getCampRanks(), (std::map<int32_t, int32_t>{{1, 1}, {3, 2}}));
}

TEST_F(MatchTest, AiPlacementAndGroupPlacement) {
    makeMatchWorld(true);
    int type = 0, camp = 0;
    // No players: camp 1, difference 0, type 1 (weights absent read as 0: 0 > 0 is false).
    pm().getAITypeAndCamp(type, camp);
    EXPECT_EQ(camp, 1);
    EXPECT_EQ(type, 1);

    for (int s = 1; s <= 3; ++s) addRecord(s, 10 * s, 1);
    pm().getPlayInfoByIndex(1)->groupIds = {"g"};
    // The group's camp is full: the tally rule places it (camps 2 and 3 are empty first).
    EXPECT_EQ(pm().getIntoTeam("g", 2), 2);
    addRecord(4, 40, 2);
    addRecord(5, 50, 3);
    EXPECT_EQ(pm().getIntoTeam("", 1), 2);
}

TEST_F(MatchTest, CarryOverKeepsSeatsAndGivesNewKeys) {
    BattleManager* bm = makeMatchWorld(true);
    PlayInfo* a = addPlayerWithHero(bm, 1, 1);
    addPlayerWithHero(bm, 2, 0);  // camp 0 is not carried
    addPlayerWithHero(bm, 3, 6);  // nor are camps above 5
    const int oldKey = a->common.key;
    pto::room2::CUploadLevelData upload;
    upload.mutable_savedata()->set_mapid(88);
    upload.mutable_savedata()->set_level(2);
    pm().savePlayerData(&upload);
    ASSERT_EQ(pm().getRoleData().size(), 1u);
    ASSERT_EQ(upload.savedata().datalist_size(), 1);
    EXPECT_EQ(upload.savedata().datalist(0).userid(), "acc-1");
    EXPECT_EQ(upload.savedata().datalist(0).mapid(), 88);
    EXPECT_EQ(upload.savedata().datalist(0).level(), 2);
    pto::room2::LevelSaveData saved;
    ASSERT_TRUE(saved.ParseFromString(upload.savedata().datalist(0).data()));
    EXPECT_EQ(saved.playerindex(), 1);

    // The next level: a new world; the hero comes back under a new key.
    bm->deInit();
    BattleManager::destroyInstance();
    bm = makeMatchWorld(true);
    pm().loadPlayerData();
    EXPECT_NE(a->common.key, oldKey);
    EXPECT_EQ(pm().getPlayInfoByKey(a->common.key), a);
    EXPECT_EQ(pm().getPlayInfoByKey(oldKey), nullptr);
    EXPECT_NE(bm->findHeroByKey(a->common.key), nullptr);

    // Without an upload only the carry-over list is rebuilt.
    pm().savePlayerData(nullptr);
    EXPECT_EQ(pm().getRoleData().size(), 1u);
}
