#pragma once

// The stamina purchase dialog of the PvE world: each purchase the server counts has its own
// price in one currency item and gives a configured amount of stamina; the player picks how
// many of the next purchases to make and confirms them in one request.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class BuyPhysicalView : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Wnd_BuyItems.csb";
    static constexpr const char* kName = "BuyPhysicalView";
    static constexpr const char* kAddKey = "successiveAdd";
    static constexpr const char* kSubKey = "successiveSub";
    // The stamina item the currency bar opens the dialog on.
    static constexpr int kStaminaItem = 310110;

    static BuyPhysicalView* create();

    // False, with a log line, when the layout is missing.
    bool initLayer(int itemId, const std::string& title, const std::string& tips);
    void initBtnConnect();
    void setItem();
    void setButton();
    void refreshAddView();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemBarRightButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemBarLeftButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemBarMaxButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPurchaseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void successiveAdd(float dt);
    void successiveSub(float dt);

    // How many of the next purchases the owned currency pays for, in order.
    static int affordableCount();
    // The price of purchase number n (from 1); 0 without a row.
    static int priceOf(int n);
    // The stamina purchase number n gives; 0 without a row.
    static int staminaOf(int n);
    // The item the purchases are paid in; 0 when no row names one.
    static int currencyItem();

    engine::Node* getRoot() const { return m_root; }
    int getCount() const { return m_count; }
    int getMaxCount() const { return m_maxCount; }

private:
    // How many can be bought today at the prices of the purchases made (sent anew with the
    // stage data), the count chosen held within it.
    void drawCounts();
    int clamp(int v) const;
    void step(int by);
    void repeat(float dt, int sign);
    void countButton(engine::ui::TouchEventType type, const char* key, const char* opposite, int sign);

    engine::Node* m_root = nullptr;
    int m_itemId = 0;
    int m_holdStep = 1;
    float m_holdDelay = 0.6f;
    float m_heldTime = 0.f;
    float m_repeatInterval = 0.04f;
    int m_tapStep = 1;
    int m_minCount = 1;
    int m_maxCount = 1;
    int m_count = 1;
    ui::common::RedrawDoor m_redraw{this, [this] { drawCounts(); }, {&LogicEventSystem::UserLevelDataUpdate}};
};
