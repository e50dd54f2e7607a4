#pragma once

// The overhead bar of a hero view as the views drive it. The battle overlays own its look
// (layout, animations, batch sprites); until they land this node keeps the values it is given
// so the views work and tests read them back. The operations are the ones the views call.

#include <string>

#include "engine/Node.h"

namespace engine {
class Sprite;
}

class BloodBar : public engine::Node {
public:
    static BloodBar* create();
    bool init() override;
    const char* getKind() const override { return "BloodBar"; }

    // barType: 2 the followed hero's own bar, 1 its camp, 0 another camp.
    virtual void initWith(int barType, int camp, int entityKey, int bloodType);
    virtual void addAni() {}
    virtual void setMax(int v) { max_ = v; }
    virtual void setValue(int v) { value_ = v; }
    virtual void setPreValue(int v) { preValue_ = v; }
    virtual void setMax_Energy(int v) { maxEnergy_ = v; }
    virtual void setValue_Energy(int v) { energy_ = v; }
    virtual void setPreValue_Energy(int v) { preEnergy_ = v; }
    virtual void setLevel(int v) { level_ = v; }
    virtual void setExp(float percent) { exp_ = percent; }
    virtual void setPlayerInfo(const std::string& name) { name_ = name; }
    virtual void setNotice(const std::string& text) { notice_ = text; }
    virtual void addListNotice(const std::string& text) { lastListNotice_ = text; }
    virtual void setEnemyVisible(bool v) { enemyVisible_ = v; }
    // {"bloodOffSetY": n} gives the bar its own height over the entity.
    virtual void setProperty(const std::string& json);
    virtual void resetAlpha() {}
    virtual void showLevelUpTips() { ++levelUpTips_; }
    virtual void showExpTips(int amount) { lastExpTips_ = amount; }
    virtual void showNomanaAni(float value) { ++nomanaAnis_; }
    virtual void showAnimaTips(int count) { lastAnimaTips_ = count; }
    void update(float dt) override {}

    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    bool hasOwnOffset() const { return hasOffset_; }
    float getOwnOffset() const { return offset_; }
    // The flag node shown over the bar, with its "Icon" child.
    engine::Node* getFlagNode() const { return flag_; }

    int getBarType() const { return barType_; }
    int getCamp() const { return camp_; }
    int getEntityKey() const { return entityKey_; }
    int getBloodType() const { return bloodType_; }
    int getMax() const { return max_; }
    int getValue() const { return value_; }
    int getPreValue() const { return preValue_; }
    int getMaxEnergy() const { return maxEnergy_; }
    int getEnergy() const { return energy_; }
    int getPreEnergy() const { return preEnergy_; }
    int getLevel() const { return level_; }
    float getExp() const { return exp_; }
    const std::string& getPlayerName() const { return name_; }
    const std::string& getNotice() const { return notice_; }
    const std::string& getLastListNotice() const { return lastListNotice_; }
    bool isEnemyVisible() const { return enemyVisible_; }
    int getLevelUpTips() const { return levelUpTips_; }
    int getLastExpTips() const { return lastExpTips_; }
    int getNomanaAnis() const { return nomanaAnis_; }
    int getLastAnimaTips() const { return lastAnimaTips_; }

private:
    engine::Node* flag_ = nullptr;
    bool hidden_ = false;
    bool hasOffset_ = false;
    float offset_ = 0.f;
    int barType_ = 0, camp_ = 0, entityKey_ = 0, bloodType_ = 0;
    int max_ = 0, value_ = 0, preValue_ = 0, maxEnergy_ = 0, energy_ = 0, preEnergy_ = 0, level_ = 0;
    float exp_ = 0.f;
    std::string name_, notice_, lastListNotice_;
    bool enemyVisible_ = false;
    int levelUpTips_ = 0, lastExpTips_ = 0, nomanaAnis_ = 0, lastAnimaTips_ = 0;
};
