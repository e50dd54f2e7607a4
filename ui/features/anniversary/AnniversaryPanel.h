#pragma once

// The anniversary hub: six tabs over six pages, with red points from the stores and locks that
// follow each page's end time (checked every 3 s). Its own pages are the blessing pool
// (AnniversaryPanelPray.cpp), the nine-piece jigsaw (AnniversaryPanelJigsaw.cpp) and the
// player's five-page fight report with its guide and picture share
// (AnniversaryPanelReport.cpp; the guide's step is the activity store's, begun at the report's
// first view and ended by a share or by a panel that goes); the limited-time draw, the lucky-draw board and the time-limited
// ranking are embedded. The opening state and the player's blessing state are account data of
// the activity store; the statics here forward to it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/bag/BagUseView.h"

namespace pto::activity {
class SSyncAnniversarySystemOpen;
class SActivityJigsawInfo;
class SActivityJigsawInfo_JigsawTaskInfo;
}  // namespace pto::activity
namespace pto::logic {
class SSyncPlyBlessingDonate;
}
namespace config::activity {
struct AnniversaryBlessingRewardConfig;
}

class AnniversaryPanel : public engine::Layer, public CBagUseView::Owner {
public:
    static constexpr const char* kClassName = "AnniversaryPanel";
    static constexpr const char* kLayout = "Gui/Anniversary_Main.csb";
    static constexpr const char* kPrayLayout = "Gui/Anniversary_Pray.csb";
    static constexpr const char* kJigsawLayout = "Gui/Anniversary_Jigsaw.csb";
    static constexpr const char* kBonusPoolLayout = "Gui/Anniversary_BonusPool.csb";
    static constexpr const char* kLuckyDrawLayout = "Gui/Anniversary_LuckyDraw.csb";
    static constexpr const char* kReportLayout = "Gui/Anniversary_Report.csb";
    static constexpr const char* kRankLayout = "Gui/Anniversary_RankList_Timed.csb";
    static constexpr const char* kGuideLayout = "Gui/Anniversary_Guide.csb";
    static constexpr const char* kPrayFinishLayout = "Gui/Anniversary_Pray_Finish.csb";
    static constexpr const char* kPrayDonateLayout = "Gui/Anniversary_Pray_Donate.csb";
    static constexpr const char* kShareDelayKey = "shareDelay1";
    static constexpr const char* kLockTimerKey = "updateTimeOverFlow";
    static constexpr int kTabs = 6;
    static constexpr int kReportTab = 4;
    static constexpr int kReportPages = 5;
    static constexpr int kPrayCells = 10;
    static constexpr int kMilestoneSlots = 3;
    static constexpr int kJigsawPieces = 9;
    static constexpr float kLockInterval = 3.f;
    static constexpr int kBlessingRankType = 40;
    static constexpr int kBlessingMilestoneKind = 2;
    static constexpr int kBlessingItemSetting = 6820240;
    static constexpr int kRankRows = 5;
    static constexpr int kStoreJump = 15000;
    static constexpr int kReportMapLevel = 2;
    static constexpr int kDefaultSkin = 10281;
    static constexpr int kTraditionalChinese = 2;
    static constexpr int kTextLocked = 190507;
    static constexpr int kTextNoBlessingItem = 10703;
    static constexpr int kTextNoRank = 11000;

    // A number in [0, 1): the favourite hero's win-rate factor when it has no wins of its own.
    using RandomSource = std::function<double()>;
    // Null puts back the C library generator.
    static void setRandomSource(RandomSource source);

    static AnniversaryPanel* create();
    ~AnniversaryPanel() override = default;

    // Builds the window and selects `tab`; false when the frame's layout does not load.
    bool initLayer(int tab);
    void onEnter() override;
    void onExit() override;

    // --- the frame
    void updateTimeOverFlow(float dt);
    void onClickTabsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabsLockButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // Selects a tab as a touch of its button does (the jump dispatcher's way in).
    void selectTab(int tab);
    void refreshTabs();
    void refreshTabsRedPoint();
    void markShownSeen();
    void refreshTabsEnable(int tab, int64_t endTime);
    void setTabVisible(bool visible);
    void initPageRewardLimit();
    void initPageRewardSlot();
    void initPageLimitRewardRank();
    void refreshPageLimitReward() {}
    void refreshPageSlotReward() {}
    bool onLimitDrawInfoChange(const LogicEventArgs& args);
    bool onSGetCellPrizeDrawInfo(const LogicEventArgs& args);
    bool onSGetTimeLimitedRankInfo(const LogicEventArgs& args);

    static void SetAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen* message);
    static const pto::activity::SSyncAnniversarySystemOpen* GetAnniversarySystemOpen();

    // --- the blessing page
    void initPagePray();
    void refreshPagePray();
    bool onSSyncBlessingDonate(const LogicEventArgs& args);
    bool takePool();
    static void SetPlyBlessingData(const pto::logic::SSyncPlyBlessingDonate* message);
    void playDonateAnim();
    void onClickDonateButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The donation dialog's Yes: the count of blessing items to donate.
    void countChosen(int itemId, int count) override;
    void onClickGetDonateItemButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCheckRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetDonateRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemTipsCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMoreRankButton(engine::Ref* sender, engine::ui::TouchEventType type) {}
    // The pool's percentage, capped at 100: a target of 0 reads full once anything is donated.
    static double poolPercent(int sum, int target);

    // --- the jigsaw page
    void initPageJigsaw();
    void refreshCellJigsaw();
    void refreshPageJigsaw() { refreshCellJigsaw(); }
    bool onSActivityJigsawInfo(const LogicEventArgs& args);
    bool onUpdateTaskInfo(const LogicEventArgs& args);
    void onClickGoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFinishButton(engine::Ref* sender, engine::ui::TouchEventType type) {}

    // --- the fight report
    void initPageReport();
    void initAnniversaryGuide();
    void refreshPageReport();
    void onClickReportTabsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReportShareButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The guide's next step, from the step the activity store holds at the press.
    void onClickGuideNext(engine::Ref* sender, engine::ui::TouchEventType type);
    void shareUISetting(bool sharing);
    // The answers to the report's own screenshot and share.
    void screenshotCallback(const ScreenshotFinishArgs& shot);
    void shareCallback(const ShareFinishArgs& done);

    // What the tests look at.
    engine::Node* root() const { return m_root; }
    int selectedTab() const { return m_selectedTab; }
    int64_t endTime(int tab) const { return tab >= 0 && tab < kTabs ? m_endTimes[tab] : 0; }
    engine::ui::Button* tabButton(int tab) const { return tab >= 0 && tab < kTabs ? m_tabButtons[tab] : nullptr; }
    engine::Node* page(int tab) const { return tab >= 0 && tab < kTabs ? m_pages[tab] : nullptr; }
    engine::Node* prayRoot() const { return m_prayRoot; }
    engine::Node* jigsawRoot() const { return m_jigsawRoot; }
    engine::Node* reportRoot() const { return m_reportRoot; }
    engine::Node* guide() const { return m_guide; }
    int poolSum() const { return m_poolSum; }
    int poolTarget() const { return m_poolTarget; }
    int jigsawFinished() const { return m_jigsawFinished; }
    bool hasCurrentTask() const { return m_hasCurrentTask; }
    int selectedReportPage() const { return m_reportPage; }
    // One of the fourteen persisted names of the report, for the account logged in now (an
    // account whose id comes after the panel opened reads its own); empty for another word.
    std::string reportKey(const std::string& word) const;

private:
    struct Milestone {
        int32_t id = 0;
        int32_t required = 0;
        const config::activity::AnniversaryBlessingRewardConfig* record = nullptr;
    };
    struct JigsawTask {
        uint32_t id = 0;
        std::string title;
        std::string jump;
        uint32_t target = 0;
        uint32_t progress = 0;
        bool claimed = false;
        std::vector<std::pair<int, int64_t>> prizes;  // item id, the server's uint32 count whole
    };

    // The whole panel, through the redraw door; the handlers above draw it too.
    void drawPanel();
    // The report guide at the store's step, over the page it points at; hidden while none runs.
    void drawReportGuide();
    void drawReportTab();
    // The report's tab bar and page for page `page` (0-based).
    void showReportPage(int page);
    void addTab(int index);
    void markSeen(const char* word, int64_t number);
    void clearRedPoint(int index);
    engine::Node* prayNode(const std::string& path) const;
    engine::Node* jigsawNode(const std::string& path) const;
    void drawJigsawPicture(const pto::activity::SActivityJigsawInfo* jigsaw);
    engine::Node* reportNode(const std::string& path) const;
    void embed(int tab, engine::Node* content, const char* name);

    engine::Node* m_root = nullptr;
    engine::Node* m_tabBar = nullptr;
    std::array<engine::ui::Button*, kTabs> m_tabButtons{};
    std::array<engine::Node*, kTabs> m_pages{};
    std::array<engine::Node*, kTabs> m_redPoints{};
    int m_selectedTab = 0;
    engine::ui::Widget* m_closeButton = nullptr;
    std::array<int64_t, kTabs> m_endTimes{};
    // The screenshot look is on, the lobby's notice hidden with it, until the screenshot's event.
    bool m_sharingLook = false;
    // The report's screenshot and share end with the panel.
    ui::common::Asker m_asker{"AnniversaryPanel", this};

    // blessing
    engine::Node* m_prayRoot = nullptr;
    engine::ui::Widget* m_poolBar = nullptr;
    engine::Node* m_rankList = nullptr;
    engine::Node* m_rankModel = nullptr;
    engine::Node* m_itemTips = nullptr;
    std::vector<Milestone> m_milestones;
    std::vector<bool> m_claimed;
    int m_poolSum = 0;
    int m_poolTarget = 0;
    int m_blessingItem = 0;

    // jigsaw
    engine::Node* m_jigsawRoot = nullptr;
    JigsawTask m_currentTask;
    bool m_hasCurrentTask = false;
    int m_jigsawFinished = 0;
    bool m_jigsawRewardTaken = false;

    // report
    engine::Node* m_reportRoot = nullptr;
    engine::Node* m_guide = nullptr;
    int m_reportPage = 0;

    // A lucky draw that comes after the opening gets its page here: a page is a window of its
    // own, which a redraw may not open.
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawPanel(); },
                                    {&LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::LimitDrawInfoChange,
                                     &LogicEventSystem::CellPrizeDrawInfo, &LogicEventSystem::TimeLimitedRankUpdate,
                                     &LogicEventSystem::BlessingDonate, &LogicEventSystem::ActivityJigsaw,
                                     &LogicEventSystem::RoleLevelInfoUpdate, &LogicEventSystem::RankingListUpdate,
                                     &LogicEventSystem::AnniversaryReportGuide, &LogicEventSystem::ItemCountsChange}};
};
