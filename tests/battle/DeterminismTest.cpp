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
    "world=bc7329e0abdda158 entities=8649a22daaeb9ab7 physics=66c0122a49b0283c states=af1173cc3e7dcc8f objects=cbf29ce484222325 skills=d24674ef3c7e7988",
    "world=6dabad8fbeb60110 entities=82410e4db1b72bca physics=09e039fdd311d9e7 states=d6093d8d287ddd7b objects=cbf29ce484222325 skills=d6e71d2a7eb70923",
    "world=9673cb99f72a992d entities=d1e3f58bb185e8ee physics=82f25f1e651a8d73 states=95d830134f959b65 objects=cbf29ce484222325 skills=5a78709a043b0fcd",
    "world=12cc058b3967fe3c entities=d51f45ff8b797b7c physics=a9f5e288b00d23fd states=a31923ccd938001c objects=cbf29ce484222325 skills=1a72930fd1577837",
    "world=cafc04f55b94af58 entities=76cd11349e844e0b physics=a007c845fe7fd2a7 states=ff51cbb543730ae0 objects=cbf29ce484222325 skills=79cce8c0a71d2983",
    "world=afbe301499e4840d entities=3a0c5577e4fd652a physics=84d0025e78f57e18 states=5ea68a2c060fd167 objects=cbf29ce484222325 skills=7e940a2c59c5538f",
    "world=d8ad0e6efccdebc2 entities=b65fe9c323ca3bce physics=7a10e303e7a0d841 states=75d40c0a4b1638c9 objects=cbf29ce484222325 skills=08391775541bf3aa",
    "world=ef7b62a8303b73cf entities=e4a9fd5ca723c957 physics=8920b5451883f579 states=222da812e8563e9c objects=cbf29ce484222325 skills=cc83f40d25542e9b",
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
    "world=cdac34eba487157e entities=aa7d07101670b2c8 physics=385942d5a271b52a states=0df3358e139bad8f objects=b27adba3c2a9c611 skills=f129dcca2f6d1ee9",
    "world=594d09dfbf774d81 entities=9195dc724be7fd00 physics=6a26a0b8c5d4509f states=f411baa2cd3f903b objects=3b0e2e40da704c11 skills=e59ee15fcdc4d596",
    "world=296dfeca0493f280 entities=6a293f3d7f5606ab physics=1df6fce6995d8fb3 states=0fd133e996c417b7 objects=14e6dd869715126f skills=e59ee15fcdc4d596",
    "world=2eb965fa926d4d8d entities=058e8785884131e2 physics=90d3073e51ecc8a5 states=d8147db297e0c7a6 objects=7909e8cbe0d2507e skills=e59ee15fcdc4d596",
    "world=0d665993a8a3814d entities=e5b53739bfa11a86 physics=66388828b8b1ed51 states=83a4653dbd091072 objects=42938cdbc9dcad19 skills=f129dcca2f6d1ee9",
    "world=55efe356c0a20774 entities=41bbcd35e1704fb3 physics=b92f751203d9eb17 states=3edc80970f69f019 objects=dc5c8138efd02a7d skills=ad8b2b6f4d13c5b3",
    "world=dd58cfd57c41fea8 entities=4073360916209bf9 physics=baa8ebd57308141c states=fdbe88c954067522 objects=33efb95ccb2843f2 skills=ad8b2b6f4d13c5b3",
    "world=732a8b8b9dbf3167 entities=aed11ecbbebe29a8 physics=b1cdc751cb4440e8 states=9f6603ca18a21744 objects=0355d94bb0f9e897 skills=ad8b2b6f4d13c5b3",
    "world=31014470b63295ce entities=ca4bdeab87624a72 physics=46e9877b3a7f60f1 states=ab82a0b978af0b2a objects=d0af5c5207db0420 skills=ad8b2b6f4d13c5b3",
    "world=d8a751496b015913 entities=8cf5b9fca0ea42b5 physics=31750a1a9a7e2e09 states=57fb2a94d3f4de79 objects=fb9db84bdff6111d skills=ad8b2b6f4d13c5b3",
};

void checkGolden(const std::vector<std::string>& got, const char* const* golden, std::size_t n) {
    bool same = n == got.size();
    for (std::size_t i = 0; same && i < n; ++i) same = got[i] == golden[i];
    if (!same) {
        // The whole new list, ready to paste when the change of rules is meant.
        for (const auto& d : got) std::printf("    \"%s\",\n", d.c_str());
    }
    if (n != got.size()) FAIL() << "golden list has " << n << " entries";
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
