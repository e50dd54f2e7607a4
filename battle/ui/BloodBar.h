#pragma once

// The overhead bar of a battle entity: name and flag, level in an experience ring, HP with a
// trailing bar and segment lines, energy with its trail and the bar of missing energy, ammo
// cells, an item counter, markers, notices and number pop-ups. It never reads the battle by
// itself: the entity view and the world layer drive it.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
class Timeline;
namespace ui {
class ImageView;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace engine

class PlayInfo;

class BloodBar : public engine::Node {
public:
    // 1 the full hero bar, 2 the workshop bar; any other type builds nothing.
    using BloodType = int32_t;
    static constexpr const char* kHeroLayout = "Gui/HpBar.csb";
    static constexpr const char* kWorkshopLayout = "Gui/HpBar_Workshop.csb";
    static constexpr const char* kGlowLayout = "Gui/HpBar_glow.csb";
    static constexpr float kTipsSeconds = 2.f;
    static constexpr float kNoticeSeconds = 3.f;
    static constexpr int kLevelUpTextId = 4;
    static constexpr int kExpTipTextId = 8;

    static BloodBar* create();
    BloodBar();
    ~BloodBar() override;
    const char* getKind() const override { return "BloodBar"; }

    // relation: 2 the followed hero itself, 1 another entity of its camp, 0 any other.
    void initWith(int relation, int camp, int entityKey, BloodType type);

    void setMax(float maxHp);
    void setValue(float hp);
    void setPreValue(float hpTrail);
    void setMax_Energy(float maxEnergy);
    void setValue_Energy(float energy);
    void setPreValue_Energy(float energyTrail);
    void setLevel(int level);
    void setExp(float percent);
    void setPlayerInfo(const std::string& name);
    void setLvIcon(bool monthCard, bool awakened);
    std::string getCampBloodColor(int camp) const;
    void setEnemyVisible(bool visible);
    void setProperty(const std::string& json);
    void resetAlpha();
    void setVisible(bool visible) override;
    void update(float dt) override;

    // Tips and notices.
    void addAni();
    void nomanaAniCallBack();
    void showNomanaAni(float needed);
    void setNotice(const std::string& text);
    void setBlankNotice(float);
    void addListNotice(const std::string& text);
    void updateListNotice();
    void showAnimaTips(int amount);
    void showLevelUpTips();
    void showExpTips(int amount);

    // Read by the owners.
    bool isHidden() const { return hidden; }
    bool hasOwnOffset() const { return hasOffsetY; }
    float getOwnOffset() const { return offsetY; }
    // "Root/Icon": the entity view puts its marker picture there.
    engine::Node* getMarkerIcon() const { return iconNode; }
    const std::vector<engine::Sprite*>& getSegmentLines() const { return segmentLines; }
    // The world layer draws the lines in a layer of its own: lines not yet in a layer go to
    // it, and later lines join the first line's layer. The bar keeps its own reference.
    void handOverSegmentLines(engine::Node* lineLayer);
    // Takes the lines out of their layer (the entity is going).
    void removeSegmentLines();
    int getSegmentCount() const { return segmentCount; }
    engine::Node* getLayout() const { return root; }
    BloodType getBloodType() const { return bloodType; }
    int getRelation() const { return relation; }
    int getCamp() const { return camp; }
    int getEntityKey() const { return entityKey; }
    float getMax() const { return maxHp; }
    float getValue() const { return hp; }
    float getPreValue() const { return hpTrail; }
    float getMaxEnergy() const { return maxEnergy; }
    float getEnergy() const { return energy; }
    float getPreEnergy() const { return energyTrail; }
    float getTipsTimer() const { return tipsTimer; }
    // The name as shown (without its tag), empty without a name text.
    std::string getPlayerName() const;
    bool isEnemyVisible() const;
    size_t getPooledTipLabels() const { return tipLabelPool.size(); }
    const std::vector<engine::Node*>& getListNotices() const { return listNotices; }
    engine::Label* getNoticeLabel() const { return noticeLabel; }
    engine::Label* getExpTipLabel() const { return expTipLabel; }
    engine::Label* getLevelUpTipLabel() const { return levelUpTipLabel; }
    engine::ProgressTimer* getExpRing() const { return expRing; }

    // A layout back from the pool: every node as a freshly loaded layout has it.
    static void resetPooledLayout(engine::Node* layout);

private:
    void build();
    void buildHeroParts();
    void applyLooks();
    void showHpPart(bool show);
    void applyAlpha(const std::string& target, int alpha);
    void applyOpt(const rapidjson::Value& opts);
    void refreshViewMarkers() const;
    void runTip(engine::Label* label);
    const PlayInfo* playInfo() const;

    BloodType bloodType = 1;
    engine::Node* root = nullptr;
    engine::Node* hpNode = nullptr;
    engine::Node* mpNode = nullptr;
    engine::ui::LoadingBar* hpBar = nullptr;
    engine::ui::LoadingBar* hpHitBar = nullptr;
    engine::ui::LoadingBar* mpBar = nullptr;
    engine::ui::LoadingBar* mpHitBar = nullptr;
    engine::ui::LoadingBar* noManaBar = nullptr;
    engine::Node* lvNode = nullptr;
    engine::Node* ammoNode = nullptr;
    engine::ui::Text* lvNumText = nullptr;
    engine::Node* lvMaxNode = nullptr;
    engine::ProgressTimer* expRing = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::ImageView* flagImage = nullptr;
    engine::Node* vipNode = nullptr;
    engine::Node* iconNode = nullptr;
    engine::Node* murdererNode = nullptr;
    engine::Node* scriptTipsNode = nullptr;
    engine::ui::ImageView* itemNode = nullptr;
    engine::Node* listTipsNode = nullptr;
    engine::ui::Text* listTipTemplate = nullptr;
    engine::Node* lvIconNode = nullptr;
    engine::Node* lvIcon = nullptr;
    engine::Node* lvIconVip = nullptr;
    engine::Node* lvIconAwake = nullptr;
    engine::Node* lvIconAwakeVip = nullptr;
    engine::Node* particleNode = nullptr;
    engine::Node* particleVip = nullptr;
    engine::Node* particleAwake = nullptr;
    engine::Timeline* glowTimeline = nullptr;
    engine::Label* noticeLabel = nullptr;
    engine::Label* expTipLabel = nullptr;
    engine::Label* levelUpTipLabel = nullptr;
    std::vector<engine::Sprite*> segmentLines;
    float segmentSpacing = 0.f;
    float segmentOriginX = 0.f, segmentOriginY = 0.f;
    int32_t segmentCount = 0;
    std::vector<engine::Node*> listNotices;
    engine::Timeline* hpBarTimeline = nullptr;
    bool hasOffsetY = false;
    float offsetY = -1.f;
    float maxHp = 0.f, hp = 0.f, hpTrail = 0.f;
    float maxEnergy = 0.f, energy = 0.f, energyTrail = 0.f;
    bool hidden = false;
    int32_t relation = 0;
    int32_t camp = -1;
    int32_t entityKey = -1;
    float tipsTimer = -1.f;
    float noManaThreshold = 0.f;
    std::vector<engine::Label*> tipLabelPool;
    std::vector<engine::Label*> flyingTipLabels;
    // The percentages last given to the four bars (-1 none yet), and the "NoMana" bar shown
    // and not yet hidden by this bar.
    float hpPercent = -1.f, hpHitPercent = -1.f, mpPercent = -1.f, mpHitPercent = -1.f;
    bool noManaShowing = false;
    // What the segment lines were last placed for.
    struct LinePlacement {
        float x = 0.f, y = 0.f, originX = 0.f, originY = 0.f, spacing = -1.f;
        int count = -1;
        bool hidden = false, visible = false;
        size_t lines = 0;
        bool operator==(const LinePlacement&) const = default;
    };
    LinePlacement placedLines;
};
