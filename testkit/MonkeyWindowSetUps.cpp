#include "testkit/MonkeyWindowSetUps.h"

#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/EnhanceRecord.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "session/LogicNet.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "workshop/model/CreativePlayerInfoMgr.h"

namespace tresk::testkit {

namespace {

using ui::neighbours::Neighbour;


// The openers' small arguments: a pet team of the team screen's four, a difficulty, a map, a
// holy-pet site and its level, a stage cell.
int team(WindowSetUpDraws& d) { return d.below(4); }
int difficulty(WindowSetUpDraws& d) { return 1 + d.below(3); }
int mapNumber(WindowSetUpDraws& d) { return 1 + d.below(6); }
int site(WindowSetUpDraws& d) { return 1 + d.below(2); }
int siteLevel(WindowSetUpDraws& d) { return d.below(11); }
int cell(WindowSetUpDraws& d) { return d.below(10); }

// A pet the player owns as the pet lists hold it, else the record of a drawn card (null when
// the player has none of that id). Picked by id: a copy opened after a change opens on the same.
int petRecordId(WindowSetUpDraws& draws) {
    return draws.heldId([](WindowSetUpDraws& d) {
        CEnhanceMgr* store = CEnhanceMgr::existing();
        if (store == nullptr) return 0;
        std::vector<const SEnhanceInfoWithConfig*> owned;
        for (int i = 0; i < 5; ++i)
            if (const auto* list = store->GetPetEnhanceByIndex(i))
                for (const SEnhanceInfoWithConfig* r : *list)
                    if (r != nullptr) owned.push_back(r);
        if (!owned.empty() && d.below(4) != 0)
            return static_cast<int>(owned[static_cast<size_t>(d.below(static_cast<int>(owned.size())))]->info.uid());
        return d.cardId();
    });
}
const SEnhanceInfoWithConfig* petRecord(WindowSetUpDraws& d) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const int id = petRecordId(d);
    return store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr;
}
int petId(WindowSetUpDraws& draws) {
    return draws.heldId([](WindowSetUpDraws& d) {
        const SEnhanceInfoWithConfig* r = petRecord(d);
        return r != nullptr && r->config != nullptr && d.below(4) != 0 ? r->config->Id : d.cardId();
    });
}

using Opening = std::function<engine::Node*(const std::string&, const engine::Node*, WindowSetUpDraws&)>;
using ui::neighbours::WindowMakers;

const std::map<std::string, Opening>& openings() {
    static const std::map<std::string, Opening> table = {
        // The pet fighting hub: asking for the staying prize, or pointed at a stage.
        {"CPetFightingIdle",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             if (d.below(2) == 0) return WindowMakers::open(cls, owner, d.below(2) == 0);
             return WindowMakers::open(cls, owner, mapNumber(d), cell(d), difficulty(d), d.below(2) == 0, -1, 0);
         }},
        // What the hub opens.
        {"CPetFightingPetGrowUp",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const bool ofPet = d.below(2) == 0;
             return WindowMakers::open(cls, owner, team(d), ofPet ? petRecordId(d) : 0, ofPet ? 1 : 0);
         }},
        {"CPetFightingMap",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, difficulty(d));
         }},
        {"CPetFightingTaskView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, mapNumber(d), difficulty(d));
         }},
        {"CPetFightingActiveStage",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.tableId());
         }},
        {"PetFightingSelectPlayer",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.tableId(), d.tableId());
         }},
        // The new-component popup, on a component the store holds or a uid it does not.
        {"CPetFightingShowMushComb",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const int uid = d.heldId([](WindowSetUpDraws& pick) {
                 const auto& items = MushRoomGodItemDataManager::Instance()->items;
                 if (items.empty() || pick.below(4) == 0) return 1 + pick.below(6);
                 auto it = items.begin();
                 std::advance(it, pick.below(static_cast<int>(items.size())));
                 return static_cast<int>(it->first);
             });
             return WindowMakers::open(cls, owner, uid);
         }},
        // The pet information popup, on a pet the player owns or a card's id.
        {"CPetFightingPetInfo",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petRecordId(d));
         }},
        {"CPetFightingStayCheck",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const bool target = d.below(2) == 0;
             return WindowMakers::open(cls, owner, cell(d), d.tableId(), d.below(2) == 0, d.below(2) == 0,
                                       target ? d.tableId() : -1, target ? 1 + d.below(20) : 0);
         }},
        // The battle playback, on the store's last battle (or one before it).
        {"CPetFightingView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const uint32_t last = CPetFightingModel::Instance()->battleSerial();
             return WindowMakers::open(cls, owner, last > 0 && d.below(4) == 0 ? last - 1 : last);
         }},
        // The sweep result view, on the store's last sweep reply (or one before it) and a target.
        {"CPetFightingSweepResultView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const bool target = d.below(2) == 0;
             const uint32_t last = CPetFightingModel::Instance()->sweepSerial();
             const uint32_t serial = last > 0 && d.below(4) == 0 ? last - 1 : last;
             return WindowMakers::open(cls, owner, d.tableId(), target ? d.tableId() : -1,
                                       target ? 1 + d.below(20) : -1, serial);
         }},
        {"CPetFightingUnlock",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, cell(d), d.tableId(), d.below(2) == 0);
         }},
        {"CPetFightingNextMap",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, mapNumber(d), difficulty(d));
         }},
        {"CPetFightingStageInfo",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.tableId());
         }},
        // What the team screen opens, for a team.
        {"CPetFightingHeroChoose",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, team(d));
         }},
        {"CPetFightingPetChoose",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, team(d));
         }},
        {"CPetFightingTeamInfo",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, team(d));
         }},
        // The profile: the own player's, or that of the player whose card came last.
        {"RoleInfoHUD",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const RoleInfoManager& roles = RoleInfoManager::s_Instance;
             if (roles.m_viewed.empty() || d.below(2) == 0) return WindowMakers::open(cls, owner, true);
             return WindowMakers::open(cls, owner, roles.m_viewed.back().role.userId);
         }},
        // The lobby's social windows: the chat on its last state (-1) or its public tab, the
        // team's or not; the strip on new fans (1) and new messages (2).
        {"Chat",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.below(2) == 0 ? -1 : 0, d.below(2) == 0);
         }},
        {"NewFans",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws&) { return WindowMakers::open(cls, owner, 1 | 2); }},
        // The key banner: a chest key count, or a card reward of the guide or the guild.
        {"NewKey",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             if (d.below(2) == 0) return WindowMakers::open(cls, owner, d.serverInt());
             return WindowMakers::open(cls, owner, d.tableId(), d.serverInt(), d.below(2) == 0);
         }},
        // The weapon island: the own, or another's, opened by the lobby's button or not.
        {"WeaponView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.below(4) != 0, d.below(2) == 0);
         }},
        // The creator page: the own, or that of a creator whose profile the store keeps, on a tab.
        {"CreativePlayerInfoView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const auto& others = CreativePlayerInfoMgr::Instance().m_others;
             const std::string creator =
                 others.empty() || d.below(2) == 0
                     ? std::string()
                     : others[static_cast<size_t>(d.below(static_cast<int>(others.size())))].info.userId;
             return WindowMakers::open(cls, owner, creator.empty(), d.below(3), creator);
         }},
        // The stores' popups: a card obtained, a pet obtained, a level gained.
        {"ShowSkillGet",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.cardId());
         }},
        {"CNewPetShowView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petId(d), 1 + d.below(3), d.below(2) == 0);
         }},
        // Another player's mushroom god: the one the store took an answer about last, or a
        // seed's answer the store takes as about the oldest look out.
        {"CPetFightingMushGodCommonView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const std::string guid = d.heldText([](WindowSetUpDraws& pick) {
                 MushRoomGodItemDataManager& store = *MushRoomGodItemDataManager::Instance();
                 if (store.viewedMushroomGod(store.viewedMushroomGodGuid()) != nullptr && pick.below(2) == 0)
                     return store.viewedMushroomGodGuid();
                 pto::common::SGetMushroomGodInfo info;
                 pick.fill(info);
                 store.processSGetMushroomGodInfo(info);
                 return store.viewedMushroomGodGuid();
             });
             return WindowMakers::open(cls, owner, guid);
         }},
        // The returning player's gift: the item store's shown one, which a seed's gift becomes
        // once; a copy opened again draws the gift the store shows then.
        {"PlayerBackGift",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             d.heldId([](WindowSetUpDraws& pick) {
                 pto::logic::SBackGift gift;
                 pick.fill(gift);
                 ItemManager::s_pItemManager.processSBackGift(gift);
                 return ItemManager::s_pItemManager.takeBackGift() ? 1 : 0;
             });
             return WindowMakers::open(cls, owner);
         }},
        {"UserLevelUp",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.serverInt(), d.serverInt());
         }},
        // The profile's photo window: the own photos, or those of the player whose card came
        // last. A copy opened again takes the same player id the window was opened on, whoever's
        // card came last since and whoever the own player is now (a reconnect may log in
        // another): the window holds the id, and judges whether it is the own player's at each
        // draw.
        {"CustomHeadIconHUD",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const RoleInfoManager& roles = RoleInfoManager::s_Instance;
             const std::string other = roles.m_viewed.empty() ? std::string() : roles.m_viewed.back().role.userId;
             const std::string userId = d.below(2) == 0 ? roles.m_selfInfo.userId : other;
             return WindowMakers::open(cls, owner, userId, d.below(3));
         }},
        // The ability window's skin chooser, on a pet.
        {"CPetSkin",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petId(d));
         }},
        // The ability window's holy-pet switch: a pet, its site, the site's holy pet (none, or a
        // drawn card) and its level.
        {"SwitchAccessoryPet",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petId(d), site(d), d.below(2) == 0 ? 0 : d.cardId(), siteLevel(d));
         }},
        // The where-to-get view: an item, or a card counting its pieces or not, with a count
        // needed or none.
        {"CJumpView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const bool byItem = d.below(2) == 0;
             return WindowMakers::open(cls, owner, byItem ? d.tableId() : petId(d), !byItem && d.below(2) == 0, byItem,
                                       d.below(2) == 0 ? -1 : d.below(20));
         }},
        // The ability window's purchase of a card's missing pieces, on a card the player owns or not.
        {"BuyConform",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petRecordId(d));
         }},
        // The ability window's special pet panel, on a pet; its site upgrade, on a pet, its site,
        // the site's level and whether the tips panel opened it.
        {"SpPetPanel",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petId(d));
         }},
        {"HolyPetWndUp",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, petId(d), site(d), siteLevel(d), d.below(2) == 0);
         }},
        // The paid praise's confirmation: on the player a priced answer the friend store heard
        // was about, which a copy opened again finds as the store holds it now.
        {"PraiseConform",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             const std::string userId = d.heldText([](WindowSetUpDraws& pick) {
                 pto::friends::SPraisePlayer answer;
                 pick.fill(answer);
                 answer.set_praiseok(false);
                 CFriendDataMgr::Instance()->processSPraisePlayer(answer);
                 return answer.praiseuserid();
             });
             return WindowMakers::open(cls, owner, userId);
         }},
        // The lobby's invitation list: the invitations reach the team store once, as the
        // server's notices bring them, and the list draws them; a copy opened again finds them
        // as the store holds them now (less those answered).
        {"GroupInvite",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             d.heldText([](WindowSetUpDraws& pick) {
                 for (int i = pick.below(4); i > 0; --i) {
                     pto::room::SGroupInvite invite;
                     pick.fill(invite);
                     if (SMapInfo(invite.mapinfo()).mapId != 0) CTeamMgr::Instance()->listInvitation(invite);
                 }
                 return std::string();
             });
             return WindowMakers::open(cls, owner);
         }},
        // The lobby's wait window of a group's search, on the server's expected wait.
        {"MatchingView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, true, d.serverInt());
         }},
        // The PvE store's equipment popup, on an item.
        {"GetEquipView",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.tableId());
         }},
        // The lobby's pet activity button: an activity by its number.
        {"CPetFightingActivePrize",
         [](const std::string& cls, const engine::Node* owner, WindowSetUpDraws& d) {
             return WindowMakers::open(cls, owner, d.tableId());
         }},
    };
    return table;
}

// A class opened whole on no arguments needs nothing drawn.
bool opensOnNothing(const std::string& className) {
    for (const std::string& arguments : WindowMakers::openingsOf(className))
        if (arguments.empty()) return true;
    return false;
}

}  // namespace

bool hasWindowOpening(const std::string& className) {
    return openings().count(className) != 0 || opensOnNothing(className);
}

std::vector<std::string> windowOpeningNames() {
    std::vector<std::string> names;
    for (const auto& [name, opening] : openings()) names.push_back(name);
    return names;
}

engine::Node* openWindowDrawn(const std::string& className, const engine::Node* owner, WindowSetUpDraws& draws) {
    auto it = openings().find(className);
    if (it != openings().end()) return it->second(className, owner, draws);
    return opensOnNothing(className) ? WindowMakers::open(className, owner) : nullptr;
}

}  // namespace tresk::testkit
