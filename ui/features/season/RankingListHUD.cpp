/*
 * Turns a main page and a sub page into one ranking and draws it from the ranking store. A table
 * of pages gives the rank type rule, the sub buttons and the head texts; clicks and openers write
 * m_mainPage and m_subPage, then call changePage. That redraws the window and, when the store
 * lacks the ranking, sends a request. The reply reaches the window as a store event, which draws
 * through m_redraw, so rows come from the store and not from the request code. show builds the
 * nodes and takes the hold on the lists that close gives back.
 */
#include "ui/features/season/RankingListHUD.h"

#include "data/LogicLink.h"
#include "data/rank/RankingListManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "mapinfo/SMapInfo.h"
#include "rank/rank.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/season/UserEquipInfoView.h"
#include "ui/neighbours/WindowOpening.h"

namespace ranklist {

using engine::ui::TouchEventType;
using nodes::child;
using Page = RankingListHUD::Page;
using Rule = RankingListHUD::Rule;
constexpr int E = Page::kEmpty;
// On a scope page sub buttons 0 and 1 stand for sub pages 2 and 3, so they take the ids the common
// step in checkButtonState gives buttons 2 and 3. The last 0 leaves the third, hidden button
// alone.
constexpr std::array<int, 3> kScopeTexts{49, 70, 0};
constexpr std::array<int, 3> kSameTexts{0, 0, 0};

// The twenty main pages, by page number.
constexpr Page kPageTable[RankingListHUD::kPages] = {
    // scope, sub buttons, base, rule, Tag_5, sub texts, Tag_2, Tag_3, Tag_4 shown, Tag_4
    {false, 0b0011, 18, Rule::PlusT, 32, {47, 48, 0}, 0, 0, false, 0},
    {false, 0b1111, 14, Rule::Fixed, 33, kSameTexts, 0, 0, false, 0},
    {false, 0b1111, 14, Rule::Fixed, 34, kSameTexts, 0, 0, false, 0},
    {false, 0b1111, 8, Rule::PlusT, 39, kSameTexts, 0, 0, false, 0},
    {false, 0b1111, 11, Rule::PlusT, 42, kSameTexts, 0, 0, false, 0},
    {true, 0b0001, 14, Rule::Fixed, E, kScopeTexts, 0, 0, true, 45},
    {false, 0b1111, 15, Rule::PlusT, 50, kSameTexts, 0, 0, false, 0},
    {false, 0b1111, 24, Rule::PlusT, 80, kSameTexts, 0, 0, false, 0},
    {true, 0b0001, 27, Rule::Fixed, 85, kScopeTexts, 83, 84, true, 88},
    {true, 0b0011, 28, Rule::Fixed, 85, kScopeTexts, 0, 0, true, E},
    {true, 0b0011, 31, Rule::Fixed, 1214, kScopeTexts, 0, 0, true, 1217},
    {true, 0b0011, 35, Rule::Fixed, 90, kScopeTexts, 0, 0, true, E},
    {false, 0b1111, 32, Rule::PlusT, 1218, kSameTexts, 0, 0, false, 0},
    {false, 0b0111, 46, Rule::PlusS, 94030, {94032, 94033, 94034}, 0, 0, true, E},
    {true, 0b0011, 45, Rule::Fixed, 94031, kScopeTexts, 0, 0, true, 94035},
    {true, 0b0011, 44, Rule::Fixed, 93509, kScopeTexts, 0, 0, true, E},
    {true, 0b0011, 49, Rule::Fixed, 92037, kScopeTexts, 0, 0, true, E},
    {true, 0b0011, 51, Rule::Fixed, 94, kScopeTexts, 0, 0, true, E},
    {false, 0b0111, 53, Rule::PlusS, 191004, {191000, 191001, 191002}, 0, 0, true, E},
    {true, 0b0011, 70, Rule::Fixed, 96, kScopeTexts, 0, 0, true, E},
};

RankingListManager& store() { return RankingListManager::s_Instance; }

// Id 0 must return before any text is set: it means the text from the common step stays, while
// kEmpty really clears the node.
void setTextId(engine::Node* n, int id) {
    if (id == 0) return;
    nodes::setText(n, id == Page::kEmpty ? std::string() : nodes::text(id));
}

}  // namespace ranklist

// Null for a page outside the table. Callers use this as their range check for tags and page
// numbers from outside.
const RankingListHUD::Page* RankingListHUD::page(int mainPage) {
    return mainPage >= 0 && mainPage < kPages ? &ranklist::kPageTable[mainPage] : nullptr;
}

bool RankingListHUD::isScopePage(int mainPage) {
    const Page* p = page(mainPage);
    return p != nullptr && p->scope;
}

// Sub pages 2 and 3 share a rank type under PlusT and differ only in scope. Page 3 (base 8, PlusT)
// gives types 8, 9 and 10 local for sub pages 0 to 2, and 10 global for 3. Page 13 (base 46,
// PlusS) gives 46, 47 and 48. Page 9 (Fixed) gives 28 whatever the sub page.
RankingListHUD::Ranking RankingListHUD::rankingOf(int mainPage, int subPage) {
    const Page* p = page(mainPage);
    if (p == nullptr || subPage < 0 || subPage >= kSubPages) return {-1, false};
    const int t = subPage < 3 ? subPage : 2;
    const int type = p->rule == Rule::PlusT ? p->base + t : p->rule == Rule::PlusS ? p->base + subPage : p->base;
    return {type, subPage == 3};
}

RankingListHUD* RankingListHUD::create() { return engine::createObject<RankingListHUD>(); }

namespace {
// A ranked player's equipment, answered once the ranking store keeps the reply, which names the
// player.
using EquipmentAnswer = MessageArgs<pto::friends::SGetShowEquipInfo>;
// One kind shared by every window, made on the first call. The player's id in the reply pairs it
// with its ask, so the key here must have the same form as the one askEquipment builds.
ui::common::AskKind<EquipmentAnswer>& equipmentAsk() {
    static ui::common::AskKind<EquipmentAnswer> kind(
        "a ranked player's equipment", &LogicEventSystem::StoreAnswer,
        [](const EquipmentAnswer& a) -> std::optional<ui::common::Answers> {
            // A reply without a message names no player, so it answers no ask.
            if (a.message == nullptr) return std::nullopt;
            return ui::common::Answers::of({0, a.message->guid()});
        });
    return kind;
}

// A page's ranking, about its rank type and scope; the store's event of the ranking answers it.
// Only a read: a drop that cut it asks it again on the resumed session.
ui::common::AskAbout pageAbout(RankingListHUD::Ranking r) { return {r.rankType * 2 + (r.global ? 1 : 0)}; }

ui::common::AskKind<updateRankingListArgs>& pageAsk() {
    static ui::common::AskKind<updateRankingListArgs> kind(
        "a ranking page", &LogicEventSystem::RankingListUpdate,
        [](const updateRankingListArgs& a) -> std::optional<ui::common::Answers> {
            // The key is built by the same pageAbout as in changePage, so event and ask agree.
            // Type 14 gives 28 for local and 29 for global; doubling the type keeps the two scopes
            // from meeting another type's number.
            return ui::common::Answers::of(pageAbout({a.listType, a.flag}));
        },
        ui::common::AskKindBase::Reach::kOldest, ui::common::AskKindBase::Channel::kLogicRead);
    return kind;
}
}  // namespace

RankingListHUD::RankingListHUD() {
    m_levelDuration = SMapInfo(kDurationMap).GetInt("V_I_Timer_LevelDuration");
}

RankingListHUD::~RankingListHUD() = default;

// Runs from show while m_root is null. If the layout does not load, m_root stays null, so the next
// show tries again.
void RankingListHUD::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("RankingListHUD: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, "RankingList");
    if ((m_timeline = engine::LayoutLoader::createTimeline(kLayout)) != nullptr) m_root->runAction(m_timeline);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickButtonBack(s, t); });
    m_rowTemplate = nodes::child(m_root, "Root/Table/Cell");
    engine::Node* list = nodes::child(m_root, "Root/Table/List");
    // The template and the list node only supply a look and a place, so they stay hidden. The two
    // own-rank nodes wait for updateRankingList, which shows one of them.
    for (engine::Node* n : {m_rowTemplate, list, nodes::child(m_root, "Root/MyRank/Num"), nodes::child(m_root, "Root/MyRank/Tips")})
        nodes::show(n, false);
    engine::Node* holder = nodes::child(m_root, "Root/Table");
    if (list != nullptr && holder != nullptr) {
        // The table takes over the size and position of the hidden list node, so the layout still
        // decides where the rows stand.
        m_table = engine::ui::TableView::create(this, list->getContentSize());
        m_table->setDelegate(this);
        m_table->setTag(0);
        m_table->setAnchorPoint(engine::Vec2(0, 0));
        m_table->setIgnoreAnchorPointForPosition(false);
        m_table->setPosition(list->getPosition());
        m_table->setDirection(engine::ui::TableView::Direction::Vertical);
        m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        // m_rows is still 0 here, so this first load makes no rows.
        m_table->reloadData();
        holder->addChild(m_table);
        holder->setVisible(true);
    }
    for (int k = 0; k < kSubPages; ++k) {
        // The layout counts these buttons from 1 while the tags count from 0: Btn_1 gets tag 0.
        // onClickSubPage reads the tag back as the button's index.
        auto* b = nodes::childAs<engine::ui::Widget>(m_root, "Root/BtnBar_2/Btn_" + std::to_string(k + 1));
        m_subButtons[k] = b;
        if (b == nullptr) continue;
        b->setTag(k);
        b->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { onClickSubPage(s, t); });
    }
    for (int j = 0; j < kPages; ++j) {
        // These names count from 0, so name, tag and index in kPageTable are the same number.
        auto* b = nodes::childAs<engine::ui::Widget>(m_root, "Root/ScrollBtn/BtnBar_1/Btn_" + std::to_string(j));
        m_mainButtons[j] = b;
        if (b == nullptr) continue;
        b->setTag(j);
        b->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { onClickMainPage(s, t); });
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
}

// The nodes must exist before changePage draws into them. A fresh window starts on main page 5,
// sub page 2, which is ranking 14 in local scope.
void RankingListHUD::show() {
    if (m_root == nullptr) build();
    // Paired with the release in close; an opening that skipped it would leave that release
    // without its hold.
    m_lists.hold();
    m_redraw.open();
    setVisible(true);
    changePage(m_mainPage, m_subPage);
}

// show runs first and handles the page the window already stands on; only then is the wanted page
// set. An unknown page, or the one already current, leaves the window as show left it.
void RankingListHUD::showOn(int mainPage) {
    show();
    if (mainPage == m_mainPage || page(mainPage) == nullptr) return;
    // Scope pages use sub pages 2 and 3 only. With 0 the ranking would still be the local one, but
    // checkButtonState would mark neither scope button as current.
    m_subPage = isScopePage(mainPage) ? 2 : 0;
    m_mainPage = mainPage;
    changePage(m_mainPage, m_subPage);
}

// Only the current page's ranking: the opener's first request (page 5), answered after it went
// on to another page, must not put its rows under that page. A page whose ranking the store
// does not hold shows no rows until its answer, never another page's.
void RankingListHUD::drawPage() {
    // The buttons follow the chosen page at once, even while its rows are still awaited.
    checkButtonState();
    const Ranking now = rankingOf(m_mainPage, m_subPage);
    if (now.rankType < 0) return;
    if (ranklist::store().getHasData(now.rankType, now.global)) {
        updateRankingList(now.rankType, now.global);
        return;
    }
    // The shown ranking is set although it has no rows yet, so shownRankType and shownGlobal agree
    // with the page buttons.
    m_shownRankType = now.rankType;
    m_shownGlobal = now.global;
    // The count must be 0 before reloadData, because the table asks numberOfCellsInTableView for
    // it.
    m_rows = 0;
    m_rowKeys.clear();
    nodes::showAt(m_root, "Root/MyRank/Num", false);
    nodes::showAt(m_root, "Root/MyRank/Tips", false);
    if (m_table != nullptr) m_table->reloadData();
}

// The arguments are only checked for range. The page drawn and asked for is read from m_mainPage
// and m_subPage, so a caller sets both before the call.
void RankingListHUD::changePage(int mainPage, int subPage) {
    if (mainPage < 0 || mainPage >= kPages || subPage < 0 || subPage >= kSubPages) return;
    m_redraw.redraw();
    const Ranking r = rankingOf(m_mainPage, m_subPage);
    // A ranking the store holds needs no request; the redraw is enough.
    if (r.rankType < 0 || ranklist::store().getHasData(r.rankType, r.global)) return;
    // The store's event draws the page; the ask is what a drop that cuts it asks again. Each
    // showing of a page not held asks anew: the ask before it uses up its own answer.
    pageAsk().drop(m_asker);
    bool sent = false;
    // The guild ranking, type 27 on main page 8, has its own request message; the other types
    // share CGetRankList.
    if (r.rankType == kGuildRank) {
        pto::rank::CGetGuildRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(r.rankType));
        m.set_global(r.global);
        sent = pageAsk().ask(m_asker, pageAbout(r), m, {}, {.sayRefused = false});
    } else {
        pto::rank::CGetRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(r.rankType));
        m.set_global(r.global);
        sent = pageAsk().ask(m_asker, pageAbout(r), m, {}, {.sayRefused = false});
    }
    // The page stays empty; the next page change or opening asks again. The player hears why.
    if (!sent) {
        // Both asks turn off sayRefused, so the tip below is what tells the player.
        engine::log("RankingListHUD: the request of ranking %d (%s) was not sent", r.rankType, r.global ? "global" : "local");
        MessageTip::CreateTips(nodes::text(ui::common::AskKindBase::kRefusedText));
    }
}

// Works in layers: first the common texts and all four sub buttons, then what the page's table row
// changes. The order matters, since an id of 0 in the row relies on the common text being set
// already.
void RankingListHUD::checkButtonState() {
    if (m_root == nullptr) return;
    const Page* p = page(m_mainPage);
    if (p == nullptr) return;
    engine::Node* tag4 = nodes::child(m_root, "Root/Table/Head/Tag_4");
    nodes::setTextAt(m_root, "Root/Table/Head/Tag_2", nodes::text(81));
    nodes::setTextAt(m_root, "Root/Table/Head/Tag_3", nodes::text(82));
    // Sub pages 0 and 1 read texts 27 and 28. On 2 and 3 the node is hidden, unless the page's row
    // shows it with a text of its own further down.
    nodes::setText(tag4, nodes::text(27 + m_subPage));
    nodes::show(tag4, m_subPage < 2);
    constexpr int kSubTexts[kSubPages] = {47, 48, 49, 70};
    for (int k = 0; k < kSubPages; ++k) {
        nodes::show(m_subButtons[k], true);
        nodes::setTextAt(m_subButtons[k], "Tag", nodes::text(kSubTexts[k]));
    }
    for (int k = 0; k < kSubPages; ++k) {
        // The bits count from button 0: 0b0011 keeps buttons 0 and 1 and hides 2 and 3.
        if ((p->subShown & (1u << k)) == 0) nodes::show(m_subButtons[k], false);
        // The row holds three texts, so button 3 keeps its common one.
        if (k < 3) ranklist::setTextId(nodes::child(m_subButtons[k], "Tag"), p->subTexts[k]);
    }
    ranklist::setTextId(nodes::child(m_root, "Root/Table/Head/Tag_5"), p->head5);
    ranklist::setTextId(nodes::child(m_root, "Root/Table/Head/Tag_2"), p->head2);
    ranklist::setTextId(nodes::child(m_root, "Root/Table/Head/Tag_3"), p->head3);
    if (p->head4Shown) {
        nodes::show(tag4, true);
        ranklist::setTextId(tag4, p->head4);
    }
    for (int k = 0; k < kSubPages; ++k) {
        // On a scope page button 0 is current for sub page 2 and button 1 for sub page 3.
        const bool current = p->scope ? k + 2 == m_subPage : k == m_subPage;
        // Sub buttons mark the current one by not being bright; the main buttons below do the
        // opposite.
        nodes::setBright(m_subButtons[k], !current);
    }
    for (int i = 0; i < kPages; ++i) {
        if (m_mainButtons[i] == nullptr) continue;
        const bool current = i == m_mainPage;
        m_mainButtons[i]->setBright(current);
        if (auto* label = nodes::childAs<engine::ui::Text>(m_mainButtons[i], "Tag"))
            label->setTextColor(current ? engine::Color4B(0, 0, 0, 255) : engine::Color4B(255, 255, 255, 255));
    }
}

// Draws a ranking the store already holds; drawPage checks that first. The own rank and the rows
// both come from the store at this moment.
void RankingListHUD::updateRankingList(int rankType, bool global) {
    m_shownRankType = rankType;
    m_shownGlobal = global;
    const int32_t own = ranklist::store().getSelfRanking(rankType, global);
    engine::Node* num = nodes::child(m_root, "Root/MyRank/Num");
    engine::Node* tips = nodes::child(m_root, "Root/MyRank/Tips");
    nodes::show(num, false);
    nodes::show(tips, false);
    // A negative own rank means the player has none, so a text takes the place of the number.
    if (own < 0) {
        nodes::show(tips, true);
        nodes::setText(tips, nodes::text(kTextNoRank));
    } else {
        nodes::show(num, true);
        nodes::setText(num, std::to_string(own));
    }
    // Guild rows are kept in a separate list, so the count must come from the list that matches
    // the rank type.
    m_rows = static_cast<long>(rankType == kGuildRank ? ranklist::store().getGuildRankingList(global).size()
                                                      : ranklist::store().getRankingList(rankType, global).size());
    // The keys belong to the rows drawn before; left in place, a row number could still lead to a
    // player or guild of the earlier ranking.
    m_rowKeys.clear();
    if (m_table != nullptr) m_table->reloadData();
}

void RankingListHUD::onClickMainPage(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    const int tag = nodes::tagOf(sender);
    // A tap on the current main page changes nothing, so the chosen sub page stays. Choosing
    // another page starts at its first sub page.
    if (tag == m_mainPage || page(tag) == nullptr) return;
    m_subPage = isScopePage(tag) ? 2 : 0;
    m_mainPage = tag;
    changePage(m_mainPage, m_subPage);
}

void RankingListHUD::onClickSubPage(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    const int k = nodes::tagOf(sender);
    // A scope page has only two sub buttons; a tag beyond them would leave no valid sub page.
    if (k < 0 || k >= (isScopePage(m_mainPage) ? 2 : kSubPages)) return;
    if (k == m_subPage) return;
    // On page 9 button 1 becomes sub page 3, which is ranking 28 in global scope; on other pages
    // the button index is the sub page.
    m_subPage = isScopePage(m_mainPage) ? k + 2 : k;
    changePage(m_mainPage, m_subPage);
}

void RankingListHUD::onClickButtonBack(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void RankingListHUD::hide() { close(); }

void RankingListHUD::close() {
    // The last ranking window up marks the lists unreceived: the next opening asks afresh.
    m_lists.release();
    setVisible(false);
    // Leaving the parent may drop the last reference to the window. This one keeps it alive until
    // close returns, as the call can come from the window's own button.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

// The id is both sent and used as the ask's key, so a reply about another player does not answer
// it. A refusal shows no tip here; the false result tells the caller.
bool RankingListHUD::askEquipment(const std::string& userId) {
    pto::friends::CGetShowEquipInfo m;
    m.set_guid(userId);
    return equipmentAsk().ask(
        m_asker, {0, userId}, m,
        [this](const EquipmentAnswer& a) {
            if (a.message != nullptr) processSGetShowEquipInfo(a.message);
        },
        {.sayRefused = false});
}

void RankingListHUD::processSGetShowEquipInfo(const pto::friends::SGetShowEquipInfo* message) {
    if (message == nullptr) return;
    // Removes the view of the player asked before, so two equipment views do not stack. It is
    // found by the name given in addChild below.
    removeChildByName(UserEquipInfoView::kName, true);
    // Opened on the player: it draws what the ranking store keeps of his equipment.
    UserEquipInfoView* view = ui::neighbours::openWindow<UserEquipInfoView>(
        this,
        [](const std::string& userId) {
            // The maker captures nothing and takes the player's id as its argument, so it does not
            // depend on the message or on this window.
            UserEquipInfoView* made = UserEquipInfoView::create();
            if (made != nullptr) made->initLayer(userId);
            return made;
        },
        message->guid());
    // Without a view there is nothing to add; the earlier one is already gone by then.
    if (view == nullptr) return;
    addChild(view, 0, UserEquipInfoView::kName);
}
