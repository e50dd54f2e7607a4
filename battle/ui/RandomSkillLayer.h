#pragma once

// The HUD layer through which the player picks one of three random skills each time the
// followed hero reaches a new score level. A pick goes out as an operation and takes effect
// when the lockstep frame brings it back.

#include <array>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class Timeline;
namespace ui {
class Button;
enum class TouchEventType;
}  // namespace ui
}  // namespace engine

class RandomSkillLayer : public engine::Layer, public ui::neighbours::WindowPart, public ILogicEventHandler {
public:
    // Seconds before the timer picks slot 2 with auto-select on.
    static constexpr float kAutoSelectDelay = 2.0f;
    // Seconds between a level-up and the offer on a level map.
    static constexpr float kPveShowDelay = 1.0f;
    static constexpr float kIntroduceSeconds = 6.0f;
    static constexpr int kPveMapType = 7;
    // The network error text, shown when a pick was not taken.
    static constexpr int kSendRefusedText = 3004;

    static RandomSkillLayer* CreateRandomSkillLayer();
    ~RandomSkillLayer() override;

    bool InitSkillPanel();
    void DeinitSkillPanel();
    void ShowSkillButtonPanel(const HeroScoreLevelupEventArgs& args);
    void setSkillIcon(const std::string& icon, const std::string& tag, int index);
    void RandSkillCallback();
    bool CanSelectSkill() const;
    void SelectSkill(int slot);
    void AutoSelectSkill();
    void onClickSkill(engine::Ref* sender, engine::ui::TouchEventType type);
    void SkillHitCallback();
    void Update(float dt);
    void update(float dt) override { Update(dt); }
    void playGuideAni(const std::string& guide, const std::string& path, float scale, const std::string& action);
    void stopGuideAni(const std::string& guide, const std::string& path);
    void fadeOutSkillIntroduce(float);

    bool onHeroScoreLevelup(const LogicEventArgs& args);
    bool onConformRandomSkill(const LogicEventArgs& args);
    bool onEntityFunc(const LogicEventArgs& args);
    bool onUpdateSkill(const LogicEventArgs& args);

    engine::Node* m_rootNode = nullptr;
    std::array<engine::ui::Button*, 3> m_pSkillButtons{};
    std::array<engine::Node*, 3> m_pSkillTags{};
    std::array<engine::Node*, 3> m_pSkillIcons{};
    engine::Node* m_pPanel = nullptr;
    engine::Node* m_pTooltip = nullptr;
    engine::Node* m_pLevelText = nullptr;
    engine::Timeline* m_pLoopTimeline = nullptr;
    std::array<engine::Timeline*, 3> m_pHitTimelines{};
    engine::Timeline* m_pRandSkillTimeline = nullptr;
    std::vector<float> m_autoSelectTimers;
    bool m_isSelecting = false;
    bool m_isRemovePending = false;
    bool m_isOpen = false;
    int32_t m_selectedIndex = 0;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    RandomSkillLayer();
    // The pause holds only where the logic runs here alone: a local single game on a level map.
    bool pauseApplies() const;
    bool isPveMap() const;
};
