#pragma once

// The market shops' window: the private shop (goods that change at fixed times of day, re-rolled
// early for a price) and the chicken shop (goods by period, with a preview of the next). A
// table of goods cells with price, stock, state and labels, the countdown to the next change,
// and the buy panel a touched cell opens on the store view ("storeview"/"newstorebuyitem").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "shop/shop.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class MarketHUD : public engine::Layer,
                  public engine::ui::TableViewDataSource,
                  public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "MarketHUD";
    static constexpr const char* kLayout = "Gui/Shop_0.csb";
    static constexpr const char* kFragmentLayout = "Gui/Mall_Fragment.csb";
    static constexpr const char* kBuyLayout = "Gui/Mall_BuyItem.csb";
    static constexpr const char* kBuyShowLayout = "Gui/Mall_BuyItem_Show.csb";
    static constexpr const char* kStoreViewName = "storeview";
    static constexpr const char* kBuyPanelName = "newstorebuyitem";
    static constexpr const char* kCountdownKey = "updateRefreshTime";
    static constexpr int kRefreshCountSetting = 990240;
    static constexpr int kFirstRefreshPointSetting = 1000240;
    static constexpr int kChickenStock = 99999;
    static constexpr float kRefreshCooldown = 1.f;

    // One daily refresh point of the private shop.
    struct RefreshTime {
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    static MarketHUD* create();
    MarketHUD();
    ~MarketHUD() override;

    void show(pto::shop::ShopType type, std::string layoutPath);
    void hide();
    void updateShop();
    void updateRefreshTime(float dt);
    void initNextChickenInfo();
    void setCoinNum(int amount);
    void setBootyNum(int amount);
    void updateCoinAndBooty();
    // The money, and the goods with their owned counts, as the item, market and card stores
    // hold them.
    void drawShop();
    bool onOpenChickenShop(const LogicEventArgs& args);
    static int getItemPrice(int sold, int count, const std::string& prices);
    static bool isChinese();

    void onClickRefresh(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStoreTabButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The buy panel.
    void showBuyWindow(int index);
    void updateBuyWindow();
    void changeItemBarValue(int delta);
    void hideBuyWindow();
    void onClickMax(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBuyLeft(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBuyRight(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBtn_Minus10(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBtn_Add10(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemBarBtnMax100Button(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBuyItem(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBuyBack(engine::Ref* sender, engine::ui::TouchEventType type);

    // Table callbacks.
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::Node* getBuyWindow() const { return buyWindow; }
    engine::ui::TableView* getTable() const { return goodsTable; }
    int getShopType() const { return shopType; }
    int getBuyCount() const { return buyCount; }
    int getMaxBuyCount() const { return maxBuyCount; }
    int getGoodsCount() const { return goodsCount; }
    // The goods of the shown shop in the market store, which the rows draw; null for another shop.
    const std::vector<pto::shop::Goods>* currentGoods() const;
    // No refresh of the player's is waited for.
    bool getCanClickRefresh() const;
    float getRefreshCooldown() const { return refreshCooldown; }
    const std::vector<RefreshTime>& getRefreshTimes() const { return refreshTimes; }
    // The largest count the balance pays for, at least 1 (1 without a goods).
    int affordableMaximum() const;

private:
    void build(const std::string& layoutPath);
    void readRefreshPoints();
    void addCoinBar(int third);
    void updateResetButton();
    void updatePrivateCountdown(int64_t now, int& hours, int& minutes, int& seconds, bool& show);
    void requestRefresh();
    const pto::shop::Goods* selectedGoods() const;
    void fillCell(engine::Node* cell, const pto::shop::Goods& goods);
    engine::Node* loadBuyPanel(const pto::shop::Goods& goods);
    void bindBuyPanel(engine::Node* panel);
    void stepButton(engine::ui::TouchEventType type, int button);
    void repeatStep(int button);
    int stepOf(int button) const;
    void forgetBuyWindow();
    int affordableFor(const pto::shop::Goods& goods, const std::vector<int>& tiers) const;

    engine::Node* rootNode = nullptr;
    engine::ui::Text* timeText = nullptr;
    engine::ui::Widget* resetButton = nullptr;
    // The goods of the buy panel, by id.
    int32_t selectedGoodsId = 0;
    bool hasSelection = false;
    engine::Node* buyWindow = nullptr;
    int buyCount = 0;
    int maxBuyCount = 0;
    int refreshTimeCount = 0;
    std::vector<RefreshTime> refreshTimes;
    bool autoRefreshArmed = false;
    float refreshCooldown = -1.f;
    engine::ui::TableView* goodsTable = nullptr;
    // The goods id each row was drawn with: the list can be replaced without the table being
    // redrawn, and a tap must buy what the row shows.
    std::map<long, int32_t> rowGoodsIds;
    int goodsCount = 0;
    int shopType = 0;
    bool customLayout = false;
    float holdDelay = 0.6f;
    float heldTime = 0.f;
    float repeatInterval = 0.04f;
    int stepOne = 1;
    int stepTen = 10;
    int stepHundred = 100;
    // Server second of the refresh point the private countdown runs to; 0 before the first tick.
    int64_t countdownTarget = 0;
    // The last panel made, held so that a store view gone with it leaves no dangling pointer;
    // the panel's callbacks reach this window through `self_`, cleared when it goes.
    engine::Node* buyPanel_ = nullptr;
    // The item the panel's item cell shows.
    int panelItemId_ = 0;
    std::shared_ptr<MarketHUD*> self_;
    ui::common::RedrawDoor m_redraw{this, [this] { drawShop(); },
                                    {&LogicEventSystem::CurrencyUpdate, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::ItemCountsChange, &LogicEventSystem::StoreOpenNotice}};
    // The refresh's ask; it ends with the window and with the connection.
    ui::common::Asker m_asker{kClassName, this};
};
