// The ability window's button actions: the action gate, raising, composing, buying pieces,
// carrying, the main choice, the store and where-to-get jumps, the side windows, the holy-pet
// site buttons, the skill-point area with its reset window and the trial expiry checks.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/common.pb.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "session/SendRefusals.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/EnhancePanelRules.h"
#include "ui/features/enhance/EnhanceReplaceWindows.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/StoreOffer.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::Node;
using Record = SEnhanceInfoWithConfig;
using Touch = engine::ui::TouchEventType;
using namespace enhancerules;
using ui::neighbours::Neighbour;

// The three settings rows the reset price is made from; showSkillResetDetail writes a price only
// when all of them exist.
constexpr int kResetBaseSetting = 150240;
constexpr int kResetFactorSetting = 160240;
constexpr int kResetCapSetting = 170240;
constexpr const char* kAbilityButtonSound = "event:/UI/button";

void actionTip(int id) { MessageTip::CreateTips(nodes::text(id)); }

// Having a card and owning it differ here: a record can have hasCard set at level 0, and the gate
// below treats that one as still to be raised. The record must not be null.
bool ownedCardOf(const Record* r) { return r->hasCard && r->info.level() != 0; }

// Trial ends (validtime) are compared with this value directly, so the two must stay in one unit.
int64_t serverNowMs() { return CTimeMgr::Instance()->GetCurTime(); }

// A server setting read as atof reads it; none without the row.
std::optional<float> settingAsFloat(int row) {
    // Only a missing row gives none. A row whose text does not start with a number still gives 0,
    // so callers cannot tell such a text from a real 0.
    const std::string* v = data::serverSetting(row);
    if (v == nullptr) return std::nullopt;
    // strtof reads what atof reads and stops at the first character it cannot use.
    return std::strtof(v->c_str(), nullptr);
}

}  // namespace

// ---------------------------------------------------------------- the gate

bool EnhancePanel::clickBtnMessage(const Record* card, int action) {
    // Each path ends in one answer: true for the single action that suits the card's state, or
    // false after a tip, a coin offer or the where-to-get view. The order of the checks decides
    // which reason the player sees, so moving one changes the message even where the result stays
    // false.
    if (card == nullptr || card->config == nullptr) return false;
    const config::skill::EnhanceLevelConfig* row = nullptr;
    if (card->hasCard) {
        const auto& levels = card->config->Levels;
        if (levels.empty()) return false;
        // The level is held at the last row: with 5 rows, level 3 reads row 3 and level 7 reads
        // row 4. The empty check above is needed because size() - 1 would wrap round on an empty
        // table.
        row = levels[std::min<size_t>(card->info.level(), levels.size() - 1)];
        if (row == nullptr) return false;
    }
    // A card the player does not have is priced with a null row; its price is not used below,
    // since those branches look at the pieces instead.
    const enhancerules::Price price = levelPrice(row, ItemManager::s_pItemManager);
    // Index 1 is the second site, as the site buttons pass m_selectedSite - 1. The flag is true
    // while that site is below level 10, so at 10 the pet tab refuses a held card with 1219,
    // whatever the action.
    const bool siteOpen = CEnhanceMgr::getEnhanceSiteLevel(card, 1, false) < 10;
    // These helpers return false themselves, so a branch can tell the player and refuse in one
    // return statement.
    auto refuse = [](int id) {
        actionTip(id);
        return false;
    };
    auto storeOffer = [] {
        if (!storeview::offerStoreCoins()) actionTip(1220);
        return false;
    };
    // Refusing this way also starts the same jump as the where-to-get button, so the gate is not
    // free of side effects and should be called once per press.
    auto getView = [this] {
        actionTip(1221);
        autoOpenPetGetButton();
        return false;
    };
    // A card without a piece count has nothing to compose (the store's rule).
    const bool piecesShort = card->needPieces <= 0 || card->ownPieces < card->needPieces;

    // The pet tab knows three states: a card above level 0 can pass only with the site action, a
    // card at level 0 only with the raise, and a card not held only with the compose.
    if (m_curTab == kPetTab) {
        if (card->hasCard && ownedCardOf(card)) {
            if (!siteOpen) return refuse(1219);
            // The store judges the pieces and coins of a site upgrade, and only its state 2 lets
            // anything through. A raise or compose asked in that state is refused with 1223.
            switch (store().getPetEnhanceUpNeedPieces(card).state) {
            case 1: return refuse(1219);
            case 2: return action == 1 ? true : refuse(1223);
            case 3: return storeOffer();
            case 4: return getView();
            default: return refuse(1223);
            }
        }
        if (card->hasCard) {
            if (!siteOpen) return refuse(1219);
            if (action != 3) return refuse(1223);
            if (price.affordable) return true;
            // A price that asks for no coins cannot be met by buying coins, so the coin offer is
            // skipped and only the tip is shown.
            if (price.coins < 1) return refuse(1220);
            return storeOffer();
        }
        // The shortage is checked before the action, so even a raise pressed on a card not held
        // leads to where its pieces come from. With 10 needed, 9 owned opens that view, and 10
        // owned lets the compose pass.
        if (piecesShort) return getView();
        return action == 2 ? true : refuse(1223);
    }
    // Outside the pet tab there are no site upgrades: a card above level 0 has nothing left to do
    // here and is refused with 1222, and one at level 0 can only be raised.
    if (card->hasCard) {
        if (ownedCardOf(card)) return refuse(1222);
        if (action != 3) return refuse(1223);
        if (price.affordable) return true;
        return storeOffer();
    }
    // Unlike on the pet tab, a shortage leads to the where-to-get view only for a card with a
    // purchase price. With 10 needed and 4 owned, a purchase price of 0 falls through to the
    // action check.
    if (card->needPieces <= 0 || (card->ownPieces < card->needPieces && purchasePrice(card) != 0)) return getView();
    return action == 2 ? true : refuse(1223);
}

// ---------------------------------------------------------------- raise, compose, buy

void EnhancePanel::onClickEnhance(engine::Ref* sender, TouchType type) {
    // Nothing is changed on the screen here. The window is drawn again when EnhanceInfoUpdate
    // reaches the redraw door, so a raise that was not sent leaves the old picture and only shows
    // the tip.
    if (type != Touch::Ended || sender == nullptr) return;
    const Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr || !clickBtnMessage(card, 3)) return;
    if (!store().Enhance(nodes::tagOf(sender))) actionTip(kTextNotSent);
}

// The button's tag is the card's id, but the item system is asked for the id of what the card's
// pieces compose into, so the piece item's ComposeTarget has to be looked up first.
void EnhancePanel::onClickComposeEnhanceItem(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    const Record* card = store().FindEnhanceInfoByID(nodes::tagOf(sender));
    if (card == nullptr || !clickBtnMessage(card, 2)) return;
    const auto* target = card->pieceItem != nullptr ? card->pieceItem->ComposeTarget : nullptr;
    // The gate counts pieces but does not look at the item behind them, so a card without a piece
    // item or target is stopped here, with no tip.
    if (target == nullptr) return;
    if (!ItemManager::s_pItemManager.ComposeItem(target->Id, 1, 0, 0)) actionTip(kTextNotSent);
}

// The card panel's side windows, each at the place it adds it.
const ui::neighbours::WindowPlace kBuyPiecesPlace =
    ui::neighbours::ownerPlace<EnhancePanel>("BuyConform", "BuyConform", 0);
const ui::neighbours::WindowPlace kSpPetPlace = ui::neighbours::ownerPlace<EnhancePanel>("SpPetPanel", "SpPetPanel", 0);
const ui::neighbours::WindowPlace kPetSkinPlace = ui::neighbours::ownerPlace<EnhancePanel>("CPetSkin", "CPetSkin", 0);
const ui::neighbours::WindowPlace kSwitchPetPlace =
    ui::neighbours::ownerPlace<EnhancePanel>("SwitchAccessoryPet", "pSwitchAccessoryPet", 0);

// The new dialog is made before the old one is removed, so when it cannot be made the dialog
// already open stays.
void EnhancePanel::onClickBuyEnhancePieces(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    Node* window = ui::neighbours::WindowMakers::open(kBuyPiecesPlace.className, this, nodes::tagOf(sender));
    if (window == nullptr) return;
    // The reference holds the new window until addSideWindow has given it a parent.
    engine::RefPtr<Node> keep(window);
    // Named and replaced so that repeated taps never stack dialogs.
    removeChildByName(kBuyPiecesPlace.name, true);
    addSideWindow(window, kBuyPiecesPlace);
}

// ---------------------------------------------------------------- selecting and carrying

void EnhancePanel::onClickEnhanceItemButton(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    const int tag = nodes::tagOf(sender);
    // Tags are card ids, so 0 or less means the icon stands for no card, and the touch makes no
    // sound and picks nothing.
    if (tag <= 0) return;
    data::StoreSlots::sceneManager().playSoundEffect(std::string(kAbilityButtonSound));
    pickCard(tag);
}

// The common way in for a touched icon and for pressMeaning. It records the pick and leaves the
// choice of what is shown to drawPanel, so m_curEnhanceId is not set here.
void EnhancePanel::pickCard(int tag) {
    m_touchPicked = tag;
    // Picking the card the guide hand points at ends the hint; picking another card leaves the
    // hand where it is.
    if (tag == m_guideCellId) {
        m_guideHand = false;
        m_guideCellId = -1;
    }
    // Both tabs start at -1, so the pick is stored only once they are valid indexes into the 6 by
    // 5 tables.
    if (m_curTab >= 0 && m_curTab < kTabCount && m_curSecondTab >= 0 && m_curSecondTab < kSecondTabCount) {
        auto& row = m_lastSelect[static_cast<size_t>(m_curTab)];
        auto& picked = m_picked[static_cast<size_t>(m_curTab)];
        row[static_cast<size_t>(m_curSecondTab)] = tag;
        picked[static_cast<size_t>(m_curSecondTab)] = tag;
        // Only the pet tab keeps a pick for each second tab. A pick on tab 0 fills all five
        // entries of its row, while a pet picked on second tab 3 changes entry 3 alone.
        if (m_curTab != kPetTab) {
            row.fill(tag);
            picked.fill(tag);
        }
    }
    // Read before the draw, because the draw is what may change the shown card. Picking the card
    // already shown therefore leaves its open tips alone.
    const int shownBefore = m_curEnhanceId;
    // Drawn by the one draw: a card the shown page does not list (the tutorial's pick of another
    // tab's card) is picked again as an opening picks, so the mark and the detail never part.
    drawPanel();
    // Picking another card closes the tips of the one left.
    if (m_curEnhanceId != shownBefore) showHolyPetTipsUIButton(false);
}

namespace {
constexpr const char* kCardMeaning = "card ";
}  // namespace

// The answer comes from m_touchPicked and not from the widget, so it is right only after the touch
// has run pickCard. A press outside the shown table's rows gives an empty text.
std::string EnhancePanel::meaningOfPress(const engine::Node* widget) const {
    if (!ui::common::inRowOf(widget, currentTable())) return "";
    return kCardMeaning + std::to_string(m_touchPicked);
}

// The guide's pick of a card: told as a touch of the rows is.
std::string EnhancePanel::meaningOfHandOver() const { return kCardMeaning + std::to_string(m_touchPicked); }

// The reverse of meaningOfPress: "card 3240170" picks that card again. False means the text is of
// another kind or the card is not in the current list.
bool EnhancePanel::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kCardMeaning, 0) != 0) return false;
    // Text after the prefix that is not a number reads as 0, and so counts as a touch that picked
    // nothing.
    const int id = std::atoi(meaning.c_str() + std::string(kCardMeaning).size());
    if (id == 0) return true;  // it picked nothing
    // The list is checked before picking because drawPanel would replace an unlisted card by the
    // one an opening picks, and the press would then end on a different card from the one it
    // named.
    const CardList* list = currentList();
    if (list == nullptr ||
        std::none_of(list->begin(), list->end(), [id](const Record* r) { return r->config != nullptr && r->config->Id == id; }))
        return false;
    pickCard(id);
    return true;
}

void EnhancePanel::addSideWindow(Node* window, const char* name, int z) {
    // The name is what removeChildByName later finds the window by, so it must match the name used
    // there. A null window is ignored, which lets callers pass on a failed creation.
    if (window != nullptr) addChild(window, z, name);
}

void EnhancePanel::addSideWindow(Node* window, const ui::neighbours::WindowPlace& place) {
    addSideWindow(window, place.name.c_str(), place.z);
}

// Into the first free position of a kind while one is free, else through its carry window.
void EnhancePanel::carryInto(int id, int type, int limit, const char* windowName, bool pets) {
    const std::vector<Record*> carried = store().GetChooseEnhanceInfos(type);
    if (static_cast<int>(carried.size()) < limit) {
        // Walks up to the first gap, which relies on the list coming in rising order of position:
        // 0, 1, 3 gives 2, and 1, 2 gives 0. With no gap the result is the number carried, which
        // is still below the limit.
        int position = 0;
        for (const Record* r : carried)
            if (r->info.choosedsite() == position) ++position;
        if (!store().ChooseEnhance(id, position, false)) actionTip(kTextNotSent);
        return;
    }
    // All positions are taken, so the player chooses which card to replace. A window left from an
    // earlier press is removed first, so that only one is open, for the card pressed last.
    removeChildByName(windowName, true);
    // Opened on the new card's id: a copy made from the record draws the same card.
    Node* window = pets ? static_cast<Node*>(ui::neighbours::openWindow<EnhanceReplacePet>(this, [](int card) {
                              EnhanceReplacePet* w = EnhanceReplacePet::create();
                              if (w != nullptr) w->initLayer(card);
                              return w;
                          }, id))
                        : static_cast<Node*>(ui::neighbours::openWindow<EnhanceReplaceExp>(this, [](int card) {
                              EnhanceReplaceExp* w = EnhanceReplaceExp::create();
                              if (w != nullptr) w->initLayer(card);
                              return w;
                          }, id));
    addSideWindow(window, windowName);
}

void EnhancePanel::onClickEquip(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    // Has to come first: if the shown card's trial has ended, the window is refreshed and the
    // player told, and the press must not go on to carry that card.
    if (experienceCardExpiredRefreshView()) return;
    const int id = nodes::tagOf(sender);
    const Record* card = store().FindEnhanceInfoByID(id);
    if (card == nullptr) return;
    if (card->info.opentype() == 3) {
        actionTip(kTextRepairing);
        return;
    }
    // A card at level 0 may be carried only while its trial runs or while it is free for a limited
    // time; otherwise the press does nothing and says nothing.
    if (card->info.level() == 0 && !trialRuns(card, serverNowMs()) && !card->limitFree) return;
    // With a limit of one there is no position to choose, so the card goes straight to position 0,
    // as on the other tabs. The types 105 and 107 are the entries of ENHANCE_TAB_TAG for these two
    // tabs and must stay in step with it.
    if (m_curTab == kPetTab && petCarryLimit() > 1) {
        carryInto(id, 105, petCarryLimit(), "EnhanceReplacePet", true);
    } else if (m_curTab == kExpressionTab && expressionCarryLimit() >= 2) {
        carryInto(id, 107, expressionCarryLimit(), "EnhanceReplaceExp", false);
    } else if (!store().ChooseEnhance(id, 0, false)) {
        actionTip(kTextNotSent);
    }
}

void EnhancePanel::onClickChooseMainPetButton(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    // The tag is an index into the carried list, not a card id. The list is read again at the
    // press, so the bounds check also covers one that has become shorter. With three carried, tags
    // 1 and 2 work, while 0, already first, and 3 do nothing.
    const int i = nodes::tagOf(sender);
    const std::vector<Record*> carried = store().GetChooseEnhanceInfos(105);
    if (i <= 0 || i >= static_cast<int>(carried.size())) return;
    if (!store().ChooseEnhance(carried[static_cast<size_t>(i)]->config->Id, 0, false)) actionTip(kTextNotSent);
}

void EnhancePanel::onClickChooseMainExpButton(engine::Ref* sender, TouchType type) {
    if (type != Touch::Ended || sender == nullptr) return;
    const int i = nodes::tagOf(sender);
    const std::vector<Record*> carried = store().GetChooseEnhanceInfos(107);
    if (i <= 0 || i >= static_cast<int>(carried.size())) return;
    if (!store().ChooseEnhance(carried[static_cast<size_t>(i)]->config->Id, 0, false)) actionTip(kTextNotSent);
}

// ---------------------------------------------------------------- jumps and side windows

void EnhancePanel::onClickJumpStoreBuyButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    const Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr || card->config == nullptr) return;
    const int kind = card->config->CardType;
    // Page 0 is also the fallback for a kind not named below. Skin types are tested first and open
    // page 1 or 0, depending on whether the card has a Substitute.
    int page = 0;
    if (CEnhanceMgr::IsSkinType(kind)) page = card->config->Substitute != nullptr ? 1 : 0;
    else if (kind == 106) page = 4;
    else if (kind == 105) page = 2;
    else if (kind == 100) page = 3;
    else if (kind == 107) page = 5;
    // Stays -1 when the card has no piece item to look a shop up by.
    int shop = -1;
    if (card->config->PieceItem != nullptr)
        shop = CStoreDataInfoMgr::Instance()->findShopIDByItemID(card->config->PieceItem->Id, false);
    Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(1, page, shop, false);
}

void EnhancePanel::onClickPetGetButton(engine::Ref*, TouchType type) {
    if (type == Touch::Ended) autoOpenPetGetButton();
}

void EnhancePanel::onClickSpPet(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    Node* window = ui::neighbours::WindowMakers::open(kSpPetPlace.className, this, m_curEnhanceId);
    if (window == nullptr) return;
    engine::RefPtr<Node> keep(window);
    addSideWindow(window, kSpPetPlace);
}

void EnhancePanel::onClickPetSkinButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    // Here the old window is removed before the new one is made, so a failed opening leaves none
    // on the screen.
    removeChildByName(kPetSkinPlace.name, true);
    Node* window = ui::neighbours::WindowMakers::open(kPetSkinPlace.className, this, m_curEnhanceId);
    if (window == nullptr) return;
    engine::RefPtr<Node> keep(window);
    addSideWindow(window, kPetSkinPlace);
}

// ---------------------------------------------------------------- holy-pet site buttons

void EnhancePanel::onClickTipsUIButton(engine::Ref*, TouchType type) {
    if (type == Touch::Ended) showHolyPetTipsUIButton(false);
}

void EnhancePanel::onClickLeftPetButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    // The switch and up buttons act on this choice and ignore presses while it is neither 1 nor 2,
    // so it is set before the tips appear.
    m_selectedSite = 1;
    showHolyPetTipsUIButton(true);
}

void EnhancePanel::onClickRightPetButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    const Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr || card->config == nullptr) return;
    // The second site depends on the first, which is index 0: at level 9 the player gets tip 1112,
    // at 10 the card itself is checked next. m_selectedSite changes only when both checks pass, so
    // a refused press keeps the earlier choice.
    if (CEnhanceMgr::getEnhanceSiteLevel(card, 0, true) < 10) {
        actionTip(1112);
    } else if (ownedCardOf(card) || card->isEnoughStarCard()) {
        m_selectedSite = 2;
        showHolyPetTipsUIButton(true);
    } else {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(nodes::text(1113), card->config->Name));
    }
}

void EnhancePanel::onClickSwitchPetButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended || (m_selectedSite != 1 && m_selectedSite != 2)) return;
    const Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr) return;
    const int level = CEnhanceMgr::getEnhanceSiteLevel(card, m_selectedSite - 1, true);
    // The site's holy pet as the store holds it at the press.
    int holy = 0;
    // An entry without a uid counts as an empty site, and the window is then opened with 0 as its
    // holy pet.
    for (const auto& e : card->info.attacheffect())
        if (e.site() == m_selectedSite && e.has_uid()) holy = static_cast<int>(e.uid());
    Node* window = ui::neighbours::WindowMakers::open(kSwitchPetPlace.className, this, m_curEnhanceId, m_selectedSite,
                                                      holy, level);
    if (window == nullptr) return;
    engine::RefPtr<Node> keep(window);
    addSideWindow(window, kSwitchPetPlace);
}

void EnhancePanel::onWndUpButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended || (m_selectedSite != 1 && m_selectedSite != 2)) return;
    const Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr) return;
    openSiteWindow(m_selectedSite, CEnhanceMgr::getEnhanceSiteLevel(card, m_selectedSite - 1, false), true);
}

// ---------------------------------------------------------------- skill points

void EnhancePanel::onClickSkillTipButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    Node* tips = at("Root/Pack/SkillPoint/Tips");
    if (tips == nullptr) return;
    tips->setVisible(!tips->isVisible());
    // Root/Space is shown along with the tips; the press that hides them again does not touch it.
    if (tips->isVisible()) nodes::show(at("Root/Space"), true);
}

// With base 100, factor 2 and cap 5, three resets cost 100 x 2^3 = 800. Nine resets are held at
// cap - 1 = 4 steps and cost 1600, and the price stays there.
int EnhancePanel::skillResetPrice(float base, float factor, float cap, int resets) {
    // The cap is server text: "nan" is no number at all, and a cap past the int range (or
    // "inf") is held at its edge before the cast, which would be undefined there.
    const float steps = cap - 1.f;
    if (std::isnan(steps)) {
        engine::log("EnhancePanel: reset step cap is not a number; no price");
        return 0;
    }
    // The limits are written as powers of two because a float cannot hold INT_MAX exactly. Inside
    // them the cast drops the fraction, so a cap of 4.5 gives 3 steps.
    const int capSteps = steps >= 2147483648.f ? INT_MAX : steps < -2147483648.f ? INT_MIN : static_cast<int>(steps);
    const int k = std::min(capSteps, resets);
    const double price = static_cast<double>(base) * std::pow(static_cast<double>(factor), static_cast<double>(k));
    // Only a NaN differs from itself, for instance a base of 0 times a power that overflowed to
    // infinity. It must be caught here, since the clamp below would let it through to the cast.
    if (!(price == price)) return 0;
    return static_cast<int>(std::clamp(price, -2147483648.0, 2147483647.0));
}

void EnhancePanel::showSkillResetDetail(bool show) {
    // Serves both to hide the window and to open it afresh, so that the price is always drawn from
    // the current count.
    removeChildByName(kResetName, true);
    if (!show) return;
    Node* window = HelpFunc::CreateUINode(kResetLayout, true);
    if (window == nullptr) {
        engine::log("EnhancePanel: %s does not load; no reset window", kResetLayout);
        return;
    }
    addChild(window, kResetZ, kResetName);
    auto bind = [this, window](const char* path, void (EnhancePanel::*f)(engine::Ref*, TouchType)) {
        nodes::bindTouch(window->getChildByPath(path), [this, f](engine::Ref* s, TouchType t) { (this->*f)(s, t); });
    };
    bind("Root/Wnd/Main/Btn_Yes", &EnhancePanel::onClickResetSkillPoint);
    bind("Root/Wnd/Main/Btn_No", &EnhancePanel::onClickResetSkillPointClose);
    bind("Root/Space", &EnhancePanel::onClickResetSkillPointClose);
    const auto base = settingAsFloat(kResetBaseSetting);
    const auto factor = settingAsFloat(kResetFactorSetting);
    const auto cap = settingAsFloat(kResetCapSetting);
    // Must be the very count the price below is worked out from, because the Yes button compares
    // the player's count with it before sending.
    m_resetsShown = RoleInfoManager::s_Instance.m_selfInfo.resetSkillTimes;
    if (base && factor && cap) {
        const int resets = m_resetsShown;
        nodes::setText(window->getChildByPath("Root/Wnd/Main/Cost/Num"),
                       std::to_string(skillResetPrice(*base, *factor, *cap, resets)));
    }
}

// Also called with a null sender when the price has changed, so it must not use the sender.
void EnhancePanel::onClickSkillResetButton(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    showSkillResetDetail(true);
    // The window is looked up by name because it is missing when its layout did not load.
    if (Node* window = getChildByName(kResetName))
        ui::common::addBackKeyListener(window, [this] { removeChildByName(kResetName, true); });
}

void EnhancePanel::onClickResetSkillPoint(engine::Ref*, TouchType type) {
    if (type != Touch::Ended) return;
    // The price shown is the one paid: a reset counted since (another device's) makes it
    // dearer, and the window draws the new price for another look.
    if (!ui::common::confirmHolds(this, [this]() -> std::string {
            return RoleInfoManager::s_Instance.m_selfInfo.resetSkillTimes == m_resetsShown ? "" : "the reset's price has changed";
        })) {
        // This stores the new count in m_resetsShown. If the window was drawn at 2 resets and the
        // count is now 3, the first Yes only redraws it, and the next one sends.
        onClickSkillResetButton(nullptr, Touch::Ended);
        return;
    }
    // A refused send keeps the window open and says so.
    if (!data::LogicLink::send(pto::common::CResetSkillPoints())) {
        actionTip(kTextNotSent);
        return;
    }
    // Closed once the request has gone out, without waiting for the answer; the new points are
    // drawn when SkillPointUpdate arrives.
    removeChildByName(kResetName, true);
}

void EnhancePanel::onClickResetSkillPointClose(engine::Ref*, TouchType type) {
    if (type == Touch::Ended) removeChildByName(kResetName, true);
}

void EnhancePanel::onClickResetSkillPointPrice(engine::Ref*, TouchType type) {
    if (type == Touch::Ended) showSkillResetDetail(true);
}

void EnhancePanel::onUpdateSkillPoint() {
    if (m_pageType != ENHANCE_PAGE_POWERUP) return;
    nodes::setText(at("Root/Pack/SkillPoint/Bar/Num"), std::to_string(ItemManager::s_pItemManager.getSkillPointNum()));
}

// ---------------------------------------------------------------- trial expiry

void EnhancePanel::checkCarryExpOverdue() {
    // Read once, so that every type is judged against the same moment.
    const int64_t t = serverNowMs();
    // Looks at the main carried card of one type. A validtime below 1 means there is no trial to
    // end, and a trial counts as over from the very moment its end is reached.
    auto check = [this, t](int type) {
        const Record* r = store().GetMainChooseEnhanceInfo(type);
        if (r == nullptr || r->info.validtime() < 1 || t < r->info.validtime()) return;
        // Set before the check for an earlier request, so the lists are rebuilt even when the
        // server has already been asked.
        m_rebuildLists = true;
        // One request per carried card and trial end, however often the tabs change.
        const int id = static_cast<int>(r->info.uid());
        // The trial's end is part of the key, so a card given a new trial is asked about again
        // when that one ends.
        if (!m_askedOverdue.insert({id, r->info.validtime()}).second) return;
        pto::logic::CGetEnhanceInfo m;
        m.set_uid(id);
        // The window's own refresh, not the player's ask: a press that shows a tab while the
        // connection is down has nothing to tell about it.
        const BackgroundSends quiet;
        if (!data::LogicLink::send(m)) {
            // Not asked at all: the next tab change asks again.
            engine::log("EnhancePanel: the refresh of ended trial %d was not sent", id);
            m_askedOverdue.erase({id, r->info.validtime()});
        }
    };
    for (int type : ENHANCE_TAB_TAG) check(type);
    for (int i = 0; i < 14; ++i) check(CEnhanceMgr::GetSkinTypeByIndex(i));
}

// Returns true when the shown card's trial was found ended and the window was refreshed, which
// tells onClickEquip to stop.
bool EnhancePanel::experienceCardExpiredRefreshView() {
    Record* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    // Only a card that is not carried, marked by position -1, is handled here; a carried one is
    // left to the countdown and checkCarryExpOverdue.
    if (card == nullptr || card->info.choosedsite() != -1) return false;
    if (card->info.validtime() < 1 || serverNowMs() < card->info.validtime()) return false;
    // The list is drawn again without resetting its scroll, so the player stays at the same rows.
    freshTableView(false);
    setCurEnhance(card);
    onRedPointUpdate();
    actionTip(1224);
    return true;
}
