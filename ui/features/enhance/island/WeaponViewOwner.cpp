// The island screen's owner view: switching between the own and a visited island, the owner
// panel with its follow and blacklist buttons, the two ranking pages and visits from them.

#include "data/island/PetWeaponDataManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/store/RoleWidgets.h"

namespace {

ui::neighbours::SocialCalls& social() { return ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get(); }
const std::string& ownId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

const pto::friends::FriendInfo* visitedOwner() {
    const auto* other = islandpets::data().showPetWeaponInfo.get();
    return other != nullptr && other->has_userinfo() ? &other->userinfo() : nullptr;
}

std::string stringTagOf(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getStringTag() : std::string();
}

}  // namespace

void WeaponView::showWeaponIslandByOwner(bool own) {
    isOwnIsland = own;
    for (engine::Node* n : ownPetNodes) n->setVisible(own);
    for (engine::Node* n : otherPetNodes) n->setVisible(!own);
    nodes::show(at("Root/Assign"), own);
    engine::Node* panel = at("Root/Friend");
    nodes::show(panel, !own);
    if (!own) {
        if (const pto::friends::FriendInfo* u = visitedOwner()) {
            storeview::setRoleInfoView(RoleInfoManager::s_Instance, panel, u->userid(),
                                       RoleInfoManager::getSimpleName(u->nickname()), u->headicon(),
                                       u->customheadicon(), u->monthlycard(), static_cast<int>(u->sex()),
                                       u->has_nationalflag() ? u->nationalflag() : 0,
                                       u->has_fightlevel() ? static_cast<int>(u->fightlevel()) : 0,
                                       u->has_fightstar() ? static_cast<int>(u->fightstar()) : 0, 1,
                                       u->has_status() ? static_cast<int>(u->status()) : 3,
                                       u->has_officialverify() && u->officialverify(), false,
                                       u->has_viplevel() ? static_cast<int>(u->viplevel()) : 0,
                                       u->has_frozen() && u->frozen());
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
            onFriendInfoUpdate(LogicEventArgs());
        }
    } else {
        IntArgs self;
        self.value = 1;
        setExperienceAndLevelInfo(self);
        setBackground(islandpets::data().getWeaponIslandLevel());
    }
    nodes::show(at("Root/_Title/Tag"), own);
    nodes::show(at("Root/_Title/Tag_2"), !own);
}

bool WeaponView::onFriendInfoUpdate(const LogicEventArgs&) {
    const pto::friends::FriendInfo* u = visitedOwner();
    if (u == nullptr) return true;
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
    return true;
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

bool WeaponView::updateFriendsRanking(const LogicEventArgs&) {
    const std::vector<RankingInfo> rows = RankingListManager::s_Instance.petWeaponFriendRankList();
    fillRankingPage(rows, true);
    return true;
}

bool WeaponView::onUpdateGlobalRanking(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const updateRankingListArgs*>(&args);
    if (a == nullptr || a->listType != kRankType) return true;
    const std::vector<RankingInfo> rows = RankingListManager::s_Instance.getRankingList(kRankType, a->flag);
    fillRankingPage(rows, false);
    return true;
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

void WeaponView::onClickIconInRankingList(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (n == nullptr) return;
    const std::string id = n->getName();
    if (id == ownId()) {
        if (!isOwnIsland) showWeaponIslandByOwner(true);
        return;
    }
    if (!islandpets::data().requestOtherPetWeaponInfo(id)) MessageTip::CreateTips(nodes::text(kTextRefusedSend));
}
