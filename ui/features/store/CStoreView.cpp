/*
 * Runs the store window: a root layout with a tab bar, where each tab's page is made when first
 * shown and kept until the window closes or its data goes. Opening goes through initLayer, which
 * calls setTab, then showPage, then createPage; a page whose data is already held is built at
 * once, otherwise a request goes out and its answer builds the page later. The flags in m_created
 * decide whether a page still needs building, and m_curPage decides whether content that arrives
 * late is visible and animated. A lottery state of 1 blocks tab changes and closing until the
 * state changes.
 */
#include "ui/features/store/CStoreView.h"

#include <utility>

#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/Ask.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/store/LotteryPanel.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/features/store/StorePages.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/StoreDataCalls.h"
#include "ui/neighbours/WindowOpening.h"

// Position is the page index counted from 0, the value is the kind of page placed there. Kind 3
// stands at position 2, so pageOfKind(3) gives 2, and kind 0 stands last, at 7. Code that looks a
// page up by kind follows a reordering of this table, while the file and node names in
// pageTimeline and pageNode go by position.
const std::array<int32_t, 8> vShowTabIdxs = {1, 2, 3, 4, 5, 6, 7, 0};

namespace {

using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

constexpr int kSlotMachineKind = 3;
constexpr int kFragmentKind = 5;
constexpr int kGoldHouseKind = 6;
constexpr const char* kLotteryLayout = "Gui/Mall_SlotMachine.csb";

MarketDataManager& sv_market() { return MarketDataManager::s_Instance; }
engine::Node* sv_mainScene() { return Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode(); }
const pto::recharge::SSlotMachineData* sv_slotData();

// The store's slot machine page, on the slot machine data the store holds.
LotteryPanel* openLotteryPanel(const CStoreView* store) {
    // The maker returns null when the layout does not initialise, so the callers leave the page
    // uncreated and a later visit can try again.
    return ui::neighbours::openWindow<LotteryPanel>(store, []() -> LotteryPanel* {
        LotteryPanel* made = LotteryPanel::create();
        return made != nullptr && made->initLayer(kLotteryLayout) ? made : nullptr;
    });
}

// A fragment shop page of that shop type.
MarketHUD* openFragmentShop(const engine::Node* store, pto::shop::ShopType type) {
    return ui::neighbours::openWindow<MarketHUD>(
        store,
        [](pto::shop::ShopType shop) {
            MarketHUD* made = MarketHUD::create();
            if (made != nullptr) made->show(shop, MarketHUD::kFragmentLayout);
            return made;
        },
        type);
}

// A null result is taken as "no slot machine": the page is built only on a non-null one, and an
// existing page is dropped once this turns null.
const pto::recharge::SSlotMachineData* sv_slotData() {
    return Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineData();
}

// An event of another argument type reads as 0. For the fragment shop that means room 0, and for
// the lottery it means the state that unlocks the window.
template <class A>
int sv_valueOf(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const A*>(&args);
    return a != nullptr ? a->value : 0;
}

bool sv_validPage(int page) { return page >= 0 && page < CStoreView::kPageCount; }
bool sv_validSubTab(int subTab) { return subTab >= 0 && subTab <= 6; }

// The shop lists a page asks for, answered by the market store's open event of that shop. One
// shop's list is the same for every store that asked for it: each live one builds its page. The
// market fires the event after every reply: a store with no ask of that shop out takes none.
ui::common::AskKind<ShopOpenArgs>& sv_shopAsk() {
    static ui::common::AskKind<ShopOpenArgs> kind(
        "a shop's goods", &LogicEventSystem::StoreOpen,
        [](const ShopOpenArgs& a) -> std::optional<ui::common::Answers> {
            // An event that reports a cleared list answers no request, so a page waiting for its
            // goods is not built on it. Otherwise the event's value names the shop answered,
            // matching the shopType that requestShop passes with its ask.
            if (a.cleared) return std::nullopt;
            return ui::common::Answers::of(a.value);
        },
        ui::common::AskKindBase::Reach::kEvery);
    return kind;
}

// The slot machine's data, which the lottery store hands on when the machine is open.
using SlotAnswer = MessageArgs<pto::recharge::SSlotMachineData>;
// The answer carries no key, as there is one machine to ask about. Its content is not used here
// either: buildSlotPage reads the data again through sv_slotData.
ui::common::AskKind<SlotAnswer>& sv_slotAsk() {
    static ui::common::AskKind<SlotAnswer> kind(
        "the slot machine's data", &LogicEventSystem::StoreAnswer,
        [](const SlotAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

ui::common::AskOptions sv_waitFor(int text) { return {.wait = nodes::text(text), .waitHidesItself = true}; }

// Runs the file's timeline on the node in place of the one the window ran there before.
engine::Timeline* sv_runTimeline(engine::Node* node, const char* file) {
    // The new timeline is loaded before the old one is stopped, so a file that fails to load
    // leaves the running animation alone. The shared tag is what lets the next call find and stop
    // this one; without it two timelines would move the same node at once. Null means nothing was
    // started, and callers must set their callbacks and call play themselves.
    if (node == nullptr || file == nullptr || *file == 0) return nullptr;
    engine::Timeline* timeline = engine::LayoutLoader::createTimeline(file);
    if (timeline == nullptr) return nullptr;
    node->stopActionByTag(CStoreView::kAnimTag);
    timeline->setTag(CStoreView::kAnimTag);
    node->runAction(timeline);
    return timeline;
}

}  // namespace

namespace NewStore {

// The lobby's buttons and every feature's "go to the store" reach the store through this.
[[maybe_unused]] const bool kStoreOpensAsTheAppDoes = ui::neighbours::OpeningWays::add<static_cast<bool (*)(
    StoreTabFirstPublic, StoreTabSecondPublic, int, bool)>(&openNewStorePublic)>({"page", "subTab", "id", "idIsItem"});

// Puts a new store on the lobby scene and tells whether it opened. It fails without a lobby scene,
// on a page or sub-tab out of range, or when the layout does not load.
bool openNewStorePublic(StoreTabFirstPublic page, StoreTabSecondPublic subTab, int id, bool idIsItem) {
    engine::Node* scene = sv_mainScene();
    if (scene == nullptr) return false;
    // Any store already open goes first, so two never share the name. This happens before the new
    // one is checked, so a refused opening still leaves the old store closed.
    scene->removeChildByName(CStoreView::kName, true);
    // A refused opening adds nothing: an empty view could not be closed.
    CStoreView* view = ui::neighbours::openWindow<CStoreView>(
        scene,
        [](auto p, auto sub, auto itemOrPage, bool isItem) -> CStoreView* {
            CStoreView* made = CStoreView::create();
            if (made == nullptr) return nullptr;
            if (!made->initLayer(p, sub, itemOrPage, isItem)) {
                engine::log("NewStore: page %d, sub-tab %d refused", static_cast<int>(p), static_cast<int>(sub));
                return nullptr;
            }
            return made;
        },
        page, subTab, id, idIsItem);
    if (view == nullptr) return false;
    scene->addChild(view, CStoreView::kZOrder, CStoreView::kName);
    return true;
}

// Plain numbers are cast without a check here; initLayer refuses those out of range.
bool openNewStorePublic(int page, int subTab, int id, bool idIsItem) {
    return openNewStorePublic(static_cast<StoreTabFirstPublic>(page), static_cast<StoreTabSecondPublic>(subTab), id,
                              idIsItem);
}

}  // namespace NewStore

CStoreView* CStoreView::create() { return engine::createObject<CStoreView>(); }

CStoreView::~CStoreView() = default;

// Gives the page index of a kind, or -1 when the table lacks it. Callers pass the result through
// sv_validPage or pageNode, both of which turn -1 away.
int CStoreView::pageOfKind(int kind) {
    for (int i = 0; i < kPageCount; ++i)
        if (vShowTabIdxs[i] == kind) return i;
    return -1;
}

// Pages with the same layout share a file, as indexes 1 and 5 do. The list goes by page index, so
// its order has to match vShowTabIdxs.
const char* CStoreView::pageTimeline(int page) {
    static const char* const files[kPageCount] = {"Gui/Mall_Main.csb",     "Gui/Mall_Buy.csb",
                                                  "Gui/Mall_SlotMachine.csb", "Gui/Mall_Gift.csb",
                                                  "Gui/Mall_Fragment.csb", "Gui/Mall_Buy.csb",
                                                  "Gui/Mall_Restrictions.csb", ""};
    return sv_validPage(page) ? files[page] : "";
}

engine::Node* CStoreView::pageNode(int page) const {
    if (!sv_validPage(page)) return nullptr;
    // Layout nodes count from 1 and pages from 0: page 4 lives in PageLayout_5.
    return nodes::child(m_root, "Root/Page/PageLayout_" + std::to_string(page + 1));
}

// Finds content that addContent placed under the shared content name. The fragment page's two shop
// windows have names of their own, so roomWindow finds those instead.
engine::Node* CStoreView::pageContent(int page) const {
    engine::Node* node = pageNode(page);
    return node != nullptr ? node->getChildByName(kPageContent) : nullptr;
}

// Has to succeed once before the view is used. A second call is refused because m_root is already
// set, and a false return leaves the view without a root, for the caller to discard.
bool CStoreView::initLayer(StoreTabFirstPublic page, StoreTabSecondPublic subTab, int id, bool idIsItem) {
    const int p = static_cast<int>(page);
    const int s = static_cast<int>(subTab);
    if (!sv_validPage(p) || !sv_validSubTab(s) || m_root != nullptr) return false;
    m_curPage = p;
    m_subTab = s;
    // An item id is turned into a shop id for the other pages, but the gold house keeps the id as
    // given. The goods in its list carry their own item ids, which switchTabAndOpen matches
    // against.
    m_targetId = idIsItem && p != STORE_TAB_GOLD_HOUSE
                     ? CStoreDataInfoMgr::Instance()->findShopIDByItemID(id, true)
                     : id;
    if (p == STORE_TAB_FRAGMENT && s > 0) m_fragmentRoom = 1;
    // Making the previous page equal to the first one keeps setTab from playing a page change on
    // opening. The entrance comes from the window's own timeline instead, through onFrameEvent.
    m_prevPage = p;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CStoreView: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, kName);
    CStoreDataInfoMgr::Instance()->refreshDataInfo();

    nodes::bindTouchAt(m_root, "Root/_Title/Btn_Close",
                       [this](engine::Ref* sender, TouchEventType t) { onClickCloseButton(sender, t); });
    // Hides the Page_1 to Page_8 nodes that sit inside the page layouts; the content shown is
    // added beside them by addContent and buildShop.
    for (int n = 1; n <= kPageCount; ++n)
        if (engine::Node* node = pageNode(n - 1)) nodes::showAt(node, "Page_" + std::to_string(n), false);
    for (int n = 1; n <= kPageCount; ++n) {
        engine::Node* tab = nodes::child(m_root, "Root/TabBar/Tab_" + std::to_string(n));
        if (tab == nullptr) continue;
        // The tag carries the page index back to onClickTabButton, so Tab_1 reports 0.
        tab->setTag(n - 1);
        nodes::bindTouch(tab, [this](engine::Ref* sender, TouchEventType t) { onClickTabButton(sender, t); });
    }
    // The page must be chosen before the entrance plays, since the frame event in that timeline
    // animates the content of m_curPage.
    setTab(p);
    playAllInOutAnim(true);
    subscribe();
    bindBackKey();
    data::StoreSlots::sceneManager().trackEvent("Enter_shop", "");
    return true;
}

void CStoreView::subscribe() {
    m_redraw.open();
    m_shopsRedraw.open();
    // What its own pages tell it: the fragment shop's room, the slot machine's draw state and a
    // jump to another tab.
    m_notices.onEvent(&LogicEventSystem::StoreFragmentTab, [this](const LogicEventArgs& a) { onChangeMushOrChicken(a); });
    m_notices.onEvent(&LogicEventSystem::LotteryResult, [this](const LogicEventArgs& a) { onChangeLotteryState(a); });
    m_notices.onEvent(&LogicEventSystem::StoreJump, [this](const LogicEventArgs& a) { onJoinNewStore(a); });
    // The gold house shown once and still waiting for its list: a list the market holds now,
    // whoever asked for it (its own ask ended by a drop, refused, or another store's), builds the
    // page, as on a store opened now and turned to that tab. A list with no goods is a list too.
    m_notices.onStateEvent(&LogicEventSystem::StoreOpenNotice, [this](const LogicEventArgs&) {
        const int gold = pageOfKind(kGoldHouseKind);
        // All four conditions matter: a page never shown is left to be made on its first visit,
        // and one already created must not be built twice.
        if (sv_validPage(gold) && m_shownOnce[gold] && !m_created[gold] && sv_market().m_goldHouseListed) buildShop(2);
    });
    m_notices.onStateEvent(&LogicEventSystem::SlotMachineChange,
                           [this](const LogicEventArgs&) { dropSlotPageWithoutMachine(); });
    // Every page whose ask the drop cut asks again, shown or not: the session goes on, whoever
    // asked, and a store opened now and turned to them would ask.
    m_notices.onStateEvent(&LogicEventSystem::SessionResumed, [this](const LogicEventArgs&) {
        for (int page = 0; page < kPageCount; ++page)
            if (m_askCut[page] && !m_created[page]) createPage(page);
    });
}

// Remembers that a page's request ended while the page was still not built, so that a resumed
// session can ask again. A page that exists needs no new request and is not marked.
void CStoreView::askCut(int page) {
    if (sv_validPage(page) && !m_created[page]) m_askCut[page] = true;
}

void CStoreView::bindBackKey() {
    // The key is consumed during a draw too, so it never closes a window under the store.
    ui::common::addBackKeyListener(this, [this] {
        if (m_lotteryState != 1) close();
    });
}

// Starts the exit and returns; the view removes itself later, when the exit timeline ends or,
// without one, from a scheduled call.
void CStoreView::close() {
    playAllInOutAnim(false);
    if (sv_mainScene() != nullptr) Neighbour<ui::neighbours::LobbyJumpCalls>::get().playRechargeGiftAnimation();
}

// Makes a page current, creating it if needed, and leaves the others hidden. During a draw or for
// an index out of range it does nothing, so callers cannot count on m_curPage having changed.
void CStoreView::setTab(int page) {
    if (m_lotteryState == 1 || !sv_validPage(page)) return;
    // Set before the loop because addContent compares against it while showPage builds the page.
    m_curPage = page;
    for (int i = 0; i < kPageCount; ++i) {
        engine::Node* tab = nodes::child(m_root, "Root/TabBar/Tab_" + std::to_string(i + 1));
        if (tab == nullptr) continue;
        HelpFunc::SetButtonBright(tab, i != page);
        if (auto* tag = dynamic_cast<engine::ui::Text*>(tab->getChildByName("Tag")))
            tag->setTextColor(i == page ? engine::Color4B{55, 67, 79, 255} : engine::Color4B{255, 255, 255, 255});
        showPage(i, i == page);
        playSound(i, i == page);
    }
    if (page == STORE_TAB_FRAGMENT) {
        CStoreDataInfoMgr::Instance()->seePrivateStore();
    }
    // Pressing the current tab again plays no animation. Going from page 0 to page 2 plays "s_out"
    // on 0 and "s_in" on 2, then stores 2. If page 2 still waits for its data there is nothing to
    // animate, and the function that builds it later plays "s_in".
    if (page != m_prevPage) {
        playAnim(m_prevPage, false);
        playAnim(page, true);
        m_prevPage = page;
    }
}

void CStoreView::playSound(int page, bool selected) {
    if (selected && page == STORE_TAB_FRAGMENT) data::StoreSlots::sceneManager().playSoundEffect(kFragmentSound);
}

void CStoreView::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (m_lotteryState == 1) return;
    const int page = nodes::tagOf(sender);
    if (!sv_validPage(page)) return;
    // Set before setTab, because a page built inside that call takes its sub-tab from here. The
    // buy page starts at sub-tab 2 and the others at 0.
    m_subTab = page == STORE_TAB_BUY ? 2 : 0;
    setTab(page);
    // Building the page may have set this flag. Clearing it lets a later jump to the page, now
    // already built, select its commodity by a click.
    m_selectionApplied[page] = false;
}

void CStoreView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_lotteryState == 1) return;
    close();
}

// Builds a page or sends the request for its data, and can be called repeatedly: a created page is
// left alone. A page that waits for an answer stays uncreated, so showing it again comes back
// here.
void CStoreView::createPage(int page) {
    if (!sv_validPage(page) || m_created[page]) return;
    // Cleared before the request goes out, so that if this new request also ends early its mark is
    // kept and not wiped.
    m_askCut[page] = false;
    switch (page) {
        case STORE_TAB_RECOMMEND: dealRecommendPageNode(page); break;
        case STORE_TAB_BUY: dealBuyPageNode(page); break;
        case STORE_TAB_LOTTERY: dealGamblingPageNode(page); break;
        case STORE_TAB_FRAGMENT: dealShardHousePageNode(page); break;
        case STORE_TAB_GOLD_HOUSE: dealGoldHousePageNode(page); break;
        case STORE_TAB_RESTRICTION: dealRestrictionPageNode(page); break;
        case STORE_TAB_EXCHANGE: dealExchangePageNode(page); break;
        default: break;
    }
}

void CStoreView::showPage(int page, bool show) {
    if (!sv_validPage(page)) return;
    if (show) {
        // Records the visit even if no content can be built yet; the gold house needs this to know
        // that a list arriving later should build its page.
        m_shownOnce[page] = true;
        createPage(page);
    }
    nodes::show(pageNode(page), show);
    // The recommend page is refreshed each time it is shown, not just when created, as its content
    // may have gone stale while hidden.
    if (page == STORE_TAB_RECOMMEND && show && m_created[page])
        if (auto* content = dynamic_cast<StorePage*>(pageContent(page))) content->refreshPageView();
}

// Hands the content to the page node, which owns it from then on as its child, and marks the page
// as created. With no node or no content the flag stays clear, so the page can be tried again.
void CStoreView::addContent(int page, engine::Node* content) {
    engine::Node* node = pageNode(page);
    if (node == nullptr || content == nullptr) return;
    node->addChild(content, 0, kPageContent);
    // An answer may come after the player turned to another tab; the page is then added but stays
    // hidden.
    node->setVisible(page == m_curPage);
    m_created[page] = true;
}

void CStoreView::dealRecommendPageNode(int page) {
    if (m_created[page]) return;
    StorePage* content = StorePageMakers::make(StorePageMakers::kRecommend);
    content->initLayer(m_targetId);
    addContent(page, content);
}

void CStoreView::dealBuyPageNode(int page) {
    if (m_created[page]) return;
    StorePage* content = StorePageMakers::make(StorePageMakers::kBuy);
    content->initLayer(m_subTab, m_targetId);
    addContent(page, content);
    // Tells switchTabAndOpen that the sub-tab and target were already taken by initLayer, so it
    // does not select the commodity a second time.
    m_selectionApplied[page] = true;
}

void CStoreView::dealGamblingPageNode(int page) {
    if (m_created[page]) return;
    // Data already held builds the page at once. Otherwise the answer does it through
    // buildSlotPage, and until then the tab has no content.
    if (sv_slotData() != nullptr) {
        LotteryPanel* panel = openLotteryPanel(this);
        if (panel == nullptr) return;
        addContent(page, panel);
        return;
    }
    // A refused send leaves the page uncreated, so entering it again asks again.
    ui::common::AskOptions options = sv_waitFor(kSlotWaitText);
    options.ended = [this, page] { askCut(page); };
    sv_slotAsk().ask(m_asker, {}, pto::recharge::CSlotMachineData(), [this](const SlotAnswer&) { buildSlotPage(); },
                     std::move(options));
}

void CStoreView::dealGiftPageNode(int page) {
    if (sv_validPage(page)) m_created[page] = true;
}

// The page consists of two shop windows, and counts as created once buildShop has made both. The
// second shop is requested even when the first is built from the list already held.
void CStoreView::dealShardHousePageNode(int page) {
    if (m_created[page]) return;
    const MarketDataManager& m = sv_market();
    const int64_t nowSeconds = CTimeMgr::Instance()->GetCurTime() / 1000;
    // A held list is used only while its refresh time lies ahead, compared in whole seconds. With
    // a refresh at 90500 ms and the clock at 90200 ms both sides give 90, so the list counts as
    // due and is requested again.
    if (!m.m_marketGoods.empty() && m.m_nextRefreshTime / 1000 > nowSeconds) buildShop(0);
    else requestShop(pto::shop::ShopType_0, true);
    requestShop(pto::shop::ShopType_1, false);
}

void CStoreView::dealGoldHousePageNode(int page) {
    if (m_created[page]) return;
    // A list held with nothing to sell is a list: the page is built on it, as its ask's answer builds it.
    if (!sv_market().m_goldHouseListed) {
        requestShop(pto::shop::ShopType_2, true);
        return;
    }
    StorePage* content = StorePageMakers::make(StorePageMakers::kGoldHouse);
    content->initLayer(m_subTab, m_targetId);
    addContent(page, content);
    m_selectionApplied[page] = true;
}

void CStoreView::dealRestrictionPageNode(int page) {
    if (m_created[page]) return;
    addContent(page, StorePageMakers::make(StorePageMakers::kRestriction));
}

void CStoreView::dealExchangePageNode(int page) {
    if (m_created[page]) return;
    StorePage* content = StorePageMakers::make(StorePageMakers::kExchange);
    content->initPage(m_subTab);
    addContent(page, content);
}

// Asks for one shop's list and builds its page from the answer. Types 0 and 1 both belong to the
// fragment page, so if either request ends early it is that page which gets marked for asking
// again.
bool CStoreView::requestShop(int shopType, bool withWaitBox) {
    pto::shop::COpenStore open;
    open.set_shoptype(static_cast<pto::shop::ShopType>(shopType));
    // The chicken shop's list comes with the private shop's box; both are asked.
    ui::common::AskOptions options = withWaitBox ? sv_waitFor(kShopWaitText) : ui::common::AskOptions{.keepEarlier = true};
    const int page = pageOfKind(shopType == 2 ? kGoldHouseKind : kFragmentKind);
    options.ended = [this, page] { askCut(page); };
    return sv_shopAsk().ask(m_asker, shopType, open, [this](const ShopOpenArgs& a) { buildShop(a.value); },
                            std::move(options));
}

void CStoreView::buildSlotPage() {
    const int page = pageOfKind(kSlotMachineKind);
    // The page may have been built by the time the answer comes, so this is checked again to avoid
    // a second panel.
    if (!sv_validPage(page) || m_created[page]) return;
    if (sv_slotData() == nullptr) return;
    LotteryPanel* panel = openLotteryPanel(this);
    if (panel == nullptr) return;
    addContent(page, panel);
    // setTab found no content to animate when the tab was pressed, so the entrance is played now,
    // provided the player is still on this tab.
    if (page == m_curPage) playAnim(page, true);
}

// A store opened now has no slot machine page until its ask brings a machine: this one's goes
// too, a draw running on it with it; the tab pressed again asks, as on that store.
void CStoreView::dropSlotPageWithoutMachine() {
    const int page = pageOfKind(kSlotMachineKind);
    if (!sv_validPage(page) || !m_created[page] || sv_slotData() != nullptr) return;
    if (engine::Node* content = pageContent(page)) content->removeFromParentAndCleanup(true);
    m_created[page] = false;
    // A draw that ran on the removed panel can no longer report its end. Left at 1, the state
    // would keep the tabs, the close button and the back key locked.
    m_lotteryState = 0;
}

// The page of a shop this window asked for, made when it is not there yet.
void CStoreView::buildShop(int type) {
    if (type == 2) {
        const int page = pageOfKind(kGoldHouseKind);
        // Looks for the content itself, so a repeated answer does not add a second page over the
        // first.
        if (!sv_validPage(page) || dynamic_cast<StorePage*>(pageContent(page)) != nullptr) return;
        StorePage* content = StorePageMakers::make(StorePageMakers::kGoldHouse);
        content->initLayer(m_subTab, m_targetId);
        addContent(page, content);
        if (page == m_curPage) playAnim(page, true);
        return;
    }
    if (type != 0 && type != 1) return;
    const int page = pageOfKind(kFragmentKind);
    engine::Node* node = pageNode(page);
    if (node == nullptr) return;
    if (type == 1) {
        if (!m_created[page] && node->getChildByName(kChickenShop) == nullptr) {
            if (MarketHUD* hud = openFragmentShop(this, pto::shop::ShopType_1)) {
                // Both shop windows start hidden; setFragentRoom later shows the one chosen.
                // Otherwise the two would be visible on top of each other as soon as they were
                // added.
                hud->setVisible(false);
                node->addChild(hud, 1, kChickenShop);
                node->setVisible(page == m_curPage);
                m_chickenCreated = true;
            }
        }
    } else if (node->getChildByName(kPrivateShop) == nullptr) {
        if (MarketHUD* created = openFragmentShop(this, pto::shop::ShopType_0)) {
            created->setVisible(false);
            node->addChild(created, 2, kPrivateShop);
            m_privateCreated = true;
        }
        node->setVisible(page == m_curPage);
    }
    // The lists can come in either order, and whichever window is made second completes the page.
    // If the private shop comes first, nothing is animated until the chicken shop arrives; then
    // "s_in" plays, which also makes the chosen room visible.
    if (m_privateCreated && m_chickenCreated && !m_created[page]) {
        m_created[page] = true;
        if (page == m_curPage) playAnim(page, true);
    }
}

// A shop's list sent, whoever asked, or emptied by a logout: the fragment page's shop windows
// built so far draw what the market holds (the gold house page redraws on its own event). A
// page is built only on the answer to this window's own request (buildShop).
void CStoreView::drawShops() {
    // A window not built yet casts to null and is skipped.
    for (const int room : {0, 1})
        if (auto* hud = dynamic_cast<MarketHUD*>(roomWindow(room))) hud->updateShop();
}

engine::Node* CStoreView::roomWindow(int room) const {
    engine::Node* node = pageNode(pageOfKind(kFragmentKind));
    if (node == nullptr) return nullptr;
    // Any room other than 0 means the chicken shop, while setFragentRoom changes visibility for 0
    // and 1 alone.
    return node->getChildByName(room != 0 ? kChickenShop : kPrivateShop);
}

// The room is stored even if its window does not exist yet, so that playContentAnim can apply the
// choice once the window is there.
void CStoreView::setFragentRoom(int room) {
    m_fragmentRoom = room;
    if (room != 0 && room != 1) return;
    nodes::show(roomWindow(0), room == 0);
    nodes::show(roomWindow(1), room == 1);
}

bool CStoreView::onChangeMushOrChicken(const LogicEventArgs& args) {
    setFragentRoom(sv_valueOf<IntArgs>(args));
    return true;
}

bool CStoreView::onChangeLotteryState(const LogicEventArgs& args) {
    // While this is 1, setTab, the tab buttons, the close button and the back key all refuse to
    // act. On 0 the recharge gift packages are checked.
    m_lotteryState = sv_valueOf<IntArgs>(args);
    if (m_lotteryState == 0) CStoreDataInfoMgr::Instance()->checkAllRechargeGiftPackage();
    return true;
}

bool CStoreView::onJoinNewStore(const LogicEventArgs& args) {
    if (const auto* a = dynamic_cast<const Int3Args*>(&args)) switchTabAndOpen(a->value1, a->value2, a->value3);
    return true;
}

// Handles a jump from one of the pages to a tab and a commodity. The sub-tab and target are stored
// before setTab, so a page built during the call starts with them; a page that already exists is
// given its selection afterwards.
void CStoreView::switchTabAndOpen(int page, int subTab, int id) {
    if (!sv_validPage(page) || !sv_validSubTab(subTab)) return;
    // The fragment shop has just two rooms, so a sub-tab of 3, say, becomes room 1.
    if (page == STORE_TAB_FRAGMENT && subTab > 0) subTab = 1;
    m_fragmentRoom = subTab;
    m_subTab = subTab;
    m_targetId = id;
    setTab(page);
    // Skipped when setTab has just built the page with this target. If the gold house still waits
    // for its list there is no content to click, and buildShop passes m_targetId on when the list
    // arrives.
    if (page == STORE_TAB_GOLD_HOUSE && !m_selectionApplied[page]) {
        if (auto* content = dynamic_cast<StorePage*>(pageContent(page))) {
            // The jump names an item while the page selects by goods id. For id 500, an entry with
            // item id 500 and goods id 12 leads to a click on 12; the first match wins, and -1 is
            // passed if none matches.
            int goodsId = -1;
            for (const auto& goods : sv_market().m_goldHouseGoods)
                if (goods.goodsitemid() == m_targetId) {
                    goodsId = goods.goodsid();
                    break;
                }
            content->onClickItemButton(goodsId);
            m_targetId = goodsId;
        }
    } else if (page == STORE_TAB_BUY && !m_selectionApplied[page]) {
        if (auto* content = dynamic_cast<StorePage*>(pageContent(page))) content->onClickItemButton(m_targetId);
    }
    m_selectionApplied[page] = false;
}

void CStoreView::showRedPoint() {
    const bool on = sv_market().m_freeGoodsAvailable || CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint;
    // Tab_5 is page index 4, the fragment shop. Its point shows when either the market has free
    // goods or the private store has something marked.
    nodes::showAt(m_root, "Root/TabBar/Tab_5/Point", on);
}

// With opacity cascading, a fade on the node carries down to its descendants; otherwise they would
// stay opaque while it fades.
void CStoreView::setChildrenCascadeOpacityEnabled(engine::Node* node) {
    if (node != nullptr) node->setCascadeOpacityEnabledRecursively(true);
}

// Plays one named animation on a page's content, and does nothing when that content is not built
// yet. The builders rely on this by playing the entrance themselves once their content is in
// place.
void CStoreView::playContentAnim(int page, const std::string& name, bool cascade, bool showFirst) {
    if (page == STORE_TAB_EXCHANGE || !sv_validPage(page)) return;
    engine::Node* target = nullptr;
    if (page == STORE_TAB_FRAGMENT) {
        // The room's visibility is brought up to date first, because the animation runs on the
        // chosen room's window and is skipped if that window is missing or hidden.
        setFragentRoom(m_fragmentRoom);
        target = roomWindow(m_fragmentRoom);
        if (target == nullptr || !target->isVisible()) return;
    } else {
        target = pageContent(page);
        if (target == nullptr) return;
        if (showFirst) target->setVisible(true);
    }
    if (cascade) setChildrenCascadeOpacityEnabled(target);
    if (engine::Timeline* timeline = sv_runTimeline(target, pageTimeline(page))) timeline->play(name, false);
}

void CStoreView::playAllInOutAnim(bool in) {
    if (m_root == nullptr) return;
    engine::Timeline* timeline = sv_runTimeline(m_root, kLayout);
    if (in) {
        if (timeline != nullptr) {
            // The callback is set before play so that an event on an early frame is not missed.
            timeline->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
            timeline->play("all_in", false);
        }
        return;
    }
    if (timeline != nullptr) {
        timeline->setLastFrameCallFunc([this] { removeFromParentAndCleanup(true); });
        timeline->play("all_out", false);
    } else {
        // Without its animation the store still closes.
        scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.f, "closeStore");
    }
    // Reached in both cases, as the removal above is put off and the view still exists here. The
    // content fades along with the window, with cascading on so that its children follow.
    playContentAnim(m_curPage, "all_out", true, true);
}

void CStoreView::onFrameEvent(const std::string& event) {
    // The window's entrance timeline decides when the page's own entrance begins. The current page
    // is read at that moment, so a tab changed in the meantime is the one animated.
    if (event == "pageani") playContentAnim(m_curPage, "all_in", false, true);
}

// Content is forced visible only on the way in; a page on its way out keeps the visibility it has.
void CStoreView::playAnim(int page, bool in) { playContentAnim(page, in ? "s_in" : "s_out", false, in); }
