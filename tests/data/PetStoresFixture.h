#pragma once

// The pet stores' bench: the card store's bench (its cards filled by its own messages) with
// mushroom-god skills and grades, island levels and soul items made in memory, the three pet
// stores started on the handler table and cleared around each test, and their events recorded.

#include <string>
#include <vector>

#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "tests/data/EnhanceFixture.h"

namespace pettest {

using enhancetest::row;

inline std::string int4(const LogicEventArgs& a) {
    const auto& v = static_cast<const Int4Args&>(a);
    return std::to_string(v.value1) + "," + std::to_string(v.value2) + "," + std::to_string(v.value3) + "," +
           std::to_string(v.value4);
}

class PetStoresTest : public enhancetest::EnhanceTest {
protected:
    PetStoresTest() {
        // Skills: id, group, effect type, values, score.
        skill(1, 1, 1, {11}, 1);
        skill(2, 2, 2, {12}, 2);
        skill(3, 2, 4, {13}, 3);
        skill(7, 1, 3, {10}, 7);
        skill(8, 3, 5, {20}, 8);
        skill(9, 1, 3, {5}, 9);
        // Grades, in table order: position 0 by skill count, then position 1.
        grade(10, 0, 2, 1, 1, 100, 10);
        grade(20, 0, 4, 2, 3, 300, 30);
        grade(25, 0, 9, 1, 3, 900, 90);  // never reached: the rows above come first
        grade(30, 1, 4, 1, 3, 400, 40);
        mush()->init();
        egg()->init();
        island()->init();
        clearStores();
    }
    ~PetStoresTest() override {
        clearStores();
        // The stand-in lobby's popups go with it without leaving the screen.
        mush()->combPopupsShown = 0;
        mush()->deInit();
        egg()->deInit();
        island()->deInit();
    }
    static void clearStores() {
        mush()->clear();
        egg()->clear();
        island()->clear();
    }
    static MushRoomGodItemDataManager* mush() { return MushRoomGodItemDataManager::Instance(); }
    static PetEggSystemDataManager* egg() { return PetEggSystemDataManager::Instance(); }
    static PetWeaponDataManager* island() { return PetWeaponDataManager::Instance(); }

    static void setting(int id, const std::string& value) { row<config::common::SvrGameConfig>(id)->Value = value; }
    static void skill(int id, int group, int type, std::vector<int32_t> values, int score) {
        auto* s = row<config::pet::MushroomGodSkillConfig>(id);
        s->Name = "n" + std::to_string(id);
        s->Description = "d#1";
        s->SkillType = type;
        s->Values = std::move(values);
        s->Score = score;
        s->SortOrder = group;
    }
    static void grade(int id, int position, int grade, int minSkills, int maxSkills, int fight, int base) {
        auto* g = row<config::pet::MushRoomGodSkillToGrade>(id);
        g->Position = position;
        g->Grade = grade;
        g->MinSkillCount = minSkills;
        g->MaxSkillCount = maxSkills;
        g->Icon = "g" + std::to_string(grade) + ".png";
        g->Name = "grade" + std::to_string(grade);
        g->FightPower = fight;
        g->BaseScore = base;
    }
    static pto::logic::MushroomGodComponent component(uint32_t uid, uint32_t position, std::vector<uint32_t> skills) {
        pto::logic::MushroomGodComponent c;
        c.set_uid(uid);
        c.set_position(position);
        for (uint32_t s : skills) c.add_skills(s);
        return c;
    }
    // The card store's pet growth message carrying the components and the used uids.
    void growth(const std::vector<pto::logic::MushroomGodComponent>& components, std::vector<uint32_t> used = {}) {
        pto::logic::SPetGrowthInfo m;
        for (const auto& c : components) *m.add_mushroomgodcomponents() = c;
        for (uint32_t u : used) m.add_usedmushroomgodcomponents(u);
        deliver(m);
    }
    void newComponents(const std::vector<pto::logic::MushroomGodComponent>& components) {
        pto::logic::SGetNewMushroomGodComponent m;
        for (const auto& c : components) *m.add_compo() = c;
        deliver(m);
    }
};

}  // namespace pettest
