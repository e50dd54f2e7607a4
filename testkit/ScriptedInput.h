#pragma once

// A player's hands in a battle, for the clients of the tests and the road: the hero joins, then
// moves and attacks or casts on a schedule of the world's frame number, from its own generator
// (never the battle's), through the battle connection as a player's input goes.

#include <cstdint>

#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "session/BattleNet.h"
#include "testkit/AppWays.h"

namespace tresk::testkit {

// The scripted input of one seat: the hero joins, then moves every 12 frames and attacks or
// casts every 20, from its own generator, by the world's frame number. Each goes out where the
// app's own goes out: the join in the hero picker's press, the move in the scene's step that
// reads the stick, the attack and the cast in the press on the HUD's skill buttons.
class ScriptedInput {
public:
    static constexpr int kSampleHero = 3000000;  // the sample content's hero

    // repick: add the hero again once the battle has taken it out (a long lockstep match).
    ScriptedInput(uint32_t seed, int seat, int hero = kSampleHero, bool repick = false)
        : rng_(seed * 2654435761u + static_cast<uint32_t>(seat)), seat_(seat), hero_(hero), repick_(repick) {}
    void step() {
        const BattleManager* bm = BattleManager::ConstInstance();
        BattleNet* net = BattleNet::Instance();
        if (bm == nullptr || net == nullptr) return;
        const int now = bm->getFrameCount();
        // A hero that died out of the battle takes its player record with it; the player picks
        // again, as the select-hero panel would have them.
        const bool inBattle = PlayerInfoManager::Instance().getPlayInfoByIndex(seat_) != nullptr;
        if (!joined_ || (repick_ && !inBattle && now - addedAt_ >= kRepickFrames)) {
            joined_ = true;
            addedAt_ = now;
            auto* add = new pto::battle::COperateMessage__AddHero();
            add->set_heroid(static_cast<uint32_t>(hero_));
            testsupport::asPressOf(std::string("SelectHero"), [&] { net->SendCmd(add, true); });
        }
        if (now == last_) return;
        last_ = now;
        if ((now + seat_ * 5) % 12 == 0) {
            auto* m = new pto::battle::COperateMessage__ThumbnailMove();
            m->set_thumbnaildir(rng_.range(0, 8) == 0 ? -1 : rng_.range(0, 90));
            testsupport::asSceneStep([&] { net->SendCmd(m, false); });
        }
        if ((now + seat_ * 7) % 20 == 0) {
            if (rng_.range(0, 2) == 0) {
                testsupport::asPressOf(std::string("UILayer"),
                                       [&] { net->SendCmd(new pto::battle::COperateMessage__NormalAttack(), false); });
            } else {
                auto* m = new pto::battle::COperateMessage__UseSkill();
                m->set_skillindex(static_cast<uint32_t>(rng_.range(2, 5)));
                m->set_thumbnaildir(rng_.range(-1, 90));
                testsupport::asPressOf(std::string("UILayer"), [&] { net->SendCmd(m, false); });
            }
        }
    }

private:
    BotRandom rng_;
    int seat_;
    int hero_;
    bool repick_;
    static constexpr int kRepickFrames = 30;
    int last_ = -1;
    int addedAt_ = 0;
    bool joined_ = false;
};

}  // namespace tresk::testkit
