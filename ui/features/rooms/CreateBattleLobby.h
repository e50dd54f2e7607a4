#pragma once

// The battle lobby mode chooser: nine mode cells, each an official map, and a create button
// that asks the lobby for a team room on the chosen map when the server reports it open.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class CreateBattleLobby : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;

    static constexpr const char* kLayout = "Gui/10_CreateGame.csb";
    static constexpr const char* kRootName = "CreateBattleLobby";
    static constexpr int kModeCells = 9;

    static CreateBattleLobby* create() { return engine::createObject<CreateBattleLobby>(); }

    // False (and nothing added) when the layout does not load.
    bool initLayer();
    void setMode(int mapId);
    void onClickGameModeButton(engine::Ref* sender, TouchType type);
    void onClickCreateButton(engine::Ref* sender, TouchType type);
    void onClickCloseButton(engine::Ref* sender, TouchType type);

    engine::Node* getRootNode() const { return lobbyRootNode; }
    int getSelectedModeMapId() const { return selectedModeMapId; }

private:
    engine::Node* cell(int k) const;
    void removeSelf();

    engine::Node* lobbyRootNode = nullptr;
    int selectedModeMapId = -1;
};
