#pragma once

// The store's first page: a self-turning carousel of downloaded adverts (a tap follows the
// advert's jump path to a store page or a commodity), a row of recommended commodities and a
// list of discounted ones counting down to the end of their discount. A tapped commodity opens
// the buy dialog, after checking that a discount shown did not end or begin since the lists
// were last rebuilt.

#include <cstdint>
#include <vector>

#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/StorePages.h"

namespace engine::ui {
class PageView;
}

class CNewStoreRecommendView : public StorePage,
                               public engine::ui::TableViewDataSource,
                               public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Mall_Main.csb";
    static constexpr const char* kRootName = "newstorerecommend";
    static constexpr int kIntervalSetting = 6300240;
    static constexpr float kDefaultInterval = 2.f;
    // After a touch the carousel turns at this pace, whatever the setting says.
    static constexpr float kTouchedInterval = 4.f;
    static constexpr float kOpenDelay = 0.25f;
    static constexpr const char* kRoundKey = "updatePageRound";
    static constexpr const char* kRefreshKey = "updateRefreshTime";
    static constexpr const char* kOpenKey = "showItemButton";
    static constexpr int kRecommendTag = 1;
    static constexpr int kDiscountTag = 2;

    static CNewStoreRecommendView* create();
    CNewStoreRecommendView();
    ~CNewStoreRecommendView() override;

    using StorePage::initLayer;
    void initLayer(int commodityId) override;
    void synItems();
    void refreshPageView() override;
    void updatePageRound(float dt);
    void startPageRound();
    void endPageRound();
    void onPageTouchEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void pageViewEvent(engine::Ref* sender, int eventType);
    void pageViewJump(int index);
    void showItemButton(float dt);
    using StorePage::onClickItemButton;
    void onClickItemButton(int commodityId, int listKind);
    bool onRefreshUI(const LogicEventArgs& args);
    void refreshUI();
    void freshTableView(bool reload) override;
    void updateRefreshTime(float dt);
    static bool isChinese();

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getRecommendTable() const { return m_recommendTable; }
    engine::ui::TableView* getDiscountTable() const { return m_discountTable; }
    engine::ui::PageView* getPageView() const { return m_pageView; }
    const std::vector<Commodity>& recommended() const { return m_recommended; }
    const std::vector<Commodity>& discounted() const { return m_discounted; }
    const std::vector<ActivityPic>& adverts() const { return m_adverts; }
    bool pagesBuilt() const { return m_pagesBuilt; }
    float rotationInterval() const { return m_rotationInterval; }
    int64_t getPageTime() const { return m_pageTime; }

    // The countdown text of a span to `end` at `now`; none (the text stays) once it has passed.
    static bool countdownText(int64_t end, int64_t now, std::string& text);

private:
    void reloadTables();
    void fillRecommendCell(engine::Node* cell, const Commodity& c, int64_t now);
    void fillDiscountCell(engine::Node* cell, const Commodity& d, int64_t now);
    void showRecommendTime(engine::Node* cell, const Commodity& c, int64_t now);
    void showDiscountTime(engine::Node* cell, const Commodity& d, int64_t now);
    void buildDots();
    static float readInterval();

    engine::ui::TableView* m_recommendTable = nullptr;
    engine::Size m_recommendCellSize;
    engine::ui::TableView* m_discountTable = nullptr;
    engine::Size m_discountCellSize;
    engine::Node* m_root = nullptr;
    engine::ui::PageView* m_pageView = nullptr;
    std::vector<Commodity> m_recommended;
    std::vector<Commodity> m_discounted;
    std::vector<ActivityPic> m_adverts;
    bool m_pagesBuilt = false;
    int64_t m_pageTime = 0;
    int m_openId = -1;
    engine::Vec2 m_touchStart;
    float m_rotationInterval = kDefaultInterval;
    // The adverts the carousel pages were made from: what a shown page leads to.
    std::vector<ActivityPic> m_pageAdverts;
    // The recommended and discounted goods, as the shop store holds them, against the cards owned.
    void drawGoods();
    ui::common::RedrawDoor m_redraw{this, [this] { drawGoods(); },
                                    {&LogicEventSystem::StoreDataChange, &LogicEventSystem::StoreItemBought,
                                     &LogicEventSystem::StoreItemClicked, &LogicEventSystem::EnhanceInfoUpdate}};
};
