#pragma once

// The ability window: the player's enhance cards by kind (six tabs on the ability page, one
// list on the power-up page), the pet tab's grade tabs and filter menu, the last card picked per
// tab, the card list with its carried row, the tab red points, the tutorial hooks and the back
// keys. The whole window is drawn by drawPanel() through its redraw door on every card, currency,
// holy-pet, piece and skill-point change, from the ids it holds; the guides, the jump view's go,
// the side windows' closes and a closed connection reach it through its notice door. Opened only
// through openEnhancePanelPublic.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowPlaces.h"

struct SEnhanceInfoWithConfig;
class CEnhanceMgr;
namespace pto::logic {
class EnhanceInfo;
class EnhanceInfo_AttachEffect;
}

// 0: the power-up page (cards of type 1, skill points); 1: the ability page with six tabs.
enum EnhancePageType : int { ENHANCE_PAGE_POWERUP = 0, ENHANCE_PAGE_ABILITY = 1 };

// The pet tab's filter: all, owned, not owned, can be raised.
enum PetFilterType : int { PET_FILTER_ALL = 0, PET_FILTER_OWNED = 1, PET_FILTER_NOT_OWNED = 2, PET_FILTER_CAN_UP = 3 };

// The card type of each ability tab, and the same types read from index tab + 1 for the red points.
inline constexpr std::array<int, 6> ENHANCE_TAB_TAG = {100, 102, 105, 106, 107, 150};
inline constexpr std::array<int, 7> CaseMapping1 = {1, 100, 102, 105, 106, 107, 150};

class EnhancePanel : public engine::Layer,
                     public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate,
                     public engine::MeantPresses {
public:
    using CardList = std::vector<SEnhanceInfoWithConfig*>;
    using TouchType = engine::ui::TouchEventType;

    static constexpr const char* kName = "EnhancePanel";
    static constexpr const char* kAbilityLayout = "Gui/02_Ability.csb";
    static constexpr const char* kPowerUpLayout = "Gui/02_PowerUp.csb";
    static constexpr const char* kBindTipsLayout = "Gui/Ability_BindTips.csb";
    static constexpr const char* kUpgradeEffectLayout = "Gui/Ability_UpgradeEffect.csb";
    static constexpr const char* kGuideHandLayout = "Gui/NewBieGuide_Hand.csb";
    static constexpr const char* kPetTipsKey = "enhancepanel_pet_tips";
    static constexpr int kPanelZ = 100;
    // How many pets and expressions the player may carry (the enhance table's module sizes).
    static int petCarryLimit();
    static int expressionCarryLimit();
    static constexpr int kTabCount = 6;
    static constexpr int kSecondTabCount = 5;
    static constexpr int kPetTab = 2;
    static constexpr int kExpressionTab = 4;
    static constexpr int kPowerUpType = 1;
    static constexpr float kFreshDelay = 0.01f;
    static constexpr float kGotoDelay = 0.02f;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextNoWays = 1561;
    static constexpr int kTextRepairing = 1553;
    static constexpr int kGuidePetCard = 3240170;
    static constexpr const char* kResetLayout = "Gui/PowerUp_ResetWnd.csb";
    static constexpr const char* kResetName = "PowerUp_ResetWnd";
    static constexpr int kResetZ = 999;
    static constexpr const char* kCountdownKey = "updateRefreshTime";
    static constexpr const char* kDelayedRedrawKey = "delayUpdate1";

    static EnhancePanel* create();
    ~EnhancePanel() override;

    // --- frame
    bool init() override;
    bool initLayer(EnhancePageType page, int tab, int secondTab, int enhanceId);
    void update(float dt) override;
    void getEnhanceDataDict();
    void setTab(int tab);
    void setSecondtabbar(int tab);
    void setRealSecondTab(int secondTab, int enhanceId, bool guideHand);
    void onClickTabButton(engine::Ref* sender, TouchType type);
    void onClickPetTabButton(engine::Ref* sender, TouchType type);
    CardList* filterPetEnhance(PetFilterType filter, const CardList* list);
    void onClickFilterButton(engine::Ref* sender, TouchType type);
    void onClickViewMenuButton(engine::Ref* sender, TouchType type);
    void onClickSpaceButton(engine::Ref* sender, TouchType type);
    void freshTableView(bool resetScroll);
    void gotoEnhanceItem();
    void onClickJumpToTopButton(engine::Ref* sender, TouchType type);
    void setListViewBackGround();
    void switchTabview(bool mainList);
    void onRedPointUpdate();
    void showAttrOrScoreButton(bool attributes);
    void onClickSwitchScoreButtonAttr(engine::Ref* sender, TouchType type);
    void onClickSwitchScoreButtonScore(engine::Ref* sender, TouchType type);
    void setShowGuideHandForCell(bool on, int enhanceId);
    void onClickAddUserGuideButton(engine::Ref* sender, TouchType type);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void setCurEnhance(int id);
    // The one draw: the list, its empty hint, the red points, the skill points and the detail of
    // the card picked in the shown tab (while the store does not list it, the card an opening
    // picks; none: the detail area hidden). Never acts.
    void drawPanel();
    // Removes the window with clean-up, then tells the lobby and the lineup; safe from inside
    // any of the window's own callbacks.
    void closePanel();

    // --- list cells and navigation
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* view) override;
    void scrollViewDidZoom(engine::ui::TableView* view) override;
    int showEnhanceNewFlag(engine::Node* flag, const CardList* list);
    void setViewMenuButton(int filter);
    void autoOpenPetGetButton();
    bool onClickByUserForExpCard(const LogicEventArgs& args);
    // The card icons of a row that the touch hits: the first card slot's (visible or not), then
    // the first carried pet's; none between icons.
    std::vector<engine::Node*> iconsAtTouch(engine::ui::TableViewCell* cell, const engine::Vec2& location) const;

    // --- the detail area (EnhancePanelDetail.cpp)
    void setCurEnhance(SEnhanceInfoWithConfig* record);
    void showScoreUI(const SEnhanceInfoWithConfig* card, bool attributeTab);
    // The trial countdown, every second from the opening: draws the time left of the shown
    // card's trial, and where it ran out un-chooses the carried card once and redraws.
    void updateRefreshTime(float);
    void drawTrialTime(const SEnhanceInfoWithConfig& card);
    // The countdown's text for s whole seconds left (s >= 1).
    static std::string trialCountdownText(int64_t seconds, bool starCard);

    // --- the actions (EnhancePanelActions.cpp)
    // The gate of the raise (3), compose (2) and site (1) actions: true lets the action go on;
    // false after telling the player why not.
    bool clickBtnMessage(const SEnhanceInfoWithConfig* card, int action);
    void onClickEnhance(engine::Ref* sender, TouchType type);
    void onClickComposeEnhanceItem(engine::Ref* sender, TouchType type);
    void onClickBuyEnhancePieces(engine::Ref* sender, TouchType type);
    void onClickEnhanceItemButton(engine::Ref* sender, TouchType type);
    void pickCard(int id);
    // A touch of the shown table's rows is told by the card it picked ("card 0": none), so a copy opened
    // on a list that moved since picks the same card.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    std::string meaningOfHandOver() const override;
    void onClickEquip(engine::Ref* sender, TouchType type);
    void onClickChooseMainPetButton(engine::Ref* sender, TouchType type);
    void onClickChooseMainExpButton(engine::Ref* sender, TouchType type);
    void onClickJumpStoreBuyButton(engine::Ref* sender, TouchType type);
    void onClickPetGetButton(engine::Ref* sender, TouchType type);
    void onClickSpPet(engine::Ref* sender, TouchType type);
    void onClickPetSkinButton(engine::Ref* sender, TouchType type);
    void onClickSkillTipButton(engine::Ref* sender, TouchType type);
    void onClickSkillResetButton(engine::Ref* sender, TouchType type);
    void onClickResetSkillPoint(engine::Ref* sender, TouchType type);
    void onClickResetSkillPointClose(engine::Ref* sender, TouchType type);
    void onClickResetSkillPointPrice(engine::Ref* sender, TouchType type);
    void showSkillResetDetail(bool show);
    // The reset's price after `resets` resets: base x factor^min(cap - 1, resets).
    static int skillResetPrice(float base, float factor, float cap, int resets);
    void onUpdateSkillPoint();
    void checkCarryExpOverdue();
    bool experienceCardExpiredRefreshView();

    // --- the holy-pet sites (EnhancePanelHolyPets.cpp)
    void refreshAccessoryPetUIs(SEnhanceInfoWithConfig* record);
    void refreshAccessoryPetUIs_(const SEnhanceInfoWithConfig* record);
    void showHolyPetNode(bool show);
    void setHolyPetShine(bool filled1, bool filled2, bool bothFull);
    // level -1: the entry's own SiteLevel.
    void showAccessPet(const pto::logic::EnhanceInfo_AttachEffect& entry, int level);
    void showHolyPetTipsUIButton(bool show);
    // index -1: no entry, the locked defaults.
    void showHolyPetTipsUIButton_(const pto::logic::EnhanceInfo& info,
                                  const pto::logic::EnhanceInfo_AttachEffect& entry, int index, bool defaults);
    void addPetUpGuide();
    void onPetUpGuideClicked(const LogicEventArgs& args);
    void onClickTipsUIButton(engine::Ref* sender, TouchType type);
    void onClickLeftPetButton(engine::Ref* sender, TouchType type);
    void onClickRightPetButton(engine::Ref* sender, TouchType type);
    void onClickSwitchPetButton(engine::Ref* sender, TouchType type);
    void onWndUpButton(engine::Ref* sender, TouchType type);
    // The up button of a pet card: the first site's upgrade.
    void onClickPetUp(engine::Ref* sender, TouchType type);

    // --- read by tests and the other parts of the window
    const CardList* currentList();
    // The cards the shown page would draw from the store now, the window's own list left as it is.
    CardList listFromStore() const;
    int lastSelection(int tab, int secondTab) const;
    engine::ui::TableView* currentTable() const;

    engine::ui::TableView* m_mainList = nullptr;
    engine::ui::TableView* m_petList = nullptr;
    EnhancePageType m_pageType = ENHANCE_PAGE_ABILITY;
    engine::Node* m_root = nullptr;
    engine::Node* m_info = nullptr;
    engine::Node* m_petPreview = nullptr;
    engine::Node* m_expressionPreview = nullptr;
    engine::Node* m_spPetButton = nullptr;
    // The resets counted when the reset window drew its price: its Yes pays that price only.
    int m_resetsShown = -1;
    int m_curTab = -1;
    int m_curSecondTab = -1;
    int m_curEnhanceId = 0;
    int m_columns = 4;
    std::map<int, std::vector<int>> m_relations;
    std::array<std::array<int, kSecondTabCount>, kTabCount> m_lastSelect{};
    // The card the player (or the opener, by its id) picked on that page, -1 for none: shown
    // while the page lists it, and kept while it does not, so that the page shows it again once
    // it is listed again, as a window opened now on that pick would. While it is not listed the
    // page shows the card a window opened now would choose, at each draw.
    std::array<std::array<int, kSecondTabCount>, kTabCount> m_picked{};
    engine::Size m_cellSize;
    bool m_rebuildLists = true;
    bool m_attributeView = true;
    int m_guideCellId = -1;
    // The card the last touch of the pack's rows picked (0: none).
    int m_touchPicked = 0;
    // The card whose trial the countdown draws, with the trial's end; 0 when none runs.
    int m_countdownCard = 0;
    int64_t m_countdownEnd = 0;
    bool m_guideHand = false;
    PetFilterType m_petFilter = PET_FILTER_ALL;
    // The empty list's line as the layout has it, for the tabs with no words of their own.
    std::string m_emptyTips;
    CardList m_filteredPets;
    // The holy-pet site state: the selected site (1 or 2, 0 before a choice) and the shown pet's
    // site costs.
    int m_selectedSite = 0;
    // The tutorial overlay outlives the window; the destructor empties its slots.
    engine::RefPtr<engine::Node> m_guideOverlay;
    static EnhancePanel* s_guideSlotsOwner;
    // The carried trial cards already asked about, by (card, trial end): one request each,
    // again after the connection closed.
    std::set<std::pair<int, int64_t>> m_askedOverdue;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    EnhancePanel();

    CEnhanceMgr& store() const;
    engine::Node* at(const char* path) const;
    engine::ui::TableView* makeTable(engine::Node* pack, const char* listName, int tag);
    bool hasCarriedRow() const;
    void chooseFirstOf(int tab, int secondTab, const CardList* list, bool preferCarried);
    void fillCarriedGroup(engine::Node* group, int type, int count, bool withButtons, bool pets);
    void fillPreview(engine::Node* preview, int type, int count);
    void fillCardSlot(engine::Node* slot, SEnhanceInfoWithConfig* card);
    void hearNotices();
    void fireClosed();
    // The card the shown tab picked, as at opening when none is picked or the store no longer
    // lists it: the first carried pet on the pet tab, else the list's first.
    int pickedCard();
    void chooseAsOpening(int tab, int secondTab, const CardList* list);
    // The shown tab's cards as the store lists them, before the pet filter.
    const CardList* storeList();
    void onUserGuideUpdate();
    void handOverToGuide();
    // Empties the overlay's slots this window filled, while they are still its own: they call
    // into the window and point at its buttons.
    void clearGuideSlots();
    void fillPetTab(SEnhanceInfoWithConfig* card);
    void fillOtherTab(SEnhanceInfoWithConfig* card);
    void applyCarryRule(const SEnhanceInfoWithConfig* card);
    void carryInto(int id, int type, int limit, const char* windowName, bool pets);
    void addSideWindow(engine::Node* window, const char* name, int z = 0);
    void addSideWindow(engine::Node* window, const ui::neighbours::WindowPlace& place);
    void openSiteWindow(int site, int level, bool fromTips);

    bool m_closing = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPanel(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::CurrencyUpdate,
                                     &LogicEventSystem::HolyPetSync, &LogicEventSystem::SkillPointUpdate,
                                     &LogicEventSystem::PiecesInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};
};

namespace EnhancePanelNameSpace {

// Replaces the parent's "EnhancePanel" (the running scene's without a parent) by a new window;
// false without a parent or a running scene.
bool openEnhancePanelPublic(EnhancePageType page, int tab, int secondTab, int enhanceId,
                            engine::Node* parent = nullptr);

}  // namespace EnhancePanelNameSpace
