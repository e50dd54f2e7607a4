/*
 * Answers the battle connection's questions about the local player by reading the role, recharge
 * and hero upgrade stores at the moment of the call, so no value is cached here. A single
 * file-wide object does the answering: the install function hands its address to the session link,
 * and the uninstall function passes the same address back.
 */
#include <algorithm>

#include "app/Answers.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "session/BattleLinks.h"

namespace app {

namespace {

const RoleInfo& self() { return RoleInfoManager::s_Instance.m_selfInfo; }

uint32_t nonNegative(int v) { return v > 0 ? static_cast<uint32_t>(v) : 0; }

// The own player as the battle connection introduces it: the role, the month card and the
// hero's upgrade level.
class RoleProfileLinkAnswer : public session::RoleProfileLink {
public:
    std::string nickname() override { return self().nickName; }
    std::string accountId() override { return self().userId; }
    uint32_t headIcon() override { return self().headIcon; }
    std::string customHeadIcon() override { return self().customHeadIcon; }
    int32_t nationalFlag() override { return self().nationalFlag; }
    int64_t monthCardLeftTime() override { return RechargeManager::s_Instance.getMonthCardLeftTime(); }
    uint32_t addHeroLevel(uint32_t heroId) override {
        const HeroUpgradeInfo* hero = find(heroId);
        if (hero == nullptr) return 0;
        // During a trial the higher level counts: totalLv 3 with experLvl 5 gives 5, and 3 again
        // once the current time reaches experValidTime. An experValidTime of 0 means no trial.
        const bool trial = hero->experValidTime > 0 && CTimeMgr::Instance()->GetCurTime() < hero->experValidTime;
        return nonNegative(trial ? std::max(hero->totalLv, hero->experLvl) : hero->totalLv);
    }
    uint32_t heroTotalLevel(uint32_t heroId) override {
        const HeroUpgradeInfo* hero = find(heroId);
        return hero != nullptr ? nonNegative(hero->totalLv) : 0;
    }

private:
    static const HeroUpgradeInfo* find(uint32_t heroId) {
        // The store takes a signed id, so an id above 2147483647 is turned away before the cast
        // could make it negative.
        if (heroId > static_cast<uint32_t>(INT32_MAX)) return nullptr;
        return HeroUpgradeDataManager::s_Instance.findHero(static_cast<int>(heroId));
    }
};

RoleProfileLinkAnswer g_roleProfileLinkAnswer;

}  // namespace

void installRoleProfileLinkAnswer() { session::RoleProfileLink::install(&g_roleProfileLinkAnswer); }
void uninstallRoleProfileLinkAnswer() { session::RoleProfileLink::remove(&g_roleProfileLinkAnswer); }

}  // namespace app
