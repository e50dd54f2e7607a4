#pragma once

// Recorded pet battles as the server sends them: a compact table (participants; rounds of
// atomic steps: player, kind, operands as text, group) turned by the generated classes into
// either balance message. The own participant's user id is kSelfId.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logic/logic.pb.h"

namespace battlefix {

inline constexpr const char* kSelfId = "me-1";
inline constexpr uint32_t kSelf = 0;
inline constexpr uint32_t kFoe = 1;
// Cards and skills the named battles use.
inline constexpr int kOwnHero = 2120170;
inline constexpr int kFoeHero = 2100170;
inline constexpr int kOwnPet = 4000170;
inline constexpr int kFoePet = 4010170;
inline constexpr int kHeroSkill = 701;
inline constexpr int kPetSkill = 801;

enum Kind : int {
    HeroSkill = 1, CallSkill, SufferAtk, HealHp, Dead, Relive, Skip, PetEffect, HeroEffect, RoundDelay
};

struct Atom {
    uint32_t player;
    int kind;
    std::vector<std::string> vars;
    int group;
};
using Round = std::vector<Atom>;

struct Player {
    uint32_t idx;
    std::optional<std::string> guid;
    std::vector<uint32_t> heroes;
    std::vector<uint32_t> pets;
    float hp = 100.f;
    float speed = 0.f, defence = 0.f, dodge = 0.f, morale = 0.f;
};

struct Battle {
    std::vector<Player> players;
    std::vector<Round> rounds;
    bool win = true;
    float maxHurt = 0.f, overHurt = 0.f;
    std::vector<std::pair<uint32_t, uint32_t>> rewards;
};

inline pto::logic::PetFightBalanceResult result(const Battle& b) {
    pto::logic::PetFightBalanceResult r;
    for (const Player& p : b.players) {
        auto* m = r.add_players();
        m->set_playeridx(p.idx);
        if (p.guid) m->set_guid(*p.guid);
        for (uint32_t h : p.heroes) m->add_heroids(h);
        for (uint32_t pet : p.pets) m->add_petids(pet);
        m->set_hp(p.hp);
        m->set_speed(p.speed);
        m->set_defence(p.defence);
        m->set_dodge(p.dodge);
        m->set_morale(p.morale);
        m->set_firstround(false);
    }
    for (const Round& round : b.rounds) {
        auto* m = r.add_rounds();
        for (const Atom& a : round) {
            auto* s = m->add_steps();
            s->set_playeridx(a.player);
            s->set_steptype(static_cast<pto::logic::PetFightBattleRound_PetFightBattleRoundStepType>(a.kind));
            for (const std::string& v : a.vars) s->add_vars(v);
            s->set_groupid(a.group);
        }
    }
    auto* balance = r.mutable_balance();
    balance->set_maxhurt(b.maxHurt);
    balance->set_overhurt(b.overHurt);
    balance->set_win(b.win);
    for (auto [item, count] : b.rewards) {
        auto* w = balance->add_rewards();
        w->set_itemid(item);
        w->set_count(count);
    }
    return r;
}

// A stage battle; type 1 makes it a mushroom-god sub-stage.
inline pto::logic::SPetFightPveBalance pve(const Battle& b, int map = 3, int stage = 7, int difficulty = 2,
                                           int type = 0) {
    pto::logic::SPetFightPveBalance m;
    *m.mutable_result() = result(b);
    auto* s = m.mutable_stage();
    s->set_stageid(static_cast<uint32_t>(map));
    s->set_substageid(static_cast<uint32_t>(stage));
    s->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(difficulty));
    if (type != 0) s->set_type(static_cast<pto::logic::PET_FIGHT_PVE_TYPE>(type));
    return m;
}

inline pto::logic::SPetFightMushroomGodPvpBalance pvp(const Battle& b, const std::string& guid = "rival-7") {
    pto::logic::SPetFightMushroomGodPvpBalance m;
    *m.mutable_result() = result(b);
    m.set_guid(guid);
    return m;
}

inline std::vector<Player> pair(float ownHp = 100.f, float foeHp = 100.f) {
    return {{kSelf, std::string(kSelfId), {kOwnHero}, {kOwnPet}, ownHp, 3.f, 0.f, 1.5f, 0.f},
            {kFoe, std::string("stage"), {kFoeHero}, {kFoePet}, foeHp, 2.f, 2.f, 2.f, 2.f}};
}

inline std::string id(int v) { return std::to_string(v); }

// --- the named battles

// Three rounds that use every kind, won.
inline Battle stageWin() {
    Battle b;
    b.players = pair();
    b.rounds = {
        {{kSelf, HeroSkill, {id(kOwnHero), id(kHeroSkill)}, 1},
         {kSelf, CallSkill, {id(kOwnPet), id(kPetSkill)}, 2},
         {kFoe, SufferAtk, {"0", "12.9", "87.1"}, 2},
         {kSelf, PetEffect, {"0", id(kPetSkill)}, 2},
         {kFoe, RoundDelay, {}, 3}},
        {{kFoe, CallSkill, {"-1", "0"}, 1},
         {kSelf, SufferAtk, {"1", "0", "100"}, 1},
         {kSelf, HeroEffect, {"0", id(kHeroSkill)}, 2},
         {kFoe, Skip, {}, 3},
         {kSelf, HealHp, {"7.5", "100"}, 4},
         {kFoe, RoundDelay, {}, 5}},
        {{kSelf, CallSkill, {id(kOwnPet), id(kPetSkill)}, 1},
         {kFoe, SufferAtk, {"0", "87.1", "0"}, 1},
         {kFoe, Dead, {}, 2},
         {kFoe, Relive, {"0", "40"}, 3},
         {kFoe, SufferAtk, {"0", "40", "0"}, 4},
         {kFoe, Dead, {"ignored"}, 5}},
    };
    b.maxHurt = 140.f;
    b.overHurt = 12.5f;
    b.rewards = {{2001, 3}, {2002, 1}};
    return b;
}

inline Battle loss() {
    Battle b;
    b.players = pair(50.f, 100.f);
    b.rounds = {{{kFoe, CallSkill, {id(kFoePet), id(kPetSkill)}, 1}, {kSelf, SufferAtk, {"0", "50", "0"}, 1},
                 {kSelf, Dead, {}, 2}}};
    b.win = false;
    return b;
}

inline Battle pvpWin() {
    Battle b;
    b.players = pair();
    b.players[1].guid = "rival-7";
    b.rounds = {{{kSelf, CallSkill, {id(kOwnPet), id(kPetSkill)}, 1}, {kFoe, SufferAtk, {"0", "100", "0"}, 1},
                 {kFoe, Dead, {}, 2}}};
    return b;
}

inline Battle noRounds() {
    Battle b;
    b.players = pair();
    return b;
}

// Rounds 2 and 4 carry no steps.
inline Battle emptyMiddleAndLast() {
    Battle b;
    b.players = pair();
    b.rounds = {{{kFoe, Dead, {}, 1}}, {}, {{kSelf, Skip, {}, 1}}, {}};
    return b;
}

// Every operand count off by one, and a kind without operands given some.
inline Battle wrongCounts() {
    Battle b;
    b.players = pair();
    b.rounds = {{{kSelf, HealHp, {"5"}, 1},
                 {kSelf, HealHp, {"5", "60", "1"}, 2},
                 {kFoe, SufferAtk, {"0", "5"}, 3},
                 {kSelf, CallSkill, {id(kOwnPet)}, 4},
                 {kFoe, Dead, {"1", "2", "3"}, 5}}};
    return b;
}

// Operands that are no numbers of their kind.
inline Battle badNumbers() {
    Battle b;
    b.players = pair();
    b.rounds = {{{kFoe, SufferAtk, {"0", "12,5", "80"}, 1},
                 {kFoe, SufferAtk, {"0", "nan", "80"}, 2},
                 {kFoe, SufferAtk, {"0", "1e40", "80"}, 3},
                 {kSelf, HealHp, {"5", "inf"}, 4},
                 {kSelf, CallSkill, {"4000170.5", "801"}, 5},
                 {kFoe, SufferAtk, {"0", "20", "80"}, 6}}};
    return b;
}

inline Battle noOwnParticipant() {
    Battle b;
    b.players = pair();
    b.players[0].guid.reset();
    b.rounds = {{{kSelf, Skip, {}, 1}, {kFoe, Skip, {}, 2}}};
    return b;
}

// 41 pets on the own side and a foe whose player index is beyond int range.
inline Battle manyPets() {
    Battle b;
    b.players = pair();
    b.players[0].pets.clear();
    for (int i = 0; i < 41; ++i) b.players[0].pets.push_back(static_cast<uint32_t>(kOwnPet));
    b.players[1].idx = 0x80000000u;
    b.rounds = {{{0x80000000u, Skip, {}, 1}, {kSelf, Skip, {}, 2}}};
    return b;
}

}  // namespace battlefix
