#pragma once

// The count popup of one exchange: an activity's exchange sub-activity (sends
// CDynamicActivityOptionRequire) or a goods entry of the exchange shop paid with items (sends
// CExchangeShopBuy). The player picks how many times, within what the items and limits allow.

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class Text;
}
namespace pto::activity {
class SDynamicSubActivity;
}
namespace pto::backpack {
class ItemInfo;
}

class ActivityExchangePanel : public engine::Layer {
public:
    static constexpr const char* kClassName = "ActivityExchangePanel";
    static constexpr const char* kLayout = "Gui/Activity_ExchangeMany.csb";
    static constexpr int kActivityMaxCount = 99;
    static constexpr int kTextLimit = 9507;
    static constexpr int kTextOwned = 456;
    static constexpr int kTextSoldOut = 10716;
    static constexpr int kTextAlreadyOwned = 10708;
    static constexpr int kTextTooFew = 457;

    enum Mode { kActivity = 0, kGoods = 1 };

    static ActivityExchangePanel* create();
    bool init() override;

    // Activity mode, on the sub-activity's uid: each draw reads it from the activity list as it
    // is then (one the list no longer holds leaves nothing to exchange); true.
    bool initLayer(uint32_t subUid);
    // Goods mode; false, with a log line, for goods without cost items (the caller does not add
    // the panel then).
    bool initLayer(const pto::shop::Goods& goods);
    void calculateCostData(int costCount, const pto::shop::Goods& goods);
    void setItemInfo(engine::Node* cell, const pto::backpack::ItemInfo& cost);
    void refresh();

    void onClickMinButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMaxButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMinusButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlusButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetItemButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    int count() const { return m_count; }
    int minCount() const { return m_minCount; }
    int maxCount() const { return m_maxCount; }
    int mode() const { return m_mode; }
    engine::Node* root() const { return m_root; }
    const std::vector<engine::ui::Widget*>& costCells() const { return m_costCells; }

private:
    bool soldOut() const;
    // The activity mode's draw: the limits from the sub-activity and the bag as they are now, the
    // count the player chose kept within them.
    void drawActivity();
    // The player's pick of a count (0: the least, INT_MAX: the most), drawn within the limits.
    void choose(int wanted);
    const pto::activity::SDynamicSubActivity* subActivity() const;
    void closePanel();

    engine::Node* m_root = nullptr;
    engine::ui::Widget* m_minButton = nullptr;
    engine::ui::Widget* m_maxButton = nullptr;
    engine::ui::Widget* m_minusButton = nullptr;
    engine::ui::Widget* m_plusButton = nullptr;
    engine::ui::Widget* m_getButton = nullptr;
    engine::Node* m_limitText = nullptr;
    engine::Node* m_countText = nullptr;
    engine::Node* m_transformNode = nullptr;
    int m_count = 0;
    // The count the player asked for: kept as asked, so limits that shrink and grow again under
    // the popup give back the count chosen, as the same presses on a popup opened then give.
    int m_chosen = 0;
    int m_minCount = 0;
    int m_maxCount = 0;
    int m_mode = kActivity;
    bool m_hasSubActivity = false;
    uint32_t m_subUid = 0;
    pto::shop::Goods m_goods;
    std::vector<engine::ui::Widget*> m_costCells;
    ui::common::RedrawDoor m_redraw{
        this, [this] { drawActivity(); }, {&LogicEventSystem::ActivityListChange, &LogicEventSystem::ItemCountsChange}};
};
