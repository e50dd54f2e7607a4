#pragma once

// The hero window ("Gui/Hero_Info.csb"): a carousel of hero models and an ordered hero list,
// the shown hero's header, and three tabs: introduction (description, skins carousel, equip,
// unlock, buy, compose and select), enhance (the upgrade page) and mastery. The window reads
// the hero upgrade store's records through pointers and never writes them.
//
// The upgrade flow of the enhance page (attempts, go-on runs, result animations, guide) lives
// in HeroUpgradeHUD_Upgrade.cpp.
//
// The whole window is drawn through the redraw door on every change of the heroes, the cards,
// the items, the skill points, the guide's step and the double reward; a closed connection reaches it through its
// notice door.
//
// Closing (close button, back key, select confirmation) acts once: "all_out" plays, the
// HeroWindowClosed event fires, and the end of "all_out" removes the window.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}
namespace config::hero {
struct HeroSkinConfig;
}
struct HeroUpgradeInfo;
struct SEnhanceInfoWithConfig;

class HeroUpgradeHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "HeroUpgradeHUD";
    static constexpr const char* kLayout = "Gui/Hero_Info.csb";
    // The stars, coins and awaken gauge frames of the window.
    static constexpr const char* kSpriteSheet = "Gui/hero_info.plist";
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextEquip = 233;
    static constexpr int kTextEquipped = 234;
    static constexpr int kTextNoEquip = 1553;
    static constexpr int kAwakenSteps = 26;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kSelectCloseDelay = 0.5f;
    static constexpr float kBannerHideDelay = 2.0f;
    // The carousel model's action styles: created in "show", alternated with "dance" on touch.
    static constexpr int kStyleShow = 19;
    static constexpr int kStyleDance = 16;
    // The four collection cells and their enhance types.
    static constexpr int kCollectionTypes[4] = {100, 105, 106, 107};

    static HeroUpgradeHUD* create();
    HeroUpgradeHUD();
    ~HeroUpgradeHUD() override;
    const char* getKind() const override { return kClassName; }
    // The layer's own initialisation is not run: show() builds everything.
    bool init() override { return true; }

    // --- the window
    void show(int heroIndex);
    void hide();
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void onPageTurn(engine::Ref* sender, engine::ui::PageView::EventType type);
    void onClickLeft(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRight(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabs(engine::Ref* sender, engine::ui::TouchEventType type);
    void update(float delta) override;

    // --- the hero list
    void updateHUD(bool rebuild, bool keepHideNode);
    // The list and the shown hero drawn again; a rebuild reads the hero list afresh.
    void drawHUD(bool rebuild, bool keepHideNode);
    // The whole window from the stores: the list (made again when the store's heroes are not
    // the ones it lists), the shown hero, the coins, the double reward, the skins and the cards.
    void drawWindow();
    bool heroListStale() const;
    // The hero listed at that row, looked up in the store now; null past the list or for a hero
    // the store no longer holds.
    const HeroUpgradeInfo* heroAt(size_t row) const;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}
    void scrollToHeroItemCellByHeroId(int heroId);
    void jumpToUpgrade(const HeroUpgradeInfo* info);
    // The display order: order number of the hero's card ascending, heroes without a card row
    // last, then hero id. A total order, so the sort is well defined.
    static void sortHeroes(std::vector<HeroUpgradeInfo*>& heroes);

    // --- the shown hero
    void showSeleceHeroInfo(int index, bool force, bool rememberLevel);
    void onClickSkill(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateRefreshTime(float dt);
    void updateHeroProficiency();

    // --- the introduction page
    void updateSkin();
    void updateSkinCell(engine::ui::Layout* cell, const config::hero::HeroSkinConfig* skin);
    void changeModel(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                     float scale);
    // The centred card's buttons; 0: no card is centred.
    void updateSkinHandle(int enhanceId);
    void updateSkinGrade();
    void onClickSkin(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEquip(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUnlock(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuy(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUp(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelect(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCollection(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onEnhanceInfoUpdate(const LogicEventArgs& args);
    void updateCollection();

    // --- the upgrade page and its guide (HeroUpgradeHUD_Upgrade.cpp)
    void showCoinBar();
    void refreshDoubelReward();
    bool onUpdateSkillPoint(const LogicEventArgs& args);
    void onFrameEvent(const std::string& event);
    void onClickUpgrade(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCoinTip(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRule(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGoonUntilNextLevel(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    void onClickGoToUpgrade(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTrain(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddCoin(engine::Ref* sender, engine::ui::TouchEventType type);
    void stopGoonUpgrade();
    void initUserGuide();
    void showGuide();
    bool onUserGuideUpdate(const LogicEventArgs& args);
    void onClickGoToUpgradeGuide(engine::Ref* sender, engine::ui::TouchEventType type);
    void userGuideSelectWawali();
    // The hero list changed: a redraw; a new answer for the shown hero also plays its result.
    bool onUpgradeListUpdate(const LogicEventArgs& args);
    void onUpgradeAnswered(int heroId);

    // The card may be played: a running trial, limited-time free, or owned with a level.
    static bool isUsable(const SEnhanceInfoWithConfig* record);
    // The two lookup tables of the skins page, filled once for the program.
    static const std::unordered_map<int, int>& itemByEnhanceId() { return s_itemByEnhanceId; }
    static const std::unordered_map<int, int>& skinGradeByEnhanceId() { return s_skinGradeByEnhanceId; }
    static void fillLookupTables();
    static void clearLookupTablesForTesting();

    // --- read by tests and the openers
    engine::Node* getRoot() const { return rootNode; }
    int getCurrentTab() const { return currentTab; }
    int getCurrentHeroIndex() const { return currentHeroIndex; }
    // The heroes listed, row by row, as the store holds them now (null for one it no longer does).
    std::vector<const HeroUpgradeInfo*> getHeroList() const;
    const std::vector<int>& getHeroIds() const { return heroList; }
    const std::vector<engine::Node*>& getPageModelNodes() const { return pageModelNodes; }
    bool isIntroTabOpened() const { return introTabOpened; }
    bool isClosing() const { return closing; }
    int getCentredSkinIndex() const { return centredSkinIndex; }
    float getSkinCellWidth() const { return skinCellWidth; }
    const std::vector<int>& getSkinIds() const { return skinIds; }
    engine::ui::ListView* getSkinListView() const { return skinListView; }
    engine::ui::PageView* getHeroPageView() const { return heroPageView; }
    engine::ui::TableView* getHeroTableView() const { return heroTableView; }
    engine::ui::ListView* getAwakenListView() const { return awakenListView; }
    engine::Timeline* getWindowTimeline() const { return windowTimeline; }
    bool isGoOnSelected() const { return goOnSelected; }
    bool isGoOnRunning() const { return goOnRunning; }
    bool isGoOnStopRequested() const { return goOnStopRequested; }
    int getGoOnTargetLevel() const { return goOnTargetLevel; }
    bool isUpgradeAwaiting() const;
    int getLastUpgradeResult() const { return lastUpgradeResult; }
    engine::Node* getGuideNode() const { return guideNode; }
    // The model on the shown hero's page, or null.
    engine::Node* currentModel() const;

private:
    void build();
    void bindTouch(engine::Node* n, void (HeroUpgradeHUD::*handler)(engine::Ref*, engine::ui::TouchEventType));
    // Plays "all_out" and fires HeroWindowClosed, the first time only.
    void startClosing();
    void createHeroTable();
    void onCarouselTouch(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onSkinTouchBegan(engine::Touch* touch, engine::Event* event);
    void onSkinTouchEnded(engine::Touch* touch, engine::Event* event);
    void onSkinTouchCancelled(engine::Touch* touch, engine::Event* event);
    void snapSkins();
    void moveSkinsTo(float x);
    void showSkinOnPage(int tag);
    void followHeroList();
    void showAwakenLine(const HeroUpgradeInfo& hero, size_t levelCount);
    const HeroUpgradeInfo* shownHero() const;
    // The centred skin's row and card record, when both exist.
    const config::hero::HeroSkinConfig* centredSkin() const;
    static void playStyle(engine::Node* model, int style);
    // The upgrade flow's steps (HeroUpgradeHUD_Upgrade.cpp).
    void setGoOnFace(const char* face);
    // A go-on run goes on: the level not yet past the target, no stop asked, still running.
    bool runContinues(const HeroUpgradeInfo* hero) const;
    void endGoOnRun(const HeroUpgradeInfo* hero);
    void goOnBookkeeping();
    bool sendAttempt(int heroId, bool canBuy);
    void modelReaction(int voiceLevel);
    void nextGoOnAttempt();
    engine::Node* shownPageModelNode() const;
    void onAstrolabeEnd();
    void clearGuideSlots();

    engine::Node* guideNode = nullptr;
    engine::Node* rootNode = nullptr;
    engine::ui::PageView* heroPageView = nullptr;
    int currentTab = 0;
    engine::ui::Button* collectionButton = nullptr;
    engine::ui::Button* tabButtons[3] = {nullptr, nullptr, nullptr};
    engine::Node* tabPages[3] = {nullptr, nullptr, nullptr};
    engine::ui::Text* introTips = nullptr;
    engine::Node* skinInfoNode = nullptr;
    engine::ui::ListView* skinListView = nullptr;
    engine::Node* skinTouchNode = nullptr;
    engine::EventListenerTouchOneByOne* skinTouchListener = nullptr;
    float skinCellWidth = 0.f;
    int centredSkinIndex = 0;
    engine::ui::Widget* skinCellModel = nullptr;
    engine::ui::Button* introEquipButton = nullptr;
    engine::Node* introEquipTag = nullptr;
    engine::ui::Button* introUnlockButton = nullptr;
    engine::ui::Button* introBuyButton = nullptr;
    engine::ui::Button* selectButton = nullptr;
    engine::ui::Button* unlockButton = nullptr;
    engine::ui::Button* buyButton = nullptr;
    engine::Node* introBuyTag = nullptr;
    engine::ui::Text* introTag = nullptr;
    engine::ui::Button* introUpButton = nullptr;
    engine::ui::Button* upButton = nullptr;
    engine::Vec2 modelAnchorPos;
    engine::Node* enhanceTips = nullptr;
    engine::Node* enhanceTipsLv5 = nullptr;
    engine::Node* ruleTips = nullptr;
    engine::Node* coinTips = nullptr;
    engine::ui::Widget* spaceCatcher = nullptr;
    engine::ui::CheckBox* goOnCheckBox = nullptr;
    engine::ui::ListView* awakenListView = nullptr;
    engine::ui::Widget* awakenCellModel = nullptr;
    engine::ui::Text* enhanceText1 = nullptr;
    engine::ui::Text* heroInfoText1 = nullptr;
    engine::ui::Text* skillTipsText2 = nullptr;
    engine::ui::Button* goToUpgradeButton = nullptr;
    engine::ui::ImageView* enhanceStarImage = nullptr;
    engine::Timeline* windowTimeline = nullptr;
    engine::ui::TableView* heroTableView = nullptr;
    int heroCellCount = 0;
    int currentHeroIndex = 0;
    // The heroes listed, by id, in the display order.
    std::vector<int> heroList;
    std::vector<engine::Node*> pageModelNodes;
    bool skipNextSkinSnap = true;
    bool introTabOpened = false;
    std::vector<int> skinIds;
    engine::Node* hitEffectNode = nullptr;
    engine::Node* hitMaskNode = nullptr;
    engine::Node* successBannerNode = nullptr;
    engine::Node* successHeroEffectNode = nullptr;
    engine::Node* failureBannerNode = nullptr;
    engine::Node* failureHeroEffectNode = nullptr;
    engine::Node* astrolabeNode = nullptr;
    engine::Node* luckyNode = nullptr;
    engine::Node* hideNode = nullptr;
    // The attempts this page sent, by hero, while they are out: only their answers play a result.
    // Its upgrade attempts end with the page.
    ui::common::Asker m_asker{kClassName, this};
    // A holy-pet sync rewrites card records too (a card's chosen place among them).
    ui::common::RedrawDoor m_redraw{this, [this] { drawWindow(); },
                                    {&LogicEventSystem::SkillPointUpdate, &LogicEventSystem::HeroUpgradeUpdate,
                                     &LogicEventSystem::DoubleRewardChange, &LogicEventSystem::BagItemCountChange,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::UserGuideUpdate,
                                     &LogicEventSystem::HolyPetSync}};
    ui::common::NoticeDoor m_notices{this};
    int lastUpgradeResult = -1;
    bool goOnSelected = false;
    bool goOnStopRequested = false;
    bool goOnRunning = false;
    int goOnTargetLevel = 0;
    // "Root/Page/Enhance/FreeTime", found once at the build: the trial label runs every frame.
    engine::Node* freeTimeLabel = nullptr;
    // Answers of the hero upgrade store seen so far: a new one has a higher count.
    // The tutorial overlay whose two choose slots hold this window's callbacks.
    engine::RefPtr<engine::Node> guideOverlay;
    static HeroUpgradeHUD* s_guideSlotsOwner;
    // Set by the first close; later closes do nothing.
    bool closing = false;

    static std::unordered_map<int, int> s_itemByEnhanceId;
    static std::unordered_map<int, int> s_skinGradeByEnhanceId;
};
