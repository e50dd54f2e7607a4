#pragma once

// The team info panel of one pet team: the team's first-round trigger rate, four pages (one per
// trigger group: its rate, a hint and the rows of must, other, remaining owned and not owned
// pets) and the figures derived from the team's summed dimensions. It is drawn whole, at its
// opening and on every change of the teams and the cards, from the team's index: a team the model
// no longer holds draws empty. It keeps the team's values and pet ids, never the card store's
// records, and looks each pet up when it draws.

#include <array>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingTeamInfo : public engine::Layer {
public:
    static constexpr const char* kClassName = "CPetFightingTeamInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap_TeamInfo_0.csb";
    static constexpr int kPages = 4;

    static CPetFightingTeamInfo* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int team);
    void synItems();
    // The whole panel: the header, the figures and the page shown.
    void drawInfo();
    void initTeamInfo();
    void drawPage();
    void showButton();
    void refreshListView();
    void freshPetInfo();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The page of a pet's skill group (groups 1, 3, 2, 0 are pages 0 to 3); -1 for none.
    static int pageOf(const SEnhanceInfoWithConfig* pet);

    engine::Node* getRoot() const { return rootNode; }
    int getPage() const { return page; }

private:
    // The trigger entry of a page; null when the server sent none for it.
    const PetFightTriggerRate* entryOf(int p) const;
    void appendRow(engine::ui::ListView* list, int textId, const std::vector<int32_t>& petIds, bool owned);
    // The summed dimensions of the team's pets as the card store holds them now.
    CPetFightingModel::Dimensional teamDimensions() const;

    engine::Node* rootNode = nullptr;
    int teamIndex = 0;
    int page = 0;
    // The team as last seen in the model, its record lists left empty (the ids stay).
    OneArrayInfo teamCopy;
    std::array<std::vector<int32_t>, kPages> ownedUnlisted;
    std::array<std::vector<int32_t>, kPages> notOwned;
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawInfo(); },
                                    {&LogicEventSystem::PVEArrayedChange, &LogicEventSystem::EnhanceInfoUpdate}};
};
