/*
 * Turns the player register, the battle statistics and the scene's context structs into protobuf
 * messages for the end of a battle. buildGameOver first decides which kind of result applies and,
 * for a report, calls fillPlayerResult for the seats that are not negative; team ends and battle
 * logs have their own builders over the same singletons. The helpers at the top supply the skill
 * offers, camp totals and ranks that these builders share. The functions keep no state between
 * calls, so a message shows the register as it stands at that moment. A missing hero, manager or
 * statistics record is tolerated: the fields that depend on it are left unset or take a fallback.
 */
#include "battle/match/BattleReports.h"

#include <cstdio>

#include "battle/battle.pb.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "engine/base/UserDefault.h"
#include "friends/friends.pb.h"
#include "net/Md5.h"
#include "room/room.pb.h"
#include "util/SaturatingCast.h"

namespace battle_reports {

namespace {

// Wraps modulo 2^32 instead of clamping, so -1 becomes 4294967295. Callers pass signed values, and
// a negative one arrives as a very large number.
uint32_t u32(int64_t v) { return static_cast<uint32_t>(v); }

// "a_b_c" of one offer's three candidates: "0" for a missing slot, nothing for a slot
// without a skill.
std::string offerText(const HeroOffers& o, std::size_t set) {
    // With candidates {11, 0} and set 0 the result is "11__0": slot 0 gives 11, slot 1 exists but
    // holds no skill and adds nothing, slot 2 is past the end and gives 0.
    std::string s;
    for (std::size_t j = 0; j < 3; ++j) {
        if (j) s += '_';
        const std::size_t i = set * 3 + j;
        if (i >= o.candidates.size())
            s += '0';
        else if (o.candidates[i] != 0)
            s += std::to_string(o.candidates[i]);
    }
    if (s.size() > 255) s.resize(255);
    return s;
}

// The entry in `chosen` is an index into the whole flat candidate list, not a position from 0 to 2
// within its set. For set 1 a value of 4 picks candidates[4], the middle one of that set. A
// missing, negative or out-of-range choice gives 0.
int chosenSkill(const HeroOffers& o, std::size_t set) {
    if (set >= o.chosen.size() || o.chosen[set] < 0) return 0;
    const std::size_t i = static_cast<std::size_t>(o.chosen[set]);
    return i < o.candidates.size() ? o.candidates[i] : 0;
}

// False means there is no battle manager or no hero for the key. When the hero exists but no
// heroOffers hook is installed, the result is still true and `o` stays as the caller passed it, so
// the default offers get reported.
bool offersOf(int key, HeroOffers& o) {
    const BattleManager* bm = BattleManager::ConstInstance();
    const Entity* hero = bm ? bm->findHeroByKey(key) : nullptr;
    if (!hero) return false;
    if (MatchHooks::get().heroOffers) MatchHooks::get().heroOffers(*hero, o);
    return true;
}

// A template because the game-over entry and the team member entry are different message types
// with the same field names. It appends to the repeated fields, so the message must not already
// hold offers.
template <class Msg>
void fillOffers(const HeroOffers& o, Msg& m) {
    m.set_takeinskillid(u32(o.takeInSkillId));
    // A set that is only partly filled still counts: 4 candidates give sets 0 and 1. Both lists
    // grow together, so entry j of one belongs to entry j of the other.
    for (std::size_t j = 0; j < 4 && j * 3 < o.candidates.size(); ++j) {
        m.add_selectedskillid(chosenSkill(o, j));
        m.add_fightrandomskills(offerText(o, j));
    }
}

int campTotal(int camp) {
    const CampInfo* c = PlayerInfoManager::Instance().getCampInfo(camp);
    return c ? c->total() : 0;
}

// In a victory-mode level the rank expresses the outcome, 1 for won and 2 for not won, and the
// team rank is ignored. The report and the check text must both use this value.
int reportRank(const GameOverContext& ctx, const PlayInfo& p) {
    if (ctx.customPlay && ctx.victoryLevel) return ctx.levelWon ? 1 : 2;
    return p.teamRank;
}

int32_t titleValue(int index) {
    const auto* t = BattleDataManager::Instance().getTitleData(index);
    return t ? korvo_util::saturatingToInt(t->value) : 0;
}

}  // namespace

// The builders here do not call this. They hash ctx.md5Method, which starts as the built-in
// default, so the caller has to copy the setting into the context for it to take effect.
std::string md5Method() {
    return engine::UserDefault::getInstance().getStringForKey(kMd5MethodSetting, kMd5MethodDefault);
}

std::string md5Hex(const std::string& text) { return zeph::md5Hex(text); }

std::string md5CheckText(const std::string& accountId, int64_t value, uint64_t matchId, uint64_t mapId,
                         int rank, const std::string& method, int version) {
    // The order, the key names and the separators are all part of the hashed text, so any change
    // here yields a different digest. `method` is inserted as a complete pair: with the default,
    // rank 1 and version 7 the text ends in "&rank=1&method=gameover&version=7".
    return "userId=" + accountId + "&value=" + std::to_string(value) + "&matchId=" + std::to_string(matchId) +
           "&mapId=" + std::to_string(mapId) + "&rank=" + std::to_string(rank) + "&" + method +
           "&version=" + std::to_string(version);
}

float achievementValue(const PlayInfo& p) {
    const int t = p.achieveType;
    // Kinds 101 to 105 are worth a flat 5; the other kinds below 201 give 0 and never reach the
    // switch.
    if (t < 201) return (t >= 101 && t <= 105) ? 5.0f : 0.0f;
    switch (t) {
        case 201:
            return static_cast<float>(p.kills);
        case 202:
            return 1.0f;
        case 203:
            return static_cast<float>(p.teamKills);
        case 212:
        case 213:
            return static_cast<float>(p.deaths);
        case 251:
            return static_cast<float>(titleValue(8));
        case 252:
            return static_cast<float>(titleValue(9));
        case 253:
            return static_cast<float>(titleValue(5));
        case 254:
            return static_cast<float>(titleValue(1));
        case 255:
            return static_cast<float>(p.assists);
        case 256:
            return static_cast<float>(titleValue(4));
        case 259:
            return static_cast<float>(p.comboPoints);
        default:
            break;
    }
    // Kinds 204 to 211 share the best kill streak, so kind 207 with a streak of 6 gives 6. Numbers
    // that match neither the switch nor this range, such as 257, give 0.
    if (t >= 204 && t <= 211) return static_cast<float>(p.maxKillStreak);
    return 0.0f;
}

// Writes into `r` without clearing it and appends to its lists, so it expects a fresh entry such
// as the one buildGameOver adds. The hero and the statistics are looked up separately, and either
// can be absent without the other.
void fillPlayerResult(const GameOverContext& ctx, const PlayInfo& p, pto::room::PlayerResultInfo& r,
                      bool withLoot) {
    const BattleManager* bm = BattleManager::ConstInstance();
    const Entity* hero = bm ? bm->findHeroByKey(p.common.key) : nullptr;
    BattleDataManager& stats = BattleDataManager::Instance();
    const BattleData* b = stats.getBattleData(p.common.seatIndex);
    PlayerInfoManager& pm = PlayerInfoManager::Instance();

    HeroOffers offers;
    if (offersOf(p.common.key, offers)) fillOffers(offers, r);
    if (b) {
        r.set_hurtamount(u32(b->damageDealt));
        r.set_behurtamount(u32(b->hurtTaken));
        // Frames are turned into seconds at 30 per second, rounded down: joined at frame 90 and
        // top level at frame 1000 gives 910 / 30 = 30. A topLevelFrame below 1 leaves the field
        // unset.
        if (b->topLevelFrame >= 1) r.set_lordconsumetime(u32((b->topLevelFrame - b->joinFrame) / 30));
        r.set_highestscore(u32(b->maxScore));
    }
    r.set_highestkill(u32(p.maxKillStreak));
    r.set_score(u32(p.score));
    r.set_userid(p.common.accountId);
    // On this map type the kill and death fields carry camp totals instead of personal counts: the
    // own camp's total, then the opposing one's. The opponent is 2 for camp 1 and 1 for any other
    // camp, which assumes two camps numbered 1 and 2. Personal goals go into killplayernum.
    if (ctx.mapType == 4) {
        const int own = p.common.camp;
        r.set_killnum(u32(campTotal(own)));
        r.set_deadnum(u32(campTotal(own == 1 ? 2 : 1)));
        r.set_killplayernum(u32(p.goals));
    } else {
        r.set_killnum(u32(p.kills));
        r.set_deadnum(u32(p.deaths));
        r.set_killplayernum(0);
    }
    r.set_assistnum(u32(p.assists));
    const int rank = reportRank(ctx, p);
    r.set_rank(u32(rank));
    r.set_enterbattletime(static_cast<uint64_t>(p.common.enterTime));
    r.set_campid(p.common.camp);
    // The kind is shifted four decimal digits to the left to make room for the suffix: kind 203
    // becomes 2030162. updateCBattleLogInfo builds its id in the same way, so keep the two in
    // step.
    r.set_achieveid(p.achieveType * 10000 + 162);
    r.set_achievecondition(korvo_util::saturatingToInt(achievementValue(p)));
    auto* ad = r.mutable_achievedata();
    if (b) {
        ad->set_collectmushroomnums(b->mushroomScore);
        ad->set_rolltimes(b->useType1);
        ad->set_useskill(b->useType3);
        ad->set_bombkillself(b->selfKills != 0);
        ad->set_useheroid(b->skin);
        ad->set_maxscore(b->maxScore);
        ad->set_bedemoncount(b->demonCount);
        ad->set_killmushroomboss(b->beatMushroomTimes);
        ad->set_eatmushroomb(b->getMushroomTimes);
        ad->set_breakobstacle(b->breakObstacleTimes);
        ad->set_getbag(b->getBreakpackTimes);
        ad->set_maxcombo(p.maxCombo);
        ad->set_maxevenkill(p.maxKillStreak);
        // The cast is unchecked and relies on findHeroByKey returning nothing but Hero objects.
        if (hero) ad->set_eatmushrooma(static_cast<const Hero*>(hero)->getMushroomScoreTotal());
        for (const auto& [type, count] : b->useTypes) {
            auto* u = ad->add_useitems();
            u->set_itemid(u32(type));
            u->set_count(u32(count));
        }
    }
    ad->set_batterking(p.eightCombos);
    for (const auto& [id, count] : p.heroKills) {
        auto* k = ad->add_killheros();
        k->set_heroid(u32(id));
        k->set_count(u32(count));
    }
    // A player may hold several of the three titles; the last match in the loop wins. With no
    // match the value stays -1 and the field is left unset, which keeps u32 from wrapping it.
    int perform = -1;
    for (int i = 0; i < 3; ++i)
        if (const auto* t = stats.getThreeTitle(i); t && t->seatIndex == p.common.seatIndex)
            perform = t->titleIndex;
    if (perform >= 0) r.set_goodperformtype(u32(perform));
    // Reads the first entry of the register's list, so this is the leader's score only while that
    // list is ordered by rank.
    if (!pm.getAllInfos().empty()) r.set_firstrankscore(u32(pm.getAllInfos().front()->score));
    const float now = bm ? bm->getLogicTime() : 0.0f;
    // Compares logic time, not wall clock time; exactly 60 does not count yet.
    r.set_ishangup(now - p.lastOperationTime > 60.0f);
    const int total = campTotal(p.common.camp);
    r.set_createwscore(total);
    // The digest covers the same total and rank that are sent beside it. If either value is
    // changed, change it in the message and in the check text together, or the two no longer
    // agree.
    if (ctx.mapKind == 2 && ctx.rankingOpen) {
        auto* c = r.mutable_custommapresult();
        c->set_value(u32(total));
        c->set_rank(u32(rank));
        c->set_md5check(md5Hex(md5CheckText(p.common.accountId, total, ctx.matchId, ctx.mapId, rank,
                                            ctx.md5Method, ctx.mapVersion)));
    }
    if (ctx.mapType == 7 && ctx.customPlay && ctx.victoryLevel && hero) {
        auto* l = r.mutable_pvelevelresult();
        // Counts from the start level and leaves out the current one unless it was won: index 5
        // with start 2 gives 3 after a win and 2 otherwise.
        l->set_level(ctx.pveLevelIndex - ctx.pveStartLevelIndex - (ctx.levelWon ? 0 : 1));
        if (withLoot) {
            const auto* h = static_cast<const Hero*>(hero);
            // A win lists the temporary loot, while a level that was not won lists the loot held
            // at its start.
            for (const auto& [item, n] : ctx.levelWon ? h->getTempLoot() : h->getStartLoot()) {
                auto* loot = l->add_lootlist();
                loot->set_itemid(item);
                loot->set_itemnum(n);
            }
        }
    }
}

// The order of the tests matters: a single game is settled before spectating is looked at, and
// both come before the map type. For each kind other than kReport, `out` comes back empty.
GameOverResult buildGameOver(const GameOverContext& ctx, bool withLoot, pto::room::CGameOver& out) {
    out.Clear();
    GameOverResult res;
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    if (ctx.singleMode) {
        if (!ctx.exerciseMode && ctx.mapKind != 2 && ctx.mapKind != 3 && ctx.mapType != 7) {
            res.kind = GameOverKind::kUserStatus;
            const PlayInfo* own = pm.getPlayInfoByIndex(ctx.ownSeat);
            // The AI level is passed on only if the own team came first; with singleAiLevel 3 and
            // team rank 2 the result is -1.
            res.userStatusLevel = (own && own->teamRank == 1) ? ctx.singleAiLevel : -1;
        }
        return res;
    }
    if (ctx.spectating) {
        res.kind = GameOverKind::kObserveResult;
        return res;
    }
    if (ctx.mapType == 1) return res;
    res.kind = GameOverKind::kReport;
    out.set_matchid(ctx.matchId);
    if (ctx.mapKind == 2) out.set_mapid(ctx.mapId);
    for (const PlayInfo* p : pm.getAllInfos()) {
        // Negative seats belong to AI players, who get no entry here; buildAIBattleLogs covers
        // them.
        if (p->common.seatIndex < 0) continue;
        fillPlayerResult(ctx, *p, *out.add_info(), withLoot);
    }
    return res;
}

void buildTeamEndInfo(int camp, int rank, pto::room::TeamEndInfo& out) {
    out.Clear();
    out.set_camp(u32(camp));
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    const BattleManager* bm = BattleManager::ConstInstance();
    uint32_t survival = 0;
    // Time since the ready phase ended, computed once and given to every member. With 1/30 per
    // frame, frame 4000, match start 100 and 300 ready frames it is about 120. The int cast comes
    // first because converting a negative float directly to an unsigned type is undefined.
    if (bm)
        survival = static_cast<uint32_t>(korvo_util::saturatingToInt(
            bm->getFrameDelta() *
            static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() - bm->getReadyFrames())));
    std::vector<const PlayInfo*> members;
    pm.getPlayersInfoByCamp(camp, &members);
    // Unlike buildGameOver, this loop does not filter by seat, so whatever the camp lookup returns
    // gets an entry.
    for (const PlayInfo* p : members) {
        auto* m = out.add_memberinfos();
        m->set_userid(p->common.accountId);
        m->set_kill(u32(p->kills));
        m->set_death(u32(p->deaths));
        m->set_assist(u32(p->assists));
        m->set_survivaltime(survival);
        m->set_rank(u32(rank));
        HeroOffers offers;
        if (offersOf(p->common.key, offers)) fillOffers(offers, *m);
        if (const BattleData* b = BattleDataManager::Instance().getBattleData(p->common.seatIndex)) {
            m->set_hurtamount(u32(b->damageDealt));
            m->set_behurtamount(u32(b->hurtTaken));
            if (b->topLevelFrame >= 1) m->set_lordconsumetime(u32((b->topLevelFrame - b->joinFrame) / 30));
            m->set_highestscore(u32(b->maxScore));
            m->set_heroresourceid(u32(b->skin));
        }
        m->set_highestkill(u32(p->maxKillStreak));
        m->set_specialscore(p->chests);
    }
}

void buildBattleTeamEnd(int camp, int rank, pto::battle::CBattleTeamEnd& out) {
    pto::room::TeamEndInfo info;
    buildTeamEndInfo(camp, rank, info);
    out.set_camp(u32(camp));
    // The team info travels as serialized bytes inside the outer message. The camp is also set
    // outside, so it can be read without parsing them.
    out.set_teaminfo(info.SerializeAsString());
}

// Does not clear `log`: fields under a failed condition keep what they held, so pass a fresh
// message. Offers and hero id need the hero, and times and damage need the statistics record.
bool updateCBattleLogInfo(const BattleLogContext& ctx, pto::room::CBattleLogInfo& log, int i, bool settled,
                          bool withCatchUpTime) {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(i);
    if (!p) return false;
    const BattleManager* bm = BattleManager::ConstInstance();
    const Entity* hero = bm ? bm->findHeroByKey(p->common.key) : nullptr;
    BattleDataManager& stats = BattleDataManager::Instance();
    const BattleData* b = stats.getBattleDataByKey(p->common.key);
    const int64_t t0 = stats.getBattleStartTime();
    // A negative seat has its number written as the user id, for example "-2", in place of the
    // account id.
    log.set_userid(i < 0 ? std::to_string(i) : p->common.accountId);
    log.set_matchid(ctx.singleGame ? 0 : ctx.matchId);
    log.set_maplevel(u32(ctx.singleGame ? 2 : ctx.mapType));
    log.set_roomtype(u32(ctx.singleGame ? 0 : ctx.roomType));
    if (i == ctx.ownSeat && ctx.disconnectDuration >= 0)
        log.set_disconnectgateduration(u32(ctx.disconnectDuration));
    log.set_nickname(p->common.nickName);
    log.set_achieveid(u32(p->achieveType * 10000 + 162));
    log.set_starttime(u32(t0));
    if (hero) {
        HeroOffers o;
        if (MatchHooks::get().heroOffers) MatchHooks::get().heroOffers(*hero, o);
        log.set_takeinskillid(u32(o.takeInSkillId));
        // Rounds up so that a partial set is logged too: 7 candidates give 9 / 3 = 3 sets. The
        // message has named fields for four sets, hence the cap and the switch.
        const std::size_t sets = std::min<std::size_t>(4, (o.candidates.size() + 2) / 3);
        for (std::size_t r = 0; r < sets; ++r) {
            const std::string text = offerText(o, r);
            const uint32_t chosen = u32(chosenSkill(o, r));
            switch (r) {
                case 0:
                    log.set_randomskillfirst(text);
                    log.set_firstchoose(chosen);
                    break;
                case 1:
                    log.set_randomskillsecond(text);
                    log.set_secondchoose(chosen);
                    break;
                case 2:
                    log.set_randomskillthird(text);
                    log.set_thirdchoose(chosen);
                    break;
                default:
                    log.set_randomskillfour(text);
                    log.set_fourchoose(chosen);
                    break;
            }
        }
        log.set_heroid(u32(hero->getConfigId()));
    }
    log.set_groupsize(u32(ctx.groupSize));
    // Without a catch-up time the field holds 4294967295, the wrapped -1, which keeps "not
    // measured" apart from a measured 0.
    log.set_consumetime(withCatchUpTime ? u32(korvo_util::saturatingToInt(ctx.pursueTime)) : u32(-1));
    log.set_successfulsettlement(settled);
    // Falls back to the rank in the common data while no team rank above 0 has been assigned.
    log.set_ranking(u32(p->teamRank > 0 ? p->teamRank : p->common.rank));
    log.set_kill(u32(p->kills));
    log.set_assists(u32(p->assists));
    log.set_death(u32(p->deaths));
    log.set_highestkill(u32(p->maxKillStreak));
    log.set_settlementscore(u32(p->score));
    if (b) {
        // Derived from the start time and the frame count, not from a clock: start 1000 and frame
        // 900 give 1030. For an unsettled log withCatchUpTime selects whether this moment is
        // stored as the exit or as the lost connection; a settled log stores neither.
        const int64_t now = t0 + (bm ? bm->getFrameCount() : 0) / 30;
        log.set_entertime(u32(t0 + b->joinFrame / 30));
        if (!settled && !withCatchUpTime) log.set_lostconntime(u32(now));
        if (!settled && withCatchUpTime) log.set_exittime(u32(now));
        log.set_hurtamount(u32(b->damageDealt));
        log.set_behurtamount(u32(b->hurtTaken));
        if (b->topLevelFrame >= 1) log.set_lordconsumetime(u32((b->topLevelFrame - b->joinFrame) / 30));
        log.set_highestscore(u32(b->maxScore));
    }
    log.set_fightlevel(u32(ctx.fightLevel));
    return true;
}

// True means this client is the sender, not that there is something in the list: without AI
// players `out` is empty and the result is still true.
bool buildAIBattleLogs(const BattleLogContext& ctx, pto::room::CAIBattleLogs& out) {
    out.Clear();
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    if (!pm.CanSendLogInfo(ctx.ownSeat, ctx.ownSeat)) return false;
    for (const PlayInfo* p : pm.getAllInfos())
        if (p->common.seatIndex < 0)
            updateCBattleLogInfo(ctx, *out.add_battlelog(), p->common.seatIndex, true, false);
    return true;
}

bool buildEnemyInfo(bool singleGame, const std::map<std::string, int>& enemies,
                    pto::friends::CSendEnemyInfo& out) {
    out.Clear();
    // `out` has already been cleared, so after false it holds no entries from an earlier call.
    if (singleGame || enemies.empty()) return false;
    for (const auto& [id, times] : enemies) {
        auto* e = out.add_enemyinfos();
        e->set_enemyuserid(id);
        e->set_killmetimes(u32(times));
    }
    return true;
}

std::string enemyOfKill(int ownSeat, int killedKey, int killerKey) {
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    // A death of anyone but the own player ends here, before the killer is looked up.
    if (pm.findIndexByKey(killedKey) != ownSeat) return {};
    const PlayInfo* k = pm.getPlayInfoByKey(killerKey);
    if (!k || k->common.seatIndex < 0) return {};
    return k->common.accountId;
}

}  // namespace battle_reports
