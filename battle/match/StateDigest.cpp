#include "battle/match/StateDigest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "battle/match/BattleManager.h"
#include "battle/model/RandNum.h"

void StateHasher::addInt(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) addByte(static_cast<uint8_t>(u >> (8 * i)));
}

void StateHasher::addFloat(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    addInt(static_cast<int32_t>(u));
}

std::vector<DigestSection> ComputeStateDigest(const BattleManager& w) {
    std::vector<DigestSection> out;
    const RandNum& rn = RandNum::Instance();

    StateHasher world;
    world.addInt(w.getFrameCount());
    world.addInt(rn.drawCount());
    world.addInt(static_cast<int32_t>(rn.lastCallMark()));
    world.addFloat(w.getLogicTime());
    world.addInt(w.getMatchState());
    world.addInt(w.getNextKey());
    world.addInt(w.getTopScorerKey());
    world.addInt(w.getDemonKingKey());
    world.addInt(w.getCountDownRemaining());
    world.addInt(w.getCountDownBreaks());
    world.addInt(static_cast<int32_t>(w.getEntityMap().size()));
    world.addInt(static_cast<int32_t>(w.getCustomObjectMap().size()));
    out.push_back({"world", world.value()});

    StateHasher entities;
    for (const auto& ke : w.getEntityMap()) {
        const Entity& e = *ke.entity;
        entities.addInt(ke.key);
        entities.addInt(e.getEntityType());
        entities.addInt(e.getCamp());
        entities.addFloat(e.getXPos());
        entities.addFloat(e.getYPos());
        entities.addInt(e.getAngle());
        entities.addInt(e.getBlood());
        entities.addInt(e.getScore());
        entities.addInt(static_cast<int32_t>(e.activeStates().size()));
        for (int s : e.activeStates()) entities.addInt(s);
    }
    out.push_back({"entities", entities.value()});

    StateHasher physics;
    for (const auto& ke : w.getEntityMap()) {
        const b2Body* b = ke.entity->getBody();
        if (!b) continue;
        physics.addInt(ke.key);
        physics.addFloat(b->GetPosition().x);
        physics.addFloat(b->GetPosition().y);
        physics.addFloat(b->GetLinearVelocity().x);
        physics.addFloat(b->GetLinearVelocity().y);
        physics.addFloat(b->GetAngle());
    }
    out.push_back({"physics", physics.value()});
    return out;
}

std::string FormatDigest(const std::vector<DigestSection>& sections) {
    std::string s;
    for (const auto& d : sections) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s=%016" PRIx64, d.name.c_str(), d.hash);
        if (!s.empty()) s += ' ';
        s += buf;
    }
    return s;
}
