#pragma once

// The store's limited-time page: goods sold a limited number of times per day, week or month
// (or without a period), on four tabs, four to a row in a scroll view, each with how many were
// bought out of the limit, and a countdown to the next refresh of the chosen period.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/StorePages.h"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

class NewStoreRestrictionView : public StorePage {
public:
    static constexpr const char* kLayout = "Gui/Mall_Restrictions.csb";
    static constexpr const char* kRootName = "NewStoreRestrictionView";
    static constexpr const char* kRefreshKey = "updateRefreshTime";
    static constexpr int kListCount = 4;
    static constexpr int kColumns = 4;

    static NewStoreRestrictionView* create();
    NewStoreRestrictionView();
    ~NewStoreRestrictionView() override;
    // Builds the page; false only when the layer itself fails.
    bool init() override;

    void synchronousData();
    void initGoods();
    void clearScrollChildren();
    void setTab(int listIndex);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    using StorePage::onClickItemButton;
    void onClickItemButton(engine::Ref* sender);
    void updateRefreshTime(float dt);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::ScrollView* getScrollView() const { return m_scrollView; }
    int getShownList() const { return m_shownList; }
    const std::vector<Commodity>& list(int index) const { return m_lists.at(static_cast<size_t>(index)); }
    // The cell of index i on screen, null when none.
    engine::Node* cell(int index) const;

private:
    void fillCell(engine::Node* cell, const Commodity& c, int64_t now);
    void paintTabs(int chosen);
    // The limited goods of the list shown, their owned marks and refresh times, as the shop and
    // item stores hold them.
    void drawGoods();

    engine::Node* m_root = nullptr;
    engine::ui::ScrollView* m_scrollView = nullptr;
    engine::ui::Text* m_refreshText = nullptr;
    std::array<std::vector<Commodity>, kListCount> m_lists;
    int m_startTab = 0;
    int m_shownList = 1;
    int64_t m_dailyRefreshTime = 0;
    int64_t m_weeklyRefreshTime = 0;
    int64_t m_monthlyRefreshTime = 0;
    std::map<int, int> m_tabMap{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    ui::common::RedrawDoor m_redraw{this, [this] { drawGoods(); },
                                    {&LogicEventSystem::StoreDataChange, &LogicEventSystem::ItemCountsChange}};
};
