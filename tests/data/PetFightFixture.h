#pragma once

// The pet fighting model's bench: the card store's bench with two more pets, a model of its own
// on the handler table (the process-wide one stays untouched), the settings file in the scratch
// root, and the model's four events recorded.

#include <string>
#include <vector>

#include "config/common/CommonRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/recharge/RechargeManager.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/base/UserDefault.h"
#include "net/ini/ReadIniConfig.h"
#include "tests/data/EnhanceFixture.h"

namespace petfighttest {

using enhancetest::kHeroCard;
using enhancetest::kPetA;
using enhancetest::kPetC;
using enhancetest::kPetS;
using enhancetest::row;

inline constexpr int kPetD = 3030170;
inline constexpr int kPetE = 3040170;

inline void stage(pto::logic::PetFightPveStage* s, int map, int sub, int diff) {
    s->set_stageid(static_cast<uint32_t>(map));
    s->set_substageid(static_cast<uint32_t>(sub));
    s->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(diff));
}

inline std::vector<int> uids(const std::vector<SEnhanceInfoWithConfig*>& list) {
    std::vector<int> out;
    for (const auto* r : list) out.push_back(static_cast<int>(r->info.uid()));
    return out;
}

class PetFightModelTest : public enhancetest::EnhanceTest {
public:
    PetFightModelTest() {
        pet(kPetD, 4, 40);
        pet(kPetE, 3, 50);
        CEnhanceMgr::destroyInstance();
        store = CEnhanceMgr::Instance();
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        model.Init();
        recorder.watch(events.PVEArrayedChange, "PVEArrayedChange");
        recorder.watch(events.PetFightHurdlesUpdate, "PetFightHurdlesUpdate");
        recorder.watch(events.UnlockSite, "UnlockSite");
        recorder.watch(events.StayPrizeListUpdate, "StayPrizeListUpdate");
    }
    ~PetFightModelTest() override {
        model.Deinit();
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        VIPDataMgr::Instance()->m_vipLevel = -1;
        VIPDataMgr::Instance()->m_petHangLimits.clear();
        PetWeaponDataManager::Instance()->classTypeRows.clear();
        CUserGuideMgr::Instance()->petFightStep = 0;
        ReadIniConfig::OPEN_USER_GUIDE = true;
    }
    static pto::logic::EnhanceInfo powered(int id, int power, int lv = 1) {
        pto::logic::EnhanceInfo e = info(id, lv);
        e.set_fightpower(static_cast<uint32_t>(power));
        return e;
    }
    // Five owned pets of powers 10 to 50 (kPetE the strongest) and the hero card.
    void ownFive() {
        sync({powered(kPetS, 10), powered(kPetA, 20), powered(kPetC, 30), powered(kPetD, 40), powered(kPetE, 50),
              info(kHeroCard, 1)});
    }
    // One team per list (idx 10, 11, ...; the hero card each), and `unlocked` open positions.
    void teams(std::vector<std::vector<int>> petsPerTeam, int unlocked) {
        pto::logic::SPetFightArrayInfo m;
        for (size_t i = 0; i < petsPerTeam.size(); ++i) {
            auto* a = m.add_infos();
            a->set_idx(static_cast<int32_t>(10 + i));
            a->add_heroids(kHeroCard);
            for (int id : petsPerTeam[i]) a->add_petids(id);
        }
        for (int i = 0; i < unlocked; ++i) m.add_unlockpositions(static_cast<uint32_t>(i));
        deliver(m);
        recorder.take();
    }
    static void setting(int id, const std::string& value) { row<config::common::SvrGameConfig>(id)->Value = value; }

    CPetFightingModel model;
};

}  // namespace petfighttest
