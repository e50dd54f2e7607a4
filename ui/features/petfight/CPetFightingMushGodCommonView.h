#pragma once

// A player's mushroom god, read-only: six slots with their components (picture, grade glow) and
// the detail of the selected slot, or the overview that adds every component up. Opened on the
// player's id, it draws what the mushroom-god store holds of that player
// (MushRoomGodItemDataManager::viewedMushroomGod), again whenever the store's slots change (a
// logout clears it).

#include <map>
#include <string>

#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace pto::common {
class SGetMushroomGodInfo;
}

class CPetFightingMushGodCommonView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingMushGodCommonView";
    static constexpr const char* kLayout = "Gui/Petpve_Mushroom_Show.csb";
    static constexpr int kOverview = 6;
    static constexpr int kTextFight = 1226;

    static CPetFightingMushGodCommonView* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(const std::string& guid);
    void synItems(const pto::common::SGetMushroomGodInfo& info);
    // Reads the store's god of the player and draws it whole.
    void drawStore();
    void refreshSiteView();
    void refreshListView(int slot);
    void refreshAllSoltListView();
    void updateAllSkillPanel(engine::Node* panel, const MushRoomGodItemData* item);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAllSlotButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return rootNode; }
    int getSelected() const { return selected; }
    const std::map<int, MushRoomGodItemData>& getSlots() const { return slots; }
    const MushRoomGodItemData& getOverview() const { return overview; }

private:
    void close();
    engine::Node* slotButton(int slot) const;

    engine::Node* rootNode = nullptr;
    std::string m_guid;
    std::map<int, MushRoomGodItemData> slots;
    MushRoomGodItemData overview;
    // The slot the player picked (kOverview for the overview), and the one shown: the pick, or
    // the overview while its slot is empty.
    int picked = kOverview;
    int selected = kOverview;
    ui::common::RedrawDoor m_redraw{this, [this] { drawStore(); }, {&LogicEventSystem::MushRoomGodSlotChange}};
};
