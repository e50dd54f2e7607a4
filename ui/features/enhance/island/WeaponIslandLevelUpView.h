#pragma once

// The window the island opens on reaching a level: the new level, its bonus text and the title
// spine, whose "hit" plays the layout's "animation0" and then loops "animation2"; a click on the
// mask closes it.

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class SkeletonAnimation;
struct TrackEntry;
struct SkeletonEvent;
}  // namespace engine

class WeaponIslandLevelUpView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/WeaponIsland_LevelUp.csb";
    static constexpr const char* kSpineJson = "Spine/WeaponLvUp.json";
    static constexpr const char* kSpineAtlas = "Spine/WeaponLvUp.atlas";
    static constexpr int kTextLevelReached = 93501;
    static constexpr int kSound = 468;

    static WeaponIslandLevelUpView* create();
    WeaponIslandLevelUpView() = default;
    const char* getKind() const override { return "WeaponIslandLevelUpView"; }
    bool init() override;
    void SpineAnimationEventCallback(engine::TrackEntry* entry, const engine::SkeletonEvent& event);

    engine::Node* getRoot() const { return levelUpRoot; }
    engine::SkeletonAnimation* spine() const { return levelUpSpine; }

private:
    // The level and its bonus as the island's store holds them now.
    void drawLevel();

    engine::Node* levelUpRoot = nullptr;
    engine::Node* titleNode = nullptr;
    engine::SkeletonAnimation* levelUpSpine = nullptr;
    ui::common::RedrawDoor m_redraw{this, [this] { drawLevel(); },
                                    {&LogicEventSystem::PetWeaponData, &LogicEventSystem::WeaponIslandTip}};
};
