#pragma once

// The profile window of any player, the own one or another's by his id (his card as the role
// store keeps it under that id): ten tabbed pages (the
// info page, game records per mode, the fight level page, hero mastery), the praise list panel
// and the season history table. It shows a fresh copy of the role record on every fill and is
// not closable during the first second after each show.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "common/common.pb.h"
#include "assign/assign.pb.h"
#include "data/role/RoleInfo.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/PopBoxesManager.h"

namespace engine {
class Timeline;
namespace ui {
class Button;
class ListView;
}  // namespace ui
}  // namespace engine

// Free sort orders of the achievement rows: newest first, equal times by ascending id.
bool sortByTime(const pto::common::AchieveInfo_AchieveData& a, const pto::common::AchieveInfo_AchieveData& b);
bool sortByTime2(const pto::assign::AchieveInfo& a, const pto::assign::AchieveInfo& b);

class RoleInfoHUD : public engine::Layer,
                    public ILogicEventHandler,
                    public engine::ui::TableViewDataSource,
                    public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "RoleInfoHUD";
    static constexpr const char* kLayout = "Gui/PlayerInfo_0.csb";
    static constexpr const char* kNewFrameTipsLayout = "Gui/PlayerInfo_NewFrameTips.csb";
    static constexpr const char* kTitleTipsLayout = "Gui/PlayerInfo_TitleTips.csb";
    static constexpr const char* kSpriteSheet = "Gui/PlayerInfo.plist";
    static constexpr const char* kBarFrame = "Ver_5/Sliced/jiazai_1.png";
    static constexpr const char* kCanCloseKey = "CanClose";
    static constexpr int kPages = 10;
    static constexpr int kPraisePerPage = 10;
    static constexpr int kNewFrameTipsTag = 999;

    static RoleInfoHUD* create();
    RoleInfoHUD();
    ~RoleInfoHUD() override;
    bool init() override;

    // --- the frame
    void show(bool own);
    // Another player's profile, on his card the role store keeps.
    void showPlayer(const std::string& userId);
    // Draws again whole what the stores hold of the player shown.
    void updateHUD();
    void openAntiAddiction(bool flag);
    void changePage(int page);
    void initPage(int page);
    void showPage2SubPage(int n);
    void showPage7SubPage(int n);
    void showPage8SubPage(int n);
    void updateFrameIconGuide();

    // The season history table.
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override {}
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    // Handlers of the frame.
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubPage2(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubPage7(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubPage8(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenPraiseList(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPrePraiseList(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickNextPraiseList(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClosePraiseList(engine::Ref* sender, engine::ui::TouchEventType type);

    // Handlers of the buttons' actions (filled with the account actions).
    void onClickBlock(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChat(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPraise(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCopy(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRegist(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSwitchAccount(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPhone(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchVerification(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUnscribe(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEdit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClicChangeHeadPortrait(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClicChangeHeadIcon(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUploadPic(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCustomHeadIconEdit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPreFightLevel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickNextFightLevel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFightLevelInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseFightLevelInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickScoreRule(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReward(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRicher(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUnfinishedTip(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAchievement(engine::Ref* sender);
    void onClickCreativeWorkshop(bool own);
    bool onTurnOfficialSuccess(const LogicEventArgs& args);

    // --- the info page
    void updateRoleInfo(bool own);
    void updatePhoto();
    void showRicherAnimate(RoleInfo& record);
    void setMaxPetItem(engine::Node* row, RoleInfo& record);
    void updatePraiseList();

    // --- the game record pages
    void updateGameInfos(int unused);
    void updateHistoryList();
    void ShowHeroKDADetails(engine::Ref* sender);
    // "Cell_2/Num": minutes, hours, days and years of play.
    static std::string durationText(uint32_t seconds);
    // "Time" of a recent game.
    static std::string timeAgoText(uint32_t seconds);

    // --- the fight level page
    void updateFightLevel(int fightLevel);

    // What tests and the account actions read.
    engine::Node* root() const { return m_root; }
    engine::Timeline* timeline() const { return m_timeline; }
    engine::Node* page(int n) const { return n >= 0 && n < kPages ? m_pages[n] : nullptr; }
    engine::Node* praisePanel() const { return m_praisePanel; }
    engine::ui::TableView* historyTable() const { return m_historyTable; }
    bool ownProfile() const { return m_ownProfile; }
    // The player shown: the own id, or the other player's.
    std::string shownUserId() const;
    bool blocked() const { return m_blocked; }
    int currentPage() const { return m_currentPage; }
    int builtPages() const { return m_builtPages; }
    float canClose() const { return m_canClose; }
    int shownFightLevel() const { return m_shownFightLevel; }
    int shownFightLevelIndex() const { return m_shownFightLevelIndex; }
    int praisePage() const { return m_praisePage; }
    int praisePageCount() const { return m_praisePageCount; }
    int historyRowCount() const { return m_historyRowCount; }
    const std::string& nameText() const { return m_nameText; }
    const std::string& playerIdText() const { return m_playerIdText; }
    bool following() const { return m_following; }

private:
    void build();
    // The one draw: the current page anew (the others when chosen again), the tutorial mark.
    void drawShown();
    // The follow, fan, chat and block marks of the viewed player, as the friend store holds them.
    void drawRelations();
    void bindPage0();
    void showAccountButtons();
    void sendPraisePage();
    void close();
    // A copy of the record shown: own or viewed.
    RoleInfo shownRecord() const;
    void fillHead(const RoleInfo& record);
    void fillAchievements(const RoleInfo& record);
    void fillPhotoSlotOwn(engine::Node* cell, int slot, int64_t monthCardLeft);
    void fillRecordTotals(int page, const RoleInfo& record);
    void fillRecentGames(int page, const RoleInfo& record);
    void fillMasteryGrid();
    void playTitleTips(engine::Node* title);

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    std::array<engine::ui::Widget*, kPages> m_tabs{};
    std::array<engine::Node*, kPages> m_pages{};
    std::array<engine::ui::Widget*, 3> m_page2Tabs{};
    std::array<engine::Node*, 3> m_page2Tables{};
    std::array<engine::ui::Widget*, 2> m_page7Tabs{};
    std::array<engine::Node*, 2> m_page7Tables{};
    std::array<engine::ui::Widget*, 2> m_page8Tabs{};
    std::array<engine::Node*, 2> m_page8Tables{};
    engine::Node* m_page9Table = nullptr;
    engine::Node* m_realNameButton = nullptr;
    engine::Node* m_praisePanel = nullptr;
    engine::ui::ListView* m_praiseList = nullptr;
    engine::ui::TableView* m_historyTable = nullptr;
    int m_historyRowCount = 0;
    bool m_ownProfile = true;
    std::string m_viewedUserId;
    bool m_blocked = false;
    int m_currentPage = -1;
    int m_builtPages = 0;
    float m_canClose = 0.f;
    int m_shownFightLevel = 0;
    int m_shownFightLevelIndex = 0;
    int m_praisePage = 1;
    int m_praisePageCount = 1;
    std::string m_nameText;
    std::string m_playerIdText;
    bool m_idCopied = false;
    bool m_following = false;
    // Its requests, and their waits, end with the window.
    ui::common::Asker m_asker{"RoleInfoHUD", this};
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawShown(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::FriendInfoUpdate,
         &LogicEventSystem::PraiseSuccess, &LogicEventSystem::PraiseListUpdate,
         &LogicEventSystem::UserGuideUpdate, &LogicEventSystem::CustomHeadIconInfo,
         &LogicEventSystem::RechargeOpen, &LogicEventSystem::CustomHeadIconDownload,
         &LogicEventSystem::OpenAchievement, &LogicEventSystem::EnhanceInfoUpdate,
         &LogicEventSystem::HolyPetSync, &LogicEventSystem::ProfileRecordChange,
         &LogicEventSystem::ViewedRoleUpdate, &LogicEventSystem::GMSwitch, &LogicEventSystem::RoleCertifyUpdate}};
};
