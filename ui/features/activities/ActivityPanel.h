#pragma once

// The window of running activities: two tabs of activity lists; the selected activity fills
// the main page with its banner, title, remaining time, downloaded description and its tasks or
// exchanges. Tasks are claimed here; exchanges open the exchange panel; web links and jumps
// leave for other screens.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class ListView;
class ScrollView;
class Text;
}  // namespace engine::ui
namespace pto::activity {
class SDynamicActivityListNotice;
class SDynamicActivityConfig;
class SDynamicSubActivity;
}  // namespace pto::activity

class ActivityPanel : public engine::Layer, public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "ActivityPanel";
    static constexpr const char* kLayout = "Gui/Activity_0.csb";
    static constexpr const char* kArrowTimeline = "Gui/Activity_ListArrow.csb";
    static constexpr int kZOrder = 500;
    static constexpr int kSecondTabPage = -100;
    // A description file above this is not shown.
    static constexpr size_t kMaxDescriptionBytes = 256 * 1024;
    static constexpr int kTextClaimed = 9503;
    static constexpr int kTextEnded = 40054;
    // Tab 0 lists show type 2, tab 1 show type 1.
    static constexpr int tabToType[2] = {2, 1};

    static ActivityPanel* create();
    ~ActivityPanel() override = default;

    // The activity store's cache and seven-day flag, which outlive the window.
    static pto::activity::SDynamicActivityListNotice* getPictureCacheData();
    static void setIsNeedOpenSevenDays(bool open);
    static bool getIsNeedOpenSevenDays();
    // The text [data] links are signed with; empty refuses them. Set from the build's setting.
    static void setSigningText(const std::string& text);
    static const std::string& signingText();
    // "?id=<user>&ts=<ms>&md5=<digest of user, ms and the signing text>" appended.
    static std::string signedLink(const std::string& link, const std::string& userId, int64_t ms,
                                  const std::string& key);

    // -1 the first tab's first activity, -100 the second tab, n >= 0 the first tab's n-th.
    bool initLayer(int page);

    void onClickTabsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubTabsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetItemButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickWebButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The tabs, the sub-tabs and the selected activity's page, from the store's list as it is
    // now: at opening, on a tap, on every change of the list or of the items held, and of the
    // server's clock (a sync, or the clock passing a forecast activity's begin).
    void drawWhole();
    void refreshSubTabs();
    void refreshSubTabsFlag(engine::Node* cell, const pto::activity::SDynamicActivityConfig& config, int cacheIndex);
    void refresh();
    void updateTime(float dt);
    void updateArrow(float dt);
    void formatTimeString(double seconds);
    double getCurrExpireTime(int cacheIndex) const;
    // Shown as a forecast: an activity of the second tab not begun by the server's clock now.
    bool forecast(int cacheIndex) const;
    static double getCurrTimeSecond();
    void resetActivityListView(int kind);
    void refreshSubActivityCell(const pto::activity::SDynamicSubActivity& sub);
    static void gotoUI(const std::string& jumpTarget);

    // A sub-tab press chooses an activity, which a copy opened now may list at another place:
    // "activity <uid>".
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    int selectedTab() const { return m_selectedTab; }
    int selectedSubTab() const { return m_selectedSubTab; }
    // Where the selected activity is in the cache now, -1 when none is selected or it is gone.
    int selectedActivity() const;
    int currentListKind() const { return m_currentListKind; }
    const std::string& timeString() const { return m_timeString; }
    engine::Node* root() const { return m_root; }
    engine::ui::ListView* activityList() const { return m_tabList; }
    engine::ui::ListView* currentList() const { return m_currentList; }
    engine::ui::Text* contentText() const { return m_contentText; }
    float bannerImageHeight() const { return m_bannerImageHeight; }

private:
    void selectTab(int tab);
    // A sub-tab press picked the activity of that uid (at that place of the tab now).
    void pickActivity(int position, uint32_t uid);
    std::vector<uint32_t> orderedSubs(const pto::activity::SDynamicActivityConfig& config) const;
    void fillSubActivityCell(engine::ui::Widget* cell, const pto::activity::SDynamicSubActivity& sub, int position);
    void fillTaskCell(engine::ui::Widget* cell, const pto::activity::SDynamicSubActivity& sub);
    void fillExchangeCell(engine::ui::Widget* cell, const pto::activity::SDynamicSubActivity& sub);
    int redPointCount(const pto::activity::SDynamicActivityConfig& config) const;
    void refreshSelectedRedPoint();
    int activityIndexOf(uint32_t uid) const;
    // The activity show type the selected tab lists.
    int shownType() const;
    void bindCellButton(engine::Node* button, int position);
    std::string descriptionText(const pto::activity::SDynamicActivityConfig& config, bool& available) const;
    void layoutContent();
    void openLink(const std::string& link);
    void close();

    engine::Node* m_root = nullptr;
    engine::Node* m_tabs[2] = {nullptr, nullptr};
    engine::ui::ListView* m_tabList = nullptr;
    engine::ui::Widget* m_tabCell = nullptr;
    engine::Node* m_arrowTop = nullptr;
    engine::Node* m_arrowBottom = nullptr;
    engine::ui::ScrollView* m_scroll = nullptr;
    engine::Node* m_base = nullptr;
    engine::Node* m_task = nullptr;
    engine::ui::ListView* m_taskList = nullptr;
    engine::ui::ListView* m_exchangeList = nullptr;
    engine::RefPtr<engine::ui::Widget> m_taskCell;
    engine::RefPtr<engine::ui::Widget> m_exchangeCell;
    engine::Node* m_webButton = nullptr;

    int m_selectedTab = -1;
    // The sub-tab shown, found at each draw.
    int m_selectedSubTab = -1;
    // The place on the tab the opening (its page) or the last tab press chose: a list that
    // re-sorts under it shows what is there now, as a panel opened now on that page does.
    int m_openedPosition = 0;
    // The activity a sub-tab press picked since: it stays shown wherever the tab lists it.
    std::optional<uint32_t> m_pickedUid;
    // The activity shown and the activities of the tab cells by uid, as the last draw found
    // them: a new activity list re-sorts or refills the cache under the open window.
    uint32_t m_selectedActivityUid = 0;
    bool m_hasSelectedActivity = false;
    std::vector<uint32_t> m_tabUids;
    // Each sub-tab's activity (its place in the cache) and whether it was drawn as a forecast.
    std::vector<std::pair<int, bool>> m_tabForecasts;
    int m_currentListKind = -1;
    engine::ui::ListView* m_currentList = nullptr;
    engine::ui::Widget* m_currentCellModel = nullptr;
    engine::ui::Text* m_contentText = nullptr;
    std::string m_timeString;
    float m_mainScrollHeight = 0.f;
    float m_lastScrollY = 0.f;
    float m_bannerMargin = 0.f;
    float m_bannerImageHeight = 0.f;
    float m_titleBarHeight = 0.f;
    float m_infoX = 0.f;
    // The activity whose page the scroll was laid out for (-1: none).
    int m_laidOutPage = -2;
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawWhole(); },
        {&LogicEventSystem::ActivityListChange, &LogicEventSystem::ItemCountsChange, &LogicEventSystem::ServerTimeSync}};
};
