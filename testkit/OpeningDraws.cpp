#include "testkit/OpeningDraws.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/EnhanceRecord.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/WindowRecord.h"
#include "friends/friends.pb.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "workshop/model/CreativePlayerInfoMgr.h"

namespace tresk::testkit {

namespace {

using ui::neighbours::WindowMakers;
using Value = engine::WindowRecord::Value;
using Draw = std::function<Value(OpeningDraws&)>;

Value number(int v) { return static_cast<int64_t>(v); }
Value serial(uint32_t v) { return static_cast<uint64_t>(v); }

// A pet the player owns as the pet lists hold it, else the id of a drawn card (which the store
// may hold a record under or not), else a uid the store holds no record under. Picked by id: a
// copy opened after a change opens on the same.
int petRecordId(OpeningDraws& draws) {
    return draws.heldId([](OpeningDraws& d) {
        CEnhanceMgr* store = CEnhanceMgr::existing();
        if (store == nullptr) return 0;
        std::vector<const SEnhanceInfoWithConfig*> owned;
        for (int i = 0; i < 5; ++i)
            if (const auto* list = store->GetPetEnhanceByIndex(i))
                for (const SEnhanceInfoWithConfig* r : *list)
                    if (r != nullptr) owned.push_back(r);
        if (!owned.empty() && d.below(4) != 0)
            return static_cast<int>(owned[static_cast<size_t>(d.below(static_cast<int>(owned.size())))]->info.uid());
        if (d.below(2) == 0) return d.cardId();
        int absent = 100000 + d.below(1000);
        for (int tries = 0; tries < 1000 && store->FindEnhanceInfoByID(absent) != nullptr; ++tries) ++absent;
        return absent;
    });
}
// The card of a pet the player owns, else a card of the table the player may not own.
int petCardId(OpeningDraws& draws) {
    return draws.heldId([](OpeningDraws& d) {
        CEnhanceMgr* store = CEnhanceMgr::existing();
        const int id = petRecordId(d);
        const SEnhanceInfoWithConfig* r = store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr;
        return r != nullptr && r->config != nullptr && d.below(4) != 0 ? r->config->Id : d.cardId();
    });
}

// The store's last battle or sweep reply by its number, or the one before it.
uint32_t lastOrBefore(uint32_t last, OpeningDraws& d) { return last > 0 && d.below(4) == 0 ? last - 1 : last; }

// What a value of each kind of argument is drawn from (ui/neighbours/OpeningKinds.h), where the
// app's openers find one: an id the stores hold most of the time, one they do not sometimes.
const std::map<std::string, Draw>& kinds() {
    static const std::map<std::string, Draw> table = {
        {"bool", [](OpeningDraws& d) { return Value(d.below(2) == 0); }},
        {"PetTeam", [](OpeningDraws& d) { return number(d.below(4)); }},
        {"Difficulty", [](OpeningDraws& d) { return number(1 + d.below(3)); }},
        {"MapNumber", [](OpeningDraws& d) { return number(1 + d.below(6)); }},
        {"StageCell", [](OpeningDraws& d) { return number(d.below(10)); }},
        {"PetRecord", [](OpeningDraws& d) { return number(petRecordId(d)); }},
        {"PetCard", [](OpeningDraws& d) { return number(petCardId(d)); }},
        {"HolySite", [](OpeningDraws& d) { return number(1 + d.below(2)); }},
        {"SiteLevel", [](OpeningDraws& d) { return number(d.below(11)); }},
        {"TableRecord", [](OpeningDraws& d) { return number(d.tableId()); }},
        {"ServerNumber", [](OpeningDraws& d) { return number(d.serverInt()); }},
        {"WantedCount", [](OpeningDraws& d) { return number(d.below(2) == 0 ? -1 : 1 + d.below(20)); }},
        {"OnOff", [](OpeningDraws& d) { return number(d.below(2)); }},
        {"WindowTab", [](OpeningDraws& d) { return number(d.below(3)); }},
        {"ChatTab", [](OpeningDraws& d) { return number(d.below(2) == 0 ? -1 : 0); }},
        {"PopupIndex", [](OpeningDraws& d) { return number(1 + d.below(3)); }},
        {"NewsKinds", [](OpeningDraws& d) { return number(1 + d.below(3)); }},
        // A component the store holds, or a uid it does not.
        {"MushComponent",
         [](OpeningDraws& d) {
             return number(d.heldId([](OpeningDraws& pick) {
                 const auto& items = MushRoomGodItemDataManager::Instance()->items;
                 if (items.empty() || pick.below(4) == 0) return 1 + pick.below(6);
                 auto it = items.begin();
                 std::advance(it, pick.below(static_cast<int>(items.size())));
                 return static_cast<int>(it->first);
             }));
         }},
        {"PetBattleSerial",
         [](OpeningDraws& d) { return serial(lastOrBefore(CPetFightingModel::Instance()->battleSerial(), d)); }},
        {"PetSweepSerial",
         [](OpeningDraws& d) { return serial(lastOrBefore(CPetFightingModel::Instance()->sweepSerial(), d)); }},
        // The own player, or the player whose card came last (none: the own player's id is
        // drawn again for it, a copy opened after a relogin keeps the id it was opened on).
        {"PlayerId",
         [](OpeningDraws& d) {
             return Value(d.heldText([](OpeningDraws& pick) {
                 const RoleInfoManager& roles = RoleInfoManager::s_Instance;
                 if (roles.m_viewed.empty() || pick.below(2) == 0) return roles.m_selfInfo.userId;
                 return roles.m_viewed.back().role.userId;
             }));
         }},
        // The own page (""), or that of a creator whose profile the store keeps.
        {"CreatorId",
         [](OpeningDraws& d) {
             return Value(d.heldText([](OpeningDraws& pick) {
                 const auto& others = CreativePlayerInfoMgr::Instance().m_others;
                 if (others.empty() || pick.below(2) == 0) return std::string();
                 return others[static_cast<size_t>(pick.below(static_cast<int>(others.size())))].info.userId;
             }));
         }},
        // The one the store took an answer about last, or a seed's answer the store takes as
        // about the oldest look out.
        {"MushGodPlayer",
         [](OpeningDraws& d) {
             return Value(d.heldText([](OpeningDraws& pick) {
                 MushRoomGodItemDataManager& store = *MushRoomGodItemDataManager::Instance();
                 if (store.viewedMushroomGod(store.viewedMushroomGodGuid()) != nullptr && pick.below(2) == 0)
                     return store.viewedMushroomGodGuid();
                 pto::common::SGetMushroomGodInfo info;
                 pick.fill(info);
                 store.processSGetMushroomGodInfo(info);
                 return store.viewedMushroomGodGuid();
             }));
         }},
        // The player of a priced answer the friend store heard.
        {"PraisedPlayer",
         [](OpeningDraws& d) {
             return Value(d.heldText([](OpeningDraws& pick) {
                 pto::friends::SPraisePlayer answer;
                 pick.fill(answer);
                 answer.set_praiseok(false);
                 CFriendDataMgr::Instance()->processSPraisePlayer(answer);
                 return answer.praiseuserid();
             }));
         }},
    };
    return table;
}

bool drawable(const std::vector<std::string>& argumentKinds) {
    for (const std::string& k : argumentKinds)
        if (kinds().count(k) == 0) return false;
    return true;
}

// The class's openings whose every argument has a kind drawn here.
std::vector<std::vector<std::string>> drawableOpenings(const std::string& className) {
    std::vector<std::vector<std::string>> out;
    for (std::vector<std::string>& each : WindowMakers::kindsOf(className))
        if (drawable(each)) out.push_back(std::move(each));
    return out;
}

}  // namespace

bool hasWindowOpening(const std::string& className) { return !drawableOpenings(className).empty(); }

std::vector<std::string> windowOpeningNames() {
    std::vector<std::string> names;
    for (const std::string& name : WindowMakers::names())
        for (const std::vector<std::string>& each : drawableOpenings(name))
            if (!each.empty()) {
                names.push_back(name);
                break;
            }
    return names;
}

engine::Node* openWindowDrawn(const std::string& className, const engine::Node* owner, OpeningDraws& draws) {
    const std::vector<std::vector<std::string>> openings = drawableOpenings(className);
    if (openings.empty()) return nullptr;
    const std::vector<std::string>& chosen =
        openings[openings.size() == 1 ? 0 : static_cast<size_t>(draws.below(static_cast<int>(openings.size())))];
    std::vector<Value> values;
    for (const std::string& k : chosen) values.push_back(kinds().at(k)(draws));
    return WindowMakers::openOn(className, owner, chosen, values);
}

}  // namespace tresk::testkit
