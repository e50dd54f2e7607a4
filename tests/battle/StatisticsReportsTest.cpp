// Battle statistics and titles, and the end-of-battle messages built from them: the game-over
// report with its check value, a team's end and the battle logs.

#include "MatchFixture.h"
#include "battle/match/BattleReports.h"
#include "config/achieve/AchieveRecords.h"
#include "friends/friends.pb.h"
#include "room/room.pb.h"

using namespace battletest;

namespace {
BattleDataManager& stats() { return BattleDataManager::Instance(); }

void achievement(int kind, int priority) {
    auto* a = addRow<config::achieve::AchievementConfig>(kind * 10000 + 162);
    a->Kind = 1;
    a->Weight = priority;
}
}  // namespace

// The hero's statistic hook finds the player's statistics by hero key through the seat; each
// kind lands in its own field, and a key without a player or an unknown kind changes nothing.
TEST_F(MatchTest, HeroStatisticsReachTheSeatOfTheirKey) {
    makeMatchWorld(true);
    addRecord(4, 70, 1);
    addRecord(2, 71, 2);
    const auto& hook = Hero::hooks().addStatistic;
    ASSERT_TRUE(hook);
    struct Case {
        int kind;
        int BattleData::*field;
    };
    const Case cases[] = {
        {Hero::kDamageTaken, &BattleData::hurtTaken},
        {Hero::kDamageDealt, &BattleData::damageDealt},
        {Hero::kTopLevelKill, &BattleData::topLevelKills},
        {Hero::kMushrooms, &BattleData::mushroomScore},
    };
    for (const Case& c : cases) {
        hook(70, c.kind, 5);
        hook(70, c.kind, 2);
        hook(999, c.kind, 100);
        EXPECT_EQ(stats().getBattleData(4)->*c.field, 7) << c.kind;
        EXPECT_EQ(stats().getBattleData(2)->*c.field, 0) << c.kind;
    }
    hook(71, -1, 50);
    const BattleData& other = *stats().getBattleData(2);
    EXPECT_EQ(other.hurtTaken + other.damageDealt + other.topLevelKills + other.mushroomScore, 0);
}

// A hit's hook counts the damage taken at the hero's seat and, only when dealt, the damage
// dealt at the credited key's seat; a key without a player counts nowhere.
TEST_F(MatchTest, HitStatisticsReachTheSeatsOfBothKeys) {
    makeMatchWorld(true);
    addRecord(4, 70, 1);
    addRecord(2, 71, 2);
    const auto& hook = Hero::hooks().addHurt;
    ASSERT_TRUE(hook);
    struct Case {
        int key, credited;
        bool dealt;
        int taken4, dealt4, taken2, dealt2;  // the totals after the hit
    };
    const Case cases[] = {
        {70, 71, true, 5, 0, 0, 5},     // 70 hurt by 71
        {71, 70, true, 5, 5, 5, 5},     // and back
        {70, 71, false, 10, 5, 5, 5},   // an attacker gone: taken only
        {70, 999, true, 15, 5, 5, 5},   // credited to a key without a player
        {999, 71, true, 15, 5, 5, 10},  // a victim without a player
        {70, 70, true, 20, 10, 5, 10},  // a hero's own damage
    };
    for (const Case& c : cases) {
        hook(c.key, c.credited, c.dealt, 5);
        const BattleData& s4 = *stats().getBattleData(4);
        const BattleData& s2 = *stats().getBattleData(2);
        EXPECT_EQ(s4.hurtTaken, c.taken4) << c.key << " by " << c.credited;
        EXPECT_EQ(s4.damageDealt, c.dealt4) << c.key << " by " << c.credited;
        EXPECT_EQ(s2.hurtTaken, c.taken2) << c.key << " by " << c.credited;
        EXPECT_EQ(s2.damageDealt, c.dealt2) << c.key << " by " << c.credited;
    }
}

TEST_F(MatchTest, TitlesPickWinnersByTheirOwnStatistic) {
    makeMatchWorld(true);
    for (int s = 1; s <= 3; ++s) addRecord(s, 10 * s, s);
    stats().getBattleData(1)->damageDealt = 10;
    stats().getBattleData(2)->damageDealt = 20;
    stats().getBattleData(3)->damageDealt = 30;
    pm().getPlayInfoByIndex(1)->kills = 4;
    pm().getPlayInfoByIndex(2)->kills = 4;
    // Title 7 is the mushroom eater, title 8 the helper: each reads its own statistic.
    stats().getBattleData(2)->mushroomScore = 9;
    pm().getPlayInfoByIndex(3)->assists = 6;
    stats().calcTitle();

    const auto* damage = stats().getTitleData(1);
    EXPECT_EQ(damage->seatIndex, 3);
    EXPECT_FLOAT_EQ(damage->power, 50.0f);  // (30 - 20) x 100 / 20
    EXPECT_FLOAT_EQ(damage->value, 30.0f);
    EXPECT_EQ(stats().getTitleData(2)->seatIndex, 1);  // a tie goes to the lower seat
    EXPECT_EQ(stats().getTitleData(7)->seatIndex, 2);
    EXPECT_EQ(stats().getTitleData(8)->seatIndex, 3);
    // Nobody reached the last score level: nobody holds title 5, shown as INT_MAX / 30.
    EXPECT_EQ(stats().getTitleData(5)->seatIndex, BattleDataManager::kNobody);
    EXPECT_FLOAT_EQ(stats().getTitleData(5)->value, 71582784.0f);
    // Title 9 has no statistic: never held.
    EXPECT_EQ(stats().getTitleData(9)->seatIndex, BattleDataManager::kNobody);
    EXPECT_EQ(stats().getTitleData(12), nullptr);
    EXPECT_EQ(stats().getThreeTitle(3), nullptr);
}

TEST_F(MatchTest, HeadlineTitlesAndTheEmptyBattle) {
    makeMatchWorld(true);
    stats().calcTitle();
    // With no players nobody wins anything: the seat is -1, never the seat-0 player.
    for (int i = 0; i < BattleDataManager::kTitleCount; ++i)
        EXPECT_EQ(stats().getTitleData(i)->seatIndex, BattleDataManager::kNobody) << i;
    EXPECT_FLOAT_EQ(stats().getTitleData(6)->value, 2147483648.0f);
    EXPECT_EQ(stats().getThreeTitle(0)->seatIndex, BattleDataManager::kNobody);

    // Seat 0 is a player like any other and holds only what it wins.
    addRecord(0, 5, 1);
    addRecord(1, 10, 2);
    stats().getBattleData(1)->damageDealt = 40;
    stats().getBattleData(1)->topLevelTime = 3.0f;
    stats().getBattleData(1)->topLevelFrame = 90;
    stats().getBattleData(0)->damageDealt = 10;
    pm().getPlayInfoByIndex(0)->kills = 2;
    stats().calcTitle();
    // The MVP is also the most damaging player: one headline entry, the MVP's.
    EXPECT_EQ(stats().getMvpIndex(), 1);
    EXPECT_EQ(stats().getThreeTitle(0)->seatIndex, 1);
    EXPECT_EQ(stats().getThreeTitle(0)->titleIndex, 11);
    EXPECT_EQ(stats().getThreeTitle(1)->seatIndex, 0);
    // Only two players won titles: the third slot keeps what it had (cleared at init).
    EXPECT_EQ(stats().getThreeTitle(2)->seatIndex, BattleDataManager::kNobody);
}

TEST_F(MatchTest, AchievementsByPriorityAndScriptCounters) {
    achievement(101, 1);
    achievement(258, 9);
    makeMatchWorld(true);
    stats().deInit();
    stats().init();  // the battle achievements are read at init
    PlayInfo* a = addRecord(1, 10, 1);
    a->maxSkill = 5;
    stats().calcTitle();
    EXPECT_EQ(a->achieveType, 258);  // the higher priority wins

    EntityFunctionEventArgs e;
    e.entityKey = 10;
    e.eventId = 1020;
    e.param = R"({"achieve":[{"BeatMushroomTimes":2,"Other":5},{"GetBreakpackTimes":1}]})";
    ev().EntityFunctionLogic.FireEvent(e, true);
    EXPECT_EQ(stats().getBattleData(1)->beatMushroomTimes, 2);
    EXPECT_EQ(stats().getBattleData(1)->getBreakpackTimes, 1);
    Int2Args u;
    u.value1 = 10;
    u.value2 = 5;
    ev().BattleAchieveUpdate.FireEvent(u, true);
    u.value2 = 1;
    ev().BattleAchieveUpdate.FireEvent(u, true);
    EXPECT_EQ(stats().getBattleData(1)->useTypes.at(5), 1);
    EXPECT_EQ(stats().getBattleData(1)->useType1, 1);

    // A level change keeps the statistics of the battle.
    stats().deInitLevel();
    stats().init();
    EXPECT_EQ(stats().getBattleData(1)->beatMushroomTimes, 2);
}

TEST_F(MatchTest, AchievementValues) {
    PlayInfo::DataForInit d;
    PlayInfo p(d);
    p.kills = 3;
    p.comboPoints = 6;
    const std::pair<int, float> cases[] = {{103, 5.0f}, {100, 0.0f}, {201, 3.0f}, {202, 1.0f},
                                           {257, 0.0f}, {259, 6.0f}, {300, 0.0f}};
    for (auto [type, value] : cases) {
        p.achieveType = type;
        EXPECT_FLOAT_EQ(battle_reports::achievementValue(p), value) << type;
    }
}

TEST_F(MatchTest, GameOverReportForAFixedBattle) {
    BattleManager* bm = makeMatchWorld(false, 2);
    PlayInfo* own = addPlayerWithHero(bm, 1, 1, "acc-1");
    PlayInfo* other = addPlayerWithHero(bm, 2, 2, "acc-2");
    PlayInfo::DataForInit ai;
    ai.common.key = 900;
    ai.common.camp = 2;
    pm().addAIPlayer(ai, 1);
    own->kills = 2;
    own->deaths = 1;
    own->score = 40;
    own->heroKills[1001] = 2;
    own->eightCombos = 1;
    other->score = 10;
    pm().SetBasicCampScore(1, 17);
    BattleData* b = stats().getBattleData(1);
    b->joinFrame = 30;
    b->topLevelFrame = 95;
    b->damageDealt = 120;
    for (int i = 0; i < 1815; ++i) bm->updateSingleFrame();  // 60.5 s
    own->lastOperationTime = bm->getLogicTime() - 60.0f;     // not hung up
    other->lastOperationTime = 0.0f;                         // hung up
    pm().sortAllInfos();
    stats().calcTitle();

    battle_reports::GameOverContext ctx;
    ctx.matchId = 987654321;
    ctx.mapId = 4242;
    ctx.mapKind = 2;
    ctx.rankingOpen = true;
    ctx.mapVersion = 3;
    pto::room::CGameOver msg;
    const auto res = battle_reports::buildGameOver(ctx, true, msg);
    ASSERT_EQ(res.kind, battle_reports::GameOverKind::kReport);
    EXPECT_EQ(msg.matchid(), 987654321u);
    EXPECT_EQ(msg.mapid(), 4242u);
    ASSERT_EQ(msg.info_size(), 2);  // the AI player is not reported
    const auto& r = msg.info(0);
    EXPECT_EQ(r.userid(), "acc-1");
    EXPECT_EQ(r.score(), 40u);
    EXPECT_EQ(r.killnum(), 2u);
    EXPECT_EQ(r.deadnum(), 1u);
    EXPECT_EQ(r.rank(), 1u);
    EXPECT_EQ(r.campid(), 1);
    EXPECT_EQ(r.firstrankscore(), 40u);
    EXPECT_EQ(r.lordconsumetime(), 2u);  // (95 - 30) / 30
    EXPECT_EQ(r.hurtamount(), 120u);
    EXPECT_FALSE(r.ishangup());
    EXPECT_TRUE(msg.info(1).ishangup());
    EXPECT_EQ(r.createwscore(), 17);
    EXPECT_EQ(r.achievedata().batterking(), 1);
    ASSERT_EQ(r.achievedata().killheros_size(), 1);
    EXPECT_EQ(r.achievedata().killheros(0).count(), 2u);
    EXPECT_EQ(r.custommapresult().value(), 17u);
    EXPECT_EQ(r.custommapresult().rank(), 1u);
    // MD5 of "userId=acc-1&value=17&matchId=987654321&mapId=4242&rank=1&method=gameover&version=3".
    EXPECT_EQ(r.custommapresult().md5check(), "0221b6d4576571a1bc087fe7dffe2f5a");
    EXPECT_EQ(battle_reports::md5Method(), std::string(battle_reports::kMd5MethodDefault));

    // Map type 4 reports the camp totals instead of kills and deaths.
    ctx.mapType = 4;
    pto::room::PlayerResultInfo four;
    battle_reports::fillPlayerResult(ctx, *own, four);
    EXPECT_EQ(four.killnum(), 17u);
    EXPECT_EQ(four.deadnum(), 0u);

    // A single game reports the user status; a spectator only that it watched; map type 1 nothing.
    ctx.mapType = 2;
    ctx.mapKind = 1;
    ctx.singleMode = true;
    ctx.singleAiLevel = 3;
    ctx.ownSeat = 1;
    EXPECT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind, battle_reports::GameOverKind::kUserStatus);
    EXPECT_EQ(battle_reports::buildGameOver(ctx, true, msg).userStatusLevel, 3);
    ctx.singleMode = false;
    ctx.spectating = true;
    EXPECT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind,
              battle_reports::GameOverKind::kObserveResult);
    ctx.spectating = false;
    ctx.mapType = 1;
    EXPECT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind, battle_reports::GameOverKind::kNothing);
}

TEST_F(MatchTest, TeamEndAndBattleLogs) {
    BattleManager* bm = makeMatchWorld(false, 1);
    PlayInfo* own = addPlayerWithHero(bm, 1, 1, "acc-1");
    own->kills = 3;
    own->chests = 2;
    addPlayerWithHero(bm, 2, 1, "acc-2");
    PlayInfo::DataForInit ai;
    ai.common.key = 900;
    ai.common.camp = 2;
    pm().addAIPlayer(ai, 1);
    ai.common.key = 901;
    pm().addAIPlayer(ai, 1);
    for (int i = 0; i < 90; ++i) bm->updateSingleFrame();

    pto::battle::CBattleTeamEnd end;
    battle_reports::buildBattleTeamEnd(1, 2, end);
    EXPECT_EQ(end.camp(), 1u);
    pto::room::TeamEndInfo info;
    ASSERT_TRUE(info.ParseFromString(end.teaminfo()));
    ASSERT_EQ(info.memberinfos_size(), 2);
    EXPECT_EQ(info.memberinfos(0).userid(), "acc-1");
    EXPECT_EQ(info.memberinfos(0).kill(), 3u);
    EXPECT_EQ(info.memberinfos(0).rank(), 2u);
    EXPECT_EQ(info.memberinfos(0).survivaltime(), 3u);
    EXPECT_EQ(info.memberinfos(0).specialscore(), 2);

    battle_reports::BattleLogContext ctx;
    ctx.matchId = 77;
    ctx.ownSeat = 1;
    ctx.mapType = 1;
    pto::room::CBattleLogInfo log;
    ASSERT_TRUE(battle_reports::updateCBattleLogInfo(ctx, log, 1, true, false));
    EXPECT_EQ(log.userid(), "acc-1");
    EXPECT_EQ(log.matchid(), 77u);
    EXPECT_EQ(log.consumetime(), static_cast<uint32_t>(-1));
    EXPECT_FALSE(battle_reports::updateCBattleLogInfo(ctx, log, 9, true, false));
    pto::room::CAIBattleLogs ais;
    ASSERT_TRUE(battle_reports::buildAIBattleLogs(ctx, ais));
    ASSERT_EQ(ais.battlelog_size(), 2);
    EXPECT_EQ(ais.battlelog(1).userid(), "-3");

    // Enemies: every human seat counts, seat 0 included; AI seats do not.
    addPlayerWithHero(bm, 0, 2, "acc-0");
    EXPECT_EQ(battle_reports::enemyOfKill(1, own->common.key, pm().findKeyByIndex(0)), "acc-0");
    EXPECT_EQ(battle_reports::enemyOfKill(1, own->common.key, 900), "");
    EXPECT_EQ(battle_reports::enemyOfKill(2, own->common.key, pm().findKeyByIndex(0)), "");
    pto::friends::CSendEnemyInfo enemies;
    EXPECT_FALSE(battle_reports::buildEnemyInfo(false, {}, enemies));
    EXPECT_TRUE(battle_reports::buildEnemyInfo(false, {{"b", 1}, {"a", 2}}, enemies));
    EXPECT_EQ(enemies.enemyinfos(0).enemyuserid(), "a");
    EXPECT_FALSE(battle_reports::buildEnemyInfo(true, {{"a", 2}}, enemies));
}

TEST_F(MatchTest, ViewEventsReachTheRegisterFromTheModel) {
    makeMatchWorld(true);
    PlayInfo* a = addRecord(1, 10, 1);
    auto view = [&](int id, const std::string& text) {
        EntityFunctionEventArgs e;
        e.entityKey = 10;
        e.eventId = id;
        e.param = text;
        ev().EntityFunctionView.FireEvent(e, true);
    };
    view(3, R"({"opt":[{"AniPath":"x","maxskill":9},{"maxskill":4}]})");
    EXPECT_EQ(a->maxSkill, 4);
    view(5, R"({"opt":[{"usetype":3},{"usetype":3},{"other":1}]})");
    EXPECT_EQ(BattleDataManager::Instance().getBattleData(1)->useType3, 2);
    view(5, "not json");
    view(4, R"({"opt":[{"usetype":3}]})");
    EXPECT_EQ(BattleDataManager::Instance().getBattleData(1)->useType3, 2);
}

TEST_F(MatchTest, PveLevelResultCountsWonLevelsAndListsTheLoot) {
    BattleManager* bm = makeMatchWorld(false, 7);
    PlayInfo* own = addPlayerWithHero(bm, 1, 1);
    auto* hero = static_cast<Hero*>(bm->findHeroByKey(own->common.key));
    ASSERT_NE(hero, nullptr);
    hero->addTempLoot(330110, 4);
    hero->addTempLoot(12, 1);
    battle_reports::GameOverContext ctx;
    ctx.mapType = 7;
    ctx.customPlay = ctx.victoryLevel = true;
    ctx.pveLevelIndex = 5;
    ctx.pveStartLevelIndex = 2;
    ctx.levelWon = true;
    pto::room::PlayerResultInfo won;
    battle_reports::fillPlayerResult(ctx, *own, won, true);
    EXPECT_EQ(won.pvelevelresult().level(), 3);
    ASSERT_EQ(won.pvelevelresult().lootlist_size(), 2);
    EXPECT_EQ(won.pvelevelresult().lootlist(0).itemid(), 12);  // ascending item order
    EXPECT_EQ(won.rank(), 1u);
    ctx.levelWon = false;
    pto::room::PlayerResultInfo lost;
    battle_reports::fillPlayerResult(ctx, *own, lost, false);
    EXPECT_EQ(lost.pvelevelresult().level(), 2);  // one level fewer
    EXPECT_EQ(lost.pvelevelresult().lootlist_size(), 0);
    EXPECT_EQ(lost.rank(), 2u);
}
