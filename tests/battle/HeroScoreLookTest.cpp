// A hero's score in the match: the register follows it every frame (ranking, death penalty,
// reports), the statistics keep the first arrival at the last score level, and the looks a
// player brings in its enhance list dress the hero.

#include "FunctionRows.h"
#include "MatchFixture.h"
#include "SkillRows.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleReports.h"
#include "config/Role/RewardRecords.h"
#include "config/resource/ResourceRecords.h"
#include "room/room.pb.h"
#include "engine/base/DoorKeyRing.h"

using namespace battletest;
using config::resource::HeroResourceConfig;

namespace {

BattleDataManager& stats() { return BattleDataManager::Instance(); }

// Runs a match world whose score levels start at 0, 100 and 300. Tests call world() before they
// add players, then move time on with step(); seats are turned into heroes and records through the
// player manager.
class HeroScore : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Score levels 0, 100 and 300: 300 is the last.
        config::Role::RewardModule::maxScoreReward = addRow<config::Role::ScoreRewardConfig>(1);
        addRow<config::Role::ScoreRewardConfig>(10001)->Score = 100;
        addRow<config::Role::ScoreRewardConfig>(20001)->Score = 300;
    }
    void TearDown() override {
        // A static pointer to a row of this test, cleared before the base class tears down so that
        // no later test follows it.
        config::Role::RewardModule::maxScoreReward = nullptr;
        MatchTest::TearDown();
    }
    BattleManager* world() {
        bm = makeMatchWorld(true);
        // An EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(bm->getScoreLevels(), (std::vector<int32_t>{0, 100, 300}));
        return bm;
    }
    Hero* heroOf(int seat) { return static_cast<Hero*>(pm().getHeroByPlayerIndex(seat)); }
    PlayInfo* record(int seat) { return pm().getPlayInfoByIndex(seat); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) bm->updateSingleFrame();
    }
    BattleManager* bm = nullptr;
};

}  // namespace

TEST_F(HeroScore, MushroomsReachTheRecordInTheFrameTheyAreEaten) {
    world();
    namespace ch = config::hero;
    addRow<ch::MushroomConfig>(10000);
    auto* producer = addRow<ch::MushroomProducerConfig>(60);
    producer->MaxCount = 4;
    // With radius 0 the mushrooms appear on the producer itself. It is placed on the hero below,
    // so the hero eats them without having to move.
    producer->Radius = 0;
    producer->Interval = 50;  // one a frame in the first two seconds
    addEntity(1064, Entity::kMushroomProducer, 60, 1);
    CBattleSceneManager::Instance()->mushroomPlans = {10000};
    PlayInfo* p = addPlayerWithHero(bm, 1, 1);
    Hero* h = heroOf(1);
    Entity::DataForInit d;
    d.configId = 1064;
    d.position = b2Vec2(h->getXPos(), h->getYPos());
    bm->createEntity(d);
    auto* ranking = count(ev().NormalRankingChange);
    int changes = 0;
    for (int f = 0; f < 40; ++f) {
        // Score and event count are read before the frame, so a record or a ranking event that
        // lags by one frame fails on the frame where it happens.
        const int before = h->getScore();
        const int events = ranking->count;
        step();
        EXPECT_EQ(p->score, h->getScore()) << "frame " << f;
        if (h->getScore() != before) {
            changes += 1;
            EXPECT_GT(ranking->count, events) << "frame " << f;
        }
    }
    // The loop would also pass if nothing were eaten; these two checks rule that out.
    EXPECT_GT(h->getMushroomScoreTotal(), 0);
    EXPECT_GT(changes, 0);
    // Nothing takes score away in this test, so the total gained, the highest score and the
    // current score are the same number.
    EXPECT_EQ(stats().getBattleData(1)->scoreGained, h->getScore());
    EXPECT_EQ(stats().getBattleData(1)->maxScore, h->getScore());
}

TEST_F(HeroScore, LevelStepsSetTheOldScoreAndDeathsCostThreeQuartersAboveIt) {
    world();
    PlayInfo* p = addPlayerWithHero(bm, 1, 1);
    Hero* h = heroOf(1);
    h->setScore(180);
    // The record follows setScore at once, with no frame in between. oldScore waits for the level
    // step, which is made in a frame.
    EXPECT_EQ(p->score, 180);
    EXPECT_EQ(p->oldScore, 0);
    step();
    // 180 lies between 100 and 300, so the hero rises to level 1 and no further.
    ASSERT_EQ(h->getScoreLevel(), 1);
    EXPECT_EQ(p->oldScore, 100);  // the threshold reached, not the score
    EXPECT_EQ(p->score, 180);

    auto* killed = count(ev().HeroKilled);
    h->addHurtFromEnemy(100000, -1, false);
    step();
    ASSERT_EQ(killed->count, 1);
    // 180 - int((180 - 100) x 0.75) = 120: the threshold plus a quarter of the rest.
    EXPECT_EQ(h->getScore(), 120);
    EXPECT_EQ(p->score, 120);
    // The base moves down with the score: it was 100 from the level step and is now the 120 that
    // is left.
    EXPECT_EQ(p->oldScore, 120);
}

TEST_F(HeroScore, SettingTypeTenAndWhoseScoreReachesARecord) {
    world();
    PlayInfo* p = addPlayerWithHero(bm, 1, 1);
    Hero* h = heroOf(1);
    auto* scores = count(ev().HeroScoreChange);
    // Type 10 of setValueByType is the score, and it takes the same path as setScore: the record
    // moves and one change event is sent.
    h->setValueByType(10, 55);
    EXPECT_EQ(p->score, 55);
    EXPECT_EQ(scores->count, 1);

    // An item whose key a record happens to carry, and a hero without a record: no record moves.
    Entity::DataForInit d;
    d.configId = kBlockEntity;
    d.position = b2Vec2(900.0f, 900.0f);
    Entity* block = bm->createEntity(d);
    ASSERT_NE(block, nullptr);
    // The record carries the block's key on purpose. A lookup by key alone would find it, so the
    // zeros below show that an entity other than a hero does not reach a record.
    PlayInfo* itemRecord = addRecord(2, block->getKey(), 2);
    block->setValueByType(10, 70);
    block->setScore(80);
    EXPECT_EQ(itemRecord->score, 0);
    Entity* loner = addHero(bm, 3, b2Vec2(1200.0f, 1200.0f));
    ASSERT_NE(loner, nullptr);
    loner->setScore(90);
    EXPECT_EQ(p->score, 55);
    EXPECT_EQ(itemRecord->score, 0);
    EXPECT_EQ(pm().getPlayInfoByKey(loner->getKey()), nullptr);
}

TEST_F(HeroScore, CrossingScoresSwapRanksInThatFrameAndTheReportHasTheFinalScore) {
    world();
    PlayInfo* a = addPlayerWithHero(bm, 1, 1, "acc-1");
    PlayInfo* b = addPlayerWithHero(bm, 2, 2, "acc-2");
    heroOf(1)->setScore(50);
    heroOf(2)->setScore(30);
    // Scores alone do not move ranks; they are worked out in the frame.
    step();
    EXPECT_EQ(a->common.rank, 1);
    EXPECT_EQ(b->common.rank, 2);
    // 70 now beats 50, and a single frame has to swap both ranks.
    heroOf(2)->setScore(70);
    step();
    EXPECT_EQ(b->common.rank, 1);
    EXPECT_EQ(a->common.rank, 2);

    // Titles are worked out before the report is built, as in the other tests here that build one.
    stats().calcTitle();
    battle_reports::GameOverContext ctx;
    ctx.mapKind = 2;
    pto::room::CGameOver msg;
    ASSERT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind, battle_reports::GameOverKind::kReport);
    ASSERT_EQ(msg.info_size(), 2);
    for (const auto& r : msg.info()) {
        // Rows are matched by account id, so the check does not depend on the order of players in
        // the report.
        const Hero* h = heroOf(r.userid() == "acc-1" ? 1 : 2);
        EXPECT_EQ(r.score(), static_cast<uint32_t>(h->getScore())) << r.userid();
    }
}

TEST_F(HeroScore, TheFirstArrivalAtTheTopIsKeptAndTimedWhileRankedFirst) {
    world();
    addPlayerWithHero(bm, 1, 1);
    addPlayerWithHero(bm, 2, 2);
    addPlayerWithHero(bm, 3, 3);
    // Some frames pass first so that the arrival frame is clearly apart from the start of the
    // match.
    step(5);
    // 350 is past both thresholds, yet a hero climbs one level a frame, so the top level takes two
    // frames.
    heroOf(1)->setScore(350);
    step();  // to level 1
    step();  // to level 2, the last
    const int arrival = bm->getFrameCount();
    EXPECT_EQ(heroOf(1)->getScoreLevel(), 2);
    EXPECT_EQ(stats().getBattleData(1)->topLevelFrame, arrival);
    // Dropped back a level and arriving again: the first frame stays.
    heroOf(1)->setScoreLevel(1);
    step(3);
    EXPECT_EQ(heroOf(1)->getScoreLevel(), 2);
    EXPECT_EQ(stats().getBattleData(1)->topLevelFrame, arrival);
    const float delta = bm->getFrameDelta();
    const float ledFor = stats().getBattleData(1)->topLevelTime;
    EXPECT_FLOAT_EQ(ledFor, 4.0f * delta);  // the arrival frame and the three after it

    // Seat 2 arrives later and overtakes: seat 1's time stops, seat 2's grows.
    heroOf(2)->setScore(400);
    step(2);
    const int second = bm->getFrameCount();
    EXPECT_EQ(stats().getBattleData(2)->topLevelFrame, second);
    step(10);
    // Seat 1 is still at the top level, but its time runs just while it is ranked first as well.
    EXPECT_FLOAT_EQ(stats().getBattleData(1)->topLevelTime, ledFor);
    // The arrival frame counts too: 1 + 10 = 11 frames.
    EXPECT_FLOAT_EQ(stats().getBattleData(2)->topLevelTime, 11.0f * delta);
    // Frame 0 stands for a seat that has not arrived, which is why frames were run before the
    // first arrival.
    EXPECT_EQ(stats().getBattleData(3)->topLevelFrame, 0);
    EXPECT_FLOAT_EQ(stats().getBattleData(3)->topLevelTime, 0.0f);

    stats().calcTitle();
    EXPECT_EQ(stats().getTitleData(5)->seatIndex, 1);  // first to the top
    // Both operands are integers, so the division drops the remainder before the cast and the
    // title holds a whole number.
    EXPECT_FLOAT_EQ(stats().getTitleData(5)->value, static_cast<float>(arrival / 30));
    EXPECT_EQ(stats().getTitleData(11)->seatIndex, 2);  // longest at the top while first
    EXPECT_EQ(stats().getMvpIndex(), 2);
}

TEST_F(HeroScore, NobodyAtTheTopHoldsNeitherTitleAndReportsNoLordTime) {
    world();
    addPlayerWithHero(bm, 1, 1, "acc-1");
    // 150 passes the threshold of 100 but not the 300 of the last level.
    heroOf(1)->setScore(150);
    step(3);
    stats().calcTitle();
    EXPECT_EQ(stats().getTitleData(5)->seatIndex, BattleDataManager::kNobody);
    EXPECT_EQ(stats().getTitleData(11)->seatIndex, BattleDataManager::kNobody);
    battle_reports::GameOverContext ctx;
    ctx.mapKind = 2;
    pto::room::CGameOver msg;
    ASSERT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind, battle_reports::GameOverKind::kReport);
    ASSERT_EQ(msg.info_size(), 1);
    // The field is left out of the report altogether rather than sent as 0.
    EXPECT_FALSE(msg.info(0).has_lordconsumetime());
}

// ---------------------------------------------------------------- looks

namespace {

constexpr int kLookSkill = 4010020;
constexpr int kOwnLook = 10080, kKeepSkillsLook = 20080, kNoSkillLook = 30080, kOtherLook = 40080;
// No row is made for this id, and none may be added, as it stands for a look the tables do not
// know.
constexpr int kMissingLook = 50080;

HeroResourceConfig* look(int id, int owner, bool skip, int skill) {
    auto* r = addRow<HeroResourceConfig>(id);
    r->OwnerId = owner;
    // Both paths contain the id, so a body path read from a hero tells which look it wears.
    r->BodyPath = "body" + std::to_string(id) + ".c3b";
    r->SecondBodyPath = "second" + std::to_string(id) + ".c3b";
    r->SkipSkillOnApply = skip;
    r->SkillId = skill;
    return r;
}

void lookRows() {
    rows::skill(kLookSkill);
    look(kOwnLook, kHeroEntity, false, kLookSkill);
    look(kKeepSkillsLook, kHeroEntity, true, kLookSkill);
    look(kNoSkillLook, kHeroEntity, false, 0);
    // Owned by another hero id, so it has a valid row and skill and is refused for its owner
    // alone.
    look(kOtherLook, kHeroEntity + 1, false, kLookSkill);
}

bool granted(const Entity& e, int id) {
    return std::count(e.grantedSkills().begin(), e.grantedSkills().end(), id) > 0;
}

}  // namespace

TEST_F(HeroScore, LooksApplyOnlyToTheirOwnHero) {
    world();
    lookRows();
    const struct {
        int id;
        bool applies, addsSkill;
    } cases[] = {
        {kOwnLook, true, true},         {kKeepSkillsLook, true, false}, {kNoSkillLook, true, false},
        {kOtherLook, false, false},     {kMissingLook, false, false},
    };
    int seat = 1;
    for (const auto& c : cases) {
        // Each case gets a fresh seat and hero, so a look or skill from one case cannot carry over
        // into the next.
        addPlayerWithHero(bm, seat, 1);
        Hero* h = heroOf(seat);
        // Copied as strings before the call, since applying a look replaces the paths that
        // getBodyPath returns.
        const std::string body0 = h->getBodyPath(0), body1 = h->getBodyPath(1);
        const HeroResourceConfig* before = h->getResource();
        auto* skins = count(ev().EntitySkillAdd);
        // Looks go through the same addSkill as skills do, and the result tells whether the look
        // was applied.
        const bool applied = h->addSkill(c.id, 0, nullptr);
        EXPECT_EQ(applied, c.applies) << c.id;
        // Applying a look and getting its skill are separate: SkipSkillOnApply holds the skill
        // back, and so does a SkillId of 0, while the body still changes.
        EXPECT_EQ(granted(*h, kLookSkill), c.addsSkill) << c.id;
        if (c.applies) {
            EXPECT_EQ(h->getBodyPath(0), "body" + std::to_string(c.id) + ".c3b");
            EXPECT_EQ(h->getBodyPath(1), "second" + std::to_string(c.id) + ".c3b");
            EXPECT_EQ(h->getResource()->Id, c.id);
            ASSERT_EQ(skins->ints.size(), 1u) << c.id;
            EXPECT_EQ(skins->ints[0], (std::vector<int>{h->getKey(), c.id}));
            EXPECT_EQ(stats().getBattleData(seat)->skin, c.id);
        } else {
            EXPECT_EQ(h->getBodyPath(0), body0) << c.id;
            EXPECT_EQ(h->getBodyPath(1), body1) << c.id;
            EXPECT_EQ(h->getResource(), before) << c.id;
            EXPECT_EQ(skins->count, 0) << c.id;
            // A refused look leaves no trace in the statistics either: the skin stays 0.
            EXPECT_EQ(stats().getBattleData(seat)->skin, 0) << c.id;
        }
        seat += 1;
    }
}

TEST_F(HeroScore, AnEnhanceLookDressesTheHeroBeforeItsCreationIsAnnounced) {
    world();
    lookRows();
    // The handler object doubles as the key under which the callback is registered and later
    // removed.
    struct Seen : ILogicEventHandler {
        std::vector<std::string> bodies;
    } seen;
    ev().EntityCreate.RegisterCallback(&seen, [&seen](const LogicEventArgs& a) {
        const Entity* e = static_cast<const CreateEntityEventArgs&>(a).entity;
        // The path is stored while the event is running. Reading it from the hero afterwards would
        // not show whether the look came before or after the announcement.
        if (e && e->getEntityType() == Entity::kHero) seen.bodies.push_back(e->getBodyPath(0));
        return true;
    });
    auto* skins = count(ev().EntitySkillAdd);
    pto::battle::SFrameUpdate_Impl unit;
    auto* op = unit.add_frames()->add_cmdaddhero();
    op->set_number(2);
    op->set_playerindex(1);
    op->set_heroid(kHeroEntity);
    op->set_teamindex(1);
    op->mutable_playerinfo()->set_accountid("acc-1");
    auto* effect = op->add_enhance()->add_enhanceeffect();
    // The look arrives as an ordinary enhance effect whose id is the look's row id.
    effect->set_effectid(kOwnLook);
    effect->set_effectper(0);
    BattleFieldController controller;
    controller.handleFrameUpdate(unit);
    // The callback refers to a local, so it has to go before the function returns. Keep ASSERTs,
    // which return early, out of the stretch between registering and this line.
    ev().EntityCreate.UnRegisterCallback(engine::doors::key(), &seen);

    Hero* h = heroOf(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(seen.bodies, std::vector<std::string>{"body10080.c3b"});
    ASSERT_EQ(skins->ints.size(), 1u);
    EXPECT_EQ(skins->ints[0], (std::vector<int>{h->getKey(), kOwnLook}));
    EXPECT_TRUE(granted(*h, kLookSkill));
    EXPECT_EQ(stats().getBattleData(1)->skin, kOwnLook);

    battle_reports::GameOverContext ctx;
    ctx.mapKind = 2;
    pto::room::CGameOver msg;
    stats().calcTitle();
    ASSERT_EQ(battle_reports::buildGameOver(ctx, true, msg).kind, battle_reports::GameOverKind::kReport);
    ASSERT_EQ(msg.info_size(), 1);
    // The report names the look worn, not the hero's entity id from the command.
    EXPECT_EQ(msg.info(0).achievedata().useheroid(), kOwnLook);
    pto::room::TeamEndInfo team;
    battle_reports::buildTeamEndInfo(1, 1, team);
    ASSERT_EQ(team.memberinfos_size(), 1);
    EXPECT_EQ(team.memberinfos(0).heroresourceid(), static_cast<uint32_t>(kOwnLook));

    // A death rebuilds the skills from the text; the look's skill comes back with them.
    h->addHurtFromEnemy(100000, -1, false);
    step();
    ASSERT_TRUE(h->fixedState(Entity::kDeadSlot).active);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(h->grantedSkills().empty());
    EXPECT_EQ(h->grantedSkills().back(), kLookSkill);
}
