#pragma once

// The gift box of a player back after days away: the days, the gift's items, three one-shot
// steps (the box comes in, opens with particles, flies out). When it leaves the running lobby
// (taken, or replaced by a newer gift) it hands its pieces, stories, currencies and experience
// items on; one that goes down with its scene (lobby exit, logout) hands on nothing.

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/features/store/GetItemData.h"
#include "ui/features/store/RewardCells.h"

namespace pto::backpack {
class SOptItemNotice;
}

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

    void showWithItemNotice(int offlineDays, const pto::backpack::SOptItemNotice& notice);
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
    int m_offlineDays = 0;
    std::unique_ptr<pto::backpack::SOptItemNotice> m_notice;
    std::vector<GetItemData> m_entries;
    bool m_showPending = true;
    bool m_openPending = true;
    bool m_getPending = true;
    rewards::Gains m_gains;
    bool m_handedOn = false;
};
