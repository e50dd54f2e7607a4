#pragma once

// The card-obtained popup over the lobby: a card animation carrying the card's icon, particle
// bursts on the animation's events and the card's name. The back key closes it at once, the
// outside area from two seconds on. Its destruction lets the card store show the next card.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class SkeletonAnimation;
struct SkeletonEvent;
struct TrackEntry;
}  // namespace engine
namespace config::skill {
struct EnhanceConfig;
}

class ShowSkillGet : public engine::Layer {
public:
    static constexpr const char* kClassName = "ShowSkillGet";
    static constexpr const char* kLayout = "Gui/Compose.csb";
    static constexpr const char* kSkeleton = "Spine/skillget/skillget.json";
    static constexpr const char* kAtlas = "Spine/skillget/skillget.atlas";
    static constexpr float kSpaceDelay = 2.0f;
    static constexpr int kSound = 191;

    // The popup that exists now, if any.
    static ShowSkillGet* s_pInstance;

    static ShowSkillGet* create();
    ~ShowSkillGet() override;
    // The card store keeps whether a card popup shows.
    void onEnter() override;
    void onExit() override;

    // The card id is not used; the store passes the configuration's.
    bool initLayer(const config::skill::EnhanceConfig* config, int cardId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void delayShowSpace(float dt);
    // The animation's events by name: "effect_001" to "effect_003" start particle bursts.
    void SpineEventCallback(engine::TrackEntry* entry, const engine::SkeletonEvent& event);

    engine::Node* m_root = nullptr;
    engine::SkeletonAnimation* m_spine = nullptr;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    ShowSkillGet();
};
