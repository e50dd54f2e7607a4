/*
 * Shows a ranking page fed by the ranking store, whose time-limited info decides the type drawn.
 * show() builds the nodes if none are there, opens the redraw, starts the countdown and asks the
 * server for the list. refreshRankInfo then draws titles, own rank, rows and rewards from whatever
 * the store holds. updateRankingList sets m_rankType, m_global and m_rowCount before it reloads
 * the table, because the table callbacks and taps read those fields. The store may change between
 * drawing and tapping, so indices are checked again against its present list.
 */
#include "ui/features/anniversary/RankingListHUD_Limit.h"

#include <algorithm>

#include "data/LogicLink.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/common/TouchHit.h"
#include "ui/features/season/RankingRowParts.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

using engine::ui::TableView;
using engine::ui::TableViewCell;

namespace {

RankingListManager& rlh_store() { return RankingListManager::s_Instance; }
// Null while the store holds no time-limited info, so the result is checked before it is read and
// is fetched afresh by each function that needs it.
const pto::rank::SGetTimeLimitedRankInfo* rlh_info() { return rlh_store().timeLimitedRankInfo(); }

// Looks up with find, because operator[] does not work on a const map. A type outside the table
// gives text id 0.
int rlh_textOf(const std::map<int, int>& table, int rankType) {
    auto it = table.find(rankType);
    return it != table.end() ? it->second : 0;
}

}  // namespace

// The title ids are the odd ones and the column head ids the even ones of a single run: type 73
// has title 82055 and head 82056. A new type needs an entry in both tables.
const std::map<int, int>& RankingListHUD_Limit::RankTitleDic() {
    static const std::map<int, int> table = {{71, 82051}, {72, 82053}, {73, 82055}, {74, 82057}, {75, 82059}};
    return table;
}

const std::map<int, int>& RankingListHUD_Limit::RankTypeDic() {
    static const std::map<int, int> table = {{71, 82052}, {72, 82054}, {73, 82056}, {74, 82058}, {75, 82060}};
    return table;
}

RankingListHUD_Limit* RankingListHUD_Limit::create() { return engine::createObject<RankingListHUD_Limit>(); }

// Runs from show() while m_root is null, so a layout that failed to load is tried again at the
// next show(). A layout without the list or its holder leaves m_table null, which is why the other
// methods test it.
void RankingListHUD_Limit::build() {
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("RankingListHUD_Limit: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) m_root->runAction(t);
    // The template stays hidden and serves as the model for rows and as the measure of their size.
    // tableCellAtIndex makes a row visible once it has data for it.
    m_rowTemplate = nodes::child(m_root, "Root/Table/Cell");
    nodes::show(m_rowTemplate, false);
    engine::Node* list = nodes::child(m_root, "Root/Table/List");
    engine::Node* holder = nodes::child(m_root, "Root/Table");
    if (list == nullptr || holder == nullptr) return;
    // The layout's list is a placeholder: it lends its size and position to the table created here
    // and is hidden itself.
    list->setVisible(false);
    m_table = TableView::create(this, list->getContentSize());
    m_table->setAnchorPoint(engine::Vec2(0, 0));
    m_table->setPosition(list->getPosition());
    m_table->setDirection(TableView::Direction::Vertical);
    m_table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    m_table->setDelegate(this);
    m_table->reloadData();
    holder->addChild(m_table);
    holder->setVisible(true);
}

// May be called again on a page already built, in which case the nodes are kept and the list is
// asked for anew.
void RankingListHUD_Limit::show() {
    if (m_root == nullptr) build();
    setVisible(true);
    m_lists.hold();
    m_redraw.open();
    // The countdown reads the store at each tick, whether or not it held the info at the opening.
    schedule([this](float dt) { updateTime(dt); }, 1.f, kTimeKey);
    // The request has to name a rank type, and the info is what supplies it. Without the info
    // nothing is asked here, while the redraw and the countdown opened above keep running.
    const pto::rank::SGetTimeLimitedRankInfo* info = rlh_info();
    if (info == nullptr) return;
    rlh_store().sendCGetRankList(static_cast<int>(info->ranktype()));
}

// Draws from the store alone and keeps nothing of the last draw, so it can run on any of the
// events that trigger it. Without an info the type is 0, the texts are emptied and
// updateRankingList clears the rows.
void RankingListHUD_Limit::refreshRankInfo() {
    updateTime(0.f);
    const pto::rank::SGetTimeLimitedRankInfo* info = rlh_info();
    // The titles are the info's type, whether or not its list is held yet: an info naming another
    // type shows that type's titles and rows, not the last type's, as a page opened then.
    const int type = info != nullptr ? static_cast<int>(info->ranktype()) : 0;
    nodes::setTextAt(m_root, "Root/Title/Tag", info != nullptr ? nodes::text(rlh_textOf(RankTitleDic(), type)) : "");
    nodes::setTextAt(m_root, "Root/Table/Head/Tag_5", info != nullptr ? nodes::text(rlh_textOf(RankTypeDic(), type)) : "");
    // The page asks for the global list only: that is the one it shows.
    updateRankingList(type, true);
    if (info == nullptr) {
        // The ranking gone: no time, rows nor rewards, as a page opened now shows.
        if (auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Reward/List")) list->removeAllItems();
        return;
    }
    fillRewards();
}

// Rebuilds the reward list from two hidden models: one title per rank band, followed by as many
// item rows as the band's rewards need.
void RankingListHUD_Limit::fillRewards() {
    const pto::rank::SGetTimeLimitedRankInfo* info = rlh_info();
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Reward/List");
    engine::Node* tab = nodes::child(m_root, "Root/Reward/Tab");
    engine::Node* itemRow = nodes::child(m_root, "Root/Reward/Item");
    // The models are hidden before any copy is made, so cloneOf has to switch each copy visible.
    // It gives null for a missing model or one that is not a widget.
    nodes::show(tab, false);
    nodes::show(itemRow, false);
    if (list == nullptr || info == nullptr) return;
    // Emptied first, or a second draw would append the same bands below the old ones.
    list->removeAllItems();
    auto cloneOf = [](engine::Node* model) -> engine::ui::Widget* {
        auto* w = model != nullptr ? dynamic_cast<engine::ui::Widget*>(model->clone()) : nullptr;
        if (w != nullptr) w->setVisible(true);
        return w;
    };
    TextFormatUtil* format = TextFormatUtil::getSingleton();
    for (const auto& band : info->rewardslist()) {
        if (engine::ui::Widget* title = cloneOf(tab)) {
            const int left = static_cast<int>(band.rankleft());
            const int right = static_cast<int>(band.rankright());
            // A band from 3 to 3 reads as a single rank, one from 4 to 10 as a range. A band from
            // 0 to 0 takes the range text as well.
            const std::string text = left != 0 && left == right
                                         ? format->formatText(nodes::text(kTextOneRank), left)
                                         : format->formatText(nodes::text(kTextRankBand), left, right);
            nodes::setTextAt(title, "_Title", text);
            list->pushBackCustomItem(title);
        }
        // Steps through the rewards four at a time. Six rewards give two rows: the first starts at
        // 0 and fills its four cells, the second starts at 4, fills two and hides the other two.
        for (int first = 0; first < band.rewards_size(); first += kItemsPerRow) {
            engine::ui::Widget* row = cloneOf(itemRow);
            // A missing row model ends this band's rows but leaves its title in the list.
            if (row == nullptr) break;
            for (int k = 0; k < kItemsPerRow; ++k) {
                engine::Node* cell = nodes::child(row, "Cell_" + std::to_string(k + 1));
                const bool has = first + k < band.rewards_size();
                nodes::show(cell, has);
                if (!has) continue;
                const auto& reward = band.rewards(first + k);
                storeview::setItemNodeView(ItemManager::s_pItemManager, cell, static_cast<int>(reward.itemid()),
                                           reward.itemnum(), true, false, false);
            }
            list->pushBackCustomItem(row);
        }
    }
    list->doLayout();
}

// Drawn from the store's info now: without one there is no countdown, not the last one drawn.
void RankingListHUD_Limit::updateTime(float) {
    const pto::rank::SGetTimeLimitedRankInfo* info = rlh_info();
    if (info == nullptr) {
        nodes::setTextAt(m_root, "Root/Time/CountDown_Last", "");
        return;
    }
    const long now = static_cast<long>(CTimeMgr::Instance()->GetCurTime());
    const std::string left = CTimeMgr::getCountDownTime(now, static_cast<long>(data::toInt64(info->refreshendtime())), false);
    nodes::setTextAt(m_root, "Root/Time/CountDown_Last",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextCountdown), left));
}

// Stores the type and scope first, since reloadData makes the table ask for cells that are looked
// up by them.
void RankingListHUD_Limit::updateRankingList(int rankType, bool global) {
    m_rankType = rankType;
    m_global = global;
    // Both own-rank nodes are hidden up front, so that afterwards either the number or the tip
    // shows, and neither does when the list is not held.
    nodes::showAt(m_root, "Root/MyRank/Num", false);
    nodes::showAt(m_root, "Root/MyRank/Tips", false);
    // Without the list (not come yet, or the ranking gone) nothing of a list is shown.
    const bool held = rlh_info() != nullptr && rlh_store().getHasData(rankType, global);
    if (!held) {
        m_rowCount = 0;
        if (m_table != nullptr) m_table->reloadData();
        return;
    }
    const int own = rlh_store().getSelfRanking(rankType, global);
    // A negative value stands for no rank and brings up the tip; zero and above are printed as the
    // rank itself.
    if (own < 0) {
        nodes::showAt(m_root, "Root/MyRank/Tips", true);
        nodes::setTextAt(m_root, "Root/MyRank/Tips", nodes::text(kTextNoRank));
    } else {
        nodes::showAt(m_root, "Root/MyRank/Num", true);
        nodes::setTextAt(m_root, "Root/MyRank/Num", std::to_string(own));
    }
    // Guild rankings live in a separate list of the store, so the count has to come from the list
    // that onRowTapped will index. It must be set before the reload, as the table reads it for its
    // number of cells.
    m_rowCount = static_cast<long>(rankType == kGuildRank ? rlh_store().getGuildRankingList(global).size()
                                                          : rlh_store().getRankingList(rankType, global).size());
    if (m_table != nullptr) m_table->reloadData();
}

// Rows share the template's size; without a template the size is empty.
engine::Size RankingListHUD_Limit::tableCellSizeForIndex(TableView*, long) {
    return m_rowTemplate != nullptr ? m_rowTemplate->getContentSize() : engine::Size();
}

TableViewCell* RankingListHUD_Limit::tableCellAtIndex(TableView* table, long idx) {
    engine::Node* row = nullptr;
    TableViewCell* cell = nodes::rowCell(table, m_rowTemplate, row);
    // Guild rows are counted and tappable here but not drawn.
    if (row == nullptr || m_rankType == kGuildRank) return cell;
    // The store's list can be shorter than the count taken at the last reload, so the index is
    // checked again and a row beyond the end returns without data.
    const auto& players = rlh_store().getRankingList(m_rankType, m_global);
    if (idx < 0 || static_cast<size_t>(idx) >= players.size()) return cell;
    row->setVisible(true);
    // The tag carries the row index to tableCellTouched, which has no other way to learn it.
    cell->setTag(static_cast<int>(idx));
    const RankingInfo& r = players[static_cast<size_t>(idx)];
    rankrows::fillPlayerStart(row, r);
    storeview::setHeadIcon(RoleInfoManager::s_Instance, nodes::child(row, "Player/Head"), r.headIcon, r.userId,
                           r.customHeadIcon, 1, false, static_cast<int>(r.vipLevel), r.frozen);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, nodes::child(row, "Player/Flag"), r.nationalFlag);
    nodes::showAt(row, "Player/Certify", r.officialVerify);
    nodes::loadFrame(nodes::child(row, "Player/Sex"), r.sex != 0 ? "sex_1.png" : "sex_0.png");
    nodes::showAt(row, "Value", true);
    nodes::showAt(row, "Value/Sum", true);
    nodes::setTextAt(row, "Value/Sum", std::to_string(r.firstRankValue));
    // A reused cell may still show another player's background, so both plain ones are hidden
    // before one is chosen. The monthly card comes first: the own row with a card gets the VIP
    // background and not the Self one.
    nodes::showAt(row, "Back/Base", false);
    nodes::showAt(row, "Back/Self", false);
    engine::Node* vip = nodes::child(row, "Back/VIP");
    rankrows::startVipLight(vip);
    nodes::show(vip, r.monthlyCard);
    if (!r.monthlyCard) nodes::showAt(row, r.userId == rankrows::ownId() ? "Back/Self" : "Back/Base", true);
    return cell;
}

// A tap counts when it falls inside the row's own box, not merely somewhere in the table cell.
void RankingListHUD_Limit::tableCellTouched(TableView*, TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr || !cell->isVisible()) return;
    engine::Node* row = cell->getChildByName("Cell");
    if (!nodes::touchInBox(row, touch)) return;
    onRowTapped(cell->getTag());
}

// Picks the action by the rank type of the shown list. The index is tested against the list as it
// stands now, which may have shrunk since the row was drawn.
void RankingListHUD_Limit::onRowTapped(long idx) {
    if (idx < 0) return;
    const auto i = static_cast<size_t>(idx);
    if (m_rankType == kGuildRank) {
        const auto& guilds = rlh_store().getGuildRankingList(m_global);
        if (i >= guilds.size()) return;
        pto::guild::CGuildJoinInfoRequire m;
        m.set_guildid(guilds[i].guildId);
        if (!data::LogicLink::send(m)) rankrows::showRefusedSend();
        return;
    }
    const auto& players = rlh_store().getRankingList(m_rankType, m_global);
    if (i >= players.size()) return;
    // Copied, not referenced, so the id stays valid whatever the calls below do to the store's
    // list.
    const std::string userId = players[i].userId;
    switch (m_rankType) {
        case kIslandRank:
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(kIslandJump, std::string(),
                                                                                          nullptr);
            // The jump happens for the own row too; the request goes out for other players only.
            if (userId != rankrows::ownId()) PetWeaponDataManager::Instance()->requestOtherPetWeaponInfo(userId);
            return;
        case kMushroomGodRank:
            storeview::askMushroomGod(m_asker, userId);
            return;
        case 53:
        case 54:
        case 55: {
            pto::friends::CGetShowEquipInfo m;
            m.set_guid(userId);
            if (!data::LogicLink::send(m)) rankrows::showRefusedSend();
            return;
        }
        default:
            // The types with titles on this page, 71 to 75, end up here: another player's row asks
            // for the role card, the own row does nothing.
            if (userId != rankrows::ownId()) storeview::askRoleCard(m_asker, userId);
            return;
    }
}

// Dims all three backgrounds, so it need not know which one the row shows. The paths start at
// "Cell" because they are looked up from the table cell, not from the row.
void RankingListHUD_Limit::tableCellHighlight(TableView*, TableViewCell* cell) {
    for (const char* n : {"Cell/Back/Self", "Cell/Back/Base", "Cell/Back/VIP"}) nodes::setBright(nodes::child(cell, n), false);
}

// Must restore the same three nodes that tableCellHighlight dims, or a background would stay dark
// after the touch.
void RankingListHUD_Limit::tableCellUnhighlight(TableView*, TableViewCell* cell) {
    for (const char* n : {"Cell/Back/Self", "Cell/Back/Base", "Cell/Back/VIP"}) nodes::setBright(nodes::child(cell, n), true);
}
