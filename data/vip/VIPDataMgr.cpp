/*
 * Keeps the player's VIP state from the server and answers questions about it from maps built out
 * of the VIP table. Init fills the maps and registers the message handlers; processSVipInfo then
 * replaces the state and fires VIPInfoChange, on which listeners read the fields and getters. The
 * maps hold pointers to table records, so the tables must be loaded before Init and stay loaded
 * while the maps are used.
 */
#include "data/vip/VIPDataMgr.h"

#include "config/TableConfigs.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/vip/VipRecords.h"
#include "data/StoreEvents.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"
#include "vip/vip.pb.h"

using zeph::xconf::TableConfigs;

VIPDataMgr* VIPDataMgr::s_pInstance = nullptr;

VIPDataMgr* VIPDataMgr::Instance() {
    if (s_pInstance == nullptr) s_pInstance = new VIPDataMgr();
    return s_pInstance;
}

void VIPDataMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

VIPDataMgr::VIPDataMgr() = default;
// The handlers are registered with this object's address, so they must be gone before it is.
VIPDataMgr::~VIPDataMgr() { Deinit(); }

bool VIPDataMgr::Init() {
    initTableData();
    // Drops earlier registrations first, so that a second Init does not leave each message handled
    // twice.
    Deinit();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &VIPDataMgr::processSVipInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &VIPDataMgr::processSBuyVipLimitGift));
    return true;
}

void VIPDataMgr::Deinit() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// Forgets the player's state only: the table maps and the handlers stay, so the next SVipInfo
// works without a new Init.
void VIPDataMgr::Clear() {
    m_vipInfo.reset();
    m_vipLevel = -1;
    m_frozen = false;
    m_vipExp = 0;
    m_levelUp = false;
    data::fireEvent(&LogicEventSystem::VIPInfoChange);
}

void VIPDataMgr::initTableData() {
    m_levelConfigs.clear();
    m_specialModels.clear();
    m_petHangLimits.clear();
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(config::vip::VipConfig::runtime_typeid())) {
        const auto* vip = static_cast<const config::vip::VipConfig*>(rec);
        const int level = vip->Level;
        // emplace keeps the first entry of a level, so a later row or effect for the same level
        // changes nothing.
        m_levelConfigs.emplace(level, vip);
        for (const auto* effect : vip->Effects) {
            if (effect == nullptr) continue;
            switch (effect->EffectType) {
            case kPetHangEffect: m_petHangLimits.emplace(level, effect->Value); break;
            case kModelEffectB: m_specialModels.emplace(level, kModelB); break;
            case kModelEffectA: m_specialModels.emplace(level, kModelA); break;
            default: break;
            }
        }
    }
}

int VIPDataMgr::requiredExp(int level) const {
    auto it = m_levelConfigs.find(level);
    return it != m_levelConfigs.end() ? it->second->TotalExp : 0;
}

// Progress through a level as a fraction. With totals of 100 for level 1 and 300 for level 2, 150
// points at level 1 give (150 - 100) / (300 - 100) = 0.25. The top level is the number of gift
// entries less one.
float VIPDataMgr::getVIPEXP(int level) const {
    const int top = m_vipInfo ? m_vipInfo->viplimitgift_size() - 1 : -1;
    if (m_vipLevel == top) return 1.0f;
    if (level < 0 || level >= top) return 0.0f;
    int64_t exp = m_vipExp;
    int64_t span = 0;
    if (level == 0) {
        span = requiredExp(1);
    } else {
        const int64_t from = requiredExp(level);
        exp -= from;
        span = requiredExp(level + 1) - from;
    }
    // A level without a record counts as a total of 0, which can make the span zero or negative;
    // this also keeps the division from meeting 0.
    if (exp < 0 || span < 1) return 0.0f;
    return static_cast<float>(static_cast<double>(exp) / static_cast<double>(span));
}

int VIPDataMgr::getVIPSpecialModelResId(int level) const {
    auto it = m_specialModels.find(level);
    return it != m_specialModels.end() ? it->second : 0;
}

int VIPDataMgr::getVIPForPetFightingMaxHang() const {
    if (m_frozen) return 0;
    auto it = m_petHangLimits.find(m_vipLevel);
    return it != m_petHangLimits.end() ? it->second : 0;
}

void VIPDataMgr::processSVipInfo(const pto::vip::SVipInfo& message) {
    const int oldLevel = m_vipLevel;
    m_vipInfo = std::make_unique<pto::vip::SVipInfo>(message);
    m_vipLevel = static_cast<int32_t>(message.viplevel());
    // An optional field left out of the message keeps its earlier value.
    if (message.has_frozen()) m_frozen = message.frozen();
    if (message.has_vipexp()) m_vipExp = data::toInt32(message.vipexp());
    // A level-up needs a known earlier level: after Clear the level is -1, so the first report
    // never counts as one. Set before the event, so listeners see it.
    m_levelUp = oldLevel >= 0 && oldLevel < m_vipLevel;
    data::fireEvent(&LogicEventSystem::VIPInfoChange);
}

void VIPDataMgr::processSBuyVipLimitGift(const pto::vip::SBuyVipLimitGift&) {}
