#pragma once

// The player's VIP state as the server last reported it, and the lookups built from the VIP
// table: each level's record, the hero model a level grants and its extra idle-reward limit.

#include <cstdint>
#include <map>
#include <memory>

#include "data/LogicLink.h"
#include "events/LogicEventSet.h"

namespace pto::vip {
class SVipInfo;
class SBuyVipLimitGift;
}  // namespace pto::vip
namespace config::vip {
struct VipConfig;
}

class VIPDataMgr : public ILogicEventHandler {
public:
    static constexpr int kPetHangEffect = 10;
    static constexpr int kModelEffectA = 11;
    static constexpr int kModelEffectB = 12;
    static constexpr int kModelA = 14660080;
    static constexpr int kModelB = 14700080;

    static VIPDataMgr* Instance();
    static void destroyInstance();
    static VIPDataMgr* s_pInstance;

    ~VIPDataMgr() override;

    bool Init();
    void Deinit();
    void Clear();

    float getVIPEXP(int level) const;
    int getVIPSpecialModelResId(int level) const;
    int getVIPForPetFightingMaxHang() const;

    void processSVipInfo(const pto::vip::SVipInfo& message);
    void processSBuyVipLimitGift(const pto::vip::SBuyVipLimitGift& message);

    std::unique_ptr<pto::vip::SVipInfo> m_vipInfo;
    int32_t m_vipLevel = -1;
    bool m_frozen = false;
    int32_t m_vipExp = 0;
    bool m_levelUp = false;
    std::map<int32_t, const config::vip::VipConfig*> m_levelConfigs;
    std::map<int32_t, int32_t> m_specialModels;
    std::map<int32_t, int32_t> m_petHangLimits;

private:
    VIPDataMgr();
    void initTableData();
    int requiredExp(int level) const;

    std::vector<data::LogicLink::Registration> m_handlers;
};
