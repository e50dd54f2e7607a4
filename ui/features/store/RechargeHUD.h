#pragma once

// The recharge page: the recharge store's products in a three-column grid with price texts and
// badges, a currency bar, a two-line notice that scrolls left, share, VIP, help and close
// buttons; the confirmation window of an ordinary product and, for a month card, the
// month-card window with its grid of rights and the popup of one right. Products are always
// read from the recharge store's current list; the page keeps no copy, only the selected
// product's id.
// The lobby adds it as "Recharge" and calls `show`; orders go out through the recharge store.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace config::recharge {
struct MonthCardConfig;
}
namespace engine {
class Timeline;
namespace ui {
class ListView;
}
}  // namespace engine
namespace pto::recharge {
class RechargeFiledItem;
}

class RechargeHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "RechargeHUD";
    static constexpr const char* kLayout = "Gui/Pay.csb";
    static constexpr const char* kBuyLayout = "Gui/Pay_TipsWnd.csb";
    static constexpr const char* kMonthCardLayout = "Gui/Pay_MonthCardWnd.csb";
    static constexpr const char* kVipLayout = "Gui/VipTips.csb";
    // The payment help form, made by its owner under this class name.
    static constexpr const char* kHelpClass = "FeedbackForPay";
    static constexpr const char* kOpenKey = "RechargeHUD";
    static constexpr float kOpenDelay = 0.1f;
    static constexpr float kTickerSpeed = 30.f;  // points a second
    static constexpr int kFirstText = 10916;
    static constexpr int kHalfOffText = 10917;
    static constexpr int kRefusedTip = 3004;
    static constexpr int kCoinBarZ = 999;
    static constexpr int kColumns = 3;

    static RechargeHUD* create();
    ~RechargeHUD() override;

    // Builds the page on the first call, shows and refreshes it; 0.1 s later opens the product
    // of that id as if its cell were tapped (an id the list does not hold then opens nothing;
    // none given opens nothing, whatever ids the list holds, 0 among them).
    // By id, not by place: a copy made from the page's record later opens the same product.
    void show(std::optional<int32_t> productId);
    void updateRecharge();
    void hide();
    void showBuyWindow();
    void hideBuyWindow();

    void onClickItem(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBattlePassButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHelp(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyWindowOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyWindowClose(engine::Ref* sender, engine::ui::TouchEventType type);

    // The month card and its rights.
    void showMonthCardWindow();
    void updateMonthCardWindow();
    void initMonthCardRights();
    void hideMonthCardWindow();
    void showVIPWindow(int index);
    void hideVIPWindow();
    void onClickMonthCardWindowOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMonthCardWindowClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMonthCardRights(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickVIPSpace(engine::Ref* sender, engine::ui::TouchEventType type);

    // The notice ticker.
    void update(float dt) override;

    engine::Node* getRoot() const { return m_pRoot; }
    engine::Node* getBuyWindow() const { return m_pBuyWindow; }
    engine::Node* getMonthCardWindow() const { return m_pMonthCardWindow; }
    engine::Node* getVIPWindow() const { return m_pVIPWindow; }
    // Where the selected product is in the current list, -1 when it is not there.
    int getSelectedIndex() const;
    int getTickerCurrent() const { return m_nTickerCurrent; }
    float getTickerOffset() const { return m_fTickerOffset; }
    const std::vector<const config::recharge::MonthCardConfig*>& getMonthCardRights() const { return m_rights; }

    // A product's effect file is a resource of our own: relative, inside the resource root.
    static bool isEffectPathAllowed(const std::string& path);

private:
    // The selected product of the current list, or null.
    const pto::recharge::RechargeFiledItem* selected() const;
    // Orders the selected product; false (a refused one with its tip) when nothing went out.
    bool orderSelected();
    void fillCell(engine::Node* cell, int index, const pto::recharge::RechargeFiledItem& item, bool gainFirstPay);
    void addEffect(engine::Node* holder, const pto::recharge::RechargeFiledItem& item);
    void fillRightCell(engine::Node* cell, int index);
    // The month card's window and its right's popup, as they show the selected product and the
    // own name now; each does nothing until it was first shown.
    void drawMonthCardWindows();
    void drawVIPWindow();

    engine::Node* m_pRoot = nullptr;
    engine::Node* m_pBuyWindow = nullptr;
    engine::Node* m_pMonthCardWindow = nullptr;
    engine::Node* m_pVIPWindow = nullptr;
    engine::Timeline* m_pMonthCardTimeline = nullptr;
    // The selected product by id: a products answer refills and re-sorts the list under an open
    // confirmation.
    int32_t m_selectedProductId = 0;
    bool m_hasSelection = false;
    engine::ui::ListView* m_pItems = nullptr;
    engine::ui::ListView* m_pRightsList = nullptr;
    int m_nTickerCurrent = 0;
    float m_fTickerOffset = 0.f;
    engine::Node* m_pTickerLines[2] = {nullptr, nullptr};
    std::vector<const config::recharge::MonthCardConfig*> m_rights;
    // The right the popup shows, by its place in the table.
    int m_vipRight = -1;
    // The grid draws the store's products, the month card's windows the selected product and the
    // own name: each of the store's notices (its clear among them) or a role sync draws them
    // again, on every page up, whoever opened it.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] {
                                        updateRecharge();
                                        drawMonthCardWindows();
                                    },
                                    {&LogicEventSystem::RechargeOpen, &LogicEventSystem::RoleLevelInfoUpdate}};
};
