#pragma once

// The gift box of a player back after days away: the days, the gift's items, three one-shot
// steps (the box comes in, opens with particles, flies out). The gift is the item store's shown
// one (ItemManager::shownBackGift), drawn again as the store's counts change. When it leaves the
// running lobby (taken, or replaced by a newer gift) it hands on the pieces, stories, currencies
// and experience items of the gift it drew last, once for each gift (a copy of it or a second
// popup hands on zeros); one that goes down with its scene (lobby exit, logout) hands on nothing.

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/GetItemData.h"
#include "ui/features/store/RewardCells.h"

class PlayerBackGift : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "PlayerBackGift";
    static constexpr const char* kName = "BackGiftLayer";
    static constexpr const char* kLayout = "Gui/BackGift.csb";
    static constexpr int kTextDays = 40500;
    static constexpr float kHideAfter = 3.0f;
    static constexpr float kRemoveAfter = 0.01f;

    static PlayerBackGift* create();
    ~PlayerBackGift() override;

    // Builds the popup on the store's shown gift; false when its layout does not load.
    bool initLayer();
    // The days and the items of the store's shown gift; none when it holds none.
    void initGiftItems();
    // False for a missing cell or entry.
    bool addItem(engine::Node* cell, const GetItemData* entry);
    void playShowGiftAnim();
    void playOpenGiftAnim();
    void playGetGiftAnim();
    void hide();

    void onClickSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void onExit() override;

    engine::Node* root() const { return m_root; }
    const std::vector<GetItemData>& entries() const { return m_entries; }
    const rewards::Gains& gains() const { return m_gains; }
    bool showPending() const { return m_showPending; }
    bool openPending() const { return m_openPending; }
    bool getPending() const { return m_getPending; }

private:
    void onBack();
    void playOnce(const char* animation, std::function<void()> onEnd = nullptr);

    engine::Node* m_root = nullptr;
    std::vector<GetItemData> m_entries;
    bool m_showPending = true;
    bool m_openPending = true;
    bool m_getPending = true;
    rewards::Gains m_gains;
    int m_drawnSerial = 0;  // the store's serial of the gift drawn last
    bool m_handedOn = false;
    // A logout clears the shown gift, and the store's counts change with it.
    ui::common::RedrawDoor m_redraw{this, [this] { initGiftItems(); }, {&LogicEventSystem::ItemCountsChange}};
};
