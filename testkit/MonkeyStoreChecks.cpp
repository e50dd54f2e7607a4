// The checks by content of the windows that draw a store's records: each drawn row's record
// (its id, and the values a player reads: names, counts, levels) against the store's record at
// that place now. A row drawn for a record the store no longer holds, or with another record's
// values, is a window that missed its store's change. Every check only reads: what the window
// drew and what the store holds.
#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/market/MarketDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/rank/RankingListManager.h"
#include "data/room/RoomMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "testkit/MonkeyChecks.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/activities/SevenDaysHUD.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/MissionHUD.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/petegg/PetEggCost.h"
#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petfight/CPetFightingTeamInfo.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/profile/SpectatorHUD.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/features/social/EmailPanel.h"
#include "ui/features/social/Friend.h"
#include "ui/features/social/GuildCreateHUD.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/GuildShared.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/features/tasks/AchievementHUD.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "util/TextFormatUtil.h"

namespace tresk::testkit {

namespace {

// Shown: the node and its parents visible, up to `top` (the scene's root when null).
bool visibleUpTo(const engine::Node* n, const engine::Node* top) {
    if (n == nullptr) return false;
    for (; n != nullptr && n != top; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The table shown, and each row it has drawn (a visible row of a cell in its container), with
// its index: the first row whose check says something.
std::string eachRow(const engine::ui::TableView* t, const std::function<std::string(long, const engine::Node*)>& row) {
    if (t == nullptr || t->getContainer() == nullptr || !visibleUpTo(t, nullptr)) return "";
    for (const engine::Node* c : t->getContainer()->getChildren()) {
        const auto* cell = dynamic_cast<const engine::ui::TableViewCell*>(c);
        if (cell == nullptr || cell->getIdx() < 0 || !cell->isVisible()) continue;
        if (std::string diff = row(cell->getIdx(), cell); !diff.empty()) return diff;
    }
    return "";
}

// The text at that path, "" without one; whether it is shown (up to `top`).
std::string textAt(const engine::Node* n, const std::string& path) { return nodes::getText(nodes::child(n, path)); }
bool shownAt(const engine::Node* n, const std::string& path, const engine::Node* top) {
    const engine::Node* c = nodes::child(n, path);
    return c != nullptr && visibleUpTo(c, top);
}

std::string differs(const std::string& what, long row, const std::string& drawn, const std::string& held) {
    return "row " + std::to_string(row) + " draws " + what + " '" + drawn + "', the store holds '" + held + "' there";
}
std::string beyond(long row, size_t held) {
    return "row " + std::to_string(row) + " is drawn, the store holds " + std::to_string(held) + " records";
}

// The mail rows: each mail's title and text at its place in the store's mail list; the open
// page is a mail the store holds, with its title.
std::string mailRows(engine::Node* window) {
    auto* mail = dynamic_cast<EmailPanel*>(window);
    CChatDataMgr* store = CChatDataMgr::existing();
    if (mail == nullptr || store == nullptr) return "";
    const auto& mails = store->systemMsg.mails;
    std::string diff = eachRow(mail->table(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* row = cell->getChildByName("Cell");
        if (row == nullptr || !row->isVisible()) return "";
        if (static_cast<size_t>(i) >= mails.size()) return beyond(i, mails.size());
        const SSystemMsgCell& m = mails[static_cast<size_t>(i)];
        if (textAt(row, "Title") != m.title) return differs("the title", i, textAt(row, "Title"), m.title);
        if (textAt(row, "Content") != m.content) return differs("the text", i, textAt(row, "Content"), m.content);
        return "";
    });
    if (!diff.empty()) return diff;
    const engine::Node* page = nodes::child(mail->root(), "Root/Mail/Page");
    if (page == nullptr || !visibleUpTo(page, nullptr)) return "";
    for (const SSystemMsgCell& m : mails)
        if (m.msgId == mail->selectedId() && m.msgType == mail->selectedType())
            return textAt(page, "Title") == m.title ? "" : "the open mail's title reads '" + textAt(page, "Title") + "', the store holds '" + m.title + "'";
    return "the open mail " + std::to_string(mail->selectedId()) + " is one the store no longer holds";
}

// The friend rows: each row's player (its id) at its place in the list its tab draws.
std::string friendRows(engine::Node* window) {
    auto* panel = dynamic_cast<Friend*>(window);
    if (panel == nullptr || CFriendDataMgr::s_pInstance == nullptr) return "";
    const std::vector<SFriendInfo>* list = Friend::tabList(panel->currentTab());
    return eachRow(panel->table(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* row = cell->getChildByName("Cell");
        if (row == nullptr || !row->isVisible() || !shownAt(row, "Cell_1", cell)) return "";
        const size_t held = list != nullptr ? list->size() : 0;
        if (static_cast<size_t>(i) >= held) return beyond(i, held);
        const std::string& id = (*list)[static_cast<size_t>(i)].userId;
        return row->getStringTag() == id ? "" : differs("the player", i, row->getStringTag(), id);
    });
}

// The market's goods rows: each goods' name at its place in the shown shop's goods.
std::string marketRows(engine::Node* window) {
    auto* market = dynamic_cast<MarketHUD*>(window);
    if (market == nullptr) return "";
    const std::vector<pto::shop::Goods>* goods = market->currentGoods();
    return eachRow(market->getTable(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* row = cell->getChildByName("Cell");
        if (row == nullptr || !row->isVisible()) return "";
        const size_t held = goods != nullptr ? goods->size() : 0;
        if (static_cast<size_t>(i) >= held) return beyond(i, held);
        const std::string& name = (*goods)[static_cast<size_t>(i)].goodsname();
        return textAt(row, "Name") == name ? "" : differs("the goods", i, textAt(row, "Name"), name);
    });
}

// The recharge products: each shown card (its product's place) with that product's name and
// gems.
std::string rechargeCards(engine::Node* window) {
    auto* hud = dynamic_cast<RechargeHUD*>(window);
    if (hud == nullptr || hud->getRoot() == nullptr || !hud->isVisible()) return "";
    const auto& products = RechargeManager::s_Instance.m_rechargeItems;
    std::vector<const engine::Node*> todo{hud->getRoot()};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;
        const std::string& name = n->getName();
        if ((name == "Type_1" || name == "Type_2") && n->getParent() != nullptr && n->getParent()->getName().rfind("Cell_", 0) == 0) {
            const long i = n->getTag();
            if (i < 0 || static_cast<size_t>(i) >= products.size()) return beyond(i, products.size());
            const auto& p = products[static_cast<size_t>(i)];
            if (textAt(n, "Name") != p.prodectname()) return differs("the product", i, textAt(n, "Name"), p.prodectname());
            if (textAt(n, "Num") != std::to_string(p.obaingems()))
                return differs("the gems", i, textAt(n, "Num"), std::to_string(p.obaingems()));
            continue;
        }
        for (const engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return "";
}

// The achievements: each shown entry (its place among the reached, then the missed ones) with
// its achievement's name.
std::string achievementEntries(engine::Node* window) {
    auto* hud = dynamic_cast<AchievementHUD*>(window);
    if (hud == nullptr) return "";
    const AchievementDataManager& store = AchievementDataManager::s_Instance;
    const size_t reached = store.awarded().size(), total = reached + store.loss().size();
    return eachRow(hud->table(), [&](long, const engine::Node* cell) -> std::string {
        const engine::Node* row = cell->getChildByName("Cell");
        for (int c = 1; row != nullptr && c <= 3; ++c) {
            const engine::Node* entry = row->getChildByName("Cell_" + std::to_string(c));
            if (entry == nullptr || !entry->isVisible()) continue;
            const long i = entry->getTag();
            if (i < 0 || static_cast<size_t>(i) >= total) return beyond(i, total);
            const auto u = static_cast<size_t>(i);
            const int id = u < reached ? store.awarded()[u]->id : store.loss()[u - reached]->id;
            const auto* conf = zeph::xconf::TableConfigs::get<config::achieve::AchievementConfig>(id);
            if (conf != nullptr && textAt(entry, "Name") != conf->Name) return differs("the achievement", i, textAt(entry, "Name"), conf->Name);
        }
        return "";
    });
}

// The live matches: each shown player panel (its match's place) with that match's praise and
// watcher counts.
std::string liveMatches(engine::Node* window) {
    auto* hud = dynamic_cast<SpectatorHUD*>(window);
    if (hud == nullptr) return "";
    const auto& matches = SpectatorInfoManager::s_Instance.m_obList;
    return eachRow(hud->table(), [&](long, const engine::Node* cell) -> std::string {
        for (int k = 1; k <= 2; ++k) {
            const engine::Node* panel = nodes::child(cell, "Cell/Player_" + std::to_string(k));
            if (panel == nullptr) panel = nodes::child(cell, "Player_" + std::to_string(k));
            if (panel == nullptr || !panel->isVisible()) continue;
            const long i = panel->getTag();
            if (i < 0 || static_cast<size_t>(i) >= matches.size()) return beyond(i, matches.size());
            const auto& m = matches[static_cast<size_t>(i)];
            if (textAt(panel, "WatchingNum") != std::to_string(m.obnumber()))
                return differs("the watchers", i, textAt(panel, "WatchingNum"), std::to_string(m.obnumber()));
            if (textAt(panel, "HotNum") != std::to_string(m.playerinfo().obpraisecount()))
                return differs("the praise", i, textAt(panel, "HotNum"), std::to_string(m.playerinfo().obpraisecount()));
        }
        return "";
    });
}

// The guild window: each member row with its member's level and contribution, each applicant
// row's buttons with its applicant, at their places in the guild store.
std::string guildRows(engine::Node* window) {
    auto* hud = dynamic_cast<GuildMainHUD*>(window);
    if (hud == nullptr) return "";
    const auto& guild = guildui::ownGuild();
    std::string diff = eachRow(hud->memberTable(), [&](long i, const engine::Node* cell) -> std::string {
        if (nodes::child(cell, "Cell/Num") == nullptr || textAt(cell, "Cell/Num").empty()) return "";
        if (i >= guild.memberlist_size()) return beyond(i, static_cast<size_t>(guild.memberlist_size()));
        const auto& m = guild.memberlist(static_cast<int>(i));
        const std::string level = "Lv." + std::to_string(m.baseinfo().level());
        if (textAt(cell, "Cell/Num") != level) return differs("the member level", i, textAt(cell, "Cell/Num"), level);
        if (textAt(cell, "Cell/Soul") != std::to_string(m.totalexp()))
            return differs("the contribution", i, textAt(cell, "Cell/Soul"), std::to_string(m.totalexp()));
        return "";
    });
    if (!diff.empty()) return diff;
    const auto& applicants = ClanDataManager::s_Instance.applyInfo;
    return eachRow(hud->applicantTable(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* yes = nodes::child(cell, "Cell_1/Btn_Yes");
        if (yes == nullptr || yes->getStringTag().empty()) return "";
        if (i >= applicants.applylist_size()) return beyond(i, static_cast<size_t>(applicants.applylist_size()));
        const std::string& id = applicants.applylist(static_cast<int>(i)).baseinfo().userid();
        return yes->getStringTag() == id ? "" : differs("the applicant", i, yes->getStringTag(), id);
    });
}

// The guild list: each drawn guild is one the store's list (the random or the searched one)
// holds now.
std::string guildList(engine::Node* window) {
    auto* hud = dynamic_cast<GuildCreateHUD*>(window);
    if (hud == nullptr) return "";
    std::set<std::string> held;
    for (const auto* list : {&ClanDataManager::s_Instance.randGuildList, &ClanDataManager::s_Instance.searchGuildList})
        for (const auto& g : list->guildinfo()) held.insert(g.baseinfo().name());
    return eachRow(hud->table(), [&](long i, const engine::Node* cell) -> std::string {
        if (cell->getTag() != i || nodes::child(cell, "Cell/Name") == nullptr) return "";
        const std::string name = textAt(cell, "Cell/Name");
        return held.count(name) ? "" : "row " + std::to_string(i) + " draws the guild '" + name + "', which no list of the guild store holds";
    });
}

// The ranking: each row's player (or guild) name at its place in the shown ranking.
std::string rankingRows(engine::Node* window) {
    auto* hud = dynamic_cast<RankingListHUD*>(window);
    if (hud == nullptr) return "";
    const RankingListManager& store = RankingListManager::s_Instance;
    const bool guilds = hud->shownRankType() == RankingListHUD::kGuildRank;
    return eachRow(hud->table(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* row = cell->getChildByName("Cell");
        if (row == nullptr) row = cell->getChildren().empty() ? nullptr : cell->getChildren().front();
        if (row == nullptr || !row->isVisible()) return "";
        const size_t held = guilds ? store.getGuildRankingList(hud->shownGlobal()).size()
                                   : store.getRankingList(hud->shownRankType(), hud->shownGlobal()).size();
        if (static_cast<size_t>(i) >= held) return beyond(i, held);
        if (guilds) {
            const std::string& name = store.getGuildRankingList(hud->shownGlobal())[static_cast<size_t>(i)].guildName;
            return textAt(row, "Guild/GuildName") == name ? "" : differs("the guild", i, textAt(row, "Guild/GuildName"), name);
        }
        const std::string name =
            RoleInfoManager::getSimpleName(store.getRankingList(hud->shownRankType(), hud->shownGlobal())[static_cast<size_t>(i)].nickName);
        return textAt(row, "Player/Name") == name ? "" : differs("the player", i, textAt(row, "Player/Name"), name);
    });
}

// The seven days: each shown day's signed and claimable marks as the store's sign count says.
std::string sevenDays(engine::Node* window) {
    auto* hud = dynamic_cast<SevenDaysHUD*>(window);
    if (hud == nullptr || hud->root() == nullptr) return "";
    const SevenDaysInfoManager& store = SevenDaysInfoManager::s_pSevenDaysInfoManager;
    for (int i = 0; i < 7; ++i) {
        const engine::Node* day = nodes::child(hud->root(), "Root/Wnd/Main/ScrollView/Layout/Cell_" + std::to_string(i + 1));
        if (day == nullptr || !day->isVisible()) continue;
        if (static_cast<size_t>(i) >= store.m_dayRewards.size())
            return "day " + std::to_string(i + 1) + " is shown, the store holds " + std::to_string(store.m_dayRewards.size()) + " days";
        const bool isSigned = i < store.m_signTimes, claimable = store.m_todayCanSign && i == store.m_signTimes;
        const engine::Node* pass = day->getChildByName("Pass");
        const engine::Node* hot = day->getChildByName("Btn_Hot");
        if (pass != nullptr && pass->isVisible() != isSigned)
            return "day " + std::to_string(i + 1) + (isSigned ? " shows unsigned" : " shows signed") + ", the store has " +
                   std::to_string(store.m_signTimes) + " days signed";
        if (hot != nullptr && hot->isVisible() != claimable)
            return "day " + std::to_string(i + 1) + (claimable ? " shows no claim" : " shows a claim") + ", the store has " +
                   std::to_string(store.m_signTimes) + " days signed" + (store.m_todayCanSign ? " and today open" : "");
    }
    return "";
}

// The profile: the name its first page shows is the shown player's name in the role store.
std::string profileName(engine::Node* window) {
    auto* hud = dynamic_cast<RoleInfoHUD*>(window);
    if (hud == nullptr || hud->nameText().empty() || hud->currentPage() != 0) return "";
    const RoleInfoManager& roles = RoleInfoManager::s_Instance;
    const RoleInfo* viewed = roles.viewedRole(hud->shownUserId());
    if (!hud->ownProfile() && viewed == nullptr) return "";  // a card gone with older ones draws nothing of him
    const RoleInfo& r = hud->ownProfile() ? roles.m_selfInfo : *viewed;
    std::string tag;
    const std::string name = RoleInfoManager::getSimpleName(r.nickName, &tag) + tag;
    return hud->nameText() == name ? "" : "the profile shows the name '" + hud->nameText() + "', the role store holds '" + name + "'";
}

// The hero list keeps the heroes by id: each must be a hero the store holds now.
std::string heroRecords(engine::Node* window) {
    auto* hud = dynamic_cast<HeroUpgradeHUD*>(window);
    if (hud == nullptr) return "";
    const auto& heroes = HeroUpgradeDataManager::s_Instance.heroes;
    const std::vector<int>& list = hud->getHeroIds();
    for (size_t i = 0; i < list.size(); ++i)
        if (!heroes.count(list[i]))
            return "row " + std::to_string(i) + " of the hero list is hero " + std::to_string(list[i]) +
                   ", which the hero store no longer holds";
    return "";
}

// The weapon island's pet bar counts the island store's pets.
std::string islandPets(engine::Node* window) {
    auto* island = dynamic_cast<WeaponView*>(window);
    if (island == nullptr) return "";
    const engine::Node* bar = nodes::child(island->getRoot(), "Root/Assign/Bar_Pet");
    if (bar == nullptr || !visibleUpTo(bar, nullptr) || textAt(bar, "Tab/Number").empty()) return "";
    const size_t held = PetWeaponDataManager::Instance()->getEnhancePetList().size();
    return textAt(bar, "Tab/Number") == std::to_string(held)
               ? ""
               : "the pet bar counts " + textAt(bar, "Tab/Number") + " pets, the island store holds " + std::to_string(held);
}

// The team's pet page: every pet of the owned rows (all but the last, the pets not owned) is
// one the card store holds as owned now.
std::string teamInfoPets(engine::Node* window) {
    auto* info = dynamic_cast<CPetFightingTeamInfo*>(window);
    CEnhanceMgr* cards = CEnhanceMgr::existing();
    if (info == nullptr || cards == nullptr) return "";
    auto* list = dynamic_cast<engine::ui::ListView*>(nodes::child(info->getRoot(), "Root/Page_1/List"));
    if (list == nullptr || !visibleUpTo(list, nullptr) || list->getItems().size() < 2) return "";
    for (size_t r = 0; r + 1 < list->getItems().size(); ++r) {
        auto* pets = dynamic_cast<engine::ui::ListView*>(list->getItems()[r]->getChildByName("List"));
        if (pets == nullptr) continue;
        for (const engine::ui::Widget* cell : pets->getItems()) {
            const engine::Node* icon = cell->getChildByName("Icon");
            if (icon == nullptr || icon->getTag() <= 0) continue;
            const SEnhanceInfoWithConfig* pet = cards->FindEnhanceInfoByID(icon->getTag());
            if (pet == nullptr || !CPetFightingModel::ownsCard(pet))
                return "row " + std::to_string(r) + " draws pet " + std::to_string(icon->getTag()) + " as owned, which the card store " +
                       (pet == nullptr ? "does not hold" : "holds as not owned");
        }
    }
    return "";
}

// The activity panel's sub-tabs: each one's title is an activity the store's list holds now.
std::string activityTabs(engine::Node* window) {
    auto* panel = dynamic_cast<ActivityPanel*>(window);
    if (panel == nullptr || panel->activityList() == nullptr || !visibleUpTo(panel->activityList(), nullptr)) return "";
    const auto* held = ActivityDataManager::Instance()->getPictureCacheData();
    std::set<std::string> titles;
    if (held != nullptr)
        for (const auto& a : held->act()) titles.insert(a.actconfig().title());
    for (const engine::ui::Widget* cell : panel->activityList()->getItems()) {
        const engine::Node* tag = nodes::child(cell, "Normal/Tag");
        if (tag == nullptr || !cell->isVisible()) continue;
        if (!titles.count(textAt(cell, "Normal/Tag")))
            return "a sub-tab shows the activity '" + textAt(cell, "Normal/Tag") + "', which the activity store's list does not hold";
    }
    return "";
}

// The room lobby's rooms: each row's room (its join button's place) with that room's head
// count, at its place in the room store's list.
std::string lobbyRooms(engine::Node* window) {
    auto* lobby = dynamic_cast<GameLobby*>(window);
    if (lobby == nullptr) return "";
    const pto::room::SRoomList& rooms = RoomMgr::Instance()->roomList();
    return eachRow(lobby->getRoomTableView(), [&](long i, const engine::Node* cell) -> std::string {
        const engine::Node* hot = nodes::child(cell, "Cell/Btn_Hot");
        if (hot == nullptr || hot->getTag() != i) return "";
        if (i >= rooms.roomlist_size()) return beyond(i, static_cast<size_t>(rooms.roomlist_size()));
        const auto& r = rooms.roomlist(static_cast<int>(i));
        const std::string count = std::to_string(r.curnum()) + "/" + std::to_string(r.maxnum());
        const std::string drawn = textAt(cell, r.curnum() >= r.maxnum() ? "Cell/Count_Full/Num" : "Cell/Count/Num");
        return drawn == count ? "" : differs("the head count", i, drawn, count);
    });
}

// The egg machine's chest progress: the opens the egg store's plans count.
std::string eggChests(engine::Node* window) {
    auto* machine = dynamic_cast<PetEggView*>(window);
    if (machine == nullptr || machine->getRoot() == nullptr) return "";
    const int64_t opens = static_cast<int64_t>(petegg::plan(petegg::kMachineTwoSingle).recopentimes()) +
                          10 * static_cast<int64_t>(petegg::plan(petegg::kMachineTwoTen).recopentimes());
    const auto held = static_cast<int>(std::clamp<int64_t>(opens, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return machine->chestProgress() == held ? ""
                                            : "the chests count " + std::to_string(machine->chestProgress()) +
                                                  " opens, the egg store's plans count " + std::to_string(held);
}

// The growth tasks: each shown task cell (its buttons carry the task) claimable or done as the
// task store has that task now, and a task the store holds.
std::string growthTasks(engine::Node* window) {
    auto* hud = dynamic_cast<GrowupHUD*>(window);
    if (hud == nullptr || hud->root() == nullptr) return "";
    const AssignTaskDataManager& store = AssignTaskDataManager::s_pInstance;
    std::map<int, const AssignTaskData*> held;
    for (int type = 0; type < kAssignTaskTypeCount; ++type)
        for (const AssignTaskData& t : store.getAssignTasksByType(type)) held.emplace(t.id, &t);
    std::vector<const engine::Node*> todo{hud->root()};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;
        const engine::Node* get = n->getChildByName("Btn_Get");
        const engine::Node* go = n->getChildByName("Btn_Go");
        const engine::Node* done = n->getChildByName("Finish");
        if (get != nullptr && go != nullptr && done != nullptr && get->getTag() == go->getTag() && get->getTag() > 0) {
            auto it = held.find(get->getTag());
            if (it == held.end()) return "a task cell shows task " + std::to_string(get->getTag()) + ", which the task store does not hold";
            const int status = it->second->status;
            if (get->isVisible() != (status == 2) || done->isVisible() != (status == 3))
                return "task " + std::to_string(get->getTag()) + " shows " + (get->isVisible() ? "claimable" : done->isVisible() ? "done" : "under way") +
                       ", the task store has it at status " + std::to_string(status);
            continue;
        }
        for (const engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return "";
}

// The world map's play button: the stamina its map costs, doubled as the world store has the
// map's multi-stamina choice now.
std::string worldMapCost(engine::Node* window) {
    auto* map = dynamic_cast<WorldMapView*>(window);
    if (map == nullptr || map->selectedMapId() == 0) return "";
    const engine::Node* play = nodes::child(map->root(), "Root/Wnd/Btn");
    if (play == nullptr || !shownAt(play, "Num", nullptr) || textAt(play, "Num").empty()) return "";
    const CPveStageDataMgr& world = *CPveStageDataMgr::Instance();
    const int64_t factor = world.getMapIdForMultiStamina(map->selectedMapId()) ? map->multiStaminaFactor() : 1;
    const int64_t cost = std::clamp<int64_t>(int64_t{map->staminaCost()} * factor, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max());
    return textAt(play, "Num") == std::to_string(cost) ? ""
                                                       : "the play button costs " + textAt(play, "Num") + ", map " +
                                                             std::to_string(map->selectedMapId()) + " costs " +
                                                             std::to_string(cost) + " with the world store's choice now";
}

// The mushroom god's overview: the score of the god the component store makes now.
std::string mushroomGodScore(engine::Node* window) {
    auto* hud = dynamic_cast<MushRoomGodHUD*>(window);
    if (hud == nullptr) return "";
    const MushRoomGodItemData god = MushRoomGodItemDataManager::Instance()->getMushRoomGodNewMushRoomGodItem();
    if (god.skills.empty()) return "";  // the overview is not drawn for a god without skills
    std::vector<const engine::Node*> todo{hud};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        if (n->getName() == "Panel_Overview") {
            if (!visibleUpTo(n, nullptr) || textAt(n, "Info/Count/Num").empty()) return "";
            return textAt(n, "Info/Count/Num") == std::to_string(god.score)
                       ? ""
                       : "the overview scores " + textAt(n, "Info/Count/Num") + ", the component store's god scores " +
                             std::to_string(god.score);
        }
        for (const engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return "";
}

// The anniversary's blessing pool: the sum and the target of the activity store's pool now.
std::string anniversaryPool(engine::Node* window) {
    auto* panel = dynamic_cast<AnniversaryPanel*>(window);
    if (panel == nullptr) return "";
    const auto* pool = ActivityDataManager::Instance()->blessingDonateInfo();
    int64_t sum = 0;
    if (pool != nullptr)
        for (const auto& area : pool->bledonate()) sum += area.donatenums();
    const int held = static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const int target = pool != nullptr ? static_cast<int>(pool->bledonatepool()) : 0;
    if (panel->poolSum() != held || panel->poolTarget() != target)
        return "the pool shows " + std::to_string(panel->poolSum()) + " of " + std::to_string(panel->poolTarget()) +
               ", the activity store's pool holds " + std::to_string(held) + " of " + std::to_string(target);
    return "";
}

// The store window shows the one page it is on (a page's content may wait for its shop's answer),
// and its gold house tab's red point as the market and the shop stores hold a free good or a new
// private shop now.
std::string storePage(engine::Node* window) {
    auto* store = dynamic_cast<CStoreView*>(window);
    if (store == nullptr || store->getRoot() == nullptr) return "";
    const int on = store->getCurrentPage();
    for (int page = 0; page < CStoreView::kPageCount; ++page) {
        const engine::Node* node = store->pageNode(page);
        if (node == nullptr) continue;
        if (node->isVisible() != (page == on))
            return "page " + std::to_string(page) + (node->isVisible() ? " is shown" : " is hidden") + " while the window is on page " +
                   std::to_string(on);
    }
    const engine::Node* point = nodes::child(store->getRoot(), "Root/TabBar/Tab_5/Point");
    const bool held = MarketDataManager::s_Instance.m_freeGoodsAvailable || CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint;
    if (point != nullptr && point->isVisible() != held)
        return std::string("the gold house tab ") + (point->isVisible() ? "shows" : "hides") + " its red point, the stores hold " +
               (held ? "a free good or a new private shop" : "neither a free good nor a new private shop");
    return "";
}

// The settings' zone row: the name of the zone the role store holds now (the one chosen, else the
// best, which reads as "recommended").
std::string settingZone(engine::Node* window) {
    auto* panel = dynamic_cast<SettingPanel*>(window);
    if (panel == nullptr || panel->getRootNode() == nullptr) return "";
    const auto* label = nodes::child(panel->getRootNode(), "Root" + panel->getPathPrefix() + "/Page_1/CellList/Cell_9/Tag");
    if (label == nullptr) return "";
    const int best = ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::get().bestMatchArea();
    const unsigned chosen = RoleInfoManager::s_Instance.m_chosenMatchArea;
    const unsigned zone = chosen != 0 ? chosen : static_cast<unsigned>(best);
    std::string held = nodes::text(40102);
    if (const auto* areas = RoleInfoManager::s_Instance.m_matchAreaInfo.get())
        for (const auto& area : areas->matchareainfos()) {
            if (area.areaid() != zone) continue;
            if (!area.areaname().empty())
                held = zone == static_cast<unsigned>(best) ? nodes::text(40105)
                                                           : TextFormatUtil::getSingleton()->formatText(nodes::text(40101), area.areaname());
            break;
        }
    const std::string drawn = nodes::getText(label);
    return drawn == held ? "" : "the zone row reads '" + drawn + "', the role store's zone " + std::to_string(zone) + " reads '" + held + "'";
}

// The mission list reads no store: its rows stay the empty ones it was made with, each row's
// button tagged with its place.
std::string missionRows(engine::Node* window) {
    auto* hud = dynamic_cast<MissionHUD*>(window);
    if (hud == nullptr) return "";
    const auto* list = dynamic_cast<const engine::ui::ListView*>(nodes::child(hud, "Mission/RC/content"));
    if (list == nullptr) return "";
    if (list->getItems().size() != static_cast<size_t>(MissionHUD::kRows))
        return "the list holds " + std::to_string(list->getItems().size()) + " rows, not its " + std::to_string(MissionHUD::kRows);
    for (size_t i = 0; i < list->getItems().size(); ++i) {
        const engine::Node* go = nodes::child(list->getItems()[i], "bottom/go");
        if (go != nullptr && go->getTag() != static_cast<int>(i))
            return "row " + std::to_string(i) + "'s button is tagged " + std::to_string(go->getTag());
    }
    return "";
}

}  // namespace

const std::map<std::string, WindowCheck>& storeWindowChecks() {
    // A logout read inside a frame clears the stores under the leaving scene's windows for that
    // frame: they draw no more, and are not checked while no account is in.
    static const auto loggedIn = [](WindowCheck check) -> WindowCheck {
        return [check = std::move(check)](engine::Node* window) {
            return RoleInfoManager::s_Instance.m_selfInfo.userId.empty() ? std::string() : check(window);
        };
    };
    static const std::map<std::string, WindowCheck> checks = [] {
        std::map<std::string, WindowCheck> all;
        for (auto& [name, check] : std::map<std::string, WindowCheck>{
        {"EmailPanel", mailRows},
        {"Friend", friendRows},
        {"MarketHUD", marketRows},
        {"RechargeHUD", rechargeCards},
        {"AchievementHUD", achievementEntries},
        {"SpectatorHUD", liveMatches},
        {"GuildMainHUD", guildRows},
        {"GuildCreateHUD", guildList},
        {"RankingListHUD", rankingRows},
        {"SevenDaysHUD", sevenDays},
        {"RoleInfoHUD", profileName},
        {"HeroUpgradeHUD", heroRecords},
        {"WeaponView", islandPets},
        {"CPetFightingTeamInfo", teamInfoPets},
        {"ActivityPanel", activityTabs},
        {"GameLobby", lobbyRooms},
        {"PetEggView", eggChests},
        {"GrowupHUD", growthTasks},
        {"WorldMapView", worldMapCost},
        {"MushRoomGodHUD", mushroomGodScore},
        {"AnniversaryPanel", anniversaryPool},
        {"CStoreView", storePage},
        {"SettingPanel", settingZone},
        {"MissionHUD", missionRows},
             })
            all.emplace(name, loggedIn(check));
        return all;
    }();
    return checks;
}

}  // namespace tresk::testkit
