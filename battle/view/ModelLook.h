#pragma once

// The look of the running battle: every value the views show, read from the entity, its hero
// side and what they keep of their rows. It never writes the model; the one call that fires
// anything fires the hero's offers again, which only repeats events already fired.

#include "battle/view/ViewLinks.h"

class ModelEntityLook final : public EntityLook {
public:
    int getMaxBlood(const Entity& e) const override;
    int getEnergy(const Entity& e) const override;
    int getMaxEnergy(const Entity& e) const override;
    int getMaxExp(const Entity& e) const override;
    int getDirectionCount(const Entity& e) const override;
    bool hasShadow(const Entity& e) const override;
    int getLiftHeight(const Entity& e) const override;
    int getShadowScale(const Entity& e) const override;
    int getLayer(const Entity& e) const override;
    int getMinimapShowType(const Entity& e) const override;
    int getShapeType(const Entity& e) const override;
    int getCustomShapeCell(const Entity& e) const override;
    bool turnsWithAngle(const Entity& e) const override;
    int getBloodType(const Entity& e) const override;
    void refireScoreLevelUp(const Entity& e) const override;
    int getExtraSkillId(const Entity& e) const override;
    std::vector<int> getBoundSkills(const Entity& e) const override;
    bool removesView(const Entity& e) const override;
};
