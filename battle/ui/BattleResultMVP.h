#pragma once

// The screen after the standard game-over panel: up to three players of the leading team side
// by side, each with a dancing model of the hero skin played, the pet card and pet model the
// player brought, and a follow button. Closing plays the exit animation, which removes the
// layer, and runs the close callback once.

#include <functional>

#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class Timeline;
}
class PlayInfo;

class BattleResultMVP : public engine::Layer, public ui::neighbours::WindowPart {
public:
    using TouchEventType = engine::ui::TouchEventType;
    static constexpr int kSlots = 3;
    static constexpr int kNoCardText = 1216;
    // The tip when the friend store sent nothing (the network error text).
    static constexpr int kNotSentText = 3004;
    static constexpr float kHeroScale = 2.f;

    static BattleResultMVP* create() { return engine::createObject<BattleResultMVP>(); }
    ~BattleResultMVP() override;

    void show(std::function<void()> onClose);
    void updateHUD();
    void onClickNext(engine::Ref* sender, TouchEventType type);
    void action_out_callback();
    void onFrameEvent(const std::string& event);
    void onClickPetDetail(engine::Ref* sender, TouchEventType type);
    void showPetWindow(int heroSkillId);
    void onClickClosePetWindow(engine::Ref* sender, TouchEventType type);
    void hidePetWindow();
    void onClickFollow(engine::Ref* sender, TouchEventType type);
    void hide();

    // Read by tests.
    engine::Node* getPage() const { return m_page; }
    engine::Node* getPetWindow() const { return m_petWindow; }
    engine::Timeline* getTimeline() const { return m_timeline; }

private:
    // Plays "out" and runs the close callback, the first time only.
    void close();
    void fillSlot(engine::Node* slot, const PlayInfo& player);
    // The players shown, one a slot from the first.
    static std::vector<const PlayInfo*> shownPlayers();
    // Each shown player's follow button, as the friend store has them now.
    void drawFollowMarks();
    void drawFollow(engine::Node* slot, const PlayInfo& player);
    void fillPetCard(engine::Node* slot, const PlayInfo& player);

    engine::Node* m_page = nullptr;
    engine::Node* m_petWindow = nullptr;
    engine::Timeline* m_timeline = nullptr;  // runs on the page
    std::function<void()> m_onClose;
    bool m_closing = false;
    // A follow answered, or the friend list sent anew, while the page is up.
    ui::common::RedrawDoor m_followMarks{this, [this] { drawFollowMarks(); }, {&LogicEventSystem::FriendInfoUpdate}};
};
