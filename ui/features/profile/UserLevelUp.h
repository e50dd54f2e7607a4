#pragma once

// The popup announcing a risen account level: the new level and skill points over a skeletal
// animation, a particle burst and a sound. Every close fires the popup-closed event with
// "UserLevelUp".

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class SkeletonAnimation;
class Timeline;
}  // namespace engine

class UserLevelUp : public engine::Layer {
public:
    static constexpr const char* kClassName = "UserLevelUp";
    static constexpr const char* kLayout = "Gui/LevelUp.csb";
    static constexpr const char* kSpine = "Spine/Levelup/dalishi";
    static constexpr const char* kParticle = "Particle/huodewupin/huodewupin.plist";
    static constexpr const char* kSound = "event:/UI/matchover";
    static constexpr int kTextLevel = 1207;

    static UserLevelUp* create();

    void initLayer(int newLevel, int newSkillPoints);
    void playAnimation0();
    void Animation0EndCallback();
    void playParticle();
    void playSpineLoopAnimation();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::SkeletonAnimation* spine() const { return m_spine; }
    engine::Timeline* introTimeline() const { return m_intro; }
    engine::Timeline* loopTimeline() const { return m_loop; }

private:
    void close();

    engine::Node* m_root = nullptr;
    engine::SkeletonAnimation* m_spine = nullptr;
    engine::Timeline* m_intro = nullptr;
    engine::Timeline* m_loop = nullptr;
};
