#pragma once

// The popup that announces one new mushroom-god component on the lobby: its name, picture,
// the glow of the two highest grades and its skills; the go button leads to the mushroom-god
// window of the pet fighting hub. When its own press closes it, the next queued component is
// asked for on the next frame, while the lobby still runs (one it leaves with waits for the
// component manager's own poll or the next lobby).

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingShowMushComb : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingShowMushComb";
    static constexpr const char* kLayout = "Gui/Petpve_Mushroom_Get_Show.csb";
    static constexpr const char* kHubName = "CPetFightingIdleView";
    static constexpr const char* kNextTimer = "CPetFightingShowMushComb::next";

    static CPetFightingShowMushComb* create();
    // Asks the component manager for the next queued popup on the next frame, when the lobby
    // then runs: what a popup or a viewed mushroom god does as its press closes it.
    static void askForNext();
    const char* getKind() const override { return kClassName; }
    // The mushroom-god store keeps whether a component popup shows.
    void onEnter() override;
    void onExit() override;
    // Opens on the component's uid and draws the component store's record of it at each draw
    // (an empty one for a uid it does not hold); one the store held and lost (a mix, a sync, a
    // logout's clear) closes the popup. False when the layout is missing.
    bool initLayer(int componentUid);
    void refreshUI();
    int componentUid() const { return m_uid; }
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGotoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    void close();
    void closeWhenGone();
    void showGlow(const char* path, bool on);

    engine::Node* rootNode = nullptr;
    int m_uid = -1;
    bool m_wasHeld = false;
    // A slot change, a mix or the pets' growth sync (which brings the components again).
    ui::common::RedrawDoor m_redraw{this, [this] { refreshUI(); },
                                    {&LogicEventSystem::MushRoomGodSlotChange, &LogicEventSystem::EnhanceInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
