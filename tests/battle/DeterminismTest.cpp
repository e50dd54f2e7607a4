// The lockstep contract: a scripted battle gives the same state digest every 90 frames on
// every run and every build. A change that alters the golden list below changes the game's
// rules and must say so in its commit.

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "FunctionRows.h"
#include "SkillRows.h"
#include "WorldFixture.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/CSkill.h"
#include "battle/model/Hero.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/match/StateDigest.h"
#include "battle/battle.pb.h"
#include "config/InitConfigData.h"
#include "config/Role/RewardRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "tests/config/ConfigTestUtil.h"

using namespace battletest;

namespace {

// Three of the battles run this long: 900 / 90 gives ten digests, which is the length of their
// golden lists. Another frame count needs new lists as well.
constexpr int kFrames = 900;

// The world's own sections: these battles have no player register, whose section the match
// battle's golden list checks.
std::string worldDigest(const BattleManager& bm) {
    std::vector<DigestSection> s = ComputeStateDigest(bm);
    // The section is dropped by its name, which leaves the others in their order: the printed line
    // still starts with world= and ends with area=. Renaming the section elsewhere would let it
    // slip into the golden lines of this fixture.
    std::erase_if(s, [](const DigestSection& d) { return d.name == "match"; });
    return FormatDigest(s);
}
// The frame loops count from 1 and take the digest after the step, so the first check falls on
// frame 90 and the last on frame 900. The state before the first step has no digest of its own.
constexpr int kCheckEvery = 90;
// The hero battle needs more frames than the others because an automatic revive comes 1050 frames
// after the death, which cannot fit into 900. With 1800 frames, deaths up to about frame 750 can
// still be followed by one. It gives 1800 / 90 = 20 digests.
constexpr int kHeroFrames = 1800;

// Every scenario's area queries are answered from the tree order with the tree walked beside
// each: a change of the physics tree that goes unnoted answers from a stale order.
void checkTreeOrder(BattleManager& bm) { bm.treeOrder().setChecking(true); }
// `selects`: the scenario makes area queries (the plain wandering battle makes none).
void expectTreeWalkAnswers(BattleManager& bm, bool selects = true) {
    if (selects) {
        // Zero mismatches would mean nothing if no query had been compared, so a scenario that
        // selects must first show that some checks took place.
        EXPECT_GT(bm.treeOrder().checks(), 0u);
    }
    EXPECT_EQ(bm.treeOrder().mismatches(), 0u) << "of " << bm.treeOrder().checks();
}

// Counts the fires of one event set.
class Counter : public ILogicEventHandler {
public:
    // The callback holds this, so a counter has to stay at one address for as long as it is
    // registered. It must not be copied or moved into a container after construction.
    explicit Counter(LogicEventSet& set) {
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++count;
            return true;
        });
    }
    int count = 0;
};

// Each scenario method seeds the random source, builds a world, steps it, checks that the script
// had its effects and tears the world down again. It returns one digest line per 90 frames. The
// teardown is what lets a test call the same method twice and compare the two lists.
class DeterminismTest : public WorldTest {
protected:
    // Six heroes wander the map through the random source, collide with each other, the
    // placed blocks and the bounds; one dies and one joins midway, one becomes demon king.
    std::vector<std::string> runBattle() {
        // The random source is shared and outlives the world, so it is seeded before makeWorld and
        // before the birth places are drawn. Without this the second run would go on from where
        // the first one stopped, and the digests would part at once.
        RandNum::Instance().Initialize(20240517, false);
        BattleManager* bm = makeWorld();
        checkTreeOrder(*bm);
        // The script keeps keys instead of pointers, since an entity can be destroyed inside a
        // step. Looking the key up again gives null for one that is gone, and the loops skip it.
        std::vector<int> heroes;
        for (int i = 0; i < 6; ++i) {
            Entity* h = addHero(bm, 1 + i % 2, bm->GetRandomBirthPlace(-1));
            EXPECT_NE(h, nullptr);
            if (h) heroes.push_back(h->getKey());
        }
        std::vector<std::string> digests;
        // The position is copied before the first frame, as the hero itself moves on and the
        // distance check after the loop needs the place where it began.
        const b2Vec2 start(bm->findEntityByKey(heroes[0])->getXPos(), bm->findEntityByKey(heroes[0])->getYPos());
        for (int f = 1; f <= kFrames; ++f) {
            // The beat falls on frames 1, 16, 31 and so on. Heroes draw in the order of the list,
            // angle before speed, and a missing hero draws nothing, so the next one gets the
            // numbers it would have had. Reordering the draws or the list changes the later
            // digests.
            if (f % 15 == 1) {
                for (int key : heroes) {
                    Entity* h = bm->findEntityByKey(key);
                    if (!h) continue;
                    int angle = 0, speed = 0;
                    RandNum::Instance().__NextInt(0, 0, 360, &angle);
                    RandNum::Instance().__NextInt(0, 100, 400, &speed);
                    // The draw is shifted to start at -180: a draw of 0 becomes -180 and a draw of
                    // 270 becomes 90. The entity and skill battles pass their angle to setMove
                    // unshifted.
                    h->setMove(angle - 180, static_cast<float>(speed));
                }
            }
            // These events come at fixed frames and before the step, so the same step sees them in
            // both runs. The expectations after the loop name the same places in the list:
            // heroes[1] must be demon king and heroes[2] must be gone.
            if (f == 200) bm->findEntityByKey(heroes[1])->setScore(400);
            if (f == 300) bm->findEntityByKey(heroes[2])->setDestroy(true);
            // The late hero is appended, which keeps the earlier indices valid for the script and
            // the checks. It joins on frame 450 and gets its first move on the next frame, as 451
            // % 15 is 1. With it the list holds the seven keys expected at the end, including the
            // key of the destroyed hero.
            if (f == 450) {
                Entity* h = addHero(bm, 2, bm->GetRandomBirthPlace(2), 2);
                if (h) heroes.push_back(h->getKey());
            }
            bm->updateSingleFrame();
            if (f % kCheckEvery == 0) digests.push_back(worldDigest(*bm));
        }
        // The script did what it says: blocks placed, a hero moved, one gone, a demon king.
        int blocks = 0;
        for (const auto& ke : bm->getEntityMap()) blocks += ke.entity->getEntityType() == 2 ? 1 : 0;
        // Two runs in which nothing happened would agree as well, so equal digests alone do not
        // show that the rules were exercised. These expectations make a script that has lost its
        // effect fail.
        EXPECT_GT(blocks, 3);
        EXPECT_FALSE(bm->getBirthPlaces().empty());
        const Entity* mover = bm->findEntityByKey(heroes[0]);
        // The distance is the sum of both axes, not the straight line: a shift of 60 by 50 counts
        // as 110 and passes, though the direct way is about 78.
        EXPECT_GT(std::fabs(mover->getXPos() - start.x) + std::fabs(mover->getYPos() - start.y), 100.0f);
        EXPECT_EQ(bm->findEntityByKey(heroes[2]), nullptr);
        EXPECT_EQ(bm->getDemonKingKey(), heroes[1]);
        EXPECT_EQ(heroes.size(), 7u);
        expectTreeWalkAnswers(*bm, false);
        // What the checks need from the world is read before this point, because bm and the
        // entities found through it are no longer usable once the instance is destroyed. The
        // digests are strings and outlive it.
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }

    // Heroes that take buffs with attribute lists, are pushed by forced moves that bounce,
    // chain and lead followers, and select each other every few frames through a circle with
    // a camp filter and a random cut.
    std::vector<std::string> runEntityBattle() {
        RandNum::Instance().Initialize(777001, false);
        rows::heroSlots();
        rows::buff(10000, {1});
        rows::buff(20000, {2});
        rows::buff(30000);
        rows::campCondition(2001, 4, 1);    // other camp
        rows::countCondition(3005, 3, true);
        rows::selectCircle(1005, 400, {2001, 3005});
        // The row is kept as a pointer because the follower added at frame 120 is tied to its
        // leader through it. It has to stay registered until the battle ends.
        auto* follow = rows::summonRow(1, true, 0, 7, 1, false);
        follow->DieWithLeader = true;
        // Select 1005 is registered here with radius 400 and two conditions, but in runSkillBattle
        // with radius 300 and one. Clearing the table keeps a select built from the other
        // scenario's rows from being used here, whatever order the tests run in.
        CSelectTarget::ClearTable();
        BattleManager* bm = makeWorld();
        checkTreeOrder(*bm);
        std::vector<int> heroes;
        // Ten heroes are spread over three camps: i = 0, 3, 6 and 9 go to camp 1, and camps 2 and
        // 3 get three each. The camp filter of the select thus finds targets for a hero of any of
        // them.
        for (int i = 0; i < 10; ++i)
            if (Entity* h = addHero(bm, 1 + i % 3, bm->GetRandomBirthPlace(-1))) heroes.push_back(h->getKey());
        // Both lists are handed over by address, so they are made once outside the loop and live
        // until the battle is over.
        const std::vector<SSettingAttribute> gain = {{10, 5}, {101, 3}, {1001, 77}};
        const std::vector<SSettingAttribute> bounce = {{18, 1}, {19, 1}};
        std::vector<std::string> digests;
        int selected = 0, chains = 0, bounced = 0;
        for (int f = 1; f <= kFrames; ++f) {
            for (std::size_t i = 0; i < heroes.size(); ++i) {
                Entity* h = bm->findEntityByKey(heroes[i]);
                if (!h) continue;
                // The index shifts the beat: hero 0 is steered on frames 1, 21, 41 and hero 3 on
                // frames 18, 38. As there are ten heroes and twenty frames in a beat, no two of
                // them draw in the same frame.
                if ((f + static_cast<int>(i)) % 20 == 1) {
                    int angle = 0, speed = 0;
                    RandNum::Instance().__NextInt(1, 0, 360, &angle);
                    RandNum::Instance().__NextInt(1, 100, 300, &speed);
                    h->setMove(angle, static_cast<float>(speed));
                }
                // Hero 0 is pushed on frames 7 and 52, hero 4 on frames 3 and 48. The attributes
                // are added before the forced move so that the push begins with them in place. The
                // direction is the hero's own angle plus 90, which pushes it sideways.
                if ((f + static_cast<int>(i)) % 45 == 7) {
                    h->addAdditionalAttributes(30000, 40, &bounce);
                    h->addForceMove(1, 70061, 20, 350, h->getAngle(0) + 90);
                }
            }
            if (f % 10 == 0) {
                CSelectTarget* sel = CSelectTarget::GetSelectById(1005);
                for (int key : heroes) {
                    Entity* h = bm->findEntityByKey(key);
                    if (!h) continue;
                    const CSkillEntity me(key, h);
                    std::vector<CSkillEntity> out;
                    // Bind is given the addresses of me and out, which live for one turn of this
                    // loop. It has to be called again for each hero before GetSelectTargets, or
                    // the shared select would still point at the locals of the hero before.
                    sel->Bind(nullptr, &me, &out);
                    sel->GetSelectTargets();
                    selected += static_cast<int>(out.size());
                    if (h->getForceMoveDirection() % 90 != 0) ++bounced;
                    // This runs only on multiples of 10, so f % 20 alternates: frames 10, 30 and
                    // 50 give buff 10000 and frames 20, 40 and 60 give buff 20000. A target whose
                    // entity is no longer there is passed over.
                    for (const CSkillEntity& t : out)
                        if (Entity* te = t.GetEntity(false)) te->addAdditionalAttributes(f % 20 ? 10000 : 20000, 25, &gain);
                    // Chains are made on every third selection, on frames 30, 60, 90 and so on.
                    // The first target found is taken, so the order in which the select returns
                    // its targets is part of the contract too, not only which targets it finds.
                    if (!out.empty() && f % 30 == 0) {
                        Entity* te = out[0].GetEntity(false);
                        CChain* c = bm->createChain(nullptr, te->getKey(), 0, key, 20000, key, nullptr);
                        h->addChain(c->getKey(), 20000, 15);
                        ++chains;
                    }
                }
            }
            if (f == 120) {
                Entity* leader = bm->findEntityByKey(heroes[0]);
                // The follower starts 80 units to the side of its leader and takes its camp. Its
                // key is not added to heroes, so the script gives it no moves, forced moves or
                // selections; it is there to be led.
                Entity* pet = addHero(bm, leader->getCamp(), b2Vec2(leader->getXPos() + 80.0f, leader->getYPos()));
                SFollowedEntity r(pet->getKey(), follow, 0, 0);
                leader->addFollower(r);
            }
            // Death and destruction differ here. heroes[4] is expected to be in the map at the end
            // with state 80061 active, while heroes[7], destroyed at frame 500, must no longer be
            // found by its key.
            if (f == 300) bm->findEntityByKey(heroes[4])->onDied();
            if (f == 420) bm->findEntityByKey(heroes[0])->initData(nullptr);
            if (f == 500) bm->findEntityByKey(heroes[7])->destory();
            bm->updateSingleFrame();
            if (f % kCheckEvery == 0) digests.push_back(worldDigest(*bm));
        }
        // The script did what it says: targets found, chains made, bodies bounced off things.
        EXPECT_GT(selected, 50);
        EXPECT_GT(chains, 5);
        EXPECT_GT(bounced, 0);
        EXPECT_EQ(bm->findEntityByKey(heroes[7]), nullptr);
        EXPECT_TRUE(bm->findEntityByKey(heroes[4])->isStateActive(80061));
        expectTreeWalkAnswers(*bm);
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }

    // Heroes steered by their sticks gain levels, pick up mushrooms of three producers and
    // are worn down inside a mist that shrinks around them; the dead come back by the
    // restart rule (in automatic play) or by the automatic revive 1050 frames later.
    std::vector<std::string> runHeroBattle(int* levelled, int* eaten, int* deaths, int* revivals) {
        namespace fn = battletest::fn;
        namespace ch = config::hero;
        RandNum::Instance().Initialize(515151, false);
        rows::heroSlots();
        // The registry hands out const rows, so the cast lets the scenario change them in place,
        // after heroSlots has supplied them and before the world is made. The changes are seen by
        // later readers of the rows as well; the second run writes the same values again and
        // therefore plays by the same rules.
        auto* l1 = const_cast<ch::HeroConfig*>(zeph::xconf::TableConfigs::get<ch::HeroConfig>(100));
        auto* l2 = const_cast<ch::HeroConfig*>(zeph::xconf::TableConfigs::get<ch::HeroConfig>(10100));
        l1->LevelUpExp = 40;
        l1->Speed = l2->Speed = 250;
        l1->Damage = 20;
        l2->Damage = 30;
        l2->LevelUpExp = 0;
        fn::damage(1, 1, {20000, 0, 0, 100, 0, 0});
        fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kDamage)});  // the mist's bite
        addRow<ch::MushroomConfig>(10000);
        auto* producer = addRow<ch::MushroomProducerConfig>(60);
        producer->MaxCount = 8;
        producer->Radius = 400;
        producer->Interval = 60;
        // The ids form a chain: entity 1064 refers to producer row 60, and the creation loop below
        // asks for config id 1064. The rows have to be registered before the world uses them.
        addEntity(1064, Entity::kMushroomProducer, 60, 1);
        addRow<ch::MistConfig>(70);
        // The map names mist row 70, added just above, and switches the automatic revive on. The
        // world is then built on this map through SMapInfo(83), so changing one of these ids means
        // changing its partner.
        addMapRow(83, 2, R"({"V_I_Dark_Fog": 70, "V_I_Bool_ReviveAuto": 1, "V_I_Value_ReviveCount": -1})");
        Counter killed(events_->HeroKilled);
        Counter reborn(events_->AddHero);
        BattleManager* bm = makeWorld(false, SMapInfo(83));
        checkTreeOrder(*bm);
        CBattleSceneManager::Instance()->mushroomPlans = {10000};
        // The three producers stand in a row at x = 500, 1200 and 1900 with y = 1200. A null
        // result is the expected one here: for this kind of entity createEntity hands back no
        // Entity, so null does not mean that the creation failed.
        for (int i = 0; i < 3; ++i) {
            Entity::DataForInit d;
            d.configId = 1064;
            d.position = b2Vec2(500.0f + 700.0f * static_cast<float>(i), 1200.0f);
            EXPECT_EQ(bm->createEntity(d), nullptr);
        }
        std::vector<int> heroes;
        for (int i = 0; i < 8; ++i)
            if (auto* h = static_cast<Hero*>(addHero(bm, 1 + i % 2, bm->GetRandomBirthPlace(-1)))) {
                // The parity that picks the camp also picks the control: odd heroes are camp 2 and
                // in automatic play, even ones are camp 1 and are not. This brings both ways of
                // coming back from death into one battle.
                h->setTrusteeship(i % 2 == 1);
                heroes.push_back(h->getKey());
            }
        std::vector<std::string> digests;
        for (int f = 1; f <= kHeroFrames; ++f) {
            for (std::size_t i = 0; i < heroes.size(); ++i) {
                auto* h = static_cast<Hero*>(bm->findEntityByKey(heroes[i]));
                if (!h) continue;
                // Only a direction is drawn, as the speed comes from the hero rows, set to 250
                // above. The hero takes its moving slot before the stick is turned. Hero 0 is
                // steered on frames 1 and 21, hero 7 on frames 14 and 34.
                if ((f + static_cast<int>(i)) % 20 == 1) {
                    int angle = 0;
                    RandNum::Instance().__NextInt(3, 0, 360, &angle);
                    h->addStateSlot(Entity::kMovingSlot, -1, -1);
                    h->setStickDir(angle - 180);
                }
                // Hero 0 gains on frames 100 and 200, hero 1 on frames 93 and 193. One gain of 25
                // stays below the LevelUpExp of 40 in the first row, and the second brings the sum
                // to 50, leaving aside what the hero gets in other ways.
                if ((f + 7 * static_cast<int>(i)) % 100 == 0) h->setExp(h->getExp() + 25);
            }
            if (f == 10)
                mistCommand(heroes[0], R"([[{"edgeWidth": 6000, "edgeHeight": 6000, "innerWidth": 2000,)"
                                       R"( "innerHeight": 2000, "autoOut": 1, "effectFrame": 2}]])");
            // The second order brings the inner size from 2000 down to 500 with an effectFrame of
            // 900, so from frame 60 it reaches to about frame 960. The golden list keeps step with
            // this: its area value differs at each check up to frame 900 and is one and the same
            // from frame 990 to 1530.
            if (f == 60)
                mistCommand(heroes[0], R"([[{"innerWidth": 500, "innerHeight": 500, "effectFrame": 900,)"
                                       R"( "innerEffect": 10020, "outEffect": 10020, "effectFrameGap": 15}]])");
            bm->updateSingleFrame();
            if (f % kCheckEvery == 0) digests.push_back(worldDigest(*bm));
        }
        *levelled = *eaten = 0;
        // Levels and mushroom scores are read from the heroes present after the last frame, and a
        // hero above level 1 counts once however far it rose. Deaths and revivals come from the
        // event counters instead, because a hero that died and came back shows neither in its
        // final state.
        for (int key : heroes)
            if (const auto* h = static_cast<const Hero*>(bm->findEntityByKey(key))) {
                *levelled += h->getLevel() > 1 ? 1 : 0;
                *eaten += h->getMushroomScoreTotal();
            }
        *deaths = killed.count;
        *revivals = reborn.count;
        expectTreeWalkAnswers(*bm);
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }

    // The order goes out as an event instead of a call on the world, so the world must already be
    // there to hear it. Both orders use event id 1000 and carry their settings as JSON text, an
    // object inside two nested arrays.
    void mistCommand(int key, const char* text) {
        EntityFunctionEventArgs a;
        a.entityKey = key;
        a.eventId = 1000;
        a.param = text;
        events_->EntityFunctionLogic.FireEvent(a, true);
    }

    // Heroes of two camps cast at each other the kinds of the sample content: a whirl (a
    // repeat casting a circle attack on the enemies around, three times), a guard buff, a
    // summoned rock and a random pick of the three, each on its own beat.
    std::vector<std::string> runSkillBattle() {
        namespace fn = battletest::fn;
        RandNum::Instance().Initialize(4242, false);
        rows::heroSlots();
        rows::buff(10000);
        rows::campCondition(2001, 4, 1);  // other camp
        rows::selectCircle(1005, 300, {2001});
        fn::damage(1, 2, {80, 10, 20, 150, 0, 10});
        fn::skill(4, 1005, {fn::fid(1, fn::kDamage)});  // the circle attack
        fn::repeat(2, 1, 4, 10, 3, true);
        // The whirl selects only its caster; the enemies are chosen by the circle of skill 4,
        // which the repeat casts three times. Targets can therefore differ from one cast to the
        // next as heroes move in and out of the circle.
        fn::skill(3, CSkill::kSelfSelectId, {fn::fid(2, fn::kRepeat)});  // the whirl
        fn::buff(3, 1, 10000, 60);
        fn::skill(6, CSkill::kSelfSelectId, {fn::fid(3, fn::kBuff)});  // the guard
        auto* rock = fn::summon(4, kBlockEntity, -1);
        rock->Forward = std::make_unique<config::skill::CommonValueType2>();
        rock->Forward->Type = 0;
        rock->Forward->Base = 10000;
        fn::skill(5, CSkill::kSelfSelectId, {fn::fid(4, fn::kSummon)});  // the rock
        fn::random(5, 1, {{3, 2}, {6, 1}, {5, 1}});
        fn::skill(7, CSkill::kSelfSelectId, {fn::fid(5, fn::kRandom)});
        CSelectTarget::ClearTable();
        BattleManager* bm = makeWorld();
        checkTreeOrder(*bm);
        std::vector<int> heroes;
        for (int i = 0; i < 8; ++i)
            if (Entity* h = addHero(bm, 1 + i % 2, bm->GetRandomBirthPlace(-1))) heroes.push_back(h->getKey());
        const int skills[] = {3, 6, 5, 7};
        std::vector<std::string> digests;
        int casts = 0, accepted = 0;
        for (int f = 1; f <= kFrames; ++f) {
            for (std::size_t i = 0; i < heroes.size(); ++i) {
                Entity* h = bm->findEntityByKey(heroes[i]);
                if (!h) continue;
                if ((f + static_cast<int>(i)) % 25 == 1) {
                    int angle = 0;
                    RandNum::Instance().__NextInt(2, 0, 360, &angle);
                    h->setMove(angle, 150.0f);
                }
                // Hero 0 casts on frames 40, 80, 120 and hero 1 on frames 37, 77, 117. The shifts
                // run from 0 to 21 frames and stay below the beat of 40, so no two heroes cast in
                // the same frame.
                if ((f + 3 * static_cast<int>(i)) % 40 == 0) {
                    // The choice moves on by one skill per beat and starts at another place for
                    // each hero. At frame 37 hero 1 has (0 + 1) % 4 = 1, skill 6; at frame 77 it
                    // has (1 + 1) % 4 = 2, skill 5. The values are the short ids of the rows
                    // above, which fn::sid turns into config ids.
                    const int which = skills[(f / 40 + static_cast<int>(i)) % 4];
                    CSkill* s = CSkill::CreateSkillBySkillConfigId(h, fn::sid(which), nullptr, -1);
                    if (!s) continue;
                    s->SetLevel(100);
                    ++casts;
                    // A skill that was created counts as a cast, and counts as accepted only if
                    // the hero takes it. The two differ when addSkill refuses, which is why they
                    // have separate limits below.
                    accepted += h->addSkill(s, false) ? 1 : 0;
                }
            }
            bm->updateSingleFrame();
            if (f % kCheckEvery == 0) digests.push_back(worldDigest(*bm));
        }
        // The script did what it says: skills cast and kept, heroes hurt, rocks dropped.
        int hurt = 0, rocks = 0;
        // Summoned entities are told apart by their summoner, which is -1 for those nobody
        // summoned, so blocks that belong to the map do not count as rocks. A hero counts as hurt
        // by its blood after the last frame, not by damage it has since recovered from.
        for (const auto& ke : bm->getEntityMap()) {
            if (ke.entity->getEntityType() == Entity::kHero && ke.entity->getBlood() < 1000) ++hurt;
            if (ke.entity->getSummoner() != -1) ++rocks;
        }
        // The beats allow 177 casts at most: 22 for each of the first seven heroes and 23 for the
        // last, whose beat also falls on frame 899. The limit of 100 leaves room for heroes that
        // are gone and for skills that could not be created.
        EXPECT_GT(casts, 100);
        EXPECT_GT(accepted, 50);
        EXPECT_GT(hurt, 2);
        EXPECT_GT(rocks, 5);
        expectTreeWalkAnswers(*bm);
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }
};

// Frames 90, 180, ..., 900 of the skill battle.
const char* const kSkillGolden[] = {
    "world=23c9d236a7066f86 entities=8fde36accf7ef9a0 physics=78ff04d775c3a759 states=dcc7610232ea4420 objects=cbf29ce484222325 skills=86af8768cc7e2082 heroes=011668c147e83a55 area=4d25767f9dce13f5",
    "world=75fffbf02c0faf99 entities=785d155c9bcb454a physics=47f1462e7cc7acdf states=d6d65044e0c1f510 objects=cbf29ce484222325 skills=8601ba34ff19999d heroes=011668c147e83a55 area=4d25767f9dce13f5",
    "world=bc7329e0abdda158 entities=8649a22daaeb9ab7 physics=66c0122a49b0283c states=af1173cc3e7dcc8f objects=cbf29ce484222325 skills=d24674ef3c7e7988 heroes=d2eb65cc97784830 area=4d25767f9dce13f5",
    "world=6dabad8fbeb60110 entities=82410e4db1b72bca physics=09e039fdd311d9e7 states=d6093d8d287ddd7b objects=cbf29ce484222325 skills=d6e71d2a7eb70923 heroes=83f317760c9a5f75 area=4d25767f9dce13f5",
    "world=9673cb99f72a992d entities=d1e3f58bb185e8ee physics=82f25f1e651a8d73 states=95d830134f959b65 objects=cbf29ce484222325 skills=5a78709a043b0fcd heroes=ff43e33226f0fcb4 area=4d25767f9dce13f5",
    "world=12cc058b3967fe3c entities=d51f45ff8b797b7c physics=a9f5e288b00d23fd states=a31923ccd938001c objects=cbf29ce484222325 skills=1a72930fd1577837 heroes=6f692f1add133abc area=4d25767f9dce13f5",
    "world=cafc04f55b94af58 entities=76cd11349e844e0b physics=a007c845fe7fd2a7 states=ff51cbb543730ae0 objects=cbf29ce484222325 skills=79cce8c0a71d2983 heroes=6f692f1add133abc area=4d25767f9dce13f5",
    "world=afbe301499e4840d entities=3a0c5577e4fd652a physics=84d0025e78f57e18 states=5ea68a2c060fd167 objects=cbf29ce484222325 skills=7e940a2c59c5538f heroes=6f692f1add133abc area=4d25767f9dce13f5",
    "world=d8ad0e6efccdebc2 entities=b65fe9c323ca3bce physics=7a10e303e7a0d841 states=75d40c0a4b1638c9 objects=cbf29ce484222325 skills=08391775541bf3aa heroes=6f692f1add133abc area=4d25767f9dce13f5",
    "world=ef7b62a8303b73cf entities=e4a9fd5ca723c957 physics=8920b5451883f579 states=222da812e8563e9c objects=cbf29ce484222325 skills=cc83f40d25542e9b heroes=d5d560c576186ca9 area=4d25767f9dce13f5",
};

// Frames 90, 180, ..., 900.
const char* const kGolden[] = {
    "world=a22b034eaca9ea3c entities=a372636a877d2690 physics=d91e1c5a9375aedc states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=5adf367e739939dc area=4d25767f9dce13f5",
    "world=f90273bfa6da0f5f entities=836558092d6baef5 physics=cd0a10e55f7b7194 states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=5adf367e739939dc area=4d25767f9dce13f5",
    "world=ee09c3143e021d4b entities=2bfa7be31d671dc0 physics=e0d65caf035f8805 states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74 heroes=5adf367e739939dc area=4d25767f9dce13f5",
    "world=69c4e18423eadec2 entities=3572a48faf430903 physics=f8341cccff15ae90 states=6734d624d0de0daa objects=cbf29ce484222325 skills=b814a058537ea066 heroes=5828b020b13595fd area=4d25767f9dce13f5",
    "world=ae3616409d080539 entities=d11fbf81fc0aa230 physics=e2b7695150b73f65 states=d4fcbc374c8e36cc objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
    "world=be05828d99c7671f entities=e73b3fbd9207225e physics=8dd60449a2269518 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
    "world=31ee3c49c1adbe51 entities=811fd37fa4b0b758 physics=97d91fc8b10bd549 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
    "world=f77cb7a4804d329e entities=c8a3f7df2e93e269 physics=2e6192ee48c2200e states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
    "world=485ef09e562bc537 entities=ed56d19cdfa6e910 physics=8aac67e5e599f6c2 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
    "world=a1f0aff637494599 entities=43e2dadf3eb5adfa physics=e1ffb166b8e8577d states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70 heroes=9e3a34693fb72d0d area=4d25767f9dce13f5",
};

// Frames 90, 180, ..., 900 of the entity battle. The objects value changes at each check here,
// while in kGolden and kSkillGolden it stays the same throughout. Since the sections are hashed
// apart, the first one to differ shows which part of the state a change has touched.
const char* const kEntityGolden[] = {
    "world=cdac34eba487157e entities=aa7d07101670b2c8 physics=385942d5a271b52a states=0df3358e139bad8f objects=b27adba3c2a9c611 skills=f129dcca2f6d1ee9 heroes=6bfb940fc9363ef6 area=4d25767f9dce13f5",
    "world=594d09dfbf774d81 entities=9195dc724be7fd00 physics=6a26a0b8c5d4509f states=f411baa2cd3f903b objects=3b0e2e40da704c11 skills=e59ee15fcdc4d596 heroes=83f30dd891ba8fce area=4d25767f9dce13f5",
    "world=296dfeca0493f280 entities=6a293f3d7f5606ab physics=1df6fce6995d8fb3 states=0fd133e996c417b7 objects=14e6dd869715126f skills=e59ee15fcdc4d596 heroes=83f30dd891ba8fce area=4d25767f9dce13f5",
    "world=2eb965fa926d4d8d entities=058e8785884131e2 physics=90d3073e51ecc8a5 states=d8147db297e0c7a6 objects=7909e8cbe0d2507e skills=e59ee15fcdc4d596 heroes=f955af5be568599d area=4d25767f9dce13f5",
    "world=0d665993a8a3814d entities=e5b53739bfa11a86 physics=66388828b8b1ed51 states=83a4653dbd091072 objects=42938cdbc9dcad19 skills=f129dcca2f6d1ee9 heroes=2d4fda58e3a700c9 area=4d25767f9dce13f5",
    "world=55efe356c0a20774 entities=41bbcd35e1704fb3 physics=b92f751203d9eb17 states=3edc80970f69f019 objects=dc5c8138efd02a7d skills=ad8b2b6f4d13c5b3 heroes=f0400d7240b40d54 area=4d25767f9dce13f5",
    "world=dd58cfd57c41fea8 entities=4073360916209bf9 physics=baa8ebd57308141c states=fdbe88c954067522 objects=33efb95ccb2843f2 skills=ad8b2b6f4d13c5b3 heroes=f0400d7240b40d54 area=4d25767f9dce13f5",
    "world=732a8b8b9dbf3167 entities=aed11ecbbebe29a8 physics=b1cdc751cb4440e8 states=9f6603ca18a21744 objects=0355d94bb0f9e897 skills=ad8b2b6f4d13c5b3 heroes=f0400d7240b40d54 area=4d25767f9dce13f5",
    "world=31014470b63295ce entities=ca4bdeab87624a72 physics=46e9877b3a7f60f1 states=ab82a0b978af0b2a objects=d0af5c5207db0420 skills=ad8b2b6f4d13c5b3 heroes=f0400d7240b40d54 area=4d25767f9dce13f5",
    "world=d8a751496b015913 entities=8cf5b9fca0ea42b5 physics=31750a1a9a7e2e09 states=57fb2a94d3f4de79 objects=fb9db84bdff6111d skills=ad8b2b6f4d13c5b3 heroes=f0400d7240b40d54 area=4d25767f9dce13f5",
};

void checkGolden(const std::vector<std::string>& got, const char* const* golden, std::size_t n) {
    bool same = n == got.size();
    // The flag starts as the comparison of the lengths, so with unequal lengths this loop does not
    // run and cannot read past the end of the golden list. It stops at the first difference, which
    // is enough to decide on printing.
    for (std::size_t i = 0; same && i < n; ++i) same = got[i] == golden[i];
    if (!same) {
        // The whole new list, ready to paste when the change of rules is meant.
        for (const auto& d : got) std::printf("    \"%s\",\n", d.c_str());
    }
    // FAIL leaves this function, so the loop below is reached only when both lists have the same
    // length. That loop goes through the whole list instead of stopping, and so reports each check
    // that differs.
    if (n != got.size()) FAIL() << "golden list has " << n << " entries";
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], golden[i]) << "frame " << (i + 1) * kCheckEvery;
}

}  // namespace

// The two runs answer different questions. Comparing first with second shows that the battle
// repeats within one process; comparing with the golden list shows that this build plays like the
// one that recorded it. Only first is held against the list, since second has already been
// compared with it.
TEST_F(DeterminismTest, HeroesCastingSkillsAtEachOther) {
    const std::vector<std::string> first = runSkillBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames / kCheckEvery));
    // This generator is separate from RandNum, so the junk takes no draws from the battle. The
    // standard fixes the output of mt19937 for a given seed, which makes the block sizes, here 1
    // to 3000 bytes, the same from build to build.
    std::mt19937 gen(13);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1500; ++i) junk.emplace_back(new char[1 + gen() % 3000]);
    const std::vector<std::string> second = runSkillBattle();
    EXPECT_EQ(first, second);
    checkGolden(first, kSkillGolden, sizeof kSkillGolden / sizeof kSkillGolden[0]);
}

// Frames 90, 180, ..., 1800 of the hero battle.
const char* const kHeroGolden[] = {
    "world=0bbe56be039e5f2d entities=1407b89c779538b8 physics=708cafbf9cf28605 states=ecac00dca8ba9f15 objects=d42ce7c383b0cb39 skills=d7e8039cf0be18bd heroes=e8539a2eb1f892c9 area=7849e23e46075b91",
    "world=a638594b81fb06b3 entities=0e1f3f91bd927644 physics=daa38858c3dfbae0 states=d4833e4d60586efd objects=d42ce7c383b0cb39 skills=5e4cf6eeb65394a4 heroes=d2d466bef82db878 area=c6f13e28d7286766",
    "world=72a58604de9f6841 entities=f57aae04dd7baa61 physics=dbab5e18af8eab0a states=ac68e197c4c0f69a objects=d42ce7c383b0cb39 skills=38d692d485fbdc1a heroes=9cb1be725c44b8c5 area=f40f8fa4c61267e7",
    "world=0ec51fb7ec93cec5 entities=bf1ac02d21084bc0 physics=5832f865ca536b9e states=f64c74325cbf6790 objects=d42ce7c383b0cb39 skills=313f9e13f360fa45 heroes=f67c52eb4daccfee area=456497868155b106",
    "world=a60aa5ccdc805a28 entities=fb888dad451ec697 physics=ca879dd70489b203 states=bd8d2e7e5e384523 objects=d42ce7c383b0cb39 skills=9b7ed733ed755b15 heroes=0c0e0a584ed7358b area=931f762f517e0bd6",
    "world=70177fa3ee2fb595 entities=f2880d5da06ba386 physics=f9f7cb5f1ff45ffe states=02f1c24f8dfa94f3 objects=d42ce7c383b0cb39 skills=ce11efb46400b7a8 heroes=9745d5279b1e87ad area=5071d5a85bfd5f12",
    "world=c864a2bccc87ac37 entities=316d6e1252e5aa55 physics=8ed9bf466fae5241 states=fbba65e534eb4352 objects=d42ce7c383b0cb39 skills=e2eafb77a4e30130 heroes=077930aa5bd627d4 area=b49a92b68278119a",
    "world=6347a78eaa5af4f9 entities=56b192092d70f88e physics=5afe88963e02a00c states=a1213011f4988b02 objects=d42ce7c383b0cb39 skills=7e409dc2b6bddc65 heroes=d3229a01941e6cb9 area=c764175141ca97c5",
    "world=674c32387c7adc21 entities=e0f4d6442f05f5b8 physics=901ce8aa7c25d984 states=596fc92e8d2a2e82 objects=d42ce7c383b0cb39 skills=a545cf5721dc4259 heroes=01adadb221dc866b area=a80b29916aa99194",
    "world=8eb8ea2ed6471c6d entities=9c73bf1e45cd1c80 physics=94854195606cc438 states=f210a17f3bf572d1 objects=d42ce7c383b0cb39 skills=13332bb5596f2842 heroes=f3f4ea588e36db91 area=a37b9e77fe9dae46",
    "world=98f03ec829563793 entities=bf3b15b5e02ff0c8 physics=efbedc91e3bfa8ba states=4ddb9357ed4ea3e6 objects=d42ce7c383b0cb39 skills=b9db913e56cc46ba heroes=78443a923458ee85 area=2d1c84a96ba46256",
    "world=55916ab037d922cf entities=39ed53324ee9d0ed physics=b66c45a80f15c495 states=ae68dc7ffbcac7a1 objects=d42ce7c383b0cb39 skills=4bf55049823ca86e heroes=b53be0a04e719682 area=2d1c84a96ba46256",
    "world=89b5f3270c9a933b entities=a119d88076d0d407 physics=63c9041ee7cf730c states=5eba814b55f2f3d3 objects=d42ce7c383b0cb39 skills=e4c9b3487e0085e8 heroes=1ba12c0d2a2f7471 area=2d1c84a96ba46256",
    "world=d1919962ebe0ea8a entities=5fe1c4f3d7666c12 physics=194f3cd0a43f1cc6 states=429f1363fb485740 objects=d42ce7c383b0cb39 skills=5c8d238f4250cce6 heroes=20a835bbc297a3b3 area=2d1c84a96ba46256",
    "world=fa3dd12bbdb27d6c entities=f3bcab0f40b1e43e physics=110f45bb62736c1b states=58a7263aa2220091 objects=d42ce7c383b0cb39 skills=5b323f665d780ebd heroes=2b480973e31b439e area=2d1c84a96ba46256",
    "world=97a414ae7ecfbf02 entities=4d74aa3bbbe7b837 physics=252c65cfafd938f4 states=f329f5ac6e287e05 objects=d42ce7c383b0cb39 skills=dce9ef9ab0121462 heroes=ff508a8cf87af2ed area=2d1c84a96ba46256",
    "world=42adc67cd1097dfa entities=95b8649e8f66003d physics=95a0b791e9f9638e states=a70e35e9128ab2cc objects=d42ce7c383b0cb39 skills=c3eceea6fa28bac2 heroes=cebddeda8177a1aa area=2d1c84a96ba46256",
    "world=fbcbe5f023028e55 entities=ddd5ce72dae7e2f0 physics=0ebf30673670f800 states=1ef0d2baf555b94d objects=d42ce7c383b0cb39 skills=b50f43dd8801b3e7 heroes=5c6ca6d324bbd7e5 area=73c39a40a5ba3203",
    "world=59fb5487324787af entities=49a826e9024426d0 physics=abed8f28efbe05e8 states=08f212091d422de3 objects=d42ce7c383b0cb39 skills=7b2d2775b799fdb2 heroes=0d7ad74e84212597 area=73c39a40a5ba3203",
    "world=2677a66fb8a4e95b entities=3183b521a9f48c65 physics=7ce9dd5797f67d1c states=69fe72c4f275df64 objects=d42ce7c383b0cb39 skills=bf3444eaf1d9b0cd heroes=687577216e7dc517 area=73c39a40a5ba3203",
};

TEST_F(DeterminismTest, HeroesLevelEatDieAndReviveInAShrinkingMist) {
    int levelled = 0, eaten = 0, deaths = 0, revivals = 0;
    const std::vector<std::string> first = runHeroBattle(&levelled, &eaten, &deaths, &revivals);
    // ASSERT ends the test here when the number of digests is wrong, before the effects and the
    // second run are looked at.
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kHeroFrames / kCheckEvery));
    // The script did what it says.
    EXPECT_GT(levelled, 2);
    EXPECT_GT(eaten, 5);
    EXPECT_GT(deaths, 3);
    EXPECT_GT(revivals, 2);
    std::mt19937 gen(17);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1200; ++i) junk.emplace_back(new char[1 + gen() % 2500]);
    // The counts of the second run only fill the parameters. Its digests must equal those of the
    // first, and the effects have already been checked there.
    int l2 = 0, e2 = 0, d2 = 0, r2 = 0;
    const std::vector<std::string> second = runHeroBattle(&l2, &e2, &d2, &r2);
    EXPECT_EQ(first, second);
    checkGolden(first, kHeroGolden, sizeof kHeroGolden / sizeof kHeroGolden[0]);
}

TEST_F(DeterminismTest, EntitiesWithStatesChainsAndSelection) {
    const std::vector<std::string> first = runEntityBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames / kCheckEvery));
    std::mt19937 gen(11);
    std::vector<std::unique_ptr<char[]>> junk;
    // The blocks stay allocated until the test ends, so the second world cannot be given the
    // memory they occupy.
    for (int i = 0; i < 1000; ++i) junk.emplace_back(new char[1 + gen() % 2048]);
    const std::vector<std::string> second = runEntityBattle();
    EXPECT_EQ(first, second);
    checkGolden(first, kEntityGolden, sizeof kEntityGolden / sizeof kEntityGolden[0]);
}

TEST_F(DeterminismTest, SameDigestsAcrossRunsAndBuilds) {
    const std::vector<std::string> first = runBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames / kCheckEvery));

    // Unrelated heap traffic between the runs moves every address the second run gets.
    std::mt19937 gen(7);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 2000; ++i) junk.emplace_back(new char[1 + gen() % 4096]);
    // Freeing blocks 0, 3, 6 and so on, 667 of the 2000, leaves holes between blocks still in use.
    // The second run then gets a mixture of reused and new addresses, so an order that depended on
    // pointer values would be likely to show up as a different digest.
    for (std::size_t i = 0; i < junk.size(); i += 3) junk[i].reset();

    const std::vector<std::string> second = runBattle();
    EXPECT_EQ(first, second);

    checkGolden(first, kGolden, sizeof kGolden / sizeof kGolden[0]);
}

namespace {

// The same contract on the sample content of res/: six heroes of two camps, added as the
// frame operations add them, wander and cast the sample skills at each other (the whirl, the
// guard, the rock, the smash, the strike and the dash), each on its own beat.
class SampleSkillDeterminism : public ::testing::Test {
protected:
    // ScriptedBattle takes the digests itself, beginning with frame 0. The 900 frames therefore
    // give ten lines here too, but for frames 0 to 810 and none for frame 900.
    static constexpr int kSampleFrames = 900;
    static constexpr int kSeats = 6;

    void SetUp() override {
        // The root is set before init, which loads the configuration from there. If init fails,
        // ASSERT in SetUp keeps the test body from running, and the captured log is printed with
        // the failure.
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        ASSERT_TRUE(InitConfigData::init()) << log.all();
    }
    // This is a static pointer that no member of the fixture owns, so it is cleared by hand.
    // Otherwise it would stay set after scratch has put the registry back, and later tests would
    // see it.
    void TearDown() override { config::Role::RewardModule::maxScoreReward = nullptr; }

    std::vector<std::string> run(int* casts, int* accepted, int* hurt, int* rocks) {
        ScriptedBattle battle;
        int unit = 0;
        battle.unitSource = [&unit]() {
            auto u = std::make_unique<pto::battle::SFrameUpdate_Impl>();
            auto* f = u->add_frames();
            // Only the first unit carries the six orders that add heroes; each later one holds a
            // single empty frame. Seats count from 1, and seat % 2 puts the odd seats in team 2
            // and the even ones in team 1.
            if (++unit == 1)
                for (uint32_t seat = 1; seat <= kSeats; ++seat) {
                    auto* op = f->add_cmdaddhero();
                    op->set_number(seat);
                    op->set_playerindex(seat);
                    op->set_heroid(3000000);
                    op->set_teamindex(1 + seat % 2);
                    op->mutable_playerinfo()->set_nickname("seat " + std::to_string(seat));
                }
            return u;
        };
        const int skills[] = {30020, 60020, 50020, 20020, 90020, 10020};
        *casts = *accepted = 0;
        bool checked = false;
        battle.onLogicFrame = [&](int f) {
            BattleManager* bm = BattleManager::Instance();
            // The fixture does not make this world itself, so checking is switched on at the first
            // logic frame, when the instance is there. The flag keeps it from being switched on
            // again on the frames after.
            if (!checked) checkTreeOrder(*bm);
            checked = true;
            int i = 0;
            for (const auto& ke : bm->getCharacterMap()) {
                Entity* h = ke.entity;
                // The number is a place in the character map, counted from 1, not a key. If a
                // character leaves, those after it move up and take over other beats, which still
                // repeats as long as the map keeps the same order in both runs.
                ++i;
                if ((f + i) % 25 == 1) {
                    int angle = 0;
                    RandNum::Instance().__NextInt(2, 0, 360, &angle);
                    h->setMove(angle, 150.0f);
                }
                if ((f + 3 * i) % 40 != 0) continue;
                // The first character, i = 1, casts at frame 37 with (0 + 1) % 6 = 1, skill 60020,
                // and at frame 77 with index 2, skill 50020. These are config ids from the sample
                // content, so they are passed on as they are.
                CSkill* s = CSkill::CreateSkillBySkillConfigId(h, skills[(f / 40 + i) % 6], nullptr, -1);
                if (!s) continue;
                s->SetLevel(100);
                ++*casts;
                *accepted += h->addSkill(s, false) ? 1 : 0;
            }
        };
        ScriptedBattle::Config c;
        c.seed = 99;
        c.heroes = kSeats;
        // With the bots off, the moves and casts come from the callback above and not from
        // computer players as well.
        c.aiBots = false;
        c.frameLimit = kSampleFrames;
        // Both callbacks are set before the start, so that the order to add the heroes is there
        // from the first unit on. They refer to locals of this function and are meant to be called
        // only while it runs.
        EXPECT_TRUE(battle.start(c)) << log.all();
        battle.runToEnd();
        expectTreeWalkAnswers(*BattleManager::Instance());
        std::vector<std::string> out;
        // The frame number goes in front of each digest, so a battle sampled at other frames fails
        // even if the states agree. The digest is used whole here, with its match section, as this
        // battle has players registered.
        for (const auto& p : battle.progress()) out.push_back(std::to_string(p.frame) + " " + p.digest);
        *hurt = *rocks = 0;
        for (const auto& ke : BattleManager::ConstInstance()->getEntityMap()) {
            const Entity* e = ke.entity;
            // Heroes that were themselves summoned are left out of the hurt count. Blood is
            // compared with the hero's own maximum, so the check does not depend on a number from
            // the sample rows.
            if (e->getEntityType() == Entity::kHero && e->getSummoner() == -1 &&
                e->getBlood() < static_cast<const Hero*>(e)->getMaxBlood())
                ++*hurt;
            if (e->getSummoner() != -1) ++*rocks;
        }
        // The world is read for the last time above; stopping comes after the tree checks and the
        // counts, which need it in place.
        battle.stop();
        return out;
    }

    // Being declared first, it is built before SetUp changes the root and destroyed last, after
    // the log and the event system.
    configtest::ScratchRoot scratch;  // restores the root and the registry afterwards
    configtest::LogCapture log;
    LogicEventSystem events;
};

// Frames 0, 90, ..., 810 of the sample battle.
const char* const kSampleGolden[] = {
    "0 world=83e6eb5b8c06e353 entities=b55afd296e7a64a3 physics=a5c2180512ea56f3 states=b342bb0625f6ef09 objects=cbf29ce484222325 skills=31e2388e221e516f heroes=cbf29ce484222325 area=feced2f70e3c8630 match=4d25767f9dce13f5",
    "90 world=7486a43933ffb8d9 entities=fd8a278c5bd047bc physics=4658db4a749997d6 states=14fecc834056e737 objects=cbf29ce484222325 skills=e946c515b3f751b8 heroes=6de357f55adc5693 area=898a664fa67af12a match=a04561c0f38006cf",
    "180 world=b2714087194b1fb9 entities=901bd1b6aab525b8 physics=231a3a9590a88d2d states=944ef45bd409b33a objects=cbf29ce484222325 skills=b684f6eeaa67a556 heroes=6de357f55adc5693 area=4cc006c1782cec20 match=a04561c0f38006cf",
    "270 world=befb58ff7999f722 entities=ca69fe368818b797 physics=176ec88a1afab717 states=f2b605f699ae1e76 objects=cbf29ce484222325 skills=61db25bed31e91e9 heroes=0e3e01bc51e0c692 area=b2335845b2c4736c match=c6162bfb4583cd56",
    "360 world=10c01bb6edd51774 entities=775bb4d928ea2221 physics=7394ae09a91d8862 states=4c93ba37453f3dff objects=cbf29ce484222325 skills=12380c01a26805fb heroes=16ba137028a02ecb area=d34e971e10c874d0 match=6256fdb4477e9f6f",
    "450 world=d1fade8d35622be8 entities=b45fa89a430de192 physics=5c866feb7921f8b7 states=bd33f45f6dc271b5 objects=cbf29ce484222325 skills=2da90faf859c29c2 heroes=1a8042cdd987faef area=2ee5ffcdc4485606 match=b9cc69865b6aeb82",
    "540 world=0c80e0bccf3357ae entities=3084b133a5929584 physics=4bfca612d606c461 states=b98c56e93bb0653e objects=cbf29ce484222325 skills=4fa2c750ed359234 heroes=189292cdb00f50cf area=4678e53711c444cd match=757f1ee6e37e1700",
    "630 world=f0598e8fb0133c3c entities=56c32273deb6805c physics=d88b1b1eb69a7cdc states=52a68e227078c75c objects=cbf29ce484222325 skills=51356ebc7f5cf9d9 heroes=02a05584cd7a78de area=396812126a6fd45b match=dc2d78871e5bc651",
    "720 world=ab6757d26828126a entities=581967942dc43bc3 physics=ec88ee3c6d670eb3 states=c7e39a992988e684 objects=cbf29ce484222325 skills=a04236574b65dd60 heroes=64a1acfdd79671c4 area=3d5e63c0379897e6 match=4ba9346c1edb0f67",
    "810 world=f48422604e9f5e8d entities=92e7f303911e1d14 physics=06119d919d1cc9ec states=1d7db91080c3bd6c objects=cbf29ce484222325 skills=dedb1ad27415b754 heroes=decc8d79f9c21f4d area=24418c933a5a0cf3 match=50f05ecfc24f67f6",
};

}  // namespace

TEST_F(SampleSkillDeterminism, HeroesCastingTheSampleSkillsAtEachOther) {
    int casts = 0, accepted = 0, hurt = 0, rocks = 0;
    const std::vector<std::string> first = run(&casts, &accepted, &hurt, &rocks);
    // The script did what it says: the sample skills cast and kept, heroes hurt, rocks dropped.
    EXPECT_GT(casts, 100);
    EXPECT_GT(accepted, 50);
    EXPECT_GT(hurt, 1);
    EXPECT_GT(rocks, 2);
    std::mt19937 gen(23);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1500; ++i) junk.emplace_back(new char[1 + gen() % 3000]);
    int c2 = 0, a2 = 0, h2 = 0, r2 = 0;
    // The second call makes its own ScriptedBattle with the same seed, 99, while the junk is still
    // allocated. The frame numbers are part of the lines, so they are compared too.
    EXPECT_EQ(run(&c2, &a2, &h2, &r2), first);
    checkGolden(first, kSampleGolden, sizeof kSampleGolden / sizeof kSampleGolden[0]);
}
