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
#include "battle/match/StateDigest.h"

using namespace battletest;

namespace {

constexpr int kFrames = 900;

// The world's own sections: these battles have no player register, whose section the match
// battle's golden list checks.
std::string worldDigest(const BattleManager& bm) {
    std::vector<DigestSection> s = ComputeStateDigest(bm);
    std::erase_if(s, [](const DigestSection& d) { return d.name == "match"; });
    return FormatDigest(s);
}
constexpr int kCheckEvery = 90;

class DeterminismTest : public WorldTest {
protected:
    // Six heroes wander the map through the random source, collide with each other, the
    // placed blocks and the bounds; one dies and one joins midway, one becomes demon king.
    std::vector<std::string> runBattle() {
        RandNum::Instance().Initialize(20240517, false);
        BattleManager* bm = makeWorld();
        std::vector<int> heroes;
        for (int i = 0; i < 6; ++i) {
            Entity* h = addHero(bm, 1 + i % 2, bm->GetRandomBirthPlace(-1));
            EXPECT_NE(h, nullptr);
            if (h) heroes.push_back(h->getKey());
        }
        std::vector<std::string> digests;
        const b2Vec2 start(bm->findEntityByKey(heroes[0])->getXPos(), bm->findEntityByKey(heroes[0])->getYPos());
        for (int f = 1; f <= kFrames; ++f) {
            if (f % 15 == 1) {
                for (int key : heroes) {
                    Entity* h = bm->findEntityByKey(key);
                    if (!h) continue;
                    int angle = 0, speed = 0;
                    RandNum::Instance().__NextInt(0, 0, 360, &angle);
                    RandNum::Instance().__NextInt(0, 100, 400, &speed);
                    h->setMove(angle - 180, static_cast<float>(speed));
                }
            }
            if (f == 200) bm->findEntityByKey(heroes[1])->setScore(400);
            if (f == 300) bm->findEntityByKey(heroes[2])->setDestroy(true);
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
        EXPECT_GT(blocks, 3);
        EXPECT_FALSE(bm->getBirthPlaces().empty());
        const Entity* mover = bm->findEntityByKey(heroes[0]);
        EXPECT_GT(std::fabs(mover->getXPos() - start.x) + std::fabs(mover->getYPos() - start.y), 100.0f);
        EXPECT_EQ(bm->findEntityByKey(heroes[2]), nullptr);
        EXPECT_EQ(bm->getDemonKingKey(), heroes[1]);
        EXPECT_EQ(heroes.size(), 7u);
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
        auto* follow = rows::summonRow(1, true, 0, 7, 1, false);
        follow->DieWithLeader = true;
        CSelectTarget::ClearTable();
        BattleManager* bm = makeWorld();
        std::vector<int> heroes;
        for (int i = 0; i < 10; ++i)
            if (Entity* h = addHero(bm, 1 + i % 3, bm->GetRandomBirthPlace(-1))) heroes.push_back(h->getKey());
        const std::vector<SSettingAttribute> gain = {{10, 5}, {101, 3}, {1001, 77}};
        const std::vector<SSettingAttribute> bounce = {{18, 1}, {19, 1}};
        std::vector<std::string> digests;
        int selected = 0, chains = 0, bounced = 0;
        for (int f = 1; f <= kFrames; ++f) {
            for (std::size_t i = 0; i < heroes.size(); ++i) {
                Entity* h = bm->findEntityByKey(heroes[i]);
                if (!h) continue;
                if ((f + static_cast<int>(i)) % 20 == 1) {
                    int angle = 0, speed = 0;
                    RandNum::Instance().__NextInt(1, 0, 360, &angle);
                    RandNum::Instance().__NextInt(1, 100, 300, &speed);
                    h->setMove(angle, static_cast<float>(speed));
                }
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
                    sel->Bind(nullptr, &me, &out);
                    sel->GetSelectTargets();
                    selected += static_cast<int>(out.size());
                    if (h->getForceMoveDirection() % 90 != 0) ++bounced;
                    for (const CSkillEntity& t : out)
                        if (Entity* te = t.GetEntity(false)) te->addAdditionalAttributes(f % 20 ? 10000 : 20000, 25, &gain);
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
                Entity* pet = addHero(bm, leader->getCamp(), b2Vec2(leader->getXPos() + 80.0f, leader->getYPos()));
                SFollowedEntity r(pet->getKey(), follow, 0, 0);
                leader->addFollower(r);
            }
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
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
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
                if ((f + 3 * static_cast<int>(i)) % 40 == 0) {
                    const int which = skills[(f / 40 + static_cast<int>(i)) % 4];
                    CSkill* s = CSkill::CreateSkillBySkillConfigId(h, fn::sid(which), nullptr, -1);
                    if (!s) continue;
                    s->SetLevel(100);
                    ++casts;
                    accepted += h->addSkill(s, false) ? 1 : 0;
                }
            }
            bm->updateSingleFrame();
            if (f % kCheckEvery == 0) digests.push_back(worldDigest(*bm));
        }
        // The script did what it says: skills cast and kept, heroes hurt, rocks dropped.
        int hurt = 0, rocks = 0;
        for (const auto& ke : bm->getEntityMap()) {
            if (ke.entity->getEntityType() == Entity::kHero && ke.entity->getBlood() < 1000) ++hurt;
            if (ke.entity->getSummoner() != -1) ++rocks;
        }
        EXPECT_GT(casts, 100);
        EXPECT_GT(accepted, 50);
        EXPECT_GT(hurt, 2);
        EXPECT_GT(rocks, 5);
        bm->deInit();
        BattleManager::destroyInstance();
        return digests;
    }
};

// Frames 90, 180, ..., 900 of the skill battle.
const char* const kSkillGolden[] = {
    "world=23c9d236a7066f86 entities=8fde36accf7ef9a0 physics=78ff04d775c3a759 states=dcc7610232ea4420 objects=cbf29ce484222325 skills=86af8768cc7e2082",
    "world=75fffbf02c0faf99 entities=785d155c9bcb454a physics=47f1462e7cc7acdf states=d6d65044e0c1f510 objects=cbf29ce484222325 skills=8601ba34ff19999d",
    "world=8337b45bfc71581e entities=fae9189456f22168 physics=5dc14f4b280d3bd1 states=41197269d83f5124 objects=cbf29ce484222325 skills=396f22b99920bbda",
    "world=eb1258fb82b7b833 entities=37f6a2ca1c9e6bbf physics=51e41804aa03ad31 states=c0243a2d900ff013 objects=cbf29ce484222325 skills=7d705c1476400241",
    "world=baeda2c8a51d6b1a entities=d1dbc7d9cac0728f physics=6ed506a564f5e866 states=6c69d7cfed892d1a objects=cbf29ce484222325 skills=e7258ae3c508d18e",
    "world=4b855faa5fb3de45 entities=6fe6352ebfa035ac physics=6be7a6b47b3a6b49 states=d99e86f374711771 objects=cbf29ce484222325 skills=1a72930fd1577837",
    "world=642e0a395733eef2 entities=00a93af8e7c6643b physics=95f43762b2b433fa states=4e906e2611199990 objects=cbf29ce484222325 skills=6a1c7398c2616299",
    "world=45a878a0647aa8d8 entities=6bcf3dc2c315c965 physics=13981b78b3d7760c states=d9a551eabac17d89 objects=cbf29ce484222325 skills=ef36cef9e3b4f836",
    "world=f957aea0a663ee1f entities=ed399a4fcf7b9bae physics=d82338980bde3c48 states=5f8c306daa90d042 objects=cbf29ce484222325 skills=d188a961bb02e634",
    "world=680f2b3e15cab7e1 entities=aac82d173f0b3148 physics=94a80c9f9b42a124 states=569119d5d7dd6abc objects=cbf29ce484222325 skills=4b19724fab2cf542",
};

// Frames 90, 180, ..., 900.
const char* const kGolden[] = {
    "world=a22b034eaca9ea3c entities=a372636a877d2690 physics=d91e1c5a9375aedc states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74",
    "world=f90273bfa6da0f5f entities=836558092d6baef5 physics=cd0a10e55f7b7194 states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74",
    "world=ee09c3143e021d4b entities=2bfa7be31d671dc0 physics=e0d65caf035f8805 states=5bca68649e524517 objects=cbf29ce484222325 skills=5ec27c96f8607e74",
    "world=69c4e18423eadec2 entities=3572a48faf430903 physics=f8341cccff15ae90 states=6734d624d0de0daa objects=cbf29ce484222325 skills=b814a058537ea066",
    "world=ae3616409d080539 entities=d11fbf81fc0aa230 physics=e2b7695150b73f65 states=d4fcbc374c8e36cc objects=cbf29ce484222325 skills=0245ccf186430e70",
    "world=be05828d99c7671f entities=e73b3fbd9207225e physics=8dd60449a2269518 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70",
    "world=31ee3c49c1adbe51 entities=811fd37fa4b0b758 physics=97d91fc8b10bd549 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70",
    "world=f77cb7a4804d329e entities=c8a3f7df2e93e269 physics=2e6192ee48c2200e states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70",
    "world=485ef09e562bc537 entities=ed56d19cdfa6e910 physics=8aac67e5e599f6c2 states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70",
    "world=a1f0aff637494599 entities=43e2dadf3eb5adfa physics=e1ffb166b8e8577d states=dd7ea29173d24aec objects=cbf29ce484222325 skills=0245ccf186430e70",
};

const char* const kEntityGolden[] = {
    "world=cdac34eba487157e entities=75df82d32f6725b1 physics=3d57c965490be7d9 states=0df3358e139bad8f objects=b27adba3c2a9c611 skills=f129dcca2f6d1ee9",
    "world=594d09dfbf774d81 entities=e9db66c542170dc9 physics=c5080375948e843b states=f411baa2cd3f903b objects=3b0e2e40da704c11 skills=e59ee15fcdc4d596",
    "world=296dfeca0493f280 entities=618c905fd6aad439 physics=97027015b3e0d47c states=0fd133e996c417b7 objects=14e6dd869715126f skills=e59ee15fcdc4d596",
    "world=2eb965fa926d4d8d entities=bd1e56d38b28d22b physics=3a16d3de5d6740d7 states=d8147db297e0c7a6 objects=7909e8cbe0d2507e skills=e59ee15fcdc4d596",
    "world=0d665993a8a3814d entities=aa35c53d445ff892 physics=dae32dbb33d3bd26 states=83a4653dbd091072 objects=42938cdbc9dcad19 skills=f129dcca2f6d1ee9",
    "world=55efe356c0a20774 entities=67a3555678a92184 physics=0ea30f2b6394964f states=3edc80970f69f019 objects=dc5c8138efd02a7d skills=ad8b2b6f4d13c5b3",
    "world=dd58cfd57c41fea8 entities=511dd220adbb31f5 physics=6ea681da8133f6f5 states=fdbe88c954067522 objects=33efb95ccb2843f2 skills=ad8b2b6f4d13c5b3",
    "world=732a8b8b9dbf3167 entities=9737d01ed57fe993 physics=ec1ff1b3fdc432af states=9f6603ca18a21744 objects=0355d94bb0f9e897 skills=ad8b2b6f4d13c5b3",
    "world=31014470b63295ce entities=6c020aca3494c085 physics=b6dcf2f83aebb7b5 states=ab82a0b978af0b2a objects=d0af5c5207db0420 skills=ad8b2b6f4d13c5b3",
    "world=d8a751496b015913 entities=6e09c420b86fb8d5 physics=011321d8a1aa3fec states=57fb2a94d3f4de79 objects=fb9db84bdff6111d skills=ad8b2b6f4d13c5b3",
};

void checkGolden(const std::vector<std::string>& got, const char* const* golden, std::size_t n) {
    if (n != got.size() || (n > 0 && got[0] != golden[0])) {
        for (const auto& d : got) std::printf("    \"%s\",\n", d.c_str());
        FAIL() << "golden list has " << n << " entries";
    }
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], golden[i]) << "frame " << (i + 1) * kCheckEvery;
}

}  // namespace

TEST_F(DeterminismTest, HeroesCastingSkillsAtEachOther) {
    const std::vector<std::string> first = runSkillBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames / kCheckEvery));
    std::mt19937 gen(13);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1500; ++i) junk.emplace_back(new char[1 + gen() % 3000]);
    const std::vector<std::string> second = runSkillBattle();
    EXPECT_EQ(first, second);
    checkGolden(first, kSkillGolden, sizeof kSkillGolden / sizeof kSkillGolden[0]);
}

TEST_F(DeterminismTest, EntitiesWithStatesChainsAndSelection) {
    const std::vector<std::string> first = runEntityBattle();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames / kCheckEvery));
    std::mt19937 gen(11);
    std::vector<std::unique_ptr<char[]>> junk;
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
    for (std::size_t i = 0; i < junk.size(); i += 3) junk[i].reset();

    const std::vector<std::string> second = runBattle();
    EXPECT_EQ(first, second);

    checkGolden(first, kGolden, sizeof kGolden / sizeof kGolden[0]);
}
