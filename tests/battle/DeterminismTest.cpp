// The lockstep contract: a scripted battle gives the same state digest every 90 frames on
// every run and every build. A change that alters the golden list below changes the game's
// rules and must say so in its commit.

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "WorldFixture.h"
#include "battle/match/StateDigest.h"

using namespace battletest;

namespace {

constexpr int kFrames = 900;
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
            if (f % kCheckEvery == 0) digests.push_back(FormatDigest(ComputeStateDigest(*bm)));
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
};

// Frames 90, 180, ..., 900.
const char* const kGolden[] = {
    "world=a22b034eaca9ea3c entities=a372636a877d2690 physics=d91e1c5a9375aedc",
    "world=f90273bfa6da0f5f entities=836558092d6baef5 physics=cd0a10e55f7b7194",
    "world=ee09c3143e021d4b entities=2bfa7be31d671dc0 physics=e0d65caf035f8805",
    "world=69c4e18423eadec2 entities=3572a48faf430903 physics=f8341cccff15ae90",
    "world=ae3616409d080539 entities=d11fbf81fc0aa230 physics=e2b7695150b73f65",
    "world=be05828d99c7671f entities=e73b3fbd9207225e physics=8dd60449a2269518",
    "world=31ee3c49c1adbe51 entities=811fd37fa4b0b758 physics=97d91fc8b10bd549",
    "world=f77cb7a4804d329e entities=c8a3f7df2e93e269 physics=2e6192ee48c2200e",
    "world=485ef09e562bc537 entities=ed56d19cdfa6e910 physics=8aac67e5e599f6c2",
    "world=a1f0aff637494599 entities=43e2dadf3eb5adfa physics=e1ffb166b8e8577d",
};

}  // namespace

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

    const std::size_t golden = sizeof kGolden / sizeof kGolden[0];
    if (golden != first.size()) {
        for (const auto& d : first) std::printf("    \"%s\",\n", d.c_str());
        FAIL() << "golden list has " << golden << " entries";
    }
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], kGolden[i]) << "frame " << (i + 1) * kCheckEvery;
}
