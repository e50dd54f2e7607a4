#pragma once

// One floating damage number of a PvE battle: normal or critical, played once, then gone.

#include "engine/Node.h"

class BattleHUD_PveDamage : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/CheckPoint_Damage.csb";
    static constexpr const char* kContainerName = "BattleHUD_PveDamage";
    static constexpr float kRaise = 60.f;

    static BattleHUD_PveDamage* create();
    const char* getKind() const override { return "BattleHUD_PveDamage"; }
    bool init() override;
    void InitUI();

    // kind 0 normal, 1 critical; any other kind shows nothing.
    void showDamage(int kind, int amount);
    void showNormalDamage(int amount);
    void showCritDamage(int amount);
    void playDamageAnimtion();

    // The HUD's hook: a number for an entity at `viewPosition` (its view position plus the
    // world map's), 60 units above it, in the HUD's damage container. Null without one.
    static BattleHUD_PveDamage* addTo(engine::Node* container, engine::Vec2 viewPosition, engine::Size window, int kind,
                                      int amount);

    engine::Node* getLayout() const { return root; }

private:
    void showGroup(engine::Node* group, int amount);

    engine::Node* root = nullptr;
    engine::Node* hitNode = nullptr;
    engine::Node* critNode = nullptr;
    engine::Node* recoveryNode = nullptr;
};
