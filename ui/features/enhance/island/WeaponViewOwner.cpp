// The island screen's owner view: switching between the own and a visited island, the owner
// panel with its follow and blacklist buttons, the two ranking pages and visits from them.

#include <optional>
#include <string>

#include "data/island/PetWeaponDataManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/store/RoleWidgets.h"

namespace {

ui::neighbours::SocialCalls& social() { return ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get(); }
const std::string& ownId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

// The visit of another player's island, asked about the owner's id: the island store's data
// event of an answer about another island (value2 0) answers the oldest ask about the owner it
// names, read from that answer as the store holds it while it fires. Only a read: a drop that
// cut it asks it again on the resumed session.
ui::common::AskKind<Int2Args>& visitAsk() {
    static ui::common::AskKind<Int2Args> kind(
        "another player's island", &LogicEventSystem::PetWeaponData,
        [](const Int2Args& a) -> std::optional<ui::common::Answers> {
            const auto* answer = islandpets::data().showPetWeaponInfo.get();
            if (a.value2 != 0 || answer == nullptr) return std::nullopt;
            const std::string& owner =
                answer->has_guid() || !answer->has_userinfo() ? answer->guid() : answer->userinfo().userid();
            return ui::common::Answers::of(ui::common::AskAbout(0, owner));
        },
        ui::common::AskKindBase::Reach::kOldest, ui::common::AskKindBase::Channel::kLogicRead);
    return kind;
}

std::string stringTagOf(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getStringTag() : std::string();
}

}  // namespace

void WeaponView::showWeaponIslandByOwner(bool own) {
    if (own) {
        visitedOwner.clear();
        // Home is the player's last word: a visit still out (a head pressed before, its answer
        // late or asked again on a resumed session) no longer takes the screen away.
        visitAsk().drop(m_asker);
    }
    m_redraw.redraw();
}

void WeaponView::drawOwner(const pto::friends::SGetShowPetWeaponInfo* visited) {
    engine::Node* panel = at("Root/Friend");
    const pto::friends::FriendInfo* u = visited != nullptr && visited->has_userinfo() ? &visited->userinfo() : nullptr;
    nodes::show(panel, u != nullptr);
    if (u == nullptr) return;
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, panel, u->userid(), RoleInfoManager::getSimpleName(u->nickname()),
                               u->headicon(), u->customheadicon(), u->monthlycard(), static_cast<int>(u->sex()),
                               u->has_nationalflag() ? u->nationalflag() : 0,
                               u->has_fightlevel() ? static_cast<int>(u->fightlevel()) : 0,
                               u->has_fightstar() ? static_cast<int>(u->fightstar()) : 0, 1,
                               u->has_status() ? static_cast<int>(u->status()) : 3,
                               u->has_officialverify() && u->officialverify(), false,
                               u->has_viplevel() ? static_cast<int>(u->viplevel()) : 0, u->has_frozen() && u->frozen());
    nodes::show(nodes::child(panel, "Back_VIP"), u->has_monthlycard() && u->monthlycard());
    for (const char* name : {"Btn_Follow", "Btn_Blacklist"}) {
        auto* b = nodes::childAs<engine::ui::Widget>(panel, name);
        if (b == nullptr) continue;
        b->setStringTag(u->userid());
        const bool follow = name[4] == 'F';
        b->addClickEventListener([this, follow](engine::Ref* s) {
            if (follow)
                onClickFollowButton(s);
            else
                onClickCancelBlockButton(s);
        });
    }
    const std::string& id = u->userid();
    const bool blocked = social().isBlacklisted(id);
    engine::Node* follow = at("Root/Friend/Btn_Follow");
    nodes::show(follow, !blocked);
    nodes::show(at("Root/Friend/Btn_Blacklist"), blocked);
    const bool followed = social().isFollowing(id);
    nodes::show(nodes::child(follow, "Normal"), !followed);
    nodes::show(nodes::child(follow, "Press"), followed);
    if (followed) {
        const bool fan = social().isFan(id);
        nodes::show(nodes::child(follow, "Press/1"), !fan);
        nodes::show(nodes::child(follow, "Press/2"), fan);
    }
}

void WeaponView::onClickFollowButton(engine::Ref* sender) {
    const std::string id = stringTagOf(sender);
    if (id.empty()) return;
    social().operateFriend(id, social().isFollowing(id) ? 2 : 1);
}

void WeaponView::onClickCancelBlockButton(engine::Ref* sender) {
    const std::string id = stringTagOf(sender);
    if (id.empty() || !social().isBlacklisted(id)) return;
    social().operateFriend(id, 4);
}

void WeaponView::onClickBtnOnRanking(engine::Ref* sender) {
    const int t = nodes::tagOf(sender);
    for (int i = 1; i <= 2; ++i) {
        auto* b = nodes::childAs<engine::ui::Widget>(rootNode, "Root/RankList/Btn_" + std::to_string(i));
        if (b == nullptr) continue;
        b->setEnabled(t != i);
        b->setBright(t != i);
    }
    nodes::showAt(rootNode, "Root/RankList/Page/Page_2", t == 2);
    nodes::showAt(rootNode, "Root/RankList/Page/Page_1", t == 1);
}

void WeaponView::drawRankings() {
    const RankingListManager& ranks = RankingListManager::s_Instance;
    fillRankingPage(ranks.petWeaponFriendRankList(), true);
    // The whole server's list where the store holds one, else the island's own request's.
    const std::vector<RankingInfo>& global = ranks.getRankingList(kRankType, true);
    fillRankingPage(global.empty() ? ranks.getRankingList(kRankType, false) : global, false);
}

void WeaponView::fillRankingPage(const std::vector<RankingInfo>& rows, bool friendsPage) {
    const std::string page = friendsPage ? "Root/RankList/Page/Page_2/" : "Root/RankList/Page/Page_1/";
    auto* cell = nodes::childAs<engine::ui::Widget>(rootNode, page + "Cell");
    nodes::show(cell, false);
    auto* list = nodes::childAs<engine::ui::ListView>(rootNode, page + "List");
    if (list == nullptr) return;
    list->removeAllItems();
    if (cell == nullptr) return;
    const std::string self = ownId();
    size_t index = 0;
    for (const RankingInfo& r : rows) {
        engine::ui::Widget* copy = cell->clone();
        copy->setVisible(true);
        nodes::showAt(copy, "Btn_Head/_Decor", r.userId == self);
        storeview::setHeadIcon(RoleInfoManager::s_Instance, nodes::child(copy, "Btn_Head/Head"), r.headIcon, "",
                               r.customHeadIcon, 1, false, static_cast<int>(r.vipLevel), r.frozen);
        if (friendsPage)
            list->insertCustomItem(copy, std::min(index, list->getItems().size()));
        else
            list->pushBackCustomItem(copy);
        ++index;
        // The node is named by the player id; the id is only read back from it, never looked up.
        if (auto* head = nodes::childAs<engine::ui::Widget>(copy, "Btn_Head")) {
            head->setName(r.userId);
            head->addClickEventListener([this](engine::Ref* s) { onClickIconInRankingList(s); });
        }
    }
}

namespace {
constexpr const char* kOwnIslandMeaning = "the own island";
}  // namespace

// Only the ranking heads are named by a player id; the press's redraw has taken the head out of
// its list by the time this is read.
std::string WeaponView::meaningOfPress(const engine::Node* widget) const {
    return widget != nullptr && isOwnIsland && !ownId().empty() && widget->getName() == ownId() ? kOwnIslandMeaning : "";
}

bool WeaponView::pressMeaning(const std::string& meaning) {
    if (meaning != kOwnIslandMeaning) return false;
    if (!isOwnIsland) showWeaponIslandByOwner(true);
    return true;
}

void WeaponView::onClickIconInRankingList(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (n == nullptr) return;
    const std::string id = n->getName();
    if (id == ownId()) {
        if (!isOwnIsland) showWeaponIslandByOwner(true);
        return;
    }
    // The screen goes to the island on the answer to this visit, not on another window's.
    visitAsk().ask(
        m_asker, ui::common::AskAbout(0, id), [id] { return islandpets::data().requestOtherPetWeaponInfo(id); },
        [this, id](const Int2Args&) {
            visitedOwner = id;
            m_redraw.redraw();
        });
}
