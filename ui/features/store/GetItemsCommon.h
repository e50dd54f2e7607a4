#pragma once

// The items-gained popup: every item notice of the item store lands here while it is open.
// Page 1 shows the gained items and the duplicates turned into pieces (with their bars), page 2
// the other conversions with the coin animation; the confirm action goes 1 -> 2 -> closed, or
// 1 -> closed when nothing was converted into anything but pieces. Going, it announces what the
// popup showed.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/RewardCells.h"

namespace pto::backpack {
class SOptItemNotice;
class SOptItemNotice_ConvItem;
}  // namespace pto::backpack

class GetItemsCommon : public engine::Layer {
public:
    static constexpr const char* kName = "GetItemsCommon";
    static constexpr const char* kLayout = "Gui/GetItem.csb";
    static constexpr int kZOrder = 600;

    static GetItemsCommon* create();
    GetItemsCommon();
    ~GetItemsCommon() override;
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    // The item store holds another gain among its unseen ones: the current page drawn from them
    // all, with its sound.
    void showGains();
    void addItem(int srcId, int srcCount, int desId, int desCount);
    void transferConvItem(const pto::backpack::SOptItemNotice_ConvItem& conv);
    bool hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& conv) const;
    void playConvMoneyAnim();
    void showWIthDelay(float seconds);
    void delayShowTip(float);
    void removeAllItems();
    // Btn_Ok, Space and the back key.
    void confirm();

    int page() const { return m_page; }
    engine::Node* getRoot() const { return m_root; }
    engine::ui::ListView* list() const { return m_cells.list(); }
    const rewards::Gains& gains() const { return m_cells.gains; }

private:
    // The current page, from every gain the item store holds unseen, and the piece bars from the
    // counts the item and card stores hold now. Never acts.
    void drawPage();
    // An empty page 1 passes by itself on the next frame.
    void passEmptyItemsPage();
    // The next page; an empty page 1 passes by itself (not by the player).
    void advance(bool byPlayer);
    // The sound of the page shown: its items, or its conversions.
    void playPageSound();
    void transferConvItem(const pto::backpack::SOptItemNotice_ConvItem& conv, int depth);
    bool hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& conv, int depth) const;

    engine::Node* m_root = nullptr;
    int m_page = 1;
    // The player passed page 1; one that passed by itself while empty shows items that come later.
    bool m_itemsPassed = false;
    std::string m_itemsTitle;
    rewards::RewardCells m_cells{rewards::CellRules{}};
    // A piece's bar shows how many the player owns: a sync or a reconnect changes that while the
    // popup is up.
    ui::common::RedrawDoor m_redraw{
        this, [this] { drawPage(); }, {&LogicEventSystem::ItemCountsChange, &LogicEventSystem::EnhanceInfoUpdate}};
};
