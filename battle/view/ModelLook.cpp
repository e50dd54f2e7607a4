#include "battle/view/ModelLook.h"

#include <algorithm>
#include <cmath>

#include "battle/model/Entity.h"

namespace {

// Heroes of both kinds (1 and 128) are the model's Hero class; anything else has no hero side.
const Hero* heroOf(const Entity& e) { return dynamic_cast<const Hero*>(&e); }

}  // namespace

int ModelEntityLook::getMaxBlood(const Entity& e) const {
    const Hero* h = heroOf(e);
    return h ? h->getMaxBlood() : e.getBlood();
}

int ModelEntityLook::getEnergy(const Entity& e) const {
    const Hero* h = heroOf(e);
    return h ? h->getEnergy() : 0;
}

int ModelEntityLook::getMaxEnergy(const Entity& e) const {
    const Hero* h = heroOf(e);
    return h ? h->getMaxEnergy() : 0;
}

int ModelEntityLook::getMaxExp(const Entity& e) const {
    const Hero* h = heroOf(e);
    return h ? h->getMaxExp() : 0;
}

int ModelEntityLook::getDirectionCount(const Entity& e) const {
    // A row without a count (or a broken one) draws its body in one direction.
    const Hero* h = heroOf(e);
    return h ? std::max(1, h->getAnimDirCount()) : 1;
}

bool ModelEntityLook::hasShadow(const Entity& e) const { return e.hasShade(); }

int ModelEntityLook::getLiftHeight(const Entity& e) const { return e.hasShade() ? e.getShadeA() : 0; }

int ModelEntityLook::getShadowScale(const Entity& e) const { return e.hasShade() ? e.getShadeB() : 100; }

int ModelEntityLook::getLayer(const Entity& e) const { return e.getLayer(); }

int ModelEntityLook::getMinimapShowType(const Entity& e) const { return e.getMinimapShowType(); }

int ModelEntityLook::getShapeType(const Entity& e) const { return e.getCollisionType(); }

int ModelEntityLook::getCustomShapeCell(const Entity& e) const {
    return static_cast<int>(std::lround(e.getCustomShapeScale()));
}

bool ModelEntityLook::turnsWithAngle(const Entity& e) const { return e.getNotifyAngle(); }

int ModelEntityLook::getBloodType(const Entity& e) const {
    // The rows name no other kind of bar: a hero has the full one, anything else none.
    return heroOf(e) ? 1 : 0;
}

void ModelEntityLook::refireScoreLevelUp(const Entity& e) const {
    if (const Hero* h = heroOf(e)) h->getSkillRandom().ReFireScoreLevelUpEvent();
}

int ModelEntityLook::getExtraSkillId(const Entity& e) const {
    const Hero* h = heroOf(e);
    return h ? h->getSkillRandom().GetEnhanceSkillId() : 0;
}

std::vector<int> ModelEntityLook::getBoundSkills(const Entity& e) const {
    std::vector<int> out;
    const Hero* h = heroOf(e);
    if (!h) return out;
    for (int slot = 0; slot < Hero::kButtons; ++slot)
        if (const int id = h->getButtonBinding(slot); id > 0) out.push_back(id);
    return out;
}

bool ModelEntityLook::removesView(const Entity& e) const {
    // An item its row destroys at once is only a look: its view stays where it was made.
    return heroOf(e) || e.isPersistent();
}
