#pragma once

// The hero: the entity a player or an AI steers. Blood and energy with their maxima, damage,
// speed, the mushroom scope, the PvE attribute block, 18 operation buttons with bound skills,
// levels from experience and from score, random skill offers, death and revival, and the
// PvE carry-over of a run. Everything here runs inside the logic frame step or the
// application of a frame's operations.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/CSkillRandom.h"
#include "battle/model/Entity.h"

namespace pto::room2 {
class LevelSaveData;
}
namespace pto::equip {
class SPVEBringInfo;
}
class CMushroom;

namespace korvo_util {
// Splits at every delimiter character; each piece read as atoi reads it, the rest after the
// last delimiter always appended (so "" gives 0 and "12&" gives 12, 0).
void split(const std::string& text, const std::string& delimiters, std::vector<int>* out);
}  // namespace korvo_util

// A mushroom flying to the hero that ate it; the hero owns it from then on.
struct SMushroomMoveInfo {
    CMushroom* mushroom = nullptr;
    int steps = 10;
    float startX = 0.0f;
    float startY = 0.0f;
};

// What the player register keeps of a player that the hero reads when it revives. The
// register comes with the match; until a reader is installed the hero sees no record.
struct HeroPlayerRecord {
    std::vector<std::pair<int, int>> keptSkills;  // (skill id, level)
    int randomBaseSkill = 0;
    int petEnhance[3] = {0, 0, 0};
    int vipLevel = 0;
    int deaths = 0;
    int kills = 0;
    int oldScore = 0;
    const CSkillRandom* randomSkills = nullptr;
};

// The match's side of the hero (player register, statistics). Each is empty until the match
// installs it; an empty hook does nothing and a missing record reads as none.
struct HeroHooks {
    std::function<const HeroPlayerRecord*(int heroKey)> playerRecord;
    std::function<int(int heroKey)> oldScore;
    std::function<void(int heroKey, int score)> setScoreAndOldScore;
    std::function<void(int killerKey, int killedKey)> onKDAChange;
    std::function<void(int heroKey, const CSkillRandom*)> setRandomSkills;
    std::function<void(int heroKey, bool live)> setPlayerLive;
    std::function<void(int heroKey, int assist)> onAssistChange;
    std::function<void(int heroKey)> breakCombo;
    std::function<int()> playerCount;
    std::function<int(int camp)> playerNumByCamp;
    std::function<int(int heroKey)> playerIndex;
    std::function<void(int heroKey, int kills)> setKills;
    // Statistics: damage taken, damage dealt, top-level kills, mushrooms (by hero key).
    std::function<void(int heroKey, int kind, int amount)> addStatistic;
    // Both statistics of one hit in one call: the damage the hero took and, when `dealt`, the
    // damage dealt by the key credited with it.
    std::function<void(int heroKey, int creditedKey, bool dealt, int amount)> addHurt;

    template <class F>
    void forEachSlot(F&& f) const {
        f("playerRecord", playerRecord);
        f("oldScore", oldScore);
        f("setScoreAndOldScore", setScoreAndOldScore);
        f("onKDAChange", onKDAChange);
        f("setRandomSkills", setRandomSkills);
        f("setPlayerLive", setPlayerLive);
        f("onAssistChange", onAssistChange);
        f("breakCombo", breakCombo);
        f("playerCount", playerCount);
        f("playerNumByCamp", playerNumByCamp);
        f("playerIndex", playerIndex);
        f("setKills", setKills);
        f("addStatistic", addStatistic);
        f("addHurt", addHurt);
    }
};

// Final: its own passes call one another directly.
class Hero final : public Entity {
public:
    static constexpr int kButtons = 18;
    static constexpr int kNoButton = 18;
    static constexpr int kRepeatLimit = 14;  // repeats after the click: 15 more casts, 16 in all
    static constexpr int kAutoReviveFrames = 1050;
    static constexpr int kMushroomSkill = 6620020;
    static constexpr int kTrusteeshipSkill = 400040020;
    static constexpr int kPveCoin = 330110;
    static constexpr int kBringAttributeSet = 19300060;
    static constexpr int kCustomValues = 20;
    // Saved summons nest at most this deep (as live summons do).
    static constexpr int kMaxSavedSummonDepth = 8;
    // A saved level's carried states and summons, one state or one summon for each entry: past
    // these counts the rest are left out, so a crafted record cannot fill the hero without end.
    static constexpr int kMaxSavedStates = 256;
    static constexpr int kMaxSavedSummons = 32;
    enum Statistic { kDamageTaken = 0, kDamageDealt = 1, kTopLevelKill = 2, kMushrooms = 3 };

    // Inline and without a first-use guard: asked on every frame.
    static HeroHooks& hooks() { return s_hooks; }

    Hero();
    ~Hero() override;

    // ---- Set-up.
    using Entity::init;
    bool init(const config::hero::HeroConfig* row, DataForInit& d);
    void initData(const DataForInit* d) override;
    void reInit(int level, bool full);
    void clearUIButtonBinding();

    // ---- Per frame.
    void update(float dt) override;
    void bindSkill_update(float dt);

    // ---- Buttons (indexes outside 0..17 are no button).
    void bindSkill(int button, int skillConfigId);
    void onButtonClicked(int button);
    void onButtonClickedStickDir(int button, int dir);
    void releaseButtonOperation(int button);
    int getButtonBinding(int b) const { return validButton(b) ? buttonBinding_[b] : 0; }
    int getButtonLimit(int b) const { return validButton(b) ? buttonLimit_[b] : 0; }
    bool getButtonState(int b) const { return validButton(b) && buttonState_[b]; }
    int getButtonStickDir(int b) const { return validButton(b) ? buttonStickDir_[b] : 0; }
    int getCurrentButton() const { return currentButton_; }
    int getButtonRepeatCount() const { return buttonRepeatCount_; }

    // ---- Values.
    int getMaxBlood() const { return maxBlood_; }
    void setMaxBlood(int v) { maxBlood_ = v; }
    void setBlood(int v);
    int getEnergy() const { return energy_; }
    void setEnergy(int v);
    int getMaxEnergy() const { return maxEnergy_; }
    void setMaxEnergy(int v);
    int getSpeed() const { return heroSpeed_; }
    void setSpeed(int v) { heroSpeed_ = v; }
    int getDamage() const { return damage_; }
    void setDamage(int v) { damage_ = v; }
    int getDamageScope() const { return damageScope_; }
    void setDamageScope(int v) { damageScope_ = v; }
    int getMushroomScope() const { return mushroomScope_; }
    void setMushroomScope(int v) { mushroomScope_ = v; }
    int getStickDir() const { return stickDir_; }
    void setStickDir(int a) { stickDir_ = a; }
    int getAssist() const { return assist_; }
    void setAssist(int v);
    int getMaxExp() const { return maxExp_; }
    void setMaxExp(int v) { maxExp_ = v; }
    int getAIType() const { return aiType_; }
    void setAIType(int t) { aiType_ = t; }
    int getHeroKind() const { return configExtraValue_; }
    // The row's direction count of the body animations.
    int getAnimDirCount() const { return heroParam_; }
    int getConfigExtraValue() const { return configExtraValue_; }
    int getKillerKey() const { return killerKey_; }
    void setKillerKey(int k) { killerKey_ = k; }
    Entity* GetKillerEntity() const;
    int getLastAttacker() const { return lastAttacker_; }
    bool getTrusteeship() const { return trusteeship_; }
    void setTrusteeship(bool t) { trusteeship_ = t; }
    int getReviveStartFrame() const { return reviveStartFrame_; }
    bool getClampValues() const { return clampValues_; }
    int getMoveDirectionType() const { return moveDirectionType_; }
    void setMoveDirectionType(int t) override { moveDirectionType_ = t; }
    int getHeroRowSpeed() const { return heroRowValue_; }
    // The PvE attribute block, in field order: crit rate, armour penetration, crit damage,
    // defense, damage resistance, then the eight of setting types 26..33.
    int getPveAttribute(int i) const { return i >= 0 && i < kPveAttributes ? pve_[i] : 0; }
    static constexpr int kPveAttributes = 13;

    float getValueByType(int valueType, float percent, const config::skill::Operation* op) const override;
    void setValueByType(int settingType, int v) override;
    void addAdditionalAttributes(int id, int value, const std::vector<SSettingAttribute>* list) override;
    void delAdditionalAttributes(int id) override;
    void removeInteriorAdditionalAttributes();
    void setCollidable(bool on) override;

    // ---- Directions.
    // The stick (the usual kind) inline: asked by every moving hero on every frame.
    int getMoveDirection() const { return moveDirectionType_ == 3 ? stickDir_ : otherMoveDirection(); }
    int getAngleByDirectionType(int directionType) const override;
    // Direction types 3 (the stick) and 8..11 (button sticks 4..7), as skill functions read them.
    int getStickAngle(int directionType) const;

    // ---- Random skills.
    void setSkillRandom(const CSkillRandom* other);
    CSkillRandom& getSkillRandom() { return skillRandom_; }
    const CSkillRandom& getSkillRandom() const { return skillRandom_; }
    void reAddSkillRandom();
    void initEnhanceInfo(int id, int level) { Entity::addSkill(id, level, nullptr); }

    // ---- PvE loot.
    void addTempLoot(int itemId, int count);
    int getPVECoinNum() const;
    const std::map<int, int>& getTempLoot() const { return tempLoot_; }
    const std::map<int, int>& getStartLoot() const { return startLoot_; }

    // ---- Death and revival.
    void addHurtFromEnemy(int damage, int attackerKey, bool breakCombo);
    void dieLogic() override;
    void resetReviveData(bool toBirthPlace);
    void reborn(bool toBirthPlace) override;
    void PlayerRestartGame();
    void onRestartGame();
    void reAddExtraSkill(const HeroPlayerRecord* record);

    // ---- Level data and cloning.
    void InitSkillAndAttri(const DataForInit& d) override;
    void DealExtraData(const DataForInit& d) override;
    void ImportWithLevelData(const pto::room2::LevelSaveData* d);
    void ImportWithBringData(const pto::equip::SPVEBringInfo* b);
    void ReimportWithBringData();
    void ImportWithBringSkill();
    void ImportPVEData(const HeroPlayerRecord* record, const DataForInit& d);
    void ExportAsLevelData(pto::room2::LevelSaveData* out) const;
    void clone(Hero* target) const;
    const pto::equip::SPVEBringInfo* getBringInfo() const { return bringInfo_.get(); }

    // ---- Mushrooms.
    void mushroomEatCallback(CMushroom* m);
    int getMushroomScoreTotal() const { return mushroomScoreTotal_; }
    int getMushroomsEatenThisFrame() const { return mushroomsEatenThisFrame_; }
    const std::vector<SMushroomMoveInfo>& getMushroomMoves() const { return mushroomMoves_; }

protected:
    void move_update(float dt) override;
    // move_update's body, taken in line by the frame's update (defined in Hero.cpp).
    [[gnu::always_inline]] inline void walkStep(float dt);
    virtual void level_update(float dt);
    bool score_update(float dt) override;
    void mushroom_update(float dt);
    // A death's revival, restart check and automatic revive; apart so the living hero's frame
    // stays short.
    [[gnu::noinline]] void revival_update(int deadCount);
    [[gnu::noinline]] void lookForMushrooms();
    [[gnu::noinline]] void flyMushrooms();
    [[gnu::noinline]] void eatMushrooms(int eaten);

private:
    static HeroHooks s_hooks;
    int otherMoveDirection() const;
    static bool validButton(int b) { return b >= 0 && b < kButtons; }
    void ExportAsLevelData_impl(pto::room2::LevelSaveData* out, int depth,
                                const std::vector<SFollowedEntity>& followers);
    void destroyFlyingMushrooms();
    void resetButtons();
    int lastScoreThreshold() const;
    int* fieldOfSetting(int type);

    int maxBlood_ = 0;
    // What the hero's frame reads besides the entity's comes first.
    int energy_ = 0;
    int currentButton_ = kNoButton;
    int buttonRepeatCount_ = 0;
    int moveDirectionType_ = 3;
    int stickDir_ = 0;
    int heroSpeed_ = 0;
    // The walking velocity of walkSpeed_ in direction walkDir_ (see walkStep); speed 0 at 0
    // degrees is a velocity of two +0s.
    int walkSpeed_ = 0;
    int walkDir_ = 0;
    float walkX_ = 0.0f;
    float walkY_ = 0.0f;
    int reviveStartFrame_ = -1;
    int mushroomsEatenThisFrame_ = 0;
    // Every button's state matched the energy held here when the frame's pass last looked;
    // a write of a limit or a state clears it.
    bool buttonsSettled_ = false;
    int settledEnergy_ = 0;
    std::vector<SMushroomMoveInfo> mushroomMoves_;
    int maxEnergy_ = 0;
    int damage_ = 0;
    int damageScope_ = 0;
    int mushroomScope_ = 50;
    int assist_ = 0;
    // critRate, armorPenetration, critDamage, defense, damageResistance, hpRecoveryAddition,
    // hpRecoveryWhenLevelUp, equipmentAttriAddition, startLevel, hpSuckingRate,
    // hpRecoveryWhenKilling, ppRecoveryWhenKilling, extraCoin.
    int pve_[kPveAttributes] = {0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int killerKey_ = -1;
    int buttonStickDir_[kButtons] = {};
    int buttonBinding_[kButtons] = {};
    SkillTemplateRef buttonSkill_;  // of the button last cast
    int buttonLimit_[kButtons] = {};
    bool buttonState_[kButtons] = {};
    int configExtraValue_ = 1;
    int mushroomScoreTotal_ = 0;
    int aiType_ = 0;
    CSkillRandom skillRandom_{-1};
    std::function<void(CMushroom*)> mushroomEatFunction_;
    bool trusteeship_ = false;
    std::map<int, int> tempLoot_;
    std::map<int, int> startLoot_;
    std::unique_ptr<pto::equip::SPVEBringInfo> bringInfo_;
    bool clampValues_ = true;
    int heroRowValue_ = 0;
    int heroParam_ = 0;
    int lastAttacker_ = -1;
};
