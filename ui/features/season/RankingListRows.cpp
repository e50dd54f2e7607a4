// The rows of the ranking window: a player or a guild per row, and what a tap on a row does.
#include <algorithm>
#include <cstdio>

#include "data/LogicLink.h"
#include "data/country/QuaryDataManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/common/TouchHit.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/features/season/RankingRowParts.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/GuildFlag.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace rankrows {

using nodes::child;

// Powers of ten that cut a packed ranking value into its decimal fields: valueTexts and stageText
// divide by them to drop the lower digits. They are 64-bit because from kE10 on they no longer fit
// in 32 bits.
constexpr int64_t kE8 = 100000000LL;
constexpr int64_t kE9 = 1000000000LL;
constexpr int64_t kE10 = 10000000000LL;
constexpr int64_t kE14 = 100000000000000LL;

RankingListManager& store() { return RankingListManager::s_Instance; }
RoleInfoManager& roles() { return RoleInfoManager::s_Instance; }
const std::string& ownId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

void showRefusedSend() { MessageTip::CreateTips(nodes::text(RankingListHUD::kTextNotSent)); }

void jumpToIsland() {
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(RankingListHUD::kIslandJump,
                                                                                  std::string(), nullptr);
}

// The player's own id sends nothing and shows no tip, so callers need not test for it. The tip
// comes up only when the request is reported as not sent.
void askIsland(const std::string& userId) {
    if (userId == ownId()) return;
    if (!PetWeaponDataManager::Instance()->requestOtherPetWeaponInfo(userId)) showRefusedSend();
}

void fillRank(engine::Node* row, uint32_t rank) {
    // Rows are reused, so all four marks are hidden first; otherwise a row that last showed rank 2
    // would keep that medal next to its new mark. Rank 0 falls through to the number label and
    // reads "0".
    for (const char* n : {"Rank/Num", "Rank/1", "Rank/2", "Rank/3"}) nodes::showAt(row, n, false);
    if (rank >= 1 && rank <= 3) {
        nodes::showAt(row, "Rank/" + std::to_string(rank), true);
        return;
    }
    nodes::showAt(row, "Rank/Num", true);
    nodes::setTextAt(row, "Rank/Num", std::to_string(rank));
}

void hideItems(engine::Node* row) {
    for (int k = 1; k <= 3; ++k) nodes::showAt(row, "Item_" + std::to_string(k), false);
}

// The digits from 10^14 upward hold two numbers, the second in the lowest two of them. For f =
// 30500000000000000, p is 305 and the text is "3-5"; the second part is not padded with a zero.
std::string stageText(int64_t f) {
    const int64_t p = f / kE14;
    return std::to_string(p / 100) + "-" + std::to_string(p % 100);
}

// Seconds left of duration, as minutes and seconds. A value above 10000 has 10000 taken off first:
// with duration 300, f = 10125 gives used = 125, left = 175 and "02:55". Exactly 10000 is used as
// it stands.
std::string timeLeftText(int64_t f, int duration) {
    const int64_t used = f <= 10000 ? f : f - 10000;
    int64_t left = duration - used;
    // More time used than the duration reads "00:00" instead of negative numbers. The minutes are
    // not capped, so 7200 seconds left reads "120:00".
    if (left < 0) left = 0;
    char out[32];
    std::snprintf(out, sizeof out, "%02lld:%02lld", static_cast<long long>(left / 60), static_cast<long long>(left % 60));
    return out;
}

void fillPlayerStart(engine::Node* row, const RankingInfo& r) {
    nodes::showAt(row, "Tiers", false);
    nodes::showAt(row, "Player", true);
    nodes::showAt(row, "Guild", false);
    hideItems(row);
    fillRank(row, r.rank);
    const std::string name = RoleInfoManager::getSimpleName(r.nickName);
    nodes::setTextAt(row, "Player/Name", name);
    nodes::setTextAt(row, "Player/Name_VIP", name);
    nodes::showAt(row, "Player/Name", !r.monthlyCard);
    nodes::showAt(row, "Player/Name_VIP", r.monthlyCard);
}

void startVipLight(engine::Node* vipBack) {
    if (vipBack == nullptr) return;
    engine::Node* light = vipBack->getChildByName("VIPLight");
    // The light is looked up by name, so a refilled row finds the one it already has and does not
    // stack a second. When the layout does not load, no child is added and the next fill tries
    // again.
    if (light == nullptr) {
        light = HelpFunc::CreateUINode(RankingListHUD::kVipLightLayout, false);
        if (light == nullptr) return;
        vipBack->addChild(light, 0, "VIPLight");
    }
    // The timeline of the earlier fill must stop first, or the old and the new one would both run
    // on the same node.
    light->stopAllActions();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(RankingListHUD::kVipLightLayout)) {
        light->runAction(t);
        t->play("animation0", true);
    }
}

}  // namespace rankrows

// Turns a record's two values into the texts of the value column. Sub-pages below 2 put f in up
// and second in sum, except on pages 13 and 18, which have a single text; the other sub-pages
// unpack f by page. While upShown is false, up stays empty and fillPlayerRow does not write it.
RankingListHUD::ValueTexts RankingListHUD::valueTexts(int64_t f, uint32_t second) const {
    ValueTexts v;
    if (m_subPage < 2) {
        if (m_mainPage == 13) v.sum = rankrows::stageText(f);
        else if (m_mainPage == 18) v.sum = std::to_string(f);
        else {
            v.upShown = true;
            v.up = std::to_string(f);
            v.sum = std::to_string(second);
        }
        return v;
    }
    switch (m_mainPage) {
        case 9: v.sum = std::to_string(f / rankrows::kE9); break;
        case 13: v.sum = rankrows::stageText(f); break;
        // Two fields of one value: up takes the digits from 10^14 upward, sum the four digits
        // below them. For f = 1203450000000000, up is 12 and sum is 120345 - 120000 = 345, without
        // leading zeros.
        case 14:
            v.upShown = true;
            v.up = std::to_string(f / rankrows::kE14);
            v.sum = std::to_string(f / rankrows::kE10 - (f / rankrows::kE14) * 10000);
            break;
        case 16: v.sum = std::to_string(f / rankrows::kE8); break;
        case 17: v.sum = rankrows::timeLeftText(f, m_levelDuration); break;
        default: v.sum = std::to_string(f); break;
    }
    return v;
}

engine::Size RankingListHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_rowTemplate != nullptr ? m_rowTemplate->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* RankingListHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, m_rowTemplate, row);
    if (row == nullptr) return cell;
    const size_t rows = m_shownRankType == kGuildRank ? rankrows::store().getGuildRankingList(m_shownGlobal).size()
                                                      : rankrows::store().getRankingList(m_shownRankType, m_shownGlobal).size();
    if (idx < 0 || static_cast<size_t>(idx) >= rows) {
        // The ranking changed since the reload: nothing stale to show or to tap.
        row->setVisible(false);
        return cell;
    }
    row->setVisible(true);
    // The tag and m_rowKeys tie the cell to the id drawn in it: tableCellTouched passes the tag to
    // onRowTapped, which looks the id up under it. Both must be written on every fill, since a
    // reused cell still has the tag of its last row.
    cell->setTag(static_cast<int>(idx));
    m_rowKeys[idx] = m_shownRankType == kGuildRank
                         ? std::to_string(rankrows::store().getGuildRankingList(m_shownGlobal)[static_cast<size_t>(idx)].guildId)
                         : rankrows::store().getRankingList(m_shownRankType, m_shownGlobal)[static_cast<size_t>(idx)].userId;
    if (m_shownRankType == kGuildRank) fillGuildRow(row, idx);
    else fillPlayerRow(row, idx);
    return cell;
}

// Expects an idx already checked against the list, as tableCellAtIndex does. r refers into the
// store's list, so it holds only while that list is not replaced.
void RankingListHUD::fillPlayerRow(engine::Node* row, long idx) {
    const RankingInfo& r = rankrows::store().getRankingList(m_shownRankType, m_shownGlobal)[static_cast<size_t>(idx)];
    rankrows::fillPlayerStart(row, r);

    engine::Node* head = nodes::child(row, "Player/Head");
    const bool island = m_shownRankType == kIslandRank;
    storeview::setHeadIcon(rankrows::roles(), head, r.headIcon, island ? std::string() : r.userId, r.customHeadIcon, 1, false,
                           static_cast<int>(r.vipLevel), r.frozen);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(head)) {
        // A reused row drops the island action of an earlier fill, so it never opens a stale player.
        w->setStringTag(island ? r.userId : std::string());
        if (island) {
            // The id is copied into the listener, which outlives this call and the reference r.
            w->addClickEventListener([userId = r.userId](engine::Ref*) {
                rankrows::jumpToIsland();
                rankrows::askIsland(userId);
            });
        } else {
            w->addClickEventListener(nullptr);
        }
    }

    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, nodes::child(row, "Player/Flag"), r.nationalFlag);
    nodes::showAt(row, "Player/Certify", r.officialVerify);
    nodes::loadFrame(nodes::child(row, "Player/Sex"), r.sex != 0 ? "sex_1.png" : "sex_0.png");

    const ValueTexts v = valueTexts(r.firstRankValue, r.secondRankField);
    nodes::showAt(row, "Value", true);
    nodes::showAt(row, "Value/Sum", true);
    nodes::showAt(row, "Value/Up", v.upShown);
    nodes::setTextAt(row, "Value/Sum", v.sum);
    if (v.upShown) nodes::setTextAt(row, "Value/Up", v.up);
    // Page 5 replaces the sum with a rank tier. The value packs level and stars as level * 100000
    // + stars: f = 10000123 splits into level 100 and 123 stars.
    if (m_mainPage == 5) {
        nodes::showAt(row, "Value/Sum", false);
        const int64_t f = r.firstRankValue;
        storeview::setFightLevel(rankrows::roles(), nodes::child(row, "Tiers"), static_cast<int>(f / 100000), static_cast<int>(f % 100000),
                                 2, RoleInfoManager::kKeepColor, r.monthlyCard);
    }

    // The backgrounds are turned off before one is chosen, so a reused row does not keep its old
    // one. The monthly card wins over the own-row mark: the player's own row with a card shows
    // Back/VIP, not Back/Self.
    nodes::showAt(row, "Back/Base", false);
    nodes::showAt(row, "Back/Self", false);
    engine::Node* vip = nodes::child(row, "Back/VIP");
    rankrows::startVipLight(vip);
    nodes::show(vip, false);
    if (r.monthlyCard) nodes::show(vip, true);
    else nodes::showAt(row, r.userId == rankrows::ownId() ? "Back/Self" : "Back/Base", true);

    if (m_mainPage == 10) {
        // fillPlayerStart has hidden the three slots, so only those filled here come back: two
        // pets show Item_1 and Item_2 and leave Item_3 hidden. Pets past the third are not drawn.
        const size_t n = std::min<size_t>(3, r.petPowers.size());
        for (size_t k = 0; k < n; ++k) {
            engine::Node* slot = nodes::child(row, "Item_" + std::to_string(k + 1));
            if (slot == nullptr) continue;
            slot->setVisible(true);
            ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get().setPetIcon(slot, r.petPowers[k].uid);
        }
    }
}

// Counterpart of fillPlayerRow for guilds, with the same need for a checked idx. It also sets the
// visibility of the panels that player rows use, because the same row template serves both kinds.
void RankingListHUD::fillGuildRow(engine::Node* row, long idx) {
    const GuildRankingInfo& g = rankrows::store().getGuildRankingList(m_shownGlobal)[static_cast<size_t>(idx)];
    nodes::showAt(row, "Tiers", false);
    nodes::showAt(row, "Player", false);
    nodes::showAt(row, "Guild", true);
    rankrows::hideItems(row);
    rankrows::fillRank(row, g.rank);
    nodes::setTextAt(row, "Guild/GuildName", g.guildName);
    storeview::setGuildFlag(ClanDataManager::s_Instance, nodes::child(row, "Guild/GuildFlag"), g.flag, g.totem, g.ground,
                            g.flagColor, g.totemColor);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, nodes::child(row, "Guild/Flag"), g.leaderNationalFlag);
    nodes::setTextAt(row, "Guild/LeaderName", RoleInfoManager::getSimpleName(g.leaderName));
    nodes::showAt(row, "Value", true);
    nodes::showAt(row, "Value/Up", false);
    nodes::showAt(row, "Value/Sum", true);
    nodes::setTextAt(row, "Value/Sum", std::to_string(g.firstRankValue));
    nodes::showAt(row, "Back/Base", true);
    nodes::showAt(row, "Back/Self", false);
    nodes::showAt(row, "Back/VIP", false);
}

void RankingListHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    // A hidden row stands for an index past the end of the list; its tag may belong to an earlier
    // fill, so it must not reach onRowTapped.
    if (cell == nullptr || touch == nullptr || !cell->isVisible()) return;
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr || !row->isVisible() || !nodes::touchInBox(row, touch)) return;
    onRowTapped(cell->getTag());
}

void RankingListHUD::onRowTapped(long idx) {
    // The record the row was drawn with: a reply for the shown list while another page waits
    // for its own replaces the list under rows that are not drawn again.
    const auto shown = m_rowKeys.find(idx);
    if (shown == m_rowKeys.end()) return;
    if (m_shownRankType == kGuildRank) {
        const auto& guilds = rankrows::store().getGuildRankingList(m_shownGlobal);
        // Guild ids are held as text in m_rowKeys, so the number is converted for the comparison.
        // The search goes by id and not by idx, which may now point at another guild; a guild that
        // left the list makes the tap do nothing.
        const auto g = std::find_if(guilds.begin(), guilds.end(),
                                    [&](const GuildRankingInfo& r) { return std::to_string(r.guildId) == shown->second; });
        if (g == guilds.end()) return;
        pto::guild::CGuildJoinInfoRequire m;
        m.set_guildid(g->guildId);
        if (!data::LogicLink::send(m)) rankrows::showRefusedSend();
        return;
    }
    const auto& players = rankrows::store().getRankingList(m_shownRankType, m_shownGlobal);
    const bool held = std::any_of(players.begin(), players.end(),
                                  [&](const RankingInfo& r) { return r.userId == shown->second; });
    if (!held) return;
    // A copy, so that a redraw that writes m_rowKeys during the calls below cannot change the id
    // in use.
    const std::string userId = shown->second;
    switch (m_shownRankType) {
        case kIslandRank: {
            // The jump comes first, so a player whose island is closed still lands on it.
            rankrows::jumpToIsland();
            CEnhanceMgr* enhance = CEnhanceMgr::Instance();
            if (enhance->petWeaponCanOpen()) {
                rankrows::askIsland(userId);
            } else {
                const std::string text = nodes::text(kTextIslandClosed);
                MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(text, enhance->petWeaponOpenCount));
            }
            return;
        }
        case kMushroomGodRank:
            if (!storeview::askMushroomGod(m_asker, userId)) rankrows::showRefusedSend();
            return;
        case 53:
        case 54:
        case 55:
            if (!askEquipment(userId)) rankrows::showRefusedSend();
            return;
        default:
            if (userId != rankrows::ownId()) storeview::askRoleCard(m_asker, userId);
            return;
    }
}

// The three backgrounds are dimmed together, so there is no need to know which one the row shows;
// tableCellUnhighlight brings back the same three.
void RankingListHUD::tableCellHighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    for (const char* n : {"Cell/Back/Self", "Cell/Back/Base", "Cell/Back/VIP"}) nodes::setBright(nodes::child(cell, n), false);
}

void RankingListHUD::tableCellUnhighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    for (const char* n : {"Cell/Back/Self", "Cell/Back/Base", "Cell/Back/VIP"}) nodes::setBright(nodes::child(cell, n), true);
}
