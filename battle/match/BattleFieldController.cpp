/*
 * Turns the operations of a frame update into changes of the running battle. handleFrameUpdate
 * collects the operations of all frames in the update, orders them by seat and then by number, and
 * runs each through the deal function of its type; DealProtocol reaches the same functions for one
 * message whose type is found at run time. The deal functions find the seat's hero or player
 * record through PlayerInfoManager, change it or the BattleManager, and report through the logic
 * event system. Input from a player (moving, attacking, skills, chat) also stamps the seat's last
 * operation time and ends hosting of its hero. Hooks from MatchHooks are optional, so each is
 * tested before it is called.
 */
#include "battle/match/BattleFieldController.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "battle/battle.pb.h"
#include "battle/match/AIPlayers.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "engine/base/Log.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "util/KorvoSort.h"
#include "util/TextNumber.h"

using namespace pto::battle;

namespace {


// State slot a hero holds while its movement stick is pushed; dealMove adds it, and takes it away
// on a negative direction.
constexpr int kStickState = 6;
// The same for a skill button pressed with a direction; kept apart from the movement slot, so that
// releasing one stick leaves the other's state alone.
constexpr int kSkillStickState = 9;
// While this state is active, dealAddSkill refuses the hero a new skill.
constexpr int kDeadState = 8;

// A turn is 90 steps of 4 degrees; senders stay within 0..89. A larger value, which only a
// crafted frame carries, names the direction of its remainder, so every client turns alike
// and nothing overflows.
int stickDegrees(int32_t steps) { return steps % 90 * 4; }

PlayerInfoManager& players() { return PlayerInfoManager::Instance(); }
// The cast is not checked here: dealAddHero registers a seat only after it has seen that the
// entity's type is kHero. Returns null when the seat has no hero entity, so callers must test the
// result.
Hero* heroOf(int seat) {
    Entity* e = players().getHeroByPlayerIndex(seat);
    return e ? static_cast<Hero*>(e) : nullptr;
}

// Stamps the seat with the battle's logic time, which follows the frames and not the device clock.
// Without a battle nothing is stamped.
void touch(int seat) {
    if (const BattleManager* bm = BattleManager::ConstInstance())
        players().setLastOperationTime(seat, bm->getLogicTime());
}

// A hosted hero's player is back: the hosting ends.
void wake(Hero* hero) {
    // Null is accepted because dealMove and dealBattleChat pass on whatever heroOf found.
    if (!hero) return;
    const MatchHooks& h = MatchHooks::get();
    // A hero that is not hosted leaves here. Without this test every move or attack would add the
    // hosting end skill again.
    if (!h.isTrusteeship || !h.isTrusteeship(*hero)) return;
    if (h.setTrusteeship) h.setTrusteeship(*hero, false);
    hero->addSkill(BattleFieldController::kHostingEndSkill, 0, nullptr);
}

// One event serves several outcomes. With refused set, the seat was not added; with both flags
// false it also announces a seat that is already in the battle and has come back to life, as
// dealRevive and dealDisconnect use it.
void fireHeroAdded(int seat, bool refused, bool mic) {
    AddHeroEventArgs a;
    a.playerIndex = seat;
    a.forSelectPanel = refused;
    a.forHud = mic;
    if (auto* es = events()) es->AddHero.FireEvent(a, true);
}

// Fires an event that carries no data. The parameter is a pointer to a member of LogicEventSystem,
// so the caller names the event and the system itself is looked up, and tested for null, here.
void firePlain(WorldEventSet LogicEventSystem::*set) {
    LogicEventArgs a;
    if (auto* es = events()) (es->*set).FireEvent(a, true);
}

// Listeners get the values by position: camp, then the key of one hero of that camp, then the
// rank.
void fireTeamOut(int camp, int key, int rank) {
    Int3Args a;
    a.value1 = camp;
    a.value2 = key;
    a.value3 = rank;
    if (auto* es = events()) es->TeamOut.FireEvent(a, true);
}

// Cuts at every single blank, so two blanks in a row give an empty word between them, and an empty
// text gives one empty word. The loop runs one place past the end to push the last word:
// "-addskill 12" gives "-addskill" and "12".
std::vector<std::string> splitBlank(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ' ') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// For kinds whose deal function reads no field: comparing class keys is enough, and no typed
// pointer is needed.
template <class T>
bool is(const pto::Message& m) {
    return m.classKey() == pto::classKeyOf<T>();
}

}  // namespace

void BattleFieldController::dealGm(const SFrameUpdate__GMCommand& op) {
    // Tested before the text is read, so no command takes effect outside a single-player game or
    // an exercise.
    if (!BattleFieldController::gmCommandsAllowed()) {
        engine::log("battle: GM text of seat %u in a networked battle; ignored", op.playerindex());
        return;
    }
    const std::string& text = op.commandstring();
    const int seat = static_cast<int32_t>(op.playerindex());
    if (text == "-end") {
        firePlain(&LogicEventSystem::RoomEnd);
    } else if (text.rfind("-addskill", 0) == 0) {
        // Searching backwards from position 0 makes the test above a prefix match. The skill id
        // comes from the second word, and a text without a whole number there does nothing.
        const auto words = splitBlank(text);
        Hero* hero = heroOf(seat);
        if (words.size() >= 2 && hero) {
            if (const std::optional<int> id = util::parseWholeInt(words[1])) hero->addSkill(*id, 0, nullptr);
        }
    } else if (text.rfind("-teamend", 0) == 0) {
        const auto words = splitBlank(text);
        const std::optional<int> given = words.size() >= 2 ? util::parseWholeInt(words[1]) : std::nullopt;
        // Without a usable number the camp takes the last place among the teams still alive: with
        // 4 alive it is ranked 4, while "-teamend 2" ranks it 2.
        const int rank = given ? *given : players().getAliveTeamNum();
        if (Hero* hero = heroOf(seat)) {
            players().setTeamRank(hero->getCamp(), rank);
            fireTeamOut(hero->getCamp(), hero->getKey(), rank);
        }
    }
}

// Adds a player and hero for a seat. All refusals come before the entity is created, so a refused
// request leaves nothing behind; after that the player record is registered first and the events
// are fired last.
void BattleFieldController::dealAddHero(const SFrameUpdate__AddHero& op) {
    BattleManager* bm = BattleManager::Instance();
    const int seat = static_cast<int32_t>(op.playerindex());
    const int heroId = static_cast<int32_t>(op.heroid());
    // Every hero but kSkinFreeHero needs a skin among the enhancements sent with the request.
    if (heroId != BattleFieldController::kSkinFreeHero) {
        bool skin = false;
        for (const auto& en : op.enhance())
            for (int i = 0; i < en.enhanceeffect_size() && !skin; ++i) {
                const auto& e = en.enhanceeffect(i);
                // Only ids whose last two digits are 80 are looked up as skins: 1280 passes, 1281
                // is skipped. The record found must also name this hero as its owner, so a skin of
                // another hero does not count.
                if (e.effectid() % 100 != 80) continue;
                const auto* r = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(
                    static_cast<int>(e.effectid()));
                skin = r && r->OwnerId == heroId;
            }
        if (!skin) {
            fireHeroAdded(seat, true, false);
            return;
        }
    }
    // A repeated request for a seat already held is dropped without an event; going on would
    // create a second hero for the same seat.
    if (players().getPlayInfoByIndex(seat)) return;
    if (players().getByIndex().size() >= static_cast<std::size_t>(BattleFieldController::kMaxPlayers)) {
        engine::log("battle: seat %d asks to join %d players; refused", seat, BattleFieldController::kMaxPlayers);
        return;
    }
    // Compared while still unsigned. Cast first, a team of 4294967295 would become -1 and pass a
    // test for the upper limit alone.
    if (op.teamindex() >= static_cast<uint32_t>(PlayerInfoManager::kCampCount)) {
        engine::log("battle: seat %d asks to join team %u, outside 0..101; refused", seat, op.teamindex());
        return;
    }
    const int camp = static_cast<int>(op.teamindex());
    const PlayerInfo& info = op.playerinfo();
    std::unique_ptr<pto::room2::LevelSaveData> save;
    std::unique_ptr<pto::equip::SPVEBringInfo> bring;
    // Data that does not parse is treated like data that was not sent: the pointer is null again
    // and the player still joins, without it.
    if (op.has_pvedata()) {
        save = std::make_unique<pto::room2::LevelSaveData>();
        if (!save->ParseFromString(op.pvedata())) {
            engine::log("battle: level data of seat %d does not parse; ignored", seat);
            save.reset();
        }
    }
    if (op.has_pvebringdata()) {
        bring = std::make_unique<pto::equip::SPVEBringInfo>();
        if (!bring->ParseFromString(op.pvebringdata())) {
            engine::log("battle: carried equipment of seat %d does not parse; ignored", seat);
            bring.reset();
        }
    }
    Entity::DataForInit d;
    d.position = bm->GetRandomBirthPlace(-1);
    d.configId = heroId;
    // A saved level below 1 is raised to 1, the level of a hero that joins without saved data.
    d.level = save ? std::max(1, save->level()) : 1;
    d.angle = 0;
    d.camp = camp;
    d.summoner = -1;
    // The creation event is held back here and fired near the end of the function, when the seat,
    // its name and its skills can already be looked up by the listeners.
    d.fireCreateEvent = false;
    Entity* created = bm->createEntity(d);
    // Makes the cast below valid, as well as the later casts in heroOf for this seat.
    if (!created || created->getEntityType() != Entity::kHero) {
        engine::log("battle: hero %d of seat %d cannot be created; not added", heroId, seat);
        return;
    }
    auto* hero = static_cast<Hero*>(created);
    // A flat list of pairs, id first and its value second: effects 501 with 20 and 502 with 35
    // give 501, 20, 502, 35. Whatever is appended must keep to pairs, or all later entries shift.
    std::vector<int32_t> extra;
    for (const auto& en : op.enhance())
        for (int i = 0; i < en.enhanceeffect_size(); ++i) {
            extra.push_back(static_cast<int32_t>(en.enhanceeffect(i).effectid()));
            extra.push_back(en.enhanceeffect(i).effectper());
        }
    // Held inside int: a larger level from a crafted frame would read as negative and index
    // before the first upgrade step.
    const int heroLv = static_cast<int>(std::min<uint32_t>(op.herolv(), INT32_MAX));
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        const auto* s = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (!s->Enabled || !s->Entity || s->Entity->Id != heroId) continue;
        // Level 0 has no upgrade step, and a level past the end of the list is skipped, not
        // lowered: with 5 entries only levels 1 to 4 add a skill.
        if (heroLv == 0 || heroLv >= static_cast<int>(s->UpgradeLevels.size())) continue;
        const auto& step = s->UpgradeLevels[static_cast<std::size_t>(heroLv)];
        if (step && step->Level && step->Level->SkillEntry) {
            extra.push_back(step->Level->SkillEntry->BattleId);
            // The second half of the pair; upgrade steps carry no value of their own, so it is
            // fixed.
            extra.push_back(100);
        }
    }
    std::vector<SPetInfo> pets;
    for (const auto& en : op.choosepet()) {
        SPetInfo pet;
        // A pet has three places, 0 to 2. Further effects are dropped, and places without an
        // effect keep the defaults of SPetInfo.
        for (int i = 0; i < en.enhanceeffect_size() && i < 3; ++i) {
            pet.ids[static_cast<std::size_t>(i)] = static_cast<int32_t>(en.enhanceeffect(i).effectid());
            pet.values[static_cast<std::size_t>(i)] = en.enhanceeffect(i).effectper();
        }
        pets.push_back(pet);
    }
    PlayInfo::DataForInit r;
    r.common.seatIndex = seat;
    r.common.key = hero->getKey();
    r.common.nickName = info.nickname();
    r.common.camp = camp;
    r.common.heroId = heroId;
    r.common.accountId = info.accountid();
    r.common.headIcon = static_cast<int32_t>(info.headicon());
    r.common.customHeadIcon = info.customheadicon();
    // The start time of the battle, not the moment of joining, so a late player has the same value
    // as the first.
    r.common.enterTime = BattleDataManager::Instance().getBattleStartTime();
    r.common.nationalFlag = info.nationalflag();
    r.common.heroLevel = heroLv;
    // A negative level is the sender's sign for a hidden one; vipLevel then keeps its default and
    // only the flag is set.
    if (info.viplvl() >= 0)
        r.common.vipLevel = info.viplvl();
    else
        r.common.vipHidden = true;
    // Both pointers lead to local lists and are valid only until this function returns.
    r.extraSkills = &extra;
    r.pets = &pets;
    // Has to come before the steps below, which find the player again by seat or key.
    players().addPlayer(r);
    players().setPlayerMonthCard(seat, info.monthlycard());
    const MatchHooks& h = MatchHooks::get();
    if (op.has_chooseskill() && h.addEnhanceSkill)
        for (int i = 0; i < op.chooseskill().enhanceeffect_size(); ++i)
            h.addEnhanceSkill(*hero, static_cast<int>(op.chooseskill().enhanceeffect(i).effectid()));
    players().setRandomSkillsByKey(hero->getKey(), &hero->getSkillRandom());
    if (PlayInfo* p = players().getPlayInfoByIndex(seat)) {
        // A player with level data or carried equipment goes through the import, which gets null
        // for the part that is absent. Only a player with neither has the extra skills added
        // directly.
        if (save || bring) {
            if (h.importLevelData) h.importLevelData(*hero, *p, save.get(), bring.get());
        } else if (h.reAddExtraSkill) {
            h.reAddExtraSkill(*hero, *p);
        }
    }
    // The entity is announced before its name, and the ranking after both; the hero-added event
    // follows last, so its listeners meet a complete player.
    if (auto* es = events()) {
        CreateEntityEventArgs c;
        c.entity = hero;
        es->EntityCreate.FireEvent(c, true);
        SetPlayerNameEventArgs n;
        n.entityKey = hero->getKey();
        n.playerName = info.nickname();
        es->SetPlayerName.FireEvent(n, true);
        LogicEventArgs l;
        es->NormalRankingChange.FireEvent(l, true);
    }
    fireHeroAdded(seat, false, info.openmic());
    touch(seat);
}

// Marks the seat as left, settles the ranks if its camp is out, and then removes player and hero.
void BattleFieldController::dealLeave(const SFrameUpdate__LeaveBattle& op) {
    const int seat = static_cast<int32_t>(op.playerindex());
    BattleManager* bm = BattleManager::Instance();
    players().setLeaveFlag(seat, true);
    LeaveBattleEventArgs a;
    a.playerIndex = seat;
    if (auto* es = events()) es->PlayerLeaveBattle.FireEvent(a, true);
    // In a single-player game the flag and the event are all that happens; the player and the hero
    // stay.
    if (bm->isSingleGameMode()) return;
    const PlayInfo* p = players().getPlayInfoByIndex(seat);
    if (!p) return;
    // Copied out because the key is still needed for destroyEntity after the player has been
    // removed, when p may no longer be read.
    const int key = p->common.key;
    if (bm->getMapType() == 1) {
        const int alive = players().getAliveTeamNum();
        const int r = bm->getMapInfo().GetInt("V_I_Value_ReviveCount");
        // A dead player still counts while a revive is left. With a revive count of 2, a player
        // who is dead after 2 deaths is playing, and after 3 is not.
        auto playing = [r](const PlayInfo& q) { return q.live || q.deaths <= r; };
        bool campPlaying = false;
        for (const auto& [s, q] : players().getByIndex())
            if (q->common.camp == p->common.camp && playing(*q)) campPlaying = true;
        // A rank of -1 means the camp has not been ranked, so a camp that went out earlier keeps
        // its place. With 3 teams alive this one is ranked 4, just behind them.
        if (p->teamRank == -1 && !campPlaying) {
            players().setTeamRank(p->common.camp, alive + 1);
            fireTeamOut(p->common.camp, key, alive + 1);
        }
        // One team is left, so it wins. The first player still playing stands for the whole camp,
        // and the loop stops there so that the win is reported once.
        if (alive == 1) {
            for (const auto& [s, q] : players().getByIndex()) {
                if (!playing(*q)) continue;
                const int camp = q->common.camp, winnerKey = q->common.key;
                players().setTeamRank(camp, 1);
                fireTeamOut(camp, winnerKey, 1);
                break;
            }
        }
    }
    // Removal comes after the ranking, which walks the player list and reads p. The AI players are
    // made up last, when the leaver is no longer in the list.
    players().removePlayerByKey(key);
    bm->destroyEntity(key);
    if (bm->hasAIPlayers()) AIPlayers::makeUpAI(*bm);
}

// Without a battle the answer is no.
bool BattleFieldController::gmCommandsAllowed() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm && (bm->isSingleGameMode() || bm->isExercise());
}

namespace {
// Hands each operation of a frame, as its own type, to put, in the gathering order of the kinds.
template <class Put>
void eachOperation(const SFrameUpdate& f, Put put) {
    // Every o has its concrete type, which handleFrameUpdate uses to pick the deal function while
    // compiling. A kind added here must get a branch in dealAs, or the build stops; DealProtocol
    // and GetProtocolHeroKeyAndNum have no such check and must be extended by hand.
    for (const auto& o : f.cmdmove()) put(o);
    for (const auto& o : f.cmdnormalattack()) put(o);
    for (const auto& o : f.cmdskill()) put(o);
    for (const auto& o : f.cmdaddskill()) put(o);
    for (const auto& o : f.gmcommand()) put(o);
    for (const auto& o : f.disconnectevent()) put(o);
    for (const auto& o : f.cmdbattlechat()) put(o);
    for (const auto& o : f.cmdaddhero()) put(o);
    for (const auto& o : f.cmdrevive()) put(o);
    for (const auto& o : f.cmdenternextbattle()) put(o);
    for (const auto& o : f.cmdleavebattle()) put(o);
    for (const auto& o : f.cmdenterroomlimit()) put(o);
    for (const auto& o : f.cmdroomend()) put(o);
    for (const auto& o : f.cmdprepareend()) put(o);
    for (const auto& o : f.cmdroominvalid()) put(o);
    for (const auto& o : f.cmdselecthero()) put(o);
    for (const auto& o : f.cmdopenmic()) put(o);
    for (const auto& o : f.cmdchangepet()) put(o);
}
}  // namespace

// Appends without clearing q. The pointers lead into f, which must outlive their use.
void BattleFieldController::gather(const SFrameUpdate& f, std::vector<const pto::Message*>& q) {
    eachOperation(f, [&q](const pto::Message& o) { q.push_back(&o); });
}

namespace {
// On another type it returns false and leaves seat and number untouched, so the types can be tried
// one after another.
template <class T>
bool keyOf(const pto::Message& m, int& seat, int& number) {
    const T* t = pto::message_cast<T>(&m);
    if (!t) return false;
    seat = static_cast<int32_t>(t->playerindex());
    number = static_cast<int32_t>(t->number());
    return true;
}
// The fold stops at the first type that matches; later types are not tried.
template <class... T>
bool anyKey(const pto::Message& m, int& seat, int& number) {
    return (keyOf<T>(m, seat, number) || ...);
}
}  // namespace

void BattleFieldController::GetProtocolHeroKeyAndNum(const pto::Message& m, int& seat, int& number) {
    if (anyKey<SFrameUpdate__ThumbnailMove, SFrameUpdate__UseSkill, SFrameUpdate__GMCommand,
               SFrameUpdate__DisconnectEvent, SFrameUpdate__BattleChat, SFrameUpdate__AddHero,
               SFrameUpdate__Revive, SFrameUpdate__EnterNextBattle, SFrameUpdate__LeaveBattle,
               SFrameUpdate__AddSkill, SFrameUpdate__EnterRoomLimit, SFrameUpdate__RoomEnd,
               SFrameUpdate__NormalAttack, SFrameUpdate__PrepareEnd, SFrameUpdate__RoomInvalid,
               SFrameUpdate__SelectHero, SFrameUpdate__OpenMic, SFrameUpdate__ChangePet>(m, seat, number))
        return;
    // A message of an unlisted type gets -1 for both, which sorts before the real seats.
    seat = number = -1;
}

void BattleFieldController::handleFrameUpdate(const SFrameUpdate_Impl& update) {
    // Each operation's key (GetProtocolHeroKeyAndNum's) read as it is gathered, where its type
    // is known, rather than found again at every comparison.
    keyedQueue.clear();
    // The operations of all frames go into one queue, so the order below holds across the whole
    // update and not frame by frame.
    for (const auto& f : update.frames())
        eachOperation(f, [this](const auto& o) {
            using T = std::remove_cvref_t<decltype(o)>;
            // Only the address of the operation is kept, together with the dealAs made for its
            // type. The entries are therefore valid only while the update lives.
            keyedQueue.push_back({static_cast<int32_t>(o.playerindex()), static_cast<int32_t>(o.number()), &o, &dealAs<T>});
        });
    if (keyedQueue.size() >= 2)
        korvo_util::sort(keyedQueue.begin(), keyedQueue.end(), [](const KeyedOperation& a, const KeyedOperation& b) {
            // Seat first, then number: the pairs (2,1), (1,5), (1,3) are dealt as (1,3), (1,5),
            // (2,1). Clients must agree on this order, since an operation can change what a later
            // one finds.
            return a.seat < b.seat || (a.seat == b.seat && a.number < b.number);
        });
    operationQueue.clear();
    // Filled completely before the first operation is dealt, so during dealing it shows the whole
    // update in its final order.
    for (const KeyedOperation& k : keyedQueue) operationQueue.push_back(k.op);
    for (const KeyedOperation& k : keyedQueue) k.deal(*k.op);
}

template <class T>
void BattleFieldController::dealAs(const pto::Message& m) {
    // Asked for again at each operation: if there is no battle any more, the rest of the queue
    // does nothing.
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return;
    // Needs no check, because handleFrameUpdate stores the pointer and the function for the same
    // T.
    [[maybe_unused]] const T& op = static_cast<const T&>(m);
    if constexpr (std::is_same_v<T, SFrameUpdate__ThumbnailMove>) dealMove(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__NormalAttack>) dealNormalAttack(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__UseSkill>) dealUseSkill(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__AddSkill>) dealAddSkill(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__GMCommand>) dealGm(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__DisconnectEvent>) dealDisconnect(*bm, op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__BattleChat>) dealBattleChat(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__AddHero>) dealAddHero(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__Revive>) dealRevive(*bm, op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__EnterNextBattle>) dealEnterNextBattle();
    else if constexpr (std::is_same_v<T, SFrameUpdate__LeaveBattle>) dealLeave(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__EnterRoomLimit>) dealEnterRoomLimit(*bm);
    else if constexpr (std::is_same_v<T, SFrameUpdate__RoomEnd>) dealRoomEnd();
    else if constexpr (std::is_same_v<T, SFrameUpdate__PrepareEnd>) dealPrepareEnd(*bm, op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__RoomInvalid>) dealRoomInvalid();
    else if constexpr (std::is_same_v<T, SFrameUpdate__SelectHero>) dealSelectHero(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__OpenMic>) dealOpenMic(op);
    else if constexpr (std::is_same_v<T, SFrameUpdate__ChangePet>) dealChangePet(op);
    else static_assert(sizeof(T) == 0, "an operation kind without a deal");
}

void BattleFieldController::handleSync() { firePlain(&LogicEventSystem::BattleSyncError); }

// Deals one message at once, without queue or ordering. A message of no known type is ignored.
void BattleFieldController::DealProtocol(const pto::Message& m) {
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return;
    if (const auto* op = pto::message_cast<SFrameUpdate__ThumbnailMove>(&m)) {
        dealMove(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__NormalAttack>(&m)) {
        dealNormalAttack(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__UseSkill>(&m)) {
        dealUseSkill(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__AddSkill>(&m)) {
        dealAddSkill(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__GMCommand>(&m)) {
        dealGm(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__DisconnectEvent>(&m)) {
        dealDisconnect(*bm, *op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__BattleChat>(&m)) {
        dealBattleChat(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__AddHero>(&m)) {
        dealAddHero(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__Revive>(&m)) {
        dealRevive(*bm, *op);
    } else if (is<SFrameUpdate__EnterNextBattle>(m)) {
        dealEnterNextBattle();
    } else if (const auto* op = pto::message_cast<SFrameUpdate__LeaveBattle>(&m)) {
        dealLeave(*op);
    } else if (is<SFrameUpdate__EnterRoomLimit>(m)) {
        dealEnterRoomLimit(*bm);
    } else if (is<SFrameUpdate__RoomEnd>(m)) {
        dealRoomEnd();
    } else if (const auto* op = pto::message_cast<SFrameUpdate__PrepareEnd>(&m)) {
        dealPrepareEnd(*bm, *op);
    } else if (is<SFrameUpdate__RoomInvalid>(m)) {
        dealRoomInvalid();
    } else if (const auto* op = pto::message_cast<SFrameUpdate__SelectHero>(&m)) {
        dealSelectHero(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__OpenMic>(&m)) {
        dealOpenMic(*op);
    } else if (const auto* op = pto::message_cast<SFrameUpdate__ChangePet>(&m)) {
        dealChangePet(*op);
    }
}

void BattleFieldController::dealMove(const SFrameUpdate__ThumbnailMove& op) {
    const int seat = static_cast<int32_t>(op.playerindex());
    Hero* hero = heroOf(seat);
    if (hero) {
        // A negative direction means the stick was let go; only the state is taken away, and the
        // last direction stays as it was.
        if (op.thumbnaildir() < 0) {
            hero->delStateSlot(kStickState);
        } else {
            hero->addStateSlot(kStickState, -1, -1);
            // Step 45 gives 180 degrees; step 95 wraps to 5 and gives 20.
            hero->setStickDir(stickDegrees(op.thumbnaildir()));
        }
    }
    // The operation counts as activity even when the seat has no hero.
    touch(seat);
    wake(hero);
}

void BattleFieldController::dealNormalAttack(const SFrameUpdate__NormalAttack& op) {
    const int seat = static_cast<int32_t>(op.playerindex());
    Hero* hero = heroOf(seat);
    if (!hero) return;
    // The normal attack is button 2, the lowest of the buttons dealUseSkill accepts.
    hero->onButtonClicked(2);
    touch(seat);
    wake(hero);
}

void BattleFieldController::dealUseSkill(const SFrameUpdate__UseSkill& op) {
    const MatchHooks& h = MatchHooks::get();
    const int seat = static_cast<int32_t>(op.playerindex());
    Hero* hero = heroOf(seat);
    const uint32_t button = op.skillindex();
    // Buttons 2 to 17 are accepted, tested while unsigned so that no large value turns negative. A
    // refused press is not counted as activity and does not end hosting.
    if (!hero || button < 2 || button > 17) return;
    const int b = static_cast<int>(button);
    if (op.thumbnaildir() >= 0) {
        // State and direction are set before the click, so that whatever the click starts already
        // finds them. The direction goes to the hook in steps, not in degrees as for moving.
        hero->addStateSlot(kSkillStickState, -1, -1);
        if (h.buttonStickDir) h.buttonStickDir(*hero, b, op.thumbnaildir());
        hero->onButtonClicked(b);
    } else {
        // A press without direction first clears the state an earlier aimed press may have left.
        hero->delStateSlot(kSkillStickState);
        hero->onButtonClicked(b);
    }
    touch(seat);
    wake(hero);
}

void BattleFieldController::dealAddSkill(const SFrameUpdate__AddSkill& op) {
    const MatchHooks& h = MatchHooks::get();
    const int seat = static_cast<int32_t>(op.playerindex());
    Hero* hero = heroOf(seat);
    const uint32_t choice = op.skillid();
    // The player sends which of three offered choices was taken, 1 to 3, not a skill id.
    if (!hero || choice < 1 || choice > 3 || hero->fixedState(kDeadState).active) return;
    // The hook turns the choice into the skill id. The result -1, also used when no hook is set,
    // ends the operation with nothing added.
    const int s = h.conformSkill ? h.conformSkill(*hero, static_cast<int>(choice)) : -1;
    if (s == -1) return;
    hero->addSkill(s, 0, nullptr);
    if (h.fireUnfinishedEvent) h.fireUnfinishedEvent(*hero);
    touch(seat);
    wake(hero);
}

void BattleFieldController::dealDisconnect(BattleManager& bm, const SFrameUpdate__DisconnectEvent& op) {
    const MatchHooks& h = MatchHooks::get();
    const int seat = static_cast<int32_t>(op.playerindex());
    Hero* hero = heroOf(seat);
    if (!hero) return;
    // On a map that does not allow hosting, both losing and regaining the connection are ignored.
    if (bm.getMapInfo().GetInt("V_I_Bool_CanTrusteeship") == 0) return;
    if (op.disconnect()) {
        PlayInfo* p = players().getPlayInfoByIndex(seat);
        // A player who drops out while dead is brought back first, so that hosting takes over a
        // living hero. The revive data is reset before the extra skills are added and the player
        // is marked live.
        if (p && !p->live) {
            if (h.resetReviveData) h.resetReviveData(*hero);
            if (h.reAddExtraSkill) h.reAddExtraSkill(*hero, *p);
            players().setPlayerLive(hero->getKey(), true);
            fireHeroAdded(seat, false, false);
        }
        if (h.setTrusteeship) h.setTrusteeship(*hero, true);
        hero->addSkill(kHostingStartSkill, 0, nullptr);
    } else {
        // A restored connection ends hosting at once, without waiting for the player's first input
        // to do it through wake.
        if (h.setTrusteeship) h.setTrusteeship(*hero, false);
        hero->addSkill(kHostingEndSkill, 0, nullptr);
    }
}

void BattleFieldController::dealBattleChat(const SFrameUpdate__BattleChat& op) {
    const int seat = static_cast<int32_t>(op.playerindex());
    // Chat without a type delivers nothing and only counts as activity.
    if (op.has_chattype()) {
        LogicEventSystem* es = events();
        const int type = static_cast<int>(op.chattype());
        // A line to all stays to all; any other goes to the sender's own camp, whatever camp the
        // sender wrote, and a seat nobody holds has no camp to send to.
        const PlayInfo* sender = players().getPlayInfoByIndex(seat);
        // Only a type 1 line with camp 0 goes to everyone; types 2 and 3 stay within a camp
        // whatever they carry.
        const bool toAll = type == 1 && op.camp() == 0;
        const int camp = sender ? sender->common.camp : -1;
        bool deliver = true;
        if (!toAll && type >= 1 && type <= 3) {
            if (!sender) {
                engine::log("battle: chat of seat %d, which nobody holds, to camp %u; ignored", seat,
                            op.camp());
                deliver = false;
            } else if (op.camp() != static_cast<uint32_t>(camp)) {
                engine::log("battle: seat %d of camp %d writes its chat to camp %u; sent to its own", seat,
                            camp, op.camp());
            }
        }
        if (!deliver) {
            // nothing shown or stored
        } else if (type == 1) {
            BattleChatArgs a;
            a.playerIndex = seat;
            a.value = toAll ? 0 : camp;
            // Points into the operation, so a listener that keeps the text must copy it.
            a.text = &op.chatmsg();
            if (es) es->BattleChat.FireEvent(a, true);
        } else if (type == 2) {
            BattleQuickChatArgs a;
            a.playerIndex = seat;
            a.value1 = camp;
            a.value2 = static_cast<int32_t>(op.fasttipstype());
            if (es) es->BattleQuickChat.FireEvent(a, true);
        } else if (type == 3) {
            Int4Args a;
            a.value1 = seat;
            a.value2 = camp;
            a.value3 = util::textToInt(op.chatmsg());
            // The member id is four little-endian bytes; a shorter field names none.
            a.value4 = -1;
            const std::string& extra = op.extramparm();
            // Bytes after the fourth are ignored.
            if (extra.size() >= 4) {
                uint32_t v = 0;
                // Runs from the last byte to the first, so the first ends up lowest: bytes 1, 2,
                // 0, 0 give 2 * 256 + 1 = 513, whatever the byte order of the device.
                for (int i = 3; i >= 0; --i)
                    v = (v << 8) | static_cast<uint8_t>(extra[static_cast<std::size_t>(i)]);
                a.value4 = static_cast<int32_t>(v);
            } else if (!extra.empty()) {
                engine::log("battle: voice state of seat %d carries %zu bytes of member id; ignored",
                            seat, extra.size());
            }
            if (es) es->BattleVoiceMember.FireEvent(a, true);
        }
    }
    // Reached for undelivered lines too, so they still count as activity and end hosting.
    touch(seat);
    wake(heroOf(seat));
}

void BattleFieldController::dealRevive(BattleManager& bm, const SFrameUpdate__Revive& op) {
    const MatchHooks& h = MatchHooks::get();
    const int seat = static_cast<int32_t>(op.playerindex());
    PlayInfo* p = players().getPlayInfoByIndex(seat);
    const CampInfo* camp = p ? players().getCampInfo(p->common.camp) : nullptr;
    if (p && !p->live && camp && camp->out) {
        // A revive that crossed the end of its camp's offer: the camp is out for good.
        engine::log("battle: revive of seat %d after camp %d went out; ignored", seat, p->common.camp);
    } else if (p && !p->live) {
        const int key = players().findKeyByIndex(seat);
        if (key != -1) {
            if (Entity* e = bm.findEntityByKey(key)) {
                if (h.resetReviveData) h.resetReviveData(*e);
                if (h.reAddExtraSkill) h.reAddExtraSkill(*e, *p);
                // A hero that is still hosted gets the hosting skill again after its revive data
                // has been reset.
                if (h.isTrusteeship && h.isTrusteeship(*e)) e->addSkill(kHostingStartSkill, 0, nullptr);
            }
            // Done even when no entity was found for the key, so the player record counts as
            // living either way.
            players().setPlayerLive(key, true);
            if (h.reviveUsed) h.reviveUsed();
        }
    }
    // From here on the steps run for every revive operation, including one that was ignored or
    // came from a living player.
    if (bm.hasAIPlayers()) AIPlayers::makeUpAI(bm);
    fireHeroAdded(seat, false, false);
}

void BattleFieldController::dealEnterNextBattle() { firePlain(&LogicEventSystem::EnterNextBattle); }

void BattleFieldController::dealEnterRoomLimit(BattleManager& bm) {
    if (bm.hasAIPlayers()) {
        // Entry is closed before the AI players are made up, so makeUpAI already finds it closed.
        // Battles without AI players only get the event.
        bm.setRoomEntryClosed(true);
        AIPlayers::makeUpAI(bm);
    }
    firePlain(&LogicEventSystem::EnterRoomLimit);
}

void BattleFieldController::dealRoomEnd() { firePlain(&LogicEventSystem::RoomEnd); }

void BattleFieldController::dealPrepareEnd(BattleManager& bm, const SFrameUpdate__PrepareEnd& op) {
    // Limited to 3600 while unsigned: 5000 becomes 3600, and no value turns negative in the cast.
    // The time is set before the state is entered, so the state starts with it.
    bm.SetReadyForBattleTime(static_cast<int>(std::min<uint32_t>(op.lastpreparetime(), 3600u)));
    bm.EnterMatchState(BattleManager::kPrepare);
}

void BattleFieldController::dealRoomInvalid() { firePlain(&LogicEventSystem::RoomInvalid); }

void BattleFieldController::dealSelectHero(const SFrameUpdate__SelectHero& op) {
    SelectHeroArgs a;
    a.playerIndex = static_cast<int32_t>(op.playerindex());
    a.value1 = static_cast<int32_t>(op.heroselectid());
    a.value2 = static_cast<int32_t>(op.herolv());
    a.selectValue = static_cast<int32_t>(op.herolv());
    a.selectText = op.nickname();
    a.selectValue1 = static_cast<int32_t>(op.teamindex());
    a.selectValue2 = static_cast<int32_t>(op.chooseskillid());
    // Only the first pet chosen is passed on; 0 stands for no choice.
    a.selectValue3 = op.choosepetid_size() > 0 ? static_cast<int32_t>(op.choosepetid(0)) : 0;
    // Kept, so a hero choice opened later shows the picks made before it.
    SelectTeammateInfo c;
    c.playerIndex = a.playerIndex;
    c.nickname = a.selectText;
    c.chooseSkillId = a.selectValue2;
    c.choosePetId = a.selectValue3;
    c.teamIndex = a.selectValue1;
    c.heroSelectId = a.value1;
    c.heroLevel = a.value2;
    // The choice is stored before the event, so listeners can already look it up; if it is not
    // accepted, no event is fired.
    if (!players().setHeroChoice(c)) return;
    if (auto* es = events()) es->SelectHero.FireEvent(a, true);
}

void BattleFieldController::dealOpenMic(const SFrameUpdate__OpenMic& op) {
    Int2Args a;
    a.value1 = static_cast<int32_t>(op.playerindex());
    a.value2 = static_cast<int32_t>(op.camp());
    if (auto* es = events()) es->BattleOpenMic.FireEvent(a, true);
}

void BattleFieldController::dealChangePet(const SFrameUpdate__ChangePet& op) {
    const int seat = static_cast<int32_t>(op.playerindex());
    // Limited to the int range, so a large index cannot become negative. The player record is
    // changed before the event, and both get the limited value.
    const int pet = static_cast<int>(std::min<uint32_t>(op.petindex(), INT32_MAX));
    players().setPlayerPetByIndex(seat, pet);
    Int2Args a;
    a.value1 = seat;
    a.value2 = pet;
    if (auto* es = events()) es->RespawnPetInfo.FireEvent(a, true);
}
