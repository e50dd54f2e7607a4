/*
 * Pages through the past seasons held by the role store, one season's players at a time, and asks
 * for older ones when the first held season is on screen. showSeason picks a season and triggers
 * the redraw; drawSeason then settles the index, reloads the table, and sets the own rank and the
 * arrows, while the table callbacks read the users at m_shownIndex. The chosen season is
 * remembered by its id, because the held list can change under the window and shift the indexes.
 * The last season in that list counts as the newest.
 */
#include "ui/features/season/SeasonHistory.h"

#include <string>
#include <utility>

#include "data/LogicLink.h"
#include "data/country/QuaryDataManager.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "rank/rank.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/common/TouchHit.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/FollowButton.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/PlayerAsks.h"

using engine::ui::TouchEventType;

namespace seasonhistory {

RoleInfoManager& heldRoles() { return RoleInfoManager::s_Instance; }
const std::vector<SHistorySeasonInfo>& seasons() { return heldRoles().m_historySeasons; }
int heldCount() { return static_cast<int>(seasons().size()); }
CFriendDataMgr& friends() { return *CFriendDataMgr::Instance(); }
constexpr int kFollowing = 1;

// A page of older seasons, answered by the role store's season update.
ui::common::AskKind<LogicEventArgs>& olderSeasonsAsk() {
    static ui::common::AskKind<LogicEventArgs> kind(
        "a page of older seasons", &LogicEventSystem::SeasonInfoUpdate,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

}  // namespace seasonhistory

using namespace seasonhistory;

SeasonHistory* SeasonHistory::create() { return engine::createObject<SeasonHistory>(); }

bool SeasonHistory::init() { return engine::Layer::init(); }

bool SeasonHistory::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SeasonHistory: %s does not load; the window stays empty\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kName);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &SeasonHistory::onClickCloseButton);
    nodes::bindTouchAt(m_root, "Root/Btn_Left", this, &SeasonHistory::onClickLeftButton);
    nodes::bindTouchAt(m_root, "Root/Btn_Right", this, &SeasonHistory::onClickRightButton);
    m_rowTemplate = nodes::child(m_root, "Root/Cell");
    nodes::show(m_rowTemplate, false);
    engine::Node* list = nodes::child(m_root, "Root/List");
    if (list != nullptr) {
        m_table = season::tableInPlaceOf(list, this, this);
        m_table->reloadData();
        nodes::child(m_root, "Root")->addChild(m_table);
    }
    // Opening the redraw comes before the ask: askOlderSeasons goes on only if m_shownIndex is 0,
    // and drawSeason is what sets that index.
    m_redraw.open();
    // Opened by the player's press (the detail's button): a refused ask is told like a page turn's.
    askOlderSeasons(true);
    ui::common::addBackKeyListener(this, [this] { season::closeWindow(this); });
    return true;
}

// index is a position in the held list, not a season id; -1 stands for the newest. A position
// outside the list changes nothing and asks for nothing.
void SeasonHistory::loadSeasonInfoBySeasonId(int index) {
    if (showSeason(index)) askOlderSeasons(true);
}

bool SeasonHistory::showSeason(int index) {
    const int count = heldCount();
    const int at = index == -1 ? count - 1 : index;
    if (at < 0 || at >= count) return false;
    // The id and m_stepped must be set before the redraw, since drawSeason finds the season
    // through them.
    m_shownSeasonId = seasons()[static_cast<size_t>(at)].seasonId;
    m_stepped = true;
    m_redraw.redraw();
    return true;
}

void SeasonHistory::drawSeason() {
    const auto& held = seasons();
    int at = -1;
    // Without a step, at stays -1 and the newest is taken. With one, the id is searched anew: if
    // three older seasons came in at the front, the season shown moves from index 0 to index 3.
    for (size_t i = 0; i < held.size() && m_stepped; ++i)
        if (held[i].seasonId == m_shownSeasonId) at = static_cast<int>(i);
    // None stepped to, or the one shown is no longer held: the newest, as a window opened now.
    if (at < 0) at = heldCount() - 1;
    if (at < 0) return;
    m_shownIndex = at;
    m_shownSeasonId = held[static_cast<size_t>(at)].seasonId;
    // exchange returns the id drawn last and stores the new one in the same step, so reload is
    // true only when the same season is drawn again.
    const bool reload = m_shownSeasonId == std::exchange(m_drawnSeasonId, m_shownSeasonId);
    if (m_table != nullptr) {
        if (reload) {
            // Rows keep their place relative to the top while the content grows or shrinks.
            const engine::Vec2 offset = m_table->getContentOffset();
            const float oldHeight = m_table->getContainerSize().height;
            m_table->reloadData();
            const float newHeight = m_table->getContainerSize().height;
            // The offset counts from the bottom, so a change in height has to be taken out of it:
            // with a view of 400 and an offset of -600, content growing from 1000 to 1200 gives
            // -600 + 1000 - 1200 = -800, again the top. Content that fits the view is left where
            // reloadData put it.
            if (m_table->getViewSize().height < newHeight)
                m_table->setContentOffset(engine::Vec2(offset.x, offset.y + oldHeight - newHeight), false);
        } else {
            // Another season starts at its first row, however the one before was scrolled.
            m_table->reloadData();
            m_table->setContentOffset(m_table->minContainerOffset(), false);
        }
    }
    nodes::setTextAt(m_root, "Root/Title/Tag", activities::textOf(592, m_shownSeasonId));
    // -1 means the player is not among the season's users and brings up the tip. A listed rank of
    // 0 shows neither the tip nor a number.
    int ownRank = -1;
    for (const SSeasonUserInfo& u : seasons()[static_cast<size_t>(at)].users) {
        if (u.userId == heldRoles().m_selfInfo.userId) {
            ownRank = u.rank;
            break;
        }
    }
    nodes::showAt(m_root, "Root/MyRank/Tips", ownRank == -1);
    engine::Node* num = nodes::child(m_root, "Root/MyRank/Num");
    nodes::show(num, ownRank > 0);
    if (ownRank > 0) nodes::setText(num, std::to_string(ownRank));
    updateArrowBottonState();
}

void SeasonHistory::updateArrowBottonState() {
    const int count = heldCount();
    if (m_root == nullptr || count == 0) return;
    // Left stops at the first held season and right at the last; with one season held, both are
    // off. The left button must be off at index 0, because showSeason would read a step to -1 as
    // the newest season.
    for (auto [path, usable] : {std::pair{"Root/Btn_Left", m_shownIndex != 0}, std::pair{"Root/Btn_Right", m_shownIndex != count - 1}}) {
        engine::Node* arrow = nodes::child(m_root, path);
        if (auto* w = dynamic_cast<engine::ui::Widget*>(arrow)) w->setEnabled(usable);
        HelpFunc::SetButtonBright(arrow, usable);
    }
}

void SeasonHistory::askOlderSeasons(bool tellRefused) {
    const int count = heldCount();
    // Older seasons are asked for only from the first held one. With 4 seasons held, the page
    // asked for is 5.
    if (m_root == nullptr || count == 0 || m_shownIndex != 0) return;
    // A page asked for once is asked again only after the held list changed: a reply that
    // brought nothing older would otherwise be asked for on every refresh.
    const int page = count + 1;
    if (page == m_askedPage) return;
    pto::rank::CSeasonInfo ask;
    ask.set_pageindex(static_cast<uint32_t>(page));
    const bool sent = olderSeasonsAsk().ask(
        m_asker, page, ask,
        // The page is drawn already (the season event draws first): an older one may be asked.
        [this](const LogicEventArgs&) { askOlderSeasons(false); },
        // The opening's and a page turn's asks tell the player they could not go out; the
        // answer's own follow-up stays quiet.
        {.ended = [this] { m_askedPage = -1; }, .sayRefused = tellRefused});
    // The page is marked only once it went out, so one that was refused can be tried again at the
    // next call. ended clears the mark too.
    if (sent)
        m_askedPage = page;
    else
        engine::log("SeasonHistory: CSeasonInfo of page %d not sent\n", page);
}

void SeasonHistory::setPlayerCellInfo(engine::Node* row, const SSeasonUserInfo& p) {
    row->setVisible(true);
    // The id goes on the row for tableCellTouched and on the follow button for
    // onClickFollowButton; both read it back from the node, so it has to be renewed with each
    // fill.
    row->setStringTag(p.userId);
    storeview::setHeadIcon(heldRoles(), nodes::child(row, "Head"), p.headIcon, std::string(), p.customHeadIcon, 1, false,
                           p.vipLevel, p.frozen);
    nodes::setTextAt(row, "Name", RoleInfoManager::getSimpleName(p.nickName));
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, nodes::child(row, "Flag"), p.nationalFlag);
    nodes::loadFrame(nodes::child(row, "Sex"), p.sex != 0 ? "sex_1.png" : "sex_0.png");
    storeview::setFightLevel(heldRoles(), nodes::child(row, "Tiers"), p.level, p.star, 2, RoleInfoManager::kKeepColor, false);
    nodes::setTextAt(row, "Fans/Num", std::to_string(p.fansNum));
    if (engine::Node* follow = nodes::child(row, "Btn_Follow")) {
        follow->setStringTag(p.userId);
        nodes::bindTouch(follow, this, &SeasonHistory::onClickFollowButton);
        const bool following = friends().IsMyFriend(kFollowing, p.userId);
        nodes::showAt(follow, "Normal", !following);
        nodes::showAt(follow, "Press", following);
    }
    // A medal for ranks 1 to 3 and the number from 4 on; a rank of 0 shows neither.
    for (int medal = 1; medal <= 3; ++medal) nodes::showAt(row, "Rank/" + std::to_string(medal), p.rank == medal);
    nodes::showAt(row, "Rank/Num", p.rank > 3);
    nodes::setTextAt(row, "Rank/Num", std::to_string(p.rank));
}

void SeasonHistory::onClickFollowButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const std::string userId = button->getStringTag();
    // The action is chosen from the friend list at the time of the press, not from the drawn
    // state: 2 for a player already followed, 1 otherwise. The list is asked for again afterwards.
    storeview::operateFriend(friends().IsMyFriend(kFollowing, userId) ? 2 : 1, userId);
    friends().GetFriendsInfoFromServer(kFollowing, std::string());
}

void SeasonHistory::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) season::closeWindow(this);
}

void SeasonHistory::onClickLeftButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) loadSeasonInfoBySeasonId(m_shownIndex - 1);
}

void SeasonHistory::onClickRightButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) loadSeasonInfoBySeasonId(m_shownIndex + 1);
}

namespace {
constexpr const char* kSeasonMeaning = "season ";
}  // namespace

// Describes an arrow by the season shown, such as "season 12", so that pressMeaning can return to
// it by id. The text is empty for other nodes and as long as no season has been stepped to.
std::string SeasonHistory::meaningOfPress(const engine::Node* widget) const {
    if (widget == nullptr || (widget->getName() != "Btn_Left" && widget->getName() != "Btn_Right")) return "";
    return m_stepped ? kSeasonMeaning + std::to_string(m_shownSeasonId) : std::string();
}

bool SeasonHistory::pressMeaning(const std::string& meaning) {
    // rfind from position 0 tests for the prefix only. The rest is compared as text with the held
    // ids, so a season that is no longer held, or text that is no number, gives false.
    if (meaning.rfind(kSeasonMeaning, 0) != 0) return false;
    const std::string id = meaning.substr(std::string(kSeasonMeaning).size());
    for (int i = 0; i < heldCount(); ++i)
        if (std::to_string(seasons()[static_cast<size_t>(i)].seasonId) == id) {
            loadSeasonInfoBySeasonId(i);
            return true;
        }
    return false;
}

long SeasonHistory::numberOfCellsInTableView(engine::ui::TableView*) {
    // An index of -1 counts the users of the newest season, the same choice drawSeason falls back
    // to.
    const int at = m_shownIndex == -1 ? heldCount() - 1 : m_shownIndex;
    if (at < 0 || at >= heldCount()) return 0;
    return static_cast<long>(seasons()[static_cast<size_t>(at)].users.size());
}

engine::Size SeasonHistory::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_rowTemplate != nullptr ? m_rowTemplate->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* SeasonHistory::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, m_rowTemplate, row);
    if (row == nullptr || m_shownIndex < 0 || m_shownIndex >= heldCount()) return cell;
    const auto& users = seasons()[static_cast<size_t>(m_shownIndex)].users;
    if (idx >= 0 && static_cast<size_t>(idx) < users.size()) setPlayerCellInfo(row, users[static_cast<size_t>(idx)]);
    return cell;
}

void SeasonHistory::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch*) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    // An empty tag means no player was written into the row, so a tap asks for nothing.
    if (row == nullptr || row->getStringTag().empty()) return;
    storeview::askRoleCard(m_asker, row->getStringTag());
}

void SeasonHistory::tableCellHighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (cell != nullptr) nodes::setBright(cell->getChildByPath("Cell/Back"), false);
}

void SeasonHistory::tableCellUnhighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (cell != nullptr) nodes::setBright(cell->getChildByPath("Cell/Back"), true);
}
