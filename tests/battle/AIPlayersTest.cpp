// AI players: the single game's make-up from the difficulty's sets at frame 30, unique
// nicknames even when the table runs out, and sets or heroes that cannot make an AI.

#include "MatchFixture.h"
#include "battle/match/AIPlayers.h"
#include "battle/match/BattleFieldController.h"

using namespace battletest;

namespace {

std::vector<int> aiSeats() {
    std::vector<int> out;
    for (const auto& [seat, p] : pm().getByIndex())
        if (seat < 0) out.push_back(seat);
    return out;
}

void joinSeat1(BattleManager*) {
    pto::battle::SFrameUpdate_Impl unit;
    auto* op = unit.add_frames()->add_cmdaddhero();
    op->set_playerindex(1);
    op->set_heroid(kFreeHero);
    op->set_teamindex(1);
    BattleFieldController c;
    c.handleFrameUpdate(unit);
}
}  // namespace

TEST_F(MatchTest, SingleGameIsMadeUpAtFrameThirty) {
    // Difficulty 1 gives the sets of AI config 1 x 10000 + 250.
    BattleManager* bm = makeMatchWorld(true, 2, "{}", 1);
    joinSeat1(bm);
    auto* names = count(ev().SetPlayerName);
    for (int f = 1; f < 30; ++f) bm->updateSingleFrame();
    EXPECT_TRUE(aiSeats().empty());
    bm->updateSingleFrame();
    // Camp 1 is topped up to 2 players, camps 2 and 3 to 3 each.
    EXPECT_EQ(aiSeats().size(), 7u);
    EXPECT_EQ(pm().getPlayerNumByCamp(1), 2);
    EXPECT_EQ(pm().getPlayerNumByCamp(2), 3);
    EXPECT_EQ(pm().getPlayerNumByCamp(3), 3);
    EXPECT_EQ(names->count, 7);
    std::vector<std::string> seen;
    for (int seat : aiSeats()) {
        const PlayInfo* p = pm().getPlayInfoByIndex(seat);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), p->common.nickName), 0) << p->common.nickName;
        seen.push_back(p->common.nickName);
        EXPECT_EQ(p->pet.ids[0], 777);
        EXPECT_EQ(static_cast<const Hero*>(bm->findHeroByKey(p->common.key))->getAIType(), 1);
    }
    // Later frames add nothing more.
    for (int f = 0; f < 200; ++f) bm->updateSingleFrame();
    EXPECT_EQ(aiSeats().size(), 7u);
}

TEST_F(MatchTest, SetsThatCannotMakeAnAi) {
    BattleManager* bm = makeMatchWorld(true);
    // Two entries whose weights sum to 0: nothing is chosen.
    auto* zero = addRow<config::ai::AIRandomConfig>(20002);
    for (int i = 0; i < 2; ++i) {
        auto w = std::make_unique<config::ai::AIRandomConfig::RandomAiWeight>();
        w->Custom = zeph::xconf::TableConfigs::get<config::ai::AICustomConfig>(10001);
        zero->Weights.push_back(std::move(w));
    }
    EXPECT_FALSE(AIPlayers::makeUpAIByConfig(*bm, zero, 2));
    // A custom AI whose entity has no hero row cannot be created.
    addEntity(4242, 1, 4242, 3);
    auto* custom = addRow<config::ai::AICustomConfig>(10009);
    custom->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(4242);
    auto* broken = addRow<config::ai::AIRandomConfig>(20003);
    auto w = std::make_unique<config::ai::AIRandomConfig::RandomAiWeight>();
    w->Custom = custom;
    w->Weight = 1;
    broken->Weights.push_back(std::move(w));
    EXPECT_FALSE(AIPlayers::makeUpAIByConfig(*bm, broken, 2));
    EXPECT_FALSE(AIPlayers::makeUpAIByConfig(*bm, nullptr, 2));
    EXPECT_TRUE(aiSeats().empty());

    // The map-script command sums the camps: two elements of camp 1 add one AI to camp 2.
    EntityFunctionEventArgs e;
    e.eventId = 1020;
    e.param = R"({"addAI":[{"ai_config_id":20001,"camp":1},{"camp":1}]})";
    ev().EntityFunctionLogic.FireEvent(e, true);
    ASSERT_EQ(aiSeats().size(), 1u);
    EXPECT_EQ(pm().getPlayInfoByIndex(-2)->common.camp, 2);
}

namespace {
class FewNames : public MatchTest {
protected:
    int nicknameCount() const override { return 3; }
};
}  // namespace

TEST_F(FewNames, NicknamesRunOutWithoutHanging) {
    BattleManager* bm = makeMatchWorld(true);
    const auto* set = zeph::xconf::TableConfigs::get<config::ai::AIRandomConfig>(20001);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(AIPlayers::makeUpAIByConfig(*bm, set, 2));
    // Numbers 1 and 2 are drawn (the draw is in [1, 3)); then the next free numbers follow.
    std::vector<std::string> names;
    for (int seat = -2; seat >= -6; --seat) names.push_back(pm().getPlayInfoByIndex(seat)->common.nickName);
    EXPECT_EQ(std::count(names.begin(), names.end(), "nick1"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "nick2"), 1);
    EXPECT_EQ(names[2], "nick3");
    EXPECT_EQ(names[3], "");  // number 4 has no record
}
