#pragma once

// The death screen of the battle HUD: who killed whom, the revive button with its no-revive
// countdown, and the pet plans the player may switch to before reviving.

#include <string>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/neighbours/WindowOpening.h"

class PlayInfo;
namespace engine::ui {
class Button;
enum class TouchEventType;
}  // namespace engine::ui

class RespawnPanel : public engine::Layer, public ui::neighbours::WindowPart, public ILogicEventHandler {
public:
    // A finished countdown whose button has been released.
    static constexpr float kReleased = -99.f;
    static constexpr int kSendRefusedText = 3004;

    static RespawnPanel* create();
    static RespawnPanel* createRespawnPanel();
    ~RespawnPanel() override;

    bool initRespawnPanel();
    void show();
    void hide() { setVisible(false); }
    void update(float dt) override;
    void setDisableReviveTime(float seconds);
    void onClickRevive(engine::Ref* sender, engine::ui::TouchEventType type);
    void ReviveHero();
    void onClickSelectPet(engine::Ref* sender, engine::ui::TouchEventType type);
    void sendSelectIndex(int type);
    void updatePetInfo();
    void resetOldKillNum();
    void refreshKillText();
    void refreshRandomTip() {}
    void setPlayerInfo(engine::Node* node, const PlayInfo* info);

    bool onHeroKilled(const LogicEventArgs& args);
    bool onSAddHero(const LogicEventArgs& args);
    bool onChangeMainPet(const LogicEventArgs& args);
    bool onEntityFunc(const LogicEventArgs& args);

    engine::Node* m_rootNode = nullptr;
    engine::Node* m_killerText = nullptr;
    engine::Node* m_deadText = nullptr;
    int32_t m_oldKillNum = 0;
    int32_t m_oldScore = 0;
    std::string m_killerString;
    std::string m_deadString;
    bool m_killerMissing = false;
    float m_disableReviveTime = 0.f;
    engine::ui::Button* m_reviveButton = nullptr;
    engine::Node* m_reviveTag = nullptr;
    engine::Node* m_tipText = nullptr;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    RespawnPanel() = default;
    const PlayInfo* localPlayer() const;
    // Sends the revive; false (tip shown, re-pick countdown kept) when it was not taken.
    bool revive();
};
