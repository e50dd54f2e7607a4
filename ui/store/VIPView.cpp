/*
 * Draws three windows: the paged VIP window, the level-up announcement and the month-card window.
 * The first two keep no copy of the player's VIP data; they read the VIP store at each draw, and
 * their redraw doors listen for the store's change event. In the VIP window a page turn records
 * the picked page and asks for a redraw, which trims or adds pages, fills those near the shown one
 * and takes the gift state from the store. A purchase is checked against the store again at the
 * press before it is sent. The month-card window reads no store and just plays its timeline.
 */
#include "ui/store/VIPView.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/vip/VipRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Ref.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "vip/vip.pb.h"

using engine::Node;

namespace {

constexpr int kNotSentText = 3004;

// Like the three helpers after it, does nothing when the node is null or of another type, because
// dynamic_cast then gives null. Callers can therefore pass a child lookup straight in, and a
// layout lacking that child just goes without the value.
void setString(Node* n, const std::string& s) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setString(s);
}

void setBright(Node* n, bool bright) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setBright(bright);
}

void setPercent(Node* n, float percent) {
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(n)) bar->setPercent(percent);
}

void loadFrame(Node* n, const std::string& frame) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(n)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

template <class W>
void onTouch(Node* root, const char* path, W* window, void (W::*handler)(engine::Ref*, engine::ui::TouchEventType)) {
    // A missing button is logged and the window goes on without it. The listener keeps a raw
    // pointer to the window, so the button must not outlive the window; here the buttons sit in
    // the window's own node tree.
    auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
    if (w == nullptr) {
        engine::log("%s: no button \"%s\"", root != nullptr ? root->getName().c_str() : "window", path);
        return;
    }
    w->addTouchEventListener([window, handler](engine::Ref* s, engine::ui::TouchEventType t) { (window->*handler)(s, t); });
}

// Removal with clean-up from inside the window's own callbacks.
void removeSelf(Node* n) {
    // The parent may hold the last reference, so `keep` carries the node through its own removal
    // and clean-up. Once this function returns the window may be destroyed, which is why the
    // handlers make this call their last statement and touch no member afterwards.
    engine::RefPtr<Node> keep(n);
    n->removeFromParentAndCleanup(true);
}

const VIPDataMgr& vip() { return *VIPDataMgr::Instance(); }

// Levels count from 0 and the store holds one limited gift entry per level: 11 entries give top
// level 10. Before the store has its info the result is -1, which callers read as "no pages".
int topLevelOf(const VIPDataMgr& store) { return store.m_vipInfo ? store.m_vipInfo->viplimitgift_size() - 1 : -1; }

}  // namespace

namespace storeview {

// The zero is part of the name, not padding: level 3 gives "fnt_vip_03.png" and level 10 gives
// "fnt_vip_010.png".
std::string vipLevelPicture(int level) { return "fnt_vip_0" + std::to_string(level) + ".png"; }

void showNotSentTip() { MessageTip::CreateTips(nodes::text(kNotSentText)); }

}  // namespace storeview

// --- the VIP window ---

VIPView* VIPView::create() {
    // A window whose layout does not load is not shown (the pool frees it).
    VIPView* view = engine::createObject<VIPView>();
    return view != nullptr && view->initLayer() ? view : nullptr;
}

bool VIPView::initLayer() {
    if (m_rootNode == nullptr) {
        m_rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (m_rootNode == nullptr) {
            engine::log("VIPView: %s does not load", kLayout);
            return false;
        }
        addChild(m_rootNode, 0, "Vip");
        initUIEvent();
        initTableData();
        ui::common::addBackKeyListener(this, [this] { removeSelf(this); });
    }
    // Comes after the build because drawing uses the page view and the level rows that initUIEvent
    // and initTableData set up. A repeated call skips the build and reaches this line directly.
    m_redraw.open();
    return true;
}

void VIPView::initUIEvent() {
    onTouch(m_rootNode, "Root/Top/Btn_Close", this, &VIPView::onClickCloseButton);
    onTouch(m_rootNode, "Root/Left_page_btn", this, &VIPView::onClickLeftButton);
    onTouch(m_rootNode, "Root/Right_page_btn", this, &VIPView::onClickRightButton);
    m_pageView = m_rootNode->getChildByPathAs<engine::ui::PageView>("Root/PageView_1");
    // Without a page view the window still opens and can be closed; the methods that use
    // m_pageView test it for null and leave the pages out.
    if (m_pageView == nullptr) {
        engine::log("VIPView: no page view \"Root/PageView_1\"");
        return;
    }
    m_pageView->addEventListener([this](engine::Ref* s, engine::ui::PageView::EventType t) { pageViewEvent(s, t); });
    m_pageView->setUsingCustomScrollThreshold(true);
    m_pageView->setCustomScrollThreshold(kScrollThreshold);
}

// Indexes the table by its Level field instead of its record id, for levelRow. The map holds
// pointers to the table's own records and does not own them, so they must stay loaded as long as
// the window. If two rows share a level, emplace keeps the first one met.
void VIPView::initTableData() {
    m_levels.clear();
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(config::vip::VipConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::vip::VipConfig*>(rec);
        m_levels.emplace(row->Level, row);
    }
}

int VIPView::getTopLevel() const { return topLevelOf(vip()); }

// Picks the page in front from the player's choice or, failing that, the player's level. It
// returns 0 even when there are no pages, so a caller that indexes with it has to check the range
// itself.
int VIPView::getShownPage() const {
    const int top = getTopLevel();
    if (top < 0) return 0;
    // A page turned to that the store no longer holds shows the player's level while it is
    // gone, as a window opened then, and shows again once it comes back.
    const bool held = m_pickedPage >= 0 && m_pickedPage <= top;
    // The clamp matters for the player's level, which may lie outside the pages held: with top 10,
    // level 12 shows page 10. With top 5 and picked page 7, the pick is passed over and level 3
    // shows page 3.
    return std::clamp(held ? m_pickedPage : vip().m_vipLevel, 0, top);
}

const config::vip::VipConfig* VIPView::levelRow(int level) const {
    auto it = m_levels.find(level);
    return it != m_levels.end() ? it->second : nullptr;
}

// Brings the page view in line with the store: first the number of pages, then their content, then
// the page in front. Empty layouts stand in for distant pages, so a page's index is always its
// level.
void VIPView::drawPages() {
    if (m_pageView == nullptr) return;
    // The 1 is added before the cast, so a top level of -1 becomes 0 pages and not a huge unsigned
    // number.
    const size_t count = static_cast<size_t>(getTopLevel() + 1);
    while (m_pageView->getPageCount() > count) m_pageView->removePageAtIndex(m_pageView->getPageCount() - 1);
    while (m_pageView->getPageCount() < count) {
        auto* page = engine::ui::Layout::create();
        page->setContentSize(m_pageView->getContentSize());
        m_pageView->addPage(page);
    }
    const int shown = getShownPage();
    // Only the shown page and its neighbours carry content, drawn again in place (a press
    // holds its button); the rest are filled as they come near.
    for (size_t i = 0; i < count; ++i) {
        // With page 4 in front, pages 3, 4 and 5 keep their content and page 6 loses it. A page in
        // range but still empty is left for refreshPage after the loop.
        const int level = static_cast<int>(i);
        Node* content = m_pageView->getPages()[i]->getChildByName("page");
        if (level < shown - 1 || level > shown + 1) {
            if (content != nullptr) content->removeFromParentAndCleanup(true);
        } else if (content != nullptr) {
            fillPage(content, level);
        }
    }
    refreshPage(shown);
    // The count is tested because the shown page is 0 even when the view has no pages.
    if (count > 0 && m_pageView->getCurrentPageIndex() != shown) m_pageView->setCurrentPageIndex(shown);
}

// Asks for both neighbours without checking the ends; refreshPage_ ignores levels outside the
// pages, such as -1 when page 0 is in front.
void VIPView::refreshPage(int level) {
    refreshPage_(level - 1);
    refreshPage_(level);
    refreshPage_(level + 1);
}

void VIPView::refreshPage_(int level) {
    if (m_pageView == nullptr || level < 0 || static_cast<size_t>(level) >= m_pageView->getPageCount()) return;
    engine::ui::Widget* page = m_pageView->getPages()[static_cast<size_t>(level)];
    // Content already present is left alone, so this never refreshes old data; drawPages does that
    // by calling fillPage on it.
    if (page->getChildByName("page") != nullptr) return;
    Node* content = HelpFunc::CreateUINode(kPageLayout, false);
    if (content == nullptr) {
        engine::log("VIPView: %s does not load", kPageLayout);
        return;
    }
    fillPage(content, level);
    page->addChild(content, 0, "page");
}

// Writes all of a page's content and is used both for new pages and for redraws, so what it calls
// must be repeatable on the same nodes. A missing store or entry leaves the state at 0, which is
// not kBuyableState, so the buy button stays closed.
void VIPView::fillPage(Node* content, int level) {
    setTitleInfo(content, level);
    setWeekGifts(content, level);
    int state = 0;
    const auto* info = vip().m_vipInfo.get();
    if (info != nullptr && level < info->viplimitgift_size()) state = info->viplimitgift(level).state();
    setLimitGifts(content, level, state);
}

void VIPView::setTitleInfo(Node* page, int level) {
    Node* power = page->getChildByPath("Root/Power_bg");
    if (power == nullptr) {
        engine::log("VIPView: page without \"Root/Power_bg\"");
        return;
    }
    onTouch(power, "Charge_btn", this, &VIPView::onClickRechargeButton);
    const bool frozen = vip().m_frozen;
    setBright(power->getChildByPath("Vip_icon"), !frozen);
    Node* image = power->getChildByPath("Vip_icon/Vip_image");
    setBright(image, !frozen);
    loadFrame(image, storeview::vipLevelPicture(level));
    setString(power->getChildByPath("Vip_togo_text"), getVIPCost());
    // The bar takes a percentage, so the store's value is scaled: 0.25 becomes 25.
    setPercent(power->getChildByPath("Exp/Exp_current"), vip().getVIPEXP(level) * 100.f);

    const config::vip::VipConfig* row = levelRow(level);
    Node* list = power->getChildByPath("Vip_power");
    if (row == nullptr || list == nullptr) return;
    const size_t count = list->getChildrenCount();
    // Lines are named from 1 while Effects is indexed from 0. With 3 effects and 5 lines, "power1"
    // to "power3" are filled and the last two hidden; effects beyond the last line are not shown.
    // Hidden lines come back if a later draw has an effect for them.
    for (size_t i = 1; i <= count; ++i) {
        Node* line = list->getChildByName("power" + std::to_string(i));
        if (line == nullptr) break;
        const bool has = row->Effects.size() >= i;
        line->setVisible(has);
        if (has) setString(line->getChildByName("power_text"), getSpecialEffectConfigsString(row->Effects[i - 1]));
    }
}

// Tells what the player still lacks for the next level, whichever page it is written on. Frozen is
// tested first and replaces the sum with its own text; at the top level, or with a level outside
// the pages, the text is empty.
std::string VIPView::getVIPCost() const {
    const VIPDataMgr& store = vip();
    if (store.m_frozen) return nodes::text(kFrozenText);
    const int level = store.m_vipLevel;
    if (level < 0 || level >= getTopLevel()) return "";
    const config::vip::VipConfig* next = levelRow(level + 1);
    // If level 4 needs a total of 5000 and the player at level 3 has 4200, this gives 800 and the
    // text names level 4. Widening before the subtraction keeps it in 64 bits, and the later max
    // turns a surplus into 0 where the experience already exceeds the total. A missing row counts
    // as 0.
    const long long missing = next != nullptr ? static_cast<long long>(next->TotalExp) - store.m_vipExp : 0;
    return TextFormatUtil::getSingleton()->formatText(nodes::text(kCostText), std::max(0LL, missing),
                                                      static_cast<long long>(level) + 1);
}

// The description is the format string and the effect's value its argument. A null entry gives an
// empty text, so its line shows without words.
std::string VIPView::getSpecialEffectConfigsString(const config::petspecial::SpecialEffectConfig* effect) {
    if (effect == nullptr) return "";
    return TextFormatUtil::getSingleton()->formatText(effect->Description, effect->Value);
}

void VIPView::setItem(Node* cell, const config::item::ItemInfo* item, bool grey) {
    if (cell == nullptr || item == nullptr) return;
    // A row whose item link is null is drawn with id 0, and the name label then keeps the text it
    // had.
    const int id = item->Item != nullptr ? item->Item->Id : 0;
    if (Node* icon = cell->getChildByName("Item"))
        storeview::setItemNodeView(ItemManager::s_pItemManager, icon, id, item->Count, true, grey, false);
    if (item->Item != nullptr) setString(cell->getChildByName("Name"), item->Item->Name);
}

namespace {

// Fills "Item1", "Item2", ... of `holder` with the list; the first missing child ends the walk.
template <class List, class Fill>
void fillItems(Node* holder, const List& items, Fill fill) {
    const size_t count = holder->getChildrenCount();
    for (size_t i = 1; i <= count; ++i) {
        Node* cell = holder->getChildByName("Item" + std::to_string(i));
        if (cell == nullptr) break;
        // A null entry hides its own cell without moving the others: a list of A, null, C fills
        // "Item1" and "Item3" and hides "Item2". Cells past the end of the list are hidden, and
        // gifts past the last cell are not drawn.
        const bool has = items.size() >= i && items[i - 1] != nullptr;
        cell->setVisible(has);
        if (has) fill(cell, items[i - 1].get());
    }
}

}  // namespace

void VIPView::setWeekGifts(Node* page, int level) {
    Node* gifts = page->getChildByPath("Root/Gift_bg");
    const config::vip::VipConfig* row = levelRow(level);
    if (gifts == nullptr) return;
    // While the VIP is frozen the gifts of level 0 stay lit and those above it are greyed, the
    // same split the buy button uses.
    const bool grey = vip().m_frozen && level > 0;
    // Stands in for the list of a level without a row, so the cells are hidden. It must be a
    // lasting object of the same type: the choice below then binds a reference, whereas a list of
    // unique_ptr cannot be copied.
    static const std::vector<std::unique_ptr<config::item::ItemInfo>> kNone;
    fillItems(gifts, row != nullptr ? row->WeekGifts : kNone,
              [&](Node* cell, const config::item::ItemInfo* item) { setItem(cell, item, grey); });
}

void VIPView::setLimitGifts(Node* page, int level, int state) {
    Node* gifts = page->getChildByPath("Root/Purchase_bg");
    const config::vip::VipConfig* row = levelRow(level);
    if (gifts == nullptr) return;
    const bool grey = vip().m_frozen && level > 0;
    static const std::vector<std::unique_ptr<config::item::ItemInfo>> kNone;
    fillItems(gifts, row != nullptr ? row->LimitGifts : kNone,
              [&](Node* cell, const config::item::ItemInfo* item) { setItem(cell, item, grey); });
    // The cells have been hidden by now; discount, price and button all need the row.
    if (row == nullptr) return;
    setString(gifts->getChildByPath("Discount/Discount_num"), std::to_string(row->GiftDiscount) + "%");
    setString(gifts->getChildByPath("Purchase_btn/Price_text"), std::to_string(row->GiftPrice));
    auto* buy = gifts->getChildByPathAs<engine::ui::Widget>("Purchase_btn");
    if (buy == nullptr) return;
    buy->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickBuyGiftButton(s, t); });
    buy->setTag(row->GiftPrice);
    const bool frozen = vip().m_frozen;
    // With state 2 and a player at level 5, the gift on page 3 is open and the one on page 6 is
    // closed. When frozen, just page 0 can be open, whatever the player's level. Any other state
    // closes the button.
    const bool open = state == kBuyableState && ((!frozen && vip().m_vipLevel >= level) || (frozen && level == 0));
    buy->setEnabled(open);
    HelpFunc::SetButtonBright(buy, open);
}

void VIPView::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf(this);
}

void VIPView::onClickLeftButton(engine::Ref*, TouchType type) {
    const int shown = getShownPage();
    if (type != TouchType::Ended || shown <= 0) return;
    turnTo(shown - 1);
}

// With no pages the top level is -1 and the shown page 0, so the test below also stops the press
// in an empty window.
void VIPView::onClickRightButton(engine::Ref*, TouchType type) {
    const int shown = getShownPage();
    if (type != TouchType::Ended || shown >= getTopLevel()) return;
    turnTo(shown + 1);
}

void VIPView::turnTo(int level) {
    if (m_pageView == nullptr) return;
    // Set before the redraw, because drawPages asks getShownPage which pages to fill. From here on
    // the window no longer follows the player's level while the store holds this page.
    m_pickedPage = level;
    m_pageView->scrollToPage(m_pickedPage);
    m_redraw.redraw();
}

namespace {
constexpr const char* kPageMeaning = "vip ";
// Before the player turned a page the window follows the player's level.
constexpr const char* kFollowsLevel = "vip of the player's level";
}  // namespace

// Names an arrow press by the page the window now shows by choice, such as "vip 3", and not by the
// arrow's direction. Other widgets, and null, get an empty meaning.
std::string VIPView::meaningOfPress(const engine::Node* widget) const {
    if (widget == nullptr || (widget->getName() != "Left_page_btn" && widget->getName() != "Right_page_btn")) return "";
    return m_pickedPage >= 0 ? kPageMeaning + std::to_string(m_pickedPage) : std::string(kFollowsLevel);
}

bool VIPView::pressMeaning(const std::string& meaning) {
    // Tested before the prefix, since this text also begins with "vip ". It holds only while this
    // window has not been turned either, and then there is nothing to turn.
    if (meaning == kFollowsLevel) return m_pickedPage < 0;
    if (meaning.rfind(kPageMeaning, 0) != 0 || m_pageView == nullptr) return false;
    const std::string level = meaning.substr(std::string(kPageMeaning).size());
    // Compares the text with the levels held instead of parsing it, so "vip 03", "vip x" or a
    // level above the top returns false and turns nothing.
    for (int at = 0; at <= getTopLevel(); ++at)
        if (std::to_string(at) == level) {
            turnTo(at);
            return true;
        }
    return false;
}

void VIPView::onClickRechargeButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) RechargeManager::s_Instance.OpenRecharge(2, false);
}

// Nothing is marked as bought here: the request is sent and the window changes when the VIP store
// reports a change. A press is dropped without a word when the level has no row or its gift is not
// buyable at that moment.
void VIPView::onClickBuyGiftButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr) return;
    // The price and the gift's state as they stand at the press, for the level in front.
    const int level = getShownPage();
    const config::vip::VipConfig* row = levelRow(level);
    const auto* info = vip().m_vipInfo.get();
    if (row == nullptr || info == nullptr || level >= info->viplimitgift_size() ||
        info->viplimitgift(level).state() != kBuyableState)
        return;
    const int price = row->GiftPrice;
    // Having exactly the price is enough: with a price of 100, 100 booty sends the request and 99
    // leads to the recharge offer. A request the link does not take shows a tip instead.
    if (ItemManager::s_pItemManager.getBootyNum() >= price) {
        pto::vip::CBuyVipLimitGift buy;
        buy.set_viplevel(static_cast<uint32_t>(level));
        if (!data::LogicLink::send(buy)) storeview::showNotSentTip();
        return;
    }
    // The price is captured by value, so the condition does not depend on this method's locals,
    // and it reads the booty anew at each call.
    offerbox::recharge(this, nodes::text(kNotEnoughBootyText),
                       [price] { return ItemManager::s_pItemManager.getBootyNum() < price; });
}

// Records the page the view has turned to, as a swipe does not pass through turnTo. The redraw
// then fills the new neighbours and empties the pages left behind.
void VIPView::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType type) {
    if (type != engine::ui::PageView::EventType::Turning || m_pageView == nullptr) return;
    m_pickedPage = static_cast<int>(m_pageView->getCurrentPageIndex());
    m_redraw.redraw();
}

// --- the level-up window ---

VIPLevelUpView* VIPLevelUpView::create() {
    // A window whose layout does not load is not shown (the pool frees it).
    VIPLevelUpView* view = engine::createObject<VIPLevelUpView>();
    return view != nullptr && view->initLayer() ? view : nullptr;
}

bool VIPLevelUpView::initLayer() {
    if (m_rootNode != nullptr) {
        m_redraw.open();
        return true;
    }
    m_rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (m_rootNode == nullptr) {
        engine::log("VIPLevelUpView: %s does not load", kLayout);
        return false;
    }
    addChild(m_rootNode, 0, "Get_vip_level");
    onTouch(m_rootNode, "Root/Space", this, &VIPLevelUpView::onClickCloseButton);
    onTouch(m_rootNode, "Root/Vip_icon/Claim_btn", this, &VIPLevelUpView::onClickGoButton);
    // These stay hidden until the animation's "hit" event shows them; without a skeleton they are
    // never shown.
    for (const char* hidden : {"Root/Bg_particle/Particle_Back", "Root/Bg_particle/Particle_18", "Root/Bg_particle/Particle_19"})
        if (Node* n = m_rootNode->getChildByPath(hidden)) n->setVisible(false);

    Node* holder = m_rootNode->getChildByPath("Root/Vip_icon/Vip_ani_node");
    m_skeleton = engine::SkeletonAnimation::createWithJsonFile(kSkeleton, kAtlas, 1.f);
    if (holder != nullptr && m_skeleton != nullptr) {
        m_skeleton->setPosition(engine::Vec2(0, 0));
        holder->addChild(m_skeleton);
        // The listener is set before the animation starts, so that an event early in the animation
        // is not missed.
        m_skeleton->setEventListener(
            [this](engine::TrackEntry* entry, const engine::SkeletonEvent& event) { SpineAnimationEventCallback1(entry, event); });
        m_skeleton->setAnimation(0, "animation", false);
    } else {
        engine::log("VIPLevelUpView: no animation holder or skeleton; shown without the animation");
        // A skeleton made without a holder has no parent to keep it alive, so the pointer is
        // dropped rather than left to dangle.
        m_skeleton = nullptr;
    }
    ui::common::addBackKeyListener(this, [this] { removeSelf(this); });
    m_redraw.open();
    return true;
}

// Uses m_rootNode without a test, which holds because initLayer opens the redraw door after the
// layout has loaded.
void VIPLevelUpView::drawLevel() {
    const int level = vip().m_vipLevel;
    loadFrame(m_rootNode->getChildByPath("Root/Vip_icon/Vip_image"), storeview::vipLevelPicture(level));
    setPercent(m_rootNode->getChildByPath("Root/Vip_icon/Exp/Exp_current"), vip().getVIPEXP(level) * 100.f);
    setString(m_rootNode->getChildByPath("Root/Vip_icon/Growup_text"),
              TextFormatUtil::getSingleton()->formatText(nodes::text(kGrowUpText), level));
}

void VIPLevelUpView::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf(this);
}

void VIPLevelUpView::onClickGoButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The lobby's own VIP button; out of the lobby nothing opens.
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchVIPView", Node::kInvalidTag);
    // Comes after the jump, since the window may be gone once it returns.
    removeSelf(this);
}

// Steps the announcement by the skeleton's events: "hit" brings in the particles and "end" moves
// on to the second animation, played once. Other events are ignored.
void VIPLevelUpView::SpineAnimationEventCallback1(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    if (event.name == "hit") {
        // The parent has to be shown as well: its children in the list below would stay unseen
        // under a hidden node.
        if (Node* back = m_rootNode->getChildByPath("Root/Bg_particle/Particle_Back")) back->setVisible(true);
        for (const char* path : {"Root/Bg_particle/Particle_Back/glow1", "Root/Bg_particle/Particle_Back/Particle_97",
                                 "Root/Bg_particle/Particle_Back/Particle_4", "Root/Bg_particle/Particle_18",
                                 "Root/Bg_particle/Particle_19"}) {
            Node* n = m_rootNode->getChildByPath(path);
            if (n == nullptr) continue;
            n->setVisible(true);
            // Restarts the emitter so that its effect begins at the hit and not when the layout
            // was loaded. Nodes that are not particle systems are just made visible.
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(n)) particles->resetSystem();
        }
    } else if (event.name == "end") {
        if (m_skeleton != nullptr) m_skeleton->setAnimation(0, "animation2", false);
    }
}

// --- the month-card window ---

UserGetMonthCard* UserGetMonthCard::create() {
    // A window whose layout does not load is not shown (the pool frees it).
    UserGetMonthCard* view = engine::createObject<UserGetMonthCard>();
    return view != nullptr && view->initLayer() ? view : nullptr;
}

bool UserGetMonthCard::initLayer() {
    if (m_rootNode == nullptr) {
        m_rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (m_rootNode == nullptr) {
            engine::log("UserGetMonthCard: %s does not load", kLayout);
            return false;
        }
        addChild(m_rootNode, 0, "UserGetMonthCard");
        m_timeline = engine::LayoutLoader::createTimeline(kLayout);
        // The timeline advances only while it runs as an action on the node; play() below then
        // chooses which part to show. Without a timeline the window still opens, unanimated.
        if (m_timeline != nullptr) m_rootNode->runAction(m_timeline);
        onTouch(m_rootNode, "Btn", this, &UserGetMonthCard::onClickSure);
        ui::common::addBackKeyListener(this, [this] { removeSelf(this); });
    }
    // Outside the build block, so calling initLayer on a built window replays the opening.
    if (m_timeline != nullptr) m_timeline->play("animation0", false);
    return true;
}

void UserGetMonthCard::onClickSure(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf(this);
}
