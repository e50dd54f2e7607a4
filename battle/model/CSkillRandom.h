#pragma once

// A hero's random skill offers: its plans with their weights, every offer made (three entries
// each), the picks, the level-ups still waiting for an offer, an enhance skill and special
// skills. Draws come only from the battle random source; everything else is in list order.

#include <utility>
#include <vector>

namespace config::skill {
struct HeroSkillConfig;
struct Operation2;
}  // namespace config::skill
namespace config::hero {
struct EntityRandomSkill;
struct EntityRandomSkillChangePlans;
}  // namespace config::hero
class Entity;

struct SSkillPlanConfig {
    const config::skill::HeroSkillConfig* skill = nullptr;  // null pads an offer
    int weight = 0;
    const std::vector<int>* tags = nullptr;
    const std::vector<int>* changePlanIds = nullptr;
    int skillId() const;
};

class CSkillRandom {
public:
    explicit CSkillRandom(int);

    void Init(const config::hero::EntityRandomSkill* row);
    const std::vector<SSkillPlanConfig>& GetSkillPlans() const { return m_vSkillPlans; }
    const std::vector<SSkillPlanConfig>& GetCanSelectSkills() const { return m_vCanSelectSkills; }
    const std::vector<int>& GetSelectedSkills() const { return m_vSelectedSkills; }
    void GetSelectedSkillsID(std::vector<int>* out) const;
    void GetRandomSkill();
    int ConformSkill(int choice);
    void RunOperation(const config::hero::EntityRandomSkillChangePlans* plan);
    float Operate2(float weight, const config::skill::Operation2* op) const;
    void AddEnhanceSkill(int id);
    void SetPreOperation(const std::vector<const config::hero::EntityRandomSkillChangePlans*>* plans);
    void AddSpecialSkill(int id, int level) { m_vSpecialSkills.emplace_back(id, level); }
    void FireScoreLevelUpEvent();
    void ReFireScoreLevelUpEvent() const;
    void FireUnfinishedEvent();
    void OnHeroDie() const;
    void Copy(const CSkillRandom* other);
    // The state restored from saved data; a pick index past the rebuilt offers is left out.
    void InitWithInfo(int configId, int level, const std::vector<int>* offeredSkillIds,
                      const std::vector<int>* picks, int unfinished, int enhanceSkillId);
    void clear();

    Entity* GetAttachEntity() const { return m_pAttachEntity; }
    void SetAttachEntity(Entity* e) { m_pAttachEntity = e; }
    int GetConfigId() const { return m_nConfigId; }
    int GetEntityId() const { return m_nEntityId; }
    int GetSelectedCount() const { return m_nSelectedCount; }
    int GetUnfinishedCount() const { return m_nUnfinishedCount; }
    int GetEnhanceSkillId() const { return m_nEnhanceSkillId; }
    const std::vector<std::pair<int, int>>& GetSpecialSkills() const { return m_vSpecialSkills; }
    // The base skill the hero gets back with its offers (the random-skill row's entity id).
    int GetBaseSkillId() const { return m_nEntityId; }
    bool offerPending() const { return m_vSelectedSkills.size() < m_vCanSelectSkills.size() / 3; }

private:
    void fireOffer(std::size_t first) const;
    void fireClose(int level) const;

    int m_nConfigId = 0;
    int m_nEntityId = -1;
    Entity* m_pAttachEntity = nullptr;
    int m_nSelectedCount = 0;
    std::vector<SSkillPlanConfig> m_vSkillPlans;
    std::vector<SSkillPlanConfig> m_vCanSelectSkills;
    std::vector<int> m_vSelectedSkills;
    const config::hero::EntityRandomSkill* m_pConfig = nullptr;
    int m_nUnfinishedCount = 0;
    int m_nEnhanceSkillId = 0;
    std::vector<std::pair<int, int>> m_vSpecialSkills;
    const std::vector<const config::hero::EntityRandomSkillChangePlans*>* m_pPreOperations = nullptr;
};
