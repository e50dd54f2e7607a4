#pragma once

// Another player's worn equipment: up to four slots with their item cells, the summed attack and
// blood of all pieces, the other properties summed by kind, and the pieces' awake skills. A slot's
// button narrows both lists to that piece. Opened on the player's id, it draws what the ranking
// store keeps of that player's equipment (RankingListManager::shownEquipment), whole, again on
// every ShownEquipmentUpdate (a logout clears it).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace pto::friends {
class SGetShowEquipInfo;
}
namespace engine::ui {
class ListView;
}

class UserEquipInfoView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kName = "UserEquipInfoView";
    static constexpr const char* kLayout = "Gui/World_Ranklist_Show.csb";
    static constexpr int kBloodType = 11;
    static constexpr int kAttackType = 14;
    static constexpr int kSlots = 4;
    static constexpr int kTextAllPieces = 191005;

    struct EquipItem {
        int32_t settingType = 0;
        int32_t value = 0;
    };
    using AwakePair = std::pair<int, int>;  // equipment config id, awake level

    static UserEquipInfoView* create();

    bool initLayer(const std::string& userId);
    // The one draw: the store's equipment of the player, the slot chosen and, once a slot's
    // button or an item was pressed, the chosen piece's lists. Never acts.
    void drawEquipment();
    void synItems(const pto::friends::SGetShowEquipInfo& message);
    void setCells(const pto::friends::SGetShowEquipInfo& message);
    void setSelectCells();
    void setAllWeaponInfo();
    void setWeaponInfo();
    void setList(engine::ui::ListView*& list, const std::vector<EquipItem>& items);
    void setList2(engine::ui::ListView*& list, const std::vector<AwakePair>& pairs);
    // Properties with a display row first, by ascending weight; the rest keep their order.
    static bool stSortEquipByWeight(const EquipItem& a, const EquipItem& b);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    const std::string& userId() const { return m_userId; }
    int selectedSlot() const { return m_selected; }
    int attackTotal() const;
    int bloodTotal() const;

private:
    engine::Node* m_root = nullptr;
    std::string m_userId;
    // A slot's button or an item cell was pressed: the lists show the chosen piece's.
    bool m_pieceShown = false;
    engine::ui::ListView* m_propertyList = nullptr;
    engine::ui::ListView* m_skillList = nullptr;
    int m_selected = -1;
    std::map<int, std::vector<EquipItem>> m_properties;
    std::map<int, AwakePair> m_awake;
    int64_t m_attack = 0;
    int64_t m_blood = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawEquipment(); }, {&LogicEventSystem::ShownEquipmentUpdate}};
};
