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

struct MushRoomGodItemData;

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
    // Reads the component only during the call. False when the layout is missing.
    bool initLayer(const MushRoomGodItemData* component);
    void refreshUI();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGotoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    void close();
    void showGlow(const char* path, bool on);

    engine::Node* rootNode = nullptr;
    const MushRoomGodItemData* component = nullptr;
};
