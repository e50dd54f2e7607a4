#pragma once

// What the match asks of parts that sit beside it and are not all built: the custom-play
// rules (a camp's starting score), and the hero's level data, carried equipment and random
// skill offers. Each hook is empty until its part installs it; an empty hook gives the plain
// answer named beside it.

#include <functional>
#include <vector>

#include "util/Neighbour.h"

class Entity;
class PlayInfo;
namespace pto::room2 {
class LevelSaveData;
}
namespace pto::equip {
class SPVEBringInfo;
}

// A hero's random skill offers as the reports show them.
struct HeroOffers {
    int takeInSkillId = 0;
    // Candidate skill ids in offer order, three per offer; 0 marks a slot without a skill.
    std::vector<int> candidates;
    // The chosen candidate index per offer, -1 without a choice.
    std::vector<int> chosen;
};

struct MatchHooks {
    std::function<int(int camp)> campInitialScore;                                   // 0
    std::function<void(const Entity&, pto::room2::LevelSaveData&)> exportLevelData;  // entity, level, camp
    std::function<const pto::equip::SPVEBringInfo*(const Entity&)> bringInfo;        // none
    std::function<void(Entity&, PlayInfo&, const pto::room2::LevelSaveData*,
                       const pto::equip::SPVEBringInfo*)>
        importLevelData;                                         // nothing
    std::function<bool(const Entity&, HeroOffers&)> heroOffers;  // no offers

    // The hero's controls and hosting as the frame operations use them.
    std::function<void(Entity&, int button, int direction)> buttonStickDir;  // nothing
    std::function<bool(const Entity&)> isTrusteeship;                        // false
    std::function<void(Entity&, bool)> setTrusteeship;                       // nothing
    std::function<void(Entity&)> resetReviveData;                            // nothing
    std::function<void(Entity&, PlayInfo&)> reAddExtraSkill;                 // nothing
    std::function<int(Entity&, int choice)> conformSkill;                    // -1: no offer
    std::function<void(Entity&)> fireUnfinishedEvent;                        // nothing
    std::function<void(Entity&, int skillId)> addEnhanceSkill;               // nothing
    // The custom-play rules note that a revive was used.
    std::function<void()> reviveUsed;  // nothing

    template <class F>
    void forEachSlot(F&& f) const {
        f("campInitialScore", campInitialScore);
        f("exportLevelData", exportLevelData);
        f("bringInfo", bringInfo);
        f("importLevelData", importLevelData);
        f("heroOffers", heroOffers);
        f("buttonStickDir", buttonStickDir);
        f("isTrusteeship", isTrusteeship);
        f("setTrusteeship", setTrusteeship);
        f("resetReviveData", resetReviveData);
        f("reAddExtraSkill", reAddExtraSkill);
        f("conformSkill", conformSkill);
        f("fireUnfinishedEvent", fireUnfinishedEvent);
        f("addEnhanceSkill", addEnhanceSkill);
        f("reviveUsed", reviveUsed);
    }

    static MatchHooks& get() { return korvo_util::Slots<MatchHooks>::get(); }
};
